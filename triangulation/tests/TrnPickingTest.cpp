/*
 * Checks what a triangulation reports about its extent, heights and areas, and which of its
 * elements are found at a point or in a rectangle. The fixture builds a four-triangle mesh by hand
 * and adds the input elements, so each test starts from known coordinates. The tests then hide,
 * cut or retype some of these elements and compare the answers with values worked out from the
 * coordinates. GoogleTest makes a new fixture for each test, so such changes do not reach the next
 * one.
 */
#include "triangulation/analyses/TrnPicking.h"

#include "figures/FigurePack.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace ovl::test {

namespace {

// An integer model (grid = model) of the square 0..100 with a centre node, a
// structural line along the diagonal through it, and one element of each
// input kind.
class TrnPickingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As grid and model coordinates agree here, Node can write plain numbers and the
        // expectations need no scaling. The height limits are passed back unchanged.
        Trn.SetDataFormat(tfInteger);
        Trn.SetGridExtent(-1000, 1000, -1000, 1000, Trn.GridHeader().MinZ, Trn.GridHeader().MaxZ);
        TTrnNode* First[3] = {&Node(0, 0, 5), &Node(0, 100, 7), &Node(100, 100, 9)};
        // The corners run clockwise. Centre then falls on the side (0,0)–(100,100) and Corner
        // outside the triangle, so the two insertions have to split a side and extend the mesh
        // until four triangles fill the square.
        TTrnTriangle& T = Trn.NewTriangle();
        T.P = {First[0], First[1], First[2]};
        Trn.StartCache(&T);
        Centre = &Node(50, 50, 1);
        Trn.InsertNode(*Centre, false, false, false, 0);
        Corner = &Node(100, 0, 3);
        Trn.InsertNode(*Corner, false, false, false, 0);

        // The rib covers only half of the diagonal, from (0,0) to the centre, so its bounds differ
        // from those of the structural line.
        Diagonal = &Trn.NewRib();
        Diagonal->P = {First[0], Centre};

        // release() gives up the smart pointer's ownership before the raw pointer goes to the set
        // of sources.
        Source = Trn.GetSources().NewSource().release();
        Trn.GetSources().Add(Source);
        Source->SetPosition({20, 80});
        Line = static_cast<TTrnBreak*>(Trn.GetBreaks().Add());
        Line->SetAllPoints(std::vector<TModelPoint>{{0, 0}, {100, 100}}, {});
        Area = static_cast<TTrnArea*>(Trn.GetAreas().Add());
        Area->SetPartNumber(1);
        // One part of three points: the lower right half of the square with a margin of 10. The
        // flip around (70,30) lies in it, the source at (20,80) does not.
        Area->SetAllPoints(std::vector<TModelPoint>{{-10, -10}, {110, -10}, {110, 110}},
                           std::vector<int>{3}, {});
        Modifier = static_cast<TTrnModifier*>(Trn.GetModifiers().Add());
        Modifier->SetModelPoints(2, std::vector<TModelPoint>{{10, 90}, {90, 95}});
        Flip = static_cast<TTrnFlip*>(Trn.GetFlips().Add());
        Flip->SetQuadrangle({TModelPoint{60, 20}, {80, 20}, {80, 40}, {60, 40}});
    }
    TTrnNode& Node(std::int32_t X, std::int32_t Y, std::int32_t Z)
    {
        TTrnNode& N = Trn.NewNode();
        N.FX = X;
        N.FY = Y;
        N.FZ = Z;
        return N;
    }
    // The triangle list can still hold entries flagged as deleted, so tests that retype or count
    // triangles go through this filter.
    std::vector<TTrnTriangle*> Live()
    {
        std::vector<TTrnTriangle*> Result;
        for (int i = 0; i < Trn.TriangleCount(); ++i)
            if (!Trn.TriangleAt(i)->DeletedFlag())
                Result.push_back(Trn.TriangleAt(i));
        return Result;
    }
    // A set makes the comparison independent of the order of picking, but it also merges repeats;
    // tests that must notice repeats check Count() as well.
    std::set<TFigure*> Picked(const TFigurePack& Pack)
    {
        std::set<TFigure*> Result;
        for (TObject* O : Pack)
            Result.insert(static_cast<TFigure*>(O));
        return Result;
    }

    TTriangulation Trn{nullptr};
    TTrnNode* Centre = nullptr;
    TTrnNode* Corner = nullptr;
    TTrnRib* Diagonal = nullptr;
    TTrnSource* Source = nullptr;
    TTrnBreak* Line = nullptr;
    TTrnArea* Area = nullptr;
    TTrnModifier* Modifier = nullptr;
    TTrnFlip* Flip = nullptr;
};

} // namespace

TEST_F(TrnPickingTest, BoundsTakeTheChosenKinds)
{
    // The second end of this rib is a local node that is not in the model's node list. Its
    // position (500,-300) can therefore reach the bounds only through the rib, which shows whether
    // ribs were taken into account.
    TTrnNode& Far = *Trn.GetNodes().NodeAt(0);
    TTrnRib& Loose = Trn.NewRib();
    TTrnNode Outside(nullptr);
    Outside.FX = 500;
    Outside.FY = -300;
    Loose.P = {&Far, &Outside};
    TTrnSource* Hidden = Trn.GetSources().NewSource().release();
    Trn.GetSources().Add(Hidden);
    Hidden->SetPosition({-50, 300});
    Hidden->SetVisible(false);

    // Rectangles are written Xmin, Ymax, Xmax, Ymin. With nodes and ribs both chosen the result
    // stays 0..100, so nodes take the place of ribs; ribs alone give 0..500 by -300..50, from the
    // diagonal and the loose rib together.
    const struct {
        const char* Name;
        bool Sources, Lines, Areas, Nodes, Ribs, Modifiers, Hidden;
        TModelRect Expected;
    } Cases[] = {
        {"nothing", false, false, false, false, false, false, false, EmptyModelRect},
        {"sources", true, false, false, false, false, false, false, {20, 80, 20, 80}},
        {"hidden sources", true, false, false, false, false, false, true, {-50, 300, 20, 80}},
        {"lines", false, true, false, false, false, false, false, {0, 100, 100, 0}},
        {"areas", false, false, true, false, false, false, false, {-10, 110, 110, -10}},
        {"modifiers", false, false, false, false, false, true, false, {10, 95, 90, 90}},
        {"nodes, not ribs", false, false, false, true, true, false, false, {0, 100, 100, 0}},
        {"ribs", false, false, false, false, true, false, false, {0, 50, 500, -300}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TModelRect R =
            BoundsRect(Trn, C.Sources, C.Lines, C.Areas, C.Nodes, C.Ribs, C.Modifiers, C.Hidden);
        EXPECT_EQ(R.Xmin, C.Expected.Xmin);
        EXPECT_EQ(R.Ymax, C.Expected.Ymax);
        EXPECT_EQ(R.Xmax, C.Expected.Xmax);
        EXPECT_EQ(R.Ymin, C.Expected.Ymin);
    }
    // The model outlives the local node Outside, so the rib has to let go of it before the test
    // ends.
    Loose.P = {};
    Trn.GetRibs().DeleteModelFigure(Loose);
}

TEST_F(TrnPickingTest, HeightRangesSkipExternalAndDuplicateNodes)
{
    double Min = -1, Max = -1;
    ASSERT_TRUE(FindHeightModelRange(Trn, Min, Max, false));
    EXPECT_EQ(Min, 1);
    EXPECT_EQ(Max, 9);
    // The heights are 5, 7, 9, 1 and 3. Without the centre (1), and with the duplicate at -40
    // ignored, the lowest one left is the corner's 3.
    Centre->FKind = tpkExternal;
    Node(1, 1, -40).FKind = tpkDuplicate;
    ASSERT_TRUE(FindHeightModelRange(Trn, Min, Max, false));
    EXPECT_EQ(Min, 3);

    // Only the visible normal and flat triangles' corners count with the flag.
    for (TTrnTriangle* T : Live())
        if (T->NodeIndex(Corner) >= 0)
            T->SetKind(trkExternal);
    // The two triangles left have the corners 5, 7, 9 and the centre, which stays out because its
    // node is external. Hiding the one that touches node 0 then removes the 5 and leaves 7..9.
    std::int32_t MinZ = 0, MaxZ = 0;
    ASSERT_TRUE(FindHeightRangeInt(Trn, MinZ, MaxZ, true));
    EXPECT_EQ(MinZ, 5);
    EXPECT_EQ(MaxZ, 9);
    for (TTrnTriangle* T : Live())
        if (T->NodeIndex(Trn.GetNodes().NodeAt(0)) >= 0)
            T->SetVisible(false);
    ASSERT_TRUE(FindHeightRangeInt(Trn, MinZ, MaxZ, true));
    EXPECT_EQ(MinZ, 7);
    EXPECT_EQ(MaxZ, 9);

    // With no node to measure the function returns false and leaves the caller's values alone,
    // both in an empty model and in one whose nodes are all external or duplicate.
    TTriangulation Empty(nullptr);
    Min = Max = -1;
    EXPECT_FALSE(FindHeightModelRange(Empty, Min, Max, false));
    EXPECT_EQ(Min, -1);
    for (int i = 0; i < Trn.GetNodes().Count(); ++i)
        Trn.GetNodes().NodeAt(i)->FKind = i % 2 ? tpkExternal : tpkDuplicate;
    EXPECT_FALSE(FindHeightModelRange(Trn, Min, Max, false));
    EXPECT_EQ(Min, -1);
}

TEST_F(TrnPickingTest, AreasCountPlateausFlatAndHiddenTriangles)
{
    double Flat = 0, Spatial = 0;
    CalcSquare(Trn, Flat, Spatial, false);
    EXPECT_DOUBLE_EQ(Flat, 10000);
    EXPECT_GT(Spatial, Flat);
    const std::vector<TTrnTriangle*> Triangles = Live();
    // Every triangle becomes a plateau, every second one is hidden, and only the hidden triangle 1
    // gets a tag.
    for (std::size_t i = 0; i < Triangles.size(); ++i) {
        Triangles[i]->SetKind(trkEqualZ);
        Triangles[i]->SetVisible(i % 2 == 0);
        Triangles[i]->SetTag(i == 1 ? 1 : 0);
    }
    CalcSquare(Trn, Flat, Spatial, false);
    EXPECT_DOUBLE_EQ(Flat, 10000);
    EXPECT_DOUBLE_EQ(Spatial, 10000);
    // With the flag set only the tagged plateau counts, hidden or not: one quarter of the square,
    // 2500. Once it is no longer trkEqualZ, its tag alone does not count.
    CalcSquare(Trn, Flat, Spatial, true);
    EXPECT_DOUBLE_EQ(Flat, Triangles[1]->Square());
    Triangles[1]->SetKind(trkInternal);
    CalcSquare(Trn, Flat, Spatial, true);
    EXPECT_EQ(Flat, 0);
}

TEST_F(TrnPickingTest, PointPickingTriesNodesFirstAndHonoursDelta)
{
    const TTrnPickKinds All{true, true, true, true, true, true, true, true, false};
    // The centre lies on the line, the diagonal rib and in triangles.
    EXPECT_EQ(GetObjectAtPoint(Trn, {51, 50}, 2, All, nullptr, nullptr), Centre);
    TTrnPickKinds NoNodes = All;
    NoNodes.Nodes = false;
    EXPECT_EQ(GetObjectAtPoint(Trn, {51, 50}, 2, NoNodes, nullptr, nullptr), Line);
    EXPECT_EQ(GetObjectAtPoint(Trn, {20, 81}, 2, All, nullptr, nullptr), Source);
    // Regions come before flips; inside a region counts as Delta away.
    EXPECT_EQ(GetObjectAtPoint(Trn, {70, 30}, 2, All, nullptr, nullptr), Area);
    TTrnPickKinds NoAreas = All;
    NoAreas.Areas = false;
    EXPECT_EQ(GetObjectAtPoint(Trn, {70, 30}, 2, NoAreas, nullptr, nullptr), Flip);
    EXPECT_EQ(GetObjectAtPoint(Trn, {500, 500}, 2, All, nullptr, nullptr), nullptr);

    // Exactly Delta away: picked alone, not collected.
    const TTrnPickKinds Nodes{.Nodes = true};
    // The offset (3,4) puts the point exactly 5 from the centre. Picking one object accepts a
    // distance equal to Delta; collecting needs a smaller one, hence 5.01 below.
    EXPECT_EQ(GetObjectAtPoint(Trn, {53, 54}, 5, Nodes, nullptr, nullptr), Centre);
    TFigurePack Items;
    GetObjectsAtPoint(Trn, {53, 54}, 5, &Items, Nodes, nullptr, nullptr);
    EXPECT_EQ(Items.Count(), 0);
    GetObjectsAtPoint(Trn, {53, 54}, 5.01, &Items, Nodes, nullptr, nullptr);
    EXPECT_EQ(Picked(Items), std::set<TFigure*>{Centre});
    // A null pack has to be accepted; there is no result to compare.
    GetObjectsAtPoint(Trn, {51, 50}, 2, nullptr, All, nullptr, nullptr);

    // The filter keeps a figure when it returns true and receives the last argument as Data, here
    // the very node to refuse.
    const TFigureFilterProc NotCentre = [](TFigure* F, void* Data) { return F != Data; };
    EXPECT_EQ(GetObjectAtPoint(Trn, {51, 50}, 2, Nodes, NotCentre, Centre), nullptr);
}

TEST_F(TrnPickingTest, CutElementsOnlyWithCuttedAndDuplicatesNever)
{
    // After these changes one of the five original nodes, the only rib and all the triangles count
    // as cut, and the twin lies exactly on the centre.
    Diagonal->SetCutOff(true);
    Corner->FKind = tpkExternal;
    TTrnNode& Twin = Node(50, 50, 1);
    Twin.FKind = tpkDuplicate;
    for (TTrnTriangle* T : Live())
        T->SetKind(trkExternal);
    const TModelRect Everything{-1000, 1000, 1000, -1000};
    TFigurePack Items;
    // Items is reused, so each exact count also requires GetObjectsAtRect to drop the earlier
    // contents. The five leading flags of the last case stand for the source, line, area, modifier
    // and flip.
    const struct {
        const char* Name;
        TTrnPickKinds Kinds;
        int Expected;
    } Cases[] = {
        {"nodes", {.Nodes = true}, 4},
        {"nodes and cut", {.Nodes = true, .Cutted = true}, 5},
        {"ribs", {.Ribs = true}, 0},
        {"ribs and cut", {.Ribs = true, .Cutted = true}, 1},
        {"triangles", {.Triangles = true}, 0},
        {"triangles and cut", {.Triangles = true, .Cutted = true}, int(Live().size())},
        {"input", {true, true, true, true, true}, 5},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        GetObjectsAtRect(Trn, Everything, Items, C.Kinds, nullptr, nullptr);
        EXPECT_EQ(Items.Count(), C.Expected);
        EXPECT_FALSE(Picked(Items).count(&Twin));
    }
    EXPECT_EQ(GetObjectAtPoint(Trn, {100, 1}, 2, {.Nodes = true}, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetObjectAtPoint(Trn, {100, 1}, 2, {.Nodes = true, .Cutted = true}, nullptr, nullptr),
              Corner);

    // Touching rectangles count; a hidden element does not.
    GetObjectsAtRect(Trn, {90, 100, 95, 95}, Items, {.Modifiers = true}, nullptr, nullptr);
    EXPECT_EQ(Picked(Items), std::set<TFigure*>{Modifier});
    Modifier->SetVisible(false);
    GetObjectsAtRect(Trn, {90, 100, 95, 95}, Items, {.Modifiers = true}, nullptr, nullptr);
    EXPECT_EQ(Items.Count(), 0);
}

} // namespace ovl::test
