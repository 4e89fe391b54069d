#include "projections/polyconic/HeartPseudoconicProjection.h"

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

constexpr const char* SPolyconicHeartName = "Штаба-Вернера";

constexpr const char* SPolyconicHeartDescription =
    "Псевдоконическая проекция Штаба-Вернера (серцевидная). Отсутствуют искажения на среднем "
    "меридиане и северном полюсе. При удалении от них искажения сильно возрастают, достигая "
    "наибольших значений на параллели, близкой к южному полярному кругу.";

} // namespace

OVL_WORLD_PROJECTION_INFO(THeartPseudoconicProjection, SPolyconicHeartName,
                          SPolyconicHeartDescription, ImageIndex)

THeartPseudoconicProjection::THeartPseudoconicProjection()
{
    FSphereUse = true;
    FCentralMeridianUse = true;
    FFlatExtentMode = fem256Matrix;
}

void THeartPseudoconicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double z = std::numbers::pi / 2 - phi;
        const double rho = r * z;
        const double delta =
            std::fabs(z) <= Zero
                ? 0
                : std::cos(phi) * LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad / z;
        flat[i] = {rho * std::sin(delta) + FOriginX, -rho * std::cos(delta) + FOriginY};
    }
}

void THeartPseudoconicProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        // The radius about the north pole's image is the arc to the pole,
        // rho = R z; the angle of the radius is delta = cos(phi) l / z.
        const double east = flat[i].X - FOriginX, south = FOriginY - flat[i].Y;
        const double rho = std::hypot(east, south);
        // Beyond the south pole there is no map; within 0.1 mm a point is on it.
        if (!(rho <= r * std::numbers::pi + 1e-4)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        const double z = std::min(rho / r, std::numbers::pi);
        // The parallel's radius R cos phi = R sin z; at a pole (within a
        // micrometre, where the arc along the parallel is rounding) any
        // longitude.
        const double parallel = r * std::sin(z);
        const double dlon =
            parallel <= 1e-6 ? 0 : rho * std::atan2(east, south) / parallel * RadToDeg;
        // By the south pole the parallel's radius keeps few digits (z lies
        // next to pi): past the cut by no more than 0.1 mm along the
        // parallel a point lies on the cut.
        const double pastCut = (std::fabs(dlon) - 180) * DegToRad * parallel;
        if (!(std::fabs(dlon) <= 180 + OffCutLongitude || pastCut <= 1e-4)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        model[i] = {LongitudeFromCentral(FCentralMeridian, dlon), 90 - z * RadToDeg};
    }
}

} // namespace ovl
