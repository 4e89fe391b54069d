#pragma once
// The check of a buffer's answer by its band. An area check sees a buffer
// that is too small, but not one of the right size with a hole where the
// figure needs none, nor a piece of boundary in the wrong place: every
// vertex of a buffer's rings lies outside the figure at the buffer's
// distance from its boundary, within what the chords of the round joins
// and the engines' tolerance allow. The distances come from a grid of the
// figure's edges (TEdgeGrid).

#include "records/GeometryArrays.h"
#include "shapes/overlay/EdgeGrid.h"
#include "shapes/overlay/RingBandIndex.h"

namespace ovl {

/// The figure whose buffer is checked, indexed once for several answers.
class TBufferBandCheck {
public:
    /// Figure: the rings of the polygon (read even-odd, finite
    /// coordinates; kept by reference, it outlives the check); Distance (> 0) and SegmentCount (the
    /// vertices of a full circle, at least 3) as the buffer was made; Precision: how far the
    /// engines may move a vertex (model units, >= 0).
    TBufferBandCheck(const TModelPointDynMatrix& Figure, double Distance, int SegmentCount,
                     double Precision);

    /// Whether the rings of Answer can bound the buffer: each vertex looked
    /// at (all of them up to a few dozen, else evenly spread ones and
    /// the first of every ring) outside the figure (where Answer has more
    /// than one ring; one ring is the area check's), at a distance from its
    /// boundary between Distance cos(pi / SegmentCount) and
    /// Distance / cos(pi / SegmentCount), widened by the tolerance.
    bool Agrees(const TModelPointDynMatrix& Answer) const;

private:
    /// Whether P (one vertex of an answer) lies where a buffer's vertex can;
    /// Inside (may be nullptr) tells whether it lies in the figure.
    bool VertexAgrees(const TModelPoint& P, const RingBandIndex* Inside) const;

    const TModelPointDynMatrix& FFigure;
    TEdgeGrid FEdges;
    double FLow = 0;
    double FHigh = 0;
};

} // namespace ovl
