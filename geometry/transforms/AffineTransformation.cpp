/*
 * Turns a set of placement parameters into a forward matrix and its inverse, and maps points with
 * them. Setters store a value, clear the cache flags and call Changed(); the next mapping or
 * matrix read rebuilds what it needs through EnsureFromModel and EnsureToModel. In the other
 * direction SetMatrixFromModel splits a matrix into parameters, and the setters for the centre,
 * the inverse and the centre-relative matrices all end there. While the lock count is above zero,
 * FromModel and ToModel copy points unchanged, yet the matrix getters still answer with the real
 * matrices.
 */
#include "geometry/transforms/AffineTransformation.h"

#include "base/streams/PropertyStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ovl {

namespace {

constexpr double MinRatio = 1e-10;
constexpr double MaxRatio = 1e10;

void MapPoints(const TAffineMatrix& m, int n, const TDoublePoint* in, TDoublePoint* out)
{
    const auto [a, b, c, d, e, f] = m.A;
    for (int i = 0; i < n; ++i) {
        // Both coordinates are read before out[i] is written, so in and out may be the same array.
        // An out that starts further inside in would overwrite points not yet read.
        const double x = in[i].X;
        const double y = in[i].Y;
        out[i] = {x * a + y * c + e, x * b + y * d + f};
    }
}

void CopyPoints(int n, const TDoublePoint* in, TDoublePoint* out)
{
    if (in != out)
        std::memmove(out, in, sizeof(TDoublePoint) * std::size_t(n));
}

} // namespace

TAffineTransformation::TAffineTransformation() = default;
TAffineTransformation::~TAffineTransformation() = default;

void TAffineTransformation::SaveTo(TPropertyStream& stream) const
{
    // RatioYX, the lock count and the cached matrices are not stored: SetRatioXY rebuilds the
    // reciprocal on loading and the matrices are derived on demand. Names and defaults must match
    // LoadFrom, because a value equal to its default is left out.
    stream.WriteDouble("Rotation", FRotation, 0);
    stream.WriteDouble("AxesAngle", FAxesAngle, 0);
    stream.WriteDouble("OffsetX", FOffsetX, 0);
    stream.WriteDouble("OffsetY", FOffsetY, 0);
    stream.WriteDouble("RatioXY", FRatioXY, 1);
    stream.WriteDouble("Scale", FScale, 1);
    stream.WriteDouble("CenterX", FCenter.X, 0);
    stream.WriteDouble("CenterY", FCenter.Y, 0);
}

void TAffineTransformation::LoadFrom(TPropertyStream& stream)
{
    // Going through the setters clamps the ratio and drops stale caches. Each value that differs
    // calls Changed(), so an override can run while only some of the parameters are loaded.
    SetRotation(stream.ReadDouble("Rotation", 0));
    SetAxesAngle(stream.ReadDouble("AxesAngle", 0));
    SetOffsetX(stream.ReadDouble("OffsetX", 0));
    SetOffsetY(stream.ReadDouble("OffsetY", 0));
    SetRatioXY(stream.ReadDouble("RatioXY", 1));
    SetScale(stream.ReadDouble("Scale", 1));
    SetCenterX(stream.ReadDouble("CenterX", 0));
    SetCenterY(stream.ReadDouble("CenterY", 0));
}

void TAffineTransformation::Clear()
{
    if (IsIdentity())
        return;
    FScale = 1;
    FRatioXY = 1;
    FRatioYX = 1;
    FRotation = 0;
    FAxesAngle = 0;
    FOffsetX = 0;
    FOffsetY = 0;
    FCenter = {};
    FIsIdentity = true;
    FValidIsIdentity = true;
    FValidMatrixFromModel = false;
    FValidMatrixToModel = false;
    Changed();
}

void TAffineTransformation::Unlock()
{
    // A count below zero would make the next Lock a no-op.
    if (FLockCount > 0)
        --FLockCount;
}

void TAffineTransformation::FromModel(int n, const TDoublePoint* in, TDoublePoint* out)
{
    if (n <= 0)
        return;
    // The lock is tested before the matrices are touched, so a locked ToModel does not raise even
    // when the map is singular.
    if (FLockCount > 0)
        return CopyPoints(n, in, out);
    EnsureFromModel();
    MapPoints(FMatrixFromModel, n, in, out);
}

void TAffineTransformation::ToModel(int n, const TDoublePoint* in, TDoublePoint* out)
{
    if (n <= 0)
        return;
    if (FLockCount > 0)
        return CopyPoints(n, in, out);
    EnsureToModel();
    MapPoints(FMatrixToModel, n, in, out);
}

TDoublePoint TAffineTransformation::PointFromModel(const TDoublePoint& p)
{
    TDoublePoint r;
    FromModel(1, &p, &r);
    return r;
}

TDoublePoint TAffineTransformation::PointToModel(const TDoublePoint& p)
{
    TDoublePoint r;
    ToModel(1, &p, &r);
    return r;
}

bool TAffineTransformation::IsSameScaleXY() const
{
    return SameDouble(FRatioXY, 1);
}

void TAffineTransformation::ParameterChanged()
{
    // The flags are cleared before Changed() runs, so an override that asks for a matrix gets one
    // built from the new values.
    FValidMatrixFromModel = false;
    FValidMatrixToModel = false;
    FValidIsIdentity = false;
    Changed();
}

void TAffineTransformation::SetParameter(double& field, double v)
{
    if (SameDouble(field, v))
        return;
    field = v;
    ParameterChanged();
}

void TAffineTransformation::SetScale(double v)
{
    SetParameter(FScale, v);
}

void TAffineTransformation::SetRatioXY(double v)
{
    // The clamp keeps the reciprocal finite and non-zero: 0 becomes 1e-10, which gives RatioYX =
    // 1e10. SetParameter cannot be used here, since both ratios must be updated before Changed()
    // is called.
    if (!(v >= MinRatio)) // NaN clamps to the floor too
        v = MinRatio;
    v = std::min(v, MaxRatio);
    if (SameDouble(FRatioXY, v))
        return;
    FRatioXY = v;
    FRatioYX = 1 / v;
    ParameterChanged();
}

void TAffineTransformation::SetAxesAngle(double v)
{
    SetParameter(FAxesAngle, v);
}

void TAffineTransformation::SetRotation(double v)
{
    SetParameter(FRotation, v);
}

void TAffineTransformation::SetOffsetX(double v)
{
    SetParameter(FOffsetX, v);
}

void TAffineTransformation::SetOffsetY(double v)
{
    SetParameter(FOffsetY, v);
}

void TAffineTransformation::SetCenter(const TDoublePoint& c)
{
    if (SameDouble(c.X, FCenter.X) && SameDouble(c.Y, FCenter.Y))
        return;
    // The matrix is taken by value before the centre changes, because the setters called by
    // SetMatrixFromModel may invalidate the cached one.
    const TAffineMatrix m = MatrixFromModel();
    FCenter = c;
    SetMatrixFromModel(m);
}

bool TAffineTransformation::IsIdentity()
{
    if (!FValidIsIdentity) {
        FIsIdentity = IsZeroDouble(FRotation) && IsZeroDouble(FAxesAngle) &&
                      IsZeroDouble(FOffsetX) && IsZeroDouble(FOffsetY) && SameDouble(FRatioXY, 1) &&
                      SameDouble(FScale, 1);
        FValidIsIdentity = true;
    }
    return FIsIdentity;
}

void TAffineTransformation::EnsureFromModel()
{
    if (FValidMatrixFromModel)
        return;
    TAffineMatrix m;
    // With row vectors the left factor acts first, so the products below scale, then skew, then
    // rotate. For Scale 2, RatioXY 3 and a quarter turn, (2, 0, 0, 6) becomes (0, 2, -6, 0).
    m.A = {FScale, 0, 0, FScale * FRatioXY, 0, 0};
    TAffineMatrix t;
    if (FAxesAngle != 0) {
        AxesAngleMatrix(t, FAxesAngle);
        MultiplyAffineMatrices(m, m, t);
    }
    if (FRotation != 0) {
        RotationMatrix(t, FRotation);
        MultiplyAffineMatrices(m, m, t);
    }
    // The offsets go in after the products; put in earlier, they would be skewed and rotated with
    // the axes.
    m.A[4] = FOffsetX;
    m.A[5] = FOffsetY;
    FMatrixFromModel = m;
    FValidMatrixFromModel = true;
    // The old inverse belongs to the previous forward matrix, so it must be recomputed.
    FValidMatrixToModel = false;
}

void TAffineTransformation::EnsureToModel()
{
    // This must come before the flag test, since rebuilding the forward matrix clears the
    // inverse's flag.
    EnsureFromModel();
    if (FValidMatrixToModel)
        return;
    // The flag is set only after the inversion, so an exception for a singular matrix leaves the
    // inverse marked invalid.
    InverseAffineMatrix(FMatrixFromModel, FMatrixToModel);
    FValidMatrixToModel = true;
}

TAffineMatrix TAffineTransformation::MatrixFromModel()
{
    EnsureFromModel();
    return FMatrixFromModel;
}

void TAffineTransformation::SetMatrixFromModel(const TAffineMatrix& m)
{
    const auto [a, b, c, d, e, f] = m.A;
    SetOffsetX(e);
    SetOffsetY(f);
    // The X axis is only scaled and rotated, never skewed, so its image (a, b) alone gives the
    // scale as its length and the rotation as its direction.
    const double scale = std::hypot(a, b);
    const double r = std::atan2(b, a);
    SetScale(scale);
    SetRotation(r);
    if (scale == 0 || !std::isfinite(scale))
        return; // ratio and skew cannot be told from a collapsed X axis
    TAffineMatrix v;
    v.A = {a / scale, b / scale, c / scale, d / scale, 0, 0};
    TAffineMatrix back;
    back.A = {std::cos(r), -std::sin(r), std::sin(r), std::cos(r), 0, 0};
    // Dividing by the scale and turning back by r leaves (1, 0) and the skewed Y axis (-q sin g, q
    // cos g), whose length is the ratio q and whose angle is the skew g. For (0, 2, -6, 0) the
    // scale is 2 and r a quarter turn; the second row (-3, 0) turns back to (0, 3), giving ratio 3
    // and skew 0.
    MultiplyAffineMatrices(v, v, back);
    SetRatioXY(std::hypot(v.A[3], v.A[2]));
    SetAxesAngle(std::atan2(-v.A[2], v.A[3]));
}

TAffineMatrix TAffineTransformation::MatrixToModel()
{
    EnsureToModel();
    return FMatrixToModel;
}

void TAffineTransformation::SetMatrixToModel(const TAffineMatrix& m)
{
    TAffineMatrix forward;
    // A singular matrix raises here, before a parameter has been changed.
    InverseAffineMatrix(m, forward);
    SetMatrixFromModel(forward);
}

TAffineMatrix TAffineTransformation::CenterFromModel()
{
    TAffineMatrix t;
    TranslationMatrix(t, -FCenter.X, -FCenter.Y);
    MultiplyAffineMatrices(t, t, MatrixFromModel());
    return t;
}

void TAffineTransformation::SetCenterFromModel(const TAffineMatrix& m)
{
    TAffineMatrix t;
    TranslationMatrix(t, FCenter.X, FCenter.Y);
    MultiplyAffineMatrices(t, m, t);
    SetMatrixFromModel(t);
}

TAffineMatrix TAffineTransformation::CenterToModel()
{
    TAffineMatrix t;
    TranslationMatrix(t, -FCenter.X, -FCenter.Y);
    MultiplyAffineMatrices(t, MatrixToModel(), t);
    return t;
}

void TAffineTransformation::SetCenterToModel(const TAffineMatrix& m)
{
    TAffineMatrix t;
    TranslationMatrix(t, FCenter.X, FCenter.Y);
    MultiplyAffineMatrices(t, t, m);
    SetMatrixToModel(t);
}

} // namespace ovl
