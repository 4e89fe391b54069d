/*
 * Builds, inverts, combines and applies plane affine matrices held as six numbers. Points are rows
 * multiplied from the left: x' = x*a + y*c + e and y' = x*b + y*d + f, so the last two numbers are
 * the shift. The builders, the inverse and the product all rely on this layout.
 */
#include "geometry/transforms/AffineMatrix.h"

#include "geometry/transforms/TransformErrors.h"

#include <cmath>

namespace ovl {

void InitAffineMatrix(TAffineMatrix& m)
{
    m.A = {1, 0, 0, 1, 0, 0};
}

void TranslationMatrix(TAffineMatrix& m, double dx, double dy)
{
    m.A = {1, 0, 0, 1, dx, dy};
}

void RotationMatrix(TAffineMatrix& m, double r)
{
    const double c = std::cos(r);
    const double s = std::sin(r);
    m.A = {c, s, -s, c, 0, 0};
}

void AxesAngleMatrix(TAffineMatrix& m, double g)
{
    // The X axis stays and the Y axis turns by g: (0, 1) goes to (-sin g, cos g).
    m.A = {1, 0, -std::sin(g), std::cos(g), 0, 0};
}

void InverseAffineMatrix(const TAffineMatrix& source, TAffineMatrix& result)
{
    // The numbers are copied first, so result may be the same object as source.
    const auto [a, b, c, d, e, f] = source.A;
    const double det = a * d - c * b;
    if (det == 0 || !std::isfinite(det))
        RaiseZeroDivide();
    const double r = 1 / det;
    result.A = {d * r, -b * r, -c * r, a * r, r * (c * f - e * d), -r * (a * f - e * b)};
}

// The product applies m1 first, then m2.
void MultiplyAffineMatrices(TAffineMatrix& result, const TAffineMatrix& m1, const TAffineMatrix& m2)
{
    const auto [a1, b1, c1, d1, e1, f1] = m1.A;
    const auto [a2, b2, c2, d2, e2, f2] = m2.A;
    result.A = {a1 * a2 + b1 * c2, a1 * b2 + b1 * d2,      c1 * a2 + d1 * c2,
                c1 * b2 + d1 * d2, e1 * a2 + f1 * c2 + e2, e1 * b2 + f1 * d2 + f2};
}

TModelPoint TransformPointByMatrix(const TAffineMatrix& m, const TModelPoint& p)
{
    if (IsUndefinedPoint(p))
        return UndefinedModelPoint;
    const auto& a = m.A;
    return {p.X * a[0] + p.Y * a[2] + a[4], p.X * a[1] + p.Y * a[3] + a[5]};
}

TDoublePoint TransformPointByMatrix(const TAffineMatrix& m, const TDoublePoint& p)
{
    if (IsUndefinedPoint(p))
        return UndefinedDoublePoint;
    const auto& a = m.A;
    return {p.X * a[0] + p.Y * a[2] + a[4], p.X * a[1] + p.Y * a[3] + a[5]};
}

TDoublePoint3D TransformPoint3DByMatrix(const TAffineMatrix& m, const TDoublePoint3D& p)
{
    // Z passes through unchanged.
    const auto& a = m.A;
    return {p.X * a[0] + p.Y * a[2] + a[4], p.X * a[1] + p.Y * a[3] + a[5], p.Z};
}

} // namespace ovl
