/*
 * Drives the combo selector, tree selector and tree edit as a user would, on a shown form, and
 * checks the choice, the popup and the notifications that result. Input goes straight to the
 * widgets as synthetic events, and Drain then runs the event loop, because popups open and close
 * partly through queued events. The two fixtures own the form, which owns the control, and count
 * change or modify events. The last test deletes controls while a close is still queued.
 */
#include "controls/trees/TreeSelectors.h"

#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/PopupWindow.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

// The texts drawn when painting the selector's value box.
std::vector<std::string> DrawnTexts(TCustomSelector& selector)
{
    // Painting goes to a recording device instead of the screen; only the text calls are kept, in
    // drawing order, so a test can compare what the value box shows without looking at pixels.
    TRecordingDC dc;
    TCanvas canvas(&dc);
    selector.PaintValueBox(canvas);
    std::vector<std::string> texts;
    for (const TRecordedCall& c : dc.Calls())
        if (c.Call.Kind == TDrawCall::dcText)
            texts.push_back(c.Call.Text);
    return texts;
}

// A shown form holding a combo selector with items.
struct TComboFixture {
    QWidget form;
    TComboSelector* combo;
    int changes = 0;

    explicit TComboFixture(int itemCount)
    {
        form.resize(400, 300);
        combo = new TComboSelector(&form);
        combo->setGeometry(10, 10, 150, 21);
        for (int i = 0; i < itemCount; ++i)
            combo->Items().Add("item " + std::to_string(i));
        // The handler holds this, so the fixture must stay where it was built. It is set after the
        // items are added, and changes counts from here on.
        combo->SetOnChange([this](TCustomSelector*) { ++changes; });
        test::Activate(&form, combo);
    }
    // The popup is closed here because a destructor body runs before the members go: form, and
    // with it combo, still exists.
    ~TComboFixture() { combo->CloseUp(false); }
};

TEST(ComboSelector, PopupShowsAtMostEightRowsOfMoreThanTen)
{
    struct TCase {
        int Items, Rows;
        bool ScrollBar;
    };
    // The limit on rows applies only above ten items: 12 items give 8 rows and a scroll bar, while
    // 10 still give all 10 rows without one.
    for (const TCase& c : {TCase{12, 8, true}, TCase{10, 10, false}, TCase{2, 2, false}}) {
        SCOPED_TRACE(c.Items);
        TComboFixture f(c.Items);
        f.combo->DropDown();
        Drain();
        TSelectorTreeView* tree = f.combo->TreeView();
        ASSERT_TRUE(f.combo->IsDroppedDown());
        EXPECT_EQ(tree->height(), c.Rows * tree->ItemHeight());
        EXPECT_EQ(tree->verticalScrollBar()->isVisible(), c.ScrollBar);
        EXPECT_GE(tree->width(), f.combo->width());
        // The popup window adds no frame or margin around the tree.
        EXPECT_EQ(f.combo->PopupWindow()->size(), tree->size());
    }
}

TEST(ComboSelector, WithoutItemsItDoesNotDropDown)
{
    TComboFixture f(0);
    f.combo->DropDown();
    EXPECT_FALSE(f.combo->IsDroppedDown());
}

TEST(ComboSelector, ItemIndexChoosesAndMinusOneShowsNoneText)
{
    TComboFixture f(3);
    f.combo->SetNoneText("(нет)");
    f.combo->SetItemIndex(1);
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    // A choice made from code is reported just like one made by the user, so later tests must
    // count their own SetItemIndex calls.
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(DrawnTexts(*f.combo), std::vector<std::string>{"item 1"});

    f.combo->SetItemIndex(1); // the same index again reports nothing
    EXPECT_EQ(f.changes, 1);

    f.combo->SetItemIndex(-1);
    EXPECT_EQ(f.combo->ItemIndex(), -1);
    EXPECT_EQ(f.combo->GetSelectedNode(), nullptr);
    EXPECT_EQ(f.changes, 2);
    EXPECT_EQ(DrawnTexts(*f.combo), std::vector<std::string>{"(нет)"});

    f.combo->SetItemIndex(7); // outside the items: none
    EXPECT_EQ(f.combo->ItemIndex(), -1);
}

TEST(ComboSelector, IndexSetBeforeTheWindowIsAppliedWhenShown)
{
    QWidget form;
    auto* combo = new TComboSelector(&form);
    // An index that has no item yet is remembered rather than turned into -1, unlike index 7 on
    // the shown form in the test above. This lets the index be set before the items are filled in.
    combo->SetItemIndex(2); // no items yet
    EXPECT_EQ(combo->ItemIndex(), 2);
    for (const char* s : {"a", "b", "c"})
        combo->Items().Add(s);
    form.show();
    Drain();
    EXPECT_EQ(combo->ItemIndex(), 2);
    ASSERT_NE(combo->GetSelectedNode(), nullptr);
    EXPECT_EQ(combo->GetSelectedNode()->Text(), "c");
}

TEST(ComboSelector, ItemsChangesKeepTheChosenIndexWhileItExists)
{
    TComboFixture f(4);
    f.combo->SetItemIndex(3);
    TStringList fewer;
    fewer.Add("x");
    fewer.Add("y");
    fewer.Add("z");
    fewer.Add("w");
    // The whole list is replaced by another of four items. The choice is held by position, not by
    // text, so index 3 now means "w" instead of "item 3".
    f.combo->SetItems(fewer);
    EXPECT_EQ(f.combo->ItemIndex(), 3);
    EXPECT_EQ(f.combo->GetSelectedNode()->Text(), "w");
    f.combo->Items().Delete(3); // the chosen item goes
    EXPECT_EQ(f.combo->GetSelectedNode(), nullptr);
    EXPECT_EQ(f.combo->ItemIndex(), -1);
}

TEST(ComboSelector, ImagesComeFromTheDefaultAndTheEvent)
{
    TComboFixture f(3);
    // The items are already there when the handler and the default are set, so existing nodes must
    // pick both up. The handler leaves image alone for items 0 and 2, and node 0 then has the
    // default 5.
    f.combo->OnGetImageIndex = [](TComboSelector*, int item, int& image) {
        if (item == 1)
            image = 42;
    };
    f.combo->SetDefaultImageIndex(5);
    TTreeNodes& nodes = f.combo->TreeView()->Items();
    EXPECT_EQ(nodes.Root(0)->ImageIndex(), 5);
    EXPECT_EQ(nodes.Root(1)->ImageIndex(), 42);
    EXPECT_EQ(nodes.Root(1)->SelectedIndex(), 42);
}

TEST(ComboSelector, KeysBrowseTheOpenPopupAndEnterChooses)
{
    TComboFixture f(5);
    // This first choice already makes changes 1. Two Down keys move the browsed row from 0 to 2,
    // and only Enter turns that row into the choice, which makes changes 2.
    f.combo->SetItemIndex(0);
    f.combo->DropDown();
    Drain();
    Key(f.combo, Qt::Key_Down);
    Key(f.combo, Qt::Key_Down);
    EXPECT_EQ(f.changes, 1); // browsing chooses nothing
    Key(f.combo, Qt::Key_Return);
    Drain();
    EXPECT_FALSE(f.combo->IsDroppedDown());
    EXPECT_EQ(f.combo->ItemIndex(), 2);
    EXPECT_EQ(f.changes, 2);
}

TEST(ComboSelector, EscapeClosesAndDropsTheBrowsedRow)
{
    TComboFixture f(5);
    f.combo->SetItemIndex(1);
    f.combo->DropDown();
    Drain();
    // Down moves the browsed row to 2, but Escape gives it up: the index is still 1, and the
    // single change is the one from SetItemIndex above.
    Key(f.combo, Qt::Key_Down);
    Key(f.combo, Qt::Key_Escape);
    Drain();
    EXPECT_FALSE(f.combo->IsDroppedDown());
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    EXPECT_EQ(f.changes, 1);
}

TEST(ComboSelector, ClickOnARowChoosesIt)
{
    TComboFixture f(5);
    f.combo->DropDown();
    Drain();
    TSelectorTreeView* tree = f.combo->TreeView();
    // The row's place is asked of the tree instead of being computed, so the click lands two
    // pixels below the top of the fourth row whatever the item height is.
    const TRect row = tree->DisplayRect(tree->Items().Root(3), false);
    // Mouse input goes to the viewport because a Qt scroll area gets its mouse events there, in
    // viewport coordinates.
    test::Mouse(tree->viewport(), QEvent::MouseButtonPress, QPoint(20, row.Top + 2));
    test::Mouse(tree->viewport(), QEvent::MouseButtonRelease, QPoint(20, row.Top + 2));
    Drain();
    EXPECT_FALSE(f.combo->IsDroppedDown());
    EXPECT_EQ(f.combo->ItemIndex(), 3);
}

// ---- tree selector

TEST(TreeSelector, OnlyLeavesCanBeChosen)
{
    QWidget form;
    auto* selector = new TCustomTreeSelector(&form);
    TTreeNodes& nodes = selector->TreeView()->Items();
    TTreeNode* parent = nodes.Add(nullptr, "parent");
    nodes.AddChild(parent, "leaf");
    form.show();
    Drain();

    // The index counts nodes through the levels, a parent before its children: "parent" is 0 and
    // "leaf" is 1.
    selector->SetItemIndex(1);
    EXPECT_EQ(selector->ItemIndex(), 1);
    selector->SetItemIndex(0); // has children: refused
    EXPECT_EQ(selector->ItemIndex(), 1);
    EXPECT_EQ(selector->GetSelectedNode()->Text(), "leaf");

    // Deleting the parent takes the leaf with it, so the selector must let go of a node that was
    // not itself named in the call.
    nodes.Delete(parent); // the chosen node leaves the tree
    EXPECT_EQ(selector->GetSelectedNode(), nullptr);
}

TEST(TreeSelector, AutoHintFollowsTheChosenText)
{
    // Eighty wide letters cannot fit into the 150 pixel selector, while "ab" does. The full text
    // is added to the hint only when the box cuts it off and the control is enabled.
    const std::string wide(80, 'W');
    struct TCase {
        std::string Text, Format, Simple;
        bool Enabled;
        std::string Hint;
    };
    const TCase cases[] = {
        {"ab", "", "Тип", true, "Тип"},                   // fits
        {wide, "", "", true, wide},                       // too wide: the text
        {wide, "", "Тип", true, "Тип\r(" + wide + ")"},   // with the simple hint
        {wide, "Тип: %s", "Тип", true, "Тип: " + wide},   // formatted
        {wide, "%d", "Тип", true, "Тип\r(" + wide + ")"}, // a format for no text
        {wide, "Тип: %s", "Тип", false, "Тип"},           // disabled
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Hint);
        QWidget form;
        auto* combo = new TComboSelector(&form);
        combo->resize(150, 21);
        combo->Items().Add(c.Text);
        form.show();
        Drain();
        combo->SetItemIndex(0);
        combo->SetAutoHintFormat(c.Format);
        combo->SetAutoHintSimple(c.Simple);
        combo->setEnabled(c.Enabled);
        // The hint is switched on last, when text, formats and enabled state are all in place.
        // Switching it off must clear the hint, not leave the last one standing.
        combo->SetAutoHint(true);
        EXPECT_EQ(combo->Hint(), c.Hint);
        combo->SetAutoHint(false);
        EXPECT_EQ(combo->Hint(), "");
    }
}

TEST(TreeSelector, PopupMenuChoosesLeavesOnly)
{
    QWidget form;
    auto* selector = new TCustomTreeSelector(&form);
    selector->SetPopupStyle(tpsPopupMenu);
    TTreeNodes& nodes = selector->TreeView()->Items();
    TTreeNode* group = nodes.Add(nullptr, "group");
    nodes.AddChild(group, "a & b");
    test::Activate(&form, selector);
    // DropDown has to return while the menu is still open, since the test reads and triggers its
    // actions afterwards.
    selector->DropDown();
    QMenu* menu = selector->DropDownMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    QMenu* sub = menu->actions()[0]->menu();
    ASSERT_NE(sub, nullptr);
    // Qt takes a single & in an action's text as a mnemonic mark, so it is doubled to be shown as
    // itself.
    EXPECT_EQ(sub->actions()[0]->text(), "a && b");
    sub->actions()[0]->trigger();
    // The group has index 0 and its leaf index 1, the same numbering as in the tree, although the
    // menu nests them.
    EXPECT_EQ(selector->ItemIndex(), 1);
    menu->close();
}

// ---- tree edit

struct TTreeEditFixture {
    QWidget form;
    TTreeEdit* edit;
    int modifies = 0;

    explicit TTreeEditFixture(std::initializer_list<const char*> texts)
    {
        form.resize(300, 200);
        edit = new TTreeEdit(&form);
        edit->setGeometry(10, 10, 120, 21);
        // The style is set explicitly because these tests look at the dropped-down tree; the menu
        // test switches to tpsPopupMenu afterwards.
        edit->SetPopupStyle(tpsTreeView);
        for (const char* t : texts)
            edit->TreeView()->Items().Add(nullptr, t);
        // Set after the nodes are added; like the combo's handler it holds this, so the fixture
        // must not move.
        edit->SetOnModify([this](TCustomComplexEdit*, TModifyReason) { ++modifies; });
        test::Activate(&form, edit);
    }
    ~TTreeEditFixture() { edit->CloseUp(false); }
};

TEST(TreeEdit, TypeAheadPrefersAnExactMatchOverTheLastPrefix)
{
    struct TCase {
        const char* Typed;
        const char* Selected; // nullptr: nothing selected
    };
    const TCase cases[] = {
        {"ab", "Ab"},   // exact, case-insensitive, before the prefix match abc
        {"a", "abc"},   // no exact match: the last node that begins with it
        {"ABC", "abc"}, // exact regardless of case
        {"x", nullptr}, // nothing matches
        {"ТИ", "тип"},  // Cyrillic letters fold too
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Each case needs a new edit, because typed text builds up. Typing "ab" first selects
        // "abc", the last node beginning with a, and then moves to "Ab" when the second letter
        // makes an exact match.
        TTreeEditFixture f({"Ab", "abc", "тип"});
        test::Type(f.edit, QString::fromUtf8(c.Typed));
        EXPECT_TRUE(f.edit->IsDroppedDown()); // the first key dropped it down
        TTreeNode* selected = f.edit->TreeView()->Selected();
        if (c.Selected) {
            ASSERT_NE(selected, nullptr);
            EXPECT_EQ(selected->Text(), c.Selected);
        } else {
            EXPECT_EQ(selected, nullptr);
        }
    }
}

TEST(TreeEdit, EnterChoosesALeafAndTogglesAParent)
{
    TTreeEditFixture f({});
    TTreeNodes& nodes = f.edit->TreeView()->Items();
    TTreeNode* group = nodes.Add(nullptr, "group");
    // Only the address matters: SelectionData must hand back the very pointer stored in the leaf.
    int data = 7;
    TTreeNode* leaf = nodes.AddChild(group, "leaf");
    leaf->SetData(&data);
    f.edit->DropDown();
    Drain();
    ASSERT_TRUE(f.edit->IsDroppedDown());

    // Selecting a node in the open tree is only browsing; the text stays empty until Enter is
    // pressed on a leaf.
    f.edit->TreeView()->SetSelected(group);
    Key(f.edit, Qt::Key_Return);
    Drain();
    EXPECT_TRUE(f.edit->IsDroppedDown());
    EXPECT_TRUE(group->Expanded()); // not a choice: the parent opens
    EXPECT_EQ(f.edit->Text(), "");

    f.edit->TreeView()->SetSelected(leaf);
    Key(f.edit, Qt::Key_Return);
    Drain();
    EXPECT_FALSE(f.edit->IsDroppedDown());
    EXPECT_EQ(f.edit->Text(), "leaf");
    EXPECT_EQ(f.edit->SelectionData(), &data);
    EXPECT_EQ(f.modifies, 0); // the choice is no modification
    // The tree waits in the edit for the next drop-down.
    EXPECT_EQ(f.edit->TreeView()->parentWidget(), f.edit);
}

TEST(TreeEdit, EscapeClosesWithoutChoosing)
{
    TTreeEditFixture f({"one", "two"});
    f.edit->DropDown();
    Drain();
    // A row is selected first, so that Escape has something to discard; otherwise the empty text
    // would prove nothing.
    f.edit->TreeView()->SetSelected(f.edit->TreeView()->Items().Root(1));
    Key(f.edit, Qt::Key_Escape);
    Drain();
    EXPECT_FALSE(f.edit->IsDroppedDown());
    EXPECT_EQ(f.edit->Text(), "");
}

TEST(TreeEdit, NodeSelectingAndAutoSelectNodeDecideTheText)
{
    TTreeEditFixture f({"one"});
    TTreeNode* node = f.edit->TreeView()->Items().Root(0);
    std::vector<std::string> reported;
    f.edit->OnNodeSelected = [&](TTreeEdit*, TTreeNode* n) { reported.push_back(n->Text()); };
    // NodeSelected is called directly, without opening a popup. With automatic selection on, it
    // both sets the text and calls the handler.
    f.edit->NodeSelected(node);
    EXPECT_EQ(f.edit->Text(), "one");

    f.edit->SetText("");
    f.edit->SetAutoSelectNode(false); // the handler takes over
    f.edit->NodeSelected(node);
    EXPECT_EQ(f.edit->Text(), "");
    // The handler ran in both modes, so two reports are there. AutoSelectNode only decides whether
    // the edit takes the node's text itself.
    EXPECT_EQ(reported.size(), 2u);

    f.edit->OnNodeSelecting = [](TTreeEdit*, TTreeNode*, bool& allow) { allow = false; };
    bool allow = true;
    // The handler can veto a node through the reference; allow goes in as true and comes back
    // false.
    f.edit->NodeSelecting(node, allow);
    EXPECT_FALSE(allow);
}

TEST(TreeEdit, WheelScrollsTheOpenTreeAndStepsNothingWhenClosed)
{
    std::initializer_list<const char*> many = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                               "9",  "10", "11", "12", "13", "14", "15", "16",
                                               "17", "18", "19", "20", "21", "22"};
    TTreeEditFixture f(many);
    f.edit->SetText("5");
    auto wheel = [&](int delta, Qt::KeyboardModifiers m) {
        // The event is sent to the edit, not to the tree, so an open popup scrolls only if the
        // edit passes the wheel on. A delta of 120 is one notch of an ordinary wheel.
        QWheelEvent e(QPointF(5, 5), QPointF(f.edit->mapToGlobal(QPoint(5, 5))), QPoint(),
                      QPoint(0, delta), Qt::NoButton, m, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.edit, &e);
        return e.isAccepted();
    };
    // A closed edit leaves the wheel event unaccepted, so a scrollable parent could still use it,
    // and the text does not step to a neighbour of "5".
    EXPECT_FALSE(wheel(120, Qt::NoModifier));
    EXPECT_EQ(f.edit->Text(), "5");

    // The height is limited before opening so that the 22 rows overflow and the scroll bar has a
    // range to move in.
    f.edit->SetPopupHeight(100);
    f.edit->DropDown();
    Drain();
    QScrollBar* bar = f.edit->TreeView()->verticalScrollBar();
    const int step = bar->singleStep();
    EXPECT_TRUE(wheel(-120, Qt::NoModifier));
    EXPECT_EQ(bar->value(), step);
    EXPECT_TRUE(wheel(-120, Qt::ControlModifier));
    // A plain notch moved one step; with Ctrl a notch moves five, and 1 + 5 gives 6.
    EXPECT_EQ(bar->value(), 6 * step);
}

TEST(TreeEdit, PopupMenuStyleBuildsMenusFromTheTree)
{
    TTreeEditFixture f({});
    f.edit->SetPopupStyle(tpsPopupMenu);
    TTreeNodes& nodes = f.edit->TreeView()->Items();
    TTreeNode* group = nodes.Add(nullptr, "group");
    nodes.AddChild(group, "leaf");
    nodes.Add(nullptr, "single");
    f.edit->DropDown();
    QMenu* menu = f.edit->DropDownMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_NE(menu->actions()[0]->menu(), nullptr);
    menu->actions()[1]->trigger();
    EXPECT_EQ(f.edit->Text(), "single");
    // Choosing from the menu also selects the node in the tree, so the two popup styles keep one
    // selection. "single" is root 1 while "group" is still there.
    EXPECT_EQ(f.edit->TreeView()->Selected(), nodes.Root(1));

    // A node deleted after the menu was built is not chosen.
    QAction* stale = menu->actions()[0]->menu()->actions()[0];
    // The built menu does not follow the tree: the action for the leaf outlives its node and can
    // still fire, so its handler has to find out that the node is gone.
    nodes.Delete(group);
    stale->trigger();
    EXPECT_EQ(f.edit->Text(), "single");
    menu->close();
}

} // namespace
} // namespace ovl::test

namespace ovl::test {
namespace {

TEST(TreeControls, DestroyedWhileOpenWithoutTouchingFreedParts)
{
    {
        QWidget form;
        auto* combo = new TComboSelector(&form);
        combo->Items().Add("a");
        combo->Items().Add("b");
        int changes = 0;
        combo->SetOnChange([&](TCustomSelector*) { ++changes; });
        test::Activate(&form, combo);
        combo->DropDown();
        Drain();
        ASSERT_TRUE(combo->IsDroppedDown());
        Key(combo, Qt::Key_Down);
        Key(combo, Qt::Key_Return); // the close is queued
        // There is no Drain between the key and the delete, so the queued close is still pending
        // when the control dies. The Drain that follows would run it against freed memory if it
        // were not cancelled or guarded.
        delete combo;
        Drain();
        // The choice is reported exactly once, although the control was deleted before the event
        // loop ran again.
        EXPECT_EQ(changes, 1);
    }
    {
        QWidget form;
        auto* edit = new TTreeEdit(&form);
        edit->SetPopupStyle(tpsTreeView);
        edit->TreeView()->Items().Add(nullptr, "a");
        test::Activate(&form, edit);
        edit->DropDown();
        Drain();
        ASSERT_TRUE(edit->IsDroppedDown());
        Key(edit, Qt::Key_Escape); // the close is queued
        // The same order for the edit, this time with a close that chooses nothing.
        delete edit;
        Drain();
    }
}

} // namespace
} // namespace ovl::test
