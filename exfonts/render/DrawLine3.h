#pragma once
// The walker of line types whose patterns are made of lines only: pattern
// pieces are cut to their segment arithmetically instead of through clip
// regions.

#include "base/values/Colors.h"
#include "exfonts/render/DrawLine.h"

#include <vector>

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

    /// Draws the whole line.
    void Draw() override;

private:
    void DrawFigures(const TFigures& Figures, TLinePatternPass Pass, bool Once) override;
    /// One copy at `Origin`, each piece kept between `StartCut` and `EndCut`
    /// pixels along the line from the origin.
    void DrawCutCopy(const TFigures& Figures, TPoint Origin, double StartCut, double EndCut);
    void DrawCutFigure(const TExFontFigure& Figure, TPoint Origin, double StartCut, double EndCut);
    /// The pieces of a line, polyline or rectangle outline, in the pen selected
    /// or gathered.
    void DrawCutOutline(const TExFontFigure& Figure, TPoint Origin, double StartCut, double EndCut);
    /// The piece A-B (design units) of the current figure, cut to the range.
    void DrawCutPiece(TSinglePoint A, TSinglePoint B, TPoint Origin, double StartCut,
                      double EndCut);
    /// True when the pieces of a figure in a pen of `Style` may wait to be
    /// drawn together with others of the same pen.
    bool CanGather(int Style) const;
    /// Draws the pieces gathered so far in one call.
    void DrawGathered();

    // Pieces of solid pens drawn with the copy operation wait here, two
    // points each, and go to the context in one call when the pen
    // changes, something else is drawn or the line ends: a piece each call
    // cost more than its pixels. At most MaxGathered pieces (some 80 KB with
    // their counts) are kept.
    std::vector<TPoint> FGathered;
    std::vector<int> FGatheredCounts;
    int FGatheredWidth = 0;
    TColor FGatheredColor = clBlack;
    bool FGathering = false;
};

} // namespace ovl
