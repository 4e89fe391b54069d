#include "figures/RectTree.h"

#include "base/packs/ObjectPack.h"
#include "figures/tests/FailingAllocations.h"
#include "geometry/primitives/RectMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace ovl::test {
namespace {

// Values are rectangles, each its own rectangle, so a test moves a value by
// writing to it.
struct TSelfRect {
    TModelRect operator()(const TModelRect& Rect) const { return Rect; }
};
using TBoxTree = TRectTree<TModelRect, TSelfRect>;

struct TTreeShape {
    int Height = 0;
    std::multiset<void*> Values;
    std::vector<int> LeafCounts;
};

// Walks the tree and checks what holds after every operation: at most 15
// entries a node, parents linked, leaves all at level 1, bounds the union of
// the entries (a value with a NaN side adds nothing); with MinFill, every
// node but the root has at least that many entries.
void WalkNode(const TRectNode* Node, const TRectNode* Parent, int Level, int MinFill,
              TTreeShape& Shape)
{
    ASSERT_EQ(Node->Parent, Parent);
    ASSERT_LE(Node->ItemCount, RectNodeMaxItems);
    if (Parent) {
        ASSERT_GE(Node->ItemCount, MinFill);
    }
    TModelRect Bounds = EmptyModelRect;
    for (int i = 0; i < Node->ItemCount; ++i) {
        if (Level == 1) {
            Shape.Values.insert(Node->Items[i]);
            const TModelRect& R = *static_cast<const TModelRect*>(Node->Items[i]);
            if (!std::isnan(R.Xmin) && !std::isnan(R.Ymax) && !std::isnan(R.Xmax) &&
                !std::isnan(R.Ymin))
                Bounds = UnionModelRect(Bounds, R);
        } else {
            const auto* Child = static_cast<const TRectNode*>(Node->Items[i]);
            WalkNode(Child, Node, Level - 1, MinFill, Shape);
            Bounds = UnionModelRect(Bounds, Child->BoundsRect);
        }
    }
    if (Level == 1)
        Shape.LeafCounts.push_back(Node->ItemCount);
    ASSERT_TRUE(IsEmptyModelRect(Bounds) ? IsEmptyModelRect(Node->BoundsRect)
                                         : SameModelRect(Bounds, Node->BoundsRect));
}

template <class TTree> TTreeShape Walk(TTree& Tree, int MinFill = 0)
{
    Tree.GetBoundsRect(); // carries out the queue
    TTreeShape Shape;
    Shape.Height = Tree.LevelNumber();
    WalkNode(Tree.Root(), nullptr, Tree.LevelNumber(), MinFill, Shape);
    return Shape;
}

template <class TTree>
std::vector<void*> Search(TTree& Tree, const TModelRect& Region, TRectInRectMode Mode = rrmTouch)
{
    std::vector<void*> Found;
    Tree.RegionSearchCustom(
        Region, [&Found](auto* Shape) { Found.push_back(Shape); }, Mode);
    std::sort(Found.begin(), Found.end());
    return Found;
}

const TModelRect Everything = ModelRect(-1e9, -1e9, 1e9, 1e9);

TEST(RectTree, QueuedValuesAreCountedAtOnceAndFoundAfterTheQueueRuns)
{
    TBoxTree Tree;
    TModelRect A = ModelRect(0, 0, 1, 1);
    EXPECT_TRUE(Tree.Insert(&A, tomAllowOverlay));
    EXPECT_TRUE(Tree.Insert(&A, tomAllowOverlay)) << "queued twice";
    EXPECT_EQ(Tree.GetCount(), 1);
    EXPECT_EQ(Tree.Root()->ItemCount, 0) << "still queued";
    EXPECT_EQ(Search(Tree, Everything), std::vector<void*>{&A});
    EXPECT_EQ(Tree.Root()->ItemCount, 1);
    EXPECT_FALSE(Tree.Insert(&A, tomAllowOverlay)) << "already stored";
    EXPECT_FALSE(Tree.Insert(nullptr, tomAllowOverlay));
    EXPECT_EQ(Tree.GetCount(), 1);
    EXPECT_TRUE(SameModelRect(Tree.GetBoundsRect(), A));
}

// The values of every leaf in tree order.
std::vector<std::vector<void*>> LeavesOf(const TRectNode* Node, int Level)
{
    if (Level == 1)
        return {std::vector<void*>(Node->Items, Node->Items + Node->ItemCount)};
    std::vector<std::vector<void*>> Leaves;
    for (int i = 0; i < Node->ItemCount; ++i) {
        for (auto& Leaf : LeavesOf(static_cast<const TRectNode*>(Node->Items[i]), Level - 1))
            Leaves.push_back(std::move(Leaf));
    }
    return Leaves;
}

// Searches hand values out in tree order, the order of a depth-first walk
// of the leaves, also when a level holds more nodes than a search keeps
// room for without the heap (a few hundred), and stop at the first value
// the caller takes.
TEST(RectTree, SearchesHandValuesOutInTreeOrder)
{
    std::vector<TModelRect> Values;
    std::mt19937 Random(9);
    std::uniform_real_distribution<double> At(0, 1000), Size(0, 5);
    for (int i = 0; i < 6000; ++i) {
        const double X = At(Random), Y = At(Random);
        Values.push_back(ModelRect(X, Y, X + Size(Random), Y + Size(Random)));
    }
    struct TCase {
        const char* Name;
        TModelRect Region;
    };
    const TCase Cases[] = {
        {"everything", Everything},
        {"a window", ModelRect(100, 200, 400, 700)},
        {"a point", ModelRect(500, 500, 500, 500)},
    };
    for (const TShapeRectKind Kind : {srkFixed, srkMoving}) {
        TBoxTree Tree(TSelfRect(), Kind);
        for (TModelRect& V : Values)
            Tree.Insert(&V, tomAllowOverlay);
        Tree.GetBoundsRect(); // carries out the queue
        for (const TCase& C : Cases) {
            SCOPED_TRACE(std::string(C.Name) + (Kind == srkFixed ? ", fixed" : ", moving"));
            std::vector<TModelRect*> Expected;
            for (const auto& Leaf : LeavesOf(Tree.Root(), Tree.LevelNumber())) {
                for (void* V : Leaf) {
                    if (RectInRectMode(*static_cast<TModelRect*>(V), C.Region, rrmTouch))
                        Expected.push_back(static_cast<TModelRect*>(V));
                }
            }
            std::vector<TModelRect*> Found;
            Tree.RegionSearch(C.Region, Found, rrmTouch);
            EXPECT_EQ(Found, Expected);
            TModelRect* First = nullptr;
            EXPECT_EQ(Tree.ExistsInRegion(C.Region, rrmTouch,
                                          [&First](TModelRect* V) {
                                              First = V;
                                              return true;
                                          }),
                      !Expected.empty());
            EXPECT_EQ(First, Expected.empty() ? nullptr : Expected.front());
        }
    }
}

TEST(RectTree, QueueRunsInAddressOrderWhateverCameBefore)
{
    // The splits depend on the order of insertion: a tree whose queue ran in
    // the order of the addresses has the very nodes of one that was given
    // the same values in that order, however they were queued, taken out
    // and queued again in between.
    std::vector<TModelRect> Values;
    std::mt19937 Random(5);
    std::uniform_real_distribution<double> At(0, 1000), Size(0, 20);
    for (int i = 0; i < 400; ++i) {
        const double X = At(Random), Y = At(Random);
        Values.push_back(ModelRect(X, Y, X + Size(Random), Y + Size(Random)));
    }
    // Every third value is queued and taken out for good.
    const auto Gone = [](std::size_t i) { return i % 3 == 0; };
    TBoxTree Ascending;
    for (std::size_t i = 0; i < Values.size(); ++i) {
        if (!Gone(i))
            Ascending.Insert(&Values[i], tomAllowOverlay);
    }
    Walk(Ascending);

    using TQueueing = std::function<void(TBoxTree&, std::vector<TModelRect*>&)>;
    const TQueueing Plain = [](TBoxTree&, std::vector<TModelRect*>&) {};
    const TQueueing Churn = [](TBoxTree& Tree, std::vector<TModelRect*>& Order) {
        // Each value out of the queue and back, several times.
        for (int Round = 0; Round < 3; ++Round) {
            for (TModelRect* V : Order) {
                ASSERT_TRUE(Tree.Delete(V));
                ASSERT_TRUE(Tree.Insert(V, tomAllowOverlay));
            }
        }
    };
    const TQueueing OneValueOverAndOver = [](TBoxTree& Tree, std::vector<TModelRect*>& Order) {
        for (int Round = 0; Round < 1000; ++Round) {
            ASSERT_TRUE(Tree.Delete(Order[Round % 7]));
            ASSERT_TRUE(Tree.Insert(Order[Round % 7], tomAllowOverlay));
        }
    };
    struct TCase {
        const char* Name;
        bool Descending;
        TQueueing Queueing;
    };
    const TCase Cases[] = {
        {"descending", true, Plain},
        {"shuffled", false, Plain},
        {"shuffled, taken out and queued again", false, Churn},
        {"descending, one value taken out and queued again", true, OneValueOverAndOver},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<TModelRect*> Order;
        for (TModelRect& V : Values)
            Order.push_back(&V);
        if (C.Descending)
            std::reverse(Order.begin(), Order.end());
        else
            std::shuffle(Order.begin(), Order.end(), Random);
        TBoxTree Tree;
        for (TModelRect* V : Order)
            ASSERT_TRUE(Tree.Insert(V, tomAllowOverlay));
        C.Queueing(Tree, Order);
        ASSERT_FALSE(HasFatalFailure());
        for (std::size_t i = 0; i < Values.size(); ++i) {
            if (Gone(i))
                ASSERT_TRUE(Tree.Delete(&Values[i]));
        }
        EXPECT_EQ(Tree.GetCount(), Ascending.GetCount());
        const TTreeShape Shape = Walk(Tree);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Shape.Values.size(), std::size_t(Ascending.GetCount())) << "each value once";
        EXPECT_EQ(Tree.LevelNumber(), Ascending.LevelNumber());
        EXPECT_EQ(LeavesOf(Tree.Root(), Tree.LevelNumber()),
                  LeavesOf(Ascending.Root(), Ascending.LevelNumber()));
    }
}

TEST(RectTree, OverlayModesRefuseWhatMeetsAStoredValue)
{
    struct TCase {
        const char* Name;
        TModelRect Rect;
        bool AllowOverlay, DisableOverlay, DisableAny;
    };
    const TCase Cases[] = {
        {"overlapping", ModelRect(5, 5, 15, 15), true, false, false},
        {"same rectangle", ModelRect(0, 0, 10, 10), true, false, false},
        {"touching a side", ModelRect(10, 0, 20, 10), true, true, false},
        {"touching a corner", ModelRect(10, 10, 20, 20), true, true, false},
        {"apart", ModelRect(10.5, 0, 20, 10), true, true, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::pair<TTreeOverlayMode, bool> Modes[] = {{tomAllowOverlay, C.AllowOverlay},
                                                           {tomDisableOverlay, C.DisableOverlay},
                                                           {tomDisableAny, C.DisableAny}};
        for (const auto& [Mode, Accepted] : Modes) {
            SCOPED_TRACE(Mode);
            TBoxTree Tree;
            TModelRect Stored = ModelRect(0, 0, 10, 10);
            TModelRect Candidate = C.Rect;
            Tree.Insert(&Stored, tomAllowOverlay);
            EXPECT_EQ(Tree.Insert(&Candidate, Mode), Accepted) << C.Name << ", mode " << Mode;
            EXPECT_EQ(Tree.GetCount(), Accepted ? 2 : 1);
        }
    }
}

TEST(RectTree, SearchModesRelateValuesToTheRegion)
{
    struct TCase {
        const char* Name;
        TModelRect Rect;
        bool Inside, InsideStrong, Intersect, Touch;
    };
    // The region is (0, 0) - (10, 10).
    const TCase Cases[] = {
        {"strictly inside", ModelRect(2, 2, 8, 8), true, true, true, true},
        {"inside on the border", ModelRect(0, 2, 8, 10), true, false, true, true},
        {"the region itself", ModelRect(0, 0, 10, 10), true, false, true, true},
        {"overlapping", ModelRect(5, 5, 15, 15), false, false, true, true},
        {"covering", ModelRect(-1, -1, 11, 11), false, false, true, true},
        {"touching", ModelRect(10, 3, 12, 4), false, false, false, true},
        {"a point on the border", ModelRect(10, 10, 10, 10), true, false, false, true},
        {"apart", ModelRect(11, 3, 12, 4), false, false, false, false},
    };
    std::deque<TModelRect> Rects;
    TBoxTree Tree;
    for (const TCase& C : Cases) {
        Rects.push_back(C.Rect);
        Tree.Insert(&Rects.back(), tomAllowOverlay);
    }
    const TModelRect Region = ModelRect(0, 0, 10, 10);
    const std::pair<TRectInRectMode, bool TCase::*> Modes[] = {
        {rrmInside, &TCase::Inside},
        {rrmInsideStrong, &TCase::InsideStrong},
        {rrmIntersect, &TCase::Intersect},
        {rrmTouch, &TCase::Touch}};
    for (const auto& [Mode, Expected] : Modes) {
        SCOPED_TRACE(Mode);
        const std::vector<void*> Found = Search(Tree, Region, Mode);
        for (std::size_t i = 0; i < Rects.size(); ++i) {
            SCOPED_TRACE(Cases[i].Name);
            const bool WasFound = std::binary_search(Found.begin(), Found.end(), &Rects[i]);
            EXPECT_EQ(WasFound, Cases[i].*Expected) << Cases[i].Name << ", mode " << Mode;
        }
    }
}

TEST(RectTree, ConditionAndResultKinds)
{
    std::deque<TModelRect> Rects;
    TBoxTree RectTree;
    for (int i = 0; i < 40; ++i) {
        Rects.push_back(ModelRect(i, 0, i + 0.5, 1));
        RectTree.Insert(&Rects.back(), tomAllowOverlay);
    }

    std::vector<TModelRect*> Found;
    RectTree.RegionSearch(ModelRect(10, 0, 20, 1), Found, rrmInside);
    EXPECT_EQ(Found.size(), 10u);
    RectTree.RegionSearch(ModelRect(10, 0, 20, 1), Found, rrmInside);
    EXPECT_EQ(Found.size(), 20u) << "appended, not replaced";
    EXPECT_FALSE(RectTree.ExistsInRegion(ModelRect(10.6, 0, 10.9, 1), rrmTouch));

    // The condition sees each value found and may refuse it; the search stops
    // at the first it accepts.
    int Asked = 0;
    const auto OddX = [&Asked](const TModelRect* R) {
        ++Asked;
        return static_cast<int>(R->Xmin) % 2 == 1;
    };
    EXPECT_TRUE(RectTree.ExistsInRegion(ModelRect(10, 0, 20, 1), rrmInside, OddX));
    EXPECT_LE(Asked, 10);
    EXPECT_FALSE(RectTree.ExistsInRegion(ModelRect(10, 0, 10.5, 1), rrmInside, OddX));

    int Calls = 0;
    RectTree.RegionSearchCustom(
        Everything, [&Calls](TModelRect*) { ++Calls; }, rrmTouch);
    EXPECT_EQ(Calls, 40);
}

// Values of any type, whose rectangle a callable with state of its own gives:
// here the box of a value moved by an offset the callable holds.
TEST(RectTree, ValuesComeBackAsTheirTypeWhateverGivesTheirRectangles)
{
    struct TItem {
        TModelRect Rect;
        int Id;
    };
    struct TShifted {
        double Dx;
        TModelRect operator()(const TItem& Item) const
        {
            return ModelRect(Item.Rect.Xmin + Dx, Item.Rect.Ymin, Item.Rect.Xmax + Dx,
                             Item.Rect.Ymax);
        }
    };
    TItem A{ModelRect(0, 0, 1, 1), 1}, B{ModelRect(5, 5, 6, 6), 2};
    TRectTree<TItem, TShifted> Tree(TShifted{100});
    Tree.Insert(&A, tomAllowOverlay);
    Tree.Insert(&B, tomAllowOverlay);
    std::vector<TItem*> Found;
    Tree.RegionSearch(ModelRect(0, 0, 10, 10), Found, rrmTouch);
    EXPECT_TRUE(Found.empty()) << "the values stand where the callable puts them";
    Tree.RegionSearch(ModelRect(100, 0, 101, 1), Found, rrmTouch);
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_EQ(Found[0]->Id, 1);
    EXPECT_TRUE(SameModelRect(Tree.GetBoundsRect(), ModelRect(100, 0, 106, 6)));

    // Points by a plain function.
    TModelPoint P{3, 4};
    TPointTree<TModelPoint, TModelPoint (*)(const TModelPoint&)> Points(
        {[](const TModelPoint& Point) { return Point; }});
    Points.Insert(&P, tomAllowOverlay);
    EXPECT_TRUE(Points.ExistsInRegion(ModelRect(3, 4, 5, 5), rrmInside));
}

std::deque<TModelRect> RowOfRects(int Count, bool AlongX, bool Same = false)
{
    std::deque<TModelRect> Rects;
    for (int i = 0; i < Count; ++i) {
        const double At = Same ? 0 : i * 3;
        Rects.push_back(AlongX ? ModelRect(At, 0, At + 1, 1) : ModelRect(0, At, 1, At + 1));
    }
    return Rects;
}

TEST(RectTree, SixteenthEntrySplitsTheRootIntoTwoNodesOfAtLeastSeven)
{
    struct TCase {
        const char* Name;
        bool AlongX, Same;
    };
    for (const TCase& C : {TCase{"along X", true, false}, TCase{"along Y", false, false},
                           TCase{"all the same rectangle", true, true}}) {
        SCOPED_TRACE(C.Name);
        std::deque<TModelRect> Rects = RowOfRects(16, C.AlongX, C.Same);
        TBoxTree Tree;
        for (int i = 0; i < 15; ++i)
            Tree.Insert(&Rects[i], tomAllowOverlay);
        EXPECT_EQ(Walk(Tree).Height, 1) << C.Name;
        Tree.Insert(&Rects[15], tomAllowOverlay);
        const TTreeShape Shape = Walk(Tree);
        EXPECT_EQ(Shape.Height, 2) << C.Name;
        ASSERT_EQ(Shape.LeafCounts.size(), 2u) << C.Name;
        EXPECT_GE(Shape.LeafCounts[0], RectNodeMinSplitItems) << C.Name;
        EXPECT_GE(Shape.LeafCounts[1], RectNodeMinSplitItems) << C.Name;
        EXPECT_EQ(Shape.Values.size(), 16u) << C.Name;
    }
}

TEST(RectTree, SplitSeparatesARowAtItsWidestGap)
{
    // Two clusters along X, far apart: the split keeps each cluster whole.
    std::deque<TModelRect> Rects;
    for (int i = 0; i < 8; ++i)
        Rects.push_back(ModelRect(i, 0, i + 1, 1));
    for (int i = 0; i < 8; ++i)
        Rects.push_back(ModelRect(1000 + i, 0, 1001 + i, 1));
    TBoxTree Tree;
    for (TModelRect& R : Rects)
        Tree.Insert(&R, tomAllowOverlay);
    Walk(Tree);
    const TRectNode* Root = Tree.Root();
    ASSERT_EQ(Root->ItemCount, 2);
    for (int i = 0; i < 2; ++i) {
        const auto* Leaf = static_cast<const TRectNode*>(Root->Items[i]);
        EXPECT_EQ(Leaf->ItemCount, 8);
        EXPECT_LT(FlatRectWidth(Leaf->BoundsRect), 10);
    }
}

TEST(RectTree, LeafSplitBelowTheRootKeepsTheHeight)
{
    std::deque<TModelRect> Rects = RowOfRects(40, true);
    TBoxTree Tree;
    for (TModelRect& R : Rects)
        Tree.Insert(&R, tomAllowOverlay);
    const TTreeShape Shape = Walk(Tree);
    EXPECT_EQ(Shape.Height, 2);
    EXPECT_GE(Shape.LeafCounts.size(), 3u);
    EXPECT_EQ(Shape.Values.size(), 40u);
}

// The partition of a split of 16 equal rectangles, whose seeds are drawn.
std::vector<int> EqualRectsSplit(std::uint32_t Seed)
{
    std::deque<TModelRect> Rects = RowOfRects(16, true, true);
    TBoxTree Tree;
    Tree.SetRandomSeed(Seed);
    for (TModelRect& R : Rects)
        Tree.Insert(&R, tomAllowOverlay);
    Walk(Tree);
    std::vector<int> Groups;
    for (int g = 0; g < 2; ++g) {
        const auto* Leaf = static_cast<const TRectNode*>(Tree.Root()->Items[g]);
        for (int i = 0; i < Leaf->ItemCount; ++i)
            Groups.push_back(
                static_cast<int>(static_cast<TModelRect*>(Leaf->Items[i]) - &Rects[0]) + 16 * g);
    }
    return Groups;
}

TEST(RectTree, SeedDrawsReproduceWithTheSameSeed)
{
    EXPECT_EQ(EqualRectsSplit(7), EqualRectsSplit(7));
    std::set<std::vector<int>> Partitions;
    for (std::uint32_t Seed = 0; Seed < 8; ++Seed)
        Partitions.insert(EqualRectsSplit(Seed));
    EXPECT_GT(Partitions.size(), 1u) << "the seed chooses the seeds";
}

class RectTreeDeleteTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        Tree.SetFullDelete(GetParam());
        Rects = RowOfRects(50, true);
        for (TModelRect& R : Rects)
            Tree.Insert(&R, tomAllowOverlay);
        Walk(Tree);
    }

    TBoxTree Tree;
    std::deque<TModelRect> Rects;
};

TEST_P(RectTreeDeleteTest, DeletesStoredQueuedAndMovedValues)
{
    TModelRect Queued = ModelRect(500, 500, 501, 501);
    TModelRect Absent = ModelRect(0, 0, 1, 1);
    Tree.Insert(&Queued, tomAllowOverlay);
    EXPECT_EQ(Tree.GetCount(), 51);
    EXPECT_TRUE(Tree.Delete(&Queued));
    EXPECT_FALSE(Tree.Delete(&Queued));
    EXPECT_FALSE(Tree.Delete(&Absent));
    EXPECT_EQ(Tree.GetCount(), 50);

    EXPECT_TRUE(Tree.Delete(&Rects[3]));
    EXPECT_EQ(Search(Tree, Rects[3], rrmInside), std::vector<void*>{});

    // A value moved far away since it was inserted is still found and removed.
    Rects[10] = ModelRect(-900, -900, -899, -899);
    EXPECT_TRUE(Tree.Delete(&Rects[10]));
    EXPECT_EQ(Tree.GetCount(), 48);
    const TTreeShape Shape = Walk(Tree);
    EXPECT_EQ(Shape.Values.size(), 48u);
    EXPECT_EQ(Shape.Values.count(&Rects[10]), 0u);
}

TEST_P(RectTreeDeleteTest, DeletingEveryValueLeavesNothingToFind)
{
    for (TModelRect& R : Rects)
        EXPECT_TRUE(Tree.Delete(&R));
    EXPECT_EQ(Tree.GetCount(), 0);
    EXPECT_TRUE(IsEmptyModelRect(Tree.GetBoundsRect()));
    EXPECT_EQ(Search(Tree, Everything), std::vector<void*>{});
    EXPECT_FALSE(Tree.ExistsInRegion(Everything, rrmTouch));
    // The emptied tree takes values again.
    EXPECT_TRUE(Tree.Insert(&Rects[0], tomAllowOverlay));
    EXPECT_EQ(Search(Tree, Everything), std::vector<void*>{&Rects[0]});
}

TEST_P(RectTreeDeleteTest, RefusesNullAndDisabledDeletion)
{
    try {
        Tree.Delete(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), SRectTreeDeleteNil);
    }
    Tree.SetDisableDeleting(true);
    try {
        Tree.Delete(&Rects[0]);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), SRectTreeDeleteDisabled);
    }
    EXPECT_EQ(Tree.GetCount(), 50);
}

TEST_P(RectTreeDeleteTest, UnderfullLeavesStayOrDissolve)
{
    // 16 values split the root into two leaves; emptying one leaf below 7
    // entries dissolves it only when deletion condenses.
    std::deque<TModelRect> Row = RowOfRects(16, true);
    TBoxTree Small;
    Small.SetFullDelete(GetParam());
    for (TModelRect& R : Row)
        Small.Insert(&R, tomAllowOverlay);
    Walk(Small);
    const auto* Leaf = static_cast<const TRectNode*>(Small.Root()->Items[0]);
    std::vector<void*> Victims(Leaf->Items, Leaf->Items + Leaf->ItemCount - 6);
    for (void* V : Victims)
        ASSERT_TRUE(Small.Delete(static_cast<TModelRect*>(V)));
    EXPECT_EQ(Small.GetCount(), 16 - static_cast<int>(Victims.size()));
    const TTreeShape Shape = Walk(Small);
    EXPECT_EQ(Shape.Values.size(), 16 - Victims.size());
    if (GetParam()) {
        EXPECT_EQ(Shape.Height, 1) << "the root gave way to the remaining leaf";
    } else {
        EXPECT_EQ(Shape.Height, 2);
        EXPECT_EQ(Shape.LeafCounts.size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(CondenseModes, RectTreeDeleteTest, ::testing::Values(false, true),
                         [](const auto& Info) { return Info.param ? "Full" : "Keep"; });

// The leaf that holds Value, or nullptr.
const TRectNode* LeafOf(const TRectNode* Node, int Level, const void* Value)
{
    for (int i = 0; i < Node->ItemCount; ++i) {
        if (Level == 1) {
            if (Node->Items[i] == Value)
                return Node;
        } else if (const TRectNode* Leaf =
                       LeafOf(static_cast<const TRectNode*>(Node->Items[i]), Level - 1, Value)) {
            return Leaf;
        }
    }
    return nullptr;
}

TEST(RectTree, InsertionGoesDownToTheChildItEnlargesLeast)
{
    // Three clusters of 11 far apart on the diagonal, packed into a leaf
    // each; with condensing deletion, thinning the first below 7 takes its
    // leaf out of the root, which moves the others' entries down, and its
    // values go to the second's leaf, which splits. Every probe must then
    // join the leaf of the cluster named, whichever way the root's entries
    // were laid out.
    struct TCase {
        const char* Name;
        bool ThinFirst;
        TModelRect Probe;
        int Cluster;
    };
    const TCase Cases[] = {
        {"inside the first", false, ModelRect(5, 5, 6, 6), 0},
        {"inside the second", false, ModelRect(1005, 1005, 1006, 1006), 1},
        {"inside the third", false, ModelRect(2005, 2005, 2006, 2006), 2},
        {"between, nearer the third", false, ModelRect(1800, 1800, 1801, 1801), 2},
        {"between, nearer the second", false, ModelRect(1200, 1200, 1201, 1201), 1},
        {"inside the third, first gone", true, ModelRect(2005, 2005, 2006, 2006), 2},
        {"nearer the third, first gone", true, ModelRect(1800, 1800, 1801, 1801), 2},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::deque<TModelRect> Rects;
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 11; ++i)
                Rects.push_back(ModelRect(1000 * k + i, 1000 * k + i % 4, 1000 * k + i + 1,
                                          1000 * k + i % 4 + 1));
        std::vector<TModelRect*> Batch;
        for (TModelRect& R : Rects)
            Batch.push_back(&R);
        TBoxTree Tree;
        Tree.SetFullDelete(true);
        Tree.InsertBatch(Batch);
        ASSERT_EQ(Walk(Tree).LeafCounts, (std::vector<int>{11, 11, 11}));
        if (C.ThinFirst) {
            for (int i = 0; i < 5; ++i)
                ASSERT_TRUE(Tree.Delete(&Rects[std::size_t(i)]));
            const TTreeShape Shape = Walk(Tree);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(Shape.Height, 2);
        }
        TModelRect Probe = C.Probe;
        ASSERT_TRUE(Tree.Insert(&Probe, tomAllowOverlay));
        Walk(Tree);
        ASSERT_FALSE(HasFatalFailure());
        const TRectNode* Leaf = LeafOf(Tree.Root(), Tree.LevelNumber(), &Probe);
        ASSERT_NE(Leaf, nullptr);
        EXPECT_EQ(Leaf, LeafOf(Tree.Root(), Tree.LevelNumber(),
                               &Rects[std::size_t(11 * C.Cluster + 10)]));
    }
}

TEST(RectTree, InconsistentNodesRaiseTheInternalErrorAndEmptyTheQueue)
{
    // A tree of two levels whose root is emptied behind its back, as no
    // operation does: the next insertion meets inconsistent nodes.
    std::deque<TModelRect> Row = RowOfRects(16, true);
    TBoxTree Tree;
    for (TModelRect& R : Row)
        Tree.Insert(&R, tomAllowOverlay);
    ASSERT_EQ(Walk(Tree).Height, 2);
    const_cast<TRectNode*>(Tree.Root())->ItemCount = 0;
    TModelRect A = ModelRect(0, 0, 1, 1), B = ModelRect(2, 2, 3, 3);
    Tree.Insert(&A, tomAllowOverlay);
    Tree.Insert(&B, tomAllowOverlay);
    try {
        Tree.GetBoundsRect();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), SRectTreeInternalError);
    }
    EXPECT_EQ(Tree.GetCount(), 16) << "the queued values are dropped";
    Tree.Clear();
    EXPECT_TRUE(Tree.Insert(&A, tomAllowOverlay));
    EXPECT_EQ(Search(Tree, Everything), std::vector<void*>{&A});
}

struct TSelfPoint {
    TModelPoint operator()(const TModelPoint& Point) const { return Point; }
};
using TPointValueTree = TPointTree<TModelPoint, TSelfPoint>;

TEST(PointTree, PointsAreDegenerateRectangles)
{
    TModelPoint OnBorder{10, 5}, Inside{5, 5}, Outside{11, 5};
    TPointValueTree Tree;
    for (TModelPoint* P : {&OnBorder, &Inside, &Outside})
        Tree.Insert(P, tomAllowOverlay);
    const TModelRect Region = ModelRect(0, 0, 10, 10);
    EXPECT_EQ(Search(Tree, Region, rrmInside).size(), 2u);
    EXPECT_EQ(Search(Tree, Region, rrmInsideStrong), std::vector<void*>{&Inside});
    TModelPoint Twin = OnBorder;
    EXPECT_FALSE(Tree.Insert(&Twin, tomDisableAny));
    EXPECT_TRUE(Tree.Insert(&Twin, tomDisableOverlay)) << "points have no interior";
    EXPECT_TRUE(SameModelRect(Tree.GetBoundsRect(), ModelRect(5, 5, 11, 5)));
}

// Random inserts and deletes against a brute-force scan and Boost.Geometry's
// R-tree, in both condense modes.
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using TBoostPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using TBoostBox = bg::model::box<TBoostPoint>;
using TBoostValue = std::pair<TBoostBox, int>;

TBoostBox BoostBox(const TModelRect& R)
{
    return TBoostBox(TBoostPoint(R.Xmin, R.Ymin), TBoostPoint(R.Xmax, R.Ymax));
}

TModelRect RandomRect(std::mt19937& Random)
{
    std::uniform_real_distribution<double> At(0, 1000), Size(0, 30);
    std::uniform_int_distribution<int> Kind(0, 19);
    switch (Kind(Random)) {
    case 0:
        return ModelRect(100, 100, 110, 110); // many equal rectangles
    case 1: {
        const double X = At(Random), Y = At(Random);
        return ModelRect(X, Y, X, Y); // points
    }
    default: {
        const double X = std::round(At(Random)), Y = std::round(At(Random));
        return ModelRect(X, Y, X + std::round(Size(Random)), Y + std::round(Size(Random)));
    }
    }
}

// Condensing deletion, and rectangles declared fixed.
class RectTreeRandomTest : public ::testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    bool FullDelete() const { return std::get<0>(GetParam()); }
    bool Fixed() const { return std::get<1>(GetParam()); }
};

std::string RandomTestName(const ::testing::TestParamInfo<std::tuple<bool, bool>>& Info)
{
    return std::string(std::get<0>(Info.param) ? "Full" : "Keep") +
           (std::get<1>(Info.param) ? "Fixed" : "Moving");
}

TEST_P(RectTreeRandomTest, MatchesBruteForceAndBoost)
{
    constexpr int Pool = 4000;
    constexpr int Operations = 100000;
    std::mt19937 Random(FullDelete() ? 11 : 12);
    std::vector<TModelRect> Rects(Pool);
    std::vector<bool> Live(Pool, false);
    std::vector<int> LiveIds;
    for (TModelRect& R : Rects)
        R = RandomRect(Random);

    TBoxTree Tree(TSelfRect(), Fixed() ? srkFixed : srkMoving);
    Tree.SetFullDelete(FullDelete());
    bgi::rtree<TBoostValue, bgi::quadratic<16>> Boost;
    std::uniform_int_distribution<int> Pick(0, Pool - 1), Percent(0, 99);
    std::uniform_real_distribution<double> At(-50, 1000), Size(0, 120);

    for (int Op = 1; Op <= Operations; ++Op) {
        // Grow towards half the pool, then hover there.
        const bool Add = LiveIds.empty() || Percent(Random) < (LiveIds.size() < Pool / 2 ? 70 : 45);
        if (Add) {
            int Id = Pick(Random);
            if (Live[Id])
                continue;
            ASSERT_TRUE(Tree.Insert(&Rects[Id], tomAllowOverlay));
            Boost.insert({BoostBox(Rects[Id]), Id});
            Live[Id] = true;
            LiveIds.push_back(Id);
        } else {
            std::uniform_int_distribution<std::size_t> Which(0, LiveIds.size() - 1);
            const std::size_t Slot = Which(Random);
            const int Id = LiveIds[Slot];
            LiveIds[Slot] = LiveIds.back();
            LiveIds.pop_back();
            ASSERT_TRUE(Tree.Delete(&Rects[Id]));
            ASSERT_EQ(Boost.remove(TBoostValue{BoostBox(Rects[Id]), Id}), 1u);
            Live[Id] = false;
        }
        ASSERT_EQ(Tree.GetCount(), static_cast<int>(LiveIds.size()));

        if (Op % 50 == 0) {
            const double X = At(Random), Y = At(Random);
            const TModelRect Region = ModelRect(X, Y, X + Size(Random), Y + Size(Random));
            for (TRectInRectMode Mode : {rrmInside, rrmInsideStrong, rrmIntersect, rrmTouch}) {
                SCOPED_TRACE(static_cast<int>(Mode));
                std::vector<void*> Expected;
                for (int Id : LiveIds) {
                    if (RectInRectMode(Rects[Id], Region, Mode))
                        Expected.push_back(&Rects[Id]);
                }
                std::sort(Expected.begin(), Expected.end());
                ASSERT_EQ(Search(Tree, Region, Mode), Expected) << "operation " << Op;
                ASSERT_EQ(Tree.ExistsInRegion(Region, Mode), !Expected.empty());
                if (Mode == rrmTouch) {
                    std::vector<void*> FromBoost;
                    for (auto It = Boost.qbegin(bgi::intersects(BoostBox(Region)));
                         It != Boost.qend(); ++It)
                        FromBoost.push_back(&Rects[It->second]);
                    std::sort(FromBoost.begin(), FromBoost.end());
                    ASSERT_EQ(FromBoost, Expected) << "operation " << Op;
                }
            }
        }
        if (Op % 2000 == 0 || Op == Operations) {
            const TTreeShape Shape = Walk(Tree, FullDelete() ? RectNodeMinSplitItems : 0);
            ASSERT_FALSE(HasFatalFailure()) << "operation " << Op;
            ASSERT_EQ(Shape.Values.size(), LiveIds.size());
            for (int Id : LiveIds)
                ASSERT_EQ(Shape.Values.count(&Rects[Id]), 1u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RectTreeRandomTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()), RandomTestName);

// The search box of each entry (what a search tests first) holds the
// entry's rectangle, the child's bounds or the value's rectangle, within a
// step of its frame, whatever the magnitude: each side lies within the
// frame's reach (a frame left behind by a split or a growth would put it
// outside) or, beyond the doubles' reach of the frame, at the box's end.
// An unordered (empty) or NaN rectangle has the box beyond every step.
// Checked after any mix of insertions, deletions, splits and condensing.
void CheckEntryRects(const TRectNode* Node, int Level, int& Checked)
{
    // The frame's steps as the node documents them; a box holds them less
    // 32768.
    const auto StepX = [Node](double V) {
        return (V / 2 - Node->FrameXHalfMin) * Node->FrameXScale;
    };
    const auto StepY = [Node](double V) {
        return (V / 2 - Node->FrameYHalfMin) * Node->FrameYScale;
    };
    ASSERT_GT(Node->FrameXScale, 0);
    ASSERT_GT(Node->FrameYScale, 0);
    for (int i = 0; i < Node->ItemCount; ++i) {
        ++Checked;
        const auto* Child = static_cast<const TRectNode*>(Node->Items[i]);
        const TModelRect& Rect =
            Level == 1 ? *static_cast<const TModelRect*>(Node->Items[i]) : Child->BoundsRect;
        if (!(Rect.Xmin <= Rect.Xmax && Rect.Ymin <= Rect.Ymax)) {
            ASSERT_EQ(Node->SearchXmin[i], -32768);
            ASSERT_EQ(Node->SearchYmin[i], -32768);
            ASSERT_EQ(Node->SearchXmax[i], 32767);
            ASSERT_EQ(Node->SearchYmax[i], 32767);
        } else {
            // The box side is the step rounded outward; a finite side within
            // the frame's reach, an infinite one at the end it passed.
            const auto Low = [](int Box, double Side, double Step) {
                if (std::isinf(Side))
                    return Side < 0 ? Box == -32767 : Box == 32765;
                Box += 32768;
                return Step >= 1300 && Step <= 64100 && Box <= Step && Box + 1 > Step;
            };
            const auto High = [](int Box, double Side, double Step) {
                if (std::isinf(Side))
                    return Side < 0 ? Box == -32767 : Box == 32765;
                Box += 32768;
                return Step >= 1300 && Step <= 64100 && Box >= Step && Box - 1 < Step;
            };
            ASSERT_TRUE(Low(Node->SearchXmin[i], Rect.Xmin, StepX(Rect.Xmin))) << Rect.Xmin;
            ASSERT_TRUE(Low(Node->SearchYmin[i], Rect.Ymin, StepY(Rect.Ymin))) << Rect.Ymin;
            ASSERT_TRUE(High(Node->SearchXmax[i], Rect.Xmax, StepX(Rect.Xmax))) << Rect.Xmax;
            ASSERT_TRUE(High(Node->SearchYmax[i], Rect.Ymax, StepY(Rect.Ymax))) << Rect.Ymax;
        }
        if (Level > 1)
            CheckEntryRects(Child, Level - 1, Checked);
    }
}

TEST_P(RectTreeRandomTest, NodesKeepTheirEntriesRectangles)
{
    constexpr int Pool = 3000;
    std::mt19937 Random(FullDelete() ? 21 : 22);
    std::vector<TModelRect> Rects(Pool);
    for (TModelRect& R : Rects)
        R = RandomRect(Random);
    std::vector<bool> Live(Pool, false);
    TBoxTree Tree(TSelfRect(), Fixed() ? srkFixed : srkMoving);
    Tree.SetFullDelete(FullDelete());
    std::uniform_int_distribution<int> Pick(0, Pool - 1), Percent(0, 99);
    for (int Round = 0; Round < 40; ++Round) {
        // Batches of insertions then of deletions, so that nodes split and
        // then empty out; a search carries out each batch's queue.
        const bool Adding = Round % 4 != 3;
        for (int k = 0; k < 400; ++k) {
            const int Id = Pick(Random);
            if (Adding && !Live[Id]) {
                Tree.Insert(&Rects[Id], tomAllowOverlay);
                Live[Id] = true;
            } else if (!Adding && Live[Id]) {
                ASSERT_TRUE(Tree.Delete(&Rects[Id]));
                Live[Id] = false;
            }
        }
        Tree.GetBoundsRect(); // carries out the queue
        int Checked = 0;
        CheckEntryRects(Tree.Root(), Tree.LevelNumber(), Checked);
        ASSERT_FALSE(HasFatalFailure()) << "round " << Round;
        ASSERT_GT(Checked, 0);
    }
}

// Regions whose sides are sides of stored values, so that values touch them
// exactly, over coordinates from below float precision to beyond the float
// range: searches narrow by single-precision boxes, which must never lose a
// value at the region's edge. Values with a NaN side are stored and never
// found.
TEST(RectTree, ValuesTouchingTheRegionAreFoundAtEveryMagnitude)
{
    struct TCase {
        const char* Name;
        double Offset, Scale;
    };
    const TCase Cases[] = {
        {"tiny", 0, 1e-30},
        {"unit", 0, 1},
        {"far from the origin", 1e7, 1},
        {"float limit", 3.3e38, 1e37},
        {"beyond floats", 1e300, 1e298},
        {"negative beyond floats", -1e300, 1e298},
    };
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    for (const bool Fixed : {false, true})
        for (const TCase& C : Cases) {
            SCOPED_TRACE(C.Name);
            SCOPED_TRACE(Fixed ? "fixed rectangles" : "moving rectangles");
            std::mt19937 Random(5);
            std::uniform_real_distribution<double> At(0, 1), Size(0, 0.05);
            std::vector<TModelRect> Rects(700);
            TBoxTree Tree(TSelfRect(), Fixed ? srkFixed : srkMoving);
            for (std::size_t i = 0; i < Rects.size(); ++i) {
                const double X = C.Offset + At(Random) * C.Scale;
                const double Y = C.Offset + At(Random) * C.Scale;
                Rects[i] = i % 97 == 0 ? ModelRect(X, NaN, X, Y)
                                       : ModelRect(X, Y, X + Size(Random) * C.Scale,
                                                   Y + Size(Random) * C.Scale);
                Tree.Insert(&Rects[i], tomAllowOverlay);
            }
            ASSERT_GT(Walk(Tree).Height, 2) << C.Name;
            std::uniform_int_distribution<std::size_t> Pick(0, Rects.size() - 1);
            for (int Query = 0; Query < 200; ++Query) {
                // Each side of the region is a side of some value, on the side
                // that makes the two touch; every other region moves its sides
                // inward by the least step, so that those values miss it by a
                // hair.
                const TModelRect &A = Rects[Pick(Random)], &B = Rects[Pick(Random)];
                TModelRect Region = ModelRect(std::min(A.Xmax, B.Xmin), std::min(A.Ymax, B.Ymin),
                                              std::max(A.Xmax, B.Xmin), std::max(A.Ymax, B.Ymin));
                if (Query % 2 == 1) {
                    const double Infinity = std::numeric_limits<double>::infinity();
                    Region = {std::nextafter(Region.Xmin, Infinity),
                              std::nextafter(Region.Ymax, -Infinity),
                              std::nextafter(Region.Xmax, -Infinity),
                              std::nextafter(Region.Ymin, Infinity)};
                }
                for (TRectInRectMode Mode : {rrmInside, rrmInsideStrong, rrmIntersect, rrmTouch}) {
                    SCOPED_TRACE(static_cast<int>(Mode));
                    std::vector<void*> Expected;
                    for (TModelRect& R : Rects) {
                        if (RectInRectMode(R, Region, Mode))
                            Expected.push_back(&R);
                    }
                    std::sort(Expected.begin(), Expected.end());
                    ASSERT_EQ(Search(Tree, Region, Mode), Expected)
                        << C.Name << ", query " << Query << ", mode " << Mode;
                    ASSERT_EQ(Tree.ExistsInRegion(Region, Mode), !Expected.empty()) << C.Name;
                }
            }
            int Checked = 0;
            CheckEntryRects(Tree.Root(), Tree.LevelNumber(), Checked);
            ASSERT_FALSE(HasFatalFailure()) << C.Name;
        }
}

// -- Values that move while they are stored ----------------------------------------

// The leaf that holds each value, with its bounds.
void LeafBounds(const TRectNode* Node, int Level, std::map<void*, TModelRect>& Bounds)
{
    for (int i = 0; i < Node->ItemCount; ++i) {
        if (Level == 1)
            Bounds[Node->Items[i]] = Node->BoundsRect;
        else
            LeafBounds(static_cast<const TRectNode*>(Node->Items[i]), Level - 1, Bounds);
    }
}

// The values a search must find: those whose present rectangle stands to
// Region as Mode asks, in leaves the descent by node bounds (which keep the
// rectangles of the last insertion) reaches.
void ReachedValues(const TRectNode* Node, int Level, const TModelRect& Region, TRectInRectMode Mode,
                   const std::function<TModelRect(void*)>& RectOf, std::vector<void*>& Found)
{
    if (!ModelRectsIntersect(Node->BoundsRect, Region, true))
        return;
    for (int i = 0; i < Node->ItemCount; ++i) {
        if (Level > 1)
            ReachedValues(static_cast<const TRectNode*>(Node->Items[i]), Level - 1, Region, Mode,
                          RectOf, Found);
        else if (RectInRectMode(RectOf(Node->Items[i]), Region, Mode))
            Found.push_back(Node->Items[i]);
    }
}

// Checks every mode and ExistsInRegion over Regions against a scan of the
// values' present rectangles: of all values when none left its leaf's
// bounds (Contained), else of the values the node bounds reach.
template <class TTree>
void ExpectSearchesFindPresentRectangles(TTree& Tree, const std::vector<void*>& Values,
                                         const std::function<TModelRect(void*)>& RectOf,
                                         const std::vector<TModelRect>& Regions, bool Contained)
{
    Tree.GetBoundsRect(); // carries out the queue
    for (const TModelRect& Region : Regions) {
        for (TRectInRectMode Mode : {rrmInside, rrmInsideStrong, rrmIntersect, rrmTouch}) {
            std::vector<void*> Expected;
            if (Contained) {
                for (void* V : Values) {
                    if (RectInRectMode(RectOf(V), Region, Mode))
                        Expected.push_back(V);
                }
            } else {
                ReachedValues(Tree.Root(), Tree.LevelNumber(), Region, Mode, RectOf, Expected);
            }
            std::sort(Expected.begin(), Expected.end());
            ASSERT_EQ(Search(Tree, Region, Mode), Expected)
                << "region " << Region.Xmin << " " << Region.Ymin << " " << Region.Xmax << " "
                << Region.Ymax << ", mode " << Mode;
            ASSERT_EQ(Tree.ExistsInRegion(Region, Mode), !Expected.empty());
        }
    }
}

// Regions over the whole field, and around and at the values' present
// rectangles (so that each moved value is asked for where it is now).
std::vector<TModelRect> ProbeRegions(const std::vector<TModelRect>& Present, std::mt19937& Random)
{
    std::uniform_real_distribution<double> At(-50, 1050), Size(0, 80), Margin(0, 3);
    std::vector<TModelRect> Regions;
    for (int i = 0; i < 60; ++i) {
        const double X = At(Random), Y = At(Random);
        Regions.push_back(ModelRect(X, Y, X + Size(Random), Y + Size(Random)));
    }
    for (const TModelRect& R : Present) {
        if (!(R.Xmin <= R.Xmax && R.Ymin <= R.Ymax))
            continue;
        Regions.push_back(R);
        Regions.push_back(InflateModelRect(R, Margin(Random)));
        Regions.push_back(ModelRect(R.Xmax, R.Ymax, R.Xmax + 1, R.Ymax + 1)); // a corner
    }
    return Regions;
}

// Search boxes are rounded into each node's frame: whatever the values'
// magnitudes, spread and shapes, no value may be lost and none found that
// the exact test refuses. Generated cases across the magnitude of the
// coordinates, the shapes of the values and the size of the tree, each
// searched with regions made from the values' own sides (so that values
// touch them exactly) and random ones, in every mode, against a scan.
TEST(RectTree, SearchesMatchAScanAcrossMagnitudesShapesAndSizes)
{
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    struct TMagnitude {
        const char* Name;
        double Offset, Scale;
    };
    const TMagnitude Magnitudes[] = {
        {"subnormal", 0, 1e-310},
        {"1e-300", 0, 1e-300},
        {"unit around zero", -0.5, 1},
        {"far from the origin", 1e9, 1e-3},
        {"1e300", 1e300, 1e299},
        {"-1e300", -1e300, 1e299},
        {"the whole double range", -1e308, 1.7e308},
    };
    enum TShape { shBoxes, shPoints, shNearDuplicates, shOddSides };
    const std::pair<TShape, const char*> Shapes[] = {{shBoxes, "boxes"},
                                                     {shPoints, "points"},
                                                     {shNearDuplicates, "near duplicates"},
                                                     {shOddSides, "zeros, infinities, NaN"}};
    const int Sizes[] = {1, 17, 300, 1500};
    for (const TMagnitude& M : Magnitudes)
        for (const auto& [Shape, ShapeName] : Shapes)
            for (const int Size : Sizes)
                for (const bool Fixed : {false, true}) {
                    SCOPED_TRACE(testing::Message() << M.Name << ", " << ShapeName << ", " << Size
                                                    << (Fixed ? ", fixed" : ", moving"));
                    std::mt19937 Random(Size * 7 + Shape);
                    std::uniform_real_distribution<double> At(0, 1), Side(0, 0.02);
                    std::uniform_int_distribution<int> Pick(0, 9);
                    const auto Coord = [&](double U) { return M.Offset + U * M.Scale; };
                    std::vector<TModelRect> Rects(static_cast<std::size_t>(Size));
                    const TModelRect Base =
                        ModelRect(Coord(0.5), Coord(0.5), Coord(0.51), Coord(0.52));
                    for (TModelRect& R : Rects) {
                        const double X = At(Random), Y = At(Random);
                        switch (Shape) {
                        case shBoxes:
                            R = ModelRect(Coord(X), Coord(Y), Coord(X + Side(Random)),
                                          Coord(Y + Side(Random)));
                            break;
                        case shPoints:
                            R = ModelRect(Coord(X), Coord(Y), Coord(X), Coord(Y));
                            break;
                        case shNearDuplicates: {
                            // One box, its sides moved by a few units in
                            // the last place either way.
                            R = Base;
                            std::uniform_int_distribution<int> Ulps(-3, 3);
                            for (double* V : {&R.Xmin, &R.Ymin, &R.Xmax, &R.Ymax})
                                for (int k = Ulps(Random); k != 0; k += k > 0 ? -1 : 1)
                                    *V = std::nextafter(*V, k > 0 ? Infinity : -Infinity);
                            break;
                        }
                        case shOddSides:
                            R = ModelRect(Coord(X), Coord(Y), Coord(X + Side(Random)),
                                          Coord(Y + Side(Random)));
                            switch (Pick(Random)) {
                            case 0:
                                R.Xmin = -0.0;
                                R.Xmax = std::max(R.Xmax, 0.0);
                                break;
                            case 1:
                                R.Xmin = -Infinity;
                                break;
                            case 2:
                                R.Ymax = Infinity;
                                break;
                            case 3:
                                R = ModelRect(Coord(X), Coord(Y), Coord(X), Coord(Y));
                                break;
                            case 4:
                                R.Ymin = std::numeric_limits<double>::quiet_NaN();
                                break;
                            case 5:
                                std::swap(R.Xmin, R.Xmax); // unordered
                                break;
                            default:
                                break;
                            }
                            break;
                        }
                    }
                    TBoxTree Tree(TSelfRect(), Fixed ? srkFixed : srkMoving);
                    for (TModelRect& R : Rects)
                        Tree.Insert(&R, tomAllowOverlay);
                    Tree.GetBoundsRect(); // carries out the queue
                    const auto RectOf = [](void* V) { return *static_cast<const TModelRect*>(V); };
                    const auto IsOrdered = [](const TModelRect& R) {
                        return !(R.Xmin > R.Xmax || R.Ymin > R.Ymax);
                    };
                    std::vector<TModelRect> Regions;
                    std::uniform_int_distribution<std::size_t> Value(0, Rects.size() - 1);
                    for (int Query = 0; Query < 12; ++Query) {
                        const TModelRect &A = Rects[Value(Random)], &B = Rects[Value(Random)];
                        Regions.push_back(
                            ModelRect(std::min(A.Xmax, B.Xmin), std::min(A.Ymax, B.Ymin),
                                      std::max(A.Xmax, B.Xmin), std::max(A.Ymax, B.Ymin)));
                        Regions.push_back(A);
                        const double X = At(Random), Y = At(Random), W = At(Random) * 0.2;
                        Regions.push_back(
                            ModelRect(Coord(X), Coord(Y), Coord(X + W), Coord(Y + W)));
                    }
                    Regions.push_back(ModelRect(-Infinity, -Infinity, Infinity, Infinity));
                    for (const TModelRect& Region : Regions)
                        for (TRectInRectMode Mode :
                             {rrmInside, rrmInsideStrong, rrmIntersect, rrmTouch}) {
                            // An ordered value is found where it stands;
                            // an unordered one stands inside every region
                            // by its sides, and is found in the leaves the
                            // descent reaches.
                            std::vector<void*> Expected;
                            for (TModelRect& R : Rects) {
                                if (RectInRectMode(R, Region, Mode) && IsOrdered(R))
                                    Expected.push_back(&R);
                            }
                            std::vector<void*> Reached;
                            if (Shape == shOddSides)
                                ReachedValues(Tree.Root(), Tree.LevelNumber(), Region, Mode, RectOf,
                                              Reached);
                            for (void* V : Reached) {
                                if (!IsOrdered(*static_cast<TModelRect*>(V)))
                                    Expected.push_back(V);
                            }
                            std::sort(Expected.begin(), Expected.end());
                            ASSERT_EQ(Search(Tree, Region, Mode), Expected)
                                << "region " << Region.Xmin << " " << Region.Ymin << " "
                                << Region.Xmax << " " << Region.Ymax << ", mode " << Mode;
                            ASSERT_EQ(Tree.ExistsInRegion(Region, Mode), !Expected.empty());
                        }
                    int Checked = 0;
                    CheckEntryRects(Tree.Root(), Tree.LevelNumber(), Checked);
                    ASSERT_FALSE(HasFatalFailure());
                }
}

// A generic tree tests each value of a leaf it reaches by the rectangle the
// value has now: values that grow, shrink, move within their leaf's bounds
// or lose their rectangle without Reinsert are found where they are, never
// where they were. After Reinsert every value is found again wherever it
// went.
TEST(RectTree, SearchesTestLeafValuesByTheirPresentRectangles)
{
    struct TMove {
        const char* Name;
        // Whether the value stays within its leaf's bounds.
        bool Contained;
        // Whether the sides come the wrong way round: such a rectangle stands
        // inside every region by their comparison, so that only the leaves
        // reached find it even after Reinsert.
        bool Unordered;
        TModelRect (*Apply)(const TModelRect& Old, const TModelRect& Leaf, std::mt19937& Random);
    };
    const TMove Moves[] = {
        {"grow to the leaf's bounds", true, false,
         [](const TModelRect&, const TModelRect& Leaf, std::mt19937&) { return Leaf; }},
        {"grow beyond the leaf", false, false,
         [](const TModelRect& Old, const TModelRect&, std::mt19937&) {
             return InflateModelRect(Old, 40.0);
         }},
        {"shrink to the centre", true, false,
         [](const TModelRect& Old, const TModelRect&, std::mt19937&) {
             const double X = (Old.Xmin + Old.Xmax) / 2, Y = (Old.Ymin + Old.Ymax) / 2;
             return ModelRect(X, Y, X, Y);
         }},
        {"move within the leaf", true, false,
         [](const TModelRect& Old, const TModelRect& Leaf, std::mt19937& Random) {
             const double W = FlatRectWidth(Old), H = FlatRectHeight(Old);
             std::uniform_real_distribution<double> X(Leaf.Xmin, Leaf.Xmax - W),
                 Y(Leaf.Ymin, Leaf.Ymax - H);
             const double AtX = X(Random), AtY = Y(Random);
             return ModelRect(AtX, AtY, AtX + W, AtY + H);
         }},
        {"move far away", false, false,
         [](const TModelRect& Old, const TModelRect&, std::mt19937&) {
             return ModelRect(Old.Xmin + 5000, Old.Ymin, Old.Xmax + 5000, Old.Ymax);
         }},
        {"a NaN side", true, false,
         [](const TModelRect& Old, const TModelRect&, std::mt19937&) {
             TModelRect R = Old;
             R.Ymax = std::numeric_limits<double>::quiet_NaN();
             return R;
         }},
        {"empty", false, true,
         [](const TModelRect&, const TModelRect&, std::mt19937&) { return EmptyModelRect; }},
    };
    for (const TMove& Move : Moves) {
        SCOPED_TRACE(Move.Name);
        std::mt19937 Random(31);
        std::vector<TModelRect> Rects(600);
        for (TModelRect& R : Rects)
            R = RandomRect(Random);
        // Values that move in place.
        TBoxTree Tree(TSelfRect(), srkMoving);
        std::vector<void*> Values;
        for (TModelRect& R : Rects) {
            Tree.Insert(&R, tomAllowOverlay);
            Values.push_back(&R);
        }
        ASSERT_GT(Walk(Tree).Height, 2);
        std::map<void*, TModelRect> Leaves;
        LeafBounds(Tree.Root(), Tree.LevelNumber(), Leaves);
        std::vector<TModelRect*> Moved;
        for (std::size_t i = 0; i < Rects.size(); i += 2) {
            Rects[i] = Move.Apply(Rects[i], Leaves.at(&Rects[i]), Random);
            Moved.push_back(&Rects[i]);
        }
        const auto RectOf = [](void* V) { return *static_cast<const TModelRect*>(V); };
        ExpectSearchesFindPresentRectangles(Tree, Values, RectOf, ProbeRegions(Rects, Random),
                                            Move.Contained);
        ASSERT_FALSE(HasFatalFailure()) << Move.Name;

        for (TModelRect* R : Moved)
            Tree.Reinsert(R);
        Walk(Tree);
        ASSERT_FALSE(HasFatalFailure()) << Move.Name;
        ExpectSearchesFindPresentRectangles(Tree, Values, RectOf, ProbeRegions(Rects, Random),
                                            !Move.Unordered);
        ASSERT_FALSE(HasFatalFailure()) << Move.Name;
    }
}

TEST(PointTree, SearchesTestLeafPointsWhereTheyAreNow)
{
    std::mt19937 Random(41);
    std::uniform_real_distribution<double> At(0, 1000);
    std::vector<TModelPoint> Points(500);
    // Points that move in place.
    TPointValueTree Tree({}, srkMoving);
    std::vector<void*> Values;
    for (TModelPoint& P : Points) {
        P = {std::round(At(Random)), std::round(At(Random))};
        Tree.Insert(&P, tomAllowOverlay);
        Values.push_back(&P);
    }
    Tree.GetBoundsRect();
    std::map<void*, TModelRect> Leaves;
    LeafBounds(Tree.Root(), Tree.LevelNumber(), Leaves);
    // Within the leaf's bounds: to another place, onto a corner of the
    // bounds, or to NaN.
    for (std::size_t i = 0; i < Points.size(); i += 2) {
        const TModelRect& Leaf = Leaves.at(&Points[i]);
        std::uniform_real_distribution<double> X(Leaf.Xmin, Leaf.Xmax), Y(Leaf.Ymin, Leaf.Ymax);
        switch (i % 3) {
        case 0:
            Points[i] = {X(Random), Y(Random)};
            break;
        case 1:
            Points[i] = {Leaf.Xmax, Leaf.Ymin};
            break;
        default:
            Points[i] = {std::numeric_limits<double>::quiet_NaN(), Y(Random)};
        }
    }
    std::vector<TModelRect> Present;
    for (const TModelPoint& P : Points)
        Present.push_back(ModelPointToRect(P));
    const auto RectOf = [](void* V) {
        return ModelPointToRect(*static_cast<const TModelPoint*>(V));
    };
    ExpectSearchesFindPresentRectangles(Tree, Values, RectOf, ProbeRegions(Present, Random), true);
}

// Data sets a batch is packed from: sizes around a node's capacity and
// beyond, and degenerate ones (all equal, on a line, points, huge and tiny
// coordinates).
struct TBatchCase {
    const char* Name;
    std::vector<TModelRect> Rects;
};

std::vector<TBatchCase> BatchCases()
{
    std::mt19937 Random(31);
    const auto RandomRects = [&Random](int Count, double Offset, double Scale) {
        std::uniform_real_distribution<double> At(0, 1), Side(0, 0.02);
        std::vector<TModelRect> Rects;
        for (int i = 0; i < Count; ++i) {
            const double X = At(Random), Y = At(Random);
            Rects.push_back(ModelRect(Offset + X * Scale, Offset + Y * Scale,
                                      Offset + (X + Side(Random)) * Scale,
                                      Offset + (Y + Side(Random)) * Scale));
        }
        return Rects;
    };
    std::vector<TBatchCase> Cases;
    for (const int Size : {0, 1, 15, 16, 17, 226, 10000})
        Cases.push_back({"random", RandomRects(Size, 0, 1000)});
    Cases.push_back({"all equal", std::vector<TModelRect>(300, ModelRect(5, 5, 6, 7))});
    TBatchCase Line{"on a line", {}}, Points{"points on a diagonal", {}};
    for (int i = 0; i < 500; ++i) {
        Line.Rects.push_back(ModelRect(i * 0.5, 3, i * 0.5 + 2, 3));
        Points.Rects.push_back(ModelRect(i, i, i, i));
    }
    Cases.push_back(Line);
    Cases.push_back(Points);
    Cases.push_back({"huge coordinates", RandomRects(700, -1e300, 1.7e300)});
    Cases.push_back({"tiny coordinates", RandomRects(700, 0, 1e-300)});
    return Cases;
}

// Regions over the field of Rects: random ones, the values' own
// rectangles, regions between two values' sides (which values touch
// exactly), points, and everything.
std::vector<TModelRect> BatchRegions(const std::vector<TModelRect>& Rects, std::mt19937& Random)
{
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    std::vector<TModelRect> Regions{ModelRect(-Infinity, -Infinity, Infinity, Infinity)};
    if (Rects.empty())
        return Regions;
    TModelRect Field = EmptyModelRect;
    for (const TModelRect& R : Rects)
        Field = UnionModelRect(Field, R);
    std::uniform_real_distribution<double> U(0, 1), W(0, 0.1);
    const auto X = [&Field](double T) { return Field.Xmin + T * (Field.Xmax - Field.Xmin); };
    const auto Y = [&Field](double T) { return Field.Ymin + T * (Field.Ymax - Field.Ymin); };
    std::uniform_int_distribution<std::size_t> Value(0, Rects.size() - 1);
    // Fewer over many values, which each scan reads.
    const int Probes = Rects.size() > 1000 ? 6 : 25;
    for (int i = 0; i < Probes; ++i) {
        const double A = U(Random), B = U(Random), S = W(Random);
        Regions.push_back(ModelRect(X(A), Y(B), X(A + S), Y(B + S)));
        Regions.push_back(ModelRect(X(A), Y(B), X(A), Y(B)));
        const TModelRect &P = Rects[Value(Random)], &Q = Rects[Value(Random)];
        Regions.push_back(P);
        Regions.push_back(ModelRect(std::min(P.Xmax, Q.Xmin), std::min(P.Ymax, Q.Ymin),
                                    std::max(P.Xmax, Q.Xmin), std::max(P.Ymax, Q.Ymin)));
    }
    return Regions;
}

// Every search of Tree, in every mode, finds what a scan of Rects finds.
template <class TTree>
void ExpectScanAnswers(TTree& Tree, std::vector<TModelRect>& Rects,
                       const std::vector<TModelRect>& Regions)
{
    for (const TModelRect& Region : Regions)
        for (TRectInRectMode Mode : {rrmInside, rrmInsideStrong, rrmIntersect, rrmTouch}) {
            std::vector<void*> Expected;
            for (TModelRect& R : Rects) {
                if (RectInRectMode(R, Region, Mode))
                    Expected.push_back(&R);
            }
            std::sort(Expected.begin(), Expected.end());
            ASSERT_EQ(Search(Tree, Region, Mode), Expected)
                << "region " << Region.Xmin << " " << Region.Ymin << " " << Region.Xmax << " "
                << Region.Ymax << ", mode " << Mode;
            ASSERT_EQ(Tree.ExistsInRegion(Region, Mode), !Expected.empty());
        }
}

// A tree packed from a batch answers every search as a tree built by
// insertions and as a scan, keeps every node but the root at least as full
// as a split leaves it, and keeps its invariants through insertions and
// deletions after it.
TEST(RectTree, PackedBatchAnswersAsInsertionsAndAScan)
{
    for (TBatchCase& C : BatchCases())
        for (const bool Fixed : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << C.Name << ", " << C.Rects.size() << (Fixed ? ", fixed" : ", moving"));
            std::mt19937 Random(static_cast<unsigned>(C.Rects.size()) + 5);
            std::vector<TModelRect*> Batch;
            for (TModelRect& R : C.Rects)
                Batch.push_back(&R);
            TBoxTree Packed(TSelfRect(), Fixed ? srkFixed : srkMoving);
            Packed.InsertBatch(Batch);
            EXPECT_EQ(Packed.GetCount(), static_cast<int>(C.Rects.size()));
            const TTreeShape Shape = Walk(Packed, RectNodeMinSplitItems);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(Shape.Values.size(), C.Rects.size());
            int Checked = 0;
            CheckEntryRects(Packed.Root(), Packed.LevelNumber(), Checked);
            ASSERT_FALSE(HasFatalFailure());
            TBoxTree Inserted(TSelfRect(), Fixed ? srkFixed : srkMoving);
            for (TModelRect* R : Batch)
                Inserted.Insert(R, tomAllowOverlay);
            EXPECT_TRUE(SameModelRect(Packed.GetBoundsRect(), Inserted.GetBoundsRect()) ||
                        (IsEmptyModelRect(Packed.GetBoundsRect()) &&
                         IsEmptyModelRect(Inserted.GetBoundsRect())));
            const std::vector<TModelRect> Regions = BatchRegions(C.Rects, Random);
            ExpectScanAnswers(Packed, C.Rects, Regions);
            ASSERT_FALSE(HasFatalFailure());
            for (const TModelRect& Region : Regions)
                ASSERT_EQ(Search(Packed, Region), Search(Inserted, Region));

            // Then deletions and insertions of their own, condensing.
            Packed.SetFullDelete(true);
            std::vector<TModelRect> Extra = C.Rects;
            std::vector<TModelRect> Live;
            std::vector<void*> Kept;
            for (std::size_t i = 0; i < C.Rects.size(); ++i) {
                if (i % 3 == 0)
                    ASSERT_TRUE(Packed.Delete(&C.Rects[i]));
                else
                    Kept.push_back(&C.Rects[i]);
            }
            for (std::size_t i = 0; i < Extra.size(); i += 2) {
                ASSERT_TRUE(Packed.Insert(&Extra[i], tomAllowOverlay));
                Kept.push_back(&Extra[i]);
            }
            const TTreeShape After = Walk(Packed, RectNodeMinSplitItems);
            ASSERT_FALSE(HasFatalFailure());
            std::sort(Kept.begin(), Kept.end());
            ASSERT_TRUE(
                std::equal(After.Values.begin(), After.Values.end(), Kept.begin(), Kept.end()));
            CheckEntryRects(Packed.Root(), Packed.LevelNumber(), Checked);
            ASSERT_FALSE(HasFatalFailure());
            for (const TModelRect& Region : Regions) {
                std::vector<void*> Expected;
                for (void* V : Kept) {
                    if (RectInRectMode(*static_cast<TModelRect*>(V), Region, rrmTouch))
                        Expected.push_back(V);
                }
                ASSERT_EQ(Search(Packed, Region), Expected);
            }
        }
}

// What a batch stores: null values and repeats once, values already stored
// or queued once; into a tree that stores more than the batch holds the
// values are queued; a rectangle that cannot be had leaves the tree as it
// was.
TEST(RectTree, BatchSkipsRepeatsAndKeepsTheTreeWhenARectangleFails)
{
    std::deque<TModelRect> Rects = RowOfRects(60, true);
    std::vector<TModelRect*> All;
    for (TModelRect& R : Rects)
        All.push_back(&R);

    TBoxTree Tree;
    Tree.Insert(All[0], tomAllowOverlay); // queued
    Tree.InsertBatch(std::vector<TModelRect*>{All[0], All[1], nullptr, All[1], All[2]});
    EXPECT_EQ(Tree.GetCount(), 3);
    EXPECT_EQ(Search(Tree, Everything).size(), 3u);
    // More than the three stored: packed with them.
    Tree.InsertBatch(std::vector<TModelRect*>(All.begin() + 1, All.begin() + 40));
    EXPECT_EQ(Walk(Tree).Values.size(), 40u);
    EXPECT_GT(Tree.LevelNumber(), 1);
    // Fewer than stored: queued, as Insert queues.
    Tree.InsertBatch(std::vector<TModelRect*>(All.begin() + 38, All.begin() + 45));
    EXPECT_EQ(Tree.GetCount(), 45);
    EXPECT_EQ(Search(Tree, Everything).size(), 45u);
    Tree.Clear();
    Tree.InsertBatch(std::vector<TModelRect*>{});
    EXPECT_EQ(Tree.GetCount(), 0);
    EXPECT_EQ(Tree.Root()->ItemCount, 0);
    // Into an empty tree, repeats and null values too count once.
    Tree.InsertBatch(std::vector<TModelRect*>{All[5], nullptr, All[4], All[5], All[4], nullptr});
    EXPECT_EQ(Tree.GetCount(), 2);
    EXPECT_EQ(Walk(Tree).Values.size(), 2u);
    EXPECT_FALSE(Tree.Insert(All[4], tomAllowOverlay)) << "stored already";
    Tree.Clear();

    // A value whose rectangle raises.
    struct TFailing {
        const TModelRect* Bad;
        TModelRect operator()(const TModelRect& R) const
        {
            if (&R == Bad)
                throw Exception("no rectangle");
            return R;
        }
    };
    TRectTree<TModelRect, TFailing> Failing(TFailing{&Rects[59]}, srkFixed);
    Failing.InsertBatch(std::vector<TModelRect*>(All.begin(), All.begin() + 20));
    EXPECT_THROW(Failing.InsertBatch(std::vector<TModelRect*>(All.begin() + 20, All.end())),
                 Exception);
    EXPECT_EQ(Failing.GetCount(), 20);
    EXPECT_EQ(Search(Failing, Everything).size(), 20u);
}

// A batch that runs out of memory at any of its allocations leaves the tree
// as it was, its stored values in the same nodes and its queued values
// queued, and the batch goes through when tried again: packed into an empty
// tree, packed afresh with the values stored and queued, or queued as Insert
// queues (a batch smaller than the tree).
TEST(RectTree, ClearLeavesTheTreeAsItWasWhenItsRootCannotBeMade)
{
    std::vector<TModelRect> Rects;
    for (int i = 0; i < 200; ++i)
        Rects.push_back(ModelRect(i * 5.0, i * 3.0, i * 5.0 + 4, i * 3.0 + 2));
    TBoxTree Tree;
    for (TModelRect& Rect : Rects)
        Tree.Insert(&Rect, tomAllowOverlay);
    Tree.GetBoundsRect(); // carries out the queue
    const TTreeShape Expected = Walk(Tree);
    {
        TFailingAllocations Fail(0);
        EXPECT_THROW(Tree.Clear(), std::bad_alloc);
        ASSERT_TRUE(Fail.Failed());
    }
    EXPECT_EQ(Tree.GetCount(), 200);
    const TTreeShape Shape = Walk(Tree);
    EXPECT_EQ(Shape.Values, Expected.Values);
    EXPECT_EQ(Shape.Height, Expected.Height);
    EXPECT_EQ(Search(Tree, Everything).size(), 200u);
    Tree.Clear();
    EXPECT_EQ(Tree.GetCount(), 0);
    Tree.Insert(&Rects[0], tomAllowOverlay);
    EXPECT_EQ(Search(Tree, Everything).size(), 1u);
}

TEST(RectTree, BatchLeavesTheTreeAsItWasWhenAnAllocationFails)
{
    std::vector<TModelRect> Rects;
    std::mt19937 Random(5);
    std::uniform_real_distribution<double> At(0, 1000), Size(0, 20);
    for (int i = 0; i < 600; ++i) {
        const double X = At(Random), Y = At(Random);
        Rects.push_back(ModelRect(X, Y, X + Size(Random), Y + Size(Random)));
    }
    struct TCase {
        const char* Name;
        int Stored, Queued, Batch;
    };
    const TCase Cases[] = {{"into an empty tree", 0, 0, 300},
                           {"packed with stored and queued values", 40, 5, 300},
                           {"queued, fewer than stored", 250, 3, 60}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The tree before the batch: Stored values in the nodes (some of them
        // in the batch again), then Queued values queued.
        const auto Prepare = [&](TBoxTree& Tree) {
            for (int i = 0; i < C.Stored; ++i)
                Tree.Insert(&Rects[std::size_t(i)], tomAllowOverlay);
            Tree.GetBoundsRect(); // carries out the queue
            for (int i = 0; i < C.Queued; ++i)
                Tree.Insert(&Rects[std::size_t(C.Stored + i)], tomAllowOverlay);
        };
        std::vector<TModelRect*> Batch;
        for (int i = 0; i < C.Batch; ++i)
            Batch.push_back(&Rects[std::size_t(C.Stored / 2 + i)]);
        TBoxTree Untouched;
        Prepare(Untouched);
        const TTreeShape Expected = Walk(Untouched);
        int Failures = 0;
        for (std::int64_t Point = 0;; ++Point) {
            TBoxTree Tree;
            Prepare(Tree);
            bool Failed;
            {
                TFailingAllocations Fail(Point);
                try {
                    Tree.InsertBatch(Batch);
                } catch (const std::bad_alloc&) {
                    // Swallowed: the failure armed; what it leaves is checked below.
                }
                Failed = Fail.Failed();
            }
            if (!Failed)
                break;
            ++Failures;
            SCOPED_TRACE(Point);
            ASSERT_EQ(Tree.GetCount(), C.Stored + C.Queued);
            const TTreeShape Shape = Walk(Tree);
            ASSERT_EQ(Shape.Values, Expected.Values);
            ASSERT_EQ(Shape.Height, Expected.Height);
            ASSERT_EQ(Shape.LeafCounts, Expected.LeafCounts);
            Tree.InsertBatch(Batch);
            ASSERT_EQ(Search(Tree, Everything).size(),
                      std::size_t(std::max(C.Stored + C.Queued, C.Stored / 2 + C.Batch)));
            Walk(Tree, C.Batch > C.Stored ? RectNodeMaxItems / 2 : 0);
        }
        EXPECT_GT(Failures, 0) << "the batch allocates";
    }
}

} // namespace
} // namespace ovl::test
