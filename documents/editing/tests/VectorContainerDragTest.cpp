/*
 * Drives the drags of a vector view with mouse input and checks figures, undo steps, cursor and
 * screen afterwards. A drag method does not return until the drag is over, so a helper sends the
 * press, queues the rest of the input with a zero timer and only then calls the method, whose
 * event loop runs the queued input. Figures A and B are squares, C is a point and L a line; they,
 * the view, the composition and the undo list come from the fixture and are shared by the passes
 * of a test. Table tests therefore clear the undo list before a pass and bring the figures back
 * where the next pass depends on their place.
 */
#include "documents/editing/tests/VectorContainerFixture.h"
#include "geometry/FrameHandles.h"
#include "geometry/primitives/RectMath.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Exception.h"
#include "testsupport/ErrorOf.h"

#include <QDir>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovl::test {

/// Real mouse events on the view's viewport drive the drags: a press that
/// the view takes as usual, then moves, and a release or Escape sent from
/// the event loop the drag runs.
class VectorContainerDrag : public VectorContainerFixture {
protected:
    // Unless a test moves them, A is (10, 10)-(20, 20), B is (60, 60)-(70, 70) and C stands at
    // (40, 20). The grid step of 10 puts nodes on the corners of both squares.
    VectorContainerDrag()
    {
        AddEditFigures();
        SelectEditMode();
        View->SetGridSizeX(10);
        View->SetGridSizeY(10);
    }

    /// Presses at flat From, moves through Through to flat To (holding
    /// Mods), then releases, or presses Escape with Cancel; the answer of
    /// the drag of the edited figures.
    bool DragFigures(TFlatPoint From, TFlatPoint To, Qt::KeyboardModifiers Mods = Qt::NoModifier,
                     bool Cancel = false, bool EditPoints = false)
    {
        // Device maps two pixels to a flat unit and turns Y round, since pixels count downwards:
        // flat (x, y) is pixel (2x, 200 - 2y).
        return DragPixels(Device(From.X, From.Y), Device(To.X, To.Y), Mods, Cancel, EditPoints);
    }
    bool DragPixels(TPoint from, TPoint to, Qt::KeyboardModifiers Mods = Qt::NoModifier,
                    bool Cancel = false, bool EditPoints = false)
    {
        QTest::mousePress(Port(), Qt::LeftButton, Mods, QPoint(from.X, from.Y));
        // Queued before the drag starts, because nothing after the blocking call could feed it.
        // The coordinates are captured by value: if the drag ends at once, the timer fires after
        // this function has returned.
        QTimer::singleShot(0, &Context, [=, this] {
            // A stop halfway gives the drag two moves to follow, so the result has to come from
            // the whole distance and not from a single step.
            Move({(from.X + to.X) / 2, (from.Y + to.Y) / 2}, Mods);
            Move(to, Mods);
            if (Cancel)
                QTest::keyClick(Port(), Qt::Key_Escape);
            else
                QTest::mouseRelease(Port(), Qt::LeftButton, Mods, QPoint(to.X, to.Y));
        });
        // The class name in the call bypasses an override in the fixture's view and runs the
        // method of TVectorContainer itself.
        return View->TVectorContainer::MoveEditedFigures(EditPoints, false);
    }
    void Move(TPoint to, Qt::KeyboardModifiers mods)
    {
        const QPoint local(to.X, to.Y);
        // Built by hand to state exactly what a drag looks like: no button changes with this
        // event, the left one is held down, and the modifiers are passed on. sendEvent delivers it
        // before Move returns.
        QMouseEvent move(QEvent::MouseMove, local, Port()->mapToGlobal(local), Qt::NoButton,
                         Qt::LeftButton, mods);
        QApplication::sendEvent(Port(), &move);
    }

    /// Presses on the block handle at from, moves to to and there runs
    /// Midway (the drag still on), then releases, or presses Escape with
    /// Cancel.
    void DragHandle(TPoint from, TPoint to, bool EditPoints, bool Cancel = false,
                    const std::function<void()>& Midway = {})
    {
        QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(from.X, from.Y));
        // Same scheme as in DragPixels, but with a single move, after which Midway can look at the
        // view while the feedback is still shown.
        QTimer::singleShot(0, &Context, [=, this] {
            Move(to, Qt::NoModifier);
            // An empty std::function is false, so tests that do not look at the middle of the drag
            // leave the argument out.
            if (Midway)
                Midway();
            if (Cancel)
                QTest::keyClick(Port(), Qt::Key_Escape);
            else
                QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(to.X, to.Y));
        });
        View->TVectorContainer::MoveBlockPoint(from.X, from.Y, EditPoints);
    }
    /// The handle Index of the edited block's frame, client pixels.
    TPoint HandleOfBlock(int Index)
    {
        // LastBlockExtent returns the extent found by this update, so the order matters after the
        // edited figures have changed.
        View->UpdateBlockExtent();
        TRect block =
            View->CurrentTransformator(nullptr)->RectFlatToDevice(View->LastBlockExtent());
        // Flat Y points up and device Y down, so the converted rectangle can have its top and
        // bottom exchanged. It is put in order before the handle is placed on it.
        NormalizeRect(block);
        TPoint p;
        FrameHandlePos(block, Index, p);
        return p;
    }

    /// What the window shows, and the content under it, pixel by pixel.
    QImage Screen() { return View->WindowImage().convertToFormat(QImage::Format_RGB32); }
    // Both images are brought to the same pixel format, so that comparing them compares colours
    // and not ways of storing them.
    QImage ContentImage()
    {
        return View->Content().ToImage().convertToFormat(QImage::Format_RGB32);
    }
    /// The window shows the content once the pending paints are done.
    bool ScreenShowsContent()
    {
        // Pending events go first; then the content is drawn anew and the window repainted from
        // it. Only then are the two pictures taken, otherwise an outdated one could be compared.
        QApplication::processEvents();
        View->UpdateContentAll();
        View->Repaint();
        const QImage screen = Screen();
        // The content may be larger than the window, and images of different sizes are never
        // equal, so it is cut to the size of the window.
        return screen == ContentImage().copy(screen.rect());
    }

    /// The rotation handle among the handles of the block's frame.
    static constexpr int RotationHandle = 8;
    // The receiver of the queued input. Qt drops a single shot whose receiver is gone, so input
    // left over from a drag that did not start cannot run after the fixture is destroyed.
    QObject Context;
};

// Both figures shift by the same amount, and one undo takes both back. Without the grid, (13, 17)
// to (27, 24) is a shift by (14, 7), which brings A to (24, 17)-(34, 27). With it, the shift
// becomes (10, 10). The Shift key turns whichever setting is in force into the other.
TEST_F(VectorContainerDrag, DraggedFiguresMoveByTheDragAsOneUndoStep)
{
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
        Composition->SetSnapToGrid(c.Grid);
        // A pass expects exactly one step in the list, so earlier steps are removed. The undo at
        // the end returns the figures to their places for the next pass.
        Undo().Clear();
        EXPECT_TRUE(DragFigures(c.From, c.To, c.Mods));
        EXPECT_EQ(BoxOf(*A), c.A);
        EXPECT_EQ(BoxOf(*B), c.B);
        EXPECT_EQ(Composition->SnapToGrid(), c.Grid)
            << "Shift inverts the snapping for one drag only";
        // No forced cursor may remain once the drag is over.
        EXPECT_EQ(View->ForceCursor(), 0);
        ASSERT_EQ(Undo().GetUndoCount(), 1);
        EXPECT_EQ(Undo().GetUndoCaption(0), "Перемещение фигур");
        Undo().Undo(1);
        EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
        EXPECT_EQ(BoxOf(*B), (Box{60, 60, 70, 70}));
    }
}

// Small movements of the hand during a click must not shift figures. Two pixels across, or one
// across and one up, still count as a click: the drag answers false and leaves no undo step.
TEST_F(VectorContainerDrag, AClickOrAMoveOfTwoPixelsChangesNothing)
{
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
    // Two pixels right and one down are one flat unit right and half a unit down, so the accepted
    // drag moves the figures by its full distance; the threshold is not taken off.
    EXPECT_EQ(BoxOf(*A), (Box{11, 9.5, 21, 19.5}));
}

// A cancelled drag leaves by way of EAbort and not by a false answer. No release event is sent in
// this branch, so the view has to forget the held button itself.
TEST_F(VectorContainerDrag, EscapeRestoresTheScreenAndChangesNothing)
{
    View->SetEditedFigures({A, B});
    Undo().Clear();
    EXPECT_THROW(DragFigures({15, 15}, {40, 40}, Qt::NoModifier, true), EAbort);
    EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    EXPECT_EQ(View->ForceCursor(), 0);
    EXPECT_FALSE(View->LeftButtonDown());
}

// A could be moved and only B is protected. That A stays in place shows that the whole set is
// checked before anything is changed.
TEST_F(VectorContainerDrag, AReadOnlyFigureStopsTheMoveWithItsMessage)
{
    View->SetEditedFigures({A, B});
    B->SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] {
                  DragFigures({15, 15}, {40, 40});
              }),
              "Редактирование невозможно, т.к. фигура защищена от изменений");
    EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
    EXPECT_EQ(BoxOf(*B), (Box{60, 60, 70, 70}));
    EXPECT_EQ(Undo().GetUndoCount(), 0);
}

// An empty set is no error: the answer is false, as for a click.
TEST_F(VectorContainerDrag, NothingIsDraggedWithoutEditedFigures)
{
    View->SetEditedFigures({});
    EXPECT_FALSE(DragFigures({15, 15}, {40, 40}));
}

/// Drags the adjust point under flat From to flat To (Escape with Cancel).
class VectorContainerPointDrag : public VectorContainerDrag {
protected:
    void DragPoint(TFlatPoint From, TFlatPoint To, Qt::KeyboardModifiers Mods = Qt::NoModifier,
                   bool Cancel = false)
    {
        const TPoint from = Device(From.X, From.Y);
        const TPoint to = Device(To.X, To.Y);
        // The press and the later call get the same pixel, from which MoveAdjustPoint finds the
        // point to drag. It gives no answer, so tests judge by the recorded phases, the position
        // and the undo list.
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
    // The cast is unchecked and relies on C being a point figure.
    TModelPoint PositionOfC() { return static_cast<TShapePoint*>(C)->Position(); }
};

TEST_F(VectorContainerPointDrag, TheLayerSeesEveryPhaseAndTheDropIsOneUndoStep)
{
    // The pick tolerance is 5 pixels, 2.5 flat units: (49, 31) lies near
    // the node (50, 30), (47, 33) does not.
    const struct {
        const char* Name;
        bool Grid;
        bool OnlyNear;
        Qt::KeyboardModifiers Mods;
        TFlatPoint To;
        TModelPoint Expected;
    } cases[] = {
        {"free", false, false, Qt::NoModifier, {47, 33}, {47, 33}},
        {"on the grid", true, false, Qt::NoModifier, {47, 33}, {50, 30}},
        {"the grid turned on by Shift", false, false, Qt::ShiftModifier, {47, 33}, {50, 30}},
        {"the grid turned off by Shift", true, false, Qt::ShiftModifier, {47, 33}, {47, 33}},
        {"near a node", true, true, Qt::NoModifier, {49, 31}, {50, 30}},
        {"away from the nodes", true, true, Qt::NoModifier, {47, 33}, {47, 33}},
        {"near a node, the grid on by Shift", false, true, Qt::ShiftModifier, {49, 31}, {50, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        View->SetEditedFigures({C});
        View->SetEditPhase(epSelect);
        Composition->SetSnapToGrid(c.Grid);
        Composition->SetSnapToGridOnlyNear(c.OnlyNear);
        Edit->Phases.clear();
        Undo().Clear();
        DragPoint({40, 20}, c.To, c.Mods);
        EXPECT_EQ(PositionOfC().X, c.Expected.X);
        EXPECT_EQ(PositionOfC().Y, c.Expected.Y);
        // Guards the indexing below; a drag has at least a start, one move and a drop.
        ASSERT_GE(Edit->Phases.size(), 3u);
        EXPECT_EQ(Edit->Phases.front(), mppStart);
        EXPECT_EQ(Edit->Phases[1], mppMoving);
        EXPECT_EQ(Edit->Phases.back(), mppMoved);
        EXPECT_EQ(Composition->SnapToGrid(), c.Grid);
        ASSERT_EQ(Undo().GetUndoCount(), 1);
        EXPECT_EQ(Undo().GetUndoCaption(0), "Перемещение точки настройки");
        // Also needed by the next pass, which presses at (40, 20) again and would miss a point
        // left elsewhere.
        Undo().Undo(1);
        EXPECT_EQ(PositionOfC().X, 40);
        EXPECT_EQ(PositionOfC().Y, 20);
    }
}

// On Escape the layer gets mppCancel as its last phase, so that it can drop what it began at the
// start. The point is back in place and no undo step remains.
TEST_F(VectorContainerPointDrag, EscapeTellsTheLayerToCancel)
{
    View->SetEditedFigures({C});
    View->SetEditPhase(epSelect);
    EXPECT_THROW(DragPoint({40, 20}, {60, 60}, Qt::NoModifier, true), EAbort);
    ASSERT_FALSE(Edit->Phases.empty());
    EXPECT_EQ(Edit->Phases.back(), mppCancel);
    EXPECT_EQ(PositionOfC().X, 40);
    EXPECT_EQ(PositionOfC().Y, 20);
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    EXPECT_FALSE(View->LeftButtonDown());
}

// Three ways to end without a change: a release where the press was, a press with no point in
// reach, and a way out and back. The first stops after mppStart without a cancel, and the second
// does not reach the layer at all.
TEST_F(VectorContainerPointDrag, AReleaseAtThePressPointOrFarFromAnyPointChangesNothing)
{
    View->SetEditedFigures({C});
    View->SetEditPhase(epSelect);
    DragPoint({40, 20}, {40, 20});
    EXPECT_EQ(Edit->Phases.back(), mppStart) << "nothing after the start";
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    Edit->Phases.clear();
    DragPoint({80, 80}, {90, 90});
    EXPECT_TRUE(Edit->Phases.empty()) << "no adjust point there";
    EXPECT_EQ(PositionOfC().X, 40);

    // Away and released back at the press point: the point is put back.
    QApplication::processEvents(); // the input meant for the drag that did not start
    // Cleared after the leftover input has run, so that nothing it may have caused is counted in
    // the exact list of phases below.
    Edit->Phases.clear();
    const TPoint from = Device(40, 20);
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(from.X, from.Y));
    // Capturing by reference works here because the local from outlives the blocking call, which
    // runs this input before it returns.
    QTimer::singleShot(0, &Context, [&] {
        Move(Device(60, 60), Qt::NoModifier);
        QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(from.X, from.Y));
    });
    View->TVectorContainer::MoveAdjustPoint(from.X, from.Y);
    // The layer has already seen a move, so ending at the press point is reported as a cancel and
    // not as a drop.
    EXPECT_EQ(Edit->Phases, (std::vector<TMoveAdjustPointPhase>{mppStart, mppMoving, mppCancel}));
    EXPECT_EQ(PositionOfC().X, 40);
    EXPECT_EQ(PositionOfC().Y, 20);
    EXPECT_EQ(Undo().GetUndoCount(), 0);
}

// The refusal comes after mppStart but before the first mppMoving. The layer still gets its
// mppCancel, so a start is closed even when the drag is refused.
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
    EXPECT_EQ(Edit->Phases, (std::vector<TMoveAdjustPointPhase>{mppStart, mppCancel}));
}

// The same matrix is applied under three kinds and to three sorts of selection. The kind changes
// the caption of the undo step and not the geometry; the caption also tells one figure from
// several and figures from points.
TEST_F(VectorContainerDrag, AQuarterTurnOfTheBlockAppliesToFiguresOrPointsAsOneStep)
{
    // (x, y) goes to (-y, x): a quarter turn to the left about the origin.
    const struct {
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
        // Set in each pass, but it matters only where Points is true and the transform works on
        // point 0 of C.
        View->SetEditedPoints({0});
        Undo().Clear();
        // The first three numbers give x as 0x - 1y + 0, the next three y as 1x + 0y + 0. The
        // point (40, 20) goes to (-20, 40), and A's range of 10 to 20 in Y becomes -20 to -10 in
        // X.
        View->ApplyBlockTransform(c.Kind, 0, -1, 0, 1, 0, 0, c.Points);
        if (c.Points) {
            const TModelPoint p = static_cast<TShapePoint*>(C)->Position();
            EXPECT_DOUBLE_EQ(p.X, -20);
            EXPECT_DOUBLE_EQ(p.Y, 40);
        } else {
            EXPECT_EQ(BoxOf(*A), (Box{-20, 10, -10, 20}));
            // In a pass with one edited figure B is not turned; the check after the undo covers it
            // along with the rest.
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

// Like a drag, a transform looks at the whole set first: A is not protected and still keeps its
// place.
TEST_F(VectorContainerDrag, ABlockTransformRefusesAReadOnlyFigureFirst)
{
    View->SetEditedFigures({A, B});
    B->SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] { View->ApplyBlockTransform(bptRotation, 0, -1, 0, 1, 0, 0, false); }),
              "Редактирование невозможно, т.к. фигура защищена от изменений");
    EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
    EXPECT_EQ(Undo().GetUndoCount(), 0);
}

// Stretches about the opposite side. The handle travels 24 pixels or 12 units, so the width grows
// from 60 to 72, a factor of 1.2 measured from x = 10. A's right side goes to 10 + 10 * 1.2 = 22
// and B's left side to 10 + 50 * 1.2 = 70; heights stay.
TEST_F(VectorContainerDrag, DraggingTheBlocksSideHandleStretchesTheFigures)
{
    // The block (10, 10)-(70, 70) is client (20, 60)-(140, 180); its right
    // handle stands 7 pixels right of the middle of that side.
    View->SetEditedFigures({A, B});
    View->SetEditPhase(epGroup);
    View->UpdateBlockExtent();
    Undo().Clear();
    // The handle stands outside the block, so the press is 7 pixels off the side itself. The
    // stretch follows the distance between press and release, and the offset does not enter into
    // it.
    const QPoint from(147, 120);
    const QPoint to(171, 120);
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, from);
    QTimer::singleShot(0, &Context, [&] {
        Move({to.x(), to.y()}, Qt::NoModifier);
        QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, to);
    });
    View->TVectorContainer::MoveBlockPoint(from.x(), from.y(), false);
    // Twelve flat units wider: 1.2 times across, the left side kept.
    EXPECT_EQ(BoxOf(*A), (Box{10, 10, 22, 20}));
    EXPECT_EQ(BoxOf(*B), (Box{70, 60, 82, 70}));
    ASSERT_EQ(Undo().GetUndoCount(), 1);
    EXPECT_EQ(Undo().GetUndoCaption(0), "Растяжение фигур");
}

// With EditPoints set, the same drag moves the selected points and not whole figures. Point 0 of C
// shifts by (10, 15), and the undo step has a caption of its own.
TEST_F(VectorContainerDrag, DraggedPointsOfTheEditedFigureMoveAsOneStep)
{
    View->SetEditedFigures({C});
    View->SetEditedPoints({0});
    Undo().Clear();
    EXPECT_TRUE(DragFigures({40, 20}, {50, 35}, Qt::NoModifier, false, true));
    const TModelPoint p = static_cast<TShapePoint*>(C)->Position();
    EXPECT_DOUBLE_EQ(p.X, 50);
    EXPECT_DOUBLE_EQ(p.Y, 35);
    ASSERT_EQ(Undo().GetUndoCount(), 1);
    EXPECT_EQ(Undo().GetUndoCaption(0), "Перемещение точек фигур");
    Undo().Undo(1);
    EXPECT_EQ(BoxOf(*C), (Box{40, 20, 40, 20}));
}

// PointSnapToGrid changes the point in place. It rounds to the nearest node on both sides of zero:
// -13 goes to -10 and -17 to -20. With a Y step of 4, 17 goes to 16. Force overrides both the
// switch being off and the restriction to near nodes.
TEST_F(VectorContainerDrag, TheViewsGridHooksSnapToTheNodesTheViewDraws)
{
    // The grid step is 10 by 10 (4 in Y where given); the pick tolerance of
    // 5 pixels is 2.5 flat units at this scale.
    const struct {
        const char* Name;
        bool Snap, OnlyNear, Force;
        double StepY;
        TFlatPoint In, Out;
    } cases[] = {
        {"off", false, false, false, 10, {13, 17}, {13, 17}},
        {"off but forced", false, true, true, 10, {13, 17}, {10, 20}},
        {"on", true, false, false, 10, {13, 17}, {10, 20}},
        {"on, below the origin", true, false, false, 10, {-13, -17}, {-10, -20}},
        {"on, another step in Y", true, false, false, 4, {13, 17}, {10, 16}},
        {"only near, far from a node", true, true, false, 10, {13, 17}, {13, 17}},
        {"only near, near a node", true, true, false, 10, {11, 19}, {10, 20}},
        {"only near, forced", true, true, true, 10, {13, 17}, {10, 20}},
        {"a grid of no step", true, false, true, 0, {13, 17}, {13, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        View->SetGridSizeY(c.StepY);
        View->SetSnapToGrid(c.Snap);
        Composition->SetSnapToGridOnlyNear(c.OnlyNear);
        // The value set through the view is read back from the composition, so both must refer to
        // the same setting.
        EXPECT_EQ(Composition->SnapToGrid(), c.Snap) << "the switch is the document's";
        TFlatPoint p = c.In;
        View->PointSnapToGrid(p, c.Force);
        EXPECT_DOUBLE_EQ(p.X, c.Out.X);
        EXPECT_DOUBLE_EQ(p.Y, c.Out.Y);
    }
}

// The picture can only be examined while the drag is running, so Midway compares pixels and leaves
// the verdicts in two flags that are checked after the drop.
TEST_F(VectorContainerDrag, TheBlockFeedbackShowsTheFiguresWhereTheDragTakesThem)
{
    // The edited block (10, 10)-(70, 70) turned a quarter clockwise about its
    // centre (40, 40) by taking the rotation handle round to the right: B
    // goes to (60, 10)-(70, 20), where nothing stood before.
    View->SetEditedFigures({A, B});
    View->EditedFiguresChanged();
    View->SetEditPhase(epGroup);
    const TPoint handle = HandleOfBlock(RotationHandle);
    const TPoint right = Device(70, 40);
    View->UpdateContentAll();
    bool shownWhereTurned = false, contentElsewhere = false;
    DragHandle(handle, right, false, false, [&] {
        const QImage screen = Screen();
        const QImage content = ContentImage();
        // (65, 15) is the middle of B after the turn. (90, 5) lies outside the block before and
        // after, so the window must still show plain content there.
        const TPoint turnedB = Device(65, 15);
        const TPoint empty = Device(90, 5);
        shownWhereTurned =
            screen.pixel(turnedB.X, turnedB.Y) != content.pixel(turnedB.X, turnedB.Y);
        contentElsewhere = screen.pixel(empty.X, empty.Y) == content.pixel(empty.X, empty.Y);
        const QString shots = QString::fromLocal8Bit(OVL_TEST_ARTIFACT_DIR) + "/documents";
        QDir().mkpath(shots);
        screen.save(shots + "/VectorContainerBlockDrag.png");
    });
    EXPECT_TRUE(shownWhereTurned) << "the turned image over the content";
    EXPECT_TRUE(contentElsewhere);
    // A quarter turn clockwise about (40, 40) takes (x, y) to (y, 80 - x). A goes from the lower
    // left of the block to its upper left, and B from the upper right to the lower right.
    EXPECT_EQ(BoxOf(*A), (Box{10, 60, 20, 70}));
    EXPECT_EQ(BoxOf(*B), (Box{60, 10, 70, 20}));
    EXPECT_TRUE(ScreenShowsContent()) << "the feedback is gone after the drop";
}

// Runs turns and stretches through the frame's handles, for figures and for points. The test sees
// a change only through bounding boxes. For A alone the rotation handle goes to (25, 25),
// diagonally from the centre (15, 15). For A and B together a quarter turn will do, as it carries
// each square to another corner of the block.
TEST_F(VectorContainerDrag, EveryHandleDragIsOneUndoStepUndoneExactly)
{
    // A square keeps its bounds through a quarter turn: the turns here are
    // by an eighth. Points 0 and 2 of A are two opposite corners.
    const struct {
        const char* Caption;
        TLayerFigures Edited;
        bool Points;
        int Handle;
        TFlatPoint To;
    } cases[] = {
        {"Вращение фигур", {A, B}, false, RotationHandle, {70, 40}},
        {"Растяжение фигур", {A, B}, false, 3, {82, 40}},
        {"Вращение фигуры", {A}, false, RotationHandle, {25, 25}},
        {"Растяжение фигуры", {A}, false, 4, {25, 5}},
        {"Растяжение точек фигуры", {A}, true, 3, {30, 15}},
        {"Вращение точек фигуры", {A}, true, RotationHandle, {25, 25}},
    };
    // Includes figures that are not being edited, so a stray change to C or L would show after the
    // undo as well.
    const std::vector<TFigure*> all{A, B, C, L};
    auto boxes = [&] {
        std::vector<Box> result;
        for (TFigure* figure : all)
            result.push_back(BoxOf(*figure));
        return result;
    };
    const std::vector<Box> before = boxes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        // Points are dragged in a mode of their own. The mode is chosen before the selection is
        // made, and pending events are handled in between.
        if (c.Points)
            View->SelectMode(&EditPointsModeClass(), nullptr, 0, 0);
        else
            SelectEditMode();
        QApplication::processEvents();
        View->SetEditedFigures(c.Edited);
        // Being opposite corners, the two points span the same block as the whole square, so the
        // handles for points are those of A itself.
        View->SetEditedPoints({0, 2});
        View->SetEditPhase(epGroup);
        Undo().Clear();
        const TPoint handle = HandleOfBlock(c.Handle);
        DragHandle(handle, Device(c.To.X, c.To.Y), c.Points);
        EXPECT_NE(boxes(), before) << "the drag changed the figures";
        ASSERT_EQ(Undo().GetUndoCount(), 1);
        EXPECT_EQ(Undo().GetUndoCaption(0), c.Caption);
        Undo().Undo(1);
        EXPECT_EQ(boxes(), before);
        EXPECT_FALSE(View->LeftButtonDown());
    }
}

// Cancels a drag of figures, of selected points and of a block handle, and holds them to the same
// end state: no trace on the screen, in the figures, in the undo list or in the state of cursor
// and button.
TEST_F(VectorContainerDrag, EscapeRestoresTheScreenOfEveryDrag)
{
    const struct {
        const char* Name;
        std::function<void()> Drag;
    } cases[] = {
        {"figures",
         [this] {
             View->SetEditedFigures({A, B});
             DragFigures({15, 15}, {40, 40}, Qt::NoModifier, true);
         }},
        {"selected points",
         [this] {
             View->SetEditedFigures({C});
             View->SetEditedPoints({0});
             DragFigures({40, 20}, {50, 35}, Qt::NoModifier, true, true);
         }},
        {"a block handle",
         [this] {
             View->SetEditedFigures({A, B});
             View->SetEditPhase(epGroup);
             DragHandle(HandleOfBlock(RotationHandle), Device(70, 40), false, true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Undo().Clear();
        // The window has to match the content beforehand, or the comparison after the cancel would
        // not say anything about the drag.
        ASSERT_TRUE(ScreenShowsContent());
        EXPECT_THROW(c.Drag(), EAbort);
        EXPECT_TRUE(ScreenShowsContent());
        EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
        EXPECT_EQ(BoxOf(*B), (Box{60, 60, 70, 70}));
        EXPECT_EQ(BoxOf(*C), (Box{40, 20, 40, 20}));
        EXPECT_EQ(Undo().GetUndoCount(), 0);
        EXPECT_EQ(View->ForceCursor(), 0);
        EXPECT_FALSE(View->LeftButtonDown());
    }
}

// An exception thrown in the middle of a drag must reach the caller and still leave things as
// after a cancel. Two cases fail once the edit has been made, so the change has to be rolled back,
// and no undo step may remain from it.
TEST_F(VectorContainerDrag, AFailureInsideADragLeavesTheFiguresAndTheScreenAsTheyWere)
{
    const struct {
        const char* Name;
        bool FailsAfterEdit;
        std::function<void()> Drag;
    } cases[] = {
        {"snapping after the figures moved", true,
         [this] {
             View->SetEditedFigures({A, B});
             DragFigures({15, 15}, {40, 40});
         }},
        {"snapping after the points moved", true,
         [this] {
             View->SetEditedFigures({C});
             View->SetEditedPoints({0});
             DragFigures({40, 20}, {50, 35}, Qt::NoModifier, false, true);
         }},
        {"a mouse handler while the figures follow the mouse", false,
         [this] {
             View->SetEditedFigures({A, B});
             View->InputEvents().OnMouseMove = [](TCustomContainer&, int, unsigned, int, int) {
                 throw std::runtime_error("mouse handler failed");
             };
             DragFigures({15, 15}, {40, 40});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Undo().Clear();
        View->FailAfterEdit = c.FailsAfterEdit;
        // The third case installs a handler that throws. It is taken off before a pass and again
        // right after the throw, so that the events handled by ScreenShowsContent do not meet it.
        View->InputEvents().OnMouseMove = nullptr;
        EXPECT_THROW(c.Drag(), std::runtime_error);
        View->InputEvents().OnMouseMove = nullptr;
        EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
        EXPECT_EQ(BoxOf(*B), (Box{60, 60, 70, 70}));
        EXPECT_EQ(BoxOf(*C), (Box{40, 20, 40, 20}));
        EXPECT_EQ(Undo().GetUndoCount(), 0);
        EXPECT_TRUE(ScreenShowsContent());
        EXPECT_EQ(View->ForceCursor(), 0);
        EXPECT_FALSE(View->LeftButtonDown());
    }
}

// The layer records each snapping call with its figure, and the record is compared in order: the
// figures first, then the same figures against themselves. The options for drawing have no effect
// on an edit. A dragged point is snapped under fsoSnapAfterEdit, but fsoSnapToSelfAfterEdit adds
// nothing for it.
TEST_F(VectorContainerDrag, SnappingAfterAnEditFollowsTheLayersOptions)
{
    using TSnaps = std::vector<std::pair<std::string, TFigure*>>;
    const struct {
        const char* Name;
        TFigureSnapOptions Options;
        TSnaps Figures, Point;
    } cases[] = {
        {"none", 0, {}, {}},
        {"after an edit", fsoSnapAfterEdit, {{"figure", A}, {"figure", B}}, {{"point", C}}},
        {"to itself after an edit",
         fsoSnapToSelfAfterEdit,
         {{"to figure", A}, {"to figure", B}},
         {}},
        {"after a draw only", fsoSnapAfterDraw | fsoSnapToSelfAfterDraw, {}, {}},
        {"both after an edit",
         fsoSnapAfterEdit | fsoSnapToSelfAfterEdit,
         {{"figure", A}, {"figure", B}, {"to figure", A}, {"to figure", B}},
         {{"point", C}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->SetFigureSnapOptions(c.Options);

        // A and B are not put back between passes: only the record and the modified flag are
        // examined. The drag acts on the edited set, so the press at (15, 15) works even after A
        // has moved away.
        View->SetEditedFigures({A, B});
        Edit->Snaps.clear();
        // Cleared before each of the three edits, so that each has to mark the layer as modified
        // by itself, also where the options ask for no snapping.
        Edit->SetModified(false);
        EXPECT_TRUE(DragFigures({15, 15}, {40, 40}));
        EXPECT_EQ(Edit->Snaps, c.Figures) << "a drag of the figures";
        EXPECT_TRUE(Edit->GetModified());

        Edit->Snaps.clear();
        Edit->SetModified(false);
        View->ApplyBlockTransform(bptRotation, 0, -1, 0, 1, 0, 0, false);
        EXPECT_EQ(Edit->Snaps, c.Figures) << "a block transform";
        EXPECT_TRUE(Edit->GetModified());

        View->SetEditedFigures({C});
        View->SetEditPhase(epSelect);
        Edit->Snaps.clear();
        Edit->SetModified(false);
        const TPoint from = Device(40, 20);
        QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(from.X, from.Y));
        QTimer::singleShot(0, &Context, [this] {
            Move(Device(60, 30), Qt::NoModifier);
            const TPoint to = Device(60, 30);
            QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(to.X, to.Y));
        });
        View->TVectorContainer::MoveAdjustPoint(from.X, from.Y);
        EXPECT_EQ(Edit->Snaps, c.Point) << "a drag of an adjust point";
        EXPECT_TRUE(Edit->GetModified());
        // The next pass presses at (40, 20) again, and there is no undo here to bring C back.
        static_cast<TShapePoint*>(C)->SetPosition({40, 20});
    }
}

// Ctrl turns the drag to a multiple of 15 degrees and keeps its length: sqrt(109), about 10.44, at
// 15 degrees ends near (50.08, 22.70). The tracking hook replaces Y with 25; the tracked hook
// replaces X with 55 at the drop and leaves Y at 23.
TEST_F(VectorContainerPointDrag, CtrlAndTheViewsHooksSteerTheDraggedPoint)
{
    // From (40, 20) to (50, 23): 16.7 degrees, which Ctrl takes to 15.
    const double r = std::hypot(10.0, 3.0);
    const double a = std::numbers::pi / 12;
    const struct {
        const char* Name;
        Qt::KeyboardModifiers Mods;
        bool TrackingHook, TrackedHook;
        TModelPoint Expected;
    } cases[] = {
        {"free", Qt::NoModifier, false, false, {50, 23}},
        {"Ctrl", Qt::ControlModifier, false, false, {40 + r * std::cos(a), 20 + r * std::sin(a)}},
        {"the tracking hook", Qt::NoModifier, true, false, {50, 25}},
        {"the tracked hook at the drop", Qt::NoModifier, false, true, {55, 23}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        View->SetEditedFigures({C});
        View->SetEditPhase(epSelect);
        // Hooks stay with the view until replaced, so both are cleared before a pass sets its own
        // and once more after the last one.
        View->SetOnTracking(nullptr);
        View->InputEvents().OnTracked = nullptr;
        if (c.TrackingHook)
            View->SetOnTracking([](void*, const TFlatPoint&, TFlatPoint& p) { p.Y = 25; });
        if (c.TrackedHook)
            View->InputEvents().OnTracked = [](TCustomContainer&, TFlatPoint& p, bool&) {
                p.X = 55;
            };
        Undo().Clear();
        DragPoint({40, 20}, {50, 23}, c.Mods);
        // A tolerance is needed because the Ctrl case goes through sines and cosines.
        EXPECT_NEAR(PositionOfC().X, c.Expected.X, 1e-9);
        EXPECT_NEAR(PositionOfC().Y, c.Expected.Y, 1e-9);
        EXPECT_EQ(Undo().GetUndoCount(), 1);
        Undo().Undo(1);
        EXPECT_EQ(PositionOfC().X, 40);
    }
    View->SetOnTracking(nullptr);
    View->InputEvents().OnTracked = nullptr;
}

} // namespace ovl::test

namespace ovl::test {

TEST_F(VectorContainerDrag, TheBlockFrameAndTheAdjustPointsShowOnTheWindow)
{
    // What the user sees before a drag: the block's frame with its nine
    // handles, and the adjust points of the figure with the selected ones.
    Edit->Remove(L);
    const QString shots = QString::fromLocal8Bit(OVL_TEST_ARTIFACT_DIR) + "/documents";
    QDir().mkpath(shots);
    // The drawing goes straight onto the window, so it has to follow Repaint, which would paint
    // over it. FlushWindow comes before the grab so that the picture includes the marks.
    auto show = [&](const std::function<void(TCanvas&)>& draw) {
        View->UpdateContentAll();
        View->Repaint();
        draw(View->Canvas());
        View->FlushWindow();
        return View->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Looks for a difference from the plain content in the 3 by 3 pixels round the point, which
    // allows for a mark drawn a pixel off. The point must lie at least one pixel inside both
    // images.
    auto marked = [&](const QImage& shown, TPoint p) {
        const QImage content = ContentImage();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (shown.pixel(p.X + dx, p.Y + dy) != content.pixel(p.X + dx, p.Y + dy))
                    return true;
        return false;
    };

    View->SetEditedFigures({A, B});
    View->EditedFiguresChanged();
    View->SetEditPhase(epGroup);
    // The frame is drawn anew for each handle, and its place is computed separately by
    // HandleOfBlock, so drawing and geometry are checked against each other.
    for (int handle = 0; handle <= RotationHandle; ++handle) {
        const TPoint p = HandleOfBlock(handle);
        const QImage shown = show([&](TCanvas& canvas) { View->DrawAdjustPoints(canvas, true); });
        EXPECT_TRUE(marked(shown, p)) << "handle " << handle;
        if (handle == RotationHandle) {
            EXPECT_TRUE(shown.save(shots + "/VectorContainerBlockFrame.png"));
        }
    }

    // Selected points are shown in the points mode; the block now spans points 0 and 2 of A, and
    // its extent is updated before anything is drawn.
    View->SelectMode(&EditPointsModeClass(), nullptr, 0, 0);
    View->SetEditedFigures({A});
    View->EditedFiguresChanged();
    View->SetEditedPoints({0, 2});
    View->SetEditPhase(epGroup);
    View->UpdateBlockExtent();
    const QImage shown =
        show([&](TCanvas& canvas) { View->DrawSelectedAdjustPoints(canvas, false, true); });
    // The layer offers the even vertices of a line for selection: those
    // show, the selected ones marked.
    for (const int index : {0, 2}) {
        SCOPED_TRACE(index);
        // The position is asked of the layer and not written down here, so the check follows the
        // layer's own numbering of adjust points.
        const TModelPoint p = Edit->GetAdjustPoint(A, index, nullptr).Position;
        EXPECT_TRUE(marked(shown, Device(p.X, p.Y))) << "adjust point " << index;
    }
    EXPECT_TRUE(shown.save(shots + "/VectorContainerAdjustPoints.png"));
}

} // namespace ovl::test
