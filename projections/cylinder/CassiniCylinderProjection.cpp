#include "projections/cylinder/CassiniCylinderProjection.h"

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

constexpr const char* STransverseCassiniName = "Кассини-Зольднера";

constexpr const char* STransverseCassiniDescription =
    "Поперечно-цилиндрическая проекция Кассини-Зольднера.";

} // namespace

TCassiniCylinderProjection::TCassiniCylinderProjection()
{
    FSphereUse = true;
    FCentralMeridianUse = true;
}

OVL_WORLD_PROJECTION_INFO(TCassiniCylinderProjection, STransverseCassiniName,
                          STransverseCassiniDescription, TransverseImage)

void TCassiniCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    ProjectTransverseSphere(*this, R(), n, model, flat, [](double b) { return std::asin(b); });
}

void TCassiniCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    UnprojectTransverseSphere(*this, R(), n, flat, model, [](double d, double foot) {
        // d is the angular distance from the central meridian's great
        // circle, foot the arc along it to the foot of that distance.
        // sin phi = sin foot cos d, taken by atan2 to keep the poles exact.
        const double sd = std::sin(d), cd = std::cos(d);
        const double sf = std::sin(foot), cf = std::cos(foot);
        const double phi = std::fabs(d) <= std::numbers::pi / 2
                               ? std::atan2(sf * cd, std::sqrt(sd * sd + cd * cd * cf * cf))
                               : std::nan("");
        // tan l = tan d / cos foot, with cos d >= 0.
        return std::pair{phi, std::atan2(sd, cd * cf)};
    });
}

} // namespace ovl
