#include "projections/series/EllipsoidSeries.h"

#include "projections/ProjectionParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <geodesic.h>
#include <numbers>

namespace ovl::test {

namespace {

constexpr double Krasovsky[2] = {6378245, 6356863.0188};

} // namespace

TEST(EllipsoidSeries, OnASphere)
{
    const double r = 6370997;
    for (double lat : {-60.0, 0.0, 30.0, 89.0}) {
        SCOPED_TRACE(lat);
        const double phi = lat * DegToRad;
        EXPECT_EQ(FirstEccentricity(r, r), 0);
        EXPECT_DOUBLE_EQ(PrimeVerticalRadius(r, r, lat), r);
        EXPECT_NEAR(ParallelRadius(r, r, lat), r * std::cos(phi), 1e-6);
        EXPECT_NEAR(IsometricLatitudeFactor(r, r, lat), std::tan(std::numbers::pi / 4 + phi / 2),
                    1e-12);
        EXPECT_NEAR(AuthalicAreaFunction(r, r, lat), r * r * std::sin(phi), 1e-3);
        EXPECT_NEAR(MeridianArcLength(r, r, lat), r * phi, 1e-6);
    }
}

TEST(EllipsoidSeries, OnKrasovsky)
{
    const auto [a, b] = Krasovsky;
    EXPECT_NEAR(FirstEccentricitySqr(a, b), 0.0066934216, 1e-10);
    EXPECT_NEAR(MeridianArcLength(a, b, 90), 10002137.50, 0.005);
    EXPECT_NEAR(MeridianArcLength(a, b, -90), -10002137.50, 0.005);
    // One degree of latitude at 45 degrees is about 111.1 km.
    EXPECT_NEAR(MeridianArcLength(a, b, 45.5) - MeridianArcLength(a, b, 44.5), 111136, 5);
    EXPECT_NEAR(PrimeVerticalRadius(a, b, 0), a, 1e-6);
    EXPECT_GT(PrimeVerticalRadius(a, b, 90), a);
}

TEST(GeodesicDirect, SpecialCases)
{
    double lon = 1, lat = 2, back = 3;
    EXPECT_TRUE(SolveGeodesicDirect(lon, lat, back, 0, 0, 10, 20, 45, 0));
    EXPECT_EQ(lon, 10);
    EXPECT_EQ(lat, 20);
    EXPECT_EQ(back, 0);

    lon = lat = back = 7;
    EXPECT_FALSE(SolveGeodesicDirect(lon, lat, back, 0, 6356863, 10, 20, 45, 1000));
    EXPECT_FALSE(SolveGeodesicDirect(lon, lat, back, 6378245, -1, 10, 20, 45, 1000));
    EXPECT_EQ(lon, 7);
    EXPECT_EQ(lat, 7);
    EXPECT_EQ(back, 7);
}

TEST(GeodesicDirect, KnownEnds)
{
    struct Case {
        const char* Name;
        double A, B, Lon1, Lat1, Azimuth, Distance;
        double Lon2, Lat2, Back;
        double Tolerance;
    };
    const double r = 6370997;
    const auto [ka, kb] = Krasovsky;
    const Case cases[] = {
        {"quarter equator", r, r, 0, 0, 90, r * std::numbers::pi / 2, 90, 0, 270, 1e-9},
        {"north along a meridian", ka, kb, 30, 0, 0, MeridianArcLength(ka, kb, 60), 30, 60, 180,
         1e-7},
        {"along a meridian south", ka, kb, 30, 45, 180, MeridianArcLength(ka, kb, 45), 30, 0, 0,
         1e-7},
        {"westwards on the equator", r, r, 10, 0, 270, r * std::numbers::pi / 18, 0, 0, 90, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        double lon = 0, lat = 0, back = 0;
        ASSERT_TRUE(
            SolveGeodesicDirect(lon, lat, back, c.A, c.B, c.Lon1, c.Lat1, c.Azimuth, c.Distance))
            << c.Name;
        EXPECT_NEAR(lon, c.Lon2, c.Tolerance) << c.Name;
        EXPECT_NEAR(lat, c.Lat2, c.Tolerance) << c.Name;
        EXPECT_NEAR(back, c.Back, 1e-6) << c.Name;
    }
}

// A geodesic along a meridian for the meridian's arc to a pole ends on that
// pole, however the last bit rounds: the north pole's latitude must not turn
// into the south pole's.
TEST(GeodesicDirect, EndsOnThePoleItRunsTo)
{
    const auto [ka, kb] = Krasovsky;
    for (const double lat1 : {-30.0, 0.0, 50.0, 89.0}) {
        SCOPED_TRACE(lat1);
        for (const double north : {1.0, -1.0}) {
            SCOPED_TRACE(north);
            // From north * lat1 to the pole north * 90, and a few roundings
            // of that length (the first one Postel's projection met).
            const double arc = MeridianArcLength(ka, kb, 90) - MeridianArcLength(ka, kb, lat1);
            for (const double distance :
                 {arc, std::nextafter(arc, 0.0), std::nextafter(arc, 1e9), 4461193.0299270796}) {
                SCOPED_TRACE(distance);
                double lon = 0, lat = 0, back = 0;
                ASSERT_TRUE(SolveGeodesicDirect(lon, lat, back, ka, kb, 177, north * lat1,
                                                north > 0 ? 0 : 180, distance))
                    << lat1 << " " << north;
                if (distance == arc) {
                    EXPECT_NEAR(lat, north * 90, 1e-7) << lat1 << " " << north;
                }
                EXPECT_GT(lat * north, 0) << lat1 << " " << north << " " << distance;
            }
        }
    }
}

TEST(GeodesicDirect, NearAntipodalEndsTerminate)
{
    // Half the equator on the ellipsoid runs past the antipode; whatever the
    // series does there, the routine answers (settled or not) and a settled
    // answer is a point on the globe.
    const auto [a, b] = Krasovsky;
    for (double distance : {20003931.0, 20015000.0, 20037000.0}) {
        SCOPED_TRACE(distance);
        double lon = 0, lat = 0, back = 0;
        if (SolveGeodesicDirect(lon, lat, back, a, b, 0, 0.5, 90, distance)) {
            EXPECT_GE(lon, -180);
            EXPECT_LT(lon, 180);
            EXPECT_GE(back, 0);
            EXPECT_LT(back, 360);
        }
    }
}

TEST(PolePolarCoordinates, PoleAndNorthPole)
{
    double z = 1, azimuth = 1;
    PolePolarCoordinates(z, azimuth, 40, 50, 40, 50, 0);
    EXPECT_NEAR(z, 0, 1e-7);
    EXPECT_EQ(azimuth, 0);

    for (double lon : {-120.0, 0.0, 30.0, 170.0}) {
        SCOPED_TRACE(lon);
        const double lat = 35;
        PolePolarCoordinates(z, azimuth, lon, lat, 10, 90, 0);
        const double delta = (lon - 10) * DegToRad;
        EXPECT_NEAR(z, (90 - lat) * DegToRad, 1e-12) << lon;
        EXPECT_NEAR(azimuth, std::atan2(std::sin(delta), -std::cos(delta)), 1e-12) << lon;
    }
}

TEST(PolePolarCoordinates, OnTheEllipsoidNearThePoleFollowTheGeodesic)
{
    // With K = e^2 the distance Z N(pole) and the azimuth are those of the
    // geodesic from the pole to first order in e^2: within a millimetre of
    // PROJ's geodesic for points up to ten metres away, also a centimetre
    // and a millimetre away, where 1 - cos Z is lost to rounding.
    const auto [a, b] = Krasovsky;
    geod_geodesic g;
    geod_init(&g, a, 1 - b / a);
    const double e2 = FirstEccentricitySqr(a, b);
    for (const double poleLat : {90.0, 61.5, 0.0, -45.0, -90.0}) {
        SCOPED_TRACE(poleLat);
        const double poleLon = 37.5;
        double z = 1, azimuth = 1;
        PolePolarCoordinates(z, azimuth, poleLon, poleLat, poleLon, poleLat, e2);
        EXPECT_EQ(z, 0) << poleLat;
        EXPECT_EQ(azimuth, 0) << poleLat;
        const double n = PrimeVerticalRadius(a, b, poleLat);
        for (const double distance : {1e-3, 1e-2, 1.0, 10.0}) {
            SCOPED_TRACE(distance);
            for (const double toward : {0.0, 45.0, 170.0, 260.0}) {
                SCOPED_TRACE(toward);
                double lat = 0, lon = 0, back = 0;
                geod_direct(&g, poleLat, poleLon, toward, distance, &lat, &lon, &back);
                // At a geographic pole the azimuth is the direction of the
                // point's meridian (atan2(sin dLon, -cos dLon) on the north
                // pole, dLon on the south one).
                const double dLon = (lon - poleLon) * DegToRad;
                const double expected = poleLat == 90 ? std::atan2(std::sin(dLon), -std::cos(dLon))
                                        : poleLat == -90 ? dLon
                                                         : toward * DegToRad;
                PolePolarCoordinates(z, azimuth, lon, lat, poleLon, poleLat, e2);
                const double dx = z * n * std::sin(azimuth) - distance * std::sin(expected);
                const double dy = z * n * std::cos(azimuth) - distance * std::cos(expected);
                EXPECT_LT(std::hypot(dx, dy), 1e-3)
                    << poleLat << " " << distance << " m toward " << toward;
            }
        }
    }
}

// The latitude of an area must give that area back (0.1 mm of northing on
// a cylinder of the equator's radius), from the equator to next to the
// poles (whose latitude the area no longer tells), on the sphere, the Earth's ellipsoids and a much
// flatter one, where its start is far from the root; areas beyond a pole give the pole.
TEST(EllipsoidSeries, LatitudeOfAuthalicAreaGivesTheAreaBack)
{
    struct Case {
        double A, B;
    };
    for (const Case c : {Case{6370997, 6370997}, Case{Krasovsky[0], Krasovsky[1]},
                         Case{6378137, 6356752.314245}, Case{6378137, 5000000}}) {
        SCOPED_TRACE(c.B);
        const double e = FirstEccentricity(c.A, c.B);
        for (const double lat :
             {-90.0, -89.9999999, -75.0, -1e-9, 0.0, 1e-7, 33.3, 60.0, 89.99, 89.9999999, 90.0}) {
            SCOPED_TRACE(lat);
            const double area = AuthalicArea(c.B, e, std::sin(lat * DegToRad));
            const double phi = LatitudeOfAuthalicArea(c.B, e, area);
            EXPECT_NEAR(AuthalicArea(c.B, e, std::sin(phi)), area, 1e-4 * c.A) << lat;
            // Within 1e-7 degrees of a pole the area differs from the
            // pole's by less than its rounding: no latitude to tell.
            if (std::fabs(lat) < 89.999) {
                EXPECT_NEAR(phi * RadToDeg, lat, 1e-9) << lat;
            }
        }
        const double pole = AuthalicArea(c.B, e, 1);
        EXPECT_EQ(LatitudeOfAuthalicArea(c.B, e, 1.5 * pole), std::numbers::pi / 2);
        EXPECT_EQ(LatitudeOfAuthalicArea(c.B, e, -pole), -std::numbers::pi / 2);
        EXPECT_TRUE(std::isnan(LatitudeOfAuthalicArea(c.B, e, std::nan(""))));
    }
}

} // namespace ovl::test
