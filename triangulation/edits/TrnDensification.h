#pragma once
// Densification of a built model: new nodes at the midpoints of long sides
// wherever a smooth surface through the node normals bends away from the
// flat triangles by more than a tolerance, the worst places first, level
// after level, up to a node budget.

#include "records/GeometryTypes.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"

namespace ovl {

class TTriangulation;
class TTrnTriangle;

/// Progress caption of a level of densification (takes the level number).
inline constexpr const char* STrnThickening = "Сгущение триангуляции (уровень %d)...";

/// The middle of side RibIndex (0..2, between corners RibIndex + 1 and
/// RibIndex + 2) in model units, its height taken from the cubic Bezier
/// whose end tangents follow the node normals (WeightMode, heights not
/// stretched, hard ribs ignored); Tension scales the tangents (0 gives the
/// straight side). LinearZ (may be nullptr) gets the mean of the two end
/// heights.
TDoublePoint3D InterpolateRibCenter(const TTrnTriangle& Triangle, int RibIndex,
                                    TNodeWeightMode WeightMode, double Tension, double* LinearZ);

/// Inserts nodes (kind tpkThickness) at the midpoints of the sides of at
/// least MinRibLength (model units) of the visible normal triangles whose
/// InterpolateRibCenter height differs from the straight side's by more
/// than HeightPrecision, largest differences first, for up to MaxIterations
/// levels; stops when a level finds nothing or the model has MaxNodeCount
/// nodes. Sides next to flat triangles and on the outline are never split,
/// nor are those whose new node would lie farther from the side than
/// FCrossPrecision grid units or make a reversed triangle. The new
/// triangles take the look of the ones they split; edges between triangles
/// of one look are made Delaunay again. No undo is recorded and the input
/// stays; the model keeps its built state. Errors pass after the progress
/// closed and the triangle tags are put back.
void Thicken(TTriangulation& Trn, double HeightPrecision, double MinRibLength, int MaxNodeCount,
             int MaxIterations, TNodeWeightMode WeightMode, double Tension);

} // namespace ovl
