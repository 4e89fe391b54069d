/*
 * Checks that the COM twins of nodes, ribs and triangles give the same answers as the kernel
 * objects behind them. SetUp builds a fresh small model for each test, which picks an element,
 * asks Com for its twin and compares replies through the interface or by name with the element's
 * own fields and methods. Some tests then destroy the triangulation but keep the twins, which must
 * go on answering with neutral values. Raw element pointers and references die with the model, so
 * after that step just the twins may be used. Enumeration callbacks land in a recording sink whose
 * stored calls are compared with the kernel's own enumeration.
 */
#include "triangulation/automation/TrnElementTwins.h"

#include "base/automation/CollectionTwins.h"
#include "geometry/automation/ValueWrappers.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/automation/TriangulationTwin.h"
#include "triangulation/automation/tests/TrnTwinTestSupport.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnNodeFans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace ovl::test {
namespace {

// A square of four sources round a raised middle one (integer format: the
// model is the grid), a structural line on its lower side and a region
// over the whole square.
class TrnElementTwinsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartTrnTwins(); }

    // The expectations below lean on this layout. Five points with four on the hull give 2 * 5 - 2
    // - 4 = 4 triangles, each joining the middle source to one side of the square, so a triangle
    // here has exactly one hull side.
    void SetUp() override
    {
        Trn->SetDataFormat(tfInteger);
        Trn->SetPrepareRibStructs(true);
        for (auto [X, Y, Z] : {std::array<double, 3>{0, 0, 0},
                               {100, 0, 100},
                               {100, 100, 200},
                               {0, 100, 100},
                               {50, 50, 300}}) {
            // The cast is unchecked: the set creates the element, so the type named here must be
            // the one that set holds. The same goes for the line and the region below.
            auto& S = *static_cast<TTrnSource*>(Trn->GetSources().Add());
            S.SetPosition3D({X, Y, Z});
        }
        Line = static_cast<TTrnBreak*>(Trn->GetBreaks().Add());
        // The line runs from corner to corner and has the heights of the two sources there, so it
        // adds no further node and shares its rib with the lower side of the region.
        Line->SetAllPoints(std::vector<TDoublePoint3D>{{0, 0, 0}, {100, 0, 100}});
        Area = static_cast<TTrnArea*>(Trn->GetAreas().Add());
        const std::vector<TModelPoint> Square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        // One count of 4 makes the four points a single contour.
        const std::vector<int> Counts{4};
        Area->SetPartNumber(1);
        Area->SetAllPoints(Square, Counts, {});
        Trn->Build(false);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use nodes and triangles without checking for a model again.
        ASSERT_TRUE(Trn->Built());
    }

    // A linear search by exact integer coordinates, which works because the grid and the model
    // coincide here. Callers dereference the result at once, so the position must be one of the
    // five sources; other positions give null.
    TTrnNode* NodeAt(std::int32_t X, std::int32_t Y) const
    {
        for (int i = 0; i < Trn->GetNodes().Count(); ++i)
            if (TTrnNode* N = Trn->GetNodes().NodeAt(i); N->FX == X && N->FY == Y)
                return N;
        return nullptr;
    }
    // A triangle with a side on the hull and one without.
    TTrnTriangle* HullTriangle() const
    {
        for (int i = 0; i < Trn->TriangleCount(); ++i)
            if (Trn->TriangleAt(i)->IsOnBorder())
                return Trn->TriangleAt(i);
        return nullptr;
    }

    // Held by a unique_ptr so that a test can call reset and see how twins behave once their
    // triangulation is gone. The two pointers below do not own their elements and dangle after
    // such a reset.
    std::unique_ptr<TTriangulation> Trn = std::make_unique<TTriangulation>(nullptr);
    TTrnBreak* Line = nullptr;
    TTrnArea* Area = nullptr;
};

// Asks the element's twin for the wanted interface. Repeated calls for a living element give the
// same pointer, and the tests use that to compare links by identity instead of by content.
template <class TIntf> ComPtr<TIntf> Twin(TFigure& Element)
{
    return Com(Element).As<TIntf>();
}

TEST_F(TrnElementTwinsTest, NodeForwardsThroughTheInterfaceAndByName)
{
    TTrnNode& Node = *NodeAt(50, 50);
    ComPtr<ITrnNode> N = Twin<ITrnNode>(Node);
    ASSERT_TRUE(N);
    // Identity matters to clients that compare references: a second request must hand back the
    // existing twin, not a new wrapper round the same node.
    EXPECT_EQ(Twin<ITrnNode>(Node).get(), N.get());
    EXPECT_EQ(N->GetElementKind().Value(), 4);
    EXPECT_EQ(N->GetTriangulation().Value().get(), GetCom(*Trn).get());
    EXPECT_EQ(N->GetCaption().Value(), STrnNodeCaption);
    EXPECT_EQ(CallByName(*N, "ElementKind").Value().AsInteger(), 4);
    EXPECT_EQ(CallByName(*N, "Z").Value().AsDouble(), 300);
    EXPECT_EQ(N->GetX().Value(), 50);
    EXPECT_EQ(N->GetNodeKind().Value(), Node.FKind);
    // The write goes by name and the check reads the kernel field, so a twin that stored the value
    // in itself would be noticed.
    PutByName(*N, "Id", {Variant(17)}).Check();
    EXPECT_EQ(Node.FId, 17);
    EXPECT_FALSE(N->GetDuplicate().Value());

    // The position is a copy: changing it moves nothing.
    ComPtr<IPoint3D> Pos = N->GetPosition().Value();
    EXPECT_EQ(IntfToPoint3D(Pos).Z, 300);
    Pos->SetZ(5).Check();
    EXPECT_EQ(Node.ModelZ(), 300);
}

TEST_F(TrnElementTwinsTest, RibAndTriangleForwardTheirLinksAndFlags)
{
    // The lower side of the square is the rib wanted here, since both the line and the region
    // border run along it. The other three sides carry the region alone.
    TTrnRib* Rib = nullptr;
    for (int i = 0; i < Trn->GetRibs().Count() && !Rib; ++i)
        if (Trn->GetRibs().RibAt(i)->StructCount() == 2)
            Rib = Trn->GetRibs().RibAt(i); // on the line and the region
    ASSERT_TRUE(Rib);
    ComPtr<ITrnRib> R = Twin<ITrnRib>(*Rib);
    EXPECT_EQ(R->GetElementKind().Value(), 5);
    EXPECT_EQ(R->GetNode(1).Value().get(), Twin<ITrnNode>(*Rib->P[1]).get());
    EXPECT_EQ(R->GetStructCount().Value(), 2);
    // A set is used because the order of the two structures is not part of the expectation. Kind 2
    // is the line and kind 3 the region.
    std::set<std::int32_t> Kinds;
    for (int i = 0; i < 2; ++i)
        Kinds.insert(R->GetStruct(i).Value()->GetElementKind().Value());
    EXPECT_EQ(Kinds, (std::set<std::int32_t>{2, 3}));
    // The valid indexes are 0 and 1, so an index equal to the count must already fail.
    EXPECT_NE(R->GetStruct(2).Code(), S_OK);
    // One flag is set by name and the other through the interface, then both are read from the rib
    // itself, which covers the two routes with a single check.
    PutByName(*R, "Smooth", {Variant(true)}).Check();
    R->SetCutOff(true).Check();
    EXPECT_TRUE(Rib->Smooth() && Rib->CutOff());
    EXPECT_TRUE(CallByName(*R, "CutOff").Value().AsBoolean());

    TTrnTriangle& T = *HullTriangle();
    ComPtr<ITrnTriangle> Tw = Twin<ITrnTriangle>(T);
    EXPECT_EQ(Tw->GetElementKind().Value(), 6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Tw->GetNode(i).Value().get(), Twin<ITrnNode>(*T.P[i]).get());
        // Across the hull: no neighbour, and success.
        auto Neighbour = Tw->GetNeighbour(i);
        EXPECT_EQ(Neighbour.Code(), S_OK);
        EXPECT_EQ(Neighbour.Value().get(), T.T[i] ? Twin<ITrnTriangle>(*T.T[i]).get() : nullptr);
        // Going through as_const selects the const access to R, so looking up a side does not use
        // the mutable one. A null entry is a side without a hard rib, for which the twin must
        // answer null as well.
        TTrnRib* Hard = std::as_const(T.R)[i];
        EXPECT_EQ(Tw->GetRib(i).Value().get(), Hard ? Twin<ITrnRib>(*Hard).get() : nullptr);
    }
    EXPECT_EQ(Tw->GetRegionCount().Value(), 1);
    EXPECT_EQ(Tw->GetRegion(0).Value().get(), Twin<ITrnArea>(*Area).get());
    EXPECT_NE(Tw->GetRegion(1).Code(), S_OK);
    // Nothing has coloured the triangle yet, so it reports clNone. The write after this must then
    // reach the kernel field unchanged.
    EXPECT_EQ(Tw->GetColor().Value(), std::int32_t{clNone});
    PutByName(*Tw, "Color", {Variant(0x123456)}).Check();
    EXPECT_EQ(T.FColor, 0x123456);
    EXPECT_EQ(CallByName(*Tw, "TriangleKind").Value().AsInteger(), T.Kind());
}

TEST_F(TrnElementTwinsTest, TriangleMeasuresForwardWithTheirArguments)
{
    TTrnTriangle& T = *HullTriangle();
    ComPtr<ITrnTriangle> Tw = Twin<ITrnTriangle>(T);
    // The low byte of a corner or side argument counts, modulo 3.
    const std::int32_t Index4 = 0x104;
    // Pairs a call through the twin with the direct kernel result. The direct value is computed
    // while the table is built and the twin is called later in the loop, so nothing between the
    // two may change the triangle. Deferring the call also puts a failure under the trace with the
    // case name.
    struct Case {
        const char* Name;
        std::function<double()> ThroughTwin;
        double Direct;
    };
    const Case Cases[] = {
        {"SlopeAngle", [&] { return Tw->GetSlopeAngle().Value(); }, T.SlopeAngle()},
        {"SlopePercent", [&] { return Tw->GetSlopePercent().Value(); }, T.SlopePercent(1.7e308)},
        {"Intensity", [&] { return Tw->GetIntensity(2).Value(); }, T.Intensity(2)},
        {"Square", [&] { return Tw->GetSquare().Value(); }, T.Square()},
        {"SpaceSquare", [&] { return Tw->GetSpaceSquare(2).Value(); }, T.SpaceSquare(2)},
        {"SpaceAngle", [&] { return Tw->GetSpaceAngle(Index4, 2).Value(); }, T.SpaceAngle(1, 2)},
        {"SpaceCosAngle", [&] { return Tw->GetSpaceCosAngle(2, 1).Value(); },
         T.SpaceCosAngle(2, 1)},
        {"RibLength", [&] { return Tw->GetRibLength(Index4).Value(); }, T.RibLength(1)},
        {"SpaceRibLength", [&] { return Tw->GetSpaceRibLength(0, 3).Value(); },
         T.SpaceRibLength(0, 3)},
        {"Perimeter", [&] { return Tw->GetPerimeter().Value(); }, T.Perimeter()},
        {"SpacePerimeter", [&] { return Tw->GetSpacePerimeter(2).Value(); }, T.SpacePerimeter(2)},
        {"IsOnBorder", [&] { return double(Tw->GetIsOnBorder().Value()); }, 1},
        {"NodeNormal.Z",
         [&] { return IntfToPoint3D(Tw->GetNodeNormalEx(Index4, 1, 99, 2).Value()).Z; },
         NodeNormal(&T, 1, nwmAngle, 2, false).Z},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_DOUBLE_EQ(c.ThroughTwin(), c.Direct) << c.Name;
    }

    double X = 0, Y = 0, R = 0;
    Tw->GetCircumCircle(X, Y, R).Check();
    double EX = 0, EY = 0, ER = 0;
    T.CircumCircle(EX, EY, ER);
    EXPECT_EQ(std::tie(X, Y, R), std::tie(EX, EY, ER));
    // The two empty variants are output slots: the call by name fills them in declaration order, X
    // first and Y second.
    TDispArgs Args{Variant(), Variant()};
    InvokeByName(*Tw, "GetCentroid", DISPATCH_METHOD, Args).Check();
    EXPECT_DOUBLE_EQ(Args[0].AsDouble(), T.ModelCentroid().X);
    EXPECT_DOUBLE_EQ(Args[1].AsDouble(), T.ModelCentroid().Y);
    double Below = 0, BelowSq = 0, Above = 0, AboveSq = 0;
    // Height 150 cuts whichever hull triangle was picked: its corner in the middle is at 300 and
    // it has at least one corner at 0 or 100. Both partial areas are therefore in play, and
    // together they must make up the whole plan area.
    Tw->PrismVolume(150, Below, BelowSq, Above, AboveSq).Check();
    EXPECT_DOUBLE_EQ(BelowSq + AboveSq, T.Square());

    // The plane at each corner, and beyond the triangle.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Tw->InterpolateHeight(T.P[i]->ModelX(), T.P[i]->ModelY()).Value(),
                    T.P[i]->ModelZ(), 1e-9);
    // The point is 3 * P0 - 2 * P1. Its weights 3, -2 and 0 add up to 1, so on the triangle's
    // plane the height must be 3 * Z0 - 2 * Z1. The point lies outside the triangle, which shows
    // that the plane is extended and not clamped.
    const TModelPoint Far{3 * T.P[0]->ModelX() - 2 * T.P[1]->ModelX(),
                          3 * T.P[0]->ModelY() - 2 * T.P[1]->ModelY()};
    EXPECT_NEAR(Tw->InterpolateHeight(Far.X, Far.Y).Value(),
                3 * T.P[0]->ModelZ() - 2 * T.P[1]->ModelZ(), 1e-9);
    double W0 = 0, W1 = 0, W2 = 0;
    Tw->InterpolateWeights(T.P[2]->ModelX(), T.P[2]->ModelY(), W0, W1, W2).Check();
    // At corner 2 the whole weight belongs to that corner.
    EXPECT_NEAR(W2, 1, 1e-12);

    // The line through a side's middle crosses that side there.
    const TModelPoint A = T.CornerPos(1), B = T.CornerPos(2);
    const TModelPoint Mid{(A.X + B.X) / 2, (A.Y + B.Y) / 2};
    // The low byte is 0, which names the side between corners 1 and 2, opposite corner 0. The
    // argument goes in and out, and on success it must come back as the full 0x100, not reduced to
    // 0.
    std::int32_t Side = 0x100;
    ComPtr<IPoint3D> Hit;
    EXPECT_TRUE(
        Tw->RibIntersection(MakeModelPointIntf(Mid), MakeModelPointIntf(T.CornerPos(0)), Side, Hit)
            .Value());
    EXPECT_EQ(Side, 0x100);
    EXPECT_NEAR(IntfToPoint3D(Hit).X, Mid.X, 1e-9);
    double PX = 0, PY = 0;
    Tw->GetPerpendicular(0, 0, PX, PY).Check();
    EXPECT_NEAR(PX, Mid.X, 1e-9);
    EXPECT_NEAR(PY, Mid.Y, 1e-9);
    // The two start values differ on purpose: if neither call wrote its output, the comparison of
    // Exp with DirectExp would fail instead of passing by chance.
    double Exp = -1, DirectExp = -2;
    EXPECT_EQ(Tw->GetExposition(Exp, 0, smDegrees).Value(), T.Exposition(DirectExp, 0, smDegrees));
    EXPECT_EQ(Exp, DirectExp);
    EXPECT_NE(Tw->GetExposition(Exp, 0, 7).Code(), S_OK);

    // The reserved members report that they compute nothing.
    double Deviation = 7;
    std::int32_t Direct = 7, Back = 7, Count = 7, R1 = 7, R2 = 7;
    auto Square = Tw->IsAlmostSquareWith(Tw, Deviation, Direct, Back, 0.1);
    EXPECT_EQ(Square.Code(), E_NOTIMPL);
    EXPECT_EQ(Square.Message(), STrnReservedOperation);
    EXPECT_EQ(Deviation, 7);
    ComPtr<IPoint3D> I1 = MakePoint3DIntf({}), I2 = MakePoint3DIntf({});
    EXPECT_EQ(
        Tw->LineIntersection(MakeModelPointIntf(Mid), MakeModelPointIntf(A), Count, I1, I2, R1, R2)
            .Code(),
        E_NOTIMPL);
    EXPECT_FALSE(I1 || I2);
    EXPECT_EQ(Count, 7);
}

// The range check has to come before the check for a living element. Otherwise a bad index on a
// detached twin would succeed with a neutral value and hide the caller's mistake.
TEST_F(TrnElementTwinsTest, IndexesOutsideTheirRangeFailAlsoOnceDetached)
{
    TTrnTriangle& T = *HullTriangle();
    ComPtr<ITrnTriangle> Tw = Twin<ITrnTriangle>(T);
    ComPtr<ITrnRib> R = Twin<ITrnRib>(*Trn->GetRibs().RibAt(0));
    struct Case {
        std::function<HRESULT(std::int32_t)> Call;
        std::int32_t BadIndex;
        std::int32_t GoodIndex;
    };
    // The calls capture the twins and not the kernel objects, which lets the same table run before
    // and after the triangulation is destroyed. Good and bad indexes sit next to each other at the
    // limits: 0 to 1 for rib ends, 0 to 2 for triangle corners and sides.
    const Case Cases[] = {
        {[&](std::int32_t i) { return R->GetNode(i).Code(); }, 2, 1},
        {[&](std::int32_t i) { return R->GetNode(i).Code(); }, -1, 0},
        {[&](std::int32_t i) { return Tw->GetNode(i).Code(); }, 3, 2},
        {[&](std::int32_t i) { return Tw->GetNeighbour(i).Code(); }, -1, 0},
        {[&](std::int32_t i) { return Tw->GetRib(i).Code(); }, 3, 2},
    };
    // The order matters: the reset cannot be undone, so the attached round must run first.
    for (bool Detached : {false, true}) {
        SCOPED_TRACE(Detached);
        if (Detached)
            Trn.reset();
        for (const Case& c : Cases) {
            SCOPED_TRACE(testing::Message() << c.BadIndex << " " << c.GoodIndex);
            EXPECT_EQ(c.Call(c.GoodIndex), S_OK);
            EXPECT_LT(c.Call(c.BadIndex), 0) << c.BadIndex;
        }
    }
    auto Failed = Tw->GetNode(3);
    EXPECT_EQ(Failed.Message(), "Индекс списка слишком велик (3)");
    // A valid index on a detached twin succeeds and yields null, unlike the failure for index 3
    // just above.
    EXPECT_FALSE(Tw->GetNode(0).Value());
}

TEST_F(TrnElementTwinsTest, DetachedTwinsAnswerNeutralValues)
{
    // The twins must be taken before the reset, because the elements they are made from no longer
    // exist afterwards.
    ComPtr<ITrnTriangle> Tw = Twin<ITrnTriangle>(*HullTriangle());
    ComPtr<ITrnNode> N = Twin<ITrnNode>(*NodeAt(50, 50));
    ComPtr<ITrnRib> R = Twin<ITrnRib>(*Trn->GetRibs().RibAt(0));
    Trn.reset();

    EXPECT_EQ(Tw->GetColor().Value(), 0x1FFFFFFF);
    EXPECT_EQ(CallByName(*Tw, "ElementKind").Value().AsInteger(), 0);
    EXPECT_FALSE(Tw->GetTriangulation().Value());
    EXPECT_EQ(Tw->GetSquare().Value(), 0);
    EXPECT_EQ(Tw->SetColor(5).Code(), S_OK);
    EXPECT_FALSE(Tw->GetNodeNormal(0, 0, 1).Value());
    EXPECT_EQ(Tw->InterpolateHeight(1, 1).Value(), 0);
    // Outputs differ by method once detached: GetDirection answers false and leaves the 7 in
    // place, whereas GetCentroid succeeds and writes 0.
    double X = 7, Y = 7;
    EXPECT_FALSE(Tw->GetDirection(X, Y).Value());
    EXPECT_EQ(X, 7);
    Tw->GetCentroid(X, Y).Check();
    EXPECT_EQ(X, 0);
    std::int32_t Side = 2;
    // Hit starts as a real object and Side as a valid number, so the checks prove that both are
    // overwritten, with null and -1.
    ComPtr<IPoint3D> Hit = MakePoint3DIntf({});
    EXPECT_FALSE(Tw->RibIntersection(nullptr, nullptr, Side, Hit).Value());
    EXPECT_EQ(Side, -1);
    EXPECT_FALSE(Hit);
    EXPECT_EQ(R->GetStructCount().Value(), 0);
    EXPECT_FALSE(R->GetCutOff().Value());
    EXPECT_EQ(N->GetZ().Value(), 0);
    EXPECT_FALSE(N->GetPosition().Value());

    TRecordingSink Sink;
    EXPECT_FALSE(N->EnumerateTriangles(ComPtr<IDispatch>(&Sink)).Value());
    EXPECT_TRUE(Sink.Calls.empty());
    // A detached node does not even create the collection. An attached node that finds nothing
    // does create one and leaves it empty.
    ComPtr<ICollection> Items;
    EXPECT_FALSE(N->CollectNodes(Items).Value());
    EXPECT_FALSE(Items);
}

TEST_F(TrnElementTwinsTest, EnumerationsCallTheFirstMemberOfTheCallback)
{
    TTrnNode& Middle = *NodeAt(50, 50);
    ComPtr<ITrnNode> N = Twin<ITrnNode>(Middle);
    // The sink lives on the stack and is declared before the pointer to it, so the pointer
    // releases its reference before the sink is destroyed.
    TRecordingSink Sink;
    ComPtr<IDispatch> Callback(&Sink);

    EXPECT_TRUE(N->EnumerateTriangles(Callback).Value());
    // The kernel enumeration supplies the expected triangles and their integer arguments in order.
    // The comparison goes position by position, so the twin must also keep that order.
    std::vector<std::pair<TTrnTriangle*, int>> Expected;
    EnumerateTrianglesForNode(
        *Trn, &Middle,
        [](TTrnTriangle* T, int i, void* Data) {
            static_cast<decltype(Expected)*>(Data)->emplace_back(T, i);
        },
        &Expected, nullptr);
    // These two checks are fatal because the loop below indexes both lists by the same counter.
    ASSERT_EQ(Sink.Calls.size(), Expected.size());
    ASSERT_EQ(Expected.size(), 4u);
    for (std::size_t k = 0; k < Expected.size(); ++k) {
        // The callback is invoked by dispatch id 1, whatever its member is called.
        EXPECT_EQ(Sink.Ids[k], 1);
        ASSERT_EQ(Sink.Calls[k].size(), 2u);
        EXPECT_EQ(InterfaceFromVariant<ITrnTriangle>(Sink.Calls[k][0]).get(),
                  Twin<ITrnTriangle>(*Expected[k].first).get());
        EXPECT_EQ(Sink.Calls[k][1].AsInteger(), Expected[k].second);
    }

    // This empties just the recorded arguments. The recorded ids are left alone and are not read
    // again in this test.
    Sink.Calls.clear();
    TDispArgs Args{VariantFromInterface(Callback)};
    InvokeByName(*N, "EnumerateNodes", DISPATCH_METHOD, Args).Check();
    EXPECT_EQ(Sink.Calls.size(), 4u);
    EXPECT_EQ(Sink.Calls[0].size(), 1u);
    EXPECT_TRUE(InterfaceFromVariant<ITrnNode>(Sink.Calls[0][0]));

    // A node without hard ribs reports none; no callback calls nothing.
    Sink.Calls.clear();
    EXPECT_FALSE(N->EnumerateRibs(Callback).Value());
    EXPECT_TRUE(Sink.Calls.empty());
    EXPECT_FALSE(N->EnumerateNodes(nullptr).Value());
    // Two sides of the square meet at this corner, (0, 0) to (100, 0) and (0, 0) to (0, 100),
    // hence two calls. The edge to the middle source is not a hard rib and is not reported.
    ComPtr<ITrnNode> Corner = Twin<ITrnNode>(*NodeAt(0, 0));
    EXPECT_TRUE(Corner->EnumerateRibs(Callback).Value());
    EXPECT_EQ(Sink.Calls.size(), 2u);
    EXPECT_TRUE(InterfaceFromVariant<ITrnRib>(Sink.Calls[0][0]));
}

TEST_F(TrnElementTwinsTest, CollectionsAppendAndReadOnlyOnesRefuse)
{
    ComPtr<ITrnNode> N = Twin<ITrnNode>(*NodeAt(50, 50));
    // A null collection asks the twin to create one, and an existing one is extended.
    ComPtr<ICollection> Items;
    EXPECT_TRUE(N->CollectTriangles(Items).Value());
    ASSERT_TRUE(Items);
    EXPECT_EQ(Items->Count().Value(), 4);
    // By name, into the same collection: appended a second time.
    TDispArgs Args{VariantFromInterface(Items)};
    EXPECT_TRUE(InvokeByName(*N, "CollectTriangles", DISPATCH_METHOD, Args).Value().AsBoolean());
    EXPECT_EQ(InterfaceFromVariant<ICollection>(Args[0]).get(), Items.get());
    EXPECT_EQ(Items->Count().Value(), 8);
    ComPtr<IDispatch> First = Items.As<IObjectCollection>()->GetItem(0).Value();
    EXPECT_TRUE(First.As<ITrnTriangle>());

    ComPtr<ICollection> Ribs;
    EXPECT_FALSE(N->CollectRibs(Ribs).Value());
    EXPECT_EQ(Ribs->Count().Value(), 0);

    // The list is declared before the collection that receives its address, so it outlives it.
    const TInterfaceList None;
    ComPtr<ICollection> ReadOnly(CreateComObject<TCCollection>(&None, true));
    auto Refused = N->CollectNodes(ReadOnly);
    EXPECT_LT(Refused.Code(), 0);
    EXPECT_EQ(Refused.Message(), SCollectionNoAdd);
    EXPECT_EQ(ReadOnly->Count().Value(), 0);
}

} // namespace
} // namespace ovl::test
