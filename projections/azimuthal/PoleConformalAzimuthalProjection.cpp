#include "projections/azimuthal/PoleConformalAzimuthalProjection.h"

#include "projections/ProjectionParameters.h"
#include "projections/azimuthal/AzimuthalCommon.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"
#include "projections/series/GeodesicFromPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

namespace ovl {

using namespace azimuthal;

namespace {

constexpr const char* SPoleConformalName = "Для полярных областей";

constexpr const char* SPoleConformalDescription =
    "Равноугольная азимутальная проекция для изображения полярных областей. На стандартной "
    "параллели частный масштаб длин равен единице.";

} // namespace

OVL_AZIMUTHAL_COMMON(TPoleConformalAzimuthalProjection, SPoleConformalName,
                     SPoleConformalDescription)

TPoleConformalAzimuthalProjection::TPoleConformalAzimuthalProjection()
{
    FPoleUse = FStandardParallelUse = true;
}

void TPoleConformalAzimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    UpdateConstants();
    ProjectConformalSphere(n, model, flat, Fe, Fk);
}

void TPoleConformalAzimuthalProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    UpdateConstants();
    UnprojectConformalSphere(n, flat, model, Fe, Fk);
}

void TPoleConformalAzimuthalProjection::UpdateConstants()
{
    CheckEllipsoid();
    Fe = FirstEccentricity(A(), B());
    // The stereographic projection of the conformal sphere (conformal
    // latitudes chi, tan(pi/4 + chi/2) = U): about a pole at +-90 degrees
    // rho = Fk / U(lat), PROJ's polar stereographic. Fk keeps the standard
    // parallel at its true length: r(lat0) U(lat0), written as
    // N (1 + sin lat0) ((1 - e sin lat0) / (1 + e sin lat0))^(e/2) so that it
    // holds up to a standard parallel at the pole. Seen from a southern pole
    // the latitudes turn their sign.
    const double parallel = FPoleLatitude < 0 ? -FStandardParallel : FStandardParallel;
    const double sp = std::sin(parallel * DegToRad);
    Fk = PrimeVerticalRadius(A(), B(), FStandardParallel) * (1 + sp) *
         std::pow((1 - Fe * sp) / (1 + Fe * sp), Fe / 2);
}

double TPoleConformalAzimuthalProjection::GetRho(double Z)
{
    return Fk / PoleIsometricFactor(std::numbers::pi / 2 - Z, Fe);
}

} // namespace ovl
