// The projections against PROJ where it has the same projection, and
// against the property each class states where it has none: conformality
// by the angular distortion of a numerical Jacobian, equal area by the area
// scale, true scale on a named parallel.

#include "projections/ProjectionRegistry.h"
#include "projections/ReferenceEllipsoids.h"
#include "projections/azimuthal/Authalic1AzimuthalProjection.h"
#include "projections/azimuthal/AuthalicAzimuthalProjection.h"
#include "projections/azimuthal/Azimuthal1Projection.h"
#include "projections/azimuthal/AzimuthalProjection.h"
#include "projections/azimuthal/EllipsoidConformalAzimuthalProjection.h"
#include "projections/azimuthal/GnomonicAzimuthalProjection.h"
#include "projections/azimuthal/LairAzimuthalProjection.h"
#include "projections/azimuthal/OrthographicAzimuthalProjection.h"
#include "projections/azimuthal/PoleConformalAzimuthalProjection.h"
#include "projections/azimuthal/SphereConformalAzimuthalProjection.h"
#include "projections/azimuthal/StereographicAzimuthalProjection.h"
#include "projections/conic/Authalic1ConicProjection.h"
#include "projections/conic/Authalic2ConicProjection.h"
#include "projections/conic/Authalic3ConicProjection.h"
#include "projections/conic/AuthalicConicProjection.h"
#include "projections/conic/ConeConformalConicProjection.h"
#include "projections/conic/ConformalConicProjection.h"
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
#include "projections/conic/Equidistortion2RhombConformalConicProjection.h"
#include "projections/conic/EquidistortionConformalConicProjection.h"
#include "projections/conic/LambertConformalConicProjection.h"
#include "projections/conic/PerspectiveConicProjection.h"
#include "projections/cylinder/AuthalicCylinderProjection.h"
#include "projections/cylinder/BrownCylinderProjection.h"
#include "projections/cylinder/CassiniCylinderProjection.h"
#include "projections/cylinder/ConformalCylinderProjection.h"
#include "projections/cylinder/EquidistantCylinderProjection.h"
#include "projections/cylinder/GaussKrugerProjection.h"
#include "projections/cylinder/HollCylinderProjection.h"
#include "projections/cylinder/IsoCylinderProjection.h"
#include "projections/cylinder/TransverseCylinderProjection.h"
#include "projections/cylinder/UTMProjection.h"
#include "projections/cylinder/UrmaevCylinderProjection.h"
#include "projections/cylinder/WetchCylinderProjection.h"
#include "projections/cylinder/WideGaussKrugerProjection.h"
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
#include "projections/pseudocylinder/PointEllipticIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/PointSinusoidalIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/TrapezoidPseudocylinderProjection.h"
#include "projections/pseudocylinder/UrmaevSinusoidalPseudocylinderProjection.h"
#include "projections/series/EllipsoidSeries.h"
#include "projections/tests/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

/// The local scales of a projection at a point, from central differences
/// of 1e-5 degrees: the Jacobian per unit of ground length.
struct Distortion {
    double Meridian; ///< scale along the meridian
    double Parallel; ///< scale along the parallel
    double Area;     ///< area scale, signed: negative for a mirrored map
    double Angular;  ///< largest change of an angle, radians
};

Distortion DistortionAt(TWorldProjection& p, double a, double b, double lon, double lat)
{
    const double h = 1e-5;
    const TFlatPoint e1 = p.PointProject({lon + h, lat}), w = p.PointProject({lon - h, lat});
    const TFlatPoint n1 = p.PointProject({lon, lat + h}), s = p.PointProject({lon, lat - h});
    const double step = 2 * h * DegToRad;
    const double e2 = 1 - (b / a) * (b / a);
    const double sn = std::sin(lat * DegToRad);
    const double w2 = 1 - e2 * sn * sn;
    const double radiusM = a * (1 - e2) / (w2 * std::sqrt(w2));
    const double radiusP = a / std::sqrt(w2) * std::cos(lat * DegToRad);
    const double j11 = (e1.X - w.X) / step / radiusP, j21 = (e1.Y - w.Y) / step / radiusP;
    const double j12 = (n1.X - s.X) / step / radiusM, j22 = (n1.Y - s.Y) / step / radiusM;
    const double det = j11 * j22 - j12 * j21;
    const double f = j11 * j11 + j12 * j12 + j21 * j21 + j22 * j22;
    // Singular values: sum and difference from the Frobenius norm and det.
    const double sum = std::sqrt(f + 2 * std::fabs(det));
    const double diff = std::sqrt(std::max(0.0, f - 2 * std::fabs(det)));
    return {std::hypot(j12, j22), std::hypot(j11, j21), det, 2 * std::asin(diff / sum)};
}

template <class T> std::unique_ptr<T> On(double a, double b)
{
    auto p = std::make_unique<T>();
    p->SetEllipsoid(a, b);
    p->SetSphere(a);
    p->SetOrigin(0, 0);
    return p;
}

/// A grid of latitudes and longitudes inside the given box, its edges
/// included.
std::vector<TModelPoint> Grid(double lon0, double lon1, double lat0, double lat1, int steps)
{
    std::vector<TModelPoint> points;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j)
            points.push_back({lon0 + (lon1 - lon0) * i / steps, lat0 + (lat1 - lat0) * j / steps});
    return points;
}

/// The inverse of the point's image returns it within 0.1 mm on the ground
/// (any longitude at a pole).
void ExpectInverse(TWorldProjection& p, const TModelPoint& m)
{
    const TModelPoint back = p.PointUnproject(p.PointProject(m));
    const double metresPerDegree = 6378137 * DegToRad;
    EXPECT_NEAR(back.Y, m.Y, 1e-4 / metresPerDegree) << m.X << " " << m.Y;
    const double east = std::remainder(back.X - m.X, 360.0) * std::cos(m.Y * DegToRad);
    EXPECT_NEAR(east, 0, 1e-4 / metresPerDegree) << m.X << " " << m.Y;
}

std::string Format(const char* format, double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

} // namespace

using ProjectionPropertiesTest = RememberedValuesTest;

// Longitudes are taken within +-180 degrees of the central meridian, so a
// zone or cone next to the antimeridian maps data from its other side.
TEST_F(ProjectionPropertiesTest, LongitudesWrapAboutTheCentralMeridian)
{
    auto gk = On<TGaussKrugerProjection>(KrasovskyA, KrasovskyB);
    gk->SetCentralMeridian(177);
    const ProjOracle tmerc("+proj=tmerc +a=6378245 +b=6356863.0188 +lon_0=177 +k_0=1");
    for (const TModelPoint m : {TModelPoint{-179.5, 65}, TModelPoint{180.5, 65}}) {
        SCOPED_TRACE(testing::Message() << m.X << " " << m.Y);
        const TFlatPoint got = gk->PointProject(m), want = tmerc.Forward(m);
        EXPECT_NEAR(got.X, want.X, 1e-3) << m.X;
        EXPECT_NEAR(got.Y, want.Y, 1e-3) << m.X;
    }
    auto lambert = On<TLambertConformalConicProjection>(KrasovskyA, KrasovskyB);
    lambert->SetStandardParallel(52);
    lambert->SetCentralMeridian(170);
    const TFlatPoint a = lambert->PointProject({-175, 60}), b = lambert->PointProject({185, 60});
    EXPECT_NEAR(a.X, b.X, 1e-6);
    EXPECT_NEAR(a.Y, b.Y, 1e-6);
    const ProjOracle lcc("+proj=lcc +lat_1=52 +lat_0=52 +lon_0=170 +a=6378245 +b=6356863.0188");
    const TFlatPoint c = lambert->PointProject({170, 52});
    const TFlatPoint pa = lcc.Forward({-175, 60});
    EXPECT_NEAR(a.X, pa.X, 1e-3);
    EXPECT_NEAR(a.Y - c.Y, pa.Y, 1e-3);
    // Every family with a central meridian.
    std::vector<std::unique_ptr<TWorldProjection>> all;
    all.push_back(On<TCassiniCylinderProjection>(Nominal, Nominal));
    all.push_back(On<TTransverseCylinderProjection>(Nominal, Nominal));
    all.push_back(On<TConeConformalConicProjection>(KrasovskyA, KrasovskyB));
    all.push_back(On<TAuthalic2ConicProjection>(KrasovskyA, KrasovskyB));
    all.push_back(On<TEquidistant3ConicProjection>(KrasovskyA, KrasovskyB));
    all.push_back(On<TBonnPseudoconicProjection>(KrasovskyA, KrasovskyB));
    all.push_back(On<THeartPseudoconicProjection>(Nominal, Nominal));
    all.push_back(On<TLagrangePolyconicProjection>(KrasovskyA, KrasovskyB));
    all.push_back(On<TSimplePolyconicProjection>(KrasovskyA, KrasovskyB));
    all.push_back(On<TAuthalicPolyconicProjection>(KrasovskyA, KrasovskyB));
    all.push_back(On<TModifiedPolyconicProjection>(KrasovskyA, KrasovskyB));
    all.push_back(On<TOrthogonalPolyconicProjection>(KrasovskyA, KrasovskyB));
    for (auto& p : all) {
        SCOPED_TRACE(p->ClassType()->ClassName());
        p->SetCentralMeridian(170);
        const TFlatPoint west = p->PointProject({-175, 40}), east = p->PointProject({185, 40});
        EXPECT_NEAR(west.X, east.X, 1e-6);
        EXPECT_NEAR(west.Y, east.Y, 1e-6);
        const TFlatPoint near = p->PointProject({174, 40});
        EXPECT_LT(std::hypot(west.X - near.X, west.Y - near.Y), 2e6);
    }
}

// The conformal cones are conformal on the ellipsoid too (its isometric
// latitude, not the sphere's), and scale 1 (or the scale factor) where
// their descriptions say.
TEST_F(ProjectionPropertiesTest, ConformalConesAreConformalAndTrueWhereTheySay)
{
    const auto conformal = [](TWorldProjection& p, double a, double b) {
        for (double lat = -60; lat <= 85; lat += 5)
            for (double lon = 0; lon <= 60; lon += 15)
                EXPECT_LT(DistortionAt(p, a, b, lon, lat).Angular, 1e-6) << lon << " " << lat;
    };
    const auto scale = [](TWorldProjection& p, double a, double b, double lat) {
        return DistortionAt(p, a, b, 30, lat).Parallel;
    };
    for (const auto& [a, b] : {std::pair{KrasovskyA, KrasovskyB}, std::pair{Nominal, Nominal}}) {
        SCOPED_TRACE(a == b ? "sphere" : "ellipsoid");
        auto cone = On<TConeConformalConicProjection>(a, b);
        cone->SetCentralMeridian(30);
        cone->SetStandardParallel(50);
        conformal(*cone, a, b);
        EXPECT_NEAR(scale(*cone, a, b, 50), 1, 1e-8);
        EXPECT_GT(scale(*cone, a, b, 45), 1);
        EXPECT_GT(scale(*cone, a, b, 55), 1);

        auto k = On<TConformalConicProjection>(a, b);
        k->SetCentralMeridian(30);
        k->SetStandardParallel(50);
        k->SetScaleFactor(0.9996);
        conformal(*k, a, b);
        EXPECT_NEAR(scale(*k, a, b, 50), 0.9996, 1e-8);

        auto e = On<TEquidistortionConformalConicProjection>(a, b);
        e->SetCentralMeridian(30);
        e->SetStandardParallels(40, 70);
        conformal(*e, a, b);
        EXPECT_NEAR(scale(*e, a, b, 40), scale(*e, a, b, 70), 1e-8);
        double least = 10;
        for (double lat = 40; lat <= 70; lat += 0.01)
            least = std::min(least, scale(*e, a, b, lat));
        EXPECT_NEAR(least, 1, 1e-7);

        auto e1 = On<TEquidistortion1ConformalConicProjection>(a, b);
        e1->SetCentralMeridian(30);
        e1->SetStandardParallels(40, 70);
        e1->SetStandardParallel(60);
        conformal(*e1, a, b);
        EXPECT_NEAR(scale(*e1, a, b, 60), 1, 1e-8);
        EXPECT_NEAR(scale(*e1, a, b, 40), scale(*e1, a, b, 70), 1e-8);

        // The main parallels 20 +- 40 / K of the extreme parallels 20 and 60
        // keep their lengths: K = 4 gives 30 and 10.
        std::vector<std::pair<std::unique_ptr<TEquidistortion2ConformalConicProjection>, double>>
            main;
        main.emplace_back(On<TEquidistortion2OvalConformalConicProjection>(a, b), 4);
        main.emplace_back(On<TEquidistortion2RectConformalConicProjection>(a, b), 5);
        main.emplace_back(On<TEquidistortion2RhombConformalConicProjection>(a, b), 3);
        main.emplace_back(On<TEquidistortion2MinConformalConicProjection>(a, b), 7);
        main.emplace_back(On<TEquidistortion2ConformalConicProjection>(a, b), 2.5);
        main.back().first->SetControlCoefficient(2.5);
        for (auto& [e2, k] : main) {
            SCOPED_TRACE(e2->ClassType()->ClassName());
            e2->SetCentralMeridian(30);
            e2->SetStandardParallels(20, 60);
            conformal(*e2, a, b);
            EXPECT_NEAR(scale(*e2, a, b, 20 + 40 / k), 1, 1e-8);
            EXPECT_NEAR(scale(*e2, a, b, 20 - 40 / k), 1, 1e-8);
        }
    }
    // Against PROJ's lcc (22 km off before, at (30, 40)).
    auto cone = On<TConeConformalConicProjection>(KrasovskyA, KrasovskyB);
    cone->SetCentralMeridian(0);
    cone->SetStandardParallel(50);
    const ProjOracle lcc("+proj=lcc +lat_1=50 +lat_0=50 +lon_0=0 +a=6378245 +b=6356863.0188");
    const TFlatPoint c0 = cone->PointProject({0, 50});
    for (const TModelPoint& m : Grid(-60, 60, -30, 89, 12)) {
        const TFlatPoint got = cone->PointProject(m), want = lcc.Forward(m);
        EXPECT_NEAR(got.X - c0.X, want.X, 1e-3) << m.X << " " << m.Y;
        EXPECT_NEAR(got.Y - c0.Y, want.Y, 1e-3) << m.X << " " << m.Y;
    }
}

// The azimuthal and pseudoazimuthal classes on the sphere take no
// eccentricity from the ellipsoid axes an earlier edit left behind.
TEST_F(ProjectionPropertiesTest, SphereAzimuthalsIgnoreTheHiddenAxes)
{
    auto p = On<TStereographicAzimuthalProjection>(Wgs84A, Wgs84B);
    p->SetSphere(Nominal);
    p->SetPole(40, 10);
    p->SetRotation(0);
    const ProjOracle stere("+proj=stere +lat_0=40 +lon_0=10 +R=6370997");
    for (const TModelPoint& m : Grid(-60, 80, -40, 90, 14)) {
        const TFlatPoint got = p->PointProject(m), want = stere.Forward(m);
        if (PolarOf(m, 40, 10).Z > PiL / 2)
            continue;
        EXPECT_NEAR(got.X, want.X, 1e-3) << m.X << " " << m.Y;
        EXPECT_NEAR(got.Y, want.Y, 1e-3) << m.X << " " << m.Y;
    }
    // Ginzburg's pseudoazimuthals: rho = n R sin(z / n) about the pole on the
    // sphere, n = 3 (2 for the convex one).
    auto ginzburg = On<TGinzburgPseudoazimuthalProjection>(Wgs84A, Wgs84B);
    auto convex = On<TGinzburg1PseudoazimuthalProjection>(Wgs84A, Wgs84B);
    for (TWorldProjection* g : {static_cast<TWorldProjection*>(ginzburg.get()),
                                static_cast<TWorldProjection*>(convex.get())}) {
        SCOPED_TRACE(g->ClassType()->ClassName());
        g->SetSphere(Nominal);
        g->SetPole(40, 10);
        const long double order = g == convex.get() ? 2 : 3;
        for (const TModelPoint& m : Grid(-60, 80, -40, 90, 14)) {
            const PolarL polar = PolarOf(m, 40, 10);
            const long double rho = order * Nominal * std::sin(polar.Z / order);
            const TFlatPoint got = g->PointProject(m);
            EXPECT_NEAR(got.X, static_cast<double>(rho * std::sin(polar.Azimuth)), 1e-3)
                << m.X << " " << m.Y;
            EXPECT_NEAR(got.Y, static_cast<double>(rho * std::cos(polar.Azimuth)), 1e-3)
                << m.X << " " << m.Y;
        }
    }
}

// The polar conformal projection is PROJ's polar stereographic, standard
// parallel 90 included.
TEST_F(ProjectionPropertiesTest, PolarConformalIsPolarStereographic)
{
    for (const double ts : {70.0, 90.0, 45.0}) {
        SCOPED_TRACE(ts);
        for (const double pole : {90.0, -90.0}) {
            SCOPED_TRACE(Format("ts %g", ts) + Format(" pole %g", pole));
            auto p = On<TPoleConformalAzimuthalProjection>(Wgs84A, Wgs84B);
            p->SetPole(pole, 0);
            p->SetRotation(0);
            const double sign = pole > 0 ? 1 : -1;
            p->SetStandardParallel(sign * ts);
            const ProjOracle stere(Format("+proj=stere +lat_0=%g", pole) +
                                   Format(" +lat_ts=%g +lon_0=0 +ellps=WGS84", sign * ts));
            for (const TModelPoint& m : Grid(-180, 180, 0, 90, 12)) {
                const TModelPoint q{m.X, sign * m.Y};
                const TFlatPoint got = p->PointProject(q), want = stere.Forward(q);
                EXPECT_NEAR(got.X, want.X, 1e-3) << q.X << " " << q.Y;
                EXPECT_NEAR(got.Y, want.Y, 1e-3) << q.X << " " << q.Y;
            }
            if (ts < 90) {
                EXPECT_NEAR(DistortionAt(*p, Wgs84A, Wgs84B, 20, sign * ts).Parallel, 1, 1e-8);
            }
        }
    }
    // Oblique: conformal all the same.
    auto p = On<TPoleConformalAzimuthalProjection>(Wgs84A, Wgs84B);
    p->SetPole(50, 20);
    p->SetRotation(0);
    for (const TModelPoint& m : Grid(-20, 60, 10, 85, 8))
        EXPECT_LT(DistortionAt(*p, Wgs84A, Wgs84B, m.X, m.Y).Angular, 1e-6) << m.X << " " << m.Y;
}

// The conformal projection in spheroidal polar coordinates is the
// stereographic projection of the conformal sphere: PROJ's polar
// stereographic about a pole at +-90 (38 m off and not conformal before),
// PROJ's stere times a constant about any other pole, true to scale where
// the standard parallel's polar distance reaches towards the equator.
TEST_F(ProjectionPropertiesTest, EllipsoidConformalIsStereographicOfTheConformalSphere)
{
    for (const double pole : {90.0, -90.0, 60.0, 10.0}) {
        SCOPED_TRACE(pole);
        for (const double ts : {70.0, 90.0}) {
            SCOPED_TRACE(Format("pole %g", pole) + Format(" ts %g", ts));
            auto p = On<TEllipsoidConformalAzimuthalProjection>(KrasovskyA, KrasovskyB);
            p->SetPole(pole, 20);
            p->SetRotation(0);
            p->SetStandardParallel(ts);
            const bool polar = std::fabs(pole) == 90;
            const ProjOracle stere(
                Format("+proj=stere +lat_0=%g +lon_0=20", pole) +
                (polar ? Format(" +lat_ts=%g", pole > 0 ? ts : -ts) : std::string(" +k_0=1")) +
                " +a=6378245 +b=6356863.0188");
            // Where the scale is 1: the standard parallel's polar distance
            // from the pole towards the equator.
            const double ref = pole > 0 ? pole - (90 - ts) : pole + (90 - ts);
            const TFlatPoint ours = p->PointProject({20, ref}), theirs = stere.Forward({20, ref});
            const double k = polar || ts == 90 ? 1 : ours.Y / theirs.Y;
            if (std::fabs(ref) < 90) {
                EXPECT_NEAR(DistortionAt(*p, KrasovskyA, KrasovskyB, 20, ref).Parallel, 1, 1e-8);
            }
            for (const TModelPoint& m :
                 Grid(-40, 80, std::max(pole - 30, -90.0), std::min(pole + 30, 90.0), 12)) {
                const TFlatPoint got = p->PointProject(m), want = stere.Forward(m);
                EXPECT_NEAR(got.X, k * want.X, 1e-3) << m.X << " " << m.Y;
                EXPECT_NEAR(got.Y, k * want.Y, 1e-3) << m.X << " " << m.Y;
            }
        }
    }
}

// Postel's projection on the ellipsoid measures the geodesic, on the
// ellipsoid's own axes.
TEST_F(ProjectionPropertiesTest, PostelOnTheEllipsoidIsTheAzimuthalEquidistant)
{
    for (const auto& [lat0, lon0] : {std::pair{90.0, 0.0}, std::pair{40.0, 10.0}}) {
        SCOPED_TRACE(lat0);
        auto p = On<TAzimuthalProjection>(Wgs84A, Wgs84B);
        p->SetSphere(Nominal);
        p->SetPole(lat0, lon0);
        p->SetRotation(0);
        const ProjOracle aeqd(Format("+proj=aeqd +lat_0=%g", lat0) +
                              Format(" +lon_0=%g +ellps=WGS84", lon0));
        for (const TModelPoint& m : Grid(-70, 90, -30, 90, 16)) {
            if (PolarOf(m, lat0, lon0).Z > PiL / 2 - 0.01)
                continue;
            const TFlatPoint got = p->PointProject(m), want = aeqd.Forward(m);
            EXPECT_NEAR(got.X, want.X, 1e-3) << m.X << " " << m.Y;
            EXPECT_NEAR(got.Y, want.Y, 1e-3) << m.X << " " << m.Y;
        }
    }
    // A = B: the radius A, not the hidden sphere's.
    auto p = On<TAzimuthalProjection>(Wgs84A, Wgs84A);
    p->SetSphere(Nominal);
    p->SetPole(90, 0);
    p->SetRotation(0);
    EXPECT_NEAR(p->PointProject({0, 0}).Y, -Wgs84A * PiL / 2, 1e-6);
}

// The normal cylinders keep the meridian scales they state and reach the
// poles where they map them.
TEST_F(ProjectionPropertiesTest, CylindersKeepTheirStatedScales)
{
    auto urmaev = On<TUrmaevCylinderProjection>(Nominal, Nominal);
    for (const auto& [lat, m] : {std::pair{0.0, 1.0}, std::pair{60.0, 1.5}, std::pair{80.0, 2.0}}) {
        SCOPED_TRACE(lat);
        const Distortion d = DistortionAt(*urmaev, Nominal, Nominal, 10, lat);
        EXPECT_NEAR(d.Meridian, m, 1e-4) << lat;
        EXPECT_NEAR(d.Parallel * std::cos(lat * DegToRad), 1, 1e-8) << lat;
    }
    // Equal area on its standard parallel's cylinder, on the sphere
    // and on the ellipsoid, PROJ's cea.
    for (const auto& [a, b] : {std::pair{KrasovskyA, KrasovskyB}, std::pair{Nominal, Nominal}}) {
        SCOPED_TRACE(a);
        auto cea = On<TAuthalicCylinderProjection>(a, b);
        cea->SetStandardParallel(30);
        const ProjOracle peer(Format("+proj=cea +lat_ts=30 +a=%.10g", a) + Format(" +b=%.12g", b));
        for (const TModelPoint& m : Grid(-180, 180, -90, 90, 12)) {
            const TFlatPoint got = cea->PointProject(m), want = peer.Forward(m);
            EXPECT_NEAR(got.X, want.X, 1e-3) << m.X << " " << m.Y;
            EXPECT_NEAR(got.Y, want.Y, 1e-3) << m.X << " " << m.Y;
            if (std::fabs(m.Y) < 89) {
                EXPECT_NEAR(DistortionAt(*cea, a, b, m.X, m.Y).Area, 1, 1e-7);
                const TModelPoint back = cea->PointUnproject(got);
                EXPECT_NEAR(back.Y, m.Y, 1e-9);
            }
        }
        EXPECT_NEAR(DistortionAt(*cea, a, b, 0, 30).Parallel, 1, 1e-8);
    }
    // Braun and Gall reach the poles: y = 2R and R (1 + cos phi0).
    auto braun = On<TBrownCylinderProjection>(Nominal, Nominal);
    EXPECT_NEAR(braun->PointProject({0, 90}).Y, 2 * Nominal, 1e-6);
    EXPECT_NEAR(braun->PointProject({0, -90}).Y, -2 * Nominal, 1e-6);
    auto gall = On<THollCylinderProjection>(Nominal, Nominal);
    gall->SetStandardParallel(45);
    EXPECT_NEAR(gall->PointProject({0, 90}).Y, Nominal * (1 + std::cos(PiL / 4)), 1e-6);
    const ProjOracle peer("+proj=gall +R=6370997");
    for (const TModelPoint& m : Grid(-180, 180, -90, 90, 12)) {
        const TFlatPoint got = gall->PointProject(m), want = peer.Forward(m);
        EXPECT_NEAR(got.X, want.X, 1e-3) << m.X << " " << m.Y;
        EXPECT_NEAR(got.Y, want.Y, 1e-3) << m.X << " " << m.Y;
    }
}

// The other pseudocylinders: true scale on the standard parallel, symmetry
// about the central meridian, the flat-polar form of Urmaev's sinusoidal.
TEST_F(ProjectionPropertiesTest, OtherPseudocylindersFollowTheirPublishedForms)
{
    auto kav = On<TKavraiEllipticPseudocylinderProjection>(Nominal, Nominal);
    kav->SetStandardParallel(30);
    EXPECT_NEAR(DistortionAt(*kav, Nominal, Nominal, 40, 30).Parallel, 1, 1e-8);
    const TModelPoint pole = kav->PointUnproject(kav->PointProject({0, 90}));
    EXPECT_LE(pole.Y, 90);
    EXPECT_NEAR(pole.Y, 90, 1e-9);

    auto gins = On<TGinzburgPseudocylinderProjection>(Nominal, Nominal);
    for (const TModelPoint& m : Grid(0, 180, -90, 90, 12)) {
        const TFlatPoint east = gins->PointProject(m), west = gins->PointProject({-m.X, m.Y});
        EXPECT_NEAR(east.X, -west.X, 1e-6) << m.X << " " << m.Y;
        EXPECT_EQ(east.Y, west.Y);
        const TModelPoint back = gins->PointUnproject(east);
        EXPECT_NEAR(back.X, m.X, 1e-7) << m.X << " " << m.Y;
        EXPECT_NEAR(back.Y, m.Y, 1e-7) << m.X << " " << m.Y;
    }
    // Urmaev's sinusoidal is PROJ's urm5 with n = 0.8, q = 3 * 0.138175 and
    // m = cos(alpha) / sqrt(1 - n^2 sin^2 alpha) = 0.877383: the poles are
    // lines.
    auto urm = On<TUrmaevSinusoidalPseudocylinderProjection>(Nominal, Nominal);
    const double m2 = 0.877383 * 0.877383;
    const double alpha = std::acos(std::sqrt(m2 * 0.36 / (1 - 0.64 * m2)));
    const ProjOracle urm5("+proj=urm5 +n=0.8 +q=0.414525 +R=6370997" +
                          Format(" +alpha=%.17g", alpha * RadToDeg));
    for (const TModelPoint& m : Grid(-180, 180, -90, 90, 12)) {
        // y's factor 1.42469 is 1 / (0.8 * 0.877383) to six digits.
        const TFlatPoint got = urm->PointProject(m), want = urm5.Forward(m);
        EXPECT_NEAR(got.X, want.X, 1e-3) << m.X << " " << m.Y;
        EXPECT_NEAR(got.Y, want.Y * 1.42469 * 0.8 * 0.877383, 1e-3) << m.X << " " << m.Y;
    }
    EXPECT_GT(urm->PointProject({90, 90}).X, 1e6);
}

// The equal-area pseudocylinders and Wiechel keep areas; Mollweide and
// Eckert IV hold at the poles.
TEST_F(ProjectionPropertiesTest, EqualAreaPseudocylindersKeepAreas)
{
    std::vector<std::unique_ptr<TWorldProjection>> all;
    all.push_back(On<TPointSinusoidalIsometricPseudocylinderProjection>(Nominal, Nominal));
    all.push_back(On<TLineSinusoidalIsometricPseudocylinderProjection>(Nominal, Nominal));
    all.push_back(On<TKavraiSinusoidalIsometricPseudocylinderProjection>(Nominal, Nominal));
    all.push_back(On<TPointEllipticIsometricPseudocylinderProjection>(Nominal, Nominal));
    all.push_back(On<TLineEllipticIsometricPseudocylinderProjection>(Nominal, Nominal));
    all.push_back(On<TEkkertEllipticIsometricPseudocylinderProjection>(Nominal, Nominal));
    all.push_back(On<TVihelPseudoazimuthalProjection>(Nominal, Nominal));
    for (auto& p : all) {
        SCOPED_TRACE(p->ClassType()->ClassName());
        for (const TModelPoint& m : Grid(-170, 170, -88, 88, 17))
            EXPECT_NEAR(DistortionAt(*p, Nominal, Nominal, m.X, m.Y).Area, 1, 1e-6)
                << m.X << " " << m.Y;
    }
    // The line elliptic projection keeps a pole line half the equator.
    auto line = On<TLineEllipticIsometricPseudocylinderProjection>(Nominal, Nominal);
    EXPECT_NEAR(line->PointProject({180, 90}).X, line->PointProject({180, 0}).X / 2, 1e-6);
    // Mollweide and Eckert IV: the poles exactly, as PROJ, and back.
    const std::vector<std::pair<std::unique_ptr<TWorldProjection>, std::string>> peers = [] {
        std::vector<std::pair<std::unique_ptr<TWorldProjection>, std::string>> v;
        v.emplace_back(On<TPointEllipticIsometricPseudocylinderProjection>(Nominal, Nominal),
                       "+proj=moll +R=6370997");
        v.emplace_back(On<TEkkertEllipticIsometricPseudocylinderProjection>(Nominal, Nominal),
                       "+proj=eck4 +R=6370997");
        v.emplace_back(On<TLineSinusoidalIsometricPseudocylinderProjection>(Nominal, Nominal),
                       "+proj=eck6 +R=6370997");
        return v;
    }();
    for (const auto& [p, definition] : peers) {
        SCOPED_TRACE(definition);
        const ProjOracle peer(definition);
        std::vector<TModelPoint> points = Grid(-180, 180, -90, 90, 24);
        for (const double lat : {89.99, 1e-9, -1e-9})
            points.push_back({100, lat});
        const bool moll = definition.find("moll") != std::string::npos;
        for (const TModelPoint& m : points) {
            const TFlatPoint got = p->PointProject(m);
            TFlatPoint want = peer.Forward(m);
            // PROJ's own Mollweide stops its iteration short at the poles
            // themselves (x up to 112 m, y 0.2 mm): there the exact pole
            // point is the oracle.
            if (moll && std::fabs(m.Y) == 90)
                want = {0, std::copysign(Nominal * std::sqrt(2.0), m.Y)};
            EXPECT_NEAR(got.X, want.X, 1e-3) << m.X << " " << m.Y;
            EXPECT_NEAR(got.Y, want.Y, 1e-3) << m.X << " " << m.Y;
            ExpectInverse(*p, m);
        }
    }
    // Closer to the poles PROJ's iterations of both stop short too (by up to
    // 47 m and 1.1 m): the roots to 40 digits are the oracle there.
    struct NearPole {
        std::unique_ptr<TWorldProjection> P;
        double Lat, X;
    };
    NearPole near[] = {
        {On<TPointEllipticIsometricPseudocylinderProjection>(Nominal, Nominal), -89.99999,
         330.21123651073528},
        {On<TPointEllipticIsometricPseudocylinderProjection>(Nominal, Nominal), 89.9999999,
         15.327047882880956},
        {On<TEkkertEllipticIsometricPseudocylinderProjection>(Nominal, Nominal), -89.99999,
         4695073.4551622641},
        {On<TEkkertEllipticIsometricPseudocylinderProjection>(Nominal, Nominal), 89.9999999,
         4695072.3711795420},
    };
    for (NearPole& n : near) {
        SCOPED_TRACE(testing::Message() << n.Lat << " " << n.X);
        EXPECT_NEAR(n.P->PointProject({100, n.Lat}).X, n.X, 1e-4) << n.Lat;
    }
    // Wiechel is not mirrored.
    auto wiechel = On<TVihelPseudoazimuthalProjection>(Nominal, Nominal);
    EXPECT_GT(DistortionAt(*wiechel, Nominal, Nominal, 30, 40).Area, 0);
}

// The equal-area cones keep areas, on the ellipsoid to PROJ's Albers.
TEST_F(ProjectionPropertiesTest, EqualAreaConesKeepAreas)
{
    auto sphere = On<TAuthalicConicProjection>(Nominal, Nominal);
    sphere->SetKs(0.6, 1.5);
    sphere->SetCentralMeridian(20);
    for (const TModelPoint& m : Grid(-100, 140, -80, 85, 12))
        EXPECT_NEAR(DistortionAt(*sphere, Nominal, Nominal, m.X, m.Y).Area, 1, 1e-7)
            << m.X << " " << m.Y;
    // Albers on the ellipsoid to 0.1 mm, poles and the far side included.
    auto aea = On<TAuthalic2ConicProjection>(Wgs84A, Wgs84B);
    aea->SetStandardParallels(20, 60);
    aea->SetCentralMeridian(10);
    const ProjOracle peer("+proj=aea +lat_1=20 +lat_2=60 +lat_0=90 +lon_0=10 +ellps=WGS84");
    const TFlatPoint top = aea->PointProject({10, 90});
    for (const TModelPoint& m : Grid(-170, 190, -90, 90, 24)) {
        // Exactly opposite the central meridian either edge of the cut will do.
        if (std::fabs(m.X - 10) == 180)
            continue;
        const TFlatPoint got = aea->PointProject(m), want = peer.Forward(m);
        EXPECT_NEAR(got.X - top.X, want.X, 1e-4) << m.X << " " << m.Y;
        EXPECT_NEAR(got.Y - top.Y, want.Y, 1e-4) << m.X << " " << m.Y;
    }
}

// The polyconics hold on the equator, the modified polyconic keeps its
// central meridian, and Bonne holds on the equator's cone.
TEST_F(ProjectionPropertiesTest, PolyconicsAndBonneHoldOnTheirSpecialLines)
{
    auto simple = On<TSimplePolyconicProjection>(KrasovskyA, KrasovskyB);
    auto authalic = On<TAuthalicPolyconicProjection>(KrasovskyA, KrasovskyB);
    for (TWorldProjection* p : {static_cast<TWorldProjection*>(simple.get()),
                                static_cast<TWorldProjection*>(authalic.get())}) {
        SCOPED_TRACE(p->ClassType()->ClassName());
        p->SetCentralMeridian(0);
        for (const double lon : {0.0, 30.0, -120.0, 180.0}) {
            SCOPED_TRACE(lon);
            EXPECT_EQ(p->PointProject({lon, 0}).Y, 0) << lon;
            const TFlatPoint north = p->PointProject({lon, 1e-9});
            const TFlatPoint south = p->PointProject({lon, -1e-9});
            EXPECT_NEAR(north.Y, -south.Y, 1e-9) << lon;
            EXPECT_NEAR(north.Y, 1e-9 * DegToRad * KrasovskyA * (1 - 0.0066934), 1e-3) << lon;
        }
    }
    const ProjOracle poly("+proj=poly +lon_0=0 +a=6378245 +b=6356863.0188");
    for (const TModelPoint& m : Grid(-90, 90, -90, 90, 12)) {
        const TFlatPoint got = simple->PointProject(m), want = poly.Forward(m);
        EXPECT_NEAR(got.X, want.X, 1e-3) << m.X << " " << m.Y;
        EXPECT_NEAR(got.Y, want.Y, 1e-3) << m.X << " " << m.Y;
    }
    // Its series keeps the areas to 3e-5 on the ellipsoid (exactly on the
    // sphere).
    for (const TModelPoint& m : Grid(-170, 170, -85, 85, 10))
        EXPECT_NEAR(DistortionAt(*authalic, KrasovskyA, KrasovskyB, m.X, m.Y).Area, 1, 3e-5)
            << m.X << " " << m.Y;
    auto round = On<TAuthalicPolyconicProjection>(Nominal, Nominal);
    for (const TModelPoint& m : Grid(-170, 170, -85, 85, 10))
        EXPECT_NEAR(DistortionAt(*round, Nominal, Nominal, m.X, m.Y).Area, 1, 1e-7)
            << m.X << " " << m.Y;

    // The modified polyconic keeps the central meridian between its
    // parallels (to the 0.06 % of its formula) and both parallels there.
    auto modified = On<TModifiedPolyconicProjection>(KrasovskyA, KrasovskyB);
    modified->SetStandardParallels(44, 48);
    modified->SetCentralMeridian(30);
    modified->SetScaleFactor(1);
    const EarthL kr{KrasovskyA, KrasovskyB};
    const double length = static_cast<double>(kr.M(48) - kr.M(44));
    const double mapped = modified->PointProject({30, 48}).Y - modified->PointProject({30, 44}).Y;
    EXPECT_NEAR(mapped / length, 1, 7e-4);
    EXPECT_NEAR(DistortionAt(*modified, KrasovskyA, KrasovskyB, 30, 44).Parallel, 1, 1e-6);
    EXPECT_NEAR(DistortionAt(*modified, KrasovskyA, KrasovskyB, 30, 48).Parallel, 1, 1e-6);

    // Bonne on the equator's cone is the sinusoidal of the ellipsoid, and
    // goes back.
    auto bonne = On<TBonnPseudoconicProjection>(KrasovskyA, KrasovskyB);
    bonne->SetStandardParallel(0);
    bonne->SetCentralMeridian(0);
    for (const TModelPoint& m : Grid(-180, 180, -90, 90, 12)) {
        const TFlatPoint got = bonne->PointProject(m);
        EXPECT_NEAR(got.X, static_cast<double>(kr.R(m.Y) * Rad(m.X)), 1e-6) << m.X << " " << m.Y;
        EXPECT_NEAR(got.Y, static_cast<double>(kr.M(m.Y)), 1e-3) << m.X << " " << m.Y;
        const TFlatPoint again = bonne->PointProject(bonne->PointUnproject(got));
        EXPECT_NEAR(again.X, got.X, 1e-4) << m.X << " " << m.Y;
        EXPECT_NEAR(again.Y, got.Y, 1e-4) << m.X << " " << m.Y;
    }
    bonne->SetStandardParallel(45);
    for (const TModelPoint& m : Grid(-170, 170, -85, 85, 10))
        EXPECT_NEAR(DistortionAt(*bonne, KrasovskyA, KrasovskyB, m.X, m.Y).Area, 1, 1e-6)
            << m.X << " " << m.Y;
}

// The classes that no other test holds to what their descriptions state:
// equal area, equidistance along the meridians, equal distortion on named
// parallels, conformality, true scale where a cone touches or a trapezoid
// is framed; and the two that PROJ has on the sphere (cea, cc).
TEST_F(ProjectionPropertiesTest, DescribedPropertiesOfTheRemainingClasses)
{
    // Sphere classes: on the sphere only, whatever axes are left behind.
    std::vector<std::unique_ptr<TWorldProjection>> equalArea;
    equalArea.push_back(On<THoyovekIsometricPseudocylinderProjection>(Nominal, Nominal));
    equalArea.push_back(On<TComboIsometricPseudocylinderProjection>(Nominal, Nominal));
    equalArea.push_back(On<TCombo1IsometricPseudocylinderProjection>(Nominal, Nominal));
    equalArea.push_back(On<TCombo2IsometricPseudocylinderProjection>(Nominal, Nominal));
    equalArea.push_back(On<TIsoCylinderProjection>(Nominal, Nominal));
    for (auto& p : equalArea) {
        SCOPED_TRACE(p->ClassType()->ClassName());
        for (const TModelPoint& m : Grid(-170, 170, -88, 88, 17))
            EXPECT_NEAR(DistortionAt(*p, Nominal, Nominal, m.X, m.Y).Area, 1, 1e-7)
                << m.X << " " << m.Y;
    }
    const auto samePeer = [](TWorldProjection& p, const char* definition, double lat) {
        SCOPED_TRACE(definition);
        const ProjOracle peer(definition);
        for (const TModelPoint& m : Grid(-170, 170, -lat, lat, 16)) {
            const TFlatPoint got = p.PointProject(m), want = peer.Forward(m);
            EXPECT_NEAR(got.X, want.X, 1e-3) << m.X << " " << m.Y;
            EXPECT_NEAR(got.Y, want.Y, 1e-3) << m.X << " " << m.Y;
        }
    };
    samePeer(*equalArea.back(), "+proj=cea +R=6370997", 90);
    auto central = On<TWetchCylinderProjection>(Nominal, Nominal);
    samePeer(*central, "+proj=cc +R=6370997", 85);
    // Lambert's azimuthal on a parallel keeps that parallel's length and
    // scales all areas alike (the two cannot both be 1 off the pole).
    auto lambert = On<TAuthalic1AzimuthalProjection>(Nominal, Nominal);
    lambert->SetPole(90, 0);
    lambert->SetStandardParallel(60);
    EXPECT_NEAR(DistortionAt(*lambert, Nominal, Nominal, 10, 60).Parallel, 1, 1e-8);
    const double areaScale = std::pow(std::cos(15 * DegToRad), 2);
    for (const TModelPoint& m : Grid(-170, 170, 5, 85, 8))
        EXPECT_NEAR(DistortionAt(*lambert, Nominal, Nominal, m.X, m.Y).Area, areaScale, 1e-7)
            << m.X << " " << m.Y;
    // Postel's on a parallel keeps that parallel's length, and every
    // vertical is scaled alike.
    auto postel = On<TAzimuthal1Projection>(Nominal, Nominal);
    postel->SetPole(90, 0);
    postel->SetStandardParallel(60);
    EXPECT_NEAR(DistortionAt(*postel, Nominal, Nominal, 10, 60).Parallel, 1, 1e-8);
    for (const TModelPoint& m : Grid(-170, 170, 5, 85, 8))
        EXPECT_NEAR(DistortionAt(*postel, Nominal, Nominal, m.X, m.Y).Meridian,
                    std::sin(PiL / 6) / (PiL / 6), 1e-7)
            << m.X << " " << m.Y;

    const auto scales = [](TWorldProjection& p, double a, double b, std::vector<double> lats) {
        std::vector<double> k;
        for (const double lat : lats)
            k.push_back(DistortionAt(p, a, b, 10, lat).Parallel);
        return k;
    };
    for (const auto& [a, b] : {std::pair{KrasovskyA, KrasovskyB}, std::pair{Nominal, Nominal}}) {
        SCOPED_TRACE(a == b ? "sphere" : "ellipsoid");
        // Equidistant along the meridians.
        std::vector<std::unique_ptr<TWorldProjection>> equidistant;
        equidistant.push_back(On<TEquidistantCylinderProjection>(a, b));
        equidistant.push_back(On<TEquidistant2ConicProjection>(a, b));
        equidistant.push_back(On<TEquidistant4ConicProjection>(a, b));
        equidistant.push_back(On<TEquidistant5ConicProjection>(a, b));
        equidistant.push_back(On<TEquidistantConicProjection>(a, b));
        for (auto& p : equidistant) {
            SCOPED_TRACE(p->ClassType()->ClassName());
            p->SetStandardParallels(40, 70);
            for (const TModelPoint& m : Grid(-150, 150, -80, 85, 12))
                EXPECT_NEAR(DistortionAt(*p, a, b, m.X, m.Y).Meridian, 1, 1e-7)
                    << m.X << " " << m.Y;
        }
        // Equal distortion on the extreme parallels, scale 1 on the standard
        // one; the least scale 1 where that is the parallel of least scale.
        auto& e2 = *equidistant[1];
        for (const double lat0 : {45.0, 60.0}) {
            SCOPED_TRACE(lat0);
            e2.SetStandardParallel(lat0);
            const std::vector<double> k = scales(e2, a, b, {40, lat0, 70});
            EXPECT_NEAR(k[0], k[2], 1e-8) << lat0;
            EXPECT_NEAR(k[1], 1, 1e-8) << lat0;
        }
        double least = 10, leastAt = 0;
        for (double lat = 40; lat <= 70; lat += 0.01) {
            const double k = DistortionAt(e2, a, b, 10, lat).Parallel;
            if (k < least) {
                least = k;
                leastAt = lat;
            }
        }
        e2.SetStandardParallel(leastAt);
        double leastNow = 10;
        for (double lat = leastAt - 1; lat <= leastAt + 1; lat += 0.01)
            leastNow = std::min(leastNow, DistortionAt(e2, a, b, 10, lat).Parallel);
        EXPECT_NEAR(leastNow, 1, 1e-7);
        // Equal absolute distortions on the extreme and middle parallels.
        const std::vector<double> k4 = scales(*equidistant[2], a, b, {40, 55, 70});
        EXPECT_NEAR(k4[0], k4[2], 1e-8);
        EXPECT_NEAR(k4[0] - 1, 1 - k4[1], 1e-8);
        // Equal distortion on the extreme parallels, and the belt between
        // them keeps its area: 60 degrees of it against the ellipsoid's zone.
        auto& e5 = *equidistant[3];
        const std::vector<double> k5 = scales(e5, a, b, {40, 70});
        EXPECT_NEAR(k5[0], k5[1], 1e-8);
        std::vector<TFlatPoint> ring;
        for (int i = 0; i <= 4000; ++i)
            ring.push_back(e5.PointProject({-30 + 60.0 * i / 4000, 40}));
        for (int i = 0; i <= 4000; ++i)
            ring.push_back(e5.PointProject({30 - 60.0 * i / 4000, 70}));
        double area = 0;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const TFlatPoint& u = ring[i];
            const TFlatPoint& v = ring[(i + 1) % ring.size()];
            area += u.X * v.Y - v.X * u.Y;
        }
        const double zone =
            60 * DegToRad * (AuthalicAreaFunction(a, b, 70) - AuthalicAreaFunction(a, b, 40));
        EXPECT_NEAR(std::fabs(area) / 2 / zone, 1, 1e-7);

        // Equal area with equal distortions of the area's shape (k^2) on the
        // extreme and middle parallels.
        auto a3 = On<TAuthalic3ConicProjection>(a, b);
        a3->SetStandardParallels(40, 70);
        for (const TModelPoint& m : Grid(-150, 150, -80, 85, 12))
            EXPECT_NEAR(DistortionAt(*a3, a, b, m.X, m.Y).Area, 1, 1e-7) << m.X << " " << m.Y;
        const std::vector<double> k3 = scales(*a3, a, b, {40, 55, 70});
        EXPECT_NEAR(k3[0], k3[2], 1e-8);
        EXPECT_NEAR(k3[0] * k3[0] - 1, 1 - k3[1] * k3[1], 1e-7);

        // The perspective cone touches its standard parallel.
        auto perspective = On<TPerspectiveConicProjection>(a, b);
        perspective->SetStandardParallel(50);
        EXPECT_NEAR(DistortionAt(*perspective, a, b, 10, 50).Parallel, 1, 1e-8);

        // Lagrange's map is conformal, of scale K1 at its centre.
        for (const double k2 : {0.5, 1.0, 2.0}) {
            SCOPED_TRACE(k2);
            auto lagrange = On<TLagrangePolyconicProjection>(a, b);
            lagrange->SetStandardParallel(40);
            lagrange->SetCentralMeridian(20);
            lagrange->SetKs(0.9, k2);
            for (const TModelPoint& m : Grid(-60, 100, -80, 85, 12))
                EXPECT_LT(DistortionAt(*lagrange, a, b, m.X, m.Y).Angular, 1e-6)
                    << k2 << ": " << m.X << " " << m.Y;
            EXPECT_NEAR(DistortionAt(*lagrange, a, b, 20, 40).Parallel, 0.9, 1e-8) << k2;
        }

        // The orthogonal polyconic's meridians cross the parallels at right
        // angles.
        auto rpoly = On<TOrthogonalPolyconicProjection>(a, b);
        for (const TModelPoint& m : Grid(-170, 170, -85, 85, 12)) {
            const double h = 1e-5;
            const TFlatPoint e = rpoly->PointProject({m.X + h, m.Y});
            const TFlatPoint w = rpoly->PointProject({m.X - h, m.Y});
            const TFlatPoint n = rpoly->PointProject({m.X, m.Y + h});
            const TFlatPoint s = rpoly->PointProject({m.X, m.Y - h});
            const double ex = e.X - w.X, ey = e.Y - w.Y, nx = n.X - s.X, ny = n.Y - s.Y;
            EXPECT_LT(std::fabs(ex * nx + ey * ny) / std::hypot(ex, ey) / std::hypot(nx, ny), 1e-7)
                << m.X << " " << m.Y;
        }

        // The trapezoid keeps the lengths of its standard parallels and of
        // the meridians that frame it (their straight images included).
        auto trapezoid = On<TTrapezoidPseudocylinderProjection>(a, b);
        trapezoid->SetStandardParallels(40, 70);
        trapezoid->SetMeridians(20, 60);
        for (const double lon : {20.0, 35.0, 60.0}) {
            SCOPED_TRACE(lon);
            for (const double lat : {40.0, 70.0}) {
                SCOPED_TRACE(testing::Message() << lon << " " << lat);
                EXPECT_NEAR(DistortionAt(*trapezoid, a, b, lon, lat).Parallel, 1, 1e-8)
                    << lon << " " << lat;
            }
        }
        const EarthL earth{a, b};
        const double arc = static_cast<double>(earth.M(70) - earth.M(40));
        for (const double lon : {20.0, 60.0}) {
            SCOPED_TRACE(lon);
            const TFlatPoint s = trapezoid->PointProject({lon, 40});
            const TFlatPoint n = trapezoid->PointProject({lon, 70});
            EXPECT_NEAR(std::hypot(n.X - s.X, n.Y - s.Y), arc, 1e-3) << lon;
        }
    }
}

// The table offers the published (EPSG) axes of the common models.
TEST_F(ProjectionPropertiesTest, ReferenceEllipsoidsOfferThePublishedAxes)
{
    const auto& table = ReferenceEllipsoids();
    const auto expect = [&](int i, double a, double b) {
        EXPECT_NEAR(table[static_cast<std::size_t>(i)].a, a, 2e-4) << i;
        EXPECT_NEAR(table[static_cast<std::size_t>(i)].b, b, 2e-4) << i;
    };
    expect(26, 6377563.396, 6356256.909);  // Airy 1830 (EPSG 7001)
    expect(28, 6377340.189, 6356034.4479); // Airy Modified 1849 (EPSG 7002)
    expect(9, 6378137, 6356752.314245179); // WGS 84
    expect(8, 6378137, 6356752.31414);     // GRS 1980
    expect(3, 6378245, 6356863.018773047); // Krasovsky 1940
}

namespace {

/// One of our classes next to PROJ's definition of it, over a box of
/// longitudes (from the central meridian) and latitudes.
struct SweepCase {
    std::string Name;
    std::function<std::unique_ptr<TWorldProjection>(double lon0)> Make;
    /// PROJ's definition, %g for the central meridian.
    std::string Definition;
    double Lon0, Lon1, Lat0, Lat1;
    /// y is compared relative to the image of (central meridian, RefLat)
    /// where PROJ puts its origin elsewhere (the cones: the pole image).
    bool RelativeY = false;
    double RefLat = 0;
    /// PROJ's spherical transverse Mercator takes y on the equator from an
    /// arc cosine next to 1: up to 0.1 m off there (ours is exact).
    bool SkipEquator = false;
};

template <class T>
std::function<std::unique_ptr<TWorldProjection>(double)> Sweep(double a, double b,
                                                               std::function<void(T&)> set = {})
{
    return [=](double lon0) -> std::unique_ptr<TWorldProjection> {
        auto p = On<T>(a, b);
        p->SetCentralMeridian(lon0);
        p->SetPole(90, lon0);
        p->SetRotation(0);
        if (set)
            set(*p);
        return p;
    };
}

} // namespace

// Every class with a PROJ counterpart on a grid over its domain with the
// edge points (poles, +-180 from the central meridian, a hair off the
// equator), central meridians near +-180 included, within 1 mm. The known
// limits are left out of the boxes: Gauss-Krueger, Gauss-Lambert and
// Cassini take at most 45 degrees from the central meridian (60 the wide
// zone); Mercator stops at 10 radii; the azimuthals map no farther than a
// quarter circle; PROJ's Mollweide and Eckert IV stop short at the poles
// (see above).
TEST_F(ProjectionPropertiesTest, ClassesAgreeWithProjOverTheirDomains)
{
    const std::string kr = " +a=6378245 +b=6356863.0188";
    const std::string sphere = " +R=6370997";
    const std::vector<SweepCase> cases = {
        {"Gauss-Krueger", Sweep<TGaussKrugerProjection>(KrasovskyA, KrasovskyB),
         "+proj=tmerc +k_0=1 +lon_0=%g" + kr, -9, 9, -90, 90},
        {"UTM", Sweep<TUTMProjection>(Wgs84A, Wgs84B),
         "+proj=tmerc +k_0=0.9996 +ellps=WGS84 +lon_0=%g", -9, 9, -90, 90},
        {"Gauss-Krueger wide", Sweep<TWideGaussKrugerProjection>(KrasovskyA, KrasovskyB),
         "+proj=tmerc +k_0=1 +lon_0=%g" + kr, -40, 40, -90, 90},
        {"Gauss-Lambert", Sweep<TTransverseCylinderProjection>(Nominal, Nominal),
         "+proj=tmerc +k_0=1 +lon_0=%g" + sphere, -40, 40, -90, 90, false, 0, true},
        {"Cassini", Sweep<TCassiniCylinderProjection>(Nominal, Nominal),
         "+proj=cass +lon_0=%g" + sphere, -40, 40, -90, 90},
        {"Lambert",
         Sweep<TLambertConformalConicProjection>(KrasovskyA, KrasovskyB,
                                                 [](auto& p) { p.SetStandardParallel(52); }),
         "+proj=lcc +lat_1=52 +lat_0=52 +lon_0=%g" + kr, -180, 180, -30, 90, true, 52},
        {"Tangent cone",
         Sweep<TConeConformalConicProjection>(KrasovskyA, KrasovskyB,
                                              [](auto& p) { p.SetStandardParallel(40); }),
         "+proj=lcc +lat_1=40 +lat_0=40 +lon_0=%g" + kr, -180, 180, -30, 90, true, 40},
        {"Conformal cone",
         Sweep<TConformalConicProjection>(KrasovskyA, KrasovskyB,
                                          [](auto& p) {
                                              p.SetStandardParallel(60);
                                              p.SetScaleFactor(0.9996);
                                          }),
         "+proj=lcc +lat_1=60 +lat_0=60 +k_0=0.9996 +lon_0=%g" + kr, -180, 180, -30, 90, true, 60},
        {"Albers",
         Sweep<TAuthalic2ConicProjection>(KrasovskyA, KrasovskyB,
                                          [](auto& p) { p.SetStandardParallels(30, 60); }),
         "+proj=aea +lat_1=30 +lat_2=60 +lat_0=45 +lon_0=%g" + kr, -180, 180, -90, 90, true, 45},
        {"Albers one parallel",
         Sweep<TAuthalic1ConicProjection>(KrasovskyA, KrasovskyB,
                                          [](auto& p) { p.SetStandardParallel(50); }),
         "+proj=aea +lat_1=50 +lat_2=50 +lat_0=50 +lon_0=%g" + kr, -180, 180, -90, 90, true, 50},
        {"Equidistant cone",
         Sweep<TEquidistant3ConicProjection>(KrasovskyA, KrasovskyB,
                                             [](auto& p) { p.SetStandardParallels(30, 60); }),
         "+proj=eqdc +lat_1=30 +lat_2=60 +lat_0=45 +lon_0=%g" + kr, -180, 180, -90, 90, true, 45},
        {"Bonne",
         Sweep<TBonnPseudoconicProjection>(KrasovskyA, KrasovskyB,
                                           [](auto& p) { p.SetStandardParallel(45); }),
         "+proj=bonne +lat_1=45 +lon_0=%g" + kr, -180, 180, -90, 90, true, 45},
        {"Werner", Sweep<THeartPseudoconicProjection>(Nominal, Nominal),
         "+proj=bonne +lat_1=90 +lon_0=%g" + sphere, -180, 180, -90, 90, true, 90},
        {"Simple polyconic", Sweep<TSimplePolyconicProjection>(KrasovskyA, KrasovskyB),
         "+proj=poly +lon_0=%g" + kr, -90, 90, -90, 90},
        // Its latitudes are limited to +-89.999, its longitudes to 179.999
        // from the central meridian.
        {"Orthogonal polyconic", Sweep<TOrthogonalPolyconicProjection>(Nominal, Nominal),
         "+proj=rpoly +lon_0=%g" + sphere, -179.999, 179.999, -89.999, 89.999},
        {"Stereographic", Sweep<TStereographicAzimuthalProjection>(Nominal, Nominal),
         "+proj=stere +lat_0=90 +lon_0=%g" + sphere, -180, 180, 0, 90},
        {"Polar stereographic",
         Sweep<TPoleConformalAzimuthalProjection>(Wgs84A, Wgs84B,
                                                  [](auto& p) { p.SetStandardParallel(71); }),
         "+proj=stere +lat_0=90 +lat_ts=71 +ellps=WGS84 +lon_0=%g", -180, 180, 0, 90},
        {"Postel", Sweep<TAzimuthalProjection>(Wgs84A, Wgs84B),
         "+proj=aeqd +lat_0=90 +ellps=WGS84 +lon_0=%g", -180, 180, 0, 90},
        {"Lambert azimuthal", Sweep<TAuthalicAzimuthalProjection>(Nominal, Nominal),
         "+proj=laea +lat_0=90 +lon_0=%g" + sphere, -180, 180, 0, 90},
        {"Orthographic", Sweep<TOrthographicAzimuthalProjection>(Nominal, Nominal),
         "+proj=ortho +lat_0=90 +lon_0=%g" + sphere, -180, 180, 0, 90},
        {"Gnomonic", Sweep<TGnomonicAzimuthalProjection>(Nominal, Nominal),
         "+proj=gnom +lat_0=90 +lon_0=%g" + sphere, -180, 180, 46, 90},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const double lon0 : {0.0, 177.0, -179.5}) {
            SCOPED_TRACE(c.Name + Format(" central meridian %g", lon0));
            auto p = c.Make(lon0);
            char definition[256];
            std::snprintf(definition, sizeof definition, c.Definition.c_str(), lon0);
            const ProjOracle peer(definition);
            ASSERT_TRUE(peer.Valid()) << definition;
            std::vector<TModelPoint> points = Grid(c.Lon0, c.Lon1, c.Lat0, c.Lat1, 24);
            for (const double lat : {1e-9, -1e-9})
                if (lat >= c.Lat0 && lat <= c.Lat1)
                    points.push_back({c.Lon1 / 2, lat});
            const TFlatPoint ours0 = p->PointProject({lon0, c.RefLat});
            const TFlatPoint theirs0 = peer.Forward({lon0, c.RefLat});
            const double dy = c.RelativeY ? ours0.Y - theirs0.Y : 0;
            for (TModelPoint m : points) {
                // Opposite the central meridian either edge of the cut will do.
                if (std::fabs(m.X) == 180 || (c.SkipEquator && m.Y == 0))
                    continue;
                m.X += lon0;
                const TFlatPoint got = p->PointProject(m), want = peer.Forward(m);
                ASSERT_TRUE(std::isfinite(want.X) && std::isfinite(want.Y)) << m.X << " " << m.Y;
                EXPECT_NEAR(got.X, want.X, 1e-3) << m.X << " " << m.Y;
                EXPECT_NEAR(got.Y - dy, want.Y, 1e-3) << m.X << " " << m.Y;
            }
        }
    }
}

namespace {

/// Where a registered class's inverse is checked when it is not the whole
/// globe, and why.
struct RoundTripLimit {
    std::string_view ClassName;
    /// Largest angle from the central meridian (transverse classes) or from
    /// the pole (azimuthal classes) that the class maps one to one, degrees.
    double Reach = 180;
    bool FromPole = false;
    /// Largest latitude the class maps.
    double MaxLatitude = 90;
    /// Smallest latitude the class maps.
    double MinLatitude = -90;
    /// Longitudes this far apart map to one point, degrees.
    double Period = 360;
    /// A parallel other than a pole that maps to one point (a cone's apex):
    /// on it and within 1e-6 degrees only the latitude is checked.
    double ApexLatitude = std::numeric_limits<double>::quiet_NaN();
};

const std::vector<RoundTripLimit>& RoundTripLimits()
{
    static const std::vector<RoundTripLimit> limits = {
        // The transverse cylinders hold to 45 degrees from the central
        // meridian (the wide zone to 60); beyond, their series diverge.
        {"TCassiniCylinderProjection", 45},
        {"TTransverseCylinderProjection", 45},
        {"TGaussKrugerProjection", 45},
        {"TWideGaussKrugerProjection", 60},
        {"TUTMProjection", 45},
        // Mercator stops at 10 radii from the equator.
        {"TConformalCylinderProjection", 180, false, 89.98, -89.98},
        // The central perspective cylinder sends the poles to infinity and
        // stops at 20 radii: atan(20) = 87.14 degrees.
        {"TWetchCylinderProjection", 180, false, 87.13, -87.13},
        // The conformal cones send their far pole to infinity and stop at
        // latitude -85 (their cones open to the north as created).
        {"TConeConformalConicProjection", 180, false, 90, -85},
        {"TLambertConformalConicProjection", 180, false, 90, -85},
        {"TEquidistortionConformalConicProjection", 180, false, 90, -85},
        {"TEquidistortion1ConformalConicProjection", 180, false, 90, -85},
        {"TEquidistortion2ConformalConicProjection", 180, false, 90, -85},
        {"TEquidistortion2MinConformalConicProjection", 180, false, 90, -85},
        {"TEquidistortion2OvalConformalConicProjection", 180, false, 90, -85},
        {"TEquidistortion2RectConformalConicProjection", 180, false, 90, -85},
        {"TEquidistortion2RhombConformalConicProjection", 180, false, 90, -85},
        // This one stops at 4 radii of the equator: -74.78 degrees on the
        // sphere with standard parallel 45, -74.93 on the ellipsoid.
        {"TConformalConicProjection", 180, false, 90, -74.7},
        // Lagrange's longitude is multiplied by K2 = 2 as created: meridians
        // 180 degrees apart fall on one another, and either is the answer.
        {"TLagrangePolyconicProjection", 180, false, 90, -90, 180},
        // The sheet series is cubic in the longitude. Taken to the pole,
        // beyond its second parallel, it turns back 31 degrees from the
        // central meridian (x = 0.36e6 l - 4.05e5 l^3 metres there on the
        // sphere with the parallels 10 and 80), and the pole row folds over
        // the parallels below it.
        {"TModifiedPolyconicProjection", 30},
        // K1 = 0 as created puts the cone's apex on the equator: the whole
        // equator maps to one point, and a parallel 1e-9 degrees off to an
        // arc of 3.5 micrometres 6371 km from the origin, where the doubles
        // of the image hold its longitude to hundreds of metres at best.
        {"TEquidistantConicProjection", 180, false, 90, -90, 360, 0},
        // The azimuthals map no farther than a quarter circle from the
        // pole, the gnomonic no farther than 45 degrees.
        {"TAzimuthalProjection", 90, true},
        {"TAzimuthal1Projection", 90, true},
        {"TPoleConformalAzimuthalProjection", 90, true},
        {"TEllipsoidConformalAzimuthalProjection", 90, true},
        {"TSphereConformalAzimuthalProjection", 90, true},
        {"TAuthalicAzimuthalProjection", 90, true},
        {"TAuthalic1AzimuthalProjection", 90, true},
        {"TGnomonicAzimuthalProjection", 45, true},
        {"TStereographicAzimuthalProjection", 90, true},
        {"TOrthographicAzimuthalProjection", 90, true},
        {"TLairAzimuthalProjection", 90, true},
    };
    return limits;
}

RoundTripLimit RoundTripLimitOf(std::string_view className)
{
    for (const RoundTripLimit& limit : RoundTripLimits())
        if (limit.ClassName == className)
            return limit;
    return {className};
}

/// How far on the ground, metres, the points lie whose images round to the
/// image of m, along the direction in which the map squeezes the ground
/// most (Weak, radians from east towards north) and across it. A flat point
/// of doubles carries only so much of a point where the map squeezes the
/// ground to nothing: within 1e-5 degrees of a pole that maps to a line the
/// images of points a few millimetres apart are the same doubles, and no
/// inverse can tell them apart. Nil at a pole.
struct RoundingSpread {
    double Weak = 0;
    double AlongWeak = 0;
    double AcrossWeak = 0;
};

RoundingSpread RoundingSpreadAt(TWorldProjection& p, const TModelPoint& m, double radius)
{
    if (std::fabs(m.Y) == 90)
        return {};
    // Half a metre towards the equator (an eighth of the way from the pole
    // where that is less); east or west towards the central meridian, at
    // most 1e-3 degrees (a cut may lie beyond).
    const double toPole = (90 - std::fabs(m.Y)) * DegToRad * radius;
    const double north = std::min(0.5, toPole / 8) * (m.Y > 0 ? -1 : 1);
    const double cosLat = std::cos(m.Y * DegToRad);
    const double side = std::remainder(m.X - p.CentralMeridian(), 360.0) > 0 ? -1 : 1;
    double east = std::min(0.5, radius * cosLat * 1e-3 * DegToRad) * side;
    const TFlatPoint f = p.PointProject(m);
    const TFlatPoint n = p.PointProject({m.X, m.Y + north / radius * RadToDeg});
    TFlatPoint e = p.PointProject({m.X + east / (radius * cosLat) * RadToDeg, m.Y});
    // Where a whole parallel maps to a few micrometres (next to a cone's
    // apex) the step grows until its image rises above rounding, to at most
    // 10 degrees.
    const double ulp =
        std::numeric_limits<double>::epsilon() * std::max(std::fabs(f.X), std::fabs(f.Y));
    while (std::hypot(e.X - f.X, e.Y - f.Y) < 64 * ulp &&
           std::fabs(east) < radius * cosLat * 10 * DegToRad) {
        east *= 4;
        e = p.PointProject({m.X + east / (radius * cosLat) * RadToDeg, m.Y});
    }
    // The flat displacement per ground metre east (a, c) and north (b, d),
    // and the singular values of that Jacobian. The differences are one
    // sided but of second order: where the image of a parallel curves
    // tightly (a pole that maps to a circle) the chord of a first-order
    // difference leans across it, by more than the map's squeeze there.
    const TFlatPoint n2 = p.PointProject({m.X, m.Y + 2 * north / radius * RadToDeg});
    const TFlatPoint e2 = p.PointProject({m.X + 2 * east / (radius * cosLat) * RadToDeg, m.Y});
    const auto slope = [](double v0, double v1, double v2, double step) {
        return (4 * v1 - v2 - 3 * v0) / (2 * step);
    };
    const double a = slope(f.X, e.X, e2.X, east), c = slope(f.Y, e.Y, e2.Y, east);
    const double b = slope(f.X, n.X, n2.X, north), d = slope(f.Y, n.Y, n2.Y, north);
    const double p11 = a * a + c * c, p22 = b * b + d * d, p12 = a * b + c * d;
    const double mean = (p11 + p22) / 2, half = std::hypot((p11 - p22) / 2, p12);
    // The smaller one from the determinant: mean - half cancels.
    const double strong = std::sqrt(mean + half), weak = std::fabs(a * d - b * c) / strong;
    // Rounding of the image: the target's and that of the image of the
    // answer, each a few units in the last place of the terms of Earth size
    // they are made of, or what the forward shows where the latitude moves
    // by a few units in its own last place (a nanometre on the ground).
    double rounding = 16 * std::numeric_limits<double>::epsilon() *
                      std::max({std::fabs(f.X), std::fabs(f.Y), radius});
    double lat = m.Y;
    for (int k = 0; k < 8; ++k) {
        lat = std::nextafter(lat, 0.0);
        const TFlatPoint g = p.PointProject({m.X, lat});
        rounding = std::max(rounding, 2 * std::hypot(g.X - f.X, g.Y - f.Y));
    }
    return {std::atan2(2 * p12, p11 - p22) / 2 + std::numbers::pi / 2, rounding / weak,
            rounding / strong};
}

} // namespace

// The inverse of every registered Earth class returns every point of the
// domain it maps to 0.1 mm on the ground: poles, points within 1e-5 degrees
// of them, the edges of the cut and a hair off the equator included, as
// created and on the ellipsoid next to the antimeridian. Where the map
// squeezes the ground so much that the doubles of the image cannot tell
// points 0.1 mm apart, the inverse is held to what they can tell.
TEST_F(ProjectionPropertiesTest, InverseReturnsEveryPointOfTheDomain)
{
    for (const RoundTripLimit& limit : RoundTripLimits()) {
        SCOPED_TRACE(limit.ClassName);
        EXPECT_NE(ProjectionClasses().FindProjectionClass(limit.ClassName), nullptr)
            << limit.ClassName;
    }
    std::vector<TModelPoint> points = Grid(-180, 180, -90, 90, 24);
    for (const double lat : {90 - 1e-5, 1e-9, -1e-9, -90 + 1e-5})
        for (const double lon : {-180.0, -100.0, 0.0, 35.0, 179.9})
            points.push_back({lon, lat});
    for (TProjectionClass c : BuiltInProjectionClasses()) {
        const RoundTripLimit limit = RoundTripLimitOf(c->ClassName());
        for (const bool ellipsoid : {false, true}) {
            SCOPED_TRACE(c->ClassName() + (ellipsoid ? " on the ellipsoid" : " as created"));
            auto made = c->Create();
            auto* p = dynamic_cast<TWorldProjection*>(made.get());
            if (!p)
                continue;
            if (ellipsoid) {
                p->SetEllipsoid(KrasovskyA, KrasovskyB);
                p->SetCentralMeridian(177);
                p->SetPole(50, 177);
            }
            const double radius =
                static_cast<double>(p->SphereUse() ? p->Sphere() : p->EllipsoidA());
            for (const TModelPoint& m : points) {
                const double reach =
                    limit.FromPole
                        ? static_cast<double>(PolarOf(m, p->PoleLatitude(), p->PoleLongitude()).Z) *
                              RadToDeg
                        : std::fabs(std::remainder(m.X - p->CentralMeridian(), 360.0));
                if (reach >= limit.Reach || m.Y > limit.MaxLatitude || m.Y < limit.MinLatitude)
                    continue;
                const TModelPoint back = p->PointUnproject(p->PointProject(m));
                if (back.X == UndefinedValue) {
                    ADD_FAILURE() << "no inverse at " << m.X << " " << m.Y;
                    continue;
                }
                const double north = (back.Y - m.Y) * DegToRad * radius;
                const double east = std::remainder(back.X - m.X, limit.Period) * DegToRad * radius *
                                    std::cos(m.Y * DegToRad);
                if (std::fabs(m.Y - limit.ApexLatitude) <= 1e-6) {
                    EXPECT_LE(std::fabs(north), 1e-4) << m.X << " " << m.Y;
                    continue;
                }
                const RoundingSpread spread = RoundingSpreadAt(*p, m, radius);
                const double along = east * std::cos(spread.Weak) + north * std::sin(spread.Weak);
                const double across = north * std::cos(spread.Weak) - east * std::sin(spread.Weak);
                EXPECT_LE(std::fabs(along), 1e-4 + spread.AlongWeak)
                    << m.X << " " << m.Y << " error " << std::hypot(north, east);
                EXPECT_LE(std::fabs(across), 1e-4 + spread.AcrossWeak)
                    << m.X << " " << m.Y << " error " << std::hypot(north, east);
            }
        }
    }
}

} // namespace ovl::test
