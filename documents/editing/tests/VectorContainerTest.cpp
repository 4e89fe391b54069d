/*
 * Drives a vector editing view through commands, mouse input, deletion, clipboard and block files,
 * and checks how its edited figures, edit phase and active mode follow. AddEditFigures has to run
 * before a case table is built, because the tables copy the pointers A, B, C and L by value. A
 * table's rounds share one view and one layer, so a round first sets the state it depends on.
 * Input for calls that track the mouse is prepared ahead of the call by Script or Drag. Results
 * are read back from the view, the layer Edit, the undo list and the counters and records kept by
 * the fixture.
 */
#include "documents/editing/tests/VectorContainerFixture.h"
#include "mapview/modes/TrackExceptions.h"
#include "platform/rtl/Exception.h"
#include "testsupport/ErrorOf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovl::test {

namespace {

// The layer fills an output list; returning it by value lets a test compare the selection within
// one EXPECT_EQ.
TLayerFigures SelectedOf(TEditLayer& layer)
{
    TLayerFigures selected;
    layer.GetSelectedFigures(selected);
    return selected;
}

} // namespace

using VectorContainer = VectorContainerFixture;

// Both no figure and two figures answer null, so a null result does not mean that nothing is
// edited.
TEST_F(VectorContainer, TheEditedFigureIsTheOnlyOne)
{
    AddEditFigures();
    const struct {
        TLayerFigures Edited;
        TFigure* Expected;
    } cases[] = {{{}, nullptr}, {{A}, A}, {{A, B}, nullptr}};
    for (int caseIndex = 0; const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        View->SetEditedFigures(c.Edited);
        EXPECT_EQ(View->GetEditedFigure(), c.Expected) << c.Edited.size() << " figures";
    }
}

// The block extent is a stored value, recomputed on a real change of phase and not when figures
// move. A begins at x 10 and B ends at 70, which gives the first extent of 10 to 70.
TEST_F(VectorContainer, SettingThePhaseItHasRefreshesNothing)
{
    AddEditFigures();
    View->SetEditedFigures({A, B});
    View->SetEditPhase(epGroup);
    const TFlatRect before = View->LastBlockExtent();
    EXPECT_EQ(before.Xmin, 10);
    EXPECT_EQ(before.Xmax, 70);
    // Moves B without telling the view. Its right edge goes from 70 to 80, so a stale extent can
    // be told from a fresh one.
    Edit->MoveFigureModel(B, {10, 0});
    View->SetEditPhase(epGroup);
    EXPECT_EQ(View->LastBlockExtent().Xmax, 70) << "no new block extent";
    View->SetEditPhase(epSelect);
    EXPECT_EQ(View->LastBlockExtent().Xmax, 80) << "a change of phase refreshes it";
}

// In the edit mode the edited figures become the layer's selection and the phase stays epSelect.
// In the draw mode the layer's selection is emptied and the phase ends as epGroup, the default set
// here, although epSelect was set just before.
TEST_F(VectorContainer, EditedFiguresChangedNotifiesOnceInEachMode)
{
    AddEditFigures();
    View->SetDefaultEditPhase(epGroup);
    const struct {
        const char* Name;
        const TContainerModeClass* Mode;
        bool NeedRedraw;
        TLayerFigures LayerSelection;
        TEditPhase Phase;
    } cases[] = {
        {"edit", &EditModeClass(), false, {A}, epSelect},
        {"edit, the layer asks for a redraw", &EditModeClass(), true, {A}, epSelect},
        {"draw", &DrawModeClass(), false, {}, epGroup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        View->SelectMode(c.Mode, nullptr, 0, 0);
        View->SetEditPhase(epSelect);
        // A selection left from earlier: B must be gone afterwards in each case, which shows that
        // the selection is replaced and not added to.
        B->SetSelected(true);
        Edit->NeedRedraw = c.NeedRedraw;
        // Brings the content up to date first, so that ContentUpdated can turn false only through
        // the calls below.
        View->ValidateContent();
        // Reset after the mode and phase are set, so that only the two calls below are counted.
        SelectionChanges = 0;
        View->SetEditedFigures({A});
        View->EditedFiguresChanged();
        EXPECT_EQ(SelectionChanges, 1);
        EXPECT_EQ(SelectedOf(*Edit), c.LayerSelection);
        EXPECT_EQ(View->EditPhase(), c.Phase);
        EXPECT_EQ(View->ContentUpdated(), !c.NeedRedraw) << "redrawn only when the layer asks";
    }
}

TEST_F(VectorContainer, SelectionExtentSkipsFiguresWithUndefinedCorners)
{
    AddEditFigures();
    // Only X is undefined. The valid Y of 5 would pull Ymin down from 10 to 5 if the figure were
    // skipped by coordinate and not as a whole.
    TFigure* lost = &Edit->Add(MakePoint(UndefinedValue, 5), 1);
    View->SetEditedFigures({lost, A, C});
    const TFlatRect extent = View->GetSelectionExtent();
    EXPECT_EQ(extent.Xmin, 10);
    EXPECT_EQ(extent.Ymin, 10);
    EXPECT_EQ(extent.Xmax, 40);
    EXPECT_EQ(extent.Ymax, 20);
    // With no usable figure left the answer is an empty rectangle, not one built from undefined
    // values.
    View->SetEditedFigures({lost});
    EXPECT_TRUE(IsEmptyModelRect(View->GetSelectionExtent()));
}

// L runs from x 20 to 50, so an extent of 30 to 40 can come only from its points 1 and 2.
TEST_F(VectorContainer, SelectionExtentOfPointsTakesTheSelectedPointsOnly)
{
    AddEditFigures();
    View->SelectMode(&EditPointsModeClass(), nullptr, 0, 0);
    View->SetEditedFigures({L});
    // Index 9 adds nothing to the extent; indices without a point have to be tolerated here.
    View->SetEditedPoints({1, 2, 9});
    const TFlatRect extent = View->GetSelectionExtent();
    EXPECT_EQ(extent.Xmin, 30);
    EXPECT_EQ(extent.Xmax, 40);
    EXPECT_EQ(extent.Ymin, 80);
}

// Select all and invert end in epGroup when figures remain and in epSelect when none do. Editing
// the selected figures ends in epSelect even with two of them.
TEST_F(VectorContainer, SelectionCommandsSetTheEditedFiguresAndThePhase)
{
    AddEditFigures();
    const struct {
        const char* Name;
        TLayerFigures Before;
        // The layer's own selection, a state apart from the view's edited list. Only the last case
        // fills it: there {B, C} replaces the edited A.
        TLayerFigures LayerSelected;
        std::function<void(TVectorContainer&)> Command;
        TLayerFigures After;
        TEditPhase Phase;
    } cases[] = {
        {"select all", {}, {}, [](TVectorContainer& v) { v.SelectAll(); }, {A, B, C, L}, epGroup},
        {"invert", {A, C}, {}, [](TVectorContainer& v) { v.InvertSelected(); }, {B, L}, epGroup},
        {"invert all",
         {A, B, C, L},
         {},
         [](TVectorContainer& v) { v.InvertSelected(); },
         {},
         epSelect},
        {"unselect", {A, B}, {}, [](TVectorContainer& v) { v.UnselectAll(); }, {}, epSelect},
        {"edit selected",
         {A},
         {B, C},
         [](TVectorContainer& v) { v.EditSelected(); },
         {B, C},
         epSelect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        View->SetEditedFigures(c.Before);
        // Starting each round from epSelect means that a final epGroup was set by the command
        // itself.
        View->SetEditPhase(epSelect);
        Edit->SelectFigures(c.LayerSelected, nullptr);
        c.Command(*View);
        EXPECT_EQ(View->EditedFigures(), c.After);
        EXPECT_EQ(View->EditPhase(), c.Phase);
    }
}

// The edited list and the Selected flags of the figures are separate states. Emptying the list
// alone would leave P1 and A flagged.
TEST_F(VectorContainer, UnselectingAllLayersClearsEveryVectorLayerOfThePage)
{
    AddEditFigures();
    AddFourFigures();
    P1->SetSelected(true);
    View->SetEditedFigures({A});
    A->SetSelected(true);
    View->UnselectAllLayers();
    EXPECT_TRUE(View->EditedFigures().empty());
    EXPECT_FALSE(P1->Selected());
    EXPECT_FALSE(A->Selected());
}

// The view asks SelectAnswer's owner which figure lies there. A refusal clears the edited figures,
// notifies once and leaves no mode active. An acceptance leaves {A, B} alone without a
// notification, turns the edit mode on and takes the default phase.
TEST_F(VectorContainer, ACtrlAltClickAsksForTheFigureAtThePoint)
{
    AddEditFigures();
    const TPoint at = Device(15, 15);
    const struct {
        bool Answer;
        Qt::KeyboardModifiers Mods;
        TLayerFigures After;
        int Notifications;
        const TContainerModeClass* Mode;
    } cases[] = {
        {false, Qt::ControlModifier | Qt::AltModifier, {}, 1, nullptr},
        {true,
         Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
         {A, B},
         0,
         &EditModeClass()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Answer << " " << c.Notifications);
        // Drops the mode left by the round before, so that an active edit mode afterwards is the
        // work of the click.
        View->SelectMode(nullptr, nullptr, -1, -1);
        View->SetEditedFigures({A, B});
        View->SetDefaultEditPhase(epGroup);
        View->AskedAt.clear();
        View->SelectAnswer = c.Answer;
        SelectionChanges = 0;
        QTest::mouseClick(Port(), Qt::LeftButton, c.Mods, QPoint(at.X, at.Y));
        ASSERT_EQ(View->AskedAt.size(), 1u);
        // The click lands on a whole pixel, so the point converted back may differ a little from
        // (15, 15).
        EXPECT_NEAR(View->AskedAt[0].X, 15, 1);
        EXPECT_NEAR(View->AskedAt[0].Y, 15, 1);
        // Shift does not change which click this is; it is only passed on as the wish to extend
        // the selection.
        EXPECT_EQ(View->AskedExtend, (c.Mods & Qt::ShiftModifier) != 0);
        EXPECT_EQ(View->EditedFigures(), c.After);
        EXPECT_EQ(SelectionChanges, c.Notifications);
        EXPECT_EQ(View->GetActiveModeClass(), c.Mode);
        if (c.Answer) {
            EXPECT_EQ(View->EditPhase(), epGroup);
        }
    }
    View->AskedAt.clear();
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, QPoint(at.X, at.Y));
    EXPECT_TRUE(View->AskedAt.empty()) << "Ctrl alone is an ordinary click";
}

// The direction of a rectangle decides the rule: dragged from (5, 85) to (35, 5) it takes what
// lies wholly inside, dragged the other way also what it touches, which adds L. For polygons the
// mode decides. The polygon spans x 15 to 45 and y 15 to 25, so A, from 10 to 20, is only partly
// inside: smInsidePolygon leaves it out and smByPolygon takes it.
TEST_F(VectorContainer, RegionsTrackedWithTheMouseTakeTheirFigures)
{
    AddEditFigures();
    // Four clicks and Enter: the polygon (15, 15) - (45, 15) - (45, 25) - (15, 25).
    const auto ClickPolygon = [&] {
        // The clicks are only queued here. They run while SelectFiguresByRegion is tracking, so
        // the input has to be prepared before that call.
        Script({[&] {
            for (const TPoint p : {Device(15, 15), Device(45, 15), Device(45, 25), Device(15, 25)})
                QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(p.X, p.Y));
            QTest::keyClick(View.get(), Qt::Key_Return);
        }});
    };
    // A from (10, 10) to (20, 20) lies inside x 5..35, y 5..85; the line L
    // at y 80 from x 20 to 50 crosses its side; C at (40, 20) stays out.
    const struct {
        const char* Name;
        TSelectMode Mode;
        std::function<void()> Input;
        TLayerFigures Expected;
    } cases[] = {
        {"rectangle around A, crossed by L",
         smRectangle,
         [&] { Drag(Device(5, 85), Device(35, 5)); },
         {A}},
        {"the same rectangle drawn inverted",
         smRectangle,
         [&] { Drag(Device(35, 5), Device(5, 85)); },
         {A, L}},
        {"a circle round C", smInsideCircle, [&] { Drag(Device(40, 20), Device(45, 20)); }, {C}},
        {"a polygon round C, crossing A", smInsidePolygon, [&] { ClickPolygon(); }, {C}},
        {"the same polygon taking what it touches", smByPolygon, [&] { ClickPolygon(); }, {A, C}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Switched on in each round, because the last check can notice a call that leaves snapping
        // off only if it was on before.
        View->SetSnapTracking(true);
        c.Input();
        TLayerFigures found;
        View->SelectFiguresByRegion(c.Mode, found);
        // The lists hold pointers, whose order depends on where the figures were allocated.
        // Sorting both compares them as sets.
        std::sort(found.begin(), found.end());
        TLayerFigures expected = c.Expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
        EXPECT_TRUE(View->SnapTracking()) << "snapping is back";
    }
}

TEST_F(VectorContainer, HiddenFiguresAreNotTakenByARegion)
{
    AddEditFigures();
    A->SetVisible(false);
    // The rectangle covers x 5 to 45 and y 5 to 25, which encloses both A and C, so only the
    // hidden state can keep A out.
    Drag(Device(5, 25), Device(45, 5));
    TLayerFigures found;
    View->SelectFiguresByRegion(smRectangle, found);
    EXPECT_EQ(found, TLayerFigures{C});
}

// The points of L stand at y 80, with 0, 1 and 2 at x 20, 30 and 40. A click right on point 1
// gives nothing, as that point is not selectable and 0 and 2 are 10 units away. A click at (20.5,
// 80.5) is still near enough to take point 0.
TEST_F(VectorContainer, AClickSelectsTheNearestSelectablePointOrNothing)
{
    AddEditFigures();
    View->SetEditedFigures({L});
    // Points 0 and 2 of the line can be selected, 1 and 3 cannot.
    const struct {
        TPoint At;
        std::vector<int> Expected;
    } cases[] = {
        {Device(40, 80), {2}},
        {Device(20.5, 80.5), {0}},
        {Device(30, 80), {}},
        {Device(40, 40), {}},
    };
    for (int caseIndex = 0; const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        Script({[&] {
            QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(c.At.X, c.At.Y));
        }});
        // Starts with a foreign index, so that an empty expectation also proves that the call
        // clears old content.
        std::vector<int> points{7};
        View->SelectPointsByRegion(smRectangle, points);
        EXPECT_EQ(points, c.Expected) << c.At.X << ", " << c.At.Y;
    }
    // Points 0, 1 and 2 all lie in this rectangle; 1 is left out because it cannot be selected.
    Drag(Device(15, 85), Device(45, 75));
    std::vector<int> points;
    View->SelectPointsByRegion(smRectangle, points);
    EXPECT_EQ(points, (std::vector<int>{0, 2})) << "a rectangle takes the selectable ones";
}

// The undo caption tells one figure, several figures and points apart, so it depends on the size
// of the edited list as well as on the kind of deletion.
TEST_F(VectorContainer, EachDeletionIsOneUndoStepThatUndoRestores)
{
    AddEditFigures();
    const struct {
        const char* Caption;
        TLayerFigures Edited;
        bool Points;
        TLayerFigures Left;
    } cases[] = {
        {"Удаление фигуры", {B}, false, {A, C, L}},
        {"Удаление фигур", {A, C}, false, {B, L}},
        {"Удаление точек фигуры", {L}, true, {A, B, C, L}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        // Each round has to start with an empty undo list, since it expects exactly one step at
        // index 0.
        Undo().Clear();
        View->SetEditedFigures(c.Edited);
        // Points are set in the figure cases too. The second argument of DeleteSelection, not the
        // presence of edited points, decides what is deleted.
        View->SetEditedPoints({0, 2});
        View->DeleteSelection(true, c.Points);
        EXPECT_EQ(Edit->All(), c.Left);
        ASSERT_EQ(Undo().GetUndoCount(), 1);
        EXPECT_EQ(Undo().GetUndoCaption(0), c.Caption);
        if (c.Points) {
            EXPECT_EQ(Edit->DeletedPoints, (std::vector<int>{0, 2}));
            EXPECT_TRUE(View->EditedPoints().empty());
        } else {
            EXPECT_TRUE(View->EditedFigures().empty());
        }
        // The comparison is by pointer: undo brings back the same figure objects in their old
        // order. The next round relies on that, as its table still holds these pointers.
        Undo().Undo(1);
        EXPECT_EQ(Edit->All(), (TLayerFigures{A, B, C, L}));
        EXPECT_TRUE(Edit->PointDeletions.empty());
    }
}

// The editable A stands before the protected C in the list. That all four figures survive shows
// that the whole list is checked before the first deletion, so a refusal leaves neither a
// half-done deletion nor an undo step.
TEST_F(VectorContainer, AReadOnlyFigureIsShownAndRefusedBeforeAnythingIsDeleted)
{
    AddEditFigures();
    C->SetReadOnly(true);
    View->SetEditedFigures({A, C});
    // ErrorOf turns the exception into its text, so the message shown to the user is part of what
    // is checked.
    EXPECT_EQ(ErrorOf([&] { View->DeleteSelection(false, false); }),
              "Редактирование невозможно, т.к. фигура защищена от изменений");
    EXPECT_EQ(Edit->All(), (TLayerFigures{A, B, C, L}));
    EXPECT_EQ(View->EditedFigures(), TLayerFigures{C}) << "the protected figure is shown";
    EXPECT_EQ(Undo().GetUndoCount(), 0);
}

// Only the deleted figure leaves the edited list: {A, B} becomes {B}. A null figure is answered
// with false and not with an exception.
TEST_F(VectorContainer, DeletingOneFigureAnswersWhetherItDid)
{
    AddEditFigures();
    View->SetEditedFigures({A, B});
    EXPECT_TRUE(View->DeleteLayerFigure(*Edit, A, true));
    EXPECT_EQ(Edit->All(), (TLayerFigures{B, C, L}));
    EXPECT_EQ(View->EditedFigures(), TLayerFigures{B});
    EXPECT_TRUE(Edit->GetModified());
    EXPECT_FALSE(View->DeleteLayerFigure(*Edit, nullptr, true));
}

// The paste command is offered in the edit mode only; pasting itself asks
// the clipboard alone.
TEST_F(VectorContainer, ThePasteCommandNeedsTheEditModePastingDoesNot)
{
    AddEditFigures();
    Gui().Clipboard = {TModelRect{30, 50, 40, 40}};
    EXPECT_FALSE(View->CanPaste()) << "no mode";
    View->SelectMode(&DrawModeClass(), nullptr, 0, 0);
    EXPECT_FALSE(View->CanPaste()) << "draw mode";
    // Pasting goes through although CanPaste has just answered no, and the call count rises to 1.
    View->PasteFromClipboard(pcmCoordinates);
    EXPECT_EQ(Gui().PasteCalls, 1);
    SelectEditMode();
    EXPECT_TRUE(View->CanPaste());
    Gui().Clipboard.clear();
    EXPECT_FALSE(View->CanPaste()) << "an empty clipboard";
    // With nothing on the clipboard the paste stops before it reaches the Gui, so the count stays
    // at 1.
    View->PasteFromClipboard(pcmCoordinates);
    EXPECT_EQ(Gui().PasteCalls, 1);
}

// A mode derived from one of the three counts as that mode.
TEST_F(VectorContainer, DerivedModesCountAsTheirParents)
{
    // Static storage lets the lambda name the object without capturing it. The lambda mentions
    // derivedEdit inside its own initializer, which works because the body runs only when the mode
    // is selected, after construction has finished.
    static const TContainerModeClass derivedEdit(
        "TTestDerivedEditMode",
        [](TModeContainer* view, void* data) {
            return std::make_unique<TContainerModeHandler>(derivedEdit, view, data);
        },
        &EditModeClass());
    View->SelectMode(&derivedEdit, nullptr, 0, 0);
    EXPECT_TRUE(View->IsEditMode());
    EXPECT_FALSE(View->IsDrawMode());
    EXPECT_FALSE(View->IsEditPointsMode());
    EXPECT_TRUE(derivedEdit.InheritsFrom(&EditModeClass()));
    // Inheritance is asked upwards only: a parent does not count as its child, and null is
    // nobody's parent.
    EXPECT_FALSE(EditModeClass().InheritsFrom(&derivedEdit));
    EXPECT_FALSE(derivedEdit.InheritsFrom(nullptr));
    View->SelectMode(nullptr, nullptr, 0, 0);
}

TEST_F(VectorContainer, CutDeletesOnlyWhatWasCopied)
{
    AddEditFigures();
    SelectEditMode();
    // The failing copy has to come first. It leaves B in the layer, with four figures and an empty
    // clipboard, for the second round to cut; a successful cut first would leave no B to edit.
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "copy fails" : "copy succeeds");
        View->SetEditedFigures({B});
        // Passes the edited figures on to the layer's selection, so that view and layer agree
        // before the cut.
        View->EditedFiguresChanged();
        Gui().CopyFails = fails;
        View->CutToClipboard();
        EXPECT_EQ(Edit->All().size(), fails ? 4u : 3u);
        EXPECT_EQ(Gui().Clipboard.size(), fails ? 0u : 1u);
    }
}

TEST_F(VectorContainer, PastedFiguresStandWhereTheyWereOrInTheMiddle)
{
    AddEditFigures();
    SelectEditMode();
    // Different steps for the two axes, so that mixing them up would show in the result.
    View->SetGridSizeX(7);
    View->SetGridSizeY(3);
    const struct {
        const char* Name;
        TPasteFromClipboardMode Mode;
        bool Snap;
        // Expected lower corner of the pasted figure, which was copied at (1, 2). Centring needs a
        // shift of 47 and 46, giving (48, 48). In whole grid steps 47 / 7 is about 6.7, so 7 steps
        // or 49, and 46 / 3 is about 15.3, so 15 steps or 45, giving (50, 47).
        TModelPoint Corner;
    } cases[] = {
        {"coordinates", pcmCoordinates, false, {1, 2}},
        {"centre of the view", pcmCenterView, false, {48, 48}},
        {"centre by whole grid steps", pcmCenterView, true, {50, 47}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Composition->SetSnapToGrid(c.Snap);
        Gui().Clipboard = {TModelRect{1, 6, 5, 2}};
        View->PasteFromClipboard(c.Mode);
        // The pasted figure replaces the edited ones of the round before; they do not pile up.
        ASSERT_EQ(View->EditedFigures().size(), 1u);
        const TModelRect b = View->EditedFigures()[0]->Bounds();
        EXPECT_NEAR(b.Xmin, c.Corner.X, 1e-9);
        EXPECT_NEAR(b.Ymin, c.Corner.Y, 1e-9);
        EXPECT_EQ(Composition->SnapToGrid(), c.Snap) << "grid snapping as it was";
        EXPECT_EQ(View->EditPhase(), epGroup);
    }
}

// The figure is added before the user drags it, so a failed move has to remove it again and leave
// no figure edited.
TEST_F(VectorContainer, AUserMoveThatFailsTakesThePasteBack)
{
    AddEditFigures();
    SelectEditMode();
    Composition->SetSnapToGrid(true);
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the move fails" : "the move succeeds");
        View->MoveFails = fails;
        View->MoveCalls.clear();
        Gui().Clipboard = {TModelRect{1, 6, 5, 2}};
        // Read anew in each round, because the successful first one leaves one figure more in the
        // layer.
        const size_t before = Edit->All().size();
        View->PasteFromClipboard(pcmUserMoving);
        ASSERT_EQ(View->MoveCalls.size(), 1u);
        EXPECT_EQ(View->MoveCalls[0], std::make_pair(false, true));
        EXPECT_TRUE(View->SnapDuringMove) << "the user's grid snapping holds for the drag";
        EXPECT_TRUE(View->LeftDownDuringMove);
        EXPECT_EQ(Edit->All().size(), fails ? before : before + 1);
        EXPECT_EQ(View->EditedFigures().size(), fails ? 0u : 1u);
        // Snapping and forced animation have to be back to their former state on both ways out,
        // also when the move throws.
        EXPECT_TRUE(Composition->SnapToGrid());
        EXPECT_FALSE(ViewUnit.ForceAnimation());
    }
}

// Loading adds copies and leaves the originals in place: four figures and two loaded ones make
// six. The copies keep their positions, x 10 and 40, but are objects of their own and become the
// edited figures.
TEST_F(VectorContainer, BlocksSavedAreLoadedBack)
{
    AddEditFigures();
    SelectEditMode();
    EXPECT_FALSE(View->CanSaveBlockToFile()) << "nothing edited";
    View->SetEditedFigures({A, C});
    View->EditedFiguresChanged();
    EXPECT_TRUE(View->CanSaveBlockToFile());
    EXPECT_TRUE(View->CanLoadBlockFromFile());
    View->SaveBlockToFile();
    Gui().LoadFails = true;
    View->LoadBlockFromFile();
    ASSERT_EQ(View->EditedFigures().size(), 2u);
    EXPECT_EQ(View->EditedFigures()[0]->Bounds().Xmin, 10);
    EXPECT_EQ(View->EditedFigures()[1]->Bounds().Xmin, 40);
    EXPECT_NE(View->EditedFigures()[0], A) << "new figures";
    EXPECT_EQ(View->EditPhase(), epGroup);
    EXPECT_EQ(Edit->All().size(), 6u);
}

// A figure being drawn is handed to the layer for aborting and leaves the edited list, so {A, C}
// becomes {A}. Placing without a figure is marked by a flag of its own; no null pointer may reach
// the layer, and the list stays as it is.
TEST_F(VectorContainer, StoppingAnEditHandsOnlyRealFiguresToTheLayer)
{
    AddEditFigures();
    const struct {
        const char* Name;
        TFigure* Drawn;
        std::vector<TFigure*> Aborted;
        TLayerFigures Left;
    } cases[] = {
        {"a figure being drawn", C, {C}, {A}},
        {"placing without a figure", nullptr, {}, {A, C}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Gui().Aborted.clear();
        View->SetEditedFigures({A, C});
        View->StartedPlacing(c.Drawn);
        EXPECT_EQ(View->PlacingWithoutFigure(), c.Drawn == nullptr);
        View->StopEdit();
        EXPECT_EQ(Gui().Aborted, c.Aborted);
        EXPECT_EQ(View->EditedFigures(), c.Left);
        EXPECT_EQ(View->DrawedFigure(), nullptr);
        EXPECT_FALSE(View->PlacingWithoutFigure());
        EXPECT_EQ(View->EditPhase(), epSelect);
    }
}

// A hidden layer is refused with EAbort before OnSwitchToDraw runs, so the counter stays at 1.
TEST_F(VectorContainer, SwitchingToDrawNeedsAnEditableLayer)
{
    AddEditFigures();
    int switched = 0;
    View->OnSwitchToDraw = [&](TVectorContainer&) { ++switched; };
    View->SwitchToDraw(Edit, 1, 2);
    EXPECT_EQ(View->GetActiveModeClass(), &DrawModeClass());
    EXPECT_EQ(switched, 1);
    Edit->SetVisible(false);
    EXPECT_THROW(View->SwitchToDraw(Edit, 0, 0), EAbort);
    EXPECT_EQ(switched, 1);
}

// C at (40, 20) is drawn at pixel (80, 160). The reach is measured in pixels: 4 off still finds
// it, 7 off does not. An empty id list filters nothing, and a null layer does not limit the search
// to one layer.
TEST_F(VectorContainer, SwitchItemAsksTheFigureWithinFivePixels)
{
    AddEditFigures();
    AddFourFigures();
    // The table stores pointers to these two lists, so they need names and have to live as long as
    // the table.
    const std::vector<int> none;
    const std::vector<int> squares{2};
    const struct {
        const char* Name;
        TPoint At;
        TVectorLayer* Layer;
        const std::vector<int>* DefIds;
        TFigure* Expected;
    } cases[] = {
        {"the point C, 4 px off", {80 + 4, 160}, nullptr, &none, C},
        {"7 px off", {80 + 7, 160}, nullptr, &none, nullptr},
        {"C filtered out by DefId", {80, 160}, Edit, &squares, nullptr},
        {"the given layer alone", {80, 160}, Edit, &none, C},
        {"another layer given", {80, 160}, Layer, &none, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->Switched.clear();
        const bool done = View->SwitchItem(c.At.X, c.At.Y, 3, 0, c.Layer, *c.DefIds);
        EXPECT_EQ(done, c.Expected != nullptr);
        if (c.Expected != nullptr) {
            ASSERT_EQ(Edit->Switched.size(), 1u);
            // The third argument of SwitchItem arrives at the layer unchanged, together with the
            // figure found.
            EXPECT_EQ(Edit->Switched[0], std::make_pair(c.Expected, 3));
        } else {
            EXPECT_TRUE(Edit->Switched.empty());
        }
    }
}

// The edited list holds plain pointers, so it must not be carried over to new data; listeners hear
// of the change once.
TEST_F(VectorContainer, NewDataClearsTheEditedFigures)
{
    AddEditFigures();
    View->SetEditedFigures({A});
    SelectionChanges = 0;
    View->DataChanged();
    EXPECT_TRUE(View->EditedFigures().empty());
    EXPECT_EQ(SelectionChanges, 1);
}

// C is the example because it is the edited figure when FormatByExample starts. The call then
// takes targets in rounds: a pick with Shift held asks for another round, a plain one is the last.
TEST_F(VectorContainer, FormatByExampleCopiesNeitherStateNorPositionFields)
{
    AddEditFigures();
    Edit->ReadOnlySupport = true;
    SelectEditMode();
    // The example C is read-only, hidden and selected: only its read-only
    // flag is a field that formatting copies.
    C->SetReadOnly(true);
    C->SetVisible(false);
    View->SetEditedFigures({C});
    View->EditedFiguresChanged();
    // The device positions are worked out beforehand and copied into the scripted steps, which run
    // later, inside FormatByExample.
    const TPoint b = Device(65, 65);
    const TPoint from = Device(5, 25);
    const TPoint to = Device(45, 5);
    Script({[=, this] {
                // A rectangle round A and the example, Shift held: once more.
                QTest::mousePress(Port(), Qt::LeftButton, Qt::ShiftModifier,
                                  QPoint(from.X, from.Y));
                QTest::mouseMove(Port(), QPoint(to.X, to.Y));
                QTest::mouseRelease(Port(), Qt::LeftButton, Qt::ShiftModifier, QPoint(to.X, to.Y));
            },
            [=, this] {
                // A plain click on B: the figure under the cursor.
                QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(b.X, b.Y));
            }});
    Edit->Widths[C] = 4;
    View->FormatByExample();
    EXPECT_TRUE(A->ReadOnly());
    EXPECT_TRUE(B->ReadOnly());
    EXPECT_EQ(Edit->Widths[A], 4) << "the row of equal class and ids";
    EXPECT_EQ(Edit->Widths[B], 4);
    // C lies inside the dragged rectangle too, yet only A and B are listed: the example is not
    // formatted with its own values.
    EXPECT_EQ(Edit->Applied, (std::vector<std::pair<TFigure*, int>>{{A, 7}, {B, 7}}))
        << "the colour rows differ in class";
    EXPECT_FALSE(L->ReadOnly()) << "not picked";
    // The example is hidden and selected, so a copied state would show up here as an invisible or
    // selected target.
    for (int caseIndex = 0; TFigure * target : {A, B}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_TRUE(target->Visible());
        EXPECT_FALSE(target->Selected());
    }
    EXPECT_EQ(View->ForceCursor(), 0);
}

// Escape before the first pick formats nothing: A would turn read-only if C's fields had been
// applied. The example stays the edited figure.
TEST_F(VectorContainer, EscapeEndsFormatByExample)
{
    AddEditFigures();
    Edit->ReadOnlySupport = true;
    SelectEditMode();
    C->SetReadOnly(true);
    View->SetEditedFigures({C});
    Script({[this] { QTest::keyClick(View.get(), Qt::Key_Escape); }});
    View->FormatByExample();
    EXPECT_FALSE(A->ReadOnly());
    EXPECT_EQ(View->EditedFigures(), TLayerFigures{C});
}

} // namespace ovl::test
