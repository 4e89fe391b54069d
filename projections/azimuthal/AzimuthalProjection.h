#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Postel's projection, equidistant along the verticals from the pole.
/// New projections start with the last rotation entered anywhere.
class TAzimuthalProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_CLASS_MEMBERS(TAzimuthalProjection)
    /// Raises EProjectionError for an invalid ellipsoid before any point;
    /// a point whose radius fails arithmetically lands on the pole image.
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// The polar radius (metres) of the angular distance Z (radians,
    /// 0..pi/2); not finite (an infinity or NaN) where the radius has no
    /// value, never raising.
    virtual double GetRho(double Z);
    /// On the sphere, the closed inverse where the class has one (GetSinCosZ):
    /// a flat point beyond the boundary circle (by more than 0.1 mm) or
    /// undefined gives UndefinedModelPoint, longitudes lie in [-180, 180].
    /// Elsewhere the iterative inverse. The arrays may be one memory.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;

protected:
    /// The radius of the model the spherical formulas take: R for a class
    /// on the sphere, A for one on the ellipsoid given with A = B.
    double EarthRadius() const { return FSphereUse ? R() : A(); }
    /// On the ellipsoid, the polar radius of a point at the geodesic
    /// distance s (metres) from the pole, for a class that measures the
    /// geodesic (Postel's); negative for a class that takes the angular
    /// distance of PolePolarCoordinates instead.
    virtual double GeodesicRho(double s) { return s; }
    /// GetRho(z) / sin z where cos z = cosZ (0..1, z up to a quarter
    /// circle), for a class that has it without z itself: the projection
    /// then needs neither z nor the azimuth. False where the class has no
    /// such form (GetRho is then asked).
    virtual bool GetRhoPerSine(double cosZ, double& k) { return false; }
    /// sin z and cos z of the angular distance z whose GetRho is rho (0 up
    /// to GetRho(pi/2)), for a class on the sphere with a closed inverse;
    /// false where the class has none. Postel's class (and the class true
    /// on its standard parallel) answers here: its rho is linear in z.
    virtual bool GetSinCosZ(double rho, double& sinZ, double& cosZ);
    /// The stereographic projection of the conformal sphere of the
    /// ellipsoid of eccentricity e about the pole's conformal image,
    /// rho = c tan(z/2) metres with z the distance on that sphere; points
    /// beyond a quarter circle land on the circle of radius c.
    void ProjectConformalSphere(int n, const TModelPoint* model, TFlatPoint* flat, double e,
                                double c);
    /// The inverse of ProjectConformalSphere in closed form: a point on or
    /// within 0.1 mm outside the circle of radius c lies a quarter circle
    /// from the pole, one farther out is off the map (UndefinedModelPoint).
    /// The iterative inverse answers when c is not a positive length.
    void UnprojectConformalSphere(int n, const TFlatPoint* flat, TModelPoint* model, double e,
                                  double c);

private:
    /// The flat point at the distance z (limited to pi/2) from the pole in
    /// the direction of the rotated azimuth; the pole image when GetRho
    /// fails.
    TFlatPoint PolarPoint(double z, double sinA, double cosA);
    /// Project on a sphere (no eccentricity).
    void ProjectOnSphere(int n, const TModelPoint* model, TFlatPoint* flat);
    /// Project on the ellipsoid by the geodesic from the pole (GeodesicRho).
    void ProjectGeodesic(int n, const TModelPoint* model, TFlatPoint* flat);
    /// Its inverse by the geodesic's direct problem from the pole; a point
    /// off the map is UndefinedModelPoint.
    void UnprojectGeodesic(int n, const TFlatPoint* flat, TModelPoint* model);
};

} // namespace ovl
