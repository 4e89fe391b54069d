/*
 * Turns the fixed points of a track and the cursor position into the numbers and the figure of a
 * running measurement. MeasureStep looks only at the last two fixed points, while MeasuredShape
 * takes all of them. Neither keeps state, so both can be called anew for each cursor position.
 */
#include "mapview/modes/MeasureStep.h"

#include "base/values/Angles.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"

#include <cmath>
#include <numbers>

namespace ovl {

namespace {

/// Differences this small count as none.
constexpr double ZeroDelta = 1e-12;

bool IsZeroVector(double dx, double dy)
{
    return std::fabs(dx) <= ZeroDelta && std::fabs(dy) <= ZeroDelta;
}

} // namespace

TMeasureStep MeasureStep(std::span<const TFlatPoint> fixed, const TFlatPoint& current)
{
    TMeasureStep step;
    const size_t n = fixed.size();
    if (n == 0)
        return step;
    const TFlatPoint& last = fixed[n - 1];
    step.DeltaX = current.X - last.X;
    step.DeltaY = current.Y - last.Y;
    step.LastLength = std::hypot(step.DeltaX, step.DeltaY);
    if (!IsZeroVector(step.DeltaX, step.DeltaY))
        step.Azimuth =
            NormalizeRadians(std::atan2(step.DeltaY, step.DeltaX) - std::numbers::pi / 2);
    if (n < 2) {
        step.Angle = step.Azimuth;
        return step;
    }
    const TFlatPoint& before = fixed[n - 2];
    const double dx = last.X - before.X;
    const double dy = last.Y - before.Y;
    const double previous = IsZeroVector(dx, dy) ? 0.0 : std::atan2(dy, dx);
    // Azimuth already had a quarter turn taken off, which is added back before comparing
    // directions. For (0, 0), (0, 10) and the cursor at (-5, 10), the azimuth and the previous
    // direction are both pi/2, so the angle is pi/2, a left turn.
    step.Angle = NormalizeRadiansSigned(step.Azimuth - previous + std::numbers::pi / 2);
    return step;
}

std::unique_ptr<TShapeMultipart> MeasuredShape(std::span<const TFlatPoint> fixed,
                                               const TFlatPoint& current, bool polygon)
{
    auto shape = polygon ? CreatePolygonByType(TShapeType(5), nullptr)
                         : CreatePolylineByType(TShapeType(3), nullptr);
    TModelPointDynArray points;
    points.reserve(fixed.size() + 1);
    for (const TFlatPoint& p : fixed)
        points.push_back({p.X, p.Y});
    points.push_back({current.X, current.Y});
    shape->SetAllPoints(points);
    return shape;
}

} // namespace ovl
