/*
 * Google Test cases that drive the multipart figures, lines and polygons whose points may also
 * carry measures (M) and heights (Z), through their public calls. TState copies what a figure
 * holds, and many tests compare two such copies: around a failing call, around undo and redo, or
 * between two figures filled in different ways. A figure built with a TShapeOwner records its
 * edits in Owner.Manager; one built with nullptr is used where steps do not matter. Tests that
 * count steps clear the manager after preparing the figure, so the count covers the calls under
 * test alone. The fixture adds owned objects whose number is tracked, so that ownership is checked
 * along with the geometry.
 */
#include "shapes/figures/ShapeMultipart.h"

#include "geometry/transforms/CoordinateConvertors.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <tuple>
#include <utility>

namespace ovl::test {
namespace {

// Counts its living instances in an int that belongs to the test. A leaked object leaves the
// counter too high and a second destruction takes it too low. The destructor writes through the
// reference, so the counter has to outlive the object.
class TCountedObject : public TObject {
public:
    explicit TCountedObject(int& ALive) : Live(ALive) { ++Live; }
    ~TCountedObject() override { --Live; }
    int& Live;
};

using TMake = std::function<std::unique_ptr<TShapeMultipart>(IFigureEvents*)>;
// Wraps a class in a factory of one common type, so a table row can name a different class without
// templates in the test body. The owner is passed when the factory is called, so the same row type
// serves figures with an undo manager and without one.
template <class T> TMake Make()
{
    return [](IFigureEvents* Events) { return std::make_unique<T>(Events); };
}

// Everything a multipart keeps per point, and its parts' objects.
struct TState {
    // Coordinates are kept as plain pairs, which have an exact operator== that the defaulted
    // comparison below can use.
    std::vector<std::vector<std::pair<double, double>>> Points;
    // Empty when the class does not carry the values; otherwise one row per part, with an empty
    // row for an empty part.
    TDoubleDynMatrix Ms, Zs;
    std::vector<std::vector<bool>> Selected;
    // Raw pointers compared by identity: an undone deletion has to bring back the very same
    // object, not an equal one. The state owns none of them.
    std::vector<std::vector<TObject*>> Objects;
    std::vector<TObject*> PartObjects;

    // Reads points, flags and objects one by one by index, but takes the measures and heights as
    // whole matrices. A row too many or a row of the wrong length therefore shows up as a
    // difference instead of being skipped by the loops.
    static TState Of(const TShapeMultipart& f)
    {
        TState s;
        s.Ms = f.GetAllMs();
        s.Zs = f.GetAllZs();
        for (int i = 0; i < f.PartNumber(); ++i) {
            s.Points.emplace_back();
            s.Selected.emplace_back();
            s.Objects.emplace_back();
            s.PartObjects.push_back(f.GetPartObject(i));
            for (int j = 0; j < f.PartPointNumber(i); ++j) {
                s.Points.back().emplace_back(f.GetPoint(i, j).X, f.GetPoint(i, j).Y);
                s.Selected.back().push_back(f.GetPointSelected(i, j));
                s.Objects.back().push_back(f.GetPointObject(i, j));
            }
        }
        return s;
    }
    // Doubles are compared without tolerance, so a value that undo brings back only approximately
    // counts as a difference.
    bool operator==(const TState&) const = default;
};

// Google Test finds this function by argument-dependent lookup and uses it when a comparison of
// two states fails. Nonempty Ms and Zs must have a value for every point, since they are indexed
// by the point's place. Objects are printed as present or not, so two states that differ only in
// which object they hold look the same in the message.
void PrintTo(const TState& s, std::ostream* os)
{
    for (std::size_t i = 0; i < s.Points.size(); ++i) {
        *os << "[";
        for (std::size_t j = 0; j < s.Points[i].size(); ++j)
            *os << "(" << s.Points[i][j].first << "," << s.Points[i][j].second
                << (s.Ms.empty() ? "" : " m" + std::to_string(s.Ms[i][j]))
                << (s.Zs.empty() ? "" : " z" + std::to_string(s.Zs[i][j]))
                << (s.Selected[i][j] ? " sel" : "") << (s.Objects[i][j] ? " obj" : "") << ")";
        *os << "] ";
    }
}

TEST(ShapeMultipart, ConstructorsGiveTheirGeometry)
{
    struct TCase {
        const char* Name;
        TMake Make;
        // Points is the size of the single part a new figure starts with: two for the line
        // classes, three for the polygons. In the table a polygon's code is that of its line class
        // plus 2, as in 13 and 15.
        int Code, Points;
    } const Cases[] = {
        {"multipart", Make<TShapeMultipart>(), 3, 2},
        {"polyline", Make<TShapePolyline>(), 3, 2},
        {"polygon", Make<TShapePolygon>(), 5, 3},
        {"polyline MZ", Make<TShapePolylineMZ>(), 13, 2},
        {"polygon MZ", Make<TShapePolygonMZ>(), 15, 3},
        {"polyline M", Make<TShapePolylineM>(), 23, 2},
        {"polygon M", Make<TShapePolygonM>(), 25, 3},
        {"polyline Z", Make<TShapePolyline_Z>(), 33, 2},
        {"polygon Z", Make<TShapePolygon_Z>(), 35, 3},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto f = c.Make(nullptr);
        EXPECT_EQ(f->GetShapeType(), c.Code);
        // An assertion that stops the test, because GetPartZs(0) below needs the part to exist.
        ASSERT_EQ(f->PartNumber(), 1);
        EXPECT_EQ(f->PointNumber(), c.Points);
        // Gives both branches of the conditional the type std::size_t, so that size() is compared
        // with an unsigned value; with a literal 1 the result would be a signed int.
        const std::size_t Rows = 1;
        EXPECT_EQ(f->GetAllMs().size(), f->HasM() ? Rows : 0);
        EXPECT_EQ(f->GetAllZs().size(), f->HasZ() ? Rows : 0);
        if (f->HasZ()) {
            EXPECT_EQ(f->GetPartZs(0), TDoubleDynArray(static_cast<std::size_t>(c.Points), 0.0));
        }
    }

    // A single number is the count of parts, so 0 gives a figure without the default part that the
    // constructors make.
    EXPECT_EQ(TShapeMultipart::CreateEmpty<TShapePolygon>(0)->PartNumber(), 0);
    // An array gives the points of each part. The counts 2, 0, 3 make five zero points, and the
    // empty middle part still has its own empty row of heights.
    auto Counted = TShapeMultipart::CreateEmpty<TShapePolylineMZ>(TIntegerDynArray{2, 0, 3});
    EXPECT_EQ(Counted->GetAllPointsFlat().size(), 5u);
    EXPECT_EQ(Counted->GetAllZs(), (TDoubleDynMatrix{{0, 0}, {}, {0, 0, 0}}));
    // The counts cut the list in order: part 0 takes the first point, part 1 the other two, so
    // point 1 of part 1 is {3, 3}.
    auto Cut = TShapeMultipart::CreateNew({{1, 1}, {2, 2}, {3, 3}}, TIntegerDynArray{1, 2});
    EXPECT_EQ(Cut->PartPointNumber(1), 2);
    EXPECT_EQ(Cut->GetPoint(1, 1).X, 3);
    // No points means no parts here, unlike the constructors, which start with one part.
    EXPECT_EQ(TShapeMultipart::CreateNew(TModelPointDynArray{})->PartNumber(), 0);
    // An empty row is kept as an empty part. The plain index counts points straight through the
    // parts: index 0 is in part 0, part 1 adds nothing, so index 1 is the first point of part 2.
    auto Rows = TShapeMultipart::CreateNew(TModelPointDynMatrix{{{1, 1}}, {}, {{2, 2}}});
    EXPECT_EQ(Rows->PartNumber(), 3);
    EXPECT_EQ(Rows->GetPlainPoint(1).X, 2);
}

// Every failing call names its fault and leaves the figure as it was.
TEST(ShapeMultipart, ErrorsLeaveTheFigureUnchanged)
{
    using TOp = std::function<void(TShapeMultipartMZ&)>;
    // The operations run on a figure with two parts of 2 and 1 points. Valid part indexes are 0
    // and 1, and valid plain indexes are 0 to 2. An insertion may also name the place just past
    // the end, so the failing ones use 3, both for a part and for a point of part 0.
    struct TCase {
        const char* Name;
        TOp Op;
        const char* Message;
    } const Cases[] = {
        {"part index", [](auto& f) { f.GetPoint(2, 0); }, SShapeBadPartIndex},
        {"negative part",
         [](auto& f) {
             f.SetPoint(-1, 0, {1, 1});
         },
         SShapeBadPartIndex},
        {"point index",
         [](auto& f) {
             f.SetPoint(1, 1, {1, 1});
         },
         SShapeBadPointIndex},
        {"plain index",
         [](auto& f) {
             f.SetPlainPoint(3, {1, 1});
         },
         SShapeBadPointIndex},
        {"insert part", [](auto& f) { f.InsertPart(3); }, SShapeBadPartIndex},
        {"delete part", [](auto& f) { f.DeletePart(2); }, SShapeBadPartIndex},
        {"insert points", [](auto& f) { f.InsertPoints(0, 3, 1); }, SShapeBadPointIndex},
        {"delete past the end", [](auto& f) { f.DeletePoints(0, 1, 2); }, SShapeBadPointCount},
        {"delete negative", [](auto& f) { f.DeletePoints(0, 0, -1); }, SShapeBadPointCount},
        {"negative count",
         [](auto& f) {
             // The counts 2 and -1 add up to 1, which is the number of points given. A check of
             // the sum alone would accept them, so the sign of each count has to be looked at as
             // well.
             f.SetAllPoints({{1, 1}}, TIntegerDynArray{2, -1});
         },
         SShapeNegativePartCount},
        {"counts do not add up",
         [](auto& f) {
             // One point cannot fill a part of two, though no count is negative: this is the case
             // for the sum.
             f.SetAllPoints({{1, 1}}, TIntegerDynArray{2});
         },
         SShapePartCountsSumMismatch},
        {"negative counts only", [](auto& f) { f.SetAllPartCounts({-1}); },
         SShapeNegativePartCount},
        {"heights short",
         [](auto& f) {
             // The measures come before the heights in this call. An empty array is accepted as
             // not given, whereas one height for two points is an error.
             f.SetAllPointsMZ(TModelPointDynArray{{1, 1}, {2, 2}}, {}, {1});
         },
         SShapePointsZsMismatch},
        {"measures short",
         [](auto& f) {
             f.SetAllPointsMZ(TModelPointDynArray{{1, 1}}, {1, 2}, {});
         },
         SShapePointsMsMismatch},
        {"height rows",
         [](auto& f) {
             // Two rows of points against one row of heights: here the number of rows is wrong.
             f.SetAllPointsMZ(TModelPointDynMatrix{{{1, 1}}, {{2, 2}}}, {}, {{1}});
         },
         SShapePointsZsMismatch},
        {"height row length",
         [](auto& f) {
             // The number of rows agrees, but the row holds two heights for one point, so the
             // lengths have to be compared row by row.
             f.SetAllPointsMZ(TModelPointDynMatrix{{{1, 1}}}, {}, {{1, 2}});
         },
         SShapePointsZsMismatch},
        {"flat heights by parts",
         [](auto& f) {
             // The flat form has no counts of its own and must match the present points. Two
             // heights cannot be shared out over three points, so nothing is resized.
             f.SetAllZsFlat({1, 2});
         },
         SShapePointsZsMismatch},
        {"measure counts negative",
         [](auto& f) {
             // 3 and -1 add up to the two values given, so again only the sign gives the error
             // away.
             f.SetAllMs({1, 2}, {3, -1});
         },
         SShapeNegativePartCount},
        {"measure counts beyond the values",
         [](auto& f) {
             // Counts that add up to 3 ask for one more measure than the two supplied.
             f.SetAllMs({1, 2}, {2, 1});
         },
         SShapePointsMsMismatch},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TShapeOwner Owner;
        TShapePolylineMZ f(&Owner);
        f.SetAllPointsMZ(TModelPointDynMatrix{{{1, 2}, {3, 4}}, {{5, 6}}}, {{1, 2}, {3}},
                         {{4, 5}, {6}});
        const TState Before = TState::Of(f);
        // Drops the steps of the preparation, so that CanUndo below answers for the failing call
        // alone.
        Owner.Manager.Clear();
        EXPECT_EQ(ErrorOf([&] { c.Op(f); }), c.Message);
        EXPECT_EQ(TState::Of(f), Before);
        // A refused call must not leave a step behind, or the next undo would be spent on an edit
        // that did not happen.
        EXPECT_FALSE(Owner.Manager.CanUndo());
    }
}

TEST(ShapeMultipart, WholeGeometrySetters)
{
    TShapeOwner Owner;
    TShapePolygonMZ f(&Owner);
    // The polygon starts with its default part of three points, so this call really removes
    // something.
    f.SetAllPoints(TModelPointDynArray{});
    EXPECT_EQ(f.PartNumber(), 0); // no empty part left behind
    EXPECT_EQ(f.PointNumber(), 0);

    f.SetAllPointsMZ(TModelPointDynArray{{0, 0}, {4, 0}, {4, 3}, {9, 9}, {8, 9}},
                     TIntegerDynArray{3, 2}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10});
    // The counts 3 and 2 cut the flat measures just as they cut the points: 1, 2, 3 and then 4, 5.
    EXPECT_EQ(f.GetAllMs(), (TDoubleDynMatrix{{1, 2, 3}, {4, 5}}));
    EXPECT_EQ(f.GetAllZsFlat(), (TDoubleDynArray{6, 7, 8, 9, 10}));
    EXPECT_EQ(f.Bounds().Xmax, 9);
    EXPECT_EQ(f.Zmax(), 10);
    // The mean is taken over the points of both parts: (1 + 2 + 3 + 4 + 5) / 5 = 3.
    EXPECT_EQ(f.AverageM(), 3);

    // Fewer height rows delete the extra parts; the rows fix the counts.
    f.SetAllZs(TDoubleDynMatrix{{1, 2, 3, 4}});
    EXPECT_EQ(f.PartNumber(), 1);
    EXPECT_EQ(f.PointNumber(), 4);
    // Part 0 had three points and the height row has four values, so a point was added. Its
    // measure is 0, while the old measures 1, 2, 3 stay.
    EXPECT_EQ(f.GetPartMs(0), (TDoubleDynArray{1, 2, 3, 0}));
    EXPECT_EQ(f.Bounds().Xmax, 4); // the bounds follow the deleted part

    // Part 0 shrinks from four points to one and keeps its first height. The second part is new,
    // so its two points start at height 0.
    f.SetAllPartCounts({1, 2});
    EXPECT_EQ(f.GetAllZs(), (TDoubleDynMatrix{{1}, {0, 0}}));
    f.SetAllZsFlat({7, 8, 9});
    EXPECT_EQ(f.GetAllZs(), (TDoubleDynMatrix{{7}, {8, 9}}));
    // Emptying a part does not delete it, which is why the next call finds two parts to resize.
    f.SetPartPointNumber(1, 0);
    EXPECT_EQ(f.PointNumber(), 1);
    // Measures cut by counts of their own resize the parts to them.
    f.SetAllMs({1, 2, 3, 4, 5}, {2, 3});
    EXPECT_EQ(f.GetAllMs(), (TDoubleDynMatrix{{1, 2}, {3, 4, 5}}));
    EXPECT_EQ(f.PointNumber(), 5);
    // The last point is the last one of the last part, here index 2 of part 1.
    f.SetLastM(9);
    EXPECT_EQ(f.GetM(1, 2), 9);
    EXPECT_EQ(f.GetLastM(), 9);

    // Each setter is one step; undoing all of them returns the start.
    while (Owner.Manager.CanUndo())
        Owner.Manager.Undo(1);
    // The manager was not cleared in this test, so undoing goes back to what the constructor made:
    // one part of three points with zero heights.
    EXPECT_EQ(f.PartNumber(), 1);
    EXPECT_EQ(f.PointNumber(), 3);
    EXPECT_EQ(f.GetAllZs(), (TDoubleDynMatrix{{0, 0, 0}}));
}

// The named constructors and setters put each array where their names say:
// heights first in CreateNewMZ, measures first in SetAllPointsMZ.
TEST(ShapeMultipart, NamedConstructorsAndSetters)
{
    using T = TShapeMultipart;
    // Four points with X equal to their index. The same data is given flat, cut by Counts, and as
    // ready rows, and the flat results must agree for all three forms.
    const TModelPointDynArray P{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const TModelPointDynMatrix Rows{{{0, 0}}, {{1, 0}, {2, 0}, {3, 0}}};
    // Heights V and measures W share no value, so swapped arguments cannot pass unnoticed. None is
    // what a class with measures should hold when it was given none.
    const TDoubleDynArray V{1, 2, 3, 4}, W{5, 6, 7, 8}, None(4, 0.0);
    const TDoubleDynMatrix VRows{{1}, {2, 3, 4}}, WRows{{5}, {6, 7, 8}};
    const TIntegerDynArray Counts{1, 3};
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TShapeMultipart>()> Make;
        // Expected flat values; an empty array stands for a class that does not carry them.
        TDoubleDynArray Zs, Ms;
        int Parts;
    } const Cases[] = {
        {"Z flat", [&] { return T::CreateNewZ<TShapePolyline_Z>(P, V); }, V, {}, 1},
        {"Z by counts", [&] { return T::CreateNewZ<TShapePolygon_Z>(P, Counts, V); }, V, {}, 2},
        {"Z rows", [&] { return T::CreateNewZ<TShapePolyline_Z>(Rows, VRows); }, V, {}, 2},
        {"M flat", [&] { return T::CreateNewM<TShapePolylineM>(P, W); }, {}, W, 1},
        {"M by counts", [&] { return T::CreateNewM<TShapePolygonM>(P, Counts, W); }, {}, W, 2},
        {"M rows", [&] { return T::CreateNewM<TShapePolylineM>(Rows, WRows); }, {}, W, 2},
        {"MZ flat", [&] { return T::CreateNewMZ<TShapePolylineMZ>(P, V, W); }, V, W, 1},
        {"MZ without measures", [&] { return T::CreateNewMZ<TShapePolylineMZ>(P, V, {}); }, V, None,
         1},
        {"MZ by counts", [&] { return T::CreateNewMZ<TShapePolygonMZ>(P, Counts, V, W); }, V, W, 2},
        {"MZ rows", [&] { return T::CreateNewMZ<TShapePolygonMZ>(Rows, VRows, WRows); }, V, W, 2},
        {"heights of MZ", [&] { return T::CreateNewZ<TShapePolygonMZ>(P, V); }, V, None, 1},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto f = c.Make();
        EXPECT_EQ(f->PartNumber(), c.Parts);
        EXPECT_EQ(f->PointNumber(), 4);
        EXPECT_EQ(f->GetAllZsFlat(), c.Zs);
        EXPECT_EQ(f->GetAllMsFlat(), c.Ms);
    }
    // Two heights for four points: the named constructors raise the same error as the setters
    // instead of filling up with zeros.
    EXPECT_EQ(ErrorOf([&] { T::CreateNewZ<TShapePolyline_Z>(P, {1, 2}); }), SShapePointsZsMismatch);
    // The counts are right for the four points, but there is one measure where four are needed.
    EXPECT_EQ(ErrorOf([&] {
                  T::CreateNewM<TShapePolylineM>(P, {1, 3}, {1});
              }),
              SShapePointsMsMismatch);

    TShapeOwner Owner;
    TShapePolylineMZ f(&Owner);
    // Both setters run on a class with measures and heights. The first gives one part, the second
    // cuts the same points by 1 and 3, and each is a single step.
    f.SetAllPointsZ(P, V);
    f.SetAllPointsM(P, Counts, W);
    EXPECT_EQ(f.GetAllMs(), WRows);
    f.SetAllPointsZ(Rows, VRows);
    EXPECT_EQ(f.GetAllZs(), VRows);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 3);
}

// The last four points of the last part, read and written by their place
// from the end; too few points raise the point check.
TEST(ShapeMultipart, TheLastPointsOfTheLastPart)
{
    TShapeOwner Owner;
    TShapePolyline f(&Owner);
    // The separate first part shows that the places are counted within the last part. That part
    // has exactly four points, so Last4Point is its index 0.
    f.SetAllPoints(TModelPointDynMatrix{{{9, 9}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}});
    Owner.Manager.Clear();
    EXPECT_EQ(f.LastPoint().X, 3);
    EXPECT_EQ(f.Last2Point().X, 2);
    EXPECT_EQ(f.Last3Point().X, 1);
    EXPECT_EQ(f.Last4Point().X, 0);
    // The writes go from the end towards the start, putting 13, 12, 11, 10 at indexes 3, 2, 1, 0,
    // so the loop below finds 10 + i.
    f.SetLastPoint({13, 0});
    f.SetLast2Point({12, 0});
    f.SetLast3Point({11, 0});
    f.SetLast4Point({10, 0});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.GetPoint(1, i).X, 10 + i);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 4);
    Owner.Manager.Undo(4);
    EXPECT_EQ(f.Last4Point().X, 0);
    // With two points the third from the end would be index -1. Reading and writing both have to
    // refuse it.
    f.SetAllPoints(TModelPointDynMatrix{{{0, 0}, {1, 1}}});
    EXPECT_EQ(ErrorOf([&] { f.Last3Point(); }), SShapeBadPointIndex);
    EXPECT_EQ(ErrorOf([&] { f.SetLast3Point({5, 5}); }), SShapeBadPointIndex);
}

// A value is unchanged only when it is the same number: a height or measure
// a hair away is a change with its undo step.
TEST(ShapeMultipart, AValueAHairAwayIsAChange)
{
    TShapeOwner Owner;
    TShapePolylineMZ f(&Owner);
    f.SetAllPointsMZ(TModelPointDynMatrix{{{0, 0}, {1, 1}}}, TDoubleDynMatrix{{3, 4}},
                     TDoubleDynMatrix{{5, 6}});
    Owner.Manager.Clear();
    // Both calls write the value that is already there, and neither leaves a step. The measures
    // were passed first, so point 1 has measure 4 and height 6.
    f.SetZ(0, 1, 6);
    f.SetM(0, 1, 4);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
    // Doubles near 6 lie less than 1e-15 apart, so 6 + 1e-13 really is another number. A
    // comparison with a tolerance would lose this edit.
    f.SetZ(0, 1, 6 + 1e-13);
    f.SetM(0, 0, 3 - 1e-13);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 2);
    Owner.Manager.Undo(2);
    EXPECT_EQ(f.GetZ(0, 1), 6);
    EXPECT_EQ(f.GetM(0, 0), 3);
}

TEST(ShapeMultipart, HeightCallsOnAClassWithoutHeightsChangeNothing)
{
    TShapePolylineM f(nullptr);
    f.SetZ(0, 0, 5);
    // In a class with heights, fewer rows delete parts, so an empty matrix would remove them all.
    // Here the call has to be ignored, and the part stays.
    f.SetAllZs(TDoubleDynMatrix{});
    EXPECT_EQ(f.GetZ(0, 0), 0);
    EXPECT_EQ(f.PartNumber(), 1);
    EXPECT_EQ(f.AverageZ(), 0);
}

TEST(ShapeMultipart, PolyTypeSwitchesTheCodeInOneStep)
{
    struct TCase {
        TMake Make;
        // Expected codes as a line and as a polygon; the switch keeps the family, so a class with
        // measures and heights goes from 13 to 15.
        int Line, Poly;
    } const Cases[] = {
        {Make<TShapePolyline>(), 3, 5},
        {Make<TShapePolylineMZ>(), 13, 15},
        {Make<TShapePolylineM>(), 23, 25},
        {Make<TShapePolyline_Z>(), 33, 35},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Line);
        TShapeOwner Owner;
        auto f = c.Make(&Owner);
        f->SetPolyType(ptPolygon);
        EXPECT_EQ(f->GetShapeType(), c.Poly);
        EXPECT_TRUE(IsPolygon(f.get()));
        // Last holds the change flags reported to the owner, which must include the one for the
        // poly type.
        EXPECT_NE(Owner.Last & fctPolyType, 0u);
        // A contour has the same code as a polygon, so the code cannot tell the two apart. It is
        // still a change of its own and adds the second step.
        f->SetPolyType(ptContour);
        EXPECT_EQ(f->GetShapeType(), c.Poly);
        EXPECT_EQ(Owner.Manager.GetUndoCount(), 2);
        Owner.Manager.Undo(2);
        EXPECT_EQ(f->GetShapeType(), c.Line);
        // Redoing one of the two steps stops at the polygon and does not go on to the contour.
        Owner.Manager.Redo(1);
        EXPECT_EQ(f->PolyType(), ptPolygon);
    }
}

// Golden compact bytes: version, the figure's part, the number of parts,
// then per part its count, points, measures and heights.
TEST(ShapeMultipart, CompactBytesRoundTrip)
{
    struct TCase {
        int Code;
        TMake Make;
    } const Cases[] = {
        {3, Make<TShapePolyline>()},    {5, Make<TShapePolygon>()},
        {13, Make<TShapePolylineMZ>()}, {15, Make<TShapePolygonMZ>()},
        {23, Make<TShapePolylineM>()},  {25, Make<TShapePolygonM>()},
        {33, Make<TShapePolyline_Z>()}, {35, Make<TShapePolygon_Z>()},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Code);
        auto f = c.Make(nullptr);
        ASSERT_EQ(f->GetShapeType(), c.Code);
        const bool M = f->HasM(), Z = f->HasZ();
        // Points, then counts, measures and heights. A class without measures or heights is given
        // an empty array for them.
        f->SetAllPointsMZ(TModelPointDynArray{{1, 2}, {3, 4}, {5, 6}}, TIntegerDynArray{2, 1},
                          M ? TDoubleDynArray{7, 8, 9} : TDoubleDynArray{},
                          Z ? TDoubleDynArray{10, 11, 12} : TDoubleDynArray{});
        TBytesBuilder Golden;
        // The last number is the count of parts, 2; the parts follow one after another.
        Golden.I32(1).I32(1).U32(0).I32(2);
        Golden.I32(2).F64(1).F64(2).F64(3).F64(4);
        // A class without measures writes nothing in their place, and no mark tells which arrays
        // follow. The reader has to know the layout from its own class.
        if (M)
            Golden.F64(7).F64(8);
        if (Z)
            Golden.F64(10).F64(11);
        Golden.I32(1).F64(5).F64(6);
        if (M)
            Golden.F64(9);
        if (Z)
            Golden.F64(12);
        // Stops here on a difference, since the loading below starts from these bytes.
        ASSERT_EQ(CompactBytes(*f), Golden.Bytes);

        // The poly type is not stored: the loading figure keeps its own.
        auto Copy = c.Make(nullptr);
        // Turns the copy into the opposite type before loading. If loading changed the type, the
        // code would come back equal to c.Code and the next check would fail.
        Copy->SetPolyType(Copy->PolyType() == ptPolyline ? ptPolygon : ptPolyline);
        LoadBytes(*Copy, Golden.Bytes);
        EXPECT_NE(Copy->GetShapeType(), c.Code);
        EXPECT_EQ(TState::Of(*Copy), TState::Of(*f));
    }
}

TEST(ShapeMultipart, DamagedStreamsAreRefused)
{
    TShapePolygon f(nullptr);
    TBytesBuilder Newer, HugeParts, HugeCount;
    // Version 2, where the writer puts 1.
    Newer.I32(2).I32(1).U32(0).I32(0);
    // The number of parts is the largest 32-bit signed integer, with no data after it.
    HugeParts.I32(1).I32(1).U32(0).I32(0x7FFFFFFF);
    // One part claims 0x10000000 points, but a single number follows. At two doubles a point that
    // would be 4 GiB, so the count has to be refused before memory is set aside for it.
    HugeCount.I32(1).I32(1).U32(0).I32(1).I32(0x10000000).F64(1);
    const std::string Error = ErrorOf([&] { LoadBytes(f, Newer.Bytes); });
    // The message is searched for the Russian words for "multipoint figure" rather than compared
    // whole.
    EXPECT_NE(Error.find("многоточечная фигура"), std::string::npos) << Error;
    EXPECT_EQ(ErrorOf([&] { LoadBytes(f, HugeParts.Bytes); }), SShapeBadPointCount);
    EXPECT_EQ(ErrorOf([&] { LoadBytes(f, HugeCount.Bytes); }), SShapeBadPointCount);
    // After three refused loads the polygon still has its default three points.
    EXPECT_EQ(f.PointNumber(), 3);
}

// The closing segment counts for polygons only; heights lengthen the
// segments where the class carries them.
TEST(ShapeMultipart, LengthsInSpace)
{
    // Sides 3, 4 and 5: the open line is 3 + 4 = 7 long and the closed one 12.
    const TModelPointDynArray Triangle{{0, 0}, {3, 0}, {3, 4}};
    // With heights 0, 4, 4 the first side becomes sqrt(9 + 16) = 5 and the second stays 4, which
    // gives 9. The closing side is sqrt(9 + 16 + 16) = sqrt(41).
    const TDoubleDynArray Flat{0, 0, 0}, Raised{0, 4, 4};
    struct TCase {
        const char* Name;
        TMake Make;
        TDoubleDynArray Zs;
        // Polyline and Polygon are the open and closed lengths, the same whatever the figure's
        // type. Length and Perimeter follow the type: for a line the length is the open one and
        // the perimeter is 0.
        double Polyline, Polygon, Length, Perimeter;
    } const Cases[] = {
        {"flat polygon", Make<TShapePolygon_Z>(), Flat, 7, 12, 12, 12},
        {"flat polyline", Make<TShapePolyline_Z>(), Flat, 7, 12, 7, 0},
        {"raised polyline", Make<TShapePolylineMZ>(), Raised, 9, 9 + std::sqrt(41.0), 9, 0},
        {"raised polygon", Make<TShapePolygonMZ>(), Raised, 9, 9 + std::sqrt(41.0),
         9 + std::sqrt(41.0), 9 + std::sqrt(41.0)},
        {"plain polygon", Make<TShapePolygon>(), {}, 7, 12, 12, 12},
        {"measures only", Make<TShapePolylineM>(), {}, 7, 12, 7, 0},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto f = c.Make(nullptr);
        f->SetAllPointsMZ(Triangle, TDoubleDynArray{}, c.Zs);
        EXPECT_DOUBLE_EQ(f->PolylineLength3D(), c.Polyline);
        EXPECT_DOUBLE_EQ(f->PolygonPerimeter3D(), c.Polygon);
        EXPECT_DOUBLE_EQ(f->Length3D(), c.Length);
        EXPECT_DOUBLE_EQ(f->Perimeter3D(), c.Perimeter);
    }
}

TEST(ShapeMultipart, HeightByPosition)
{
    TShapePolyline_Z Line(nullptr);
    Line.SetAllPointsMZ(TModelPointDynArray{{0, 0}, {4, 0}}, TDoubleDynArray{},
                        TDoubleDynArray{0, 8});
    double Z = -1;
    // {1, 1} lies beside the line, level with x = 1, a quarter of the way along, so the height is
    // a quarter of 8.
    EXPECT_TRUE(Line.ZByPosition({1, 1}, Z));
    EXPECT_DOUBLE_EQ(Z, 2);
    // A position beyond the end takes the height of the end point and is not extrapolated.
    EXPECT_TRUE(Line.ZByPosition({9, 0}, Z));
    EXPECT_DOUBLE_EQ(Z, 8);

    TShapePolyline Plain(nullptr);
    Z = -1;
    // Without heights the answer is false and the caller's variable keeps its -1.
    EXPECT_FALSE(Plain.ZByPosition({0, 0}, Z));
    EXPECT_EQ(Z, -1);
    Line.Clear();
    EXPECT_FALSE(Line.ZByPosition({0, 0}, Z));
}

// Handles of a part of n vertices: 2k vertex k, 2k + 1 the new point after
// it, 2n the new point before the first vertex.
TEST(ShapeMultipart, HeightsOfHandles)
{
    // A part of n points has 2n + 1 handles and the numbering runs on through the parts. The part
    // of three takes handles 0 to 6 and the part of one takes 7 to 9, so 10 and -1 belong to no
    // part.
    const TModelPointDynMatrix Points{{{0, 0}, {1, 0}, {2, 0}}, {{5, 5}}};
    const TDoubleDynMatrix Zs{{10, 20, 40}, {7}};
    struct TCase {
        int Handle;
        // A new point between two vertices has their mean height: handle 1 gives (10 + 20) / 2 =
        // 15. After the last vertex it has that vertex's height, 40 for handle 5, and before the
        // first it has 0, as handles 6 and 9 show.
        double Z;
    } const Cases[] = {{0, 10}, {1, 15}, {2, 20}, {3, 30}, {4, 40}, {5, 40},
                       {6, 0},  {7, 7},  {8, 7},  {9, 0},  {10, 0}, {-1, 0}};
    // Both classes must give the same answers. In the polygon too, handle 5 is not averaged with
    // the first vertex.
    for (const TMake& Make : {Make<TShapePolyline_Z>(), Make<TShapePolygon_Z>()}) {
        auto f = Make(nullptr);
        f->SetAllPointsMZ(Points, {}, Zs);
        SCOPED_TRACE(f->GetShapeType());
        for (const TCase& c : Cases) {
            SCOPED_TRACE(testing::Message() << c.Handle << " " << c.Z);
            EXPECT_EQ(f->ZByAdjustPointIndex(c.Handle), c.Z) << c.Handle;
        }
    }
    // The class with measures and heights keeps the figure's neutral answer.
    TShapePolylineMZ Both(nullptr);
    Both.SetAllPointsMZ(Points, {}, Zs);
    EXPECT_EQ(Both.ZByAdjustPointIndex(0), 0);

    TShapeOwner Owner;
    TShapePolyline_Z f(&Owner);
    f.SetAllPointsMZ(Points, {}, Zs);
    Owner.Manager.Clear();
    // Handle 3 is the new point after vertex 1, and moving it by height moves that vertex: 20 + 5
    // = 25. Handle 7 is the vertex of the second part: 7 - 2 = 5.
    f.MoveAdjustPointByZ(3, 5);
    f.MoveAdjustPointByZ(7, -2);
    EXPECT_EQ(f.GetAllZs(), (TDoubleDynMatrix{{10, 25, 40}, {5}}));
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 2);
    // Handles before a first vertex, or outside the parts, have no vertex to move. They change no
    // height and record no step.
    for (int Handle : {6, 9, 10, -1})
        f.MoveAdjustPointByZ(Handle, 100);
    EXPECT_EQ(f.GetAllZs(), (TDoubleDynMatrix{{10, 25, 40}, {5}}));
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 2);
}

// The compact form carries no code, so a snapshot of another class would be
// misread as this one's layout: it is refused before anything changes.
TEST(ShapeMultipart, SnapshotsRestoreOnlyIntoTheirClass)
{
    struct TCase {
        const char* Name;
        // The last pair stores the same kinds of values and differs only in line against polygon.
        // It is refused too, so a matching layout alone is not enough.
        TMake From, Into;
    } const Cases[] = {
        {"plain into heights and measures", Make<TShapePolyline>(), Make<TShapePolylineMZ>()},
        {"measures into heights", Make<TShapePolygonM>(), Make<TShapePolygon_Z>()},
        {"heights and measures into plain", Make<TShapePolygonMZ>(), Make<TShapePolygon>()},
        {"polyline into polygon", Make<TShapePolyline_Z>(), Make<TShapePolygon_Z>()},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto From = c.From(nullptr);
        // Four points, unlike the default of two or three, so a restore that wrongly went through
        // would be visible.
        From->SetAllPoints(TModelPointDynArray{{1, 2}, {3, 4}, {5, 6}, {7, 8}});
        auto Into = c.Into(nullptr);
        const TState Before = TState::Of(*Into);
        EXPECT_EQ(ErrorOf([&] { Into->RestoreState(From->RememberState()); }), SFigureRestoreState);
        EXPECT_EQ(TState::Of(*Into), Before);

        // The counterpart of the refusal: a new figure of the same class takes over the whole
        // state.
        auto Same = c.From(nullptr);
        Same->RestoreState(From->RememberState());
        EXPECT_EQ(TState::Of(*Same), TState::Of(*From));
    }
}

// A polygon with heights, measures, a selected point and owned objects on
// parts and points; part 1 is the one the edits work on.
class ShapeMultipartTest : public ::testing::Test {
protected:
    // Google Test runs this before each test, and the undo test calls it again for every case.
    // Assigning Figure destroys the previous polygon, and its owned objects with it, before new
    // ones are created.
    void SetUp() override
    {
        Figure = std::make_unique<TShapePolygonMZ>(&Owner);
        // The figure is made the owner of its objects before it receives them; the tests rely on
        // it to delete them.
        Figure->SetOwnPointObjects(true);
        Figure->SetOwnPartObjects(true);
        Figure->SetAllPointsMZ(
            TModelPointDynMatrix{{{0, 0}, {4, 0}, {4, 4}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}},
            {{1, 2, 3}, {4, 5, 6, 7}}, {{10, 20, 30}, {40, 50, 60, 70}});
        Figure->SetPointSelected(1, 2, true);
        // One object on the part and four on its points make the 5 that the tests expect in Live.
        Figure->SetPartObject(1, new TCountedObject(Live));
        for (int j = 0; j < 4; ++j)
            Figure->SetPointObject(1, j, new TCountedObject(Live));
        // The preparation must not be undoable, or the tests could not count their own steps.
        Owner.Manager.Clear();
    }

    TShapeOwner Owner;
    int Live = 0;
    // Declared last and therefore destroyed first, while the owner and the counter it refers to
    // still exist.
    std::unique_ptr<TShapePolygonMZ> Figure;
};

// Every edit is one undo step that undo and redo play exactly, values,
// selection flags and objects included.
TEST_F(ShapeMultipartTest, EditsUndoAndRedoExactly)
{
    using TOp = std::function<void(TShapePolygonMZ&)>;
    struct TCase {
        const char* Name;
        TOp Op;
    } const Cases[] = {
        {"set point",
         [](auto& f) {
             f.SetPoint(1, 2, {9, 9});
         }},
        {"set plain point",
         [](auto& f) {
             // Part 0 holds plain indexes 0 to 2, so 4 is point 1 of part 1.
             f.SetPlainPoint(4, {9, 9});
         }},
        {"set height", [](auto& f) { f.SetZ(1, 0, 99); }},
        {"set measure", [](auto& f) { f.SetM(0, 2, 99); }},
        {"part count down", [](auto& f) { f.SetPartNumber(1); }},
        {"part count up", [](auto& f) { f.SetPartNumber(4); }},
        {"clear", [](auto& f) { f.Clear(); }},
        {"insert part first", [](auto& f) { f.InsertPart(0); }},
        {"delete part", [](auto& f) { f.DeletePart(1); }},
        {"delete first part", [](auto& f) { f.DeletePart(0); }},
        {"shrink part", [](auto& f) { f.SetPartPointNumber(1, 1); }},
        {"grow part", [](auto& f) { f.SetPartPointNumber(1, 6); }},
        {"insert points inside", [](auto& f) { f.InsertPoints(1, 1, 2); }},
        {"delete points inside", [](auto& f) { f.DeletePoints(1, 1, 2); }},
        {"part heights",
         [](auto& f) {
             // Two heights for a part of four points: a row of another length is accepted and must
             // still be undone in one step.
             f.SetPartZs(1, {1, 2});
         }},
        {"part measures",
         [](auto& f) {
             // Five measures for a part of three points, the opposite case, where the row is
             // longer than the part.
             f.SetPartMs(0, {1, 2, 3, 4, 5});
         }},
        {"all heights", [](auto& f) { f.SetAllZs(TDoubleDynMatrix{{5}}); }},
        {"all measures flat",
         [](auto& f) {
             f.SetAllMsFlat({0, 0, 0, 1, 1, 1, 1});
         }},
        {"part points",
         [](auto& f) {
             // One point replaces four that carry objects and a selection flag, and undo has to
             // bring these back with the points.
             f.SetPartPoints(1, {{7, 7}});
         }},
        {"all points",
         [](auto& f) {
             f.SetAllPoints(TModelPointDynArray{{5, 5}, {6, 6}});
         }},
        {"poly type", [](auto& f) { f.SetPolyType(ptPolyline); }},
        {"insert point at -1, -1",
         [](auto& f) {
             // Negative indexes are accepted by InsertPoint, unlike SetPoint, which refuses them.
             f.InsertPoint(-1, -1, {9, 9});
         }},
        {"insert point inside",
         [](auto& f) {
             f.InsertPoint(1, 1, {9, 9});
         }},
        {"insert one zero point", [](auto& f) { f.InsertPoints(1, 4, 1); }},
        {"add point",
         [](auto& f) {
             f.AddPoint({9, 9});
         }},
        {"add points",
         [](auto& f) {
             f.AddPoints({{8, 8}, {9, 9}});
         }},
        {"insert with values",
         [](auto& f) {
             f.InsertPointMZ(0, 1, 5, 6, {9, 9});
         }},
        {"delete point", [](auto& f) { f.DeletePoint(1, 2); }},
        {"delete last point", [](auto& f) { f.DeleteLastPoint(); }},
        {"add part",
         [](auto& f) {
             f.AddPart({{8, 8}, {9, 9}});
         }},
        {"invert", [](auto& f) { f.InvertPointOrder(); }},
        {"invert part", [](auto& f) { f.InvertPartPointOrder(1); }},
        {"correct part order", [](auto& f) { f.CorrectPartPointOrder(1); }},
        {"shift backward", [](auto& f) { f.ShiftPoints(true); }},
        {"shift part forward", [](auto& f) { f.ShiftPartPoints(1, false); }},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        // Each case destroys the figure at its end, so the next one needs a new one.
        SetUp();
        const TState Before = TState::Of(*Figure);
        // TState does not contain the poly type, so the code is remembered separately for the case
        // that changes it.
        const TShapeType Code = Figure->GetShapeType();
        c.Op(*Figure);
        const TState After = TState::Of(*Figure);
        // Exactly one step: a compound edit must not be recorded in pieces, and each case here
        // must really change something.
        ASSERT_EQ(Owner.Manager.GetUndoCount(), 1);
        EXPECT_EQ(Figure->PointNumber(), Figure->GetAllPointsFlat().size());
        Owner.Manager.Undo(1);
        EXPECT_EQ(TState::Of(*Figure), Before);
        EXPECT_EQ(Figure->GetShapeType(), Code);
        // Objects taken out by an edit have to stay alive as long as undo can put them back, so
        // the count is 5 again.
        EXPECT_EQ(Live, 5);
        Owner.Manager.Redo(1);
        EXPECT_EQ(TState::Of(*Figure), After);
        // After the redo of a deletion the removed objects are no longer in the figure. Live
        // reaches 0 only when the cleared history gives up its objects and the figure deletes the
        // rest.
        Owner.Manager.Clear();
        Figure.reset();
        EXPECT_EQ(Live, 0); // nothing leaked or freed twice
    }
}

// The height a new point gets: the mean of its neighbours', the previous
// point's at the part's end, 0 at its start; its measure is always 0.
TEST(ShapeMultipart, HeightsOfInsertedPoints)
{
    using TOp = std::function<void(TShapePolylineMZ&)>;
    struct TCase {
        const char* Name;
        TOp Op;
        // Expected heights, starting from 10 and 20. InsertPoints uses the mean for a single new
        // point, 15, but gives 0 to both points when two are inserted together.
        TDoubleDynArray Zs;
    } const Cases[] = {
        {"between",
         [](auto& f) {
             f.InsertPoint(0, 1, {5, 5});
         },
         {10, 15, 20}},
        {"at the start",
         [](auto& f) {
             f.InsertPoint(0, 0, {5, 5});
         },
         {0, 10, 20}},
        {"appended",
         [](auto& f) {
             f.AddPoint({5, 5});
         },
         {10, 20, 20}},
        {"past the count",
         [](auto& f) {
             // An index past the end is moved back to the end, so the new point copies the last
             // height, 20.
             f.InsertPoint(0, 7, {5, 5});
         },
         {10, 20, 20}},
        {"one zero point", [](auto& f) { f.InsertPoints(0, 1, 1); }, {10, 15, 20}},
        {"several zero points", [](auto& f) { f.InsertPoints(0, 1, 2); }, {10, 0, 0, 20}},
        {"given height",
         [](auto& f) {
             // A given height takes the place of the 20 that plain AddPoint would have used.
             f.AddPointZ({5, 5}, 7);
         },
         {10, 20, 7}},
        // The height goes where the point went, not to the index asked for.
        {"given at a clamped index",
         [](auto& f) {
             f.InsertPointZ(4, 9, 7, {5, 5});
         },
         {10, 20, 7}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TShapePolylineMZ f(nullptr);
        f.SetAllPointsMZ(TModelPointDynArray{{0, 0}, {1, 1}}, {1, 2}, {10, 20});
        c.Op(f);
        EXPECT_EQ(f.GetPartZs(0), c.Zs);
        TDoubleDynArray Ms = f.GetPartMs(0);
        // The start measures 1 and 2 are taken out by value, which leaves the measures of the new
        // points, and these must be 0.
        std::erase(Ms, 1);
        std::erase(Ms, 2);
        EXPECT_EQ(Ms, TDoubleDynArray(c.Zs.size() - 2, 0.0));
    }
}

TEST(ShapeMultipart, AddPointMakesAPartWhenThereIsNone)
{
    auto f = TShapeMultipart::CreateEmpty<TShapePolygon_Z>(0);
    f->AddPointZ({3, 4}, 5);
    ASSERT_EQ(f->PartNumber(), 1);
    EXPECT_EQ(f->GetPoint(0, 0).Y, 4);
    EXPECT_EQ(f->GetZ(0, 0), 5);
    f->Clear();
    // With no part left, the error is about the part and not about the point.
    EXPECT_EQ(ErrorOf([&] { f->DeleteLastPoint(); }), SShapeBadPartIndex);
}

TEST(ShapeMultipart, OrderOperations)
{
    TShapeOwner Owner;
    TShapePolygonM f(&Owner);
    f.SetAllPoints(TModelPointDynArray{{0, 0}});
    Owner.Manager.Clear();
    f.InvertPointOrder();
    f.ShiftPoints(true);
    EXPECT_FALSE(Owner.Manager.CanUndo()); // nothing to reorder, nothing recorded

    f.Clear();
    // A figure without parts counts as clockwise, so there is nothing to correct in it.
    EXPECT_TRUE(f.IsClockwisePointOrder());
    const TModelPointDynArray Anticlockwise{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    f.SetAllPointsMZ(Anticlockwise, {1, 2, 3, 4}, {});
    // The answer for this ring is read and not assumed. CorrectPointOrder must return true exactly
    // when it had to reverse the points, and a second call must then return false.
    const bool Clockwise = f.IsClockwisePointOrder();
    EXPECT_EQ(f.CorrectPointOrder(), !Clockwise);
    EXPECT_TRUE(f.IsClockwisePointOrder());
    EXPECT_FALSE(f.CorrectPointOrder());

    // Sets the points again, since the correction above may have reversed them.
    f.SetAllPointsMZ(Anticlockwise, {1, 2, 3, 4}, {});
    // A backward shift moves the last point to the front, together with its measure: 1, 2, 3, 4
    // becomes 4, 1, 2, 3, and {0, 1} comes first. The forward shift takes this back.
    f.ShiftPartPoints(0, true);
    EXPECT_EQ(f.GetPartMs(0), (TDoubleDynArray{4, 1, 2, 3}));
    EXPECT_EQ(f.GetPoint(0, 0).Y, 1);
    f.ShiftPartPoints(0, false);
    EXPECT_EQ(f.GetPartMs(0), (TDoubleDynArray{1, 2, 3, 4}));
    f.AddPart({{5, 5}, {6, 6}});
    // Puts an empty part between the two filled ones, for DeleteEmptyParts to remove.
    f.InsertPart(1);
    f.DeleteEmptyParts();
    EXPECT_EQ(f.PartNumber(), 2);
    // Inverting the figure reverses the order of the parts as well as the points in them. The
    // former part 0 is now part 1 with measures 4, 3, 2, 1, and {6, 6} comes first.
    f.InvertPointOrder();
    EXPECT_EQ(f.GetPartMs(1), (TDoubleDynArray{4, 3, 2, 1}));
    EXPECT_EQ(f.GetPoint(0, 0).X, 6);
}

TEST_F(ShapeMultipartTest, PointNumberFollowsEdits)
{
    EXPECT_EQ(Figure->PointNumber(), 7);
    // Point index 3 is just past the end of part 0, so the two points are appended: 5 + 4 = 9.
    // Deleting the other part leaves 5.
    Figure->InsertPoints(0, 3, 2);
    EXPECT_EQ(Figure->PointNumber(), 9);
    Figure->DeletePart(1);
    EXPECT_EQ(Figure->PointNumber(), 5);
    EXPECT_EQ(Figure->MaxPartCount(), 5);
}

TEST_F(ShapeMultipartTest, TransformConvertsPointsOnly)
{
    // X becomes 1 * X + 0 * Y + 10 and Y stays, so point 3 of part 1 moves from X = 1 to 11. The
    // height must not be touched.
    TAffineConvertor Shift(1, 0, 10, 0, 1, 0);
    Figure->TransformCoordinates(Shift);
    EXPECT_EQ(Figure->GetPoint(1, 3).X, 11);
    EXPECT_EQ(Figure->GetZ(1, 3), 70);
    EXPECT_EQ(Figure->Bounds().Xmin, 10);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
}

// Random edits keep the height, measure and flag rows aligned with the
// points, and undoing all of them gives back the start.
TEST_F(ShapeMultipartTest, RandomEditsStayAlignedAndUndoToTheStart)
{
    // Selection is not undoable: the states compared leave it out.
    const auto Plain = [](const TShapeMultipart& f) {
        TState s = TState::Of(f);
        // Clears the flags but keeps the row lengths, so a misaligned row would still make the
        // states differ.
        for (auto& Row : s.Selected)
            Row.assign(Row.size(), false);
        return s;
    };
    std::vector<TState> History; // the state before each undo step
    // A fixed seed, so a failure can be repeated with the same standard library.
    std::mt19937 Random(38);
    const auto Pick = [&Random](int n) {
        // Gives 0 to n - 1, and 0 when n is 0 or less; without the max the distribution would get
        // an upper bound below its lower one.
        return std::uniform_int_distribution<int>(0, std::max(n - 1, 0))(Random);
    };
    TShapePolygonMZ& f = *Figure;
    for (int Step = 0; Step < 600; ++Step) {
        // Ranges from -1 to the number of parts, so it can miss at both ends. The inserting calls
        // take such an index as it is; the calls that need an existing part are guarded by Valid
        // or Count.
        const int Part = Pick(f.PartNumber() + 1) - (Step % 7 == 0 ? 1 : 0);
        const bool Valid = Part >= 0 && Part < f.PartNumber();
        const int Count = Valid ? f.PartPointNumber(Part) : 0;
        const TModelPoint P{double(Pick(100)), double(Pick(100))};
        const int Steps = Owner.Manager.GetUndoCount();
        TState Before = Plain(f);
        // Twelve values have a case of their own, and the thirteenth, 12, goes to the default.
        switch (Pick(13)) {
        case 0:
            // The point index runs from -1 to Count, which covers both a negative place and the
            // end of the part.
            f.InsertPoint(Part, Pick(Count + 2) - 1, P);
            break;
        case 11:
            f.InsertPointMZ(Part, Pick(Count + 2) - 1, 1 + Pick(50), 1 + Pick(50), P);
            break;
        case 1:
            f.InsertPointMZ(Part, Pick(Count + 1), 1 + Pick(9), 1 + Pick(9), P);
            break;
        case 2:
            if (Count > 0) {
                const int From = Pick(Count);
                // The count is limited by what follows From: with five points and From = 2, one to
                // three are deleted.
                f.DeletePoints(Part, From, 1 + Pick(Count - From));
            }
            break;
        case 3:
            if (Valid)
                f.InsertPoints(Part, Pick(Count + 1), Pick(3));
            break;
        case 4:
            f.InsertPart(Pick(f.PartNumber() + 1));
            break;
        case 5:
            if (Valid)
                f.DeletePart(Part);
            break;
        case 6:
            if (Valid)
                f.SetPartPointNumber(Part, Pick(6));
            break;
        case 7:
            f.InvertPointOrder();
            break;
        case 8:
            if (Valid)
                f.ShiftPartPoints(Part, Pick(2) == 0);
            break;
        case 9:
            if (Count > 0)
                f.SetZ(Part, Pick(Count), Pick(50));
            break;
        case 10:
            // Makes a selection without an undo step, which is why the compared states have the
            // flags cleared.
            if (Count > 0)
                f.SetPointSelected(Part, Pick(Count), true);
            break;
        default:
            // When earlier edits have deleted all the parts, this call makes a new one.
            f.AddPointZ(P, Pick(9));
            break;
        }
        const TState Now = TState::Of(f);
        // The number of rows is checked before the loop indexes into them.
        ASSERT_EQ(Now.Ms.size(), Now.Points.size());
        ASSERT_EQ(Now.Zs.size(), Now.Points.size());
        for (std::size_t i = 0; i < Now.Points.size(); ++i) {
            ASSERT_EQ(Now.Ms[i].size(), Now.Points[i].size()) << Step;
            ASSERT_EQ(Now.Zs[i].size(), Now.Points[i].size()) << Step;
        }
        ASSERT_EQ(f.PointNumber(), static_cast<int>(f.GetAllPointsFlat().size()));
        // An edit may leave no step, for example when it sets the height already there, but it
        // must not leave two.
        ASSERT_LE(Owner.Manager.GetUndoCount(), Steps + 1) << Step;
        // Before is kept only for an edit that was recorded, so History and the undo steps stay
        // paired.
        if (Owner.Manager.GetUndoCount() > Steps)
            History.push_back(std::move(Before));
    }
    ASSERT_EQ(Owner.Manager.GetUndoCount(), static_cast<int>(History.size()));
    for (; !History.empty(); History.pop_back()) {
        Owner.Manager.Undo(1);
        // The last entry is the state before the step just undone; an error shows up at its own
        // step and not only at the end.
        ASSERT_EQ(Plain(f), History.back()) << History.size();
    }
    EXPECT_EQ(Live, 5);
}

/// An owner without an undo manager that keeps what its figures report.
class TPlainOwner : public IFigureEvents {
public:
    // With no manager the figure has nowhere to record a step, which is the condition under which
    // moved rows are tested here.
    TUndoManager* GetUndoManager() override { return nullptr; }
    void FigureChanged(TFigure*, TFigureChanges Changes) override
    {
        ++Reports;
        // Keeps the flags of the latest report only; the earlier ones survive just in the count.
        Last = Changes;
    }

    int Reports = 0;
    TFigureChanges Last = 0;
};

// Rows handed over leave the figure as a copy of them would, with the
// selection flags of the points within the old counts, and the same changes
// are reported; a class with heights and measures takes them as a copy.
template <class TFigureClass> void ExpectRowsMovedInActAsRowsCopiedIn()
{
    // The cases differ from these rows in values, in counts and in the number of parts, up to none
    // at all.
    const TModelPointDynMatrix Start{{{0, 0}, {4, 0}, {4, 4}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}};
    struct TCase {
        const char* Name;
        TModelPointDynMatrix Rows;
    } const Cases[] = {
        {"the same rows", Start},
        {"the same counts, one point moved", {Start[0], {{1, 1}, {2, 1}, {3, 3}, {1, 2}}}},
        {"a part longer, one shorter", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {2, 1}}}},
        {"a part more", {Start[0], Start[1], {{7, 7}, {8, 7}, {8, 8}}}},
        {"a part fewer", {{{5, 5}, {6, 5}}}},
        {"no parts", {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TPlainOwner CopyOwner, MoveOwner;
        TFigureClass Copied(&CopyOwner), Moved(&MoveOwner);
        // Both figures get the same contents and selection, and both compute their bounds, so that
        // stale bounds would be noticed after the new rows come in.
        for (TFigureClass* f : {&Copied, &Moved}) {
            f->SetAllPointsMZ(Start, {{1, 2, 3}, {4, 5, 6, 7}}, {{10, 20, 30}, {40, 50, 60, 70}});
            f->SetPointSelected(1, 1, true);
            (void)f->Bounds();
        }
        // The preparation has reported changes too; from here the counts belong to the two calls
        // being compared.
        CopyOwner.Reports = MoveOwner.Reports = 0;
        Copied.SetAllPoints(Case.Rows);
        // Case is const, and moving from a const array would choose the copying overload. The
        // local copy is one that can really be handed over.
        TModelPointDynMatrix Rows = Case.Rows;
        Moved.SetAllPoints(std::move(Rows));
        EXPECT_EQ(TState::Of(Moved), TState::Of(Copied));
        // Compares whether anything was reported, not how often.
        EXPECT_EQ(MoveOwner.Reports > 0, CopyOwner.Reports > 0);
        EXPECT_EQ(MoveOwner.Last, CopyOwner.Last);
        // The bounds and counts cached before follow the new points.
        EXPECT_EQ(Moved.PointNumber(), Copied.PointNumber());
        const TModelRect A = Moved.Bounds(), B = Copied.Bounds();
        EXPECT_EQ(std::make_tuple(A.Xmin, A.Ymin, A.Xmax, A.Ymax),
                  std::make_tuple(B.Xmin, B.Ymin, B.Xmax, B.Ymax));
    }
}

TEST(ShapeMultipart, RowsMovedInActAsRowsCopiedIn)
{
    ExpectRowsMovedInActAsRowsCopiedIn<TShapePolygon>();
    ExpectRowsMovedInActAsRowsCopiedIn<TShapePolygonMZ>();
    // With an undo manager the rows go in as a copy would, one step to undo.
    const TModelPointDynMatrix Start{{{0, 0}, {4, 0}, {4, 4}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}};
    TShapeOwner Owner;
    TShapePolygon f(&Owner);
    // The temporary copy leaves Start as it was.
    f.SetAllPoints(TModelPointDynMatrix(Start));
    Owner.Manager.Clear();
    f.SetAllPoints(TModelPointDynMatrix{{{5, 5}, {6, 5}, {6, 6}}});
    ASSERT_TRUE(Owner.Manager.CanUndo());
    Owner.Manager.Undo(1);
    // Undo brings back both parts, the second with its four points, so the old rows must have been
    // kept when the new ones came in.
    EXPECT_EQ(f.GetAllPoints().size(), 2u);
    EXPECT_EQ(f.GetPartPoints(1).size(), 4u);
}

} // namespace
} // namespace ovl::test
