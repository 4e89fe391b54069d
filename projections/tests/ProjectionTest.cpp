/*
 * Exercises projections from class lookup to coordinate conversion. The registry cases check how
 * class descriptors are found by name, ordered and used to create objects, which is also the way a
 * saved projection comes back from a stream. The conversion cases run points and rectangles
 * through a plain projection and a Gauss-Krueger zone, directly and through convertors that may
 * outlive their projection. Copying, equality and hashing are checked against the stored
 * parameters and the class name. The last cases put a projection into a coordinate chain as a
 * step. The shared registry and the remembered values are process-wide, so cases that need odd
 * classes use a registry of their own.
 */
#include "base/streams/PropertyStreamBinary.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/ProgramUnits.h"
#include "projections/ProjectionConvertors.h"
#include "projections/ProjectionRegistry.h"
#include "projections/ProjectionTransformationStep.h"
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
#include "projections/tests/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {

namespace {

/// A transformator whose chain is the given steps.
class StepsTransformator : public TCoordinateTransformator {
public:
    // Pointers to steps owned by the test; they have to outlive the transformator.
    TTransformationSteps Steps;
    void GetSteps(TTransformationSteps& list) override
    {
        // Appends instead of assigning, so steps already in the caller's list keep their place
        // ahead of these.
        list.insert(list.end(), Steps.begin(), Steps.end());
    }
};

/// A projection whose parameters never read.
class UnreadableProjection : public TProjection {
public:
    // The failing-load test stores this same text as the class name. If the two differ, the lookup
    // finds no class and the expected exception does not come.
    static constexpr std::string_view TypeName = "UnreadableProjection";
    TProjectionClass ClassType() const override
    {
        return ProjectionClassOf<UnreadableProjection>();
    }
    // Throws before reading anything, so a load fails at the point where the new object already
    // exists.
    void LoadFrom(TPropertyStream&) override { throw EProjectionError("unreadable"); }
};

// Two calls with the same meridian give separate objects with equal parameters, which the equality
// and hash cases rely on. The axes are in metres, and the coordinates expected in the step test
// depend on them.
std::unique_ptr<TGaussKrugerProjection> GaussKruger(double centralMeridian)
{
    auto p = std::make_unique<TGaussKrugerProjection>();
    p->SetEllipsoid(6378245.0, 6356863.0188);
    p->SetCentralMeridian(centralMeridian);
    return p;
}

} // namespace

using ProjectionBaseTest = RememberedValuesTest;

// ---- registry

TEST(ProjectionRegistry, FindsExactNamesOnly)
{
    const TProjectionRegistry& registry = ProjectionClasses();
    ASSERT_NE(registry.FindProjectionClass("TUTMProjection"), nullptr);
    EXPECT_EQ(registry.FindProjectionClass("TUTMProjection"), ProjectionClassOf<TUTMProjection>());
    EXPECT_EQ(registry.FindProjectionClass("tutmprojection"), nullptr);
    // The base class has a descriptor too, but it is not registered, so a stream cannot name it.
    EXPECT_EQ(registry.FindProjectionClass("TProjection"), nullptr);
    EXPECT_EQ(registry.FindProjectionClass(""), nullptr);
    for (TProjectionClass c : BuiltInProjectionClasses()) {
        SCOPED_TRACE(c->ClassName());
        // Looks each class up by its own name. If two classes shared a name, at least one of them
        // would get the other's descriptor back here.
        EXPECT_EQ(registry.FindProjectionClass(c->ClassName()), c) << c->ClassName();
    }
}

TEST(ProjectionRegistry, HoldsEveryClassInOrder)
{
    // Compared by index, so the order counts as well as the contents. A new class needs its name
    // at the matching position and a higher count below.
    const char* const names[] = {
        "TAffineProjection",
        "TRotateProjection",
        "TCassiniCylinderProjection",
        "TTransverseCylinderProjection",
        "TGaussKrugerProjection",
        "TWideGaussKrugerProjection",
        "TUTMProjection",
        "TConformalCylinderProjection",
        "TAuthalicCylinderProjection",
        "TIsoCylinderProjection",
        "TEquidistantCylinderProjection",
        "TSquareEquidistantCylinderProjection",
        "TUrmaevCylinderProjection",
        "TWetchCylinderProjection",
        "TBrownCylinderProjection",
        "THollCylinderProjection",
        "TComboPerspectiveCylinderProjection",
        "TPointSinusoidalIsometricPseudocylinderProjection",
        "TLineSinusoidalIsometricPseudocylinderProjection",
        "TKavraiSinusoidalIsometricPseudocylinderProjection",
        "TPointEllipticIsometricPseudocylinderProjection",
        "TLineEllipticIsometricPseudocylinderProjection",
        "TEkkertEllipticIsometricPseudocylinderProjection",
        "THoyovekIsometricPseudocylinderProjection",
        "TComboIsometricPseudocylinderProjection",
        "TCombo1IsometricPseudocylinderProjection",
        "TCombo2IsometricPseudocylinderProjection",
        "TKavraiEllipticPseudocylinderProjection",
        "TGinzburgPseudocylinderProjection",
        "TUrmaevSinusoidalPseudocylinderProjection",
        "TUrmaevPseudocylinderProjection",
        "TMichailovPseudocylinderProjection",
        "TTrapezoidPseudocylinderProjection",
        "TConformalConicProjection",
        "TLambertConformalConicProjection",
        "TConeConformalConicProjection",
        "TEquidistortionConformalConicProjection",
        "TEquidistortion1ConformalConicProjection",
        "TEquidistortion2ConformalConicProjection",
        "TEquidistortion2RectConformalConicProjection",
        "TEquidistortion2OvalConformalConicProjection",
        "TEquidistortion2RhombConformalConicProjection",
        "TEquidistortion2MinConformalConicProjection",
        "TAuthalicConicProjection",
        "TAuthalic1ConicProjection",
        "TAuthalic2ConicProjection",
        "TAuthalic3ConicProjection",
        "TEquidistantConicProjection",
        "TEquidistant1ConicProjection",
        "TEquidistant2ConicProjection",
        "TEquidistant3ConicProjection",
        "TEquidistant4ConicProjection",
        "TEquidistant5ConicProjection",
        "TPerspectiveConicProjection",
        "TBonnPseudoconicProjection",
        "THeartPseudoconicProjection",
        "TLagrangePolyconicProjection",
        "TSimplePolyconicProjection",
        "TModifiedPolyconicProjection",
        "TAuthalicPolyconicProjection",
        "TOrthogonalPolyconicProjection",
        "TAzimuthalProjection",
        "TAzimuthal1Projection",
        "TPoleConformalAzimuthalProjection",
        "TOvalConformalAzimuthalProjection",
        "TEllipsoidConformalAzimuthalProjection",
        "TSphereConformalAzimuthalProjection",
        "TAuthalicAzimuthalProjection",
        "TAuthalic1AzimuthalProjection",
        "TGnomonicAzimuthalProjection",
        "TStereographicAzimuthalProjection",
        "TOrthographicAzimuthalProjection",
        "TLairAzimuthalProjection",
        "TVihelPseudoazimuthalProjection",
        "TGinzburgPseudoazimuthalProjection",
        "TGinzburg1PseudoazimuthalProjection",
        "TAnamorphousProjection",
    };
    const TProjectionRegistry& registry = ProjectionClasses();
    // Has to stop the test on a mismatch: the loop runs to the registry's count, and a registry
    // with more than 77 classes would read past the end of the names.
    ASSERT_EQ(registry.Count(), 77);
    for (int i = 0; i < registry.Count(); ++i) {
        EXPECT_EQ(registry.Classes()[static_cast<std::size_t>(i)]->ClassName(), names[i]) << i;
        EXPECT_FALSE(registry.Classes()[static_cast<std::size_t>(i)]->GetName().empty()) << i;
    }
}

TEST(ProjectionRegistry, SecondRegistrationIsIgnored)
{
    TProjectionRegistry registry;
    registry.RegisterProjections(BuiltInProjectionClasses());
    const int count = registry.Count();
    EXPECT_EQ(count, static_cast<int>(BuiltInProjectionClasses().size()));
    // The class is already there and the next call passes null; both must return quietly and leave
    // the count alone.
    registry.RegisterProjection(ProjectionClassOf<TUTMProjection>());
    registry.RegisterProjection(nullptr);
    EXPECT_EQ(registry.Count(), count);
}

TEST(ProjectionRegistry, StartupUnitFillsTheRegistryAndTakesTheIds)
{
    TProgramUnits program;
    AddProjectionsUnit(program);
    program.Initialize();
    // Holds even if the shared registry was filled earlier in the process, because registering a
    // class again adds nothing.
    EXPECT_EQ(ProjectionClasses().Count(), static_cast<int>(BuiltInProjectionClasses().size()));
    // Each id must be one above its predecessor, so the loop starts at 1. The index function turns
    // an id back into its position, and 0, which is no projection id, gives -1.
    const auto& ids = ProjectionPropertyIds();
    for (std::size_t i = 1; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], ids[i - 1] + 1) << "one run of ids";
    EXPECT_EQ(ProjectionPropertyIndex(ids[ppCentralMeridian]), ppCentralMeridian);
    EXPECT_EQ(ProjectionPropertyIndex(0), -1);
}

TEST(ProjectionRegistry, ClassDataAndVirtualConstructor)
{
    const TProjectionClass utm = ProjectionClassOf<TUTMProjection>();
    EXPECT_EQ(utm->GetName(), "UTM (Гаусса-Боага)");
    EXPECT_EQ(utm->GetImageIndex(), 1497);
    EXPECT_TRUE(utm->HasPreview());
    EXPECT_EQ(utm->GetProjectionClass(), "проекция карты мира");
    EXPECT_EQ(utm->GetMapUnit(), muDegrees);
    // The flat unit depends on the map unit passed in: this class turns degrees into metres, while
    // the base class below hands back what it was given, feet for feet.
    EXPECT_EQ(utm->GetFlatUnit(muDegrees), muMeters);
    std::unique_ptr<TProjection> made = utm->Create();
    EXPECT_EQ(made->ClassType(), utm);
    // The descriptor reported by the object could match even if the wrong C++ type had been built,
    // so the real type is checked as well.
    EXPECT_NE(dynamic_cast<TUTMProjection*>(made.get()), nullptr);

    const TProjectionClass base = ProjectionClassOf<TProjection>();
    EXPECT_EQ(base->GetName(), "Проекция");
    EXPECT_EQ(base->GetImageIndex(), -1);
    EXPECT_FALSE(base->HasPreview());
    EXPECT_EQ(base->GetFlatUnit(muFeet), muFeet);
}

// ---- base conversions

TEST_F(ProjectionBaseTest, ProjectShiftsByTheOriginAndSkipsOneArray)
{
    TProjection p;
    p.SetOrigin(10, -5);
    // The base class only adds the origin: 1 + 10 = 11 and 2 - 5 = -3.
    EXPECT_EQ(p.PointProject({1, 2}).X, 11);
    EXPECT_EQ(p.PointProject({1, 2}).Y, -3);
    TModelPoint same[1] = {{1, 2}};
    // The cast makes source and target the same address. Project then does nothing, so the point
    // stays (1, 2) instead of becoming (11, -3). Callers that convert in place need a second
    // array.
    p.Project(1, same, reinterpret_cast<TFlatPoint*>(same));
    EXPECT_EQ(same[0].X, 1);
    EXPECT_EQ(same[0].Y, 2);
}

TEST_F(ProjectionBaseTest, UnprojectLimitsOnlyWithAnOrigin)
{
    TProjection p;
    // With a zero origin the point passes through unchanged, even far outside the range of
    // degrees.
    const TModelPoint free = p.PointUnproject({500, -200});
    EXPECT_EQ(free.X, 500);
    EXPECT_EQ(free.Y, -200);
    p.SetOrigin(1, 1);
    // Subtracting the origin gives (499, -201), which is then limited to 180 and -90.
    const TModelPoint limited = p.PointUnproject({500, -200});
    EXPECT_EQ(limited.X, 180);
    EXPECT_EQ(limited.Y, -90);
}

TEST_F(ProjectionBaseTest, RectProjectBoundsTheProjectedOutline)
{
    TProjection p;
    p.SetOrigin(100, 200);
    // The rectangle is given as Xmin, Ymax, Xmax, Ymin. X runs from 1 to 3 and becomes 101 to 103,
    // Y runs from 2 to 4 and becomes 202 to 204.
    const TFlatRect shifted = p.RectProject({1, 4, 3, 2});
    EXPECT_DOUBLE_EQ(shifted.Xmin, 101);
    EXPECT_DOUBLE_EQ(shifted.Xmax, 103);
    EXPECT_DOUBLE_EQ(shifted.Ymin, 202);
    EXPECT_DOUBLE_EQ(shifted.Ymax, 204);
    // An empty rectangle must stay empty in both directions and not be moved by the origin set
    // above.
    EXPECT_TRUE(IsEmptyModelRect(p.RectProject(EmptyModelRect)));
    EXPECT_TRUE(IsEmptyModelRect(p.RectUnproject(EmptyFlatRect)));

    // Parallels of a Gauss-Krueger zone bend towards the pole away from the
    // meridian: the southern edge is lowest in its middle, which only the
    // sampled sides find.
    auto gk = GaussKruger(0);
    const TFlatRect zone = gk->RectProject({-3, 60, 3, 40});
    // With an odd number of pieces no sample falls on the meridian. The nearest ones lie 3/65 of a
    // degree to either side, where the parallel is about 1 m higher, hence the tolerance of 2.
    EXPECT_NEAR(zone.Ymin, gk->PointProject({0, 40}).Y, 2); // 65 pieces miss the middle
    // At 3 degrees from the meridian the parallel has risen by roughly 4 km, so a box built from
    // the corners alone would fail here.
    EXPECT_LT(zone.Ymin, gk->PointProject({3, 40}).Y - 1000);
    // The northern edge bends the same way, so its corners are its highest points. The greatest X
    // lies on the southern corner, because meridians converge towards the pole.
    EXPECT_NEAR(zone.Ymax, gk->PointProject({3, 60}).Y, 1e-6);
    EXPECT_NEAR(zone.Xmax, gk->PointProject({3, 40}).X, 1e-6);
    // The flat box is larger than the zone it encloses. Its upper corners lie beyond 3 degrees of
    // longitude, and the middle of its top edge lies north of 60, so the way back gives a wider
    // rectangle, not the original one.
    const TModelRect back = gk->RectUnproject(zone);
    EXPECT_LT(back.Xmin, -3);
    EXPECT_GT(back.Ymax, 60);
}

TEST(ProjectionOutline, SidesCutIntoEqualPieces)
{
    // The second argument is the number of cuts per side, so one cut makes two pieces. The ring
    // starts at the corner with the lowest X and Y, runs along the Ymin side first and does not
    // repeat its first point.
    const std::vector<TModelPoint> ring = RectangleOutline({0, 2, 4, 0}, 1);
    ASSERT_EQ(ring.size(), 8u);
    const TModelPoint expected[8] = {{0, 0}, {2, 0}, {4, 0}, {4, 1},
                                     {4, 2}, {2, 2}, {0, 2}, {0, 1}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ring[i].X, expected[i].X) << i;
        EXPECT_EQ(ring[i].Y, expected[i].Y) << i;
    }
    // 64 cuts make 65 pieces a side, and 4 * 65 = 260 points.
    EXPECT_EQ(RectangleOutline({0, 1, 1, 0}, 64).size(), 260u);
}

// ---- convertors

TEST_F(ProjectionBaseTest, ConvertorsAreCachedAndOutliveTheirProjection)
{
    auto p = std::make_unique<TProjection>();
    p->SetOrigin(5, 0);
    std::shared_ptr<ICoordinateConvertor> forward = p->ProjectConvertor();
    std::shared_ptr<ICoordinateConvertor> back = p->UnprojectConvertor();
    // Asking again returns the same object, not an equal new one.
    EXPECT_EQ(forward, p->ProjectConvertor());
    EXPECT_EQ(forward->Convert({1, 1}).X, 6);
    EXPECT_EQ(back->Convert({6, 1}).X, 1);
    // The shared pointers keep the convertors alive but not the projection. From here on they pass
    // points through unchanged: 1 stays 1 where it gave 6 before.
    p.reset();
    EXPECT_EQ(forward->Convert({1, 1}).X, 1);
    EXPECT_EQ(back->Convert({6, 1}).X, 6);
}

TEST_F(ProjectionBaseTest, ConvertorsPassProjectionErrorsOn)
{
    auto gk = GaussKruger(0);
    // The second axis is longer than the first. Setting this is accepted; the error comes with the
    // first conversion and must reach the caller through the convertor and through the rectangle
    // code alike.
    gk->SetEllipsoid(1, 2);
    EXPECT_THROW(gk->ProjectConvertor()->Convert({0, 0}), EProjectionError);
    EXPECT_THROW(gk->RectProject({0, 1, 1, 0}), EProjectionError);
}

// ---- copies, comparison, hashes, storage

TEST_F(ProjectionBaseTest, CopyKeepsClassParametersAndOrigin)
{
    auto gk = GaussKruger(39);
    gk->SetOrigin(500000, 0);
    ProjectionRememberedValues().OriginX = 7; // a copy must not take this
    std::unique_ptr<TProjection> copy = gk->Copy();
    // Must stop the test on a mismatch, since the static_cast below is valid only for this class.
    ASSERT_EQ(copy->ClassType(), gk->ClassType());
    EXPECT_EQ(copy->OriginX(), 500000);
    EXPECT_EQ(static_cast<TGaussKrugerProjection&>(*copy).CentralMeridian(), 39);
    EXPECT_TRUE(copy->IsEqualTo(gk.get()));
    EXPECT_TRUE(gk->IsEqualTo(gk.get()));
    EXPECT_FALSE(gk->IsEqualTo(nullptr));
}

TEST_F(ProjectionBaseTest, EqualityAndHashFollowTheStoredParameters)
{
    auto a = GaussKruger(39);
    auto b = GaussKruger(39);
    EXPECT_TRUE(a->IsEqualTo(b.get()));
    EXPECT_EQ(a->CalcHash(), b->CalcHash());
    // The null hash is what a step without a projection reports, so a real projection must not
    // produce it.
    EXPECT_NE(a->CalcHash(), GUID_NULL);

    b->SetOrigin(0, 1); // origins are parameters too
    EXPECT_FALSE(a->IsEqualTo(b.get()));
    EXPECT_NE(a->CalcHash(), b->CalcHash());

    auto other = GaussKruger(45);
    EXPECT_FALSE(a->IsEqualTo(other.get()));

    // Same stored items, different classes: the class name decides.
    TUTMProjection utm;
    utm.SetEllipsoid(6378245.0, 6356863.0188);
    utm.SetCentralMeridian(39);
    EXPECT_FALSE(a->IsEqualTo(&utm));
    EXPECT_NE(a->CalcHash(), utm.CalcHash());
}

TEST_F(ProjectionBaseTest, SaveAndLoadByClassName)
{
    TBytesStream bytes;
    {
        TPropertyStreamBinary stream(BorrowStream(bytes), "");
        GaussKruger(27)->Save(stream, "Layer");
        // Written at the root after Save, so it also shows that Save left its own directory.
        stream.WriteInteger("Other", 1, 0);
    }
    std::unique_ptr<TProjection> loaded;
    {
        // Writing left the position at the end, so it has to go back to the start before a second
        // stream reads the same bytes.
        bytes.SetPosition(0);
        TPropertyStreamBinary stream(BorrowStream(bytes), "");
        TProjection::Load(stream, loaded, "Layer", ProjectionClasses());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->ClassType(), ProjectionClassOf<TGaussKrugerProjection>());
        EXPECT_TRUE(loaded->IsEqualTo(GaussKruger(27).get()));
        EXPECT_EQ(stream.ReadInteger("Other", 0), 1); // the directory was closed
    }
}

TEST_F(ProjectionBaseTest, LoadThatFailsKeepsTheProjection)
{
    // A registry of its own keeps the unreadable class out of the shared one, whose exact order
    // and count are tested above.
    TProjectionRegistry registry;
    registry.RegisterProjection(ProjectionClassOf<UnreadableProjection>());
    TBytesStream bytes;
    {
        TPropertyStreamBinary stream(BorrowStream(bytes), "");
        stream.WriteString("Name", "UnreadableProjection", "");
    }
    bytes.SetPosition(0);
    TPropertyStreamBinary stream(BorrowStream(bytes), "");
    std::unique_ptr<TProjection> kept = std::make_unique<TUTMProjection>();
    // Compares the address, because an equal replacement object would otherwise go unnoticed. Load
    // may hand over the new projection only after it has been read completely.
    TProjection* before = kept.get();
    EXPECT_THROW(TProjection::Load(stream, kept, "", registry), EProjectionError);
    EXPECT_EQ(kept.get(), before);
}

TEST_F(ProjectionBaseTest, LoadLeavesTheProjectionWhenNothingFits)
{
    struct Case {
        const char* Name;
        bool WithDir;
        const char* ClassName;
    };
    const Case cases[] = {
        {"no directory", false, "TGaussKrugerProjection"},
        {"unknown class", true, "TNoSuchProjection"},
        {"lower-case name", true, "tgausskrugerprojection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TBytesStream bytes;
        {
            TPropertyStreamBinary stream(BorrowStream(bytes), "");
            if (c.WithDir) {
                stream.CreateDir("Projection");
                stream.WriteString("Name", c.ClassName, "");
                stream.Close();
            } else {
                stream.WriteString("Name", c.ClassName, "");
            }
        }
        bytes.SetPosition(0);
        TPropertyStreamBinary stream(BorrowStream(bytes), "");
        std::unique_ptr<TProjection> kept = std::make_unique<TUTMProjection>();
        TProjection* before = kept.get();
        // No exception is expected when nothing fits: the caller simply keeps its old projection
        // and gets no other sign from this call.
        TProjection::Load(stream, kept, "Layer", ProjectionClasses());
        EXPECT_EQ(kept.get(), before) << c.Name;
    }
}

TEST_F(ProjectionBaseTest, EveryClassStoresLoadsAndCopiesItsParameters)
{
    TBytesStream empty;
    TPropertyStreamBinary emptyStream(BorrowStream(empty), "");
    for (TProjectionClass c : ProjectionClasses().Classes()) {
        SCOPED_TRACE(c->ClassName());
        std::unique_ptr<TProjection> p =
            ProjectionClasses().FindProjectionClass(c->ClassName())->Create();
        ASSERT_EQ(p->ClassType(), c);
        // Every row the inspector could edit, each with a value of its own
        // that no parameter has by default.
        for (int i = 0; i < ProjectionPropertyIdCount; ++i)
            p->SetProperty(ProjectionPropertyIds()[static_cast<std::size_t>(i)], 0.125 + 0.01 * i);
        // Parameters at their defaults are not stored, as the count of 0 after the empty load
        // shows. A zero here would mean that none of the values set above was taken.
        const int stored = StoredItemCount(*p);
        EXPECT_GT(stored, 0);
        std::unique_ptr<TProjection> copy = p->Copy();
        EXPECT_EQ(copy->ClassType(), c);
        EXPECT_TRUE(copy->IsEqualTo(p.get()));
        EXPECT_EQ(StoredItemCount(*copy), stored);

        // One stream serves all classes, so it returns to its root before each load.
        emptyStream.OpenRoot();
        // Nothing can be read, so each parameter must fall back to its default and not keep the
        // value set above.
        p->LoadFrom(emptyStream);
        // 64 x 32 cells have 65 x 33 = 2145 nodes, and with one further item that makes 2146.
        if (c->ClassName() == "TAnamorphousProjection") {
            // The grid is always stored: 64 x 32 cells after an empty load.
            EXPECT_EQ(StoredItemCount(*p), 1 + 65 * 33);
        } else {
            EXPECT_EQ(StoredItemCount(*p), 0);
        }
        // Keeps values remembered while handling this class from reaching the next one created in
        // the loop.
        ResetProjectionRememberedValues();
    }
}

// ---- transformation step

TEST_F(ProjectionBaseTest, StepWithoutProjectionPassesThrough)
{
    TProjectionTransformationStep step;
    TDoublePoint p[1] = {{1, 2}};
    TDoublePoint out[1];
    // Without a projection the step still has to fill the output array, since the next step in a
    // chain would read it.
    step.ModelToFlat(1, p, out);
    EXPECT_EQ(out[0].X, 1);
    step.FlatToModel(1, p, out);
    EXPECT_EQ(out[0].Y, 2);
    EXPECT_EQ(step.ModelFlatHash(), GUID_NULL);
    // Passing points through does not make the step count as affine.
    EXPECT_FALSE(step.IsAffine());
}

TEST_F(ProjectionBaseTest, StepConvertsInPlaceThroughItsProjection)
{
    auto gk = GaussKruger(0);
    TProjectionTransformationStep step(gk.get());
    TDoublePoint p[2] = {{3, 45}, {-1, 50}};
    // Source and target are one array. Project skips that case, so the step cannot simply pass
    // both pointers on; the points would stay in degrees.
    step.ModelToFlat(2, p, p);
    // X counts from the central meridian without an offset, Y from the equator, both in metres.
    EXPECT_NEAR(p[0].X, 236544.59, 0.01);
    EXPECT_NEAR(p[0].Y, 4989413.22, 0.01);
    step.FlatToModel(2, p, p);
    // 1e-8 of a degree is about a millimetre on the ground.
    EXPECT_NEAR(p[0].X, 3, 1e-8);
    EXPECT_NEAR(p[1].Y, 50, 1e-8);
}

TEST_F(ProjectionBaseTest, ChainHashFollowsTheProjection)
{
    auto a = GaussKruger(39);
    auto b = GaussKruger(39);
    TProjectionTransformationStep stepA(a.get());
    TProjectionTransformationStep stepB(b.get());
    EXPECT_EQ(stepA.ModelFlatHash(), stepB.ModelFlatHash());

    StepsTransformator chain;
    chain.Steps = {&stepA};
    const TGUID before = chain.CalcModelFlatHash();
    // A chain of one step has that step's hash unchanged, which is the hash of the projection
    // itself.
    EXPECT_EQ(before, a->CalcHash());
    // The step refers to the projection and holds no copy, so a later change of a parameter must
    // show in the next hash of the chain.
    a->SetCentralMeridian(45);
    EXPECT_NE(chain.CalcModelFlatHash(), before);
}

TEST_F(ProjectionBaseTest, PreviewTransformatorAppendsTheStep)
{
    auto gk = GaussKruger(0);
    TProjectionTransformationStep step(gk.get());
    TProjectionTransformator t;
    TTransformationSteps none;
    // Taken before the step is set, this gives the number of steps the transformator has by
    // itself, so the check below does not assume a number.
    t.GetSteps(none);
    t.ProjectionStep = &step;
    TTransformationSteps steps;
    t.GetSteps(steps);
    ASSERT_EQ(steps.size(), none.size() + 1);
    // The projection step must come last, after the transformator's own steps, and be the same
    // object, not a copy.
    EXPECT_EQ(steps.back(), &step);
}

} // namespace ovl::test
