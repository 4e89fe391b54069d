#include "projections/series/ConformalLatitude.h"

#include "projections/ProjectionParameters.h"
#include "projections/series/EllipsoidSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ovl::test {

// The series must give the conformal latitude of its definition, chi =
// atan(sinh psi) with the isometric latitude psi, and back, within the
// rounding from the equator to the poles on the Earth's ellipsoids; a much
// flatter ellipsoid is refused, and the sphere's conformal latitude is its
// own.
TEST(ConformalLatitude, AgreesWithTheIsometricLatitude)
{
    struct Case {
        double A, B;
        bool Holds;
    };
    for (const Case c : {Case{6378245, 6356863.0188, true}, Case{6378137, 6356752.314245, true},
                         Case{6370997, 6370997, true}, Case{6378137, 5000000, false}}) {
        SCOPED_TRACE(c.B);
        const double e = FirstEccentricity(c.A, c.B);
        const TConformalLatitude series(e);
        EXPECT_EQ(series.Holds(), c.Holds);
        if (!c.Holds)
            continue;
        for (const double lat : {-90.0, -89.9999, -60.0, -1e-9, 0.0, 12.5, 45.0, 77.7, 90.0}) {
            SCOPED_TRACE(lat);
            const double phi = lat * DegToRad;
            const double chi = std::atan(std::sinh(IsometricLatitude(e, phi)));
            const double s = std::sin(phi), cp = std::cos(phi);
            EXPECT_NEAR(phi + series.ToConformal(s, cp), chi, 4e-16) << lat;
            EXPECT_NEAR(chi + series.ToGeodetic(std::sin(chi), std::cos(chi)), phi, 4e-16) << lat;
            const auto [sc, cc] = TConformalLatitude::SinCosShifted(s, cp, chi - phi);
            EXPECT_NEAR(sc, std::sin(chi), 2e-16) << lat;
            EXPECT_NEAR(cc, std::cos(chi), 2e-16) << lat;
        }
    }
}

} // namespace ovl::test
