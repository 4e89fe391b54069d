/*
 * Computes the ellipsoidal transverse Mercator for wide zones with one Krueger series object per
 * call, built from the current semi-axes. Project feeds it latitude and longitude difference in
 * radians and adds the origin; Unproject removes the origin and hands the same kind of series to
 * KruegerInverse.
 */
#include "projections/cylinder/WideGaussKrugerProjection.h"

#include "projections/ProjectionParameters.h"
#include "projections/cylinder/TransverseCylinderCommon.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

namespace ovl {

using namespace transverse_cylinder;

namespace {

constexpr const char* STransverseWideGaussKrugerName = "Гаусса-Крюгера для широкой полосы";

constexpr const char* STransverseWideGaussKrugerDescription =
    "Проекция применяется для составления топографических карт масштаба 1:1 000 000, позволяет "
    "использовать любую разность долгот.";

} // namespace

OVL_WORLD_PROJECTION_INFO(TWideGaussKrugerProjection, STransverseWideGaussKrugerName,
                          STransverseWideGaussKrugerDescription, TransverseImage)

void TWideGaussKrugerProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    // Krueger's series in n to n^6 (its third-order form was centimetres off
    // at 30 degrees from the central meridian).
    const TKruegerSeries krueger(A(), B());
    for (int i = 0; i < n; ++i) {
        // The limit pi/3 is 60 degrees from the central meridian. Unproject passes the same
        // number, and the two must stay equal for the directions to cover one zone.
        const double l = MeridianDifference(model[i].X, FCentralMeridian, std::numbers::pi / 3);
        const TFlatPoint p = krueger.Point(LatitudeRad(model[i].Y), l);
        flat[i] = {p.X + FOriginX, p.Y + FOriginY};
    }
}

void TWideGaussKrugerProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckEllipsoid();
    const TKruegerSeries krueger(A(), B());
    for (int i = 0; i < n; ++i) {
        // Undefined input is tested before the origin is subtracted and gives an undefined result,
        // so one bad point does not stop the rest of the array.
        if (IsUndefinedValue(flat[i].X) || IsUndefinedValue(flat[i].Y)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        const TFlatPoint f{flat[i].X - FOriginX, flat[i].Y - FOriginY};
        model[i] = KruegerInverse(krueger, f, std::numbers::pi / 3, 1, FCentralMeridian);
    }
}

} // namespace ovl
