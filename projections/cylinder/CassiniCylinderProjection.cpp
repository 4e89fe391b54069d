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

TProjectionClass TCassiniCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TCassiniCylinderProjection>();
}

TProjectionInfo TCassiniCylinderProjection::GetInfo()
{
    return {STransverseCassiniName, STransverseCassiniDescription, TransverseImage};
}

void TCassiniCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double l = MeridianDifference(model[i].X, FCentralMeridian, std::numbers::pi / 4);
        const double phi = LatitudeRad(model[i].Y);
        const double x = r * std::asin(std::cos(phi) * std::sin(l));
        const double y = r * std::atan2(std::sin(phi), std::cos(phi) * std::cos(l));
        flat[i] = {x + FOriginX, y + FOriginY};
    }
}

void TCassiniCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        if (IsUndefinedValue(flat[i].X) || IsUndefinedValue(flat[i].Y)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        // x / R is the angular distance from the central meridian's great
        // circle, y / R the arc along it to the foot of that distance.
        const double d = (flat[i].X - FOriginX) / r;
        const double foot = (flat[i].Y - FOriginY) / r;
        // sin phi = sin foot cos d, taken by atan2 to keep the poles exact.
        const double sd = std::sin(d), cd = std::cos(d);
        const double sf = std::sin(foot), cf = std::cos(foot);
        const double phi = std::fabs(d) <= std::numbers::pi / 2
                               ? std::atan2(sf * cd, std::sqrt(sd * sd + cd * cd * cf * cf))
                               : std::nan("");
        // tan l = tan d / cos foot, with cos d >= 0.
        const double l = std::atan2(sd, cd * cf);
        bool held = false;
        model[i] = TransverseSpherePoint(phi, l, FCentralMeridian, held);
        if (held && !IsUndefinedValue(model[i].X)) {
            const TFlatPoint edge = PointProject(model[i]);
            if (std::hypot(edge.X - flat[i].X, edge.Y - flat[i].Y) > 1e-4)
                model[i] = UndefinedModelPoint;
        }
    }
}

} // namespace ovl
