// Cuts of polylines and polygons by lines and rectangles. Every edge case is
// stated once in the frame of the bottom cut and run on every side: the
// figure is carried into the world of that side, cut there, and the result is
// carried back and compared.

#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace ovl::test::shape_multipart_cuts_test {
namespace {

using TPoints = TModelPointDynMatrix;

// One side of a cut: how a point of the bottom frame lies in its world, the
// way back, and the cut there keeping what lies above Y = c in the frame.
struct TSide {
    // Also used as a key: EdgeCasesOnEverySide skips the vertex-on-line cases by comparing it with
    // "slanted line", so the two spellings must stay equal.
    std::string Name;
    // Both take c because the top and right worlds are mirrored or turned about the line itself.
    // FromWorld has to undo ToWorld for the same c, up to rounding.
    std::function<TModelPoint(TModelPoint, double c)> ToWorld, FromWorld;
    // Copy works both ways. Going in, true asks for a new figure even where nothing is cut off;
    // coming out, true says that the result is a new figure which the caller must free, and false
    // that it is the figure itself or null.
    std::function<TShapeMultipart*(TShapeMultipart&, double c, bool& Copy, bool Exclusive)> Cut;
};

TModelRect Rect(double Xmin, double Ymin, double Xmax, double Ymax)
{
    return {.Xmin = Xmin, .Ymax = Ymax, .Xmax = Xmax, .Ymin = Ymin};
}

// Turns P counter-clockwise about the origin by a radians; turning by -a leads back, up to
// rounding.
TModelPoint Turn(TModelPoint P, double a)
{
    return {P.X * std::cos(a) - P.Y * std::sin(a), P.X * std::sin(a) + P.Y * std::cos(a)};
}

// About 25.7 degrees, parallel to neither axis, so a cut at this angle cannot be decided by
// comparing one coordinate.
constexpr double Slant = std::numbers::pi / 7;

std::vector<TSide> Sides()
{
    return {
        {"bottom", [](TModelPoint P, double) { return P; }, [](TModelPoint P, double) { return P; },
         [](TShapeMultipart& F, double c, bool& Copy, bool E) { return F.CutBottom(c, Copy, E); }},
        {"top",
         [](TModelPoint P, double c) {
             // Mirrors about Y = c: with c = 1, Y = 2 becomes 0. What lay above the line now lies
             // below it, where CutTop keeps it. The mirror is its own inverse, so the way back is
             // the same formula. It also reverses the sense of the contours, which the cut must
             // cope with.
             return TModelPoint{P.X, 2 * c - P.Y};
         },
         [](TModelPoint P, double c) {
             return TModelPoint{P.X, 2 * c - P.Y};
         },
         [](TShapeMultipart& F, double c, bool& Copy, bool E) { return F.CutTop(c, Copy, E); }},
        {"left",
         [](TModelPoint P, double) {
             // Swapping X and Y sends Y = c to X = c and "above" to "right of"; swapping again
             // leads back.
             return TModelPoint{P.Y, P.X};
         },
         [](TModelPoint P, double) {
             return TModelPoint{P.Y, P.X};
         },
         [](TShapeMultipart& F, double c, bool& Copy, bool E) { return F.CutLeft(c, Copy, E); }},
        {"right",
         [](TModelPoint P, double c) {
             // A quarter turn with a shift: with c = 1, (0, 2) goes to (0, 0), left of X = 1, the
             // side that CutRight keeps. Unlike the mirrors it is not its own inverse, so the way
             // back needs a formula of its own.
             return TModelPoint{2 * c - P.Y, P.X};
         },
         [](TModelPoint P, double c) {
             return TModelPoint{P.Y, 2 * c - P.X};
         },
         [](TShapeMultipart& F, double c, bool& Copy, bool E) { return F.CutRight(c, Copy, E); }},
        {"line along x", [](TModelPoint P, double) { return P; },
         [](TModelPoint P, double) { return P; },
         [](TShapeMultipart& F, double c, bool& Copy, bool E) {
             // The line runs towards growing X, and its left side, the one above it, is kept. Both
             // points lie to the right of the figures cut here, which reach no further than X = 4,
             // so the line must act as unbounded and not as a segment.
             return F.CutByLine({5, c}, {9, c}, Copy, E);
         }},
        {"line against y",
         [](TModelPoint P, double) {
             return TModelPoint{P.Y, P.X};
         },
         [](TModelPoint P, double) {
             return TModelPoint{P.Y, P.X};
         },
         [](TShapeMultipart& F, double c, bool& Copy, bool E) {
             // Runs towards falling Y, so that its left side is the one with X greater than c.
             // Swapping the two points would keep the other half.
             return F.CutByLine({c, 9}, {c, 5}, Copy, E);
         }},
        {"slanted line", [](TModelPoint P, double) { return Turn(P, Slant); },
         [](TModelPoint P, double) { return Turn(P, -Slant); },
         [](TShapeMultipart& F, double c, bool& Copy, bool E) {
             // Both points are turned together with the figure, and a rotation keeps left on the
             // left, so the kept side is again the one above Y = c in the frame.
             const TModelPoint P1 = Turn({-3, c}, Slant), P2 = Turn({2, c}, Slant);
             return F.CutByLine(P1, P2, Copy, E);
         }},
    };
}

TPoints Mapped(const TPoints& Parts, const std::function<TModelPoint(TModelPoint)>& Map)
{
    TPoints Result = Parts;
    for (auto& Part : Result)
        for (auto& P : Part)
            P = Map(P);
    return Result;
}

// Parts equal within 1e-9, a polygon's contours up to their first vertex.
::testing::AssertionResult SameParts(const TPoints& Actual, const TPoints& Expected, bool Cyclic)
{
    auto Text = [](const TPoints& Parts) {
        std::string s;
        for (const auto& Part : Parts) {
            s += "[";
            for (const auto& P : Part)
                s += "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")";
            s += "]";
        }
        return s;
    };
    auto Near = [](const TModelPoint& a, const TModelPoint& b) {
        return std::abs(a.X - b.X) < 1e-9 && std::abs(a.Y - b.Y) < 1e-9;
    };
    auto SamePart = [&](const TModelPointDynArray& a, const TModelPointDynArray& b) {
        if (a.size() != b.size())
            return false;
        const std::size_t n = a.size();
        // Tries each starting vertex for a closed contour and only the first one for an open part.
        // The direction is never reversed: a contour with the right vertices in the opposite order
        // counts as different.
        for (std::size_t Shift = 0; Shift < (Cyclic ? n : 1); ++Shift) {
            bool All = true;
            for (std::size_t i = 0; i < n && All; ++i)
                All = Near(a[(i + Shift) % n], b[i]);
            if (All)
                return true;
        }
        return n == 0;
    };
    // Parts are matched by index, so a cut that yields the right pieces in another order fails.
    bool Same = Actual.size() == Expected.size();
    for (std::size_t p = 0; Same && p < Actual.size(); ++p)
        Same = SamePart(Actual[p], Expected[p]);
    if (Same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Text(Actual) << " instead of " << Text(Expected);
}

// An edge case in the bottom frame: the figure, the line, and what stays
// (with ExclusiveBorder for polylines where it differs).
struct TCutCase {
    std::string Name;
    TShapeType Code;
    TPoints Parts;
    double c;
    bool Exclusive;
    TPoints Expected;
    // A vertex lies exactly on the line, which a slanted line cannot promise.
    bool VertexOnLine = false;
};

const TPoints Square{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}};
// Two arms, X from 0 to 1 and from 2 to 3, stand on a base that ends at Y = 1, so a line between 1
// and 3 gives two pieces.
const TPoints UShape{{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}};
// A square with a hole that the line crosses and a small hole above it.
const TPoints Holed{{{0, 0}, {4, 0}, {4, 4}, {0, 4}},
                    {{1, 1}, {1, 3}, {3, 3}, {3, 1}},
                    {{0.5, 3.2}, {0.5, 3.8}, {0.9, 3.8}, {0.9, 3.2}}};
const TPoints Zigzag{{{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}}};
// A part touching the line at a vertex and a part wholly above it.
const TPoints Touching{{{0, 0}, {1, 1}, {2, 0}}, {{0, 3}, {1, 4}}};

// Uses Holed[2] and Touching[1], so it has to stay below them: objects at namespace scope are
// initialised in the order of their definition. In the hole case the crossed hole opens into the
// outer contour and yields one ring of 8 vertices, while the small hole above the line is passed
// on whole and comes first. The zigzag edge from (0, 0) to (1, 2) meets Y = 1 at (0.5, 1).
const std::vector<TCutCase> PieceCases = {
    {"square at 1", stPolygon, Square, 1, false, {{{2, 1}, {2, 2}, {0, 2}, {0, 1}}}},
    {"U through both arms",
     stPolygon,
     UShape,
     2,
     false,
     {{{1, 2}, {1, 3}, {0, 3}, {0, 2}}, {{3, 2}, {3, 3}, {2, 3}, {2, 2}}}},
    {"hole crossed, hole above whole",
     stPolygon,
     Holed,
     2,
     false,
     {Holed[2], {{4, 2}, {4, 4}, {0, 4}, {0, 2}, {1, 2}, {1, 3}, {3, 3}, {3, 2}}}},
    {"polyline crossing twice",
     stPolyline,
     Zigzag,
     1,
     false,
     {{{0.5, 1}, {1, 2}, {1.5, 1}}, {{2.5, 1}, {3, 2}, {3.5, 1}}}},
    {"vertex on the line kept", stPolyline, Touching, 1, false, {{{1, 1}}, Touching[1]}, true},
    {"vertex on the line dropped", stPolyline, Touching, 1, true, {Touching[1]}, true},
    {"polygon vertex on the line is below",
     stPolygon,
     {{{0, 0}, {2, 0}, {1, 1}}},
     1,
     false,
     {},
     true},
};

TEST(ShapeMultipartCutsTest, EdgeCasesOnEverySide)
{
    for (const TSide& Side : Sides()) {
        SCOPED_TRACE(Side.Name);
        for (const TCutCase& Case : PieceCases) {
            if (Case.VertexOnLine && Side.Name == "slanted line")
                continue;
            SCOPED_TRACE(Side.Name + ": " + Case.Name);
            auto Figure = CreateMultipartByType(Case.Code, nullptr);
            Figure->SetAllPoints(
                Mapped(Case.Parts, [&](TModelPoint P) { return Side.ToWorld(P, Case.c); }));
            bool Copy = false;
            // The line takes something away from the figure in each of these cases, so Result can
            // take ownership at once: it is either null or a new figure, not the figure itself.
            std::unique_ptr<TShapeMultipart> Result(
                Side.Cut(*Figure, Case.c, Copy, Case.Exclusive));
            if (Case.Expected.empty()) {
                EXPECT_EQ(Result, nullptr);
                EXPECT_FALSE(Copy);
                continue;
            }
            ASSERT_NE(Result, nullptr);
            ASSERT_NE(Result.get(), Figure.get());
            EXPECT_TRUE(Copy);
            EXPECT_EQ(Result->GetShapeType(), Case.Code);
            const TPoints Back = Mapped(Result->GetAllPoints(),
                                        [&](TModelPoint P) { return Side.FromWorld(P, Case.c); });
            // A polygon's piece may start at any of its vertices, but a polyline's has to keep its
            // first point, so only polygons are compared cyclically.
            EXPECT_TRUE(SameParts(Back, Case.Expected, Case.Code == stPolygon));
        }
    }
}

// Lines that leave the figure whole or take all of it, on every side.
TEST(ShapeMultipartCutsTest, WholeOrNothingAndTheCopyFlag)
{
    struct TCase {
        std::string Name;
        TShapeType Code;
        double c;
        bool Exclusive, CopyAsked;
        // Nothing expects null, Itself the same pointer with Copy false, Clone a new figure with
        // equal points. Copy ends false for Nothing even when a copy was asked for.
        enum { Nothing, Itself, Clone } Expected;
    };
    const std::vector<TCase> Cases = {
        {"polygon, line below", stPolygon, -1, false, false, TCase::Itself},
        {"polygon, line below, copy", stPolygon, -1, false, true, TCase::Clone},
        {"polygon, line on the lowest vertex", stPolygon, 0, false, false, TCase::Itself},
        {"polygon, line on the highest vertex", stPolygon, 2, false, false, TCase::Nothing},
        {"polygon, line above", stPolygon, 3, false, true, TCase::Nothing},
        {"polyline, line on the lowest vertex", stPolyline, 0, false, false, TCase::Itself},
        {"polyline, line below, copy", stPolyline, -1, true, true, TCase::Clone},
        {"polyline, line on the highest vertex, exclusive", stPolyline, 2, true, false,
         TCase::Nothing},
    };
    for (const TSide& Side : Sides()) {
        SCOPED_TRACE(Side.Name);
        for (const TCase& Case : Cases) {
            SCOPED_TRACE(Side.Name + ": " + Case.Name);
            auto Figure = CreateMultipartByType(Case.Code, nullptr);
            // Carried over with the case's own c, because the top and right worlds depend on it.
            // The square spans Y from 0 to 2 in the frame, so c = 0 and c = 2 lie on its sides.
            const TPoints Parts =
                Mapped(Square, [&](TModelPoint P) { return Side.ToWorld(P, Case.c); });
            // The polyline touches the highest line only at one vertex.
            Figure->SetAllPoints(Case.Code == stPolygon ? Parts
                                                        : TPoints{{Parts[0][0], Parts[0][2]}});
            bool Copy = Case.CopyAsked;
            TShapeMultipart* Result = Side.Cut(*Figure, Case.c, Copy, Case.Exclusive);
            // Owns the result only if Copy came back true. For Itself the pointer is Figure's own
            // object, and a second owner would free it twice.
            std::unique_ptr<TShapeMultipart> Owned(Copy ? Result : nullptr);
            switch (Case.Expected) {
            case TCase::Nothing:
                EXPECT_EQ(Result, nullptr);
                EXPECT_FALSE(Copy);
                break;
            case TCase::Itself:
                EXPECT_EQ(Result, Figure.get());
                EXPECT_FALSE(Copy);
                break;
            case TCase::Clone:
                ASSERT_NE(Result, nullptr);
                EXPECT_NE(Result, Figure.get());
                EXPECT_TRUE(Copy);
                EXPECT_EQ(Result->ClassType(), Figure->ClassType());
                EXPECT_TRUE(SameParts(Result->GetAllPoints(), Figure->GetAllPoints(), false));
                break;
            }
        }
    }
}

TEST(ShapeMultipartCutsTest, LineWithoutDirectionLeavesTheFigure)
{
    TShapePolygon Figure(nullptr);
    Figure.SetAllPoints(Square);
    for (const TModelPoint& P : {TModelPoint{1, 1}, TModelPoint{5, -3}}) {
        SCOPED_TRACE(testing::Message() << P.X << " " << P.Y);
        bool Copy = false;
        EXPECT_EQ(Figure.CutByLine(P, P, Copy, false), &Figure);
        EXPECT_FALSE(Copy);
        Copy = true;
        std::unique_ptr<TShapeMultipart> Clone(Figure.CutByLine(P, P, Copy, true));
        ASSERT_NE(Clone, nullptr);
        EXPECT_NE(Clone.get(), &Figure);
        EXPECT_TRUE(Copy);
        EXPECT_TRUE(SameParts(Clone->GetAllPoints(), Square, false));
    }
}

// Crossings carry heights and measures interpolated along the edge, and the
// result keeps the class of the figure's code.
TEST(ShapeMultipartCutsTest, CrossingsInterpolateValuesAndKeepTheClass)
{
    struct TCase {
        TShapeType Code;
        TFigureClass Class;
    };
    const std::vector<TCase> Cases = {
        {3, &TShapePolyline::StaticClass()},   {13, &TShapePolylineMZ::StaticClass()},
        {23, &TShapePolylineM::StaticClass()}, {33, &TShapePolyline_Z::StaticClass()},
        {5, &TShapePolygon::StaticClass()},    {15, &TShapePolygonMZ::StaticClass()},
        {25, &TShapePolygonM::StaticClass()},  {35, &TShapePolygon_Z::StaticClass()},
    };
    for (const TSide& Side : Sides()) {
        SCOPED_TRACE(Side.Name);
        for (const TCase& Case : Cases) {
            SCOPED_TRACE(Side.Name + ": code " + std::to_string(Case.Code));
            auto Figure = CreateMultipartByType(Case.Code, nullptr);
            const TPoints Parts =
                Mapped(Square, [&](TModelPoint P) { return Side.ToWorld(P, 0.5); });
            // Heights 10 * y and measures x + 100 * y of the frame's points.
            const TDoubleDynMatrix Zs{{0, 0, 20, 20}}, Ms{{0, 2, 202, 200}};
            // The class decides which values exist: where MsRef or ZsRef is null the class holds
            // none, and an empty matrix is passed instead. Measures come before heights in the
            // argument list.
            Figure->SetAllPointsMZ(Parts, Figure->MsRef() ? Ms : TDoubleDynMatrix(),
                                   Figure->ZsRef() ? Zs : TDoubleDynMatrix());
            bool Copy = false;
            std::unique_ptr<TShapeMultipart> Result(Side.Cut(*Figure, 0.5, Copy, false));
            ASSERT_NE(Result, nullptr);
            EXPECT_EQ(Result->ClassType(), Case.Class);
            EXPECT_EQ(Result->GetShapeType(), Case.Code);
            int Crossings = 0;
            for (int p = 0; p < Result->PartNumber(); ++p)
                for (int i = 0; i < Result->PartPointNumber(p); ++i) {
                    const TModelPoint Frame = Side.FromWorld(Result->GetPoint(p, i), 0.5);
                    if (std::abs(Frame.Y - 0.5) > 1e-9)
                        continue;
                    ++Crossings;
                    // The crossing at Y = 0.5 lies a quarter of the way from Y = 0 to Y = 2, so
                    // the height is 20 / 4 = 5. In the same way the measures 2 and 202 of the side
                    // X = 2 give 52, which is Frame.X + 50. A class without such values answers 0.
                    EXPECT_NEAR(Result->GetZ(p, i), Result->HasZ() ? 5 : 0, 1e-9);
                    EXPECT_NEAR(Result->GetM(p, i), Result->HasM() ? Frame.X + 50 : 0, 1e-9);
                }
            // The polygon's closing edge from (0, 2) to (0, 0) meets the line as well as the edge
            // at X = 2 does. The open polyline has no closing edge, so one crossing remains.
            EXPECT_EQ(Crossings, IsPolygonShapeType(Case.Code) ? 2 : 1);
        }
    }
}

TEST(ShapeMultipartCutsTest, ByRectangle)
{
    struct TCase {
        std::string Name;
        TShapeType Code;
        TModelRect Rect;
        bool Exclusive, CopyAsked;
        TPoints Expected; // empty: nothing; the square itself: no cut
        // The value Copy must have afterwards: true when a cut or a requested copy produced a
        // figure, false when the result is null or the figure itself.
        bool NewFigure;
    };
    const TPoints Inner{{{1, 0.5}, {2, 0.5}, {2, 2}, {1, 2}}};
    const std::vector<TCase> Cases = {
        {"polygon inside", stPolygon, Rect(-1, -1, 3, 3), false, false, Square, false},
        {"polygon inside, copy asked", stPolygon, Rect(-1, -1, 3, 3), false, true, Square, true},
        {"polygon on the border", stPolygon, Rect(0, 0, 2, 2), true, false, Square, false},
        {"polygon outside", stPolygon, Rect(5, 5, 6, 6), false, true, {}, false},
        {"polygon across two sides", stPolygon, Rect(1, 0.5, 3, 3), false, false, Inner, true},
        {"polyline across",
         stPolyline,
         Rect(0.5, -1, 1.5, 3),
         false,
         false,
         {{{0.5, 0}, {1.5, 0}}, {{1.5, 2}, {0.5, 2}}},
         true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Figure = CreateMultipartByType(Case.Code, nullptr);
        Figure->SetAllPoints(Case.Code == stPolygon ? Square
                                                    : TPoints{{{0, 0}, {2, 0}}, {{2, 2}, {0, 2}}});
        bool Copy = Case.CopyAsked;
        TShapeMultipart* Result = Figure->CutByRect(Case.Rect, Copy, Case.Exclusive);
        std::unique_ptr<TShapeMultipart> Owned(Copy ? Result : nullptr);
        EXPECT_EQ(Copy, Case.NewFigure);
        if (Case.Expected.empty()) {
            EXPECT_EQ(Result, nullptr);
            continue;
        }
        ASSERT_NE(Result, nullptr);
        EXPECT_EQ(Result == Figure.get(), !Case.NewFigure);
        EXPECT_TRUE(SameParts(Result->GetAllPoints(), Case.Expected, Case.Code == stPolygon));
    }
}

// A window that no contour enters holds all or nothing of the polygon: the
// same with and without heights.
TEST(ShapeMultipartCutsTest, WindowsThatNoContourEnters)
{
    struct TCase {
        std::string Name;
        TModelRect Rect;
        TPoints Expected;
    };
    // The first window lies in the solid strip before the hole that begins at X = 1, so the answer
    // is the window's own four corners. The windows in the holes hold nothing although they lie
    // within the outer contour.
    const std::vector<TCase> Cases = {
        {"in the solid part",
         Rect(0.2, 0.2, 0.8, 0.6),
         {{{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.6}, {0.2, 0.6}}}},
        {"in the hole", Rect(1.5, 1.5, 2.5, 2.5), {}},
        {"in the small hole", Rect(0.6, 3.3, 0.8, 3.7), {}},
        {"beside the polygon", Rect(5, 0, 6, 4), {}},
    };
    for (TShapeType Code : {stPolygon, TShapeType(35)}) {
        SCOPED_TRACE(static_cast<int>(Code));
        for (const TCase& Case : Cases) {
            SCOPED_TRACE(Case.Name + ", code " + std::to_string(Code));
            auto Figure = CreateMultipartByType(Code, nullptr);
            Figure->SetAllPoints(Holed);
            bool Copy = false;
            std::unique_ptr<TShapeMultipart> Result(Figure->CutByRect(Case.Rect, Copy, false));
            EXPECT_EQ(Copy, !Case.Expected.empty());
            if (Case.Expected.empty()) {
                EXPECT_EQ(Result, nullptr);
                continue;
            }
            ASSERT_NE(Result, nullptr);
            EXPECT_EQ(Result->GetShapeType(), Code);
            EXPECT_TRUE(SameParts(Result->GetAllPoints(), Case.Expected, true));
        }
    }
}

TEST(ShapeMultipartCutsTest, TheFigureStaysUnchanged)
{
    TShapeOwner Owner;
    TShapePolygonMZ Figure(&Owner);
    Figure.SetAllPointsMZ(UShape, {{1, 2, 3, 4, 5, 6, 7, 8}}, {{8, 7, 6, 5, 4, 3, 2, 1}});
    const auto Before = CompactBytes(Figure);
    // Counted after the points are set, because only reports made by the cuts matter here.
    const int Reports = Owner.Reports;
    for (const TSide& Side : Sides()) {
        SCOPED_TRACE(Side.Name);
        bool Copy = false;
        // At 2 the line crosses both arms of the U or runs through its world's equivalent, so each
        // side really builds a new figure.
        std::unique_ptr<TShapeMultipart> Result(Side.Cut(Figure, 2, Copy, false));
        EXPECT_TRUE(Copy);
    }
    EXPECT_EQ(CompactBytes(Figure), Before);
    EXPECT_EQ(Owner.Reports, Reports);
}

} // namespace
} // namespace ovl::test::shape_multipart_cuts_test
