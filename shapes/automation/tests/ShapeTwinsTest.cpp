/*
 * Checks the automation twins of the shape classes: points, multipoints, linestrings, multiparts,
 * polylines, polygons and collections. A typical test makes a figure, gets its twin through Com
 * and narrows it with As to the interface it needs, then changes one side and reads the other,
 * through the interface or by member name. The same rules return from class to class: values a
 * figure cannot carry are dropped, arrays that do not convert change nothing, bad indexes come
 * back as error results, and a twin whose figure is gone answers neutral values. The last test
 * turns twins back into figures.
 */
#include "shapes/automation/ShapeTwins.h"

#include "figures/UndoManager.h"
#include "geometry/automation/ValueWrappers.h"
#include "platform/io/MemoryStream.h"
#include "shapes/figures/ShapeCollection.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"
#include "testsupport/units/LinkedUnits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ovl::test {
namespace {

class ShapeTwinsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartLinkedUnits(); }

    // Com answers with a more general interface, so the point interface has to be asked for; the
    // result is null when the twin does not have it.
    static ComPtr<IShapePoint> PointTwin(TShapePoint& Point)
    {
        return Com(Point).As<IShapePoint>();
    }
};

TEST_F(ShapeTwinsTest, PointAnswersThroughTheInterfaceAndByName)
{
    // The arguments are the position, then the measure 5, then the height 6, which is why Z
    // answers 6 and M answers 5.
    auto Point = TShapePointMZ::CreateNewMZ({3, 4}, 5, 6);
    ComPtr<IShapePoint> Twin = PointTwin(*Point);
    ASSERT_TRUE(Twin);
    EXPECT_EQ(Twin->GetShapeType().Value(), 11);
    EXPECT_TRUE(Twin->GetHasZ().Value());
    EXPECT_TRUE(Twin->GetHasM().Value());
    EXPECT_EQ(Twin->GetZ().Value(), 6);
    EXPECT_EQ(Twin->GetCaption().Value(), "Точка трёхмерная с мерой");

    EXPECT_EQ(CallByName(*Twin, "ShapeType").Value().AsInteger(), 11);
    EXPECT_EQ(CallByName(*Twin, "M").Value().AsDouble(), 5);
    PutByName(*Twin, "X", {Variant(7.0)}).Check();
    PutByName(*Twin, "Z", {Variant(8.0)}).Check();
    EXPECT_EQ(Point->PositionX(), 7);
    EXPECT_EQ(Point->GetZ(), 8);

    // The centroid has two members, and for a point both must give its own position as it stands
    // after the write.
    const TModelPoint C1 = IntfToModelPoint(Twin->GetCentroid().Value());
    const TModelPoint C2 = IntfToModelPoint(Twin->GetCentroidPoint().Value());
    EXPECT_EQ(C1.X, 7);
    EXPECT_EQ(C2.X, C1.X);
    EXPECT_EQ(C2.Y, C1.Y);

    // The position value moves the point.
    ComPtr<IModelPoint> Position = Twin->GetPosition().Value();
    // The value is tied to the point it came from, so setting its Y moves the figure; SetPosition
    // then takes the opposite way, from a free value into the figure.
    Position->SetY(-1).Check();
    EXPECT_EQ(Point->PositionY(), -1);
    Twin->SetPosition(MakeModelPointIntf({1, 2})).Check();
    EXPECT_EQ(Point->PositionX(), 1);

    ComPtr<IShapeFigure> Copy = Twin->CloneShape().Value();
    ASSERT_TRUE(Copy);
    EXPECT_EQ(Copy->GetShapeType().Value(), 11);
    EXPECT_EQ(Copy.As<IShapePoint>()->GetZ().Value(), 8);
}

TEST_F(ShapeTwinsTest, MeasureOnlyPointHasNoHeight)
{
    auto Point = TShapePointM::CreateNewM({0, 0}, 2);
    ComPtr<IShapePoint> Twin = PointTwin(*Point);
    // A class without heights takes the write as a success, drops it and goes on answering 0.
    Twin->SetZ(5).Check();
    EXPECT_EQ(Twin->GetZ().Value(), 0);
    EXPECT_FALSE(Twin->GetHasZ().Value());
    EXPECT_EQ(Twin->GetM().Value(), 2);
}

TEST_F(ShapeTwinsTest, ShapeTestsGateTheirArgument)
{
    auto Point = TShapePoint::CreateNew({1, 0});
    TShapeMultipoint Multi(nullptr);
    // From (1, 0) the nearer of the two points is (1, 0.5), at a distance of 0.5; the other lies
    // at 1.
    Multi.SetAllPoints(TModelPointDynArray{{0, 0}, {1, 0.5}});
    ComPtr<IShapePoint> Twin = PointTwin(*Point);
    ComPtr<IDispatch> Other = Com(Multi);
    EXPECT_EQ(Twin->DistanceToShape(Other).Value(), 0.5);
    // The tolerance is inclusive: 0.5 reaches the other shape exactly, 0.4 falls short.
    EXPECT_TRUE(Twin->IsInside(Other, 0.5).Value());
    EXPECT_FALSE(Twin->IsInside(Other, 0.4).Value());
    EXPECT_TRUE(Twin->IsIntersectedWith(Other, 0.5).Value());

    // Anything that is not a shape twin gets the neutral answer, no error.
    ComPtr<IDispatch> NotAShape = MakeModelPointIntf({1, 0});
    for (int caseIndex = 0; const ComPtr<IDispatch>& Arg : {NotAShape, ComPtr<IDispatch>()}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        // The answer for no distance is so large that it cannot be mistaken for a near shape. Even
        // a tolerance of 1e9 must not make the two tests true.
        EXPECT_EQ(Twin->DistanceToShape(Arg).Value(), 1.7e308);
        EXPECT_FALSE(Twin->IsInside(Arg, 1e9).Value());
        EXPECT_FALSE(Twin->IsIntersectedWith(Arg, 1e9).Value());
    }
}

// Once the figure is gone every member answers a neutral value without an
// error.
TEST_F(ShapeTwinsTest, DetachedTwinAnswersNeutrally)
{
    auto Point = TShapePointMZ::CreateNewMZ({3, 4}, 5, 6);
    ComPtr<IShapePoint> Twin = PointTwin(*Point);
    auto Alive = TShapePoint::CreateNew({0, 0});
    ComPtr<IDispatch> Other = Com(*Alive);
    // The twin outlives its figure from here on; Alive stays, so that a neutral answer cannot come
    // from a bad argument.
    Point.reset();

    EXPECT_EQ(Twin->GetShapeType().Value(), 0);
    EXPECT_FALSE(Twin->GetCentroid().Value());
    EXPECT_FALSE(Twin->GetCentroidPoint().Value());
    EXPECT_FALSE(Twin->GetHasZ().Value());
    EXPECT_FALSE(Twin->GetHasM().Value());
    EXPECT_FALSE(Twin->CloneShape().Value());
    EXPECT_FALSE(Twin->IsInside(Other, 1e9).Value());
    EXPECT_FALSE(Twin->IsIntersectedWith(Other, 1e9).Value());
    EXPECT_EQ(Twin->DistanceToShape(Other).Value(), 1.7e308);
    EXPECT_FALSE(Twin->GetPosition().Value());
    EXPECT_TRUE(Twin->SetPosition(MakeModelPointIntf({1, 1})).Succeeded());
    for (int caseIndex = 0; double v : {Twin->GetX().Value(), Twin->GetY().Value(),
                                        Twin->GetZ().Value(), Twin->GetM().Value()}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_EQ(v, 0);
    }
    EXPECT_TRUE(Twin->SetX(1).Succeeded());
    EXPECT_TRUE(Twin->SetM(1).Succeeded());
    // Other figures' tests against the detached twin are neutral too.
    ComPtr<IShapePoint> AliveTwin = PointTwin(*Alive);
    // The other way round: a live twin is asked about a shape that no longer exists and gives the
    // same far distance.
    EXPECT_EQ(AliveTwin->DistanceToShape(ComPtr<IDispatch>(Twin)).Value(), 1.7e308);
}

TEST_F(ShapeTwinsTest, ClientMadeTwinsCreateTheirClass)
{
    // Nobody hands over a figure here: the twin's class makes its own, a point with a height, code
    // 31.
    ComPtr<IShapePoint> Twin = CreateComObject<TCShapePoint_Z>();
    EXPECT_EQ(Twin->GetShapeType().Value(), 31);
    Twin->SetZ(3).Check();
    EXPECT_EQ(Twin->GetZ().Value(), 3);
}

// Owner that lends a figure an undo manager, so that tests can count the steps a write through the
// twin records. It has to be declared before the figure and outlive it, since the figure is given
// its address.
class TOwner : public IFigureEvents {
public:
    TUndoManager* GetUndoManager() override { return &Manager; }
    void FigureChanged(TFigure*, TFigureChanges) override {}
    TUndoManager Manager;
};

// Two figures are compared by the bytes they save, which covers their contents without naming each
// value.
std::vector<std::uint8_t> CompactBytes(TFigure& Figure)
{
    TBytesStream Stream;
    Figure.SaveToStream(Stream);
    return Stream.Bytes();
}

// Gives the message as a string, so a call that wrongly succeeds shows up as an empty text in the
// comparison.
std::string ErrorOf(const ComResult<void>& Result)
{
    return Result.Failed() ? Result.Message() : "";
}

TEST_F(ShapeTwinsTest, MultipointAnswersThroughTheInterfaceAndByName)
{
    TOwner Owner;
    TShapeMultipointMZ Figure(&Owner);
    ComPtr<IShapeMultipoint> Twin = Com(Figure).As<IShapeMultipoint>();
    ASSERT_TRUE(Twin);
    // The flat array is read in pairs of X and Y: six numbers make the points (0, 0), (1, 2) and
    // (3, 4).
    PutByName(*Twin, "Points", {VarArrayOf({0, 0, 1, 2, 3, 4})}).Check();
    EXPECT_EQ(Twin->GetPointNumber().Value(), 3);
    EXPECT_EQ(CallByName(*Twin, "PointNumber").Value().AsInteger(), 3);
    // Arrays that do not convert change nothing.
    for (int caseIndex = 0;
         const Variant& Bad : {Variant(), Variant(5), VarArrayOf({}), VarArrayOf({1})}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        // The call succeeds in each case, but an empty value, a plain number, an empty array and a
        // single number without its partner all leave the three points in place.
        Twin->SetPoints(Bad).Check();
        EXPECT_EQ(Figure.PointNumber(), 3);
    }

    ComPtr<IModelPoint> P = Twin->GetPoint(1).Value();
    EXPECT_EQ(IntfToModelPoint(P).Y, 2);
    Owner.Manager.Clear();
    P->SetX(9).Check();
    EXPECT_EQ(Figure.GetPoint(1).X, 9);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
    // Three points have the indexes 0 to 2; an index outside them gives a failed result that
    // carries the index in its message.
    EXPECT_EQ(Twin->GetPoint(3).Message(), "Индекс списка слишком велик (3)");
    EXPECT_EQ(Twin->GetPoint(-1).Message(), "Индекс списка слишком велик (-1)");

    Twin->SetZ(2, 7).Check();
    PutByName(*Twin, "M", {Variant(2), Variant(8.0)}).Check();
    EXPECT_EQ(Figure.GetPointZ(2), 7);
    EXPECT_EQ(CallByName(*Twin, "M", {Variant(2)}).Value().AsDouble(), 8);
    Twin->SetPoint(0, MakeModelPointIntf({5, 6})).Check();
    EXPECT_EQ(Figure.GetPoint(0).Y, 6);

    // A count of -4 is raised to 1, so the figure is left with a point rather than emptied.
    Twin->SetPointNumber(-4).Check();
    EXPECT_EQ(Figure.PointNumber(), 1);
}

TEST_F(ShapeTwinsTest, LinestringAnswersAsMultipointThroughItsOwnTwin)
{
    TShapeLinestringM Line(nullptr);
    ComPtr<IShapeMultipoint> Twin = Com(Line).As<IShapeMultipoint>();
    ASSERT_TRUE(Twin);
    PutByName(*Twin, "Points", {VarArrayOf({0, 0, 3, 4})}).Check();
    // The arguments are X, Y, height and measure. This class has measures only, so the 2 is kept
    // and the height 1 is dropped.
    CallByName(*Twin, "AddPointZM", {Variant(6.0), Variant(8.0), Variant(1.0), Variant(2.0)})
        .Check();
    EXPECT_EQ(CallByName(*Twin, "PointNumber").Value().AsInteger(), 3);
    EXPECT_EQ(Line.GetPointM(2), 2);
    EXPECT_EQ(Twin->GetZ(2).Value(), 0);
    EXPECT_EQ(Twin->GetShapeType().Value(), 22);
    // The points (0, 0), (3, 4) and (6, 8) are 5 apart each, which makes 10.
    EXPECT_NEAR(Line.Length(false), 10, 1e-12);
}

// A value goes in only where the figure carries it, heights on the
// height-only classes included.
TEST_F(ShapeTwinsTest, AddedPointsKeepTheValuesTheFigureCarries)
{
    // M and Z are what an added point should answer for the class with this code, when it is
    // offered height 3 and measure 4.
    struct TCase {
        int Code;
        double M, Z;
    } const Cases[] = {{8, 0, 0}, {18, 4, 3}, {28, 4, 0}, {38, 0, 3},
                       {3, 0, 0}, {13, 4, 3}, {25, 4, 0}, {35, 0, 3}};
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Code);
        std::unique_ptr<TShapeFigure> Figure = CreateShapeByType(c.Code, nullptr);
        ComPtr<IDispatch> Twin = Com(*Figure);
        // Multipoints take a point index, multiparts a part and a point.
        const bool Parts = !IsMultipoint(Figure.get());
        const auto At = [&](int Index) {
            return Parts ? std::vector<Variant>{Variant(0), Variant(Index)}
                         : std::vector<Variant>{Variant(Index)};
        };
        const auto Values = [](std::vector<Variant> Args, std::initializer_list<double> More) {
            for (double v : More)
                Args.push_back(Variant(v));
            return Args;
        };
        CallByName(*Twin, "AddPointZM", Values({}, {1, 2, 3, 4})).Check();
        CallByName(*Twin, "InsertPointZM", Values(At(0), {5, 6, 3, 4})).Check();
        CallByName(*Twin, "AddPointM", Values({}, {7, 8, 9})).Check();
        // AddPointM came last and stands at Last, and the point from AddPointZM just before it, at
        // Last - 1. The total count serves as an index within part 0 because the figure has a
        // single part.
        const int Last = Figure->TotalPointNumber() - 1;
        for (int i : {0, Last - 1}) {
            SCOPED_TRACE(i);
            EXPECT_EQ(CallByName(*Twin, "M", At(i)).Value().AsDouble(), c.M) << i;
            EXPECT_EQ(CallByName(*Twin, "Z", At(i)).Value().AsDouble(), c.Z) << i;
        }
        // AddPointM gave the measure 9, which is kept only where the class has measures.
        EXPECT_EQ(CallByName(*Twin, "M", At(Last)).Value().AsDouble(), c.M ? 9 : 0);
    }
}

TEST_F(ShapeTwinsTest, MultipartAnswersThroughTheInterfaceAndByName)
{
    TOwner Owner;
    TShapePolylineMZ Figure(&Owner);
    ComPtr<IShapeMultipart> Twin = Com(Figure).As<IShapeMultipart>();
    ASSERT_TRUE(Twin);
    EXPECT_EQ(Twin->GetShapeType().Value(), 13);

    PutByName(*Twin, "Points", {VarArrayOf({0, 0, 1, 2, 3, 4})}).Check();
    EXPECT_EQ(Twin->GetPartNumber().Value(), 1);
    EXPECT_EQ(Twin->GetPartPointNumber(0).Value(), 3);
    for (int caseIndex = 0; const Variant& Bad : {Variant(), VarArrayOf({}), VarArrayOf({"x"})}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        Twin->SetPoints(Bad).Check();
        Twin->SetPartPoints(0, Bad).Check();
        EXPECT_EQ(Figure.PointNumber(), 3);
    }
    Twin->SetPartCounts(VarArrayOf({})).Check();
    EXPECT_EQ(Figure.PointNumber(), 3);
    // The counts split the three points in order: one goes to part 0, two to part 1.
    PutByName(*Twin, "PartCounts", {VarArrayOf({1, 2})}).Check();
    EXPECT_EQ(Figure.PartNumber(), 2);
    EXPECT_EQ(CallByName(*Twin, "PartPointNumber", {Variant(1)}).Value().AsInteger(), 2);
    // Part 1 gets three points in place of its two, so with the one in part 0 there are four.
    PutByName(*Twin, "PartPoints", {Variant(1), VarArrayOf({5, 5, 6, 6, 7, 7})}).Check();
    EXPECT_EQ(Twin->GetPointNumber().Value(), 4);

    // The returned value moves its vertex in one undo step.
    ComPtr<IModelPoint> P = Twin->GetPoint(1, 2).Value();
    EXPECT_EQ(IntfToModelPoint(P).X, 7);
    Owner.Manager.Clear();
    P->SetX(-1).Check();
    EXPECT_EQ(Figure.GetPoint(1, 2).X, -1);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);

    Twin->SetZ(1, 0, 11).Check();
    Twin->SetM(1, 0, 12).Check();
    EXPECT_EQ(CallByName(*Twin, "Z", {Variant(1), Variant(0)}).Value().AsDouble(), 11);
    EXPECT_EQ(Figure.GetM(1, 0), 12);
    Twin->SetPoint(0, 0, MakeModelPointIntf({8, 9})).Check();
    EXPECT_EQ(Figure.GetPoint(0, 0).Y, 9);
    Twin->SetPartNumber(1).Check();
    EXPECT_EQ(Figure.PartNumber(), 1);

    // The figure's index errors come back as error results.
    EXPECT_EQ(Twin->GetPoint(3, 0).Message(), SShapeBadPartIndex);
    // Part 0 holds a single point, so index 5 fails on the point, while the parts 3 and -1 in the
    // neighbouring checks fail on the part.
    EXPECT_EQ(ErrorOf(Twin->SetZ(0, 5, 1)), SShapeBadPointIndex);
    EXPECT_EQ(Twin->GetPartPointNumber(-1).Message(), SShapeBadPartIndex);

    // A plain polyline answers 0 for heights and ignores them.
    TShapePolyline Plain(nullptr);
    ComPtr<IShapeMultipart> PlainTwin = Com(Plain).As<IShapeMultipart>();
    PlainTwin->SetZ(0, 0, 5).Check();
    EXPECT_EQ(PlainTwin->GetZ(0, 0).Value(), 0);
    EXPECT_EQ(PlainTwin->GetM(0, 1).Value(), 0);
}

TEST_F(ShapeTwinsTest, DetachedMultiTwinsAnswerNeutrally)
{
    auto Multipoint = std::make_unique<TShapeMultipointMZ>(nullptr);
    auto Multipart = std::make_unique<TShapePolygonMZ>(nullptr);
    ComPtr<IShapeMultipoint> PointsTwin = Com(*Multipoint).As<IShapeMultipoint>();
    ComPtr<IShapeMultipart> PartsTwin = Com(*Multipart).As<IShapeMultipart>();
    // Both figures go while their twins are still held, so every call below meets a twin without a
    // figure.
    Multipoint.reset();
    Multipart.reset();

    EXPECT_EQ(PointsTwin->GetPointNumber().Value(), 0);
    EXPECT_FALSE(PointsTwin->GetPoint(0).Value());
    EXPECT_EQ(PointsTwin->GetZ(0).Value(), 0);
    for (int caseIndex = 0;
         const ComResult<void>& r :
         {PointsTwin->SetPointNumber(3), PointsTwin->SetPoints(VarArrayOf({1, 2})),
          PointsTwin->AddPointZM(1, 2, 3, 4), PointsTwin->InsertPoint(0, 1, 1),
          PointsTwin->SetM(0, 1)}) {
        // The calls in the list have all run before the first check; with no figure behind them
        // they must report success, whatever index or array they were given.
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_TRUE(r.Succeeded());
    }

    EXPECT_EQ(PartsTwin->GetPointNumber().Value(), 0);
    EXPECT_EQ(PartsTwin->GetPartNumber().Value(), 0);
    EXPECT_EQ(PartsTwin->GetPartPointNumber(0).Value(), 0);
    EXPECT_FALSE(PartsTwin->GetPoint(0, 0).Value());
    EXPECT_EQ(PartsTwin->GetM(0, 0).Value(), 0);
    for (int caseIndex = 0;
         const ComResult<void>& r :
         {PartsTwin->SetPartNumber(3), PartsTwin->SetPartCounts(VarArrayOf({1})),
          PartsTwin->SetPoints(VarArrayOf({1, 2})), PartsTwin->AddPointZM(1, 2, 3, 4),
          PartsTwin->InsertPointM(0, 0, 1, 1, 1), PartsTwin->SetZ(0, 0, 1)}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_TRUE(r.Succeeded());
    }
}

TEST_F(ShapeTwinsTest, ClientMadeMultiTwinsCreateTheirClass)
{
    // Make is a function, so each twin is created only when its row is checked. The last digit of
    // a code gives the kind and the tens give heights and measures: 3 is a plain polyline, 13 has
    // both, 23 has measures and 33 has heights. TCShapeMultipart answers 3 as well, like a
    // polyline.
    struct TCase {
        std::function<ComPtr<IShapeFigure>()> Make;
        int Code;
    } const Cases[] = {
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapeMultipoint>()); }, 8},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapeMultipointMZ>()); }, 18},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapeMultipointM>()); }, 28},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapeMultipoint_Z>()); }, 38},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapeLinestring>()); }, 2},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapeLinestringMZ>()); }, 12},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapeLinestringM>()); }, 22},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapeLinestring_Z>()); }, 32},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapeMultipart>()); }, 3},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapePolyline>()); }, 3},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapePolylineMZ>()); }, 13},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapePolylineM>()); }, 23},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapePolyline_Z>()); }, 33},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapePolygon>()); }, 5},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapePolygonMZ>()); }, 15},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapePolygonM>()); }, 25},
        {[] { return ComPtr<IShapeFigure>(CreateComObject<TCShapePolygon_Z>()); }, 35},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(c.Make()->GetShapeType().Value(), c.Code);
    }
}

TEST_F(ShapeTwinsTest, PolylineAndPolygonAnswerThroughTheInterfaceAndByName)
{
    TShapePolyline Line(nullptr);
    // The segments measure 5 and 6, together 11. Without heights the 3D length is the same.
    Line.SetAllPoints(TModelPointDynArray{{0, 0}, {3, 4}, {3, 10}});
    ComPtr<IShapePolyline> LineTwin = Com(Line).As<IShapePolyline>();
    ASSERT_TRUE(LineTwin);
    EXPECT_FALSE(Com(Line).As<IShapePolygon>());
    EXPECT_DOUBLE_EQ(LineTwin->GetLength().Value(), 11);
    EXPECT_DOUBLE_EQ(CallByName(*LineTwin, "Length").Value().AsDouble(), 11);
    EXPECT_DOUBLE_EQ(CallByName(*LineTwin, "Length3D").Value().AsDouble(), 11);
    // The multipart members come along by name.
    EXPECT_EQ(CallByName(*LineTwin, "PointNumber").Value().AsInteger(), 3);

    TOwner Owner;
    TShapePolygon Square(&Owner);
    // Four points are given without repeating the first, and the perimeter of 40 includes the
    // closing edge.
    Square.SetAllPoints(TModelPointDynArray{{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    ComPtr<IShapePolygon> Twin = Com(Square).As<IShapePolygon>();
    ASSERT_TRUE(Twin);
    EXPECT_FALSE(Com(Square).As<IShapePolyline>());
    EXPECT_DOUBLE_EQ(Twin->GetSquare().Value(), 100);
    EXPECT_DOUBLE_EQ(CallByName(*Twin, "Perimeter").Value().AsDouble(), 40);
    EXPECT_DOUBLE_EQ(CallByName(*Twin, "Perimeter3D").Value().AsDouble(), 40);
    EXPECT_DOUBLE_EQ(CallByName(*Twin, "Square").Value().AsDouble(), 100);

    // A square is already simple; a crossing ring is rebuilt.
    const auto Before = CompactBytes(Square);
    EXPECT_FALSE(CallByName(*Twin, "Simplify").Value().AsBoolean());
    EXPECT_EQ(CompactBytes(Square), Before);
    // The ring crosses itself at (5, 5). Simplify splits it there into two triangles with base 10
    // and height 5, each with an area of 25, so the total is 50.
    Twin->SetPoints(VarArrayOf({0, 0, 10, 10, 10, 0, 0, 10})).Check();
    EXPECT_TRUE(Twin->Simplify().Value());
    EXPECT_EQ(Square.PartNumber(), 2);
    EXPECT_DOUBLE_EQ(Twin->GetSquare().Value(), 50);
}

// Arguments typed as an interface take the object of a Variant, whatever
// interface the caller holds it by; an object without that interface is a
// type mismatch and changes nothing.
TEST_F(ShapeTwinsTest, TypedInterfaceArgumentsByName)
{
    TShapePolygon Square(nullptr);
    Square.SetAllPoints(TModelPointDynArray{{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    TShapePolygon Target(nullptr);
    Target.SetAllPoints(TModelPointDynArray{{0, 0}, {0, 1}, {1, 1}});
    ComPtr<IDispatch> TargetTwin = Com(Target);
    ComPtr<IDispatch> SquareTwin = Com(Square);
    ASSERT_TRUE(CallByName(*TargetTwin, "Assign", {VariantFromInterface(SquareTwin)}).Succeeded());
    EXPECT_EQ(Target.PointNumber(), 4);

    auto Point = TShapePoint::CreateNew({0, 0});
    // The class name is needed: the variable declared here hides the fixture's function of the
    // same name.
    ComPtr<IShapePoint> PointTwin = ShapeTwinsTest::PointTwin(*Point);
    ComPtr<IModelPoint> Place = MakeModelPointIntf({5, 6});
    PutByName(*PointTwin, "Position", {VariantFromInterface(Place.As<IDispatch>())}).Check();
    EXPECT_EQ(Point->PositionX(), 5);
    TDispArgs ByRef{VariantFromInterface(MakeModelPointIntf({7, 8}))};
    InvokeByName(*PointTwin, "Position", DISPATCH_PROPERTYPUTREF, ByRef).Check();
    EXPECT_EQ(Point->PositionY(), 8);

    // Each row offers an argument that is not the interface the member wants: a shape where a
    // point value belongs, a point value where a figure belongs, and a number.
    struct TCase {
        const char* Name;
        IDispatch& Object;
        const char* Member;
        TInvokeKind Kind;
        Variant Argument;
    } const Mismatches[] = {
        {"figure for a point", *PointTwin, "Position", DISPATCH_PROPERTYPUT,
         VariantFromInterface(SquareTwin)},
        {"point for a figure", *TargetTwin, "Assign", DISPATCH_METHOD, VariantFromInterface(Place)},
        {"number for a figure", *TargetTwin, "Assign", DISPATCH_METHOD, Variant(3)},
    };
    for (const TCase& c : Mismatches) {
        SCOPED_TRACE(c.Name);
        TDispArgs Args{c.Argument};
        EXPECT_EQ(InvokeByName(c.Object, c.Member, c.Kind, Args).Code(), DISP_E_TYPEMISMATCH);
    }
    EXPECT_EQ(Point->PositionX(), 7);
    EXPECT_EQ(Target.PointNumber(), 4);
}

// Heights count in the 3D lengths wherever the figure carries them, and the
// appenders keep every value the figure carries.
TEST_F(ShapeTwinsTest, HeightsAndMeasuresFollowTheFigureClass)
{
    // Neighbouring points lie 4 apart. Heights 0, 3, 0 turn each line segment into a slope of
    // length 5, so a line grows from 8 to 10; heights 0, 3, 3, 0 do this to two of the four ring
    // edges, so 16 becomes 5 + 4 + 5 + 4 = 18.
    struct TCase {
        int Code;
        double Length3D;
    } const Lines[] = {{3, 8}, {13, 10}, {23, 8}, {33, 10}},
            Rings[] = {{5, 16}, {15, 18}, {25, 16}, {35, 18}};
    for (const TCase& c : Lines) {
        SCOPED_TRACE(c.Code);
        auto Figure = CreateShapeByType(c.Code, nullptr);
        auto& Line = dynamic_cast<TShapeMultipart&>(*Figure);
        Line.SetAllPointsMZ(TModelPointDynMatrix{{{0, 0}, {4, 0}, {8, 0}}}, TDoubleDynMatrix{},
                            Line.HasZ() ? TDoubleDynMatrix{{0, 3, 0}} : TDoubleDynMatrix{});
        ComPtr<IShapePolyline> Twin = Com(Line).As<IShapePolyline>();
        ASSERT_TRUE(Twin);
        EXPECT_DOUBLE_EQ(Twin->GetLength().Value(), 8);
        EXPECT_DOUBLE_EQ(Twin->GetLength3D().Value(), c.Length3D);
    }
    for (const TCase& c : Rings) {
        SCOPED_TRACE(c.Code);
        auto Figure = CreateShapeByType(c.Code, nullptr);
        auto& Ring = dynamic_cast<TShapeMultipart&>(*Figure);
        Ring.SetAllPointsMZ(TModelPointDynMatrix{{{0, 0}, {0, 4}, {4, 4}, {4, 0}}},
                            TDoubleDynMatrix{},
                            Ring.HasZ() ? TDoubleDynMatrix{{0, 3, 3, 0}} : TDoubleDynMatrix{});
        ComPtr<IShapePolygon> Twin = Com(Ring).As<IShapePolygon>();
        ASSERT_TRUE(Twin);
        EXPECT_DOUBLE_EQ(Twin->GetPerimeter().Value(), 16);
        EXPECT_DOUBLE_EQ(Twin->GetPerimeter3D().Value(), c.Length3D);
    }

    for (int Code : {3, 13, 23, 33, 5, 15, 25, 35}) {
        SCOPED_TRACE(Code);
        auto Figure = CreateShapeByType(Code, nullptr);
        auto& Parts = dynamic_cast<TShapeMultipart&>(*Figure);
        // The appended and inserted points are offered height 7 and measure 8; a class that lacks
        // one of them must answer 0 for it.
        const double Z = Parts.HasZ() ? 7 : 0, M = Parts.HasM() ? 8 : 0;
        ComPtr<IShapeMultipart> Twin = Com(Parts).As<IShapeMultipart>();
        // The count before the append is the index the new point will get.
        const int Last = Parts.PartPointNumber(0);
        Twin->AddPointZM(9, 9, 7, 8).Check();
        EXPECT_EQ(Twin->GetZ(0, Last).Value(), Z);
        EXPECT_EQ(Twin->GetM(0, Last).Value(), M);
        Twin->InsertPointZM(0, 0, 1, 1, 7, 8).Check();
        EXPECT_EQ(Parts.GetPoint(0, 0).X, 1);
        EXPECT_EQ(Twin->GetZ(0, 0).Value(), Z);
        EXPECT_EQ(Twin->GetM(0, 0).Value(), M);
        Twin->AddPointM(5, 5, 6).Check();
        // The insertion at the front moved the first appended point to Last + 1, so the new one
        // stands at Last + 2.
        EXPECT_EQ(Twin->GetM(0, Last + 2).Value(), Parts.HasM() ? 6 : 0);
    }
}

TEST_F(ShapeTwinsTest, DetachedPolylineAndPolygonTwinsAnswerNeutrally)
{
    auto Line = std::make_unique<TShapePolylineMZ>(nullptr);
    auto Ring = std::make_unique<TShapePolygon_Z>(nullptr);
    ComPtr<IShapePolyline> LineTwin = Com(*Line).As<IShapePolyline>();
    ComPtr<IShapePolygon> RingTwin = Com(*Ring).As<IShapePolygon>();
    Line.reset();
    Ring.reset();

    for (int caseIndex = 0;
         const ComResult<double>& r :
         {LineTwin->GetLength(), LineTwin->GetLength3D(), RingTwin->GetPerimeter(),
          RingTwin->GetPerimeter3D(), RingTwin->GetSquare()}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        ASSERT_TRUE(r.Succeeded());
        EXPECT_EQ(r.Value(), 0);
    }
    // With no figure there is nothing to rebuild, so Simplify answers false as it does for a
    // simple ring.
    EXPECT_FALSE(RingTwin->Simplify().Value());
    EXPECT_TRUE(RingTwin->InsertPointZM(0, 0, 1, 1, 1, 1).Succeeded());
    EXPECT_EQ(CallByName(*LineTwin, "Length").Value().AsDouble(), 0);
}

// A figure read back through its own twin's interfaces is the same figure.
// Every collection class answers through the collection twin.
TEST_F(ShapeTwinsTest, CollectionAnswersThroughTheInterfaceAndByName)
{
    for (int Code : {6, 9, 16, 19, 26, 29, 36, 39, 40}) {
        SCOPED_TRACE(Code);
        std::unique_ptr<TShapeFigure> Figure = CreateShapeByType(Code, nullptr);
        // The static cast relies on every code in the list building a collection; a code of
        // another kind added here would break it.
        auto& Collection = static_cast<TShapeCollection&>(*Figure);
        // The collection gets a polygon of its own dimension; the remainder by 4 keeps the
        // dimension within the four that the polygon codes have.
        Collection.AddShape(
            CreateShapeByType(ShapeTypeOf(stPolygon, ShapeTypeDimension(Code) % 4), nullptr));
        ComPtr<IShapeFigure> Twin = Com(*Figure).As<IShapeFigure>();
        ASSERT_TRUE(Twin);
        EXPECT_EQ(Twin->GetShapeType().Value(), Code);
        EXPECT_EQ(CallByName(*Twin, "ShapeType").Value().AsInteger(), Code);
        EXPECT_EQ(Twin->GetHasZ().Value(), Figure->HasZ());

        ComPtr<IShapeFigure> Copy = Twin->CloneShape().Value();
        ASSERT_TRUE(Copy);
        EXPECT_EQ(Copy->GetShapeType().Value(), Code);
    }
    ComPtr<IShapeFigure> Made = CreateComObject<TCShapeCollection>();
    EXPECT_EQ(Made->GetShapeType().Value(), 9);
}

TEST_F(ShapeTwinsTest, ShapeFromInterfaceCopiesEveryKind)
{
    for (int Code : {1, 11, 21, 31, 2, 12, 22, 32, 8, 18, 28, 38, 3, 5, 13, 15, 23, 25, 33, 35}) {
        SCOPED_TRACE(Code);
        std::unique_ptr<TShapeFigure> Source = CreateShapeByType(Code, nullptr);
        const bool M = Source->HasM(), Z = Source->HasZ();
        // Each family is filled through its own class. A figure outside the three ends in the last
        // branch, where the dynamic cast to a reference throws.
        if (auto* Point = dynamic_cast<TShapePoint*>(Source.get())) {
            Point->SetPosition({1, 2});
            Point->SetM(3);
            Point->SetZ(4);
        } else if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(Source.get())) {
            Multipoint->SetAllPointsMZ({{1, 2}, {3, 4}},
                                       M ? TDoubleDynArray{5, 6} : TDoubleDynArray{},
                                       Z ? TDoubleDynArray{7, 8} : TDoubleDynArray{});
        } else {
            auto& Multipart = dynamic_cast<TShapeMultipart&>(*Source);
            // The middle part is empty, so the copy must also keep a part without points, and the
            // measures and heights stay lined up by part.
            Multipart.SetAllPointsMZ(TModelPointDynMatrix{{{1, 2}, {3, 4}, {5, 6}}, {}, {{7, 8}}},
                                     M ? TDoubleDynMatrix{{1, 2, 3}, {}, {4}} : TDoubleDynMatrix{},
                                     Z ? TDoubleDynMatrix{{5, 6, 7}, {}, {8}} : TDoubleDynMatrix{});
        }
        std::unique_ptr<TShapeFigure> Copy = ShapeFromInterface(Com(*Source).As<IShapeFigure>());
        ASSERT_TRUE(Copy);
        EXPECT_EQ(Copy->ClassType(), Source->ClassType());
        EXPECT_EQ(Copy->GetShapeType(), Code);
        EXPECT_EQ(Copy->GetUndoManager(), nullptr);
        EXPECT_EQ(CompactBytes(*Copy), CompactBytes(*Source));
    }
    // Null gives null without an exception, unlike the two refusals below.
    EXPECT_FALSE(ShapeFromInterface(nullptr));

    // A collection's members do not reach automation: nothing is made.
    auto Collection = std::make_unique<TShapeCollection>(nullptr);
    // The test fails if the call returns, as ADD_FAILURE is reached only then; an exception of an
    // unrelated type is not caught here and fails the test too.
    try {
        ShapeFromInterface(Com(*Collection).As<IShapeFigure>());
        ADD_FAILURE() << "no exception";
    } catch (const EShapeError& E) {
        EXPECT_STREQ(E.what(), SShapeUnsupportedFormat);
    }

    // A detached twin tells no code: nothing is made.
    auto Gone = std::make_unique<TShapePolygon>(nullptr);
    ComPtr<IShapeFigure> Twin = Com(*Gone).As<IShapeFigure>();
    // A detached twin answers 0 as its type, and 0 names no shape that could be made, so it is
    // refused like the collection.
    Gone.reset();
    try {
        ShapeFromInterface(Twin);
        ADD_FAILURE() << "no exception";
    } catch (const EShapeError& E) {
        EXPECT_STREQ(E.what(), SShapeUnsupportedFormat);
    }
}

} // namespace
} // namespace ovl::test
