/*
 * Maps points of the sphere by polar coordinates about a chosen pole point: the azimuth is kept
 * and the distance is compressed by a sine law. The constructor switches on the sphere and pole
 * parameters; Project reads them together with FSpherical, which selects the law.
 */
#include "projections/polyconic/GinzburgPseudoazimuthalProjection.h"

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

constexpr const char* SPolyconicGinzburgName = "Гинзбурга";

constexpr const char* SPolyconicGinzburgDescription = "Псевдоазимутальная проекция Гинзбурга.";

} // namespace

OVL_WORLD_PROJECTION_INFO(TGinzburgPseudoazimuthalProjection, SPolyconicGinzburgName,
                          SPolyconicGinzburgDescription, ImageIndex)

TGinzburgPseudoazimuthalProjection::TGinzburgPseudoazimuthalProjection()
{
    FSphereUse = true;
    FPoleUse = true;
    FFlatExtentMode = fem256Matrix;
}

void TGinzburgPseudoazimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    // A projection of the sphere: the ellipsoid's axes, hidden and perhaps
    // left behind by an earlier edit, must not bend its great circles.
    const double order = FSpherical ? 2 : 3;
    const double r = R();
    for (int i = 0; i < n; ++i) {
        double z = 0, azimuth = 0;
        PolePolarCoordinates(z, azimuth, model[i].X, model[i].Y, FPoleLongitude, FPoleLatitude, 0);
        // The pole point (z = 0) lands on the flat origin. The radius grows up to the antipode: at
        // z = pi it is 3R sin(60°) = 2.598R with order 3, but 2R with order 2.
        const double rho = order * r * std::sin(z / order);
        flat[i] = {rho * std::sin(azimuth) + FOriginX, rho * std::cos(azimuth) + FOriginY};
    }
}

} // namespace ovl
