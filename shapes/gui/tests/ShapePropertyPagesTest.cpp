// The property pages of polylines and polygons: their rows, images and
// menus, the edits they make, and the verbs that act through the map view
// (a fake one here).

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyActions.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/gui/ShapeMultipartGui.h"
#include "shapes/gui/ShapePropertyIds.h"
#include "shapes/gui/tests/ShapeGuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

/// A verb as the menu shows it.
struct TVerbView {
    std::string Caption;
    int Image;
    bool Enabled;
    friend bool operator==(const TVerbView&, const TVerbView&) = default;
};

// Lets a failed comparison print the verb in words, such as "Удалить узел/3587 (disabled)".
std::ostream& operator<<(std::ostream& S, const TVerbView& V)
{
    return S << V.Caption << "/" << V.Image << (V.Enabled ? "" : " (disabled)");
}

class ShapePropertyPagesTest : public ::testing::Test {
public:
    void SetUp() override
    {
        StartShapeGuiUnits();
        Ids = ShapePageIds();
    }

    // Replaces the held shape, so a reference from an earlier call dangles afterwards. The cast
    // needs no check because Held was just made as a T.
    template <class T> T& Make(const TModelPointDynMatrix& Parts)
    {
        Held = MakeMultipart<T>(Owner, Parts);
        return static_cast<T&>(*Held);
    }
    /// The pages of Shape; with View the map verbs are offered.
    void Build(TShapeMultipart& Shape, bool WithView = true)
    {
        // The rows of the previous build go first, so a test that builds twice must look its rows
        // up again.
        Root.Clear();
        Shape.GetProperties(WithView ? &View : nullptr, Root, 0);
    }
    // Rows are addressed by up to three numbers: the page id, then the part and the point, both
    // counted from 0. Part rows leave the third at 0, and single rows such as AreaId leave both.
    TProperty* Find(std::int32_t Id, std::int32_t Id2 = 0, std::int32_t Id3 = 0)
    {
        return Root.Find({Id, Id2, Id3}, nullptr, false, true);
    }
    template <class R = TProperty>
    R& Row(std::int32_t Id, std::int32_t Id2 = 0, std::int32_t Id3 = 0)
    {
        TProperty* P = Find(Id, Id2, Id3);
        EXPECT_NE(P, nullptr) << Id << " " << Id2 << " " << Id3;
        return *dynamic_cast<R*>(P);
    }
    /// Expands the row as the tree does on the user's first expansion.
    void Expand(TProperty& Prop)
    {
        Prop.SetExpanded(true);
        // The handler is copied and cleared before it runs, so a row expanded twice builds its
        // children once.
        const TPropertyExpandEvent Handler = Prop.OnExpand();
        Prop.SetOnExpand(nullptr);
        if (Handler)
            Handler(&Prop, &View);
    }
    /// The verbs of the row's menu (none without one).
    std::vector<TVerbView> Verbs(TProperty& Prop)
    {
        std::vector<TVerbView> Result;
        for (int I = 0; I < Prop.ActionCount(); ++I)
            if (auto* Menu = dynamic_cast<TPropertyMenu*>(Prop.Actions(I)))
                for (int J = 0; J < Menu->VerbCount(); ++J) {
                    const TPropertyVerb* V = Menu->Verbs(J);
                    Result.push_back({V->Caption(), V->ImageIndex(), V->Enabled()});
                }
        return Result;
    }
    /// Runs the verb of that caption from the row's menu.
    void Run(TProperty& Prop, const std::string& Caption)
    {
        for (int I = 0; I < Prop.ActionCount(); ++I)
            if (auto* Menu = dynamic_cast<TPropertyMenu*>(Prop.Actions(I)))
                for (int J = 0; J < Menu->VerbCount(); ++J)
                    if (Menu->Verbs(J)->Caption() == Caption) {
                        // The first verb with the caption runs; Enabled is not looked at here. The
                        // loops end without reading the menu again.
                        Menu->RunVerb(J);
                        return;
                    }
        // A missing caption fails the test; otherwise a test that expects no change would pass
        // without having run anything.
        ADD_FAILURE() << "no verb " << Caption;
    }
    std::vector<std::string> Names(const TProperties& Rows)
    {
        std::vector<std::string> Result;
        for (int I = 0; I < Rows.Count(); ++I)
            Result.push_back(Rows.Properties(I)->Name());
        return Result;
    }
    bool Apply(TShapeMultipart& Shape, TProperty& Prop) { return Shape.SetProperty(&View, Prop); }

    // Members are destroyed from the last to the first: the rows in Root go before the view and
    // the shape, and the shape before the owner it was made with.
    TShapeGuiOwner Owner;
    std::unique_ptr<TShapeMultipart> Held;
    TFakeMapView View;
    TRootProperties Root;
    TShapePageIds Ids;
};

const TVerbView Separator{"-", -1, false};

} // namespace

TEST_F(ShapePropertyPagesTest, AOnePartPolygonHangsItsPointsUnderTheParts)
{
    auto& Polygon = Make<TShapePolygon>({{{0, 0}, {4, 0}, {4, 3}}});
    Build(Polygon);
    TProperty& Geometry = Row(Ids.GeometryId);
    EXPECT_EQ(Geometry.ImageIndex(), 3087);
    EXPECT_EQ(Names(*Geometry.GetSubProperties()),
              (std::vector<std::string>{"Информация", "Контуры"}));
    // The sides are 4, 3 and the closing 5, which sum to 12; the area is 4 * 3 / 2 = 6.
    EXPECT_EQ(Names(*Row(Ids.InfoId).GetSubProperties()),
              (std::vector<std::string>{"Периметр = 12.00 м", "Площадь = 6.00 м$^2"}));
    EXPECT_EQ(Row(Ids.LengthId).ImageIndex(), 3191);
    EXPECT_EQ(Row(Ids.AreaId).ImageIndex(), 3192);

    // The one part's rows hang under "Контуры", which has no part menu.
    TProperty& Parts = Row(Ids.PartsId);
    EXPECT_EQ(Parts.ImageIndex(), 3246 + ptPolygon);
    EXPECT_EQ(Verbs(Parts), (std::vector<TVerbView>{{"Создать новый контур", 1399, true}}));
    EXPECT_EQ(Names(*Parts.GetSubProperties()),
              (std::vector<std::string>{"Число контуров", "Число точек", "Точка №1: X;Y, м",
                                        "Точка №2: X;Y, м", "Точка №3: X;Y, м"}));
    auto& Count = Row<TPropertyInteger>(Ids.PointCountId);
    // Three points are the least a polygon part may have; the delete verb below is disabled by the
    // same limit.
    EXPECT_EQ(Count.MinValue(), 3);
    EXPECT_EQ(Count.MaxValue(), 1000);
    EXPECT_EQ(Row<TPropertyInteger>(Ids.PartCountId).MaxValue(), 1000);

    // A triangle cannot lose a point.
    TProperty& Point = Row(Ids.PointId, 0, 2);
    EXPECT_EQ(Point.AdjustPoint(), 4);
    EXPECT_EQ(Point.BackColor(), 0xC0FFC0);
    EXPECT_EQ(Point.ImageIndex(), 3255 + ptPolygon);
    EXPECT_EQ(Verbs(Point), (std::vector<TVerbView>{{"Подсветить точку", 389, true},
                                                    Separator,
                                                    {"Указать на чертеже", 1059, true},
                                                    Separator,
                                                    {"Удалить узел", 3587, false}}));
}

TEST_F(ShapePropertyPagesTest, SeveralPartsGetTheirOwnRowsAndMenus)
{
    auto& Line = Make<TShapePolyline>({{{0, 0}, {3, 4}, {6, 0}}, {{10, 0}, {10, 5}}});
    Build(Line);
    // The first part has two segments of length 5 and the second part one. A polyline adds no
    // closing segment, so the sum is 15.
    EXPECT_EQ(Names(*Row(Ids.InfoId).GetSubProperties()),
              (std::vector<std::string>{"Общая длина = 15.00 м"}));
    EXPECT_EQ(Row(Ids.LengthId).ImageIndex(), 3190);
    // The process remembers the parts other tests opened.
    Row(Ids.PartId, 1).ResetCollapsed();
    // The rows are made again so that the second part starts from its reset state, and the
    // references below are taken from the new rows.
    Build(Line);
    TProperty& First = Row(Ids.PartId, 0);
    TProperty& Second = Row(Ids.PartId, 1);
    EXPECT_EQ(First.Name(), "Контур №1");
    EXPECT_EQ(Second.Name(), "Контур №2");
    EXPECT_TRUE(First.Expanded());
    EXPECT_FALSE(Second.Expanded());
    EXPECT_TRUE(First.HasSubProperties());
    EXPECT_EQ(Second.SubPropertiesIfAny(), nullptr); // built when first expanded
    Expand(Second);
    ASSERT_NE(Second.SubPropertiesIfAny(), nullptr);
    EXPECT_EQ(Second.SubPropertiesIfAny()->Count(), 3);
    EXPECT_EQ(Row(Ids.PointId, 1, 0).AdjustPoint(), 7);

    EXPECT_EQ(Verbs(Second),
              (std::vector<TVerbView>{
                  {"Подсветить контур", 390, true}, Separator, {"Удалить контур", 1414, true}}));
    // The images depend on the shape type: polylines have 1415 and 1414 for creating and deleting
    // a part, polygons 1399 and 1398.
    EXPECT_EQ(Verbs(Row(Ids.PartsId)),
              (std::vector<TVerbView>{{"Создать новый контур", 1415, true}}));
    // Two points are as few as a polyline part may have.
    EXPECT_FALSE(Verbs(Row(Ids.PointId, 1, 0)).back().Enabled);
    EXPECT_TRUE(Verbs(Row(Ids.PointId, 0, 0)).back().Enabled);

    // Without a map view the map verbs are not offered.
    Build(Line, false);
    // The separator goes with the map verb it set apart. Deleting needs no view and stays, while a
    // new part is drawn on the map, so that menu is left empty.
    EXPECT_EQ(Verbs(Row(Ids.PartId, 0)), (std::vector<TVerbView>{{"Удалить контур", 1414, true}}));
    EXPECT_TRUE(Verbs(Row(Ids.PartsId)).empty());
    EXPECT_EQ(Verbs(Row(Ids.PointId, 0, 0)),
              (std::vector<TVerbView>{{"Удалить узел", 3587, true}}));
}

TEST_F(ShapePropertyPagesTest, SegmentRowsRunToTheNextPoint)
{
    auto& Line = Make<TShapePolyline>({{{0, 0}, {0, 2}, {2, 2}}});
    Build(Line);
    // The last point of a polyline has no segment.
    TProperty& Last = Row(Ids.PointId, 0, 2);
    Expand(Last);
    EXPECT_FALSE(Last.HasSubProperties());
    TProperty& Middle = Row(Ids.PointId, 0, 1);
    Expand(Middle);
    EXPECT_EQ(
        Names(*Middle.GetSubProperties()),
        (std::vector<std::string>{"До узла №3, м", "Направление на узел №3, °",
                                  "Поворот (угол 1-2-3), °", "Дирекционный угол на узел №3, °"}));
    // From (0, 2) to (2, 2) the length is 2. The direction is counted counterclockwise from the X
    // axis, so it is 0; the directional angle is counted clockwise from the Y axis, so it is pi/2.
    // The turn is the change of direction, from pi/2 on arrival to 0, hence -pi/2.
    EXPECT_DOUBLE_EQ(Row(Ids.RibLengthId, 0, 1).AsDouble(), 2);
    EXPECT_NEAR(Row(Ids.RibDirectionId, 0, 1).AsDouble(), 0, 1e-12);
    EXPECT_NEAR(Row(Ids.RibTurnId, 0, 1).AsDouble(), -std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(Row(Ids.RibBearingId, 0, 1).AsDouble(), std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(Row(Ids.RibLengthId, 0, 1).ImageIndex(), 3258);
    // The first point of a polyline turns nowhere.
    TProperty& First = Row(Ids.PointId, 0, 0);
    Expand(First);
    EXPECT_EQ(First.GetSubProperties()->Count(), 3);

    // A polygon's last point runs back to the first.
    auto& Polygon = Make<TShapePolygon>({{{0, 0}, {0, 2}, {2, 2}}});
    Build(Polygon);
    TProperty& Closing = Row(Ids.PointId, 0, 2);
    Expand(Closing);
    EXPECT_EQ(Closing.GetSubProperties()->Properties(0)->Name(), "До узла №1, м");
    EXPECT_EQ(Closing.GetSubProperties()->Properties(0)->ImageIndex(), 3259);
    EXPECT_EQ(Names(*Closing.GetSubProperties())[2], "Поворот (угол 2-3-1), °");
    // The segment runs by (-2, -2). Its direction is given as 225 degrees, not -135, whereas a
    // turn may be negative.
    EXPECT_NEAR(Row(Ids.RibDirectionId, 0, 2).AsDouble(), 5 * std::numbers::pi / 4, 1e-12);
}

TEST_F(ShapePropertyPagesTest, EditsOfTheRowsChangeTheShapeInOneStepEach)
{
    using TEdit = std::function<void(ShapePropertyPagesTest&, TShapeMultipart&)>;
    struct TCase {
        const char* Name;
        TEdit Edit;
        std::function<void(TShapeMultipart&)> Check;
    };
    // Makes an edit that sets one segment row of a point. The id comes as a member pointer because
    // its value is read from the fixture's Ids when the edit runs.
    auto Set = [](std::int32_t TShapePageIds::*Id, int Part, int Point, double Value) {
        return TEdit([=](ShapePropertyPagesTest& T, TShapeMultipart& S) {
            T.Expand(T.Row(T.Ids.PointId, Part, Point));
            TProperty& R = T.Row(T.Ids.*Id, Part, Point);
            // The row's type decides how Value is read: a length as it is, an angle in radians, a
            // count cut to an integer.
            if (auto* D = dynamic_cast<TPropertyDouble*>(&R))
                D->SetValue(Value);
            else if (auto* A = dynamic_cast<TPropertyAngle*>(&R))
                A->SetRadians(Value);
            else
                static_cast<TPropertyInteger&>(R).SetValue(int(Value));
            EXPECT_TRUE(T.Apply(S, R));
        });
    };
    auto Near = [](int Point, double X, double Y) {
        return [=](TShapeMultipart& S) {
            EXPECT_NEAR(S.GetPoint(0, Point).X, X, 1e-9);
            EXPECT_NEAR(S.GetPoint(0, Point).Y, Y, 1e-9);
        };
    };
    // A segment edit moves the segment's far end and keeps the row's own point. Length 8 puts
    // point 1 at (8, 0). Direction pi/2 keeps the length 4 and gives (0, 4), as does directional
    // angle 0, which points along Y. At point 1 the path arrives with direction 0, so a turn of pi
    // sends it back: with the segment's length of 3, point 2 lands at (4 - 3, 0) = (1, 0).
    const TCase Cases[] = {
        {"segment length", Set(&TShapePageIds::RibLengthId, 0, 0, 8), Near(1, 8, 0)},
        {"direction", Set(&TShapePageIds::RibDirectionId, 0, 0, std::numbers::pi / 2),
         Near(1, 0, 4)},
        {"directional angle", Set(&TShapePageIds::RibBearingId, 0, 0, 0), Near(1, 0, 4)},
        {"turn", Set(&TShapePageIds::RibTurnId, 0, 1, std::numbers::pi), Near(2, 1, 0)},
        {"point count",
         [](ShapePropertyPagesTest& T, TShapeMultipart& S) {
             auto& R = T.Row<TPropertyInteger>(T.Ids.PointCountId);
             R.SetValue(4);
             EXPECT_TRUE(T.Apply(S, R));
         },
         [](TShapeMultipart& S) { EXPECT_EQ(S.PartPointNumber(0), 4); }},
        {"point",
         [](ShapePropertyPagesTest& T, TShapeMultipart& S) {
             auto& R = T.Row<TPropertyPoint>(T.Ids.PointId, 0, 1);
             R.SetAllowNone(true);
             R.SetPoint({7, 9});
             // A coordinate marked as none is left as it was: X becomes 7, but Y stays 0 and the 9
             // is not used.
             R.SetNoneY(true);
             EXPECT_TRUE(T.Apply(S, R));
         },
         Near(1, 7, 0)},
        {"part count from 1 to 3",
         [](ShapePropertyPagesTest& T, TShapeMultipart& S) {
             auto& R = T.Row<TPropertyInteger>(T.Ids.PartCountId);
             R.SetValue(3);
             EXPECT_TRUE(T.Apply(S, R));
         },
         [](TShapeMultipart& S) {
             ASSERT_EQ(S.PartNumber(), 3);
             // An added part comes with four points, not with the three of the part already there.
             EXPECT_EQ(S.PartPointNumber(2), 4);
         }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case gets a fresh shape but shares the owner's undo list. The undo below empties it
        // again, so the expected count of 1 holds for the next case too.
        auto& Polygon = Make<TShapePolygon>({{{0, 0}, {4, 0}, {4, 3}}});
        Build(Polygon);
        C.Edit(*this, Polygon);
        C.Check(Polygon);
        EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
        Owner.Manager.Undo(1);
        EXPECT_EQ(Polygon.PartNumber(), 1);
        EXPECT_EQ(Polygon.PartPointNumber(0), 3);
        EXPECT_TRUE(SamePoint(Polygon.GetPoint(0, 1), {4, 0}));
    }

    auto& Polygon = Make<TShapePolygon>({{{0, 0}, {4, 0}, {4, 3}}});
    TRootProperties Other;
    // Edits are told apart by the row's id: this one has the id of a heading without a value, so
    // the call is refused although the row itself is an integer.
    EXPECT_FALSE(Apply(Polygon, *Other.AddInteger("x", 1, {Ids.InfoId})));
}

TEST_F(ShapePropertyPagesTest, PickingAPointMovesItLiveAndLeavesOneChange)
{
    auto& Polygon = Make<TShapePolygon>({{{0, 0}, {4, 0}, {4, 3}}});
    Build(Polygon);
    int OuterSteps = 0;
    // Set before the pick, which puts its own handler in this place while it runs. The pick must
    // pass each step on and restore this handler at the end.
    View.SetOnTracking([&](void*, const TFlatPoint&, TFlatPoint&) { ++OuterSteps; });
    std::vector<TModelPoint> Seen;
    View.Observe = [&] { Seen.push_back(Polygon.GetPoint(0, 1)); };
    View.Track = {{5, 1}, {6, 2}, {7, 3}};
    Run(Row(Ids.PointId, 0, 1), "Указать на чертеже");

    ASSERT_EQ(Seen.size(), 3u);
    for (std::size_t I = 0; I < Seen.size(); ++I) {
        EXPECT_NEAR(Seen[I].X, View.Track[I].X, 1e-9) << I;
        EXPECT_NEAR(Seen[I].Y, View.Track[I].Y, 1e-9) << I;
    }
    EXPECT_EQ(OuterSteps, 3); // the saved handler still ran
    EXPECT_TRUE(SamePoint(View.Highlighted.at(0), {4, 0}));
    EXPECT_TRUE(SamePoint(View.CursorMovedTo.at(0), {4, 0}));
    EXPECT_TRUE(SamePoint(Polygon.GetPoint(0, 1), {7, 3}));
    // Three live moves leave one undo entry, and undoing it goes back to the place before the
    // pick, not to the previous step.
    ASSERT_EQ(Owner.Manager.GetUndoCount(), 1);
    Owner.Manager.Undo(1);
    EXPECT_TRUE(SamePoint(Polygon.GetPoint(0, 1), {4, 0}));
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
    EXPECT_GT(View.Refreshes, 0);

    // The saved handler is back, and a cancelled pick changes nothing.
    TFlatPoint Current{0, 0};
    // Called directly, outside a pick: the counter goes from 3 to 4 if the outer handler is back
    // in place.
    View.Tracking(nullptr, Current, Current);
    EXPECT_EQ(OuterSteps, 4);
    Owner.Manager.Clear();
    View.Cancel = true;
    Seen.clear();
    Run(Row(Ids.PointId, 0, 1), "Указать на чертеже");
    // The cancelled pick also moved the point live three times; the next line shows that it was
    // put back.
    EXPECT_EQ(Seen.size(), 3u);
    EXPECT_TRUE(SamePoint(Polygon.GetPoint(0, 1), {4, 0}));
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
    View.Tracking(nullptr, Current, Current);
    // That is 4 before, 3 from the cancelled pick and 1 from the direct call.
    EXPECT_EQ(OuterSteps, 8);
}

TEST_F(ShapePropertyPagesTest, ADrawnPartIsAppendedInOneStep)
{
    auto& Polygon = Make<TShapePolygon>({{{0, 0}, {4, 0}, {4, 3}}});
    Build(Polygon);
    std::vector<int> LiveParts;
    View.Observe = [&] { LiveParts.push_back(Polygon.PartNumber()); };
    View.Track = {{10, 10}, {12, 10}, {12, 12}};
    Run(Row(Ids.PartsId), "Создать новый контур");
    EXPECT_EQ(View.TrackModes, std::vector<int>{5});
    // The first step fixes no point yet; then the part grows live.
    EXPECT_EQ(LiveParts, (std::vector<int>{1, 2, 2}));
    ASSERT_EQ(Polygon.PartNumber(), 2);
    EXPECT_EQ(Polygon.GetPartPoints(1).size(), 3u);
    EXPECT_TRUE(SamePoint(Polygon.GetPoint(1, 2), {12, 12}));
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);

    // The count starts from 0 again, so the cancelled drawing must leave neither a part nor an
    // undo entry.
    Owner.Manager.Clear();
    View.Cancel = true;
    Run(Row(Ids.PartsId), "Создать новый контур");
    EXPECT_EQ(Polygon.PartNumber(), 2);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
}

TEST_F(ShapePropertyPagesTest, AShapeWithoutUndoIsChangedOnlyByTheResult)
{
    // Live changes could not be taken back: they are left out.
    auto Polygon =
        TShapeMultipart::CreateNew<TShapePolygon>(TModelPointDynMatrix{{{0, 0}, {4, 0}, {4, 3}}});
    // This shape is made without the owner and so has no undo manager. Held stays empty; the rows
    // in Root refer to the local shape.
    Polygon->GetProperties(&View, Root, 0);
    std::vector<TModelPoint> Seen;
    std::vector<int> Parts;
    View.Observe = [&] {
        Seen.push_back(Polygon->GetPoint(0, 1));
        Parts.push_back(Polygon->PartNumber());
    };
    View.Track = {{5, 1}, {6, 2}, {7, 3}};
    Run(Row(Ids.PointId, 0, 1), "Указать на чертеже");
    // Checked before the second verb runs, which uses the same observer and would add the moved
    // point (7, 3) to Seen.
    for (const TModelPoint& P : Seen)
        EXPECT_TRUE(SamePoint(P, {4, 0}));
    EXPECT_TRUE(SamePoint(Polygon->GetPoint(0, 1), {7, 3}));

    Run(Row(Ids.PartsId), "Создать новый контур");
    // Three steps of the pick and three of the drawing, all with one part; with undo the drawing
    // showed 1, 2, 2.
    EXPECT_EQ(Parts, (std::vector<int>{1, 1, 1, 1, 1, 1}));
    ASSERT_EQ(Polygon->PartNumber(), 2);
    EXPECT_EQ(Polygon->PartPointNumber(1), 3);
}

TEST_F(ShapePropertyPagesTest, DeleteAndHighlightVerbsActOnTheirPartAndPoint)
{
    auto& Polygon =
        Make<TShapePolygon>({{{0, 0}, {4, 0}, {4, 3}, {0, 3}}, {{9, 9}, {9, 8}, {8, 8}}});
    Build(Polygon);
    EXPECT_EQ(Verbs(Row(Ids.PartId, 1)),
              (std::vector<TVerbView>{
                  {"Подсветить контур", 390, true}, Separator, {"Удалить контур", 1398, true}}));
    Run(Row(Ids.PartId, 1), "Подсветить контур");
    ASSERT_EQ(View.Flashes.size(), 1u);
    EXPECT_EQ(View.Flashes[0].Points.size(), 3u);
    EXPECT_EQ(View.Flashes[0].Mode, fpmPolygon);

    Run(Row(Ids.PointId, 0, 1), "Удалить узел");
    EXPECT_EQ(Polygon.PartPointNumber(0), 3);
    // The points after the deleted one move up by an index: (4, 3) was point 2.
    EXPECT_TRUE(SamePoint(Polygon.GetPoint(0, 1), {4, 3}));
    Build(Polygon);
    Expand(Row(Ids.PartId, 1));
    Run(Row(Ids.PartId, 1), "Удалить контур");
    EXPECT_EQ(Polygon.PartNumber(), 1);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 2);
}

TEST_F(ShapePropertyPagesTest, PointAndSegmentVerbsShowWhatTheRowStandsFor)
{
    auto& Polygon = Make<TShapePolygon>({{{0, 0}, {4, 0}, {4, 3}}});
    Build(Polygon);
    Run(Row(Ids.PointId, 0, 1), "Подсветить точку");
    ASSERT_EQ(View.Highlighted.size(), 1u);
    EXPECT_TRUE(SamePoint(View.Highlighted[0], {4, 0}));

    Expand(Row(Ids.PointId, 0, 1));
    EXPECT_EQ(Verbs(Row(Ids.RibLengthId, 0, 1)),
              (std::vector<TVerbView>{{"Подсветить отрезок", 389, true}}));
    Run(Row(Ids.RibLengthId, 0, 1), "Подсветить отрезок");
    Run(Row(Ids.RibTurnId, 0, 1), "Подсветить угол");
    // The segment is shown by its two ends, from the row's point to the next. The angle takes
    // three points: the previous one, the vertex and the next.
    ASSERT_EQ(View.Flashes.size(), 2u);
    EXPECT_EQ(View.Flashes[0].Points.size(), 2u);
    EXPECT_TRUE(SamePoint(View.Flashes[0].Points[1], {4, 3}));
    ASSERT_EQ(View.Flashes[1].Points.size(), 3u);
    EXPECT_TRUE(SamePoint(View.Flashes[1].Points[0], {0, 0}));
    EXPECT_TRUE(SamePoint(View.Flashes[1].Points[2], {4, 3}));
}

TEST_F(ShapePropertyPagesTest, FewerPartsDropTheLastOnesInOneStep)
{
    auto& Line = Make<TShapePolyline>({{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, {{4, 0}, {5, 0}}});
    Build(Line);
    auto& Count = Row<TPropertyInteger>(Ids.PartCountId);
    Count.SetValue(1);
    EXPECT_TRUE(Apply(Line, Count));
    EXPECT_EQ(Line.PartNumber(), 1);
    EXPECT_TRUE(SamePoint(Line.GetPoint(0, 1), {1, 0}));
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
}

TEST_F(ShapePropertyPagesTest, RowsOutlivingTheirShapeDoNothing)
{
    auto& Polygon = Make<TShapePolygon>({{{0, 0}, {4, 0}, {4, 3}}, {{9, 9}, {9, 8}, {8, 8}}});
    Build(Polygon);
    // The second part must start collapsed, with its child rows not made yet, so that expanding it
    // after the shape is gone calls the handler that would make them.
    Row(Ids.PartId, 1).ResetCollapsed();
    Build(Polygon);
    TProperty& Part = Row(Ids.PartId, 1);
    TProperty& Point = Row(Ids.PointId, 0, 1);
    // Destroys the shape while its rows stay in Root. The expand handler and the verbs are still
    // called below and must notice that the shape is gone.
    Held.reset();
    Expand(Part);
    EXPECT_EQ(Part.SubPropertiesIfAny(), nullptr);
    View.Track = {{1, 1}};
    Run(Point, "Указать на чертеже");
    Run(Point, "Удалить узел");
    Run(Part, "Подсветить контур");
    EXPECT_TRUE(View.Flashes.empty());
    EXPECT_TRUE(View.Highlighted.empty());
}

TEST_F(ShapePropertyPagesTest, ListRowsFlashTheirHandlesAndParts)
{
    auto& Polygon = Make<TShapePolygon>({{{0, 0}, {4, 0}, {4, 3}}, {{9, 9}, {9, 8}, {8, 8}}});
    TRootProperties Rows;
    TProperty* Part = Rows.AddLabel("p", {ShapePropertyId(spiPartLabel), 1});
    Part->SetAdjustPoint(7);
    Polygon.FlashProperty(&View, *Part);
    // A part's row flashes a run of handles from its adjust point: six from 7 to 12, twice the
    // part's three points.
    EXPECT_EQ(View.FlashedHandles, (std::vector<int>{7, 8, 9, 10, 11, 12}));
    TProperty* Vertex = Rows.AddLabel("v", {ShapePropertyId(spiHeight), 0, 2});
    Vertex->SetAdjustPoint(4);
    Polygon.FlashProperty(&View, *Vertex);
    // A row of a single vertex flashes its own handle alone. The list holds just 4 without having
    // been cleared, so the fake keeps the handles of the last call.
    EXPECT_EQ(View.FlashedHandles, std::vector<int>{4});
    View.FlashedHandles.clear();
    Polygon.FlashProperty(&View, *Rows.AddLabel("o", {ShapePageIds().PointId, 0, 1}));
    EXPECT_TRUE(View.FlashedHandles.empty());
}

TEST(ShapePropertyPagesUnit, TakesItsIdsAndBindsTheMultiparts)
{
    StartShapeGuiUnits();
    const TShapePageIds& Ids = ShapePageIds();
    EXPECT_GT(Ids.GeometryId, 0);
    // RibBearingId lies 12 after GeometryId; an id added between them changes this number.
    EXPECT_EQ(Ids.RibBearingId, Ids.GeometryId + 12);
    TShapePolylineMZ Line(nullptr);
    EXPECT_NE(dynamic_cast<TShapeMultipartGui*>(&Line.Gui()), nullptr);
    TShapePolygon Polygon(nullptr);
    EXPECT_EQ(&static_cast<TShapeMultipartGui&>(Polygon.Gui()).Multipart(), &Polygon);
}

} // namespace ovl::test
