/*
 * Checks a triangulation as a container: its starting values, its eight figure sets, building,
 * resetting and destroying a model, the ids of its properties and the rib slots of a triangle. The
 * fixture gives a test a triangulation with its own undo manager and can fill it with random
 * nodes. Model figures come from NewNode, NewTriangle and NewRib, since the model's sets refuse
 * Add, while input figures go through their sets and leave undo records. The slot tests run tables
 * of steps on one triangle, where a step starts from the state the step before it left.
 */
#include "triangulation/kernel/Triangulation.h"

#include "figures/DataClientCreator.h"
#include "figures/FigureGui.h"
#include "figures/FigureStartup.h"
#include "figures/UndoManager.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/rtl/StringList.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"
#include "triangulation/kernel/TrnStartup.h"
#include "triangulation/tests/TrnTestMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <type_traits>
#include <utility>

namespace ovl::test {

namespace {

// A triangulation with its own undo manager, and a model of a few hundred
// random points built through its sets.
class TriangulationTest : public ::testing::Test {
protected:
    void SetUp() override { Trn.SetOwnUndoManager(true); }

    // Places three corner nodes by hand, joins them into one triangle and inserts Count random
    // nodes one at a time, so the model ends with Count + 3 nodes. The random square reaches from
    // -1000000 to 1000000 on both axes, while the first triangle covers only its quarter with X
    // and Y from 0 up; about three quarters of the points therefore lie outside that triangle, and
    // the build also exercises growth beyond the hull.
    void BuildModel(int Count)
    {
        // The fixed seed gives the same points on every run with the same standard library.
        std::mt19937 Random(11);
        std::uniform_int_distribution<std::int32_t> Any(-1000000, 1000000);
        // X and Y get the whole grid range before any node is placed; Z keeps the limits the
        // header already has.
        Trn.SetGridExtent(TrnGridMin, TrnGridMax, TrnGridMin, TrnGridMax, Trn.GridHeader().MinZ,
                          Trn.GridHeader().MaxZ);
        TTrnNode* First[3];
        // The corners run clockwise with Y up: the cross product of the two sides leaving the
        // first corner is 0 * 0 - 2000000 * 2000000, which is negative.
        const std::int32_t Corners[3][2] = {{0, 0}, {0, 2000000}, {2000000, 0}};
        for (int i = 0; i < 3; ++i) {
            First[i] = &Trn.NewNode();
            First[i]->FX = Corners[i][0];
            First[i]->FY = Corners[i][1];
        }
        TTrnTriangle& T = Trn.NewTriangle();
        T.P = {First[0], First[1], First[2]};
        Trn.StartCache(&T);
        for (int i = 0; i < Count; ++i) {
            TTrnNode& N = Trn.NewNode();
            N.FX = Any(Random);
            N.FY = Any(Random);
            Trn.InsertNode(N, false, false, false, 0);
        }
    }

    // The test framework makes a new fixture object for each test, so no model or undo record
    // passes from one test to the next.
    TTriangulation Trn{nullptr};
};

} // namespace

TEST_F(TriangulationTest, StartsEmptyWithItsDefaults)
{
    EXPECT_EQ(Trn.Caption(), "Триангуляция");
    EXPECT_TRUE(Trn.IsDataLoaded());
    EXPECT_FALSE(Trn.Built());
    EXPECT_EQ(Trn.DataFormat(), tfDouble);
    EXPECT_TRUE(Trn.UseProgress());
    EXPECT_EQ(Trn.SourcePrecision(), 0);
    EXPECT_EQ(Trn.CrossPrecision(), 10);
    EXPECT_EQ(Trn.LinePrecision(), 10);
    EXPECT_FALSE(Trn.AllowNodeDuplicates());
    EXPECT_FALSE(Trn.IgnoreRibSourceLines());
    EXPECT_EQ(Trn.DefaultColor(), clNone);
    EXPECT_EQ(Trn.PreferredRibDirection(), 135);
    EXPECT_EQ(Trn.PreferredAnglePrecision(), -1);
    EXPECT_EQ(Trn.RoundFlatDigits(), -21);
    EXPECT_EQ(Trn.CompressionLevel(), TTrnCompressionLevel::None);
    EXPECT_EQ(Trn.CacheSize(), 0);
    EXPECT_EQ(Trn.ProfileCache().Count(), 0);

    // The eight sets in field order; the model's three refuse users.
    ASSERT_EQ(Trn.FigureSetCount(), 8);
    const TFigureSet* Sets[] = {&Trn.GetSources(),   &Trn.GetBreaks(),    &Trn.GetAreas(),
                                &Trn.GetFlips(),     &Trn.GetModifiers(), &Trn.GetNodes(),
                                &Trn.GetTriangles(), &Trn.GetRibs()};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Trn.GetFigureSet(i), Sets[i]);
        EXPECT_EQ(Sets[i]->FigureBase(), &Trn);
        EXPECT_EQ(static_cast<const TTrnFigureList*>(Sets[i])->Triangulation(), &Trn);
        EXPECT_EQ(Sets[i]->Count(), 0);
        // The five input sets hold indexes 0 to 4 and can be edited; nodes, triangles and ribs
        // hold 5, 6 and 7. Reordering the sets breaks this test as well as the identity check
        // above.
        EXPECT_EQ(static_cast<const TEditableFigureSet*>(Sets[i])->ReadOnly(), i >= 5);
    }
    // An index past the last set gives null rather than an exception.
    EXPECT_EQ(Trn.GetFigureSet(8), nullptr);
    EXPECT_EQ(Trn.GetNodes().FigureClass(), &TTrnNode::StaticClass());
    EXPECT_EQ(Trn.GetTriangles().FigureClass(), &TTrnTriangle::StaticClass());
    EXPECT_EQ(Trn.GetRibs().FigureClass(), &TTrnRib::StaticClass());
    EXPECT_THROW(Trn.GetNodes().Add(), Exception);
    EXPECT_THROW(Trn.GetTriangles().Add(), Exception);
}

TEST_F(TriangulationTest, InsertsThroughItsSets)
{
    BuildModel(500);
    EXPECT_EQ(Trn.GetNodes().Count(), 503);
    EXPECT_EQ(Trn.TriangleCount(), Trn.GetTriangles().Count());
    for (int i = 0; i < Trn.TriangleCount(); ++i) {
        EXPECT_EQ(Trn.TriangleAt(i)->FigureSet(), &Trn.GetTriangles());
        for (int e = 0; e < 3; ++e)
            Trn.CheckTriangleEdge(*Trn.TriangleAt(i), e);
    }
    EXPECT_EQ(NonDelaunayEdges(Trn), 0);
    // The model is not undoable: nothing was recorded.
    EXPECT_FALSE(Trn.UndoManager()->CanUndo());
    EXPECT_TRUE(Trn.GetTriangles().ReadOnly());

    // A hard rib removed by a forced flip leaves the rib set.
    TTrnTriangle* T1 = nullptr;
    TTrnTriangle* T2 = nullptr;
    // T1 and T2 are set together, so a non-null T2 ends the outer loop too, after the break has
    // left only the inner one.
    for (int i = 0; i < Trn.TriangleCount() && !T2; ++i)
        for (TTrnTriangle* N : Trn.TriangleAt(i)->T)
            if (N && CanFlipTriangles(Trn.TriangleAt(i), N)) {
                T1 = Trn.TriangleAt(i);
                T2 = N;
                break;
            }
    ASSERT_NE(T2, nullptr);
    // Neighbour K lies across the edge opposite corner K, so the shared edge joins corners K + 1
    // and K + 2 modulo 3. For K = 2 these are corners 0 and 1.
    const int K = T1->NeighbourIndex(T2);
    TTrnRib& Rib = Trn.NewRib();
    Rib.P = {T1->P[(K + 1) % 3], T1->P[(K + 2) % 3]};
    T1->R[K] = &Rib;
    // Both triangles must name the rib, each under its own index of the shared edge, which may
    // differ from K.
    T2->R[T2->NeighbourIndex(T1)] = &Rib;
    EXPECT_EQ(Trn.GetRibs().Count(), 1);
    EXPECT_TRUE(Trn.FlipTriangles(T1, T2, true));
    EXPECT_EQ(Trn.GetRibs().Count(), 0);
    EXPECT_TRUE(Trn.GetRibs().ReadOnly());
}

TEST_F(TriangulationTest, ResetEmptiesTheModelAndKeepsTheHistory)
{
    // One undoable edit of the input before the model is built.
    Trn.GetSources().SetFigureClass(&TTrnNode::StaticClass());
    Trn.GetSources().Add();
    // Has to hold before the reset, or the same check after it could not show that the history was
    // kept.
    ASSERT_TRUE(Trn.UndoManager()->CanUndo());
    BuildModel(100);
    MakeHard(Trn, *Trn.TriangleAt(0)->P[0], *Trn.TriangleAt(0)->P[1]);
    Trn.SetBuilt(true);
    std::array<std::uint8_t, 16> Digest{};
    // One byte other than zero in entry 0 lets the check of byte 7 after the reset tell a cleared
    // cache from a kept one.
    Digest[7] = 1;
    Trn.CacheHash(0, Digest);

    Trn.Reset();
    EXPECT_FALSE(Trn.Built());
    EXPECT_EQ(Trn.GetNodes().Count(), 0);
    EXPECT_EQ(Trn.GetTriangles().Count(), 0);
    EXPECT_EQ(Trn.GetRibs().Count(), 0);
    EXPECT_EQ(Trn.CacheSize(), 0);
    EXPECT_EQ(Trn.HashCache()[7], 0);
    EXPECT_TRUE(Trn.GetNodes().ReadOnly());
    EXPECT_EQ(Trn.GetSources().Count(), 1);
    EXPECT_TRUE(Trn.UndoManager()->CanUndo());
    // With no triangles left a search raises instead of returning null.
    EXPECT_THROW(Trn.FindTriangleInt(0, 0), ETrnNoTriangles);
}

TEST_F(TriangulationTest, DestroysWithAModelAndUndoRecords)
{
    // Held by pointer rather than taken from the fixture, so that the destructor runs inside the
    // test, with a live source, a deleted one and a model node all present.
    auto Owned = std::make_unique<TTriangulation>(nullptr);
    Owned->SetOwnUndoManager(true);
    Owned->GetSources().SetFigureClass(&TTrnNode::StaticClass());
    Owned->GetSources().Add();
    Owned->GetSources().Add();
    Owned->GetSources().Delete(0); // an undo record that keeps a figure
    TTrnNode& N = Owned->NewNode();
    EXPECT_EQ(N.FigureSet(), &Owned->GetNodes());
    Owned.reset(); // the sanitizers watch for leaks and stale references
}

TEST(TrnPropertyIds, ConsecutiveAndApartFromOtherUnits)
{
    TProgramUnits Program;
    AddFileTypesUnit(Program);
    AddFigureGuisUnit(Program);
    AddFiguresUnit(Program);
    AddTriangulationUnit(Program);
    Program.Initialize();
    const TTrnPropertyIds& Ids = TrnPropertyIds();
    // Reads the structure as a flat array starting at its first field; the assertion on its size
    // below rules out padding and fields the count leaves out.
    const std::int32_t* First = &Ids.PropIdGeometry;
    static_assert(sizeof(TTrnPropertyIds) == TrnPropertyIdCount * sizeof(std::int32_t));
    for (int i = 1; i < TrnPropertyIdCount; ++i)
        EXPECT_EQ(First[i], First[0] + i);
    // Pins one field to its place: the loop above compares positions only and would pass with the
    // fields reordered.
    EXPECT_EQ(Ids.PropIdModifierKind, Ids.PropIdGeometry + 18);
    const std::set<std::int32_t> Figures(FigurePropertyIds().begin(), FigurePropertyIds().end());
    for (int i = 0; i < TrnPropertyIdCount; ++i)
        EXPECT_EQ(Figures.count(First[i]), 0u);
    EXPECT_GT(First[0], 0);
    Program.Finalize();
}

TEST(TrnRibSlots, HoldRibsByEdge)
{
    // Declared before the triangulation and so destroyed after it: the triangle's slots never
    // outlive the ribs they point to.
    TTrnRib A(nullptr);
    TTrnRib B(nullptr);
    struct TStep {
        int Index;   // the slot written; -1 for the whole triple
        TTrnRib* To; // what it takes
        TTrnRibTriple Expected;
    };
    // Expected is the whole triple, so writing one slot also shows that the other two stay. With A
    // in slot 2, writing B to slot 0 must give B, null, A.
    const TStep Steps[] = {
        {1, nullptr, {nullptr, nullptr, nullptr}},
        {2, &A, {nullptr, nullptr, &A}},
        {0, &B, {&B, nullptr, &A}},
        {2, nullptr, {&B, nullptr, nullptr}},
        {0, nullptr, {nullptr, nullptr, nullptr}},
        {-1, &A, {&A, &A, &A}},
        {1, &B, {&A, &B, &A}},
    };
    // Only a triangle of a model's arena has a side word for its ribs.
    TTriangulation Trn(nullptr);
    TTrnTriangle& T = Trn.NewTriangle();
    for (const TStep& s : Steps) {
        SCOPED_TRACE(s.Index);
        if (s.Index < 0)
            T.R = {s.To, s.To, s.To};
        else
            T.R[s.Index] = s.To;
        EXPECT_EQ(T.R.Triple(), s.Expected) << s.Index;
        const TTrnTriangle& Read = T;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Read.R[i], s.Expected[i]);
    }
    // A slot passes its rib, not itself; a copy of the slots holds its own.
    T.R[0] = T.R[1];
    // The steps leave A, B, A. Slot 0 has just taken B from slot 1, and clearing slot 1 must not
    // clear it, which gives B, null, A.
    T.R[1] = nullptr;
    EXPECT_EQ(T.R.Triple(), (TTrnRibTriple{&B, nullptr, &A}));
    const TTrnRibTriple Copy = T.R.Triple();
    T.R = {nullptr, nullptr, nullptr};
    EXPECT_EQ(Copy, (TTrnRibTriple{&B, nullptr, &A}));
    EXPECT_EQ(T.R.Triple(), TTrnRibTriple{});
}

// The slots of a triangle's links (corners, neighbours, ribs) read and take
// only where they are made: one held in a variable, as auto holds it, would
// follow the triangle instead of keeping the link it read, so there it
// neither converts, copies nor takes anything.
template <class TSlot, class TElement>
constexpr bool OnlyWhereMade =
    std::is_convertible_v<TSlot&&, TElement*>&& std::is_assignable_v<TSlot&&, TElement*>&&
        std::is_assignable_v<TSlot&&, TSlot&&> &&
    !std::is_convertible_v<TSlot&, TElement*> && !std::is_convertible_v<const TSlot&, TElement*> &&
    !std::is_assignable_v<TSlot&, TElement*> && !std::is_copy_constructible_v<TSlot>;
// Checked at compile time on the type that indexing a non-const triangle returns; nothing is
// evaluated, so no triangle is needed.
static_assert(OnlyWhereMade<decltype(std::declval<TTrnTriangle&>().P[0]), TTrnNode>);
static_assert(OnlyWhereMade<decltype(std::declval<TTrnTriangle&>().T[0]), TTrnTriangle>);
static_assert(OnlyWhereMade<decltype(std::declval<TTrnTriangle&>().R[0]), TTrnRib>);

// Ribs and regions share one record: changing either keeps the other.
TEST(TrnRibSlots, KeepTheRegionsApart)
{
    TTrnRib A(nullptr);
    TTrnNode Region(nullptr);
    enum TAction { SetRib, ClearRibs, AddRegion, ClearRegions };
    struct TStep {
        TAction Action;
        TTrnRibTriple Ribs;
        int Regions;
    };
    // Ribs and Regions give the state after the action. The order takes the shared record through
    // a region alone, both kinds, a rib alone and nothing.
    const TStep Steps[] = {
        {AddRegion, {}, 1},                     // a region alone
        {SetRib, {nullptr, &A, nullptr}, 1},    // a rib joins it
        {AddRegion, {nullptr, &A, nullptr}, 2}, // a second region keeps the rib
        {ClearRibs, {}, 2},
        {SetRib, {nullptr, &A, nullptr}, 2},
        {ClearRegions, {nullptr, &A, nullptr}, 0},
        {AddRegion, {nullptr, &A, nullptr}, 1},
        {ClearRibs, {}, 1},
        {ClearRegions, {}, 0},
    };
    TTriangulation Trn(nullptr);
    TTrnTriangle& T = Trn.NewTriangle();
    for (const TStep& s : Steps) {
        SCOPED_TRACE(s.Regions);
        switch (s.Action) {
        case SetRib:
            T.R[1] = &A;
            break;
        case ClearRibs:
            T.R = TTrnRibTriple{};
            break;
        case AddRegion:
            // The same node is added each time and still counts again: two additions in a row give
            // two regions.
            T.AddRegion(&Region);
            break;
        case ClearRegions:
            T.ClearRegions();
            break;
        }
        // The step's index is printed because the region count in the trace repeats between steps.
        EXPECT_EQ(T.R.Triple(), s.Ribs) << int(&s - Steps);
        EXPECT_EQ(T.RegionCount(), s.Regions) << int(&s - Steps);
        // The list is null whenever there are no regions, even while a rib remains, as after the
        // first ClearRegions.
        EXPECT_EQ(T.RegionList() != nullptr, s.Regions > 0) << int(&s - Steps);
        for (int i = 0; i < s.Regions; ++i)
            EXPECT_EQ(T.Regions(i), &Region);
    }
    // A copy of the slots takes the ribs, not the regions.
    T.R[0] = &A;
    T.AddRegion(&Region);
    TTrnTriangle& Other = Trn.NewTriangle();
    Other.R = T.R;
    // Clearing the source after the copy shows that Other holds the rib itself and does not follow
    // T.
    T.R = TTrnRibTriple{};
    EXPECT_EQ(Other.R.Triple(), (TTrnRibTriple{&A, nullptr, nullptr}));
    EXPECT_EQ(Other.RegionCount(), 0);
    EXPECT_EQ(T.RegionCount(), 1);
}

} // namespace ovl::test
