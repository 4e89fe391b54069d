/*
 * Drives the edit, point-edit and draw modes of a vector view through simulated mouse and keyboard
 * input, and checks what reaches the view, its layer and the undo list. The fixture supplies the
 * view, the figures, a layer interface object that records its calls, and the list of messages
 * shown. Most scenarios select a mode, set the edited figures or points, send input and then
 * compare the resulting state. That order matters, since entering the draw mode drops the edited
 * figures and entering the point-edit mode drops the edited points. Gestures ended by Escape have
 * their inner steps scripted before the press that starts them.
 */
#include "documents/editing/VectorContainerModes.h"

#include "base/gui/Cursors.h"
#include "documents/editing/tests/VectorContainerModesFixture.h"
#include "geometry/FrameHandles.h"
#include "mapview/modes/ContainerModeClasses.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/ShortCut.h"
#include "platform/rtl/Startup.h"
#include "testsupport/ErrorOf.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>

namespace ovl::test {

namespace {

// Positions the tests rely on, in map units with Y growing upwards: A is the box 10..20 both ways,
// B the box 60..70, C a point at (40, 20), and L a line with points at (20, 80), (30, 80) and (40,
// 80). Nothing lies at (90, 30). gtest builds a new fixture object for each test, so one test's
// edits do not carry into the next.
struct VectorContainerModes : VectorContainerModesFixture {};

/// The texts of a mode's definition in one record.
struct ModeTexts {
    std::string Caption, Description, Hint;
    TImageIndex Image = 0;
    std::string ShortCut;
    // Left out of the expected tables, where it therefore stays false; tests check it on its own.
    bool Enabled = false;
};

// The mode fills the record through output parameters. The shortcut goes through a local because
// it arrives as a number, and is kept as text so that a failure reads "Alt+E" and not a key code.
ModeTexts TextsOf(TContainerModeHandler& mode)
{
    ModeTexts t;
    TShortCut shortCut = 0;
    mode.GetModeDefinition(t.Caption, t.Description, t.Hint, t.Image, t.Enabled, shortCut);
    t.ShortCut = ShortCutToText(shortCut);
    return t;
}

// Separators come back as "|", so a comparison covers where the groups are split as well as the
// entries and their order.
std::vector<std::string> Captions(const QMenu& menu)
{
    std::vector<std::string> result;
    for (const QAction* action : menu.actions())
        result.push_back(action->isSeparator() ? "|" : action->text().toStdString());
    return result;
}

} // namespace

TEST_F(VectorContainerModes, EachModeDescribesItselfForButtonsAndMenus)
{
    const struct {
        const TContainerModeClass& Class;
        const char* Name;
        ModeTexts Expected;
    } cases[] = {
        {TContainerModeEdit::Class(),
         "TContainerModeEdit",
         {"Редактирование", "Режим редактирования фигур", "Редактирование\r\nфигур", 411, "Alt+E"}},
        {TContainerModeEditPoints::Class(),
         "TContainerModeEditPoints",
         {"Редактирование частей", "Режим редактирования частей фигур",
          "Редактирование\r\nчастей фигур", 1061, "Alt+X"}},
        {TContainerModeDraw::Class(),
         "TContainerModeDraw",
         {"Рисование", "Режим создания новых фигур", "Создание\r\nновых фигур", 360, "Alt+D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Class.ClassName(), c.Name);
        // A mode made only to be asked has no view and is disabled.
        const std::unique_ptr<TContainerModeHandler> asked = c.Class.Create(nullptr, nullptr);
        const ModeTexts t = TextsOf(*asked);
        EXPECT_EQ(t.Caption, c.Expected.Caption);
        EXPECT_EQ(t.Description, c.Expected.Description);
        EXPECT_EQ(t.Hint, c.Expected.Hint);
        EXPECT_EQ(t.Image, c.Expected.Image);
        EXPECT_EQ(t.ShortCut, c.Expected.ShortCut);
        EXPECT_FALSE(t.Enabled);
    }
}

// A container that is not a vector one is refused on both routes, by creating the mode directly
// and by selecting it in the view. The message carries the class name of the mode refused.
TEST_F(VectorContainerModes, AnotherKindOfViewIsRefusedWithTheModesName)
{
    TLayeredContainer other(ViewUnit);
    for (int caseIndex = 0; const TContainerModeClass* mode :
                            {&TContainerModeEdit::Class(), &TContainerModeEditPoints::Class(),
                             &TContainerModeDraw::Class()}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_EQ(ErrorOf([&] { mode->Create(&other, nullptr); }),
                  "Режим " + mode->ClassName() +
                      " может быть применен только для TVectorContainer и его потомков");
        // Selecting must fail with the very text that creating gives, so the container passes the
        // error on unaltered.
        EXPECT_EQ(ErrorOf([&] { other.SelectMode(mode, nullptr, 0, 0); }),
                  ErrorOf([&] { mode->Create(&other, nullptr); }));
        // The refusal comes before the mode becomes active; a failed selection leaves the
        // container with no mode at all.
        EXPECT_EQ(other.ActiveMode(), nullptr);
    }
}

TEST_F(VectorContainerModes, TheStartUpUnitNamesTheThreeModesAndANewViewKnowsThem)
{
    // Declared before the list so that it is destroyed after it: the unit put into the list
    // reaches back into this registry when it is finalized.
    TContainerModeClasses classes;
    TStartupList list;
    AddVectorContainerModesUnit(list, classes);
    list.Initialize();
    EXPECT_EQ(classes.Find("TContainerModeEdit"), &TContainerModeEdit::Class());
    // Written in lower case on purpose: the lookup ignores case.
    EXPECT_EQ(classes.Find("tcontainermodeeditpoints"), &TContainerModeEditPoints::Class());
    EXPECT_EQ(classes.Find("TContainerModeDraw"), &TContainerModeDraw::Class());
    list.Finalize();
    // Finalizing takes out every class that initializing had put in, so the registry ends empty.
    EXPECT_EQ(classes.Count(), 0);

    // The local registry is empty by now, so the view has to tell the modes apart without it.
    Select(TContainerModeDraw::Class());
    EXPECT_TRUE(View->IsDrawMode());
    Select(TContainerModeEdit::Class());
    EXPECT_TRUE(View->IsEditMode());
    EXPECT_EQ(View->EditModeClass(), &TContainerModeEdit::Class());
}

// Editing and drawing need just a vector layer, while editing points also needs a single edited
// figure that has selectable points. The table varies the figures and the active mode; the last
// part takes the layer away.
TEST_F(VectorContainerModes, ModesAreEnabledByTheLayerAndTheEditedFigures)
{
    auto& multipoint = Edit->Add(std::make_unique<TShapeMultipoint>(nullptr), 1);
    auto enabled = [&](const TContainerModeClass& mode) { return TextsOf(ModeOf(mode)).Enabled; };
    const struct {
        const char* Name;
        TLayerFigures Edited;
        const TContainerModeClass* Active;
        bool Edit, EditPoints, Draw;
    } cases[] = {
        {"nothing edited", {}, &TContainerModeEdit::Class(), true, false, true},
        {"one figure", {A}, &TContainerModeEdit::Class(), true, true, true},
        {"several figures", {A, C}, &TContainerModeEdit::Class(), true, false, true},
        {"in the draw mode", {C}, &TContainerModeDraw::Class(), true, false, true},
        {"a figure without selectable points",
         {&multipoint},
         &TContainerModeEdit::Class(),
         true,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The mode comes before the figures: entering the draw mode empties the edited figures, so
        // the other order would lose the ones the case asks for.
        Select(*c.Active);
        View->SetEditedFigures(c.Edited);
        EXPECT_EQ(enabled(TContainerModeEdit::Class()), c.Edit);
        EXPECT_EQ(enabled(TContainerModeEditPoints::Class()), c.EditPoints);
        EXPECT_EQ(enabled(TContainerModeDraw::Class()), c.Draw);
    }
    // Without a vector layer nothing is editable.
    View->SetEditedFigures({A});
    Select(TContainerModeEdit::Class());
    View->SetCurrentLayer(nullptr);
    EXPECT_FALSE(enabled(TContainerModeEdit::Class()));
    EXPECT_FALSE(enabled(TContainerModeEditPoints::Class()));
    EXPECT_FALSE(enabled(TContainerModeDraw::Class()));
}

// Checks the groups and kinds a mode offers as its sub-modes. The two handlers are fetched once
// and asked again after the layer is changed, so their answers must come from the view's current
// layer at the moment of the call and may not be kept from before.
TEST_F(VectorContainerModes, SubModesComeFromTheLayersUserInterfaceObject)
{
    struct SubMode {
        std::string Caption;
        TImageIndex Image;
        bool operator==(const SubMode&) const = default;
    };
    struct Group {
        std::string Name;
        TImageIndex Image;
        std::vector<SubMode> Items;
        bool operator==(const Group&) const = default;
    };
    // Reads a mode's sub-modes the way a menu would: the number of groups, then each group with
    // its item count, then each item by group and index. The enabled flag and the shortcut are
    // demanded by the call but not compared.
    auto groupsOf = [](TContainerModeHandler& mode) {
        std::vector<Group> groups;
        for (int g = 0; g < mode.GetSubModeGroupNumber(); ++g) {
            Group group;
            int count = 0;
            mode.GetSubModeGroupDefinition(g, group.Name, count, group.Image);
            for (int i = 0; i < count; ++i) {
                SubMode item;
                bool enabled = false;
                TShortCut shortCut = 0;
                mode.GetSubModeDefinition(g, i, item.Caption, item.Image, enabled, shortCut);
                group.Items.push_back(item);
            }
            groups.push_back(group);
        }
        return groups;
    };
    TContainerModeHandler& edit = ModeOf(TContainerModeEdit::Class());
    TContainerModeHandler& draw = ModeOf(TContainerModeDraw::Class());
    // The edit mode has one nameless group without an image (-1), whose single item repeats the
    // mode's own caption and image.
    EXPECT_EQ(groupsOf(edit), (std::vector<Group>{{"", -1, {{"Редактирование", 411}}}}));
    EXPECT_EQ(groupsOf(draw),
              (std::vector<Group>{{"Точки", 500, {{"Точка", -1}}},
                                  {"Линии", 501, {{"Отрезок", -1}, {"Ломаная линия", -1}}}}));
    // The kinds are drawn by the layer.
    ASSERT_TRUE(draw.IsSubModeOwnerDraw());
    TBarButton item(nullptr);
    // Kind (1, 0) is the first item of the second group, the line segment. The same pair must
    // reach the layer, and the pixel read below shows that the layer's painting ended up in the
    // item's glyph.
    EXPECT_TRUE(draw.MakeSubModeGlyph(1, 0, item, false));
    EXPECT_EQ(Gui().Examples, (std::vector<std::pair<int, int>>{{1, 0}}));
    ASSERT_NE(item.Glyph(), nullptr);
    EXPECT_EQ(item.Glyph()->ToImage().pixelColor(8, 8), QColor(0, 0, 200));

    // Without a layer the draw mode is one kind of its own.
    View->SetCurrentLayer(nullptr);
    EXPECT_EQ(groupsOf(draw), (std::vector<Group>{{"", -1, {{"Рисование", 360}}}}));
    EXPECT_FALSE(draw.IsSubModeOwnerDraw());

    // The draw mode's kind is the view's once the idle pass ran.
    View->SetCurrentLayer(Edit);
    // The last two arguments are the group and the item, here the polyline. The view's indexes are
    // read after IdleModes because the choice is handed over there and not by the selection
    // itself.
    View->SelectMode(&TContainerModeDraw::Class(), nullptr, 1, 1);
    View->IdleModes();
    EXPECT_EQ(View->DrawGroupIndex(), 1);
    EXPECT_EQ(View->DrawItemIndex(), 1);
}

// Goes through the modes in turn, asking each for its cursor over empty space, over adjust points
// and over frame handles, with and without keys held. No button is pressed; only the position and
// the shift state decide.
TEST_F(VectorContainerModes, CursorsFollowWhatIsUnderTheMouse)
{
    Select(TContainerModeEdit::Class());
    TContainerModeHandler& edit = ModeOf(TContainerModeEdit::Class());
    const QPoint nothing = At(90, 30);
    const struct {
        TShiftState Shift;
        int Cursor;
    } keys[] = {{0, 110}, {ssShift, 111}, {ssCtrl, 113}, {ssAlt, 112}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.Cursor);
        EXPECT_EQ(edit.GetCursor(k.Shift, nothing.x(), nothing.y()), k.Cursor);
    }

    // One figure: its adjust points have the layer's cursors.
    Edited({L}, epSelect);
    const QPoint second = At(40, 80);
    EXPECT_EQ(edit.GetCursor(0, second.x(), second.y()), 202);
    // A block: the handles of its frame (7 pixels outside it).
    Edited({A, B}, epGroup);
    // A and B together span 10..70 both ways. Y grows upwards on the map, so the top left corner
    // on the screen is (10, 70), and its handle lies 7 pixels further left and up.
    const QPoint corner = At(10, 70) + QPoint(-7, -7);
    // The rotation handle sits above the middle of the top edge: x is (10 + 70) / 2 = 40, and 28
    // pixels up is well clear of the handles 7 pixels outside the frame.
    const QPoint rotation = At(40, 70) + QPoint(0, -28);
    EXPECT_EQ(edit.GetCursor(0, corner.x(), corner.y()), FrameHandleCursor(0, 0));
    EXPECT_EQ(edit.GetCursor(0, rotation.x(), rotation.y()), crFrameRotate);
    EXPECT_EQ(edit.GetCursor(ssShift, nothing.x(), nothing.y()), 111);

    // The points mode: the adjust cursor on a selected point only.
    Edited({L}, epSelect);
    Select(TContainerModeEditPoints::Class());
    TContainerModeHandler& points = ModeOf(TContainerModeEditPoints::Class());
    View->SetEditedPoints({0, 2});
    // The points were set directly, so the block's extent is brought in line with them here. It
    // then runs from point 0 at (20, 80) to point 2 at (40, 80), and the corner handle probed
    // below is measured from it.
    View->UpdateBlockExtent();
    EXPECT_EQ(points.GetCursor(0, second.x(), second.y()), 104);
    const QPoint unselected = At(30, 80);
    // Point 1 is not among the edited points, so the held key decides the cursor just as it does
    // over empty space.
    EXPECT_EQ(points.GetCursor(ssAlt, unselected.x(), unselected.y()), 112);
    const QPoint pointsCorner = At(20, 80) + QPoint(-7, -7);
    EXPECT_EQ(points.GetCursor(0, pointsCorner.x(), pointsCorner.y()), FrameHandleCursor(0, 0));

    // The draw mode: the layer's placing cursor of the chosen kind.
    View->SelectMode(&TContainerModeDraw::Class(), nullptr, 1, 0);
    TContainerModeHandler& draw = ModeOf(TContainerModeDraw::Class());
    EXPECT_EQ(draw.GetCursor(0, nothing.x(), nothing.y()), 104) << "the layer names none";
    Gui().PlacingCursor = 300;
    EXPECT_EQ(draw.GetCursor(0, nothing.x(), nothing.y()), 310);

    // Without a layer.
    View->SetCurrentLayer(nullptr);
    // The edit and draw modes fall back to the same cursor, the points mode to the plain arrow.
    EXPECT_EQ(edit.GetCursor(0, nothing.x(), nothing.y()), 104);
    EXPECT_EQ(points.GetCursor(0, nothing.x(), nothing.y()), crArrow);
    EXPECT_EQ(draw.GetCursor(0, nothing.x(), nothing.y()), 104);
}

TEST_F(VectorContainerModes, ActivationSetsPointSnappingAndThePhase)
{
    // Differs from the phase each case presets, so a single figure ending in epGroup must have
    // received it on activation.
    View->SetDefaultEditPhase(epGroup);
    const struct {
        const char* Name;
        TLayerFigures Edited;
        TEditPhase Phase;
    } cases[] = {
        {"none", {}, epSelect},
        {"one takes the default phase", {A}, epGroup},
        {"several", {A, C}, epGroup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts every case from another mode, so that selecting the edit mode below is a real
        // activation. The figures and the phase are set afterwards, because entering the draw mode
        // would clear the figures.
        Select(TContainerModeDraw::Class());
        View->SetEditedFigures(c.Edited);
        View->SetEditPhase(epSelect);
        Select(TContainerModeEdit::Class());
        EXPECT_TRUE(View->SnapToPoints());
        EXPECT_EQ(View->EditPhase(), c.Phase);
    }
    // A leftover point index, which entering the points mode has to drop.
    View->SetEditedPoints({1});
    Select(TContainerModeEditPoints::Class());
    EXPECT_TRUE(View->EditedPoints().empty());
    EXPECT_TRUE(View->SnapToPoints());
    Select(TContainerModeDraw::Class());
    EXPECT_TRUE(View->EditedFigures().empty()) << "nothing stays edited while drawing";
    EXPECT_TRUE(View->SnapToPoints());
    // Selecting no mode ends the active one, and point snapping goes off with it.
    View->SelectMode(nullptr, nullptr, 0, 0);
    EXPECT_FALSE(View->SnapToPoints());
}

// Each row gives the edited figures, a click and the keys held, then the figures and the phase
// expected. (40, 20) hits C and (90, 30) hits nothing. The phase follows from the resulting
// number: two figures give the block phase epGroup, one or none gives epSelect.
TEST_F(VectorContainerModes, ClicksCombineWithTheEditedFiguresByTheKeysHeld)
{
    Select(TContainerModeEdit::Class());
    const struct {
        const char* Name;
        TLayerFigures Before;
        QPoint At;
        Qt::KeyboardModifiers Keys;
        TLayerFigures After;
        TEditPhase Phase;
    } cases[] = {
        {"a plain click replaces", {A}, At(40, 20), Qt::NoModifier, {C}, epSelect},
        {"Shift adds", {A}, At(40, 20), Qt::ShiftModifier, {A, C}, epGroup},
        {"Ctrl adds what is missing", {A}, At(40, 20), Qt::ControlModifier, {A, C}, epGroup},
        {"Ctrl removes what is there", {A, C}, At(40, 20), Qt::ControlModifier, {A}, epSelect},
        {"Alt removes", {A, C}, At(40, 20), Qt::AltModifier, {A}, epSelect},
        {"a plain click on nothing clears", {A, C}, At(90, 30), Qt::NoModifier, {}, epSelect},
        {"a Shift click on nothing keeps", {A, C}, At(90, 30), Qt::ShiftModifier, {A, C}, epGroup},
        {"a Ctrl click on nothing keeps", {A}, At(90, 30), Qt::ControlModifier, {A}, epSelect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts in the phase that belongs to the number of figures, so a wrong phase afterwards
        // comes from the click.
        Edited(c.Before, c.Before.size() == 1 ? epSelect : epGroup);
        Click(c.At, c.Keys);
        EXPECT_EQ(View->EditedFigures(), c.After);
        EXPECT_EQ(View->EditPhase(), c.Phase);
        TLayerFigures selected;
        Edit->GetSelectedFigures(selected);
        // The view's list is compared in order above, but for the layer's selection only
        // membership counts, so both sides are sorted.
        std::sort(selected.begin(), selected.end());
        TLayerFigures expected = c.After;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(selected, expected) << "the layer's selection follows";
    }
    EXPECT_TRUE(Shown.empty());
}

// L lies at y = 80, outside the rectangle, and so shows what happens to a figure that is not
// caught. Shift appends A and C behind it; Alt takes them out again, and with a single figure left
// the phase returns to epSelect.
TEST_F(VectorContainerModes, ARectangleSelectsByTheKeysHeldAtItsEnd)
{
    Select(TContainerModeEdit::Class());
    Edited({L}, epSelect);
    // (5, 5) .. (45, 25) holds A and C.
    DragTo(At(5, 25), At(45, 5), Qt::ShiftModifier);
    EXPECT_EQ(View->EditedFigures(), (TLayerFigures{L, A, C}));
    EXPECT_EQ(View->EditPhase(), epGroup);
    DragTo(At(5, 25), At(45, 5), Qt::AltModifier);
    EXPECT_EQ(View->EditedFigures(), (TLayerFigures{L}));
    EXPECT_EQ(View->EditPhase(), epSelect);
}

TEST_F(VectorContainerModes, ClicksOnTheSingleEditedFigureSwitchItsFrameAndItsPoints)
{
    Select(TContainerModeEdit::Class());
    Edited({A}, epSelect);
    // Counts the layer's selection calls so far. Switching between frame and points changes the
    // phase alone, so the layer must not be told of a new selection.
    const int changes = Edit->SelectCalls;
    Click(At(15, 15));
    EXPECT_EQ(View->EditPhase(), epGroup) << "the block frame";
    EXPECT_EQ(View->EditedFigures(), (TLayerFigures{A}));
    Click(At(15, 15));
    EXPECT_EQ(View->EditPhase(), epSelect) << "its adjust points again";
    EXPECT_EQ(View->EditedFigures(), (TLayerFigures{A}));
    EXPECT_EQ(Edit->SelectCalls, changes) << "the set never changed";
    EXPECT_EQ(Undo().GetUndoCount(), 0);
}

TEST_F(VectorContainerModes, DraggingTheBlockMovesItAsOneUndoStep)
{
    Select(TContainerModeEdit::Class());
    Edited({A, B}, epGroup);
    // The grab point lies inside A, yet the whole block moves by (+10, -10): A goes from 10..20 to
    // x 20..30, y 0..10, and B along with it. Both moves share one undo step, so a single Undo
    // below restores both.
    DragTo(At(15, 15), At(25, 5));
    EXPECT_EQ(BoxOf(*A), (Box{20, 0, 30, 10}));
    EXPECT_EQ(BoxOf(*B), (Box{70, 50, 80, 60}));
    EXPECT_EQ(Undo().GetUndoCount(), 1);
    Undo().Undo(1);
    EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
    EXPECT_EQ(BoxOf(*B), (Box{60, 60, 70, 70}));

    // Two pixels or less, or a plain click, move nothing.
    for (const QPoint to : {At(15, 15) + QPoint(2, 0), At(15, 15) + QPoint(1, 1), At(15, 15)}) {
        SCOPED_TRACE(testing::Message() << to.x() << " " << to.y());
        DragTo(At(15, 15), to);
        EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
        // The press hits A, but a plain click inside the block keeps B edited too instead of
        // narrowing the set to A.
        EXPECT_EQ(View->EditedFigures(), (TLayerFigures{A, B}));
    }
    // The undo above emptied the list, and the short drags must not have added an empty step.
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(VectorContainerModes, AdjustPointsAndFrameHandlesAreDraggedFromTheirPlace)
{
    Select(TContainerModeEdit::Class());
    Edited({C}, epSelect);
    // C is a single point, so its adjust point is the figure itself: moved by (+5, +10), from (40,
    // 20) to (45, 30), its box still has no size.
    DragTo(At(40, 20), At(45, 30));
    EXPECT_EQ(BoxOf(*C), (Box{45, 30, 45, 30})) << "the point's adjust point";
    EXPECT_EQ(Undo().GetUndoCount(), 1);

    // The right middle handle of A's frame stretches it to the right.
    Edited({A}, epGroup);
    // The handle lies 7 pixels right of the edge. The same offset is added at both ends, so the
    // drag amounts to exactly 10 map units: the right edge goes from 20 to 30 and the left edge
    // stays at 10.
    DragTo(At(20, 15) + QPoint(7, 0), At(30, 15) + QPoint(7, 0));
    EXPECT_EQ(BoxOf(*A), (Box{10, 10, 30, 20}));
    EXPECT_EQ(Undo().GetUndoCount(), 2);
    EXPECT_TRUE(Shown.empty());
}

// One protected figure holds back the whole block: A could be moved on its own but stays as well,
// no undo step is made, and the message appears once and not per figure.
TEST_F(VectorContainerModes, AReadOnlyFigureStopsTheDragWithItsMessage)
{
    Select(TContainerModeEdit::Class());
    B->SetReadOnly(true);
    Edited({A, B}, epGroup);
    DragTo(At(15, 15), At(25, 5));
    EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
    EXPECT_EQ(BoxOf(*B), (Box{60, 60, 70, 70}));
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    EXPECT_EQ(Shown, std::vector<std::string>{SFigureProtected});
}

TEST_F(VectorContainerModes, EscapeEndsATrackOrADragSilentlyWithNothingChanged)
{
    Select(TContainerModeEdit::Class());
    Edited({A, B}, epGroup);
    // The window is redrawn in full before this picture and again before the one at the end, so
    // the two differ only if the cancelled gestures left something behind.
    View->UpdateContentAll();
    View->Repaint();
    const QImage before = View->WindowImage();
    const struct {
        const char* Name;
        QPoint From;
    } cases[] = {{"a drag of the block", At(15, 15)}, {"a selecting rectangle", At(90, 30)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Handed over before the press, so that it plays while the gesture is running. The move
        // comes first to give Escape something to cancel: completed, the block drag would carry A
        // by (+15, +35) to x 25..35, y 45..55.
        Script({[&] {
            MoveTo(At(30, 50));
            QTest::keyClick(Port(), Qt::Key_Escape);
        }});
        QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, c.From);
        // The button is still released after Escape, and that release must not finish the gesture
        // that was already given up.
        QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, At(30, 50));
        EXPECT_EQ(View->EditedFigures(), (TLayerFigures{A, B}));
        EXPECT_EQ(View->EditPhase(), epGroup);
        EXPECT_EQ(BoxOf(*A), (Box{10, 10, 20, 20}));
    }
    View->UpdateContentAll();
    View->Repaint();
    EXPECT_EQ(View->WindowImage(), before) << "the screen is as it was";
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(VectorContainerModes, ADoubleClickHandsTheFigureToItsLayer)
{
    Select(TContainerModeEdit::Class());
    // Hidden, so that the double click at (40, 20) finds a figure in the layer that may not be
    // handed over.
    C->SetVisible(false);
    for (const QPoint at : {At(15, 15), At(40, 20), At(90, 30)}) {
        // Built by hand so that the port receives the double click by itself, followed by one
        // release.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, Port()->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Port(), &dbl);
        QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, at);
    }
    ASSERT_EQ(Gui().DoubleClicked.size(), 1u) << "hidden figures and empty space get none";
    EXPECT_EQ(Gui().DoubleClicked[0].first, A);
    // The position arrives in map units after a trip through whole window pixels, hence the
    // tolerance of half a unit.
    EXPECT_NEAR(Gui().DoubleClicked[0].second.X, 15, 0.5);
    EXPECT_NEAR(Gui().DoubleClicked[0].second.Y, 15, 0.5);
}

// Covers selecting points by click and by region, dragging them, and cancelling a region. The
// figure must be edited before the points mode is entered; the clicks then act on its points and
// no longer on figures.
TEST_F(VectorContainerModes, PointsAreSelectedByClicksAndRegionsAndDragged)
{
    Edited({L}, epSelect);
    Select(TContainerModeEditPoints::Class());
    // Points 0 and 2 of the line can be selected, 1 and 3 cannot.
    Click(At(20, 80));
    EXPECT_EQ(View->EditedPoints(), (std::vector<int>{0}));
    Click(At(40, 80), Qt::ShiftModifier);
    EXPECT_EQ(View->EditedPoints(), (std::vector<int>{0, 2}));
    Click(At(20, 80), Qt::ControlModifier);
    EXPECT_EQ(View->EditedPoints(), (std::vector<int>{2}));
    Click(At(30, 80), Qt::ShiftModifier);
    EXPECT_EQ(View->EditedPoints(), (std::vector<int>{2})) << "a point that cannot be selected";
    DragTo(At(15, 85), At(45, 75), Qt::ShiftModifier);
    // The list keeps the order of selecting: point 2 was there already, and the region adds point
    // 0 behind it. Point 1 lies inside the region too but is passed over.
    EXPECT_EQ(View->EditedPoints(), (std::vector<int>{2, 0}));
    Click(At(90, 30));
    EXPECT_TRUE(View->EditedPoints().empty());

    // A drag from a selected point moves the selected points.
    View->SetEditedPoints({2});
    DragTo(At(40, 80), At(40, 90));
    auto* line = dynamic_cast<TShapeMultipart*>(L);
    // The edited line is the figure's last part, so the coordinates are read from there.
    const int last = line->PartNumber() - 1;
    EXPECT_EQ(line->GetPoint(last, 2).Y, 90);
    EXPECT_EQ(line->GetPoint(last, 0).Y, 80);
    // A count of one also shows that the clicks and regions above left no undo steps.
    EXPECT_EQ(Undo().GetUndoCount(), 1);

    // Escape during a region keeps the selection.
    Script({[&] { QTest::keyClick(Port(), Qt::Key_Escape); }});
    // The press is on empty space, where a plain click would clear the selection, as it did at
    // (90, 30); point 2 staying selected is therefore due to Escape.
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, At(15, 95));
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, At(15, 95));
    EXPECT_EQ(View->EditedPoints(), (std::vector<int>{2}));
    EXPECT_TRUE(Shown.empty());
}

// Follows a figure from the first mouse move without a button, through the press that places it,
// to the next figure, which is given up when the mode is left. An open dataset on the same layer
// shows that the placed figure arrives as a record.
TEST_F(VectorContainerModes, MovingInTheDrawModeStartsAFigureThatFollowsTheMouse)
{
    View->SetGridSizeX(10);
    View->SetGridSizeY(10);
    View->SetSnapToGrid(true);
    // Positions must snap from any distance: (23, 47) is 3 units off the grid both ways and has to
    // become (20, 50).
    Composition->SetSnapToGridOnlyNear(false);
    View->SelectMode(&TContainerModeDraw::Class(), nullptr, 1, 0);
    auto dataset = std::make_unique<TLayerDataset>();
    dataset->SetLayer(Edit);
    dataset->SetDefId(1);
    dataset->Open();
    // Counted before the mouse moves, since the placed figure is later expected as exactly one
    // record more.
    const int records = dataset->RecordCount();

    MoveTo(At(23, 47), Qt::NoButton);
    ASSERT_EQ(Gui().Starts, (std::vector<std::pair<int, int>>{{1, 0}}));
    TFigure* drawn = View->DrawedFigure();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(View->EditedFigures(), (TLayerFigures{drawn}));
    EXPECT_EQ(BoxOf(*drawn), (Box{20, 50, 20, 50})) << "at the mouse, on the grid";
    // (41, 62) snaps to (40, 60). The figure has no size yet, so both corners of its box are the
    // same point.
    MoveTo(At(41, 62), Qt::NoButton);
    EXPECT_EQ(BoxOf(*drawn), (Box{40, 60, 40, 60}));
    EXPECT_EQ(Gui().Starts.size(), 1u) << "one figure at a time";

    // The press places it where the layer completes it, on the grid.
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, At(41, 62));
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, At(41, 62));
    EXPECT_EQ(Gui().Placed, (std::vector<TFigure*>{drawn}));
    EXPECT_EQ(BoxOf(*drawn), (Box{40, 60, 40, 60}));
    EXPECT_EQ(View->DrawedFigure(), nullptr);
    EXPECT_GE(dataset->IndexOfFigure(drawn), 0);
    EXPECT_EQ(dataset->RecordCount(), records + 1);
    EXPECT_TRUE(Edit->GetModified());
    EXPECT_TRUE(Shown.empty());

    // The next move starts the next figure; leaving the mode removes it.
    MoveTo(At(80, 20), Qt::NoButton);
    TFigure* next = View->DrawedFigure();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, drawn);
    Select(TContainerModeEdit::Class());
    EXPECT_EQ(Gui().Aborted, (std::vector<TFigure*>{next}));
    // The abandoned figure is looked up by its pointer value and not read, as it may be gone by
    // now. The one placed earlier must stay in the layer.
    EXPECT_EQ(std::count(Edit->All().begin(), Edit->All().end(), next), 0);
    EXPECT_EQ(std::count(Edit->All().begin(), Edit->All().end(), drawn), 1);
    EXPECT_TRUE(View->EditedFigures().empty());
}

// A layer may run a placing with no figure to show for it. The view then has only its flag to tell
// that a placing is under way; without it, the second move would find no drawn figure and start
// another placing.
TEST_F(VectorContainerModes, APlacingWithoutAFigureObjectIsTheViewsFlag)
{
    Gui().WithoutObject = true;
    Edited({A}, epSelect);
    Select(TContainerModeDraw::Class());
    MoveTo(At(30, 30), Qt::NoButton);
    EXPECT_TRUE(View->PlacingWithoutFigure());
    EXPECT_EQ(View->DrawedFigure(), nullptr);
    EXPECT_TRUE(View->EditedFigures().empty());
    MoveTo(At(35, 30), Qt::NoButton);
    EXPECT_EQ(Gui().Starts.size(), 1u) << "the placing runs on";
    // One entry for each of the two moves: the layer hears of every move, with a null figure.
    ASSERT_EQ(Gui().Placings.size(), 2u);
    EXPECT_EQ(Gui().Placings[1].first, nullptr);
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, At(35, 30));
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, At(35, 30));
    EXPECT_EQ(Gui().Placed, (std::vector<TFigure*>{nullptr}));
    EXPECT_FALSE(View->PlacingWithoutFigure());
    EXPECT_TRUE(Shown.empty());
}

TEST_F(VectorContainerModes, AFigureThatCannotBePlacedIsAbandonedAndTheErrorShown)
{
    Gui().PlaceFails = true;
    Select(TContainerModeDraw::Class());
    // Counted before the move that starts the figure, so that one left behind after the failure
    // would show.
    const size_t figures = Edit->All().size();
    MoveTo(At(30, 30), Qt::NoButton);
    // Kept before the press, because the view forgets the figure once the placing has failed.
    TFigure* drawn = View->DrawedFigure();
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, At(30, 30));
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, At(30, 30));
    EXPECT_EQ(Shown, std::vector<std::string>{"the figure cannot be placed"});
    EXPECT_EQ(Gui().Aborted, (std::vector<TFigure*>{drawn}));
    EXPECT_EQ(Edit->All().size(), figures);
    EXPECT_FALSE(View->PlacingFigure());
}

// A leading "_" puts a verb into the submenu of the entry before it, and "-" starts a new group.
// Every caption takes up an index, these included, so "D" is verb 4 although it is the second
// entry at the top level.
TEST_F(VectorContainerModes, VerbsBecomeAMenuWithSubMenusAndGroups)
{
    Gui().VerbCaptions = {"A", "_B", "_C", "-", "D"};
    Select(TContainerModeEdit::Class());
    std::vector<std::string> top, sub;
    TFigure* marked = nullptr;
    RightClick(At(40, 20), [&](QMenu& menu) {
        top = Captions(menu);
        // Read while the menu is open: the view names the figure during that time and has dropped
        // it again by the end of the test.
        marked = View->CurrentPopupFigure();
        for (QAction* action : menu.actions())
            if (action->menu() != nullptr) {
                // The submenu is never opened here, so its signal is raised by hand to have it
                // filled before its captions are read.
                emit action->menu()->aboutToShow();
                sub = Captions(*action->menu());
            }
        Choose(menu, "D");
    });
    EXPECT_EQ(top, (std::vector<std::string>{"A", "|", "D"}));
    EXPECT_EQ(sub, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(marked, C) << "the figure under the mouse";
    ASSERT_EQ(LocalItems->ItemLinks().Count(), 2);
    // The tag is the bitwise complement of the verb's index: ~0 is -1 and ~4 is -5. It is thus
    // negative for every verb, the first one included.
    EXPECT_EQ(LocalItems->ItemLinks().Items(0)->Item()->Tag(), ~0);
    EXPECT_TRUE(LocalItems->ItemLinks().Items(1)->BeginGroup());
    EXPECT_EQ(LocalItems->ItemLinks().Items(1)->Item()->Tag(), ~4);
    EXPECT_EQ(Gui().Executed, (std::vector<std::pair<TFigure*, int>>{{C, 4}}));
    EXPECT_EQ(View->CurrentPopupFigure(), nullptr);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(VectorContainerModes, AVerbRunsInTheEditModeOnTheFigureNearTheMouse)
{
    Gui().VerbCaptions = {"Свойства"};
    // The draw mode asks the layer; the edited figure is not preferred.
    Select(TContainerModeDraw::Class());
    Gui().CanStart = false;
    View->UpdateContentAll();
    QColor marked, after;
    RightClick(At(15, 15), [&](QMenu& menu) {
        // The figure shows marked (selected) while the menu is open; the
        // corner probed is clear of the mark drawn at the popup point.
        View->Repaint();
        // Half a unit inside A's lower left corner. It is read once with the menu open and once
        // after it has closed, each time after a repaint, so the two colours show the mark coming
        // and going.
        marked = View->WindowImage().pixelColor(At(10.5, 10.5));
        Choose(menu, "Свойства");
    });
    View->Repaint();
    after = View->WindowImage().pixelColor(At(10.5, 10.5));
    EXPECT_EQ(marked, QColor(0, 160, 0));
    EXPECT_EQ(after, QColor(255, 0, 0));
    EXPECT_EQ(Gui().Executed, (std::vector<std::pair<TFigure*, int>>{{A, 0}}));
    EXPECT_TRUE(Gui().ExecutedInEditMode);
    // Running the verb takes the view from the draw mode to the edit mode, and it stays there
    // afterwards.
    EXPECT_TRUE(View->IsEditMode());

    // Nothing under the mouse: no verbs, the menu shows without them.
    std::vector<std::string> shown{"?"};
    RightClick(At(90, 30), [&](QMenu& menu) { shown = Captions(menu); });
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Gui().Executed.size(), 1u);
}

TEST_F(VectorContainerModes, TheMenuOnASelectedPointDeletesTheSelectedPoints)
{
    Edited({L}, epSelect);
    Select(TContainerModeEditPoints::Class());
    View->SetEditedPoints({0, 2});
    std::vector<std::string> elsewhere{"?"};
    // Point 1 belongs to the edited line but is not selected, so nothing is offered. This click
    // must leave the selection alone, as both points are still expected to be deleted below.
    RightClick(At(30, 80), [&](QMenu& menu) { elsewhere = Captions(menu); });
    EXPECT_TRUE(elsewhere.empty()) << "a point not selected";

    QString shortCut;
    RightClick(At(40, 80), [&](QMenu& menu) {
        // A failed ASSERT leaves the lambda and not the test, so the entry is then not chosen and
        // the checks below fail as well.
        ASSERT_EQ(Captions(menu), std::vector<std::string>{SDeletePoints});
        shortCut = menu.actions()[0]->shortcut().toString();
        Choose(menu, SDeletePoints);
    });
    EXPECT_EQ(shortCut.toStdString(), "Ctrl+Del");
    EXPECT_EQ(LocalItems->ItemLinks().Items(0)->Item()->ImageIndex(), 16);
    EXPECT_EQ(Edit->PointDeletions, (std::vector<TFigure*>{L}));
    // The click was on point 2, but the verb takes all selected points in one call and one undo
    // step.
    EXPECT_EQ(Edit->DeletedPoints, (std::vector<int>{0, 2}));
    EXPECT_TRUE(View->EditedPoints().empty());
    EXPECT_EQ(Undo().GetUndoCount(), 1);
}

TEST_F(VectorContainerModes, AFigureThatFailsToPaintIsDroppedAndTheErrorShown)
{
    Select(TContainerModeEdit::Class());
    Edited({L}, epSelect);
    // Stays set to the end: the second paint succeeds because the figure is no longer edited and
    // its adjust points are not asked for, not because the failure has gone away.
    Edit->AdjustPointsFail = true;
    View->Repaint();
    EXPECT_TRUE(View->EditedFigures().empty());
    EXPECT_EQ(Shown, std::vector<std::string>{"damaged figure"});
    View->Repaint();
    EXPECT_EQ(Shown.size(), 1u) << "the next paint goes well";
}

} // namespace ovl::test
