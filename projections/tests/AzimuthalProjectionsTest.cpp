#include "projections/ProjectionParameters.h"
#include "projections/azimuthal/Authalic1AzimuthalProjection.h"
#include "projections/azimuthal/AuthalicAzimuthalProjection.h"
#include "projections/azimuthal/Azimuthal1Projection.h"
#include "projections/azimuthal/AzimuthalProjection.h"
#include "projections/azimuthal/EllipsoidConformalAzimuthalProjection.h"
#include "projections/azimuthal/GnomonicAzimuthalProjection.h"
#include "projections/azimuthal/LairAzimuthalProjection.h"
#include "projections/azimuthal/OrthographicAzimuthalProjection.h"
#include "projections/azimuthal/OvalConformalAzimuthalProjection.h"
#include "projections/azimuthal/PoleConformalAzimuthalProjection.h"
#include "projections/azimuthal/SphereConformalAzimuthalProjection.h"
#include "projections/azimuthal/StereographicAzimuthalProjection.h"
#include "projections/series/EllipsoidSeries.h"
#include "projections/tests/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test {

namespace {

template <class T> std::unique_ptr<T> AboutPole(double lat, double lon, double rotation = 0)
{
    auto p = std::make_unique<T>();
    p->SetPole(lat, lon);
    p->SetRotation(rotation);
    p->SetOrigin(100, 200);
    return p;
}

const std::vector<TModelPoint>& Points()
{
    static const std::vector<TModelPoint> points = {
        {20, 60}, {20, 90},  {20, 0},   {180, 45}, {-160, 70},
        {40, 30}, {-10, 55}, {100, 80}, {20, -30},
    };
    return points;
}

} // namespace

using AzimuthalProjectionsTest = RememberedValuesTest;

TEST_F(AzimuthalProjectionsTest, ForwardValuesFollowTheFormulas)
{
    const long double R = Nominal;
    struct Case {
        std::string Name;
        std::function<std::unique_ptr<TAzimuthalProjection>()> Make;
        std::function<long double(long double z)> Rho;
    };
    const long double z0 = Rad(90 - 40);
    const std::vector<Case> cases = {
        {"Postel", [] { return AboutPole<TAzimuthalProjection>(60, 20, 30); },
         [=](long double z) { return R * z; }},
        {"Postel on the parallel",
         [] {
             auto p = AboutPole<TAzimuthal1Projection>(60, 20, 30);
             p->SetStandardParallel(40);
             return p;
         },
         [=](long double z) { return R * z * std::sin(z0) / z0; }},
        {"Lambert on the parallel",
         [] {
             auto p = AboutPole<TAuthalic1AzimuthalProjection>(60, 20, 30);
             p->SetStandardParallel(40);
             return p;
         },
         [=](long double z) { return 2 * std::cos(z0 / 2) * R * std::sin(z / 2); }},
        {"La Hire", [] { return AboutPole<TLairAzimuthalProjection>(60, 20, 30); },
         [=](long double z) { return R * std::sin(z) / (std::cos(z) + 1 + std::sin(PiL / 4)); }},
        {"Spheroidal conformal",
         [] {
             auto p = AboutPole<TEllipsoidConformalAzimuthalProjection>(60, 20, 30);
             p->SetStandardParallel(40);
             return p;
         },
         // On the sphere N = R.
         [=](long double z) {
             return 2 * R * std::cos(z0 / 2) * std::cos(z0 / 2) * std::tan(z / 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto p = c.Make();
        for (const TModelPoint& m : Points()) {
            const PolarL pl = PolarOf(m, 60, 20);
            const long double rho = c.Rho(std::min(pl.Z, PiL / 2));
            const long double a = pl.Azimuth + Rad(30);
            const TFlatPoint got = p->PointProject(m);
            EXPECT_NEAR(got.X, static_cast<double>(rho * std::sin(a) + 100), 1e-6)
                << m.X << " " << m.Y;
            EXPECT_NEAR(got.Y, static_cast<double>(rho * std::cos(a) + 200), 1e-6)
                << m.X << " " << m.Y;
        }
    }
}

TEST_F(AzimuthalProjectionsTest, SameProjectionsAsProj)
{
    struct Case {
        std::string Name;
        std::function<std::unique_ptr<TAzimuthalProjection>()> Make;
        std::string Definition;
        double Reach; // degrees from the pole that both map alike
    };
    const std::string pole = " +lat_0=60 +lon_0=20 +R=6370997";
    const std::vector<Case> cases = {
        {"Stereographic / stere",
         [] { return AboutPole<TStereographicAzimuthalProjection>(60, 20); }, "+proj=stere" + pole,
         89},
        {"Sphere conformal / stere",
         [] { return AboutPole<TSphereConformalAzimuthalProjection>(60, 20); },
         "+proj=stere" + pole, 89},
        {"Gnomonic / gnom", [] { return AboutPole<TGnomonicAzimuthalProjection>(60, 20); },
         "+proj=gnom" + pole, 44},
        {"Orthographic / ortho", [] { return AboutPole<TOrthographicAzimuthalProjection>(60, 20); },
         "+proj=ortho" + pole, 85},
        {"Equal-area / laea", [] { return AboutPole<TAuthalicAzimuthalProjection>(60, 20); },
         "+proj=laea" + pole, 89},
        {"Postel / aeqd", [] { return AboutPole<TAzimuthalProjection>(60, 20); },
         "+proj=aeqd" + pole, 89},
    };
    // (20, 60.00001) lies 1 m from the pole.
    const std::vector<TModelPoint> points = {{20, 60}, {35, 70},  {-10, 50},
                                             {60, 40}, {100, 85}, {5, 30},
                                             {20, 20}, {-60, 65}, {20, 60.00001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name + ": " + c.Definition);
        ProjOracle oracle(c.Definition);
        ASSERT_TRUE(oracle.Valid());
        auto p = c.Make();
        p->SetOrigin(0, 0);
        for (const TModelPoint& m : points) {
            if (PolarOf(m, 60, 20).Z > Rad(c.Reach))
                continue;
            const TFlatPoint ours = p->PointProject(m);
            const TFlatPoint theirs = oracle.Forward(m);
            EXPECT_NEAR(ours.X, theirs.X, 1e-3) << m.X << " " << m.Y;
            EXPECT_NEAR(ours.Y, theirs.Y, 1e-3) << m.X << " " << m.Y;
            const TModelPoint back = p->PointUnproject(ours);
            const TModelPoint theirsBack = oracle.Inverse(theirs);
            EXPECT_NEAR(back.X, theirsBack.X, 1e-7) << m.X << " " << m.Y;
            EXPECT_NEAR(back.Y, theirsBack.Y, 1e-7) << m.X << " " << m.Y;
        }
    }
}

/// Distance between two model points on the sphere of radius Nominal, metres.
double Apart(const TModelPoint& a, const TModelPoint& b)
{
    const long double dPhi = Rad(b.Y - a.Y), dLambda = Rad(b.X - a.X);
    const long double h =
        std::sin(dPhi / 2) * std::sin(dPhi / 2) +
        std::cos(Rad(a.Y)) * std::cos(Rad(b.Y)) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
    return static_cast<double>(2 * Nominal * std::asin(std::sqrt(h)));
}

TEST_F(AzimuthalProjectionsTest, GnomonicInverseReachesTheEdgeOfItsCircle)
{
    // Points up to a hair inside the circle of radius R come back to where
    // PROJ puts them, about any pole, turned or not, one at a time and all
    // in one call; a point outside the circle has no model point.
    struct Case {
        double PoleLat, PoleLon, Rotation;
    };
    const Case cases[] = {{60, 20, 0}, {90, 0, 0}, {-90, 0, 0}, {0, 0, 0}, {-35, 140, 30}};
    const double distances[] = {0.5, 20, 44, 44.9, 44.99};
    const double azimuths[] = {0, 75, 180, 250};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "pole " << c.PoleLat << " " << c.PoleLon << " turned " << c.Rotation);
        const std::string definition = "+proj=gnom +lat_0=" + std::to_string(c.PoleLat) +
                                       " +lon_0=" + std::to_string(c.PoleLon) + " +R=6370997";
        ProjOracle oracle(definition);
        ASSERT_TRUE(oracle.Valid());
        auto p = AboutPole<TGnomonicAzimuthalProjection>(c.PoleLat, c.PoleLon, c.Rotation);
        std::vector<TFlatPoint> targets;
        std::vector<TModelPoint> expected;
        for (const double z : distances) {
            SCOPED_TRACE(z);
            for (const double a : azimuths) {
                SCOPED_TRACE(a);
                const double rho = Nominal * std::tan(static_cast<double>(Rad(z)));
                const double along = static_cast<double>(Rad(a));
                const double turned = static_cast<double>(Rad(a + c.Rotation));
                const TFlatPoint theirs{rho * std::sin(along), rho * std::cos(along)};
                targets.push_back({rho * std::sin(turned) + 100, rho * std::cos(turned) + 200});
                expected.push_back(oracle.Inverse(theirs));
                const TModelPoint back = p->PointUnproject(targets.back());
                EXPECT_LT(Apart(back, expected.back()), 1e-3) << z << " " << a;
            }
        }
        const TModelPoint outside = p->PointUnproject({100 + 1.01 * Nominal, 200});
        EXPECT_TRUE(IsUndefinedPoint(outside));
        if (c.PoleLat != 90)
            continue;
        // A call large enough for the fine grid of start points.
        const std::size_t n = 40000;
        std::vector<TFlatPoint> many(n);
        for (std::size_t i = 0; i < n; ++i)
            many[i] = targets[i % targets.size()];
        std::vector<TModelPoint> back(n);
        p->Unproject(static_cast<int>(n), many.data(), back.data());
        for (std::size_t i = 0; i < targets.size(); ++i)
            EXPECT_LT(Apart(back[n - 1 - i], expected[(n - 1 - i) % targets.size()]), 1e-3) << i;
    }
}

TEST_F(AzimuthalProjectionsTest, OrthographicInverseReachesItsRim)
{
    // Points out to the rim of the circle of radius R come back to where
    // PROJ puts them, about any pole, turned or not; a point outside the
    // circle has no model point. On the rim the radius changes with the
    // square of the distance to it: a flat point a unit in the last place
    // of R inside it lies sqrt(2 R ulp) = 0.11 m from it on the ground, and
    // the two inverses may round the radius apart by that much.
    const double ulp = Nominal * std::numeric_limits<double>::epsilon();
    const double rimSpread = 2 * std::sqrt(2 * Nominal * ulp);
    struct Case {
        double PoleLat, PoleLon, Rotation;
    };
    const Case cases[] = {{60, 20, 0}, {90, 0, 0}, {0, 0, 0}, {-35, 140, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "pole " << c.PoleLat << " " << c.PoleLon << " turned " << c.Rotation);
        ProjOracle oracle("+proj=ortho +lat_0=" + std::to_string(c.PoleLat) +
                          " +lon_0=" + std::to_string(c.PoleLon) + " +R=6370997");
        ASSERT_TRUE(oracle.Valid());
        auto p = AboutPole<TOrthographicAzimuthalProjection>(c.PoleLat, c.PoleLon, c.Rotation);
        for (const double z : {0.0, 0.5, 30.0, 89.0, 89.9, 90.0}) {
            SCOPED_TRACE(z);
            for (const double a : {0.0, 75.0, 180.0, 250.0}) {
                SCOPED_TRACE(a);
                const double rho = Nominal * std::sin(static_cast<double>(Rad(z)));
                const double along = static_cast<double>(Rad(a));
                const double turned = static_cast<double>(Rad(a + c.Rotation));
                const TModelPoint want =
                    oracle.Inverse({rho * std::sin(along), rho * std::cos(along)});
                const TModelPoint back =
                    p->PointUnproject({rho * std::sin(turned) + 100, rho * std::cos(turned) + 200});
                EXPECT_LT(Apart(back, want), z == 90 ? rimSpread : 1e-4) << z << " " << a;
            }
        }
        EXPECT_TRUE(IsUndefinedPoint(p->PointUnproject({100, 200 - 1.001 * Nominal})));
    }
}

TEST_F(AzimuthalProjectionsTest, PolarConformalAtAndNearThePoleAsProj)
{
    // On the ellipsoid about a geographic pole the conformal polar class is
    // PROJ's polar stereographic; a millimetre from the pole the distance
    // to it must not be lost to rounding.
    for (const double pole : {90.0, -90.0}) {
        const std::string definition = "+proj=stere +lat_0=" + std::to_string(pole) +
                                       " +lat_ts=" + std::to_string(pole * 7 / 9) +
                                       " +lon_0=25 +a=6378245 +b=6356863.0188";
        SCOPED_TRACE(definition);
        ProjOracle oracle(definition);
        ASSERT_TRUE(oracle.Valid());
        auto p = AboutPole<TPoleConformalAzimuthalProjection>(pole, 25);
        p->SetEllipsoid(KrasovskyA, KrasovskyB);
        p->SetStandardParallel(pole * 7 / 9);
        p->SetOrigin(0, 0);
        // Degrees from the pole: none, a millimetre, a centimetre, a metre,
        // a kilometre and ten.
        for (const double away : {0.0, 9e-9, 9e-8, 9e-6, 9e-3, 9e-2}) {
            SCOPED_TRACE(away);
            for (const double lon : {25.0, -60.0, 130.0}) {
                SCOPED_TRACE(lon);
                const TModelPoint m{lon, pole > 0 ? pole - away : pole + away};
                const TFlatPoint ours = p->PointProject(m);
                const TFlatPoint theirs = oracle.Forward(m);
                EXPECT_NEAR(ours.X, theirs.X, 1e-3) << away << " " << lon;
                EXPECT_NEAR(ours.Y, theirs.Y, 1e-3) << away << " " << lon;
            }
        }
    }
}

TEST_F(AzimuthalProjectionsTest, BoundaryCircles)
{
    // The antipode is limited to a quarter circle; the gnomonic limits at 45.
    const TModelPoint antipode{-160, -60};
    struct Case {
        std::string Name;
        std::unique_ptr<TAzimuthalProjection> P;
        double Radius;
        TModelPoint Point;
    };
    Case cases[] = {
        {"orthographic", AboutPole<TOrthographicAzimuthalProjection>(60, 20), Nominal, antipode},
        {"stereographic", AboutPole<TStereographicAzimuthalProjection>(60, 20), 2 * Nominal,
         antipode},
        {"gnomonic at 45", AboutPole<TGnomonicAzimuthalProjection>(60, 20), Nominal, {20, 15}},
        {"gnomonic beyond", AboutPole<TGnomonicAzimuthalProjection>(60, 20), Nominal, {20, -10}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TFlatPoint f = c.P->PointProject(c.Point);
        EXPECT_NEAR(std::hypot(f.X - 100, f.Y - 200), c.Radius, 1e-6) << c.Name;
    }
}

TEST_F(AzimuthalProjectionsTest, RaisedConstants)
{
    // Standard parallel -90: cos 90 is raised to 1e-5.
    auto lambert = AboutPole<TAuthalic1AzimuthalProjection>(90, 0);
    lambert->SetStandardParallel(-90);
    const TFlatPoint f = lambert->PointProject({0, 0});
    EXPECT_NEAR(std::hypot(f.X - 100, f.Y - 200), 2e-5 * Nominal * std::sin(Rad(45)), 1e-6);

    // Standard parallel 90 (z0 = 0) falls back to Fk = 1: plain Postel.
    auto postel1 = AboutPole<TAzimuthal1Projection>(90, 0);
    postel1->SetStandardParallel(90);
    auto postel = AboutPole<TAzimuthalProjection>(90, 0);
    for (const TModelPoint& m : Points()) {
        EXPECT_EQ(postel1->PointProject(m).X, postel->PointProject(m).X);
        EXPECT_EQ(postel1->PointProject(m).Y, postel->PointProject(m).Y);
    }
}

TEST_F(AzimuthalProjectionsTest, ConformalClassesKeepTheirParallel)
{
    // Both keep the standard parallel at its true length about the north
    // pole of the sphere: its image is a circle of radius r(lat0).
    for (const double lat0 : {70.0, 45.0}) {
        SCOPED_TRACE(lat0);
        auto polar = AboutPole<TPoleConformalAzimuthalProjection>(90, 0);
        auto spheroidal = AboutPole<TEllipsoidConformalAzimuthalProjection>(90, 0);
        for (int caseIndex = 0;
             TAzimuthalProjection * p : {static_cast<TAzimuthalProjection*>(polar.get()),
                                         static_cast<TAzimuthalProjection*>(spheroidal.get())}) {
            SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
            p->SetStandardParallel(lat0);
            const TFlatPoint f = p->PointProject({33, lat0});
            EXPECT_NEAR(std::hypot(f.X - 100, f.Y - 200), Nominal * std::cos(Rad(lat0)), 1e-3)
                << p->ClassType()->ClassName() << " " << lat0;
        }
    }
    // The round-territory class is true to scale at its centre: a short arc
    // along the parallel keeps its length.
    auto oval = std::make_unique<TOvalConformalAzimuthalProjection>();
    oval->SetEllipsoid(KrasovskyA, KrasovskyB);
    oval->SetStandardParallel(50);
    oval->SetCentralMeridian(30);
    const TFlatPoint centre = oval->PointProject({30, 50});
    const TFlatPoint east = oval->PointProject({30.001, 50});
    const double r50 = KrasovskyA * std::cos(Rad(50)) /
                       std::sqrt(1 - (1 - (KrasovskyB / KrasovskyA) * (KrasovskyB / KrasovskyA)) *
                                         std::sin(Rad(50)) * std::sin(Rad(50)));
    EXPECT_NEAR(std::hypot(east.X - centre.X, east.Y - centre.Y), r50 * Rad(0.001), 1e-4);
}

TEST_F(AzimuthalProjectionsTest, RememberedRotationAndEarthModelCheck)
{
    RememberProjectionProperty(ProjectionPropertyId(ppRotation), Rad(25));
    EXPECT_NEAR(TStereographicAzimuthalProjection().Rotation(), 25, 1e-12);
    EXPECT_NEAR(TAzimuthalProjection().Rotation(), 25, 1e-12);

    // Sphere classes check their sphere, before writing; the hidden
    // ellipsoid axes play no part.
    TOrthographicAzimuthalProjection ortho;
    ortho.SetEllipsoid(1, 2);
    TFlatPoint out{1, 2};
    const TModelPoint in{0, 10};
    EXPECT_NO_THROW(ortho.Project(1, &in, &out));
    ortho.SetSphere(0);
    out = {1, 2};
    EXPECT_THROW(ortho.Project(1, &in, &out), EProjectionError);
    EXPECT_EQ(out.X, 1);
    TOvalConformalAzimuthalProjection oval;
    oval.SetEllipsoid(0, 0);
    EXPECT_THROW(oval.Project(1, &in, &out), EProjectionError);
}

// On the sphere Postel's, the stereographic (both classes), Lambert's
// equal-area and the gnomonic projections invert in closed form, and so do
// the stereographic projections of the ellipsoid's conformal sphere and
// Postel's on the ellipsoid (by the geodesic's direct problem): the answer
// must be the iterative inverse's from the pole to the boundary circle,
// about any pole, turned or not, and nothing may come back from beyond the
// circle.
TEST_F(AzimuthalProjectionsTest, ClosedInverseEndsWhereTheIterativeOneDoes)
{
    using Make = std::function<std::unique_ptr<TAzimuthalProjection>(double, double, double)>;
    const std::pair<const char*, Make> classes[] = {
        {"Postel",
         [](double lat, double lon, double rot) {
             auto p = AboutPole<TAzimuthalProjection>(lat, lon, rot);
             p->SetEllipsoid(Nominal, Nominal);
             return std::unique_ptr<TAzimuthalProjection>(std::move(p));
         }},
        {"Postel true on its parallel",
         [](double lat, double lon, double rot) {
             auto p = AboutPole<TAzimuthal1Projection>(lat, lon, rot);
             p->SetEllipsoid(Nominal, Nominal);
             p->SetStandardParallel(70);
             return std::unique_ptr<TAzimuthalProjection>(std::move(p));
         }},
        {"stereographic", &AboutPole<TStereographicAzimuthalProjection>},
        {"sphere conformal", &AboutPole<TSphereConformalAzimuthalProjection>},
        {"equal-area", &AboutPole<TAuthalicAzimuthalProjection>},
        {"equal-area true on its parallel",
         [](double lat, double lon, double rot) {
             auto p = AboutPole<TAuthalic1AzimuthalProjection>(lat, lon, rot);
             p->SetStandardParallel(60);
             return std::unique_ptr<TAzimuthalProjection>(std::move(p));
         }},
        {"gnomonic", &AboutPole<TGnomonicAzimuthalProjection>},
        {"ellipsoid: Postel",
         [](double lat, double lon, double rot) {
             auto p = AboutPole<TAzimuthalProjection>(lat, lon, rot);
             p->SetEllipsoid(KrasovskyA, KrasovskyB);
             return std::unique_ptr<TAzimuthalProjection>(std::move(p));
         }},
        {"ellipsoid: Postel true on its parallel",
         [](double lat, double lon, double rot) {
             auto p = AboutPole<TAzimuthal1Projection>(lat, lon, rot);
             p->SetEllipsoid(Wgs84A, Wgs84B);
             p->SetStandardParallel(70);
             return std::unique_ptr<TAzimuthalProjection>(std::move(p));
         }},
        {"conformal polar on the ellipsoid",
         [](double lat, double lon, double rot) {
             auto p = AboutPole<TPoleConformalAzimuthalProjection>(lat, lon, rot);
             p->SetEllipsoid(KrasovskyA, KrasovskyB);
             p->SetStandardParallel(lat < 0 ? -71 : 71);
             return std::unique_ptr<TAzimuthalProjection>(std::move(p));
         }},
        {"conformal in spheroidal coordinates",
         [](double lat, double lon, double rot) {
             auto p = AboutPole<TEllipsoidConformalAzimuthalProjection>(lat, lon, rot);
             p->SetEllipsoid(Wgs84A, Wgs84B);
             p->SetStandardParallel(80);
             return std::unique_ptr<TAzimuthalProjection>(std::move(p));
         }},
    };
    struct Pole {
        double Lat, Lon, Rotation;
    };
    const Pole poles[] = {{90, 0, 0}, {-90, 0, 0}, {60, 20, 0}, {0, 170, 0}, {-35, 140, 30}};
    for (const auto& [name, make] : classes) {
        SCOPED_TRACE(name);
        for (const Pole& pole : poles) {
            SCOPED_TRACE(testing::Message() << name << " about " << pole.Lat << " " << pole.Lon
                                            << " turned " << pole.Rotation);
            auto p = make(pole.Lat, pole.Lon, pole.Rotation);
            const bool gnomonic = std::string(name) == "gnomonic";
            // Points at the given distances from the pole in all directions.
            const auto around = [&](std::initializer_list<double> distances) {
                std::vector<TModelPoint> points;
                for (const double z : distances) {
                    SCOPED_TRACE(z);
                    for (const double a : {0.0, 75.0, 180.0, 250.0}) {
                        SCOPED_TRACE(a);
                        double lon = 0, lat = 0, back = 0;
                        EXPECT_TRUE(SolveGeodesicDirect(lon, lat, back, Nominal, Nominal, pole.Lon,
                                                        pole.Lat, a, z * DegToRad * Nominal));
                        points.push_back({lon, lat});
                    }
                }
                return points;
            };
            // On the ellipsoid the conformal sphere's quarter circle lies up
            // to a fifth of a degree from the sphere's: 89.999 degrees along
            // a geodesic of the sphere may be beyond it, where every point
            // lands on the circle.
            const bool ellipsoid = std::string(name).starts_with("conformal") ||
                                   std::string(name).starts_with("ellipsoid");
            ExpectClosedInverseAsIterative(
                *p, gnomonic    ? around({0.0, 1e-7, 0.5, 30.0, 44.99})
                    : ellipsoid ? around({0.0, 1e-7, 0.5, 30.0, 44.99, 60.0, 89.5})
                                : around({0.0, 1e-7, 0.5, 30.0, 44.99, 60.0, 89.999}));
            // A fresh object inverts before it ever projected.
            const TModelPoint m = around({30})[1];
            const TFlatPoint f = p->PointProject(m);
            EXPECT_LT(Apart(make(pole.Lat, pole.Lon, pole.Rotation)->PointUnproject(f), m), 1e-4);
            // On the boundary circle and beyond it every point lands on the
            // circle: any point of the circle with the same image will do.
            for (const TModelPoint& m : around({45, 90, 120})) {
                const TFlatPoint f = p->PointProject(m);
                const TFlatPoint again = p->PointProject(p->PointUnproject(f));
                EXPECT_NEAR(again.X, f.X, 1e-4) << m.X << " " << m.Y;
                EXPECT_NEAR(again.Y, f.Y, 1e-4) << m.X << " " << m.Y;
            }
            // Beyond the boundary circle, by a centimetre and by far (on the
            // ellipsoid the boundary is no circle: GetRho's radius of the
            // equator's quarter is its widest reach).
            const double edge = p->GetRho(gnomonic ? std::numbers::pi / 4 : std::numbers::pi / 2);
            for (const double beyond : {edge + (ellipsoid ? 0.01 * edge : 0.01), 3 * edge}) {
                SCOPED_TRACE(beyond);
                const TFlatPoint off{100, 200 + beyond};
                EXPECT_TRUE(IsUndefinedPoint(p->PointUnproject(off))) << beyond;
                EXPECT_TRUE(IsUndefinedPoint(p->InvertByIteration(off))) << beyond;
            }
        }
    }
}

} // namespace ovl::test
