/*
 * Tests the editing of a multipart polyline or polygon through numbered handles, and the search
 * for points, segments and parts near a position. A part of n points takes 2n + 1 consecutive
 * handle numbers: offset 2k is vertex k, offset 2k + 1 adds a point after it, and the last offset
 * adds one before the first point of an open part. Tests that count undo steps build the figure
 * with an owner and clear the history before the edit. Rubber bands are read back from a recording
 * device context.
 */
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovl::test {
namespace {

using TPoints = TModelPointDynMatrix;

// Returns the concrete type, not the base. The points are set through Owner when there is one, so
// this call can itself leave a step in the history; a test that counts steps must clear the
// manager afterwards.
template <class T> std::unique_ptr<T> Shape(IFigureEvents* Owner, const TPoints& Points)
{
    auto Figure = std::make_unique<T>(Owner);
    Figure->SetAllPoints(Points);
    return Figure;
}

// A polygon or polyline of the points, made before Owner's history starts.
std::unique_ptr<TShapeMultipart> Make(bool Polygon, const TPoints& Points,
                                      TShapeOwner* Owner = nullptr)
{
    std::unique_ptr<TShapeMultipart> Figure;
    if (Polygon)
        Figure = Shape<TShapePolygon>(Owner, Points);
    else
        Figure = Shape<TShapePolyline>(Owner, Points);
    if (Owner)
        Owner->Manager.Clear();
    return Figure;
}

// The points as plain pairs, to compare and print.
std::vector<std::vector<std::pair<double, double>>> Rows(const TPoints& Points)
{
    std::vector<std::vector<std::pair<double, double>>> Result;
    for (const TModelPointDynArray& Part : Points) {
        // The row is opened before its points are read, so an empty part still gives a row and
        // {{}, Corner} differs from {Corner}.
        Result.emplace_back();
        for (const TModelPoint& P : Part)
            Result.back().emplace_back(P.X, P.Y);
    }
    return Result;
}

// The corner: (0, 0), (10, 0), (10, 10).
const TModelPointDynArray Corner{{0, 0}, {10, 0}, {10, 10}};

// Returns the polylines recorded since the last call and empties the recording, so a test can ask
// phase by phase. R2_NOT inverts the pixels: drawing the same line a second time restores what was
// under it, which is how a band is erased.
std::vector<std::vector<TPoint>> Lines(TRecordingDC& Dc)
{
    std::vector<std::vector<TPoint>> Result;
    for (const TRecordedCall& c : Dc.Calls()) {
        EXPECT_EQ(c.Call.Kind, TDrawCall::dcPolyline);
        EXPECT_EQ(c.State.Rop2, R2_NOT);
        Result.push_back(c.Call.Points);
    }
    Dc.Clear();
    return Result;
}

// -- Numbering, kinds and positions -----------------------------------------------------

TEST(ShapeMultipartHandles, ThreePointPartsHaveSevenHandles)
{
    // Handles are listed in number order. An open part's two spare ones continue its end segments
    // outwards: the last segment runs from (10, 0) to (10, 10), so its handle stands at Y = 10 +
    // 11, and the first runs from (0, 0) to the right, so the other stands at X = 0 - 11. A closed
    // part uses offset 5 for its closing side and keeps offset 6 as a hidden handle on the first
    // vertex.
    struct THandle {
        TModelPoint Position;
        TAdjustPointType Type;
        bool Selectable;
    };
    struct TCase {
        const char* Name;
        bool Polygon;
        std::vector<THandle> Handles;
    } const Cases[] = {
        {"polyline",
         false,
         {{{0, 0}, atContact, true},
          {{5, 0}, atNew, false},
          {{10, 0}, atMain, true},
          {{10, 5}, atNew, false},
          {{10, 10}, atContact, true},
          {{10, 21}, atNew, false}, // 11 pixels on past the last point
          {{-11, 0}, atNew, false}}},
        {"polygon",
         true,
         {{{0, 0}, atMain, true},
          {{5, 0}, atNew, false},
          {{10, 0}, atMain, true},
          {{10, 5}, atNew, false},
          {{10, 10}, atMain, true},
          {{5, 5}, atNew, false}, // between the last vertex and the first
          {{0, 0}, atHidden, true}}},
    };
    TCoordinateTransformator View;
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto Figure = Make(c.Polygon, {Corner});
        ASSERT_EQ(Figure->GetAdjustPointCount(), 7);
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE(i);
            const TAdjustPoint h = Figure->GetAdjustPoint(i, &View);
            EXPECT_NEAR(h.Position.X, c.Handles[i].Position.X, 1e-12);
            EXPECT_NEAR(h.Position.Y, c.Handles[i].Position.Y, 1e-12);
            EXPECT_EQ(h.PointType, c.Handles[i].Type);
            EXPECT_EQ(h.Selectable, c.Handles[i].Selectable);
        }
    }
}

// The distance is fixed in pixels, so in model units it is 11 / ViewScale = 11 / 2 = 5.5. The
// line's two points own handles 0 to 4, of which 3 stands past the last point and 4 before the
// first.
TEST(ShapeMultipartHandles, EndHandlesStandElevenPixelsOutInTheView)
{
    // Two device pixels per model unit: the end handles stand 5.5 units out.
    class TZoomed : public TCoordinateTransformator {
        double ViewScale() override { return 2; }
    } View;
    auto Line = Shape<TShapePolyline>(nullptr, {{{0, 0}, {0, 10}}});
    EXPECT_NEAR(Line->GetAdjustPoint(3, &View).Position.Y, 15.5, 1e-12);
    EXPECT_NEAR(Line->GetAdjustPoint(4, &View).Position.Y, -5.5, 1e-12);
    // Without a view the neutral one's 11 units.
    EXPECT_NEAR(Line->GetAdjustPoint(4, nullptr).Position.Y, -11, 1e-12);
    // A zero last segment gives no direction: the handle sits on the end.
    auto Stub = Shape<TShapePolyline>(nullptr, {{{3, 4}, {3, 4}}});
    EXPECT_EQ(Stub->GetAdjustPoint(3, &View).Position.X, 3);
    EXPECT_EQ(Stub->GetAdjustPoint(3, &View).Position.Y, 4);
}

// Below two points there is no segment to place handles on. An empty part keeps one hidden handle,
// which holds the 2n + 1 numbering; a part of one point puts all three on that point and shows
// only offset 1, the one that drags out a second point.
TEST(ShapeMultipartHandles, SmallPartsShowOnlyTheHandleThatAddsAPoint)
{
    auto Figure = Shape<TShapePolyline>(nullptr, {{}, {{7, 8}}, Corner});
    ASSERT_EQ(Figure->GetAdjustPointCount(), 2 * 4 + 3);
    const TAdjustPoint Empty = Figure->GetAdjustPoint(0, nullptr);
    EXPECT_EQ(Empty.PointType, atHidden);
    EXPECT_FALSE(Empty.Selectable);
    const TAdjustPointType Kinds[] = {atHidden, atMain, atHidden};
    for (int d = 0; d < 3; ++d) {
        const TAdjustPoint h = Figure->GetAdjustPoint(1 + d, nullptr);
        EXPECT_EQ(h.PointType, Kinds[d]) << d;
        EXPECT_EQ(h.Selectable, d == 1) << d;
        EXPECT_EQ(h.Position.X, 7);
        EXPECT_EQ(h.Position.Y, 8);
    }
    EXPECT_EQ(Figure->GetAdjustPoint(4, nullptr).PointType, atContact); // the corner starts
    // Valid numbers are 0 to 10. Others give a default handle and no error, so the result alone
    // does not tell a caller that the number was bad.
    EXPECT_EQ(Figure->GetAdjustPoint(-1, nullptr).PointType, atMain);   // names nothing
    EXPECT_EQ(Figure->GetAdjustPoint(11, nullptr).Position.X, 0);
}

TEST(ShapeMultipartHandles, IndexConversionsWalkThePartsInOrder)
{
    // Parts of 0, 1 and 3 points own handles 0, 1..3 and 4..10.
    auto Figure = Shape<TShapePolyline>(nullptr, {{}, {{7, 8}}, Corner});
    // For a new-point handle, Point is the vertex the new one goes after, and -1 means before the
    // first. Handle 7 is offset 3 of part 2: 3 / 2 gives vertex 1, and the odd remainder means a
    // new point. Handle 10 is offset 6 = 2 * 3, past the last vertex, hence -1.
    struct TCase {
        int Handle, Part, Point;
        bool NewPoint, Names;
    } const Cases[] = {
        {-1, -1, -1, false, false}, {0, 0, -1, true, true}, {1, 1, 0, false, true},
        {2, 1, 0, true, true},      {3, 1, -1, true, true}, {4, 2, 0, false, true},
        {7, 2, 1, true, true},      {9, 2, 2, true, true},  {10, 2, -1, true, true},
        {11, -1, -1, false, false},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Handle);
        int Part = 5, Point = 5;
        bool NewPoint = true;
        EXPECT_EQ(Figure->AdjustIndexToIndices(c.Handle, Part, Point, NewPoint), c.Names);
        EXPECT_EQ(Part, c.Part);
        EXPECT_EQ(Point, c.Point);
        EXPECT_EQ(NewPoint, c.NewPoint);
        if (c.Names && !c.NewPoint) {
            EXPECT_EQ(Figure->IndicesToAdjustIndex(Part, Point), c.Handle);
        }
    }
    // The plain index counts points through the parts: 0 + 1 points stand before part 2, and point
    // 2 makes it 3. Part 0 is empty, yet (0, 0) still answers 0 and not an error.
    EXPECT_EQ(Figure->IndicesToPlainIndex(2, 2), 3);
    EXPECT_EQ(Figure->IndicesToPlainIndex(0, 0), 0);
}

TEST(ShapeMultipartHandles, ReadOnlyFigureOffersNoHandles)
{
    auto Figure = Shape<TShapePolygon>(nullptr, {Corner, Corner});
    EXPECT_EQ(Figure->GetAdjustPointCount(), 14);
    Figure->SetReadOnly(true);
    EXPECT_EQ(Figure->GetAdjustPointCount(), 0);
}

TEST(ShapeMultipartHandles, CursorTextsNameThePointsAndThePart)
{
    auto Line = Shape<TShapePolyline>(nullptr, {Corner});
    auto Ring = Shape<TShapePolygon>(nullptr, {Corner});
    auto TwoLines = Shape<TShapePolyline>(nullptr, {Corner, Corner});
    // The texts count from 1 and name the part only when there is more than one. In TwoLines,
    // handle 11 is offset 11 - 7 = 4 of the second part: vertex index 2, shown as point 3 in
    // contour 2. Handle 7 is past a single corner's 0 to 6 and gives no text.
    struct TCase {
        TShapeMultipart* Figure;
        int Handle;
        const char* Text;
    } const Cases[] = {
        {Line.get(), 2, "Перемещение точки $ic2$i0"},
        {Line.get(), 1, "Добавление новой точки\r\nмежду точками $ic1$i0 и $ic2$i0"},
        {Line.get(), 5, "Добавление новой точки\r\nпосле последней точки"},
        {Line.get(), 6, "Добавление новой точки\r\nперед первой точкой"},
        {Line.get(), 7, ""},
        {Ring.get(), 5, "Добавление новой точки\r\nмежду точками $ic3$i0 и $ic1$i0"},
        {TwoLines.get(), 11, "Перемещение точки $ic3$i0 в контуре $ic2$i0"},
        {TwoLines.get(), 0, "Перемещение точки $ic1$i0 в контуре $ic1$i0"},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(c.Figure->GetAdjustPointCursorText(c.Handle, false), c.Text) << c.Handle;
    }
}

// -- Dragging -------------------------------------------------------------------------------

TEST(ShapeMultipartHandles, RubberBandJoinsTheHandlesNeighbours)
{
    // Device points of the neutral view: Y runs down.
    const TPoint V0{0, 0}, V1{10, 0}, V2{10, -10}, Cur{3, -4};
    // Band joins the dragged position to the points that would stand beside it: two for an inner
    // vertex or a new point between, one at an open end. A polygon has no ends, so its vertex 0 is
    // joined to V2 as well as to V1.
    struct TCase {
        const char* Name;
        bool Polygon;
        int Handle;
        std::vector<TPoint> Band;
    } const Cases[] = {
        {"first polyline vertex", false, 0, {Cur, V1}},
        {"inner polyline vertex", false, 2, {V0, Cur, V2}},
        {"last polyline vertex", false, 4, {V1, Cur}},
        {"new point between", false, 3, {V1, Cur, V2}},
        {"new point after the last", false, 5, {V2, Cur}},
        {"new point before the first", false, 6, {Cur, V0}},
        {"first polygon vertex", true, 0, {V2, Cur, V1}},
        {"closing new point", true, 5, {V2, Cur, V0}},
    };
    TCoordinateTransformator View;
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TShapeOwner Owner;
        auto Figure = Make(c.Polygon, {Corner}, &Owner);
        TRecordingDC Dc;
        TCanvas Canvas(&Dc);
        // The phases run as in a real drag. Start records no line; the move records the band at
        // the old and the new position, alike here because both are (3, 4); cancel records the
        // single line that takes it away. Points and history stay untouched throughout.
        Figure->MoveAdjustPoint(c.Handle, {3, 4}, {3, 4}, mppStart, &Canvas, &View);
        EXPECT_TRUE(Lines(Dc).empty());
        Figure->MoveAdjustPoint(c.Handle, {3, 4}, {3, 4}, mppMoving, &Canvas, &View);
        // The old band is erased before the new one is drawn.
        EXPECT_EQ(Lines(Dc), (std::vector<std::vector<TPoint>>{c.Band, c.Band}));
        Figure->MoveAdjustPoint(c.Handle, {3, 4}, {3, 4}, mppCancel, &Canvas, &View);
        EXPECT_EQ(Lines(Dc), (std::vector<std::vector<TPoint>>{c.Band}));
        EXPECT_EQ(Rows(Figure->GetAllPoints()), Rows(TPoints{Corner}));
        EXPECT_FALSE(Owner.Manager.CanUndo());
    }
}

TEST(ShapeMultipartHandles, DropMovesAVertexOrAddsAPointInOneStep)
{
    struct TCase {
        const char* Name;
        int Handle;
        TModelPointDynArray After;
    } const Cases[] = {
        {"vertex", 2, {{0, 0}, {20, 5}, {10, 10}}},
        {"new point between", 1, {{0, 0}, {20, 5}, {10, 0}, {10, 10}}},
        {"new point after the last", 5, {{0, 0}, {10, 0}, {10, 10}, {20, 5}}},
        {"new point before the first", 6, {{20, 5}, {0, 0}, {10, 0}, {10, 10}}},
    };
    TCoordinateTransformator View;
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        // mppMoved ends a drag and draws the band once to erase it; mppSimple is an edit without a
        // drag and draws nothing. Both put the point at the second position, (20, 5), not at the
        // first, and both make one undo step.
        for (TMoveAdjustPointPhase Phase : {mppMoved, mppSimple}) {
            SCOPED_TRACE(static_cast<int>(Phase));
            TShapeOwner Owner;
            auto Figure = Shape<TShapePolyline>(&Owner, {Corner});
            Owner.Manager.Clear();
            TRecordingDC Dc;
            TCanvas Canvas(&Dc);
            Figure->MoveAdjustPoint(c.Handle, {3, 4}, {20, 5}, Phase, &Canvas, &View);
            EXPECT_EQ(Rows(Figure->GetAllPoints()), Rows(TPoints{c.After}));
            EXPECT_EQ(Lines(Dc).size(), Phase == mppMoved ? 1u : 0u);
            ASSERT_EQ(Owner.Manager.GetUndoCount(), 1);
            Owner.Manager.Undo(1);
            EXPECT_EQ(Rows(Figure->GetAllPoints()), Rows(TPoints{Corner}));
        }
    }
}

TEST(ShapeMultipartHandles, DraggingAOnePointPartAddsASecondPoint)
{
    auto Figure = Shape<TShapePolyline>(nullptr, {{{1, 1}}});
    Figure->MoveAdjustPoint(1, {1, 1}, {4, 5}, mppSimple, nullptr, nullptr);
    EXPECT_EQ(Rows(Figure->GetAllPoints()), Rows(TPoints{{{1, 1}, {4, 5}}}));
}

TEST(ShapeMultipartHandles, DragOfNothingDoesNothingAndReadOnlyRefuses)
{
    auto Figure = Shape<TShapePolyline>(nullptr, {{}, Corner});
    // The figure has 1 + 7 = 8 handles, so -1, 8 and 100 lie outside. Handle 0 belongs to the
    // empty part: it does name a part, but dragging it must not create a point there.
    for (int Handle : {-1, 0, 8, 100})
        Figure->MoveAdjustPoint(Handle, {0, 0}, {5, 5}, mppSimple, nullptr, nullptr);
    EXPECT_EQ(Rows(Figure->GetAllPoints()), Rows(TPoints{{}, Corner}));
    Figure->SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] {
                  Figure->MoveAdjustPoint(1, {}, {5, 5}, mppSimple, nullptr, nullptr);
              }),
              SFigureReadOnly);
    EXPECT_EQ(ErrorOf([&] { Figure->DeleteAdjustPoints(std::vector<int>{1}); }), SFigureReadOnly);
}

// -- Deletion and selection -----------------------------------------------------------------

TEST(ShapeMultipartHandles, DeletingHandlesDeletesVerticesAndSpentParts)
{
    const TModelPointDynArray Square{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Each square has 9 handles, so part 1 owns 9 to 17. Handles 0, 2 and 6 are vertices 0, 1 and
    // 3, which leaves one point; 11 and 13 are vertices 1 and 2 of part 1, which leaves two. An
    // open part needs two points and a closed one three, or the whole part goes. New-point handles
    // and numbers out of range are passed over, and a vertex named twice is deleted once.
    struct TCase {
        const char* Name;
        bool Polygon;
        std::vector<int> Handles;
        bool Result;
        TPoints After;
    } const Cases[] = {
        {"one vertex", false, {2}, true, {{{0, 0}, {1, 1}, {1, 0}}, Square}},
        {"new-point handles only", false, {1, 3, 8, -4}, false, {Square, Square}},
        {"open part left with one point", false, {0, 2, 6}, true, {Square}},
        {"closed part left with two", true, {11, 13}, true, {Square}},
        {"closed part left with three", true, {13}, true, {Square, {{0, 0}, {0, 1}, {1, 0}}}},
        {"duplicates", false, {2, 2}, true, {{{0, 0}, {1, 1}, {1, 0}}, Square}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TShapeOwner Owner;
        auto Figure = Make(c.Polygon, {Square, Square}, &Owner);
        EXPECT_EQ(Figure->DeleteAdjustPoints(c.Handles), c.Result);
        EXPECT_EQ(Rows(Figure->GetAllPoints()), Rows(c.After));
        EXPECT_EQ(Owner.Manager.GetUndoCount(), c.Result ? 1 : 0);
        if (c.Result) {
            Owner.Manager.Undo(1);
            EXPECT_EQ(Rows(Figure->GetAllPoints()), Rows(TPoints{Square, Square}));
        }
    }
}

// Selection belongs to vertices, and handle numbers are another way to name them. Handle 9 is
// offset 2 of part 1, so it must agree with GetPointSelected(1, 1). A new-point handle has no
// vertex to mark and is ignored.
TEST(ShapeMultipartHandles, SelectionFollowsVertexHandlesOnly)
{
    auto Figure = Shape<TShapePolyline>(nullptr, {Corner, Corner});
    Figure->SetAdjustPointSelected(1, true); // a new-point handle
    EXPECT_EQ(Figure->GetSelectedAdjustPointCount(), 0);
    Figure->SetAdjustPointSelected(9, true); // part 1, vertex 1
    EXPECT_TRUE(Figure->GetPointSelected(1, 1));
    EXPECT_TRUE(Figure->GetAdjustPointSelected(9));
    EXPECT_FALSE(Figure->GetAdjustPointSelected(10));
    EXPECT_FALSE(Figure->GetAdjustPointSelected(2));
    Figure->SetAdjustPointSelected(0, true);
    EXPECT_EQ(Figure->GetSelectedAdjustPointCount(), 2);
    Figure->SetAdjustPointSelected(9, false);
    EXPECT_EQ(Figure->GetSelectedAdjustPointCount(), 1);
}

TEST(ShapeMultipartHandles, DeletingSelectedPointsKeepsOrDropsParts)
{
    const TModelPointDynArray Square{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    using TSel = std::vector<std::pair<int, int>>;
    // Result tells whether points were deleted; DeleteFigure asks the caller to remove the figure
    // itself. With every point selected the points stay and only the flag is set. When each
    // polygon part would keep just two points, the parts do go, so both are true.
    struct TCase {
        const char* Name;
        bool Polygon;
        TSel Selected;
        bool Result, DeleteFigure, CheckDeleteFigure;
        TPoints After;
    } const Cases[] = {
        {"none", false, {}, false, false, false, {Square, Square}},
        {"every point",
         false,
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}},
         false,
         true,
         true,
         {Square, Square}},
        {"two of a polygon part", true, {{0, 1}, {0, 2}}, true, false, false, {Square}},
        {"one of a polygon part",
         true,
         {{1, 0}},
         true,
         false,
         false,
         {Square, {{0, 1}, {1, 1}, {1, 0}}}},
        {"every polygon part spent", true, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}, true, true, true, {}},
        {"three of an open part", false, {{1, 0}, {1, 1}, {1, 3}}, true, false, false, {Square}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TShapeOwner Owner;
        auto Figure = Make(c.Polygon, {Square, Square}, &Owner);
        for (auto [Part, Point] : c.Selected)
            Figure->SetPointSelected(Part, Point, true);
        Owner.Manager.Clear();

        bool DeleteFigure = false;
        // The check-only run answers through the flag alone: it returns false in every case and
        // changes neither the points nor the history.
        EXPECT_FALSE(Figure->DeleteSelectedAdjustPoints(DeleteFigure, true));
        EXPECT_EQ(DeleteFigure, c.CheckDeleteFigure);
        EXPECT_EQ(Rows(Figure->GetAllPoints()), Rows(TPoints{Square, Square}));
        EXPECT_FALSE(Owner.Manager.CanUndo());

        // The flag still holds the check's answer; without this reset a true could pass for the
        // real run's own.
        DeleteFigure = false;
        EXPECT_EQ(Figure->DeleteSelectedAdjustPoints(DeleteFigure, false), c.Result);
        EXPECT_EQ(DeleteFigure, c.DeleteFigure);
        EXPECT_EQ(Rows(Figure->GetAllPoints()), Rows(c.After));
        EXPECT_EQ(Owner.Manager.GetUndoCount(), c.Result ? 1 : 0);
        if (c.Result) {
            Owner.Manager.Undo(1);
            EXPECT_EQ(Rows(Figure->GetAllPoints()), Rows(TPoints{Square, Square}));
        }
    }
}

// With nothing selected, the check leaves a flag that is already true as it is. A caller must
// therefore set it to false before the first call.
TEST(ShapeMultipartHandles, CheckOnlyNeverClearsDeleteFigure)
{
    auto Figure = Shape<TShapePolyline>(nullptr, {Corner});
    bool DeleteFigure = true;
    EXPECT_FALSE(Figure->DeleteSelectedAdjustPoints(DeleteFigure, true));
    EXPECT_TRUE(DeleteFigure);
}

TEST(ShapeMultipartHandles, ConvertingSelectedPointsIsOneStep)
{
    class TShift : public ICoordinateConvertor {
        TModelPoint Convert(const TModelPoint& p) override { return {p.X + 100, p.Y}; }
    } Shift;
    TShapeOwner Owner;
    auto Figure = Shape<TShapePolyline>(&Owner, {Corner, Corner});
    Owner.Manager.Clear();
    Figure->ConvertSelectedAdjustPoints(Shift);
    EXPECT_FALSE(Owner.Manager.CanUndo());
    Figure->SetPointSelected(0, 2, true);
    Figure->SetPointSelected(1, 0, true);
    Owner.Manager.Clear();
    Figure->ConvertSelectedAdjustPoints(Shift);
    EXPECT_EQ(Rows(Figure->GetAllPoints()),
              Rows(TPoints{{{0, 0}, {10, 0}, {110, 10}}, {{100, 0}, {10, 0}, {10, 10}}}));
    ASSERT_EQ(Owner.Manager.GetUndoCount(), 1);
    Owner.Manager.Undo(1);
    EXPECT_EQ(Rows(Figure->GetAllPoints()), Rows(TPoints{Corner, Corner}));
}

// -- Contacts -------------------------------------------------------------------------------

TEST(ShapeMultipartHandles, ContactsAreTheEndsOfOpenParts)
{
    // Each part of a polyline has two contacts: contact i is the start (even i) or the end (odd i)
    // of part i / 2. The empty part keeps its pair, at the origin, so the third part's contacts
    // stay at 4 and 5.
    auto Line = Shape<TShapePolyline>(nullptr, {Corner, {}, {{5, 6}, {7, 8}}});
    ASSERT_EQ(Line->GetContactCount(), 6);
    const TModelPoint Expected[] = {{0, 0}, {10, 10}, {0, 0}, {0, 0}, {5, 6}, {7, 8}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Line->GetContactPos(i).X, Expected[i].X) << i;
        EXPECT_EQ(Line->GetContactPos(i).Y, Expected[i].Y) << i;
    }
    EXPECT_EQ(Line->GetContactPos(6).X, 0);
    EXPECT_EQ(Line->GetContactPos(-1).X, 0);
    EXPECT_EQ(Shape<TShapePolygon>(nullptr, {Corner})->GetContactCount(), 0);
}

// -- Picks ------------------------------------------------------------------------------------

TEST(ShapeMultipartHandles, NearestPointSegmentAndEnd)
{
    auto Line = Shape<TShapePolyline>(nullptr, {Corner, {{20, 0}, {30, 0}}});
    auto Ring = Shape<TShapePolygon>(nullptr, {Corner});
    // Max is inclusive: (5, 1) lies exactly 1 from the first segment and is found with 1. The
    // point and segment searches report the nearest indices even on a miss: (11, 1) is 1.41 from
    // vertex 1, too far for 1, yet 0 and 1 come back. The end search writes -1 instead. (15, 5) is
    // sqrt(50) from both (10, 10) and (20, 0), and the earlier part wins.
    struct TCase {
        const char* Name;
        TShapeMultipart* Figure;
        int Kind; // 0 point, 1 segment, 2 end point
        TModelPoint At;
        double Max;
        bool Found;
        int Part, Index;
    } const Cases[] = {
        {"vertex", Line.get(), 0, {11, 1}, 2, true, 0, 1},
        {"vertex too far", Line.get(), 0, {11, 1}, 1, false, 0, 1},
        {"segment", Line.get(), 1, {5, 1}, 1, true, 0, 0},
        {"past the end maps to the last segment", Line.get(), 1, {10, 12}, 3, true, 0, 1},
        {"closing segment", Ring.get(), 1, {4, 5}, 1, true, 0, 2},
        {"segment too far", Ring.get(), 1, {5, 3}, 1, false, 0, 2},
        {"end of the second part", Line.get(), 2, {29, 1}, 2, true, 1, 1},
        {"inner vertex is no end", Line.get(), 2, {10, 0}, 0.5, false, -1, -1},
        {"equal ends: the earlier", Line.get(), 2, {15, 5}, 20, true, 0, 2},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        int Part = -7, Index = -7;
        bool Found = false;
        if (c.Kind == 0)
            Found = c.Figure->FindNearestPoint(c.At, c.Max, Part, Index);
        else if (c.Kind == 1)
            Found = c.Figure->FindNearestSegment(c.At, c.Max, Part, Index);
        else
            Found = c.Figure->FindNearestPolylineEndPoint(c.At, c.Max, Part, Index);
        EXPECT_EQ(Found, c.Found);
        EXPECT_EQ(Part, c.Part);
        EXPECT_EQ(Index, c.Index);
    }
    int Part = 0, Index = 0;
    // A polygon has no open ends to look for, so this call is an error and not a plain miss.
    EXPECT_EQ(ErrorOf([&] {
                  Ring->FindNearestPolylineEndPoint({0, 0}, 1, Part, Index);
              }),
              SShapePolylinesOnly);
}

TEST(ShapeMultipartHandles, NearestPartByDistanceOrByTheRingAround)
{
    const TModelPointDynArray Big{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    const TModelPointDynArray Far{{200, 0}, {200, 100}, {300, 100}, {300, 0}};
    const TModelPointDynArray Inner{{40, 40}, {40, 60}, {60, 60}, {60, 40}};
    // A border within 5 decides: (199, 50) is 1 from Far's side at X = 200. Farther from the
    // borders, the part is the only ring around the point: (20, 50) is 20 from Big's border but
    // inside it. (50, 50) lies in both rings, 10 from the nearest side, so neither is chosen.
    struct TCase {
        const char* Name;
        TPoints Parts;
        TModelPoint At;
        bool Found;
        int Part;
    } const Cases[] = {
        {"near an edge", {Big, Far}, {199, 50}, true, 1},
        {"deep inside one ring", {Far, Big}, {20, 50}, true, 1},
        {"inside two rings", {Big, Inner}, {50, 50}, false, -1},
        {"outside every ring", {Big, Far}, {150, 50}, false, -1},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto Figure = Shape<TShapePolygon>(nullptr, c.Parts);
        int Part = -7;
        EXPECT_EQ(Figure->FindNearestPart(c.At, 5, Part), c.Found);
        EXPECT_EQ(Part, c.Part);
    }
}

TEST(ShapeMultipartHandles, DeleteNearestPointAndPartAreOneStep)
{
    TShapeOwner Owner;
    auto Figure = Shape<TShapePolyline>(&Owner, {Corner, {{20, 0}, {30, 0}}});
    Owner.Manager.Clear();
    EXPECT_FALSE(Figure->DeleteNearestPoint({50, 50}, 1));
    EXPECT_TRUE(Figure->DeleteNearestPoint({10, 1}, 2));
    EXPECT_EQ(Rows(Figure->GetAllPoints()), Rows(TPoints{{{0, 0}, {10, 10}}, {{20, 0}, {30, 0}}}));
    EXPECT_TRUE(Figure->DeleteNearestPart({25, 1}, 2));
    EXPECT_EQ(Rows(Figure->GetAllPoints()), Rows(TPoints{{{0, 0}, {10, 10}}}));
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 2);
    Figure->SetReadOnly(true);
    // The same point gave a plain false above. Read-only state is refused even where there is
    // nothing near to delete.
    EXPECT_EQ(ErrorOf([&] { Figure->DeleteNearestPoint({50, 50}, 1); }), SFigureReadOnly);
}

TEST(ShapeMultipartHandles, InsertPointInsideDividesTheSegmentAsThePointDoes)
{
    // The new point divides the segment at |AP| / (|AP| + |PB|): for (3, 0) that is 3 / (3 + 7),
    // so X = 3. Precision is a strict limit, unlike Max in the searches: (5, 1) is exactly 1 away
    // and is refused. A position on a vertex is refused as well, which avoids a doubled point.
    // Part and Rib are written even then.
    struct TCase {
        const char* Name;
        bool Polygon;
        TModelPoint At;
        double Precision;
        bool Result;
        int Part, Rib;
        TModelPointDynArray After;
    } const Cases[] = {
        {"on the first segment", false, {3, 0}, 1, true, 0, 0, {{0, 0}, {3, 0}, {10, 0}, {10, 10}}},
        // |AP| = 5, |PB| = 5 for a point 1 beside the middle of a segment
        // of 10: the middle.
        {"beside a segment",
         false,
         {10.0 - 1, 5},
         1.5,
         true,
         0,
         1,
         {{0, 0}, {10, 0}, {10, 5}, {10, 10}}},
        {"on the closing segment",
         true,
         {5, 5},
         1,
         true,
         0,
         2,
         {{0, 0}, {10, 0}, {10, 10}, {5, 5}}},
        {"at a vertex", false, {10, 0}, 1, false, 0, 1, Corner},
        {"not closer than the precision", false, {5, 1}, 1, false, 0, 0, Corner},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        // The check must give the same answer and indices as the real run but change nothing, so
        // each gets its own owner and figure.
        for (bool CheckOnly : {true, false}) {
            SCOPED_TRACE(CheckOnly);
            TShapeOwner Owner;
            auto Figure = Make(c.Polygon, {Corner}, &Owner);
            int Part = -7, Rib = -7;
            EXPECT_EQ(Figure->InsertPointInside(c.At, c.Precision, CheckOnly, &Part, &Rib),
                      c.Result);
            EXPECT_EQ(Part, c.Part);
            EXPECT_EQ(Rib, c.Rib);
            const TPoints After = CheckOnly ? TPoints{Corner} : TPoints{c.After};
            ASSERT_EQ(Figure->GetAllPoints().size(), 1u);
            ASSERT_EQ(Figure->GetAllPoints()[0].size(), After[0].size());
            for (std::size_t k = 0; k < After[0].size(); ++k) {
                EXPECT_NEAR(Figure->GetPoint(0, int(k)).X, After[0][k].X, 1e-12) << k;
                EXPECT_NEAR(Figure->GetPoint(0, int(k)).Y, After[0][k].Y, 1e-12) << k;
            }
            EXPECT_EQ(Owner.Manager.CanUndo(), c.Result && !CheckOnly);
        }
    }
}

} // namespace
} // namespace ovl::test
