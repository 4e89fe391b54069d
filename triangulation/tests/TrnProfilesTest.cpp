/*
 * Checks walks along a segment over the triangulated surface and the profiles built from them. The
 * fixture's sources lie on the plane Z = X + Y, so expected heights hold whichever way a grid
 * square is divided. The first tests compare single walks with known points, and a random one
 * checks rules that hold on any mesh. The later tests follow the walks into their uses: listing
 * triangles, profiles with chainages, the cache of profiles and the modifiers applied by Build. A
 * model has to be built before it is walked, and its sources must be placed before that.
 */
#include "triangulation/analyses/TrnProfiles.h"

#include "platform/rtl/StringList.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"
#include "triangulation/tests/TrnBuildSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace ovl::test {

namespace {

// A copy of what the walk reported, kept because the callback gets the point by reference.
struct TReported {
    TDoublePoint3D P;
    TProfilePointType Type;
    int Index;
};

// Models on a 3 × 3 grid of sources over 0..100 with the height X + Y.
class ProfileTest : public BuildTest {
protected:
    void SetUp() override
    {
        BuildTest::SetUp();
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j <= 2; ++j)
                Source(50 * i, 50 * j, 50 * i + 50 * j);
    }
    std::vector<TReported> Points(TModelPoint A, TModelPoint B)
    {
        std::vector<TReported> R;
        EnumerateProfilePoints(Trn, A, B,
                               [&](TTrnTriangle*, TDoublePoint3D& P, TProfilePointType T, int i) {
                                   R.push_back({P, T, i});
                               });
        return R;
    }
    // Ms are optional measures at the line's vertices. An empty result means that there is no
    // profile; otherwise the caller owns the shape returned.
    std::unique_ptr<TShapePolylineMZ> Profile(const TModelPointDynArray& Line,
                                              const TDoubleDynArray& Ms = {})
    {
        auto L = TShapeMultipart::CreateNewMZ<TShapePolylineMZ>(Line, TDoubleDynArray(), Ms);
        return GetProfile(Trn, L.get());
    }
};

} // namespace

TEST_F(ProfileTest, WalksReportWhereTheSurfaceBends)
{
    Trn.Build(false);
    ASSERT_TRUE(Trn.Built());
    struct TCase {
        const char* Name;
        TModelPoint A, B;
        std::vector<TModelPoint> Expected;
        std::vector<TProfilePointType> Types;
    };
    // The grid's diagonals run one way or the other; each case uses the
    // positions only where the geometry fixes them.
    const TCase Cases[] = {
        {"one triangle", {5, 3}, {8, 4}, {{5, 3}, {8, 4}}, {pptInside, pptInside}},
        {"along a side",
         {50, 0},
         {50, 100},
         {{50, 0}, {50, 50}, {50, 100}},
         {pptNode, pptNode, pptNode}},
        {"along the edge of the area",
         {0, 0},
         {100, 0},
         {{0, 0}, {50, 0}, {100, 0}},
         {pptNode, pptNode, pptNode}},
        {"outside the rectangle", {-10, 200}, {200, 300}, {}, {}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto R = Points(c.A, c.B);
        ASSERT_EQ(R.size(), c.Expected.size());
        for (std::size_t i = 0; i < R.size(); ++i) {
            EXPECT_NEAR(R[i].P.X, c.Expected[i].X, 1e-6);
            EXPECT_NEAR(R[i].P.Y, c.Expected[i].Y, 1e-6);
            EXPECT_NEAR(R[i].P.Z, R[i].P.X + R[i].P.Y, 1e-6);
            EXPECT_EQ(R[i].Type, c.Types[i]) << i;
        }
    }
    // Through a node: the node once, between the crossings of the edges.
    auto R = Points({14, 26}, {86, 74});
    ASSERT_GE(R.size(), 3u);
    EXPECT_EQ(R.front().Type, pptInside);
    EXPECT_EQ(R.back().Type, pptInside);
    int AtNode = 0;
    for (const TReported& P : R) {
        // The comparison is exact: a walk through a node reports the node's own coordinates, and
        // only this point may have the type pptNode.
        AtNode += P.P.X == 50 && P.P.Y == 50;
        EXPECT_NE(P.Type, P.P.X == 50 && P.P.Y == 50 ? pptRib : pptNode);
    }
    EXPECT_EQ(AtNode, 1);
    // One segment inside one triangle.
    int Segments = 0;
    // Both ends lie inside the triangle, so neither has a side to name and both indices are -1.
    EnumerateProfile(Trn, {5, 3}, {8, 4},
                     [&](TTrnTriangle*, TDoublePoint3D&, TDoublePoint3D&, TProfileSegmentType T,
                         int R1, int R2) {
                         ++Segments;
                         EXPECT_EQ(T, pstInside);
                         EXPECT_EQ(R1, -1);
                         EXPECT_EQ(R2, -1);
                     });
    EXPECT_EQ(Segments, 1);
}

TEST_F(ProfileTest, WalksStartWhereTheyEnterTheArea)
{
    Trn.Clear();
    // A triangle: its rectangle holds a corner that the area does not.
    Source(0, 0, 0);
    Source(100, 0, 100);
    Source(0, 100, 100);
    Trn.Build(false);
    // The slanted side is X + Y = 100, so the walk enters at (50,50), on an edge, although (80,80)
    // is already within the rectangle around the nodes.
    auto R = Points({80, 80}, {10, 10});
    ASSERT_EQ(R.size(), 2u);
    EXPECT_NEAR(R[0].P.X, 50, 1e-6);
    EXPECT_NEAR(R[0].P.Y, 50, 1e-6);
    EXPECT_EQ(R[0].Type, pptRib);
    EXPECT_NEAR(R[1].P.X, 10, 1e-6);
    // Through the corner node (0, 100) from outside, and never meeting it.
    R = Points({50, 100}, {0, 100});
    EXPECT_LE(R.size(), 1u);
    // X + Y stays 150 all along, beyond the slanted side, so nothing is reported even though the
    // rectangle is crossed.
    EXPECT_TRUE(Points({90, 60}, {60, 90}).empty());
    // A start outside that enters through the corner goes on inside.
    R = Points({-20, 140}, {20, 60});
    ASSERT_EQ(R.size(), 2u);
    EXPECT_EQ(R[0].Type, pptNode);
    EXPECT_NEAR(R[1].P.Y, 60, 1e-6);
}

TEST_F(ProfileTest, RandomWalksCrossEveryEdgeOnTheirWay)
{
    Trn.Clear();
    // Fixed seed, so the same mesh and the same 200 segments come up in each run.
    std::mt19937 Random(3);
    std::uniform_int_distribution<int> Any(0, 1000);
    for (int i = 0; i < 300; ++i)
        Source(Any(Random), Any(Random), Any(Random));
    Trn.Build(false);
    for (int k = 0; k < 200; ++k) {
        const TModelPoint A{double(Any(Random)), double(Any(Random))};
        const TModelPoint B{double(Any(Random)), double(Any(Random))};
        SCOPED_TRACE(testing::Message() << A.X << "," << A.Y << " " << B.X << "," << B.Y);
        // Ends holds two points for each triangle: piece s runs from 2 * s to 2 * s + 1. Checking
        // the join compares a start with the entry just before it.
        std::vector<TTrnTriangle*> Triangles;
        std::vector<TDoublePoint3D> Ends;
        EnumerateProfile(Trn, A, B,
                         [&](TTrnTriangle* T, TDoublePoint3D& P1, TDoublePoint3D& P2,
                             TProfileSegmentType, int, int) {
                             Triangles.push_back(T);
                             Ends.push_back(P1);
                             Ends.push_back(P2);
                         });
        // Every piece lies in its triangle, on the segment, in order, at the
        // surface height; the pieces join.
        double Last = -1;
        for (std::size_t s = 0; s < Triangles.size(); ++s) {
            const TDoublePoint3D& P1 = Ends[2 * s];
            const TDoublePoint3D& P2 = Ends[2 * s + 1];
            if (s > 0) {
                EXPECT_NEAR(P1.X, Ends[2 * s - 1].X, 1e-9);
                EXPECT_NEAR(P1.Y, Ends[2 * s - 1].Y, 1e-9);
            }
            // The midpoint is tested, not the ends: those may lie on a side shared with another
            // triangle and would not show which one the piece belongs to. A weight below zero
            // means outside, with a little room for rounding.
            const TDoublePoint Mid{(P1.X + P2.X) / 2, (P1.Y + P2.Y) / 2};
            double W0, W1, W2;
            Triangles[s]->InterpolateWeights(Mid.X, Mid.Y, W0, W1, W2);
            EXPECT_GT(std::min({W0, W1, W2}), -1e-9) << s;
            for (const TDoublePoint3D& P : {P1, P2}) {
                SCOPED_TRACE(testing::Message() << P.X << " " << P.Y << " " << P.Z);
                // A dot product that grows along the way from A to B, so a piece running backwards
                // would make it fall.
                const double Along = (P.X - A.X) * (B.X - A.X) + (P.Y - A.Y) * (B.Y - A.Y);
                EXPECT_GE(Along, Last - 1e-6);
                Last = Along;
                // Ends clipped to the nodes' rectangle stand on the grid.
                EXPECT_LE(std::abs((P.X - A.X) * (B.Y - A.Y) - (P.Y - A.Y) * (B.X - A.X)),
                          std::hypot(B.X - A.X, B.Y - A.Y));
                EXPECT_NEAR(P.Z, Triangles[s]->InterpolateHeight(P.X, P.Y), 1e-6);
            }
        }
        // The edges the segment crosses strictly inside all show up; an end
        // outside the area starts or ends at a crossing of the hull.
        int Crossed = 0;
        for (int t = 0; t < Trn.TriangleCount(); ++t) {
            const TTrnTriangle& T = *Trn.TriangleAt(t);
            for (int i = 0; i < 3; ++i) {
                // The side opposite corner i. It counts as crossed when its ends lie on different
                // sides of A–B and A and B on different sides of it. A zero, for a point on the
                // line, makes the product zero and leaves the side out.
                const TTrnNode& N1 = *T.P[(i + 1) % 3];
                const TTrnNode& N2 = *T.P[(i + 2) % 3];
                auto Side = [&](const TTrnNode& N) {
                    const double C = (N.FX - A.X) * (B.Y - A.Y) - (N.FY - A.Y) * (B.X - A.X);
                    return (C > 0) - (C < 0);
                };
                auto SideAB = [&](const TModelPoint& P) {
                    const double C =
                        (P.X - N1.FX) * (N2.FY - N1.FY) - (P.Y - N1.FY) * (N2.FX - N1.FX);
                    return (C > 0) - (C < 0);
                };
                // The comparison of addresses lets a side shared by two triangles count once,
                // while a side on the hull counts as it stands.
                if (Side(N1) * Side(N2) < 0 && SideAB(A) * SideAB(B) < 0 &&
                    (!T.T[i] || &T < T.T[i]))
                    ++Crossed;
            }
        }
        const int Outside = !Trn.GetTriangleAtPoint(A) + !Trn.GetTriangleAtPoint(B);
        if (!Triangles.empty()) {
            // Crossing n sides from inside to inside gives n + 1 pieces, and each end outside
            // takes one away: 3 crossings with both ends outside leave 2. More pieces are
            // possible, as a walk through a node passes between triangles without crossing a side
            // strictly. A segment that misses the area has no pieces and is not checked.
            EXPECT_GE(int(Triangles.size()), Crossed + 1 - Outside);
        }
    }
}

TEST_F(ProfileTest, VisibleTrianglesOnlySkipsHiddenAndCutOnes)
{
    Trn.Build(false);
    std::vector<TTrnTriangle*> All;
    // At Y = 20 the segment passes through two grid squares and both triangles of each, whichever
    // way the diagonals run, so two remain when the first is hidden and the second cut.
    FindTriangles(Trn, {5, 20}, {95, 20}, &All, false);
    ASSERT_GE(All.size(), 2u);
    All[0]->SetVisible(false);
    All[1]->SetKind(trkExternal);
    std::vector<TTrnTriangle*> Visible;
    FindTriangles(Trn, {5, 20}, {95, 20}, &Visible, true);
    std::vector<TTrnTriangle*> Listed;
    // Without the flag the list has to be the same as before, in the same order, in spite of the
    // changes.
    FindTriangles(Trn, {5, 20}, {95, 20}, &Listed, false);
    EXPECT_EQ(Listed, All);
    std::vector<TTrnTriangle*> Expected;
    for (TTrnTriangle* T : All)
        if (T != All[0] && T != All[1])
            Expected.push_back(T);
    EXPECT_EQ(Visible, Expected);
    // A null list has to be accepted.
    FindTriangles(Trn, {5, 20}, {95, 20}, nullptr, true);
}

TEST_F(ProfileTest, ProfilesRunOverTheVisibleSurfaceWithChainages)
{
    Trn.Build(false);
    struct TCase {
        const char* Name;
        TModelPointDynArray Line;
        TDoubleDynArray Ms;
        std::vector<int> Parts;
        std::vector<double> Chainages;
    };
    // The plan lengths are 30 and 20, hence 0, 30, 50. Measures serve as chainages only while they
    // increase; the drop from 100 to 90 makes the whole line fall back to plan lengths. The
    // profile may hold more points than the line, since edges of the surface add their own.
    const TCase Cases[] = {
        {"plan lengths", {{10, 10}, {40, 10}, {40, 30}}, {}, {3}, {0, 30, 50}},
        {"increasing measures",
         {{10, 10}, {40, 10}, {40, 30}},
         {100, 130, 200},
         {3},
         {100, 130, 200}},
        {"measures that fall back",
         {{10, 10}, {40, 10}, {40, 30}},
         {100, 90, 200},
         {3},
         {0, 30, 50}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto P = Profile(c.Line, c.Ms);
        ASSERT_TRUE(P);
        ASSERT_EQ(P->PartNumber(), int(c.Parts.size()));
        ASSERT_EQ(P->PartPointNumber(0), P->PointNumber());
        for (int i = 0; i < P->PointNumber(); ++i) {
            const TModelPoint& V = P->GetPoint(0, i);
            EXPECT_NEAR(P->GetZ(0, i), V.X + V.Y, 1e-6);
        }
        EXPECT_NEAR(P->GetM(0, 0), c.Chainages.front(), 1e-9);
        EXPECT_NEAR(P->GetM(0, P->PointNumber() - 1), c.Chainages.back(), 1e-9);
    }
    // Hidden triangles cut the profile into parts; the chainage runs on.
    std::vector<TTrnTriangle*> Under;
    // A short stretch along the side X = 50 finds a triangle there, which lies in the middle of
    // the profile below, so that hiding it leaves surface at both ends.
    FindTriangles(Trn, {50, 10}, {50, 10.5}, &Under, false);
    ASSERT_FALSE(Under.empty());
    // With the cache emptied, the next profile has to be worked out with the triangles hidden.
    Trn.ProfileCache().Clear();
    for (TTrnTriangle* T : Under)
        T->SetVisible(false);
    auto P = Profile({{5, 10}, {95, 10}});
    ASSERT_TRUE(P);
    EXPECT_EQ(P->PartNumber(), 2);
    EXPECT_NEAR(P->GetM(0, 0), 0, 1e-9);
    // 95 - 5 = 90: the hidden stretch still counts in the chainage.
    EXPECT_NEAR(P->GetM(1, P->PartPointNumber(1) - 1), 90, 1e-9);
    // The line runs parallel to X, so the step in chainage across the gap must equal the step in
    // X.
    EXPECT_NEAR(P->GetM(1, 0) - P->GetM(0, P->PartPointNumber(0) - 1),
                P->GetPoint(1, 0).X - P->GetPoint(0, P->PartPointNumber(0) - 1).X, 1e-9);
    // Nothing over the surface, or nothing to follow.
    EXPECT_FALSE(Profile({{200, 200}, {300, 300}}));
    EXPECT_FALSE(Profile({{10, 10}}));
    EXPECT_FALSE(GetProfile(Trn, nullptr));
}

TEST_F(ProfileTest, ProfilesAreKeptUntilTheModelChanges)
{
    Trn.Build(false);
    auto First = Profile({{10, 10}, {90, 80}});
    ASSERT_TRUE(First);
    EXPECT_EQ(Trn.ProfileCache().Count(), 1);
    auto Again = Profile({{10, 10}, {90, 80}});
    ASSERT_TRUE(Again);
    // A hit hands out a new copy, neither the earlier result nor the cached object, so a caller
    // can change or free its profile without touching the cache.
    EXPECT_NE(Again.get(), First.get());
    EXPECT_NE(Again.get(), Trn.ProfileCache().Objects(0));
    EXPECT_TRUE(Again->IsEqualTo(First.get(), 0));
    EXPECT_EQ(Trn.ProfileCache().Count(), 1);
    // The only entry so far. The loop adds as many different lines as the cache can hold, which
    // pushes this one out.
    const std::string Oldest = Trn.ProfileCache().Strings(0);
    for (int i = 1; i <= TrnProfileCacheSize; ++i)
        Profile({{10, 10}, {90, 10.0 + i}});
    EXPECT_EQ(Trn.ProfileCache().Count(), TrnProfileCacheSize);
    EXPECT_EQ(Trn.ProfileCache().IndexOf(Oldest), -1);
    // A hit moves its profile to the front.
    const std::string LeastRecent = Trn.ProfileCache().Strings(TrnProfileCacheSize - 1);
    Profile({{10, 10}, {90, 11}});
    EXPECT_EQ(Trn.ProfileCache().IndexOf(LeastRecent), 0);
    Trn.Build(false);
    EXPECT_EQ(Trn.ProfileCache().Count(), 0);
}

TEST_F(ProfileTest, ModifiersPaintHideAndMarkTheTrianglesUnderThem)
{
    // Build applies the modifiers, so each kind gets a rebuilt model with the previous modifier
    // removed; otherwise marks from an earlier round could remain.
    for (TTrnModifierKind Kind : {tmkPainter, tmkCutter, tmkNoIsoline, tmkIsolineLabel}) {
        SCOPED_TRACE(int(Kind));
        Trn.GetModifiers().Clear();
        auto& Modifier = *static_cast<TTrnModifier*>(Trn.GetModifiers().Add());
        Modifier.SetModelPoints(2, TModelPointDynArray{{5, 20}, {95, 20}});
        Modifier.SetKind(Kind);
        Modifier.SetColor(clRed);
        Trn.SetDefaultColor(clBlue);
        Trn.Build(false);
        std::vector<TTrnTriangle*> Under;
        // The same segment as the modifier's. Hidden triangles must be included, or the ones the
        // cutter has just hidden would be missing from the list.
        FindTriangles(Trn, {5, 20}, {95, 20}, &Under, false);
        ASSERT_FALSE(Under.empty());
        for (int t = 0; t < Trn.TriangleCount(); ++t) {
            TTrnTriangle* T = Trn.TriangleAt(t);
            const bool Hit = std::find(Under.begin(), Under.end(), T) != Under.end();
            // Each kind changes one property and leaves the others alone. For tmkIsolineLabel none
            // of the three may change.
            EXPECT_EQ(T->FColor, Hit && Kind == tmkPainter ? clRed : clBlue);
            EXPECT_EQ(T->Visible(), !(Hit && Kind == tmkCutter));
            EXPECT_EQ(T->SkipIsolines(), Hit && Kind == tmkNoIsoline);
        }
    }
}

} // namespace ovl::test
