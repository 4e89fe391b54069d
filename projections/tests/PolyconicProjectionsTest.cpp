#include "projections/polyconic/AuthalicPolyconicProjection.h"
#include "projections/polyconic/BonnPseudoconicProjection.h"
#include "projections/polyconic/Ginzburg1PseudoazimuthalProjection.h"
#include "projections/polyconic/GinzburgPseudoazimuthalProjection.h"
#include "projections/polyconic/HeartPseudoconicProjection.h"
#include "projections/polyconic/LagrangePolyconicProjection.h"
#include "projections/polyconic/ModifiedPolyconicProjection.h"
#include "projections/polyconic/OrthogonalPolyconicProjection.h"
#include "projections/polyconic/SimplePolyconicProjection.h"
#include "projections/polyconic/VihelPseudoazimuthalProjection.h"
#include "projections/tests/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

constexpr long double R = Nominal;
constexpr long double OX = 100, OY = 200;
constexpr long double Lon0 = 30;
const EarthL Kr{KrasovskyA, KrasovskyB};

/// Poles, equator, the antimeridian of the central meridian 30 and points
/// between.
std::vector<TModelPoint> Points(bool poles)
{
    std::vector<TModelPoint> points = {
        {30, 0},   {-150, 0},  {210, 0},  {180, 45},    {-180, -60},     {60, 20}, {-70, 70},
        {75, -35}, {40, 89.9}, {0, 1e-6}, {-60, -89.9}, {120, -0.00005}, {30, 45},
    };
    if (poles)
        points.insert(points.end(), {{30, 90}, {30, -90}, {100, 90}, {-60, -90}});
    return points;
}

template <class T> std::unique_ptr<T> Made()
{
    auto p = std::make_unique<T>();
    p->SetSphere(Nominal);
    p->SetEllipsoid(KrasovskyA, KrasovskyB);
    p->SetCentralMeridian(Lon0);
    p->SetPolarRadius(7000000);
    p->SetOrigin(100, 200);
    return p;
}

FlatL Shifted(long double x, long double y)
{
    return {x + OX, y + OY};
}

long double GuardedLatitude(long double lat, long double guard)
{
    lat = std::clamp(lat, -89.999L, 89.999L);
    if (std::fabs(lat) < guard)
        return lat >= 0 ? guard : -guard;
    return lat;
}

/// N cot(phi) (sin delta, 1 - cos delta) above the meridian arc.
FlatL Polyconic(long double lat, long double cot, long double delta)
{
    const long double rho = Kr.N(lat) * cot;
    return Shifted(rho * std::sin(delta), rho * (1 - std::cos(delta)) + Kr.M(lat));
}

FlatL Bonne(long double c, long double lon, long double lat)
{
    const long double rho = c - Kr.M(lat);
    const long double delta = Kr.R(lat) / rho * Rad(std::remainder(lon - Lon0, 360.0L));
    return Shifted(rho * std::sin(delta), 7000000 - rho * std::cos(delta));
}

FlatL Lagrange(long double lat0, long double k, long double alpha, long double lon, long double lat)
{
    const long double phiS0 = 2 * std::atan(std::sin(Rad(lat0)) / alpha);
    const long double c = std::pow(Kr.U(lat0), -alpha) * std::tan(phiS0 / 2 + PiL / 4);
    const long double m = Kr.R(lat0) * k * (1 + 1 / std::cos(phiS0)) / alpha;
    const long double phiS = 2 * (std::atan(std::pow(Kr.U(lat), alpha) * c) - PiL / 4);
    const long double l = alpha * Rad(std::remainder(lon - Lon0, 360.0L));
    const long double rho = m / (1 + std::cos(phiS) * std::cos(l));
    return Shifted(rho * std::cos(phiS) * std::sin(l), rho * std::sin(phiS));
}

} // namespace

using PolyconicProjectionsTest = RememberedValuesTest;

TEST_F(PolyconicProjectionsTest, ForwardValuesFollowTheFormulas)
{
    const std::vector<FormulaCase> cases = {
        {"Bonne",
         [] {
             auto p = Made<TBonnPseudoconicProjection>();
             p->SetStandardParallel(50);
             return p;
         },
         [](long double lon, long double lat) {
             return Bonne(Kr.M(50) + Kr.N(50) * Kr.Cot(50), lon, lat);
         },
         1e-3},
        {"Bonne at parallel 0",
         [] {
             auto p = Made<TBonnPseudoconicProjection>();
             p->SetStandardParallel(0);
             return p;
         },
         // The cone of the equator is a cylinder: the sinusoidal of the
         // ellipsoid, the equator through the origin.
         [](long double lon, long double lat) {
             return Shifted(Kr.R(lat) * Rad(std::remainder(lon - Lon0, 360.0L)), Kr.M(lat));
         },
         1e-3},
        {"Stab-Werner", Made<THeartPseudoconicProjection>,
         [](long double lon, long double lat) {
             const long double z = PiL / 2 - Rad(lat), rho = R * z;
             const long double delta =
                 z == 0 ? 0 : std::cos(Rad(lat)) * Rad(std::remainder(lon - Lon0, 360.0L)) / z;
             return Shifted(rho * std::sin(delta), -rho * std::cos(delta));
         }},
        {"Simple polyconic", Made<TSimplePolyconicProjection>,
         [](long double lon, long double lat) {
             // Without a shifted latitude: on the equator the limit N l.
             const long double l = Rad(std::remainder(lon - Lon0, 360.0L));
             if (lat == 0)
                 return Shifted(Kr.N(0) * l, 0);
             if (std::fabs(lat) == 90)
                 return Shifted(0, Kr.M(lat));
             return Polyconic(lat, Kr.Cot(lat), std::sin(Rad(lat)) * l);
         },
         1e-3},
        {"Modified polyconic",
         [] {
             auto p = Made<TModifiedPolyconicProjection>();
             p->SetStandardParallels(40, 60);
             p->SetScaleFactor(0.9);
             return p;
         },
         [](long double lon, long double lat) {
             const long double r1 = Kr.R(40), r2 = Kr.R(60), m1 = Kr.M(40), m2 = Kr.M(60);
             const long double f1 = Rad(40), f2 = Rad(60);
             const long double l = Rad(std::remainder(lon - Lon0, 360.0L));
             // The share of the way from one parallel to the other.
             const long double d = (lat - 40) / 20, c = std::cos(Rad(lat));
             const long double x =
                 l * r1 - f1 * f1 * (l * l * l / 6) * r1 +
                 ((r2 - r1) * l - (f2 * f2 * r2 - f1 * f1 * r1) * (l * l * l / 6)) * d;
             const long double y =
                 0.9L * ((l * l / 2) * r1 * f1 + ((m2 - m1) - c * c * (m2 - m1) * 0.0006092L +
                                                  (f2 * r2 - f1 * r1) * (l * l / 2)) *
                                                     d);
             return Shifted(x, y);
         },
         1e-3},
        {"Orthogonal polyconic", Made<TOrthogonalPolyconicProjection>,
         [](long double lon, long double lat) {
             const long double l =
                 Rad(std::clamp(std::remainder(lon - Lon0, 360.0L), -179.999L, 179.999L));
             lat = GuardedLatitude(lat, 1e-20L);
             return Polyconic(lat, Kr.Cot(lat), 2 * std::atan(l / 2 * std::sin(Rad(lat))));
         },
         1e-3},
        {"Wiechel", Made<TVihelPseudoazimuthalProjection>,
         [](long double lon, long double lat) {
             const long double l = Rad(lon), p = Rad(lat);
             return Shifted(R * (std::sin(l) * std::cos(p) - (1 - std::sin(p)) * std::cos(l)),
                            R * (-std::cos(l) * std::cos(p) - (1 - std::sin(p)) * std::sin(l)));
         }},
    };
    ExpectFormulas(cases, Points(true));

    // The authalic class solves delta - q sin delta = s^3 l / (1 + e^2 c^4)
    // to the last digit, the equator included: here by bisection in long
    // double.
    ExpectFormulas(
        {{"Authalic polyconic", Made<TAuthalicPolyconicProjection>,
          [](long double lon, long double lat) {
              const long double l = Rad(std::remainder(lon - Lon0, 360.0L));
              const long double s = std::sin(Rad(lat)),
                                c2 = std::cos(Rad(lat)) * std::cos(Rad(lat));
              const long double e2 = Kr.E2(), d = 1 + e2 * c2 * c2;
              if (std::fabs(lat) < 0.01) {
                  // Near the equator the digits of delta - q sin delta
                  // are lost even in long double: in u = delta / s,
                  // u^3 (t - sin t) / t^3 + u sin(t) / t / d = l / d.
                  const auto deficit = [](long double t) {
                      const long double t2 = t * t;
                      return 1.0L / 6 - t2 / 120 + t2 * t2 / 5040;
                  };
                  const auto sinc = [](long double t) { return t == 0 ? 1 : std::sin(t) / t; };
                  long double lo = -4, hi = 4;
                  for (int i = 0; i < 200; ++i) {
                      const long double u = (lo + hi) / 2;
                      (u * u * u * deficit(s * u) + u * sinc(s * u) / d - l / d > 0 ? hi : lo) = u;
                  }
                  const long double t = s * lo, h = sinc(t / 2);
                  const long double nc = Kr.N(lat) * std::cos(Rad(lat)) * lo;
                  return Shifted(nc * sinc(t), nc * s * lo / 2 * h * h + Kr.M(lat));
              }
              if (std::fabs(lat) == 90)
                  return Shifted(0, Kr.M(lat));
              const long double a0 = s * s * s * l / d;
              const long double q = (1 + e2 * c2) * c2 / d;
              long double lo = -4, hi = 4;
              for (int i = 0; i < 200; ++i) {
                  const long double delta = (lo + hi) / 2;
                  (delta - q * std::sin(delta) - a0 > 0 ? hi : lo) = delta;
              }
              return Polyconic(lat, Kr.Cot(lat), lo);
          },
          1e-3}},
        Points(true));

    // Ginzburg's pseudoazimuthal projections about a displaced pole (on the
    // sphere, so without the ellipsoid's correction), and Lagrange's, whose
    // isometric factor at a pole is infinite in exact arithmetic.
    const auto ginzburg = [](long double order) {
        return [=](long double lon, long double lat) {
            const PolarL polar = PolarOf({double(lon), double(lat)}, 60, 20);
            const long double rho = order * R * std::sin(polar.Z / order);
            return Shifted(rho * std::sin(polar.Azimuth), rho * std::cos(polar.Azimuth));
        };
    };
    const auto aboutPole = []<class T>(T*) {
        return [] {
            auto p = Made<T>();
            p->SetEllipsoid(Nominal, Nominal);
            p->SetPole(60, 20);
            return std::unique_ptr<TWorldProjection>(std::move(p));
        };
    };
    const auto lagrange = [](double k1, double k2) {
        return [=] {
            auto p = Made<TLagrangePolyconicProjection>();
            p->SetStandardParallel(40);
            p->SetKs(k1, k2);
            return std::unique_ptr<TWorldProjection>(std::move(p));
        };
    };
    const std::vector<FormulaCase> offPole = {
        {"Ginzburg", aboutPole(static_cast<TGinzburgPseudoazimuthalProjection*>(nullptr)),
         ginzburg(3)},
        {"Ginzburg convex", aboutPole(static_cast<TGinzburg1PseudoazimuthalProjection*>(nullptr)),
         ginzburg(2)},
        {"Lagrange", lagrange(1, 0.5),
         [](long double lon, long double lat) { return Lagrange(40, 1, 0.5L, lon, lat); }, 1e-3},
        {"Lagrange K2 0 works as 0.0001", lagrange(1, 0),
         // 1 + sec(phiS0) cancels to 5e-8 of itself: 1e-8 of x and y is noise.
         [](long double lon, long double lat) { return Lagrange(40, 1, 0.0001L, lon, lat); }, 0.1},
        {"Lagrange K1 0 works as 1e-10", lagrange(0, 1),
         [](long double lon, long double lat) { return Lagrange(40, 1e-10L, 1, lon, lat); }, 1e-3},
    };
    ExpectFormulas(offPole, Points(false));
}

// The closed inverses of Lagrange's and Wiechel's projections return every
// point of the map, poles and the cut included, to 0.1 mm on the ground:
// Lagrange's with a centre beyond the conformal sphere's pole (K2 below the
// sine of the standard parallel, where C and M turn negative) and with K2
// above 1, whose map repeats every 360 / K2 degrees of longitude. A flat
// point off the map has no model point, or one that maps back onto it.
TEST_F(PolyconicProjectionsTest, ClosedInversesReturnEveryPoint)
{
    struct Case {
        std::string Name;
        std::function<std::unique_ptr<TWorldProjection>()> Make;
        double Period; // degrees of longitude after which the map repeats
    };
    const auto lagrange = [](double lat0, double k1, double k2) {
        return [=] {
            auto p = Made<TLagrangePolyconicProjection>();
            p->SetStandardParallel(lat0);
            p->SetKs(k1, k2);
            return std::unique_ptr<TWorldProjection>(std::move(p));
        };
    };
    const std::vector<Case> cases = {
        {"Lagrange centre beyond the pole", lagrange(40, 1, 0.5), 360},
        {"Lagrange K2 1", lagrange(20, 1, 1), 360},
        {"Lagrange south, K2 1.5", lagrange(-60, 2, 1.5), 240},
        {"Lagrange K2 2", lagrange(40, 1, 2), 180},
        {"Lagrange on a sphere",
         [] {
             auto p = Made<TLagrangePolyconicProjection>();
             p->SetEllipsoid(Nominal, Nominal);
             p->SetKs(0.9, 0.7);
             return std::unique_ptr<TWorldProjection>(std::move(p));
         },
         360},
        {"Wiechel", Made<TVihelPseudoazimuthalProjection>, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto p = c.Make();
        std::vector<TModelPoint> points = Points(true);
        for (const double lon : {-150.0, -30.0, 0.0, 29.99, 100.0, 209.999})
            for (const double lat : {-85.0, -60.0, -1e-9, 33.0, 75.0, 85.0})
                points.push_back({lon, lat});
        for (const TModelPoint& m : points) {
            const TModelPoint back = p->PointUnproject(p->PointProject(m));
            const double metres = KrasovskyA * DegToRad;
            const double turn =
                std::remainder(back.X - Lon0, 360.0) - std::remainder(m.X - Lon0, 360.0);
            const double east = std::remainder(turn, c.Period) * std::cos(m.Y * DegToRad);
            EXPECT_NEAR(back.Y, m.Y, 1e-4 / metres) << m.X << " " << m.Y;
            EXPECT_NEAR(east, 0, 1e-4 / metres) << m.X << " " << m.Y;
        }
        // Flat points far and wide, most of them off the map.
        for (double x = -3e7; x <= 3e7; x += 2.5e6)
            for (double y = -3e7; y <= 3e7; y += 2.5e6) {
                const TModelPoint back = p->PointUnproject({x, y});
                if (IsUndefinedPoint(back))
                    continue;
                const TFlatPoint again = p->PointProject(back);
                EXPECT_LT(std::hypot(again.X - x, again.Y - y), 1e-3) << x << " " << y;
            }
    }
}

TEST_F(PolyconicProjectionsTest, SpecialPointsAndGuards)
{
    // Stab-Werner: the north pole is the origin.
    auto heart = Made<THeartPseudoconicProjection>();
    for (const double lon : {-120.0, 30.0, 170.0}) {
        SCOPED_TRACE(lon);
        const TFlatPoint pole = heart->PointProject({lon, 90});
        EXPECT_EQ(pole.X, 100);
        EXPECT_NEAR(pole.Y, 200, 1e-9);
    }

    // Bonne at parallel 0: the straight parallels of the sinusoidal, the
    // equator through the origin.
    auto bonne = Made<TBonnPseudoconicProjection>();
    bonne->SetStandardParallel(0);
    EXPECT_NEAR(bonne->PointProject({30, 0}).Y, 200, 1e-9);
    EXPECT_NEAR(bonne->PointProject({120, 0}).Y, bonne->PointProject({-60, 0}).Y, 1e-3);

    // The simple polyconic keeps the equator's length.
    auto simple = Made<TSimplePolyconicProjection>();
    EXPECT_NEAR(simple->PointProject({120, 0}).X - 100, KrasovskyA * std::numbers::pi / 2, 1e-3);

    // The orthogonal polyconic takes 200 degrees east as 160 west, and
    // 180 as 179.999.
    auto orthogonal = Made<TOrthogonalPolyconicProjection>();
    const TFlatPoint far = orthogonal->PointProject({230, 40});
    const TFlatPoint limit = orthogonal->PointProject({-130, 40});
    EXPECT_EQ(orthogonal->PointProject({210, 40}).X, orthogonal->PointProject({209.999, 40}).X);
    EXPECT_EQ(far.X, limit.X);
    EXPECT_EQ(far.Y, limit.Y);

    // The modified polyconic scales only y by k.
    auto modified = Made<TModifiedPolyconicProjection>();
    auto scaled = Made<TModifiedPolyconicProjection>();
    scaled->SetScaleFactor(2);
    const TFlatPoint m1 = modified->PointProject({50, 60}), m2 = scaled->PointProject({50, 60});
    EXPECT_EQ(m1.X, m2.X);
    EXPECT_NEAR(m2.Y - 200, 2 * (m1.Y - 200), 1e-6);
}

TEST_F(PolyconicProjectionsTest, EarthModelCheckedBeforeAnyPoint)
{
    const std::vector<std::function<std::unique_ptr<TWorldProjection>()>> makers = {
        [] { return std::unique_ptr<TWorldProjection>(Made<TBonnPseudoconicProjection>()); },
        [] { return std::unique_ptr<TWorldProjection>(Made<THeartPseudoconicProjection>()); },
        [] { return std::unique_ptr<TWorldProjection>(Made<TOrthogonalPolyconicProjection>()); },
        [] {
            return std::unique_ptr<TWorldProjection>(Made<TGinzburg1PseudoazimuthalProjection>());
        },
    };
    for (const auto& make : makers) {
        auto p = make();
        SCOPED_TRACE(p->ClassType()->ClassName());
        EXPECT_EQ(p->FlatExtentMode(), fem256Matrix);
        p->SetEllipsoid(6356000, 6378000);
        p->SetSphere(0);
        TFlatPoint out{1, 2};
        const TModelPoint in{10, 20};
        EXPECT_THROW(p->Project(1, &in, &out), EProjectionError);
        EXPECT_EQ(out.X, 1);
        EXPECT_EQ(out.Y, 2);
    }
}

// Bonne's projection inverts in closed form: the answer must be the
// iterative inverse's over the map, at the poles, the cut opposite the
// central meridian and across the equator, north and south of it and on
// parallel 0, and a flat point off the map has none.
TEST_F(PolyconicProjectionsTest, BonneInverseEndsWhereTheIterativeOneDoes)
{
    std::vector<TModelPoint> points;
    for (const double dlon : {0.0, 1e-7, -60.0, 120.0, 179.99, 180.0, -180.0})
        for (const double lat : {-90.0, -89.99999, -60.0, -1e-9, 0.0, 45.0, 89.99999, 90.0})
            points.push_back({static_cast<double>(Lon0) + dlon, lat});
    for (const double lat0 : {50.0, -35.0, 0.0, 1e-13}) {
        SCOPED_TRACE(lat0);
        for (const bool sphere : {false, true}) {
            SCOPED_TRACE(testing::Message() << "parallel " << lat0 << (sphere ? " sphere" : ""));
            auto p = Made<TBonnPseudoconicProjection>();
            p->SetStandardParallel(lat0);
            if (sphere)
                p->SetEllipsoid(Nominal, Nominal);
            ExpectClosedInverseAsIterative(*p, points);
            for (double x = -4e7; x <= 4e7; x += 5e6)
                for (double y = -4e7; y <= 4e7; y += 5e6) {
                    const TModelPoint back = p->PointUnproject({x, y});
                    if (IsUndefinedPoint(back)) {
                        EXPECT_TRUE(IsUndefinedPoint(p->InvertByIteration({x, y})))
                            << x << " " << y;
                        continue;
                    }
                    const TFlatPoint again = p->PointProject(back);
                    EXPECT_LT(std::hypot(again.X - x, again.Y - y), 1e-4) << x << " " << y;
                }
        }
    }
}

// Stab-Werner's projection inverts in closed form: the answer must be the
// iterative inverse's over the map, at both poles (the north one the
// origin, the south one a single point at the end of the central
// meridian), by the cut and across the equator; a flat point off the map
// has none.
TEST_F(PolyconicProjectionsTest, WernerInverseEndsWhereTheIterativeOneDoes)
{
    std::vector<TModelPoint> points;
    for (const double dlon : {0.0, 1e-7, -60.0, 120.0, 179.99, 180.0, -180.0})
        for (const double lat :
             {-90.0, -89.99999, -60.0, -1e-9, 0.0, 45.0, 89.99999, 89.9999999999, 90.0})
            points.push_back({static_cast<double>(Lon0) + dlon, lat});
    auto p = Made<THeartPseudoconicProjection>();
    ExpectClosedInverseAsIterative(*p, points);
    for (double x = -4e7; x <= 4e7; x += 5e6)
        for (double y = -4e7; y <= 4e7; y += 5e6) {
            const TModelPoint back = p->PointUnproject({x, y});
            if (IsUndefinedPoint(back)) {
                EXPECT_TRUE(IsUndefinedPoint(p->InvertByIteration({x, y}))) << x << " " << y;
                continue;
            }
            const TFlatPoint again = p->PointProject(back);
            EXPECT_LT(std::hypot(again.X - x, again.Y - y), 1e-4) << x << " " << y;
        }
    // Half a millimetre beyond the south pole is off the map, as is the
    // undefined point.
    const TFlatPoint south = p->PointProject({Lon0, -90});
    EXPECT_FALSE(IsUndefinedPoint(p->PointUnproject(south)));
    EXPECT_TRUE(IsUndefinedPoint(p->PointUnproject({south.X, south.Y - 5e-4})));
    EXPECT_TRUE(IsUndefinedPoint(p->PointUnproject(UndefinedFlatPoint)));
}

// Lagrange's projection inverts in closed form: the answer must be the
// iterative inverse's over the map, by the poles (where the map squeezes
// the ground by the power K2), on the central meridian and far from it, on
// the sphere and the ellipsoid, with the map's longitudes halved and kept
// (doubled, meridians half a turn apart share their images). Next to the
// cut of the stereographic case (K2 = 1) the images run off to infinity.
TEST_F(PolyconicProjectionsTest, LagrangeInverseEndsWhereTheIterativeOneDoes)
{
    for (const double k2 : {0.5, 1.0}) {
        SCOPED_TRACE(k2);
        for (const bool sphere : {false, true}) {
            SCOPED_TRACE(testing::Message() << "K2 " << k2 << (sphere ? " sphere" : ""));
            std::vector<TModelPoint> points;
            for (const double dlon : {0.0, 1e-7, -90.0, 150.0, -170.0})
                for (const double lat : {-89.99, -60.0, -1e-9, 0.0, 25.0, 75.0, 89.99})
                    points.push_back({static_cast<double>(Lon0) + dlon, lat});
            auto p = Made<TLagrangePolyconicProjection>();
            p->SetStandardParallel(sphere ? 0 : 40);
            p->SetKs(k2, k2);
            if (sphere)
                p->SetEllipsoid(Nominal, Nominal);
            ExpectClosedInverseAsIterative(*p, points);
        }
    }
}

// The simple polyconic projection inverts by Newton steps in the latitude
// alone: the answer must be the iterative inverse's over the map, by the
// poles, on the central meridian and the equator, and far out east and
// west, on the ellipsoid and the sphere.
TEST_F(PolyconicProjectionsTest, PolyconicInverseEndsWhereTheIterativeOneDoes)
{
    std::vector<TModelPoint> points;
    for (const double dlon : {0.0, 1e-7, -30.0, 60.0, 120.0, -179.99})
        for (const double lat :
             {-90.0, -89.99999, -60.0, -1e-9, 0.0, 1e-9, 25.0, 75.0, 89.99999, 90.0})
            points.push_back({static_cast<double>(Lon0) + dlon, lat});
    for (const bool sphere : {false, true}) {
        SCOPED_TRACE(sphere ? "sphere" : "ellipsoid");
        auto p = Made<TSimplePolyconicProjection>();
        if (sphere)
            p->SetEllipsoid(Nominal, Nominal);
        ExpectClosedInverseAsIterative(*p, points);
    }
}

// The points exactly half way round from the central meridian, either way,
// go back to their latitude and to the antimeridian (within 0.1 mm on the
// ground), on the ellipsoid and the sphere.
TEST_F(PolyconicProjectionsTest, PolyconicInverseReturnsTheAntimeridian)
{
    for (const bool sphere : {false, true}) {
        SCOPED_TRACE(sphere ? "sphere" : "ellipsoid");
        auto p = Made<TSimplePolyconicProjection>();
        if (sphere)
            p->SetEllipsoid(Nominal, Nominal);
        const double metres = static_cast<double>(p->EllipsoidA()) * DegToRad;
        for (const double dlon : {180.0, -180.0}) {
            SCOPED_TRACE(dlon);
            for (const double lat :
                 {-89.0, -60.0, -10.0, -1e-9, 0.0, 1e-9, 0.5, 30.0, 70.0, 89.0}) {
                SCOPED_TRACE(testing::Message() << dlon << " " << lat);
                const TModelPoint m{static_cast<double>(Lon0) + dlon, lat};
                const TModelPoint back = p->PointUnproject(p->PointProject(m));
                ASSERT_FALSE(IsUndefinedPoint(back)) << dlon << " " << lat;
                EXPECT_NEAR(back.Y, lat, 1e-4 / metres) << dlon << " " << lat;
                const double turn = std::remainder(back.X - m.X, 360.0);
                EXPECT_NEAR(turn * std::cos(lat * DegToRad), 0, 1e-4 / metres)
                    << dlon << " " << lat << " " << back.X;
            }
        }
    }
}

// Far out by the antimeridian the parallels' circles crowd together and the
// Newton steps of the inverse may leave the map from any one start. Every
// latitude, half a degree apart (the cases once lost, +-26 degrees half way
// round, among them), half way round either way and just short of it, on
// the ellipsoid and the sphere about two central meridians: the forward
// projection is PROJ's, and the inverse takes our image and PROJ's back to
// the point (within 0.1 mm on the ground). PROJ's own inverse gives up out
// there, so only its forward projection is the oracle.
TEST_F(PolyconicProjectionsTest, PolyconicInverseFarOutAgreesWithProj)
{
    std::vector<double> lats;
    for (double lat = -89.5; lat <= 89.5; lat += 0.5)
        lats.push_back(lat);
    for (const double lat : {25.9, 25.99, 26.01, 26.1})
        lats.insert(lats.end(), {lat, -lat});
    for (const bool sphere : {false, true})
        for (const double centre : {30.0, -75.0}) {
            SCOPED_TRACE(testing::Message() << (sphere ? "sphere" : "ellipsoid") << " " << centre);
            const ProjOracle oracle("+proj=poly +lon_0=" + std::to_string(centre) +
                                    " +x_0=100 +y_0=200 " +
                                    (sphere ? "+R=6370997" : "+a=6378245 +b=6356863.0188"));
            ASSERT_TRUE(oracle.Valid());
            auto p = Made<TSimplePolyconicProjection>();
            p->SetCentralMeridian(centre);
            if (sphere)
                p->SetEllipsoid(Nominal, Nominal);
            const double metres = static_cast<double>(p->EllipsoidA()) * DegToRad;
            for (const double dlon : {180.0, -180.0, 179.9, -179.9, 179.0, 170.0})
                for (const double lat : lats) {
                    SCOPED_TRACE(testing::Message() << "dlon " << dlon << " lat " << lat);
                    const TModelPoint m{centre + dlon, lat};
                    const TFlatPoint ours = p->PointProject(m);
                    TFlatPoint theirs = oracle.Forward(m);
                    // Half way round the map has an image either side; PROJ
                    // may take the other one.
                    if (std::fabs(dlon) == 180 && (ours.X > 100) != (theirs.X > 100))
                        theirs.X = 200 - theirs.X;
                    ASSERT_NEAR(ours.X, theirs.X, 1e-3);
                    ASSERT_NEAR(ours.Y, theirs.Y, 1e-3);
                    for (const TFlatPoint& image : {ours, theirs}) {
                        const TModelPoint back = p->PointUnproject(image);
                        if (IsUndefinedPoint(back)) {
                            ADD_FAILURE() << "no inverse of " << image.X << " " << image.Y;
                            continue;
                        }
                        EXPECT_NEAR(back.Y, lat, 1e-4 / metres);
                        EXPECT_NEAR(std::remainder(back.X - m.X, 360.0) * std::cos(lat * DegToRad),
                                    0, 1e-4 / metres)
                            << back.X;
                    }
                }
        }
}

} // namespace ovl::test
