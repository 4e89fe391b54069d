/*
 * Exercises the views attached to a figure set: per-figure user data blocks and the spatial index
 * behind region and nearest searches. The fixture supplies a set with five boxes in a row. Its
 * tests edit that set, or send the view a notification directly, and then query the view again, so
 * they check how it follows the set. Running numbers written into user data blocks show whether a
 * block was kept, carried along with its figure or made anew. The nearest-figure test builds its
 * own small set for each case.
 */
#include "figures/FigureView.h"

#include "figures/FigurePack.h"
#include "figures/tests/FailingAllocations.h"
#include "figures/tests/FigureSetTestSupport.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

// A user-data view that stamps each block with a running number.
class TStampingDatas : public TFiguresUserDatas {
public:
    using TFiguresUserDatas::TFiguresUserDatas;
    // Doubles as the next stamp: it is raised before being written, so the first block initialised
    // holds 1 and 0 is never a stamp.
    int Inits = 0;

protected:
    // Writes sizeof(int) bytes, so a test that obtains a block must have set a size of at least
    // that many.
    void InitUserData(TFigure&, void* Data) override
    {
        ++Inits;
        std::memcpy(Data, &Inits, sizeof Inits);
    }
};

int Stamp(void* Data)
{
    int Value = 0;
    // Copied out with memcpy because the block is raw memory with no int object promised at that
    // address.
    std::memcpy(&Value, Data, sizeof Value);
    return Value;
}

struct FigureViewTest : ::testing::Test {
    FigureViewTest()
    {
        for (int I = 0; I < 5; ++I)
            Boxes.push_back(List.AddBox(10 * I, 0, 10 * I + 2, 2));
    }

    std::vector<TFigure*> Find(const TModelRect& Region, TFigureFilterProc Filter = nullptr,
                               void* Data = nullptr)
    {
        TFigurePack Found;
        List.SpatialIndex().FindFiguresAt(Region, &Found, Filter, Data);
        std::vector<TFigure*> Result;
        for (int I = 0; I < Found.Count(); ++I)
            Result.push_back(Found.GetFigure(I));
        // Sorted by list index so that callers can compare with a fixed sequence whatever order
        // the index reports its hits in.
        std::sort(Result.begin(), Result.end(),
                  [](TFigure* A, TFigure* B) { return A->Index() < B->Index(); });
        return Result;
    }

    TBoxBase Base;
    // Bound to Base's list, so Base has to stay declared above it: members are initialised in
    // declaration order.
    TBoxList& List = Base.List();
    std::vector<TBoxFigure*> Boxes;
};

// Returning true lets a figure through, so this filter drops only the one at position 1.
bool NotSecond(TFigure* Figure, void*)
{
    return Figure->Index() != 1;
}

// -- Views in general --------------------------------------------------------------------

TEST_F(FigureViewTest, ViewNeedsASetAndOutlivesIt)
{
    try {
        TStampingDatas Orphan(nullptr);
        ADD_FAILURE();
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), SFigureViewNoSet);
    }
    auto Set = std::make_unique<TBoxList>();
    // The set may have views of its own already, so the count is compared with this starting value
    // and not with zero.
    const int Own = Set->ViewCount();
    auto View = std::make_unique<TStampingDatas>(Set.get());
    EXPECT_EQ(Set->ViewCount(), Own + 1);
    // The set goes first on purpose: the surviving view must then report a null set.
    Set.reset();
    EXPECT_EQ(View->FigureSet(), nullptr);
    View.reset(); // no access to the freed set
}

// -- User data ---------------------------------------------------------------------------

TEST_F(FigureViewTest, UserDataBlocksFollowSizeAndCoordinates)
{
    TStampingDatas Datas(&List);
    EXPECT_EQ(Datas.GetUserData(*Boxes[1]), nullptr) << "size 0";

    Datas.SetSize(8);
    void* Block = Datas.GetUserData(*Boxes[1]);
    ASSERT_NE(Block, nullptr);
    EXPECT_EQ(Datas.GetUserData(*Boxes[1]), Block);
    EXPECT_EQ(Datas.Inits, 1);

    Boxes[1]->SetBox(0, 0, 1, 1);
    EXPECT_EQ(Datas.GetUserData(*Boxes[1]), Block) << "the same block, initialised again";
    EXPECT_EQ(Datas.Inits, 2);

    // Shrinking from 8 to 4 neither moves the block nor initialises it again. That is why the
    // stamp after growing to 16 is 3: one for the first request, one after SetBox, one for the new
    // block.
    Datas.SetSize(4);
    EXPECT_EQ(Datas.GetUserData(*Boxes[1]), Block) << "shrinking keeps the blocks";
    Datas.SetSize(16);
    void* Grown = Datas.GetUserData(*Boxes[1]);
    EXPECT_EQ(Stamp(Grown), 3) << "growing drops the blocks";
    // A negative size is taken as 0.
    Datas.SetSize(-3);
    EXPECT_EQ(Datas.Size(), 0);
}

TEST_F(FigureViewTest, FigureUserDataGoesThroughTheSetsView)
{
    // There are two ways to get null: a figure that belongs to no set, and one whose set still has
    // user data size 0.
    TBoxFigure Free(nullptr);
    EXPECT_EQ(Free.UserData(), nullptr);
    EXPECT_EQ(Boxes[0]->UserData(), nullptr);
    List.UserDatas().SetSize(4);
    EXPECT_NE(Boxes[0]->UserData(), nullptr);
}

// -- Per-figure entries across the set's notifications ---------------------------------------

struct TEntryCase {
    const char* Name;
    std::function<void(TBoxList&)> Edit;
    // Each string is the figure's original position, and an empty one stands for a figure added by
    // the edit. After Move(0, 3) the list reads 1, 2, 3, 0, 4.
    std::vector<std::string> Attrs; // by position afterwards
    int FreshBlock = -1;            // a figure whose block was made anew
};

TEST_F(FigureViewTest, EntriesFollowEveryNotification)
{
    const TEntryCase Cases[] = {
        {"add", [](TBoxList& L) { L.AddBox(0, 0, 1, 1); }, {"0", "1", "2", "3", "4", ""}},
        {"move", [](TBoxList& L) { L.Move(0, 3); }, {"1", "2", "3", "0", "4"}},
        {"exchange", [](TBoxList& L) { L.Exchange(1, 4); }, {"0", "4", "2", "3", "1"}},
        {"remove", [](TBoxList& L) { L.Delete(2); }, {"0", "1", "3", "4"}},
        {"remove and undo",
         [](TBoxList& L) {
             // Undo brings the figure back with its attributes but not its old block, so position
             // 2 is expected to carry a stamp above the five given out during setup.
             L.Delete(2);
             L.GetUndoManager()->Undo(1);
         },
         {"0", "1", "2", "3", "4"},
         2},
        {"insert",
         [](TBoxList& L) { L.Insert(1, new TBoxFigure(nullptr)); },
         {"0", "", "1", "2", "3", "4"}},
        {"marked",
         [](TBoxList& L) {
             L.GetItem(1)->SetMarkedForDeletion(true);
             L.GetItem(4)->SetMarkedForDeletion(true);
             L.DeleteMarkedFigures();
         },
         {"0", "2", "3"}},
        {"clear and add",
         [](TBoxList& L) {
             L.SetLoading(true);
             L.Clear();
             L.SetLoading(false);
             L.AddBox(0, 0, 1, 1);
         },
         {""}},
    };
    for (const TEntryCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Each case gets its own base, so one edit can't disturb the next.
        TBoxBase Own;
        TBoxList& L = Own.List();
        L.SetSupportAttrs(true);
        TStampingDatas Datas(&L);
        // The size must be set before the blocks are requested below, since a view of size 0
        // returns null and nothing would be stamped.
        Datas.SetSize(4);
        for (int I = 0; I < 5; ++I) {
            L.AddBox(I, I, I + 1, I + 1)->SetFigureAttrs(std::to_string(I));
            Datas.GetUserData(*L.GetItem(I)); // stamps I + 1
        }
        Case.Edit(L);
        // Stops the test on a wrong count, because the loop below indexes Attrs by list position.
        ASSERT_EQ(L.Count(), static_cast<int>(Case.Attrs.size()));
        for (int I = 0; I < L.Count(); ++I) {
            EXPECT_EQ(L.GetItem(I)->GetFigureAttrs(), Case.Attrs[I]) << I;
            // The block of a figure moves with it, as its attributes do.
            void* Block = Datas.GetUserData(*L.GetItem(I));
            if (I == Case.FreshBlock) {
                EXPECT_GT(Stamp(Block), 5) << I;
            } else if (!Case.Attrs[I].empty()) {
                // The figure with attribute "3" was stamped 4 during setup and must still show 4
                // wherever the edit has put it.
                EXPECT_EQ(Stamp(Block), std::stoi(Case.Attrs[I]) + 1) << I;
            }
        }
    }
}

// -- Spatial index ---------------------------------------------------------------------------

TEST_F(FigureViewTest, IndexBuildsLazilyAndStaysCurrent)
{
    EXPECT_EQ(Find(ModelRect(9, 0, 21, 1)), (std::vector<TFigure*>{Boxes[1], Boxes[2]}));
    TBoxFigure* Late = List.AddBox(100, 100, 101, 101);
    EXPECT_EQ(Find(ModelRect(100, 100, 100, 100)), (std::vector<TFigure*>{Late}));
    // A moved box must vanish from its old place and be found at the new one, here touched only at
    // its corner (200, 200).
    Boxes[0]->SetBox(200, 200, 201, 201);
    EXPECT_TRUE(Find(ModelRect(0, 0, 2, 2)).empty());
    EXPECT_EQ(Find(ModelRect(199, 199, 200, 200)), (std::vector<TFigure*>{Boxes[0]}));
    List.Delete(Late->Index());
    EXPECT_TRUE(Find(ModelRect(100, 100, 100, 100)).empty());
    // With box 0 moved away, the smallest x is box 1's 10, and the largest is 201 from box 0's new
    // place.
    const TModelRect B = List.SpatialIndex().Bounds();
    EXPECT_EQ(B.Xmin, 10);
    EXPECT_EQ(B.Xmax, 201);
}

// Memory that runs out while the index is built or updated, at any of its
// allocations, fails that one call: the next search finds every figure.
TEST_F(FigureViewTest, IndexThatFailsToBuildOrUpdateRebuildsAtTheNextSearch)
{
    // Brings the set to 40 boxes, the last ending at x 392, so the region All covers them all.
    for (int I = 5; I < 40; ++I)
        Boxes.push_back(List.AddBox(10 * I, 0, 10 * I + 2, 2));
    const TModelRect All = ModelRect(-1, -1, 1000, 3);
    const std::vector<TFigure*> Every(Boxes.begin(), Boxes.end());
    TFiguresSpatialIndex& Index = List.SpatialIndex();
    // Each step fails at one allocation after another until one goes
    // through; Invalidate, Delete or Add prepare it.
    struct TStep {
        const char* Name;
        std::function<void()> Prepare, Run;
    };
    // The two update steps search first, so that an index has been built when the notification
    // arrives. "figure added" takes box 7 out of the index only; it stays in the list, so the
    // expected result is the full set in all three steps.
    const TStep Steps[] = {
        {"rebuild", [&] { Index.Invalidate(); }, [&] { Find(All); }},
        {"figure added", [&] { Find(All), Index.FigureDeleted(*Boxes[7]); },
         [&] { Index.FigureAdded(*Boxes[7]); }},
        {"figure changed", [&] { Find(All); }, [&] { Index.FigureChanged(*Boxes[9]); }}};
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.Name);
        int Failures = 0;
        for (std::int64_t Point = 0;; ++Point) {
            Step.Prepare();
            bool Failed;
            {
                // Armed only after Prepare, so its allocations aren't counted, and confined to
                // this block so that the checking search runs after it is gone.
                TFailingAllocations Fail(Point);
                try {
                    Step.Run();
                } catch (const std::bad_alloc&) {
                    // Swallowed: the failure armed; what it leaves is checked below.
                }
                // Asks the guard instead of relying on the catch, so a failure handled inside the
                // call counts too.
                Failed = Fail.Failed();
            }
            ASSERT_EQ(Find(All), Every) << "failing at allocation " << Point;
            if (!Failed)
                break;
            ++Failures;
        }
        // Guards against an empty pass: a step that never met a failing allocation would prove
        // nothing.
        EXPECT_GT(Failures, 0);
    }
}

TEST_F(FigureViewTest, RegionSearchCountsTouchingFiguresAndFilters)
{
    // The edges of boxes 1 and 2 are met exactly.
    EXPECT_EQ(Find(ModelRect(12, 2, 20, 5)), (std::vector<TFigure*>{Boxes[1], Boxes[2]}));
    EXPECT_EQ(Find(ModelRect(12, 2, 20, 5), &NotSecond), (std::vector<TFigure*>{Boxes[2]}));
    TFigurePack Found;
    List.SpatialIndex().FindFiguresAt(TModelPoint{21, 1}, &Found, nullptr, nullptr);
    EXPECT_EQ(Found.Count(), 1);
    // A null pack is accepted; the call only has to return.
    List.SpatialIndex().FindFiguresAt(TModelPoint{21, 1}, nullptr, nullptr, nullptr);
}

struct TNearestCase {
    const char* Name;
    std::vector<TModelRect> Boxes;
    TModelPoint Position;
    double MaxDistance;
    bool Filtered;
    int Expected; // index, -1 for none
};

TEST(FiguresSpatialIndex, FindsTheNearestFigure)
{
    const TModelRect Dot = ModelRect(5, 5, 5, 5);
    // Distance runs to the nearest part of a box and is 0 inside it. In "spread", (9, 0.5) lies 1
    // from box 1 and 8 from box 0, so filtering out box 1 yields box 0. In "inside a large one",
    // (70, 70) is 30 from the nearest edge of box 0, yet that box is found with a reach of 1.
    const TNearestCase Cases[] = {
        {"one far figure", {ModelRect(100, 100, 101, 101)}, {0, 0}, 10, false, -1},
        {"one near figure", {ModelRect(3, 0, 4, 1)}, {0, 0}, 10, false, 0},
        {"one filtered figure", {ModelRect(3, 0, 4, 1)}, {0, 0}, 10, true, -1},
        {"all at one point", {Dot, Dot, Dot}, {5, 5}, 1, false, 2},
        {"all at one point, filtered", {ModelRect(5, 5, 5, 5), Dot}, {5, 5}, 1, true, 0},
        {"spread",
         {ModelRect(0, 0, 1, 1), ModelRect(10, 0, 11, 1), ModelRect(50, 50, 51, 51)},
         {9, 0.5},
         100,
         false,
         1},
        {"spread, nearest filtered",
         {ModelRect(0, 0, 1, 1), ModelRect(10, 0, 11, 1), ModelRect(50, 50, 51, 51)},
         {9, 0.5},
         100,
         true,
         0},
        {"spread, out of reach",
         {ModelRect(0, 0, 1, 1), ModelRect(10, 0, 11, 1)},
         {30, 30},
         5,
         false,
         -1},
        {"inside a large one",
         {ModelRect(0, 0, 100, 100), ModelRect(40, 40, 41, 41)},
         {70, 70},
         1,
         false,
         0},
    };
    for (const TNearestCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TBoxList L;
        std::vector<TFigure*> Figures;
        for (const TModelRect& R : Case.Boxes)
            Figures.push_back(L.AddBox(R.Xmin, R.Ymin, R.Xmax, R.Ymax));
        // The filter refuses the figure at position 1, or the only one.
        auto Filter = [](TFigure* F, void*) {
            return F->Index() != 1 && F->FigureSet()->Count() > 1;
        };
        // The plus sign turns the captureless lambda into a function pointer, which the
        // conditional needs to find a common type with nullptr.
        TFigure* Found = L.SpatialIndex().FindNearestFigureAt(
            Case.Position, Case.MaxDistance, Case.Filtered ? +Filter : nullptr, nullptr);
        if (Case.Expected < 0) {
            EXPECT_EQ(Found, nullptr);
        } else if (Case.Name == std::string("all at one point")) {
            // Among equal distances the figure with the highest address is expected, so the check
            // doesn't depend on where the allocator placed the three.
            EXPECT_EQ(Found, std::max({Figures[0], Figures[1], Figures[2]}))
                << "the later candidate wins a tie";
        } else {
            EXPECT_EQ(Found, Figures[Case.Expected]);
        }
    }
}

} // namespace
} // namespace ovl::test
