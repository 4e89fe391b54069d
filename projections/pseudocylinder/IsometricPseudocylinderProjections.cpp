#include "projections/pseudocylinder/IsometricPseudocylinderProjections.h"

#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SIsometricPointSinusoidalName = "С полюсами в виде точек";
constexpr const char* SIsometricPointSinusoidalDescription =
    "Равновеликая синусоидальная псевдоцилиндрическая проекция Сансона с полюсами в виде точек. "
    "Проекция Сансона применялась в атласах для мелкомасштабных карт мира. Долгое время "
    "считалась одной из наилучших проекций, предназначенных для этих карт.";
constexpr const char* SIsometricLineSinusoidalName = "С полярной линией";
constexpr const char* SIsometricLineSinusoidalDescription =
    "Равновеликая синусоидальная псевдоцилиндрическая проекция с полярной линией. Широко "
    "использовалась в довоенных изданиях советских географических атласов";
constexpr const char* SIsometricKavraiName = "Каврайского";
constexpr const char* SIsometricKavraiDescription =
    "Равновеликая синусоидальная псевдоцилиндрическая проекция Каврайского. Также как и "
    "предыдущая проекция имеет полюса в виде полярной линии, при этом кривизна меридианов "
    "меняется медленнее.";
constexpr const char* SIsometricPointEllipticName = "С полюсами в виде точек";
constexpr const char* SIsometricPointEllipticDescription =
    "Равновеликая эллиптическая псевдоцилиндрическая проекция с полюсами в виде точек.";
constexpr const char* SIsometricLineEllipticName = "С полярной линией";
constexpr const char* SIsometricLineEllipticDescription =
    "Равновеликая эллиптическая псевдоцилиндрическая проекция с полярной линией.";
constexpr const char* SIsometricEkkertName = "Эккерта (IV)";
constexpr const char* SIsometricEkkertDescription =
    "Равновеликая эллиптическая псевдоцилиндрическая проекция Эккерта (IV).";
constexpr const char* SIsometricHoyovekName = "Хойовека";
constexpr const char* SIsometricHoyovekDescription =
    "Равновеликая псевдоцилиндрическая проекция В.Хойовека.";
constexpr const char* SIsometricComboName = "Комбинированная";
constexpr const char* SIsometricComboDescription =
    "Комбинированная равновеликая псевдоцилиндрическая проекция. Обычно управляющие параметры "
    "больше нуля и их сумма не превышает единицы. Имеет ряд преимуществ по сравнению с другими "
    "равновеликими псевдоцилиндрическими проекциями.";
constexpr const char* SIsometricCombo1Name = "Вариант 1";
constexpr const char* SIsometricCombo1Description =
    "Вариант комбинированной равновеликой псевдоцилиндрической проекции при k1=0.5, k2=0.4.";
constexpr const char* SIsometricCombo2Name = "Вариант 2";
constexpr const char* SIsometricCombo2Description =
    "Вариант комбинированной равновеликой псевдоцилиндрической проекции при k1=0.4, k2=0.5.";

constexpr int NewtonSteps = 10;

/// A step below this, radians, is rounding: the auxiliary angles are at
/// most pi, where one unit in the last place is 4.4e-16.
constexpr double RoundingStep = 4.5e-16;
/// Newton's error squares from step to step, times f'' / 2f', which stays
/// below 60 for both auxiliary equations where f' is above 0.1: a step below
/// 1e-9 leaves the next one below rounding.
constexpr double QuadraticStep = 1e-9;
constexpr double QuadraticSlope = 0.1;

/// sin and cos of theta - d from those of theta by the difference formulas,
/// with the series of sin d and cos d while d is small (to 1e-20 below
/// 0.1): the steps need no sine or cosine of their own once they are short.
void StepBack(double& s, double& c, double d)
{
    double sd, cd;
    if (std::fabs(d) < 0.1) {
        // Taylor coefficients 1/n! with alternating signs.
        const double d2 = d * d;
        sd = d *
             (1 +
              d2 * (-1.6666666666666666667e-1 +
                    d2 * (8.3333333333333333333e-3 +
                          d2 * (-1.9841269841269841270e-4 +
                                d2 * (2.7557319223985890653e-6 - d2 * 2.5052108385441718775e-8)))));
        cd = 1 +
             d2 * (-0.5 +
                   d2 * (4.1666666666666666667e-2 +
                         d2 * (-1.3888888888888888889e-3 +
                               d2 * (2.4801587301587301587e-5 - d2 * 2.7557319223985890653e-7))));
    } else {
        sd = std::sin(d);
        cd = std::cos(d);
    }
    const double s1 = s * cd - c * sd;
    c = c * cd + s * sd;
    s = s1;
}

/// An auxiliary angle with its sine and cosine, and the right-hand side of
/// its equation.
struct TAuxiliaryAngle {
    double Theta, Sin, Cos, Target;
};

/// Angles solved side by side: their chains of dependent operations
/// overlap.
constexpr int NewtonLanes = 4;

/// Each angle after the fixed Newton steps on f (given theta, its sine and
/// cosine and the target) from its start; a step that divides by 0 ends
/// them. Once the steps are down to rounding they only move theta between
/// neighbouring doubles, so they stop there. At most NewtonLanes angles.
template <class F> void TenNewtonSteps(TAuxiliaryAngle* angles, int count, F f)
{
    bool active[NewtonLanes];
    for (int k = 0; k < count; ++k) {
        angles[k].Sin = std::sin(angles[k].Theta);
        angles[k].Cos = std::cos(angles[k].Theta);
        active[k] = true;
    }
    for (int i = 0; i < NewtonSteps; ++i) {
        bool any = false;
        for (int k = 0; k < count; ++k) {
            if (!active[k])
                continue;
            TAuxiliaryAngle& a = angles[k];
            double value = 0, slope = 0;
            f(a, value, slope);
            if (slope == 0) {
                active[k] = false;
                continue;
            }
            const double step = value / slope;
            a.Theta -= step;
            StepBack(a.Sin, a.Cos, step);
            const double size = std::fabs(step);
            active[k] = !(size <= RoundingStep ||
                          (size < QuadraticStep && std::fabs(slope) > QuadraticSlope));
            any = any || active[k];
        }
        if (!any)
            break;
    }
}

/// Projects the points in groups of NewtonLanes: start(lat) gives an angle's
/// start and target, f its equation, put(point, angle) the flat point.
template <class Start, class F, class Put>
void ProjectByNewton(int n, const TModelPoint* model, TFlatPoint* flat, Start start, F f, Put put)
{
    TAuxiliaryAngle angles[NewtonLanes];
    for (int first = 0; first < n; first += NewtonLanes) {
        const int count = std::min(NewtonLanes, n - first);
        for (int k = 0; k < count; ++k)
            angles[k] = start(model[first + k].Y);
        TenNewtonSteps(angles, count, f);
        for (int k = 0; k < count; ++k)
            flat[first + k] = put(model[first + k], angles[k]);
    }
}

} // namespace

double PseudocylinderSeriesStart(double v)
{
    const double v2 = v * v;
    return v * (0.5 + v2 * (0.072916666666666666664 + v2 / 1920));
}

// ---- sinusoidal, poles as points

OVL_WORLD_PROJECTION_INFO(TPointSinusoidalIsometricPseudocylinderProjection,
                          SIsometricPointSinusoidalName, SIsometricPointSinusoidalDescription, 1498)

TPointSinusoidalIsometricPseudocylinderProjection::
    TPointSinusoidalIsometricPseudocylinderProjection()
{
    FSphereUse = true;
}

void TPointSinusoidalIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                                TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        flat[i] = {r * model[i].X * DegToRad * std::cos(phi) + FOriginX, r * phi + FOriginY};
    }
}

void TPointSinusoidalIsometricPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                                  TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double lat = std::clamp((flat[i].Y - FOriginY) / r * RadToDeg, -90.0, 90.0);
        // cos of 90 degrees is 6e-17, never 0: the pole spreads to +-180.
        const double lon = (flat[i].X - FOriginX) / (r * std::cos(lat * DegToRad)) * RadToDeg;
        model[i] = {std::clamp(lon, -180.0, 180.0), lat};
    }
}

// ---- sinusoidal with a pole line

OVL_WORLD_PROJECTION_INFO(TLineSinusoidalIsometricPseudocylinderProjection,
                          SIsometricLineSinusoidalName, SIsometricLineSinusoidalDescription, 1499)

TLineSinusoidalIsometricPseudocylinderProjection::TLineSinusoidalIsometricPseudocylinderProjection()
{
    FSphereUse = true;
}

void TLineSinusoidalIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                               TFlatPoint* flat)
{
    CheckSphere();
    const double g = 2 * R() / std::sqrt(std::numbers::pi + 2);
    // theta + sin theta = (1 + pi/2) sin phi, solved from the series start:
    // the series alone is not equal-area (Eckert's sixth projection).
    ProjectByNewton(
        n, model, flat,
        [](double lat) {
            const double v = 2.5707963267948966191 * std::sin(lat * DegToRad);
            return TAuxiliaryAngle{PseudocylinderSeriesStart(v), 0, 0, v};
        },
        [](const TAuxiliaryAngle& a, double& value, double& slope) {
            value = a.Theta + a.Sin - a.Target;
            slope = 1 + a.Cos;
        },
        [&](const TModelPoint& m, const TAuxiliaryAngle& a) {
            return TFlatPoint{g * m.X * DegToRad * (1 + a.Cos) / 2 + FOriginX,
                              g * a.Theta + FOriginY};
        });
}

void TLineSinusoidalIsometricPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                                 TModelPoint* model)
{
    CheckSphere();
    const double g = 2 * R() / std::sqrt(std::numbers::pi + 2);
    for (int i = 0; i < n; ++i) {
        const double theta =
            std::clamp((flat[i].Y - FOriginY) / g, -std::numbers::pi / 2, std::numbers::pi / 2);
        const double lat =
            std::asin(std::clamp((theta + std::sin(theta)) / 2.5707963267948966191, -1.0, 1.0)) *
            RadToDeg;
        const double lon = (flat[i].X - FOriginX) / (g * (1 + std::cos(theta)) / 2) * RadToDeg;
        model[i] = {std::clamp(lon, -180.0, 180.0), lat};
    }
}

// ---- Kavraisky's sinusoidal

OVL_WORLD_PROJECTION_INFO(TKavraiSinusoidalIsometricPseudocylinderProjection, SIsometricKavraiName,
                          SIsometricKavraiDescription, 1496)

TKavraiSinusoidalIsometricPseudocylinderProjection::
    TKavraiSinusoidalIsometricPseudocylinderProjection()
{
    FSphereUse = true;
}

namespace {

constexpr double HalfSqrt3 = 0.86602540378443864676;

} // namespace

void TKavraiSinusoidalIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                                 TFlatPoint* flat)
{
    CheckSphere();
    const double b = R() * std::pow(3.0, 0.25);
    for (int i = 0; i < n; ++i) {
        const double theta = std::asin(std::sin(model[i].Y * DegToRad) * HalfSqrt3);
        flat[i] = {2.0 / 3 * b * model[i].X * DegToRad * std::cos(theta) + FOriginX,
                   b * theta + FOriginY};
    }
}

void TKavraiSinusoidalIsometricPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                                   TModelPoint* model)
{
    CheckSphere();
    const double b = R() * std::pow(3.0, 0.25);
    for (int i = 0; i < n; ++i) {
        const double theta = (flat[i].Y - FOriginY) / b;
        const double width = 2.0 / 3 * b * std::cos(theta);
        if (width == 0) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        model[i] = {(flat[i].X - FOriginX) / width * RadToDeg,
                    std::asin(std::clamp(std::sin(theta) / HalfSqrt3, -1.0, 1.0)) * RadToDeg};
    }
}

// ---- elliptic, poles as points

OVL_WORLD_PROJECTION_INFO(TPointEllipticIsometricPseudocylinderProjection,
                          SIsometricPointEllipticName, SIsometricPointEllipticDescription, 1496)

TPointEllipticIsometricPseudocylinderProjection::TPointEllipticIsometricPseudocylinderProjection()
{
    FSphereUse = true;
}

namespace {

/// 1 - |sin phi| of a latitude in degrees, without the cancellation near
/// the poles: 2 sin^2((90 - |lat|) / 2).
double PoleGap(double lat)
{
    const double h = std::sin((90 - std::fabs(lat)) / 2 * DegToRad);
    return 2 * h * h;
}

/// Below this gap the auxiliary angles start from their expansion about
/// the pole, where the series start is too far off for the Newton steps.
constexpr double NearPole = 1e-3;

/// 1 - |y / b| below which the inverses of the elliptic classes take the
/// latitude by its distance from the pole; farther off the direct formula
/// loses nothing that counts.
constexpr double NearPoleSine = 1e-3;

/// 2 asin(sqrt(g / 2)): the angle from the pole, or of an auxiliary angle
/// from its value at the pole, whose versine is g. Kept in this form the
/// digits of a point near a pole are not lost against 1.
double AngleOfVersine(double g)
{
    return 2 * std::asin(std::sqrt(std::max(g, 0.0) / 2));
}

/// The latitude, degrees, on the side of sign, whose gap 1 - |sin phi| is
/// gap.
double LatitudeOfGap(double gap, double sign)
{
    return std::copysign(90 - AngleOfVersine(gap) * RadToDeg, sign);
}

} // namespace

void TPointEllipticIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                              TFlatPoint* flat)
{
    CheckSphere();
    const double b = R() * std::numbers::sqrt2;
    // theta + sin theta = pi sin phi. At the poles the root pi is triple:
    // near them the steps start from pi - (6 pi (1 - |sin phi|))^(1/3), and
    // the poles themselves take it exactly.
    ProjectByNewton(
        n, model, flat,
        [](double lat) {
            const double p = std::numbers::pi * std::sin(lat * DegToRad);
            const double gap = PoleGap(lat);
            if (gap < NearPole) {
                // With theta = +-(pi - u): u - sin u = pi (1 - |sin phi|),
                // solved in u, where the digits of u are not lost against pi;
                // the steps on theta then have nothing left to do.
                double u = std::cbrt(6 * std::numbers::pi * gap);
                for (int step = 0; step < 8 && u > 0; ++step) {
                    const double u2 = u * u;
                    const double deficit =
                        u2 * u * (1.0 / 6 + u2 * (-1.0 / 120 + u2 * (1.0 / 5040 - u2 / 362880)));
                    const double half = std::sin(u / 2);
                    u -= (deficit - std::numbers::pi * gap) / (2 * half * half);
                }
                const double theta = std::copysign(std::numbers::pi - u, lat);
                return TAuxiliaryAngle{theta, 0, 0, theta + std::sin(theta)};
            }
            return TAuxiliaryAngle{2.0 / 3 * PseudocylinderSeriesStart(p), 0, 0, p};
        },
        [](const TAuxiliaryAngle& a, double& value, double& slope) {
            value = a.Theta + a.Sin - a.Target;
            slope = a.Cos + 1;
        },
        [&](const TModelPoint& m, const TAuxiliaryAngle& a) {
            return TFlatPoint{2 / std::numbers::pi * b * m.X * DegToRad * std::cos(a.Theta / 2) +
                                  FOriginX,
                              b * std::sin(a.Theta / 2) + FOriginY};
        });
}

void TPointEllipticIsometricPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                                TModelPoint* model)
{
    CheckSphere();
    const double b = R() * std::numbers::sqrt2;
    for (int i = 0; i < n; ++i) {
        const double s = std::clamp((flat[i].Y - FOriginY) / b, -1.0, 1.0);
        double lat = 0;
        if (1 - std::fabs(s) > NearPoleSine) {
            const double theta = 2 * std::asin(s);
            lat = std::asin(std::clamp((theta + std::sin(theta)) / std::numbers::pi, -1.0, 1.0)) *
                  RadToDeg;
        } else {
            // theta/2 = +-(pi/2 - w) and theta = +-(pi - u), u = 2w; then
            // 1 - |sin phi| = (u - sin u) / pi, without the cancellation
            // that would cost millimetres next to the poles.
            const double u = 2 * AngleOfVersine(1 - std::fabs(s));
            lat = LatitudeOfGap(u * u * u * SineDeficit(u) / std::numbers::pi, s);
        }
        const double width = 2 / std::numbers::pi * b * std::sqrt((1 - s) * (1 + s));
        const double lon = width > 0 ? (flat[i].X - FOriginX) / width * RadToDeg : 0;
        model[i] = {std::clamp(lon, -180.0, 180.0), lat};
    }
}

// ---- elliptic with a pole line

OVL_WORLD_PROJECTION_INFO(TLineEllipticIsometricPseudocylinderProjection,
                          SIsometricLineEllipticName, SIsometricLineEllipticDescription, 1496)

TLineEllipticIsometricPseudocylinderProjection::TLineEllipticIsometricPseudocylinderProjection()
{
    FSphereUse = true;
}

namespace {

/// The line elliptic projection's angle at the pole: cos = 1/2, a pole line
/// half as long as the equator (as Eckert IV's).
constexpr double LinePoleAngle = std::numbers::pi / 3;
/// 2 theta + sin 2 theta at the pole angle: the right-hand side's factor
/// of the equal-area equation 2 theta + sin 2 theta = P sin phi.
const double LinePoleArea = 2 * LinePoleAngle + std::sin(2 * LinePoleAngle);

} // namespace

void TLineEllipticIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                             TFlatPoint* flat)
{
    CheckSphere();
    // x = (2/pi) b lambda cos theta, y = b sin theta is equal-area for
    // 2 theta + sin 2 theta = P sin phi when (2/pi) b^2 = 4 R^2 / P; P of the
    // pole angle pi/3 keeps a pole line (with P = pi it would be Mollweide's
    // projection, poles as points).
    const double b = R() * std::sqrt(2 * std::numbers::pi / LinePoleArea);
    ProjectByNewton(
        n, model, flat,
        [](double lat) {
            const double target = LinePoleArea * std::sin(lat * DegToRad);
            return TAuxiliaryAngle{target / 4, 0, 0, target};
        },
        [](const TAuxiliaryAngle& a, double& value, double& slope) {
            value = 2 * a.Theta + 2 * a.Sin * a.Cos - a.Target;
            slope = 4 * a.Cos * a.Cos;
        },
        [&](const TModelPoint& m, const TAuxiliaryAngle& a) {
            return TFlatPoint{2 / std::numbers::pi * b * m.X * DegToRad * a.Cos + FOriginX,
                              b * a.Sin + FOriginY};
        });
}

void TLineEllipticIsometricPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                               TModelPoint* model)
{
    CheckSphere();
    const double b = R() * std::sqrt(2 * std::numbers::pi / LinePoleArea);
    for (int i = 0; i < n; ++i) {
        const double theta =
            std::asin(std::clamp((flat[i].Y - FOriginY) / b, -1.0, std::sin(LinePoleAngle)));
        const double clamped = std::clamp(theta, -LinePoleAngle, LinePoleAngle);
        const double lat =
            std::asin(std::clamp((2 * clamped + std::sin(2 * clamped)) / LinePoleArea, -1.0, 1.0)) *
            RadToDeg;
        const double lon =
            (flat[i].X - FOriginX) / (2 / std::numbers::pi * b * std::cos(clamped)) * RadToDeg;
        model[i] = {std::clamp(lon, -180.0, 180.0), lat};
    }
}

// ---- Eckert IV

OVL_WORLD_PROJECTION_INFO(TEkkertEllipticIsometricPseudocylinderProjection, SIsometricEkkertName,
                          SIsometricEkkertDescription, 1496)

TEkkertEllipticIsometricPseudocylinderProjection::TEkkertEllipticIsometricPseudocylinderProjection()
{
    FSphereUse = true;
}

void TEkkertEllipticIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                               TFlatPoint* flat)
{
    CheckSphere();
    const double b = 2 * R() * std::sqrt(std::numbers::pi / (4 + std::numbers::pi));
    const double bx = b / std::numbers::pi;
    // At the poles the root pi/2 is double: near them the steps start from
    // pi/2 - sqrt((2 + pi/2)(1 - |sin phi|)), and the poles take it exactly.
    ProjectByNewton(
        n, model, flat,
        [](double lat) {
            const double sinPhi = std::sin(lat * DegToRad);
            const double gap = PoleGap(lat);
            if (gap < NearPole) {
                const double theta = std::copysign(
                    std::numbers::pi / 2 - std::sqrt((2 + std::numbers::pi / 2) * gap), lat);
                const double s = std::sin(theta), c = std::cos(theta);
                const double target =
                    gap == 0 ? 2 * s * c + 2 * theta + 4 * s : (4 + std::numbers::pi) * sinPhi;
                return TAuxiliaryAngle{theta, 0, 0, target};
            }
            return TAuxiliaryAngle{PseudocylinderSeriesStart(std::numbers::pi * sinPhi) / 3, 0, 0,
                                   (4 + std::numbers::pi) * sinPhi};
        },
        // sin 2t = 2 s c and 2 + 2 cos 2t = 4 c^2.
        [](const TAuxiliaryAngle& a, double& value, double& slope) {
            value = 2 * a.Sin * a.Cos + 2 * a.Theta + 4 * a.Sin - a.Target;
            slope = 4 * a.Cos * (1 + a.Cos);
        },
        [&](const TModelPoint& m, const TAuxiliaryAngle& a) {
            return TFlatPoint{bx * m.X * DegToRad * (1 + a.Cos) + FOriginX, b * a.Sin + FOriginY};
        });
}

void TEkkertEllipticIsometricPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                                 TModelPoint* model)
{
    CheckSphere();
    const double b = 2 * R() * std::sqrt(std::numbers::pi / (4 + std::numbers::pi));
    const double bx = b / std::numbers::pi;
    for (int i = 0; i < n; ++i) {
        const double s = std::clamp((flat[i].Y - FOriginY) / b, -1.0, 1.0);
        const double c = std::sqrt((1 - s) * (1 + s));
        double lat = 0;
        if (1 - std::fabs(s) > NearPoleSine) {
            const double theta = std::asin(s);
            lat = std::asin(
                      std::clamp((theta + s * c + 2 * s) / (2 + std::numbers::pi / 2), -1.0, 1.0)) *
                  RadToDeg;
        } else {
            // theta = +-(pi/2 - v); then (2 + pi/2)(1 - |sin phi|) =
            // v - sin v cos v + 2 (1 - cos v) = ((2v)^3 deficit(2v)) / 2 +
            // 4 sin^2(v/2), without the cancellation next to the poles.
            const double v = AngleOfVersine(1 - std::fabs(s));
            const double h = std::sin(v / 2);
            lat = LatitudeOfGap(
                (4 * v * v * v * SineDeficit(2 * v) + 4 * h * h) / (2 + std::numbers::pi / 2), s);
        }
        const double lon = (flat[i].X - FOriginX) / (bx * (1 + c)) * RadToDeg;
        model[i] = {std::clamp(lon, -180.0, 180.0), lat};
    }
}

// ---- Hoyovek

OVL_WORLD_PROJECTION_INFO(THoyovekIsometricPseudocylinderProjection, SIsometricHoyovekName,
                          SIsometricHoyovekDescription, 1496)

THoyovekIsometricPseudocylinderProjection::THoyovekIsometricPseudocylinderProjection()
{
    FSphereUse = true;
    FKsUse = true;
    FK1 = 1;
    FK2 = 1;
}

void THoyovekIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                        TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    const bool none = FK1 == 0 && FK2 == 0;
    const double k1 = none ? 1 : FK1;
    const double k2 = none ? 1 : FK2;
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double q = k1 + k2 * phi * phi;
        const double x = r * model[i].X * DegToRad * std::cos(phi);
        flat[i] = {(q == 0 ? x : x / q) + FOriginX, r * phi * (k1 + k2 * phi * phi / 3) + FOriginY};
    }
}

// ---- combined

OVL_WORLD_PROJECTION_INFO(TComboIsometricPseudocylinderProjection, SIsometricComboName,
                          SIsometricComboDescription, 1496)

TComboIsometricPseudocylinderProjection::TComboIsometricPseudocylinderProjection()
{
    FSphereUse = true;
    FKsUse = true;
    FK1 = 0.5;
    FK2 = 0.4;
}

void TComboIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                      TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    const double m = 1 - FK1 - FK2;
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double q = FK1 * std::cos(phi / 2) + FK2 + m * std::cos(phi);
        const double x = r * model[i].X * DegToRad * std::cos(phi);
        flat[i] = {(q == 0 ? x : x / q) + FOriginX,
                   r * (2 * FK1 * std::sin(phi / 2) + FK2 * phi + m * std::sin(phi)) + FOriginY};
    }
}

OVL_WORLD_PROJECTION_INFO(TCombo1IsometricPseudocylinderProjection, SIsometricCombo1Name,
                          SIsometricCombo1Description, 1496)

TCombo1IsometricPseudocylinderProjection::TCombo1IsometricPseudocylinderProjection()
{
    FKsNoShow = true;
}

OVL_WORLD_PROJECTION_INFO(TCombo2IsometricPseudocylinderProjection, SIsometricCombo2Name,
                          SIsometricCombo2Description, 1496)

TCombo2IsometricPseudocylinderProjection::TCombo2IsometricPseudocylinderProjection()
{
    FK1 = 0.4;
    FK2 = 0.5;
    FKsNoShow = true;
}

} // namespace ovl
