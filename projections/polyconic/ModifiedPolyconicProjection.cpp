/*
 * Draws each standard parallel as a short power series in the longitude difference, x up to the
 * cube and y by the square, and blends the two linearly in latitude, apart from a small cosine
 * term in y. Project checks the ellipsoid first, then works out the constants of both parallels
 * once for all points.
 */
#include "projections/polyconic/ModifiedPolyconicProjection.h"

#include "projections/ProjectionParameters.h"
#include "projections/polyconic/PolyconicCommon.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

using namespace polyconic;

namespace {

constexpr const char* SPolyconicModifiedName = "Видоизмененная простая";

constexpr const char* SPolyconicModifiedDescription =
    "Видоизмененная простая поликоническая проекция (поликоническая проекция \"в узком "
    "смысле\").";

} // namespace

OVL_WORLD_PROJECTION_INFO(TModifiedPolyconicProjection, SPolyconicModifiedName,
                          SPolyconicModifiedDescription, ImageIndex)

TModifiedPolyconicProjection::TModifiedPolyconicProjection()
{
    FCentralMeridianUse = true;
    FStandardParallelsUse = true;
    FScaleFactorUse = true;
    FFlatExtentMode = fem256Matrix;
}

void TModifiedPolyconicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double a = A(), b = B();
    // The floor keeps a zero or negative scale from flattening or mirroring y.
    const double kk = std::max(FScaleFactor, 1e-10);
    const double r1 = ParallelRadius(a, b, FStandardParallel1);
    const double r2 = ParallelRadius(a, b, FStandardParallel2);
    const double m1 = MeridianArcLength(a, b, FStandardParallel1);
    const double m2 = MeridianArcLength(a, b, FStandardParallel2);
    const double f1 = FStandardParallel1 * DegToRad, f2 = FStandardParallel2 * DegToRad;
    const double span = FStandardParallel2 - FStandardParallel1;
    // Equal parallels give 0 here instead of a division by zero; d is then 0 and all latitudes
    // fall on the first parallel's curve.
    const double spanInverse = span != 0 ? 1 / span : 0;
    for (int i = 0; i < n; ++i) {
        const double l = LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad;
        // The share of the way from the first to the second parallel (the
        // latitude difference over the sheet's 4 degrees on the international
        // map, where the meridian keeps its length).
        const double d = (model[i].Y - FStandardParallel1) * spanInverse;
        const double l2 = l * l / 2, l3 = l * l * l / 6;
        const double c = std::cos(model[i].Y * DegToRad);
        // At d = 0 this is r1 (l - f1^2 l^3 / 6), at d = 1 the same with r2 and f2; outside the
        // parallels it extrapolates. With parallels 40 and 44, latitude 41 gives d = 0.25.
        const double x =
            l * r1 - f1 * f1 * l3 * r1 + ((r2 - r1) * l - (f2 * f2 * r2 - f1 * f1 * r1) * l3) * d;
        // On the central meridian l2 is 0, so the first parallel crosses it at the flat origin.
        const double y =
            kk * (l2 * r1 * f1 +
                  ((m2 - m1) - c * c * (m2 - m1) * 0.0006092 + (f2 * r2 - f1 * r1) * l2) * d);
        flat[i] = {x + FOriginX, y + FOriginY};
    }
}

} // namespace ovl
