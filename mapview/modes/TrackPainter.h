#pragma once
// Draws rubber-band tracks and the snap mark over a view's content. Their
// outlines go in the pen's not-xor mode, so that they show over any content;
// the fills of the selection and filled kinds are plain.

#include "mapview/modes/TrackState.h"
#include "platform/rtl/Types.h"

#include <vector>

namespace ovl {

class TCanvas;
class TCoordinateTransformator;

/// Draws on one canvas through one transformator; both outlive it.
class TTrackPainter {
public:
    /// Draws on canvas, flat points placed by transformator; multipoint
    /// tracks mark their points with tracker.
    TTrackPainter(TCanvas& canvas, TCoordinateTransformator& transformator,
                  TMultipointTracker tracker);

    /// The figure of state, from its points to the cursor's last position;
    /// nothing before the cursor was seen (but a multipoint's markers), or
    /// before the first point of a figure that needs one. The pen is left
    /// plain (copy mode, width 1, solid).
    void DrawState(const TTrackState& state);
    /// The snap mark at point (client pixels) on canvas: a circle for
    /// dsCircle, a square for dsCross. The pen is left in copy mode, solid.
    static void DrawSnapMark(TCanvas& canvas, TPoint point, TDrawSnapFigures figures);

private:
    /// Sets the brush and pen style of figure; cursorLeftOfStart: the cursor
    /// lies left of the first point.
    void ChooseStyle(const TTrackState& state, int count, bool cursorLeftOfStart);
    /// Draws figure through points (device; p0 the first) to c.
    void DrawFigure(const TTrackState& state, std::vector<TPoint>& points, TPoint p0, TPoint c);

    TCanvas& FCanvas;
    TCoordinateTransformator& FTransformator;
    TMultipointTracker FTracker;
};

} // namespace ovl
