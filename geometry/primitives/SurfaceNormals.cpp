/*
 * Turns a surface normal into slope, compass-like direction and brightness. The slope and
 * direction functions depend on their arguments alone, while LightIntensity also reads a
 * per-thread light vector that SetLightDirection replaces. Results that are not finite are swapped
 * for fixed values.
 */
#include "geometry/primitives/SurfaceNormals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

TDoublePoint3D LightVector(double azimuth, double elevation)
{
    // With the quarter turn taken off, the vector equals (cos az * cos el, sin az * cos el, sin
    // el), so azimuth runs counter-clockwise from +X as in NormalExposition; 135 and 45 give
    // (-0.5, 0.5, 0.707). Its length is 1, which LightIntensity relies on.
    const double a = azimuth * std::numbers::pi / 180 - std::numbers::pi / 2;
    const double e = elevation * std::numbers::pi / 180;
    return {-std::sin(a) * std::cos(e), std::cos(a) * std::cos(e), std::sin(e)};
}

// The light of the shading: per thread, so that no caller changes another's.
TDoublePoint3D& Light()
{
    thread_local TDoublePoint3D light = LightVector(135, 45);
    return light;
}

} // namespace

double NormalSlopeAngle(const TDoublePoint3D& n)
{
    const double h = std::hypot(n.X, n.Y);
    if (h == 0)
        return 0;
    const double a = std::numbers::pi / 2 - std::atan(n.Z / h);
    return std::isfinite(a) ? a : 0;
}

double NormalSlopePercent(const TDoublePoint3D& n, double max)
{
    if (n.Z == 0)
        return max;
    const double p = 100 * std::hypot(n.X, n.Y) / n.Z;
    return std::isfinite(p) ? std::min(p, max) : max;
}

double NormalSlope(const TDoublePoint3D& n, TSlopeMode mode)
{
    double v, cap;
    switch (mode) {
    case smRadians:
        v = NormalSlopeAngle(n);
        cap = std::numbers::pi / 2;
        break;
    case smDegrees:
        v = NormalSlopeAngle(n) * 180 / std::numbers::pi;
        cap = 90;
        break;
    case smPercents:
        v = NormalSlopePercent(n, 1000);
        cap = 1000;
        break;
    default:
        v = NormalSlopePercent(n, 1000) * 10;
        cap = 10000;
        break;
    }
    // A negative Z gives an angle above pi/2, cut to the cap, or a negative percentage, raised to
    // 0.
    return std::clamp(v, 0.0, cap);
}

double NormalExposition(const TDoublePoint3D& n)
{
    if (n.X == 0 && n.Y == 0)
        return 0;
    double d = std::atan2(n.Y, n.X) * 180 / std::numbers::pi;
    if (!std::isfinite(d))
        return 0;
    if (d < 0)
        d += 360;
    // Adding 360 to a tiny negative angle can round to exactly 360.
    return d >= 360 ? 0 : d;
}

void SetLightDirection(double azimuth, double elevation)
{
    Light() = LightVector(azimuth, elevation);
}

double LightIntensity(const TDoublePoint3D& n)
{
    const TDoublePoint3D& l = Light();
    const double length = std::hypot(n.X, n.Y, n.Z);
    const double c = (n.X * l.X + n.Y * l.Y + n.Z * l.Z) / length;
    if (!std::isfinite(c))
        return 0;
    // Both branches give 0.2 at c = 0, so brightness has no jump where the light grazes the
    // surface.
    return c >= 0 ? 0.2 + 0.8 * c : 0.2 * (c + 1);
}

} // namespace ovl
