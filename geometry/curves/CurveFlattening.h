#pragma once
// Flattening of polynomial curves and Bezier chains into polylines with a
// precision and a point limit, and the polygon tests built on it.
//
// Refinement always splits the pending piece with the longest chord first,
// so a point limit keeps the points that matter most. The points come out in
// parameter order; where one piece ends at the point at which the next
// begins, that point appears once.

#include "geometry/curves/Polynomials.h"
#include "platform/rtl/Exception.h"
#include "records/GeometryArrays.h"

namespace ovl {

/// Raised for inputs the flattening cannot take.
class ECurveFlattenError : public Exception {
public:
    using Exception::Exception;
};

/// Largest point limit; larger limits are cut to it.
inline constexpr int MaxFlattenPoints = 100000;

/// Flattens the polynomial segments x[i], y[i] (and z[i] when z is given),
/// each on t in [0, 1]. A piece is split at its middle parameter while that
/// point lies farther than precision from the piece's chord (the chord
/// segment in the plane; the chord line in space when z is given).
/// precision <= 0 means 1/1000 of the larger side of the curves' bounds;
/// maxPoints <= 0 means no limit, otherwise refinement stops once the point
/// count exceeds it (at most 100000). points receives the points, heights
/// their z. Raises ECurveFlattenError when points is null, when z is given
/// without heights, or when the arrays differ in length.
void FlattenPolynoms(const TPolynom3DynArray& x, const TPolynom3DynArray& y,
                     const TPolynom3DynArray* z, TModelPointDynArray* points,
                     TDoubleDynArray* heights, double precision, int maxPoints);

/// The chain of n points (open or closed) as a polyline; n = 1 gives its
/// point, n <= 0 nothing.
TModelPointDynArray FlattenBezierChain(const TModelPoint* points, int n, double precision,
                                       int maxPoints, bool closed);

/// Each part of the chains (points with part counts) flattened alone; the
/// results joined in out, with the point count of each part in outCounts.
void FlattenBezierParts(const TModelPoint* points, const int* partCounts, int partCount,
                        TModelPointDynArray& out, TIntegerDynArray& outCounts, double precision,
                        int maxPoints, bool closed);

/// The open chain meets the ring: when the chain's bounds meet the ring, the
/// flattened chain crosses an edge of the ring or lies inside it.
bool BezierChainMeetsPolygon(const TModelPoint* points, int n, const TModelPoint* ring,
                             int ringCount, double precision, int maxPoints);
/// The open chain lies inside the ring: at once when its bounds do, never
/// when they do not meet it, else by its flattened polyline.
bool BezierChainInPolygon(const TModelPoint* points, int n, const TModelPoint* ring, int ringCount,
                          double precision, int maxPoints);
/// Even-odd test of p against rings given as closed Bezier chains (points
/// with part counts), flattened with the default precision.
bool PointInBezierPolygon(const TModelPoint& p, const TModelPoint* points, const int* partCounts,
                          int partCount);
/// PointInBezierPolygon for a matrix of chains.
bool PointInPolygonMatrixExt(const TModelPoint& p, const TModelPointDynMatrix& parts);

} // namespace ovl
