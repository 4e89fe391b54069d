/*
 * Checks the automation twins of a clip region from the client's side: identity and lifetime,
 * access by member name, and clipping through integer handles. The fixture fills a region with a
 * 10 by 10 square and each test takes its twin with Com. Results are read with Value, Check or
 * Code, so failures show up as codes and messages instead of exceptions. A recording device
 * context stands in for a real one and lets the tests read the clip it ends with.
 */
#include "shapes/render/automation/ClipRegionTwins.h"

#include "geometry/automation/TransformatorTwin.h"
#include "geometry/transforms/PaintTransformators.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/render/ClipRegion.h"
#include "testsupport/units/LinkedUnits.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {
namespace {

const TModelPointDynArray Square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

class ClipRegionTwinsTest : public ::testing::Test {
protected:
    // Runs once for the suite, before the first region is made.
    static void SetUpTestSuite() { StartLinkedUnits(); }

    void SetUp() override { Region->Region().SetAllPoints(Square); }

    // Held by pointer so that a test can destroy the region while its twins are still referenced.
    std::unique_ptr<TClipRegion> Region = std::make_unique<TClipRegion>(nullptr);
};

TEST_F(ClipRegionTwinsTest, TwinsAreTheRegionsOwnAndKnowEachOther)
{
    ComPtr<IClipRegion> Twin = Com(*Region);
    // A second request must find the existing twin, not make another.
    EXPECT_EQ(Com(*Region).get(), Twin.get());
    auto* Own = dynamic_cast<TCClipRegion*>(Twin.get());
    ASSERT_TRUE(Own);
    // Made around an existing region, the twin links to it and does not own it.
    EXPECT_TRUE(Own->Link());

    const ComPtr<IShapePolygon> Polygon = Twin->GetRegion().Value();
    ASSERT_TRUE(Polygon);
    EXPECT_EQ(RegionCom(*Region).get(), Polygon.get());
    auto* Shape = dynamic_cast<TCClipRegionShape*>(Polygon.get());
    ASSERT_TRUE(Shape);
    EXPECT_EQ(Shape->ClipRegion(), Region.get());
    // The sides of 10 give an area of 100, which shows that the twin reads the region's own
    // polygon.
    EXPECT_EQ(Polygon->GetSquare().Value(), 100);

    // Once the region goes, both answer neutral values.
    Region.reset();
    EXPECT_FALSE(Shape->ClipRegion());
    EXPECT_FALSE(Twin->GetRegion().Value());
    EXPECT_EQ(Twin->GetTitle().Value(), "");
    // Neither 7 nor the null transformator is looked at: without a region the body of the call
    // does not run and the neutral 0 comes back.
    EXPECT_EQ(Twin->IntersectClipRgn(7, nullptr).Value(), 0);
    Twin->Clear().Check();
}

TEST_F(ClipRegionTwinsTest, MembersByName)
{
    ComPtr<IClipRegion> Twin = Com(*Region);
    // Goes through the name lookup of automation, as a script would, and not through the C++
    // interface.
    PutByName(*Twin, "Title", {Variant("Граница листа")}).Check();
    EXPECT_EQ(Region->GetTitle(), "Граница листа");
    EXPECT_EQ(CallByName(*Twin, "Title").Value().AsString(), "Граница листа");

    // A polygon twin gives its geometry; a polyline twin clears.
    auto Triangle =
        TShapeMultipart::CreateNew<TShapePolygon>(TModelPointDynArray{{0, 0}, {0, 4}, {4, 0}});
    ComPtr<IFigure> TriangleTwin = Com(static_cast<TFigure&>(*Triangle));
    PutByName(*Twin, "Region", {VariantFromInterface(TriangleTwin)}).Check();
    EXPECT_EQ(Region->Region().PointNumber(), 3);
    auto Line = TShapeMultipart::CreateNew<TShapePolyline>(TModelPointDynArray{{0, 0}, {1, 1}});
    ComPtr<IFigure> LineTwin = Com(static_cast<TFigure&>(*Line));
    // A line's twin offers SetRegion no polygon shape, so the region is emptied, and this counts
    // as success.
    EXPECT_EQ(Twin->SetRegion(LineTwin.As<IShapePolygon>()).Code(), S_OK);
    EXPECT_TRUE(Region->IsEmpty());

    // Assign from a client's own region: the polygon and the mode.
    ComPtr<IClipRegion> Client(CreateComObject<TCClipRegion>());
    auto* ClientTwin = dynamic_cast<TCClipRegion*>(Client.get());
    ASSERT_TRUE(ClientTwin->Region());
    EXPECT_FALSE(ClientTwin->Link());
    ClientTwin->Region()->Region().SetAllPoints(Square);
    ClientTwin->Region()->SetSmoothMode(psmSpline);
    CallByName(*Twin, "Assign", {VariantFromInterface(Client)}).Check();
    // Equality covers the smoothing mode too, so a copy of the points alone would fail here.
    EXPECT_TRUE(Region->IsEqualTo(ClientTwin->Region()));

    CallByName(*Twin, "Clear").Check();
    EXPECT_TRUE(Region->IsEmpty());
}

TEST_F(ClipRegionTwinsTest, ClipsThroughHandlesOfTheTable)
{
    ComPtr<IClipRegion> Twin = Com(*Region);
    TRecordingDC DC;
    const std::int32_t Handle = GdiHandles().HandleOf(DC);
    // Flat units are pixels here, Y down from 10: the square covers the
    // device pixels (0, 0)-(10, 10).
    TPaintFlatTransformator Transformator(TRect{0, 0, 100, 100}, {0, 10}, 1, 1, 1, muUnknown);
    const ComPtr<ICoordinateTransformator> T = Com(Transformator);

    const std::int32_t Saved = Twin->IntersectClipRgn(Handle, T).Value();
    // The context had no clip before, yet the handle is not 0: "no clip" is saved under a handle
    // as well.
    EXPECT_NE(Saved, 0);
    ASSERT_TRUE(DC.State().Clip.has_value());
    EXPECT_TRUE(DC.State().Clip->Contains(TPoint{5, 5}));
    EXPECT_FALSE(DC.State().Clip->Contains(TPoint{50, 50}));
    Twin->RestoreClipRgn(Handle, Saved).Check();
    // Restoring that handle removes the clip altogether, as there was none before.
    EXPECT_FALSE(DC.State().Clip.has_value());
    // A saved clip is given back once.
    EXPECT_EQ(Twin->RestoreClipRgn(Handle, Saved).Code(), E_INVALIDARG);
}

TEST_F(ClipRegionTwinsTest, ClippingMembersRefuseUnknownAndDeadHandles)
{
    ComPtr<IClipRegion> Twin = Com(*Region);
    auto Dead = std::make_unique<TRecordingDC>();
    const std::int32_t DeadHandle = GdiHandles().HandleOf(*Dead);
    // Destroying the context must take its handle out of the table. Live is made afterwards, so
    // the dead case also relies on the table not giving the same number to Live.
    Dead.reset();
    TRecordingDC Live;
    const std::int32_t LiveHandle = GdiHandles().HandleOf(Live);
    struct TCase {
        std::int32_t DC, OldRegion;
        const char* Message; ///< nullptr: the table's message for the handle
    };
    // The first three cases fail on the context. The last has a live context and fails on the
    // saved clip 777, which was never handed out.
    for (const TCase& C : {TCase{0, 0, SClipRegionNoDC}, TCase{DeadHandle, 0, nullptr},
                           TCase{12345, 0, nullptr}, TCase{LiveHandle, 777, nullptr}}) {
        SCOPED_TRACE(testing::Message() << C.DC << " " << C.OldRegion);
        const ComResult<void> Restored = Twin->RestoreClipRgn(C.DC, C.OldRegion);
        EXPECT_EQ(Restored.Code(), E_INVALIDARG);
        if (C.Message)
            EXPECT_EQ(Restored.Message(), C.Message);
        else
            EXPECT_NE(Restored.Message().find(std::to_string(C.OldRegion ? C.OldRegion : C.DC)),
                      std::string::npos);
        // Only the cases with a bad context are repeated here. The transformator is null as well,
        // but the context is checked first.
        if (C.OldRegion == 0) {
            EXPECT_EQ(Twin->IntersectClipRgn(C.DC, nullptr).Code(), E_INVALIDARG);
        }
    }
    // A live context without a transformator is refused and stays unclipped.
    EXPECT_EQ(Twin->IntersectClipRgn(LiveHandle, nullptr).Message(), SClipRegionNoTransformator);
    // The refusal has to come before any clipping.
    EXPECT_FALSE(Live.State().Clip.has_value());
}

} // namespace
} // namespace ovl::test
