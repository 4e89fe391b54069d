#include "shapes/render/ClipRegion.h"

#include "base/streams/PropertyStreamXML.h"
#include "base/streams/StreamHelpers.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/Stream.h"
#include "records/RectRecords.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovl::test {
namespace {

// An owner lending its undo manager and counting the changes it hears.
class TRegionOwner : public IObjectEvents {
public:
    TUndoManager* GetUndoManager() override { return &Manager; }
    void ObjectChanged(TObject*, std::uint32_t Changes) override
    {
        ++Reports;
        Last = Changes;
    }

    TUndoManager Manager;
    int Reports = 0;
    std::uint32_t Last = 0;
};

// The square (10, -10) .. (30, -30): device pixels 10 .. 30 under the
// plain transformator, which turns Y down.
const TModelPointDynArray Square = {{10, -10}, {30, -10}, {30, -30}, {10, -30}};

// Exact coordinates, as gtest shows them.
std::vector<double> Coordinates(const TModelPointDynArray& Points)
{
    std::vector<double> Values;
    for (const TModelPoint& P : Points) {
        Values.push_back(P.X);
        Values.push_back(P.Y);
    }
    return Values;
}

std::vector<double> Coordinates(const TModelPoint& Point)
{
    return Coordinates(TModelPointDynArray{Point});
}

std::vector<std::uint8_t> Compact(const TClipRegion& Region)
{
    TBytesStream S;
    Region.SaveRegionToStream(S);
    return S.Bytes();
}

class ClipRegionTest : public testing::Test {
protected:
    void SetUp() override
    {
        Region.Region().SetAllPoints(Square);
        Owner.Manager.Clear();
        Owner.Reports = 0;
    }

    TRegionOwner Owner;
    TClipRegion Region{&Owner};
};

TEST(ClipRegion, NewRegionIsEmptyAndCoversEverything)
{
    TRegionOwner Owner;
    TClipRegion Region(&Owner);
    EXPECT_TRUE(Region.IsEmpty());
    EXPECT_TRUE(TClipRegion::IsEmpty(nullptr));
    EXPECT_EQ(Region.Region().PartNumber(), 0);
    EXPECT_FALSE(Owner.Manager.CanUndo());
    EXPECT_EQ(Owner.Reports, 0);
    EXPECT_TRUE(Region.IsPointInside({1e6, 1e6}));
    EXPECT_EQ(Region.DistanceTo({1e6, 1e6}, 7), 7);
    EXPECT_TRUE(Region.IsEqualTo(nullptr));
    EXPECT_EQ(Compact(Region), (std::vector<std::uint8_t>{0, 0, 0, 0}));

    // Only the mode is stored; reading it empties a full region.
    TPropertyStreamXML S("");
    Region.SaveTo(S, true);
    EXPECT_EQ(S.Count(), 1);
    EXPECT_EQ(S.ReadInteger("SmoothMode", -5), psmPolyline);
    TClipRegion Full(nullptr);
    Full.Region().SetAllPoints(Square);
    Full.SetSmoothMode(psmSpline);
    Full.LoadFrom(S, true);
    EXPECT_TRUE(Full.IsEmpty());
    EXPECT_EQ(Full.SmoothMode(), psmPolyline);
}

TEST_F(ClipRegionTest, CompactFormHasTheGoldenLayout)
{
    TBytesStream Expected;
    for (std::int32_t V : {4, 1})
        WriteStreamInteger(Expected, V);
    for (const TModelPoint& P : Square) {
        WriteStreamDouble(Expected, P.X);
        WriteStreamDouble(Expected, P.Y);
    }
    WriteStreamInteger(Expected, 4);
    for (double V : {10.0, -10.0, 30.0, -30.0}) // Xmin, Ymax, Xmax, Ymin
        WriteStreamDouble(Expected, V);
    EXPECT_EQ(Compact(Region), Expected.Bytes());

    TClipRegion Copy(nullptr);
    TBytesStream In(Expected.Bytes());
    Copy.LoadRegionFromStream(In);
    EXPECT_TRUE(Copy.IsEqualTo(&Region));

    // Counts beyond the data and a cut stream raise and change nothing.
    auto Huge = Expected.Bytes();
    Huge[0] = 0xFF;
    Huge[1] = 0xFF;
    Huge[2] = 0xFF;
    Huge[3] = 0x0F;
    auto Cut = Expected.Bytes();
    Cut.resize(Cut.size() - 40);
    for (int caseIndex = 0; const auto& Bad : {Huge, Cut}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        TBytesStream S(Bad);
        EXPECT_THROW(Copy.LoadRegionFromStream(S), EReadError);
        EXPECT_TRUE(Copy.IsEqualTo(&Region));
    }
}

TEST_F(ClipRegionTest, PropertyStreamKeepsPolygonAndMode)
{
    Region.SetSmoothMode(psmBSpline);
    for (bool SubDir : {false, true}) {
        SCOPED_TRACE(SubDir);
        TPropertyStreamXML S("");
        Region.SaveTo(S, SubDir);
        EXPECT_EQ(S.ItemExistsDirect("Polygon"), SubDir);
        TClipRegion Read(nullptr);
        Read.LoadFrom(S, SubDir);
        EXPECT_TRUE(Read.IsEqualTo(&Region));
        EXPECT_EQ(Read.SmoothMode(), psmBSpline);
    }
    // A mode that does not exist is refused before anything changes.
    TPropertyStreamXML Bad("");
    Bad.WriteInteger("SmoothMode", 9, 0);
    TClipRegion Other(nullptr);
    EXPECT_THROW(Other.LoadFrom(Bad, true), EShapeError);
    EXPECT_TRUE(Other.IsEmpty());
}

// The mode changes the area: two modes are two areas.
TEST_F(ClipRegionTest, EqualityAndAssignTakeTheModeNotTheTitle)
{
    TClipRegion Other(nullptr);
    Other.Region().SetAllPoints(Square);
    Other.SetSmoothMode(psmSpline);
    Other.SetTitle("Другая");
    Region.SetTitle("Своя");
    EXPECT_FALSE(Region.IsEqualTo(&Other));
    Other.SetSmoothMode(psmPolyline);
    EXPECT_TRUE(Region.IsEqualTo(&Other));

    Other.Region().SetPoint(0, 0, {0, 0});
    Other.SetSmoothMode(psmBeziers);
    Region.Assign(&Other);
    EXPECT_TRUE(Region.IsEqualTo(&Other));
    EXPECT_EQ(Region.SmoothMode(), psmBeziers);
    EXPECT_EQ(Region.GetTitle(), "Своя");
    // One step takes both back.
    Owner.Manager.Undo(1);
    EXPECT_EQ(Region.SmoothMode(), psmPolyline);
    EXPECT_EQ(Coordinates(Region.Region().GetPoint(0, 0)), Coordinates(Square[0]));

    Region.Assign(nullptr);
    EXPECT_TRUE(Region.IsEmpty());
    auto Copy = TClipRegion::CreateCopy(&Other);
    EXPECT_TRUE(Copy->IsEqualTo(&Other));
}

TEST_F(ClipRegionTest, SmoothModeIsUndoableAndRenewsTheCurves)
{
    EXPECT_EQ(&Region.GetBeziers(), &Region.Region());
    Region.SetSmoothMode(psmSpline);
    EXPECT_EQ(Owner.Last & 1, 1u);
    TShapeMultipart& Curves = Region.GetBeziers();
    EXPECT_NE(&Curves, &Region.Region());
    EXPECT_EQ(Curves.PartPointNumber(0), 13); // closed chain through 4 vertices
    EXPECT_EQ(Owner.Manager.GetUndoCaption(0), SClipRegionSmoothMode.Text);

    // An edit of the polygon reaches the owner and drops the curves.
    Owner.Reports = 0;
    Region.Region().SetPoint(0, 0, {0, 0});
    EXPECT_EQ(Owner.Reports, 1);
    EXPECT_EQ(Coordinates(Region.GetBeziers().GetPoint(0, 0)), Coordinates({0, 0}));

    Owner.Manager.Undo(2);
    EXPECT_EQ(Region.SmoothMode(), psmPolyline);
    EXPECT_EQ(&Region.GetBeziers(), &Region.Region());
    Owner.Manager.Redo(1);
    EXPECT_EQ(Region.SmoothMode(), psmSpline);
    EXPECT_EQ(Coordinates(Region.GetBeziers().GetPoint(0, 0)), Coordinates(Square[0]));
}

TEST_F(ClipRegionTest, ConversionsBetweenPolygonAndBeziers)
{
    Region.ConvertToBeziers();
    EXPECT_EQ(Region.SmoothMode(), psmBeziers);
    EXPECT_EQ(Region.Region().PartPointNumber(0), 12); // three per vertex
    EXPECT_EQ(Owner.Manager.GetUndoCaption(0), SClipRegionToBeziers.Text);
    EXPECT_NEAR(Region.Region().Square(true), 400, 1e-9);
    EXPECT_TRUE(Region.IsPointInside({20, -20}));
    EXPECT_FALSE(Region.IsPointInside({35, -20}));

    Region.ConvertToPolygon();
    EXPECT_EQ(Region.SmoothMode(), psmPolyline);
    EXPECT_GE(Region.Region().PartPointNumber(0), 4);
    EXPECT_NEAR(Region.Region().Square(), 400, 1e-9);
    EXPECT_EQ(Owner.Manager.GetUndoCaption(1), SClipRegionToPolygon.Text);
    Owner.Manager.Undo(2);
    EXPECT_EQ(Compact(Region).size(), 4 + 4 + 4 * 16 + 4 + 32u);

    // A spline region becomes its curve; flattened back it stays round.
    Region.SetSmoothMode(psmSpline);
    Region.ConvertToBeziers();
    EXPECT_EQ(Region.Region().PartPointNumber(0), 13);
    Region.ConvertToPolygon();
    EXPECT_GT(Region.Region().PartPointNumber(0), 12);
    EXPECT_GT(Region.Region().Square(), 400);
}

TEST_F(ClipRegionTest, IntersectWithParallelogram)
{
    const TModelParallelogram Half{{TModelPoint{20, -40}, TModelPoint{20, 0}, TModelPoint{40, 0}}};
    auto Part = Region.IntersectWithParallelogram(Half);
    ASSERT_TRUE(Part);
    EXPECT_NEAR(Part->Square(), 200, 1e-6);
    const TModelParallelogram Away{{TModelPoint{50, -40}, TModelPoint{50, 0}, TModelPoint{60, 0}}};
    Part = Region.IntersectWithParallelogram(Away);
    EXPECT_TRUE(!Part || Part->PartNumber() == 0);
    // A smoothed region is cut along its curve.
    Region.SetSmoothMode(psmSpline);
    Part = Region.IntersectWithParallelogram(Half);
    ASSERT_TRUE(Part);
    EXPECT_GT(Part->Square(), 200);

    TClipRegion Empty(nullptr);
    Part = Empty.IntersectWithParallelogram(Away);
    ASSERT_TRUE(Part);
    EXPECT_EQ(Coordinates(Part->GetAllPointsFlat()),
              Coordinates({{50, -40}, {50, 0}, {60, 0}, {60, -40}}));
}

// The clip a device context ends with, as its box; none: the empty box.
TRect ClipBox(const TDeviceContext& DC)
{
    TRegion Clip;
    return DC.GetClipRgn(Clip) == 1 ? Clip.BoundingBox() : TRect{};
}

TEST_F(ClipRegionTest, IntersectClipRgnKeepsThePreviousClip)
{
    TCoordinateTransformator Transformator;
    TRecordingDC DC;
    // Without a clip: the area becomes it, and restoring removes it.
    auto Old = Region.IntersectClipRgn(DC, Transformator);
    EXPECT_FALSE(Old);
    EXPECT_EQ(ClipBox(DC), (TRect{10, 10, 30, 30}));
    TClipRegion::RestoreClipRgn(DC, Old);
    TRegion Clip;
    EXPECT_EQ(DC.GetClipRgn(Clip), 0);

    // With a clip: the area narrows it, restoring brings it back.
    const TRegion Previous(TRect{0, 0, 20, 100});
    DC.SelectClipRgn(&Previous);
    Old = Region.IntersectClipRgn(DC, Transformator);
    ASSERT_TRUE(Old);
    EXPECT_EQ(*Old, Previous);
    EXPECT_EQ(ClipBox(DC), (TRect{10, 10, 20, 30}));
    TClipRegion::RestoreClipRgn(DC, Old);
    EXPECT_EQ(ClipBox(DC), Previous.BoundingBox());

    // A failing area (a spline of an empty part) leaves the clip alone.
    Region.Region().AddPart();
    Region.SetSmoothMode(psmSpline);
    Old = Region.IntersectClipRgn(DC, Transformator);
    ASSERT_TRUE(Old);
    EXPECT_EQ(*Old, Previous);
    EXPECT_EQ(ClipBox(DC), Previous.BoundingBox());

    // An empty region answers no clip and changes nothing.
    TClipRegion Empty(nullptr);
    EXPECT_FALSE(Empty.IntersectClipRgn(DC, Transformator));
    EXPECT_EQ(ClipBox(DC), Previous.BoundingBox());
}

// Logical points land on device pixels shifted by the origins, whether the
// area is a polygon or a path of curves.
TEST_F(ClipRegionTest, IntersectClipRgnFollowsTheOrigins)
{
    TCoordinateTransformator Transformator;
    for (TPolySmoothMode Mode : {psmPolyline, psmBeziers}) {
        SCOPED_TRACE(int(Mode));
        TClipRegion Area(nullptr);
        Area.Region().SetAllPoints(Square);
        if (Mode == psmBeziers)
            Area.ConvertToBeziers();
        TRecordingDC DC;
        DC.SetViewportOrgEx(100, 50);
        DC.SetWindowOrgEx(5, 5);
        Area.IntersectClipRgn(DC, Transformator);
        const TRect Box = ClipBox(DC);
        EXPECT_NEAR(Box.Left, 105, 1);
        EXPECT_NEAR(Box.Top, 55, 1);
        EXPECT_NEAR(Box.Right, 125, 1);
        EXPECT_NEAR(Box.Bottom, 75, 1);
    }
}

} // namespace
} // namespace ovl::test
