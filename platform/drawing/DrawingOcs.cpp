#include "platform/drawing/DrawingOcs.h"

#include <cmath>

namespace ovl {

namespace {

TDrawingPoint Cross(const TDrawingPoint& a, const TDrawingPoint& b)
{
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

double Dot(const TDrawingPoint& a, const TDrawingPoint& b)
{
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

TDrawingPoint Unit(const TDrawingPoint& a)
{
    const double length = std::sqrt(Dot(a, a));
    return {a.X / length, a.Y / length, a.Z / length};
}

/// How close to the world's Z axis an extrusion counts as it: ezdxf's
/// tolerance, so that both take the same entities for plain ones.
constexpr double kWorldTolerance = 1e-12;

} // namespace

bool TDrawingOcs::IsWorldExtrusion(const TDrawingPoint& extrusion)
{
    const double length = std::sqrt(Dot(extrusion, extrusion));
    if (!std::isfinite(length) || length == 0)
        return true;
    return std::abs(extrusion.X / length) < kWorldTolerance &&
           std::abs(extrusion.Y / length) < kWorldTolerance && extrusion.Z > 0;
}

TDrawingOcs::TDrawingOcs(const TDrawingPoint& extrusion)
{
    if (IsWorldExtrusion(extrusion))
        return;
    FWorld = false;
    FZ = Unit(extrusion);
    // The arbitrary axis rule: near the world's Z axis the plane's X axis is
    // square to the world's Y axis, elsewhere to its Z axis.
    constexpr double kNear = 1.0 / 64;
    FX = Unit(std::abs(FZ.X) < kNear && std::abs(FZ.Y) < kNear ? Cross({0, 1, 0}, FZ)
                                                               : Cross({0, 0, 1}, FZ));
    FY = Unit(Cross(FZ, FX));
}

TDrawingPoint TDrawingOcs::ToWcs(const TDrawingPoint& p) const
{
    if (FWorld)
        return p;
    return {p.X * FX.X + p.Y * FY.X + p.Z * FZ.X, p.X * FX.Y + p.Y * FY.Y + p.Z * FZ.Y,
            p.X * FX.Z + p.Y * FY.Z + p.Z * FZ.Z};
}

TDrawingPoint TDrawingOcs::FromWcs(const TDrawingPoint& p) const
{
    if (FWorld)
        return p;
    return {Dot(p, FX), Dot(p, FY), Dot(p, FZ)};
}

TDrawingPoint TDrawingOcs::OnPlane(double x, double y, double elevation) const
{
    if (FWorld)
        return {x, y, elevation};
    return {x, y, (elevation - FZ.X * x - FZ.Y * y) / FZ.Z};
}

TDrawingPoint TDrawingOcs::Across(const TDrawingPoint& v) const
{
    return Cross(FZ, v);
}

double TDrawingOcs::PlanAngle(double angle) const
{
    if (FWorld)
        return angle;
    const TDrawingPoint d = ToWcs({std::cos(angle), std::sin(angle), 0});
    return d.X == 0 && d.Y == 0 ? 0 : std::atan2(d.Y, d.X);
}

} // namespace ovl
