// The multipart list rows: which rows each kind of rib display gives, their
// values and handles, and the edits the rows make, each one undo step.

#include "shapes/gui/ShapeMultipartRows.h"

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "controls/inspector/PropertyTextRows.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/gui/tests/ShapeGuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

// Fixture that lists the rows of one multipart figure into Root, lets a test change a row's value,
// and hands that row to CustomSetProperty. Building the list and applying a row are separate
// steps, so a value set on a row does not reach the figure before Apply.
class ShapeMultipartRowsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        StartShapeGuiUnits();
        // Must follow the start-up: the shapes' ids are all 0 until their unit is initialised.
        Ids = MultipartListIds();
    }

    // Held owns the figure, so a second Make in one test destroys the earlier figure and leaves
    // references to it dangling.
    template <class T> T& Make(const TModelPointDynMatrix& Parts)
    {
        Held = MakeMultipart<T>(Owner, Parts);
        return static_cast<T&>(*Held);
    }
    // Empties Root first, so rows obtained from an earlier List are gone after this call. The rows
    // hang under a single group row, and the result is that group's sub-rows.
    TProperties& List(TShapeMultipart& Shape, TPolyLinePropsKind Kind, bool SimpleLine = false)
    {
        Root.Clear();
        CustomGetPropertyList(Shape, saXright_Yup, Root, Kind, SimpleLine, "X", "Y", "dX, dY",
                              "dY");
        EXPECT_EQ(Root.Count(), 1);
        return *Root.Properties(0)->GetSubProperties();
    }
    /// The rows of the list as names, depth first.
    std::vector<std::string> Names(const TProperties& Rows)
    {
        std::vector<std::string> Result;
        Rows.ForEach([&](TProperty* P, void*) { Result.push_back(P->Name()); }, nullptr, true);
        return Result;
    }
    // The ids left at 0 pick the first item: Row(Ids.Length) is the length of the first rib.
    template <class R = TProperty>
    R& Row(std::int32_t Id, std::int32_t Id2 = 0, std::int32_t Id3 = 0)
    {
        TProperty* P = Root.Find({Id, Id2, Id3}, nullptr, false, true);
        EXPECT_NE(P, nullptr) << Id << " " << Id2 << " " << Id3;
        return *dynamic_cast<R*>(P);
    }
    // The result tells whether the row's id was one that the figure's rows edit; a foreign row
    // gives false.
    bool Apply(TShapeMultipart& Shape, TProperty& Prop)
    {
        return CustomSetProperty(Shape, &View, Prop);
    }
    // The step by which newly made points are spaced, three times DeltaModelPixels at At. The
    // tests pass the corner with the largest X and the smallest Y of the existing points, because
    // new points are laid out from there.
    double S(const TModelPoint& At) { return 3 * View.Transformator.DeltaModelPixels(At); }

    // Declared before Held so that it outlives the figure, which reports to it.
    TShapeGuiOwner Owner;
    std::unique_ptr<TShapeMultipart> Held;
    TFakeMapView View;
    TRootProperties Root;
    TMultipartListIds Ids{};
};

} // namespace

TEST_F(ShapeMultipartRowsTest, CoordinatesOnlyGiveNoRibRows)
{
    auto& Line = Make<TShapePolyline>({{{0, 0}, {1, 0}, {1, 1}}});
    TProperties& Rows = List(Line, ppXY);
    EXPECT_EQ(Names(Rows),
              (std::vector<std::string>{"Число контуров", "Число точек", "Точка 1: X, Y",
                                        "Точка 2: X, Y", "Точка 3: X, Y"}));
    // A polyline part cannot go below two points.
    EXPECT_EQ(Row<TPropertyInteger>(Ids.PointCount).MinValue(), 2);
    // Vertices take every second handle of a part, so the vertex at index 2 has handle 2 * 2 = 4.
    EXPECT_EQ(Row(Ids.Point, 2).AdjustPoint(), 4);

    // A simple line loses the part count row, which leaves the point count in front. Listing again
    // empties Root, so Rows must not be used from here on.
    EXPECT_EQ(Names(List(Line, ppXY, true)).front(), "Число точек");
    // Without this the group of the previous list would still be counted below.
    Root.Clear();
    // Kind 0 asks for neither coordinates nor ribs, and then not even the group row is added.
    CustomGetPropertyList(Line, saXright_Yup, Root, 0, false, "X", "Y", "dX", "dY");
    EXPECT_EQ(Root.Count(), 0);
}

TEST_F(ShapeMultipartRowsTest, SeveralPartsGetLabelsAndTheirHandles)
{
    auto& Polygon =
        Make<TShapePolygon>({{{0, 0}, {4, 0}, {4, 4}}, {{10, 10}, {12, 10}, {12, 12}, {10, 12}}});
    List(Polygon, ppXY);
    TProperty& Second = Row(Ids.PartLabel, 1);
    EXPECT_EQ(Second.Name(), "Контур 2");
    EXPECT_EQ(Second.AdjustPoint(), 7); // 2 * 3 + 1 handles of the first part
    // The second id of a point row runs on through the parts: 4 is the second vertex of the second
    // part, whose handles start at 7, giving 7 + 2 * 1 = 9.
    EXPECT_EQ(Row(Ids.Point, 4).AdjustPoint(), 9);
    const TProperties& Rows = *Second.SubPropertiesIfAny();
    EXPECT_EQ(Rows.Properties(0)->Name(), "Число точек");
    // A polygon part needs at least three points, one more than a polyline part.
    EXPECT_EQ(static_cast<TPropertyInteger*>(Rows.Properties(0))->MinValue(), 3);
    // The part's point count shares the handle of the part's label, which is also that of its
    // first vertex.
    EXPECT_EQ(Rows.Properties(0)->AdjustPoint(), 7);
}

TEST_F(ShapeMultipartRowsTest, RibsShowTheirAzimuthClockwiseFromY)
{
    struct TCase {
        TModelPoint End;
        double Degrees;
    };
    // The ends are seen from the origin. The angle runs from 0 up to 360 degrees, so a rib to the
    // left gives 270 and not -90, and a rib of no length gives 0.
    const TCase Cases[] = {{{0, 2}, 0}, {{2, 0}, 90}, {{0, -2}, 180}, {{-2, 0}, 270}, {{0, 0}, 0}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Degrees);
        auto& Line = Make<TShapePolyline>({{{0, 0}, C.End}});
        TProperties& Rows = List(Line, ppAngle);
        // The row holds radians, while the cases are written in degrees.
        EXPECT_NEAR(Row<TPropertyAngle>(Ids.Angle, 0).Radians(), C.Degrees * std::numbers::pi / 180,
                    1e-12);
        EXPECT_NEAR(Row(Ids.Length, 0).AsDouble(), std::hypot(C.End.X, C.End.Y), 1e-12);
        // The last point of an open part has no rib; its first point row stays.
        EXPECT_EQ(Rows.Find({Ids.Length, 1}), nullptr);
        EXPECT_EQ(Names(Rows)[1], "Число точек");
        EXPECT_EQ(Names(Rows)[2], "Ребро 1");
    }
}

// Each case starts at (1, 1), edits one row of the only rib and checks that the start stays where
// it was while the end moves.
TEST_F(ShapeMultipartRowsTest, RibEditsMoveTheRibsEnd)
{
    using TEdit = std::function<TProperty&(ShapeMultipartRowsTest&)>;
    struct TCase {
        const char* Name;
        TModelPoint End;
        TPolyLinePropsKind Kind;
        // Sets the new value on the listed row and returns that row for Apply. It is a function
        // because the rows do not exist until List has run for the case.
        TEdit Edit;
        TModelPoint Expected;
    };
    auto Length = [](double V) {
        return TEdit([V](ShapeMultipartRowsTest& T) -> TProperty& {
            auto& R = T.Row<TPropertyDouble>(T.Ids.Length);
            R.SetValue(V);
            return R;
        });
    };
    // Takes a pointer to the id's member, so one helper serves both the bearing and the
    // directional angle rows.
    auto Text = [](std::int32_t TMultipartListIds::*Id, const char* V) {
        return TEdit([Id, V](ShapeMultipartRowsTest& T) -> TProperty& {
            auto& R = T.Row<TPropertyText>(T.Ids.*Id);
            R.SetText(V);
            return R;
        });
    };
    // The rib from (1, 1) to (4, 5) is (3, 4), of length 5, so length 10 doubles it to (6, 8). The
    // angle cases keep length 5: 180 degrees takes the end to Y = 1 - 5 = -4. A rib of no length
    // has no direction to keep and is drawn along +X, although its azimuth is shown as 0, which is
    // +Y.
    const TCase Cases[] = {
        {"length of a zero rib goes along +X", {1, 1}, ppAngle, Length(3), {4, 1}},
        {"length keeps the direction", {4, 5}, ppAngle, Length(10), {1 + 6, 1 + 8}},
        {"angle 90 turns the rib to +X",
         {1, 6},
         ppAngle,
         [](ShapeMultipartRowsTest& T) -> TProperty& {
             auto& R = T.Row<TPropertyAngle>(T.Ids.Angle);
             R.SetRadians(std::numbers::pi / 2);
             return R;
         },
         {6, 1}},
        {"bearing north-east 30",
         {1, 6},
         ppRumb,
         Text(&TMultipartListIds::Rumb, "СВ: 30°00'"),
         {1 + 5 * 0.5, 1 + 5 * std::sqrt(3.0) / 2}},
        {"directional angle 180",
         {1, 6},
         ppDirAngle,
         Text(&TMultipartListIds::DirAngle, "180°00'00\""),
         {1, -4}},
        {"differences with the sign they are shown with",
         {4, 5},
         ppDxDy,
         [](ShapeMultipartRowsTest& T) -> TProperty& {
             auto& R = T.Row<TPropertyPoint>(T.Ids.Point2);
             // The Y difference of this row has the opposite sign to the model's, so (2, -3) puts
             // the end at (1 + 2, 1 + 3).
             R.SetPoint({2, -3});
             return R;
         },
         {3, 4}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto& Line = Make<TShapePolyline>({{{1, 1}, C.End}});
        List(Line, C.Kind);
        EXPECT_TRUE(Apply(Line, C.Edit(*this)));
        EXPECT_NEAR(Line.GetPoint(0, 1).X, C.Expected.X, 1e-9);
        EXPECT_NEAR(Line.GetPoint(0, 1).Y, C.Expected.Y, 1e-9);
        EXPECT_TRUE(SamePoint(Line.GetPoint(0, 0), {1, 1}));
        // Stays at 1 in every case because Make empties the undo history for each new figure.
        EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
    }
}

TEST_F(ShapeMultipartRowsTest, WritingTheShownValuesBackLeavesTheRib)
{
    for (TPolyLinePropsKind Kind : {ppDxDy, ppDirAngle, ppRumb}) {
        SCOPED_TRACE(Kind);
        auto& Line = Make<TShapePolyline>({{{1, 1}, {4, 8}}});
        List(Line, Kind);
        const std::int32_t Id = Kind == ppDxDy       ? Ids.Point2
                                : Kind == ppDirAngle ? Ids.DirAngle
                                                     : Ids.Rumb;
        // The row goes back exactly as it was listed, which checks that showing and reading a
        // value are inverse to each other.
        EXPECT_TRUE(Apply(Line, Row(Id)));
        // Texts hold whole seconds or minutes: the end moves by no more.
        EXPECT_NEAR(Line.GetPoint(0, 1).X, 4, 2e-3);
        // The rib is about 7.62 long, so a text that is off by half a minute, 1.45e-4 radians,
        // moves the end by about 1.1e-3, within the tolerance.
        EXPECT_NEAR(Line.GetPoint(0, 1).Y, 8, 2e-3);
    }
    auto& Line = Make<TShapePolyline>({{{1, 1}, {4, 8}}});
    List(Line, ppDxDy);
    const TViewPoint Shown = Row<TPropertyPoint>(Ids.Point2).Point();
    EXPECT_EQ(Shown.X, 3);
    // The model difference is 8 - 1 = 7 and is shown negated.
    EXPECT_EQ(Shown.Y, -7);
}

TEST_F(ShapeMultipartRowsTest, AGrownPolygonPartSpreadsNewPointsOverItsClosingEdge)
{
    auto& Polygon = Make<TShapePolygon>({{{0, 0}, {6, 0}, {6, 3}}});
    List(Polygon, ppXY);
    auto& Count = Row<TPropertyInteger>(Ids.PointCount);
    Count.SetValue(5);
    EXPECT_TRUE(Apply(Polygon, Count));
    ASSERT_EQ(Polygon.PartPointNumber(0), 5);
    // The closing edge runs from (6, 3) back to (0, 0). Two new points cut it into three equal
    // pieces of (-2, -1), so the outline keeps its shape.
    EXPECT_TRUE(SamePoint(Polygon.GetPoint(0, 3), {4, 2}));
    EXPECT_TRUE(SamePoint(Polygon.GetPoint(0, 4), {2, 1}));
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
}

TEST_F(ShapeMultipartRowsTest, AGrownPolylinePartZigzagsRightOfTheBounds)
{
    auto& Line = Make<TShapePolyline>({{{0, 5}, {2, 1}}});
    List(Line, ppXY);
    auto& Count = Row<TPropertyInteger>(Ids.PointCount);
    Count.SetValue(4);
    EXPECT_TRUE(Apply(Line, Count));
    const double s = S({2, 1});
    // The first new point lies one step right of the corner (2, 1) at the same height, the next
    // one a further step right and one step up.
    EXPECT_TRUE(SamePoint(Line.GetPoint(0, 2), {2 + s, 1}));
    EXPECT_TRUE(SamePoint(Line.GetPoint(0, 3), {2 + 2 * s, 1 + s}));
}

TEST_F(ShapeMultipartRowsTest, NewPartsAreSquaresOrSegmentsInOneStep)
{
    auto& Polygon = Make<TShapePolygon>({{{0, 2}, {5, 2}, {5, 7}}});
    List(Polygon, ppXY);
    auto& Count = Row<TPropertyInteger>(Ids.PartCount);
    Count.SetValue(3);
    EXPECT_TRUE(Apply(Polygon, Count));
    const double s = S({5, 2});
    ASSERT_EQ(Polygon.PartNumber(), 3);
    const TModelPointDynArray First = Polygon.GetPartPoints(1);
    ASSERT_EQ(First.size(), 4u);
    // Part 1 is a square of side s, raised by s above the lower edge of the bounds: its opposite
    // corners are (5 + s, 2 + s) and (5 + 2s, 2 + 2s).
    EXPECT_TRUE(SamePoint(First[0], {5 + s, 2 + s}));
    EXPECT_TRUE(SamePoint(First[2], {5 + 2 * s, 2 + 2 * s}));
    // Part 2 starts two steps further right and is not raised, so neighbouring new parts do not
    // overlap.
    EXPECT_TRUE(SamePoint(Polygon.GetPoint(2, 0), {5 + 3 * s, 2}));
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
    // One undo takes back both new parts, as they were added in a single step.
    Owner.Manager.Undo(1);
    EXPECT_EQ(Polygon.PartNumber(), 1);

    // Replaces the polygon in Held, so Polygon is not to be used below.
    auto& Line = Make<TShapePolyline>({{{0, 0}, {1, 0}}});
    List(Line, ppXY);
    Row<TPropertyInteger>(Ids.PartCount).SetValue(3);
    EXPECT_TRUE(Apply(Line, Row(Ids.PartCount)));
    // The corner of this line is (1, 0), so the expected points follow from it.
    const double t = S({1, 0});
    EXPECT_EQ(Line.PartPointNumber(1), 2);
    EXPECT_TRUE(SamePoint(Line.GetPoint(1, 1), {1 + 2 * t, t + t})); // odd part rises
    EXPECT_TRUE(SamePoint(Line.GetPoint(2, 1), {1 + 4 * t, -t}));    // even part falls
}

TEST_F(ShapeMultipartRowsTest, VertexRowsEditPointsHeightsAndMeasures)
{
    auto& Shape = Make<TShapePolygonMZ>({{{0, 0}, {4, 0}, {4, 4}}});
    Shape.SetZ(0, 2, 7);
    // Keeps the setting of the height out of the undo count checked at the end.
    Owner.Manager.Clear();
    TProperties& Rows = List(Shape, ppXY);
    // Height and measure rows carry the vertex index in the third id, whereas point rows carry it
    // in the second. Captions count from 1, so index 2 is named as point 3.
    EXPECT_EQ(Row(Ids.Height, 0, 2).AsDouble(), 7);
    EXPECT_EQ(Row(Ids.Height, 0, 2).Name(), "Точка 3: Z");
    EXPECT_EQ(Row(Ids.Measure, 0, 2).Name(), "Точка 3: Мера");
    (void)Rows;

    // A vertex's own Y is taken with its sign, unlike the Y difference of a rib.
    Row<TPropertyPoint>(Ids.Point, 1).SetPoint({5, -1});
    EXPECT_TRUE(Apply(Shape, Row(Ids.Point, 1)));
    Row<TPropertyDouble>(Ids.Height, 0, 1).SetValue(3);
    EXPECT_TRUE(Apply(Shape, Row(Ids.Height, 0, 1)));
    Row<TPropertyDouble>(Ids.Measure, 0, 1).SetValue(9);
    EXPECT_TRUE(Apply(Shape, Row(Ids.Measure, 0, 1)));
    EXPECT_TRUE(SamePoint(Shape.GetPoint(0, 1), {5, -1}));
    EXPECT_EQ(Shape.GetZ(0, 1), 3);
    EXPECT_EQ(Shape.GetM(0, 1), 9);
    // The three edits are separate undo steps, and the rows listed before the first edit still
    // serve the later ones.
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 3);

    TRootProperties Other;
    // The group's id belongs to no editable value, so the row is refused.
    EXPECT_FALSE(Apply(Shape, *Other.AddInteger("x", 1, {Ids.Geometry})));
}

} // namespace ovl::test
