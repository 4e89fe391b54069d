#pragma once
// The constants of one conic projection and the conversions by them: the
// polar radius rho of a latitude by one of the cones' laws, turned by the
// cone constant about the pole image, and back in closed form. Taken once
// from the parameters, so that a point costs only its own arithmetic.

#include "projections/series/AuthalicLatitude.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"
#include "records/PointRecords.h"

namespace ovl {

/// How a cone's polar radius follows the latitude.
enum TConeLaw {
    /// rho = c exp(-alpha psi), psi the isometric latitude; the pole away
    /// from the apex and what lies beyond the limit land on the limit.
    clPower,
    /// The same law in the tangent form, with the limits of Lambert's class.
    clLambert,
    /// rho = R sqrt(2 (K - sin phi) / alpha) on the sphere.
    clSphereArea,
    /// rho = sqrt(2 (c - S(phi)) / alpha), S the ellipsoid's area function.
    clArea,
    /// rho = c - M(phi), M the meridian arc from the equator.
    clMeridian,
};

/// What fixes a cone: its law with the law's constants, and the frame.
/// Lengths in metres, angles in degrees.
struct TConeSetup {
    TConeLaw Law = clPower;
    /// The cone constant: the turn of a meridian's image per unit of
    /// longitude.
    double Alpha = 0;
    /// The law's constant c; K of clSphereArea.
    double C = 0;
    /// The ellipsoid's axes (the sphere's radius twice for clSphereArea).
    double A = 0, B = 0;
    /// clPower and clLambert: the apex is the north pole.
    bool Northern = true;
    /// clPower and clLambert: rho is held below Limit (else above it).
    bool CapBelow = true;
    /// clPower and clLambert: the value rho is held to.
    double Limit = 0;
    /// clPower: the value of the pole away from the apex (the law's own
    /// limit); clLambert: the same, Limit.
    double FarPole = 0;
    /// 1, or -1 where the law's rho is negated (a southern cone).
    double Sign = 1;
    /// y of the pole image, before the origin.
    double PoleY = 0;
    double CentralMeridian = 0;
    double OriginX = 0, OriginY = 0;
};

/// A cone ready to convert points. Values only; any thread.
class TConeShape {
public:
    /// An empty cone: Project writes the origin, there is no inverse.
    TConeShape();
    explicit TConeShape(const TConeSetup& setup);

    /// The signed polar radius of the latitude (degrees), metres.
    double Rho(double lat) const;
    /// Model (degrees) to flat (metres), n points.
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) const;
    /// True when Unproject answers: false for a flat or folded cone
    /// (alpha 0 or beyond 1 in magnitude, or a constant that is not finite).
    bool HasInverse() const { return FHasInverse; }
    /// The model point whose image is flat; UndefinedModelPoint for a point
    /// off the map (or undefined). The longitude lies in [-180, 180].
    TModelPoint Unproject(const TFlatPoint& flat) const;

private:
    TConeSetup FSetup;
    bool FHasInverse = false;
    /// The sign of rho on the map.
    double FRhoSign = 1;
    double FE = 0;
    /// clArea: the area function at the poles.
    double FAreaSouth = 0, FAreaNorth = 0;
    /// The area laws: the signed rho of the poles.
    double FNorthRho = 0, FSouthRho = 0;
    /// clMeridian: the arc and the arc to the pole.
    TMeridianArc FArc;
    double FQuarterMeridian = 0;
    /// The conformal laws: the latitude of the conformal latitude.
    TConformalLatitude FConformal;
    /// clArea: the latitude of the area function.
    TAuthalicLatitude FAuthalic;

    /// Rho of each law.
    double PowerRho(double lat) const;
    double LambertRho(double lat) const;
    double SphereAreaRho(double lat) const;
    double AreaRho(double lat) const;
    double MeridianRho(double lat) const;
    /// Projects the points with rho(lat) in the frame.
    template <class F>
    void ProjectBy(int n, const TModelPoint* model, TFlatPoint* flat, F rho) const;
    /// The latitude, degrees, whose signed rho is rho; NaN beyond the map.
    double LatitudeOfRho(double rho) const;
    /// 90 or -90 where rho is the image of that pole but for rounding, else
    /// 0 (the area laws).
    double PoleOfRho(double rho) const;
};

} // namespace ovl
