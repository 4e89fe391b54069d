#include "shapes/render/automation/ClipRegionTwins.h"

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
    static void SetUpTestSuite() { StartLinkedUnits(); }

    void SetUp() override { Region->Region().SetAllPoints(Square); }

    std::unique_ptr<TClipRegion> Region = std::make_unique<TClipRegion>(nullptr);
};

TEST_F(ClipRegionTwinsTest, TwinsAreTheRegionsOwnAndKnowEachOther)
{
    ComPtr<IClipRegion> Twin = Com(*Region);
    EXPECT_EQ(Com(*Region).get(), Twin.get());
    auto* Own = dynamic_cast<TCClipRegion*>(Twin.get());
    ASSERT_TRUE(Own);
    EXPECT_TRUE(Own->Link());

    const ComPtr<IShapePolygon> Polygon = Twin->GetRegion().Value();
    ASSERT_TRUE(Polygon);
    EXPECT_EQ(RegionCom(*Region).get(), Polygon.get());
    auto* Shape = dynamic_cast<TCClipRegionShape*>(Polygon.get());
    ASSERT_TRUE(Shape);
    EXPECT_EQ(Shape->ClipRegion(), Region.get());
    EXPECT_EQ(Polygon->GetSquare().Value(), 100);

    // Once the region goes, both answer neutral values.
    Region.reset();
    EXPECT_FALSE(Shape->ClipRegion());
    EXPECT_FALSE(Twin->GetRegion().Value());
    EXPECT_EQ(Twin->GetTitle().Value(), "");
    EXPECT_EQ(Twin->IntersectClipRgn(7, nullptr).Value(), 0);
    Twin->Clear().Check();
}

TEST_F(ClipRegionTwinsTest, MembersByName)
{
    ComPtr<IClipRegion> Twin = Com(*Region);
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
    EXPECT_TRUE(Region->IsEqualTo(ClientTwin->Region()));

    CallByName(*Twin, "Clear").Check();
    EXPECT_TRUE(Region->IsEmpty());
}

// Device contexts have no handles here.
TEST_F(ClipRegionTwinsTest, ClippingMembersRefuseHandles)
{
    ComPtr<IClipRegion> Twin = Com(*Region);
    struct TCase {
        std::int32_t DC, OldRegion;
        HRESULT Code;
    };
    for (const TCase& C :
         {TCase{5, 0, E_NOTIMPL}, TCase{0, 5, E_NOTIMPL}, TCase{0, 0, E_INVALIDARG}}) {
        SCOPED_TRACE(testing::Message() << C.DC << " " << C.OldRegion);
        if (C.OldRegion == 0) {
            EXPECT_EQ(Twin->IntersectClipRgn(C.DC, nullptr).Code(), C.Code);
        }
        EXPECT_EQ(Twin->RestoreClipRgn(C.DC, C.OldRegion).Code(), C.Code);
    }
    EXPECT_FALSE(Twin->IntersectClipRgn(5, nullptr).Message().empty());
}

} // namespace
} // namespace ovl::test
