#include "triangulation/kernel/TrnElementPool.h"

#include "figures/UndoManager.h"
#include "platform/automation/TwinSlot.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnModelArena.h"
#include "triangulation/tests/TrnFileSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace ovl::test {

TEST(TrnElementPool, HandsOutDistinctSlotsAndTakesThemBack)
{
    TTrnElementPool Pool(sizeof(TTrnTriangle));
    std::set<void*> Slots;
    for (int i = 0; i < 20000; ++i) // more than one block
        Slots.insert(Pool.Allocate());
    EXPECT_EQ(Slots.size(), 20000u);
    for (void* Slot : Slots)
        EXPECT_TRUE(Pool.Owns(Slot));
    int Local = 0;
    EXPECT_FALSE(Pool.Owns(&Local));
    void* Freed = *Slots.begin();
    Pool.Release(Freed);
    EXPECT_EQ(Pool.Allocate(), Freed);
    Pool.Clear();
    EXPECT_FALSE(Pool.Owns(Freed));
}

TEST(TrnElementPool, ReserveHandsOutTheRestOfTheOldBlockFirst)
{
    TTrnElementPool Pool(sizeof(TTrnNode));
    void* First = Pool.Allocate();
    Pool.Reserve(100000);
    std::set<void*> Slots{First};
    for (int i = 0; i < 100000 + 8191; ++i)
        Slots.insert(Pool.Allocate());
    // The old block's 8191 slots and the reserved ones, none twice.
    EXPECT_EQ(Slots.size(), 100000u + 8192u);
}

TEST(TrnElementPool, ClearKeepsTheLargestBlockForAReserveThatFits)
{
    TTrnElementPool Pool(sizeof(TTrnNode));
    Pool.Reserve(1000);
    void* Small = Pool.Allocate();
    Pool.Clear(true);
    EXPECT_FALSE(Pool.Owns(Small));
    Pool.Reserve(2000); // too many for the spare: fresh memory
    void* Large = Pool.Allocate();
    EXPECT_NE(Large, Small);
    Pool.Clear(true); // the larger block is kept
    Pool.Reserve(1500);
    EXPECT_EQ(Pool.Allocate(), Large);
    // A spare more than twice too large goes instead of holding memory for
    // a small model.
    Pool.Clear(true);
    Pool.Reserve(900);
    // Slot 1500 of the spare lies beyond any block of 900 slots, even one
    // that the heap puts where the spare was.
    EXPECT_FALSE(Pool.Owns(static_cast<std::byte*>(Large) + 1500 * Pool.SlotSize()));
}

// A run lies in a row of one block and leaves slots given back before for
// Allocate.
TEST(TrnElementPool, RunsLieInARowAndLeaveFreedSlots)
{
    TTrnElementPool Pool(sizeof(TTrnNode));
    void* Freed = Pool.Allocate();
    Pool.Release(Freed);
    std::byte* Run = Pool.TakeRun(20000); // more than the first block holds
    std::set<void*> Slots;
    for (std::size_t i = 0; i < 20000; ++i) {
        std::byte* Slot = Run + i * Pool.SlotSize();
        EXPECT_TRUE(Pool.Owns(Slot));
        Slots.insert(Slot);
    }
    EXPECT_FALSE(Slots.count(Freed));
    // The slot given back, with the rest of the first block, is for
    // Allocate.
    bool FreedAgain = false;
    for (int i = 0; i < 8192 && !FreedAgain; ++i) {
        void* Slot = Pool.Allocate();
        EXPECT_FALSE(Slots.count(Slot));
        FreedAgain = Slot == Freed;
    }
    EXPECT_TRUE(FreedAgain);
    EXPECT_EQ(Pool.TakeRun(0), nullptr);
}

// The room reserved for a run is where the run starts, whether it is the
// rest of the last block or a block of its own, and a smaller run takes it
// too; its bytes are the caller's until then.
TEST(TrnElementPool, ReservedRoomIsWhereTheNextRunStarts)
{
    TTrnElementPool Pool(sizeof(TTrnTriangle));
    static_cast<void>(Pool.Allocate());
    for (const std::size_t Count : {std::size_t(100), std::size_t(50000)}) {
        SCOPED_TRACE(Count);
        std::byte* Room = Pool.ReserveRun(Count);
        ASSERT_TRUE(Room);
        EXPECT_TRUE(Pool.Owns(Room));
        EXPECT_TRUE(Pool.Owns(Room + Count * Pool.SlotSize() - 1));
        std::memset(Room, 0xA5, Count * Pool.SlotSize());
        EXPECT_EQ(Pool.ReserveRun(Count), Room);
        EXPECT_EQ(Pool.TakeRun(Count - 1), Room);
    }
    EXPECT_EQ(Pool.ReserveRun(0), nullptr);
}

// A pool in an arena hands out its slots in a row within a segment and
// opens a segment at least as large as all before when one is full, so that
// the address space it holds stays within twice what it fills; cleared, it
// starts over in the segment it keeps, or in none. Nodes and triangles alike,
// each kind in windows of its own size.
TEST(TrnElementPool, AnArenaGrowsBySegmentsInProportion)
{
    const struct {
        const char* Name;
        std::size_t Kind, SlotSize;
    } Kinds[] = {{"triangles", TTrnModelArena::TriangleKind, sizeof(TTrnTriangle)},
                 {"nodes", TTrnModelArena::NodeKind, sizeof(TTrnNode)}};
    for (const auto& k : Kinds) {
        SCOPED_TRACE(k.Name);
        auto Arena = std::make_shared<TTrnModelArena>();
        TTrnElementPool Pool(k.SlotSize, Arena, k.Kind);
        const std::size_t Page = TTrnModelArena::PageSize();
        // A small model takes the page of the segment's head, not a huge one.
        Pool.Reserve(1);
        EXPECT_EQ(Arena->Committed(), Page);
        for (const bool KeepSpare : {true, false}) {
            SCOPED_TRACE(KeepSpare);
            std::vector<std::byte*> Slots;
            for (std::size_t Made = 0; Made < 20000; ++Made) {
                auto* Slot = static_cast<std::byte*>(Pool.Allocate());
                std::memset(Slot, 0xA5, Pool.SlotSize()); // the page is usable
                ASSERT_TRUE(Pool.Owns(Slot));
                Slots.push_back(Slot);
            }
            const std::size_t Filled = Slots.size() * Pool.SlotSize();
            EXPECT_LE(Arena->Reserved(), 2 * Filled + 4 * TTrnModelArena::CommitStep);
            EXPECT_GE(Arena->Committed(), Filled);
            // Every slot finds its arena by its address and reads back
            // through its number, as a link does; a byte inside a slot has
            // no number.
            const bool Nodes = k.Kind == TTrnModelArena::NodeKind;
            const auto Find = [&](const std::byte* P, std::uint32_t& Number) {
                return Nodes ? Arena->FindSlot<sizeof(TTrnNode)>(k.Kind, P, Number)
                             : Arena->FindSlot<sizeof(TTrnTriangle)>(k.Kind, P, Number);
            };
            for (std::byte* Slot : Slots) {
                ASSERT_EQ(Nodes ? &TTrnModelArena::Of<TTrnModelArena::NodeKind>(Slot)
                                : &TTrnModelArena::Of<TTrnModelArena::TriangleKind>(Slot),
                          Arena.get());
                std::uint32_t Number = 0;
                ASSERT_TRUE(Find(Slot, Number));
                ASSERT_EQ(Arena->SegmentSlots(k.Kind, Number >> TTrnModelArena::IndexBits) +
                              (Number & TTrnModelArena::IndexMask) * Pool.SlotSize(),
                          Slot);
                if (Nodes)
                    continue;
                using TLinks = decltype(TTrnTriangle::T);
                Number = TLinks::SlotNumberIn(Slots.front(), reinterpret_cast<TTrnTriangle*>(Slot));
                ASSERT_EQ(reinterpret_cast<std::byte*>(TLinks::SlotAt(Slots.back(), Number)), Slot);
            }
            std::uint32_t Missed = 0;
            EXPECT_FALSE(Find(Slots.front() + 8, Missed));
            if (!Nodes)
                EXPECT_THROW(decltype(TTrnTriangle::T)::SlotNumberIn(
                                 Slots.front(), reinterpret_cast<TTrnTriangle*>(Slots.front() + 8)),
                             ETrnInternalError);
            Pool.Clear(KeepSpare);
            EXPECT_EQ(Arena->Committed() > 0, KeepSpare);
            std::byte* Run = Pool.TakeRun(1000);
            EXPECT_TRUE(Pool.Owns(Run + 999 * Pool.SlotSize()));
            Pool.Clear(KeepSpare);
        }
        // Pages beyond the last slot handed out go back, the others stay.
        Pool.Reserve(50000);
        std::byte* One = Pool.TakeRun(1);
        Pool.ReleaseSpare();
        std::memset(One, 0xA5, Pool.SlotSize());
        EXPECT_EQ(Arena->Committed(), Page);
        // More than a segment numbers at once is refused with the limits
        // named.
        const std::size_t Most = TTrnModelArena::MaxSegmentSlots(k.Kind, Pool.SlotSize());
        try {
            Pool.TakeRun(Most + 1);
            ADD_FAILURE() << "a run past the limit was taken";
        } catch (const ETrnModelTooLarge& E) {
            EXPECT_NE(std::string(E.what()).find(std::to_string(Most)), std::string::npos)
                << E.what();
        }
    }
    // A node segment holds the nodes of as many points as a triangle
    // segment holds the triangles of (two per point): nodes do not make a
    // build smaller than the triangles allow.
    EXPECT_GE(2 * TTrnModelArena::MaxSegmentSlots(TTrnModelArena::NodeKind, sizeof(TTrnNode)),
              TTrnModelArena::MaxSegmentSlots(TTrnModelArena::TriangleKind, sizeof(TTrnTriangle)));
}

// Shared slots stay while any element made in their block lives, whether
// the maker went first or not; the sanitizers see a block used after it
// went, or one that never goes.
TEST(TrnSharedSlots, BlocksGoWithTheirLastSlot)
{
    const std::size_t PerBlock = TTrnSharedSlots::SlotsPerBlock(sizeof(TTrnNode));
    std::vector<void*> Slots;
    {
        TTrnSharedSlots Maker(sizeof(TTrnNode));
        for (std::size_t i = 0; i < PerBlock + 10; ++i) // two blocks
            Slots.push_back(Maker.Allocate());
        EXPECT_EQ(std::set<void*>(Slots.begin(), Slots.end()).size(), Slots.size());
        // Every slot of the first block given back while the maker fills the
        // second: the first goes.
        for (std::size_t i = 0; i < PerBlock; ++i)
            TTrnSharedSlots::Release(Slots[i]);
    }
    // The maker went; the second block stays for its slots.
    for (std::size_t i = PerBlock; i < Slots.size(); ++i)
        std::memset(Slots[i], 0xA5, sizeof(TTrnNode));
    for (std::size_t i = PerBlock; i < Slots.size(); ++i)
        TTrnSharedSlots::Release(Slots[i]);
}

namespace {

// A triangulation with recording undo and a node, a rib and a triangle in
// its model sets; the sets are made writable as a build makes them.
class TrnElementPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Trn.SetOwnUndoManager(true);
        for (TTrnNode*& N : Nodes)
            N = &Trn.NewNode();
        Rib = &Trn.NewRib();
        Rib->P = {Nodes[0], Nodes[1]};
        Triangle = &Trn.NewTriangle();
        Triangle->P = {Nodes[0], Nodes[1], Nodes[2]};
        Triangle->R[2] = Rib;
    }

    TTriangulation Trn{nullptr};
    TTrnNode* Nodes[3]{};
    TTrnRib* Rib = nullptr;
    TTrnTriangle* Triangle = nullptr;
};

} // namespace

// Every way an element can go; the sanitizers see a slot freed twice or a
// pool's slot given to the heap.
TEST_F(TrnElementPoolTest, ElementsGoEveryWay)
{
    // Through the model's own deletion, and back into use.
    const void* RibSlot = Rib;
    Triangle->R[2] = nullptr;
    Trn.DeleteRib(*Rib);
    EXPECT_EQ(static_cast<const void*>(&Trn.NewRib()), RibSlot); // the slot serves again
    // Removed by a user from a writable model set while undo records: freed
    // at once, since a model element never waits in an undo record.
    TTriangleSet& Triangles = Trn.GetTriangles();
    Triangles.SetReadOnly(false);
    ASSERT_TRUE(Trn.GetUndoManager()->GetEnabled());
    Triangle->Delete();
    EXPECT_EQ(Triangles.Count(), 0);
    // An element freed directly, not through its set, leaves the set.
    delete Nodes[2];
    EXPECT_EQ(Trn.GetNodes().Count(), 2);
    // A figure from the heap in a model set goes back to the heap.
    Trn.GetNodes().SetReadOnly(false);
    Trn.GetNodes().Add();
    EXPECT_EQ(Trn.GetNodes().Count(), 3);
    // The rest with the model.
    Trn.Reset();
    EXPECT_EQ(Trn.GetNodes().Count(), 0);
    TTrnNode& Fresh = Trn.NewNode();
    EXPECT_EQ(Trn.GetNodes().NodeAt(0), &Fresh);
}

// A triangle links only nodes and triangles of its own model: any other
// link would name a slot of its own model instead, so it raises and the
// link stays as it was.
TEST_F(TrnElementPoolTest, LinksOutsideTheModelRaise)
{
    TTriangulation Other(nullptr);
    TTrnNode Free(nullptr);
    TTrnNode& Foreign = Other.NewNode();
    TTrnTriangle& ForeignTriangle = Other.NewTriangle();
    Trn.GetNodes().SetReadOnly(false);
    Trn.GetNodes().Add(); // a node of the set, but from the heap
    TTrnFigure* Heap = dynamic_cast<TTrnFigure*>(Trn.GetNodes().GetItem(3));
    ASSERT_NE(Heap, nullptr);
    const struct {
        const char* Name;
        TTrnNode* Node;
    } Cases[] = {
        {"free", &Free}, {"other model", &Foreign}, {"heap", static_cast<TTrnNode*>(Heap)}};
    const TTrnNodeTriple Corners{Nodes[0], Nodes[1], Nodes[2]};
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_THROW(Triangle->P[1] = c.Node, ETrnInternalError);
        // All three or none.
        EXPECT_THROW((Triangle->P = {Nodes[2], c.Node, Nodes[0]}), ETrnInternalError);
        EXPECT_EQ(TTrnNodeTriple(Triangle->P), Corners);
    }
    EXPECT_THROW(Triangle->T[0] = &ForeignTriangle, ETrnInternalError);
    EXPECT_EQ(std::as_const(*Triangle).T[0], nullptr);
    // Elements of no model side by side in one buffer, so in one window of
    // the arena's size, at every offset a slot can miss by: a link either
    // raises or reads back as the node it was given, never as another.
    constexpr std::size_t Step = sizeof(TTrnNode) + alignof(TTrnNode);
    constexpr int Count = int(sizeof(TTrnNode) / alignof(TTrnNode));
    alignas(TTrnTriangle) std::byte Buffer[sizeof(TTrnTriangle) + Count * Step];
    auto* Loose = new (Buffer) TTrnTriangle(nullptr);
    for (int i = 0; i < Count; ++i) {
        auto* Node = new (Buffer + sizeof(TTrnTriangle) + std::size_t(i) * Step) TTrnNode(nullptr);
        bool Raised = false;
        try {
            Loose->P[0] = Node;
        } catch (const ETrnInternalError&) {
            // Refusing the link is one of the two sound answers.
            Raised = true;
        }
        EXPECT_TRUE(Raised || Loose->P[0] == Node) << i;
        std::destroy_at(Node);
    }
    std::destroy_at(Loose);
    // Its own model's elements link as ever.
    TTrnTriangle& Next = Trn.NewTriangle();
    Triangle->T[0] = &Next;
    TTrnNode& Fresh = Trn.NewNode();
    Next.P = {Nodes[2], Nodes[1], &Fresh};
    EXPECT_EQ(std::as_const(*Triangle).T[0], &Next);
    EXPECT_EQ(TTrnNodeTriple(Next.P), (TTrnNodeTriple{Nodes[2], Nodes[1], &Fresh}));
}

// Ribs and regions live by the triangle's slot in its arena: each triangle
// reads its own across the arena's segments, a slot made again starts with
// none, and a triangle outside any arena refuses them as it refuses links.
TEST_F(TrnElementPoolTest, RibsAndRegionsFollowTheirTriangle)
{
    Trn.GetRibs().SetReadOnly(false);
    TTrnNode& Region = Trn.NewNode(); // any element serves as a region here
    // Enough triangles one by one for the pool to add segments.
    constexpr int Count = 70'000;
    std::vector<TTrnTriangle*> Made;
    for (int i = 0; i < Count; ++i)
        Made.push_back(&Trn.NewTriangle());
    const auto RibsOf = [&](int i) {
        return i % 7 == 0 ? TTrnRibTriple{nullptr, Rib, nullptr} : TTrnRibTriple{};
    };
    const auto RegionsOf = [](int i) { return i % 3 == 0 ? 1 : 0; };
    for (int i = 0; i < Count; ++i) {
        Made[i]->R = RibsOf(i);
        if (RegionsOf(i))
            Made[i]->AddRegion(&Region);
    }
    for (int i = Count; i-- > 0;) {
        ASSERT_EQ(Made[i]->R.Triple(), RibsOf(i)) << i;
        ASSERT_EQ(Made[i]->RegionCount(), RegionsOf(i)) << i;
    }
    // Slots given back and made again hold nothing of their former triangle.
    Trn.GetTriangles().SetReadOnly(false);
    for (int i = 0; i < 21; ++i)
        Made[i]->Delete();
    for (int i = 0; i < 21; ++i) {
        TTrnTriangle& Again = Trn.NewTriangle();
        EXPECT_EQ(Again.R.Triple(), TTrnRibTriple{});
        EXPECT_EQ(Again.RegionCount(), 0);
    }
    EXPECT_EQ(Made[21]->R.Triple(), RibsOf(21));
    EXPECT_EQ(Made[21]->RegionCount(), RegionsOf(21));
    TTrnTriangle Free(nullptr);
    EXPECT_THROW(Free.R[0] = Rib, ETrnInternalError);
    EXPECT_THROW(Free.AddRegion(&Region), ETrnInternalError);
    Free.R = TTrnRibTriple{}; // nothing to hold: no error
    EXPECT_EQ(Free.R.Triple(), TTrnRibTriple{});
    EXPECT_EQ(Free.RegionCount(), 0);
}

// A node's duplicate link and height error live by its slot in its arena as
// a triangle's ribs do: each node reads its own across the arena's segments
// (errors of every sign and size), a slot made again starts with none, and
// a node outside any arena refuses them, as it refuses links to nodes of
// another model.
TEST_F(TrnElementPoolTest, DuplicatesAndHeightErrorsFollowTheirNode)
{
    // Enough nodes one by one for the pool to add segments.
    constexpr int Count = 70'000;
    std::vector<TTrnNode*> Made;
    for (int i = 0; i < Count; ++i)
        Made.push_back(&Trn.NewNode());
    constexpr std::int32_t Extremes[] = {std::numeric_limits<std::int32_t>::min(), -1, 1,
                                         std::numeric_limits<std::int32_t>::max()};
    const auto ErrorOf = [&](int i) { return i % 5 == 0 ? Extremes[i / 5 % 4] : 0; };
    // From the first segments to the last and back.
    const auto DuplicateOf = [&](int i) {
        return i % 3 == 0 ? nullptr : Made[std::size_t(i) * 7919 % Count];
    };
    for (int i = 0; i < Count; ++i) {
        Made[i]->FZError = ErrorOf(i);
        Made[i]->FDuplicate = DuplicateOf(i);
    }
    for (int i = Count; i-- > 0;) {
        ASSERT_EQ(std::int32_t(Made[i]->FZError), ErrorOf(i)) << i;
        ASSERT_EQ(Made[i]->FDuplicate, DuplicateOf(i)) << i;
    }
    // One link copied from another names the same node; an error set to 0
    // reads 0.
    Made[0]->FDuplicate = Made[1]->FDuplicate;
    Made[0]->FZError = Made[5]->FZError;
    EXPECT_EQ(Made[0]->FDuplicate, DuplicateOf(1));
    EXPECT_EQ(std::int32_t(Made[0]->FZError), ErrorOf(5));
    Made[0]->FZError = 0;
    EXPECT_EQ(std::int32_t(Made[0]->FZError), 0);
    // Slots given back and made again hold nothing of their former node.
    Trn.GetNodes().SetReadOnly(false);
    for (int i = 0; i < 21; ++i)
        Made[i]->Delete();
    for (int i = 0; i < 21; ++i) {
        TTrnNode& Again = Trn.NewNode();
        EXPECT_EQ(std::int32_t(Again.FZError), 0);
        EXPECT_EQ(Again.FDuplicate, nullptr);
    }
    EXPECT_EQ(std::int32_t(Made[25]->FZError), ErrorOf(25));
    // Outside any arena, or to a node of another: refused, the link as it
    // was.
    TTriangulation Other(nullptr);
    TTrnNode Free(nullptr);
    TTrnNode& Foreign = Other.NewNode();
    EXPECT_THROW(Free.FZError = 3, ETrnInternalError);
    EXPECT_THROW(Free.FDuplicate = Made[30], ETrnInternalError);
    EXPECT_THROW(Made[30]->FDuplicate = &Foreign, ETrnInternalError);
    EXPECT_THROW(Made[30]->FDuplicate = &Free, ETrnInternalError);
    EXPECT_EQ(Made[30]->FDuplicate, DuplicateOf(30));
    Free.FZError = 0; // nothing to hold: no error
    Free.FDuplicate = nullptr;
    EXPECT_EQ(std::int32_t(Free.FZError), 0);
    EXPECT_EQ(Free.FDuplicate, nullptr);
}

// A large model frees its elements on several threads; those with twins to
// tell or a data object go on the thread that frees the model.
TEST(TrnFigureSets, SideRecordsGoOnTheFreeingThread)
{
    struct TLink final : TTwinLink {
        IUnknown* Twin() override { return nullptr; }
        void ObjectGone() noexcept override { Thread = std::this_thread::get_id(); }
        std::thread::id Thread;
    };
    struct TData : TObject {
        explicit TData(std::thread::id& Thread) : FThread(Thread) {}
        ~TData() override { FThread = std::this_thread::get_id(); }

    private:
        std::thread::id& FThread;
    };
    constexpr int Count = 200'000; // several ranges of elements
    constexpr int Every = 9973;
    std::vector<TLink> Links(Count / Every + 1);
    std::vector<std::thread::id> DataGone(Count / Every + 1);
    auto Trn = std::make_unique<TTriangulation>(nullptr);
    for (int i = 0; i < Count; ++i) {
        TTrnNode& Node = Trn->NewNode();
        if (i % Every == 0)
            Node.ComSlot().Add(&Links[std::size_t(i / Every)]);
        else if (i % Every == 1) {
            Node.SetDataObject(new TData(DataGone[std::size_t(i / Every)]));
            Node.SetOwnDataObject(true);
        }
    }
    Trn.reset();
    for (const TLink& Link : Links)
        EXPECT_EQ(Link.Thread, std::this_thread::get_id());
    for (const std::thread::id& Id : DataGone)
        EXPECT_EQ(Id, std::this_thread::get_id());
}

// A model's elements go with their pool's memory, not one by one, unless
// they hold something outside it: a side record (a data object, twins) or
// a triangle's hard ribs and regions. Those must still be freed, whether
// the model is reset (as a load replacing it does) or the triangulation
// goes. A record of ribs or regions left behind shows in the leak checker
// of the sanitizer build.
namespace {

// A data object that counts its going.
struct TCountedData : TObject {
    explicit TCountedData(int& Gone) : FGone(Gone) {}
    ~TCountedData() override { ++FGone; }

private:
    int& FGone;
};

// Gives Figure a data object of its own that counts into Gone.
void GiveCountedData(TFigure& Figure, int& Gone)
{
    Figure.SetDataObject(new TCountedData(Gone));
    Figure.SetOwnDataObject(true);
}

} // namespace

TEST(TrnFigureSets, ElementsHoldingSomethingAreFreedWithTheModel)
{
    enum THold { hNothing, hData, hRib, hRegion, hRibRegionAndData };
    for (const bool Reset : {true, false})
        for (const THold Hold : {hNothing, hData, hRib, hRegion, hRibRegionAndData}) {
            SCOPED_TRACE(testing::Message() << "reset " << Reset << ", case " << Hold);
            int Gone = 0;
            auto Trn = std::make_unique<TTriangulation>(nullptr);
            TTrnNode* N[3] = {&Trn->NewNode(), &Trn->NewNode(), &Trn->NewNode()};
            TTrnTriangle& Holder = Trn->NewTriangle();
            Holder.P = {N[0], N[1], N[2]};
            TTrnTriangle& Plain = Trn->NewTriangle();
            Plain.P = {N[0], N[2], N[1]};
            TTrnRib& Rib = Trn->NewRib();
            Rib.P[0] = N[0];
            Rib.P[1] = N[1];
            auto& Region = *static_cast<TTrnArea*>(Trn->GetAreas().Add());
            if (Hold == hData || Hold == hRibRegionAndData) {
                GiveCountedData(Holder, Gone);
                GiveCountedData(*N[1], Gone);
            }
            if (Hold == hRib || Hold == hRibRegionAndData)
                Holder.R[2] = &Rib;
            if (Hold == hRegion || Hold == hRibRegionAndData)
                Holder.AddRegion(&Region);
            EXPECT_EQ(Holder.OwnsNothingOutside(), Hold == hNothing);
            EXPECT_TRUE(Plain.OwnsNothingOutside());
            if (Reset) {
                Trn->Reset();
                EXPECT_EQ(Trn->GetTriangles().Count(), 0);
                EXPECT_EQ(Trn->GetNodes().Count(), 0);
            } else
                Trn.reset();
            EXPECT_EQ(Gone, Hold == hData || Hold == hRibRegionAndData ? 2 : 0);
        }
}

// A loaded model's sets let their elements go unseen while none of them
// holds anything outside its slot. An element that gets such a record once
// listed (a data object, hard ribs, regions), or comes back with one from
// an undo record, must still be destroyed, whether the model is cleared,
// replaced by a load or goes with its triangulation: a data object left
// behind shows in the count, a record of ribs or regions in the leak
// checker of the sanitizer build.
TEST(TrnFigureSets, RecordsMadeOnceListedAreFreed)
{
    const TBytes Bytes = [] {
        TTriangulation Saving(nullptr);
        Saving.SetUseProgress(false);
        TModelPoint Pos{1, 2};
        Saving.AddSource(Pos, 3, 0, false);
        TTrnNode* N[3] = {&Saving.NewNode(), &Saving.NewNode(), &Saving.NewNode()};
        TTrnTriangle& T = Saving.NewTriangle();
        T.P = {N[0], N[1], N[2]};
        TTrnRib& Rib = Saving.NewRib();
        Rib.P = {N[0], N[1]};
        Saving.GetAreas().Add();
        return Saved(Saving);
    }();
    enum TRecord { rNodeData, rTriangleData, rRibs, rRegions, rSourceData };
    enum TEnd { eClear, eReload, eDestroy };
    for (const bool ViaUndo : {false, true})
        for (const TRecord Record : {rNodeData, rTriangleData, rRibs, rRegions, rSourceData})
            for (const TEnd End : {eClear, eReload, eDestroy}) {
                SCOPED_TRACE(testing::Message()
                             << "via undo " << ViaUndo << ", record " << Record << ", end " << End);
                auto Trn = std::make_unique<TTriangulation>(nullptr);
                Trn->SetUseProgress(false);
                Trn->SetOwnUndoManager(true);
                Trn->UndoManager()->SetEnabled(ViaUndo);
                Load(*Trn, Bytes);
                ASSERT_EQ(Trn->GetTriangles().Count(), 1);
                int Gone = 0;
                TTrnTriangle& T = *Trn->GetTriangles().TriangleAt(0);
                switch (Record) {
                case rNodeData:
                    GiveCountedData(*Trn->GetNodes().NodeAt(2), Gone);
                    break;
                case rTriangleData:
                    GiveCountedData(T, Gone);
                    break;
                case rRibs:
                    T.R[2] = Trn->GetRibs().RibAt(0);
                    break;
                case rRegions:
                    T.AddRegion(Trn->GetAreas().AreaAt(0));
                    break;
                case rSourceData:
                    GiveCountedData(*Trn->GetSources().SourceAt(0), Gone);
                    break;
                }
                if (ViaUndo) {
                    // The load keeps the content in its undo step; undo
                    // lists its elements again, records and all.
                    Load(*Trn, Bytes);
                    Trn->UndoManager()->Undo(1);
                    ASSERT_EQ(Trn->GetTriangles().TriangleAt(0), &T);
                    Trn->UndoManager()->SetEnabled(false);
                    Trn->UndoManager()->Clear();
                }
                const bool WithData =
                    Record == rNodeData || Record == rTriangleData || Record == rSourceData;
                switch (End) {
                case eClear:
                    Trn->Clear();
                    EXPECT_EQ(Trn->GetTriangles().Count(), 0);
                    EXPECT_EQ(Gone, WithData ? 1 : 0);
                    break;
                case eReload:
                    Load(*Trn, Bytes);
                    EXPECT_EQ(Gone, WithData ? 1 : 0);
                    break;
                case eDestroy:
                    break;
                }
                Trn.reset();
                EXPECT_EQ(Gone, WithData ? 1 : 0);
            }
}

namespace {

// The file of a triangulation of Count integer sources and nothing else.
TBytes IntegerSourcesFile(int Count)
{
    TTriangulation Saving(nullptr);
    Saving.SetUseProgress(false);
    Saving.SetDataFormat(tfInteger);
    for (int i = 0; i < Count; ++i) {
        TModelPoint Pos{double(i), double(i % 100)};
        Saving.AddSource(Pos, i % 7, 0, false);
    }
    return Saved(Saving);
}

} // namespace

// Loaded sources live in shared blocks and give their slots back a block
// at a time when their set lets them go; those with a data object still go
// one by one. A block given back too early shows as a use after free in the
// sanitizer build, one never given back as a leak.
TEST(TrnFigureSets, LoadedSourcesGoBackBlockByBlock)
{
    const int PerBlock = static_cast<int>(TTrnSharedSlots::SlotsPerBlock(sizeof(TTrnIntSource)));
    const int Count = 3 * PerBlock + 7;
    const TBytes Bytes = IntegerSourcesFile(Count);
    for (const bool Reload : {true, false}) {
        SCOPED_TRACE(Reload ? "replaced by a load" : "cleared");
        TTriangulation Trn(nullptr);
        Trn.SetUseProgress(false);
        Load(Trn, Bytes);
        ASSERT_EQ(Trn.GetSources().Count(), Count);
        // Full blocks for the full ranges, a frame for the seven left.
        EXPECT_EQ(TTrnSharedSlots::BlockBytes(Trn.GetSources().SourceAt(0)),
                  TTrnSharedSlots::BlockSize);
        EXPECT_EQ(TTrnSharedSlots::BlockBytes(Trn.GetSources().SourceAt(Count - 1)),
                  TTrnSharedSlots::FrameSize);
        int Gone = 0;
        // Around a block's ends and the last source.
        for (const int i : {0, PerBlock - 1, PerBlock, 2 * PerBlock + 1, Count - 1})
            GiveCountedData(*Trn.GetSources().SourceAt(i), Gone);
        if (Reload)
            Load(Trn, Bytes);
        else
            Trn.Clear();
        EXPECT_EQ(Gone, 5);
        EXPECT_EQ(Trn.GetSources().Count(), Reload ? Count : 0);
    }
}

// Sources let go while their set keeps memory for what follows leave their
// blocks for the sources a load makes next, whose pages are there already;
// a block goes back only once no source lives in it, so sources that an
// undo step keeps keep theirs.
TEST(TrnFigureSets, ALoadTakesTheBlocksOfTheSourcesItReplaces)
{
    const int PerBlock = static_cast<int>(TTrnSharedSlots::SlotsPerBlock(sizeof(TTrnIntSource)));
    // Four blocks filled whole: only such blocks are kept for the next.
    const int Count = 4 * PerBlock - 7;
    const TBytes Bytes = IntegerSourcesFile(Count);
    const auto Blocks = [](TTrnSourceSet& Sources) {
        std::set<std::uintptr_t> Found;
        for (int i = 0; i < Sources.Count(); ++i)
            Found.insert(reinterpret_cast<std::uintptr_t>(Sources.SourceAt(i)) /
                         TTrnSharedSlots::BlockSize);
        return Found;
    };
    for (const bool Undo : {false, true}) {
        SCOPED_TRACE(Undo ? "kept by undo" : "let go");
        int Gone = 0;
        TTriangulation Trn(nullptr);
        Trn.SetUseProgress(false);
        Trn.SetOwnUndoManager(true);
        Trn.UndoManager()->SetEnabled(Undo);
        Load(Trn, Bytes);
        TTrnSourceSet& Sources = Trn.GetSources();
        const std::set<std::uintptr_t> Before = Blocks(Sources);
        ASSERT_EQ(Before.size(), 4u);
        TTrnSource* Last = Sources.SourceAt(Count - 1);
        const TDoublePoint3D Where = Last->GetPosition3D();
        // A source with a data object goes on its own, after the runs of
        // the rest: the last to leave its block, it takes the block along.
        GiveCountedData(*Sources.SourceAt(PerBlock), Gone);

        Sources.SetKeepPoolSpare(true);
        EXPECT_EQ(Sources.SpareBlocks()->Count(), 0u);
        Trn.Clear();
        EXPECT_EQ(Sources.SpareBlocks()->Count(), Undo ? 0u : 3u);
        Sources.SetKeepPoolSpare(false);
        EXPECT_EQ(Sources.SpareBlocks(), nullptr);

        // A load replacing the model keeps what it replaces the same way.
        Load(Trn, Bytes);
        if (!Undo) {
            const std::set<std::uintptr_t> Loaded = Blocks(Sources);
            Load(Trn, Bytes);
            EXPECT_EQ(Blocks(Sources), Loaded);
        }
        EXPECT_EQ(Blocks(Sources).size(), 4u);
        if (Undo) {
            // Fresh blocks: the old ones hold the sources of the undo steps.
            for (const std::uintptr_t Block : Blocks(Sources))
                EXPECT_EQ(Before.count(Block), 0u);
            Trn.UndoManager()->Undo(2);
            ASSERT_EQ(Sources.Count(), Count);
            EXPECT_EQ(Sources.SourceAt(Count - 1), Last);
            const TDoublePoint3D Back = Last->GetPosition3D();
            EXPECT_EQ(Back.X, Where.X);
            EXPECT_EQ(Back.Y, Where.Y);
            EXPECT_EQ(Back.Z, Where.Z);
            EXPECT_EQ(Gone, 0);
            Trn.UndoManager()->SetEnabled(false);
            Trn.UndoManager()->Clear();
        } else
            EXPECT_EQ(Gone, 1);
    }
}

} // namespace ovl::test
