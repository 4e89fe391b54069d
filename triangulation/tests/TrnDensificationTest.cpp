/*
 * Builds small surfaces from a plane or a dome, whose true heights are known everywhere, and
 * checks how Thicken adds nodes to them and how InterpolateRibCenter bends a side. A test samples
 * the surface through the fixture, builds it, records counts, triangle keys or tags, thickens, and
 * compares. The plane gives sides with nothing to gain, while the dome lies above the middle of
 * any straight side. Nodes made by thickening are told from built ones by their kind,
 * tpkThickness.
 */
#include "triangulation/edits/TrnDensification.h"

#include "base/Progress.h"
#include "figures/UndoManager.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/tests/TrnBuildSupport.h"
#include "triangulation/tests/TrnTestMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

constexpr double Size = 10000;

// Heights of a dome over 0..Size: the surface bends down away from the middle.
double DomeZ(double X, double Y)
{
    const double Dx = X - Size / 2, Dy = Y - Size / 2;
    // Falls from 10000 in the middle to 5000 at the corners. The middle of a straight side of
    // length L lies (L / 2)² / Size below the dome, wherever the side is: 100 for a side of 2000.
    return Size - (Dx * Dx + Dy * Dy) / Size;
}

// Integral on integral points, so that the grid keeps the plane exact.
double PlaneZ(double X, double Y)
{
    return 3 * X - 2 * Y + 7;
}

// Length in plan, heights left out, so raising a rib's new middle node does not change the sum
// over its halves.
double RibLength(const TTrnRib& Rib)
{
    const TModelPoint A = Rib.P[0]->ModelPos(), B = Rib.P[1]->ModelPos();
    return std::hypot(B.X - A.X, B.Y - A.Y);
}

// Surface adds to whatever Trn already holds. A test that builds again must clear Trn first, and
// one that wants a line in the build must add it before Surface.
class TrnDensificationTest : public BuildTest {
protected:
    // Sources on a Count × Count grid over 0..Size, every other row shifted,
    // with heights from Z.
    void Surface(int Count, const std::function<double(double, double)>& Z)
    {
        for (int i = 0; i < Count; ++i)
            for (int j = 0; j < Count; ++j) {
                // For Count 7 the second row starts at 429 instead of 0, so neighbouring rows form
                // no rectangles, which either diagonal would split equally well. X stops short of
                // Size, at 9000 here. The height is taken at the rounded position, so a source
                // lies on the surface itself.
                const double X = std::round(Size * (i + (j % 2) * 0.3) / Count);
                const double Y = std::round(Size * j / (Count - 1));
                Source(X, Y, Z(X, Y));
            }
        Trn.Build(false);
    }
    int Nodes() const { return Trn.GetNodes().Count(); }
    std::vector<const TTrnNode*> NewNodes() const
    {
        std::vector<const TTrnNode*> Result;
        for (int i = 0; i < Nodes(); ++i)
            if (Trn.GetNodes().NodeAt(i)->FKind == tpkThickness)
                Result.push_back(Trn.GetNodes().NodeAt(i));
        return Result;
    }
};

} // namespace

TEST_F(TrnDensificationTest, RibCentreFollowsTheSurface)
{
    // On a plane every side is straight, whatever the tension; without
    // tension every side is straight.
    const struct {
        const char* Name;
        std::function<double(double, double)> Z;
        double Tension;
    } Straight[] = {{"plane", PlaneZ, 1}, {"plane", PlaneZ, 0.5}, {"dome", DomeZ, 0}};
    for (const auto& C : Straight) {
        SCOPED_TRACE(testing::Message() << C.Name << " " << C.Tension);
        Trn.Clear();
        Surface(7, C.Z);
        for (int t = 0; t < Trn.TriangleCount(); ++t)
            for (int i = 0; i < 3; ++i) {
                const TTrnTriangle& T = *Trn.TriangleAt(t);
                double Linear = 0;
                // Side i lies opposite corner i. For i = 2 the corners asked for below are 3 and
                // 4, which must wrap round to 0 and 1.
                const TDoublePoint3D M = InterpolateRibCenter(T, i, nwmAngle, C.Tension, &Linear);
                const TModelPoint A = T.CornerPos(i + 1), B = T.CornerPos(i + 2);
                EXPECT_EQ(M.X, (A.X + B.X) / 2);
                EXPECT_EQ(M.Y, (A.Y + B.Y) / 2);
                EXPECT_NEAR(Linear, (T.CornerPos3D(i + 1).Z + T.CornerPos3D(i + 2).Z) / 2, 1e-9);
                EXPECT_NEAR(M.Z, Linear, 1e-9 * Size);
            }
    }

    // Near the top of the dome the centre rises above the straight side,
    // nearer to the surface.
    Trn.Clear();
    Surface(9, DomeZ);
    int Checked = 0;
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        for (int i = 0; i < 3; ++i) {
            const TTrnTriangle& T = *Trn.TriangleAt(t);
            double Linear = 0;
            const TDoublePoint3D M = InterpolateRibCenter(T, i, nwmAngle, 1, &Linear);
            // Keeps middles within 2500 of the top, which also leaves out the outline, where a
            // side has a triangle on one side only.
            if (std::hypot(M.X - Size / 2, M.Y - Size / 2) > Size / 4)
                continue;
            ++Checked;
            const double True = DomeZ(M.X, M.Y);
            EXPECT_GT(M.Z, Linear);
            // For a side of 1111 the dome is about 31 above the straight middle, so together the
            // two checks accept a rise between 0 and 62.
            EXPECT_LT(std::abs(M.Z - True), std::abs(Linear - True));
        }
    // An inner side is met from both its triangles, so this asks for at least 11 different sides.
    EXPECT_GT(Checked, 20);
}

TEST_F(TrnDensificationTest, NothingToDo)
{
    const struct {
        const char* Name;
        std::function<double(double, double)> Z;
        double MinRibLength;
        // ExtraNodes is counted from the built model because Thicken takes a limit on the total
        // number of nodes. Each dome case closes one way to add nodes and leaves the others open.
        int ExtraNodes, Levels;
        double Tension;
    } Cases[] = {
        {"plane", PlaneZ, 0, 1000, 3, 1},           {"no tension", DomeZ, 0, 1000, 3, 0},
        {"node budget reached", DomeZ, 0, 0, 3, 1}, {"sides too short", DomeZ, Size, 1000, 3, 1},
        {"no level", DomeZ, 0, 1000, 0, 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Trn.Clear();
        Surface(7, C.Z);
        const int Before = Nodes();
        // An unchanged node count would not show a side flipped between the same nodes, so the
        // triangles are compared too.
        const auto Keys = TriangleKeys(Trn);
        Thicken(Trn, 1, C.MinRibLength, Before + C.ExtraNodes, C.Levels, nwmAngle, C.Tension);
        EXPECT_EQ(Nodes(), Before);
        EXPECT_EQ(TriangleKeys(Trn), Keys);
    }
}

TEST_F(TrnDensificationTest, NewNodesSplitSidesAtTheirMiddles)
{
    Surface(7, DomeZ);
    const auto Sources = Trn.GetSources().Count();
    std::vector<TDoublePoint3D> Old;
    for (int i = 0; i < Nodes(); ++i)
        Old.push_back(Trn.GetNodes().NodeAt(i)->ModelPos3D());
    // Starting at 5 keeps every old tag apart from 0, the tag expected on triangles that
    // thickening adds.
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        Trn.TriangleAt(t)->SetTag(t + 5);
    const int Triangles = Trn.TriangleCount();
    // Drops the steps recorded so far, so that the count of 0 below speaks for Thicken alone.
    Trn.UndoManager()->Clear();

    // One level only: a second would split sides that end in new nodes, and their middles would
    // not be found among pairs of old ones.
    Thicken(Trn, 1, 0, Nodes() + 1000, 1, nwmAngle, 1);
    const auto New = NewNodes();
    ASSERT_GT(New.size(), 10u);
    EXPECT_EQ(Nodes(), int(Old.size() + New.size()));
    // A node on an inner side turns two triangles into four, two more per node. One on the outline
    // would add just one and break the equality.
    EXPECT_EQ(Trn.TriangleCount(), Triangles + 2 * int(New.size()));
    CheckModel(false);
    EXPECT_TRUE(Trn.Built());
    EXPECT_EQ(Trn.GetSources().Count(), Sources);
    EXPECT_EQ(Trn.UndoManager()->GetUndoCount(), 0);
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        EXPECT_EQ(Trn.TriangleAt(t)->Tag(), t < Triangles ? t + 5 : 0);
    // Each new node stands at the middle of two old nodes, higher than the
    // straight line between them.
    for (const TTrnNode* N : New) {
        bool Found = false;
        // Half a unit allows for rounding to the grid: the middle of 0 and 1429 is 714.5, and both
        // 714 and 715 pass.
        for (std::size_t a = 0; a < Old.size() && !Found; ++a)
            for (std::size_t b = a + 1; b < Old.size() && !Found; ++b)
                Found = std::abs(N->ModelX() - (Old[a].X + Old[b].X) / 2) <= 0.5 &&
                        std::abs(N->ModelY() - (Old[a].Y + Old[b].Y) / 2) <= 0.5 &&
                        N->ModelZ() > (Old[a].Z + Old[b].Z) / 2;
        EXPECT_TRUE(Found) << N->ModelX() << " " << N->ModelY();
    }

    // The budget ends the work exactly.
    Trn.Clear();
    Surface(7, DomeZ);
    const int Budget = Nodes() + 5;
    Thicken(Trn, 1, 0, Budget, 4, nwmAngle, 1);
    EXPECT_EQ(Nodes(), Budget);
}

TEST_F(TrnDensificationTest, OutlineAndFlatSidesStayWhole)
{
    Surface(7, DomeZ);
    // The triangles near the origin become flat ones.
    std::set<TTriangleKey> Flat;
    for (int t = 0; t < Trn.TriangleCount(); ++t) {
        TTrnTriangle& T = *Trn.TriangleAt(t);
        double X, Y;
        T.Centroid(X, Y);
        if (X + Y < Size / 2) {
            T.SetKind(trkEqualZ);
            // Keyed by corner coordinates, so a flat triangle that was split or lost a corner no
            // longer matches, wherever it stands in the list.
            Flat.insert(TriangleKey(
                {{{T.P[0]->FX, T.P[0]->FY}, {T.P[1]->FX, T.P[1]->FY}, {T.P[2]->FX, T.P[2]->FY}}}));
        }
    }
    ASSERT_GT(Flat.size(), 5u);
    Thicken(Trn, 0.5, 0, Nodes() + 5000, 5, nwmAngle, 1);
    ASSERT_GT(NewNodes().size(), 20u);
    CheckModel(false);
    std::set<TTriangleKey> FlatAfter;
    for (int t = 0; t < Trn.TriangleCount(); ++t) {
        const TTrnTriangle& T = *Trn.TriangleAt(t);
        if (T.Kind() == trkEqualZ)
            FlatAfter.insert(TriangleKey(
                {{{T.P[0]->FX, T.P[0]->FY}, {T.P[1]->FX, T.P[1]->FY}, {T.P[2]->FX, T.P[2]->FY}}}));
        for (int i = 0; i < 3; ++i)
            if (!T.T[i]) {
                // A side without a neighbour is on the outline and runs between these two corners.
                // A node put on the outline would be an end of such a side.
                EXPECT_NE(T.P[(i + 1) % 3]->FKind, tpkThickness);
                EXPECT_NE(T.P[(i + 2) % 3]->FKind, tpkThickness);
            }
    }
    // Equality works both ways: no flat triangle was split, and no new triangle became flat.
    EXPECT_EQ(FlatAfter, Flat);
}

TEST_F(TrnDensificationTest, EachLevelGoesOnFromThePreviousOne)
{
    Surface(6, DomeZ);
    Thicken(Trn, 2, 0, 100000, 1, nwmAngle, 1);
    const int One = Nodes();
    Thicken(Trn, 2, 0, 100000, 1, nwmAngle, 1);
    const auto TwoSteps = TriangleKeys(Trn);
    // Without new nodes in the second step, the comparison with a two-level run would prove
    // nothing.
    EXPECT_GT(Nodes(), One);

    Trn.Clear();
    Surface(6, DomeZ);
    Thicken(Trn, 2, 0, 100000, 2, nwmAngle, 1);
    EXPECT_EQ(TriangleKeys(Trn), TwoSteps);
}

TEST_F(TrnDensificationTest, HardRibsSplitWithTheirLine)
{
    Trn.SetPrepareRibStructs(true);
    std::vector<TDoublePoint3D> Points;
    for (double X : {500.0, 5000.0, 9000.0})
        Points.push_back({X, 0.4 * X + 1000, DomeZ(X, 0.4 * X + 1000)});
    // Added before Surface, so that the line takes part in its build. The heights come from the
    // dome, so the line does not dent the surface.
    TTrnBreak& Break = Line(Points);
    Break.SetSmooth(true);
    Surface(6, DomeZ);
    const int Ribs = Trn.GetRibs().Count();
    ASSERT_GT(Ribs, 0);
    double Length = 0;
    for (int r = 0; r < Ribs; ++r)
        Length += RibLength(*Trn.GetRibs().RibAt(r));

    Thicken(Trn, 1, 0, 100000, 3, nwmAngle, 1);
    CheckModel(false);
    ASSERT_GT(Trn.GetRibs().Count(), Ribs);
    // Halves must replace the rib they come from: if the old rib stayed beside them, the sum would
    // grow beyond the tolerance, about 92 on a line some 9155 long.
    double After = 0;
    for (int r = 0; r < Trn.GetRibs().Count(); ++r) {
        TTrnRib& Rib = *Trn.GetRibs().RibAt(r);
        EXPECT_TRUE(Rib.Smooth());
        ASSERT_EQ(Rib.StructCount(), 1);
        EXPECT_EQ(Rib.Structs(0), &Break);
        After += RibLength(Rib);
    }
    // New nodes on the line are rounded to the grid.
    EXPECT_NEAR(After, Length, 0.01 * Length);
}

TEST_F(TrnDensificationTest, AnAbortKeepsTheLevelsDone)
{
    Surface(7, DomeZ);
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        Trn.TriangleAt(t)->SetTag(-t);
    const int Triangles = Trn.TriangleCount();
    std::vector<std::string> Captions;
    {
        TAbortingProgress Aborting([&](int, const std::string& Caption) {
            // Calls with an empty caption are passed over. The caption is stored before the
            // answer, so the level that is aborted appears in the list as well.
            if (!Caption.empty())
                Captions.push_back(Caption);
            return Caption == "Сгущение триангуляции (уровень 2)...";
        });
        EXPECT_THROW(Thicken(Trn, 1, 0, 100000, 3, nwmAngle, 1), EProgressAbortCur);
    }
    EXPECT_EQ(Captions, (std::vector<std::string>{"Сгущение триангуляции (уровень 1)...",
                                                  "Сгущение триангуляции (уровень 2)..."}));
    // The exception must have closed the progress levels that Thicken opened, or later work would
    // start nested.
    EXPECT_EQ(ProgressService().Level(), 0);
    EXPECT_GT(NewNodes().size(), 0u);
    CheckModel(false);
    // Old triangles keep their places and tags even when the work is cut off, and those added by
    // the finished level carry 0.
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        EXPECT_EQ(Trn.TriangleAt(t)->Tag(), t < Triangles ? -t : 0);
}

} // namespace ovl::test
