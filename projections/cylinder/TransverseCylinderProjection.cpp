#include "projections/cylinder/TransverseCylinderProjection.h"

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

constexpr const char* STransverseGaussLambertName = "Гаусса-Ламберта";

constexpr const char* STransverseGaussLambertDescription =
    "Поперечно-цилиндрическая проекция Гаусса-Ламберта. Применяется для составления карт в "
    "долготах до 90° и не полярных широтах.";

} // namespace

TTransverseCylinderProjection::TTransverseCylinderProjection()
{
    FSphereUse = true;
    FCentralMeridianUse = true;
}

TProjectionClass TTransverseCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TTransverseCylinderProjection>();
}

TProjectionInfo TTransverseCylinderProjection::GetInfo()
{
    return {STransverseGaussLambertName, STransverseGaussLambertDescription, TransverseImage};
}

void TTransverseCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double l = MeridianDifference(model[i].X, FCentralMeridian, std::numbers::pi / 4);
        const double phi = LatitudeRad(model[i].Y);
        const double b = std::cos(phi) * std::sin(l);
        const double x = r / 2 * std::log((1 + b) / (1 - b));
        const double y = r * std::atan2(std::sin(phi), std::cos(phi) * std::cos(l));
        flat[i] = {x + FOriginX, y + FOriginY};
    }
}

void TTransverseCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        if (IsUndefinedValue(flat[i].X) || IsUndefinedValue(flat[i].Y)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        const double d = (flat[i].X - FOriginX) / r;
        const double foot = (flat[i].Y - FOriginY) / r;
        // sin phi = sin foot / cosh d, taken by atan2 to keep the poles
        // exact.
        // sinh d by exp: its absolute error stays at the rounding, which
        // is all the angles below need.
        const double ed = std::exp(d);
        const double sh = (ed - 1 / ed) / 2, sf = std::sin(foot), cf = std::cos(foot);
        const double phi = std::atan2(sf, std::sqrt(sh * sh + cf * cf));
        const double l = std::atan2(sh, cf);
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
