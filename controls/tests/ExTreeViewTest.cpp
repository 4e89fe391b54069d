/*
 * Exercises a tree view control and its helpers with GoogleTest: state and resize arithmetic,
 * shared glyphs, node bookkeeping, painting, sizing, mouse and keyboard. Pure functions are
 * checked from tables of inputs and results, while widget tests drive a real tree through
 * synthetic events and then read its state, its rendered pixels or the calls its hooks received. A
 * common fixture supplies a form with a small collapsed tree, and a derived one adds hooks that
 * make the first row resizable. Hooks usually capture test variables by reference, so changing a
 * variable and measuring again changes what the tree sees.
 */
#include "controls/trees/ExTreeView.h"

#include "testsupport/gui/WidgetDriver.h"

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovl::test {
namespace {

// Indices 1581 to 1600 are the valid range, and the image is the index minus 1581, so 1592 gives
// 11. The neighbours 1580 and 1601, like -1, fall back to tnsStandard, whose image of -1 means
// there is no glyph.
TEST(TreeNodeState, StateIndexMapsToGlyphAndImage)
{
    struct TCase {
        int StateIndex;
        TTreeNodeState State;
        int Image;
    };
    const TCase cases[] = {
        {1580, tnsStandard, -1},
        {1581, tnsCheckCheckedNormal, 0},
        {1582, tnsCheckMixedNormal, 1},
        {1583, tnsCheckUncheckedNormal, 2},
        {1584, tnsRadioCheckedNormal, 3},
        {1585, tnsRadioUncheckedNormal, 4},
        {1586, tnsCheckCheckedGrayed, 5},
        {1590, tnsRadioUncheckedGrayed, 9},
        {1591, tnsCheckCheckedNormalSmall, 10},
        {1592, tnsCheckMixedNormalSmall, 11},
        {1596, tnsCheckCheckedGrayedSmall, 15},
        {1600, tnsRadioUncheckedGrayedSmall, 19},
        {1601, tnsStandard, -1},
        {-1, tnsStandard, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.StateIndex);
        EXPECT_EQ(NodeStateFromStateIndex(c.StateIndex), c.State);
        // The image is looked up from the expected state, not from the result above, so an error
        // in the first mapping does not also show up as one in the second.
        EXPECT_EQ(TreeImageIndexOfState(c.State), c.Image);
    }
}

// Graying keeps the kind and the size: a small form goes to its small grayed form. A state that is
// already grayed, and tnsStandard, come back unchanged, so applying it twice does no harm.
TEST(TreeNodeState, GrayedFormFollowsEachNormalForm)
{
    EXPECT_EQ(GrayedNodeState(tnsCheckCheckedNormal), tnsCheckCheckedGrayed);
    EXPECT_EQ(GrayedNodeState(tnsRadioUncheckedNormalSmall), tnsRadioUncheckedGrayedSmall);
    EXPECT_EQ(GrayedNodeState(tnsCheckMixedGrayed), tnsCheckMixedGrayed);
    EXPECT_EQ(GrayedNodeState(tnsStandard), tnsStandard);
}

// The factor is the distance from StartY divided by ItemHeight, rounded to a whole number with
// halves going to the even side, then raised to Min and finally cut to Max. Because Max comes
// last, 400 / 16 = 25 with limits 4 and 3 gives 3.
TEST(TreeRowResize, FactorIsRoundedToEvenAndClamped)
{
    struct TCase {
        int Y, StartY, ItemHeight, Min, Max, Factor;
    };
    // 40 / 16 = 2.5 and 24 / 16 = 1.5 both give 2; rounding halves up would turn the first into 3.
    // An item height of 0 yields 0, which lies below the minimum of 1, so a caller can tell it
    // from a real factor.
    const TCase cases[] = {
        {48, 0, 16, 1, 5, 3},    // exact
        {40, 0, 16, 1, 5, 2},    // 2.5: to the even neighbour
        {24, 0, 16, 1, 5, 2},    // 1.5: to the even neighbour
        {57, 0, 16, 1, 5, 4},    // 3.56
        {3, 0, 16, 1, 5, 1},     // nearly nothing: at least 1
        {-40, 0, 16, 1, 5, 1},   // above the row's top
        {16, 0, 16, 2, 5, 2},    // at least the minimum
        {400, 0, 16, 1, 5, 5},   // at most the maximum
        {116, 100, 16, 1, 5, 1}, // measured from the row's top
        {400, 0, 16, 4, 3, 3},   // a maximum below the minimum wins
        {48, 0, 0, 1, 5, 0},     // no item height: no step
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Y << " " << c.Min << ".." << c.Max);
        EXPECT_EQ(ResizeHeightFactor(c.Y, c.StartY, c.ItemHeight, c.Min, c.Max), c.Factor);
    }
}

TEST(TreeImageList, SharedListHoldsTwentyFourGlyphs)
{
    TTreeImageList& list = GetTreeImageList();
    // Two calls must yield the same object, since the list is shared and not built per call.
    EXPECT_EQ(&list, &GetTreeImageList());
    EXPECT_EQ(list.Count(), 24);
    EXPECT_EQ(list.Width(), 16);
    EXPECT_EQ(list.Height(), 16);
}

// Builds root > child > grand plus a second top-level node. Nothing is expanded at the start, so
// two rows are visible, and tests that need deeper rows must expand first. Items are taken to be
// 16 pixels high in several expected values.
class ExTreeViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        FForm = std::make_unique<QWidget>();
        FForm->resize(400, 400);
        FTree = new TExTreeView(FForm.get());
        FTree->setGeometry(0, 0, 300, 300);
        // Gives the focus somewhere to go when a test needs the tree without it. It starts at y
        // 320, below the tree, which ends at 300.
        FOther = new QLineEdit(FForm.get());
        FOther->setGeometry(0, 320, 100, 20);
        FRoot = FTree->Items().AddChild(nullptr, "root");
        FChild = FTree->Items().AddChild(FRoot, "child");
        FGrandChild = FTree->Items().AddChild(FChild, "grand");
        FSecond = FTree->Items().AddChild(nullptr, "second");
        test::Activate(FForm.get(), FTree);
    }

    // Renders the viewport at once instead of waiting for the event loop, so draw hooks have run
    // by the time this returns. Callers index the image with DisplayRect coordinates, which fits
    // as long as the device pixel ratio is 1.
    QImage Grab()
    {
        FTree->viewport()->update();
        return FTree->viewport()->grab().toImage();
    }

    // Owns the tree and the line edit through Qt's parent-child deletion; the raw pointers below
    // must not be deleted by a test.
    std::unique_ptr<QWidget> FForm;
    TExTreeView* FTree = nullptr;
    QLineEdit* FOther = nullptr;
    TTreeNode* FRoot = nullptr;
    TTreeNode* FChild = nullptr;
    TTreeNode* FGrandChild = nullptr;
    TTreeNode* FSecond = nullptr;
};

// Other tests build on these values without setting them, for instance PermanentSelection being
// off when the highlight is expected to vanish.
TEST_F(ExTreeViewTest, DefaultsAfterCreation)
{
    EXPECT_FALSE(FTree->GridLines());
    EXPECT_TRUE(FTree->ShowLines());
    EXPECT_FALSE(FTree->PermanentSelection());
    EXPECT_TRUE(FTree->HorizontalScroller());
    EXPECT_TRUE(FTree->ShowScrollers());
    EXPECT_FALSE(FTree->Formatted());
    EXPECT_EQ(FTree->TopIndexOffset(), 2);
    EXPECT_EQ(FTree->BottomIndexOffset(), 2);
    EXPECT_TRUE(FTree->NodeTopAlign());
    EXPECT_TRUE(FTree->ExpandByDblClick());
    EXPECT_TRUE(FTree->CustomPainting());
}

// A double click either toggles the node or reaches OnDblClick, not both. The handler is called
// when toggling is switched off or when the node has no children, as with the second root.
TEST_F(ExTreeViewTest, DoubleClickOnALabelTogglesOrReachesDblClick)
{
    struct TCase {
        bool ExpandByDblClick;
        bool OnParent;
        bool Toggles;
    };
    const TCase cases[] = {
        {true, true, true},   // the tree's own toggle
        {false, true, false}, // the program's double click
        {true, false, false}, // nothing to toggle
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ExpandByDblClick << c.OnParent);
        // The first case leaves the root expanded, which would both spoil the next expectation and
        // push the second root's row down. Collapsing comes before DisplayRect so that the click
        // lands on the intended label.
        FRoot->SetExpanded(false);
        FTree->SetExpandByDblClick(c.ExpandByDblClick);
        int dblClicks = 0;
        FTree->OnDblClick = [&](TCustomExTreeView*) { ++dblClicks; };
        const TRect text = FTree->DisplayRect(c.OnParent ? FRoot : FSecond, true);
        test::Mouse(FTree->viewport(), QEvent::MouseButtonDblClick,
                    {(text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2});
        EXPECT_EQ(FRoot->Expanded(), c.Toggles && c.OnParent);
        EXPECT_EQ(dblClicks, c.Toggles ? 0 : 1);
    }
}

// 191 is 128 + 32 + 16 + 8 + 4 + 2 + 1, the low eight bits without 64. The hook receives the
// defaults already filled in and edits them in place, so a node it leaves alone keeps 191.
TEST_F(ExTreeViewTest, DrawOptionsDefaultTo191AndHookAdjustsThem)
{
    EXPECT_EQ(DefaultTreeDrawOptions, tdoDrawVertLines | tdoDrawHorzLine | tdoDrawStateImage |
                                          tdoDrawImage | tdoDrawText | tdoDrawCustomArea |
                                          tdoDelimitBackground);
    EXPECT_EQ(FTree->GetNodeDrawOptions(FRoot), 191u);
    FTree->OnGetNodeDrawOptions = [this](TCustomExTreeView*, TTreeNode* node,
                                         TTreeDrawOptions& options) {
        if (node == FChild)
            options = (options & ~tdoDrawText) | tdoNoGridLines;
    };
    EXPECT_EQ(FTree->GetNodeDrawOptions(FRoot), 191u);
    EXPECT_EQ(FTree->GetNodeDrawOptions(FChild), (191u & ~tdoDrawText) | tdoNoGridLines);
}

// The state index is translated first, here 1583 to the unchecked box, and the hook then sees that
// result and may replace it. The root has no state index set and therefore stays at tnsStandard.
TEST_F(ExTreeViewTest, NodeStateComesFromStateIndexThenTheHook)
{
    FChild->SetStateIndex(1583);
    EXPECT_EQ(FTree->GetNodeState(FChild), tnsCheckUncheckedNormal);
    EXPECT_EQ(FTree->GetNodeState(FRoot), tnsStandard);
    FTree->OnGetNodeState = [](TCustomExTreeView*, TTreeNode*, TTreeNodeState& state) {
        if (state == tnsCheckUncheckedNormal)
            state = tnsRadioCheckedNormal;
    };
    EXPECT_EQ(FTree->GetNodeState(FChild), tnsRadioCheckedNormal);
}

// Locks are counted: two locks need two unlocks before drawing resumes.
TEST_F(ExTreeViewTest, NestedLockDrawSuppressesPaintingUntilTheLastUnlock)
{
    int drawn = 0;
    FTree->OnDrawNode = [&](TCustomExTreeView*, TCanvas&, const TRect&, const TRect&, TTreeNode*,
                            TCustomDrawState) { ++drawn; };
    // The count must stop at zero. If it went to -1, the single LockDraw at the end of the test
    // would bring it back to 0 and the tree would still paint.
    FTree->UnlockDraw(); // without a lock: nothing
    EXPECT_FALSE(FTree->IsLockedDraw());
    FTree->LockDraw();
    FTree->LockDraw();
    FTree->UnlockDraw();
    EXPECT_TRUE(FTree->IsLockedDraw());
    // Forces a paint request while one lock is still held, so a count of zero shows that the lock
    // holds back the rows and not merely that no paint was due.
    Grab();
    EXPECT_EQ(drawn, 0);
    FTree->UnlockDraw();
    EXPECT_FALSE(FTree->IsLockedDraw());
    Grab();
    EXPECT_EQ(drawn, 2); // the two root rows
    // The stray unlock above did not leave credit for a later lock.
    FTree->LockDraw();
    EXPECT_TRUE(FTree->IsLockedDraw());
    FTree->UnlockDraw();
    EXPECT_FALSE(FTree->IsLockedDraw());
}

// The hook changes the factor for the root alone; other nodes keep the value passed in, which is
// 1. Rows below shift with it: a root of 3 items puts the second row's top at 3 item heights.
TEST_F(ExTreeViewTest, MeasuredHeightFactorsSetRowHeights)
{
    int factor = 3;
    FTree->OnMeasureNode = [&](TCustomExTreeView*, TTreeNode* node, int&, int& heightFactor, int&,
                               int&, bool&) {
        if (node == FRoot)
            heightFactor = factor;
    };
    FTree->UpdateNodeHeights();
    EXPECT_EQ(FRoot->HeightFactor(), 3);
    EXPECT_EQ(FTree->DisplayRect(FRoot, false).Height(), 3 * FTree->ItemHeight());
    EXPECT_EQ(FTree->DisplayRect(FSecond, false).Top, 3 * FTree->ItemHeight());
    factor = 0; // below one item: one item
    // Changing the captured variable does nothing by itself; the node must be measured again. This
    // call does so for one node, and a factor of 0 is raised to 1.
    FTree->UpdateNodeHeight(FRoot);
    EXPECT_EQ(FRoot->HeightFactor(), 1);
    // A node added later is measured as it comes.
    factor = 2;
    TTreeNode* added = FTree->Items().AddChild(nullptr, "added");
    // The variable is 2 by now, but the hook ignores nodes other than the root, so the new one
    // keeps 1.
    EXPECT_EQ(added->HeightFactor(), 1);
    FTree->Items().BeginUpdate();
    FTree->Items().EndUpdate(); // redraw on again measures every node
    EXPECT_EQ(FRoot->HeightFactor(), 2);
}

// The two hooks form a loop: OnNodeResize stores the dragged factor in FFactor, and OnMeasureNode
// reports FFactor at the next measurement. Without the store, measuring again would bring the row
// back to 3.
class ExTreeViewResizeTest : public ExTreeViewTest {
protected:
    void SetUp() override
    {
        // Must run first, because it creates the tree and the root that the hooks below refer to.
        ExTreeViewTest::SetUp();
        FTree->OnMeasureNode = [this](TCustomExTreeView*, TTreeNode* node, int&, int& factor,
                                      int& minFactor, int& maxFactor, bool& resizable) {
            if (node != FRoot)
                return;
            factor = FFactor;
            minFactor = 1;
            maxFactor = 5;
            resizable = true;
        };
        FTree->OnNodeResize = [this](TCustomExTreeView*, TTreeNode*, int factor) {
            FResized.push_back(factor);
            FFactor = factor;
        };
        FTree->UpdateNodeHeights();
    }

    // A point 3 pixels above the row's bottom edge, where a press starts resizing. With a factor
    // of 3 and 16-pixel items this is y = 45. It is worked out afresh on each call, so it follows
    // the row when its height changes.
    QPoint InZone()
    {
        const TRect row = FTree->DisplayRect(FRoot, false);
        const TRect text = FTree->DisplayRect(FRoot, true);
        return {text.Left + 2, row.Bottom - 3};
    }

    int FFactor = 3;
    std::vector<int> FResized;
};

// The root is the first row, so its top is 0 and the mouse y is the height being dragged. Only the
// release applies the new factor; until then ResizeHeight shows the pending one.
TEST_F(ExTreeViewResizeTest, DraggingStopsAtTheLargestFactor)
{
    QWidget* vp = FTree->viewport();
    test::Mouse(vp, QEvent::MouseButtonPress, InZone());
    ASSERT_TRUE(FTree->IsResizingRow());
    // y = 78 gives 78 / 16 = 4.875, rounded to 5.
    test::Mouse(vp, QEvent::MouseMove, {InZone().x(), 5 * 16 - 2});
    EXPECT_EQ(FTree->ResizeHeight(), 5);
    // y = 280 gives 17.5, far above the maximum, so the pending factor stays at 5.
    test::Mouse(vp, QEvent::MouseMove, {InZone().x(), 280});
    EXPECT_EQ(FTree->ResizeHeight(), 5);
    test::Mouse(vp, QEvent::MouseButtonRelease, {InZone().x(), 280});
    EXPECT_FALSE(FTree->IsResizingRow());
    // Two moves and a release lead to a single OnNodeResize call.
    EXPECT_EQ(FResized, std::vector<int>{5});
    EXPECT_EQ(FRoot->HeightFactor(), 5);
    EXPECT_EQ(FTree->DisplayRect(FRoot, false).Height(), 5 * FTree->ItemHeight());
}

// The release point still stands for the current height, as 45 / 16 = 2.8 rounds to 3. With no
// change to report, the hook is not called.
TEST_F(ExTreeViewResizeTest, ReleaseWithoutMovingChangesNothing)
{
    QWidget* vp = FTree->viewport();
    test::Mouse(vp, QEvent::MouseButtonPress, InZone());
    ASSERT_TRUE(FTree->IsResizingRow());
    test::Mouse(vp, QEvent::MouseButtonRelease, InZone());
    EXPECT_TRUE(FResized.empty());
    EXPECT_EQ(FRoot->HeightFactor(), 3);
}

// 8 pixels above the bottom is already outside the resize zone, while 3 pixels is inside, so the
// press acts as an ordinary click on the row.
TEST_F(ExTreeViewResizeTest, PressAboveTheZoneSelectsInsteadOfResizing)
{
    const TRect text = FTree->DisplayRect(FRoot, true);
    const TRect row = FTree->DisplayRect(FRoot, false);
    test::Mouse(FTree->viewport(), QEvent::MouseButtonPress, {text.Left + 2, row.Bottom - 8});
    EXPECT_FALSE(FTree->IsResizingRow());
    EXPECT_EQ(FTree->Selected(), FRoot);
}

// The height is the sum of the visible rows' factors times 16, and the width is that of the widest
// visible row. Fixing the measured width at 100 makes the result independent of fonts and leaves
// the indent as the one thing that grows it.
TEST_F(ExTreeViewTest, AutoSizeFollowsVisibleRows)
{
    std::vector<std::pair<int, int>> sizes;
    FTree->OnSetAutoSize = [&](TCustomExTreeView*, int w, int h, bool& handled) {
        sizes.emplace_back(w, h);
        // Tells the tree that the program has dealt with the size; the test after this one shows
        // the tree resizing itself when nobody does.
        handled = true;
    };
    FTree->OnMeasureNode = [this](TCustomExTreeView*, TTreeNode* node, int& width, int& factor,
                                  int&, int&, bool&) {
        width = 100; // wider than any text here
        if (node == FSecond)
            factor = 2;
    };
    FTree->UpdateNodeHeights();
    FTree->SetAutoSize(true);
    // A size can be reported more than once, so the checks look at the latest entry, which needs a
    // non-empty list.
    ASSERT_FALSE(sizes.empty());
    const int indent = FTree->Indent();
    // Two root rows, one of them two items high; one more indent with ShowRoot.
    EXPECT_EQ(sizes.back(), std::make_pair(100 + indent, 16 * 3));
    // Shows the child, one level deeper: 1 + 2 + 1 items give 4 * 16, and the width grows by one
    // indent. Expanding the child then adds the grandchild in the same way.
    FRoot->Expand(false);
    EXPECT_EQ(sizes.back(), std::make_pair(indent + 100 + indent, 16 * 4));
    FChild->Expand(false);
    EXPECT_EQ(sizes.back(), std::make_pair(2 * indent + 100 + indent, 16 * 5));
    FRoot->Collapse(false);
    EXPECT_EQ(sizes.back().second, 16 * 3);
}

// Without a hook the tree applies the size to itself: two rows of 16 give 32. The width depends on
// the font, so it is checked only against a small lower bound.
TEST_F(ExTreeViewTest, AutoSizeTakesTheSizeUnlessHandled)
{
    FTree->SetShowRoot(false);
    FTree->SetAutoSize(true);
    EXPECT_EQ(FTree->height(), 16 * 2);
    EXPECT_GT(FTree->width(), 5);
}

// Once the focus has left, the selected row normally loses both flags. With a permanent selection
// it carries both, and is painted in the highlight colour, although the tree has no focus.
TEST_F(ExTreeViewTest, PermanentSelectionKeepsTheFocusedHighlight)
{
    FTree->SetSelected(FSecond);
    FOther->setFocus();
    Drain();
    ASSERT_FALSE(FTree->hasFocus());
    EXPECT_EQ(FTree->RowDrawState(FSecond) & (cdsSelected | cdsFocused), 0u);

    FTree->SetPermanentSelection(true);
    EXPECT_EQ(FTree->RowDrawState(FSecond) & (cdsSelected | cdsFocused), cdsSelected | cdsFocused);
    const TRect text = FTree->DisplayRect(FSecond, true);
    const QImage image = Grab();
    // Between the focus frame and the first letter.
    const QRgb pixel = image.pixel(text.Left + 1, (text.Top + text.Bottom) / 2);
    // QRgb holds red in the higher byte and COLORREF in the lowest, so the pixel is converted
    // before comparing.
    EXPECT_EQ(ArgbToColorRef(pixel), COLORREF(ColorToRGB(clHighlight)));
    EXPECT_EQ(FTree->RowDrawState(FRoot) & cdsSelected, 0u);
}

// The counterpart in pixels: with PermanentSelection left off, the background just inside the
// label's corner must not be the highlight colour.
TEST_F(ExTreeViewTest, HiddenSelectionWithoutFocusUsesNoHighlight)
{
    FTree->SetSelected(FSecond);
    FOther->setFocus();
    Drain();
    const TRect text = FTree->DisplayRect(FSecond, true);
    const QImage image = Grab();
    EXPECT_NE(ArgbToColorRef(image.pixel(text.Left + 1, text.Top + 1)),
              COLORREF(ColorToRGB(clHighlight)));
}

// Left tries to collapse first and moves to the parent only when the node stays open. The first
// press collapses the child and keeps it selected; the second is refused by OnCollapsing, so the
// selection goes to the root.
TEST_F(ExTreeViewTest, LeftOnAnExpandedNodeCollapsesItOrGoesToTheParent)
{
    FRoot->Expand(false);
    FChild->Expand(false);
    FTree->SetSelected(FChild);
    test::Key(FTree, Qt::Key_Left);
    EXPECT_FALSE(FChild->Expanded());
    EXPECT_EQ(FTree->Selected(), FChild);

    FChild->Expand(false);
    FTree->OnCollapsing = [](TCustomTreeView*, TTreeNode*, bool& allow) { allow = false; };
    test::Key(FTree, Qt::Key_Left);
    EXPECT_TRUE(FChild->Expanded());
    EXPECT_EQ(FTree->Selected(), FRoot);
}

// The option also stops a collapse requested by code, not just one made with mouse or keyboard.
TEST_F(ExTreeViewTest, DisableCollapseOptionRefusesCollapsing)
{
    FRoot->Expand(false);
    FTree->OnGetNodeDrawOptions = [this](TCustomExTreeView*, TTreeNode* node,
                                         TTreeDrawOptions& options) {
        if (node == FRoot)
            options |= tdoDisableCollapse;
    };
    FRoot->Collapse(false);
    EXPECT_TRUE(FRoot->Expanded());
}

// Records the requests instead of passing them to the base class, so a test can see which nodes
// asked for children without any being added.
class OnDemandTree : public TExTreeView {
public:
    using TExTreeView::TExTreeView;
    void ExpandNodeOnDemand(TTreeNode* node) override { Asked.push_back(node); }
    std::vector<TTreeNode*> Asked;
};

// Neither node has children. Right asks for them only where tdoForceExpand is set, so the plain
// node leaves the list empty and the forced one is recorded exactly once.
TEST(ExTreeOnDemand, RightArrowOnAForcedChildlessNodeAsksForChildren)
{
    QWidget form;
    auto* tree = new OnDemandTree(&form);
    tree->resize(200, 200);
    TTreeNode* plain = tree->Items().AddChild(nullptr, "plain");
    TTreeNode* forced = tree->Items().AddChild(nullptr, "forced");
    tree->OnGetNodeDrawOptions = [&](TCustomExTreeView*, TTreeNode* node,
                                     TTreeDrawOptions& options) {
        if (node == forced)
            options |= tdoForceExpand;
    };
    test::Activate(&form, tree);
    tree->SetSelected(plain);
    test::Key(tree, Qt::Key_Right);
    EXPECT_TRUE(tree->Asked.empty());
    tree->SetSelected(forced);
    test::Key(tree, Qt::Key_Right);
    EXPECT_EQ(tree->Asked, std::vector<TTreeNode*>{forced});
}

// Turns on several painting features together, so that they are drawn in one pass. The full
// expansion makes root, child, grandchild and second visible, hence four hook calls.
TEST_F(ExTreeViewTest, PaintsEveryRowWithItsTextRectangleAndGridLines)
{
    FRoot->Expand(true);
    FChild->SetStateIndex(1581);
    FTree->SetGridLines(true);
    FTree->SetOffice11(true);
    FTree->SetFormatted(true);
    FTree->SetSelected(FChild);
    FTree->OnGetNodeBackground = [this](TCustomExTreeView*, TTreeNode* node, TColor& color) {
        if (node == FGrandChild)
            color = clYellow;
    };
    std::vector<std::pair<TTreeNode*, TRect>> drawn;
    FTree->OnDrawNode = [&](TCustomExTreeView*, TCanvas&, const TRect&, const TRect& text,
                            TTreeNode* node, TCustomDrawState) { drawn.emplace_back(node, text); };
    const QImage image = Grab();
    ASSERT_EQ(drawn.size(), 4u);
    // The state glyph takes room before the text of the checked node.
    const TRect plain = FTree->DisplayRect(FChild, true);
    for (auto& [node, text] : drawn) {
        if (node == FChild) {
            EXPECT_EQ(text.Left, plain.Left + 16);
        }
    }
    // Silver grid line along the last pixel line of the first row.
    const TRect row = FTree->DisplayRect(FRoot, false);
    // Bottom is exclusive, so the last line of the row is Bottom - 1. Silver has equal red, green
    // and blue parts, so byte order plays no role here.
    EXPECT_EQ(ArgbToColorRef(image.pixel(150, row.Bottom - 1)), COLORREF(0xC0C0C0));
}

} // namespace
} // namespace ovl::test

namespace ovl::test {
namespace {

// Insert puts b in front of c and moves c to index 2, while Add makes a2 a sibling of the node
// given, so its parent is a. Item returns null past the end, as for index 5 of five nodes.
TEST(TreeNodes, InsertDeleteAndPositionsStayConsistent)
{
    TExTreeView tree;
    TTreeNodes& items = tree.Items();
    TTreeNode* a = items.AddChild(nullptr, "a");
    TTreeNode* c = items.AddChild(nullptr, "c");
    TTreeNode* b = items.Insert(c, "b");
    TTreeNode* a1 = items.AddChild(a, "a1");
    TTreeNode* a2 = items.Add(a1, "a2");
    EXPECT_EQ(items.Count(), 5);
    EXPECT_EQ(b->Index(), 1);
    EXPECT_EQ(c->Index(), 2);
    EXPECT_EQ(a2->Parent(), a);
    EXPECT_EQ(a2->Level(), 1);
    EXPECT_EQ(a->GetNextSibling(), b);
    EXPECT_EQ(c->GetPrevSibling(), b);
    EXPECT_EQ(c->GetNextSibling(), nullptr);
    // Pre-order: a, a1, a2, b, c.
    EXPECT_EQ(b->AbsoluteIndex(), 3);
    EXPECT_EQ(items.Item(2), a2);
    EXPECT_EQ(items.Item(5), nullptr);

    tree.SetSelected(a2);
    EXPECT_TRUE(a->Expanded()); // selecting shows the node
    // Takes a1 and a2 along, leaving 2 of 5 nodes. The selected a2 is among them, so the selection
    // must become null rather than keep pointing at a deleted node.
    a->Delete();
    EXPECT_EQ(tree.Selected(), nullptr);
    EXPECT_EQ(items.Count(), 2);
    EXPECT_EQ(b->Index(), 0);
    EXPECT_EQ(c->Index(), 1);
    EXPECT_EQ(tree.Rows().size(), 2u);
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_TRUE(tree.Rows().empty());
}

TEST(TreeNodes, RowsNeverShowNodesDeletedInsideAnUpdate)
{
    TExTreeView tree;
    TTreeNode* a = tree.Items().AddChild(nullptr, "a");
    TTreeNode* b = tree.Items().AddChild(nullptr, "b");
    // Reading the rows here makes the tree build a list that contains a, so the check inside the
    // update would notice a list left as it was.
    ASSERT_EQ(tree.Rows().size(), 2u);
    tree.Items().BeginUpdate();
    a->Delete();
    ASSERT_EQ(tree.Rows().size(), 1u);
    EXPECT_EQ(tree.Rows().front().Node, b);
    tree.Items().EndUpdate();
    EXPECT_EQ(tree.RowIndexOf(b), 0);
}

// Selecting the child opens the root, so there is something to collapse. The selection then moves
// to the node being collapsed, and a hidden node has no row, which RowIndexOf reports as -1.
TEST(TreeNodes, CollapsingMovesAHiddenSelectionUp)
{
    TExTreeView tree;
    TTreeNode* root = tree.Items().AddChild(nullptr, "root");
    TTreeNode* child = tree.Items().AddChild(root, "child");
    tree.SetSelected(child);
    root->Collapse(false);
    EXPECT_EQ(tree.Selected(), root);
    EXPECT_EQ(tree.RowIndexOf(child), -1);
}

// A plain move with no press is enough to change the selection in this mode.
TEST_F(ExTreeViewTest, FollowMouseSelectsTheRowUnderThePointer)
{
    FTree->SetFollowMouse(true);
    const TRect second = FTree->DisplayRect(FSecond, true);
    test::Mouse(FTree->viewport(), QEvent::MouseMove, {second.Left + 2, second.Top + 2});
    EXPECT_EQ(FTree->Selected(), FSecond);
}

// The tree is sized to hold its 40 rows and shows no scrollers of its own, so the outer area, just
// 100 pixels high, has to do the scrolling.
TEST(ExTreeAutoTrack, ScrollingParentFollowsTheSelectedRow)
{
    QScrollArea area;
    area.resize(200, 100);
    auto* content = new QWidget;
    auto* tree = new TExTreeView(content);
    TTreeNode* last = nullptr;
    for (int i = 0; i < 40; ++i)
        last = tree->Items().AddChild(nullptr, "node " + std::to_string(i));
    tree->SetAutoTrackInParent(true);
    tree->SetShowScrollers(false);
    tree->SetAutoSize(true);
    // The content widget has no layout and must take the tree's size after auto-sizing, or the
    // area would have too little to scroll.
    content->resize(tree->size());
    area.setWidget(content);
    area.show();
    Drain();
    auto inContent = [&](int y) { return tree->viewport()->mapTo(content, QPoint(0, y)).y(); };
    tree->SetSelected(last);
    const int bottom = inContent(tree->DisplayRect(last, false).Bottom);
    // Scrolling stops as soon as the row fits: going down, its bottom meets the lower edge of the
    // view; going up, its top meets the upper edge.
    EXPECT_EQ(area.verticalScrollBar()->value() + area.viewport()->height(), bottom);
    TTreeNode* first = tree->Items().GetFirstNode();
    tree->SetSelected(first);
    EXPECT_EQ(area.verticalScrollBar()->value(), inContent(tree->DisplayRect(first, false).Top));
}

} // namespace
} // namespace ovl::test

namespace ovl::test {
namespace {

TEST_F(ExTreeViewTest, HitTestsAcrossARow)
{
    TImageList images;
    FTree->SetImages(&images);
    const int indent = FTree->Indent(); // one level for the root with ShowRoot
    const TRect label = FTree->DisplayRect(FRoot, true);
    const TRect second = FTree->DisplayRect(FSecond, true);
    // Fixes the layout the table relies on: one indent for the root level, then the gap, then a
    // 16-pixel icon, then the label.
    ASSERT_EQ(label.Left, indent + TCustomTreeView::GlyphGap + 16);
    const int y = label.Top + 4;
    struct TCase {
        int X, Y;
        THitTests Hit;
    };
    // x = 5 lies in the indent column of both roots, but counts as a button only where the node
    // has children. The gap between indent and icon still counts as indent. Points outside the
    // viewport give a direction, whereas y = 250 is inside it but below the two rows.
    const TCase cases[] = {
        {-1, y, htToLeft},
        {5, y, htOnButton}, // the root has children
        {5, second.Top + 4, htOnIndent},
        {indent + 1, y, htOnIndent},
        {indent + TCustomTreeView::GlyphGap + 2, y, htOnIcon},
        {label.Left + 1, y, htOnLabel},
        {label.Right + 1, y, htOnRight},
        {10, -1, htAbove},
        {10, 250, htNowhere}, // below the last row
        {FTree->viewport()->width(), y, htToRight},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        EXPECT_EQ(FTree->GetHitTestInfoAt(c.X, c.Y), c.Hit);
    }
    test::Mouse(FTree->viewport(), QEvent::MouseButtonPress, {5, y});
    EXPECT_TRUE(FRoot->Expanded());
    // The list is a local that ends before the fixture's tree does, so it is detached first.
    FTree->SetImages(nullptr);
}

// The view hears of the destruction of its lists, also when one list is
// both; the icon column goes with them.
TEST_F(ExTreeViewTest, ForgetsImageListsThatGo)
{
    auto images = std::make_unique<TImageList>();
    FTree->SetImages(images.get());
    // The same list now serves two roles, and its destruction has to clear both pointers, not just
    // the first one found.
    FTree->SetStateImages(images.get());
    const int withIcons = FTree->DisplayRect(FRoot, true).Left;
    images.reset();
    EXPECT_EQ(FTree->Images(), nullptr);
    EXPECT_EQ(FTree->StateImages(), nullptr);
    EXPECT_LT(FTree->DisplayRect(FRoot, true).Left, withIcons);
    // Paints immediately, which would use the destroyed list if the tree still held on to it.
    FTree->repaint();
}

} // namespace
} // namespace ovl::test
