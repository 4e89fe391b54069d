#include "projections/polyconic/VihelPseudoazimuthalProjection.h"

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

constexpr const char* SPolyconicVihelName = "Вихеля";

constexpr const char* SPolyconicVihelDescription = "Псевдоазимутальная проекция Вихеля.";

} // namespace

OVL_WORLD_PROJECTION_INFO(TVihelPseudoazimuthalProjection, SPolyconicVihelName,
                          SPolyconicVihelDescription, ImageIndex)

TVihelPseudoazimuthalProjection::TVihelPseudoazimuthalProjection()
{
    FSphereUse = true;
    FFlatExtentMode = fem256Matrix;
}

void TVihelPseudoazimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double lambda = model[i].X * DegToRad, phi = model[i].Y * DegToRad;
        const double sl = std::sin(lambda), cl = std::cos(lambda);
        const double sp = std::sin(phi), cp = std::cos(phi);
        // The published form (x and y the other way round would mirror it).
        flat[i] = {r * (sl * cp - (1 - sp) * cl) + FOriginX,
                   r * (-cl * cp - (1 - sp) * sl) + FOriginY};
    }
}

void TVihelPseudoazimuthalProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    // With the colatitude z the map is rho = 2R sin(z/2) at the angle
    // lambda - z/2: the south pole is the rim rho = 2R, where rho changes
    // with the square of the distance to the pole. Half the colatitude is
    // taken by atan2 of 2R cos(z/2) = sqrt((2R - rho)(2R + rho)), whose
    // difference is exact, rather than by asin of a value near 1.
    CheckSphere();
    const double diameter = 2 * R();
    const double rim = diameter * (1 + 4 * std::numeric_limits<double>::epsilon());
    for (int i = 0; i < n; ++i) {
        const double x = flat[i].X - FOriginX, y = flat[i].Y - FOriginY;
        const double rho = std::hypot(x, y);
        if (!(rho <= rim)) {
            // Off the disc (or undefined): the iterative inverse tells one
            // within its tolerance from one farther off.
            model[i] = std::isnan(rho) ? UndefinedModelPoint : InvertByIteration(flat[i]);
            continue;
        }
        const double halfZ =
            std::atan2(rho, std::sqrt(std::max(0.0, (diameter - rho) * (diameter + rho))));
        const double lambda = std::atan2(x, -y) + halfZ;
        model[i] = {std::remainder(lambda * RadToDeg, 360.0),
                    (std::numbers::pi / 2 - 2 * halfZ) * RadToDeg};
    }
}

} // namespace ovl
