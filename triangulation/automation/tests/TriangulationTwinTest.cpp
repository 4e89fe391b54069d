/*
 * Checks the automation twin of a triangulation against the triangulation object itself, against
 * the free functions that compute the same answers, and against values worked out for a small
 * surface. The fixture holds one triangulation and its twin; a test fills it with sources, builds
 * it where a model is needed, and then calls the twin directly or by member name. Failures are
 * expected as result codes, while misses and arguments of the wrong class often give a neutral
 * value with a success code. Several tests destroy the triangulation first and go on using the
 * twin or the shapes it handed out.
 */
#include "triangulation/automation/TriangulationTwin.h"

#include "base/automation/CollectionTwins.h"
#include "figures/automation/FigureTwinImpl.h"
#include "geometry/automation/ValueWrappers.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Guid.h"
#include "shapes/automation/ShapeTwins.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestFolder.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/analyses/TrnVolumes.h"
#include "triangulation/automation/OleStream.h"
#include "triangulation/automation/TrnElementTwins.h"
#include "triangulation/automation/XmlNodeIntf.h"
#include "triangulation/automation/tests/TrnTwinTestSupport.h"
#include "triangulation/edits/TrnForcedFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnHashes.h"
#include "triangulation/kernel/TrnModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

class TriangulationTwinTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture object is constructed, so the GetCom call in the
    // initialiser of Twin already finds the twins started.
    static void SetUpTestSuite() { StartTrnTwins(); }

    // A square of four sources round a raised middle one, built.
    void BuildSquare()
    {
        // The corner heights equal X + Y, so the corners lie on one plane that would pass the
        // centre at 100; the centre source at 300 stands 200 above it. The tests rely on these
        // numbers and on the order: index 4 is the centre.
        for (int caseIndex = 0; auto [X, Y, Z] : {std::array<double, 3>{0, 0, 0},
                                                  {100, 0, 100},
                                                  {100, 100, 200},
                                                  {0, 100, 100},
                                                  {50, 50, 300}}) {
            SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
            Twin->AddSource(X, Y, Z).Check();
        }
        // Nodes and triangles exist only in the built model, so this follows the last source. Five
        // sources, four of them on the outline, give four triangles that meet at the centre.
        Twin->Build().Check();
    }

    // Takes items of mixed classes on purpose: several tests add an item of the wrong class to see
    // that the called member skips it.
    static ComPtr<ICollection> Collection(std::vector<ComPtr<IUnknown>> Items)
    {
        auto C = CreateComObject<TCCollection>();
        for (auto& Item : Items)
            C->Add(Item).Check();
        return ComPtr<ICollection>(C);
    }

    // Must stay declared before Twin, whose initialiser dereferences it. Tests that need a
    // detached twin reset this pointer and keep Twin.
    std::unique_ptr<TTriangulation> Trn = std::make_unique<TTriangulation>(nullptr);
    ComPtr<ITriangulation> Twin = GetCom(*Trn);
};

TEST_F(TriangulationTwinTest, ListsAndSettingsForward)
{
    // A second request gives the same twin, which is what lets the tests compare elements by
    // interface pointer.
    EXPECT_EQ(GetCom(*Trn).get(), Twin.get());
    EXPECT_EQ(TriangulationOfIntf(Twin), Trn.get());
    // The figure base twin of a triangulation is its triangulation twin.
    EXPECT_EQ(Com(static_cast<TFigureBase&>(*Trn)).As<ITriangulation>().get(), Twin.get());
    BuildSquare();
    EXPECT_EQ(CallByName(*Twin, "SourceCount").Value().AsInteger(), 5);
    ComPtr<ITrnSource> S = Twin->GetSource(4).Value();
    EXPECT_EQ(S.get(), Com(*Trn->GetSources().GetItem(4)).get());
    EXPECT_EQ(S->GetZ().Value(), 300);
    EXPECT_EQ(S->GetTriangulation().Value().get(), Twin.get());
    ComPtr<IFigureSet> Set = S->GetFigureSet().Value().As<IFigureSet>();
    EXPECT_EQ(Set->GetFigureBase().Value().As<ITriangulation>().get(), Twin.get());
    // A bad index must come back as a negative code with a message, not as an exception through
    // the interface.
    auto Bad = Twin->GetSource(-1);
    EXPECT_LT(Bad.Code(), 0);
    EXPECT_FALSE(Bad.Message().empty());

    EXPECT_TRUE(CallByName(*Twin, "Built").Value().AsBoolean());
    EXPECT_EQ(Twin->GetNodeCount().Value(), 5);
    EXPECT_EQ(Twin->GetTriangleCount().Value(), Trn->GetTriangles().Count());
    // Nodes answer kind 4 and triangles kind 6; the picking test uses the 4 to tell that a found
    // element is not a node.
    EXPECT_EQ(Twin->GetNode(0).Value()->GetElementKind().Value(), 4);
    EXPECT_EQ(Twin->GetTriangle(0).Value()->GetElementKind().Value(), 6);
    // No structural line was added, so the model has no ribs and even index 0 is out of range.
    EXPECT_EQ(Twin->GetRibCount().Value(), 0);
    EXPECT_LT(Twin->GetRib(0).Code(), 0);
    Twin->Verify().Check();

    // One property round trip. Stored looks at the triangulation directly, so a twin that merely
    // remembered the value and gave it back would fail.
    struct Setting {
        const char* Name;
        Variant Value;
        // The integer form of the value read by name. It may differ from what was put: an
        // automation true converts to -1, and the compression level 0x102 comes back as 2.
        std::int32_t ReadBack;
        std::function<bool()> Stored;
    };
    const Setting Settings[] = {
        {"DefaultColor", Variant(0x42), 0x42, [&] { return Trn->DefaultColor() == 0x42; }},
        {"UseProgress", Variant(false), 0, [&] { return !Trn->UseProgress(); }},
        {"CompressionLevel", Variant(0x102), 2,
         [&] { return Trn->CompressionLevel() == TTrnCompressionLevel::Default; }},
        {"AllowNodeDuplicates", Variant(true), -1, [&] { return Trn->AllowNodeDuplicates(); }},
        {"IgnoreRibSourceLines", Variant(true), -1, [&] { return Trn->IgnoreRibSourceLines(); }},
    };
    for (const Setting& s : Settings) {
        SCOPED_TRACE(s.Name);
        PutByName(*Twin, s.Name, {s.Value}).Check();
        EXPECT_TRUE(s.Stored()) << s.Name;
        EXPECT_EQ(CallByName(*Twin, s.Name).Value().AsInteger(), s.ReadBack) << s.Name;
    }
    // Unlike 0x102 in the table, 9 is refused with an error.
    EXPECT_LT(Twin->SetCompressionLevel(9).Code(), 0);

    // The present format keeps the input, another one empties it.
    Twin->SetDataFormat(tfDouble).Check();
    // The value 7 passes without an error and the five sources stay, so it does not act as a
    // change to another format.
    Twin->SetDataFormat(7).Check();
    EXPECT_EQ(Twin->GetSourceCount().Value(), 5);
    Twin->SetDataFormat(tfInteger).Check();
    EXPECT_EQ(Twin->GetDataFormat().Value(), tfInteger);
    EXPECT_EQ(Twin->GetSourceCount().Value(), 0);
    Twin->SetSourceCount(3).Check();
    // A negative count is no error: after 3 and then -5 the set is empty.
    Twin->SetSourceCount(-5).Check();
    EXPECT_EQ(Twin->GetSourceCount().Value(), 0);
}

TEST_F(TriangulationTwinTest, PointQueriesForwardAndAnswerOffTheSurface)
{
    BuildSquare();
    double Height = 0, Direct = 0;
    EXPECT_TRUE(Twin->HeightAtPoint(30, 40, Height, -1).Value());
    // The free function gives the reference value, so the exact comparison checks the forwarding
    // and not the interpolation.
    ASSERT_TRUE(HeightAtPoint(*Trn, {30, 40}, Direct, -1, nullptr, true));
    EXPECT_EQ(Height, Direct);
    // The last argument is the height to report on a miss. X = 300 is outside the square, so the
    // call answers false and Height becomes -7.
    EXPECT_FALSE(Twin->HeightAtPoint(300, 40, Height, -7).Value());
    EXPECT_EQ(Height, -7);
    // The third argument is the out parameter, passed empty; the call by name writes the height
    // back into the array, so the array has to be a variable that can be read afterwards.
    TDispArgs Args{Variant(30.0), Variant(40.0), Variant(), Variant(-1.0)};
    EXPECT_TRUE(InvokeByName(*Twin, "HeightAtPoint", DISPATCH_METHOD, Args).Value().AsBoolean());
    EXPECT_EQ(Args[2].AsDouble(), Direct);

    // Outside the model no triangle, not the one where a walk left it.
    EXPECT_FALSE(Twin->GetTriangleAtPoint(150, 50).Value());
    ComPtr<ITrnTriangle> T = Twin->GetTriangleAtPoint(60, 50).Value();
    ASSERT_TRUE(T);
    ComPtr<ITrnNode> Middle = Twin->GetNodeAtPoint(50, 50).Value();
    ASSERT_TRUE(Middle);
    EXPECT_EQ(Middle->GetZ().Value(), 300);
    // The lookup does not take the nearest node: one unit beside the centre there is none.
    EXPECT_FALSE(Twin->GetNodeAtPoint(51, 50).Value());

    double Flat = 0, Spatial = 0;
    Twin->CalcSquare(Flat, Spatial, false).Check();
    // The plan area is that of the square, 10000; the surface is tilted everywhere, so its area in
    // space must be larger.
    EXPECT_DOUBLE_EQ(Flat, 100 * 100);
    EXPECT_GT(Spatial, Flat);
    EXPECT_TRUE(Twin->NormalAtPoint(30, 40, 0).Value());
    EXPECT_FALSE(Twin->NormalAtPoint(-30, 40, 0).Value());
    double Slope = -1;
    EXPECT_TRUE(Twin->SlopeAtPoint(30, 40, smDegrees, Slope, 0).Value());
    EXPECT_GT(Slope, 0);
    // An unknown unit is an error, whereas a point off the surface, as in the calls around it, is
    // a successful false.
    EXPECT_LT(Twin->SlopeAtPoint(30, 40, 9, Slope, 0).Code(), 0);
    // Starts at -1 so that the 0 expected after the miss proves that the out value was written.
    double Exposition = -1;
    EXPECT_FALSE(Twin->ExpositionAtPoint(-30, 40, 0, smDegrees, 0, Exposition).Value());
    EXPECT_EQ(Exposition, 0);
    double Min = 0, Max = 0;
    EXPECT_TRUE(Twin->FindHeightModelRange(Min, Max).Value());
    EXPECT_EQ(Max, 300);
}

TEST_F(TriangulationTwinTest, BuildFailuresAndReservedMembersAnswer)
{
    // The points (0, 0), (1, 1) and (2, 2) lie on one line, so no triangle can be formed and the
    // build has to fail.
    for (double X : {0.0, 1.0, 2.0}) {
        SCOPED_TRACE(X);
        Twin->AddSource(X, X, 0).Check();
    }
    auto Failed = Twin->Build();
    EXPECT_LT(Failed.Code(), 0);
    EXPECT_FALSE(Failed.Message().empty());
    EXPECT_FALSE(Trn->Built());
    // Starts as a live pointer, because a pointer that was null from the start could not show that
    // the call clears it.
    ComPtr<IUnknown> Out(static_cast<IUnknown*>(Twin.get()));
    Twin->ReservedOperation({}, {}, {}, {}, {}, {}, {}, {}, {}, Out).Check();
    EXPECT_FALSE(Out);
}

TEST_F(TriangulationTwinTest, CustomBuildTakesCopiesAndLeavesTheInputSets)
{
    // Elements of another triangulation serve as the collections' items.
    auto Other = std::make_unique<TTriangulation>(nullptr);
    ComPtr<ITriangulation> OtherTwin = GetCom(*Other);
    std::vector<ComPtr<IUnknown>> Sources;
    for (auto [X, Y, Z] : {std::array<double, 3>{0, 0, 5}, {100, 0, 6}, {0, 100, 7}, {90, 90, 8}})
        Sources.push_back(OtherTwin->AddSource(X, Y, Z).Value());
    // Five items go in but just four are sources, which is why four nodes are expected below.
    Sources.push_back(MakeModelPointIntf({1, 1})); // not a source: skipped
    ComPtr<ITrnBreak> Line =
        OtherTwin
            ->AddPolyline(Collection({MakeModelPointIntf({0, 0}), MakeModelPointIntf({90, 90})}),
                          false, 0)
            .Value();
    // The line is built from plain model points. With this flag set, the height at its end (90,
    // 90) is still expected to be the 8 of the source there.
    Line->SetWithoutZ(true).Check();
    // The twin's own source is not in the collections: it must neither become a fifth node nor be
    // removed, so the source count stays 1.
    Twin->AddSource(500, 500, 1).Check();

    // The second round builds over the result of the first. Equal counts in both show that nothing
    // of the earlier build piles up.
    for (int Round = 0; Round < 2; ++Round) {
        Twin->CustomBuild(true, false, false, false, false, Collection(Sources), Collection({Line}),
                          nullptr, Collection({}), nullptr)
            .Check();
        EXPECT_EQ(Twin->GetSourceCount().Value(), 1);
        EXPECT_EQ(Twin->GetBreakCount().Value(), 0);
        EXPECT_EQ(Twin->GetNodeCount().Value(), 4);
        double Height = 0;
        EXPECT_TRUE(Twin->HeightAtPoint(90, 90, Height, 0).Value());
        EXPECT_NEAR(Height, 8, 1e-6);
        // The line went in as hard ribs that know their line.
        EXPECT_GT(Twin->GetRibCount().Value(), 0);
        ComPtr<ITrnRib> Rib = Twin->GetRib(0).Value();
        Rib->GetStructCount().Check();
    }
    // The temporary elements go with the triangulation (no leak).
    Other.reset();
    Trn.reset();
    // The twin outlives its triangulation and then counts zero nodes instead of failing.
    EXPECT_EQ(Twin->GetNodeCount().Value(), 0);
}

TEST_F(TriangulationTwinTest, ShapeArgumentsMustBeShapeTwinsOfTheirClass)
{
    // Four vertices for both the polygon and the polyline, so that the class of the twin decides
    // what is accepted, not the geometry.
    const TModelPointDynArray Square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    ComPtr<IFigure> Polygon = OwningTwin(TShapeMultipart::CreateNew<TShapePolygon>(Square));
    ComPtr<IFigure> Polyline = OwningTwin(TShapeMultipart::CreateNew<TShapePolyline>(Square));
    ComPtr<IFigure> Point = OwningTwin(TShapePoint::CreateNew({1, 2}));

    ComPtr<ITrnArea> Area = Twin->AddPolygonFigure(Polygon, 3).Value();
    ASSERT_TRUE(Area);
    EXPECT_EQ(Area->GetPartPointCount(0).Value(), 4);
    // Another shape twin, or none, gives the neutral answer without an error.
    for (int caseIndex = 0;
         const ComPtr<IDispatch>& Wrong : {ComPtr<IDispatch>(Polyline), ComPtr<IDispatch>(),
                                           ComPtr<IDispatch>(MakeModelPointIntf({}))}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        auto Got = Twin->AddPolygonFigure(Wrong, 0);
        EXPECT_EQ(Got.Code(), S_OK);
        EXPECT_FALSE(Got.Value());
    }
    EXPECT_FALSE(Twin->AddPolylineFigure(Polygon, false, 0).Value());
    EXPECT_TRUE(Twin->AddPolylineFigure(Polyline, true, 0).Value()->GetSmooth().Value());
    // A modifier treats a wrong shape differently from a region or a line: the answer carries the
    // invalid cast message instead of an empty success.
    EXPECT_EQ(Twin->AddModifierFigure(Point, tmkPainter, 0).Message(), SInvalidCast);
    EXPECT_EQ(Twin->AddModifierFigure(Polyline, tmkCutter, 5).Value()->GetPointCount().Value(), 4);

    std::vector<ComPtr<IUnknown>> Points;
    for (const TModelPoint& P : Square)
        Points.push_back(MakeModelPointIntf(P));
    // Five items with one of the wrong class, so the region and the line made from them have four
    // points each.
    Points.push_back(Point); // not a point value: skipped
    ComPtr<ITrnArea> FromPoints = Twin->AddPolygon(Collection(Points), 2).Value();
    EXPECT_EQ(FromPoints->GetPartPointCount(0).Value(), 4);
    EXPECT_EQ(Twin->AddPolyline(Collection(Points), false, 0).Value()->GetPointCount().Value(), 4);
    EXPECT_FALSE(Twin->AddPolygon(nullptr, 0).Value());
    // Two regions, one from the polygon twin and one from the collection, and one modifier: the
    // refused calls above must not have left half-made elements behind.
    EXPECT_EQ(Twin->GetAreaCount().Value(), 2);
    EXPECT_EQ(Twin->GetModifierCount().Value(), 1);
}

TEST_F(TriangulationTwinTest, PickingHonoursTheClientFilter)
{
    BuildSquare();
    ComPtr<IModelPoint> OnNode = MakeModelPointIntf({50, 50});
    ComPtr<ICollection> Items;
    // Of the nine flags just the sixth is set, the one that lets nodes be picked, so the single
    // item must be the centre node.
    Twin->GetObjectsAtPoint(OnNode, 1, Items, false, false, false, false, false, true, false, false,
                            false, nullptr)
        .Check();
    ASSERT_TRUE(Items);
    ASSERT_EQ(Items->Count().Value(), 1);
    // The item has to be the node's own twin, the same pointer that Com gives for the node found
    // in the model, not a second wrapper.
    EXPECT_EQ(Items.As<IObjectCollection>()->GetItem(0).Value().get(),
              Com(*Trn->FindNodeModel({50, 50}, false)).get());

    // A local object passed by address as an interface, so no pointer to it may outlive this test
    // body.
    TRecordingSink Filter;
    Filter.AcceptNodes = false;
    ComPtr<ICollection> None;
    Twin->GetObjectsAtPoint(OnNode, 1, None, false, false, false, false, false, true, false, false,
                            false, ComPtr<IDispatch>(&Filter))
        .Check();
    EXPECT_FALSE(None); // nothing found: no collection made
    EXPECT_FALSE(Filter.Calls.empty());
    // Here other kinds are admitted along with nodes. The filter still refuses the node under the
    // point, so the search has to go on and return an element of another kind.
    ComPtr<ITrnFigure> Found =
        Twin->GetObjectAtPoint(OnNode, 1, true, false, false, false, false, true, false, true,
                               false, ComPtr<IDispatch>(&Filter))
            .Value();
    ASSERT_TRUE(Found);
    EXPECT_NE(Found->GetElementKind().Value(), 4);
    ComPtr<ICollection> InRect;
    // The rectangle is given as left, top, right, bottom with top above bottom. It covers one unit
    // round the corner (0, 0) and so holds one node.
    Twin->GetObjectsAtRect(MakeModelRectIntf({-1, 1, 1, -1}), InRect, false, false, false, false,
                           false, true, false, false, false, nullptr)
        .Check();
    EXPECT_EQ(InRect->Count().Value(), 1);

    Twin->SetAllTriangleTags(3, true).Check();
    Twin->SetAllNodeTags(4).Check();
    EXPECT_EQ(Trn->GetNodes().GetItem(0)->Tag(), 4);
    // Read after the node tags were set to 4, so the 3 also shows that the second call leaves the
    // triangles alone.
    EXPECT_EQ(Trn->GetTriangles().GetItem(0)->Tag(), 3);
}

TEST_F(TriangulationTwinTest, ProfilesAndExtractionHandOutElementsAndShapes)
{
    BuildSquare();
    TRecordingSink Callback;
    ComPtr<IDispatch> Sink(&Callback);
    // The segment crosses the surface along Y = 50, through the left triangle, the centre node and
    // the right triangle.
    auto P1 = MakeModelPointIntf({10, 50}), P2 = MakeModelPointIntf({90, 50});
    EXPECT_TRUE(Twin->EnumerateProfile(P1, P2, Sink).Value());
    ASSERT_FALSE(Callback.Calls.empty());
    // Each recorded call keeps its argument list. A profile step passes six arguments, among them
    // a point first and a triangle fourth; the first point is the start of the segment, X = 10.
    EXPECT_EQ(Callback.Calls[0].size(), 6u);
    EXPECT_TRUE(InterfaceFromVariant<ITrnTriangle>(Callback.Calls[0][3]));
    EXPECT_EQ(IntfToPoint3D(InterfaceFromVariant<IPoint3D>(Callback.Calls[0][0])).X, 10);
    Callback.Calls.clear();
    EXPECT_TRUE(Twin->EnumerateProfilePoints(P1, P2, Sink).Value());
    // The variant that reports points passes four arguments per call, so one callback cannot serve
    // both without looking at the count.
    EXPECT_EQ(Callback.Calls.at(0).size(), 4u);
    // A null end point is a successful false, not an error.
    EXPECT_FALSE(Twin->EnumerateProfile(nullptr, P2, Sink).Value());
    ComPtr<ICollection> Triangles;
    EXPECT_TRUE(Twin->FindTriangles(P1, P2, Triangles, true).Value());
    EXPECT_GE(Triangles->Count().Value(), 2);

    ComPtr<IShapePolygon> Border = Twin->ExtractBorder(true, true).Value();
    ASSERT_TRUE(Border);
    // The centre source is inside, so the border has just the four corners.
    EXPECT_EQ(Border->GetPointNumber().Value(), 4);
    // Gives every triangle the tag 1 before the extraction, so that the tag of the first polygon
    // is known.
    Twin->SetAllTriangleTags(1, false).Check();
    ComPtr<ICollection> Polygons;
    ComPtr<IIntegerCollection> Tags;
    Twin->ExtractTriangles(false, false, Polygons, Tags).Check();
    ASSERT_TRUE(Polygons && Tags);
    // The two collections run in parallel: entry i of Tags belongs to polygon i, so their counts
    // must agree.
    EXPECT_EQ(Polygons->Count().Value(), Tags->Count().Value());
    EXPECT_EQ(Tags->GetItem(0).Value(), 1);
    // The shapes stay readable after the triangulation went.
    Trn.reset();
    EXPECT_EQ(Border->GetPointNumber().Value(), 4);
    // Without its triangulation the twin makes no new border, while the one made earlier stays
    // usable.
    EXPECT_FALSE(Twin->ExtractBorder(false, false).Value());
}

TEST_F(TriangulationTwinTest, IsolinesAndCutsHandOutOwnedResults)
{
    BuildSquare();
    ComPtr<IShapePolyline> Isoline = Twin->BuildIsoline(150, 0, 0, 1, 0).Value();
    ASSERT_TRUE(Isoline);
    // Level 150 enters on the side X = 100, passes round the centre and leaves on the side Y =
    // 100, crossing three inner sides on the way, so it needs more than two points.
    EXPECT_GT(Isoline->GetPointNumber().Value(), 2);
    // An unknown second argument is an error and not an empty isoline.
    EXPECT_LT(Twin->BuildIsoline(150, 42, 0, 1, 0).Code(), 0);

    auto Levels = CreateComObject<TCDoubleCollection>();
    for (double Level : {250.0, 50.0, 50.0, 9999.0}) {
        SCOPED_TRACE(Level);
        Levels->Add(Level).Check();
    }
    ComPtr<IDoubleCollection> LevelsIntf(Levels);
    // Rewrites the passed collection in place: 250, 50, 50, 9999 becomes 50, 250. It is sorted,
    // the repeated 50 is dropped, and so is 9999, which lies above the highest node at 300.
    Twin->ValidateLevels(LevelsIntf, true).Check();
    EXPECT_EQ(Levels->Items(), (std::vector<double>{50, 250}));
    ComPtr<ICollection> Items;
    Twin->BuildIsolines(LevelsIntf, Items, false, 0, 0, 1, 0).Check();
    ASSERT_TRUE(Items);
    // One line for each level: 50 cuts off the corner (0, 0), and 250 is a closed ring round the
    // centre, since the highest corner is 200.
    EXPECT_EQ(Items->Count().Value(), 2);
    ComPtr<ICollection> Slopes;
    Twin->BuildIsoslopes(LevelsIntf, Slopes, smDegrees, false, 0, 0, 1, 0).Check();
    EXPECT_TRUE(Slopes);
    // With no levels the call succeeds and leaves the out collection unmade, so callers have to
    // test it for null.
    ComPtr<ICollection> Untouched;
    Twin->BuildIsolines(nullptr, Untouched, false, 0, 0, 1, 0).Check();
    EXPECT_FALSE(Untouched);

    // Reaches 10 units beyond the square on three sides. Its own area is 60 * 120 = 7200, but only
    // the part over the model counts, 50 * 100 = 5000.
    const TModelPointDynArray Left{{-10, -10}, {-10, 110}, {50, 110}, {50, -10}};
    ComPtr<IFigure> Polygon = OwningTwin(TShapeMultipart::CreateNew<TShapePolygon>(Left));
    double Square = 0, Space = 0;
    Twin->PolygonSquare(Polygon, Square, Space).Check();
    EXPECT_NEAR(Square, 50 * 100, 1e-6);
    // The point value in the collection is skipped and the polygon still counts, so the area stays
    // 5000.
    Twin->PolygonsSquare(Collection({Polygon, MakeModelPointIntf({})}), Square, Space).Check();
    EXPECT_NEAR(Square, 50 * 100, 1e-6);
    // A single argument that is no polygon resets the area from 5000 to 0 without an error.
    Twin->PolygonSquare(MakeModelPointIntf({}), Square, Space).Check();
    EXPECT_EQ(Square, 0);

    ComPtr<ITriangulation> Half = Twin->CutByPolygon(Polygon).Value();
    ASSERT_TRUE(Half);
    EXPECT_NE(TriangulationOfIntf(Half), Trn.get());
    Half->CalcSquare(Square, Space, false).Check();
    EXPECT_NEAR(Square, 50 * 100, 1e-6);
    EXPECT_TRUE(Twin->CutByPolygons(Collection({Polygon})).Value());
    EXPECT_FALSE(Twin->CutByPolygon(nullptr).Value());
    Half = nullptr; // frees the cut triangulation

    // Comes last because it changes the triangulation itself: its area falls from 10000 to 5000,
    // and the checks above need the whole square.
    Twin->IncrementalAddBoundary(Polygon).Check();
    Twin->CalcSquare(Square, Space, false).Check();
    EXPECT_NEAR(Square, 50 * 100, 1e-6);
}

TEST_F(TriangulationTwinTest, SubModelHashesForward)
{
    BuildSquare();
    // The long hashes travel through automation as GUID text, so the expected bytes are brought to
    // the same form before comparing.
    const auto Text = [](const TTrnHash& Hash) {
        return GUIDToString(TGUID::FromBytes(Hash.Bytes));
    };
    const TModelRect Rect{10, 60, 60, 10};
    const TModelPointDynArray Points{{10, 10}, {10, 60}, {60, 60}, {60, 10}};
    // The same square twice: this shape goes straight to the free functions, the twin Area to the
    // automation call.
    auto Polygon = TShapeMultipart::CreateNew<TShapePolygon>(Points);
    ComPtr<IFigure> Area = OwningTwin(TShapeMultipart::CreateNew<TShapePolygon>(Points));
    ComPtr<IFigure> Line = OwningTwin(TShapeMultipart::CreateNew<TShapePolyline>(Points));
    const auto Call = [&](const char* Name, Variant Where, int Flags) {
        TDispArgs Args{std::move(Where)};
        // Unpacks Flags from the highest bit down, two flags for the simple hashes and four for
        // the others. For example 2 gives true, false, and 9 gives true, false, false, true.
        for (int Bit = std::string_view(Name).starts_with("CalcSimple") ? 1 : 3; Bit >= 0; --Bit)
            Args.push_back(Variant(bool(Flags >> Bit & 1)));
        return CallByName(*Twin, Name, Args);
    };
    const Variant RectArg = VariantFromInterface(MakeModelRectIntf(Rect));
    const Variant AreaArg = VariantFromInterface(Area), LineArg = VariantFromInterface(Line);
    // Expected is worked out by the free function with the flags written out, so they must match
    // the bits in Flags. The two rows with a polyline expect 0 and an empty text, as a polyline is
    // no region.
    const struct {
        const char* Name;
        Variant Where;
        int Flags;
        Variant Expected;
    } Cases[] = {
        {"CalcSimpleHashInRect", RectArg, 2,
         Variant(static_cast<std::int64_t>(CalcSimpleHashInRect(*Trn, Rect, true, false)))},
        {"CalcSimpleHashInPolygon", AreaArg, 3,
         Variant(
             static_cast<std::int64_t>(CalcSimpleHashInPolygon(*Trn, Polygon.get(), true, true)))},
        {"CalcSimpleHashInPolygon", LineArg, 3, Variant(std::int64_t{0})},
        {"CalcHashInRect", RectArg, 9,
         Variant(Text(CalcHashInRect(*Trn, Rect, true, false, false, true)))},
        {"CalcHashInPolygon", AreaArg, 6,
         Variant(Text(CalcHashInPolygon(*Trn, Polygon.get(), false, true, true, false)))},
        {"CalcHashInPolygon", LineArg, 6, Variant(std::string())},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const auto Result = Call(C.Name, C.Where, C.Flags);
        ASSERT_GE(Result.Code(), 0);
        EXPECT_EQ(Result.Value(), C.Expected);
    }
    // Guards the table: two zeros would also compare equal, so one hash is checked to be a real
    // value.
    EXPECT_NE(Cases[0].Expected, Variant(std::int64_t{0}));
    // A missing rectangle is an error, unlike a shape of the wrong class, which gives the neutral
    // value.
    EXPECT_LT(Twin->CalcHashInRect(nullptr, false, false, false, false).Code(), 0);
    EXPECT_LT(Twin->CalcSimpleHashInRect(nullptr, false, false).Code(), 0);
}

TEST_F(TriangulationTwinTest, HashesAndFlipsForward)
{
    BuildSquare();
    EXPECT_EQ(Twin->CalcSimpleHash(true, true).Value(),
              static_cast<std::int64_t>(CalcSimpleHash(*Trn, true, true)));
    const std::string Hash =
        CallByName(*Twin, "CalcHash",
                   {Variant(true), Variant(false), Variant(false), Variant(true)})
            .Value()
            .AsString();
    EXPECT_EQ(Hash, GUIDToString(TGUID::FromBytes(CalcHash(*Trn, true, false, false, true).Bytes)));
    // The text form has 32 digits, 4 hyphens and 2 braces, 38 characters.
    EXPECT_EQ(Hash.size(), 38u);
    auto P1 = MakeModelPointIntf({10, 20}), P2 = MakeModelPointIntf({90, 70});
    const std::int64_t Along = Twin->CalcSimpleAlongSegment(P1, P2).Value();
    EXPECT_EQ(Along, static_cast<std::int64_t>(CalcSimpleAlongSegment(*Trn, {10, 20}, {90, 70})));
    EXPECT_LT(Twin->CalcSimpleAlongSegment(nullptr, P2).Code(), 0);
    const TModelPointDynArray Points{{10, 20}, {90, 70}};
    ComPtr<IFigure> Line = OwningTwin(TShapeMultipart::CreateNew<TShapePolyline>(Points));
    ComPtr<IFigure> Area = OwningTwin(TShapeMultipart::CreateNew<TShapePolygon>(Points));
    // A polyline of the same two points must hash like the single segment. The polygon in the next
    // check is the wrong class and gives 0.
    EXPECT_EQ(Twin->CalcSimpleAlongPolyline(Line).Value(), Along);
    EXPECT_EQ(Twin->CalcSimpleAlongPolyline(Area).Value(), 0);

    // The soft side from the middle to a corner.
    ComPtr<ITrnTriangle> T1, T2;
    ComPtr<ITrnRib> Hard;
    std::int32_t L1 = 0, L2 = 0;
    // The point (75, 75) lies on the side from the centre to the corner (100, 100). The call
    // returns the two triangles that share it and the number of that side in each; no rib is
    // returned, as the model has none.
    Twin->GetSoftRibAtPoint(MakeModelPointIntf({75, 75}), 5, T1, T2, L1, L2, Hard).Check();
    ASSERT_TRUE(T1 && T2);
    EXPECT_FALSE(Hard);
    // The side numbers are checked through the neighbours: across side L1 of the first triangle
    // lies the second, and across L2 of the second lies the first.
    EXPECT_EQ(T1->GetNeighbour(L1).Value().get(), T2.get());
    EXPECT_EQ(T2->GetNeighbour(L2).Value().get(), T1.get());
    // An inner side, a place near the outer side Y = 0, and a point far off the surface.
    for (TModelPoint At : {TModelPoint{75, 75}, TModelPoint{50, 1}, TModelPoint{500, 500}}) {
        SCOPED_TRACE(testing::Message() << At.X << " " << At.Y);
        EXPECT_EQ(Twin->CanFlipAtPoint(At.X, At.Y, 5).Value(), CanFlipAtPoint(*Trn, At, 5));
    }
    // The side near (50, 1) is on the border and has a triangle on one side only, so there is
    // nothing to flip. That is an empty success, not an error.
    auto None = Twin->FlipAtPoint(50, 1, 5, true);
    EXPECT_EQ(None.Code(), S_OK);
    EXPECT_FALSE(None.Value());
    EXPECT_FALSE(Twin->OptimizeFlips().Value());
}

TEST_F(TriangulationTwinTest, VolumesZonesAndCellsForward)
{
    BuildSquare();
    double V[4] = {}, D[4] = {};
    Twin->EarthVolume(150, V[0], V[1], V[2], V[3]).Check();
    EarthVolume(*Trn, 150, D[0], D[1], D[2], D[3]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(V[i], D[i]) << i;
    // The second and fourth results are the plan areas of the two parts, and together they must
    // cover the whole square.
    EXPECT_NEAR(V[1] + V[3], 100 * 100, 1e-6);

    auto Levels = CreateComObject<TCDoubleCollection>();
    Levels->Add(100).Check();
    ComPtr<IDoubleCollection> Volumes, Squares;
    Twin->ZeroEarthVolumes(0, ComPtr<IDoubleCollection>(Levels), Volumes, Squares, 0, 1).Check();
    ASSERT_TRUE(Volumes && Squares);
    EXPECT_EQ(Volumes->Count().Value(), Squares->Count().Value());
    // The same call as before with 7 in the place of 0 must be refused with an error.
    EXPECT_LT(
        Twin->ZeroEarthVolumes(0, ComPtr<IDoubleCollection>(Levels), Volumes, Squares, 7, 0).Code(),
        0);

    // A second surface, flat at 150, over the same square.
    auto Other = std::make_unique<TTriangulation>(nullptr);
    ComPtr<ITriangulation> Flat = GetCom(*Other);
    for (int caseIndex = 0;
         auto [X, Y] : {std::array<double, 2>{0, 0}, {100, 0}, {100, 100}, {0, 100}}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        Flat->AddSource(X, Y, 150).Check();
    }
    Flat->Build().Check();
    ComPtr<IShapePolygon> Total, Below, Above;
    Twin->SurfaceEarthVolume(Flat, nullptr, V[0], V[1], V[2], V[3], Total, Below, Above).Check();
    EXPECT_GT(V[1] + V[3], 0);
    EXPECT_TRUE(Total);
    // The region is the whole square, so both surfaces cover it completely.
    const TModelPointDynArray Square{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    ComPtr<IFigure> Region = OwningTwin(TShapeMultipart::CreateNew<TShapePolygon>(Square));
    ComPtr<ITriangulation> Difference = Twin->SurfaceDifference(Flat, Region).Value();
    EXPECT_TRUE(Difference);
    // Without a second surface there is no difference to build; the answer is null and no error.
    EXPECT_FALSE(Twin->SurfaceDifference(nullptr, Region).Value());

    auto Delimiters = CreateComObject<TCDoubleCollection>();
    for (double D : {0.0, 90.0, 180.0, 270.0}) {
        SCOPED_TRACE(D);
        Delimiters->Add(D).Check();
    }
    ComPtr<ICollection> Zones;
    Twin->BuildIsoexpos(ComPtr<IDoubleCollection>(Delimiters), Zones, 0, smDegrees).Check();
    ASSERT_TRUE(Zones);
    // Four delimiters split the circle into four sectors, yet five items come back, so code that
    // reads the zones must not assume one item for each delimiter.
    EXPECT_EQ(Zones->Count().Value(), 5);
    ComPtr<ICollection> Cells;
    ComPtr<IIntegerCollection> Ids;
    Twin->ExtractVoronoi(Cells, Ids).Check();
    ASSERT_TRUE(Cells && Ids);
    // Ids runs in parallel with Cells, one entry for each cell.
    EXPECT_EQ(Cells->Count().Value(), Ids->Count().Value());
    ComPtr<ICollection> Seen, Hidden, Lines, HiddenLines;
    Twin->BuildVisibilities(50, 50, 10, Seen, Hidden, Lines, HiddenLines, true).Check();
    EXPECT_TRUE(Seen && Hidden && Lines && HiddenLines);
}

TEST_F(TriangulationTwinTest, StreamsAndCopiesRoundTrip)
{
    BuildSquare();
    TMemoryStream Bytes;
    Twin->SaveToStream(MakeStreamIntf(Bytes), tsmNormal).Check();
    EXPECT_GT(Bytes.Size(), 0);
    // Saving leaves the position at the end of the data; without this rewind the load below would
    // find nothing to read.
    Bytes.SetPosition(0);
    // A triangulation a client makes itself reads it back.
    ComPtr<ITriangulation> Client(CreateComObject<TCTriangulation>());
    Client->LoadFromStream(MakeStreamIntf(Bytes)).Check();
    EXPECT_EQ(Client->GetSourceCount().Value(), 5);
    // The client never calls Build, so the five nodes show that the model was stored along with
    // the sources.
    EXPECT_EQ(Client->GetNodeCount().Value(), 5);
    // An object that is no stream is refused with E_NOINTERFACE, while a null stream in the next
    // call passes without an error.
    EXPECT_EQ(Client->LoadFromStream(MakeModelPointIntf({})).Code(), E_NOINTERFACE);
    Client->LoadFromStream(nullptr).Check();

    // The export under a node of a client's document.
    auto Doc = CreateXMLDocument(false);
    Twin->ExportToXmlNode(MakeXMLNodeIntf(Doc->Node()), tsmSourceOnly).Check();
    EXPECT_EQ(Doc->DocumentElement().NodeName(), "Triangulation");
    // A stream carrier is a valid object but not a node carrier, so the export must refuse it.
    EXPECT_EQ(Twin->ExportToXmlNode(MakeStreamIntf(Bytes), tsmNormal).Code(), E_NOINTERFACE);

    ComPtr<ITriangulation> Copy = Twin->MakeCopy(tsmSourceOnly).Value();
    ASSERT_TRUE(Copy);
    EXPECT_EQ(Copy->GetSourceCount().Value(), 5);
    // The copy is backed by a triangulation of its own, not by another reference to this one.
    EXPECT_NE(TriangulationOfIntf(Copy), Trn.get());
}

// Every member by name with empty arguments: a detached twin answers
// neutral values, and an attached one answers without harm.
TEST_F(TriangulationTwinTest, EveryMemberAnswersByNameAlsoDetached)
{
    const TDispatchTable& Table = ITriangulation::DispatchTable();
    auto CallAll = [&](IDispatch& Object, bool Detached) {
        // Member ids run from 1 to Count inclusive, not from 0.
        for (TDispID Id = 1; Id <= Table.Count(); ++Id) {
            const TDispMember& Member = Table.Member(Id);
            // File members would write files named by empty text.
            if (!Detached && (Member.Name.find("File") != std::string::npos ||
                              Member.Name.find("Save") != std::string::npos))
                continue;
            // Starts with the code that keeps the loop going. The argument count then grows from 0
            // until the member accepts it; 13 is enough for GetObjectsAtPoint, which takes 13.
            HRESULT Code = DISP_E_BADPARAMCOUNT;
            for (int Count = 0; Count <= 13 && Code == DISP_E_BADPARAMCOUNT; ++Count) {
                // A new array for each attempt, so values written by one call do not become input
                // of the next.
                TDispArgs Args(static_cast<std::size_t>(Count));
                // A member without a getter can be reached only as a property put.
                const TInvokeKind Kind = Member.Get ? DISPATCH_METHOD : DISPATCH_PROPERTYPUT;
                Code = Object.Invoke(Id, Kind, Args).Code();
            }
            EXPECT_NE(Code, DISP_E_BADPARAMCOUNT) << Member.Name;
            // An attached twin may refuse empty arguments with an error; a detached one has to
            // answer S_OK to every member.
            if (Detached) {
                EXPECT_EQ(Code, S_OK) << Member.Name;
            }
        }
    };
    BuildSquare();
    CallAll(*Twin, false);
    // The attached pass comes first because a twin cannot be attached again; whatever its calls
    // did to the surface no longer matters.
    Trn.reset();
    CallAll(*Twin, true);
    double Height = 0;
    EXPECT_FALSE(Twin->HeightAtPoint(1, 1, Height, 5).Value());
    // Even detached, the twin reports the caller's value for a miss.
    EXPECT_EQ(Height, 5);
}

// A script's session: build, analyse, export, copy, cut and release, 200 calls
// by name; AddressSanitizer reports anything left behind.
TEST_F(TriangulationTwinTest, ScriptLikeSessionLeavesNothingBehind)
{
    const TModelPointDynArray Half{{0, 0}, {0, 50}, {25, 50}, {25, 0}};
    ComPtr<IFigure> Cutter = OwningTwin(TShapeMultipart::CreateNew<TShapePolygon>(Half));
    int Calls = 0;
    // Args is a copy, so interfaces written into out arguments are released on return, and a
    // returned object goes at the end of the calling statement.
    auto Call = [&](const char* Name, TDispArgs Args) {
        ++Calls;
        return InvokeByName(*Twin, Name, DISPATCH_METHOD, Args).Value();
    };
    for (int Round = 0; Round < 10; ++Round) {
        // Each round starts empty; otherwise the same six sources would be added again on top of
        // the old ones.
        Call("Clear", {});
        // Y runs 0, 37, 24, 11, 48, 35 while X grows by 10, so the points do not all lie on one
        // line and the build can succeed.
        for (int i = 0; i < 6; ++i)
            Call("AddSource", {Variant(i * 10.0), Variant((i * 37) % 50 * 1.0), Variant(i * 1.0)});
        Call("Build", {});
        Call("HeightAtPoint", {Variant(20.0), Variant(20.0), Variant(), Variant(0.0)});
        Call("CalcSquare", {Variant(), Variant(), Variant(false)});
        Call("ExtractBorder", {Variant(true), Variant(true)});
        Call("MakeCopy", {Variant(0)});
        Call("GetTriangleAtPoint", {Variant(20.0), Variant(20.0)});
        Call("FindTriangles",
             {VariantFromInterface(MakeModelPointIntf({0, 0})),
              VariantFromInterface(MakeModelPointIntf({50, 20})), Variant(), Variant(false)});
        Call("CutByPolygon", {VariantFromInterface(Cutter)});
        Call("GetObjectsAtPoint",
             {VariantFromInterface(MakeModelPointIntf({0, 0})), Variant(5.0), Variant(),
              Variant(true), Variant(true), Variant(true), Variant(true), Variant(true),
              Variant(true), Variant(true), Variant(true), Variant(true), Variant()});
        Call("TrnToSources", {});
        Call("NormalAtPoint", {Variant(20.0), Variant(20.0), Variant(0)});
        Call("SlopeAtPoint", {Variant(20.0), Variant(20.0), Variant(1), Variant(), Variant(0)});
        // Declared inside the round and before the carrier, which is a temporary and is gone
        // before the stream is destroyed.
        TMemoryStream Bytes;
        Call("SaveToStream", {VariantFromInterface(MakeStreamIntf(Bytes)), Variant(0)});
    }
    // Twenty calls in a round, six of them AddSource, times ten rounds. A call added to the loop
    // changes this number.
    EXPECT_EQ(Calls, 200);
}

// The automation's saves to a name, killed at any moment, leave the old file
// or the new one whole, as the triangulation's own saves do.
TEST_F(TriangulationTwinTest, ASaveKilledAtAnyMomentLeavesAWholeFile)
{
    TestFolder Dir;
    const std::string Name = Dir / "surface.trn";
    // Adds sources without building. For the largest count i * i reaches 399960001, which still
    // fits an int.
    const auto Fill = [](TTriangulation& T, int Count) {
        T.SetUseProgress(false);
        for (int i = 0; i < Count; ++i) {
            TModelPoint Pos{double(i), double(i * i % 7)};
            T.AddSource(Pos, i * 0.5, i + 1, false);
        }
    };
    // The counts mark the files: 3 sources mean the old one and 20000 the new one. The larger set
    // also takes longer to write, which leaves more time for a kill to land inside a save.
    TTriangulation Old(nullptr);
    Fill(Old, 3);
    Fill(*Trn, 20000);
    const std::function<void()> Saves[] = {
        [&] { Twin->SaveToFile(Name).Check(); },
        [&] { Twin->SaveCopyTo(Name).Check(); },
        [&] { Twin->SaveAsToFile(Name).Check(); },
        [&] {
            Twin->SaveAsToFile(Dir / "other.trn").Check();
            Twin->SaveAsToFile(Name).Check(); // Save writes to the file it has
            Twin->Save().Check();
        },
    };
    // The first function given after the saves puts the old file under the name; the second opens
    // whatever is found there.
    KillSavesAtRandom(
        Saves, [&] { Old.SaveCopyTo(Name); },
        [&] {
            // Stays -1 if opening throws, so the count check fails as well.
            int Count = -1; // a torn file raises
            EXPECT_NO_THROW(Count = TTriangulation::CreateFromFile(Name)->GetSources().Count());
            EXPECT_TRUE(Count == 3 || Count == 20000) << Count;
        });
}

TEST_F(TriangulationTwinTest, ATriangulationWaitingForItsFileAnswersFromIt)
{
    TestFolder Dir;
    const std::string Name = Dir / "square.trn";
    // Comes before the sources are added, because changing the format empties the input.
    Trn->SetDataFormat(tfSingle);
    Trn->SetDefaultColor(0x123456);
    BuildSquare();
    // Saved after the build, so that the file holds the model which the node, triangle and height
    // queries need.
    Trn->SaveToFile(Name);
    // Each answer of a triangulation waiting for the file equals that of
    // the one that wrote it, which is not the empty one's.
    struct Case {
        const char* Call;
        std::function<double(ITriangulation&)> Answer;
        // The answer of an empty triangulation. The loop checks it against a real empty one and
        // requires the written answer to differ, so a twin that forgot to load cannot pass by
        // chance.
        double Empty;
    };
    const Case Cases[] = {
        {"DataFormat", [](ITriangulation& I) { return I.GetDataFormat().Value(); }, tfDouble},
        {"DefaultColor", [](ITriangulation& I) { return I.GetDefaultColor().Value(); }, clNone},
        {"Built", [](ITriangulation& I) { return I.GetBuilt().Value(); }, 0},
        {"GetNodeAtPoint",
         [](ITriangulation& I) {
             ComPtr<ITrnNode> N = I.GetNodeAtPoint(50, 50).Value();
             return N ? N->GetZ().Value() : -1;
         },
         -1},
        {"GetTriangleAtPoint",
         [](ITriangulation& I) { return bool(I.GetTriangleAtPoint(60, 50).Value()); }, 0},
        {"HeightAtPoint",
         [](ITriangulation& I) {
             double Height = -1;
             I.HeightAtPoint(40, 50, Height, -1).Check();
             return Height;
         },
         -1},
    };
    TTriangulation Empty(nullptr);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Call);
        // Opened anew for each case, since a query may load the data. With a shared object the
        // first case would load it and the later ones would no longer show that they wait for the
        // file.
        std::unique_ptr<TTriangulation> Waiting = TTriangulation::CreateFromFile(Name);
        ASSERT_FALSE(Waiting->IsDataLoaded());
        const double Written = C.Answer(*Twin);
        EXPECT_NE(Written, C.Empty);
        EXPECT_EQ(C.Answer(*GetCom(Empty)), C.Empty);
        EXPECT_EQ(C.Answer(*GetCom(*Waiting)), Written);
    }
}

} // namespace
} // namespace ovl::test
