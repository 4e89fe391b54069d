/*
 * Exercises multipoints and linestrings: editing with undo and redo, refused arguments, the
 * compact byte form, distance and measure queries, shortening and the factory functions. The
 * editing tests share a fixture with a four-point figure whose owner holds the undo manager. They
 * take a snapshot of the per-point data, run one operation from a table of lambdas, and compare a
 * second snapshot with the first. The fixture clears the undo history as its last step, so the
 * step counts belong to the operation alone. Tests that need no history create figures with a null
 * owner.
 */
#include "shapes/figures/ShapeMultipoint.h"

#include "geometry/transforms/CoordinateConvertors.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ovl::test::shape_multipoint_test {
namespace {

// An object that counts the live instances of its kind.
class TCountedObject : public TObject {
public:
    // The counter belongs to the test and is held by reference, so it has to be alive whenever an
    // object is created or deleted.
    explicit TCountedObject(int& ALive) : Live(ALive) { ++Live; }
    ~TCountedObject() override { --Live; }
    int& Live;
};

// Everything a multipoint keeps per point.
struct TState {
    TModelPointDynArray Points;
    TDoubleDynArray Ms, Zs;
    std::vector<bool> Selected;
    // Compared by address, so an undo has to bring back the very same objects and not equal
    // copies.
    std::vector<TObject*> Objects;

    static TState Of(const TShapeMultipoint& f)
    {
        TState s{f.GetAllPoints(), f.GetAllMs(), f.GetAllZs(), {}, {}};
        for (int i = 0; i < f.PointNumber(); ++i) {
            s.Selected.push_back(f.GetPointSelected(i));
            s.Objects.push_back(f.GetPointObject(i));
        }
        return s;
    }
    // The sizes are compared first, so the index is valid in both point arrays. Values must match
    // exactly, without a tolerance, so that even a tiny difference left by an undo is seen.
    bool operator==(const TState& o) const
    {
        if (Points.size() != o.Points.size())
            return false;
        for (std::size_t i = 0; i < Points.size(); ++i)
            if (Points[i].X != o.Points[i].X || Points[i].Y != o.Points[i].Y)
                return false;
        return Ms == o.Ms && Zs == o.Zs && Selected == o.Selected && Objects == o.Objects;
    }
};

void PrintTo(const TState& s, std::ostream* os)
{
    // Reads the measures and heights by point index, so it suits only snapshots of figures that
    // carry both, as the fixture's does.
    for (std::size_t i = 0; i < s.Points.size(); ++i)
        *os << "(" << s.Points[i].X << "," << s.Points[i].Y << " m" << s.Ms[i] << " z" << s.Zs[i]
            << (s.Selected[i] ? " sel" : "") << (s.Objects[i] ? " obj" : "") << ") ";
}

// A multipoint with heights, measures, two selected points and an owned
// object on every point; point 3 repeats point 0.
class ShapeMultipointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Figure = std::make_unique<TShapeMultipointMZ>(&Owner);
        Figure->SetOwnPointObjects(true);
        Figure->SetAllPointsMZ({{0, 0}, {1, 0}, {2, 1}, {0, 0}}, {10, 11, 12, 13},
                               {20, 21, 22, 23});
        Figure->SetPointSelected(1, true);
        Figure->SetPointSelected(3, true);
        for (int i = 0; i < 4; ++i)
            Figure->SetPointObject(i, new TCountedObject(Live));
        // Building the figure above records steps of its own. They are dropped here, so a test can
        // expect a count of exactly 1 or 0 for what it does.
        Owner.Manager.Clear();
    }

    TShapeOwner Owner;
    int Live = 0;
    // Declared after Owner, so it is destroyed first, while the owner it was given still exists.
    std::unique_ptr<TShapeMultipointMZ> Figure;
};

// Every editing operation is one undo step that undo and redo play exactly,
// heights, measures, selection flags and point objects included.
TEST_F(ShapeMultipointTest, EditingUndoesAndRedoesExactly)
{
    using TOp = std::function<void(TShapeMultipointMZ&)>;
    struct TCase {
        const char* Name;
        TOp Op;
    } const Cases[] = {
        {"count up", [](auto& f) { f.SetPointNumber(6); }},
        {"count down", [](auto& f) { f.SetPointNumber(2); }},
        {"negative count empties", [](auto& f) { f.SetPointNumber(-3); }},
        {"insert at -1 appends",
         [](auto& f) {
             f.InsertPoint(-1, {9, 9});
         }},
        {"insert past the end appends",
         [](auto& f) {
             // InsertPoint takes an index outside the figure, here 9 and above -1, as a request to
             // append, whereas InsertPoints raises SShapeBadPointIndex for -1 and 5.
             f.InsertPoint(9, {9, 9});
         }},
        {"insert inside",
         [](auto& f) {
             f.InsertPoint(1, {9, 9});
         }},
        {"insert zero points at the end", [](auto& f) { f.InsertPoints(4, 3); }},
        {"insert zero points inside", [](auto& f) { f.InsertPoints(1, 2); }},
        {"insert one zero point", [](auto& f) { f.InsertPoints(0, 1); }},
        {"add with measure and height",
         [](auto& f) {
             f.AddPointMZ({9, 9}, 7, 8);
         }},
        {"insert with height only",
         [](auto& f) {
             f.InsertPointZ(0, {9, 9}, 8);
         }},
        {"add points",
         [](auto& f) {
             f.AddPoints({{5, 5}, {6, 6}});
         }},
        {"delete one", [](auto& f) { f.DeletePoint(1); }},
        {"delete range", [](auto& f) { f.DeletePoints(1, 2); }},
        {"delete range of one", [](auto& f) { f.DeletePoints(3, 1); }},
        {"delete close points", [](auto& f) { EXPECT_TRUE(f.DeleteClosePoints(0, false)); }},
        {"invert", [](auto& f) { f.InvertPointOrder(); }},
        {"bifurcate", [](auto& f) { f.Bifurcate(1); }},
        {"set point",
         [](auto& f) {
             f.SetPoint(2, {5, 5});
         }},
        {"set height", [](auto& f) { f.SetPointZ(2, 5); }},
        {"set measure", [](auto& f) { f.SetPointM(2, 5); }},
        {"all points",
         [](auto& f) {
             f.SetAllPoints(TModelPointDynArray{{7, 7}, {8, 8}});
         }},
        {"all heights",
         [](auto& f) {
             f.SetAllZs({1, 2, 3, 4});
         }},
        {"all measures resize",
         [](auto& f) {
             // Five measures for four points are accepted here, while SetAllZs refuses five
             // heights with SShapePointsZsMismatch.
             f.SetAllMs({1, 2, 3, 4, 5});
         }},
        {"points with both",
         [](auto& f) {
             f.SetAllPointsMZ({{1, 1}}, {2}, {3});
         }},
        {"delete handles",
         [](auto& f) {
             // The indexes are unsorted and 99 lies outside the figure, yet the call must succeed
             // and remain a single undo step.
             const int Indices[] = {2, 0, 99};
             EXPECT_TRUE(f.DeleteAdjustPoints(Indices));
         }},
        {"delete selected",
         [](auto& f) {
             // Starts as true to show that the call resets it: points 1 and 3 are selected, 0 and
             // 2 remain, so the figure itself has to stay.
             bool DeleteFigure = true;
             EXPECT_TRUE(f.DeleteSelectedAdjustPoints(DeleteFigure));
             EXPECT_FALSE(DeleteFigure);
         }},
        {"transform",
         [](auto& f) {
             TAffineConvertor Shift(1, 0, 5, 0, 1, 0);
             f.TransformCoordinates(Shift);
         }},
        {"drag a handle",
         [](auto& f) {
             f.MoveAdjustPoint(1, {1, 0}, {4, 4}, mppMoved, nullptr, nullptr);
         }},
        {"convert the selected points",
         [](auto& f) {
             // Adds 5 to X. Only the selected points 1 and 3 move, from 1 to 6 and from 0 to 5,
             // while point 0 keeps its X.
             TAffineConvertor Shift(1, 0, 5, 0, 1, 0);
             f.ConvertSelectedAdjustPoints(Shift);
             EXPECT_EQ(f.GetPoint(0).X, 0);
             EXPECT_EQ(f.GetPoint(1).X, 6);
             EXPECT_EQ(f.GetPoint(3).X, 5);
         }},
        {"the last point",
         [](auto& f) {
             f.SetLastPoint({7, 7});
             EXPECT_EQ(f.LastPoint().X, 7);
             EXPECT_EQ(f.GetPoint(3).X, 7);
         }},
        {"the point before the last",
         [](auto& f) {
             f.SetLast2Point({8, 8});
             EXPECT_EQ(f.Last2Point().X, 8);
             EXPECT_EQ(f.GetPoint(2).X, 8);
         }},
        {"a height a hair away", [](auto& f) { f.SetPointZ(2, 22 + 1e-13); }},
        {"matrix points with heights",
         [](auto& f) {
             // The parts are joined in order, so index 2 is the second point of the second part,
             // with the height 7.
             f.SetAllPointsZ(TModelPointDynMatrix{{{1, 1}}, {{2, 2}, {3, 3}}},
                             TDoubleDynMatrix{{5}, {6, 7}});
             EXPECT_EQ(f.GetPointZ(2), 7);
         }},
        {"matrix points with measures",
         [](auto& f) {
             f.SetAllPointsM(TModelPointDynMatrix{{{1, 1}}, {{2, 2}}}, TDoubleDynMatrix{{5}, {6}});
             EXPECT_EQ(f.GetPointM(1), 6);
         }},
        {"matrix points with both, no measures",
         [](auto& f) {
             f.SetAllPointsMZ(TModelPointDynMatrix{{{1, 1}}, {{2, 2}}}, TDoubleDynMatrix{},
                              TDoubleDynMatrix{{5}, {6}});
             EXPECT_EQ(f.GetPointZ(1), 6);
         }},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        // Builds a new figure and clears the history for each case, since the operations change
        // the figure and use up steps.
        SetUp();
        const TState Before = TState::Of(*Figure);
        c.Op(*Figure);
        const TState After = TState::Of(*Figure);
        // Keeps a case from passing by doing nothing. The smallest change is the height 22 raised
        // by 1e-13, which the setter must not treat as equal to the old value.
        EXPECT_NE(After, Before);
        EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
        Owner.Manager.Undo(1);
        EXPECT_EQ(TState::Of(*Figure), Before);
        Owner.Manager.Redo(1);
        EXPECT_EQ(TState::Of(*Figure), After);
        // The second undo checks that redo left a step that can be undone again. Point objects
        // removed by an operation have to stay alive through all of this, as they return to the
        // figure.
        Owner.Manager.Undo(1);
        EXPECT_EQ(TState::Of(*Figure), Before);
    }
}

// Bad indexes and counts raise before anything changes.
TEST_F(ShapeMultipointTest, BadArgumentsChangeNothing)
{
    struct TCase {
        const char* Name;
        std::function<void(TShapeMultipointMZ&)> Op;
        const char* Error;
    } const Cases[] = {
        {"insert points past the end", [](auto& f) { f.InsertPoints(5, 2); }, SShapeBadPointIndex},
        {"insert points before the start", [](auto& f) { f.InsertPoints(-1, 2); },
         SShapeBadPointIndex},
        {"delete range past the end", [](auto& f) { f.DeletePoints(2, 5); }, SShapeBadPointCount},
        {"delete negative count", [](auto& f) { f.DeletePoints(1, -1); }, SShapeBadPointCount},
        {"delete from past the end", [](auto& f) { f.DeletePoints(4, 1); }, SShapeBadPointIndex},
        {"delete point", [](auto& f) { f.DeletePoint(-1); }, SShapeBadPointIndex},
        {"set point",
         [](auto& f) {
             f.SetPoint(4, {1, 1});
         },
         SShapeBadPointIndex},
        {"short heights",
         [](auto& f) {
             f.SetAllZs({1, 2, 3});
         },
         SShapePointsZsMismatch},
        {"long heights",
         [](auto& f) {
             f.SetAllZs({1, 2, 3, 4, 5});
         },
         SShapePointsZsMismatch},
        {"points and measures",
         [](auto& f) {
             f.SetAllPointsM({{1, 1}, {2, 2}}, {1});
         },
         SShapePointsMsMismatch},
        {"points and heights",
         [](auto& f) {
             // An empty height array is not read as "no heights" here: one point needs one height.
             f.SetAllPointsZ({{1, 1}}, {});
         },
         SShapePointsZsMismatch},
        {"both, heights short",
         [](auto& f) {
             f.SetAllPointsMZ({{1, 1}, {2, 2}}, {1, 2}, {1});
         },
         SShapePointsZsMismatch},
        // The joined matrices would match: only the parts tell.
        {"matrix heights in fewer parts",
         [](auto& f) {
             // Two points and two heights agree in total, but the heights come in one part instead
             // of two, so the call is refused.
             f.SetAllPointsZ(TModelPointDynMatrix{{{1, 1}}, {{2, 2}}}, TDoubleDynMatrix{{1, 2}});
         },
         SShapePointsZsMismatch},
        {"matrix measures split otherwise",
         [](auto& f) {
             f.SetAllPointsM(TModelPointDynMatrix{{{1, 1}}, {{2, 2}, {3, 3}}},
                             TDoubleDynMatrix{{1, 2}, {3}});
         },
         SShapePointsMsMismatch},
        {"matrix both, measures checked first",
         [](auto& f) {
             // Both matrices are wrong here: the measures have an extra empty part and the single
             // height part is too long. The error about the measures has to come first.
             f.SetAllPointsMZ(TModelPointDynMatrix{{{1, 1}}}, TDoubleDynMatrix{{1}, {}},
                              TDoubleDynMatrix{{1, 2}});
         },
         SShapePointsMsMismatch},
        {"matrix both, heights in more parts",
         [](auto& f) {
             // The extra part is empty, so the totals still agree at one height for one point; the
             // number of parts alone makes this an error.
             f.SetAllPointsMZ(TModelPointDynMatrix{{{1, 1}}}, TDoubleDynMatrix{{1}},
                              TDoubleDynMatrix{{1}, {}});
         },
         SShapePointsZsMismatch},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        // The figure is not rebuilt between cases: each refused call has to leave the points and
        // the empty history as they were for the next one.
        const TState Before = TState::Of(*Figure);
        EXPECT_EQ(ErrorOf([&] { c.Op(*Figure); }), c.Error);
        EXPECT_EQ(TState::Of(*Figure), Before);
        EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
    }
}

TEST_F(ShapeMultipointTest, ReadOnlyRefusesAndShowsNoHandles)
{
    // Set after the fixture has filled the figure, because from here on the editing calls below
    // raise an error and the figure offers no handles.
    Figure->SetReadOnly(true);
    EXPECT_EQ(Figure->GetAdjustPointCount(), 0);
    const TState Before = TState::Of(*Figure);
    for (int caseIndex = 0;
         const auto& Op : std::vector<std::function<void()>>{[&] {
                                                                 Figure->SetPoint(0, {5, 5});
                                                             },
                                                             [&] {
                                                                 Figure->AddPoint({5, 5});
                                                             },
                                                             [&] { Figure->DeletePoints(0, 2); },
                                                             [&] { Figure->InvertPointOrder(); },
                                                             [&] {
                                                                 Figure->SetAllZs({1, 2, 3, 4});
                                                             }}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_EQ(ErrorOf(Op), "Фигура защищена от изменений");
    }
    EXPECT_EQ(TState::Of(*Figure), Before);
}

TEST_F(ShapeMultipointTest, UnchangedValuesRecordNothing)
{
    // Setup may already have raised the counter, so it is read first. The values written below
    // equal those of point 1 and the present count of 4, and must cause neither an undo step nor a
    // report.
    const int Reports = Owner.Reports;
    Figure->SetPoint(1, {1, 0});
    Figure->SetPointZ(1, 21);
    Figure->SetPointM(1, 11);
    Figure->SetPointNumber(4);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
    EXPECT_EQ(Owner.Reports, Reports);
}

// When all points are selected, the call deletes nothing. It returns false and sets DeleteFigure,
// so that the caller can remove the figure as a whole.
TEST_F(ShapeMultipointTest, EverySelectedPointLeavesTheFigureToTheCaller)
{
    for (int i = 0; i < 4; ++i)
        Figure->SetPointSelected(i, true);
    bool DeleteFigure = false;
    EXPECT_FALSE(Figure->DeleteSelectedAdjustPoints(DeleteFigure));
    EXPECT_TRUE(DeleteFigure);
    EXPECT_EQ(Figure->PointNumber(), 4);
}

// Without an owner there is no undo record to keep the removed objects, so they are deleted at
// once: the count goes from 3 to 2 and then to 0. Live is declared before the figure and so
// outlives it.
TEST(ShapeMultipoint, DeletingWithoutUndoFreesOwnedObjects)
{
    int Live = 0;
    TShapeMultipoint Figure(nullptr);
    Figure.SetOwnPointObjects(true);
    Figure.SetPointNumber(3);
    for (int i = 0; i < 3; ++i)
        Figure.SetPointObject(i, new TCountedObject(Live));
    Figure.DeletePoint(0);
    EXPECT_EQ(Live, 2);
    Figure.DeletePoints(0, 2);
    EXPECT_EQ(Live, 0);
}

// Golden compact bytes: version, the figure's part, N, the points, then the
// measures and the heights as the code carries them.
TEST(ShapeMultipoint, CompactBytesRoundTrip)
{
    using TMake = std::function<std::unique_ptr<TShapeMultipoint>()>;
    struct TCase {
        int Code;
        TMake Make;
    } const Cases[] = {
        {8, [] { return std::make_unique<TShapeMultipoint>(nullptr); }},
        {18, [] { return std::make_unique<TShapeMultipointMZ>(nullptr); }},
        {28, [] { return std::make_unique<TShapeMultipointM>(nullptr); }},
        {38, [] { return std::make_unique<TShapeMultipoint_Z>(nullptr); }},
        {2, [] { return std::make_unique<TShapeLinestring>(nullptr); }},
        {12, [] { return std::make_unique<TShapeLinestringMZ>(nullptr); }},
        {22, [] { return std::make_unique<TShapeLinestringM>(nullptr); }},
        {32, [] { return std::make_unique<TShapeLinestring_Z>(nullptr); }},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Code);
        auto Figure = c.Make();
        ASSERT_EQ(Figure->GetShapeType(), c.Code);
        // Each kind is given both measures and heights; those its code does not carry must be
        // missing from the bytes and read back as 0.
        Figure->SetAllPointsMZ({{1, 2}, {3, 4}}, {5, 6}, {7, 8});
        const bool M = ShapeTypeHasM(static_cast<TShapeType>(c.Code));
        const bool Z = ShapeTypeHasZ(static_cast<TShapeType>(c.Code));
        TBytesBuilder Golden;
        Golden.I32(1).I32(1).U32(0).I32(2).F64(1).F64(2).F64(3).F64(4);
        if (M)
            Golden.F64(5).F64(6);
        if (Z)
            Golden.F64(7).F64(8);
        ASSERT_EQ(CompactBytes(*Figure), Golden.Bytes);

        auto Copy = c.Make();
        // Loading into a fresh figure and writing it again shows that reading loses nothing of
        // what was written.
        LoadBytes(*Copy, Golden.Bytes);
        EXPECT_EQ(CompactBytes(*Copy), Golden.Bytes);
        EXPECT_EQ(Copy->GetPointZ(1), Z ? 8 : 0);
        EXPECT_EQ(Copy->GetPointM(1), M ? 6 : 0);
    }
}

TEST(ShapeMultipoint, DamagedStreamsAreRefused)
{
    TShapeMultipoint Figure(nullptr);
    // Newer carries the version 2 instead of 1. HugeCount announces 0x7FFFFFFF points but holds a
    // single number after that, so the count must not be believed. The figure keeps its one
    // initial point after both errors.
    TBytesBuilder Newer, HugeCount;
    Newer.I32(2).I32(1).U32(0).I32(0);
    HugeCount.I32(1).I32(1).U32(0).I32(0x7FFFFFFF).F64(1);
    const std::string Error = ErrorOf([&] { LoadBytes(Figure, Newer.Bytes); });
    EXPECT_NE(Error.find("многоточечная фигура"), std::string::npos) << Error;
    EXPECT_NE(ErrorOf([&] { LoadBytes(Figure, HugeCount.Bytes); }), "");
    EXPECT_EQ(Figure.PointNumber(), 1);
}

TEST(ShapeMultipoint, Queries)
{
    TShapeMultipointM Figure(nullptr);
    // A new figure has a single point and so no distance to another one, which gives
    // UndefinedValue.
    EXPECT_EQ(Figure.Diameter(), UndefinedValue);
    Figure.SetAllPointsM({{0, 0}, {3, 4}, {3, 5}, {10, 0}}, {4, 1, 3, 0});
    // The result is the smallest distance between points, not the largest: (3, 4) and (3, 5) are 1
    // apart.
    EXPECT_EQ(Figure.Diameter(), 1);
    EXPECT_EQ(Figure.FindNearestPoint({3, 4.5}, 1), 1); // ties: the earliest
    // Both nearest points are exactly 0.5 away, and a point at the limit itself does not count as
    // found.
    EXPECT_EQ(Figure.FindNearestPoint({3, 4.5}, 0.5), -1);
    // Here the limit is included: a distance of 1 counts as coincident for 1, but not for 0.5, and
    // a negative limit finds nothing.
    EXPECT_TRUE(Figure.HasCoincidentPoints(1));
    EXPECT_FALSE(Figure.HasCoincidentPoints(0.5));
    EXPECT_FALSE(Figure.HasCoincidentPoints(-1));
    EXPECT_EQ(Figure.AverageM(), 2);
    EXPECT_EQ(Figure.Mmin(), 0);
    EXPECT_EQ(Figure.Mmax(), 4);
    // An edit of one measure has to reach the minimum, which was already asked for above and was
    // 0.
    Figure.SetPointM(3, -2);
    EXPECT_EQ(Figure.Mmin(), -2);
    Figure.Clear();
    // With no measures left, the maximum is the negated UndefinedValue and the average is 0, with
    // no division by the zero count.
    EXPECT_EQ(Figure.Mmax(), -UndefinedValue);
    EXPECT_EQ(Figure.AverageM(), 0);
}

TEST(ShapeMultipoint, BoundsFollowThePoints)
{
    TShapeLinestring Figure(nullptr);
    Figure.SetAllPoints(TModelPointDynArray{{1, 2}, {-3, 5}});
    TModelRect R = Figure.Bounds();
    EXPECT_EQ(R.Xmin, -3);
    EXPECT_EQ(R.Ymax, 5);
    // Changing a point after the bounds have been read must widen or shrink them; a rectangle kept
    // from before would still have Ymin 2.
    Figure.SetPoint(0, {4, -1});
    R = Figure.Bounds();
    EXPECT_EQ(R.Xmax, 4);
    EXPECT_EQ(R.Ymin, -1);
    // Handles are indexed from 0 but shown to the user from 1, so index 1 appears as point 2.
    EXPECT_EQ(Figure.GetAdjustPointCursorText(1, false), "Перемещение точки 2 мультиточки");
}

} // namespace
} // namespace ovl::test::shape_multipoint_test

namespace ovl::test::shape_multipoint_test {
namespace {

TEST(ShapeLinestring, ShortenAndLength)
{
    // The segments are 5 and 6 long, 11 together. A length of 2.5 ends halfway along the first, at
    // (1.5, 2). A length of 7 uses up the first and goes 2 into the second, ending at (3, 6). At
    // 11 or more the line stays whole, and 0 empties it.
    struct TCase {
        const char* Name;
        double Length;
        TModelPointDynArray Expected;
    } const Cases[] = {
        {"longer than the line", 20, {{0, 0}, {3, 4}, {3, 10}}},
        {"exactly the line", 11, {{0, 0}, {3, 4}, {3, 10}}},
        {"inside the first segment", 2.5, {{0, 0}, {1.5, 2}}},
        {"inside the second segment", 7, {{0, 0}, {3, 4}, {3, 6}}},
        {"zero", 0, {}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TShapeOwner Owner;
        TShapeLinestringM Line(&Owner);
        Line.SetAllPointsM({{0, 0}, {3, 4}, {3, 10}}, {1, 2, 3});
        Owner.Manager.Clear();
        EXPECT_DOUBLE_EQ(Line.Length(), 11);
        Line.Shorten(c.Length);
        ASSERT_EQ(Line.PointNumber(), static_cast<int>(c.Expected.size()));
        for (int i = 0; i < Line.PointNumber(); ++i) {
            EXPECT_DOUBLE_EQ(Line.GetPoint(i).X, c.Expected[static_cast<std::size_t>(i)].X);
            EXPECT_DOUBLE_EQ(Line.GetPoint(i).Y, c.Expected[static_cast<std::size_t>(i)].Y);
        }
        EXPECT_EQ(Line.GetAllMs().size(), c.Expected.size());
        // Shortening takes at most one undo step; the limit also allows none for the lengths that
        // leave the line as it is.
        EXPECT_LE(Owner.Manager.GetUndoCount(), 1);
    }
}

TEST(ShapeLinestring, Distances)
{
    TShapeLinestring Line(nullptr);
    Line.SetAllPoints(TModelPointDynArray{{0, 0}, {10, 0}, {10, 10}});
    EXPECT_DOUBLE_EQ(Line.DistanceToPoint({5, 2}, false, true), 2);
    // With the last argument false the distance has a sign for the side of the line, so (5, 2) and
    // (5, -2) give different results of the same size.
    EXPECT_DOUBLE_EQ(std::abs(Line.DistanceToPoint({5, -2}, false, false)), 2);
    EXPECT_NE(Line.DistanceToPoint({5, 2}, false, false),
              Line.DistanceToPoint({5, -2}, false, false));
    int Rib = -1;
    bool IsVertex = true;
    // The nearest place is (10, 5), inside the second segment, so Rib is 1, counted from 0, and
    // IsVertex turns false.
    EXPECT_DOUBLE_EQ(Line.CustomDistanceToPoint({12, 5}, &Rib, &IsVertex), 2);
    EXPECT_EQ(Rib, 1);
    EXPECT_FALSE(IsVertex);
    TShapeLinestringMZ Raised(nullptr);
    Raised.SetAllPointsMZ({{0, 0}, {3, 4}}, {}, {0, 12});
    // The plan length is 5 and the rise 12, which gives 13.
    EXPECT_DOUBLE_EQ(Raised.Length3D(), 13);
    double Z = -1;
    // The offset (4, -3) is at right angles to the direction (3, 4), so the position falls on the
    // middle of the segment, where the height is halfway from 0 to 12.
    EXPECT_TRUE(Raised.ZByPosition({1.5 + 4, 2 - 3}, Z)); // beside the middle
    EXPECT_DOUBLE_EQ(Z, 6);
    Raised.Clear();
    EXPECT_FALSE(Raised.ZByPosition({0, 0}, Z));
    // The vertex distance of the figure itself is not the line's.
    EXPECT_DOUBLE_EQ(Line.DistanceTo({5, 2}, 0), std::hypot(5, 2));
}

} // namespace
} // namespace ovl::test::shape_multipoint_test

namespace ovl::test::shape_multipoint_test {
namespace {

TEST(ShapeMultipoint, Factories)
{
    EXPECT_EQ(TShapeMultipoint::CreateEmpty(3)->PointNumber(), 3);
    EXPECT_EQ(TShapeMultipoint(nullptr).PointNumber(), 1);
    // The template argument decides the class, and the parts are joined into one figure of 2 + 1
    // points.
    auto Line = TShapeMultipoint::CreateNew<TShapeLinestring>(
        TModelPointDynMatrix{{{0, 0}, {1, 1}}, {{2, 2}}});
    EXPECT_EQ(Line->GetShapeType(), 2);
    EXPECT_EQ(Line->PointNumber(), 3);
    auto Raised = TShapeMultipoint_Z::CreateNewZ<TShapeLinestring_Z>({{0, 0}, {1, 1}}, {5, 6});
    EXPECT_EQ(Raised->GetShapeType(), 32);
    EXPECT_EQ(Raised->GetPointZ(1), 6);
    auto Both = TShapeMultipointMZ::CreateNewZ({{0, 0}}, {5});
    EXPECT_EQ(Both->GetPointZ(0), 5);
    EXPECT_EQ(Both->GetPointM(0), 0);
    EXPECT_EQ(ErrorOf([] {
                  TShapeMultipointM::CreateNewM({{0, 0}}, {1, 2});
              }),
              SShapePointsMsMismatch);
    // Joined, these parts give the indexes 0, 1 and 2, so index 1 is the first point of the second
    // part in the checks below.
    const TModelPointDynMatrix Parts{{{0, 0}}, {{1, 1}, {2, 2}}};
    auto Heights = TShapeMultipoint_Z::CreateNewZ(Parts, TDoubleDynMatrix{{4}, {5, 6}});
    EXPECT_EQ(Heights->PointNumber(), 3);
    EXPECT_EQ(Heights->GetPointZ(2), 6);
    auto Measures =
        TShapeMultipointM::CreateNewM<TShapeLinestringM>(Parts, TDoubleDynMatrix{{4}, {5, 6}});
    EXPECT_EQ(Measures->GetShapeType(), 22);
    EXPECT_EQ(Measures->GetPointM(1), 5);
    auto All = TShapeMultipointMZ::CreateNewMZ(Parts, TDoubleDynMatrix{{1}, {2, 3}},
                                               TDoubleDynMatrix{{4}, {5, 6}});
    EXPECT_EQ(All->GetPointM(2), 3);
    EXPECT_EQ(All->GetPointZ(2), 6);
    TShapeMultipoint One(nullptr);
    // A single point is the last one and can be replaced, but there is none before it, so both
    // Last2Point calls raise the index error.
    One.SetLastPoint({3, 4});
    EXPECT_EQ(One.LastPoint().Y, 4);
    EXPECT_EQ(ErrorOf([&] { One.SetLast2Point({1, 1}); }), SShapeBadPointIndex);
    EXPECT_EQ(ErrorOf([&] { One.Last2Point(); }), SShapeBadPointIndex);
    auto HeightsOnly = TShapeMultipointMZ::CreateNewZ(Parts, TDoubleDynMatrix{{4}, {5, 6}});
    EXPECT_EQ(HeightsOnly->GetPointZ(1), 5);
    // Three heights for three points, but in one part instead of two: the factories refuse a
    // different split, just as the setters do.
    EXPECT_EQ(ErrorOf([&] {
                  TShapeMultipoint_Z::CreateNewZ(Parts, TDoubleDynMatrix{{4, 5, 6}});
              }),
              SShapePointsZsMismatch);
}

} // namespace
} // namespace ovl::test::shape_multipoint_test
