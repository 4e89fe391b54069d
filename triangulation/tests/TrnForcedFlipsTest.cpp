/*
 * Follows forced flips from picking a side at a point to thinning out the flips collected.
 * CanFlipAtPoint and GetSoftRibAtPoint tell what lies at a point, FlipAtPoint adds a flip there
 * and can apply it at once, and OptimizeFlips then removes flips the model can do without. The
 * models are small hand-made point sets or seeded random ones. Triangles are compared through keys
 * made from their corner coordinates, because an index may stand for another triangle after
 * flipping, and OptimizeFlips has to leave that geometry alone whether it finishes or is aborted.
 */
#include "triangulation/edits/TrnForcedFlips.h"

#include "base/Progress.h"
#include "figures/UndoManager.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/tests/TrnBuildSupport.h"
#include "triangulation/tests/TrnTestMesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test {

namespace {

// What a triangle looks like, by its place.
struct TLook {
    TColor Color;
    bool Visible;
    bool SkipIsolines;
    bool operator==(const TLook&) const = default;
};

class TrnForcedFlipsTest : public BuildTest {
protected:
    // A thin rhombus (0, 0), (10, -3), (20, 0), (10, 3): the Delaunay model
    // has the short diagonal (10, -3)–(10, 3), the flip the long one.
    void Rhombus()
    {
        for (const auto& [X, Y] : {std::pair{0, 0}, {10, -3}, {20, 0}, {10, 3}})
            Source(X, Y, 0);
        Trn.Build(false);
    }
    // The middle of side i of triangle t.
    TModelPoint SideMiddle(const TTrnTriangle& t, int i) const
    {
        // Side i is the one opposite corner i, between the two corners that follow it. For i = 2
        // the indices are 3 and 4, so the count goes on round the triangle to corners 0 and 1.
        const TModelPoint A = t.CornerPos(i + 1), B = t.CornerPos(i + 2);
        return {(A.X + B.X) / 2, (A.Y + B.Y) / 2};
    }
    // Keyed by corner coordinates instead of index, so two results are equal when the same places
    // look the same, wherever the records are kept.
    std::map<TTriangleKey, TLook> Looks() const
    {
        std::map<TTriangleKey, TLook> Result;
        for (int t = 0; t < Trn.TriangleCount(); ++t) {
            const TTrnTriangle& T = *Trn.TriangleAt(t);
            Result[TriangleKey(
                {{{T.P[0]->FX, T.P[0]->FY}, {T.P[1]->FX, T.P[1]->FY}, {T.P[2]->FX, T.P[2]->FY}}})] =
                {T.FColor, T.Visible(), T.SkipIsolines()};
        }
        return Result;
    }
    // Random points with a few forced flips made at the middles of soft
    // sides, every fourth flipped back by a second flip.
    void RandomModelWithFlips(unsigned Seed, int Flips)
    {
        // A fixed seed repeats the same points and picks on a given standard library, so a failure
        // can be reproduced.
        std::mt19937 Random(Seed);
        std::uniform_int_distribution<int> Coordinate(0, 1000);
        for (int i = 0; i < 150; ++i)
            Source(Coordinate(Random), Coordinate(Random), i);
        Trn.Build(false);
        // The range stays valid through the loop: a flip replaces two triangles by two others and
        // leaves the count as it was.
        std::uniform_int_distribution<int> Any(0, Trn.TriangleCount() - 1);
        // k counts the tries and moves on through the three sides; Made counts the successes. A
        // pick on the outline or in a concave quadrilateral gives null and is simply tried again
        // elsewhere.
        for (int k = 0, Made = 0; Made < Flips; ++k) {
            const TTrnFlip* Flip =
                FlipAtPoint(Trn, SideMiddle(*Trn.TriangleAt(Any(Random)), k % 3), 0.5, true);
            // Made grows only when a flip was made, since a null Flip ends the test early. Flips
            // 0, 4, 8 and so on are taken back below without being counted, so asking for 40 makes
            // 50 in all.
            if (!Flip || Made++ % 4 != 0)
                continue;
            // Q[0] and Q[2] end the side that was flipped away, Q[1] and Q[3] the new one, so the
            // middle of the latter pair is the place to flip back.
            const TModelQuadrangle& Q = Flip->GetQuadrangle();
            ASSERT_NE(FlipAtPoint(Trn, {(Q[1].X + Q[3].X) / 2, (Q[1].Y + Q[3].Y) / 2}, 0.5, true),
                      nullptr);
        }
    }
    TUndoManager& Undo() { return *Trn.UndoManager(); }
};

} // namespace

TEST_F(TrnForcedFlipsTest, WhatAPointOffersForAFlip)
{
    // (10, 5) inside the triangle (0, 0), (10, 20), (20, 0): the quadrilaterals
    // at its sides are concave there. A structural line makes the side
    // (20, 0)–(10, -30) hard; (30, -10) puts it inside the model.
    for (const auto& [X, Y] : {std::pair{0, 0}, {10, 20}, {20, 0}, {10, 5}, {10, -30}, {30, -10}})
        Source(X, Y, 0);
    Line({{20, 0, 0}, {10, -30, 0}});
    Trn.Build(false);
    const struct {
        TModelPoint Pos;
        double Precision;
        TTrnFlipAbility Expected;
    } Cases[] = {
        {{10, 0}, 0.5, tfaCanFlip},      // on the side (0, 0)–(20, 0), convex
        {{10, 0.3}, 0.5, tfaCanFlip},    // near it
        {{10, 0.3}, 0.2, tfaNoRib},      // not near enough
        {{10, 12}, 0.5, tfaCannotFlip},  // on (10, 5)–(10, 20), concave
        {{15, -15}, 0.5, tfaCannotFlip}, // on the structural line
        {{5, 10}, 0.5, tfaNoRib},        // on the outline
        {{50, 50}, 0.5, tfaNoRib},       // outside the model
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Pos.X << " " << C.Pos.Y << " " << C.Precision);
        EXPECT_EQ(CanFlipAtPoint(Trn, C.Pos, C.Precision), C.Expected);
    }
    TTrnTriangle *T1, *T2;
    int L1, L2;
    TTrnRib* Rib;
    // The middle of the structural line (20, 0)–(10, -30): the side that cannot be flipped is
    // still found, and its rib is handed back.
    ASSERT_TRUE(GetSoftRibAtPoint(Trn, {15, -15}, 0.5, T1, T2, L1, L2, Rib));
    EXPECT_EQ(std::as_const(*T2).T[L2], T1);
    EXPECT_EQ(std::as_const(*T1).T[L1], T2);
    EXPECT_NE(Rib, nullptr);
    EXPECT_EQ(Rib, std::as_const(*T1).R[L1]);
    // The outputs still hold the side found above, so these checks show that a failed search
    // resets them.
    EXPECT_FALSE(GetSoftRibAtPoint(Trn, {5, 10}, 0.5, T1, T2, L1, L2, Rib));
    EXPECT_EQ(T1, nullptr);
    EXPECT_EQ(L2, -1);
    EXPECT_EQ(Rib, nullptr);
}

TEST_F(TrnForcedFlipsTest, FlipAtPointAddsTheFlipAndAppliesItOnRequest)
{
    for (bool Immediately : {false, true}) {
        SCOPED_TRACE(Immediately);
        Trn.Clear();
        Rhombus();
        const auto Before = TriangleKeys(Trn);
        // The build is over by now, so the single step counted below is the flip, applied or not.
        Undo().Clear();
        // (10, 1) lies in the upper triangle, whose far corner is (0, 0) or
        // (20, 0) depending on the diagonal: both are Q1 or Q3.
        TTrnFlip* Flip = FlipAtPoint(Trn, {10, 1}, 2, Immediately);
        ASSERT_NE(Flip, nullptr);
        ASSERT_EQ(Trn.GetFlips().Count(), 1);
        EXPECT_EQ(Trn.GetFlips().FlipAt(0), Flip);
        const TModelQuadrangle& Q = Flip->GetQuadrangle();
        // Q[0] and Q[2] are (10, -3) and (10, 3), Q[1] and Q[3] are (0, 0) and (20, 0). Checking
        // sums leaves open which of each pair comes first.
        EXPECT_EQ(Q[0].X, 10);
        EXPECT_EQ(Q[2].X, 10);
        EXPECT_EQ(Q[0].Y + Q[2].Y, 0);
        EXPECT_EQ(Q[1].Y, 0);
        EXPECT_EQ(Q[3].Y, 0);
        EXPECT_EQ(Q[1].X + Q[3].X, 20);
        EXPECT_EQ(Flip->Applied(), Immediately);
        // Merely adding a flip marks the model as not built while its old triangles stay in place;
        // applying it at once keeps the model built.
        EXPECT_EQ(Trn.Built(), Immediately);
        EXPECT_EQ(Undo().GetUndoCount(), 1);
        if (!Immediately) {
            EXPECT_EQ(TriangleKeys(Trn), Before);
            continue;
        }
        CheckModel(false);
        EXPECT_NE(TriangleKeys(Trn), Before);
        // The next build makes the same model.
        const auto Flipped = TriangleKeys(Trn);
        Trn.Build(false);
        EXPECT_EQ(TriangleKeys(Trn), Flipped);
        EXPECT_TRUE(Trn.GetFlips().FlipAt(0)->Applied());
    }
}

TEST_F(TrnForcedFlipsTest, NoFlipWhereNoneCanBeMade)
{
    Rhombus();
    Undo().Clear();
    // With precision 0.1 all three miss: (5, 2) and (10, 5) lie outside the rhombus, and (12, 0)
    // is inside but 2 away from the diagonal X = 10.
    for (const TModelPoint& At : {TModelPoint{5, 2}, TModelPoint{10, 5}, TModelPoint{12, 0}}) {
        SCOPED_TRACE(testing::Message() << At.X << " " << At.Y);
        EXPECT_EQ(FlipAtPoint(Trn, At, 0.1, true), nullptr);
    }
    EXPECT_EQ(Trn.GetFlips().Count(), 0);
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    EXPECT_TRUE(Trn.Built());
}

TEST_F(TrnForcedFlipsTest, OptimizeFlipsKeepsNeededFlipsAndDropsTheOthers)
{
    // Without a model or flips there is nothing to change, which is what false reports.
    EXPECT_FALSE(OptimizeFlips(Trn));

    // A flip the model needs stays as it is.
    Rhombus();
    // (10, 1) lies on the short diagonal and 1 away from the long one, while the outline is about
    // 1.9 away. With precision 2 the same call therefore flips the diagonal here and flips it back
    // further down.
    ASSERT_NE(FlipAtPoint(Trn, {10, 1}, 2, true), nullptr);
    // A copy, because the flip itself might be changed or removed by the call under test.
    const TModelQuadrangle Needed = Trn.GetFlips().FlipAt(0)->GetQuadrangle();
    Undo().Clear();
    EXPECT_FALSE(OptimizeFlips(Trn));
    ASSERT_EQ(Trn.GetFlips().Count(), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SameModelPoint(Trn.GetFlips().FlipAt(0)->GetQuadranglePoint(i), Needed[i]));
    EXPECT_TRUE(Trn.GetFlips().FlipAt(0)->Applied());
    EXPECT_EQ(Undo().GetUndoCount(), 0);

    // Flipped back, the model is the Delaunay one again: both flips go, in
    // one undo step, and the model stays built.
    ASSERT_NE(FlipAtPoint(Trn, {10, 1}, 2, true), nullptr);
    const auto Keys = TriangleKeys(Trn);
    Undo().Clear();
    EXPECT_TRUE(OptimizeFlips(Trn));
    EXPECT_EQ(Trn.GetFlips().Count(), 0);
    EXPECT_TRUE(Trn.Built());
    EXPECT_EQ(TriangleKeys(Trn), Keys);
    EXPECT_EQ(Undo().GetUndoCount(), 1);
    Undo().Undo(1);
    // One undo brings back both flips, as they were removed in one step.
    EXPECT_EQ(Trn.GetFlips().Count(), 2);

    // A flip never applied goes.
    Trn.Clear();
    Rhombus();
    ASSERT_NE(FlipAtPoint(Trn, {10, 1}, 2, false), nullptr);
    EXPECT_TRUE(OptimizeFlips(Trn));
    EXPECT_EQ(Trn.GetFlips().Count(), 0);
}

TEST_F(TrnForcedFlipsTest, OptimizedFlipsRebuildTheSameModel)
{
    for (unsigned Seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(Seed);
        Trn.Clear();
        RandomModelWithFlips(Seed, 40);
        const int Before = Trn.GetFlips().Count();
        const auto Keys = TriangleKeys(Trn);
        // Some flips must really be needed here; in a fully Delaunay model dropping all of them
        // would pass the checks below.
        ASSERT_GT(NonDelaunayEdges(Trn), 0);
        EXPECT_TRUE(OptimizeFlips(Trn));
        EXPECT_LT(Trn.GetFlips().Count(), Before);
        EXPECT_EQ(TriangleKeys(Trn), Keys);
        CheckModel(false);
        for (int i = 0; i < Trn.GetFlips().Count(); ++i)
            EXPECT_TRUE(Trn.GetFlips().FlipAt(i)->Applied());
        // The real proof that no needed flip was lost: the triangles are made anew from the points
        // and the remaining flips, and have to come out the same.
        Trn.Build(false);
        EXPECT_EQ(TriangleKeys(Trn), Keys);
    }
}

TEST_F(TrnForcedFlipsTest, TrianglesKeepTheirLooksAndTags)
{
    // Each pass flips the model to its Delaunay state and back, and may leave
    // the triangle records in other places.
    const struct {
        const char* Name;
        std::function<void()> Model;
        bool Changed;
    } Cases[] = {
        {"one needed flip",
         [this] {
             Rhombus();
             ASSERT_NE(FlipAtPoint(Trn, {10, 1}, 2, true), nullptr);
         },
         false},
        {"random flips", [this] { RandomModelWithFlips(4, 30); }, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Trn.Clear();
        C.Model();
        for (int t = 0; t < Trn.TriangleCount(); ++t) {
            TTrnTriangle& T = *Trn.TriangleAt(t);
            // A colour of its own for each triangle makes a swap of looks between two places show
            // up in the comparison.
            T.SetColor(TColor(0x10000 + t));
            T.SetVisible(t % 3 != 1);
            T.SetSkipIsolines(t % 5 == 0);
            T.SetTag(t * 7);
        }
        const auto Before = Looks();
        EXPECT_EQ(OptimizeFlips(Trn), C.Changed);
        EXPECT_EQ(Looks(), Before);
        // Looks are compared by place but tags by index: the colour goes with the corners, while
        // record t has to end up with t * 7 again.
        for (int t = 0; t < Trn.TriangleCount(); ++t)
            EXPECT_EQ(Trn.TriangleAt(t)->Tag(), t * 7);
    }
}

TEST_F(TrnForcedFlipsTest, AnAbortLeavesTheModelAsItWas)
{
    const struct {
        const char* Name;
        // Receives the position and caption of a progress report; true aborts at that report.
        std::function<bool(TTriangulation&, int, const std::string&)> AbortAt;
    } Cases[] = {
        {"while the model is made Delaunay",
         [](TTriangulation&, int Position, const std::string&) { return Position >= 20; }},
        {"while the flips are applied back",
         [](TTriangulation& T, int Position, const std::string&) {
             // Counted from the size of the model at hand: with 280 triangles the first position
             // to qualify is 284.
             return Position > T.TriangleCount() + 3;
         }},
        {"at the second pass",
         [](TTriangulation&, int, const std::string& Caption) {
             // Matched by the exact caption, so the random model has to need a second pass. Should
             // the caption change or one pass be enough, nothing is thrown and the case fails.
             return Caption == "Оптимизация перебросок рёбер (проход 2)...";
         }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Trn.Clear();
        RandomModelWithFlips(5, 30);
        for (int t = 0; t < Trn.TriangleCount(); ++t) {
            Trn.TriangleAt(t)->SetColor(TColor(t));
            // Starts at 1, so that a tag reset to zero is noticed.
            Trn.TriangleAt(t)->SetTag(t + 1);
        }
        const auto Before = Looks();
        const auto Keys = TriangleKeys(Trn);
        const int Flips = Trn.GetFlips().Count();
        {
            // Confined to its own block, so the aborting progress is gone before the state is
            // checked and the next model is built.
            TAbortingProgress Aborting([&](int Position, const std::string& Caption) {
                return C.AbortAt(Trn, Position, Caption);
            });
            EXPECT_THROW(OptimizeFlips(Trn), EProgressAbortCur);
        }
        // The aborted call has to close the progress levels it opened, or later operations would
        // start nested.
        EXPECT_EQ(ProgressService().Level(), 0);
        EXPECT_EQ(TriangleKeys(Trn), Keys);
        EXPECT_EQ(Looks(), Before);
        EXPECT_EQ(Trn.GetFlips().Count(), Flips);
        EXPECT_TRUE(Trn.Built());
        for (int t = 0; t < Trn.TriangleCount(); ++t)
            EXPECT_EQ(Trn.TriangleAt(t)->Tag(), t + 1);
    }
}

} // namespace ovl::test
