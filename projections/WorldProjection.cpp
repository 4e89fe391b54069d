#include "projections/WorldProjection.h"

#include "base/PropertyStream.h"
#include "geometry/RectMath.h"
#include "projections/CheckedMath.h"
#include "projections/ProjectionParameters.h"
#include "projections/ReferenceEllipsoids.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ovl {

namespace {

constexpr const char* SWorldClass = "проекция карты мира";
constexpr const char* SWorldType = "нестандартная";
constexpr const char* SWorldProps = "произвольная";

/// Default of every stored axis and radius.
constexpr double DefaultRadius = 6370997;
/// Flat distance at which the iterative inverse has arrived, flat units.
constexpr double InverseTolerance = 1e-4;
constexpr int InverseIterationLimit = 100;
/// Step of the numeric derivatives, degrees.
constexpr double DerivativeStep = 1e-6;
/// Longest Newton step of the iterative inverse, degrees.
constexpr double MaxInverseStep = 60;

/// Samples of r for GetFlatExtent in the given mode.
std::vector<TModelPoint> ExtentSamples(const TModelRect& r, TFlatExtentMode mode)
{
    const double w = r.Xmax - r.Xmin;
    const double h = r.Ymax - r.Ymin;
    std::vector<TModelPoint> points;
    if (mode == fem256Matrix) {
        points.reserve(256);
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 16; ++j)
                points.push_back({r.Xmin + w * i / 15, r.Ymin + h * j / 15});
        return points;
    }
    const int count = mode == fem4Corners ? 1 : mode == fem8Edges ? 2 : 64;
    points.reserve(static_cast<std::size_t>(4 * (count + 1)));
    for (int i = 0; i <= count; ++i)
        points.push_back({r.Xmin + w * i / count, r.Ymin});
    for (int i = 0; i <= count; ++i)
        points.push_back({r.Xmin + w * i / count, r.Ymax});
    for (int i = 0; i <= count; ++i)
        points.push_back({r.Xmin, r.Ymin + h * i / count});
    for (int i = 0; i <= count; ++i)
        points.push_back({r.Xmax, r.Ymin + h * i / count});
    return points;
}

} // namespace

TWorldProjection::TWorldProjection()
{
    const TProjectionRememberedValues& r = ProjectionRememberedValues();
    FEllipsoidA = r.EllipsoidA;
    FEllipsoidB = r.EllipsoidB;
    FSphere = r.Sphere;
    FPolarRadius = r.PolarRadius;
    FStandardParallel = r.StandardParallel;
    FStandardParallel1 = r.StandardParallel1;
    FStandardParallel2 = r.StandardParallel2;
    FCentralMeridian = r.CentralMeridian;
    FScaleFactor = r.ScaleFactor;
    FK1 = r.K1;
    FK2 = r.K2;
    FPoleLatitude = r.PoleLatitude;
    FPoleLongitude = r.PoleLongitude;
}

TProjectionClass TWorldProjection::ClassType() const
{
    return ProjectionClassOf<TWorldProjection>();
}

std::string TWorldProjection::GetProjectionClass()
{
    return SWorldClass;
}

std::string TWorldProjection::GetProjectionType()
{
    return SWorldType;
}

std::string TWorldProjection::GetProjectionProps()
{
    return SWorldProps;
}

void TWorldProjection::CheckEllipsoid() const
{
    if (FEllipsoidA < FEllipsoidB || !(FEllipsoidB > 0))
        throw EProjectionError(SBadEllipsoid);
}

void TWorldProjection::CheckSphere() const
{
    if (!(FSphere > 0))
        throw EProjectionError(SBadSphere);
}

void TWorldProjection::CheckEarthModel() const
{
    if (FSphereUse)
        CheckSphere();
    else
        CheckEllipsoid();
}

void TWorldProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckEarthModel();
    for (int i = 0; i < n; ++i)
        model[i] = InvertByIteration(flat[i]);
}

namespace {

/// The 2 x 2 Jacobian of a projection at a point, by columns (d/dlon,
/// d/dlat).
struct TJacobian {
    double J11 = 0, J21 = 0, J12 = 0, J22 = 0;
    double Det() const { return J11 * J22 - J12 * J21; }
};

} // namespace

TModelPoint TWorldProjection::InvertByIteration(const TFlatPoint& flat)
{
    // Newton steps on both coordinates. The Jacobian is taken numerically
    // once and then kept up to date by Broyden's rank-one update from each
    // step; it is taken afresh when a step fails. A fresh step that fails
    // is halved until the residual shrinks. Where the projection is flat (a
    // limited longitude, a pole) the Jacobian is singular: the point then
    // falls back half way to the last good one.
    TModelPoint p{FCentralMeridian, 0};
    TModelPoint last = p;
    TFlatPoint f;
    const auto residualAt = [&](const TModelPoint& q, TFlatPoint& r) {
        Project(1, &q, &r);
        r.X -= flat.X;
        r.Y -= flat.Y;
        return r.X * r.X + r.Y * r.Y; // squared: no root needed to compare
    };
    const auto jacobianAt = [&](const TModelPoint& q, const TFlatPoint& r) {
        const double hx = q.X + DerivativeStep > 180 ? -DerivativeStep : DerivativeStep;
        const double hy = q.Y + DerivativeStep > 90 ? -DerivativeStep : DerivativeStep;
        const std::array<TModelPoint, 2> in{TModelPoint{q.X + hx, q.Y}, TModelPoint{q.X, q.Y + hy}};
        std::array<TFlatPoint, 2> out;
        Project(2, in.data(), out.data());
        return TJacobian{(out[0].X - flat.X - r.X) / hx, (out[0].Y - flat.Y - r.Y) / hx,
                         (out[1].X - flat.X - r.X) / hy, (out[1].Y - flat.Y - r.Y) / hy};
    };
    try {
        double residual = residualAt(p, f);
        TJacobian j = jacobianAt(p, f);
        bool fresh = true;
        for (int iteration = 0; iteration <= InverseIterationLimit; ++iteration) {
            if (residual < InverseTolerance * InverseTolerance)
                return p;
            const double det = j.Det();
            if (det == 0 || !std::isfinite(det)) {
                if (fresh) {
                    if (p.X == last.X && p.Y == last.Y)
                        break;
                    p = {(p.X + last.X) / 2, (p.Y + last.Y) / 2};
                    residual = residualAt(p, f);
                }
                j = jacobianAt(p, f);
                fresh = true;
                continue;
            }
            double dx = (-f.X * j.J22 + f.Y * j.J12) / det;
            double dy = (-f.Y * j.J11 + f.X * j.J21) / det;
            const double longest = std::max(std::fabs(dx), std::fabs(dy));
            if (longest > MaxInverseStep) {
                dx *= MaxInverseStep / longest;
                dy *= MaxInverseStep / longest;
            }
            bool improved = false;
            const int halvings = fresh ? 40 : 1;
            for (int halving = 0; halving < halvings && !improved; ++halving) {
                const TModelPoint q{std::clamp(p.X + dx, -180.0, 180.0),
                                    std::clamp(p.Y + dy, -90.0, 90.0)};
                TFlatPoint fq;
                const double next = residualAt(q, fq);
                if (next < residual) {
                    // Broyden: J += (dF - J dp) dp^T / (dp^T dp).
                    const double sx = q.X - p.X;
                    const double sy = q.Y - p.Y;
                    const double ss = sx * sx + sy * sy;
                    if (ss > 0) {
                        const double ux = (fq.X - f.X - (j.J11 * sx + j.J12 * sy)) / ss;
                        const double uy = (fq.Y - f.Y - (j.J21 * sx + j.J22 * sy)) / ss;
                        j.J11 += ux * sx;
                        j.J12 += ux * sy;
                        j.J21 += uy * sx;
                        j.J22 += uy * sy;
                    }
                    last = p;
                    p = q;
                    f = fq;
                    residual = next;
                    improved = true;
                    fresh = false;
                }
                dx /= 2;
                dy /= 2;
            }
            if (!improved) {
                if (fresh)
                    break;
                j = jacobianAt(p, f);
                fresh = true;
            }
        }
    } catch (const EMathError&) {
    }
    return UndefinedModelPoint;
}

TFlatRect TWorldProjection::GetFlatExtent(const TModelRect& modelRect)
{
    const TModelRect r = IsEmptyModelRect(modelRect) ? TModelRect{-180, 90, 180, -90} : modelRect;
    const std::vector<TModelPoint> samples = ExtentSamples(r, FFlatExtentMode);
    std::vector<TFlatPoint> projected(samples.size());
    Project(static_cast<int>(samples.size()), samples.data(), projected.data());
    TFlatRect result = EmptyFlatRect;
    for (const TFlatPoint& p : projected)
        result = IncludeFlatPoint(result, p);
    return result;
}

TModelRect TWorldProjection::GetDomainModelRect(int domain)
{
    return {-180, 90, 180, -90};
}

double TWorldProjection::GetMainScale()
{
    const TFlatRect world = GetFlatExtent(EmptyModelRect);
    return 360 / (world.Xmax - world.Xmin);
}

int TWorldProjection::EllipsoidIndex() const
{
    return FindReferenceEllipsoid(A(), B());
}

int TWorldProjection::SphereIndex() const
{
    return FindReferenceSphere(R());
}

void TWorldProjection::SetEllipsoid(long double a, long double b)
{
    FEllipsoidA = a;
    FEllipsoidB = b;
}

void TWorldProjection::SetStandardParallels(double south, double north)
{
    FStandardParallel1 = south;
    FStandardParallel2 = north;
}

void TWorldProjection::SetKs(double k1, double k2)
{
    FK1 = k1;
    FK2 = k2;
}

void TWorldProjection::SetPole(double latitude, double longitude)
{
    FPoleLatitude = latitude;
    FPoleLongitude = longitude;
}

void TWorldProjection::SetProperty(std::int32_t id, double value)
{
    RememberProjectionProperty(id, value);
    TProjectionRememberedValues& remembered = ProjectionRememberedValues();
    const double degrees = value * RadToDeg;
    switch (ProjectionPropertyIndex(id)) {
    case ppEllipsoidType:
        if (value >= 0 && value < ReferenceEllipsoidCount) {
            const TReferenceEllipsoid& e = ReferenceEllipsoids()[static_cast<std::size_t>(value)];
            SetEllipsoid(e.a, e.b);
            remembered.EllipsoidA = e.a;
            remembered.EllipsoidB = e.b;
        }
        break;
    case ppSphereType:
        if (value >= 0 && value < ReferenceSphereCount) {
            FSphere = ReferenceSpheres()[static_cast<std::size_t>(value)].R;
            remembered.Sphere = FSphere;
        }
        break;
    case ppEllipsoidA:
        FEllipsoidA = value;
        break;
    case ppEllipsoidB:
        FEllipsoidB = value;
        break;
    case ppSphereRadius:
        FSphere = value;
        break;
    case ppCentralMeridian:
        FCentralMeridian = degrees;
        break;
    case ppStandardParallel:
        FStandardParallel = degrees;
        break;
    case ppStandardParallel1:
        FStandardParallel1 = degrees;
        break;
    case ppStandardParallel2:
        FStandardParallel2 = degrees;
        break;
    case ppRotation:
        FRotation = degrees;
        break;
    case ppPoleLatitude:
        FPoleLatitude = degrees;
        break;
    case ppPoleLongitude:
        FPoleLongitude = degrees;
        break;
    case ppScaleFactor:
        FScaleFactor = value;
        break;
    case ppPolarRadius:
        FPolarRadius = value;
        break;
    case ppK1:
        FK1 = value;
        break;
    case ppK2:
        FK2 = value;
        break;
    case ppOriginX:
        FOriginX = value;
        break;
    case ppOriginY:
        FOriginY = value;
        break;
    default:
        break;
    }
}

void TWorldProjection::SaveTo(TPropertyStream& stream) const
{
    TProjection::SaveTo(stream);
    if (FSphereUse) {
        stream.WriteDouble("Sphere", R(), DefaultRadius);
    } else {
        stream.WriteDouble("EllipsoidA", A(), DefaultRadius);
        stream.WriteDouble("EllipsoidB", B(), DefaultRadius);
    }
    if (FCentralMeridianUse)
        stream.WriteDouble("CentralMeridian", FCentralMeridian, 0);
    if (FScaleFactorUse)
        stream.WriteDouble("ScaleFactor", FScaleFactor, 1);
    if (FStandardParallelUse)
        stream.WriteDouble("StandardParallel", FStandardParallel, 45);
    if (FStandardParallelsUse) {
        stream.WriteDouble("StandardParallel1", FStandardParallel1, 10);
        stream.WriteDouble("StandardParallel2", FStandardParallel2, 80);
    }
    if (FPolarRadiusUse)
        stream.WriteDouble("PolarRadius", FPolarRadius, DefaultRadius);
    if (FRotationUse)
        stream.WriteDouble("Rotation", FRotation, 0);
    if (FKsUse) {
        stream.WriteDouble("K1", FK1, 1);
        stream.WriteDouble("K2", FK2, 2);
    }
    if (FPoleUse) {
        stream.WriteDouble("PoleLatitude", FPoleLatitude, 0);
        stream.WriteDouble("PoleLongitude", FPoleLongitude, 0);
    }
}

void TWorldProjection::LoadFrom(TPropertyStream& stream)
{
    TProjection::LoadFrom(stream);
    if (FSphereUse) {
        FSphere = stream.ReadDouble("Sphere", DefaultRadius);
    } else {
        FEllipsoidA = stream.ReadDouble("EllipsoidA", DefaultRadius);
        FEllipsoidB = stream.ReadDouble("EllipsoidB", DefaultRadius);
    }
    if (FCentralMeridianUse)
        FCentralMeridian = stream.ReadDouble("CentralMeridian", 0);
    if (FScaleFactorUse)
        FScaleFactor = stream.ReadDouble("ScaleFactor", 1);
    if (FStandardParallelUse)
        FStandardParallel = stream.ReadDouble("StandardParallel", 45);
    if (FStandardParallelsUse) {
        FStandardParallel1 = stream.ReadDouble("StandardParallel1", 10);
        FStandardParallel2 = stream.ReadDouble("StandardParallel2", 80);
    }
    if (FPolarRadiusUse)
        FPolarRadius = stream.ReadDouble("PolarRadius", DefaultRadius);
    if (FRotationUse)
        FRotation = stream.ReadDouble("Rotation", 0);
    if (FKsUse) {
        FK1 = stream.ReadDouble("K1", 1);
        FK2 = stream.ReadDouble("K2", 2);
    }
    if (FPoleUse) {
        FPoleLatitude = stream.ReadDouble("PoleLatitude", 0);
        FPoleLongitude = stream.ReadDouble("PoleLongitude", 0);
    }
}

} // namespace ovl
