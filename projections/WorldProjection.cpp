#include "projections/WorldProjection.h"

#include "base/streams/PropertyStream.h"
#include "geometry/primitives/RectMath.h"
#include "projections/InverseSeeds.h"
#include "projections/ProjectionParameters.h"
#include "projections/ReferenceEllipsoids.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace ovl {

namespace {

constexpr const char* SWorldClass = "проекция карты мира";
constexpr const char* SWorldType = "нестандартная";
constexpr const char* SWorldProps = "произвольная";

/// Default of every stored axis and radius.
constexpr double DefaultRadius = 6370997;
/// Flat distance within which the iterative inverse may have arrived, flat
/// units; it has once its next step is also short on the ground.
constexpr double InverseTolerance = 1e-4;
/// Ground length of the remaining Newton step at which the iterative inverse
/// has arrived, metres: a tenth of the 0.1 mm it promises.
constexpr double GroundTolerance = 1e-5;
/// Rounding of a flat point, in units of the last place of the larger of
/// its coordinates and the Earth's radius: a pole image this close to the
/// target is the target.
constexpr double PoleMatchUlps = 4;
constexpr int InverseIterationLimit = 100;
/// Spacing of the grid of start points of the iterative inverse, degrees;
/// the fine grid serves calls of at least FineGridPoints points.
constexpr int CoarseGridStep = 5;
constexpr int FineGridStep = 1;
constexpr int FineGridPoints = 32768;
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

/// A step longer than this, degrees, is solved again with the grid's
/// Jacobian half way along it.
constexpr double LongStep = 1e-3;

/// Squared shrink of the residual in a step below which the steps converge
/// fast enough to believe the Jacobian they carry: a tenfold shrink.
constexpr double FastShrink = 1e-2;

/// Ground length of a last step taken without projecting its end, metres.
constexpr double UnseenStep = 1e-3;
/// Squared shrink of the residual in a step below which the steps converge
/// as Newton's do: a hundredfold shrink.
constexpr double NewtonShrink = 1e-4;

/// Squared shrinks of the residual in a step between which the steps are
/// taken to approach a double root: the residual's length about halves.
constexpr std::pair<double, double> DoubleRootShrink{0.15, 0.4};

/// Squared shrink of the residual in a step above which the Jacobian is
/// taken afresh: less than halved.
constexpr double SlowShrink = 0.25;

/// Squared residual, flat units, below which slow steps are looked into:
/// farther off the steps are long, and their shrink says little.
constexpr double SlowZone = 1e-4;

/// Halvings of a step after which a point within the flat tolerance whose
/// residual no step shrinks has arrived.
constexpr int NoiseHalvings = 4;

/// Points inverted together: their evaluations go to Project in one call,
/// so that the work of independent points overlaps.
constexpr int InverseBatch = 64;

/// IsUndefinedPoint, quicker for the ordinary numbers far below the
/// undefined value that most points are.
bool Undefined(const TFlatPoint& p)
{
    return !(std::fabs(p.X) < 1e300 && std::fabs(p.Y) < 1e300) && IsUndefinedPoint(p);
}

/// The Newton step d with J d = -f; false for a singular J.
bool NewtonStep(const TJacobian& j, const TFlatPoint& f, double& dx, double& dy)
{
    if (IsSingular(j))
        return false;
    const double inverse = 1 / j.Det();
    dx = (f.Y * j.J12 - f.X * j.J22) * inverse;
    dy = (f.X * j.J21 - f.Y * j.J11) * inverse;
    return true;
}

/// Where the inversion of one point stands.
struct TInverseState {
    enum TPhase { ipStart, ipJacobian, ipTrial, ipDone };
    TFlatPoint Target;
    TModelPoint P;
    /// The last point where a Jacobian was known to be regular: where to
    /// fall back to from a flat part of the map.
    TModelPoint Good;
    /// Projection of P minus the target, and its squared length.
    TFlatPoint F;
    double Residual = 0;
    TJacobian J;
    /// The grid whose Jacobians the steps use, until a step fails.
    const TInverseSeeds* Grid = nullptr;
    /// J was taken numerically at P (not updated from steps).
    bool Fresh = false;
    /// F and J are a seed's, not yet seen from this projection.
    bool Seeded = false;
    /// The step reaches for a pole, and the pole itself was tried.
    bool PoleTried = false;
    /// The step tried moves along one column of a singular Jacobian; such
    /// a step failed, and the steps take the other fall-backs.
    bool ColumnStep = false;
    bool ColumnStepFailed = false;
    /// That step moves the latitude, and the longitude column is no longer
    /// than its noise: the parallel maps to a point, any longitude is right.
    bool OtherFlat = false;
    /// The pole maps to a point (its Jacobian is singular): the steps may
    /// not rest on it. Where it maps to a line they may, and move along it.
    bool PointPole = false;
    /// P, F, the residual and J before the steps came to rest on a pole.
    TModelPoint OffPole;
    TFlatPoint OffPoleF;
    double OffPoleResidual = 0;
    TJacobian OffPoleJ;
    bool OnPole = false;
    /// Ground metres per radian (the Earth's radius) and the squared flat
    /// distance at which a pole's image matches the target.
    double Radius = 0;
    double PoleMatch = 0;
    /// The steps may start again at Fallback when they fail.
    bool Retry = false;
    /// The point of the least residual where steps failed, and its squared
    /// residual.
    TModelPoint Best;
    double BestResidual = std::numeric_limits<double>::infinity();
    TModelPoint Fallback;
    int Iteration = 0;
    int Halvings = 0;
    /// The squared residual of the last step over the one before.
    double Shrink = 1;
    double Dx = 0;
    double Dy = 0;
    TPhase Phase = ipStart;
    TModelPoint Result = UndefinedModelPoint;
    /// Derivative steps of the current Jacobian.
    TModelPoint H;

    void Finish(const TModelPoint& result)
    {
        Result = result;
        Phase = ipDone;
    }
    /// Starts at the grid's seed nearest to the target with its image and
    /// Jacobian, or at p when there is none; p is also where the steps start
    /// again when they fail from the seed.
    void Begin(const TFlatPoint& target, const TInverseSeeds* grid, const TModelPoint& p,
               double radius)
    {
        // Field by field: resetting the whole state costs more than a step.
        Target = target;
        Radius = radius;
        const double match = PoleMatchUlps * std::numeric_limits<double>::epsilon() *
                             std::max({std::fabs(target.X), std::fabs(target.Y), radius});
        PoleMatch = match * match;
        Fallback = p;
        Grid = nullptr;
        Fresh = Seeded = Retry = PointPole = OnPole = ColumnStep = ColumnStepFailed = false;
        Iteration = Halvings = 0;
        Shrink = 1;
        BestResidual = std::numeric_limits<double>::infinity();
        Phase = ipStart;
        Result = UndefinedModelPoint;
        if (Undefined(target)) {
            Phase = ipDone;
            return;
        }
        TInverseSeed seed;
        if (!grid || !grid->Near(target, seed)) {
            P = Good = p;
            return;
        }
        Grid = grid;
        P = Good = seed.P;
        F = {seed.Image.X - Target.X, seed.Image.Y - Target.Y};
        Residual = F.X * F.X + F.Y * F.Y;
        J = seed.J;
        Seeded = Retry = true;
        // Arrival is only believed from this projection's own image.
        if (Residual < InverseTolerance * InverseTolerance)
            Phase = ipStart;
        else
            PrepareStep();
    }
    /// True when the step from P passes a pole.
    bool OverPole() const { return std::fabs(P.Y + Dy) > 90; }
    /// True when the step from P passes a pole or covers much of the way to
    /// it: the steps to a pole that maps to a line or a point shrink only by
    /// halves, and would stop short on the rounding of the images.
    bool TowardPole() const { return std::fabs(P.Y + 4 * Dy) >= 90; }
    /// True when the trial point is not P moved by the step: the step passes
    /// a pole or the antimeridian.
    bool Jumps() const { return OverPole() || std::fabs(P.X + Dx) > 180; }
    /// P moved by the step, kept on the world: a step past a pole stops on
    /// the pole first and then goes on over it, down the opposite meridian;
    /// longitudes wrap around.
    TModelPoint TrialPoint() const
    {
        double lon = P.X + Dx;
        double lat = P.Y + Dy;
        if (TowardPole() && !PoleTried) {
            // Where the steps shrink towards a pole line they follow their
            // direction to it; a step that passes the pole keeps its
            // longitude.
            const double pole = lat > 0 ? 90.0 : -90.0;
            lon = P.X + std::max((pole - P.Y) / Dy, 1.0) * Dx;
            lat = pole;
        } else if (OverPole()) {
            lat = std::clamp(lat > 0 ? 180 - lat : -180 - lat, -90.0, 90.0);
            lon += 180;
        }
        if (std::fabs(lon) > 180)
            lon -= 360 * std::floor((lon + 180) / 360);
        return {lon, lat};
    }
    /// Puts the points this phase needs projected at in[k...]; the next k.
    int Ask(TModelPoint* in, int k)
    {
        switch (Phase) {
        case ipStart:
            in[k++] = P;
            break;
        case ipJacobian:
            H = JacobianSteps(P);
            in[k++] = {P.X + H.X, P.Y};
            in[k++] = {P.X, P.Y + H.Y};
            break;
        case ipTrial:
            in[k++] = TrialPoint();
            break;
        case ipDone:
            break;
        }
        return k;
    }
    /// Takes the projections of what Ask put at in[k...]; the next k. A
    /// point whose own projection or derivative fails has no inverse.
    int Answer(const TFlatPoint* out, int k)
    {
        const bool failed = Phase != ipTrial && Undefined(out[k]);
        switch (Phase) {
        case ipStart:
            Started(out[k++]);
            break;
        case ipJacobian:
            Differentiated(out[k], out[k + 1]);
            k += 2;
            break;
        case ipTrial:
            Tried(out[k++]);
            break;
        case ipDone:
            return k;
        }
        if (failed)
            Fail();
        return k;
    }
    /// The next Newton step from J, or the fall-backs of a singular J. With
    /// the grid a long step is solved again with the Jacobian half way along
    /// it, which the grid gives without projecting.
    void PrepareStep()
    {
        if (++Iteration > InverseIterationLimit + 1) {
            // Out of steps close by: the best there is.
            if (!Seeded && Residual < InverseTolerance * InverseTolerance)
                Finish(P);
            else
                Fail();
            return;
        }
        if (!NewtonStep(J, F, Dx, Dy)) {
            if (!Fresh) {
                Phase = ipJacobian;
            } else if (P.X == Good.X && P.Y == Good.Y) {
                Fail();
            } else {
                P = {(P.X + Good.X) / 2, (P.Y + Good.Y) / 2};
                Phase = ipStart;
            }
            return;
        }
        // The Newton step from a point that maps close by tells how far the
        // answer lies on the ground: the flat distance alone says little where
        // the map squeezes the ground (near a pole line, a cone's apex).
        if (!Seeded && Residual < InverseTolerance * InverseTolerance) {
            // A Jacobian carried along from earlier steps is believed only
            // while the steps converge fast; slow steps (near a point where
            // the map's derivative vanishes) ask for a fresh one first.
            if (ShorterOnGround(Dx, Dy, GroundTolerance)) {
                if (Fresh || Shrink < FastShrink)
                    Finish(P);
                else
                    Phase = ipJacobian;
                return;
            }
            // A short last step from a Jacobian good to a percent (fresh,
            // or carried through steps that converge as Newton's do) lands
            // within a hundredth of its length: it is taken unseen.
            const TModelPoint last{P.X + Dx, P.Y + Dy};
            if ((Fresh || Shrink < NewtonShrink) && std::fabs(last.X) <= 180 &&
                std::fabs(last.Y) <= 90 && ShorterOnGround(Dx, Dy, UnseenStep)) {
                Finish(last);
                return;
            }
        }
        double longest = std::max(std::fabs(Dx), std::fabs(Dy));
        TJacobian middle;
        if (Grid && longest > LongStep && Grid->JacobianAt({P.X + Dx / 2, P.Y + Dy / 2}, middle) &&
            NewtonStep(middle, F, Dx, Dy)) {
            J = middle;
            longest = std::max(std::fabs(Dx), std::fabs(Dy));
        }
        // Steps that each halve the residual's length approach a double root
        // (a point where the map's derivative vanishes across a line, as at
        // a pole line of an equal-area map): there the root lies twice the
        // step away. A failed double step is halved to the plain one.
        if (Residual < SlowZone && Shrink > DoubleRootShrink.first &&
            Shrink < DoubleRootShrink.second) {
            Dx *= 2;
            Dy *= 2;
            longest *= 2;
        }
        if (longest > MaxInverseStep) {
            Dx *= MaxInverseStep / longest;
            Dy *= MaxInverseStep / longest;
        }
        Halvings = 0;
        PoleTried = false;
        Phase = ipTrial;
    }
    /// Takes the residual at P.
    void Started(const TFlatPoint& projected)
    {
        F = {projected.X - Target.X, projected.Y - Target.Y};
        Residual = F.X * F.X + F.Y * F.Y;
        Seeded = false;
        if (Residual == 0)
            Finish(P);
        else
            Phase = ipJacobian;
    }
    /// Takes the projections of P moved by H.X and by H.Y.
    void Differentiated(const TFlatPoint& alongX, const TFlatPoint& alongY)
    {
        const TFlatPoint image{F.X + Target.X, F.Y + Target.Y};
        J = JacobianOf(image, alongX, alongY, H);
        Fresh = true;
        const TModelPoint noise = JacobianNoise(image, H);
        const bool singular = IsSingular(J, noise);
        if (singular && StepAlongColumn(noise))
            return;
        if (singular && OnPole) {
            // The pole maps to a point: back to where the steps came from.
            LeavePole();
            PrepareStep();
            return;
        }
        if (singular)
            J = {};
        else
            Good = P;
        PrepareStep();
    }
    /// Where the map is flat across one direction (a pole line whose
    /// latitude derivative vanishes, a parallel that maps to a cone's apex)
    /// but not along the other, a step along the other alone: the first
    /// coordinate there is any, or follows from the second. False when
    /// neither column rises above its noise.
    bool StepAlongColumn(const TModelPoint& noise)
    {
        const double lon = J.J11 * J.J11 + J.J21 * J.J21;
        const double lat = J.J12 * J.J12 + J.J22 * J.J22;
        const bool byLon = lon > noise.X * noise.X;
        const bool byLat = lat > noise.Y * noise.Y;
        if (ColumnStepFailed || (!byLon && !byLat))
            return false;
        if (byLon && (!byLat || lon * noise.Y * noise.Y > lat * noise.X * noise.X)) {
            Dx = -(F.X * J.J11 + F.Y * J.J21) / lon;
            Dy = 0;
            // A latitude is never any latitude.
            OtherFlat = false;
        } else {
            Dx = 0;
            Dy = -(F.X * J.J12 + F.Y * J.J22) / lat;
            OtherFlat = !byLon;
        }
        J = {};
        // Arrived only where the other way does not count.
        if (OtherFlat && Residual < InverseTolerance * InverseTolerance &&
            ShorterOnGround(Dx, Dy, GroundTolerance)) {
            Finish(P);
            return true;
        }
        if (++Iteration > InverseIterationLimit + 1) {
            Fail();
            return true;
        }
        // Along a pole line the steps stay on the pole.
        PoleTried = OnPole;
        ColumnStep = true;
        Halvings = 0;
        Phase = ipTrial;
        return true;
    }
    /// Takes the projection of the trial point: accepts it when the residual
    /// shrinks, with the grid's Jacobian there or else Broyden's update
    /// J += (dF - J dp) dp^T / (dp^T dp); else leaves the grid, and halves a
    /// fresh step or takes the Jacobian afresh (from P's own image when P
    /// is a seed).
    void Tried(const TFlatPoint& projected)
    {
        const TModelPoint q = TrialPoint();
        const TFlatPoint fq{projected.X - Target.X, projected.Y - Target.Y};
        // A trial point the projection cannot map is a step too far.
        const double next = Undefined(projected) ? std::numeric_limits<double>::infinity()
                                                 : fq.X * fq.X + fq.Y * fq.Y;
        if (TowardPole() && !PoleTried) {
            TriedPole(q, fq, next);
            return;
        }
        if (next == 0) {
            Finish(q);
            return;
        }
        if (OnPole && TriedFromPole(q, fq, next))
            return;
        const double arrival = InverseTolerance * InverseTolerance;
        if (next < arrival && next < NewtonShrink * Residual && ArrivedNear(q, fq))
            return;
        if (next < Residual)
            AcceptTrial(q, fq, next);
        else
            RefuseTrial();
    }
    /// Tried for a trial point q on the pole, whose image is fq and squared
    /// residual next. The pole itself is taken only when it is the answer
    /// (its image is the target but for rounding): there every longitude is
    /// the same point, and the steps would stay stuck.
    void TriedPole(const TModelPoint& q, const TFlatPoint& fq, double next)
    {
        if (next <= PoleMatch) {
            Finish(q);
        } else if (!PointPole && next < Residual) {
            // A pole line may hold the answer further along: the steps
            // go on from the pole with its own Jacobian.
            if (!OnPole) {
                OffPole = P;
                OffPoleF = F;
                OffPoleResidual = Residual;
                OffPoleJ = J;
                OnPole = true;
            }
            P = q;
            F = fq;
            Residual = next;
            Grid = nullptr;
            Seeded = false;
            Phase = ipJacobian;
        } else {
            PoleTried = true;
        }
    }
    /// Tried for a trial point q while the steps stand on a pole line: true
    /// when the trial is settled, along the line or by leaving it for where
    /// the steps came from; false when the trial leads off the line and is
    /// taken as any other.
    bool TriedFromPole(const TModelPoint& q, const TFlatPoint& fq, double next)
    {
        if (next < Residual && std::fabs(q.Y) == 90) {
            // Along the pole line, each step with the line's own Jacobian.
            P = q;
            F = fq;
            Residual = next;
            if (next <= PoleMatch)
                Finish(q);
            else
                Phase = ipJacobian;
            return true;
        }
        if (!(next < Residual)) {
            LeavePole();
            PrepareStep();
            return true;
        }
        OnPole = false;
        return false;
    }
    /// Moves to the trial point q, whose image fq has the smaller squared
    /// residual next, with the Jacobian the grid knows there or one updated
    /// by the step.
    void AcceptTrial(const TModelPoint& q, const TFlatPoint& fq, double next)
    {
        ColumnStep = false;
        // Over a pole the step in degrees is no step on the map: the
        // Jacobian there is taken afresh.
        const bool jumped = Jumps();
        const bool known = Grid && Grid->JacobianAt(q, J);
        if (known)
            Good = q;
        else if (!jumped)
            UpdateJacobian(q, fq);
        Shrink = next / Residual;
        P = q;
        F = fq;
        Residual = next;
        Fresh = false;
        Seeded = false;
        // A slow step says the carried Jacobian has gone stale.
        if ((jumped || (Residual < SlowZone && Shrink > SlowShrink)) && !known)
            Phase = ipJacobian;
        else
            PrepareStep();
    }
    /// After a trial that did not shrink the residual: leaves the grid, and
    /// starts afresh, takes the Jacobian afresh, halves the step, or gives
    /// up.
    void RefuseTrial()
    {
        const double arrival = InverseTolerance * InverseTolerance;
        Grid = nullptr;
        if (Seeded) {
            Seeded = false;
            Phase = ipStart;
        } else if (!Fresh) {
            Phase = ipJacobian;
        } else if (ColumnStep && Halvings >= NoiseHalvings) {
            // No step along the one column helps: where the map does not
            // move along the other either, P is as good as any; else the
            // other fall-backs of a singular Jacobian.
            ColumnStep = false;
            if (OtherFlat && Residual < arrival) {
                Finish(P);
            } else {
                ColumnStepFailed = true;
                PrepareStep();
            }
        } else if (Residual < arrival && Halvings >= NoiseHalvings) {
            // Close by and no step helps: the residual is the rounding of
            // the images.
            Finish(P);
        } else if (++Halvings < 40) {
            Dx /= 2;
            Dy /= 2;
        } else {
            Fail();
        }
    }
    /// Gives up this start: the steps begin once more at the fallback start
    /// when they began at a seed, else the point has no inverse.
    void Fail()
    {
        if (!Seeded && Residual < BestResidual) {
            Best = P;
            BestResidual = Residual;
        }
        if (!Retry) {
            // The best point seen still maps within the flat tolerance: it
            // is an answer, if not one sure on the ground.
            Finish(BestResidual < InverseTolerance * InverseTolerance ? Best : UndefinedModelPoint);
            return;
        }
        Retry = false;
        P = Good = Fallback;
        Grid = nullptr;
        Fresh = Seeded = false;
        Iteration = Halvings = 0;
        Phase = ipStart;
    }
    /// Finishes at q, or one step on unseen, when the step just taken
    /// shrank the residual as Newton's do (its Jacobian is good to a
    /// percent there) and the next one from q is short on the ground; false
    /// otherwise. Spares the Jacobian at q most points would otherwise ask
    /// for.
    bool ArrivedNear(const TModelPoint& q, const TFlatPoint& fq)
    {
        double dx = 0, dy = 0;
        if (!NewtonStep(J, fq, dx, dy))
            return false;
        if (ShorterOnGround(dx, dy, GroundTolerance)) {
            Finish(q);
            return true;
        }
        const TModelPoint last{q.X + dx, q.Y + dy};
        if (std::fabs(last.X) <= 180 && std::fabs(last.Y) <= 90 &&
            ShorterOnGround(dx, dy, UnseenStep)) {
            Finish(last);
            return true;
        }
        return false;
    }
    /// Back to where the steps came to rest on the pole: it holds no
    /// answer, and the steps do not return to it.
    void LeavePole()
    {
        PointPole = true;
        OnPole = false;
        P = OffPole;
        F = OffPoleF;
        Residual = OffPoleResidual;
        J = OffPoleJ;
        Fresh = false;
        Grid = nullptr;
    }
    /// True when a step of dx degrees of longitude and dy of latitude from
    /// P is shorter than length metres on the ground.
    bool ShorterOnGround(double dx, double dy, double length) const
    {
        const double limit = length / (Radius * DegToRad);
        const double limit2 = limit * limit;
        // Most last steps are short in degrees already: no cosine for them;
        // for the others Bhaskara's rational cosine, within 2 percent, is
        // enough for a tolerance.
        if (dx * dx + dy * dy < limit2)
            return true;
        const double x = std::min(std::fabs(P.Y), 90.0) * DegToRad;
        const double pi2 = std::numbers::pi * std::numbers::pi;
        const double c = (pi2 - 4 * x * x) / (pi2 + x * x);
        return dx * dx * c * c + dy * dy < limit2;
    }
    /// Broyden's update of J for the step from P to q, where the residual
    /// became fq.
    void UpdateJacobian(const TModelPoint& q, const TFlatPoint& fq)
    {
        const double sx = q.X - P.X;
        const double sy = q.Y - P.Y;
        const double ss = sx * sx + sy * sy;
        if (ss == 0)
            return;
        const double ux = (fq.X - F.X - (J.J11 * sx + J.J12 * sy)) / ss;
        const double uy = (fq.Y - F.Y - (J.J21 * sx + J.J22 * sy)) / ss;
        J.J11 += ux * sx;
        J.J12 += ux * sy;
        J.J21 += uy * sx;
        J.J22 += uy * sy;
    }
};

} // namespace

TWorldProjection::~TWorldProjection() = default;

TModelPoint TWorldProjection::InvertByIteration(const TFlatPoint& flat)
{
    TModelPoint result;
    InvertByIteration(1, &flat, &result);
    return result;
}

const TInverseSeeds* TWorldProjection::InverseSeeds(int n)
{
    const TSeedProjector project = [this](int count, const TModelPoint* model, TFlatPoint* flat) {
        Project(count, model, flat);
    };
    // A fine grid costs about as much as inverting 30000 points, and saves
    // about one projection a point over the coarse one.
    const int step = n < FineGridPoints ? CoarseGridStep : FineGridStep;
    if (!FInverseSeeds || FInverseSeeds->Step() > step || !FInverseSeeds->Matches(project))
        FInverseSeeds = std::make_unique<TInverseSeeds>(project, step);
    return FInverseSeeds->Empty() ? nullptr : FInverseSeeds.get();
}

void TWorldProjection::InvertByIteration(int n, const TFlatPoint* flat, TModelPoint* model)
{
    // Newton steps on both coordinates from the grid node whose image lies
    // nearest, with the Jacobians the grid interpolates. Where the grid has
    // none, or once a step from it fails, the Jacobian is kept up to date by
    // Broyden's rank-one update from each step; it is taken afresh
    // numerically when a step fails, and a fresh step that fails is halved
    // until the residual shrinks. The steps stop once the next one is short
    // on the ground, not on the map: near a pole line or a cone's apex the
    // map squeezes the ground. A step that reaches for a pole tries the pole
    // first; where the pole maps to a line the steps may go on along it.
    // Where the projection is flat across one direction only, the steps go
    // along the other; where it is flat both ways (a limited longitude, a
    // pole that maps to a point) the point falls back half way to the last
    // point with a regular Jacobian. The points of a batch advance in
    // rounds, each round one call of Project for all of them.
    if (n <= 0)
        return;
    const TInverseSeeds* seeds = InverseSeeds(n);
    const double radius = FSphereUse ? R() : A();
    std::array<TInverseState, InverseBatch> states;
    std::array<int, InverseBatch> active;
    std::array<TModelPoint, 2 * InverseBatch> in;
    std::array<TFlatPoint, 2 * InverseBatch> out;
    for (int first = 0; first < n; first += InverseBatch) {
        const int count = std::min(InverseBatch, n - first);
        int m = 0;
        for (int i = 0; i < count; ++i) {
            states[i].Begin(flat[first + i], seeds, {FCentralMeridian, 0}, radius);
            if (states[i].Phase != TInverseState::ipDone)
                active[m++] = i;
        }
        while (m > 0) {
            int k = 0;
            for (int a = 0; a < m; ++a)
                k = states[active[a]].Ask(in.data(), k);
            Project(k, in.data(), out.data());
            k = 0;
            int kept = 0;
            for (int a = 0; a < m; ++a) {
                TInverseState& s = states[active[a]];
                k = s.Answer(out.data(), k);
                if (s.Phase != TInverseState::ipDone)
                    active[kept++] = active[a];
            }
            m = kept;
        }
        for (int i = 0; i < count; ++i)
            model[first + i] = states[i].Result;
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
