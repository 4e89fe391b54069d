/*
 * Forwards each figure snap to the geometry's own and returns its answer unchanged, so callers
 * need not include the geometry's snapping header.
 */
#include "documents/layers/FigureSnapGeometry.h"

#include "geometry/Snapping.h"

namespace ovl {

bool SnapFigurePointToSegment(const TModelPoint& p, const TModelSegment& segment, double tol,
                              TModelPoint& point, double& distance)
{
    // Here and in the circle snap the geometry takes point before tol, the reverse of this
    // signature.
    return SnapPointToSegment(p, segment, point, tol, distance, true);
}

bool SnapFigurePointToCircle(const TModelPoint& p, const TModelCircle& circle, double tol,
                             TModelPoint& point, double& distance)
{
    return SnapPointToCircle(p, circle, point, tol, distance);
}

} // namespace ovl
