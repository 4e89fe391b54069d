/*
 * Exercises the region figure of a triangulation: its contours, handles, options, streams, undo
 * steps, inside test and area sums. The fixture holds one triangulation with its own undo manager,
 * and its helper adds a filled region and then empties the undo history, so a test counts steps
 * from zero. State is compared either as saved bytes, which catches a change in anything streamed,
 * or as nested point lists, which show contours and heights. The later tests put nodes, ribs and
 * triangles into the triangulation by hand instead of running a build, and check the inside test
 * against an independent even-odd count.
 */
#include "triangulation/edits/TrnRegions.h"

#include "base/streams/StreamHelpers.h"
#include "figures/UndoManager.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeMultipart.h"
#include "testsupport/ErrorOf.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace ovl::test::trn_regions_test {

namespace {

using TBytes = std::vector<std::uint8_t>;
using TContour = std::vector<TDoublePoint3D>;
using TTriples = std::vector<std::vector<std::array<double, 3>>>;

// Saves the figure and returns the raw bytes. Two equal results mean that everything the figure
// streams is equal, options and colour included, which is how undo, refused edits and failed loads
// are checked.
TBytes StreamOf(TFigure& Figure)
{
    TBytesStream S;
    Figure.SaveToStream(S);
    return S.Bytes();
}

// Copies the coordinates out contour by contour. An empty contour keeps its place as an empty
// entry, so contour numbers in an expected value match those of the region.
TTriples PointsOf(const TTrnArea& Area)
{
    TTriples Result(static_cast<std::size_t>(Area.GetPartNumber()));
    for (int p = 0; p < Area.GetPartNumber(); ++p)
        for (int i = 0; i < Area.GetPartPointCount(p); ++i) {
            const TDoublePoint3D P = Area.GetPoint3D(p, i);
            Result[static_cast<std::size_t>(p)].push_back({P.X, P.Y, P.Z});
        }
    return Result;
}

// Each corner has its own height, 1 to 4 here and 5 to 8 in the second square, so a point that
// moves without its height shows up in a comparison.
const TContour Square4{{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}};
const TContour Square4b{{20, 0, 5}, {30, 0, 6}, {30, 10, 7}, {20, 10, 8}};

// A triangulation with an undo manager; regions are added without undo steps.
class TrnRegionsTest : public ::testing::Test {
protected:
    void SetUp() override { Trn.SetOwnUndoManager(true); }
    // Adds one more region to the fixture's triangulation; regions from earlier calls in the same
    // test stay there. Kind is set after the points, and clearing the history last also drops
    // steps recorded for those earlier regions.
    TTrnArea& AddArea(std::initializer_list<TContour> Contours, int Kind = takRegion)
    {
        auto& Area = *static_cast<TTrnArea*>(Trn.GetAreas().Add());
        // Contours have to exist before they are sized, because a contour index past the end
        // raises an error; in the same way each contour is sized before its points are set.
        Area.SetPartNumber(static_cast<int>(Contours.size()));
        int p = 0;
        for (const TContour& C : Contours) {
            Area.SetPartPointCount(p, static_cast<int>(C.size()));
            for (std::size_t i = 0; i < C.size(); ++i)
                Area.SetPoint3D(p, static_cast<int>(i), C[i]);
            ++p;
        }
        Area.SetKind(Kind);
        Undo().Clear();
        return Area;
    }
    // Dereferences the manager, so it relies on SetUp having switched it on.
    TUndoManager& Undo() { return *Trn.UndoManager(); }

    TTriangulation Trn{nullptr};
};

} // namespace

TEST_F(TrnRegionsTest, ANewRegionIsPlainWithoutColourOrContours)
{
    // Built with a null owner, so the defaults are those of the figure alone and not something the
    // triangulation's list sets.
    TTrnArea Area(nullptr);
    EXPECT_EQ(Area.GetKind(), takRegion);
    EXPECT_EQ(Area.Color(), clNone);
    EXPECT_EQ(Area.GetPartNumber(), 0);
    EXPECT_EQ(Area.GetAdjustPointCount(), 0);
    EXPECT_EQ(Area.KindCode(), TrnKindArea);
    EXPECT_EQ(Trn.GetAreas().Add()->ClassType(), &TTrnArea::StaticClass());
}

TEST_F(TrnRegionsTest, KindChangeKeepsTheOptionsAndRefusesUnknownKinds)
{
    TTrnArea& Area = AddArea({Square4}, takHole);
    Area.SetNoIsolines(true);
    Area.SetCutTriangles(true);
    Area.SetSmooth(true);
    // Forgets the three option edits, so that the single step counted further down can come only
    // from the change to takRegionZ.
    Undo().Clear();
    Area.SetKind(takRegionZ);
    EXPECT_EQ(Area.GetKind(), takRegionZ);
    EXPECT_TRUE(Area.NoIsolines() && Area.CutTriangles() && Area.Smooth());

    const TBytes Before = StreamOf(Area);
    // A refused kind must leave both the bytes and the history alone: the count stays at 1 after
    // four failures.
    for (int Bad : {-1, 10, 31, 255}) {
        SCOPED_TRACE(Bad);
        EXPECT_EQ(ErrorOf([&] { Area.SetKind(Bad); }), STrnAreaBadKind);
    }
    EXPECT_EQ(StreamOf(Area), Before);
    EXPECT_EQ(Undo().GetUndoCount(), 1);

    // States for each kind listed whether it carries heights. Besides the Z and ComZ variants,
    // takEqualZ counts as having them too.
    const struct {
        TTrnAreaKind Kind;
        bool HasZ;
    } Kinds[] = {{takRegion, false},   {takRegionZ, true},   {takRegionComZ, true},
                 {takBoundary, false}, {takBoundaryZ, true}, {takBoundaryComZ, true},
                 {takHole, false},     {takHoleZ, true},     {takHoleComZ, true},
                 {takEqualZ, true}};
    for (const auto& K : Kinds) {
        SCOPED_TRACE(K.HasZ);
        EXPECT_EQ(TrnAreaKindHasZ(K.Kind), K.HasZ) << int(K.Kind);
    }
}

TEST_F(TrnRegionsTest, ContourEditsMoveRecordsWithTheirHeights)
{
    // An inserted point takes the height of the point it pushes back: at index 1 that is 7, at
    // index 0 it is 5. With nothing to push back, as at index 3 or 17, it is appended with height
    // 0. Contour -1 with point -1 means the end of the last contour.
    const TContour Tri{{0, 0, 5}, {10, 0, 7}, {10, 10, 9}};
    const struct {
        const char* Name;
        int Part, Point;
        TTriples Expected;
    } Cases[] = {
        {"middle", 0, 1, {{{0, 0, 5}, {4, 4, 7}, {10, 0, 7}, {10, 10, 9}}}},
        {"front", 0, 0, {{{4, 4, 5}, {0, 0, 5}, {10, 0, 7}, {10, 10, 9}}}},
        {"end", 0, 3, {{{0, 0, 5}, {10, 0, 7}, {10, 10, 9}, {4, 4, 0}}}},
        {"past the end", 0, 17, {{{0, 0, 5}, {10, 0, 7}, {10, 10, 9}, {4, 4, 0}}}},
        {"last contour", -1, -1, {{{0, 0, 5}, {10, 0, 7}, {10, 10, 9}, {4, 4, 0}}}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTrnArea& Area = AddArea({Tri}, takRegionZ);
        Area.InsertPoint(C.Part, C.Point, {4, 4});
        EXPECT_EQ(PointsOf(Area), C.Expected);
    }

    // Without an owner and without contours, AddPoint still works: it makes the first contour
    // itself and gives the point height 0.
    TTrnArea Free(nullptr);
    Free.AddPoint({1, 2});
    EXPECT_EQ(PointsOf(Free), (TTriples{{{1, 2, 0}}}));

    TTrnArea& Area = AddArea({Tri});
    Area.DeletePoint(0, 1);
    EXPECT_EQ(PointsOf(Area), (TTriples{{{0, 0, 5}, {10, 10, 9}}}));
    // Undo has to bring back the height 7 of the deleted point as well as its position.
    Undo().Undo(1);
    EXPECT_EQ(PointsOf(Area), (TTriples{{{0, 0, 5}, {10, 0, 7}, {10, 10, 9}}}));
    // Unlike the calls that raise on a bad contour, DeletePoint ignores an index outside the
    // region. The undo above left the count at 0, so a step recorded by one of these calls would
    // show.
    for (const auto& [p, i] : std::vector<std::pair<int, int>>{{-1, 0}, {1, 0}, {0, -1}, {0, 3}})
        Area.DeletePoint(p, i);
    EXPECT_EQ(Undo().GetUndoCount(), 0);
}

TEST_F(TrnRegionsTest, BadContourIndicesRaise)
{
    // With a single contour, 0 is the one valid contour index here, and the calls below go past it
    // or below it.
    TTrnArea& Area = AddArea({Square4});
    const std::pair<const char*, std::function<void()>> Calls[] = {
        {"GetPartPointCount", [&] { Area.GetPartPointCount(1); }},
        {"GetPartPointCount -1", [&] { Area.GetPartPointCount(-1); }},
        {"SetPartPointCount", [&] { Area.SetPartPointCount(1, 3); }},
        {"DeletePart", [&] { Area.DeletePart(1); }},
        {"SetNewPointCount", [&] { Area.SetNewPointCount(2, 5); }},
        {"InsertPoint",
         [&] {
             Area.InsertPoint(3, 0, {1, 1});
         }},
    };
    for (const auto& [Name, Call] : Calls) {
        SCOPED_TRACE(Name);
        EXPECT_EQ(ErrorOf(Call), STrnAreaBadPart);
    }
    // The index is refused before a step is recorded, so a failed call leaves nothing to undo.
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    // The counts claim four points while one is given; this mismatch raises a list error, not the
    // bad contour error.
    EXPECT_THROW(Area.SetAllPoints(std::vector<TModelPoint>{{1, 1}}, std::vector<int>{4}, {}),
                 EListError);
}

TEST_F(TrnRegionsTest, PlainIndicesRunThroughTheContours)
{
    // Contour sizes 1, 0 and 4 give plain indices 0 to 4. The empty contour takes up none, so
    // plain index 1 is already point 0 of contour 2, and index 4 is 1 + 0 + 3, its last point.
    TTrnArea& Area = AddArea({TContour{{1, 1, 0}}, TContour{}, Square4});
    EXPECT_EQ(Area.GetPointNumber(), 5);
    const struct {
        int Plain, Part, Point;
    } Cases[] = {{0, 0, 0}, {1, 2, 0}, {4, 2, 3}, {5, -1, -1}, {-1, -1, -1}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Plain << " " << C.Part << " " << C.Point);
        // Starting from 7 proves that an index out of range writes -1 to both outputs and does not
        // just leave them alone.
        int p = 7, i = 7;
        Area.PlainIndexToIndices(C.Plain, p, i);
        EXPECT_EQ(p, C.Part) << C.Plain;
        EXPECT_EQ(i, C.Point) << C.Plain;
        // The way back is checked for valid pairs only, since -1, -1 stands for no point.
        if (C.Part >= 0) {
            EXPECT_EQ(Area.IndicesToPlainIndex(C.Part, C.Point), C.Plain);
        }
    }
}

TEST_F(TrnRegionsTest, HandlesCloseEveryContour)
{
    // Every point has two handles: an even one on the point and an odd one on the middle of the
    // segment that follows, so 1 + 4 points give 10. Handles 0 and 1 belong to the single point,
    // whose midpoint is hidden; 2 to 9 belong to the square, and 9 lies at (0, 5) on the segment
    // closing it. Indices 10 and -1 are out of range and yield a main handle at the origin.
    TTrnArea& Area = AddArea({TContour{{5, 5, 0}}, Square4});
    EXPECT_EQ(Area.GetAdjustPointCount(), 10);
    const struct {
        int Index;
        TModelPoint Pos;
        TAdjustPointType Type;
        bool Selectable;
    } Cases[] = {
        {0, {5, 5}, atMain, true},  {1, {5, 5}, atHidden, false}, {2, {0, 0}, atMain, true},
        {3, {5, 0}, atNew, false},  {9, {0, 5}, atNew, false},    {10, {0, 0}, atMain, true},
        {-1, {0, 0}, atMain, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Index);
        const TAdjustPoint A = Area.GetAdjustPoint(C.Index, nullptr);
        EXPECT_EQ(A.Position.X, C.Pos.X);
        EXPECT_EQ(A.Position.Y, C.Pos.Y);
        EXPECT_EQ(A.PointType, C.Type);
        EXPECT_EQ(A.Selectable, C.Selectable);
    }
    // Dragging the closing midpoint inserts after the last point.
    Area.MoveAdjustPoint(9, {}, {-1, 5}, mppSimple, nullptr, nullptr);
    // The new point has height 0, like one appended through InsertPoint.
    EXPECT_EQ(PointsOf(Area)[1].back(), (std::array<double, 3>{-1, 5, 0}));
    // Handle 2 still means the first point of the square, because the insertion came after it.
    // Moving it changes X and Y and keeps height 1.
    Area.MoveAdjustPoint(2, {}, {-2, -2}, mppMoved, nullptr, nullptr);
    EXPECT_EQ(PointsOf(Area)[1].front(), (std::array<double, 3>{-2, -2, 1}));
    // A read-only region offers no handles at all, so there is nothing to drag.
    Area.SetReadOnly(true);
    EXPECT_EQ(Area.GetAdjustPointCount(), 0);
}

TEST_F(TrnRegionsTest, DeletingHandlesCleansUpSmallContoursInOneStep)
{
    {
        SCOPED_TRACE("handle 8 on two four-point contours");
        // The first square owns handles 0 to 7, so 8 is the corner (20, 0) of the second. Handle 3
        // is a midpoint and 99 does not exist; both are skipped without spoiling the deletion.
        TTrnArea& Area = AddArea({Square4, Square4b});
        EXPECT_TRUE(Area.DeleteAdjustPoints(std::vector<int>{8, 3, 99}));
        EXPECT_EQ(PointsOf(Area), (TTriples{{{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}},
                                            {{30, 0, 6}, {30, 10, 7}, {20, 10, 8}}}));
    }
    {
        SCOPED_TRACE("a contour left with two points goes, and an untouched one too");
        // Contours of 4, 2 and 3 points own handles 0 to 7, 8 to 11 and 12 to 17. Deleting 12
        // leaves the third contour with two points, and the cleanup then removes it together with
        // the second, which was that small from the start.
        TTrnArea& Area = AddArea({Square4, TContour{{50, 50, 0}, {60, 50, 0}},
                                  TContour{{0, 0, 0}, {1, 1, 1}, {2, 0, 0}}});
        const TBytes Before = StreamOf(Area);
        EXPECT_TRUE(Area.DeleteAdjustPoints(std::vector<int>{12}));
        EXPECT_EQ(PointsOf(Area), (TTriples{{{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}}}));
        // The deletion and the cleanup form one step, so a single undo restores all three contours
        // byte for byte.
        EXPECT_EQ(Undo().GetUndoCount(), 1);
        Undo().Undo(1);
        EXPECT_EQ(StreamOf(Area), Before);
    }
    {
        SCOPED_TRACE("nothing to delete records nothing; the only contour stays");
        TTrnArea& Area = AddArea({TContour{{0, 0, 0}, {1, 1, 1}}});
        // Two points own handles 0 to 3, so 1 and 3 are midpoints and -2 is out of range: no point
        // is named and the result is false.
        EXPECT_FALSE(Area.DeleteAdjustPoints(std::vector<int>{1, 3, -2}));
        EXPECT_TRUE(Area.DeleteAdjustPoints(std::vector<int>{0}));
        // The cleanup of small contours spares the last one, even with a single point left.
        EXPECT_EQ(Area.GetPartNumber(), 1);
        EXPECT_EQ(Area.GetPartPointCount(0), 1);
    }
}

TEST_F(TrnRegionsTest, ContourCountsAndNewSquares)
{
    {
        SCOPED_TRACE("DeletePart of the only contour");
        TTrnArea& Area = AddArea({Square4});
        // A region keeps at least one contour through this call, so the request does nothing and
        // records no step.
        Area.DeletePart(0);
        EXPECT_EQ(Area.GetPartNumber(), 1);
        EXPECT_EQ(Undo().GetUndoCount(), 0);
    }
    {
        SCOPED_TRACE("a square right of and below the region at the mean height");
        // The bounds are 0 to 100 by 0 to 50 and the side is 10. The new square overlaps the
        // corner (100, 0) by a third of its side: X runs from 100 - 10/3 to 100 + 20/3 and Y from
        // 10/3 down to -20/3. Its height is (1 + 3 + 5 + 3) / 4 = 3.
        TTrnArea& Area = AddArea({TContour{{0, 0, 1}, {100, 0, 3}, {100, 50, 5}, {0, 50, 3}}});
        Area.SetNewPartNumber(2, 10);
        ASSERT_EQ(Area.GetPartNumber(), 2);
        const double Expected[4][2] = {
            {96.667, 3.333}, {106.667, 3.333}, {106.667, -6.667}, {96.667, -6.667}};
        for (int i = 0; i < 4; ++i) {
            const TDoublePoint3D P = Area.GetPoint3D(1, i);
            EXPECT_NEAR(P.X, Expected[i][0], 1e-3) << i;
            EXPECT_NEAR(P.Y, Expected[i][1], 1e-3) << i;
            EXPECT_EQ(P.Z, 3) << i;
        }
        EXPECT_EQ(Undo().GetUndoCount(), 1);
        // Asking for the count the region already has changes nothing and adds no step.
        Area.SetNewPartNumber(2, 10);
        EXPECT_EQ(Undo().GetUndoCount(), 1);
    }
    {
        SCOPED_TRACE("a region without points takes its common height");
        // With no points there is no mean height to take, so the new squares fall back to CommonZ.
        // The loop starts at 1 because contour 0 stays the original one.
        TTrnArea& Area = AddArea({TContour{}}, takEqualZ);
        Area.SetCommonZ(12.5);
        Area.SetNewPartNumber(3, 10);
        ASSERT_EQ(Area.GetPartNumber(), 3);
        for (int p = 1; p < 3; ++p) {
            ASSERT_EQ(Area.GetPartPointCount(p), 4);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Area.GetPoint3D(p, i).Z, 12.5);
        }
    }
    {
        SCOPED_TRACE("new point counts divide the last segment");
        // Going from two points to four cuts the segment from (0, 0, 0) to (9, 0, 9) into three
        // equal parts, heights included; the old end point stays last.
        TTrnArea& Area = AddArea({TContour{{0, 0, 0}, {9, 0, 9}}});
        Area.SetNewPointCount(0, 4);
        EXPECT_EQ(PointsOf(Area), (TTriples{{{0, 0, 0}, {3, 0, 3}, {6, 0, 6}, {9, 0, 9}}}));
    }
}

// Runs each edit through the same cycle: it must change the saved bytes, record exactly one step,
// mark the triangulation as not built, and be refused on a read-only region. An edit added to the
// table needs arguments that really change the starting region, or the comparison of bytes fails.
TEST_F(TrnRegionsTest, EveryEditUndoesRedoesAndInvalidates)
{
    // Scales X and shifts Y, so the transformed region cannot equal the original.
    struct TConvertor : ICoordinateConvertor {
        TModelPoint Convert(const TModelPoint& P) override { return {P.X * 2, P.Y + 1}; }
    };
    using TEdit = std::function<void(TTrnArea&)>;
    const std::pair<const char*, TEdit> Edits[] = {
        {"SetPointXY",
         [](TTrnArea& A) {
             A.SetPointXY(1, 1, {9, 9});
         }},
        {"SetPoint3D",
         [](TTrnArea& A) {
             A.SetPoint3D(0, 0, {9, 9, 9});
         }},
        {"SetPartNumber up", [](TTrnArea& A) { A.SetPartNumber(4); }},
        {"SetPartNumber down", [](TTrnArea& A) { A.SetPartNumber(1); }},
        {"SetPartPointCount", [](TTrnArea& A) { A.SetPartPointCount(1, 6); }},
        {"SetNewPointCount", [](TTrnArea& A) { A.SetNewPointCount(0, 7); }},
        {"SetNewPartNumber", [](TTrnArea& A) { A.SetNewPartNumber(3, 5); }},
        {"InsertPoint",
         [](TTrnArea& A) {
             A.InsertPoint(1, 2, {25, 5});
         }},
        {"DeletePoint", [](TTrnArea& A) { A.DeletePoint(0, 2); }},
        {"DeletePart", [](TTrnArea& A) { A.DeletePart(0); }},
        {"SetAllPoints",
         [](TTrnArea& A) {
             // Two contours of three points each. Passing three heights for six points is
             // accepted.
             A.SetAllPoints(
                 std::vector<TModelPoint>{{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 5}, {6, 6}},
                 std::vector<int>{3, 3}, std::vector<double>{1, 2, 3});
         }},
        {"Validate", [](TTrnArea& A) { A.Validate(); }},
        {"SetKind", [](TTrnArea& A) { A.SetKind(takEqualZ); }},
        {"Smooth", [](TTrnArea& A) { A.SetSmooth(true); }},
        {"CutTriangles", [](TTrnArea& A) { A.SetCutTriangles(true); }},
        {"NoIsolines", [](TTrnArea& A) { A.SetNoIsolines(true); }},
        {"SetColor", [](TTrnArea& A) { A.SetColor(0x00FF00); }},
        {"SetCommonZ", [](TTrnArea& A) { A.SetCommonZ(4.5); }},
        {"SetId", [](TTrnArea& A) { A.SetId(7); }},
        {"Transform",
         [](TTrnArea& A) {
             TConvertor C;
             A.TransformCoordinates(C);
         }},
        {"MoveHandle",
         [](TTrnArea& A) {
             // The first contour has four points and owns handles 0 to 7, so 8 is the first point
             // of the second contour, while 7, used by the next edit, is the midpoint closing the
             // first.
             A.MoveAdjustPoint(8, {}, {4, 4}, mppMoved, nullptr, nullptr);
         }},
        {"InsertHandle",
         [](TTrnArea& A) {
             A.MoveAdjustPoint(7, {}, {4, 4}, mppSimple, nullptr, nullptr);
         }},
        {"DeleteHandles",
         [](TTrnArea& A) {
             // Takes one point from each contour. Both keep three points, so neither is removed as
             // too small.
             A.DeleteAdjustPoints(std::vector<int>{0, 10});
         }},
    };
    for (const auto& [Name, Edit] : Edits) {
        SCOPED_TRACE(Name);
        // The repeated point of the first contour is there for Validate.
        TTrnArea& Area =
            AddArea({TContour{{0, 0, 1}, {10, 0, 2}, {10, 0, 6}, {10, 10, 3}}, Square4b});
        const TBytes Before = StreamOf(Area);
        // Set again before the undo below, so that the edit and its undo are each shown to
        // invalidate the build on their own.
        Trn.SetBuilt(true);
        Edit(Area);
        EXPECT_FALSE(Trn.Built());
        const TBytes After = StreamOf(Area);
        EXPECT_NE(After, Before);
        EXPECT_EQ(Undo().GetUndoCount(), 1);
        Trn.SetBuilt(true);
        Undo().Undo(1);
        EXPECT_EQ(StreamOf(Area), Before);
        EXPECT_FALSE(Trn.Built());
        Undo().Redo(1);
        EXPECT_EQ(StreamOf(Area), After);
        // Back to the starting state, so that the refused edit below would have a real change to
        // make. Validate depends on this, since it raises on a read-only region only when it has
        // points to drop.
        Undo().Undo(1);

        Area.SetReadOnly(true);
        // The init capture gives the lambda a plain reference, as capturing a structured binding
        // directly is not allowed before C++20.
        EXPECT_EQ(ErrorOf([&, &Edit = Edit] { Edit(Area); }), SFigureReadOnly);
        Area.SetReadOnly(false);
        EXPECT_EQ(StreamOf(Area), Before);
    }
}

TEST_F(TrnRegionsTest, ValidateDropsRepeatsButNotTheClosingPair)
{
    // Repeats are judged by X and Y alone, and the last of a run survives: heights 1 and 2 at the
    // origin leave 2. The first and last points of a contour may coincide, so the closing point
    // with height 5 stays. Three equal points shrink to one, and the contour itself remains.
    TTrnArea& Area = AddArea({TContour{{0, 0, 1}, {0, 0, 2}, {5, 0, 3}, {5, 5, 4}, {0, 0, 5}},
                              TContour{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}});
    Area.Validate();
    EXPECT_EQ(PointsOf(Area),
              (TTriples{{{0, 0, 2}, {5, 0, 3}, {5, 5, 4}, {0, 0, 5}}, {{1, 1, 1}}}));
    Undo().Clear();
    // A second pass finds nothing to drop, so it records no step, and for the same reason it does
    // not raise on a read-only region.
    Area.Validate();
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    Area.SetReadOnly(true);
    EXPECT_NO_THROW(Area.Validate());
}

TEST_F(TrnRegionsTest, StreamsRoundTripInEveryFormat)
{
    // Source and target are set to the same format before the region is written and read. The
    // values are whole numbers, so the integer format can hold them too and one exact comparison
    // serves all three.
    for (TTriangulationFormat Format : {tfDouble, tfSingle, tfInteger}) {
        SCOPED_TRACE(int(Format));
        TTriangulation Target(nullptr);
        Trn.SetDataFormat(Format);
        Target.SetDataFormat(Format);
        TTrnArea& Area = AddArea({Square4, Square4b}, takBoundaryComZ);
        Area.SetColor(0x123456);
        Area.SetCommonZ(7);
        Area.SetId(-3);
        Area.SetSmooth(true);
        TBytesStream S;
        Area.SaveToStream(S);
        // Writing leaves the position at the end, so the stream is rewound before loading.
        S.SetPosition(0);
        auto& Copy = *static_cast<TTrnArea*>(Target.GetAreas().Add());
        Copy.LoadFromStream(S);
        EXPECT_EQ(StreamOf(Copy), StreamOf(Area));
        EXPECT_EQ(PointsOf(Copy), PointsOf(Area));
        EXPECT_EQ(Copy.GetKind(), takBoundaryComZ);
        EXPECT_TRUE(Copy.Smooth());
        EXPECT_EQ(Copy.Color(), 0x123456);
        EXPECT_EQ(Copy.CommonZ(), 7);
        EXPECT_EQ(Copy.Id(), -3);
    }
    // A stream cut short or with a huge count leaves the region as it was.
    TTrnArea& Area = AddArea({Square4});
    TBytes Bytes = StreamOf(Area);
    // Cuts off the last byte, then nearly everything. Each load must raise and still leave the
    // region's bytes unchanged, so loading cannot fill in the region piece by piece.
    for (std::size_t Cut : {Bytes.size() - 1, std::size_t(30), std::size_t(12)}) {
        SCOPED_TRACE(Cut);
        TBytesStream S;
        S.Write(Bytes.data(), static_cast<std::int64_t>(Cut));
        S.SetPosition(0);
        EXPECT_THROW(Area.LoadFromStream(S), Exception) << Cut;
        EXPECT_EQ(StreamOf(Area), Bytes);
    }
}

TEST_F(TrnRegionsTest, BoundsDistanceAndShape)
{
    TTrnArea& Area = AddArea({Square4, Square4b});
    const TModelRect R = Area.Bounds();
    EXPECT_EQ(R.Xmin, 0);
    EXPECT_EQ(R.Xmax, 30);
    EXPECT_EQ(R.Ymin, 0);
    EXPECT_EQ(R.Ymax, 10);
    Area.SetPointXY(1, 1, {40, 0});
    EXPECT_EQ(Area.Bounds().Xmax, 40) << "the cache follows edits";

    // (5, 5) is inside the first square and gives -1. (15, 5) is 5 away from both squares, (-3,
    // 14) is nearest to the corner (0, 10) by the 3-4-5 triangle, and (5, 11) is 1 beyond the edge
    // at Y = 10.
    const struct {
        TModelPoint P;
        double Expected;
    } Cases[] = {{{5, 5}, -1}, {{15, 5}, 5}, {{-3, 14}, 5}, {{5, 11}, 1}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Expected);
        EXPECT_DOUBLE_EQ(Area.DistanceTo(C.P, -1), C.Expected) << C.P.X << "," << C.P.Y;
    }

    // The caller owns the new shape. It is a polygon with both contours and 4 + 4 points, with no
    // extra closing points in the count.
    const std::unique_ptr<TShapeFigure> Shape = Area.AsShape();
    auto* Polygon = dynamic_cast<TShapePolygonMZ*>(Shape.get());
    ASSERT_NE(Polygon, nullptr);
    EXPECT_EQ(Polygon->PartNumber(), 2);
    EXPECT_EQ(Polygon->PointNumber(), 8);
}

// -- Inside test of the build ------------------------------------------------------------------

namespace {

using TGridRing = std::vector<std::array<std::int32_t, 2>>;

// Gives Area ribs along Rings, on new nodes of its (integer) triangulation.
void SetRibs(TTriangulation& Trn, TTrnArea& Area, const std::vector<TGridRing>& Rings)
{
    Area.StartRibList();
    for (const TGridRing& Ring : Rings) {
        std::vector<TTrnNode*> Nodes;
        for (const auto& [X, Y] : Ring) {
            TTrnNode& N = Trn.NewNode();
            N.FX = X;
            N.FY = Y;
            Nodes.push_back(&N);
        }
        for (std::size_t i = 0; i < Nodes.size(); ++i) {
            TTrnRib& Rib = Trn.NewRib();
            // The modulo joins the last node to the first: with four nodes, i = 3 gives the rib
            // from node 3 to node 0.
            Rib.P = {Nodes[i], Nodes[(i + 1) % Nodes.size()]};
            Area.RibList()->push_back(&Rib);
        }
    }
    // Comes after the list is filled, because the bounds are computed from the ribs.
    Area.CalcRibBounds();
}

// Even-odd by the crossings right of the point, in exact rational terms;
// nullopt when the point lies on an edge.
std::optional<bool> BruteInside(const std::vector<TGridRing>& Rings, std::int64_t X3,
                                std::int64_t Y3)
{
    bool Inside = false;
    for (const TGridRing& Ring : Rings)
        for (std::size_t i = 0; i < Ring.size(); ++i) {
            // The point comes in as three times its coordinates, so the corners are tripled to
            // match. The centre of a triangle with whole corners is then a whole number, and no
            // division or rounding is needed.
            const std::int64_t ax = 3 * std::int64_t(Ring[i][0]), ay = 3 * std::int64_t(Ring[i][1]);
            const auto& B = Ring[(i + 1) % Ring.size()];
            const std::int64_t bx = 3 * std::int64_t(B[0]), by = 3 * std::int64_t(B[1]);
            // Positive when the point is to the left of the direction from a to b. For the square
            // of side 10 and the tripled point (6, 6), the edge going up at X = 10 gives 720 and
            // does not count, while the edge going down at X = 0 gives 180, negated to -180, and
            // flips the result to inside.
            const std::int64_t Cross = (bx - ax) * (Y3 - ay) - (by - ay) * (X3 - ax);
            if (Cross == 0 && std::min(ax, bx) <= X3 && X3 <= std::max(ax, bx) &&
                std::min(ay, by) <= Y3 && Y3 <= std::max(ay, by))
                return std::nullopt;
            // An edge counts only if exactly one end is above the point's level. This skips
            // horizontal edges and counts a corner that a ring passes through at that level once,
            // not twice.
            if ((ay > Y3) == (by > Y3))
                continue;
            // The crossing lies left of the point when the point is on the
            // side of the edge that faces +X.
            if ((by > ay ? Cross : -Cross) < 0)
                Inside = !Inside;
        }
    return Inside;
}

} // namespace

TEST_F(TrnRegionsTest, InsideTestCountsRibsLeftOfThePoint)
{
    Trn.SetupDataFormat(tfInteger);
    TTrnArea& Area = AddArea({Square4});
    SetRibs(Trn, Area, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}});
    EXPECT_EQ(Area.RibBounds().Left, 0);
    EXPECT_EQ(Area.RibBounds().Top, 0);
    EXPECT_EQ(Area.RibBounds().Right, 10);
    EXPECT_EQ(Area.RibBounds().Bottom, 10);
    // Points are tripled, so (6, 6) means (2, 2). On the border the answer depends on the side:
    // the edges at X = 10 and Y = 10 belong to the region, those at X = 0 and Y = 0 do not. Two
    // regions sharing such an edge therefore do not both claim a point on it.
    const struct {
        std::int64_t X3, Y3;
        bool Inside;
    } Cases[] = {{6, 6, true},   {36, 6, false}, {-1, 6, false}, {15, 29, true},
                 {15, 30, true}, {15, 0, false}, {0, 15, false}, {30, 15, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.X3 << " " << C.Y3 << " " << C.Inside);
        EXPECT_EQ(Area.ContainsTriplePoint(C.X3, C.Y3), C.Inside) << C.X3 << "," << C.Y3;
    }

    TTrnArea& Empty = AddArea({Square4});
    // A started list without ribs and, further down, no list after FreeRibList must both work in
    // CalcRibBounds and contain no point.
    Empty.StartRibList();
    Empty.CalcRibBounds();
    EXPECT_FALSE(Empty.ContainsTriplePoint(0, 0));
    EXPECT_FALSE(Empty.ContainsTriplePoint(3, 0));
    Empty.FreeRibList();
    Empty.CalcRibBounds();
    EXPECT_FALSE(Empty.ContainsTriplePoint(0, 0));
}

TEST_F(TrnRegionsTest, InsideTestMatchesBruteForceOnRandomPolygons)
{
    Trn.SetupDataFormat(tfInteger);
    // The fixed seed makes a failing round repeatable.
    std::mt19937 Random(47);
    std::uniform_int_distribution<std::int32_t> Coord(-20, 20);
    for (int Round = 0; Round < 40; ++Round) {
        // Uses one to three rings of 3 to 10 random corners, which may cross themselves and each
        // other, so the even-odd rule is tested on more than simple outlines.
        std::vector<TGridRing> Rings(1 + Round % 3);
        for (TGridRing& Ring : Rings) {
            Ring.resize(3 + Random() % 8);
            for (auto& P : Ring)
                P = {Coord(Random), Coord(Random)};
        }
        TTrnArea& Area = AddArea({Square4});
        SetRibs(Trn, Area, Rings);
        for (int t = 0; t < 200; ++t) {
            std::int64_t X3 = 0, Y3 = 0;
            // The sum of three random grid points is three times their centre, which is the
            // tripled form the inside test takes.
            for (int c = 0; c < 3; ++c) {
                X3 += Coord(Random);
                Y3 += Coord(Random);
            }
            const std::optional<bool> Expected = BruteInside(Rings, X3, Y3);
            // Points on an edge are left out: the brute-force count gives no answer there, and the
            // border rule has its own test.
            if (Expected) {
                ASSERT_EQ(Area.ContainsTriplePoint(X3, Y3), *Expected)
                    << "round " << Round << " at " << X3 << "," << Y3;
            }
        }
    }
    // Far coordinates of the integer format keep the products exact.
    TTrnArea& Far = AddArea({Square4});
    // Fits in 32 bits, but tripled it does not, and a product such as 4e9 * 6e9 = 2.4e19 exceeds
    // 64 bits as well. The triangle lies above the diagonal Y = X: (0, 1000) is inside and (1000,
    // 0) outside. The last point is one unit in from the corner (-M, M) on both axes, so a small
    // rounding error could flip it.
    const std::int32_t M = 2000000000;
    SetRibs(Trn, Far, {{{-M, -M}, {M, M}, {-M, M}}});
    EXPECT_TRUE(Far.ContainsTriplePoint(0, 3000));
    EXPECT_FALSE(Far.ContainsTriplePoint(3000, 0));
    EXPECT_TRUE(Far.ContainsTriplePoint(-3 * std::int64_t(M) + 3, 3 * std::int64_t(M) - 3));
}

TEST_F(TrnRegionsTest, SquaresCountTheRegionsTriangles)
{
    Trn.SetupDataFormat(tfInteger);
    TTrnArea& Area = AddArea({Square4});
    TTrnArea& Other = AddArea({Square4b});
    // Values other than zero show that the outputs are overwritten even when the region has no
    // triangles.
    double Square = 7, Space = 7;
    Area.CalcSquares(Square, Space);
    EXPECT_EQ(Square, 0);
    EXPECT_EQ(Space, 0);

    // Adds a triangle on three new nodes and assigns it to the given regions, which may be several
    // or none.
    const auto Make = [&](std::array<std::array<std::int32_t, 3>, 3> Corners, TTriangleKind Kind,
                          std::initializer_list<TTrnArea*> Regions) {
        TTrnTriangle& T = Trn.NewTriangle();
        for (int i = 0; i < 3; ++i) {
            TTrnNode& N = Trn.NewNode();
            N.FX = Corners[i][0];
            N.FY = Corners[i][1];
            N.FZ = Corners[i][2];
            T.P[i] = &N;
        }
        T.FOptions = Kind;
        for (TTrnArea* R : Regions)
            T.AddRegion(R);
    };
    // Only the first two triangles count for Area. The first is flat, with 4 * 3 / 2 = 6 for both
    // sums. The second covers 2 in plan, but its slope makes the surface 2 * sqrt(2), and it lists
    // Area second, so the search must look past the first region. The others are external, belong
    // to Other alone, or have no region.
    Make({{{0, 0, 0}, {0, 4, 0}, {3, 0, 0}}}, trkNormal, {&Area});
    Make({{{0, 0, 0}, {0, 2, 0}, {2, 0, 2}}}, trkEqualZ, {&Other, &Area});
    Make({{{0, 0, 0}, {0, 4, 0}, {3, 0, 0}}}, trkExternal, {&Area});
    Make({{{0, 0, 0}, {0, 4, 0}, {3, 0, 0}}}, trkNormal, {&Other});
    Make({{{0, 0, 0}, {0, 4, 0}, {3, 0, 0}}}, trkNormal, {});
    Area.CalcSquares(Square, Space);
    EXPECT_DOUBLE_EQ(Square, 6 + 2);
    EXPECT_DOUBLE_EQ(Space, 6 + 2 * std::sqrt(2.0));
}

} // namespace ovl::test::trn_regions_test
