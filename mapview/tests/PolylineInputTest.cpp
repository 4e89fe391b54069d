/*
 * Plays scripted clicks and keys into a view that extends an existing two-part polyline, and
 * checks which end the new points join. The input is handed to Script before ContinueInputPolyline
 * is called, since that call plays it and comes back only when Enter or Escape ends it. The
 * owner's undo manager and the collected status texts then show what the call left behind. A
 * cancel, a null polyline and a polygon cover the ways in which no points are added.
 */
#include "figures/Figure.h"
#include "figures/UndoManager.h"
#include "mapview/modes/TrackExceptions.h"
#include "mapview/tests/TrackingFixture.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"

namespace ovl::test {

namespace {

/// An owner with an undo manager of its own.
class TUndoOwner : public IFigureEvents {
public:
    TUndoManager* GetUndoManager() override { return &Manager; }
    void FigureChanged(TFigure*, TFigureChanges) override {}
    TUndoManager Manager;
};

using TXY = std::pair<double, double>;

std::vector<TXY> PartXY(const TShapeMultipart& shape, int part)
{
    std::vector<TXY> xy;
    for (const TModelPoint& p : shape.GetPartPoints(part))
        xy.emplace_back(p.X, p.Y);
    return xy;
}

/// The view at scale 1 from (0, 0): client (x, y) is flat (x, -y).
struct PolylineInputTest : TrackingFixture {
    // Declared before Line, so it is destroyed after it: the polyline is created with a pointer to
    // this owner.
    TUndoOwner Owner;
    std::unique_ptr<TShapeMultipart> Line;
    std::vector<std::string> Status;

    void SetUp() override
    {
        TrackingFixture::SetUp();
        NewLine();
        View->Events().OnStatusMessage = [this](TCustomContainer&, const std::string& text) {
            Status.push_back(text);
        };
    }
    /// Two parts: (100, -50)-(150, -50) and (20, -80)-(60, -80); no undo
    /// steps, no status yet.
    void NewLine()
    {
        Line = CreatePolylineByType(TShapeType(3), &Owner);
        Line->SetAllPoints({{100, -50}, {150, -50}, {20, -80}, {60, -80}}, {2, 2});
        // Clearing comes after the points are set, so the undo count and the status list cover the
        // input alone.
        Owner.Manager.Clear();
        Status.clear();
    }
    void TearDown() override
    {
        TrackingFixture::TearDown();
        Line.reset();
    }
    /// Three clicks at (110, 20), (120, 20), (130, 20), then Enter.
    void ScriptThreePoints()
    {
        Script({[&] { Click(110, 20); }, [&] { Click(120, 20); }, [&] { Click(130, 20); },
                [&] { Key(Qt::Key_Return); }});
    }
};

TEST_F(PolylineInputTest, NewPointsGoToTheChosenEndInOneUndoStep)
{
    // The clicks at client y 20 in flat coordinates: (110, 20) becomes (110, -20).
    const std::vector<TXY> p = {{110, -20}, {120, -20}, {130, -20}};
    const TModelPoint nearStart{101, -50};
    const TModelPoint nearEnd{59, -81};
    struct TCase {
        const char* Name;
        const TModelPoint* Pos;
        int Part;
        std::vector<TXY> Expected;
    };
    // At the start, each click goes in front of the one before, so the last becomes the first
    // point: 130, 120, 110, then the old 100 and 150. At the end they keep the click order.
    const TCase cases[] = {
        {"at the start", &nearStart, 0, {p[2], p[1], p[0], {100, -50}, {150, -50}}},
        {"at the end", &nearEnd, 1, {{20, -80}, {60, -80}, p[0], p[1], p[2]}},
        {"without a position", nullptr, 1, {{20, -80}, {60, -80}, p[0], p[1], p[2]}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        NewLine();
        ScriptThreePoints();
        View->ContinueInputPolyline(Line.get(), c.Pos);
        EXPECT_EQ(PartXY(*Line, c.Part), c.Expected);
        // Parts are 0 and 1, so 1 - Part is the one that must keep its two points.
        EXPECT_EQ(Line->PartPointNumber(1 - c.Part), 2);
        ASSERT_EQ(Owner.Manager.GetUndoCount(), 1);
        EXPECT_EQ(Owner.Manager.GetUndoCaption(0), "Ручной ввод точек полилинии");
        // One undo takes back all three points, from 7 to 4.
        Owner.Manager.Undo(1);
        EXPECT_EQ(Line->PointNumber(), 4);
        ASSERT_EQ(Status.size(), 2u);
        EXPECT_EQ(Status[0], "Укажите новые точки полилинии. Завершение - правая кнопка. "
                             "Используйте $i1Alt$iw для привязки к узлам");
        EXPECT_EQ(Status[1], "");
    }
}

TEST_F(PolylineInputTest, ACancelLeavesThePolylineAndClearsTheStatus)
{
    // One point is already placed when Escape comes; it must be dropped too, without an undo step.
    Script({[&] { Click(110, 20); }, [&] { Key(Qt::Key_Escape); }});
    EXPECT_THROW(View->ContinueInputPolyline(Line.get(), nullptr), EAbort);
    EXPECT_EQ(Line->PointNumber(), 4);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
    ASSERT_FALSE(Status.empty());
    EXPECT_EQ(Status.back(), "");
    EXPECT_FALSE(View->Tracking());

    // A null polyline asks for nothing; a polygon has no ends.
    View->ContinueInputPolyline(nullptr, nullptr);
    auto polygon = CreatePolygonByType(TShapeType(5), nullptr);
    polygon->SetAllPoints({{0, 0}, {0, 10}, {10, 0}});
    // The position is exactly on a vertex, so distance cannot be the reason for the refusal.
    const TModelPoint at{0, 0};
    EXPECT_THROW(View->ContinueInputPolyline(polygon.get(), &at), EShapeError);
    EXPECT_EQ(polygon->PointNumber(), 3);
}

} // namespace

} // namespace ovl::test
