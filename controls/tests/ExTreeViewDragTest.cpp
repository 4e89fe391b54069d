/*
 * Tests dragging nodes within a tree view, from the geometry of the insert line to the events of a
 * finished drag. The script sends mouse events to the tree's viewport; the tree works out the
 * destination node and the side of it, marks the place with a separate window, and reports the
 * drop through OnDragNodeComplete and OnDragDrop. Drag state such as DragNode and the line window
 * is gone once the drag is over, so tests read it in steps placed between the moves. The fixture's
 * handlers record drops without moving nodes, which keeps the rows where they were.
 */
#include "controls/DragDestWindow.h"
#include "controls/tests/DragScript.h"
#include "controls/trees/ExTreeView.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QScrollArea>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

TEST(InsertLine, GeometryFollowsLevelRootAndDestination)
{
    struct TCase {
        // The bar starts at Indent times the level, plus one level when root lines are shown and
        // two more for a drop inside. Level 1 inside with an indent of 19 gives 19 * (1 + 1 + 2) =
        // 76. The image stands 15 pixels left of that, which is -15 for a root without root lines.
        // The bar runs to the full width, and the tick takes the last three pixels.
        const char* Name;
        int Level;
        bool ShowRoot;
        int Indent;
        TNodeDragDestination Destination;
        int Width;
        TInsertLineGeometry Expected;
    };
    // There is no line once its start reaches the width. A start of 40 in a width of 41 still
    // leaves one pixel to draw, while 40 in 40 and 57 in 50 give an empty result.
    const TCase cases[] = {
        {"root, before",
         0,
         true,
         19,
         nddBefore,
         300,
         {true, InsertBesideImage, {4, 1}, {19, 4, 300, 7}, {297, 2, 300, 9}}},
        {"root, after, no root lines",
         0,
         false,
         19,
         nddAfter,
         300,
         {true, InsertBesideImage, {-15, 1}, {0, 4, 300, 7}, {297, 2, 300, 9}}},
        {"level 2, after",
         2,
         true,
         16,
         nddAfter,
         200,
         {true, InsertBesideImage, {33, 1}, {48, 4, 200, 7}, {197, 2, 200, 9}}},
        {"inside: two levels further in",
         1,
         true,
         19,
         nddInside,
         300,
         {true, InsertInsideImage, {61, 1}, {76, 4, 300, 7}, {297, 2, 300, 9}}},
        {"indent one pixel short of the width",
         2,
         false,
         20,
         nddBefore,
         41,
         {true, InsertBesideImage, {25, 1}, {40, 4, 41, 7}, {38, 2, 41, 9}}},
        {"indent reaching the width", 2, false, 20, nddBefore, 40, {}},
        {"inside past the width", 0, true, 19, nddInside, 50, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TInsertLineGeometry g =
            InsertLineGeometry(c.Level, c.ShowRoot, c.Indent, c.Destination, c.Width);
        EXPECT_EQ(g.Visible, c.Expected.Visible);
        EXPECT_EQ(g.ImageIndex, c.Expected.ImageIndex);
        EXPECT_EQ(g.ImagePos, c.Expected.ImagePos);
        EXPECT_EQ(g.Bar, c.Expected.Bar);
        EXPECT_EQ(g.Tick, c.Expected.Tick);
    }
}

// Rows of 16 px: A 0, A1 16, A2 32, A2a 48, B 64, C 80 (collapsed, with C1); empty below 96.
class ExTreeViewDragTest : public testing::Test {
protected:
    void SetUp() override
    {
        FForm = std::make_unique<QWidget>();
        FForm->resize(400, 400);
        FTree = new TExTreeView(FForm.get());
        FTree->setGeometry(0, 0, 300, 300);
        // In this mode a press on a row followed by a move starts the drag; no test calls
        // BeginDrag.
        FTree->SetDragMode(dmAutomatic);
        auto& items = FTree->Items();
        FA = items.AddChild(nullptr, "A");
        FA1 = items.AddChild(FA, "A1");
        FA2 = items.AddChild(FA, "A2");
        FA2a = items.AddChild(FA2, "A2a");
        FB = items.AddChild(nullptr, "B");
        FC = items.AddChild(nullptr, "C");
        FC1 = items.AddChild(FC, "C1");
        // Opens A2 as well, which gives A2a a row. C stays closed, so C1 has a node but no row.
        FA->Expand(true);
        FTree->OnDragNodeComplete = [this](TCustomExTreeView*, int, int, TTreeNode* node,
                                           TNodeDragDestination destination) {
            Completed.push_back({node, destination});
        };
        // source.Control is the tree itself when a node is dragged within it.
        FTree->OnDragDrop = [this](TDragControl*, const TDragSource& source, int, int) {
            Dropped.push_back(source.Control);
        };
        Activate(FForm.get(), FTree);
    }

    void TearDown() override { FForm.reset(); }

    /// A point on the right side of the row at y.
    static QPoint Row(int y) { return {150, y}; }
    // Events go to the viewport, so y counts from the top of the first row.
    TDragScript Script() { return TDragScript(FTree->viewport()); }
    /// The texts of the roots and their children, in order.
    std::string Order() const
    {
        std::string s;
        for (TTreeNode* n = FTree->Items().GetFirstNode(); n; n = n->GetNext())
            s += n->Text() + " ";
        return s;
    }

    struct TCompletion {
        TTreeNode* Node;
        TNodeDragDestination Destination;
        // Lets whole lists of completions be compared at once.
        friend bool operator==(const TCompletion&, const TCompletion&) = default;
    };
    std::vector<TCompletion> Completed;
    std::vector<TDragControl*> Dropped;

    // Owns the tree and through it the nodes, so the pointers below are stale after TearDown.
    std::unique_ptr<QWidget> FForm;
    TExTreeView* FTree = nullptr;
    TTreeNode *FA = nullptr, *FA1 = nullptr, *FA2 = nullptr, *FA2a = nullptr;
    TTreeNode *FB = nullptr, *FC = nullptr, *FC1 = nullptr;
};

TEST_F(ExTreeViewDragTest, DisplayRectWithChildrenReachesTheNextSiblingOrTheLastVisibleRow)
{
    // Adds a row for C1 at 96 to 112, so that the last root has a visible child.
    FC->Expand(false);
    struct TRow {
        TTreeNode* Node;
        int Top, Bottom;
    };
    const TRow cases[] = {
        {FA, 0, 64},                   // to B's top
        {FA1, 16, 32},                 // to A2's top
        {FA2, 32, 64},                 // last child: down to its own last row, A2a
        {FA2a, 48, 64},                // a leaf
        {FB, 64, 80},   {FC, 80, 112}, // last root, expanded: C1's bottom
    };
    for (const TRow& c : cases) {
        SCOPED_TRACE(c.Node->Text());
        const TRect r = FTree->DisplayRectWithChildren(c.Node);
        EXPECT_EQ(r.Top, c.Top);
        EXPECT_EQ(r.Bottom, c.Bottom);
        // The rectangle covers the full width of the viewport and not just the node's text.
        EXPECT_EQ(r.Width(), FTree->viewport()->width());
    }
    FA2->Collapse(false);
    EXPECT_EQ(FTree->DisplayRectWithChildren(FA2).Bottom, 48); // collapsed: its own row
    EXPECT_EQ(FTree->DisplayRectWithChildren(FA2a), TRect{});  // hidden: empty
}

TEST_F(ExTreeViewDragTest, DropLandsBeforeOrAfterByTheMiddleOfTheRow)
{
    // A1's row runs from 16 to 32; its middle is 24.
    struct TCase {
        int Y;
        TNodeDragDestination Destination;
    };
    // The middle pixel belongs to the upper half: 24 is still before, 25 is after.
    const TCase cases[] = {{16, nddBefore}, {24, nddBefore}, {25, nddAfter}, {31, nddAfter}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Y);
        // The rows share one fixture, and the lists would otherwise keep the drops of the row
        // before.
        Completed.clear();
        Dropped.clear();
        // Starts with a value that no row expects, so the check fails if the step in the middle of
        // the drag never runs.
        TNodeDragDestination shown = nddInside;
        TTreeNode* dragged = nullptr;
        // The press at 70 is on B, in the row from 64 to 80, so B is the dragged node; the moves
        // then take it to A1.
        Script()
            .Move(Row(c.Y))
            .Then([&] {
                shown = FTree->DragInsertLineDestination();
                dragged = FTree->DragNode();
            })
            .Release(Row(c.Y))
            .Press(Row(70));
        EXPECT_EQ(dragged, FB);
        EXPECT_EQ(shown, c.Destination);
        EXPECT_EQ(Completed, (std::vector<TCompletion>{{FA1, c.Destination}}));
        EXPECT_EQ(Dropped, (std::vector<TDragControl*>{FTree}));
        EXPECT_EQ(FTree->DragDestWindow(), nullptr); // the line goes with the drag
    }
}

TEST_F(ExTreeViewDragTest, SameLevelRefusesNodesOfAnotherParent)
{
    FTree->SetDragSameLevel(true);
    struct TSeen {
        int Shape;
        bool Line;
        bool operator==(const TSeen&) const = default;
    };
    std::vector<TSeen> seen;
    auto look = [&] { seen.push_back({OverrideShape(), FTree->DragDestWindow() != nullptr}); };
    // The press at 20 drags A1. Over B there is neither permission nor a line, and over its
    // sibling A2 there are both. Over A1 itself the cursor is a plain arrow, yet the line is
    // shown.
    Script()
        .Move(Row(70)) // B: another parent
        .Then(look)
        .Move(Row(40)) // A2: a sibling
        .Then(look)
        .Move(Row(20)) // A1 itself
        .Then(look)
        .Move(Row(70))
        .Release(Row(70))
        .Press(Row(20));
    EXPECT_EQ(seen, (std::vector<TSeen>{{Qt::ForbiddenCursor, false},
                                        {Qt::DragMoveCursor, true},
                                        {Qt::ArrowCursor, true}}));
    // The release is over B, which is refused, so neither drop event is raised.
    EXPECT_TRUE(Completed.empty());
    EXPECT_TRUE(Dropped.empty());
}

TEST_F(ExTreeViewDragTest, ADestinationInACollapsedBranchHidesTheLine)
{
    // The application redirects a drop on C into its hidden child.
    FTree->OnDragNodeValidate = [this](TCustomExTreeView*, int, int, TTreeNode*& node,
                                       TNodeDragDestination& destination) {
        if (node == FC) {
            node = FC1;
            destination = nddInside;
        }
    };
    TTreeNode* dest = nullptr;
    // Starts as true, so the final false can come from nowhere but the step.
    bool line = true;
    Script()
        .Move(Row(85))
        .Then([&] {
            dest = FTree->DragDestNode();
            line = FTree->DragDestWindow() != nullptr;
        })
        .Release(Row(85))
        .Press(Row(70));
    // C1 has no row on which to show a line, but it remains the destination, and the drop
    // completes on it.
    EXPECT_EQ(dest, FC1);
    EXPECT_FALSE(line);
    EXPECT_EQ(Completed, (std::vector<TCompletion>{{FC1, nddInside}}));
}

TEST_F(ExTreeViewDragTest, ADropBelowTheLastNodeRaisesOnlyOnDragDrop)
{
    FTree->OnDragOver = [](TDragControl*, const TDragSource&, int, int, TDragState, bool& accept) {
        accept = true;
    };
    // 200 is below the last row, which ends at 96, so there is no node to complete on. The drop
    // still reaches the tree as a control.
    Script().Move(Row(200)).Release(Row(200)).Press(Row(70));
    EXPECT_TRUE(Completed.empty());
    EXPECT_EQ(Dropped, (std::vector<TDragControl*>{FTree}));
}

TEST_F(ExTreeViewDragTest, TheMarkFollowsTheMouseAndGoesWhenItLeavesTheTree)
{
    // With the insert line the window marks the place; without it the drop target.
    for (bool insertLine : {true, false}) {
        SCOPED_TRACE(insertLine);
        FTree->SetDragInsertLine(insertLine);
        // Both kinds of marking are reduced to one node pointer, null when nothing is marked, so
        // one expected list serves for both settings.
        auto marked = [&]() -> TTreeNode* {
            if (insertLine)
                return FTree->DragDestWindow() ? FTree->DragInsertLineNode() : nullptr;
            return FTree->DropTarget();
        };
        std::vector<TTreeNode*> seen;
        Script()
            .Move(Row(20))
            .Then([&] { seen.push_back(marked()); })
            .Move({350, 20}) // beside the tree, at A1's height
            .Then([&] { seen.push_back(marked()); })
            .Then([&] { seen.push_back(FTree->DragDestNode()); })
            .Release({350, 20})
            .Press(Row(70));
        EXPECT_EQ(seen, (std::vector<TTreeNode*>{FA1, nullptr, nullptr}));
        EXPECT_TRUE(Completed.empty());
    }
}

TEST_F(ExTreeViewDragTest, EscapeMovesNothing)
{
    // The application moves nodes as they are dropped.
    FTree->OnDragNodeComplete = [this](TCustomExTreeView*, int, int, TTreeNode* node,
                                       TNodeDragDestination) {
        FTree->Items().MoveBefore(FTree->DragNode(), node);
    };
    // Starts as the tree, so null at the end shows that OnEndDrag was raised and had no target.
    TDragControl* endTarget = FTree;
    FTree->OnEndDrag = [&](TDragControl*, TDragControl* target, int, int) { endTarget = target; };
    const std::string before = Order();
    bool lineShown = false;
    Script()
        .Move(Row(20))
        .Then([&] { lineShown = FTree->DragDestWindow() != nullptr; })
        .Key(Qt::Key_Escape)
        .Release(Row(20))
        .Press(Row(70));
    Drain();
    EXPECT_TRUE(lineShown);
    EXPECT_EQ(Order(), before);
    EXPECT_TRUE(Dropped.empty());
    EXPECT_EQ(endTarget, nullptr);
    EXPECT_EQ(FTree->DragDestWindow(), nullptr);
    EXPECT_EQ(OverrideShape(), -1);
}

TEST_F(ExTreeViewDragTest, DeletedNodesAreForgottenMidDrag)
{
    // Both start with the opposite of the expected result, so the step has to have run and the
    // tree has to have let go of the nodes.
    TTreeNode* afterDelete = FB;
    bool lineAfterDelete = true;
    Script()
        .Move(Row(20)) // the line on A1
        .Then([&] {
            // Deleting A1 also moves the rows below up by 16, which puts A2a at 32 to 48 for the
            // next move.
            FB->Delete();  // the dragged node
            FA1->Delete(); // the node under the line
            afterDelete = FTree->DragNode();
            lineAfterDelete = FTree->DragDestWindow() != nullptr;
        })
        .Move(Row(40)) // now the row of A2a
        .Release(Row(40))
        .Press(Row(70));
    EXPECT_EQ(afterDelete, nullptr);
    EXPECT_FALSE(lineAfterDelete);
    // The drop is still reported once, for the node now under the mouse.
    EXPECT_EQ(Completed.size(), 1u); // the drag goes on without a dragged node
}

TEST_F(ExTreeViewDragTest, TheInsertLineLiesOverTheDestinationAndLetsTheMouseThrough)
{
    const QPoint origin = FTree->viewport()->mapToGlobal(QPoint(0, 0));
    const int width = FTree->viewport()->width();
    struct TLine {
        TTreeNode* Node;
        TNodeDragDestination Destination;
        int LineY;
    };
    const TLine lines[] = {
        {FA, nddBefore, 0},
        {FA, nddAfter, 64}, // below A's children
        {FA1, nddInside, 32},
        {FC, nddAfter, 96},
    };
    for (const TLine& l : lines) {
        SCOPED_TRACE(l.Node->Text() + " " + std::to_string(l.Destination));
        // This overload takes a node and a side and shows the line without any drag in progress.
        FTree->SetDragInsertLine(l.Node, l.Destination);
        QWidget* w = FTree->DragDestWindow();
        ASSERT_NE(w, nullptr);
        // The window is 14 pixels high and centred on the line, hence the 7. For A1 inside, the
        // line is at the bottom of its row, 32, and the window runs from 25 to 39 below the
        // viewport's top.
        EXPECT_EQ(w->geometry(), QRect(origin.x(), origin.y() + l.LineY - 7, width, 14));
    }
    QWidget* w = FTree->DragDestWindow();
    // As a window of its own it lies over the tree without being part of it. It must pass input
    // through and must not take activation, or the mouse moves of the drag would stop reaching the
    // tree.
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_NE(QApplication::activeWindow(), w);

    // Drawn: the bar black, the space above it clear.
    const QImage image = w->grab().toImage();
    const TInsertLineGeometry g = static_cast<TDragDestWindow*>(w)->Geometry();
    // The bar covers rows 4 to 6 and the tick rows 2 to 8. Row 5 is therefore in the bar, row 1 is
    // above both, and row 8 is the tick's last row, below the bar.
    EXPECT_EQ(image.pixelColor(g.Bar.Left + 10, 5), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(g.Bar.Left + 10, 1).alpha(), 0);
    EXPECT_EQ(image.pixelColor(g.Tick.Left + 1, 8), QColor(Qt::black));

    // A null node takes the line away.
    FTree->SetDragInsertLine(nullptr, nddBefore);
    EXPECT_EQ(FTree->DragDestWindow(), nullptr);
}

TEST(ExTreeViewDragInScrollBox, TheLineSpansTheBoxClient)
{
    QScrollArea box;
    box.resize(200, 150);
    auto* tree = new TExTreeView;
    tree->resize(400, 300);
    // The scroll area takes ownership of the tree, which is why it is created without a parent and
    // not deleted here.
    box.setWidget(tree);
    box.show();
    TTreeNode* node = tree->Items().AddChild(nullptr, "node");
    tree->SetDragInsertLine(node, nddAfter);
    ASSERT_NE(tree->DragDestWindow(), nullptr);
    // The tree is 400 wide but the box shows at most 200 of it, so the line follows the box's
    // visible width.
    EXPECT_EQ(tree->DragDestWindow()->width(), box.viewport()->width());
}

} // namespace
} // namespace ovl::test
