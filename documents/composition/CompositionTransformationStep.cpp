/*
 * Converts points and directions between a document's model axes and flat coordinates. Towards
 * flat, the axes are reoriented first and the rotation follows; the way back undoes the two in
 * reverse order. Setup caches the cosine and sine both point conversions share, while directions
 * need only the angle.
 */
#include "documents/composition/CompositionTransformationStep.h"

#include <cmath>

namespace ovl {

void TCompositionTransformationStep::Setup(TSystemAxes axes, double rotation)
{
    FAxes = axes;
    FRotation = rotation;
    FSystemAxesRotationCos = std::cos(rotation);
    FSystemAxesRotationSin = std::sin(rotation);
}

void TCompositionTransformationStep::ModelToFlat(int n, const TDoublePoint* in, TDoublePoint* out)
{
    PointsFromSystemAxes(FAxes, n, in, out);
    if (FRotation == 0)
        return;
    for (int i = 0; i < n; ++i) {
        // The copy keeps the old X for the second formula; at a quarter turn (1, 0) becomes (0,
        // 1).
        const TDoublePoint p = out[i];
        out[i].X = p.X * FSystemAxesRotationCos - p.Y * FSystemAxesRotationSin;
        out[i].Y = p.X * FSystemAxesRotationSin + p.Y * FSystemAxesRotationCos;
    }
}

void TCompositionTransformationStep::FlatToModel(int n, const TDoublePoint* in, TDoublePoint* out)
{
    if (FRotation == 0) {
        PointsToSystemAxes(FAxes, n, in, out);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const TDoublePoint p = in[i];
        out[i].X = p.X * FSystemAxesRotationCos + p.Y * FSystemAxesRotationSin;
        out[i].Y = -p.X * FSystemAxesRotationSin + p.Y * FSystemAxesRotationCos;
    }
    // Runs in place on the points just turned back, leaving in untouched unless the caller passed
    // one array for both.
    PointsToSystemAxes(FAxes, n, out, out);
}

double TCompositionTransformationStep::DirectionModelToFlat(const TDoublePoint& /*p*/, double angle)
{
    return SystemAxesAngle(FAxes, angle) + FRotation;
}

double TCompositionTransformationStep::DirectionFlatToModel(const TDoublePoint& /*p*/, double angle)
{
    // SystemAxesAngle turns an angle by a fixed amount, mirrored or not; its
    // inverse undoes the turn (a mirror is its own inverse).
    const double unrotated = angle - FRotation;
    if (IsMirrorAxes(FAxes))
        return SystemAxesAngle(FAxes, unrotated);
    // Without a mirror the turn only adds a constant, which SystemAxesAngle gives for 0.
    return unrotated - SystemAxesAngle(FAxes, 0);
}

} // namespace ovl
