/*
 * Checks map projections in both directions: latitude and longitude to metres on the plane, and
 * back. Expected values come from four sources: printed figures, closed expressions worked out in
 * the test, a sister class or the iterative inverse, and PROJ as an outside reference. Each test
 * builds its own objects and sets ellipsoid, parallel, meridian and origin before projecting,
 * leaning on class defaults for whatever it doesn't set. Tolerances are in metres for flat points
 * and in degrees for model points, and exact comparisons mark places where a limit or an offset
 * must leave no rounding behind.
 */
#include "projections/ProjectionRegistry.h"
#include "projections/azimuthal/GnomonicAzimuthalProjection.h"
#include "projections/conic/EquidistantConicProjection.h"
#include "projections/cylinder/AuthalicCylinderProjection.h"
#include "projections/cylinder/BrownCylinderProjection.h"
#include "projections/cylinder/CassiniCylinderProjection.h"
#include "projections/cylinder/ComboPerspectiveCylinderProjection.h"
#include "projections/cylinder/ConformalCylinderProjection.h"
#include "projections/cylinder/EquidistantCylinderProjection.h"
#include "projections/cylinder/GaussKrugerProjection.h"
#include "projections/cylinder/HollCylinderProjection.h"
#include "projections/cylinder/IsoCylinderProjection.h"
#include "projections/cylinder/SquareEquidistantCylinderProjection.h"
#include "projections/cylinder/TransverseCylinderProjection.h"
#include "projections/cylinder/UTMProjection.h"
#include "projections/cylinder/UrmaevCylinderProjection.h"
#include "projections/cylinder/WetchCylinderProjection.h"
#include "projections/cylinder/WideGaussKrugerProjection.h"
#include "projections/polyconic/AuthalicPolyconicProjection.h"
#include "projections/polyconic/LagrangePolyconicProjection.h"
#include "projections/polyconic/SimplePolyconicProjection.h"
#include "projections/series/EllipsoidSeries.h"
#include "projections/tests/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace ovl::test {

namespace {

// Gives the caller sole ownership of a default-built projection with only its semi-axes changed,
// so parallel, central meridian and origin keep the class defaults until set. Passing the same
// value twice, as the Nominal cases do, makes a sphere.
template <class T> std::unique_ptr<T> OnEllipsoid(double a, double b)
{
    auto p = std::make_unique<T>();
    p->SetEllipsoid(a, b);
    return p;
}

} // namespace

using CylinderProjectionsTest = RememberedValuesTest;

// ---- transverse

TEST_F(CylinderProjectionsTest, GaussKrugerKnownPoints)
{
    // No central meridian is set, so 3 is the difference from the default one. The 0.005 m
    // tolerance is half a unit of the last digit of the printed figures.
    auto gk = OnEllipsoid<TGaussKrugerProjection>(KrasovskyA, KrasovskyB);
    const TFlatPoint p = gk->PointProject({3, 45});
    EXPECT_NEAR(p.X, 236544.59, 0.005);
    EXPECT_NEAR(p.Y, 4989413.22, 0.005);
    // Exact on purpose: the equator must give a northing of zero with no residue from the meridian
    // arc. The next check is the other end of that arc, the quarter meridian of the Krasovsky
    // ellipsoid.
    EXPECT_EQ(gk->PointProject({0, 0}).Y, 0);
    EXPECT_NEAR(gk->PointProject({0, 90}).Y, 10002137.50, 0.005);

    // The wide form serves as a second calculation of the same map: up to 3 degrees from the
    // meridian the two must agree within a centimetre. Longitudes on both sides and latitudes in
    // both hemispheres would expose a wrong sign.
    auto wide = OnEllipsoid<TWideGaussKrugerProjection>(KrasovskyA, KrasovskyB);
    for (double lat : {-70.0, 0.0, 45.0, 80.0}) {
        SCOPED_TRACE(lat);
        for (double lon : {-3.0, 1.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << lat << " " << lon);
            const TFlatPoint a = gk->PointProject({lon, lat});
            const TFlatPoint b = wide->PointProject({lon, lat});
            EXPECT_NEAR(a.X, b.X, 0.01) << lon << " " << lat;
            EXPECT_NEAR(a.Y, b.Y, 0.01) << lon << " " << lat;
        }
    }
}

TEST_F(CylinderProjectionsTest, CentralMeridianIsTheScaledArc)
{
    auto gk = OnEllipsoid<TGaussKrugerProjection>(KrasovskyA, KrasovskyB);
    auto utm = OnEllipsoid<TUTMProjection>(KrasovskyA, KrasovskyB);
    // The casts give the braced list a single element type, without which the loop doesn't
    // compile. The pointers only borrow: gk and utm keep ownership and outlive the loop.
    for (int caseIndex = 0; auto* p : {static_cast<TGaussKrugerProjection*>(gk.get()),
                                       static_cast<TGaussKrugerProjection*>(utm.get())}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        p->SetCentralMeridian(33);
        p->SetOrigin(500000, 100);
        const TFlatPoint f = p->PointProject({33, 55});
        // On the central meridian the longitude difference is zero, so the easting is the origin's
        // X to the last bit.
        EXPECT_EQ(f.X, 500000);
        // The origin is added after the scale. Were the 100 m scaled too, UTM would give 99.96 and
        // miss by 0.04 m, far above the tolerance.
        EXPECT_NEAR(
            f.Y, p->GetMeridianScale() * MeridianArcLength(KrasovskyA, KrasovskyB, 55) + 100, 1e-6);
    }
    EXPECT_EQ(utm->GetMeridianScale(), 0.9996);
}

TEST_F(CylinderProjectionsTest, LongitudeDifferencesAreLimited)
{
    // 50 degrees from the meridian is taken as 45 by the narrow forms and as
    // itself by the wide one (limit 60).
    std::unique_ptr<TWorldProjection> narrow[] = {
        std::make_unique<TCassiniCylinderProjection>(),
        std::make_unique<TTransverseCylinderProjection>(),
        OnEllipsoid<TGaussKrugerProjection>(KrasovskyA, KrasovskyB),
        OnEllipsoid<TUTMProjection>(KrasovskyA, KrasovskyB),
    };
    for (int caseIndex = 0; auto& p : narrow) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        p->SetCentralMeridian(10);
        // Longitude 60 less the meridian 10 is 50, and 55 less 10 is exactly the limit of 45. Both
        // coordinates must match bit for bit, so the difference has to be cut before anything is
        // computed from it.
        const TFlatPoint at50 = p->PointProject({60, 30});
        const TFlatPoint at45 = p->PointProject({55, 30});
        EXPECT_EQ(at50.X, at45.X) << p->ClassType()->ClassName();
        EXPECT_EQ(at50.Y, at45.Y) << p->ClassType()->ClassName();
    }
    auto wide = OnEllipsoid<TWideGaussKrugerProjection>(KrasovskyA, KrasovskyB);
    // The central meridian stays at its default here. 50 degrees must land more than a kilometre
    // east of 45, proving no cut at 45, while 70 is cut to 60 and gives the identical easting.
    EXPECT_GT(wide->PointProject({50, 30}).X, wide->PointProject({45, 30}).X + 1000);
    EXPECT_EQ(wide->PointProject({70, 30}).X, wide->PointProject({60, 30}).X);
}

// ---- normal

TEST_F(CylinderProjectionsTest, MercatorLimitsAndInverse)
{
    auto sphere = OnEllipsoid<TConformalCylinderProjection>(Nominal, Nominal);
    // Has to be set, because the class starts with a standard parallel of 45, which the PROJ case
    // "Mercator true at 45" relies on. With 0 the equator is true to scale and the limits below
    // are plain multiples of the radius.
    sphere->SetStandardParallel(0);
    sphere->SetOrigin(1000, 2000);
    EXPECT_EQ(sphere->PointProject({0, 0}).X, 1000);
    EXPECT_NEAR(sphere->PointProject({0, 0}).Y, 2000, 1e-9);
    // Mercator sends the poles to infinity, so the height is held at 10 radii either side of the
    // equator. The origin is added after that limit, hence 2000 plus or minus 10 radii.
    EXPECT_NEAR(sphere->PointProject({0, 90}).Y, 2000 + 10 * Nominal, 1e-6);
    EXPECT_NEAR(sphere->PointProject({0, -90}).Y, 2000 - 10 * Nominal, 1e-6);
    // The inverse must take the origin off first: a Y of 2000 is then height 0, the equator,
    // whatever the X.
    EXPECT_NEAR(sphere->PointUnproject({12345, 2000}).Y, 0, 1e-12);

    // The inverse takes the eccentricity into account.
    auto ellipsoid = OnEllipsoid<TConformalCylinderProjection>(KrasovskyA, KrasovskyB);
    // An inverse that stopped at the spherical formula would be off by about 0.19 degrees at 45 on
    // this ellipsoid, so 1e-10 leaves no room for a missing correction.
    for (double lat : {-60.0, 30.0, 45.0, 60.0, 84.0}) {
        SCOPED_TRACE(lat);
        EXPECT_NEAR(ellipsoid->PointUnproject(ellipsoid->PointProject({20, lat})).Y, lat, 1e-10);
    }
}

TEST_F(CylinderProjectionsTest, NormalFamilyKnownValues)
{
    TIsoCylinderProjection iso;
    EXPECT_NEAR(iso.PointProject({0, 90}).Y, Nominal, 1e-6);
    // Two radii is twice the height of the pole line, so no latitude has this image. The inverse
    // must answer exactly 90 and not a NaN.
    EXPECT_EQ(iso.PointUnproject({0, 2 * Nominal}).Y, 90);

    auto equidistant = OnEllipsoid<TEquidistantCylinderProjection>(Nominal, Nominal);
    // cos 60 = 0.5 halves the eastings and leaves the northings alone: 10 degrees is 0.174533
    // radians, so X is 0.0872665 radii and Y 0.174533 radii.
    equidistant->SetStandardParallel(60);
    const TFlatPoint e = equidistant->PointProject({10, 10});
    EXPECT_NEAR(e.X, Nominal * 0.5 * 10 * std::numbers::pi / 180, 1e-6);
    EXPECT_NEAR(e.Y, Nominal * 10 * std::numbers::pi / 180, 1e-6);

    TUrmaevCylinderProjection urmaev;
    // The series in tens of degrees: y = phi (1 + a 36 + b 1296) at 60.
    EXPECT_NEAR(urmaev.PointProject({0, 60}).Y / Nominal, 1.2105105, 5e-7);

    TWetchCylinderProjection wetch;
    // The height is already held at 20 radii a little short of the pole, so it stays finite there.
    EXPECT_NEAR(wetch.PointProject({0, 89.95}).Y, 20 * Nominal, 1e-6);
    TBrownCylinderProjection braun;
    EXPECT_TRUE(std::isfinite(braun.PointProject({0, 90}).Y));
    // Both hold the poles on the pole lines of the formula: beyond a pole is
    // the pole.
    THollCylinderProjection holl;
    // The parallel enters the height as the factor 1 + cos 45 = 1.7071, which is the height of the
    // pole line in radii. The negated latitudes below test the southern line for this class, while
    // the other class is tested on the northern one.
    holl.SetStandardParallel(45);
    for (const double lat : {90.0, 95.0}) {
        SCOPED_TRACE(lat);
        EXPECT_DOUBLE_EQ(braun.PointProject({0, lat}).Y, 2 * Nominal);
        EXPECT_DOUBLE_EQ(holl.PointProject({0, -lat}).Y,
                         -Nominal * (1 + std::cos(std::numbers::pi / 4)));
    }
}

TEST_F(CylinderProjectionsTest, AuthalicNeedsAParallelOffThePole)
{
    for (double parallel : {90.0, -90.0}) {
        SCOPED_TRACE(parallel);
        auto p = OnEllipsoid<TAuthalicCylinderProjection>(KrasovskyA, KrasovskyB);
        // The setter must accept the pole: it stands outside the throw checks, so an exception
        // here would fail the test. The error is due only when a point is projected or
        // unprojected.
        p->SetStandardParallel(parallel);
        EXPECT_THROW(p->PointProject({0, 0}), EProjectionError);
        EXPECT_THROW(p->PointUnproject({0, 0}), EProjectionError);
    }
}

TEST_F(CylinderProjectionsTest, ComboPerspectiveUndefinedWithoutWeights)
{
    TComboPerspectiveCylinderProjection combo;
    // The two coefficients cancel, 1 + (-1) = 0. This must show as undefined values in both
    // coordinates, not as an exception as in the authalic case above.
    combo.SetKs(1, -1);
    const TFlatPoint p = combo.PointProject({10, 10});
    EXPECT_TRUE(IsUndefinedValue(p.X));
    EXPECT_TRUE(IsUndefinedValue(p.Y));
}

TEST_F(CylinderProjectionsTest, ComboPerspectiveStoresItsOwnCoefficients)
{
    TComboPerspectiveCylinderProjection combo;
    combo.SetKs(3, 4);
    // Values unlike the defaults, so that a copy which merely built a fresh object would be
    // noticed.
    combo.SetPoints(1e7, 2e7);
    std::unique_ptr<TProjection> copy = combo.Copy();
    // The cast is unchecked and relies on Copy keeping the concrete class. The reference is good
    // only as long as copy owns the object.
    auto& c = static_cast<TComboPerspectiveCylinderProjection&>(*copy);
    EXPECT_EQ(c.K1(), 3);
    EXPECT_EQ(c.K2(), 4);
    EXPECT_EQ(c.C(), 1e7);
    EXPECT_EQ(c.D(), 2e7);
    // The generic property interface must reach the same field as SetPoints. C was 1e7 until now,
    // so reading 5e6 proves the write. The last check shows that 5e6 is also the class default and
    // that a new object isn't touched by what was set on another.
    combo.SetProperty(ProjectionPropertyId(ppFrontPoint), 5e6);
    EXPECT_EQ(combo.C(), 5e6);
    EXPECT_EQ(TComboPerspectiveCylinderProjection().C(), 5e6);
}

// ---- every class

TEST_F(CylinderProjectionsTest, EveryClassRoundTripsThroughItsInverse)
{
    // Walks the registry, so a newly registered world projection is tested without being added
    // here. One that can't invert some of the points below needs its own exception.
    for (TProjectionClass c : BuiltInProjectionClasses()) {
        SCOPED_TRACE(c->ClassName());
        for (double centralMeridian : {0.0, 27.0}) {
            SCOPED_TRACE(centralMeridian);
            std::unique_ptr<TProjection> made = c->Create();
            auto* p = dynamic_cast<TWorldProjection*>(made.get());
            if (!p)
                continue; // the plane transforms have their own tests
            // The default coefficients of the meridian-equidistant cone
            // (C = 0) fold the equator onto the pole image.
            if (c->ClassName() == TEquidistantConicProjection::TypeName)
                p->SetKs(10000000, 50);
            // Lagrange's default K2 = 2 doubles the longitudes: the map
            // covers itself twice (and K2 = sin 30 puts the centre at
            // infinity).
            if (c->ClassName() == "TLagrangePolyconicProjection")
                p->SetKs(1, 0.7);
            p->SetEllipsoid(KrasovskyA, KrasovskyB);
            // The 0.7 given to Lagrange above has to stay clear of sin 30 = 0.5, so change this
            // parallel and that coefficient together.
            p->SetStandardParallel(30);
            p->SetOrigin(-3000, 5000);
            // A class that ignores the central meridian gets 0, so the start longitudes are the
            // plain differences. Otherwise it would be fed points up to 62 degrees from its actual
            // centre.
            const double lon0 = p->CentralMeridianUse() ? centralMeridian : 0;
            p->SetCentralMeridian(lon0);
            for (double dLon : {-40.0, -3.0, 0.0, 2.5, 35.0}) {
                SCOPED_TRACE(dLon);
                for (double lat : {-75.0, -10.0, 0.0, 33.0, 70.0}) {
                    SCOPED_TRACE(testing::Message() << dLon << " " << lat);
                    // Longitudes run from -40 to 62, far from 180, so they can be compared without
                    // wrapping. For the gnomonic skip below, the cosine of the angle from the pole
                    // is the product of the two cosines: (35, 33) gives 0.687, under 0.7071, and
                    // is skipped, while (-40, -10) gives 0.754 and is tested.
                    const TModelPoint start{lon0 + dLon, lat};
                    // The gnomonic puts everything 45 degrees or more from
                    // its pole (0, 0) on one circle.
                    if (c->ClassName() == TGnomonicAzimuthalProjection::TypeName &&
                        std::cos(dLon * std::numbers::pi / 180) *
                                std::cos(lat * std::numbers::pi / 180) <=
                            std::sqrt(0.5))
                        continue;
                    // The authalic polyconic's equator is a near triple root
                    // solved in ten steps from 0: no image to invert.
                    if (c->ClassName() == TAuthalicPolyconicProjection::TypeName && lat == 0)
                        continue;
                    const TModelPoint back = p->PointUnproject(p->PointProject(start));
                    // The simple polyconic maps every latitude below 1e-5
                    // degrees to 1e-5.
                    const double flatBand =
                        c->ClassName() == TSimplePolyconicProjection::TypeName ? 1e-5 : 0;
                    // 1e-7 degrees is about a centimetre on the ground.
                    EXPECT_NEAR(back.X, start.X, 1e-7)
                        << c->ClassName() << " " << dLon << " " << lat;
                    // Latitude 0 comes back from the simple polyconic as 1e-5, a hundred times the
                    // normal tolerance, so only that class gets the wider band.
                    EXPECT_NEAR(back.Y, start.Y, 1e-7 + flatBand)
                        << c->ClassName() << " " << dLon << " " << lat;
                }
            }
        }
    }
}

// ---- against PROJ

TEST_F(CylinderProjectionsTest, AgreesWithProj)
{
    // One comparison: a factory for our projection and the PROJ definition of the same map. The
    // two must be kept in step, including what the factory leaves at its default, such as the
    // sphere of radius 6370997.
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<TWorldProjection>()> Make;
        const char* Definition;
        // Half-width of the grid in degrees around the central meridian. It must stay within the
        // class's own longitude limit, 45 for the narrow forms and 60 for the wide one, since past
        // it our points stand still while PROJ's move on.
        double LonRange;
        // Half-height of the grid in degrees. Mercator stops at 85 because its poles are at
        // infinity; the square projection can go to 90.
        double LatRange;
    };
    const Case cases[] = {
        {"Gauss-Krueger",
         [] {
             auto p = OnEllipsoid<TGaussKrugerProjection>(KrasovskyA, KrasovskyB);
             p->SetCentralMeridian(39);
             return p;
         },
         "+proj=tmerc +ellps=krass +lon_0=39 +k_0=1", 3, 80},
        {"UTM",
         [] {
             // No origin is set, so the eastings carry no offset. That is why the definition is
             // tmerc with the scale 0.9996 and not PROJ's utm, which adds 500000 m.
             auto p = OnEllipsoid<TUTMProjection>(Wgs84A, Wgs84B);
             p->SetCentralMeridian(-75);
             return p;
         },
         "+proj=tmerc +ellps=WGS84 +lon_0=-75 +k_0=0.9996", 3, 80},
        {"Mercator",
         [] {
             auto p = OnEllipsoid<TConformalCylinderProjection>(Wgs84A, Wgs84B);
             p->SetStandardParallel(0);
             return p;
         },
         "+proj=merc +ellps=WGS84", 180, 85},
        {"Mercator true at 45",
         [] { return OnEllipsoid<TConformalCylinderProjection>(Wgs84A, Wgs84B); },
         "+proj=merc +ellps=WGS84 +lat_ts=45", 180, 85},
        {"Cassini",
         [] {
             auto p = std::make_unique<TCassiniCylinderProjection>();
             p->SetCentralMeridian(15);
             return p;
         },
         "+proj=cass +R=6370997 +lon_0=15", 40, 80},
        {"Gauss-Lambert", [] { return std::make_unique<TTransverseCylinderProjection>(); },
         "+proj=tmerc +R=6370997", 40, 80},
        {"wide Gauss-Krueger",
         [] {
             auto p = OnEllipsoid<TWideGaussKrugerProjection>(KrasovskyA, KrasovskyB);
             p->SetCentralMeridian(39);
             return p;
         },
         "+proj=tmerc +ellps=krass +lon_0=39", 30, 80},
        {"square", [] { return std::make_unique<TSquareEquidistantCylinderProjection>(); },
         "+proj=eqc +R=6370997", 180, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ProjOracle oracle(c.Definition);
        // Without a working oracle the comparisons mean nothing, so this ends the whole test,
        // remaining cases included.
        ASSERT_TRUE(oracle.Valid()) << c.Definition;
        std::unique_ptr<TWorldProjection> p = c.Make();
        const double lon0 = p->CentralMeridianUse() ? p->CentralMeridian() : 0;
        // Nine by nine points, in steps of a quarter of each half-range. With a centre of 15 and a
        // range of 40 the longitudes are -25, -15 and so on to 55, and i = 4 is the central
        // meridian.
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                // Off the equator itself, where PROJ's spherical transverse
                // Mercator loses a decimetre to a cancellation.
                const double lat = j == 4 ? 0.5 : -c.LatRange + c.LatRange * j / 4;
                const TModelPoint model{lon0 - c.LonRange + c.LonRange * i / 4, lat};
                const TFlatPoint ours = p->PointProject(model);
                const TFlatPoint theirs = oracle.Forward(model);
                EXPECT_NEAR(ours.X, theirs.X, 1e-3) << c.Name << " " << model.X << " " << model.Y;
                EXPECT_NEAR(ours.Y, theirs.Y, 1e-3) << c.Name << " " << model.X << " " << model.Y;
                // 1e-8 degrees is about a millimetre on the ground.
                const TModelPoint back = p->PointUnproject(theirs);
                // Both inverses start from PROJ's flat point, so a small difference in our forward
                // can't hide or imitate an error of the inverse.
                const TModelPoint theirsBack = oracle.Inverse(theirs);
                EXPECT_NEAR(back.X, theirsBack.X, 1e-8)
                    << c.Name << " " << model.X << " " << model.Y;
                EXPECT_NEAR(back.Y, theirsBack.Y, 1e-8)
                    << c.Name << " " << model.X << " " << model.Y;
            }
    }
}

// Inside the zone of its classic series Gauss-Krueger inverts by the
// series' own inverse and a step: the answer must be the iterative
// inverse's over the zone, at its edges 3 degrees out, next to the poles
// and across the equator, with a scale on the central meridian and an
// origin; beyond the zone the iterative inverse still answers.
TEST_F(CylinderProjectionsTest, GaussKrugerInverseEndsWhereTheIterativeOneDoes)
{
    auto gk = OnEllipsoid<TGaussKrugerProjection>(KrasovskyA, KrasovskyB);
    gk->SetCentralMeridian(39);
    auto utm = OnEllipsoid<TUTMProjection>(Wgs84A, Wgs84B);
    // Close to the date line on purpose: a difference of -3.01 gives longitude -180.01, so the
    // inverse is also tried across 180.
    utm->SetCentralMeridian(-177);
    utm->SetOrigin(500000, 10000000);
    for (TGaussKrugerProjection* p : {gk.get(), static_cast<TGaussKrugerProjection*>(utm.get())}) {
        SCOPED_TRACE(p->ClassType()->ClassName());
        std::vector<TModelPoint> points;
        // The differences bracket the 3 degree edge closely, with 2.99999, 3.0 and -3.01, so both
        // sides of the switch between the two methods are compared. The latitudes of 1e-9 lie
        // about a tenth of a millimetre from the equator.
        for (const double dlon : {0.0, 1e-7, -0.7, 1.5, -2.9999, 2.99999, 3.0, -3.01, 6.0, 20.0})
            for (const double lat :
                 {-89.99999, -89.9, -60.0, -1e-9, 0.0, 1e-9, 25.0, 55.0, 84.0, 89.9, 89.99999})
                points.push_back({p->CentralMeridian() + dlon, lat});
        ExpectClosedInverseAsIterative(*p, points);
    }
}

// The wide zone inverts by Krueger's inverse series, Cassini-Soldner and
// Gauss-Lambert in closed form on the sphere: each answer must be the
// iterative inverse's out to the limit of the longitude differences, at the
// poles and across the equator and the central meridian; an image beyond
// the limit (where the forward holds every point on the limit) is off the
// map, as is an undefined flat point.
TEST_F(CylinderProjectionsTest, TransverseInversesEndWhereTheIterativeOnesDo)
{
    // Owns its projection and so can be moved but not copied, which is why the vector is filled by
    // push_back and not from a braced list.
    struct Case {
        std::unique_ptr<TWorldProjection> Projection;
        // Largest longitude difference in degrees that the projection accepts; the test points are
        // placed just inside, on and beyond it.
        double Limit;
    };
    std::vector<Case> cases;
    auto wide = OnEllipsoid<TWideGaussKrugerProjection>(KrasovskyA, KrasovskyB);
    wide->SetCentralMeridian(39);
    wide->SetOrigin(8500000, -200);
    // All settings come before this line, since the move leaves the local pointer null.
    cases.push_back({std::move(wide), 60});
    auto cassini = std::make_unique<TCassiniCylinderProjection>();
    cassini->SetCentralMeridian(-170);
    cases.push_back({std::move(cassini), 45});
    auto lambert = std::make_unique<TTransverseCylinderProjection>();
    lambert->SetCentralMeridian(15);
    lambert->SetOrigin(-3000, 5000);
    cases.push_back({std::move(lambert), 45});
    for (Case& c : cases) {
        TWorldProjection& p = *c.Projection;
        SCOPED_TRACE(p.ClassType()->ClassName());
        const double lon0 = p.CentralMeridian();
        std::vector<TModelPoint> points;
        // The last difference is just inside the limit: 59.999999 for the wide form, 44.999999 for
        // the other two.
        for (const double dlon : {0.0, 1e-7, -0.7, 2.9999, -3.01, 20.0, -44.5, c.Limit - 1e-6})
            for (const double lat : {-89.99999, -89.9, -60.0, -1e-9, 0.0, 25.0, 84.0, 89.99999})
                points.push_back({lon0 + dlon, lat});
        ExpectClosedInverseAsIterative(p, points);
        // On the limit itself, from either side.
        for (const double lat : {-70.0, 0.0, 45.0}) {
            SCOPED_TRACE(lat);
            const TModelPoint edge = p.PointUnproject(p.PointProject({lon0 + c.Limit, lat}));
            // Compared modulo 360, as the same meridian may be written in two ways: around -170
            // the edge is -125, and an answer of 235 would be equally right.
            EXPECT_NEAR(std::remainder(edge.X - lon0 - c.Limit, 360.0), 0, 1e-9) << lat;
            EXPECT_NEAR(edge.Y, lat, 1e-9);
        }
        for (const double lat : {-30.0, 10.0}) {
            SCOPED_TRACE(lat);
            // The western limit has the smallest X on this side, so subtracting metres below moves
            // off the map. One metre shows that the tolerance at the edge is tight, 50 km that a
            // far miss isn't pulled back in.
            const TFlatPoint beyond = p.PointProject({lon0 - c.Limit, lat});
            for (const double metres : {1.0, 50000.0}) {
                SCOPED_TRACE(metres);
                const TFlatPoint off{beyond.X - metres, beyond.Y};
                EXPECT_TRUE(IsUndefinedValue(p.PointUnproject(off).X)) << lat << " " << metres;
                // The iterative inverse has to reject the same points, or the two methods would
                // disagree about where the map ends.
                EXPECT_TRUE(IsUndefinedValue(p.InvertByIteration(off).X)) << lat << " " << metres;
            }
        }
        EXPECT_TRUE(IsUndefinedValue(p.PointUnproject(UndefinedFlatPoint).Y));
    }
}

} // namespace ovl::test
