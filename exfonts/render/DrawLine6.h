#pragma once
// The walker of axial line types: a continuous axis broken by gaps, the
// period pattern standing in every gap.

#include "exfonts/render/DrawLine.h"

#include <vector>

namespace ovl {

/// Draws an axial line type state along a polyline: the beginning as the
/// general walker lays it, then axis dashes and gaps with the period figures
/// in the middle of each gap, and the end figures where the end pattern
/// begins. Saves the context on creation and restores it on destruction.
class TDrawLine6 : public TDrawLine {
public:
    /// The arguments of TDrawLine.
    using TDrawLine::TDrawLine;

    /// Draws the whole line.
    void Draw() override;

private:
    /// The axis stops where the end pattern begins: the walk's vertices up
    /// to there, that point last.
    void PlaceEnd();
    /// Moves (FX, FY) on by `W` pixels along the axis, drawing the axis when
    /// `Axis`; clears FGo when the axis ends on the way.
    void Walk(double W, bool Axis);
    /// The axis pen: solid, round(LineWidth x ViewScale) pixels wide.
    void SelectAxisPen();
    /// The period figures at (FX, FY) along the current axis segment.
    void DrawPeriodCopy();
    /// The whole line as a plain polyline as wide as one design unit.
    void DrawPlain();

    std::vector<TPoint> FAxis;
    std::size_t FSegment = 0;
    TPoint FEndFigurePoint;
    bool FGo = true;
    /// Width of the axis in design units.
    double FLineWidth = 1.0;
};

} // namespace ovl
