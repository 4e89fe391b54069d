#pragma once
// The model parallelogram: building it from base corner, width, height,
// rotation, skew and mirror, decomposing it back, changing one value about
// the centre, and its corners, bounds, area and point lookup.
//
// C1 (the middle corner) is the base corner; C1->C2 is the width side and
// C1->C0 the height side; the fourth corner is C0 + C2 - C1. The rotation is
// the direction of the width side in [0, 2*pi); the height side points in the
// direction rotation - skew + pi/2, skew in (-pi/2, pi/2); a mirrored
// parallelogram has its width side pointing against the rotation.

#include "records/GeometryArrays.h"

namespace ovl {

/// The five values of a model parallelogram.
struct TParallelogramValues {
    double Width = 0;
    double Height = 0;
    bool Mirrored = false;
    double Skew = 0;
    double Rotation = 0;
};

/// Parallelogram with the base corner p.
TModelParallelogram MakeModelParallelogram(const TModelPoint& p, bool mirrored, double width,
                                           double height, double rotation, double skew);
/// The same parallelogram placed with its centre at m.
TModelParallelogram ModelParallelogramAroundCenter(const TModelPoint& m, bool mirrored,
                                                   double width, double height, double rotation,
                                                   double skew);
/// C0 top-left, C1 bottom-left, C2 bottom-right of the rectangle.
TModelParallelogram ModelRectToParallelogram(const TModelRect& r);
/// The square of half side d around p.
TModelParallelogram CenteredSquareParallelogram(const TModelPoint& p, double d);
/// C0 + C2 - C1.
TModelPoint ModelParallelogramFourthCorner(const TModelParallelogram& q);
/// c0 + c2 - c1.
TModelPoint ParallelogramPointsFourthCorner(const TModelPoint& c0, const TModelPoint& c1,
                                            const TModelPoint& c2);
/// P1 + P2 - P0 of a blit parallelogram.
TSinglePoint ParallelogramFFourthCorner(const TParallelogramF& q);
/// C0, C1, C2 and the fourth corner.
TModelQuadrangle ParallelogramToQuadrangle(const TModelParallelogram& q);
/// C1.
TModelPoint ParallelogramBaseCorner(const TModelParallelogram& q);
/// Midpoint of C0 and C2.
TModelPoint ParallelogramCenter(const TModelParallelogram& q);
/// C1 + u*(C2 - C1) + v*(C0 - C1).
TModelPoint ParallelogramPointAt(const TModelParallelogram& q, double u, double v);
/// Bounding rectangle of the four corners.
TModelRect ModelParallelogramToRect(const TModelParallelogram& q);
/// Unsigned area.
double ParallelogramArea(const TModelParallelogram& q);
/// insideValue when p lies inside, else the distance to the outline.
double ParallelogramDistance(const TModelParallelogram& q, const TModelPoint& p,
                             double insideValue);
/// Even-odd point test on the four corners.
bool PointInModelParallelogram(const TModelParallelogram& q, const TModelPoint& p);
/// |C1 C2|.
double ParallelogramWidth(const TModelParallelogram& q);
/// |C1 C0|.
double ParallelogramHeight(const TModelParallelogram& q);
/// Direction of the width side (against it when mirrored), in [0, 2*pi).
double ParallelogramRotation(const TModelParallelogram& q);
/// Lean of the height side from the perpendicular of the width side.
double ParallelogramSkew(const TModelParallelogram& q);
/// C0, C1, C2 turn clockwise (Y up) or are collinear.
bool IsParallelogramMirrored(const TModelParallelogram& q);
/// All five values.
TParallelogramValues DecomposeParallelogram(const TModelParallelogram& q);
/// Rebuild about the centre with one value replaced; nothing changes when the
/// value is the same as the current one.
void SetParallelogramWidth(TModelParallelogram& q, double width);
void SetParallelogramHeight(TModelParallelogram& q, double height);
void SetParallelogramRotation(TModelParallelogram& q, double rotation);
void SetParallelogramSkew(TModelParallelogram& q, double skew);

} // namespace ovl
