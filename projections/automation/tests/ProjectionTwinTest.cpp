/*
 * Checks the automation twin of a projection through its interface, by member name, with nil
 * points and at both ends of its lifetime. Expected values mostly come from calling the projection
 * directly, so the tests pin the forwarding rather than the map formulas. The fixture resets the
 * remembered values around each test, because constructors read them and a rotation writes its
 * matrix there.
 */
#include "projections/automation/ProjectionTwin.h"

#include "base/values/ModelUnit.h"
#include "geometry/automation/ValueWrappers.h"
#include "projections/ProjectionParameters.h"
#include "projections/affine/RotateProjection.h"
#include "projections/azimuthal/AzimuthalProjection.h"
#include "projections/azimuthal/StereographicAzimuthalProjection.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {
namespace {

class ProjectionTwinTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProjectionRememberedValues(); }
    void TearDown() override { ResetProjectionRememberedValues(); }
};

TEST_F(ProjectionTwinTest, AnswersThroughTheInterface)
{
    TStereographicAzimuthalProjection stereo;
    stereo.SetPole(90, 0);
    ComPtr<IProjection> twin = Com(stereo);
    // A second request has to return the same object, not another twin of the same projection.
    EXPECT_EQ(Com(stereo), twin);
    EXPECT_EQ(ProjectionOfIntf(twin), &stereo);

    const TProjectionClassInfo& info = *stereo.ClassType();
    EXPECT_EQ(twin->Name().Value(), "Стереографическая");
    EXPECT_EQ(twin->Description().Value(), info.GetDescription());
    EXPECT_EQ(twin->ImageIndex().Value(), 1500);
    EXPECT_TRUE(twin->HasPreview().Value());
    EXPECT_TRUE(twin->IsAvailable().Value());
    EXPECT_EQ(twin->ProjectionClass().Value(), info.GetProjectionClass());
    EXPECT_EQ(twin->ProjectionType().Value(), info.GetProjectionType());
    EXPECT_EQ(twin->ProjectionProps().Value(), info.GetProjectionProps());
    EXPECT_EQ(twin->MapUnit().Value(), muDegrees);
    EXPECT_EQ(twin->FlatUnit(muDegrees).Value(), muMeters);
    // An ordinal outside the unit range must come back as an error code, not reach the class info.
    EXPECT_EQ(twin->FlatUnit(99).Code(), E_INVALIDARG);
    EXPECT_EQ(twin->MainScale().Value(), stereo.GetMainScale());

    const TModelPoint m{30, 60};
    const TModelPoint flat = IntfToModelPoint(twin->Project(MakeModelPointIntf(m)).Value());
    // Exact equality is right here: the twin makes the same call with the same input. The way back
    // below needs a tolerance, since the inverse does not cancel every rounding.
    EXPECT_EQ(flat.X, stereo.PointProject(m).X);
    EXPECT_EQ(flat.Y, stereo.PointProject(m).Y);
    const TModelPoint back = IntfToModelPoint(twin->Unproject(MakeModelPointIntf(flat)).Value());
    EXPECT_NEAR(back.X, 30, 1e-7);
    EXPECT_NEAR(back.Y, 60, 1e-7);
    const ComPtr<IModelPoint> at = MakeModelPointIntf(m);
    EXPECT_EQ(twin->DirectionAt(at).Value(), stereo.GetDirectionAt(m));
    EXPECT_EQ(twin->VertScaleAt(at).Value(), stereo.GetVertScaleAt(m));
    EXPECT_EQ(twin->HorzScaleAt(at).Value(), stereo.GetHorzScaleAt(m));
    EXPECT_EQ(twin->ScaleAt(at).Value(), stereo.GetScaleAt(m));

    ASSERT_TRUE(twin->SetOriginX(500).Succeeded());
    ASSERT_TRUE(twin->SetOriginY(-7).Succeeded());
    // Read after both setters, so it also shows that setting Y kept the X of 500.
    EXPECT_EQ(stereo.OriginX(), 500);
    EXPECT_EQ(twin->OriginY().Value(), -7);
}

TEST_F(ProjectionTwinTest, ReachedByName)
{
    TRotateProjection rotate;
    // At 90 degrees the matrix is 0, -1, 1, 0, which takes (0, 1) to (1, 0). The cosine of the
    // rounded angle is not exactly zero, hence the small tolerances below.
    rotate.SetAngle(90);
    ComPtr<IDispatch> disp = Com(rotate).As<IDispatch>();
    const Variant flat =
        CallByName(*disp, "Project", {VariantFromInterface(MakeModelPointIntf({0, 1}))}).Value();
    const TModelPoint f = IntfToModelPoint(InterfaceFromVariant<IModelPoint>(flat));
    EXPECT_NEAR(f.X, 1, 1e-15);
    EXPECT_NEAR(f.Y, 0, 1e-15);
    EXPECT_EQ(CallByName(*disp, "Name").Value().AsString(), "Поворот и сдвиг");
    EXPECT_EQ(CallByName(*disp, "FlatUnit", {Variant(std::int32_t(muDegrees))}).Value().AsInteger(),
              muUnknown);
    EXPECT_EQ(CallByName(*disp, "MainScale").Value().AsDouble(), rotate.GetMainScale());
    ASSERT_TRUE(PutByName(*disp, "OriginX", {Variant(12.5)}).Succeeded());
    EXPECT_EQ(rotate.OriginX(), 12.5);
    EXPECT_EQ(CallByName(*disp, "OriginX").Value().AsDouble(), 12.5);
}

TEST_F(ProjectionTwinTest, NilPointIsAnError)
{
    TAzimuthalProjection postel;
    ComPtr<IProjection> twin = Com(postel);
    // With a live projection the nil point is unpacked and fails, unlike the successful nil answer
    // given once the projection is gone.
    const ComResult<ComPtr<IModelPoint>> r = twin->Project(nullptr);
    EXPECT_FALSE(r.Succeeded());
    EXPECT_EQ(r.Message(), SComObjectUnavailable);
    EXPECT_FALSE(twin->ScaleAt(nullptr).Succeeded());
}

TEST_F(ProjectionTwinTest, AnswersNeutrallyOnceTheProjectionIsGone)
{
    auto postel = std::make_unique<TAzimuthalProjection>();
    ComPtr<IProjection> twin = Com(*postel);
    // Destroys the projection while the twin is still referenced, the case in which the neutral
    // answers apply.
    postel.reset();
    EXPECT_EQ(ProjectionOfIntf(twin), nullptr);
    EXPECT_EQ(twin->Name().Value(), "");
    EXPECT_EQ(twin->ImageIndex().Value(), 0);
    EXPECT_FALSE(twin->HasPreview().Value());
    EXPECT_TRUE(twin->IsAvailable().Value());
    EXPECT_EQ(twin->MainScale().Value(), 1.0);
    EXPECT_EQ(twin->MapUnit().Value(), 0);
    // A valid unit is used on purpose: it passes the range check, so the zero comes from the
    // missing projection.
    EXPECT_EQ(twin->FlatUnit(muDegrees).Value(), 0);
    EXPECT_EQ(twin->ScaleAt(MakeModelPointIntf({})).Value(), 0);
    EXPECT_EQ(twin->OriginX().Value(), 0);
    // The setter reports success although there is nothing left to change.
    EXPECT_TRUE(twin->SetOriginX(5).Succeeded());
    const ComResult<ComPtr<IModelPoint>> r = twin->Project(MakeModelPointIntf({1, 2}));
    EXPECT_TRUE(r.Succeeded());
    // Success with a null pointer is the neutral answer, so callers have to check the point as
    // well as the result.
    EXPECT_TRUE(r.Value() == nullptr);
}

TEST_F(ProjectionTwinTest, GoingFirstLeavesTheProjectionFree)
{
    TAzimuthalProjection postel;
    // Drops the only reference to the twin while the projection lives. The slot must then be
    // empty, or the projection would keep a pointer to a destroyed twin.
    Com(postel).reset();
    EXPECT_EQ(postel.ComSlot().First(), nullptr);
}

} // namespace
} // namespace ovl::test
