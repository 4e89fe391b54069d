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
    // Written so that NaN fails too; a stored infinity is no Earth either.
    if (!(FEllipsoidA >= FEllipsoidB) || !(FEllipsoidB > 0) || !std::isfinite(A()))
        throw EProjectionError(SBadEllipsoid);
}

void TWorldProjection::CheckSphere() const
{
    if (!(FSphere > 0) || !std::isfinite(R()))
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
    InvertByIteration(n, flat, model);
}

namespace {

/// The 2 x 2 Jacobian of a projection at a point, by columns (d/dlon,
/// d/dlat).
struct TJacobian {
    double J11 = 0, J21 = 0, J12 = 0, J22 = 0;
    double Det() const { return J11 * J22 - J12 * J21; }
};

/// Points inverted together: their evaluations go to Project in one call,
/// so that the work of independent points overlaps.
constexpr int InverseBatch = 64;

/// Where the inversion of one point stands.
struct TInverseState {
    enum TPhase { ipStart, ipJacobian, ipTrial, ipDone };
    TFlatPoint Target;
    TModelPoint P;
    TModelPoint Last;
    /// Projection of P minus the target, and its squared length.
    TFlatPoint F;
    double Residual = 0;
    TJacobian J;
    /// J was taken numerically at P (not updated from steps).
    bool Fresh = false;
    int Iteration = 0;
    int Halvings = 0;
    double Dx = 0;
    double Dy = 0;
    TPhase Phase = ipStart;
    TModelPoint Result = UndefinedModelPoint;
    /// Derivative steps of the current Jacobian.
    double Hx = 0;
    double Hy = 0;

    void Finish(const TModelPoint& result)
    {
        Result = result;
        Phase = ipDone;
    }
    TModelPoint TrialPoint() const
    {
        return {std::clamp(P.X + Dx, -180.0, 180.0), std::clamp(P.Y + Dy, -90.0, 90.0)};
    }
    /// The next Newton step from J, or the fall-backs of a singular J.
    void PrepareStep()
    {
        if (++Iteration > InverseIterationLimit + 1) {
            Phase = ipDone;
            return;
        }
        const double det = J.Det();
        if (det == 0 || !std::isfinite(det)) {
            if (!Fresh) {
                Phase = ipJacobian;
            } else if (P.X == Last.X && P.Y == Last.Y) {
                Phase = ipDone;
            } else {
                P = {(P.X + Last.X) / 2, (P.Y + Last.Y) / 2};
                Phase = ipStart;
            }
            return;
        }
        Dx = (-F.X * J.J22 + F.Y * J.J12) / det;
        Dy = (-F.Y * J.J11 + F.X * J.J21) / det;
        const double longest = std::max(std::fabs(Dx), std::fabs(Dy));
        if (longest > MaxInverseStep) {
            Dx *= MaxInverseStep / longest;
            Dy *= MaxInverseStep / longest;
        }
        Halvings = 0;
        Phase = ipTrial;
    }
    /// Takes the residual at P.
    void Started(const TFlatPoint& projected)
    {
        F = {projected.X - Target.X, projected.Y - Target.Y};
        Residual = F.X * F.X + F.Y * F.Y;
        if (Residual < InverseTolerance * InverseTolerance)
            Finish(P);
        else
            Phase = ipJacobian;
    }
    /// Takes the projections of P moved by Hx and by Hy.
    void Differentiated(const TFlatPoint& alongX, const TFlatPoint& alongY)
    {
        J = {(alongX.X - Target.X - F.X) / Hx, (alongX.Y - Target.Y - F.Y) / Hx,
             (alongY.X - Target.X - F.X) / Hy, (alongY.Y - Target.Y - F.Y) / Hy};
        Fresh = true;
        PrepareStep();
    }
    /// Takes the projection of the trial point: accepts it when the residual
    /// shrinks (Broyden's update J += (dF - J dp) dp^T / (dp^T dp)), else
    /// halves a fresh step or takes the Jacobian afresh.
    void Tried(const TFlatPoint& projected)
    {
        const TModelPoint q = TrialPoint();
        const TFlatPoint fq{projected.X - Target.X, projected.Y - Target.Y};
        const double next = fq.X * fq.X + fq.Y * fq.Y;
        if (next < Residual) {
            const double sx = q.X - P.X;
            const double sy = q.Y - P.Y;
            const double ss = sx * sx + sy * sy;
            if (ss > 0) {
                const double ux = (fq.X - F.X - (J.J11 * sx + J.J12 * sy)) / ss;
                const double uy = (fq.Y - F.Y - (J.J21 * sx + J.J22 * sy)) / ss;
                J.J11 += ux * sx;
                J.J12 += ux * sy;
                J.J21 += uy * sx;
                J.J22 += uy * sy;
            }
            Last = P;
            P = q;
            F = fq;
            Residual = next;
            Fresh = false;
            if (Residual < InverseTolerance * InverseTolerance)
                Finish(P);
            else
                PrepareStep();
            return;
        }
        if (!Fresh) {
            Phase = ipJacobian;
        } else if (++Halvings < 40) {
            Dx /= 2;
            Dy /= 2;
        } else {
            Phase = ipDone;
        }
    }
};

} // namespace

TModelPoint TWorldProjection::InvertByIteration(const TFlatPoint& flat)
{
    TModelPoint result;
    InvertByIteration(1, &flat, &result);
    return result;
}

void TWorldProjection::InvertByIteration(int n, const TFlatPoint* flat, TModelPoint* model)
{
    // Newton steps on both coordinates from (central meridian, 0). The
    // Jacobian is taken numerically once and then kept up to date by
    // Broyden's rank-one update from each step; it is taken afresh when a
    // step fails, and a fresh step that fails is halved until the residual
    // shrinks. Where the projection is flat (a limited longitude, a pole)
    // the Jacobian is singular: the point then falls back half way to the
    // last good one. The points of a batch advance in rounds, each round one
    // call of Project for all of them.
    std::array<TInverseState, InverseBatch> states;
    std::array<TModelPoint, 2 * InverseBatch> in;
    std::array<TFlatPoint, 2 * InverseBatch> out;
    for (int first = 0; first < n; first += InverseBatch) {
        const int count = std::min(InverseBatch, n - first);
        for (int i = 0; i < count; ++i) {
            states[i] = TInverseState();
            states[i].Target = flat[first + i];
            states[i].P = states[i].Last = {FCentralMeridian, 0};
            if (IsUndefinedValue(flat[first + i].X) || IsUndefinedValue(flat[first + i].Y))
                states[i].Phase = TInverseState::ipDone;
        }
        for (bool active = true; active;) {
            int k = 0;
            for (int i = 0; i < count; ++i) {
                TInverseState& s = states[i];
                switch (s.Phase) {
                case TInverseState::ipStart:
                    in[k++] = s.P;
                    break;
                case TInverseState::ipJacobian:
                    s.Hx = s.P.X + DerivativeStep > 180 ? -DerivativeStep : DerivativeStep;
                    s.Hy = s.P.Y + DerivativeStep > 90 ? -DerivativeStep : DerivativeStep;
                    in[k++] = {s.P.X + s.Hx, s.P.Y};
                    in[k++] = {s.P.X, s.P.Y + s.Hy};
                    break;
                case TInverseState::ipTrial:
                    in[k++] = s.TrialPoint();
                    break;
                case TInverseState::ipDone:
                    break;
                }
            }
            active = k > 0;
            if (!active)
                break;
            ProjectEach(k, in.data(), out.data());
            k = 0;
            for (int i = 0; i < count; ++i) {
                TInverseState& s = states[i];
                const bool failed = s.Phase != TInverseState::ipDone && IsUndefinedValue(out[k].X);
                switch (s.Phase) {
                case TInverseState::ipStart:
                    s.Started(out[k++]);
                    break;
                case TInverseState::ipJacobian:
                    s.Differentiated(out[k], out[k + 1]);
                    k += 2;
                    break;
                case TInverseState::ipTrial:
                    s.Tried(out[k++]);
                    break;
                case TInverseState::ipDone:
                    break;
                }
                if (failed)
                    s.Finish(UndefinedModelPoint);
            }
        }
        for (int i = 0; i < count; ++i)
            model[first + i] = states[i].Result;
    }
}

void TWorldProjection::ProjectEach(int n, const TModelPoint* model, TFlatPoint* flat)
{
    try {
        Project(n, model, flat);
        return;
    } catch (const EMathError&) {
    }
    for (int i = 0; i < n; ++i) {
        try {
            Project(1, model + i, flat + i);
        } catch (const EMathError&) {
            flat[i] = UndefinedFlatPoint;
        }
    }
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
