#pragma once
// Quantities of a reference ellipsoid at a latitude, the direct geodesic
// problem and polar coordinates about a displaced pole. A and B are the
// semi-major and semi-minor axes in metres (A >= B > 0 unless said);
// latitudes and longitudes are in degrees. No state.

namespace ovl {

/// e = sqrt(1 - (B/A)^2).
double FirstEccentricity(double A, double B);
/// e^2 = 1 - (B/A)^2.
double FirstEccentricitySqr(double A, double B);
/// Radius of curvature in the prime vertical, N, metres.
double PrimeVerticalRadius(double A, double B, double Lat);
/// Radius of the parallel, N cos(Lat), metres.
double ParallelRadius(double A, double B, double Lat);
/// U = tan(pi/4 + phi/2) / tan(pi/4 + psi/2)^e with psi = asin(e sin phi).
double IsometricLatitudeFactor(double A, double B, double Lat);
/// Isometric latitude psi = asinh(tan phi) - e atanh(e sin phi) of the
/// ellipsoid of eccentricity e, phi in radians (limited to the poles, where
/// it is about +-37 rather than infinite); ln U = psi.
double IsometricLatitude(double e, double phi);
/// tan phi of the latitude whose conformal latitude chi = atan(sinh psi)
/// has the tangent TanChi, on the ellipsoid of eccentricity E (0 <= E < 1);
/// keeps its relative precision next to the poles.
double TanLatitudeOfConformal(double TanChi, double E);
/// Area function S = B^2 (s + 2/3 e^2 s^3 + 3/5 e^4 s^5 + 4/7 e^6 s^7 + ...),
/// s = sin(Lat): the area between the equator and Lat over a radian of
/// longitude, in closed form (AuthalicArea).
double AuthalicAreaFunction(double A, double B, double Lat);
/// The same of s = sin(Lat) with B and the eccentricity e:
/// B^2 (s / (2 (1 - e^2 s^2)) + atanh(e s) / (2 e)), B^2 s for e = 0.
double AuthalicArea(double B, double e, double s);
/// The sine s in [-1, 1] whose AuthalicArea is area (the nearest end when
/// none is).
double SineOfAuthalicArea(double B, double e, double area);
/// The latitude in radians, [-pi/2, pi/2], whose AuthalicArea is area (the
/// nearest pole when none is; NaN for NaN): the authalic latitude's series
/// to e^6 and Newton steps (one on the Earth's ellipsoids).
double LatitudeOfAuthalicArea(double B, double e, double area);
/// Length of the meridian arc from the equator to Lat, metres (signed).
double MeridianArcLength(double A, double B, double Lat);
/// The same for a latitude in radians.
double MeridianArcLengthRad(double A, double B, double phi);
/// The same for a latitude in radians whose sine and cosine are at hand.
double MeridianArcLengthSinCos(double A, double B, double phi, double sinPhi, double cosPhi);

/// The meridian arc of one ellipsoid with the coefficients of its series
/// taken once, for loops over many points; the same values as
/// MeridianArcLengthSinCos.
class TMeridianArc {
public:
    TMeridianArc(double A, double B);
    /// Length of the meridian arc from the equator to phi (radians) whose
    /// sine and cosine are given, metres (signed).
    double Length(double phi, double sinPhi, double cosPhi) const;
    /// The footpoint latitude, radians, of the arc m (metres, within a
    /// quarter meridian) by the reverted series in n to n^4: within 1e-11
    /// radians of the latitude whose Length is m.
    double FootpointLatitude(double m) const;
    /// The same with its sine and cosine, which cost one sine and cosine
    /// (of the rectifying latitude) in all.
    double FootpointLatitude(double m, double& sinPhi, double& cosPhi) const;
    /// The latitude, radians, whose Length is m (metres; limited to the
    /// poles): the footpoint latitude and a Newton step on Length.
    double Latitude(double m) const;
    /// The same with its sine and cosine, from the footpoint's and the
    /// step's addition formulas (one sine and cosine in all).
    double Latitude(double m, double& sinPhi, double& cosPhi) const;

private:
    double FScale;
    double FC0, FC2, FC4, FC6;
    /// 1 / (FScale FC0): the rectifying latitude per metre of arc.
    double FRectifyingPerMetre;
    double FFoot2, FFoot4, FFoot6, FFoot8;
    /// e^2 and A (1 - e^2), of the meridian's radius of curvature.
    double FE2, FMeridianRadius;
};

/// The end of the geodesic that leaves (Lon1, Lat1) with Azimuth1 (degrees
/// clockwise from north) and runs Distance metres: Lon2 in [-180, 180),
/// Lat2, and the azimuth at the end back to the start in [0, 360). A
/// distance of 0 answers the start and back azimuth 0. False, writing
/// nothing, when A or B is not positive or when the iteration does not
/// settle (near-antipodal ends).
bool SolveGeodesicDirect(double& Lon2, double& Lat2, double& BackAzimuth, double A, double B,
                         double Lon1, double Lat1, double Azimuth1, double Distance);

/// Angular distance Z of (Lon, Lat) from a pole at (PoleLon, PoleLat) and
/// the point's azimuth seen from the pole, both in radians, with the
/// correction coefficient K (0: the plain spherical values).
void PolePolarCoordinates(double& Z, double& Azimuth, double Lon, double Lat, double PoleLon,
                          double PoleLat, double K);

} // namespace ovl
