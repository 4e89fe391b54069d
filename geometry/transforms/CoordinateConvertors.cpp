/*
 * Adapts several sources of point mapping to the one-point Convert call: a fixed matrix, a
 * client's transformer and the two directions of a transformator. Failures surface as exceptions,
 * from a negative status or from a transformator that has been destroyed. ConvertDistance works on
 * top of whichever convertor it is given.
 */
#include "geometry/transforms/CoordinateConvertors.h"

#include "geometry/transforms/TransformErrors.h"
#include "platform/rtl/Format.h"

#include <cmath>

namespace ovl {

ECoordinateTransformerError::ECoordinateTransformerError(std::int32_t status)
    : EOleException(std::string(STransformerFailed) + Format(" (%.8x)", std::uint32_t(status)),
                    status),
      FStatus(status)
{
}

TAffineConvertor::TAffineConvertor(double a, double b, double c, double d, double e, double f)
{
    // The arguments come row by row, while the matrix stores the two X factors first, so b lands
    // in entry 2 and d in entry 1.
    FM.A = {a, d, b, e, c, f};
}

TAffineConvertor::TAffineConvertor(const TAffineMatrix& m) : FM(m) {}

TModelPoint TAffineConvertor::Convert(const TModelPoint& p)
{
    const auto& m = FM.A;
    return {p.X * m[0] + p.Y * m[2] + m[4], p.X * m[1] + p.Y * m[3] + m[5]};
}

double ConvertDistance(ICoordinateConvertor& Convertor, double Distance)
{
    const double Length = std::fabs(Distance);
    const TModelPoint Origin = Convertor.Convert({0, 0});
    const TModelPoint Up = Convertor.Convert({0, Length});
    const TModelPoint Right = Convertor.Convert({Length, 0});
    // Subtracting the converted origin removes the translation. With X scaled by 2 and Y by 4, a
    // distance of -3 gives lengths 12 and 6, mean 9, result -9.
    const double Mean = (std::hypot(Up.X - Origin.X, Up.Y - Origin.Y) +
                         std::hypot(Right.X - Origin.X, Right.Y - Origin.Y)) /
                        2;
    return std::copysign(Mean, Distance);
}

TTransformerConvertor::TTransformerConvertor(std::shared_ptr<ICoordinateTransformer> transformer)
    : FTransformer(std::move(transformer))
{
}

TModelPoint TTransformerConvertor::Convert(const TModelPoint& p)
{
    if (!FTransformer)
        return p;
    TModelPoint r;
    const std::int32_t status = FTransformer->Transform(p.X, p.Y, r.X, r.Y);
    // Zero and positive statuses count as success.
    if (status < 0)
        throw ECoordinateTransformerError(status);
    return r;
}

TTransformatorConvertor::TTransformatorConvertor(TCoordinateTransformator& transformator)
    : FTransformator(transformator.Ref())
{
}

TCoordinateTransformator& TTransformatorConvertor::Live() const
{
    // The reference is checked on each conversion, because the transformator may be destroyed
    // between two calls.
    TCoordinateTransformator* t = FTransformator.Get();
    if (!t)
        throw ETransformatorError(STransformatorGone);
    return *t;
}

TModelPoint TModelToFlatConvertor::Convert(const TModelPoint& p)
{
    TFlatPoint f;
    Live().PointsModelToFlat(1, &p, &f);
    return {f.X, f.Y};
}

TModelPoint TFlatToModelConvertor::Convert(const TModelPoint& p)
{
    const TFlatPoint f{p.X, p.Y};
    TModelPoint r;
    Live().PointsFlatToModel(1, &f, &r);
    return r;
}

} // namespace ovl
