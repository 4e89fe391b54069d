/*
 * Builds small surfaces and checks how breaklines and region contours turn into ribs. Sources,
 * lines and areas go into the shared model first, then Build runs, and the results are looked up
 * by position. The fixture lays a plain grid before each test; the tests that need other sources
 * or sizes clear the model and fill it again for each case. The last test works on a model already
 * built and hands segments to the inserter itself.
 */
#include "triangulation/kernel/TrnSegments.h"

#include "base/packs/LocalHeap.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"
#include "triangulation/tests/TrnBuildSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovl::test {

namespace {

// Models on a 3 × 3 grid of sources over 0..100 with the height X.
class SegmentTest : public BuildTest {
protected:
    // The element lists of ribs are switched on before any Build, because StructsAt reads them
    // from the ribs afterwards.
    void SetUp() override
    {
        BuildTest::SetUp();
        Trn.SetPrepareRibStructs(true);
        Grid(3, 100);
    }
    // The structural elements of the rib between two positions.
    TTrnElementList StructsAt(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2)
    {
        // A missing rib fails the test and does not merely give an empty list, so a test that
        // expects no elements still proves that the rib is there.
        TTrnRib* Rib = RibAt(X1, Y1, X2, Y2);
        EXPECT_TRUE(Rib) << X1 << "," << Y1 << " " << X2 << "," << Y2;
        return Rib && Rib->FStructs ? *Rib->FStructs : TTrnElementList{};
    }
};

int NodesOfKind(const TTriangulation& Trn, TTrnNodeKind Kind)
{
    int Count = 0;
    for (int i = 0; i < Trn.GetNodes().Count(); ++i)
        Count += Trn.GetNodes().NodeAt(i)->FKind == Kind;
    return Count;
}

} // namespace

// The 3 × 3 sources make 2 × 2 cells of two triangles each, hence 8, and both lines fit edges and
// nodes already there, so the 9 nodes stay 9. The diagonal splits at the node (50, 50) into two
// ribs; with the one on the lower edge that makes 3.
TEST_F(SegmentTest, LinesOnEdgesAndThroughNodesBecomeRibsThere)
{
    TTrnBreak& OnEdge = Line({{0, 0, 0}, {50, 0, 50}});
    TTrnBreak& Through = Line({{0, 0, 0}, {100, 100, 100}});
    Trn.Build(false);
    CheckModel();
    EXPECT_EQ(LiveTriangles(), 8);
    EXPECT_EQ(Trn.GetNodes().Count(), 9);
    EXPECT_EQ(Trn.GetRibs().Count(), 3);
    EXPECT_EQ(StructsAt(0, 0, 50, 0), TTrnElementList{&OnEdge});
    EXPECT_EQ(StructsAt(0, 0, 50, 50), TTrnElementList{&Through});
    EXPECT_EQ(StructsAt(50, 50, 100, 100), TTrnElementList{&Through});
}

TEST_F(SegmentTest, CrossingLinesMeetInACrossNodeOnTheSurface)
{
    // Both lines have the height 30 where they meet, and so has the surface Z = X, so the cross
    // node's height is not in doubt. Each line splits there in two, which gives the 4 ribs.
    TTrnBreak& Across = Line({{0, 30, 0}, {100, 30, 100}});
    TTrnBreak& Up = Line({{30, 0, 30}, {30, 100, 30}});
    Trn.Build(false);
    CheckModel();
    TTrnNode* Cross = NodeAt(30, 30);
    ASSERT_TRUE(Cross);
    EXPECT_EQ(Cross->FKind, tpkCross);
    EXPECT_EQ(Cross->FZ, 30);
    EXPECT_EQ(NodesOfKind(Trn, tpkCross), 1);
    EXPECT_EQ(Trn.GetRibs().Count(), 4);
    EXPECT_EQ(StructsAt(0, 30, 30, 30), TTrnElementList{&Across});
    EXPECT_EQ(StructsAt(30, 30, 100, 30), TTrnElementList{&Across});
    EXPECT_EQ(StructsAt(30, 0, 30, 30), TTrnElementList{&Up});
    EXPECT_EQ(StructsAt(30, 30, 30, 100), TTrnElementList{&Up});

    // Forbidden crossings fail the build and leave nothing.
    Trn.SetForbidStructCross(true);
    // The model still holds both lines from the build above, so the same crossing now throws. The
    // triangles of that earlier build must be gone too, hence the count of 0.
    EXPECT_THROW(Trn.Build(false), ETrnStructCross);
    EXPECT_FALSE(Trn.Built());
    EXPECT_EQ(Trn.TriangleCount(), 0);
}

TEST_F(SegmentTest, ARibTraversedTwiceByOneRegionLosesIt)
{
    // Two contours of one region share the diagonal.
    TTrnArea& Region =
        Area(takRegionComZ, {{{0, 0}, {100, 0}, {100, 100}}, {{0, 0}, {100, 100}, {0, 100}}});
    // The first contour closes along the diagonal from (100, 100) to (0, 0) and the second runs
    // along it from (0, 0) to (100, 100). The diagonal's ribs remain but carry no element, while
    // sides that belong to one contour keep the region.
    Trn.Build(false);
    CheckModel();
    EXPECT_EQ(StructsAt(0, 0, 50, 50), TTrnElementList{});
    EXPECT_EQ(StructsAt(50, 50, 100, 100), TTrnElementList{});
    EXPECT_EQ(StructsAt(0, 0, 50, 0), TTrnElementList{&Region});
    EXPECT_EQ(StructsAt(100, 100, 50, 100), TTrnElementList{&Region});
}

TEST_F(SegmentTest, LinesPassingCloseByANodeBendThroughIt)
{
    struct TCase {
        std::int32_t Offset;
        std::int32_t Precision;
        bool Bent;
    };
    // The line is horizontal, so the source's distance from it is the offset's absolute value. The
    // bend needs a distance strictly below the precision: 3 within 5 bends, 5 within 5 does not,
    // and a precision of 0 turns bending off.
    const TCase Cases[] = {
        {3, 5, true}, {-4, 5, true}, {3, 2, false}, {3, 0, false}, {5, 5, false}};
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.Offset << " within " << c.Precision);
        // The grid from SetUp has a source at (50, 50), right on the line, which would split it in
        // every case.
        Trn.Clear();
        for (auto [X, Y] : {std::pair{0, 0}, {100, 0}, {0, 100}, {100, 100}, {50, 50 + c.Offset}})
            Source(X, Y, 0);
        Line({{0, 50, 0}, {100, 50, 0}});
        Trn.SetLinePrecision(c.Precision);
        Trn.Build(false);
        CheckModel();
        EXPECT_EQ(RibAt(0, 50, 100, 50) != nullptr, !c.Bent);
        EXPECT_EQ(RibAt(0, 50, 50, 50 + c.Offset) != nullptr, c.Bent);
        EXPECT_EQ(RibAt(50, 50 + c.Offset, 100, 50) != nullptr, c.Bent);
        EXPECT_EQ(Trn.GetRibs().Count(), c.Bent ? 2 : 1);
    }
}

// Surveyors put points on breaklines, and rounding leaves them a few grid
// units beside: each bends the line, which goes in as many pieces.
TEST_F(SegmentTest, ManySourcesBesideABreaklineAllBendIt)
{
    constexpr std::int32_t Size = 1'000'000;
    constexpr std::int32_t Middle = Size / 2;
    for (const int Count : {50, 200, 1000}) {
        SCOPED_TRACE(Count);
        for (const bool Alternating : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << Count << (Alternating ? " alternating" : " one side"));
            Trn.Clear();
            for (auto [X, Y] : {std::pair{0, 0}, {Size, 0}, {0, Size}, {Size, Size}})
                Source(X, Y, 0);
            for (int i = 0; i < Count; ++i) {
                // Offsets run from 1 to 9, so each source stays strictly within the precision of
                // 10 asserted below. When alternating, sources with an odd index go to the other
                // side.
                const std::int32_t Off = 1 + i % 9;
                Source(double(Size) * (i + 1) / (Count + 1),
                       Middle + (Alternating && i % 2 ? -Off : Off), 1);
            }
            Line({{0, Middle, 0}, {Size, Middle, 0}});
            ASSERT_EQ(Trn.LinePrecision(), 10);
            ASSERT_NO_THROW(Trn.Build(false));
            CheckModel();
            EXPECT_TRUE(Verify(Trn, false));
            // The line runs from end to end through sources within the
            // precision of it: a chain of hard ribs whose lengths add up to
            // at least the line's.
            double Length = 0;
            for (int r = 0; r < Trn.GetRibs().Count(); ++r) {
                const TTrnRib& Rib = *Trn.GetRibs().RibAt(r);
                for (const TTrnNode* End : Rib.P)
                    EXPECT_LE(std::abs(End->FY - Middle), 9);
                Length += std::hypot(double(Rib.P[1]->FX) - Rib.P[0]->FX,
                                     double(Rib.P[1]->FY) - Rib.P[0]->FY);
            }
            EXPECT_GE(Length, Size);
            // Each of the Count + 1 pieces rises or falls by at most 18, from 9 on one side to 9
            // on the other, and is longer than its width by no more than that. For 50 sources this
            // adds at most 51 * 18 = 918, under the 1000 allowed.
            EXPECT_LT(Length, Size + 20.0 * Count);
        }
    }
}

TEST_F(SegmentTest, CutTrianglesModeSplitsEveryCrossedEdge)
{
    for (bool Cut : {false, true}) {
        SCOPED_TRACE(Cut);
        Trn.Clear();
        // Without a precision the line cannot bend through grid nodes it passes, so extra ribs
        // come from cut edges alone.
        Trn.SetLinePrecision(0);
        Grid(3, 1000);
        TTrnBreak& L = Line({{100, 200, 100}, {900, 700, 900}});
        L.SetCutTriangles(Cut);
        Trn.Build(false);
        CheckModel();
        const int Crossings = NodesOfKind(Trn, tpkCross);
        EXPECT_EQ(Crossings > 0, Cut);
        // Every cross node splits the line once more, so n of them leave n + 1 ribs; uncut, the
        // line is a single rib.
        EXPECT_EQ(Trn.GetRibs().Count(), Crossings + 1);
        // The cut nodes lie on the line, at the surface's height.
        for (int i = 0; i < Trn.GetNodes().Count(); ++i) {
            const TTrnNode& N = *Trn.GetNodes().NodeAt(i);
            if (N.FKind != tpkCross)
                continue;
            // Distance from the line through (100, 200) in the direction (800, 500): the cross
            // product divided by the direction's length. The crossing with the edge X = 500 at
            // (500, 450) gives 400 * 500 - 250 * 800 = 0; the limit of 1 leaves room for rounding
            // to the grid.
            const double Off =
                std::abs((N.FX - 100) * 500.0 - (N.FY - 200) * 800.0) / std::hypot(800, 500);
            EXPECT_LE(Off, 1.0);
            EXPECT_NEAR(N.FZ, N.FX, 1);
        }
        for (int r = 0; r < Trn.GetRibs().Count(); ++r)
            EXPECT_EQ(*Trn.GetRibs().RibAt(r)->FStructs, TTrnElementList{&L});
    }
}

TEST_F(SegmentTest, SegmentsNeedTwoDistinctNodes)
{
    Trn.Build(false);
    TLocalHeap Heap;
    TTrnSegmentInserter Inserter(Trn, Heap, false);
    // This line is added after the build, so its points have no nodes yet and it queues nothing.
    TTrnBreak& Free = Line({{10, 10, 0}, {20, 80, 0}});
    Inserter.AddBreakSegments(Free, false);
    TTrnNode* A = NodeAt(0, 0);
    // A missing end and a segment from a node to itself are passed over quietly, unlike two
    // different nodes at one position, which throw below.
    Inserter.AddSegment(nullptr, 0, A, nullptr, false, false, false);
    Inserter.AddSegment(nullptr, 0, A, A, false, false, false);
    EXPECT_EQ(Inserter.QueuedCount(), 0);
    TTrnNode& Twin = Trn.NewNode();
    Twin.FX = A->FX;
    Twin.FY = A->FY;
    EXPECT_THROW(Inserter.AddSegment(nullptr, 0, A, &Twin, false, false, false), ETrnInternalError);
    // Equal segments may both wait; the queue gives the shortest first.
    TTrnNode* B = NodeAt(100, 100);
    TTrnNode* C = NodeAt(50, 0);
    Inserter.AddSegment(nullptr, 0, A, B, false, false, false);
    Inserter.AddSegment(nullptr, 0, B, A, false, false, false);
    Inserter.AddSegment(nullptr, 0, C, A, true, false, false);
    EXPECT_EQ(Inserter.QueuedCount(), 3);
    // The long segment runs through the node at (50, 50), so its rib is looked for from (0, 0) to
    // there.
    Inserter.ProcessQueues({});
    EXPECT_EQ(Inserter.QueuedCount(), 0);
    CheckModel();
    EXPECT_TRUE(RibAt(0, 0, 50, 50));
    EXPECT_TRUE(RibAt(0, 0, 50, 0));
}

} // namespace ovl::test
