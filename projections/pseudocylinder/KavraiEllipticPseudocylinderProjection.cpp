#include "projections/pseudocylinder/KavraiEllipticPseudocylinderProjection.h"

#include "base/streams/PropertyStream.h"
#include "geometry/curves/Polynomials.h"
#include "projections/ProjectionParameters.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SPseudocylinderKavraiName = "Каврайского";

constexpr const char* SPseudocylinderKavraiDescription =
    "Произвольная эллиптическая псевдоцилиндрическая проекция Каврайского.";

} // namespace

OVL_WORLD_PROJECTION_INFO(TKavraiEllipticPseudocylinderProjection, SPseudocylinderKavraiName,
                          SPseudocylinderKavraiDescription, 1496)

TKavraiEllipticPseudocylinderProjection::TKavraiEllipticPseudocylinderProjection()
{
    FSphereUse = true;
    FStandardParallelUse = true;
}

void TKavraiEllipticPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                      TFlatPoint* flat)
{
    CheckSphere();
    const double phi0 = FStandardParallel * DegToRad;
    const double c = R() * std::cos(phi0);
    // The standard parallel keeps its length: x = R cos phi0 lambda there. A
    // standard parallel with no scale projects no point: each is marked
    // undefined below.
    const double root = std::sqrt((std::numbers::pi * std::numbers::pi - 3 * phi0 * phi0) / 3);
    const double cu = c / root;
    const bool valid = std::isfinite(root) && std::isfinite(cu);
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double q = (std::numbers::pi * std::numbers::pi - 3 * phi * phi) / 3;
        if (!valid || q < 0) {
            flat[i] = UndefinedFlatPoint;
            continue;
        }
        flat[i] = {cu * model[i].X * DegToRad * std::sqrt(q) + FOriginX, c * phi + FOriginY};
    }
}

void TKavraiEllipticPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                        TModelPoint* model)
{
    CheckSphere();
    const double phi0 = FStandardParallel * DegToRad;
    const double c = R() * std::cos(phi0);
    const double u =
        std::sqrt(std::fabs(std::numbers::pi * std::numbers::pi - 3 * phi0 * phi0) / 3);
    for (int i = 0; i < n; ++i) {
        const double phi = (flat[i].Y - FOriginY) / c;
        const double cu = c / u;
        const double width =
            cu * std::sqrt(std::fabs(std::numbers::pi * std::numbers::pi - 3 * phi * phi) / 3);
        const double lambda = (flat[i].X - FOriginX) / width;
        // A point whose quotients have no value is marked undefined, as
        // callers expect. y = c phi: the pole's own image comes back a
        // rounding beyond 90.
        model[i] = std::isfinite(phi) && std::isfinite(cu) && std::isfinite(lambda)
                       ? TModelPoint{lambda * RadToDeg, ClampLatitude(phi * RadToDeg)}
                       : UndefinedModelPoint;
    }
}

} // namespace ovl
