/*
 * Drives the drags of a vector container through real Qt mouse events and checks the resulting
 * geometry, undo stack and view state. Each drag helper presses the button, queues the moves and
 * the ending as a zero timer, and then calls the blocking drag method, whose event loop delivers
 * them. The tests cover whole figures, single adjust points, points of a figure and the handles of
 * the block around the edited figures. A successful edit has to leave one undo step with its
 * caption, while a refused or cancelled one leaves none.
 */
#include "documents/tests/VectorContainerFixture.h"
#include "platform/rtl/Exception.h"
#include "testsupport/ErrorOf.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

namespace ovl::test {

/// Real mouse events on the view's viewport drive the drags: a press that
/// the view takes as usual, then moves, and a release or Escape sent from
/// the event loop the drag runs.
class VectorContainerDrag : public VectorContainerFixture {
protected:
    // A test starts with A at (10, 10)-(20, 20), B at (60, 60)-(70, 70) and the point C at (40,
    // 20), and the expected boxes below are worked out from these. Googletest builds the fixture
    // anew for each test, so a read-only flag set in one does not reach the next.
    VectorContainerDrag()
    {
        AddEditFigures();
        SelectEditMode();
    }

    /// Presses at flat From, moves through Through to flat To (holding
    /// Mods), then releases, or presses Escape with Cancel; the answer of
    /// the drag of the edited figures.
    bool DragFigures(TFlatPoint From, TFlatPoint To, Qt::KeyboardModifiers Mods = Qt::NoModifier,
                     bool Cancel = false, bool EditPoints = false)
    {
        // Device pixels are half a flat unit and y runs downwards: the block (10, 10)-(70, 70)
        // covers client (20, 60)-(140, 180), so flat (15, 15) is pixel (30, 170).
        return DragPixels(Device(From.X, From.Y), Device(To.X, To.Y), Mods, Cancel, EditPoints);
    }
    bool DragPixels(TPoint from, TPoint to, Qt::KeyboardModifiers Mods = Qt::NoModifier,
                    bool Cancel = false, bool EditPoints = false)
    {
        // The press comes before the drag call because the drag starts from a button that the view
        // already holds as down.
        QTest::mousePress(Port(), Qt::LeftButton, Mods, QPoint(from.X, from.Y));
        // Queued before the drag is called, since that call returns only when the drag is over.
        // The lambda copies the points, so it stays valid whenever the loop gets to it.
        QTimer::singleShot(0, &Context, [=, this] {
            // The halfway stop gives the drag an intermediate position, so the result must depend
            // on the total distance and not on the last move alone.
            Move({(from.X + to.X) / 2, (from.Y + to.Y) / 2}, Mods);
            Move(to, Mods);
            if (Cancel)
                QTest::keyClick(Port(), Qt::Key_Escape);
            else
                QTest::mouseRelease(Port(), Qt::LeftButton, Mods, QPoint(to.X, to.Y));
        });
        // The qualified name calls TVectorContainer's own version, even if the class of View
        // overrides it.
        return View->TVectorContainer::MoveEditedFigures(EditPoints, false);
    }
    void Move(TPoint to, Qt::KeyboardModifiers mods)
    {
        const QPoint local(to.X, to.Y);
        // A move has no button that caused it, hence NoButton, while the held left button and the
        // modifiers travel in the state arguments. The drag can so see Shift during the move
        // itself.
        QMouseEvent move(QEvent::MouseMove, local, Port()->mapToGlobal(local), Qt::NoButton,
                         Qt::LeftButton, mods);
        QApplication::sendEvent(Port(), &move);
    }

    // Receiver of the queued lambdas. If a drag ends without running its loop, the pending lambda
    // is dropped when this object dies, which happens before the members of the base fixture are
    // destroyed.
    QObject Context;
};

TEST_F(VectorContainerDrag, DraggedFiguresMoveByTheDragAsOneUndoStep)
{
    // Without the grid the drag from (13, 17) to (27, 24) moves the figures by (14, 7), so A lands
    // on (24, 17)-(34, 27). With it the same drag becomes (10, 10), so the corners stay on grid
    // points.
    const struct {
        const char* Name;
        bool Grid;
        Qt::KeyboardModifiers Mods;
        TFlatPoint From, To;
        Box A, B;
    } cases[] = {
        {"free", false, Qt::NoModifier, {15, 15}, {30, 10}, {25, 5, 35, 15}, {75, 55, 85, 65}},
        // The grab point (13, 17) is 3 right of and 3 below the grid point
        // (10, 20): the drag to (27, 24) lands on (23, 27), a whole step.
        {"on the grid",
         true,
         Qt::NoModifier,
         {13, 17},
         {27, 24},
         {20, 20, 30, 30},
         {70, 70, 80, 80}},
        {"the grid turned off by Shift",
         true,
         Qt::ShiftModifier,
         {13, 17},
         {27, 24},
         {24, 17, 34, 27},
         {74, 67, 84, 77}},
        {"the grid turned on by Shift",
         false,
         Qt::ShiftModifier,
         {13, 17},
         {27, 24},
         {20, 20, 30, 30},
         {70, 70, 80, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        View->SetEditedFigures({A, B});
        View->GridSnap = c.Grid;
        // Emptied per case, so that the count of 1 below belongs to this drag alone.
        Undo().Clear();
        EXPECT_TRUE(DragFigures(c.From, c.To, c.Mods));
        EXPECT_EQ(BoxOf(*A), c.A);
        EXPECT_EQ(BoxOf(*B), c.B);
        EXPECT_EQ(View->GridSnap, c.Grid) << "Shift inverts the snapping for one drag only";
        EXPECT_EQ(View->ForceCursor(), 0);
        ASSERT_EQ(Undo().GetUndoCount(), 1);
        EXPECT_EQ(Undo().GetUndoCaption(0), "Перемещение фигур");
        // Besides testing the undo, this puts A and B back where the next case expects them.
        Undo().Undo(1);
        EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
        EXPECT_EQ(BoxOf(*B), (Box{60, 60, 70, 70}));
    }
}

TEST_F(VectorContainerDrag, AClickOrAMoveOfTwoPixelsChangesNothing)
{
    // The threshold is tested in pixels, because a flat distance would depend on the scale of the
    // view.
    const TPoint from = Device(15, 15);
    const struct {
        const char* Name;
        TPoint To;
    } cases[] = {
        {"a click", from},
        {"two pixels across", {from.X + 2, from.Y}},
        {"one and one", {from.X + 1, from.Y - 1}},
        {"back to the start", from},
    };
    // Set once for all cases, as none of them may change the figures.
    View->SetEditedFigures({A, B});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Undo().Clear();
        EXPECT_FALSE(DragPixels(from, c.To));
        EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
        EXPECT_EQ(Undo().GetUndoCount(), 0);
    }
    // Three pixels do move.
    EXPECT_TRUE(DragPixels(from, {from.X + 2, from.Y + 1}));
    // Two pixels right are 1 flat unit and one pixel down is 0.5 lower, so A goes from (10, 10) to
    // (11, 9.5).
    EXPECT_EQ(BoxOf(*A), (Box{11, 9.5, 21, 19.5}));
}

TEST_F(VectorContainerDrag, EscapeRestoresTheScreenAndChangesNothing)
{
    View->SetEditedFigures({A, B});
    Undo().Clear();
    // A cancelled drag leaves by EAbort instead of answering false, so callers can tell it from a
    // drag that was too short.
    EXPECT_THROW(DragFigures({15, 15}, {40, 40}, Qt::NoModifier, true), EAbort);
    EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    EXPECT_EQ(View->ForceCursor(), 0);
    // Escape ends this drag without any release event, so the view has to forget the pressed
    // button by itself.
    EXPECT_FALSE(View->LeftButtonDown());
}

TEST_F(VectorContainerDrag, AReadOnlyFigureStopsTheMoveWithItsMessage)
{
    View->SetEditedFigures({A, B});
    // B is the second in the list. A must stay in place too, which shows that one protected figure
    // stops the move of all.
    B->SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] {
                  DragFigures({15, 15}, {40, 40});
              }),
              "Редактирование невозможно, т.к. фигура защищена от изменений");
    EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
    EXPECT_EQ(BoxOf(*B), (Box{60, 60, 70, 70}));
    EXPECT_EQ(Undo().GetUndoCount(), 0);
}

TEST_F(VectorContainerDrag, NothingIsDraggedWithoutEditedFigures)
{
    View->SetEditedFigures({});
    EXPECT_FALSE(DragFigures({15, 15}, {40, 40}));
}

/// Drags the adjust point under flat From to flat To (Escape with Cancel).
class VectorContainerPointDrag : public VectorContainerDrag {
protected:
    // Works like DragPixels, but the drag method gets the press pixel and finds the adjust point
    // under it. Callers set the edited figures and the epSelect phase first.
    void DragPoint(TFlatPoint From, TFlatPoint To, Qt::KeyboardModifiers Mods = Qt::NoModifier,
                   bool Cancel = false)
    {
        const TPoint from = Device(From.X, From.Y);
        const TPoint to = Device(To.X, To.Y);
        QTest::mousePress(Port(), Qt::LeftButton, Mods, QPoint(from.X, from.Y));
        QTimer::singleShot(0, &Context, [=, this] {
            Move({(from.X + to.X) / 2, (from.Y + to.Y) / 2}, Mods);
            Move(to, Mods);
            if (Cancel)
                QTest::keyClick(Port(), Qt::Key_Escape);
            else
                QTest::mouseRelease(Port(), Qt::LeftButton, Mods, QPoint(to.X, to.Y));
        });
        View->TVectorContainer::MoveAdjustPoint(from.X, from.Y);
    }
    // The cast is unchecked and relies on C being a TShapePoint.
    TModelPoint PositionOfC() { return static_cast<TShapePoint*>(C)->Position(); }
};

TEST_F(VectorContainerPointDrag, TheLayerSeesEveryPhaseAndTheDropIsOneUndoStep)
{
    // With the grid on, (47, 33) goes to the nearest multiples of 10, which are (50, 30). Shift
    // inverts the setting in both directions.
    const struct {
        const char* Name;
        bool Grid;
        Qt::KeyboardModifiers Mods;
        TFlatPoint To;
        TModelPoint Expected;
    } cases[] = {
        {"free", false, Qt::NoModifier, {47, 33}, {47, 33}},
        {"on the grid", true, Qt::NoModifier, {47, 33}, {50, 30}},
        {"the grid turned on by Shift", false, Qt::ShiftModifier, {47, 33}, {50, 30}},
        {"the grid turned off by Shift", true, Qt::ShiftModifier, {47, 33}, {47, 33}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        View->SetEditedFigures({C});
        View->SetEditPhase(epSelect);
        View->GridSnap = c.Grid;
        Edit->Phases.clear();
        Undo().Clear();
        DragPoint({40, 20}, c.To, c.Mods);
        EXPECT_EQ(PositionOfC().X, c.Expected.X);
        EXPECT_EQ(PositionOfC().Y, c.Expected.Y);
        // The number of moving phases is left open, so only a minimum is required. It is an ASSERT
        // because the lines below index into the list.
        ASSERT_GE(Edit->Phases.size(), 3u);
        EXPECT_EQ(Edit->Phases.front(), mppStart);
        EXPECT_EQ(Edit->Phases[1], mppMoving);
        EXPECT_EQ(Edit->Phases.back(), mppMoved);
        EXPECT_EQ(View->GridSnap, c.Grid);
        ASSERT_EQ(Undo().GetUndoCount(), 1);
        EXPECT_EQ(Undo().GetUndoCaption(0), "Перемещение точки настройки");
        Undo().Undo(1);
        EXPECT_EQ(PositionOfC().X, 40);
        EXPECT_EQ(PositionOfC().Y, 20);
    }
}

TEST_F(VectorContainerPointDrag, EscapeTellsTheLayerToCancel)
{
    View->SetEditedFigures({C});
    View->SetEditPhase(epSelect);
    EXPECT_THROW(DragPoint({40, 20}, {60, 60}, Qt::NoModifier, true), EAbort);
    ASSERT_FALSE(Edit->Phases.empty());
    // The layer must hear of the cancellation as its last phase, so that it can end what it began
    // at mppStart.
    EXPECT_EQ(Edit->Phases.back(), mppCancel);
    EXPECT_EQ(PositionOfC().X, 40);
    EXPECT_EQ(PositionOfC().Y, 20);
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    EXPECT_FALSE(View->LeftButtonDown());
}

TEST_F(VectorContainerPointDrag, AReleaseAtThePressPointOrFarFromAnyPointChangesNothing)
{
    View->SetEditedFigures({C});
    View->SetEditPhase(epSelect);
    DragPoint({40, 20}, {40, 20});
    EXPECT_EQ(Edit->Phases.back(), mppStart) << "nothing after the start";
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    // Cleared so that the check below sees only the second drag.
    Edit->Phases.clear();
    DragPoint({80, 80}, {90, 90});
    EXPECT_TRUE(Edit->Phases.empty()) << "no adjust point there";
    EXPECT_EQ(PositionOfC().X, 40);
}

TEST_F(VectorContainerPointDrag, AReadOnlyFigureStopsThePointBeforeItMoves)
{
    View->SetEditedFigures({C});
    View->SetEditPhase(epSelect);
    C->SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] {
                  DragPoint({40, 20}, {60, 60});
              }),
              "Редактирование невозможно, т.к. фигура защищена от изменений");
    EXPECT_EQ(PositionOfC().X, 40);
    EXPECT_EQ(PositionOfC().Y, 20);
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    // The refusal falls between the start and the first move: the layer gets a cancel to match its
    // start and no mppMoving.
    EXPECT_EQ(Edit->Phases, (std::vector<TMoveAdjustPointPhase>{mppStart, mppCancel}));
}

TEST_F(VectorContainerDrag, AQuarterTurnOfTheBlockAppliesToFiguresOrPointsAsOneStep)
{
    // (x, y) goes to (-y, x): a quarter turn to the left about the origin.
    const struct {
        // The same matrix is applied for all three kinds, so the kind shows only in the undo
        // caption. The caption also depends on whether one figure, several figures or points are
        // edited.
        TBlockPointType Kind;
        TLayerFigures Edited;
        bool Points;
        const char* Caption;
    } cases[] = {
        {bptScale, {A, B}, false, "Растяжение фигур"},
        {bptRotation, {A, B}, false, "Вращение фигур"},
        {bptSkew, {A, B}, false, "Наклон фигур"},
        {bptScale, {A}, false, "Растяжение фигуры"},
        {bptRotation, {A}, false, "Вращение фигуры"},
        {bptSkew, {A}, false, "Наклон фигуры"},
        {bptScale, {C}, true, "Растяжение точек фигуры"},
        {bptRotation, {C}, true, "Вращение точек фигуры"},
        {bptSkew, {C}, true, "Наклон блока точек фигуры"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        View->SetEditedFigures(c.Edited);
        View->SetEditedPoints({0});
        Undo().Clear();
        // The second argument carries y into x and the fourth carries x into y. C at (40, 20)
        // therefore goes to (-20, 40), and the x range 10 to 20 of A becomes -20 to -10.
        View->ApplyBlockTransform(c.Kind, 0, -1, 0, 1, 0, 0, c.Points);
        if (c.Points) {
            const TModelPoint p = static_cast<TShapePoint*>(C)->Position();
            EXPECT_DOUBLE_EQ(p.X, -20);
            EXPECT_DOUBLE_EQ(p.Y, 40);
        } else {
            EXPECT_EQ(BoxOf(*A), (Box{-20, 10, -10, 20}));
            if (c.Edited.size() > 1) {
                EXPECT_EQ(BoxOf(*B), (Box{-70, 60, -60, 70}));
            }
        }
        ASSERT_EQ(Undo().GetUndoCount(), 1);
        EXPECT_EQ(Undo().GetUndoCaption(0), c.Caption);
        Undo().Undo(1);
        EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
        EXPECT_EQ(BoxOf(*B), (Box{60, 60, 70, 70}));
        EXPECT_EQ(BoxOf(*C), (Box{40, 20, 40, 20}));
    }
}

TEST_F(VectorContainerDrag, ABlockTransformRefusesAReadOnlyFigureFirst)
{
    View->SetEditedFigures({A, B});
    // Again the second figure is the protected one, so an unmoved A shows that no part of the
    // transform was kept.
    B->SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] { View->ApplyBlockTransform(bptRotation, 0, -1, 0, 1, 0, 0, false); }),
              "Редактирование невозможно, т.к. фигура защищена от изменений");
    EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
    EXPECT_EQ(Undo().GetUndoCount(), 0);
}

TEST_F(VectorContainerDrag, DraggingTheBlocksSideHandleStretchesTheFigures)
{
    // The block (10, 10)-(70, 70) is client (20, 60)-(140, 180); its right
    // handle stands 7 pixels right of the middle of that side.
    View->SetEditedFigures({A, B});
    View->SetEditPhase(epGroup);
    // The handle is found by its pixel, so the block has to match the edited figures before the
    // press.
    View->UpdateBlockExtent();
    Undo().Clear();
    // The right side is at client x 140, plus 7 gives 147, and 120 is midway between 60 and 180.
    const QPoint from(147, 120);
    // 24 pixels are 12 flat units, which widens the block from 60 to 72.
    const QPoint to(171, 120);
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, from);
    QTimer::singleShot(0, &Context, [&] {
        Move({to.x(), to.y()}, Qt::NoModifier);
        QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, to);
    });
    View->TVectorContainer::MoveBlockPoint(from.x(), from.y(), false);
    // Twelve flat units wider: 1.2 times across, the left side kept.
    EXPECT_EQ(BoxOf(*A), (Box{10, 10, 22, 20}));
    // Measured from the fixed left side at 10, the offsets 50 and 60 of B become 60 and 72, hence
    // 70 and 82.
    EXPECT_EQ(BoxOf(*B), (Box{70, 60, 82, 70}));
    ASSERT_EQ(Undo().GetUndoCount(), 1);
    EXPECT_EQ(Undo().GetUndoCaption(0), "Растяжение фигур");
}

TEST_F(VectorContainerDrag, DraggedPointsOfTheEditedFigureMoveAsOneStep)
{
    View->SetEditedFigures({C});
    View->SetEditedPoints({0});
    Undo().Clear();
    // The last argument makes the drag act on the edited points instead of the whole figure. The
    // target y of 35 is off the 10-unit grid, so the test expects a drag without snapping.
    EXPECT_TRUE(DragFigures({40, 20}, {50, 35}, Qt::NoModifier, false, true));
    const TModelPoint p = static_cast<TShapePoint*>(C)->Position();
    EXPECT_DOUBLE_EQ(p.X, 50);
    EXPECT_DOUBLE_EQ(p.Y, 35);
    ASSERT_EQ(Undo().GetUndoCount(), 1);
    EXPECT_EQ(Undo().GetUndoCaption(0), "Перемещение точек фигур");
    Undo().Undo(1);
    EXPECT_EQ(BoxOf(*C), (Box{40, 20, 40, 20}));
}

} // namespace ovl::test
