#pragma once
// The walker of line types whose patterns are made of lines only: pattern
// pieces are cut to their segment arithmetically instead of through clip
// regions.

#include "exfonts/render/DrawLine.h"

namespace ovl {

class TExFontFigure;

/// Draws a line type state whose begin, period and end figures are all
/// lines (points, segments, polylines, rectangle outlines, contacts) along a
/// polyline. Copies are laid as by TDrawLine; the part of a copy that falls
/// before its segment's start or beyond its end is cut off along the line
/// rather than clipped to the segment's corridor. Saves the context on
/// creation and restores it on destruction.
class TDrawLine3 : public TDrawLine {
public:
    /// The arguments of TDrawLine.
    using TDrawLine::TDrawLine;

private:
    void DrawFigures(const TFigures& Figures, TLinePatternPass Pass, bool Once) override;
    /// One copy at `Origin`, each piece kept between `StartCut` and `EndCut`
    /// pixels along the line from the origin.
    void DrawCutCopy(const TFigures& Figures, TPoint Origin, double StartCut, double EndCut);
    void DrawCutFigure(const TExFontFigure& Figure, TPoint Origin, double StartCut, double EndCut);
    /// The piece A-B (design units) of the current figure, cut to the range.
    void DrawCutPiece(TSinglePoint A, TSinglePoint B, TPoint Origin, double StartCut,
                      double EndCut);
};

} // namespace ovl
