/*
 * Checks a family of pseudocylindrical map projections in three ways: against formulas evaluated
 * separately in extended precision, against their own inverses, and, for two of them, against
 * PROJ. Made gives an object the common sphere, ellipsoid and origin; a FormulaCase pairs such a
 * maker with its formula, and ExpectFormulas compares the two at the shared points. The later
 * tests pin down what happens at poles, past the map's edge, with unusable coefficients, and in
 * storing and copying parameters. The fixture resets the remembered projection values around each
 * test, so a test that leaves a parameter unset can count on its default.
 */
#include "projections/pseudocylinder/Combo1IsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/Combo2IsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/ComboIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/EkkertEllipticIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/GinzburgPseudocylinderProjection.h"
#include "projections/pseudocylinder/HoyovekIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/IsometricPseudocylinderCommon.h"
#include "projections/pseudocylinder/KavraiEllipticPseudocylinderProjection.h"
#include "projections/pseudocylinder/KavraiSinusoidalIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/LineEllipticIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/LineSinusoidalIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/MichailovPseudocylinderProjection.h"
#include "projections/pseudocylinder/PointEllipticIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/PointSinusoidalIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/TrapezoidPseudocylinderProjection.h"
#include "projections/pseudocylinder/UrmaevPseudocylinderProjection.h"
#include "projections/pseudocylinder/UrmaevSinusoidalPseudocylinderProjection.h"
#include "projections/tests/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace ovl::test::pseudocylinder_projections_test {

namespace {

// The formulas take the radius that Made passes to SetSphere; if the two differ, the sphere cases
// fail by a scale factor.
constexpr long double R = Nominal;
// These repeat the origin set in Made, because an expected value includes the origin. Change both
// places together.
constexpr long double OX = 100, OY = 200;

/// Poles, equator, antimeridian and points between.
const std::vector<TModelPoint>& Points()
{
    // Both ends of the antimeridian appear because they must land on opposite edges, and poles
    // appear at several longitudes because some projections draw them as a line. The points just
    // off a pole and just off the equator exercise the formulas where a cosine or a sine is nearly
    // zero.
    static const std::vector<TModelPoint> points = {
        {0, 0},     {180, 0},      {-180, 0},   {0, 90},   {0, -90},   {120, 90},
        {-75, -90}, {180, 45},     {-180, -60}, {30, 20},  {-100, 70}, {45, -35},
        {10, 89.9}, {-170, -89.5}, {90, 0.01},  {-90, 60},
    };
    return points;
}

// Sets the sphere and the ellipsoid together, so one maker serves projections of either kind: the
// trapezoid is checked with the Krasovsky axes, the others with the sphere radius. The nonzero
// origin makes a forgotten or doubled shift show up in both coordinates.
template <class T> std::unique_ptr<T> Made()
{
    auto p = std::make_unique<T>();
    p->SetSphere(Nominal);
    p->SetEllipsoid(KrasovskyA, KrasovskyB);
    p->SetOrigin(100, 200);
    return p;
}

// Returns a maker rather than an object, with the coefficients captured by value, so a case can be
// built later and on its own. SetKs runs after the common setup and replaces the default
// coefficients.
template <class T> std::function<std::unique_ptr<TWorldProjection>()> MadeWith(double k1, double k2)
{
    return [=] {
        auto p = Made<T>();
        p->SetKs(k1, k2);
        return p;
    };
}

/// The root of the rising f within [lo, hi], by bisection.
template <class F> long double Root(long double lo, long double hi, F f)
{
    // Two hundred halvings shrink the widest bracket used here, 2 pi, far below what a long double
    // can resolve, so the loop needs no stopping test. It relies on f rising: a positive value at
    // the middle means the root lies to the left.
    for (int i = 0; i < 200; ++i) {
        const long double mid = (lo + hi) / 2;
        (f(mid) > 0 ? hi : lo) = mid;
    }
    return (lo + hi) / 2;
}

// The formula helpers and lambdas return through here, so the origin is added exactly once and
// last.
FlatL Shifted(long double x, long double y)
{
    return {x + OX, y + OY};
}

// The y factor is the integral of q over latitude, and x is divided by q, which keeps areas true:
// the stretch along the meridian cancels the squeeze along the parallel. With k1 = k2 = 1 at
// latitude 90, q is about 3.467 and y about 2.863 R, while cos p brings x to the central meridian.
FlatL Hoyovek(long double k1, long double k2, long double lon, long double lat)
{
    const long double l = Rad(lon), p = Rad(lat), q = k1 + k2 * p * p;
    return Shifted(R * l * std::cos(p) / q, R * p * (k1 + k2 * p * p / 3));
}

// Blends three spacings of the parallels with weights k1, k2 and the remainder m, so the weights
// sum to one and q is 1 on the equator whatever the coefficients. As in Hoyovek, q is the
// derivative of the y factor, which keeps areas true.
FlatL Combo(long double k1, long double k2, long double lon, long double lat)
{
    const long double l = Rad(lon), p = Rad(lat), m = 1 - k1 - k2;
    const long double q = k1 * std::cos(p / 2) + k2 + m * std::cos(p);
    return Shifted(R * l * std::cos(p) / q,
                   R * (2 * k1 * std::sin(p / 2) + k2 * p + m * std::sin(p)));
}

// The clamp matters once k2 exceeds 1: with k2 = 1.5 the sine reaches its limit near latitude
// 41.8, and y stays constant from there to the pole while x still shrinks with cos p. Both
// coefficients must be nonzero, since y is divided by their product.
FlatL Urmaev(long double k1, long double k2, long double lon, long double lat)
{
    const long double p = Rad(lat);
    const long double psi = std::asin(std::clamp(k2 * std::sin(p), -1.0L, 1.0L));
    return Shifted(k1 * R * Rad(lon) * std::cos(p),
                   R * psi * (psi * psi / 3 + 2.0L / 3) / (k1 * k2));
}

// Latitude enters f with its sign, so the hemispheres are not mirror images. At a pole g reduces
// to f / k2 in size: with k1 = 0.8 and k2 = 3 in the north, f is about 0.814 and g about 0.271.
// The absolute value keeps the root real should g pass 1.
FlatL Michailov(long double k1, long double k2, long double lat0, long double lon, long double lat)
{
    const long double c = R * std::cos(Rad(lat0)), p = Rad(lat), f = k1 + 0.003L * k2 * p;
    const long double g = 2 * p * f / (k2 * PiL);
    return Shifted(c * Rad(lon) * std::sqrt(std::fabs(1 - g * g)), 2 * c * p * f);
}

/// A middle of magnitude below 0.001 moved to +-0.001 (0 goes south).
long double Guarded(long double v)
{
    return std::fabs(v) < 0.001L ? (v <= 0 ? -0.001L : 0.001L) : v;
}

// Fits straight meridians to two parallels of the ellipsoid. At phiS the width factor (r - k * x)
// * m comes out as rs, and at phiN as rn, so both parallels have their true length.
FlatL Trapezoid(long double lat1, long double lat2, long double m1, long double m2, long double lon,
                long double lat)
{
    const EarthL kr{KrasovskyA, KrasovskyB};
    // For parallels -30 and 30 the middle is 0 and Guarded moves it to -0.001, giving phiS =
    // -30.001 and phiN = 29.999. Without that shift rs would equal rn, m would be 0 and rs / m
    // would have no value.
    const long double phiM = Guarded((lat1 + lat2) / 2), h = (lat2 - lat1) / 2;
    const long double phiS = phiM - h, phiN = phiM + h, lambdaM = Guarded((m1 + m2) / 2);
    const long double xs = kr.M(phiS), xn = kr.M(phiN), rs = kr.R(phiS), rn = kr.R(phiN);
    long double k = 1, m = 1, r = 0;
    // Equal parallels give no slope to divide by, so k = 1, m = 1 and r = 0 stay in force and x
    // reduces to minus the longitude difference times the arc.
    if (xn != xs) {
        // w is the sideways lean of the bounding meridian per unit of arc between the parallels.
        // Taking k as the root of 1 - w * w shortens the height just enough for that slanted
        // meridian to keep its true length.
        const long double w = (rs - rn) * Rad((m2 - m1) / 2) / (xn - xs);
        k = std::sqrt(1 - w * w);
        m = (rs - rn) / ((xn - xs) * k);
        r = k * xs + rs / m;
    }
    const long double x = kr.M(lat);
    // The remainder brings the longitude difference into -180 to 180. With the middle meridian at
    // 35, both 180 and -180 give 145, so the two ends of the antimeridian fall on the same spot
    // here, unlike in the other formulas.
    return Shifted(Rad(std::remainder(lon - lambdaM, 360.0L)) * (r - k * x) * m, k * x);
}

} // namespace

using PseudocylinderProjectionsTest = RememberedValuesTest;

TEST_F(PseudocylinderProjectionsTest, ForwardValuesFollowTheFormulas)
{
    // Where a case passes coefficients that the class does not take as given, its formula uses the
    // values expected in their place: Hoyovek's 0 and 0 become 1 and 1, Michailov's 0 and -1
    // become 1 and 2, and 0.0005 becomes 0.001. A trailing number replaces the default tolerance
    // of 1e-6.
    const std::vector<FormulaCase> cases = {
        {"Point sinusoidal", Made<TPointSinusoidalIsometricPseudocylinderProjection>,
         [](long double lon, long double lat) {
             return Shifted(R * Rad(lon) * std::cos(Rad(lat)), R * Rad(lat));
         }},
        {"Line sinusoidal", Made<TLineSinusoidalIsometricPseudocylinderProjection>,
         [](long double lon, long double lat) {
             // theta + sin theta = (1 + pi/2) sin phi solved (Eckert VI).
             const long double v = (1 + PiL / 2) * std::sin(Rad(lat));
             // At the pole v is 1 + pi / 2, which t = pi / 2 satisfies, so the root stays well
             // inside the bracket.
             const long double t =
                 Root(-PiL, PiL, [=](long double t) { return t + std::sin(t) - v; });
             // The squared cosine of the half angle falls from 1 at the equator to 0.5 at the
             // pole, which makes the pole line half the equator's length.
             const long double g = 2 * R / std::sqrt(PiL + 2), c = std::cos(t / 2);
             return Shifted(g * Rad(lon) * c * c, g * t);
         }},
        {"Kavraisky sinusoidal", Made<TKavraiSinusoidalIsometricPseudocylinderProjection>,
         [](long double lon, long double lat) {
             const long double b = R * std::pow(3.0L, 0.25L);
             // The sine is scaled by 0.866 before the arcsine, so t stops at 60 degrees at the
             // pole, where its cosine halves the parallel's length.
             const long double t = std::asin(std::sin(Rad(lat)) * std::sqrt(3.0L) / 2);
             return Shifted(2 * b * Rad(lon) * std::cos(t) / 3, b * t);
         }},
        {"Point elliptic", Made<TPointEllipticIsometricPseudocylinderProjection>,
         [](long double lon, long double lat) {
             const long double b = R * std::sqrt(2.0L), p = PiL * std::sin(Rad(lat));
             // Here t is twice the usual Mollweide angle. The equation's slope, 1 + cos t,
             // vanishes at t = pi, so rounding would blur a bisected root at the pole; the exact
             // answer is supplied there instead.
             const long double t =
                 std::fabs(lat) == 90
                     ? std::copysign(PiL, lat)
                     : Root(-PiL, PiL, [=](long double t) { return t + std::sin(t) - p; });
             return Shifted(2 / PiL * b * Rad(lon) * std::cos(t / 2), b * std::sin(t / 2));
         },
         1e-4},
        {"Line elliptic", Made<TLineEllipticIsometricPseudocylinderProjection>,
         [](long double lon, long double lat) {
             // Equal-area with the pole line at theta = pi/3.
             const long double area = 2 * PiL / 3 + std::sin(2 * PiL / 3);
             // Here area is about 2.960 and b about 1.457 R. At the pole v equals area, which
             // theta = pi / 3 satisfies, so the parallel there is half as long as the equator.
             const long double b = R * std::sqrt(2 * PiL / area);
             const long double v = area * std::sin(Rad(lat));
             const long double t = Root(-PiL / 2, PiL / 2,
                                        [=](long double t) { return 2 * t + std::sin(2 * t) - v; });
             return Shifted(2 / PiL * b * Rad(lon) * std::cos(t), b * std::sin(t));
         }},
        {"Eckert IV", Made<TEkkertEllipticIsometricPseudocylinderProjection>,
         [](long double lon, long double lat) {
             const long double b = 2 * R * std::sqrt(PiL / (4 + PiL));
             const long double s = std::sin(Rad(lat));
             // The equation is flat at theta = pi / 2, as in the point elliptic case, so the pole
             // gets its exact angle and bisection handles the other latitudes.
             const long double t =
                 std::fabs(lat) == 90
                     ? std::copysign(PiL / 2, lat)
                     : Root(-PiL / 2, PiL / 2, [=](long double t) {
                           return std::sin(2 * t) + 2 * t + 4 * std::sin(t) - (4 + PiL) * s;
                       });
             return Shifted(b * Rad(lon) * (1 + std::cos(t)) / PiL, b * std::sin(t));
         },
         1e-4},
        {"Hoyovek", Made<THoyovekIsometricPseudocylinderProjection>,
         [](long double lon, long double lat) { return Hoyovek(1, 1, lon, lat); }},
        {"Hoyovek 0.7 0.3", MadeWith<THoyovekIsometricPseudocylinderProjection>(0.7, 0.3),
         [](long double lon, long double lat) { return Hoyovek(0.7L, 0.3L, lon, lat); }},
        {"Hoyovek without coefficients", MadeWith<THoyovekIsometricPseudocylinderProjection>(0, 0),
         [](long double lon, long double lat) { return Hoyovek(1, 1, lon, lat); }},
        {"Combined", Made<TComboIsometricPseudocylinderProjection>,
         [](long double lon, long double lat) { return Combo(0.5L, 0.4L, lon, lat); }},
        {"Combined 0 0", MadeWith<TComboIsometricPseudocylinderProjection>(0, 0),
         [](long double lon, long double lat) {
             // Zero weights leave q equal to cos p, which cancels the cosine in x. The reduced
             // form avoids dividing two vanishing cosines at the poles.
             return Shifted(R * Rad(lon), R * std::sin(Rad(lat)));
         }},
        {"Combined variant 2", Made<TCombo2IsometricPseudocylinderProjection>,
         [](long double lon, long double lat) { return Combo(0.4L, 0.5L, lon, lat); }},
        {"Kavraisky elliptic",
         [] {
             auto p = Made<TKavraiEllipticPseudocylinderProjection>();
             p->SetStandardParallel(30);
             return p;
         },
         [](long double lon, long double lat) {
             const long double p0 = Rad(30), p = Rad(lat), c = R * std::cos(p0);
             // u is the root taken at the standard parallel, so the quotient below is 1 there and
             // that parallel keeps its true length. The root is real only up to pi / sqrt(3),
             // about 103.9 degrees, which includes the poles.
             const long double u = std::sqrt((PiL * PiL - 3 * p0 * p0) / 3);
             return Shifted(c * Rad(lon) / u * std::sqrt((PiL * PiL - 3 * p * p) / 3), c * p);
         }},
        {"Ginzburg", Made<TGinzburgPseudocylinderProjection>,
         [](long double lon, long double lat) {
             const long double l = Rad(lon), p = Rad(lat);
             // The bracket shrinks with the fourth power of longitude, from 0.87 at the centre to
             // about 0.777 at 180 degrees, so meridians crowd together towards the edges.
             return Shifted(R * (0.87L - 0.000952517026241844073L * l * l * l * l) * l *
                                (1 - 0.16233766233766233767L * p * p),
                            R * p * (1 + p * p / 12));
         }},
        {"Urmaev sinusoidal", Made<TUrmaevSinusoidalPseudocylinderProjection>,
         [](long double lon, long double lat) {
             const long double p = Rad(lat), psi = std::asin(0.8L * std::sin(p));
             return Shifted(0.877383L * R * Rad(lon) * std::cos(psi),
                            1.42469L * R * psi * (1 + 0.138175L * psi * psi));
         }},
        {"Urmaev parametric", Made<TUrmaevPseudocylinderProjection>,
         [](long double lon, long double lat) { return Urmaev(0.9L, 0.8L, lon, lat); }},
        {"Urmaev parametric K2 > 1 limits the sine",
         MadeWith<TUrmaevPseudocylinderProjection>(1.1, 1.5),
         [](long double lon, long double lat) { return Urmaev(1.1L, 1.5L, lon, lat); }},
        {"Michailov",
         [] {
             auto p = Made<TMichailovPseudocylinderProjection>();
             p->SetStandardParallel(20);
             p->SetKs(0.8, 3);
             return p;
         },
         [](long double lon, long double lat) { return Michailov(0.8L, 3, 20, lon, lat); }},
        {"Michailov without coefficients", MadeWith<TMichailovPseudocylinderProjection>(0, -1),
         [](long double lon, long double lat) { return Michailov(1, 2, 45, lon, lat); }},
        {"Michailov tiny coefficient", MadeWith<TMichailovPseudocylinderProjection>(0.0005, 2),
         [](long double lon, long double lat) { return Michailov(0.001L, 2, 45, lon, lat); }},
        {"Trapezoid",
         [] {
             auto p = Made<TTrapezoidPseudocylinderProjection>();
             p->SetStandardParallels(40, 60);
             p->SetMeridians(20, 50);
             return p;
         },
         [](long double lon, long double lat) { return Trapezoid(40, 60, 20, 50, lon, lat); },
         1e-3},
        {"Trapezoid with equal parallels",
         [] {
             auto p = Made<TTrapezoidPseudocylinderProjection>();
             p->SetStandardParallels(50, 50);
             p->SetMeridians(10, 30);
             return p;
         },
         // k = 1, m = 1, r = 0: x = -(lon - 20) X, y = X.
         [](long double lon, long double lat) {
             const EarthL kr{KrasovskyA, KrasovskyB};
             return Shifted(-Rad(std::remainder(lon - 20, 360.0L)) * kr.M(lat), kr.M(lat));
         },
         1e-3},
        {"Trapezoid about the equator and the origin meridian",
         [] {
             auto p = Made<TTrapezoidPseudocylinderProjection>();
             p->SetStandardParallels(-30, 30);
             p->SetMeridians(-10, 10);
             return p;
         },
         [](long double lon, long double lat) { return Trapezoid(-30, 30, -10, 10, lon, lat); },
         1e-3},
    };
    ExpectFormulas(cases, Points());
}

TEST_F(PseudocylinderProjectionsTest, PoleImages)
{
    // Sanson: the pole is a point.
    auto sanson = Made<TPointSinusoidalIsometricPseudocylinderProjection>();
    for (const double lon : {-180.0, -30.0, 0.0, 77.0, 180.0}) {
        SCOPED_TRACE(lon);
        EXPECT_NEAR(sanson->PointProject({lon, 90}).X, 100, 1e-6);
    }

    // Eckert IV: the pole line is half as long as the equator.
    auto eckert = Made<TEkkertEllipticIsometricPseudocylinderProjection>();
    // The same scale as in the Eckert IV formula. At longitude 180 the half width is b * (1 + cos
    // t), which gives 2 b on the equator and b at the pole, where the height is b as well.
    const double b = 2 * Nominal * std::sqrt(std::numbers::pi / (4 + std::numbers::pi));
    const TFlatPoint equator = eckert->PointProject({180, 0});
    const TFlatPoint pole = eckert->PointProject({180, 90});
    EXPECT_NEAR(equator.X - 100, 2 * b, 1e-6);
    EXPECT_NEAR(equator.Y, 200, 1e-9);
    EXPECT_NEAR(pole.Y - 200, b, 1e-3 * b);
    EXPECT_NEAR((pole.X - 100) / (equator.X - 100), 0.5, 1e-3);

    // The point elliptic class (Mollweide's) maps the pole to a point.
    auto mollweide = Made<TPointEllipticIsometricPseudocylinderProjection>();
    EXPECT_NEAR(mollweide->PointProject({180, 90}).X - 100, 0, 1e-6);
    EXPECT_NEAR(mollweide->PointProject({0, 90}).Y - 200, Nominal * std::numbers::sqrt2, 1e-6);
}

TEST_F(PseudocylinderProjectionsTest, ClosedInversesReturnTheProjectedPoint)
{
    // The cases stop short of the poles and the antimeridian: where a pole is a point its
    // longitude cannot be recovered, and at the edge rounding could bring the inverse's limits
    // into play.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<TWorldProjection>()>>>
        cases = {
            {"Point sinusoidal", Made<TPointSinusoidalIsometricPseudocylinderProjection>},
            {"Kavraisky sinusoidal", Made<TKavraiSinusoidalIsometricPseudocylinderProjection>},
            {"Kavraisky elliptic", Made<TKavraiEllipticPseudocylinderProjection>},
            {"Ginzburg", Made<TGinzburgPseudocylinderProjection>},
            {"Urmaev sinusoidal", Made<TUrmaevSinusoidalPseudocylinderProjection>},
            {"Urmaev parametric", Made<TUrmaevPseudocylinderProjection>},
            {"Michailov", MadeWith<TMichailovPseudocylinderProjection>(0.8, 3)},
        };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        auto p = make();
        for (const double lon : {-179.0, -90.0, -20.0, 0.0, 45.0, 90.0, 179.0}) {
            SCOPED_TRACE(lon);
            for (const double lat : {-85.0, -40.0, 0.0, 12.5, 60.0, 85.0}) {
                SCOPED_TRACE(testing::Message() << lon << " " << lat);
                const TModelPoint back = p->PointUnproject(p->PointProject({lon, lat}));
                // A tolerance of 1e-7 degrees is about 1.1 cm on this sphere.
                EXPECT_NEAR(back.X, lon, 1e-7) << lon << " " << lat;
                EXPECT_NEAR(back.Y, lat, 1e-7) << lon << " " << lat;
            }
        }
    }
}

TEST_F(PseudocylinderProjectionsTest, InverseLimitsAndFailures)
{
    // Sanson's pole line: latitude 90, the longitude limited to +-180.
    auto sanson = Made<TPointSinusoidalIsometricPseudocylinderProjection>();
    // The y of the pole on this map, a quarter of the great circle plus the origin's 200. The
    // cosine vanishes here, so the inverse cannot simply divide x by it.
    const double top = Nominal * std::numbers::pi / 2 + 200;
    EXPECT_EQ(sanson->PointUnproject({1e6, top}).X, 180);
    EXPECT_EQ(sanson->PointUnproject({-1e6, top}).X, -180);
    EXPECT_EQ(sanson->PointUnproject({100, top + 1e6}).Y, 90);
    // An x equal to the origin's must answer longitude 0 even on the pole line.
    EXPECT_EQ(sanson->PointUnproject({100, top}).X, 0);

    // Kavraisky's sinusoidal longitude is not limited.
    auto kavrai = Made<TKavraiSinusoidalIsometricPseudocylinderProjection>();
    // On the equator x is proportional to longitude, so doubling the distance of the 170 degree
    // point from the origin must give 340, neither cut to 180 nor wrapped to -20.
    EXPECT_NEAR(kavrai->PointUnproject({2 * kavrai->PointProject({170, 0}).X - 100, 200}).X, 340,
                1e-9);

    // Ginzburg's longitude term is odd: the map is symmetric.
    auto ginzburg = Made<TGinzburgPseudocylinderProjection>();
    EXPECT_NEAR(ginzburg->PointProject({-90, 0}).X - 100,
                -(ginzburg->PointProject({90, 0}).X - 100), 1e-6);

    // Urmaev's parametric projection is undefined without a coefficient.
    auto urmaev = Made<TUrmaevPseudocylinderProjection>();
    urmaev->SetKs(0, 0.8);
    EXPECT_TRUE(IsUndefinedPoint(urmaev->PointProject({10, 10})));
    EXPECT_TRUE(IsUndefinedPoint(urmaev->PointUnproject({10, 10})));
    // With the defaults the pole lies where the formula puts it.
    urmaev->SetKs(0.9, 0.8);
    // The sine at the pole is k2 itself, and the divisor 0.72 in the check is 0.9 * 0.8.
    const double psi = std::asin(0.8);
    EXPECT_NEAR(urmaev->PointProject({0, 90}).Y - 200,
                Nominal * psi * (psi * psi / 3 + 2.0 / 3) / 0.72, 1e-6);
    EXPECT_NEAR(urmaev->PointProject({60, 0}).Y, 200, 1e-9);
    // Far beyond the cut the longitude is limited, the latitude kept; next
    // to a pole, where y holds the latitude only to millimetres, a point on
    // the cut answers instead, on the parallel where x reaches it.
    const double beyond = 2 * (urmaev->PointProject({180, 30}).X - 100) + 100;
    // The x lies twice as far out as the 180 degree edge of parallel 30, so without the limit the
    // longitude would be 360. The y may come from longitude 0 because it does not depend on
    // longitude.
    const TModelPoint limited = urmaev->PointUnproject({beyond, urmaev->PointProject({0, 30}).Y});
    EXPECT_EQ(limited.X, 180);
    EXPECT_NEAR(limited.Y, 30, 1e-9);
    const TFlatPoint nearPole = urmaev->PointProject({179.9, -89.99999});
    // Since the origin's x is 100, this widens the distance from it by exactly 0.1 percent: (100 +
    // d) * 1.001 - 0.1 is 100 + 1.001 d. Longitude 179.9 would become about 180.08, just past the
    // cut, on a parallel whose edge is only some 3 m from the centre.
    const TModelPoint onCut = urmaev->PointUnproject({nearPole.X * 1.001 - 0.1, nearPole.Y});
    EXPECT_EQ(onCut.X, 180);
    // The limited answer must still project back onto the requested point, which is possible only
    // if the latitude moved slightly away from the pole to lengthen the parallel.
    const TFlatPoint again = urmaev->PointProject(onCut);
    EXPECT_NEAR(again.X, nearPole.X * 1.001 - 0.1, 1e-6);
    EXPECT_NEAR(again.Y, nearPole.Y, 1e-7);
}

TEST_F(PseudocylinderProjectionsTest, KavraiskyEllipticFailuresGiveTheUndefinedPoint)
{
    auto p = Made<TKavraiEllipticPseudocylinderProjection>();
    p->SetStandardParallel(40);
    // True to scale along the standard parallel.
    const double c = std::cos(40 * DegToRad);
    EXPECT_NEAR(p->PointProject({60, 40}).X - 100, Nominal * c * 60 * DegToRad, 1e-6);
    // Beyond the sphere the square root fails: no stale y is left behind.
    TFlatPoint out{1, 2};
    // Latitude 120 is about 2.094 radians, so 3 p * p is about 13.2, more than pi squared, about
    // 9.87, and the radicand is negative.
    const TModelPoint beyond{10, 120};
    p->Project(1, &beyond, &out);
    EXPECT_TRUE(IsUndefinedPoint(out));
    // A standard parallel past the root's range spoils every point.
    p->SetStandardParallel(110);
    // At 110 degrees 3 p0 * p0 is about 11.1, again above pi squared, so the divisor shared by the
    // whole map has no real value even though the point itself is ordinary.
    EXPECT_TRUE(IsUndefinedPoint(p->PointProject({10, 10})));
}

TEST_F(PseudocylinderProjectionsTest, SinusoidalAndEckertAgreeWithProj)
{
    const std::vector<std::pair<std::function<std::unique_ptr<TWorldProjection>()>, const char*>>
        cases = {
            {[] {
                 auto p = Made<TPointSinusoidalIsometricPseudocylinderProjection>();
                 // The PROJ definitions carry no offset, so the origin from Made has to be cleared
                 // before comparing.
                 p->SetOrigin(0, 0);
                 return p;
             },
             "+proj=sinu +R=6370997"},
            {[] {
                 auto p = Made<TEkkertEllipticIsometricPseudocylinderProjection>();
                 p->SetOrigin(0, 0);
                 return p;
             },
             "+proj=eck4 +R=6370997"},
        };
    for (const auto& [make, definition] : cases) {
        SCOPED_TRACE(definition);
        ProjOracle oracle(definition);
        // A rejected definition ends the test here, before Forward would use a null operation.
        ASSERT_TRUE(oracle.Valid());
        auto p = make();
        // Steps of 22.5 and 8 are exact in binary, so the loops reach 180 and 80 without drift and
        // compare 17 by 21 points.
        for (double lon = -180; lon <= 180; lon += 22.5)
            for (double lat = -80; lat <= 80; lat += 8) {
                const TFlatPoint ours = p->PointProject({lon, lat});
                const TFlatPoint theirs = oracle.Forward({lon, lat});
                EXPECT_NEAR(ours.X, theirs.X, 1e-3) << lon << " " << lat;
                EXPECT_NEAR(ours.Y, theirs.Y, 1e-3) << lon << " " << lat;
            }
    }
}

TEST_F(PseudocylinderProjectionsTest, OwnParametersAndStoredKeys)
{
    // The combined variants store their fixed coefficients and hide them.
    TCombo1IsometricPseudocylinderProjection combo1;
    EXPECT_TRUE(combo1.KsUse());
    EXPECT_TRUE(combo1.KsNoShow());
    EXPECT_EQ(combo1.K1(), 0.5);
    EXPECT_EQ(combo1.K2(), 0.4);
    EXPECT_EQ(StoredItemCount(combo1), 2);
    // The general combined class leaves its coefficients visible, in contrast to the variant
    // above.
    EXPECT_FALSE(TComboIsometricPseudocylinderProjection().KsNoShow());

    double k1 = 0, k2 = 0;
    TMichailovPseudocylinderProjection michailov;
    // A negative first coefficient falls back to 1, while a positive one that is too small is
    // raised to 0.001.
    michailov.SetKs(-1, 0.0002);
    michailov.GetKs(k1, k2);
    EXPECT_EQ(k1, 1);
    EXPECT_EQ(k2, 0.001);

    // The trapezoid's meridians: remembered in degrees from radian rows,
    // stored apart from their defaults.
    TTrapezoidPseudocylinderProjection trapezoid;
    // These defaults hold only because SetUp cleared the remembered values before the object was
    // built.
    EXPECT_EQ(trapezoid.Meridian1(), -45);
    EXPECT_EQ(trapezoid.Meridian2(), 45);
    EXPECT_EQ(StoredItemCount(trapezoid), 0);
    // Properties take radians while the accessors answer in degrees: -0.5 reads back as about
    // -28.65 and 0.25 as about 14.32.
    trapezoid.SetProperty(ProjectionPropertyId(ppMeridian1), -0.5);
    trapezoid.SetProperty(ProjectionPropertyId(ppMeridian2), 0.25);
    EXPECT_DOUBLE_EQ(trapezoid.Meridian1(), -0.5 * RadToDeg);
    EXPECT_DOUBLE_EQ(trapezoid.Meridian2(), 0.25 * RadToDeg);
    EXPECT_EQ(StoredItemCount(trapezoid), 2);
    // A newly built object starts from the value just set on another one, so this check must
    // follow the SetProperty calls.
    EXPECT_DOUBLE_EQ(TTrapezoidPseudocylinderProjection().Meridian1(), -0.5 * RadToDeg);
    std::unique_ptr<TProjection> copy = trapezoid.Copy();
    // The cast relies on Copy returning an object of the same class as its source.
    EXPECT_EQ(static_cast<TTrapezoidPseudocylinderProjection&>(*copy).Meridian2(),
              trapezoid.Meridian2());
    EXPECT_TRUE(copy->IsEqualTo(&trapezoid));
}

} // namespace ovl::test::pseudocylinder_projections_test
