/*
 * Supplies the identity mapping and derives directions from point conversion. The direction
 * methods call the virtual conversions, so a step that overrides only those gets matching
 * directions too.
 */
#include "geometry/transforms/TransformationStep.h"

#include "base/values/Angles.h"

#include <cmath>
#include <cstring>

namespace ovl {

namespace {

using TConvert = void (TTransformationStep::*)(int, const TDoublePoint*, TDoublePoint*);

// How the step turns the X axis at p: the image of a short segment along X.
double TurnedDirection(TTransformationStep& step, TConvert convert, const TDoublePoint& p,
                       double angle)
{
    // The probe segment is a tenth of the distance from the origin, so it scales with the
    // coordinates: (30, 40) gives d = 5 and the segment to (35, 40). At the origin that would have
    // no length and no direction, hence the 1.
    double d = std::hypot(p.X, p.Y) / 10;
    if (IsZeroDouble(d))
        d = 1;
    TDoublePoint pts[2] = {p, {p.X + d, p.Y}};
    (step.*convert)(2, pts, pts);
    return GetSegmentAngle({pts[0].X, pts[0].Y}, {pts[1].X, pts[1].Y}) + angle;
}

} // namespace

TTransformationStep::~TTransformationStep() = default;

void TTransformationStep::ModelToFlat(int n, const TDoublePoint* in, TDoublePoint* out)
{
    if (n > 0 && in != out)
        std::memmove(out, in, sizeof(TDoublePoint) * std::size_t(n));
}

void TTransformationStep::FlatToModel(int n, const TDoublePoint* in, TDoublePoint* out)
{
    if (n > 0 && in != out)
        std::memmove(out, in, sizeof(TDoublePoint) * std::size_t(n));
}

double TTransformationStep::DirectionModelToFlat(const TDoublePoint& p, double angle)
{
    return TurnedDirection(*this, &TTransformationStep::ModelToFlat, p, angle);
}

double TTransformationStep::DirectionFlatToModel(const TDoublePoint& p, double angle)
{
    return TurnedDirection(*this, &TTransformationStep::FlatToModel, p, angle);
}

} // namespace ovl
