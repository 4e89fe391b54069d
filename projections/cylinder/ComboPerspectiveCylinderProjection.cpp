/*
 * Averages two perspective cylindrical images, weighted by K1 and K2, on a cylinder that cuts the
 * sphere at the standard parallel. The coefficients and point distances start from remembered
 * values shared between projections, and can then be replaced through properties, SetPoints or a
 * stream. Project reads them afresh on each call, so a change takes effect with the next one.
 */
#include "projections/cylinder/ComboPerspectiveCylinderProjection.h"

#include "base/streams/PropertyStream.h"
#include "projections/ProjectionParameters.h"
#include "projections/series/AuthalicLatitude.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SCylinderComboName = "Комбинированная";

constexpr const char* SCylinderComboDescription =
    "Комбинированная перспективно-цилиндрическая проекция с негативным и позитивным "
    "изображениями.";

} // namespace

TComboPerspectiveCylinderProjection::TComboPerspectiveCylinderProjection()
{
    FSphereUse = true;
    FStandardParallelUse = true;
    // A new projection starts with the values last remembered, not with fixed defaults.
    const TProjectionRememberedValues& r = ProjectionRememberedValues();
    FK1 = r.K1;
    FK2 = r.K2;
    FC = r.C;
    FD = r.D;
}

OVL_WORLD_PROJECTION_INFO(TComboPerspectiveCylinderProjection, SCylinderComboName,
                          SCylinderComboDescription, 1493)

void TComboPerspectiveCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    // Radius of the cylinder; at a standard parallel of 60 degrees it is half the sphere's.
    const double b = R() * std::cos(FStandardParallel * DegToRad);
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double s = std::sin(phi);
        const double c = std::cos(phi);
        const double front = FK1 * b * s * (b + FD) / (b * c + FC);
        // The denominator vanishes where b * c equals FC. With FC = b this happens on the equator,
        // where s is 0 too, and 0 / 0 gives NaN.
        const double rear = FK2 * b * s * (FD - b) / (FC - b * c);
        // With K1 = 1 and K2 = 3 the front image counts for a quarter and the rear one for three
        // quarters. A zero sum makes y infinite or NaN, which the test below catches.
        const double y = (front + rear) / (FK1 + FK2);
        // A point whose quotients have no value has no image: it is marked
        // undefined, as callers expect.
        flat[i] = std::isfinite(front) && std::isfinite(rear) && std::isfinite(y)
                      ? TFlatPoint{b * model[i].X * DegToRad + FOriginX, y + FOriginY}
                      : UndefinedFlatPoint;
    }
}

// Unlike SetProperty, this changes only the present object and leaves the remembered values alone.
void TComboPerspectiveCylinderProjection::SetPoints(double c, double d)
{
    FC = c;
    FD = d;
}

void TComboPerspectiveCylinderProjection::SetProperty(std::int32_t id, double value)
{
    switch (ProjectionPropertyIndex(id)) {
    case ppFrontPoint:
        // Remembering comes in addition to setting the field, so that projections created later
        // start with this distance.
        RememberProjectionProperty(id, value);
        FC = value;
        break;
    case ppRearPoint:
        RememberProjectionProperty(id, value);
        FD = value;
        break;
    default:
        TWorldProjection::SetProperty(id, value);
        break;
    }
}

void TComboPerspectiveCylinderProjection::SaveTo(TPropertyStream& stream) const
{
    TWorldProjection::SaveTo(stream);
    stream.WriteDouble("K1", FK1, 0);
    stream.WriteDouble("K2", FK2, 0);
    stream.WriteDouble("C", FC, 0);
    stream.WriteDouble("D", FD, 0);
}

void TComboPerspectiveCylinderProjection::LoadFrom(TPropertyStream& stream)
{
    // The reads below replace what the constructor took from the remembered values. If K1 and K2
    // are both absent, their sum is 0 and Project marks its points undefined.
    TWorldProjection::LoadFrom(stream);
    FK1 = stream.ReadDouble("K1", 0);
    FK2 = stream.ReadDouble("K2", 0);
    FC = stream.ReadDouble("C", 0);
    FD = stream.ReadDouble("D", 0);
}

} // namespace ovl
