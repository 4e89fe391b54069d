/*
 * Implements a point symbol's state as a thin layer over one figure list, which supplies its
 * colours, extents and stored bytes. The body is that list alone, so version differences are left
 * to the list's own loader.
 */
#include "exfonts/fonts/Symbol.h"

#include "exfonts/figures/FigureExtent.h"

namespace ovl {

TSymbol::TSymbol(TCustomExFontItem* AExfontItem) : TCustomSymbol(AExfontItem), FFigures(this) {}

int TSymbol::CalcRadius()
{
    return FigureExtent(FFigures, MeasureDistance, nullptr, true);
}

void TSymbol::GetColorsSet(TFigureColorSet& Colors) const
{
    FFigures.GetColorsSet(Colors);
}

TSingleRect TSymbol::GetBoundsRect(const TExDrawParams* DrawRecord) const
{
    TSingleRect r;
    // The last argument picks the largest or smallest value; Top takes the largest y and Bottom
    // the smallest. Unlike CalcRadius, this passes DrawRecord on to the measuring.
    r.Left = static_cast<float>(FigureExtent(FFigures, MeasureX, DrawRecord, false));
    r.Right = static_cast<float>(FigureExtent(FFigures, MeasureX, DrawRecord, true));
    r.Top = static_cast<float>(FigureExtent(FFigures, MeasureY, DrawRecord, true));
    r.Bottom = static_cast<float>(FigureExtent(FFigures, MeasureY, DrawRecord, false));
    return r;
}

bool TSymbol::HasFigures() const
{
    return FFigures.Count() > 0;
}

const TFigures& TSymbol::TextFigures() const
{
    return FFigures;
}

void TSymbol::SaveBody(TStream& S)
{
    FFigures.SaveToStream(S);
}

void TSymbol::LoadBody(TStream& S, std::int32_t Version)
{
    FFigures.LoadFromStream(S, Version);
}

} // namespace ovl
