#pragma once
// Equal-area pseudocylindrical projections of the sphere: straight
// horizontal parallels, curved meridians. Several solve an auxiliary angle
// from a fixed series start and exactly ten Newton steps, so their images
// are those of the steps, not of the exact root. Classes without an
// Unproject of their own use the iterative inverse of TWorldProjection.

#include "projections/ProjectionParameters.h"
#include "projections/WorldProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

/// The series start S(v) = v (1/2 + v^2 (7/96 + v^2 / 1920)) of the
/// auxiliary angles.
double PseudocylinderSeriesStart(double v);

// The family's own helpers, for its sources only: each takes them in by a
// using-directive.
namespace isometric_pseudocylinder {

inline constexpr int NewtonSteps = 10;

/// A step below this, radians, is rounding: the auxiliary angles are at
/// most pi, where one unit in the last place is 4.4e-16.
inline constexpr double RoundingStep = 4.5e-16;

/// Newton's error squares from step to step, times f'' / 2f', which stays
/// below 60 for both auxiliary equations where f' is above 0.1: a step below
/// 1e-9 leaves the next one below rounding.
inline constexpr double QuadraticStep = 1e-9;

inline constexpr double QuadraticSlope = 0.1;

/// sin and cos of theta - d from those of theta by the difference formulas,
/// with the series of sin d and cos d while d is small (to 1e-20 below
/// 0.1): the steps need no sine or cosine of their own once they are short.
inline void StepBack(double& s, double& c, double d)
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
inline constexpr int NewtonLanes = 4;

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

/// 1 - |sin phi| of a latitude in degrees, without the cancellation near
/// the poles: 2 sin^2((90 - |lat|) / 2).
inline double PoleGap(double lat)
{
    const double h = std::sin((90 - std::fabs(lat)) / 2 * DegToRad);
    return 2 * h * h;
}

/// Below this gap the auxiliary angles start from their expansion about
/// the pole, where the series start is too far off for the Newton steps.
inline constexpr double NearPole = 1e-3;

/// 1 - |y / b| below which the inverses of the elliptic classes take the
/// latitude by its distance from the pole; farther off the direct formula
/// loses nothing that counts.
inline constexpr double NearPoleSine = 1e-3;

/// 2 asin(sqrt(g / 2)): the angle from the pole, or of an auxiliary angle
/// from its value at the pole, whose versine is g. Kept in this form the
/// digits of a point near a pole are not lost against 1.
inline double AngleOfVersine(double g)
{
    return 2 * std::asin(std::sqrt(std::max(g, 0.0) / 2));
}

/// The latitude, degrees, on the side of sign, whose gap 1 - |sin phi| is
/// gap.
inline double LatitudeOfGap(double gap, double sign)
{
    return std::copysign(90 - AngleOfVersine(gap) * RadToDeg, sign);
}

/// The line elliptic projection's angle at the pole: cos = 1/2, a pole line
/// half as long as the equator (as Eckert IV's).
inline constexpr double LinePoleAngle = std::numbers::pi / 3;

} // namespace isometric_pseudocylinder

} // namespace ovl
