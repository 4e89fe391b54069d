/*
 * Drives a two-column property tree and a popup tree as live Qt widgets, through setters and
 * simulated mouse and key events. The column tests check how the name and value columns share the
 * client width, and that dragging and the row editor follow the result. The popup tests attach an
 * owner that logs each request, then check which presses and keys choose, close, expand or resize.
 * The fixtures show their window before a test begins, because the column limits depend on the
 * width of the shown client.
 */
#include "controls/trees/PopupTreeView.h"

#include "testsupport/gui/WidgetDriver.h"

#include <QScrollBar>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace ovl::test {
namespace {

// ---- two-column view

// A view 300 px wide in the client.
struct TColumnsFixture {
    QWidget form;
    TCustomPropTreeView* view;

    TColumnsFixture()
    {
        view = new TCustomPropTreeView(&form);
        // Without a frame and scroll bars the client is exactly as wide as the widget, so the
        // expected widths can be worked out from 300.
        view->setFrameShape(QFrame::NoFrame);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->resize(300, 200);
        form.show();
        Drain();
    }
};

TEST(PropTreeView, ColumnWidthsKeepTheirMinimums)
{
    struct TCase {
        const char* Name;
        int MinSource, MinParam, Source;
        int ExpectSource, ExpectParam;
    };
    // The value column gets what the name column leaves of 300. A name width of 50 is raised to
    // 100, leaving 200; a width of 250 would leave only 50 for values, so it is cut to 300 - 100 =
    // 200.
    const TCase cases[] = {
        {"below the minimum", 100, 100, 50, 100, 200},
        {"leaving too little for values", 100, 100, 250, 200, 100},
        {"inside the limits", 100, 100, 120, 120, 180},
        {"negative minimums count as 0", -5, -5, 0, 0, 300},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TColumnsFixture f;
        f.view->SetMinSourceWidth(c.MinSource);
        f.view->SetMinParamWidth(c.MinParam);
        f.view->SetSourceWidth(c.Source);
        EXPECT_EQ(f.view->SourceWidth(), c.ExpectSource);
        EXPECT_EQ(f.view->ParamWidth(), c.ExpectParam);
        EXPECT_EQ(f.view->TreeWidth(), 300);
    }
}

TEST(PropTreeView, NarrowingTheViewTakesRoomFromTheNameColumn)
{
    TColumnsFixture f;
    f.view->SetSourceWidth(180);
    int reported = 0;
    // Attached after the width is set, so only the change caused by the resize is counted.
    f.view->OnSourceResize = [&](TCustomPropTreeView*) { ++reported; };
    f.view->resize(250, 200);
    // Keeping 180 would leave 70 for the values, under their minimum of 100, so the name column
    // gives way: 250 - 100 = 150.
    EXPECT_EQ(f.view->SourceWidth(), 150);
    EXPECT_EQ(f.view->ParamWidth(), 100);
    EXPECT_EQ(reported, 1);
}

// A width set while a form is still being built holds against the real
// client, not Qt's placeholder size of a hidden widget.
TEST(PropTreeView, WidthSetBeforeShowIsLimitedByTheShownClient)
{
    struct TCase {
        const char* Name;
        int ClientWidth, Source, ExpectSource;
    };
    const TCase cases[] = {
        {"room for both columns", 500, 250, 250},
        {"too narrow for the name column", 300, 250, 200},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget form;
        auto* view = new TCustomPropTreeView(&form);
        view->setFrameShape(QFrame::NoFrame);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->SetSourceWidth(c.Source);
        // Before the form is shown the width is stored as given, even where the later client is
        // too small for it. Showing at 300 then cuts 250 to 300 - 100 = 200.
        EXPECT_EQ(view->SourceWidth(), c.Source);
        view->resize(c.ClientWidth, 200);
        form.show();
        Drain();
        EXPECT_EQ(view->SourceWidth(), c.ExpectSource);
        EXPECT_EQ(view->TreeWidth(), c.ClientWidth);
    }
}

TEST(PropTreeView, ExtraAreaKeepsTheStoredValueWidth)
{
    TColumnsFixture f;
    f.view->SetShowExtraArea(true);
    f.view->SetSourceWidth(280); // no client limit with the extra area
    f.view->SetParamWidth(60);   // raised to the minimum
    EXPECT_EQ(f.view->SourceWidth(), 280);
    EXPECT_EQ(f.view->ParamWidth(), 100);
    // 280 + 100: with the extra area the columns may add up to more than the 300 pixel client.
    EXPECT_EQ(f.view->TreeWidth(), 380);
}

TEST(PropTreeView, DividersAreDraggedWithTheMouse)
{
    TColumnsFixture f;
    f.view->Items().Add(nullptr, "row");
    f.view->SetSourceWidth(120);
    QWidget* vp = f.view->viewport();
    // The divider sits at x = 120 and can be grabbed a little beside it: 2 pixels off shows the
    // split cursor, 10 pixels off does not.
    EXPECT_EQ(f.view->GetCursorAt(122, 5), -14); // crHSplit
    EXPECT_EQ(f.view->GetCursorAt(110, 5), 0);
    Mouse(vp, QEvent::MouseButtonPress, {122, 5});
    EXPECT_EQ(f.view->ResizeMode(), 1);
    Mouse(vp, QEvent::MouseMove, {152, 5}, Qt::LeftButton);
    Mouse(vp, QEvent::MouseButtonRelease, {152, 5});
    // The width follows the distance moved, not the pointer's position: 152 - 122 = 30 added to
    // 120 gives 150, so the divider does not jump when it is grabbed off centre.
    EXPECT_EQ(f.view->SourceWidth(), 150);
    EXPECT_EQ(f.view->ResizeMode(), 0);

    f.view->SetAllowSourceResizing(false);
    Mouse(vp, QEvent::MouseButtonPress, {150, 5});
    EXPECT_EQ(f.view->ResizeMode(), 0);
}

// Records the editor hooks; can make them fail.
class TEditorView : public TCustomPropTreeView {
public:
    using TCustomPropTreeView::TCustomPropTreeView;
    struct TCall {
        bool Show;
        TTreeNode* Node;
        TRect Rect;
    };
    std::vector<TCall> Calls;
    bool Fail = false;

    void ShowEditor(TTreeNode* node, QWidget*, const TRect& rect) override
    {
        // Logged before the throw, so a failing call still shows up in the list.
        Calls.push_back({true, node, rect});
        if (Fail)
            throw std::runtime_error("editor");
    }
    void HideEditor(TTreeNode* node) override
    {
        Calls.push_back({false, node, {}});
        if (Fail)
            throw std::runtime_error("editor");
    }
};

TEST(PropTreeView, EditorFollowsTheSelectedRow)
{
    QWidget form;
    auto* view = new TEditorView(&form);
    view->setFrameShape(QFrame::NoFrame);
    view->resize(300, 200);
    form.show();
    Drain();
    TTreeNode* a = view->Items().Add(nullptr, "a");
    TTreeNode* b = view->Items().Add(nullptr, "b");
    view->SetSourceWidth(120);

    view->Calls.clear();
    view->SetSelected(b);
    ASSERT_FALSE(view->Calls.empty());
    // A reference into the vector, valid only until Calls is cleared or grows.
    const TEditorView::TCall& last = view->Calls.back();
    EXPECT_TRUE(last.Show);
    EXPECT_EQ(last.Node, b);
    const int top = view->DisplayRect(b, false).Top;
    // The editor covers the value column, from the end of the name column at 120, and starts one
    // pixel above the row.
    EXPECT_EQ(last.Rect, (TRect{120, top - 1, 120 + view->ParamWidth(), top + view->ItemHeight()}));

    // The previous row's editor goes first; a failing hook stops nothing.
    view->Calls.clear();
    view->Fail = true;
    view->SetSelected(a);
    EXPECT_EQ(view->Selected(), a);
    // Two calls at least: although hiding b's editor throws, the view still goes on to show one
    // for a.
    ASSERT_GE(view->Calls.size(), 2u);
    EXPECT_FALSE(view->Calls.front().Show);
    EXPECT_EQ(view->Calls.front().Node, b);
    view->Fail = false;

    // A deleted row is forgotten: the next selection hides no freed node.
    view->Items().Delete(a);
    view->Calls.clear();
    view->SetSelected(b);
    for (const auto& call : view->Calls)
        EXPECT_TRUE(call.Node == b || call.Node == nullptr);
}

// ---- popup tree

// Records what the popup tree asks of its owner.
struct TOwnerLog : IPopupTreeOwner {
    bool Allow = true;
    std::vector<TTreeNode*> Chosen;
    std::vector<bool> Closed;

    // Only rows without children can be chosen, which is why Enter on the group expands it
    // instead.
    bool PopupCanChoose(TTreeNode* node) override { return Allow && !node->HasChildren(); }
    void PopupChoose(TTreeNode* node) override { Chosen.push_back(node); }
    void PopupClose(bool valueSelected) override { Closed.push_back(valueSelected); }
};

struct TPopupFixture {
    QWidget window;
    TPopupTreeView* tree;
    TOwnerLog owner;
    TTreeNode* group;
    TTreeNode* leaf;

    TPopupFixture()
    {
        window.resize(200, 150);
        tree = new TPopupTreeView(&window);
        // The tree fills its window, so both start at 200 x 150 and the size grip test can compare
        // them directly.
        tree->resize(window.size());
        tree->SetPopupOwner(&owner);
        group = tree->Items().Add(nullptr, "group");
        leaf = tree->Items().AddChild(group, "leaf");
        window.show();
        Drain();
    }
};

TEST(PopupTreeView, StartsAsAPopupTree)
{
    TPopupTreeView tree;
    EXPECT_EQ(tree.size(), QSize(288, 288));
    EXPECT_EQ(tree.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(tree.HotTrack());
    EXPECT_FALSE(tree.HideSelection());
    EXPECT_TRUE(tree.PermanentSelection());
    EXPECT_EQ(tree.BorderStyle(), bsNone);
}

TEST(PopupTreeView, EscapeClosesWithoutChoosingAndEnterTogglesAParent)
{
    TPopupFixture f;
    f.tree->SetSelected(f.group);
    Key(f.tree, Qt::Key_Return);
    EXPECT_TRUE(f.group->Expanded());
    EXPECT_TRUE(f.owner.Chosen.empty());
    EXPECT_TRUE(f.owner.Closed.empty());

    Key(f.tree, Qt::Key_Escape);
    EXPECT_EQ(f.owner.Closed, std::vector<bool>{false});
    EXPECT_TRUE(f.owner.Chosen.empty());

    f.tree->SetSelected(f.leaf);
    Key(f.tree, Qt::Key_Return);
    EXPECT_EQ(f.owner.Chosen, std::vector<TTreeNode*>{f.leaf});
    // The log keeps the earlier Escape: false means closed without a value, true closed after a
    // choice. The owner only records and never hides the window, so the test can go on after a
    // close.
    EXPECT_EQ(f.owner.Closed, (std::vector<bool>{false, true}));
}

TEST(PopupTreeView, LeftPressOnALabelChoosesOtherButtonsDoNothing)
{
    TPopupFixture f;
    // The leaf's label is on screen only while its group is expanded.
    f.group->SetExpanded(true);
    const TRect label = f.tree->DisplayRect(f.leaf, true);
    const QPoint at(label.Left + 3, label.Top + 3);
    Mouse(f.tree->viewport(), QEvent::MouseButtonPress, at, Qt::RightButton);
    Mouse(f.tree->viewport(), QEvent::MouseButtonPress, at, Qt::MiddleButton);
    EXPECT_EQ(f.tree->Selected(), nullptr);
    Mouse(f.tree->viewport(), QEvent::MouseButtonPress, at);
    EXPECT_EQ(f.tree->Selected(), f.leaf);
    EXPECT_EQ(f.owner.Chosen, std::vector<TTreeNode*>{f.leaf});
}

TEST(PopupTreeView, SizeGripKeepsAtLeast100By30)
{
    TPopupFixture f;
    QWidget* vp = f.tree->viewport();
    const QPoint corner(vp->width() - 2, vp->height() - 2);
    EXPECT_TRUE(f.tree->InGripZone(vp->mapToGlobal(corner)));
    EXPECT_FALSE(f.tree->InGripZone(vp->mapToGlobal(QPoint(5, 5))));

    Mouse(vp, QEvent::MouseButtonPress, corner);
    EXPECT_TRUE(f.tree->IsResizing());
    // 200 - 190 and 150 - 140 would leave 10 x 10, so both sides stop at their minimums.
    Mouse(vp, QEvent::MouseMove, corner + QPoint(-190, -140), Qt::LeftButton);
    EXPECT_EQ(f.window.size(), QSize(100, 30)); // the parent is resized
    EXPECT_EQ(f.tree->size(), QSize(100, 30));
    // Sizes are worked out from the press, not from the last move: 200 + 40 and 150 + 10 give 240
    // x 160, although the window has shrunk to 100 x 30 in between.
    Mouse(vp, QEvent::MouseMove, corner + QPoint(40, 10), Qt::LeftButton);
    EXPECT_EQ(f.window.size(), QSize(240, 160));
    Mouse(vp, QEvent::MouseButtonRelease, corner + QPoint(40, 10));
    EXPECT_FALSE(f.tree->IsResizing());

    f.tree->setMinimumWidth(150); // a larger minimum wins
    EXPECT_EQ(f.tree->GripSize({200, 100}, {-100, -100}), QSize(150, 30));
    f.tree->SetResizable(false);
    EXPECT_FALSE(f.tree->InGripZone(vp->mapToGlobal(corner)));
}

} // namespace
} // namespace ovl::test
