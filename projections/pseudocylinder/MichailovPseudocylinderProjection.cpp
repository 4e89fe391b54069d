/*
 * Converts longitude and latitude on a sphere to plane coordinates and back, with straight
 * parallels whose length depends on latitude alone. Project and Unproject both take their
 * coefficients through GetKs and scale both axes by the radius times the cosine of the standard
 * parallel, so a change to one formula must be mirrored in the other. Height is a quadratic in
 * latitude, which lets Unproject solve for latitude first and then divide x by the width found
 * there.
 */
#include "projections/pseudocylinder/MichailovPseudocylinderProjection.h"

#include "base/streams/PropertyStream.h"
#include "geometry/curves/Polynomials.h"
#include "projections/CheckedMath.h"
#include "projections/ProjectionParameters.h"
#include "projections/pseudocylinder/PseudocylinderCommon.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

using namespace pseudocylinder;

namespace {

constexpr const char* SPseudocylinderMichailovName = "Михайлова";

constexpr const char* SPseudocylinderMichailovDescription =
    "Произвольная псевдоцилиндрическая проекция А.И.Михайлова с заданными значениями постоянных "
    "параметров. Управляющие коэффициенты K[1] и K[2] должны быть больше нуля. Иначе считается, "
    "что они заданы как K[1]=1, K[2]=2.";

/// The root of least magnitude: of two the second when it is not larger,
/// of more the first of least magnitude; 0 when there is none.
double LeastRoot(int count, const TDoubleDynArray& roots)
{
    if (count == 0)
        return 0;
    if (count == 2)
        return std::fabs(roots[0]) >= std::fabs(roots[1]) ? roots[1] : roots[0];
    double best = roots[0];
    for (int i = 1; i < count; ++i)
        if (std::fabs(roots[i]) < std::fabs(best))
            best = roots[i];
    return best;
}

/// A coefficient above 0.001, 0.001 when in (0, 0.001], the fallback when
/// not positive.
double MichailovK(double k, double fallback)
{
    if (k > 0.001)
        return k;
    // NaN fails both comparisons and takes the fallback too, so Project and Unproject can divide
    // by k2.
    return k > 0 ? 0.001 : fallback;
}

} // namespace

OVL_WORLD_PROJECTION_INFO(TMichailovPseudocylinderProjection, SPseudocylinderMichailovName,
                          SPseudocylinderMichailovDescription, 1496)

TMichailovPseudocylinderProjection::TMichailovPseudocylinderProjection()
{
    FSphereUse = true;
    FStandardParallelUse = true;
    FKsUse = true;
    // Equal to the fallbacks in GetKs, so non-positive coefficients give the same map as a new
    // object.
    FK1 = 1;
    FK2 = 2;
}

void TMichailovPseudocylinderProjection::GetKs(double& k1, double& k2) const
{
    k1 = MichailovK(FK1, 1);
    k2 = MichailovK(FK2, 2);
}

void TMichailovPseudocylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    double k1, k2;
    GetKs(k1, k2);
    const double c = R() * std::cos(FStandardParallel * DegToRad);
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double f = k1 + 0.003 * k2 * phi;
        const double g = 2 * phi * f / (k2 * std::numbers::pi);
        flat[i] = {c * model[i].X * DegToRad * std::sqrt(std::fabs(1 - g * g)) + FOriginX,
                   2 * c * phi * f + FOriginY};
    }
}

void TMichailovPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                   TModelPoint* model)
{
    CheckSphere();
    double k1, k2;
    GetKs(k1, k2);
    const double c = R() * std::cos(FStandardParallel * DegToRad);
    TDoubleDynArray roots;
    for (int i = 0; i < n; ++i) {
        // Project's y as a quadratic in phi. The other root lies near -k1 / (0.003 k2), about -167
        // radians by default, so the one nearer 0 is the latitude.
        const double phi = LeastRoot(
            SolveQuadratic(0.006 * c * k2, 2 * c * k1, FOriginY - flat[i].Y, roots), roots);
        const double g = 2 * phi * (k1 + 0.003 * k2 * phi) / (k2 * std::numbers::pi);
        // Where the parallel has no width the division fails and the longitude becomes 0.
        const double lon =
            (checked::Div(flat[i].X - FOriginX, c * std::sqrt(std::fabs(1 - g * g))) * RadToDeg)
                .Or(0);
        model[i] = {ClampLongitude(lon), ClampLatitude(phi * RadToDeg)};
    }
}

} // namespace ovl
