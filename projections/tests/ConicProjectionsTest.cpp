/*
 * Checks the conic projections against independent references: formulas evaluated here in long
 * double, the PROJ library, and the iterative inverse of the projections themselves. The objects
 * come from Made, which puts them into one frame with central meridian 30 and the pole image at
 * (100, 7000200); a test then changes only the parameters it is about. For forward values a
 * ConeCase pairs such an object with its cone constant, pole ordinate and radius law, and
 * ConePoint turns these into the expected image. Further tests pin the limit radii, the fallbacks
 * for degenerate parameters, the side on which southern cones put the poles, the refusal of bad
 * Earth models, and the stored properties.
 */
#include "base/streams/PropertyStreamBinary.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "projections/ProjectionParameters.h"
#include "projections/conic/Authalic1ConicProjection.h"
#include "projections/conic/Authalic2ConicProjection.h"
#include "projections/conic/Authalic3ConicProjection.h"
#include "projections/conic/AuthalicConicProjection.h"
#include "projections/conic/ConeConformalConicProjection.h"
#include "projections/conic/ConformalConicProjection.h"
#include "projections/conic/ConicCommon.h"
#include "projections/conic/Equidistant1ConicProjection.h"
#include "projections/conic/Equidistant2ConicProjection.h"
#include "projections/conic/Equidistant3ConicProjection.h"
#include "projections/conic/Equidistant4ConicProjection.h"
#include "projections/conic/Equidistant5ConicProjection.h"
#include "projections/conic/EquidistantConicProjection.h"
#include "projections/conic/Equidistortion1ConformalConicProjection.h"
#include "projections/conic/Equidistortion2ConformalConicProjection.h"
#include "projections/conic/Equidistortion2MinConformalConicProjection.h"
#include "projections/conic/Equidistortion2OvalConformalConicProjection.h"
#include "projections/conic/Equidistortion2RectConformalConicProjection.h"
#include "projections/conic/EquidistortionConformalConicProjection.h"
#include "projections/conic/LambertConformalConicProjection.h"
#include "projections/conic/PerspectiveConicProjection.h"
#include "projections/tests/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test::conic_projections_test {

namespace {

/// The expected image of (lon, lat) in the common frame.
TFlatPoint ConePoint(long double alpha, long double y0, long double lon0, long double rho,
                     long double lon, const TFlatPoint& origin)
{
    // The longitude difference is taken within +-180 degrees.
    const long double delta = alpha * Rad(std::remainder(lon - lon0, 360.0L));
    // With rho = 0 the longitude drops out and the image is (origin.X, y0 + origin.Y), the pole
    // image. A growing rho moves the point down from there, so y falls towards the equator of a
    // northern cone.
    return {static_cast<double>(rho * std::sin(delta) + origin.X),
            static_cast<double>(y0 - rho * std::cos(delta) + origin.Y)};
}

/// c U(lat)^-alpha of a northern cone, its limit at the poles (0 at the
/// north pole, the limit rhoMax at the south pole).
long double ConformalRho(const EarthL& e, long double c, long double a, long double rhoMax,
                         long double lat)
{
    // The poles are answered before the power is taken, since there the law is only a limit and U
    // need not give a usable number.
    if (lat >= 90)
        return 0;
    if (lat <= -90)
        return rhoMax;
    // The cap holds for a whole zone, not just the pole: with rhoMax taken at -85, each latitude
    // between -90 and -85 lands on the same limit circle.
    return std::min(c * std::pow(e.U(lat), -a), rhoMax);
}

// Builds a projection in the common frame. It returns the concrete type, so that callers can still
// use setters that only T has before the pointer is converted to TWorldProjection.
template <class T> std::unique_ptr<T> Made(double a, double b)
{
    auto p = std::make_unique<T>();
    p->SetEllipsoid(a, b);
    // The sphere is set along with the ellipsoid because some classes check it separately: the
    // authalic cone throws for a sphere of radius 0 even when its ellipsoid is good.
    p->SetSphere(a);
    p->SetCentralMeridian(30);
    p->SetPolarRadius(7000000);
    p->SetOrigin(100, 200);
    return p;
}

/// A class, its parameters and its formula evaluated independently.
struct ConeCase {
    std::string Name;
    std::function<std::unique_ptr<TWorldProjection>()> Make;
    // Alpha is the angle on the map per unit of longitude. Y0 is the ordinate of the pole image
    // before the origin is added, so it has to include the scale factor where the class applies
    // one to the polar radius.
    long double Alpha, Y0;
    // Takes the latitude in degrees and returns the distance from the pole image in map units.
    std::function<long double(long double lat)> Rho;
};

const std::vector<TModelPoint>& Points()
{
    // Covers both poles, the equator, points just off it, and wrapped longitudes. From meridian
    // 30, -180 is -210 degrees away and wraps to +150, the same as 180. The point at -150 is
    // exactly 180 degrees away; std::remainder leaves that at -180, so its image is expected on
    // the western side of the cut.
    static const std::vector<TModelPoint> points = {
        {30, 90}, {30, -90}, {30, 0},     {180, 0},       {-180, 45}, {45, 20},   {10, 60},
        {0, 50},  {60, 40},  {30, 0.001}, {-20, -0.0001}, {100, -60}, {-150, 75},
    };
    return points;
}

} // namespace

using ConicProjectionsTest = RememberedValuesTest;

TEST_F(ConicProjectionsTest, ForwardValuesFollowTheFormulas)
{
    // The same helper serves both Earth models: equal axes turn it into a sphere, for which the
    // sums below can use the simple spherical forms.
    const EarthL kr{KrasovskyA, KrasovskyB};
    const EarthL sp{Nominal, Nominal};
    const long double R = Nominal;
    std::vector<ConeCase> cases;

    {
        // Scale factor and a standard parallel below 0 (taken as 45): the
        // scale factor on the standard parallel.
        const long double a = std::sin(Rad(45)), c = 0.9996L * std::pow(kr.U(45), a) * kr.R(45) / a;
        // The scale factor enters three times: in c, in the limit 4 * c, and in the pole ordinate,
        // which becomes 7000000 * 0.9996 = 6997200 before the origin's 200 is added.
        cases.push_back({"Conformal",
                         [] {
                             auto p = Made<TConformalConicProjection>(KrasovskyA, KrasovskyB);
                             p->SetStandardParallel(-10);
                             p->SetScaleFactor(0.9996);
                             return p;
                         },
                         a, 7000000 * 0.9996L,
                         [=](long double lat) { return ConformalRho(kr, c, a, 4 * c, lat); }});
    }
    {
        const long double l1 = 20, l2 = 60;
        // The scale along a parallel is alpha * rho / R. Setting it equal at 20 and 60 gives
        // U(l1)^-a / R(l1) = U(l2)^-a / R(l2), and the logarithm of that solves to this quotient.
        const long double a =
            (std::log(kr.R(l1)) - std::log(kr.R(l2))) / (std::log(kr.U(l2)) - std::log(kr.U(l1)));
        // The scale of a conformal cone is smallest at the latitude whose sine is alpha. Choosing
        // c from that latitude makes the smallest scale exactly 1, so the two extreme parallels
        // share a scale above 1.
        const long double ln = std::asin(a) * 180 / PiL;
        const long double c = std::pow(kr.U(ln), a) * kr.R(ln) / a;
        // The law grows without bound towards the south pole, so the radius is frozen at its value
        // for latitude -85.
        const long double rhoMax = c * std::pow(kr.U(-85), -a);
        const auto rho = [=](long double lat) { return ConformalRho(kr, c, a, rhoMax, lat); };
        cases.push_back({"Equidistortion",
                         [] {
                             auto p = Made<TEquidistortionConformalConicProjection>(KrasovskyA,
                                                                                    KrasovskyB);
                             p->SetStandardParallels(20, 60);
                             return p;
                         },
                         a, 7000000, rho});
    }
    {
        // K = 4: main parallels 30 and 10 from the extreme parallels 20, 60.
        const long double la = 30, lb = 10;
        const long double a =
            (std::log(kr.R(la)) - std::log(kr.R(lb))) / (std::log(kr.U(lb)) - std::log(kr.U(la)));
        // This makes the scale 1 at parallel 30; because alpha equalises the two main parallels,
        // it is 1 at parallel 10 as well.
        const long double c = std::pow(kr.U(la), a) * kr.R(la) / a;
        const long double rhoMax = c * std::pow(kr.U(-85), -a);
        cases.push_back(
            {"Equidistortion2Oval",
             [] {
                 auto p =
                     Made<TEquidistortion2OvalConformalConicProjection>(KrasovskyA, KrasovskyB);
                 p->SetStandardParallels(20, 60);
                 return p;
             },
             a, 7000000, [=](long double lat) { return ConformalRho(kr, c, a, rhoMax, lat); }});
    }
    // The two Ks are alpha and the constant from which the sine is subtracted. As 1.5 exceeds
    // every sine, the root stays real; even at the north pole it is sqrt(0.5 * 2 / 0.6), about
    // 1.29, so the pole maps to an arc and not to a point.
    cases.push_back(
        {"Authalic sphere",
         [] {
             auto p = Made<TAuthalicConicProjection>(Nominal, Nominal);
             p->SetKs(0.6, 1.5);
             return p;
         },
         0.6L, 7000000,
         [=](long double lat) { return R * std::sqrt((1.5L - std::sin(Rad(lat))) * 2 / 0.6L); }});
    {
        // On the sphere S = R^2 sin, M = R phi, r = R cos.
        const auto S = [=](long double lat) { return R * R * std::sin(Rad(lat)); };
        const auto M = [=](long double lat) { return R * Rad(lat); };
        // The middle parallel is the mean of the extremes, (20 + 60) / 2 = 40.
        const long double m = 40, s = 20, n = 60;
        const long double rm2 = sp.R(m) * sp.R(m), rs2 = sp.R(s) * sp.R(s), rn2 = sp.R(n) * sp.R(n);
        // On an equal-area cone the squared scale along a parallel is 2 * alpha * (c - S) / R^2.
        // This alpha makes the squared scales at the middle and at the extreme parallels average
        // 1.
        const long double a3 =
            rm2 * (rs2 - rn2) / (rn2 * (S(m) - S(s)) + rm2 * (S(n) - S(s)) + rs2 * (S(n) - S(m)));
        // Follows from equal scales at 20 and 60, that is (c - S(s)) / rs2 = (c - S(n)) / rn2. It
        // doesn't depend on alpha, so the two constants can be computed in either order.
        const long double c3 = rs2 * (S(n) - S(s)) / (rs2 - rn2) + S(s);
        const auto twoParallels = [](auto p) {
            p->SetStandardParallels(20, 60);
            return p;
        };
        cases.push_back(
            {"Authalic3",
             [=] { return twoParallels(Made<TAuthalic3ConicProjection>(Nominal, Nominal)); }, a3,
             7000000, [=](long double lat) { return std::sqrt(2 / a3 * (c3 - S(lat))); }});
        const long double rs = sp.R(s), rn = sp.R(n);
        // Equal scales on the extreme parallels again, now for an equidistant cone: (c - M(s)) /
        // rs = (c - M(n)) / rn. The alpha given below then makes the scale 1 on parallel 50, which
        // is why this case also sets a single standard parallel.
        const long double c2 = (M(n) * rs - M(s) * rn) / (rs - rn);
        cases.push_back(
            {"Equidistant2",
             [=] {
                 auto p = twoParallels(Made<TEquidistant2ConicProjection>(Nominal, Nominal));
                 p->SetStandardParallel(50);
                 return p;
             },
             sp.R(50) / (c2 - M(50)), 7000000, [=](long double lat) { return c2 - M(lat); }});
        // Same idea as for Authalic3, but with the scales themselves: those at 40 and at the
        // extremes average 1.
        const long double a4 = 2 * sp.R(m) * (rs - rn) /
                               ((M(m) - M(s)) * rn + (M(n) - M(s)) * sp.R(m) + (M(n) - M(m)) * rs);
        // Algebraically the same constant as c2, only written from the southern parallel; the
        // Equidistant4 and Equidistant5 cases share it and differ in alpha alone.
        const long double c45 = (M(n) - M(s)) * rs / (rs - rn) + M(s);
        cases.push_back(
            {"Equidistant4",
             [=] { return twoParallels(Made<TEquidistant4ConicProjection>(Nominal, Nominal)); }, a4,
             7000000, [=](long double lat) { return c45 - M(lat); }});
        // Keeps the area of the zone between the extreme parallels. Per radian of longitude the
        // map area is alpha / 2 * (rho(s)^2 - rho(n)^2), and setting it equal to S(n) - S(s) gives
        // this alpha.
        const long double a5 =
            2 * (S(n) - S(s)) * (rs - rn) / ((M(n) - M(s)) * (M(n) - M(s)) * (rs + rn));
        cases.push_back(
            {"Equidistant5",
             [=] { return twoParallels(Made<TEquidistant5ConicProjection>(Nominal, Nominal)); }, a5,
             7000000, [=](long double lat) { return c45 - M(lat); }});
        // The defaults K1 = 0, K2 = 0.5: C = 0, alpha = 0.005, rho = -M.
        cases.push_back({"Equidistant defaults",
                         [=] { return Made<TEquidistantConicProjection>(Nominal, Nominal); },
                         0.005L, 7000000, [=](long double lat) { return -M(lat); }});
    }
    for (const ConeCase& fc : cases) {
        SCOPED_TRACE(fc.Name);
        auto p = fc.Make();
        for (const TModelPoint& m : Points()) {
            const TFlatPoint got = p->PointProject(m);
            // The meridian 30 and the origin (100, 200) repeat what Made sets; a change there has
            // to be made here too.
            const TFlatPoint want = ConePoint(fc.Alpha, fc.Y0, 30, fc.Rho(m.Y), m.X, {100, 200});
            // The tolerance is absolute up to 1 and relative beyond it, so an ordinate near
            // 7000000 may differ by about 7 units.
            EXPECT_NEAR(got.X, want.X, 1e-6 * std::max(1.0, std::fabs(want.X)))
                << m.X << " " << m.Y;
            EXPECT_NEAR(got.Y, want.Y, 1e-6 * std::max(1.0, std::fabs(want.Y)))
                << m.X << " " << m.Y;
        }
    }
}

TEST_F(ConicProjectionsTest, PerspectiveConeFollowsItsFormula)
{
    const EarthL kr{KrasovskyA, KrasovskyB};
    for (const double lat0 : {50.0, -40.0, 0.0}) {
        SCOPED_TRACE(lat0);
        auto p = Made<TPerspectiveConicProjection>(KrasovskyA, KrasovskyB);
        p->SetStandardParallel(lat0);
        p->SetDistance(12000000);
        // 0 is guarded to -0.001, a southern cone.
        const long double l0 = lat0 == 0 ? -0.001L : lat0;
        const long double nc = kr.N(l0), d = 12000000;
        // Radius of the image of a parallel. The captures are by reference, which is fine only
        // because the lambda is used inside this loop pass.
        const auto rho = [&](long double lat) {
            const long double q = nc * std::cos(Rad(lat)) + d;
            const long double a = d * std::sin(Rad(lat)) * std::cos(Rad(l0)) - q * kr.Cot(l0);
            const long double b = d * std::sin(Rad(lat)) * std::sin(Rad(l0)) - q;
            return nc * std::sqrt(a * a + b * b) /
                   (q * std::cos(Rad(l0)) + nc * std::sin(Rad(lat)) * std::sin(Rad(l0)));
        };
        // Makes the scale 1 on the standard parallel: nc * cos(l0) is the radius of that parallel
        // on the ellipsoid, and rho(l0) its radius on the map.
        const long double alpha = nc * std::cos(Rad(l0)) / rho(l0);
        // Rho comes out as a positive length for both hemispheres, so the direction needs its own
        // sign: a southern cone opens upwards, with its points above the ordinate 7000200.
        const long double sign = l0 > 0 ? 1 : -1;
        for (const TModelPoint& m : Points()) {
            const TFlatPoint got = p->PointProject(m);
            const long double delta = alpha * Rad(std::remainder(m.X - 30.0L, 360.0L));
            const long double r = rho(m.Y);
            EXPECT_NEAR(got.X, static_cast<double>(r * std::sin(delta) + 100), 1e-3);
            EXPECT_NEAR(got.Y, static_cast<double>(7000200 - sign * r * std::cos(delta)), 1e-3);
        }
    }
}

TEST_F(ConicProjectionsTest, SameProjectionsAsProj)
{
    struct ProjCase {
        std::string Name;
        std::function<std::unique_ptr<TWorldProjection>()> Make;
        // A PROJ string that must describe the same projection as Make, including the Earth's size
        // and the central meridian 30 set by Made. The cases reset the origin to (0, 0) because
        // the strings give no false easting.
        std::string Definition;
    };
    const std::vector<ProjCase> cases = {
        {"Lambert / lcc",
         [] {
             auto p = Made<TLambertConformalConicProjection>(KrasovskyA, KrasovskyB);
             p->SetStandardParallel(52);
             p->SetOrigin(0, 0);
             return p;
         },
         "+proj=lcc +lat_1=52 +lat_0=0 +lon_0=30 +a=6378245 +b=6356863.0188"},
        {"Lambert south / lcc",
         [] {
             auto p = Made<TLambertConformalConicProjection>(KrasovskyA, KrasovskyB);
             p->SetStandardParallel(-35);
             p->SetOrigin(0, 0);
             return p;
         },
         "+proj=lcc +lat_1=-35 +lat_0=0 +lon_0=30 +a=6378245 +b=6356863.0188"},
        {"Cone / lcc",
         [] {
             // The power law's cot(45 + lat/2) is the sphere's isometric
             // factor: the same projection as lcc on the sphere only.
             auto p = Made<TConeConformalConicProjection>(Nominal, Nominal);
             p->SetStandardParallel(60);
             p->SetOrigin(0, 0);
             return p;
         },
         "+proj=lcc +lat_1=60 +lat_0=90 +lon_0=30 +y_0=7000000 +R=6370997"},
        {"Authalic1 / aea",
         [] {
             auto p = Made<TAuthalic1ConicProjection>(Nominal, Nominal);
             p->SetStandardParallel(45);
             p->SetOrigin(0, 0);
             return p;
         },
         "+proj=aea +lat_1=45 +lat_2=45 +lat_0=0 +lon_0=30 +R=6370997"},
        {"Authalic2 / aea",
         [] {
             auto p = Made<TAuthalic2ConicProjection>(Nominal, Nominal);
             p->SetStandardParallels(30, 60);
             p->SetOrigin(0, 0);
             return p;
         },
         "+proj=aea +lat_1=30 +lat_2=60 +lat_0=0 +lon_0=30 +R=6370997"},
        {"Equidistant1 / eqdc",
         [] {
             auto p = Made<TEquidistant1ConicProjection>(Nominal, Nominal);
             p->SetStandardParallel(40);
             p->SetOrigin(0, 0);
             return p;
         },
         "+proj=eqdc +lat_1=40 +lat_2=40 +lat_0=0 +lon_0=30 +R=6370997"},
        {"Equidistant3 / eqdc",
         [] {
             auto p = Made<TEquidistant3ConicProjection>(Nominal, Nominal);
             p->SetStandardParallels(20, 60);
             p->SetOrigin(0, 0);
             return p;
         },
         "+proj=eqdc +lat_1=20 +lat_2=60 +lat_0=0 +lon_0=30 +R=6370997"},
    };
    // PROJ's origin is the equator's image on the central meridian; ours is
    // fixed by the polar radius, so y is compared relative to that point.
    const TModelPoint reference{30, 0};
    // All latitudes are northern; the loop mirrors them for the southern Lambert case, so that its
    // points stay on the side of its standard parallel.
    const std::vector<TModelPoint> points = {{30, 45}, {10, 60},  {70, 20}, {-10, 75},
                                             {60, 5},  {0, 50.5}, {45, 35}};
    for (const ProjCase& pc : cases) {
        SCOPED_TRACE(pc.Name + ": " + pc.Definition);
        ProjOracle oracle(pc.Definition);
        // Without a valid oracle the comparisons mean nothing, so this ends the whole test,
        // including the cases still to come.
        ASSERT_TRUE(oracle.Valid());
        auto p = pc.Make();
        const double ours0 = p->PointProject(reference).Y;
        const double theirs0 = oracle.Forward(reference).Y;
        for (TModelPoint m : points) {
            // The name is part of the condition, so a new case with a negative parallel is
            // mirrored only if its name contains "south".
            if (p->StandardParallel() < 0 && pc.Name.find("south") != std::string::npos)
                m.Y = -m.Y;
            const TFlatPoint ours = p->PointProject(m);
            const TFlatPoint theirs = oracle.Forward(m);
            EXPECT_NEAR(ours.X, theirs.X, 1e-3) << m.X << " " << m.Y;
            EXPECT_NEAR(ours.Y - ours0, theirs.Y - theirs0, 1e-3) << m.X << " " << m.Y;
            // Both inverses come back to the point; 1 mm on the ground is
            // about 1e-8 degrees.
            const TModelPoint back = p->PointUnproject(ours);
            // Each inverse gets its own library's forward result. The constant shift in y between
            // the two frames therefore cancels, and the returned degrees can be compared directly.
            const TModelPoint theirsBack = oracle.Inverse(theirs);
            EXPECT_NEAR(back.X, theirsBack.X, 1e-7);
            EXPECT_NEAR(back.Y, theirsBack.Y, 1e-7);
        }
    }
}

TEST_F(ConicProjectionsTest, LimitsAndPoleImages)
{
    // The tangent cone with parallel 0 works as with 45; 90 lands on the
    // pole image and -90 on rhoMax.
    auto cone = Made<TConeConformalConicProjection>(KrasovskyA, KrasovskyB);
    auto cone45 = Made<TConeConformalConicProjection>(KrasovskyA, KrasovskyB);
    cone->SetStandardParallel(0);
    cone45->SetStandardParallel(45);
    // Exact equality is intended: once 0 has been replaced by 45, both objects do the same
    // arithmetic on the same numbers.
    for (const TModelPoint& m : Points()) {
        EXPECT_EQ(cone->PointProject(m).X, cone45->PointProject(m).X);
        EXPECT_EQ(cone->PointProject(m).Y, cone45->PointProject(m).Y);
    }
    // Longitude 70 instead of 30 shows that the pole image doesn't depend on the meridian.
    const TFlatPoint pole = cone->PointProject({70, 90});
    EXPECT_NEAR(pole.X, 100, 1e-9);
    EXPECT_NEAR(pole.Y, 7000200, 1e-9);
    const EarthL kr{KrasovskyA, KrasovskyB};
    const long double a = std::sin(Rad(45));
    const long double c = std::pow(kr.U(45), a) * kr.R(45) / a;
    const long double rhoMax = c * std::pow(kr.U(-85), -a);
    EXPECT_NEAR(cone->PointProject({30, -90}).Y, static_cast<double>(7000200 - rhoMax), 1e-3);
    // Beyond rhoMax the image stays on it.
    EXPECT_EQ(cone->PointProject({30, -89}).Y, cone->PointProject({30, -90}).Y);

    // The conformal cone caps -90 at 4c, c the radius of the equator.
    auto conformal = Made<TConformalConicProjection>(KrasovskyA, KrasovskyB);
    // Parallel 0 is taken as 45 here too, so with scale factor 1 the c computed above for the
    // other cone also serves this one.
    conformal->SetStandardParallel(0);
    conformal->SetScaleFactor(1);
    const double c4 = static_cast<double>(4 * c);
    EXPECT_NEAR(conformal->PointProject({30, -90}).Y, 7000200 - c4, 1e-3);
}

TEST_F(ConicProjectionsTest, DegenerateParametersTakeTheFallbacks)
{
    // Equal extreme parallels leave alpha = 0/0: it falls back to 0, c (a
    // division by alpha) to r(0), and every point collapses onto one point
    // below the pole image.
    auto eq = Made<TEquidistortionConformalConicProjection>(KrasovskyA, KrasovskyB);
    // With alpha 0 the sine term vanishes and the power is 1, so rho equals c = r(0) = 6378245
    // everywhere. Each point then lands on x = 100, y = 7000200 - 6378245 = 621955.
    eq->SetStandardParallels(40, 40);
    for (const TModelPoint& m : Points()) {
        if (m.Y == 90)
            continue; // the pole image itself
        const TFlatPoint f = eq->PointProject(m);
        EXPECT_NEAR(f.X, 100, 1e-6);
        EXPECT_NEAR(f.Y, 7000200 - KrasovskyA, 1e-6);
    }
    // A negative square root puts the point on the pole image.
    auto authalic = Made<TAuthalicConicProjection>(Nominal, Nominal);
    // At latitude 60 the radicand contains 0.1 - 0.866, which is negative; the radius falls back
    // to 0 and gives the pole image exactly.
    authalic->SetKs(0.5, 0.1);
    const TFlatPoint f = authalic->PointProject({50, 60});
    EXPECT_EQ(f.X, 100);
    EXPECT_EQ(f.Y, 7000200);
    // Standard parallel 0.0005 is guarded to 0.001.
    auto e1 = Made<TEquidistant1ConicProjection>(Nominal, Nominal);
    auto e1g = Made<TEquidistant1ConicProjection>(Nominal, Nominal);
    e1->SetStandardParallel(0.0005);
    e1g->SetStandardParallel(0.001);
    EXPECT_EQ(e1->PointProject({40, 10}).X, e1g->PointProject({40, 10}).X);
}

// A southern cone has its apex at the south pole and the north pole at its
// limit radius: the pole images must continue the images next to them.
TEST_F(ConicProjectionsTest, SouthernConformalConesMapPolesToTheirOwnSide)
{
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TWorldProjection>()> Make;
    };
    const TCase cases[] = {
        {"Lambert",
         [] {
             auto p = Made<TLambertConformalConicProjection>(KrasovskyA, KrasovskyB);
             p->SetStandardParallel(-60);
             return p;
         }},
        {"Cone",
         [] {
             auto p = Made<TConeConformalConicProjection>(Nominal, Nominal);
             p->SetStandardParallel(-50);
             return p;
         }},
        {"Equidistortion",
         [] {
             auto p = Made<TEquidistortionConformalConicProjection>(Nominal, Nominal);
             p->SetStandardParallels(-60, -30);
             return p;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto p = c.Make();
        const TFlatPoint apex = p->PointProject({30, -90});
        // This is only about 1 cm from the pole on the ground, but near the apex the radius
        // shrinks as a power below 1 of that distance. The gap on the map is thus some units wide,
        // hence the bound of 10.
        const TFlatPoint nearApex = p->PointProject({30, -89.9999999});
        EXPECT_LT(std::hypot(apex.X - nearApex.X, apex.Y - nearApex.Y), 10);
        // The far pole lies on the limit radius, and 89.99 should already be held there as well.
        // That is why these two images must agree to 1e-6 and not merely come close.
        const TFlatPoint farPole = p->PointProject({30, 90});
        const TFlatPoint nearFarPole = p->PointProject({30, 89.99});
        EXPECT_NEAR(farPole.X, nearFarPole.X, 1e-6);
        EXPECT_NEAR(farPole.Y, nearFarPole.Y, 1e-6);
    }
}

TEST_F(ConicProjectionsTest, EarthModelCheckedBeforeAnyPoint)
{
    // The first axis is shorter than the second, which the projection must refuse.
    auto lambert = Made<TLambertConformalConicProjection>(6356000, 6378000);
    // Recognisable values: if they survive the throw, the Earth model was checked before any
    // output was written.
    TFlatPoint out{1, 2};
    const TModelPoint in{10, 20};
    EXPECT_THROW(lambert->Project(1, &in, &out), EProjectionError);
    EXPECT_EQ(out.X, 1);
    auto authalic = Made<TAuthalicConicProjection>(Nominal, Nominal);
    authalic->SetSphere(0);
    EXPECT_THROW(authalic->Project(1, &in, &out), EProjectionError);
    EXPECT_EQ(out.Y, 2);
    // The sphere is made valid again so that the last call tests only the empty count, which must
    // neither throw nor touch the output.
    authalic->SetSphere(Nominal);
    authalic->Project(0, &in, &out);
    EXPECT_EQ(out.X, 1);
}

TEST_F(ConicProjectionsTest, OwnStoredKeys)
{
    TEquidistortion2RectConformalConicProjection rect;
    EXPECT_TRUE(rect.NoParams());
    EXPECT_EQ(rect.ControlCoefficient(), 5);
    EXPECT_EQ(StoredItemCount(rect), 1); // "K1" = 5 differs from 7
    // This class starts with the value that counts as its default, so a fresh object stores
    // nothing.
    EXPECT_EQ(StoredItemCount(TEquidistortion2MinConformalConicProjection()), 0);
    TBytesStream empty;
    TPropertyStreamBinary stream(BorrowStream(empty), "");
    stream.OpenRoot();
    // An absent key loads as the stored default 7, not as the 5 of a fresh object. That is why the
    // 5 has to be written out, as the count of one item above shows.
    rect.LoadFrom(stream);
    EXPECT_EQ(rect.ControlCoefficient(), 7);

    TEquidistortion2ConformalConicProjection k;
    // In this class the property ppK1 sets the control coefficient; the inherited K1 must keep the
    // value it has in a fresh object.
    k.SetProperty(ProjectionPropertyId(ppK1), 3.5);
    EXPECT_EQ(k.ControlCoefficient(), 3.5);
    EXPECT_EQ(k.K1(), TEquidistortion2ConformalConicProjection().K1());
    std::unique_ptr<TProjection> copy = k.Copy();
    EXPECT_EQ(static_cast<TEquidistortion2ConformalConicProjection&>(*copy).ControlCoefficient(),
              3.5);

    TPerspectiveConicProjection perspective;
    EXPECT_EQ(StoredItemCount(perspective), 0);
    // Any distance other than the default 10000000 has to be stored, and must also survive Copy.
    perspective.SetProperty(ProjectionPropertyId(ppDistance), 9000000);
    EXPECT_EQ(StoredItemCount(perspective), 1);
    copy = perspective.Copy();
    EXPECT_EQ(static_cast<TPerspectiveConicProjection&>(*copy).Distance(), 9000000);
    // Own rows are not remembered for new projections.
    EXPECT_EQ(TPerspectiveConicProjection().Distance(), 10000000);
}

namespace {

// Gives each class the same function signature returning the base type, so that its address can be
// passed as a Make below.
template <class T> std::unique_ptr<TWorldProjection> MadeCone()
{
    return Made<T>(KrasovskyA, KrasovskyB);
}

/// Every class of a cone law with the parameters it is made with here,
/// northern and southern.
std::vector<std::pair<std::string, std::function<std::unique_ptr<TWorldProjection>()>>>
ConeLawCases()
{
    using Make = std::function<std::unique_ptr<TWorldProjection>()>;
    std::vector<std::pair<std::string, Make>> cases;
    // Expands one class into four cases, both hemispheres on both Earth models, so the 16 classes
    // below give 64 cases.
    const auto add = [&](const std::string& name, Make make) {
        for (const bool southern : {false, true})
            for (const bool sphere : {false, true})
                cases.emplace_back(name + (southern ? " south" : " north") +
                                       (sphere ? " sphere" : " ellipsoid"),
                                   [=] {
                                       // The inner lambda captures by value because it runs long
                                       // after add has returned, when its parameter and the loop
                                       // variables no longer exist.
                                       auto p = make();
                                       // Only the ellipsoid is replaced; the sphere radius remains
                                       // the KrasovskyA given by Made.
                                       if (sphere)
                                           p->SetEllipsoid(Nominal, Nominal);
                                       if (southern) {
                                           // Both the single parallel and the pair are set, so the
                                           // same code serves classes that use either.
                                           p->SetStandardParallel(-50);
                                           p->SetStandardParallels(-65, -25);
                                       } else {
                                           p->SetStandardParallel(50);
                                           p->SetStandardParallels(25, 65);
                                       }
                                       return p;
                                   });
    };
    add("Conformal", &MadeCone<TConformalConicProjection>);
    add("Lambert", &MadeCone<TLambertConformalConicProjection>);
    add("Cone", &MadeCone<TConeConformalConicProjection>);
    add("Equidistortion", &MadeCone<TEquidistortionConformalConicProjection>);
    add("Equidistortion1", &MadeCone<TEquidistortion1ConformalConicProjection>);
    add("Equidistortion2", &MadeCone<TEquidistortion2ConformalConicProjection>);
    add("Authalic", &MadeCone<TAuthalicConicProjection>);
    add("Authalic1", &MadeCone<TAuthalic1ConicProjection>);
    add("Authalic2", &MadeCone<TAuthalic2ConicProjection>);
    add("Authalic3", &MadeCone<TAuthalic3ConicProjection>);
    add("Equidistant", &MadeCone<TEquidistantConicProjection>);
    add("Equidistant1", &MadeCone<TEquidistant1ConicProjection>);
    add("Equidistant2", &MadeCone<TEquidistant2ConicProjection>);
    add("Equidistant3", &MadeCone<TEquidistant3ConicProjection>);
    add("Equidistant4", &MadeCone<TEquidistant4ConicProjection>);
    add("Equidistant5", &MadeCone<TEquidistant5ConicProjection>);
    return cases;
}

} // namespace

// The cones invert in closed form: the answer must be the iterative
// inverse's over the whole map, at the poles, the apex, the cut opposite
// the central meridian and the limit of the far pole, and nothing may come
// back for a point off the map.
TEST_F(ConicProjectionsTest, ClosedInverseEndsWhereTheIterativeOneDoes)
{
    // Forms 8 * 14 = 112 points. The longitudes 210 and -150 are the same meridian, exactly on the
    // cut, with 209.99 just beside it; latitude -84.9 lies just inside the -85 limit that some
    // northern cones have.
    std::vector<TModelPoint> points;
    for (const double lon : {30.0, 31.0, 75.0, -60.0, 150.0, 209.99, 210.0, -150.0})
        for (const double lat : {-90.0, -90 + 1e-5, -84.9, -60.0, -30.0, -1e-9, 0.0, 1e-9, 20.0,
                                 45.0, 70.0, 89.0, 90 - 1e-5, 90.0})
            points.push_back({lon, lat});
    for (const auto& [name, make] : ConeLawCases()) {
        SCOPED_TRACE(name);
        auto p = make();
        ExpectClosedInverseAsIterative(*p, points);
        // Off the map: opposite the central meridian about the pole (the
        // gap of the cut), and far beyond the equator along it.
        const TFlatPoint pole = p->PointProject({30, p->StandardParallel() > 0 ? 90.0 : -90.0});
        const TFlatPoint equator = p->PointProject({30, 0});
        // Mirrors the equator's image through the pole image. With the pole at y = 7000200 and the
        // equator at 600000, for example, the point is at y = 13400400.
        const TFlatPoint offCut{2 * pole.X - equator.X, 2 * pole.Y - equator.Y};
        const TFlatPoint farOff{pole.X + 50 * (equator.X - pole.X),
                                pole.Y + 50 * (equator.Y - pole.Y)};
        for (const TFlatPoint& off : {offCut, farOff}) {
            SCOPED_TRACE(testing::Message() << off.X << " " << off.Y);
            // The iteration is the judge: the closed inverse must return an undefined value
            // exactly when the iteration does. If the iteration finds a point here, the closed
            // form has to find one too.
            const bool iteratedMisses = IsUndefinedValue(p->InvertByIteration(off).X);
            EXPECT_EQ(IsUndefinedValue(p->PointUnproject(off).X), iteratedMisses)
                << off.X << " " << off.Y;
        }
    }
}

} // namespace ovl::test::conic_projections_test
