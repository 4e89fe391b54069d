// The inspector rows of points and multipoints: which rows, their captions
// and ids, the edits they make (one undo step each) and what they flash.

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/gui/ShapeMultipointGui.h"
#include "shapes/gui/ShapePointGui.h"
#include "shapes/gui/ShapePropertyIds.h"
#include "shapes/gui/tests/ShapeGuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {

namespace {

// Copies of the fields to compare, so that a whole list can be set against a table.
struct TRowView {
    std::string Name;
    int32_t Id;
    int32_t Id2;
    int AdjustPoint;
};

// Reads the direct rows and does not descend into their sub-rows.
std::vector<TRowView> RowsOf(const TProperties& Rows)
{
    std::vector<TRowView> Result;
    for (int I = 0; I < Rows.Count(); ++I) {
        const TProperty* P = Rows.Properties(I);
        Result.push_back({P->Name(), P->Id(), P->Id2(), P->AdjustPoint()});
    }
    return Result;
}

/// The sub-rows of the geometry group.
TProperties& Geometry(TProperties& Root)
{
    // Looks for the group by its id and not by its caption. The sub-rows returned belong to Root
    // and last as long as its rows do.
    TProperty* Main = Root.Find({ShapePropertyId(spiGeometry)});
    EXPECT_NE(Main, nullptr);
    return *Main->GetSubProperties();
}

// Picks the class by shape type code: 31 adds a height, 21 a measure and 11 both, while other
// codes, such as 1, give the plain point. The figures have no owner, so they suit tests that only
// read rows.
std::unique_ptr<TShapePoint> MakePoint(TShapeType Code)
{
    switch (Code) {
    case 31:
        return std::make_unique<TShapePoint_Z>(nullptr);
    case 21:
        return std::make_unique<TShapePointM>(nullptr);
    case 11:
        return std::make_unique<TShapePointMZ>(nullptr);
    default:
        return std::make_unique<TShapePoint>(nullptr);
    }
}

// Fixture for points and multipoints. Edits go through the figure's own SetProperty, so the tests
// also cover the way from the figure to its inspector companion.
class ShapeRowsTest : public ::testing::Test {
protected:
    // The companions and the row ids exist only after the start-up, and the tests look rows up by
    // those ids.
    void SetUp() override { StartShapeGuiUnits(); }

    /// Writes a value to the row the way the editor does, then hands it on.
    bool Apply(TFigure& Figure, TProperty& Row) { return Figure.SetProperty(&View, Row); }

    TFakeMapView View;
    TRootProperties Root;
    TShapeGuiOwner Owner;
};

} // namespace

TEST_F(ShapeRowsTest, PointRowsFollowTheCodeAndTheViewsAxisNames)
{
    struct TCase {
        TShapeType Code;
        TModelUnit Unit;
        std::vector<std::string> Names;
    };
    // The unit changes the caption of the position row alone. When both extra rows are present,
    // the height comes before the measure.
    const TCase Cases[] = {
        {1, muUnknown, {"Координата X, Y"}},
        {1, muDegrees, {"Долгота, Шир"}},
        {31, muUnknown, {"Координата X, Y", "Координата Z"}},
        {21, muUnknown, {"Координата X, Y", "Мера"}},
        {11, muUnknown, {"Координата X, Y", "Координата Z", "Мера"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(int(C.Code));
        TRootProperties Rows;
        // Set before GetProperties, which builds the captions from the view's unit.
        View.Transformator.Unit = C.Unit;
        auto Figure = MakePoint(C.Code);
        TShapePoint* Point = Figure.get();
        Point->SetPosition({3, 4});
        Point->GetProperties(&View, Rows, 0);
        ASSERT_EQ(Rows.Count(), 1);
        EXPECT_EQ(Rows.Properties(0)->Name(), "Геометрия");
        std::vector<std::string> Names;
        for (const TRowView& R : RowsOf(Geometry(Rows)))
            Names.push_back(R.Name);
        EXPECT_EQ(Names, C.Names);
        auto* Row = dynamic_cast<TPropertyPoint*>(Geometry(Rows).Properties(0));
        ASSERT_NE(Row, nullptr);
        // The row shows the model coordinates unchanged, with no turn of the Y sign.
        EXPECT_EQ(Row->Point().X, 3);
        EXPECT_EQ(Row->Point().Y, 4);
    }
}

TEST_F(ShapeRowsTest, ANewObjectGetsNoRows)
{
    TShapePoint Point(nullptr);
    TShapeMultipoint Multipoint(nullptr);
    // The flag for a new object suppresses even the geometry group, so Root stays empty for both
    // figures.
    Point.GetProperties(&View, Root, gpoNewObject);
    Multipoint.GetProperties(&View, Root, gpoNewObject);
    EXPECT_EQ(Root.Count(), 0);
}

TEST_F(ShapeRowsTest, PointRowsEditThePointInOneStepEach)
{
    TShapePointMZ Point(&Owner);
    // Rows can be listed without a view; the edits below are then applied with one.
    Point.GetProperties(nullptr, Root, 0);
    TProperties& Rows = Geometry(Root);
    auto* Position = static_cast<TPropertyPoint*>(Rows.Find({ShapePropertyId(spiPoint)}));
    auto* Height = static_cast<TPropertyDouble*>(Rows.Find({ShapePropertyId(spiHeight)}));
    auto* Measure = static_cast<TPropertyDouble*>(Rows.Find({ShapePropertyId(spiMeasure)}));
    // A row that was not found stays null through the casts above, so this check stops the test
    // before it is used.
    ASSERT_TRUE(Position && Height && Measure);

    Position->SetPoint({5, 6});
    EXPECT_TRUE(Apply(Point, *Position));
    Height->SetValue(7);
    EXPECT_TRUE(Apply(Point, *Height));
    Measure->SetValue(8);
    EXPECT_TRUE(Apply(Point, *Measure));
    EXPECT_TRUE(SamePoint(Point.Position(), {5, 6}));
    EXPECT_EQ(Point.GetZ(), 7);
    EXPECT_EQ(Point.GetM(), 8);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 3);

    // A coordinate the row shows as none keeps its value.
    Position->SetAllowNone(true);
    Position->SetPoint({9, 10});
    // The position is (5, 6) by now. With X marked as none, the 9 is ignored and the 10 is taken,
    // which gives (5, 10).
    Position->SetNoneX(true);
    EXPECT_TRUE(Apply(Point, *Position));
    EXPECT_TRUE(SamePoint(Point.Position(), {5, 10}));

    TRootProperties Other;
    // A single point has no point count, so a row with that id is refused and the call returns
    // false.
    TProperty* Foreign = Other.AddInteger("x", 1, {ShapePropertyId(spiPointCount)});
    EXPECT_FALSE(Apply(Point, *Foreign));
}

TEST_F(ShapeRowsTest, MultipointRowsStandForTheirPoints)
{
    // The measures come before the heights: {10, 20} are measures and {30, 40} heights, as the
    // value 40 checked at the end confirms.
    auto M = TShapeMultipointMZ::CreateNewMZ({{1, 2}, {3, 4}}, {10, 20}, {30, 40});
    M->GetProperties(&View, Root, 0);
    const int Count = ShapePropertyId(spiPointCount), Point = ShapePropertyId(spiPoint),
              Z = ShapePropertyId(spiHeight), Ms = ShapePropertyId(spiMeasure);
    // The count comes first and has no handle (-1). Then each point gives its position, height and
    // measure in turn. The second id and the handle are both the point's index from 0, while
    // captions count from 1. Multipoint handles are numbered one per point, unlike those of a
    // multipart.
    const std::vector<TRowView> Expected = {
        {"Число точек", Count, 0, -1}, {"Точка 1: X, Y", Point, 0, 0}, {"Точка 1: Z", Z, 0, 0},
        {"Точка 1: Мера", Ms, 0, 0},   {"Точка 2: X, Y", Point, 1, 1}, {"Точка 2: Z", Z, 1, 1},
        {"Точка 2: Мера", Ms, 1, 1},
    };
    const std::vector<TRowView> Rows = RowsOf(Geometry(Root));
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(Rows.size(), Expected.size());
    for (std::size_t I = 0; I < Rows.size(); ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(Rows[I].Name, Expected[I].Name);
        EXPECT_EQ(Rows[I].Id, Expected[I].Id);
        EXPECT_EQ(Rows[I].Id2, Expected[I].Id2);
        EXPECT_EQ(Rows[I].AdjustPoint, Expected[I].AdjustPoint);
    }
    auto* CountRow = static_cast<TPropertyInteger*>(Geometry(Root).Properties(0));
    EXPECT_EQ(CountRow->Value(), 2);
    EXPECT_EQ(CountRow->MinValue(), 1);
    // With three rows per point after the count, index 5 is 1 + 3 * 1 + 1, the height of the
    // second point.
    EXPECT_EQ(static_cast<TPropertyDouble*>(Geometry(Root).Properties(5))->Value(), 40);
}

TEST_F(ShapeRowsTest, MultipointRowsEditTheirPoint)
{
    TShapeMultipointMZ M(&Owner);
    M.SetAllPointsMZ({{1, 2}, {3, 4}}, {10, 20}, {30, 40});
    // Filling in the points must not count among the three edits below.
    Owner.Manager.Clear();
    M.GetProperties(&View, Root, 0);
    TProperties& Rows = Geometry(Root);
    // The second id selects the point, so all three rows belong to the point at index 1.
    auto* P = static_cast<TPropertyPoint*>(Rows.Find({ShapePropertyId(spiPoint), 1}));
    auto* Z = static_cast<TPropertyDouble*>(Rows.Find({ShapePropertyId(spiHeight), 1}));
    auto* Ms = static_cast<TPropertyDouble*>(Rows.Find({ShapePropertyId(spiMeasure), 1}));
    ASSERT_TRUE(P && Z && Ms);
    P->SetPoint({7, 8});
    Z->SetValue(-1);
    Ms->SetValue(-2);
    EXPECT_TRUE(Apply(M, *P));
    EXPECT_TRUE(Apply(M, *Z));
    EXPECT_TRUE(Apply(M, *Ms));
    EXPECT_TRUE(SamePoint(M.GetPoint(1), {7, 8}));
    // The neighbouring point must stay as it was.
    EXPECT_TRUE(SamePoint(M.GetPoint(0), {1, 2}));
    EXPECT_EQ(M.GetPointZ(1), -1);
    EXPECT_EQ(M.GetPointM(1), -2);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 3);
}

TEST_F(ShapeRowsTest, AGrownPointCountZigzagsRightOfTheBounds)
{
    TShapeMultipoint M(&Owner);
    M.SetAllPoints(TModelPointDynArray{{0, 10}, {4, 2}});
    Owner.Manager.Clear();
    M.GetProperties(&View, Root, 0);
    auto* Count = static_cast<TPropertyInteger*>(Geometry(Root).Properties(0));
    Count->SetValue(5);
    EXPECT_TRUE(Apply(M, *Count));

    // The new points start from the corner with the largest X and the smallest Y, here (4, 2), and
    // are spaced by this step.
    const double S = 3 * View.Transformator.DeltaModelPixels(TModelPoint{4, 2});
    // With a step of 0 the new points would all fall on the corner and the pattern would prove
    // nothing.
    ASSERT_GT(S, 0);
    // Growing from 2 to 5 adds three points, at one, two and three steps to the right. Their Y
    // alternates between the corner's and one step above it.
    const TModelPointDynArray Expected = {
        {0, 10}, {4, 2}, {4 + S, 2}, {4 + 2 * S, 2 + S}, {4 + 3 * S, 2}};
    ASSERT_EQ(M.PointNumber(), 5);
    for (int I = 0; I < 5; ++I) {
        EXPECT_DOUBLE_EQ(M.GetPoint(I).X, Expected[I].X) << I;
        EXPECT_DOUBLE_EQ(M.GetPoint(I).Y, Expected[I].Y) << I;
    }
    ASSERT_EQ(Owner.Manager.GetUndoCount(), 1);
    // A single undo removes all three new points.
    Owner.Manager.Undo(1);
    EXPECT_EQ(M.PointNumber(), 2);

    // The same count records nothing; points grown out of none stay at 0.
    Count->SetValue(2);
    EXPECT_TRUE(Apply(M, *Count));
    // The undo emptied the history, and applying the count the figure already has is accepted
    // without adding a step.
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
    // With no points left there are no bounds to lay the new ones out from, so they are all put at
    // the origin.
    M.SetPointNumber(0);
    Count->SetValue(2);
    EXPECT_TRUE(Apply(M, *Count));
    EXPECT_TRUE(SamePoint(M.GetPoint(1), {0, 0}));
}

TEST_F(ShapeRowsTest, VertexRowsFlashTheirHandle)
{
    auto M = TShapeMultipointMZ::CreateNewMZ({{1, 2}, {3, 4}}, {10, 20}, {30, 40});
    M->GetProperties(&View, Root, 0);
    TProperties& Rows = Geometry(Root);
    // The three rows of a vertex flash the same handle, since they share the point's index.
    for (int Kind : {spiPoint, spiHeight, spiMeasure}) {
        SCOPED_TRACE(Kind);
        // Cleared on each pass, so that a flash from the previous kind cannot satisfy the check.
        View.FlashedHandles.clear();
        M->FlashProperty(&View, *Rows.Find({ShapePropertyId(TShapePropertyIdIndex(Kind)), 1}));
        EXPECT_EQ(View.FlashedFigure, M.get());
        EXPECT_EQ(View.FlashedHandles, std::vector<int>{1});
    }
    View.FlashedHandles.clear();
    // The count row stands for no vertex and has no handle to flash.
    M->FlashProperty(&View, *Rows.Properties(0)); // the count
    // Without a view the call does nothing, even for a row that has a handle.
    M->FlashProperty(nullptr, *Rows.Properties(1));
    EXPECT_TRUE(View.FlashedHandles.empty());

    // A point's own rows show nothing.
    TShapePoint Point(nullptr);
    TRootProperties PointRows;
    Point.GetProperties(&View, PointRows, 0);
    Point.FlashProperty(&View, *Geometry(PointRows).Properties(0));
    EXPECT_TRUE(View.FlashedHandles.empty());
}

// Does not use the fixture, so it has to start the units itself before it reads the table.
TEST(ShapesUnit, TakesItsIdsAndBindsTheCompanions)
{
    StartShapeGuiUnits();
    const TShapePropertyIds& Ids = ShapePropertyIds();
    // The ids are taken from the counter one after another in table order, so they are
    // consecutive: position 6 holds the first id plus 6.
    for (int I = 1; I < ShapePropertyIdCount; ++I)
        EXPECT_EQ(Ids[I], Ids[0] + I);
    // A table whose unit was not initialised holds 0 throughout and would fail here.
    EXPECT_GT(Ids[0], 0);
    TShapePointM Point(nullptr);
    TShapeLinestring_Z Line(nullptr);
    EXPECT_NE(dynamic_cast<TShapePointGui*>(&Point.Gui()), nullptr);
    // A linestring is served by the multipoint companion, or one derived from it.
    EXPECT_NE(dynamic_cast<TShapeMultipointGui*>(&Line.Gui()), nullptr);
    // Shapes without rows of their own still flash their vertex rows.
    EXPECT_EQ(FindFigureGuiClass(&TShapeFigure::StaticClass()), &TShapeFigureGui::StaticClass());
}

} // namespace ovl::test
