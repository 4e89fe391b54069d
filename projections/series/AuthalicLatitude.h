#pragma once
// The geodetic latitude of a value of the ellipsoid's area function: the
// authalic latitude's series with its constants taken once, and a Newton
// step on the area function itself.

namespace ovl {

/// The inverse of AuthalicArea on one ellipsoid. Values only; any thread.
class TAuthalicLatitude {
public:
    /// The inverse on the ellipsoid of the minor semi-axis B (metres) and
    /// the eccentricity e (0 <= e < 1).
    TAuthalicLatitude(double B, double e);

    /// The latitude in radians, [-pi/2, pi/2], whose AuthalicArea is area
    /// (square metres; the nearest pole when none is; NaN for NaN): the
    /// authalic latitude's series to e^6 and Newton steps (one on the
    /// Earth's ellipsoids).
    double Latitude(double area) const;

private:
    double FB, FE, FB2;
    /// The area function at the north pole.
    double FPole;
    /// The series' coefficients of sin 2 beta, 4 beta and 6 beta.
    double FC1, FC2, FC3;
};

} // namespace ovl
