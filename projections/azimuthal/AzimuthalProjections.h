#pragma once
// Azimuthal projections of the Earth about a chosen pole: a point's angular
// distance z from the pole becomes the polar radius GetRho(z), its azimuth
// the polar angle, turned by the rotation. Points farther than a quarter
// circle from the pole land on the boundary circle. On the sphere Postel's,
// the stereographic, Lambert's equal-area, the gnomonic and the
// orthographic projections invert in closed form; the other classes, and
// every class on the ellipsoid, by the iterative inverse of TWorldProjection.

#include "projections/WorldProjection.h"

namespace ovl {

/// Postel's projection, equidistant along the verticals from the pole.
/// New projections start with the last rotation entered anywhere.
class TAzimuthalProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TAzimuthalProjection";
    TAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    /// Raises EProjectionError for an invalid ellipsoid before any point;
    /// a point whose radius fails arithmetically lands on the pole image.
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// The polar radius (metres) of the angular distance Z (radians,
    /// 0..pi/2); may raise EMathError.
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

/// Postel's projection true to scale on the standard parallel.
class TAzimuthal1Projection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TAzimuthal1Projection";
    TAzimuthal1Projection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
    double GetRho(double Z) override;

protected:
    double GeodesicRho(double s) override { return s * Fk; }
    double Fk = 1; // NOLINT(readability-identifier-naming)

private:
    /// Fk of the standard parallel.
    void UpdateScale();
};

/// Conformal polar projection on the ellipsoid, true to scale on the
/// standard parallel.
class TPoleConformalAzimuthalProjection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TPoleConformalAzimuthalProjection";
    TPoleConformalAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// Closed inverse (UnprojectConformalSphere).
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
    double GetRho(double Z) override;

protected:
    double GeodesicRho(double s) override { return -1; }
    double Fk = 0; // NOLINT(readability-identifier-naming)
    double Fe = 0; // NOLINT(readability-identifier-naming)

private:
    /// Fe and Fk of the current parameters.
    void UpdateConstants();
};

/// Conformal projection for round territories away from the poles, true to
/// scale where the middle meridian and parallel cross; ignores the pole and
/// the rotation.
class TOvalConformalAzimuthalProjection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TOvalConformalAzimuthalProjection";
    TOvalConformalAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
};

/// Conformal projection in oblique spheroidal polar coordinates (the
/// stereographic projection of the conformal sphere), true to scale on the
/// standard parallel about a pole at +-90 degrees, and where its polar
/// distance reaches from the pole towards the equator about any other.
class TEllipsoidConformalAzimuthalProjection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TEllipsoidConformalAzimuthalProjection";
    TEllipsoidConformalAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// Closed inverse (UnprojectConformalSphere).
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
    double GetRho(double Z) override;

protected:
    double GeodesicRho(double s) override { return -1; }
    /// 2 k0 Rc, metres: twice the scaled radius of the conformal sphere.
    double FConst = 0;

private:
    /// FConst of the current parameters on the ellipsoid of eccentricity e.
    double ConformalSphereConstant(double e) const;
};

/// Conformal (stereographic) projection of the sphere.
class TSphereConformalAzimuthalProjection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TSphereConformalAzimuthalProjection";
    TSphereConformalAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    double GetRho(double Z) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
    bool GetSinCosZ(double rho, double& sinZ, double& cosZ) override;
};

/// Lambert's equal-area projection of the sphere with the scale Fk of its
/// radius (1 here).
class TAuthalicAzimuthalProjection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TAuthalicAzimuthalProjection";
    TAuthalicAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    double GetRho(double Z) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
    bool GetSinCosZ(double rho, double& sinZ, double& cosZ) override;
    double Fk = 1; // NOLINT(readability-identifier-naming)
};

/// Lambert's equal-area projection true to scale on the standard parallel.
class TAuthalic1AzimuthalProjection : public TAuthalicAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TAuthalic1AzimuthalProjection";
    TAuthalic1AzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;

private:
    /// Fk of the standard parallel.
    void UpdateScale();
};

/// Gnomonic projection of the sphere; points 45 degrees or more from the
/// pole land on the circle of radius R.
class TGnomonicAzimuthalProjection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TGnomonicAzimuthalProjection";
    TGnomonicAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    double GetRho(double Z) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
    bool GetSinCosZ(double rho, double& sinZ, double& cosZ) override;
};

/// Stereographic projection of the sphere.
class TStereographicAzimuthalProjection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TStereographicAzimuthalProjection";
    TStereographicAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    double GetRho(double Z) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
    bool GetSinCosZ(double rho, double& sinZ, double& cosZ) override;
};

/// Orthographic projection of the sphere.
class TOrthographicAzimuthalProjection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TOrthographicAzimuthalProjection";
    TOrthographicAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    double GetRho(double Z) override;
    /// Closed inverse onto the hemisphere about the pole, longitude in
    /// [-180, 180]; a flat point off the disc of radius R goes to
    /// InvertByIteration.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
};

/// La Hire's perspective projection of the sphere.
class TLairAzimuthalProjection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TLairAzimuthalProjection";
    TLairAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    double GetRho(double Z) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
};

/// tan(X/2 + pi/4) / tan(psi/2 + pi/4)^E with sin psi = E sin X (X in
/// radians); 1 when it cannot be computed.
double PoleIsometricFactor(double X, double E);

} // namespace ovl
