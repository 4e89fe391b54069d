#include "exfonts/fonts/Polygon.h"

#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/AdjustPoints.h"
#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/FigureExtent.h"
#include "exfonts/figures/FigureStream.h"

#include <algorithm>

namespace ovl {

namespace {

/// The first item version that stores the bounds of a fill (as Singles from
/// FirstSingleRectVersion on).
constexpr std::int32_t FirstFillBoundsVersion = 5;
/// The empty bounds: every point lies inside-out of them.
constexpr float EmptyBoundsLow = 2147483648.0F;

/// Widens `R` to take in the design point (x, y), y turned upwards.
void TakeIn(TSingleRect& R, double x, double y)
{
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(-y);
    R.Left = std::min(R.Left, px);
    R.Right = std::max(R.Right, px);
    R.Top = std::min(R.Top, py);
    R.Bottom = std::max(R.Bottom, py);
}

/// Takes in the box of half sizes `hx`, `hy` about `c`.
void TakeInBox(TSingleRect& R, TSinglePoint c, double hx, double hy)
{
    TakeIn(R, c.x - hx, c.y - hy);
    TakeIn(R, c.x + hx, c.y + hy);
}

void TakeInFigure(TSingleRect& R, const TExFontFigure& Figure)
{
    double hx = 0;
    double hy = 0;
    if (FigureBoxHalfSizes(Figure, hx, hy)) {
        TakeInBox(R, dynamic_cast<const TPointFigure&>(Figure).Pos(), hx, hy);
        return;
    }
    const TFigureKind kind = Figure.FigureKind();
    if (kind == fkArc || kind == fkPie || kind == fkChord) {
        // The whole circle's box covers any arc of it, and a pie's centre.
        const auto& arc = dynamic_cast<const TArcFigure&>(Figure);
        TakeInBox(R, arc.Pos(), arc.Radius(), arc.Radius());
        return;
    }
    for (int i = 0; i < AdjustPointNumber(Figure); ++i) {
        TAPKind role = akVertex;
        const TSinglePoint p = GetAdjustPoint(Figure, i, role);
        TakeIn(R, p.x, p.y);
    }
}

} // namespace

TPolygon::TPolygon(TCustomExFontItem* AExfontItem) : TCustomSymbol(AExfontItem), FFigures(this) {}

int TPolygon::CalcRadius()
{
    TSingleRect r{EmptyBoundsLow, EmptyBoundsLow, -EmptyBoundsLow, -EmptyBoundsLow};
    for (int i = 0; i < FFigures.Count(); ++i)
        TakeInFigure(r, FFigures.Item(i));
    // Kept as stored fonts have it: only Left and Top are raised, so one
    // point below the axis gives Top above Bottom.
    r.Left = std::max(r.Left, 0.0F);
    r.Top = std::max(r.Top, 0.0F);
    FBoundsRect = r;
    return 1;
}

void TPolygon::GetColorsSet(TFigureColorSet& Colors) const
{
    FFigures.GetColorsSet(Colors);
}

TSingleRect TPolygon::GetBoundsRect(const TExDrawParams* /*DrawRecord*/) const
{
    return {0, static_cast<float>(FYPeriod), static_cast<float>(FXPeriod), 0};
}

bool TPolygon::HasFigures() const
{
    return FFigures.Count() > 0;
}

const TFigures& TPolygon::TextFigures() const
{
    return FFigures;
}

void TPolygon::SaveBody(TStream& S)
{
    FFigures.SaveToStream(S);
    WriteFigureInt16(S, FXPeriod);
    WriteFigureInt16(S, FYPeriod);
    WriteFigureInt16(S, FDX);
    WriteStreamBoolean(S, FFixBkColor);
    WriteStreamInteger(S, FBkColor);
    WriteStreamSingle(S, FBoundsRect.Left);
    WriteStreamSingle(S, FBoundsRect.Top);
    WriteStreamSingle(S, FBoundsRect.Right);
    WriteStreamSingle(S, FBoundsRect.Bottom);
}

void TPolygon::LoadBody(TStream& S, std::int32_t Version)
{
    FFigures.LoadFromStream(S, Version);
    FXPeriod = ReadFigureInt16(S);
    FYPeriod = ReadFigureInt16(S);
    FDX = ReadFigureInt16(S);
    FFixBkColor = ReadStreamBoolean(S);
    FBkColor = ReadStreamInteger(S);
    if (Version >= FirstFillBoundsVersion)
        FBoundsRect = ReadFigureRect(S, Version);
}

} // namespace ovl
