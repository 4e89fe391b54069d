/*
 * Checks the projection classes from outside: their default parameters, how parameters are stored,
 * copied and remembered, and whether forward and inverse projection agree. Projections share one
 * set of remembered values, which setting a property changes and a newly built projection starts
 * from, so the tests of defaults hold only while those values are fresh. The inverse tests mostly
 * go round a loop, projecting a point, unprojecting it and comparing either the model points or
 * their flat images. The extent tests use a projection that records its input, so they can check
 * which points were sampled as well as the resulting rectangle.
 */
#include "base/streams/PropertyStreamBinary.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "projections/ReferenceEllipsoids.h"
#include "projections/azimuthal/StereographicAzimuthalProjection.h"
#include "projections/conic/LambertConformalConicProjection.h"
#include "projections/cylinder/CassiniCylinderProjection.h"
#include "projections/cylinder/ComboPerspectiveCylinderProjection.h"
#include "projections/cylinder/EquidistantCylinderProjection.h"
#include "projections/cylinder/GaussKrugerProjection.h"
#include "projections/cylinder/IsoCylinderProjection.h"
#include "projections/cylinder/SquareEquidistantCylinderProjection.h"
#include "projections/cylinder/UTMProjection.h"
#include "projections/tests/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

/// An Earth projection that records the points it is asked to project.
class RecordingProjection : public TWorldProjection {
public:
    // Grows with each call to Project and is not cleared, so a count taken from it is meaningful
    // only for a fresh object.
    std::vector<TModelPoint> Seen;
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override
    {
        // The input is copied before the base class writes to flat, so the record holds the model
        // points even if both sides share memory.
        Seen.insert(Seen.end(), model, model + n);
        TWorldProjection::Project(n, model, flat);
    }
};

// Compares exactly, without a tolerance. That suits corners such as 10 and 50, which a double
// holds without rounding; a sampled corner that was off by one rounding step would count as
// missing.
bool Contains(const std::vector<TModelPoint>& points, double x, double y)
{
    for (const TModelPoint& p : points)
        if (p.X == x && p.Y == y)
            return true;
    return false;
}

} // namespace

using WorldProjectionTest = RememberedValuesTest;

TEST_F(WorldProjectionTest, DefaultsOfAFreshProcess)
{
    TComboPerspectiveCylinderProjection p;
    EXPECT_EQ(p.EllipsoidA(), 6370997);
    EXPECT_EQ(p.EllipsoidB(), 6370997);
    EXPECT_EQ(p.Sphere(), 6370997);
    EXPECT_EQ(p.StandardParallel(), 45);
    EXPECT_EQ(p.StandardParallel1(), 10);
    EXPECT_EQ(p.StandardParallel2(), 80);
    EXPECT_EQ(p.CentralMeridian(), 0);
    EXPECT_EQ(p.ScaleFactor(), 1);
    EXPECT_EQ(p.K1(), 1);
    EXPECT_EQ(p.K2(), 2);
    // C and D are multiples of the sphere's radius: 3 * 6370997 = 19112991 and 2 * 6370997 =
    // 12741994.
    EXPECT_EQ(p.C(), 19112991);
    EXPECT_EQ(p.D(), 12741994);
    EXPECT_EQ(p.PolarRadius(), 6370997);
    EXPECT_EQ(p.PoleLatitude(), 0);
    EXPECT_EQ(p.PoleLongitude(), 0);
    EXPECT_EQ(p.Rotation(), 0);
    EXPECT_EQ(p.FlatExtentMode(), fem256Sides);
    EXPECT_EQ(p.OriginX(), 0);
    EXPECT_EQ(p.GetDomainModelRect(0).Xmax, 180);
    EXPECT_EQ(p.GetDomainModelRect(0).Ymin, -90);
}

TEST(ReferenceEllipsoids, IndexesOfKnownModels)
{
    struct Case {
        double A, B;
        int Index;
    };
    // Some rows differ only in the small digits of B: 6356784.2836 gives 33 and 6356784.283666
    // gives 32, so a match must tell apart axes less than a tenth of a millimetre from each other.
    // Axes that match no entry give -1.
    const Case ellipsoids[] = {
        {6378245, 6356863.0188, 0}, // Krasovsky shows as the user-defined entry
        {6370997, 6370997, 2},         {6378137, 6356752.314245, 9},    {6378137, 6356752.31414, 8},
        {6378166.0, 6356784.2836, 33}, {6378166.0, 6356784.283666, 32}, {6378000, 6356000, -1},
    };
    for (const Case& c : ellipsoids) {
        SCOPED_TRACE(testing::Message() << c.A << " " << c.B << " " << c.Index);
        EXPECT_EQ(FindReferenceEllipsoid(c.A, c.B), c.Index) << c.A << " " << c.B;
    }
    EXPECT_EQ(FindReferenceSphere(6378245), 0);
    EXPECT_EQ(FindReferenceSphere(6371000), 1);
    EXPECT_EQ(FindReferenceSphere(6370997), 2);
    // Entries 0 and 3 have the same major axis, which is why a search by axes can stop at 0 and
    // not report 3.
    EXPECT_EQ(ReferenceEllipsoids()[3].a, ReferenceEllipsoids()[0].a);
    EXPECT_EQ(ReferenceEllipsoids()[37].b, 6356818.169628);
}

// A projection stored with an entry's axes is shown with that entry's name:
// no two entries but the user-defined one and Krasovsky share their axes.
TEST(ReferenceEllipsoids, EveryEntryIsFoundByItsAxes)
{
    const auto& table = ReferenceEllipsoids();
    // Starts at 1 because entry 0 is the user-defined one, whose axes are also those of entry 3;
    // that is the one index expected to come back changed.
    for (int i = 1; i < ReferenceEllipsoidCount; ++i) {
        const TReferenceEllipsoid& e = table[static_cast<std::size_t>(i)];
        SCOPED_TRACE(e.Name);
        EXPECT_EQ(FindReferenceEllipsoid(e.a, e.b), i == 3 ? 0 : i);
    }
    struct Case {
        double A, B;
        int Index;
    };
    // The loop above compares the table with itself and would still pass if two entries changed
    // places. These literal axes pin the numbers that stand for them.
    const Case stored[] = {
        {6377491.0, 6356185.0, 25},    {6377563.396, 6356256.909, 26},
        {6377340.199, 6356034.0, 27},  {6377340.189, 6356034.4479, 28},
        {6377341.89, 6356036.143, 29}, {6378136.0, 6356751.0, 11},
    };
    for (const Case& c : stored)
        EXPECT_EQ(FindReferenceEllipsoid(c.A, c.B), c.Index) << c.A << " " << c.B;
}

TEST_F(WorldProjectionTest, EarthModelChecks)
{
    struct Case {
        long double A, B;
        bool Valid;
    };
    // Valid axes are finite numbers with A >= B > 0. Equal axes, a sphere, are accepted; a minor
    // axis longer than the major one is not.
    const Case cases[] = {{6370997, 6370997, true},
                          {6378245, 6356863, true},
                          {6356863, 6378245, false},
                          {6378245, 0, false},
                          {6378245, -1, false},
                          {std::numeric_limits<long double>::quiet_NaN(), 6356863, false},
                          {6378245, std::numeric_limits<long double>::quiet_NaN(), false},
                          {std::numeric_limits<long double>::infinity(), 6356863, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.B << " " << c.Valid);
        TGaussKrugerProjection p;
        // The setter takes bad axes without raising, as it stands outside the throw checks; the
        // error is expected only when the projection is used.
        p.SetEllipsoid(c.A, c.B);
        if (c.Valid) {
            EXPECT_NO_THROW(p.CheckEllipsoid());
        } else {
            EXPECT_THROW(p.PointProject({0, 0}), EProjectionError) << static_cast<double>(c.B);
            EXPECT_THROW(p.PointUnproject({0, 0}), EProjectionError);
        }
    }
    TCassiniCylinderProjection sphere;
    // Not-a-number makes ordinary comparisons false, so a check that only looked for a radius <= 0
    // would let it through.
    sphere.SetSphere(std::numeric_limits<long double>::quiet_NaN());
    EXPECT_THROW(sphere.PointProject({0, 0}), EProjectionError);
    sphere.SetSphere(0);
    EXPECT_THROW(sphere.PointProject({0, 0}), EProjectionError);
    EXPECT_THROW(sphere.GetFlatExtent(EmptyModelRect), EProjectionError);
}

TEST_F(WorldProjectionTest, StoresOnlyWhatDiffersFromTheDefaults)
{
    EXPECT_EQ(StoredItemCount(TGaussKrugerProjection()), 0);
    EXPECT_EQ(StoredItemCount(TCassiniCylinderProjection()), 0);

    TGaussKrugerProjection gk;
    gk.SetEllipsoid(6378245, 6356863.0188);
    gk.SetCentralMeridian(39);
    gk.SetStandardParallel(12); // not used by the class: not stored
    // The three items are the two axes and the central meridian.
    EXPECT_EQ(StoredItemCount(gk), 3);

    TBytesStream empty;
    TPropertyStreamBinary stream(BorrowStream(empty), "");
    stream.OpenRoot();
    // Loading from a stream without items must reset each parameter to its default, not keep the
    // present value: the meridian goes from 39 back to 0. This is the other half of leaving
    // defaults out when storing.
    gk.LoadFrom(stream);
    EXPECT_EQ(gk.EllipsoidA(), 6370997);
    EXPECT_EQ(gk.EllipsoidB(), 6370997);
    EXPECT_EQ(gk.CentralMeridian(), 0);
    TCassiniCylinderProjection sphere;
    sphere.SetSphere(6371000);
    sphere.LoadFrom(stream);
    EXPECT_EQ(sphere.Sphere(), 6370997);
}

TEST_F(WorldProjectionTest, EveryUsedParameterIsStoredAndCopied)
{
    AllParametersProjection p;
    // Each value set here differs from its default, otherwise it would not be stored and the count
    // below would fall short. Paired values also differ from each other, so a swap in copying
    // would show.
    p.SetEllipsoid(6378245, 6356863.0188);
    p.SetCentralMeridian(27);
    p.SetScaleFactor(0.9996);
    p.SetStandardParallel(50);
    p.SetStandardParallels(20, 60);
    p.SetPolarRadius(6000000);
    p.SetRotation(15);
    p.SetKs(3, 4);
    p.SetPole(70, -40);
    p.SetOrigin(1, 2);
    // Two axes, one meridian, one scale factor, one single parallel, a pair of parallels, one
    // polar radius, one rotation, two Ks, two pole angles and two origin offsets: 2 + 1 + 1 + 1 +
    // 2 + 1 + 1 + 2 + 2 + 2 = 15.
    EXPECT_EQ(StoredItemCount(p), 15);
    std::unique_ptr<TProjection> made = p.Copy();
    // The reference points into the object owned by made, so made must outlive it.
    const auto& c = static_cast<const AllParametersProjection&>(*made);
    EXPECT_EQ(c.EllipsoidB(), p.EllipsoidB());
    EXPECT_EQ(c.CentralMeridian(), 27);
    EXPECT_EQ(c.ScaleFactor(), 0.9996);
    EXPECT_EQ(c.StandardParallel(), 50);
    EXPECT_EQ(c.StandardParallel1(), 20);
    EXPECT_EQ(c.StandardParallel2(), 60);
    EXPECT_EQ(c.PolarRadius(), 6000000);
    EXPECT_EQ(c.Rotation(), 15);
    EXPECT_EQ(c.K1(), 3);
    EXPECT_EQ(c.K2(), 4);
    EXPECT_EQ(c.PoleLatitude(), 70);
    EXPECT_EQ(c.PoleLongitude(), -40);
    EXPECT_EQ(c.OriginY(), 2);
    EXPECT_TRUE(c.IsEqualTo(&p));
}

TEST_F(WorldProjectionTest, SetPropertyAppliesAndRemembers)
{
    // SetProperty takes angles in radians while the getters return degrees; the conversion there
    // and back rounds, hence the tolerance below.
    const double radians = 30 * DegToRad;
    TGaussKrugerProjection gk;
    gk.SetProperty(ProjectionPropertyId(ppCentralMeridian), radians);
    EXPECT_NEAR(gk.CentralMeridian(), 30, 1e-12);
    gk.SetProperty(ProjectionPropertyId(ppEllipsoidType), 9);
    EXPECT_EQ(gk.EllipsoidIndex(), 9);
    gk.SetProperty(ProjectionPropertyId(ppEllipsoidType), 38); // ignored
    gk.SetProperty(ProjectionPropertyId(ppEllipsoidType), -1);
    EXPECT_EQ(gk.EllipsoidIndex(), 9);
    gk.SetProperty(ProjectionPropertyId(ppOriginX), 500000);
    EXPECT_EQ(gk.OriginX(), 500000);
    // An unknown id must be passed over without raising, and the checks on the next projection
    // show that it disturbed none of the values entered before.
    gk.SetProperty(12345, 1); // not a projection id

    // A new projection starts from what was entered last.
    TUTMProjection next;
    // This object is of another class and was given no property itself, so its values can come
    // only from the shared remembered ones.
    EXPECT_NEAR(next.CentralMeridian(), 30, 1e-12);
    EXPECT_EQ(next.EllipsoidIndex(), 9);
    EXPECT_EQ(next.OriginX(), 500000);

    TCassiniCylinderProjection sphere;
    sphere.SetProperty(ProjectionPropertyId(ppSphereType), 1);
    EXPECT_EQ(sphere.Sphere(), 6371000);
    // Sphere type 3 is ignored just as ellipsoid type 38 is, so the radius of type 1 stays in
    // force.
    sphere.SetProperty(ProjectionPropertyId(ppSphereType), 3);
    EXPECT_EQ(sphere.Sphere(), 6371000);
    EXPECT_EQ(TIsoCylinderProjection().Sphere(), 6371000);
    EXPECT_EQ(TIsoCylinderProjection().SphereIndex(), 1);
}

TEST_F(WorldProjectionTest, RememberedAnglesAreDegrees)
{
    struct Case {
        TProjectionPropertyIndex Index;
        // A pointer to a member lets one loop read a different remembered field for each property.
        double TProjectionRememberedValues::*Field;
    };
    const Case cases[] = {
        {ppStandardParallel, &TProjectionRememberedValues::StandardParallel},
        {ppStandardParallel1, &TProjectionRememberedValues::StandardParallel1},
        {ppStandardParallel2, &TProjectionRememberedValues::StandardParallel2},
        {ppRotation, &TProjectionRememberedValues::Rotation},
        {ppPoleLatitude, &TProjectionRememberedValues::PoleLatitude},
        {ppPoleLongitude, &TProjectionRememberedValues::PoleLongitude},
        {ppMeridian1, &TProjectionRememberedValues::Meridian1},
        {ppAngle, &TProjectionRememberedValues::Angle},
    };
    for (int caseIndex = 0; const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        // 0.5 radians must be remembered as about 28.648 degrees.
        RememberProjectionProperty(ProjectionPropertyId(c.Index), 0.5);
        EXPECT_NEAR(ProjectionRememberedValues().*c.Field, 0.5 * RadToDeg, 1e-12) << c.Index;
    }
    // A scale factor is no angle, so it must be kept as entered, without the conversion to
    // degrees.
    RememberProjectionProperty(ProjectionPropertyId(ppScaleFactor), 0.5);
    EXPECT_EQ(ProjectionRememberedValues().ScaleFactor, 0.5);
    // A count too large for the field is limited to 32767 and does not wrap round.
    RememberProjectionProperty(ProjectionPropertyId(ppCountX), 1e9);
    EXPECT_EQ(ProjectionRememberedValues().CountX, 32767);
}

TEST_F(WorldProjectionTest, IterativeInverseReturnsTheProjectedPoint)
{
    TEquidistantCylinderProjection equidistant;
    equidistant.SetEllipsoid(6378245, 6356863.0188);
    TGaussKrugerProjection gk;
    gk.SetEllipsoid(6378245, 6356863.0188);
    // The casts give both pointers one type, which the braced list needs to have its element type
    // deduced.
    for (int caseIndex = 0; TWorldProjection * p : {static_cast<TWorldProjection*>(&equidistant),
                                                    static_cast<TWorldProjection*>(&gk)}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        for (double centralMeridian : {0.0, 27.0}) {
            SCOPED_TRACE(centralMeridian);
            p->SetCentralMeridian(centralMeridian);
            // A shifted origin makes the loop fail if the inverse forgets to take the shift off
            // again. The two offsets differ in size and sign, so mixing up the axes would show as
            // well.
            p->SetOrigin(500000, -100000);
            const TModelPoint start{30, 45};
            // The start lies 30 degrees from the first meridian and 3 from the second, both inside
            // the 45 degrees that Gauss-Krueger covers. The tolerance of 1e-8 degrees is about a
            // millimetre on the ground.
            const TModelPoint back = p->PointUnproject(p->PointProject(start));
            EXPECT_NEAR(back.X, start.X, 1e-8) << p->ClassType()->ClassName();
            EXPECT_NEAR(back.Y, start.Y, 1e-8) << p->ClassType()->ClassName();
        }
    }
}

TEST_F(WorldProjectionTest, IterativeInverseReportsAPointItCannotReach)
{
    // Gauss-Krueger stops at 45 degrees from its meridian: nothing projects
    // to a point far beyond that edge.
    TGaussKrugerProjection gk;
    gk.SetEllipsoid(6378245, 6356863.0188);
    const double edge = gk.PointProject({45, 0}).X;
    // An unreachable point is reported through undefined coordinates, not through an exception, so
    // callers have to test the result.
    const TModelPoint outside = gk.PointUnproject({edge * 2, 0});
    EXPECT_TRUE(IsUndefinedValue(outside.X));
    EXPECT_TRUE(IsUndefinedValue(outside.Y));
}

TEST_F(WorldProjectionTest, IterativeInverseOfABatchKeepsEachPointApart)
{
    // More points than one round takes, with unreachable and undefined ones
    // among them: each comes back on its own.
    TGaussKrugerProjection gk;
    gk.SetEllipsoid(6378245, 6356863.0188);
    gk.SetCentralMeridian(39);
    // The meridian is 39, so longitude 84 is the edge, 45 degrees away.
    const double edge = gk.PointProject({84, 0}).X;
    std::vector<TModelPoint> model(150);
    std::vector<TFlatPoint> flat(model.size());
    for (std::size_t i = 0; i < model.size(); ++i) {
        // Longitudes run from 36 to 41.96 and latitudes from -75 to 74, so every point starts well
        // inside the edge.
        model[i] = {36 + 0.04 * static_cast<double>(i), -75.0 + static_cast<double>(i)};
        flat[i] = gk.PointProject(model[i]);
        if (i % 7 == 3)
            flat[i] = {edge * 2, 0};
        // Comes after the unreachable points and wins where both rules meet: index 38 leaves 3
        // when divided by 7 and 5 when divided by 11, and ends up undefined.
        if (i % 11 == 5)
            flat[i] = UndefinedFlatPoint;
    }
    std::vector<TModelPoint> back(model.size());
    gk.Unproject(static_cast<int>(flat.size()), flat.data(), back.data());
    for (std::size_t i = 0; i < model.size(); ++i) {
        if (i % 7 == 3 || i % 11 == 5) {
            EXPECT_TRUE(IsUndefinedValue(back[i].X)) << i;
            continue;
        }
        EXPECT_NEAR(back[i].X, model[i].X, 1e-8) << i;
        EXPECT_NEAR(back[i].Y, model[i].Y, 1e-8) << i;
    }
    // The same memory for both sides.
    std::vector<TFlatPoint> inPlace{flat[0], flat[1]};
    // The second point is the telling one: writing the first result must not spoil flat
    // coordinates that have yet to be read. Afterwards X and Y of the array hold longitude and
    // latitude.
    gk.Unproject(2, inPlace.data(), reinterpret_cast<TModelPoint*>(inPlace.data()));
    EXPECT_NEAR(inPlace[1].X, model[1].X, 1e-8);
    EXPECT_NEAR(inPlace[1].Y, model[1].Y, 1e-8);
}

TEST_F(WorldProjectionTest, IterativeInverseFollowsChangedParameters)
{
    // What the inverse learnt of the projection in one call must not mislead
    // the next one after a parameter changed.
    struct Case {
        std::string Name;
        // Takes the base class, so the same change can be applied to either projection.
        std::function<void(TWorldProjection&)> Change;
    };
    const Case cases[] = {
        {"central meridian", [](TWorldProjection& p) { p.SetCentralMeridian(40); }},
        {"origin", [](TWorldProjection& p) { p.SetOrigin(-700000, 3000000); }},
        {"ellipsoid", [](TWorldProjection& p) { p.SetEllipsoid(6378137, 6356752.314245); }},
        {"pole", [](TWorldProjection& p) { p.SetPole(-50, 120); }},
    };
    const std::vector<TModelPoint> points = {{30, 45}, {-20, -30}, {150, 70}, {5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both projections are built anew for each case, so one change is tested at a time and
        // does not carry over to the next.
        TStereographicAzimuthalProjection polar;
        polar.SetPole(40, 10);
        TGaussKrugerProjection gk;
        gk.SetEllipsoid(6378245, 6356863.0188);
        for (int caseIndex = 0; TWorldProjection * p : {static_cast<TWorldProjection*>(&polar),
                                                        static_cast<TWorldProjection*>(&gk)}) {
            SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
            // The first pass inverts with the starting parameters and so fills whatever the object
            // keeps between calls; the second changes one parameter of that same object and
            // inverts again. Building a new object for the second pass would defeat the test.
            for (const bool before : {false, true}) {
                SCOPED_TRACE(before);
                if (before) // the same object, inverted once before the change
                    c.Change(*p);
                for (const TModelPoint& m : points) {
                    const TFlatPoint f = p->PointProject(m);
                    // A point without an image has nothing to invert, and one with a vertical
                    // scale of 0 is left out too.
                    if (IsUndefinedPoint(f) || p->GetVertScaleAt(m) == 0)
                        continue;
                    // Compares flat images, not model points, so another model point with the same
                    // image is accepted, such as a longitude a full turn away.
                    const TFlatPoint back = p->PointProject(p->PointUnproject(f));
                    EXPECT_NEAR(back.X, f.X, 1e-4) << p->ClassType()->ClassName() << " " << m.X;
                    EXPECT_NEAR(back.Y, f.Y, 1e-4) << p->ClassType()->ClassName() << " " << m.X;
                }
            }
        }
    }
}

TEST_F(WorldProjectionTest, IterativeInverseAtAndNearTheGeographicPoles)
{
    // About a geographic pole longitude means little and the steps must not
    // get stuck on the pole itself; the pole's own image comes back to it.
    for (const double pole : {90.0, -90.0}) {
        SCOPED_TRACE(pole);
        TStereographicAzimuthalProjection polar;
        polar.SetPole(pole, 0);
        TLambertConformalConicProjection cone;
        cone.SetEllipsoid(6378245, 6356863.0188);
        cone.SetStandardParallel(60);
        std::vector<TWorldProjection*> projections{&polar};
        if (pole > 0) // the cone's apex
            projections.push_back(&cone);
        for (TWorldProjection* p : projections) {
            SCOPED_TRACE(testing::Message() << p->ClassType()->ClassName() << " " << pole);
            std::vector<TModelPoint> model;
            // The steps close in on the pole: 1e-5 degrees of latitude is about a metre. With the
            // pole itself this gives 3 * 5 + 1 = 16 points, or 3 * 4 + 1 = 13 for the cone.
            for (const double away : {0.5, 0.01, 1e-5})
                for (const double lon : {-170.0, -30.0, 0.0, 75.0, 180.0})
                    if (p != &cone || lon != 180) // a metre from the apex on the cut
                        model.push_back({lon, pole > 0 ? pole - away : pole + away});
            model.push_back({0, pole});
            std::vector<TFlatPoint> flat(model.size());
            p->Project(static_cast<int>(model.size()), model.data(), flat.data());
            for (std::size_t i = 0; i < model.size(); ++i) {
                const TModelPoint back = p->PointUnproject(flat[i]);
                // Only latitude is compared in degrees. Longitude may come back different beside
                // the pole, so it is judged by its effect on the flat image below.
                EXPECT_NEAR(back.Y, model[i].Y, 1e-8) << model[i].X << " " << model[i].Y;
                const TFlatPoint again = p->PointProject(back);
                EXPECT_NEAR(again.X, flat[i].X, 1e-4) << model[i].X << " " << model[i].Y;
                EXPECT_NEAR(again.Y, flat[i].Y, 1e-4) << model[i].X << " " << model[i].Y;
            }
        }
    }
}

TEST_F(WorldProjectionTest, FlatExtentSamplesIncludeEveryCorner)
{
    struct Case {
        TFlatExtentMode Mode;
        std::size_t Count;
    };
    // The first three counts are four above the number in the mode's name, for example 256 + 4 =
    // 260, while the matrix takes exactly 256 points. A change to the sampling has to keep these
    // totals.
    const Case cases[] = {
        {fem4Corners, 8}, {fem8Edges, 12}, {fem256Sides, 260}, {fem256Matrix, 256}};
    // The order is Xmin, Ymax, Xmax, Ymin: x runs from 10 to 20 and y from 40 to 50.
    const TModelRect r{10, 50, 20, 40};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Count);
        RecordingProjection p;
        p.SetFlatExtentMode(c.Mode);
        const TFlatRect e = p.GetFlatExtent(r);
        EXPECT_EQ(p.Seen.size(), c.Count) << c.Mode;
        for (double x : {10.0, 20.0}) {
            SCOPED_TRACE(x);
            for (double y : {40.0, 50.0}) {
                SCOPED_TRACE(testing::Message() << x << " " << y);
                EXPECT_TRUE(Contains(p.Seen, x, y)) << c.Mode << " " << x << " " << y;
            }
        }
        // The base projection returns model coordinates unchanged here, so the extent must equal
        // the rectangle exactly.
        EXPECT_EQ(e.Xmin, 10);
        EXPECT_EQ(e.Xmax, 20);
        EXPECT_EQ(e.Ymin, 40);
        EXPECT_EQ(e.Ymax, 50);
    }
    RecordingProjection world;
    world.SetFlatExtentMode(fem4Corners);
    // An empty rectangle asks for the extent of the whole domain, not for an empty result.
    const TFlatRect all = world.GetFlatExtent(EmptyModelRect);
    EXPECT_EQ(all.Xmin, -180);
    EXPECT_EQ(all.Ymax, 90);
    // The world is 360 degrees wide and 360 flat units wide, which gives 1.
    EXPECT_DOUBLE_EQ(world.GetMainScale(), 1);
}

TEST_F(WorldProjectionTest, MainScaleIsDegreesPerFlatUnitOfTheWorld)
{
    TSquareEquidistantCylinderProjection p;
    // The equator's length on the sphere, about 40030155 flat units, so the expected scale is
    // about 8.993e-6 degrees per unit.
    const double width = 2 * std::numbers::pi * 6370997;
    EXPECT_NEAR(p.GetMainScale(), 360 / width, 1e-15);
    EXPECT_NEAR(p.GetScaleAt({10, 10}), 360 / width, 1e-15);
}

} // namespace ovl::test
