#pragma once
// The geodesics that leave one point of an ellipsoid, by Vincenty's direct
// solution: what depends on the start alone is taken once, so that an end
// costs only the series of its own azimuth and the iteration in its arc.

namespace ovl {

/// Geodesics from one start on one ellipsoid. Values only; any thread.
class TGeodesicFromPoint {
public:
    /// Geodesics from (Lon1, Lat1), degrees, on the ellipsoid of the axes A
    /// and B, metres (A >= B > 0; Valid tells).
    TGeodesicFromPoint(double A, double B, double Lon1, double Lat1);

    /// True when both axes are positive.
    bool Valid() const { return FValid; }

    /// The end of the geodesic that leaves the start with the azimuth whose
    /// sine and cosine are SinAzimuth and CosAzimuth (clockwise from north)
    /// and runs Distance metres: Lon2 in [-180, 180), Lat2, degrees, and
    /// where BackAzimuth is given the azimuth at the end back to the start
    /// in [0, 360). A distance of 0 answers the start (back azimuth 0).
    /// False, writing nothing, when the axes are not valid or when the
    /// iteration does not settle (near-antipodal ends).
    bool End(double SinAzimuth, double CosAzimuth, double Distance, double& Lon2, double& Lat2,
             double* BackAzimuth = nullptr) const;

private:
    bool FValid;
    double FB;
    /// Flattening and (A^2 - B^2) / B^2.
    double FF, FEp2;
    double FLon1, FLat1;
    /// The start's longitude, radians.
    double FLambda1;
    /// The reduced latitude of the start: tangent, sine and cosine.
    double FTanU1, FSinU1, FCosU1;
};

} // namespace ovl
