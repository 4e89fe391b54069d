#pragma once
// Azimuthal projections of the Earth about a chosen pole: a point's angular
// distance z from the pole becomes the polar radius GetRho(z), its azimuth
// the polar angle, turned by the rotation. Points farther than a quarter
// circle from the pole land on the boundary circle. On the sphere Postel's,
// the stereographic, Lambert's equal-area, the gnomonic and the
// orthographic projections invert in closed form; the other classes, and
// every class on the ellipsoid, by the iterative inverse of TWorldProjection.

#include "projections/ProjectionParameters.h"
#include "projections/WorldProjection.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"
#include "projections/series/GeodesicFromPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

namespace ovl {

/// tan(X/2 + pi/4) / tan(psi/2 + pi/4)^E with sin psi = E sin X (X in
/// radians); 1 when it cannot be computed.
double PoleIsometricFactor(double X, double E);

// The family's own helpers, for its sources only: each takes them in by a
// using-directive.
namespace azimuthal {

inline constexpr int AzimuthalImageIndex = 1500;

/// sin(pi/4) = cos(pi/4).
inline constexpr double SqrtHalf = std::numbers::sqrt2 / 2;

/// sin z and cos z of the stereographic radius rho = d tan(z/2) on the
/// sphere of diameter d: with t = tan(z/2), sin z = 2t / (1 + t^2) and
/// cos z = (1 - t^2) / (1 + t^2). False when t is not finite.
inline bool StereographicSinCosZ(double rho, double d, double& sinZ, double& cosZ)
{
    const double t = rho / d;
    const double q = 1 + t * t;
    sinZ = 2 * t / q;
    cosZ = (1 - t) * (1 + t) / q;
    return std::isfinite(t);
}

/// The turn of the map and the pole the inverses go back through.
class TPoleFrame {
public:
    /// Rotation, pole latitude and longitude in degrees.
    TPoleFrame(double rotation, double poleLatitude, double poleLongitude)
        : FSinRot(std::sin(rotation * DegToRad)), FCosRot(std::cos(rotation * DegToRad)),
          FSinPhi0(std::sin(poleLatitude * DegToRad)), FCosPhi0(std::cos(poleLatitude * DegToRad)),
          FPoleLongitude(poleLongitude)
    {
    }
    /// The model point of the flat offset (x, y) from the pole image whose
    /// east and north components seen from the pole are (x, y) turned back
    /// and times scale, and whose component towards the pole is up (the
    /// three of a unit vector); longitude in [-180, 180].
    TModelPoint ModelPoint(double x, double y, double scale, double up) const
    {
        const double east = (x * FCosRot - y * FSinRot) * scale;
        const double north = (x * FSinRot + y * FCosRot) * scale;
        // The point in the frame of the pole's meridian: towards the
        // meridian on the equator, east, and towards the north pole.
        const double px = up * FCosPhi0 - north * FSinPhi0;
        const double pz = up * FSinPhi0 + north * FCosPhi0;
        // Unit components: the plain root cannot overflow. A longitude
        // already within the world is kept as remainder would keep it.
        double lon = FPoleLongitude + std::atan2(east, px) * RadToDeg;
        if (!(std::fabs(lon) <= 180))
            lon = std::remainder(lon, 360.0);
        return {lon, std::atan2(pz, std::sqrt(px * px + east * east)) * RadToDeg};
    }

private:
    double FSinRot, FCosRot, FSinPhi0, FCosPhi0, FPoleLongitude;
};

} // namespace azimuthal

#define OVL_AZIMUTHAL_COMMON(ClassName, Name, Description)                                         \
    OVL_WORLD_PROJECTION_INFO(ClassName, Name, Description, AzimuthalImageIndex)

} // namespace ovl
