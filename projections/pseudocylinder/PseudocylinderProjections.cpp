#include "projections/pseudocylinder/PseudocylinderProjections.h"

#include "base/streams/PropertyStream.h"
#include "geometry/curves/Polynomials.h"
#include "projections/CheckedMath.h"
#include "projections/series/EllipsoidSeries.h"
#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SPseudocylinderKavraiName = "Каврайского";
constexpr const char* SPseudocylinderKavraiDescription =
    "Произвольная эллиптическая псевдоцилиндрическая проекция Каврайского.";
constexpr const char* SPseudocylinderGinzburgName = "ЦНИИГАиК (Гинзбурга)";
constexpr const char* SPseudocylinderGinzburgDescription =
    "Произвольная псевдоцилиндрическая проекция ЦНИИГАиК (Гинзбурга).";
constexpr const char* SPseudocylinderUrmaevSinusoidalName = "Урмаева (синусоидальная)";
constexpr const char* SPseudocylinderUrmaevSinusoidalDescription =
    "Произвольная синусоидальная псевдоцилиндрическая проекция Н.А.Урмаева с небольшими "
    "искажениями площадей. Предназначена для карт океанов.";
constexpr const char* SPseudocylinderUrmaevName = "Урмаева (параметрическая)";
constexpr const char* SPseudocylinderUrmaevDescription =
    "Произвольная псевдоцилиндрическая проекция Н.А.Урмаева с заданными значениями постоянных "
    "параметров. Управляющие параметры должны быть ненулевыми";
constexpr const char* SPseudocylinderMichailovName = "Михайлова";
constexpr const char* SPseudocylinderMichailovDescription =
    "Произвольная псевдоцилиндрическая проекция А.И.Михайлова с заданными значениями постоянных "
    "параметров. Управляющие коэффициенты K[1] и K[2] должны быть больше нуля. Иначе считается, "
    "что они заданы как K[1]=1, K[2]=2.";
constexpr const char* SPseudocylinderTrapezoidName = "Трапецивидная";
constexpr const char* SPseudocylinderTrapezoidDescription =
    "Трапецивидная псевдоцилиндрическая проекция Мюфлинга. В ней расстояния между параллелями "
    "пропорциональны длинам дуг меридианов, которые изображатся пучком прямых. Сохраняются длины "
    "вдоль стандартных параллелей и меридианов. Применялась в России с 1848 г. по 1928 г.";

constexpr double DefaultMeridian1 = -45;
constexpr double DefaultMeridian2 = 45;

/// Ginzburg's coefficients.
constexpr double GinzburgLon1 = 0.87;
constexpr double GinzburgLon4 = 0.000952517026241844073;
constexpr double GinzburgLat = 0.16233766233766233767;

/// Urmaev's sinusoidal coefficients.
constexpr double UrmaevX = 0.877383;
constexpr double UrmaevY = 1.42469;
constexpr double UrmaevCubic = 0.138175;

/// The first root, or 0 when there is none.
double FirstRoot(int count, const TDoubleDynArray& roots)
{
    return count > 0 ? roots[0] : 0;
}

/// The root of least magnitude: of two the second when it is not larger,
/// of more the first of least magnitude; 0 when there is none.
double LeastRoot(int count, const TDoubleDynArray& roots)
{
    if (count == 0)
        return 0;
    if (count == 2)
        return std::fabs(roots[0]) >= std::fabs(roots[1]) ? roots[1] : roots[0];
    double best = roots[0];
    for (int i = 1; i < count; ++i)
        if (std::fabs(roots[i]) < std::fabs(best))
            best = roots[i];
    return best;
}

/// y of Urmaev's parametric projection at phi (radians) on the sphere of
/// radius r, before the origin; k1 k2 is not 0.
double UrmaevHeight(double r, double k1, double k2, double phi)
{
    const double psi = std::asin(std::clamp(k2 * std::sin(phi), -1.0, 1.0));
    return r * psi * (psi * psi / 3 + 2.0 / 3) / (k1 * k2);
}

/// Rounding of y, in units of the last place of the larger of y and the
/// sphere's radius, within which a point on the cut answers Urmaev's inverse.
constexpr double CutRoundingUlps = 8;

double ClampLongitude(double lon)
{
    return std::clamp(lon, -180.0, 180.0);
}

/// The latitude whose sine is s, radians. Near the poles y changes with the
/// square of the distance to the pole, so the last bits of a pole's image
/// stand for centimetres: a sine within rounding of 1 is the pole itself.
double LatitudeOfSine(double s)
{
    constexpr double PoleSine = 1 - 4 * std::numeric_limits<double>::epsilon();
    if (std::fabs(s) >= PoleSine)
        return std::copysign(std::numbers::pi / 2, s);
    return std::asin(s);
}

/// A coefficient above 0.001, 0.001 when in (0, 0.001], the fallback when
/// not positive.
double MichailovK(double k, double fallback)
{
    if (k > 0.001)
        return k;
    return k > 0 ? 0.001 : fallback;
}

} // namespace

// ---- Kavraisky's elliptic

OVL_WORLD_PROJECTION_INFO(TKavraiEllipticPseudocylinderProjection, SPseudocylinderKavraiName,
                          SPseudocylinderKavraiDescription, 1496)

TKavraiEllipticPseudocylinderProjection::TKavraiEllipticPseudocylinderProjection()
{
    FSphereUse = true;
    FStandardParallelUse = true;
}

void TKavraiEllipticPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                      TFlatPoint* flat)
{
    CheckSphere();
    const double phi0 = FStandardParallel * DegToRad;
    const double c = R() * std::cos(phi0);
    double cu = 0;
    bool valid = true;
    try {
        // The standard parallel keeps its length: x = R cos phi0 lambda there.
        cu = checked::Div(
            c, checked::Sqrt((std::numbers::pi * std::numbers::pi - 3 * phi0 * phi0) / 3));
    } catch (const EMathError&) {
        valid = false;
    }
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double q = (std::numbers::pi * std::numbers::pi - 3 * phi * phi) / 3;
        if (!valid || q < 0) {
            flat[i] = UndefinedFlatPoint;
            continue;
        }
        flat[i] = {cu * model[i].X * DegToRad * std::sqrt(q) + FOriginX, c * phi + FOriginY};
    }
}

void TKavraiEllipticPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                        TModelPoint* model)
{
    CheckSphere();
    const double phi0 = FStandardParallel * DegToRad;
    const double c = R() * std::cos(phi0);
    const double u =
        std::sqrt(std::fabs(std::numbers::pi * std::numbers::pi - 3 * phi0 * phi0) / 3);
    for (int i = 0; i < n; ++i) {
        try {
            const double phi = checked::Div(flat[i].Y - FOriginY, c);
            const double width =
                checked::Div(c, u) *
                std::sqrt(std::fabs(std::numbers::pi * std::numbers::pi - 3 * phi * phi) / 3);
            // y = c phi: the pole's own image comes back a rounding beyond 90.
            model[i] = {checked::Div(flat[i].X - FOriginX, width) * RadToDeg,
                        ClampLatitude(phi * RadToDeg)};
        } catch (const EMathError&) {
            model[i] = UndefinedModelPoint;
        }
    }
}

// ---- Ginzburg (TsNIIGAiK)

OVL_WORLD_PROJECTION_INFO(TGinzburgPseudocylinderProjection, SPseudocylinderGinzburgName,
                          SPseudocylinderGinzburgDescription, 1496)

TGinzburgPseudocylinderProjection::TGinzburgPseudocylinderProjection()
{
    FSphereUse = true;
}

void TGinzburgPseudocylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double lambda = model[i].X * DegToRad;
        const double phi = model[i].Y * DegToRad;
        const double l2 = lambda * lambda;
        // The longitude times a polynomial in it (the published form): the
        // map is symmetric about the central meridian.
        flat[i] = {r * lambda * (GinzburgLon1 - GinzburgLon4 * l2 * l2) *
                           (1 - GinzburgLat * phi * phi) +
                       FOriginX,
                   r * phi * (1 + phi * phi / 12) + FOriginY};
    }
}

void TGinzburgPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    TDoubleDynArray roots;
    for (int i = 0; i < n; ++i) {
        const double phi = FirstRoot(SolveCubic(r / 12, 0, r, FOriginY - flat[i].Y, roots), roots);
        const double width = (1 - GinzburgLat * phi * phi) * r;
        double lambda = 0;
        if (width != 0) {
            // 0.87 l - c l^5 = q rises steadily over the map's longitudes
            // (its slope stays above 0.4 within +-pi): Newton's steps from
            // the linear root.
            const double q = (flat[i].X - FOriginX) / width;
            lambda = q / GinzburgLon1;
            for (int step = 0; step < 50; ++step) {
                const double l4 = lambda * lambda * lambda * lambda;
                const double slope = GinzburgLon1 - 5 * GinzburgLon4 * l4;
                if (!(slope > 0))
                    break;
                const double d = (lambda * (GinzburgLon1 - GinzburgLon4 * l4) - q) / slope;
                lambda -= d;
                if (std::fabs(d) < 1e-15)
                    break;
            }
        }
        model[i] = {ClampLongitude(lambda * RadToDeg), ClampLatitude(phi * RadToDeg)};
    }
}

// ---- Urmaev's sinusoidal

OVL_WORLD_PROJECTION_INFO(TUrmaevSinusoidalPseudocylinderProjection,
                          SPseudocylinderUrmaevSinusoidalName,
                          SPseudocylinderUrmaevSinusoidalDescription, 1494)

TUrmaevSinusoidalPseudocylinderProjection::TUrmaevSinusoidalPseudocylinderProjection()
{
    FSphereUse = true;
}

void TUrmaevSinusoidalPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                        TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double psi = std::asin(0.8 * std::sin(phi));
        // x takes cos psi (the published flat-polar form, PROJ's urm5):
        // the poles are lines.
        flat[i] = {UrmaevX * r * model[i].X * DegToRad * std::cos(psi) + FOriginX,
                   UrmaevY * r * psi * (1 + UrmaevCubic * psi * psi) + FOriginY};
    }
}

void TUrmaevSinusoidalPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                          TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    TDoubleDynArray roots;
    for (int i = 0; i < n; ++i) {
        const double psi = FirstRoot(
            SolveCubic(UrmaevCubic, 0, 1, -(flat[i].Y - FOriginY) / (UrmaevY * r), roots), roots);
        const double phi = LatitudeOfSine(std::sin(psi) / 0.8);
        const double lon = checked::Guarded(
            [&] {
                return checked::Div(flat[i].X - FOriginX, UrmaevX * r * std::cos(psi)) * RadToDeg;
            },
            0);
        model[i] = {ClampLongitude(lon), phi * RadToDeg};
    }
}

// ---- Urmaev's parametric

OVL_WORLD_PROJECTION_INFO(TUrmaevPseudocylinderProjection, SPseudocylinderUrmaevName,
                          SPseudocylinderUrmaevDescription, 1494)

TUrmaevPseudocylinderProjection::TUrmaevPseudocylinderProjection()
{
    FSphereUse = true;
    FKsUse = true;
    FK1 = 0.9;
    FK2 = 0.8;
}

void TUrmaevPseudocylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    const double k = FK1 * FK2;
    for (int i = 0; i < n; ++i) {
        if (k == 0) {
            flat[i] = UndefinedFlatPoint;
            continue;
        }
        const double phi = model[i].Y * DegToRad;
        flat[i] = {FK1 * r * model[i].X * DegToRad * std::cos(phi) + FOriginX,
                   UrmaevHeight(r, FK1, FK2, phi) + FOriginY};
    }
}

void TUrmaevPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    const double k = FK1 * FK2;
    TDoubleDynArray roots;
    for (int i = 0; i < n; ++i) {
        if (k == 0) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        const double psi =
            FirstRoot(SolveCubic(r, 0, 2 * r, 3 * k * (FOriginY - flat[i].Y), roots), roots);
        const double phi = LatitudeOfSine(std::sin(psi) / FK2);
        const double lon = checked::Guarded(
            [&] { return checked::Div(flat[i].X - FOriginX, FK1 * r * std::cos(phi)) * RadToDeg; },
            0);
        model[i] = {ClampLongitude(lon), phi * RadToDeg};
        if (std::fabs(lon) > 180)
            model[i] = OnCut(flat[i], model[i]);
    }
}

TModelPoint TUrmaevPseudocylinderProjection::OnCut(const TFlatPoint& flat,
                                                   const TModelPoint& clamped) const
{
    // Near a pole y changes with the square of the distance to it, so the
    // latitude from y is only as good as the rounding of y allows (a few
    // millimetres at 1e-5 degrees from the pole); x = K1 R l cos(phi) then
    // overstates the longitude of a point near the cut. Where the parallel
    // on which x reaches the cut maps within rounding of y, that point on
    // the cut is the answer: it lies along the direction in which the
    // images cannot tell points apart, not across it.
    const double r = R();
    const double c = std::fabs((flat.X - FOriginX) / (FK1 * r * std::numbers::pi));
    if (!(c <= 1))
        return clamped;
    const double phi = std::copysign(std::atan2(std::sqrt((1 - c) * (1 + c)), c), clamped.Y);
    const double y = UrmaevHeight(r, FK1, FK2, phi) + FOriginY;
    const double rounding = CutRoundingUlps * std::numeric_limits<double>::epsilon() *
                            (std::fabs(flat.Y - FOriginY) + r);
    if (!(std::fabs(y - flat.Y) <= rounding))
        return clamped;
    return {clamped.X, phi * RadToDeg};
}

// ---- Michailov

OVL_WORLD_PROJECTION_INFO(TMichailovPseudocylinderProjection, SPseudocylinderMichailovName,
                          SPseudocylinderMichailovDescription, 1496)

TMichailovPseudocylinderProjection::TMichailovPseudocylinderProjection()
{
    FSphereUse = true;
    FStandardParallelUse = true;
    FKsUse = true;
    FK1 = 1;
    FK2 = 2;
}

void TMichailovPseudocylinderProjection::GetKs(double& k1, double& k2) const
{
    k1 = MichailovK(FK1, 1);
    k2 = MichailovK(FK2, 2);
}

void TMichailovPseudocylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    double k1, k2;
    GetKs(k1, k2);
    const double c = R() * std::cos(FStandardParallel * DegToRad);
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double f = k1 + 0.003 * k2 * phi;
        const double g = 2 * phi * f / (k2 * std::numbers::pi);
        flat[i] = {c * model[i].X * DegToRad * std::sqrt(std::fabs(1 - g * g)) + FOriginX,
                   2 * c * phi * f + FOriginY};
    }
}

void TMichailovPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                   TModelPoint* model)
{
    CheckSphere();
    double k1, k2;
    GetKs(k1, k2);
    const double c = R() * std::cos(FStandardParallel * DegToRad);
    TDoubleDynArray roots;
    for (int i = 0; i < n; ++i) {
        const double phi = LeastRoot(
            SolveQuadratic(0.006 * c * k2, 2 * c * k1, FOriginY - flat[i].Y, roots), roots);
        const double g = 2 * phi * (k1 + 0.003 * k2 * phi) / (k2 * std::numbers::pi);
        const double lon = checked::Guarded(
            [&] {
                return checked::Div(flat[i].X - FOriginX, c * std::sqrt(std::fabs(1 - g * g))) *
                       RadToDeg;
            },
            0);
        model[i] = {ClampLongitude(lon), ClampLatitude(phi * RadToDeg)};
    }
}

// ---- trapezoidal

OVL_WORLD_PROJECTION_INFO(TTrapezoidPseudocylinderProjection, SPseudocylinderTrapezoidName,
                          SPseudocylinderTrapezoidDescription, 1496)

TTrapezoidPseudocylinderProjection::TTrapezoidPseudocylinderProjection()
{
    FStandardParallelsUse = true;
    const TProjectionRememberedValues& r = ProjectionRememberedValues();
    FMeridian1 = r.Meridian1;
    FMeridian2 = r.Meridian2;
}

void TTrapezoidPseudocylinderProjection::SetMeridians(double left, double right)
{
    FMeridian1 = left;
    FMeridian2 = right;
}

namespace {

/// A middle value of magnitude below 0.001 moved to +-0.001 (0 goes south).
double GuardMiddle(double v)
{
    if (std::fabs(v) < 0.001)
        return v <= 0 ? -0.001 : 0.001;
    return v;
}

} // namespace

void TTrapezoidPseudocylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    const double phiM = GuardMiddle((FStandardParallel1 + FStandardParallel2) / 2);
    const double h = (FStandardParallel2 - FStandardParallel1) / 2;
    const double phiS = phiM - h, phiN = phiM + h;
    const double lambdaM = GuardMiddle((FMeridian1 + FMeridian2) / 2);
    const double delta = (FMeridian2 - FMeridian1) / 2 * DegToRad;
    CheckEllipsoid();
    const double a = A(), b = B();
    const double xs = MeridianArcLength(a, b, phiS), xn = MeridianArcLength(a, b, phiN);
    const double rs = ParallelRadius(a, b, phiS), rn = ParallelRadius(a, b, phiN);
    double k = 1, m = 1, r = 0;
    if (xn != xs) {
        try {
            const double w = checked::Div((rs - rn) * delta, xn - xs);
            k = checked::Sqrt(1 - w * w);
            m = checked::Div(rs - rn, (xn - xs) * k);
            r = k * xs;
            if (m != 0)
                r += checked::Div(rs, m);
        } catch (const EMathError&) {
            k = 1;
            m = 1;
            r = 0;
        }
    }
    const TMeridianArc arc(a, b);
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double x = arc.Length(phi, std::sin(phi), std::cos(phi));
        flat[i] = {LongitudeDifference(model[i].X, lambdaM) * DegToRad * (r - k * x) * m + FOriginX,
                   k * x + FOriginY};
    }
}

void TTrapezoidPseudocylinderProjection::SetProperty(std::int32_t id, double value)
{
    TWorldProjection::SetProperty(id, value);
    switch (ProjectionPropertyIndex(id)) {
    case ppMeridian1:
        FMeridian1 = value * RadToDeg;
        break;
    case ppMeridian2:
        FMeridian2 = value * RadToDeg;
        break;
    default:
        break;
    }
}

void TTrapezoidPseudocylinderProjection::SaveTo(TPropertyStream& stream) const
{
    TWorldProjection::SaveTo(stream);
    stream.WriteDouble("Meridian1", FMeridian1, DefaultMeridian1);
    stream.WriteDouble("Meridian2", FMeridian2, DefaultMeridian2);
}

void TTrapezoidPseudocylinderProjection::LoadFrom(TPropertyStream& stream)
{
    TWorldProjection::LoadFrom(stream);
    FMeridian1 = stream.ReadDouble("Meridian1", DefaultMeridian1);
    FMeridian2 = stream.ReadDouble("Meridian2", DefaultMeridian2);
}

} // namespace ovl
