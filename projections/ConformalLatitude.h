#pragma once
// The conformal latitude chi of a geodetic latitude phi and back, by their
// series in the third flattening n to n^6: on the Earth's ellipsoids within
// the rounding, at the cost of one sine and cosine, where the exact
// conversion takes a tangent, asinh, atanh and sinh (or Newton steps back).

#include <utility>

namespace ovl {

/// The two series of one ellipsoid. Values only; any thread.
class TConformalLatitude {
public:
    /// The series of the ellipsoid of eccentricity e (0 <= e < 1).
    explicit TConformalLatitude(double e);
    /// False where the ellipsoid is too flat for the series to hold at the
    /// rounding (n above 0.01; the Earth's is 0.0017): take the exact
    /// conversion then.
    bool Holds() const { return FHolds; }
    /// chi - phi of the latitude phi (radians) of the sine s and cosine c.
    double ToConformal(double s, double c) const;
    /// phi - chi of the conformal latitude chi (radians) of the sine s and
    /// cosine c.
    double ToGeodetic(double s, double c) const;
    /// The sine and cosine of x + d of those of x, for a small d (below
    /// 0.03, as chi - phi where the series hold): Taylor's terms to d^7
    /// leave 2e-17.
    static std::pair<double, double> SinCosShifted(double s, double c, double d);

private:
    bool FHolds;
    double FToConformal[6];
    double FToGeodetic[6];
};

} // namespace ovl
