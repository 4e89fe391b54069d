#pragma once
// Point convertors for routines that transform the points of a figure: a
// fixed affine matrix, an outside client's coordinate transformer, and a
// coordinate transformator in either direction. They are shared through
// std::shared_ptr<ICoordinateConvertor>.

#include "geometry/transforms/AffineMatrix.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/automation/ComResult.h"
#include "records/GeometryTypes.h"

#include <cstdint>
#include <memory>

namespace ovl {

/// Identity of ICoordinateTransformer.
inline constexpr std::string_view IID_ICoordinateTransformer =
    "{60090008-170B-11D7-A13A-0050BF5A903A}";
/// Message of a failure reported by an outside transformer.
inline constexpr const char* STransformerFailed = "Ошибка внешнего преобразователя координат";

/// A coordinate transformer implemented by an automation client.
class ICoordinateTransformer {
public:
    virtual ~ICoordinateTransformer() = default;
    /// Converts (x, y) into (outX, outY). Returns a status: negative for a
    /// failure (the outputs are then not used).
    virtual std::int32_t Transform(double x, double y, double& outX, double& outY) = 0;
};

/// An outside transformer reported a failure status. It is the automation
/// error of that status, so an automation client whose call it ends sees
/// the transformer's own code.
class ECoordinateTransformerError : public EOleException {
public:
    ECoordinateTransformerError(std::int32_t status);
    /// The status the transformer returned.
    std::int32_t Status() const { return FStatus; }

private:
    std::int32_t FStatus;
};

/// (A*x + B*y + C, D*x + E*y + F). In the entry order of TAffineMatrix the
/// letters are A, D, B, E, C, F. No undefined test.
class TAffineConvertor : public ICoordinateConvertor {
public:
    TAffineConvertor(double a, double b, double c, double d, double e, double f);
    explicit TAffineConvertor(const TAffineMatrix& m);

    TModelPoint Convert(const TModelPoint& p) override;

    const TAffineMatrix& Matrix() const { return FM; }
    void SetMatrix(const TAffineMatrix& m) { FM = m; }
    double A() const { return FM.A[0]; }
    double B() const { return FM.A[2]; }
    double C() const { return FM.A[4]; }
    double D() const { return FM.A[1]; }
    double E() const { return FM.A[3]; }
    double F() const { return FM.A[5]; }

private:
    TAffineMatrix FM;
};

/// An outside transformer as a convertor; without one, points pass unchanged.
class TTransformerConvertor : public ICoordinateConvertor {
public:
    explicit TTransformerConvertor(std::shared_ptr<ICoordinateTransformer> transformer);

    /// Raises ECoordinateTransformerError for a failure status.
    TModelPoint Convert(const TModelPoint& p) override;
    const std::shared_ptr<ICoordinateTransformer>& Transformer() const { return FTransformer; }

private:
    std::shared_ptr<ICoordinateTransformer> FTransformer;
};

/// Distance carried through Convertor at the origin: the mean of the
/// converted lengths of a vertical and a horizontal segment of |Distance|,
/// with the sign of Distance. Used for widths and sizes in model units.
double ConvertDistance(ICoordinateConvertor& Convertor, double Distance);

/// Base of the two transformator convertors. The transformator is not owned;
/// converting after it was destroyed raises ETransformatorError.
class TTransformatorConvertor : public ICoordinateConvertor {
public:
    explicit TTransformatorConvertor(TCoordinateTransformator& transformator);
    /// The transformator, or nullptr once it is gone.
    TCoordinateTransformator* Transformator() const { return FTransformator.Get(); }

protected:
    TCoordinateTransformator& Live() const;

private:
    TTransformatorRef FTransformator;
};

/// Model to flat through the transformator's steps.
class TModelToFlatConvertor : public TTransformatorConvertor {
public:
    using TTransformatorConvertor::TTransformatorConvertor;
    TModelPoint Convert(const TModelPoint& p) override;
};

/// Flat to model through the transformator's steps.
class TFlatToModelConvertor : public TTransformatorConvertor {
public:
    using TTransformatorConvertor::TTransformatorConvertor;
    TModelPoint Convert(const TModelPoint& p) override;
};

} // namespace ovl
