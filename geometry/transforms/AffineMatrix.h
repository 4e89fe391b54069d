#pragma once
// Plane affine matrices in the row-vector convention and the routines on them.

#include "records/PointRecords.h"

#include <array>

namespace ovl {

/// (a, b, c, d, e, f): (x, y) maps to (x*a + y*c + e, x*b + y*d + f). (a, b) is
/// the image of the X unit vector, (c, d) that of the Y unit vector, (e, f)
/// the translation. Default: the identity.
struct TAffineMatrix {
    std::array<double, 6> A{1, 0, 0, 1, 0, 0};

    friend bool operator==(const TAffineMatrix&, const TAffineMatrix&) = default;
};

/// Sets m to the identity.
void InitAffineMatrix(TAffineMatrix& m);
/// Sets m to the translation by (dx, dy).
void TranslationMatrix(TAffineMatrix& m, double dx, double dy);
/// Sets m to the counter-clockwise rotation by r radians.
void RotationMatrix(TAffineMatrix& m, double r);
/// Sets m to the skew that turns the Y unit vector to (-sin g, cos g).
void AxesAngleMatrix(TAffineMatrix& m, double g);
/// Sets result to the inverse of source (they may be the same object). A
/// singular source raises EInvalidOp (division by zero).
void InverseAffineMatrix(const TAffineMatrix& source, TAffineMatrix& result);
/// Sets result to the map applying m1 first and then m2 (result may be
/// either argument).
void MultiplyAffineMatrices(TAffineMatrix& result, const TAffineMatrix& m1,
                            const TAffineMatrix& m2);
/// The mapped point; an undefined point stays undefined.
TModelPoint TransformPointByMatrix(const TAffineMatrix& m, const TModelPoint& p);
TDoublePoint TransformPointByMatrix(const TAffineMatrix& m, const TDoublePoint& p);
/// X and Y mapped, Z copied; no undefined test.
TDoublePoint3D TransformPoint3DByMatrix(const TAffineMatrix& m, const TDoublePoint3D& p);

} // namespace ovl
