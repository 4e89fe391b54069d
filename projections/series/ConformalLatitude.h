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
    static std::pair<double, double> SinCosShifted(double s, double c, double d)
    {
        // Multiplications by the reciprocals: a division by 6 is no
        // multiplication to the compiler, and five in a row cost more
        // than the sine they replace.
        constexpr double i2 = 1.0 / 2, i6 = 1.0 / 6, i12 = 1.0 / 12, i20 = 1.0 / 20;
        constexpr double i30 = 1.0 / 30, i42 = 1.0 / 42;
        const double d2 = d * d;
        const double cd = 1 - d2 * i2 * (1 - d2 * i12 * (1 - d2 * i30));
        const double sd = d * (1 - d2 * i6 * (1 - d2 * i20 * (1 - d2 * i42)));
        return {s * cd + c * sd, c * cd - s * sd};
    }

private:
    bool FHolds;
    double FToConformal[6];
    double FToGeodetic[6];
};

} // namespace ovl
