// Cuts through the shape dispatch (points, multipoints, linestrings) and the
// combining of multipoints.

#include "figures/FigurePack.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test::shape_multipoint_cuts_test {
namespace {

using TCut = std::function<TShapeFigure*(TShapeFigure*, bool& Copy, bool Exclusive)>;

// The parameters run left, bottom, right, top, while the fields are set in their declaration
// order, which C++ requires of designated initialisers.
TModelRect Rect(double Xmin, double Ymin, double Xmax, double Ymax)
{
    return {.Xmin = Xmin, .Ymax = Ymax, .Xmax = Xmax, .Ymin = Ymin};
}

// The X of the points of a multipoint or of the parts of a multipart.
std::vector<double> Xs(TShapeFigure* Figure)
{
    TModelPointDynArray Points;
    Figure->GetTotalPoints(Points, nullptr, nullptr);
    std::vector<double> Result;
    for (const TModelPoint& P : Points)
        Result.push_back(P.X);
    return Result;
}

// Points (i, y) for the heights y; measures 10 i, heights 100 i.
std::unique_ptr<TShapeMultipoint> Multipoint(TShapeType Code, const std::vector<double>& Ys)
{
    auto Figure = CreateMultipointByType(Code, nullptr);
    TModelPointDynArray Points;
    TDoubleDynArray Ms, Zs;
    // X is the index of the point, so after a cut the X values tell which points were kept and
    // which measure and height each must have.
    for (std::size_t i = 0; i < Ys.size(); ++i) {
        Points.push_back({double(i), Ys[i]});
        Ms.push_back(10.0 * double(i));
        Zs.push_back(100.0 * double(i));
    }
    Figure->SetAllPointsMZ(Points, Figure->MsRef() ? Ms : TDoubleDynArray(),
                           Figure->ZsRef() ? Zs : TDoubleDynArray());
    return Figure;
}

// Runs each cut on the same five points under the four multipoint codes and compares what is kept.
// The rectangle cases show the edge rule: Rect(1, 0, 4, 2) keeps (1, 2), its own corner, while the
// exclusive Rect(0, -1, 4, 5) drops (0, 0), (2, 5) and (4, -1), since each of them lies on an
// edge.
TEST(ShapeMultipointCutsTest, KeepTables)
{
    struct TCase {
        std::string Name;
        TCut Cut;
        // False keeps a point that lies on the cutting line, true drops it: CutBottom at 2 keeps
        // the Y values 2, 5 and 2, or only the 5.
        bool Exclusive;
        std::vector<double> KeptXs; // empty: nothing; all five: the figure
    };
    // The points (0, 0), (1, 2), (2, 5), (3, 2), (4, -1).
    const std::vector<TCase> Cases = {
        {"bottom",
         [](TShapeFigure* F, bool& C, bool E) { return CutBottom(F, 2, C, E); },
         false,
         {1, 2, 3}},
        {"bottom, exclusive",
         [](TShapeFigure* F, bool& C, bool E) { return CutBottom(F, 2, C, E); },
         true,
         {2}},
        {"top",
         [](TShapeFigure* F, bool& C, bool E) { return CutTop(F, 2, C, E); },
         false,
         {0, 1, 3, 4}},
        {"top, exclusive",
         [](TShapeFigure* F, bool& C, bool E) { return CutTop(F, 2, C, E); },
         true,
         {0, 4}},
        {"left",
         [](TShapeFigure* F, bool& C, bool E) { return CutLeft(F, 3, C, E); },
         false,
         {3, 4}},
        {"left, exclusive",
         [](TShapeFigure* F, bool& C, bool E) { return CutLeft(F, 3, C, E); },
         true,
         {4}},
        {"right",
         [](TShapeFigure* F, bool& C, bool E) { return CutRight(F, 1, C, E); },
         false,
         {0, 1}},
        {"right, exclusive",
         [](TShapeFigure* F, bool& C, bool E) { return CutRight(F, 1, C, E); },
         true,
         {0}},
        {"slanted line", // y = x, keeping what lies above
         [](TShapeFigure* F, bool& C, bool E) {
             // The side kept is the one to the left of the direction from the first point to the
             // second, here above y = x. (1, 2) and (2, 5) stay, (3, 2) and (4, -1) go, and (0, 0)
             // on the line stays unless the cut is exclusive.
             return CutByLine(F, {0, 0}, {1, 1}, C, E);
         },
         false,
         {0, 1, 2}},
        {"slanted line, exclusive",
         [](TShapeFigure* F, bool& C, bool E) {
             return CutByLine(F, {0, 0}, {1, 1}, C, E);
         },
         true,
         {1, 2}},
        {"horizontal line leftwards keeps below",
         [](TShapeFigure* F, bool& C, bool E) {
             // Running from X 9 to X 0 turns the left side downwards, so Y must be below 2; (1, 2)
             // and (3, 2) lie on the line and go.
             return CutByLine(F, {9, 2}, {0, 2}, C, E);
         },
         true,
         {0, 4}},
        {"vertical line downwards keeps right",
         [](TShapeFigure* F, bool& C, bool E) {
             return CutByLine(F, {3, 9}, {3, 0}, C, E);
         },
         false,
         {3, 4}},
        {"all kept",
         [](TShapeFigure* F, bool& C, bool E) { return CutBottom(F, -2, C, E); },
         true,
         {0, 1, 2, 3, 4}},
        {"none kept",
         [](TShapeFigure* F, bool& C, bool E) { return CutBottom(F, 5, C, E); },
         true,
         {}},
        {"rectangle",
         [](TShapeFigure* F, bool& C, bool E) { return CutByRect(F, Rect(1, 0, 4, 2), C, E); },
         false,
         {1, 3}},
        {"rectangle, exclusive",
         [](TShapeFigure* F, bool& C, bool E) { return CutByRect(F, Rect(0, -1, 4, 5), C, E); },
         true,
         {1, 3}},
    };
    for (TShapeType Code : {8, 18, 28, 38}) {
        SCOPED_TRACE(static_cast<int>(Code));
        for (const TCase& Case : Cases) {
            SCOPED_TRACE(Case.Name + ", code " + std::to_string(Code));
            auto Figure = Multipoint(Code, {0, 2, 5, 2, -1});
            // Copy goes in as true to show that the cut sets it itself: it must come back false
            // when nothing is kept, and also when CutBottom keeps all points and returns the
            // figure it was given.
            bool Copy = true;
            TShapeFigure* Result = Case.Cut(Figure.get(), Copy, Case.Exclusive);
            // The result belongs to the caller only if Copy comes back true. Otherwise it is null
            // or the figure still owned above, which would be deleted twice.
            std::unique_ptr<TShapeFigure> Owned(Copy ? Result : nullptr);
            if (Case.KeptXs.empty()) {
                EXPECT_EQ(Result, nullptr);
                EXPECT_FALSE(Copy);
                continue;
            }
            ASSERT_NE(Result, nullptr);
            const bool All = Case.KeptXs.size() == 5;
            EXPECT_EQ(Result == Figure.get(), All);
            EXPECT_EQ(Copy, !All);
            EXPECT_EQ(Result->GetShapeType(), Code);
            EXPECT_EQ(Xs(Result), Case.KeptXs);
            auto* Kept = static_cast<TShapeMultipoint*>(Result);
            for (int i = 0; i < Kept->PointNumber(); ++i) {
                // Values that did not move together with their points show up here: under code 18
                // the point with X 3 must carry the measure 30 and the height 300.
                const double x = Kept->GetPoint(i).X;
                EXPECT_EQ(Kept->GetPointM(i), Kept->HasM() ? 10 * x : 0);
                EXPECT_EQ(Kept->GetPointZ(i), Kept->HasZ() ? 100 * x : 0);
            }
        }
    }
}

// The rectangle's copy rule: when nothing is cut away, a copy asked for is a
// clone; a point is always kept as itself.
TEST(ShapeMultipointCutsTest, RectangleCopyRules)
{
    struct TCase {
        std::string Name;
        std::function<std::unique_ptr<TShapeFigure>()> Make;
        bool CopyAsked;
        enum { Itself, Clone } Expected;
    };
    auto Points = [] { return std::unique_ptr<TShapeFigure>(Multipoint(18, {0, 1, 2})); };
    auto Point = [] {
        auto P = std::make_unique<TShapePoint>(nullptr);
        P->SetPosition({1, 1});
        return std::unique_ptr<TShapeFigure>(std::move(P));
    };
    auto Polygon = [] {
        auto P = std::make_unique<TShapePolygon_Z>(nullptr);
        P->SetAllPoints(TModelPointDynArray{{0, 0}, {2, 0}, {1, 2}});
        return std::unique_ptr<TShapeFigure>(std::move(P));
    };
    const std::vector<TCase> Cases = {
        {"multipoint", Points, false, TCase::Itself},
        {"multipoint, copy asked", Points, true, TCase::Clone},
        {"point", Point, false, TCase::Itself},
        {"point, copy asked", Point, true, TCase::Itself},
        {"polygon", Polygon, false, TCase::Itself},
        {"polygon, copy asked", Polygon, true, TCase::Clone},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Figure = Case.Make();
        // Copy works both ways: it goes in as the request for a copy and comes out telling whether
        // the result is a new figure that the caller must delete.
        bool Copy = Case.CopyAsked;
        // The rectangle holds all points of each source, so nothing is cut away and the copy rule
        // alone decides the result.
        TShapeFigure* Result = CutByRect(Figure.get(), Rect(-5, -5, 5, 5), Copy, false);
        std::unique_ptr<TShapeFigure> Owned(Copy ? Result : nullptr);
        ASSERT_NE(Result, nullptr);
        EXPECT_EQ(Copy, Case.Expected == TCase::Clone);
        EXPECT_EQ(Result == Figure.get(), Case.Expected == TCase::Itself);
        EXPECT_EQ(Result->ClassType(), Figure->ClassType());
        EXPECT_EQ(Xs(Result), Xs(Figure.get()));
    }
}

// A linestring is cut as the polyline of its code family; whatever stays is a
// new polyline.
TEST(ShapeMultipointCutsTest, LinestringsBecomePolylines)
{
    const std::vector<std::pair<std::function<std::unique_ptr<TShapeMultipoint>()>, TFigureClass>>
        Cases = {
            {[] { return std::make_unique<TShapeLinestring>(nullptr); },
             &TShapePolyline::StaticClass()},
            {[] { return std::make_unique<TShapeLinestringMZ>(nullptr); },
             &TShapePolylineMZ::StaticClass()},
            {[] { return std::make_unique<TShapeLinestringM>(nullptr); },
             &TShapePolylineM::StaticClass()},
            {[] { return std::make_unique<TShapeLinestring_Z>(nullptr); },
             &TShapePolyline_Z::StaticClass()},
        };
    for (const auto& [Make, Class] : Cases) {
        auto Line = Make();
        SCOPED_TRACE(int(Line->GetShapeType()));
        TShapeMultipoint* Points = Line.get();
        Points->SetAllPointsMZ({{0, 0}, {2, 2}, {4, 0}},
                               Points->MsRef() ? TDoubleDynArray{0, 4, 8} : TDoubleDynArray(),
                               Points->ZsRef() ? TDoubleDynArray{0, 20, 0} : TDoubleDynArray());
        // At -1 nothing is cut off. At 1 the cut meets the first segment halfway, at X 1, where
        // the measure is halfway from 0 to 4, so 2, and the height halfway from 0 to 20, so 10.
        for (double c : {-1.0, 1.0}) {
            SCOPED_TRACE(c);
            // Copy goes in as false and must still come out true, because even an uncut linestring
            // returns as a new polyline that the caller owns.
            bool Copy = false;
            std::unique_ptr<TShapeFigure> Result(CutBottom(Line.get(), c, Copy, false));
            ASSERT_NE(Result, nullptr);
            EXPECT_TRUE(Copy);
            EXPECT_EQ(Result->ClassType(), Class);
            auto* Polyline = static_cast<TShapeMultipart*>(Result.get());
            EXPECT_EQ(Polyline->PartPointNumber(0), 3);
            EXPECT_EQ(Polyline->GetPoint(0, 0).X, c < 0 ? 0 : 1);
            EXPECT_EQ(Polyline->GetM(0, 0), Polyline->HasM() && c > 0 ? 2 : 0);
            EXPECT_EQ(Polyline->GetZ(0, 0), Polyline->HasZ() && c > 0 ? 10 : 0);
        }
        // A rectangle clear of the line gives null and turns Copy to false; the next call starts
        // from that false and still returns a new polyline.
        bool Copy = true;
        EXPECT_EQ(CutByRect(Line.get(), Rect(5, 5, 6, 6), Copy, false), nullptr);
        EXPECT_FALSE(Copy);
        std::unique_ptr<TShapeFigure> Inside(
            CutByRect(Line.get(), Rect(-1, -1, 5, 5), Copy, false));
        EXPECT_TRUE(Copy);
        EXPECT_EQ(Inside->ClassType(), Class);
    }
}

// A null figure gives null, and so does a point that lies above the limit of CutTop. Copy is set
// to true before each call to show that both reset it.
TEST(ShapeMultipointCutsTest, DispatchOfFiguresWithoutCut)
{
    bool Copy = true;
    EXPECT_EQ(CutBottom(nullptr, 0, Copy, false), nullptr);
    EXPECT_FALSE(Copy);
    TShapePoint Point(nullptr);
    Point.SetPosition({1, 1});
    Copy = true;
    EXPECT_EQ(CutTop(&Point, 0, Copy, false), nullptr);
    EXPECT_FALSE(Copy);
}

// -- Combining ---------------------------------------------------------------------------

TEST(ShapeMultipointCombineTest, FiguresInOrderWithTheirValues)
{
    auto A = Multipoint(18, {7, 8});
    auto B = Multipoint(28, {1, 2, 3});
    auto C = Multipoint(8, {4});
    TShapeOwner Owner;
    TShapeMultipointMZ Target(&Owner);
    Target.SetAllPointsMZ({{9, 9}}, {99}, {999});

    // With true the target's own point (9, 9) is dropped first, leaving two points of A and three
    // of B. The heights that B lacks become 0, and index 2 is the first point of B.
    Target.CombineFrom(A.get(), B.get(), true);
    EXPECT_EQ(Target.GetAllPoints().size(), 5u);
    EXPECT_EQ(Target.GetAllMs(), (TDoubleDynArray{0, 10, 0, 10, 20}));
    EXPECT_EQ(Target.GetAllZs(), (TDoubleDynArray{0, 100, 0, 0, 0}));
    EXPECT_EQ(Target.GetPoint(2).Y, 1);

    // Without the flag the target keeps its five points and gains one, whose missing measure is
    // filled with 0.
    Target.CombineFrom(C.get());
    EXPECT_EQ(Target.PointNumber(), 6);
    EXPECT_EQ(Target.GetAllMs().back(), 0);
    const auto& Manager = Owner.Manager;
    EXPECT_EQ(Manager.GetUndoCaption(Manager.GetUndoCount() - 1), SMultipointCombine.Text);
    // Each CombineFrom is one undo step: the first undo removes the point of C, the second brings
    // back the single point with the measure 99.
    Owner.Manager.Undo(1);
    EXPECT_EQ(Target.PointNumber(), 5);
    Owner.Manager.Undo(1);
    EXPECT_EQ(Target.GetAllMs(), (TDoubleDynArray{99}));
}

TEST(ShapeMultipointCombineTest, ListsAndPointArrays)
{
    TShapeMultipoint Target(nullptr);
    Target.SetAllPoints({{0, 0}});
    auto A = Multipoint(8, {1});
    TShapeLinestring Line(nullptr);
    Line.SetAllPoints({{5, 5}, {6, 6}});

    TFigurePack Pack;
    Pack.Add(&Line, false);
    Target.CombineFrom(Pack, false);
    EXPECT_EQ(Xs(&Target), (std::vector<double>{0, 5, 6}));
    // A null list changes nothing, even with true, which elsewhere drops the old points. The cast
    // picks the list overload.
    Target.CombineFrom(static_cast<const std::vector<TFigure*>*>(nullptr), true);
    EXPECT_EQ(Target.PointNumber(), 3);

    Target.CombineFrom({{7, 7}}, {{8, 8}, {9, 9}}, true);
    EXPECT_EQ(Xs(&Target), (std::vector<double>{7, 8, 9}));
    Target.CombineFrom(TModelPointDynArray{{1, 1}});
    EXPECT_EQ(Xs(&Target), (std::vector<double>{7, 8, 9, 1}));

    TShapePoint Point(nullptr);
    // The bad entry follows a valid figure, so the whole list has to be checked before the target
    // is emptied or filled; otherwise the points would differ after the error.
    const std::vector<std::pair<std::vector<TFigure*>, const char*>> Bad = {
        {{A.get(), nullptr}, SNilFigureInList},
        {{A.get(), &Point}, SNotAFigureInList},
    };
    for (const auto& Case : Bad) {
        SCOPED_TRACE(Case.second);
        EXPECT_EQ(ErrorOf([&] { Target.CombineFrom(&Case.first, true); }), Case.second);
        EXPECT_EQ(Xs(&Target), (std::vector<double>{7, 8, 9, 1}));
    }
}

TEST(ShapeMultipointCombineTest, UncombineGivesOnePointFigures)
{
    auto Source = Multipoint(28, {3, 4, 5});
    TShapeMultipoint::TMultipointList Pieces;
    // The list starts with an unrelated figure that must be gone afterwards: three pieces for the
    // three source points, not four.
    Pieces.push_back(CreateMultipointByType(8, nullptr));
    Source->UncombineTo(&Pieces, nullptr);
    ASSERT_EQ(Pieces.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Pieces[i]->ClassType(), &TShapeMultipointM::StaticClass());
        EXPECT_EQ(Pieces[i]->PointNumber(), 1);
        EXPECT_EQ(Pieces[i]->GetPoint(0).Y, 3 + i);
        EXPECT_EQ(Pieces[i]->GetPointM(0), 10 * i);
    }
    EXPECT_EQ(Source->PointNumber(), 3);
    EXPECT_EQ(ErrorOf([&] { Source->UncombineTo(nullptr, nullptr); }), SNoListForNewFigures);
}

} // namespace
} // namespace ovl::test::shape_multipoint_cuts_test
