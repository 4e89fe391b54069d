/*
 * Implements a symbol made of figures by passing its work to FFigures, which saves, loads and
 * lists the colours; the radius is measured from the same figures by FigureExtent, so it follows
 * their current state.
 */
#include "exfonts/Symbol.h"

#include "exfonts/FigureExtent.h"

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
