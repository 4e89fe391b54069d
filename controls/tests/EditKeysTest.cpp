/*
 * Pins down the rules that turn keys into edit actions and that place the parts of an edit and its
 * popup. A key press passes through two stages: ShortCutOfKey makes one number of the Qt key and
 * its modifiers, and MapEditKey turns that number and the edit's state into an action. The layout
 * functions take plain sizes and rectangles and return positions. No widget is created, so the
 * tables state the rules by themselves.
 */
#include "controls/edits/EditKeys.h"

#include "controls/edits/EditLayout.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEditKeyAction StepTo(TUpDownDirection d)
{
    return {ekStep, d, 0};
}
// kind tells the jumps apart: 0 for Ctrl+PageUp, 1 for Ctrl+PageDown, 2 for Ctrl+Home. The
// direction means nothing here and is set to uddUp, as in the constants below.
TEditKeyAction JumpTo(int kind)
{
    return {ekJump, uddUp, kind};
}
// The key is left to the edit's normal handling, such as moving the caret. That differs from
// Swallow, which keeps the key from having any effect on the text.
constexpr TEditKeyAction None{};
constexpr TEditKeyAction Button{ekButton, uddUp, 0};
constexpr TEditKeyAction ToPopup{ekToPopup, uddUp, 0};
constexpr TEditKeyAction Swallow{ekSwallow, uddUp, 0};

TEST(EditKeys, ShortCutsCarryTheVirtualKeyAndModifiers)
{
    // 32808 is 32768 for Alt plus 40, the virtual key of Down.
    EXPECT_EQ(ShortCutOfKey(Qt::Key_Down, Qt::AltModifier), 32808);
    EXPECT_EQ(ShortCutOfKey(Qt::Key_F4, Qt::NoModifier), VK_F4);
    EXPECT_EQ(ShortCutOfKey(Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier),
              VK_PRIOR | scCtrl | scShift);
    EXPECT_EQ(ShortCutOfKey(Qt::Key_A, Qt::NoModifier), 'A');
    // The keypad flag is dropped, so both Enter keys give the same number. A dead key has no
    // virtual key and gives 0.
    EXPECT_EQ(ShortCutOfKey(Qt::Key_Enter, Qt::KeypadModifier), VK_RETURN);
    EXPECT_EQ(ShortCutOfKey(Qt::Key_Dead_Acute, Qt::NoModifier), 0);
}

TEST(EditKeys, KeyMapOfAnEditableSingleLineEdit)
{
    // The defaults describe an edit that can be changed and typed in, has one line and no popup
    // with a control, and keeps Alt+Down as its button key.
    const TEditKeyContext editable;
    struct TCase {
        const char* Name;
        TShortCut Key;
        TEditKeyAction Expected;
    };
    // Modifiers mean different things for arrows and page keys. An arrow makes a plain step, Ctrl
    // a large one and Shift a small one; a page key is large by itself, Shift reduces it to a
    // plain step and Ctrl makes it a jump. Button keys must match exactly, so Shift+F4 does
    // nothing.
    const TCase cases[] = {
        {"Up", VK_UP, StepTo(uddUp)},
        {"Down", VK_DOWN, StepTo(uddDown)},
        {"Ctrl+Up", VK_UP | scCtrl, StepTo(uddLargeUp)},
        {"Ctrl+Down", VK_DOWN | scCtrl, StepTo(uddLargeDown)},
        {"Shift+Up", VK_UP | scShift, StepTo(uddSmallUp)},
        {"Shift+Down", VK_DOWN | scShift, StepTo(uddSmallDown)},
        {"PageUp", VK_PRIOR, StepTo(uddLargeUp)},
        {"PageDown", VK_NEXT, StepTo(uddLargeDown)},
        {"Shift+PageUp", VK_PRIOR | scShift, StepTo(uddUp)},
        {"Shift+PageDown", VK_NEXT | scShift, StepTo(uddDown)},
        {"Ctrl+PageUp", VK_PRIOR | scCtrl, JumpTo(0)},
        {"Ctrl+PageDown", VK_NEXT | scCtrl, JumpTo(1)},
        {"Ctrl+Home", VK_HOME | scCtrl, JumpTo(2)},
        {"Home moves the caret", VK_HOME, None},
        {"Left moves the caret", VK_LEFT, None},
        {"F4", VK_F4, Button},
        {"Alt+Down", VK_DOWN | scAlt, Button},
        {"Shift+F4 is no button key", VK_F4 | scShift, None},
        {"Alt+Up is nothing", VK_UP | scAlt, None},
        {"Delete edits the text", VK_DELETE, None},
        {"Enter is the edit's own", VK_RETURN, None},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MapEditKey(c.Key, editable), c.Expected);
    }
}

TEST(EditKeys, KeyMapFollowsTheEditsState)
{
    // Each context departs from the defaults in a single member, so a row shows the effect of that
    // member alone.
    TEditKeyContext readOnly;
    // Steps, jumps and the button are off. Delete has to be swallowed, because returning None
    // would pass it on to the text.
    readOnly.CanEdit = false;
    TEditKeyContext noTyping;
    // Typing and stepping are off, but the button still works, so a value can be picked though not
    // typed.
    noTyping.EditorEnabled = false;
    TEditKeyContext multiline;
    multiline.Multiline = true;
    TEditKeyContext popup;
    // Navigation keys go to the popup, including Home and Right, which would otherwise move the
    // caret. F4 is still the button.
    popup.PopupWithControl = true;
    TEditKeyContext ownKey;
    // An own key takes the place of Alt+Down; F4 stays a button key beside it.
    ownKey.ButtonKey = VK_SPACE | scCtrl;
    struct TCase {
        const char* Name;
        TEditKeyContext Context;
        TShortCut Key;
        TEditKeyAction Expected;
    };
    const TCase cases[] = {
        {"read-only: no step", readOnly, VK_UP, None},
        {"read-only: no button", readOnly, VK_F4, None},
        {"read-only: no jump", readOnly, VK_PRIOR | scCtrl, None},
        {"read-only: Delete swallowed", readOnly, VK_DELETE, Swallow},
        {"no typing: no step", noTyping, VK_DOWN, None},
        {"no typing: the button still works", noTyping, VK_F4, Button},
        {"no typing: Backspace swallowed", noTyping, VK_BACK, Swallow},
        {"multi-line: arrows move the caret", multiline, VK_UP, None},
        {"popup: Up goes to the list", popup, VK_UP, ToPopup},
        {"popup: Ctrl+PageDown goes to the list", popup, VK_NEXT | scCtrl, ToPopup},
        {"popup: Right goes to the list", popup, VK_RIGHT, ToPopup},
        {"popup: Home goes to the list", popup, VK_HOME, ToPopup},
        {"popup: F4 still presses the button", popup, VK_F4, Button},
        {"own button key", ownKey, VK_SPACE | scCtrl, Button},
        {"own button key replaces Alt+Down", ownKey, VK_DOWN | scAlt, None},
        {"F4 works beside an own key", ownKey, VK_F4, Button},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MapEditKey(c.Key, c.Context), c.Expected);
    }
}

TEST(EditKeys, ArrowsLetCtrlWinTheWheelLetsShiftWin)
{
    // The arguments are up, Ctrl, Shift and wheel. With both modifiers held, the last one decides
    // whether the step is large or small.
    EXPECT_EQ(StepDirection(true, true, true, false), uddLargeUp);
    EXPECT_EQ(StepDirection(true, true, true, true), uddSmallUp);
    EXPECT_EQ(StepDirection(false, false, true, false), uddSmallDown);
    EXPECT_EQ(StepDirection(false, false, false, true), uddDown);
}

TEST(EditLayout, PopupOpensBelowAboveOrPinnedToTheScreen)
{
    const TRect screen{0, 0, 800, 600};
    // Origin is the inside of the edit; a border adds a frame of two pixels around it, which the
    // popup lines up with: 100 - 2 = 98 across and 98 + 21 = 119 down. Below is preferred as long
    // as the popup ends within the screen, and 398 + 202 = 600 still does. Next comes above, 498 -
    // 200 = 298.
    struct TCase {
        const char* Name;
        TPoint Origin;
        int EditHeight;
        bool Border;
        TSize Popup;
        TRect Screen;
        TPoint Expected;
    };
    // When neither side is high enough, the roomier one wins and the popup is pinned to that
    // screen edge. For the edit at 250 there are 331 pixels below and 248 above, so the top is 600
    // - 400 = 200. Limits come from the screen given, which need not start at 0.
    const TCase cases[] = {
        {"below, onto the frame", {100, 100}, 21, true, {150, 200}, screen, {98, 119}},
        {"below without a border", {100, 100}, 17, false, {150, 200}, screen, {100, 117}},
        {"fits exactly below", {100, 379}, 21, true, {150, 202}, screen, {98, 398}},
        {"above", {100, 500}, 21, true, {150, 200}, screen, {98, 298}},
        {"nowhere: more room below", {100, 250}, 21, true, {150, 400}, screen, {98, 200}},
        {"nowhere: more room above", {100, 350}, 21, true, {150, 400}, screen, {98, 0}},
        {"kept off the right edge", {700, 100}, 21, true, {150, 100}, screen, {650, 119}},
        {"kept off the left edge", {-50, 100}, 21, true, {150, 100}, screen, {0, 119}},
        {"second screen", {820, 100}, 21, true, {150, 200}, {800, 0, 1600, 600}, {818, 119}},
        {"second screen, pinned to its top",
         {900, 450},
         21,
         true,
         {150, 400},
         {800, 100, 1600, 700},
         {898, 100}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DropDownPosition(c.Origin, c.EditHeight, c.Border, c.Popup, c.Screen),
                  c.Expected);
    }
}

TEST(EditLayout, ButtonArrowsAndPostfixFillTheRightEdge)
{
    // Parts are stacked from the right edge inwards: the button, then the arrows, 16 pixels each,
    // then the postfix. RightMargin is their total width, 16 + 16 + 20 = 52 with all three, and
    // one pixel more than the button when that stands alone. LeftMargin is 1 in the row without a
    // border.
    struct TCase {
        const char* Name;
        TEditLayoutInput In;
        TEditLayout Expected;
    };
    auto input = [](bool button, bool arrows, int postfix, bool border) {
        TEditLayoutInput in;
        in.InnerWidth = 100;
        in.InnerHeight = 17;
        in.ButtonShow = button;
        in.ArrowsShow = arrows;
        in.PostfixWidth = postfix;
        in.HasBorder = border;
        return in;
    };
    const TCase cases[] = {
        {"button and arrows",
         input(true, true, 0, true),
         {Rect(84, 0, 100, 17), Rect(68, 0, 84, 17), {}, {}, 0, 32}},
        {"button alone keeps a pixel",
         input(true, false, 0, true),
         {Rect(84, 0, 100, 17), {}, {}, {}, 0, 17}},
        {"arrows alone", input(false, true, 0, true), {{}, Rect(84, 0, 100, 17), {}, {}, 0, 16}},
        {"postfix left of the arrows",
         input(true, true, 20, true),
         {Rect(84, 0, 100, 17), Rect(68, 0, 84, 17), {}, Rect(48, 0, 68, 17), 0, 52}},
        {"postfix alone, no border",
         input(false, false, 20, false),
         {{}, {}, {}, Rect(80, 0, 100, 17), 1, 20}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TEditLayout got = ArrangeEditControls(c.In);
        EXPECT_EQ(got.Button, c.Expected.Button);
        EXPECT_EQ(got.Arrows, c.Expected.Arrows);
        EXPECT_EQ(got.Postfix, c.Expected.Postfix);
        EXPECT_EQ(got.LeftMargin, c.Expected.LeftMargin);
        EXPECT_EQ(got.RightMargin, c.Expected.RightMargin);
    }
}

} // namespace
} // namespace ovl::test
