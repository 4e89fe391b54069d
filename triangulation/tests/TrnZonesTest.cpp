/*
 * Checks the zone builders on small surfaces whose results can be worked out by hand, and on
 * random points where general rules are tested instead. The fixtures put sources and lines into
 * the inherited model, call Trn.Build, run BuildIsoexpos, BuildVisibilities or ExtractVoronoi and
 * then compare areas, point membership and ids. Sources have to be in place before Build, and
 * Build has to run before an analysis. Several tests first tag triangle 0 or leave stale entries
 * in the output lists, to show that tags survive and that lists are replaced, or left alone on an
 * error.
 */
#include "triangulation/analyses/TrnZones.h"

#include "geometry/primitives/Polygons.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnNodeFans.h"
#include "triangulation/tests/TrnBuildSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace ovl::test {

namespace {

// Signed area of the parts: positive for clockwise outer contours.
double SignedArea(const TShapeMultipart& Polygon)
{
    return PartsPolygonSignedArea(Polygon.GetAllPoints(), false);
}

// The summed area of polygons.
double TotalArea(const TOutlinePolygonList& Polygons)
{
    double Sum = 0;
    // Absolute values keep contours of opposite direction from cancelling each other.
    for (const auto& P : Polygons)
        Sum += std::fabs(SignedArea(*P));
    return Sum;
}

class TrnZonesTest : public BuildTest {
protected:
    // Sources with ids 1, 2, ... in order.
    void Points(const std::vector<TDoublePoint3D>& Ps)
    {
        for (const TDoublePoint3D& P : Ps) {
            // The id is computed before the push, so the first source gets 1 while its position
            // lands at index 0.
            Source(P.X, P.Y, P.Z).SetId(int(Positions.size()) + 1);
            Positions.push_back({P.X, P.Y});
        }
    }
    // The position of the source of id k at k - 1.
    std::vector<TModelPoint> Positions;
};

// A square of 100 rising from its outline at height 0 to a flat top of
// 20 × 20 at height 20: four sloped faces of 2400 each, looking east (0°),
// north (90°), west (180°) and south (270°).
class TrnIsoexposTest : public TrnZonesTest {
protected:
    void SetUp() override
    {
        TrnZonesTest::SetUp();
        const double Outer[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        const double Inner[4][2] = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
        // The lines join each outer corner to its inner one and so pin the borders between the
        // faces. Each face is then a plane trapezoid of (100 + 20) / 2 × 40 = 2400, rising 20 over
        // 40, which is about 26.6°.
        for (int i = 0; i < 4; ++i) {
            Source(Outer[i][0], Outer[i][1], 0);
            Source(Inner[i][0], Inner[i][1], 20);
            Line({{Outer[i][0], Outer[i][1], 0}, {Inner[i][0], Inner[i][1], 20}});
        }
        Trn.Build(false);
    }
    // Which entries hold the flat top and the east, north, west and south
    // faces (their middles).
    std::vector<int> EntriesOf(const TOutlinePolygonList& Zones)
    {
        const TModelPoint Probes[] = {{50, 50}, {80, 50}, {50, 80}, {20, 50}, {50, 20}};
        std::vector<int> Result;
        for (const TModelPoint& P : Probes) {
            // Stays -1 when no entry holds the probe; if entries overlapped, the last one would
            // win.
            int Found = -1;
            for (std::size_t k = 0; k < Zones.size(); ++k)
                if (Zones[k]->IsPointInsidePolygon(P))
                    Found = int(k);
            Result.push_back(Found);
        }
        return Result;
    }
};

TEST_F(TrnIsoexposTest, SectorsOfTheDelimiters)
{
    struct TCase {
        TDoubleDynArray Delimiters, Sorted;
        double MinSlope;
        // Entry of the top and of the east, north, west, south faces, and
        // the area of each entry.
        std::vector<int> Entries;
        std::vector<double> Areas;
    };
    // Entry 0 takes the flat or too gentle triangles, and entry k + 1 the sector that ends at
    // sorted delimiter k. With 45, 135, 225, 315 the east face at 0° lies between 315 and 45 and
    // falls in entry 1. A sector includes its start: with 90 and 270 the north face at exactly 90°
    // goes to entry 2 and the south face at 270° to entry 1. One delimiter or none leaves a single
    // full circle.
    const TCase Cases[] = {
        {{135, 315, 45, 225},
         {45, 135, 225, 315},
         0,
         {0, 1, 2, 3, 4},
         {400, 2400, 2400, 2400, 2400}},
        // -90 is 270: sector 0 runs from 270 across 0 to 90.
        {{-90, 90}, {90, 270}, 0, {0, 1, 2, 2, 1}, {400, 4800, 4800}},
        {{45}, {45}, 0, {0, 1, 1, 1, 1}, {400, 9600}},
        {{}, {}, 0, {0, 1, 1, 1, 1}, {400, 9600}},
        // Every face is gentler than 30°.
        {{135, 315, 45, 225}, {45, 135, 225, 315}, 30, {0, 0, 0, 0, 0}, {10000, 0, 0, 0, 0}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.MinSlope);
        // A copy, because BuildIsoexpos normalises and sorts the delimiters in place while the
        // case is const.
        TDoubleDynArray Delimiters = C.Delimiters;
        TOutlinePolygonList Zones;
        // A leftover entry: the size check below fails if the zones are appended instead of
        // replacing it.
        Zones.push_back(TShapeMultipart::CreateEmpty<TShapePolygon>(0));
        Trn.TriangleAt(0)->SetTag(-5);
        BuildIsoexpos(Trn, Delimiters, Zones, C.MinSlope, smDegrees);
        EXPECT_EQ(Delimiters, C.Sorted);
        EXPECT_EQ(Trn.TriangleAt(0)->Tag(), -5);
        ASSERT_EQ(Zones.size(), C.Areas.size());
        EXPECT_EQ(EntriesOf(Zones), C.Entries);
        // A sector without triangles still has its entry, with area 0, as entries 1 to 4 show in
        // the 30° case.
        for (std::size_t k = 0; k < Zones.size(); ++k)
            EXPECT_NEAR(std::fabs(SignedArea(*Zones[k])), C.Areas[k], 1e-6) << k;
    }
}

class TrnVisibilitiesTest : public TrnZonesTest {
protected:
    // An 11 × 11 grid over [0, 100]² with heights Z(X, Y).
    template <class TZ> void Surface(TZ&& Z)
    {
        // Nodes lie 10 apart, so a crease at a multiple of 10, such as the ridge at X = 50, falls
        // on a column of nodes and keeps its full height.
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10; ++j)
                Source(10 * i, 10 * j, Z(10.0 * i, 10.0 * j));
        Trn.Build(false);
    }
    TOutlinePolygonList Visible, Unvisible;
};

TEST_F(TrnVisibilitiesTest, ObserverOverAPlaneSeesItAll)
{
    Surface([](double, double) { return 5; });
    // With true the observer's Z counts from the ground: 2 over the plane at 5 puts the eye at 7.
    // With false it is an absolute height, so the 4 of the next call lies below the plane.
    BuildVisibilities(Trn, {30, 30, 2}, true, &Visible, &Unvisible, nullptr, nullptr);
    EXPECT_NEAR(TotalArea(Visible), 10000, 1e-6);
    EXPECT_TRUE(Unvisible.empty());
    // Below the ground nothing is seen.
    BuildVisibilities(Trn, {30, 30, 4}, false, &Visible, &Unvisible, nullptr, nullptr);
    // The list still held the first call's area, so this also shows that each call starts it
    // afresh.
    EXPECT_TRUE(Visible.empty());
    EXPECT_NEAR(TotalArea(Unvisible), 10000, 1e-6);
}

TEST_F(TrnVisibilitiesTest, ARidgeHidesItsFarSide)
{
    // A ridge along X = 50, 20 high, falling to 0 at X = 0 and X = 100.
    Surface([](double X, double) { return 20 - 0.4 * std::fabs(X - 50); });
    Trn.TriangleAt(0)->SetTag(3);
    // The ground at X = 10 is 20 - 0.4 × 40 = 4, so the eye is at 14. It looks up to the crest at
    // 20, and the far slope falls away behind that, which leaves one half of the square, 5000, in
    // each list.
    BuildVisibilities(Trn, {10, 50, 10}, true, &Visible, &Unvisible, nullptr, nullptr);
    EXPECT_EQ(Trn.TriangleAt(0)->Tag(), 3);
    EXPECT_NEAR(TotalArea(Visible), 5000, 1e-6);
    EXPECT_NEAR(TotalArea(Unvisible), 5000, 1e-6);
    for (const auto& P : Visible)
        EXPECT_LE(P->Bounds().Xmax, 50);
}

TEST_F(TrnVisibilitiesTest, LineListsAreOnlyEmptied)
{
    Surface([](double, double) { return 0; });
    TOutlinePolygonList Lines, Others;
    Lines.push_back(TShapeMultipart::CreateEmpty<TShapePolygon>(0));
    Others.push_back(TShapeMultipart::CreateEmpty<TShapePolygon>(0));
    // The area lists may be null; the line lists are cleared even then.
    BuildVisibilities(Trn, {30, 30, 2}, true, nullptr, nullptr, &Lines, &Others);
    EXPECT_TRUE(Lines.empty());
    EXPECT_TRUE(Others.empty());
    // With areas too, the lines stay empty.
    Lines.push_back(TShapeMultipart::CreateEmpty<TShapePolygon>(0));
    BuildVisibilities(Trn, {30, 30, 2}, true, &Visible, &Unvisible, &Lines, nullptr);
    EXPECT_TRUE(Lines.empty());
    EXPECT_NEAR(TotalArea(Visible), 10000, 1e-6);
}

TEST_F(TrnZonesTest, VoronoiOfASquareWithItsCentre)
{
    Points({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {50, 50, 0}});
    Trn.Build(false);
    const std::int32_t Tag = 77;
    Trn.TriangleAt(0)->SetTag(Tag);
    TOutlinePolygonList Cells;
    std::vector<int> Ids;
    ASSERT_TRUE(ExtractVoronoi(Trn, &Cells, &Ids));
    ASSERT_EQ(Cells.size(), 5u);
    ASSERT_EQ(Ids.size(), 5u);
    EXPECT_EQ(Trn.TriangleAt(0)->Tag(), Tag);
    // The centre's cell is the diamond of the hypotenuses' middles; each
    // corner's is the rest of its quarter of the frame [-100, 200]².
    double Total = 0;
    // The frame adds the nodes' own width on each side. A corner's quarter is 150 × 150 = 22500
    // less a quarter of the diamond, 1250, giving 21250; together 5000 + 4 × 21250 = 90000.
    for (std::size_t i = 0; i < Cells.size(); ++i) {
        const double Area = SignedArea(*Cells[i]);
        EXPECT_GT(Area, 0) << "cell " << Ids[i] << " runs clockwise";
        EXPECT_NEAR(Area, Ids[i] == 5 ? 5000 : 21250, 1e-6) << "cell " << Ids[i];
        EXPECT_TRUE(Cells[i]->IsPointInsidePolygon(Positions.at(Ids[i] - 1))) << Ids[i];
        Total += Area;
    }
    EXPECT_NEAR(Total, 300 * 300, 1e-6);
}

TEST_F(TrnZonesTest, VoronoiOfRandomPointsTilesTheFrame)
{
    // The seed fixes the engine's sequence, but the distribution's mapping may differ between
    // standard libraries, so the checks below must not depend on particular points.
    std::mt19937 Random(55);
    std::uniform_int_distribution<int> Coordinate(0, 100000);
    const int Count = 300;
    for (int i = 0; i < Count; ++i)
        Source(Coordinate(Random), Coordinate(Random), 0).SetId(i + 1);
    Trn.Build(false);
    TOutlinePolygonList Cells;
    std::vector<int> Ids;
    ASSERT_TRUE(ExtractVoronoi(Trn, &Cells, &Ids));

    // Ids start at 1, so slot 0 stays null.
    std::vector<TTrnNode*> ById(Count + 1, nullptr);
    for (int n = 0; n < Trn.GetNodes().Count(); ++n)
        ById[Trn.GetNodes().NodeAt(n)->FId] = Trn.GetNodes().NodeAt(n);
    // Starts inside out, so that the first node replaces every side.
    TModelRect Bounds{1e300, -1e300, -1e300, 1e300};
    for (int n = 0; n < Trn.GetNodes().Count(); ++n) {
        const TTrnNode* N = Trn.GetNodes().NodeAt(n);
        Bounds.Xmin = std::min(Bounds.Xmin, N->ModelX());
        Bounds.Xmax = std::max(Bounds.Xmax, N->ModelX());
        Bounds.Ymin = std::min(Bounds.Ymin, N->ModelY());
        Bounds.Ymax = std::max(Bounds.Ymax, N->ModelY());
    }
    // Three widths by three heights: the frame reaches one extent beyond the nodes on each side.
    const double FrameArea = 9 * (Bounds.Xmax - Bounds.Xmin) * (Bounds.Ymax - Bounds.Ymin);

    ASSERT_EQ(int(Cells.size()), Trn.GetNodes().Count());
    double Total = 0;
    int InnerChecked = 0;
    for (std::size_t i = 0; i < Cells.size(); ++i) {
        TTrnNode* N = ById[Ids[i]];
        ASSERT_NE(N, nullptr);
        EXPECT_TRUE(Cells[i]->IsPointInsidePolygon(N->ModelPos())) << Ids[i];
        Total += SignedArea(*Cells[i]);
        // An inner node's cell is the ring of its fan's circumcentres.
        struct TFan {
            std::vector<TModelPoint> Centres;
        } Fan;
        bool Inner = false;
        EnumerateTrianglesForNode(
            Trn, N,
            [](TTrnTriangle* T, int, void* D) {
                double X, Y, R;
                T->CircumCircle(X, Y, R);
                static_cast<TFan*>(D)->Centres.push_back({X, Y});
            },
            &Fan, &Inner);
        // The cell of a node on the hull is closed by the frame, so its ring has corners that are
        // not circumcentres.
        if (!Inner)
            continue;
        const TModelPointDynArray& Ring = Cells[i]->GetAllPoints().at(0);
        // A circumcentre beyond the frame is cut off, which changes the ring's corners; such cells
        // count only towards the total area.
        bool Within = true;
        for (const TModelPoint& C : Fan.Centres)
            Within = Within && C.X > 2 * Bounds.Xmin - Bounds.Xmax &&
                     C.X < 2 * Bounds.Xmax - Bounds.Xmin && C.Y > 2 * Bounds.Ymin - Bounds.Ymax &&
                     C.Y < 2 * Bounds.Ymax - Bounds.Ymin;
        if (!Within)
            continue;
        // Equal sizes plus a match for each centre make the comparison independent of the ring's
        // starting corner and direction.
        ASSERT_EQ(Ring.size(), Fan.Centres.size()) << Ids[i];
        for (const TModelPoint& C : Fan.Centres)
            EXPECT_TRUE(std::any_of(Ring.begin(), Ring.end(), [&](const TModelPoint& P) {
                return std::abs(P.X - C.X) < 1e-6 && std::abs(P.Y - C.Y) < 1e-6;
            })) << Ids[i];
        ++InnerChecked;
    }
    // Guards against passing by skipping: more than 150 cells must have reached the ring
    // comparison.
    EXPECT_GT(InnerChecked, Count / 2);
    // Compared as a ratio, because near 9e10 neighbouring doubles are already about 1.5e-5 apart,
    // too coarse for the 1e-6 used above.
    EXPECT_NEAR(Total / FrameArea, 1, 1e-9);
}

TEST_F(TrnZonesTest, VoronoiRefusesHardRibs)
{
    Points({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}});
    Line({{10, 10, 0}, {90, 90, 0}});
    Trn.Build(false);
    // Without a rib in the model the refusal below would not be put to the test.
    ASSERT_GT(Trn.GetRibs().Count(), 0);
    TOutlinePolygonList Cells;
    // Recognisable contents, to prove that a refused call leaves both outputs untouched.
    Cells.push_back(
        TShapeMultipart::CreateNew<TShapePolygon>(TModelPointDynArray{{0, 0}, {1, 0}, {0, 1}}));
    std::vector<int> Ids{42};
    try {
        ExtractVoronoi(Trn, &Cells, &Ids);
        FAIL() << "no error";
    } catch (const ETrnException& E) {
        EXPECT_STREQ(E.what(), STrnVoronoiHardRibs);
    }
    EXPECT_EQ(Cells.size(), 1u);
    EXPECT_EQ(Ids, std::vector<int>{42});
    // The ribs are still there, yet a null cell list gives false and no exception, so that
    // argument is checked before the ribs.
    EXPECT_FALSE(ExtractVoronoi(Trn, nullptr, &Ids));
}

} // namespace

} // namespace ovl::test
