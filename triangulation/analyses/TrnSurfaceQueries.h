#pragma once
// Point queries on a built model: the height of the surface, the normal at a
// node and at a point, the slope and exposition derived from it, and the
// topology check of the whole model. Positions are model units.

#include "records/GeometryTypes.h"

#include <cstdint>

namespace ovl {

class TTrnMesh;
class TTrnTriangle;

/// How the triangles of a node's fan weigh in its normal.
enum TNodeWeightMode : std::uint8_t { nwmSquare, nwmAngle, nwmLengths, nwmReverse, nwmRootCos };

/// The weighted mean of the unit normals (heights times ZStretching) of the
/// triangles around corner NodeIndex (0..2) of Triangle that are reachable
/// without crossing a hard rib (unless smooth or IgnoreSmooth); not
/// normalised again. (0, 0, 0) for nullptr or a fan whose weights sum to 0.
/// ETrnInternalError when the fan does not close on a corrupt model.
TDoublePoint3D NodeNormal(const TTrnTriangle* Triangle, int NodeIndex, TNodeWeightMode WeightMode,
                          double ZStretching, bool IgnoreSmooth);
/// The node normals of the triangle at Pos blended by its barycentric
/// weights; false, with (0, 0, 0), outside the model, over a hole or an
/// external triangle, where a corner's fan has no weight, or on any error.
bool NormalAtPoint(TTrnMesh& Model, const TModelPoint& Pos, TNodeWeightMode WeightMode,
                   TDoublePoint3D& Normal);
/// The slope of NormalAtPoint in SlopeMode; false, with 0, where it fails.
bool SlopeAtPoint(TTrnMesh& Model, const TModelPoint& Pos, TSlopeMode SlopeMode,
                  TNodeWeightMode WeightMode, double& Slope);
/// The exposition (degrees, [0, 360)) of NormalAtPoint when its slope in
/// MinSlopeMode exceeds MinSlope (a negative one counts as 0); false, with
/// 0, otherwise.
bool ExpositionAtPoint(TTrnMesh& Model, const TModelPoint& Pos, double MinSlope,
                       TSlopeMode MinSlopeMode, TNodeWeightMode WeightMode, double& Exposition);
/// The surface height (model units) at Pos: the median of nine probes, Pos
/// and eight points 1e-8 of the model box away around it (the upper median
/// of an even count). False, with DefaultHeight and Triangle untouched,
/// when no probe hits a triangle (with OnlyVisibleTriangles: a visible
/// normal or flat one). Triangle (may be nullptr) gets the triangle of the
/// chosen height.
bool HeightAtPoint(TTrnMesh& Model, const TModelPoint& Pos, double& Height, double DefaultHeight,
                   TTrnTriangle** Triangle, bool OnlyVisibleTriangles);
/// Checks every live triangle: strictly clockwise, no duplicate corner, each
/// neighbour live and linked back across the same two nodes with its far
/// corner on the other side, a rib on a shared side on both sides and on
/// those nodes, one rib object on both sides; and every rib of the model on
/// the side of a live triangle. Raises ETrnInternalError when
/// RaiseException; otherwise the error goes to the program's log and the
/// answer is false. True for a sound model.
bool Verify(const TTrnMesh& Model, bool RaiseException);

} // namespace ovl
