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

OVL_WORLD_PROJECTION_INFO(TTransverseCylinderProjection, STransverseGaussLambertName,
                          STransverseGaussLambertDescription, TransverseImage)

void TTransverseCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    ProjectTransverseSphere(*this, R(), n, model, flat,
                            [](double b) { return std::log((1 + b) / (1 - b)) / 2; });
}

void TTransverseCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    UnprojectTransverseSphere(*this, R(), n, flat, model, [](double d, double foot) {
        // sin phi = sin foot / cosh d, taken by atan2 to keep the poles
        // exact. sinh d by exp: its absolute error stays at the rounding,
        // which is all the angles need.
        const double ed = std::exp(d);
        const double sh = (ed - 1 / ed) / 2, sf = std::sin(foot), cf = std::cos(foot);
        return std::pair{std::atan2(sf, std::sqrt(sh * sh + cf * cf)), std::atan2(sh, cf)};
    });
}

} // namespace ovl
