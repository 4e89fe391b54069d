/*
 * Runs the commands that change multipart figures or derive new ones from them, and compares
 * points, measures and heights with worked values, earlier states or error texts. A maker built by
 * Shape bundles a class with its coordinates; the fixture's Make runs it with Owner as the
 * receiver of events and then empties the undo list, so that the steps counted later come from the
 * command alone. TSnapshot holds a figure's state for exact comparison before and after a command,
 * while Text and Rounded give computed results a form that small rounding errors do not upset.
 */
#include "figures/FigurePack.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/Polygons.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace ovl::test::shape_multipart_editing_test {
namespace {

/// Points, measures and heights of a multipart, for comparisons.
struct TSnapshot {
    TModelPointDynMatrix P;
    TDoubleDynMatrix M, Z;
    TPolyType Type = ptPolyline;

    static TSnapshot Of(const TShapeMultipart& F)
    {
        return {F.GetAllPoints(), F.GetAllMs(), F.GetAllZs(), F.PolyType()};
    }
    bool operator==(const TSnapshot& O) const
    {
        // Exact, with no tolerance: undo and redo must bring back the very same numbers. Unequal
        // part counts end the comparison here, before the loops index both sides.
        if (P.size() != O.P.size() || M != O.M || Z != O.Z || Type != O.Type)
            return false;
        for (std::size_t i = 0; i < P.size(); ++i) {
            if (P[i].size() != O.P[i].size())
                return false;
            for (std::size_t j = 0; j < P[i].size(); ++j)
                if (P[i][j].X != O.P[i][j].X || P[i][j].Y != O.P[i][j].Y)
                    return false;
        }
        return true;
    }
};

// GoogleTest finds this by its name and argument type and uses it to show snapshots in failure
// messages. M and Z share the indices of P, so when not empty they must have the same layout.
void PrintTo(const TSnapshot& S, std::ostream* Os)
{
    for (std::size_t i = 0; i < S.P.size(); ++i) {
        *Os << "[";
        for (std::size_t j = 0; j < S.P[i].size(); ++j)
            *Os << "(" << S.P[i][j].X << "," << S.P[i][j].Y
                << (S.M.empty() ? "" : " m" + std::to_string(S.M[i][j]))
                << (S.Z.empty() ? "" : " z" + std::to_string(S.Z[i][j])) << ")";
        *Os << "] ";
    }
}

/// Rounded "x,y x,y|x,y" of the parts.
std::string Text(const TModelPointDynMatrix& Parts)
{
    std::string S;
    for (const TModelPointDynArray& Part : Parts) {
        // Empty leading parts leave S empty and add no separator, so no parts and one empty part
        // both give "". Where the two must be told apart, the measures are compared too: {}
        // against {{}}.
        if (!S.empty())
            S += "|";
        for (std::size_t j = 0; j < Part.size(); ++j) {
            auto Num = [](double V) {
                const double R = std::round(V * 1000) / 1000;
                // Rounding -0.0001 gives a negative zero, which would print as "-0"; the
                // comparison with 0 replaces it by a plain zero.
                std::string T = std::to_string(R == 0 ? 0.0 : R);
                // std::to_string writes six decimals, so the trim stops at the decimal point at
                // the latest: "8.333000" becomes "8.333", and "10.000000" becomes "10." and then
                // "10".
                T.erase(T.find_last_not_of('0') + 1);
                if (T.back() == '.')
                    T.pop_back();
                return T;
            };
            S += (j ? " " : "") + Num(Part[j].X) + "," + Num(Part[j].Y);
        }
    }
    return S;
}

/// Values rounded to 1e-9, for comparisons of computed ones.
TDoubleDynMatrix Rounded(TDoubleDynMatrix Values)
{
    for (TDoubleDynArray& Row : Values)
        for (double& V : Row)
            V = std::round(V * 1e9) / 1e9;
    return Values;
}

using TMaker = std::function<std::unique_ptr<TShapeMultipart>(IFigureEvents*)>;

// Returns a maker that holds copies of the matrices, so it may outlive the call and be run more
// than once. An empty M or Z means that no such values are given. The order is points, measures,
// heights, as in SetAllPointsMZ.
template <class T>
TMaker Shape(TModelPointDynMatrix P, TDoubleDynMatrix M = {}, TDoubleDynMatrix Z = {})
{
    return [=](IFigureEvents* Events) {
        auto F = std::make_unique<T>(Events);
        F->SetAllPointsMZ(P, M, Z);
        return F;
    };
}

// Clockwise with Y upwards, the sense that PolygonSimplify with ForceOrder gives to an outer
// contour in the tests below.
const TModelPointDynMatrix Square{{{0, 0}, {0, 2}, {2, 2}, {2, 0}}};
const TModelPointDynMatrix BowTie{{{0, 0}, {2, 2}, {2, 0}, {0, 2}}};
const TModelPointDynMatrix Line3{{{0, 0}, {1, 0}, {2, 0}}};

class ShapeMultipartEditingTest : public ::testing::Test {
protected:
    std::unique_ptr<TShapeMultipart> Make(const TMaker& Maker)
    {
        auto F = Maker(&Owner);
        Owner.Manager.Clear();
        return F;
    }
    // A member, so that it outlives the figures, which are locals of the test bodies and report to
    // it.
    TShapeOwner Owner;
};

// Every command that changes the figure is one undo step that undo and
// redo play exactly.
TEST_F(ShapeMultipartEditingTest, EveryCommandIsOneUndoStep)
{
    using TOp = std::function<void(TShapeMultipart&)>;
    const TMaker PolygonMZ =
        Shape<TShapePolygonMZ>({{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{5, 0}, {9, 4}, {9, 0}, {5, 4}}},
                               {{1, 2, 3, 4}, {5, 6, 7, 8}}, {{10, 20, 30, 40}, {50, 60, 70, 80}});
    // Built so that the polyline commands find work: (1, 0) is a straight point, (9, 9) and (9,
    // 9.001) are closer than 0.01, and the first part ends at (2, 5), where the second begins.
    const TMaker PolylineMZ = Shape<TShapePolylineMZ>(
        {{{0, 0}, {1, 0}, {2, 0}, {2, 5}}, {{2, 5}, {3, 7}}, {{9, 9}, {9, 9.001}, {8, 8}}},
        {{1, 2, 3, 4}, {5, 6}, {7, 8, 9}}, {{10, 20, 30, 40}, {50, 60}, {70, 80, 90}});
    struct TCase {
        const char* Name;
        TMaker Maker;
        TOp Op;
    } const Cases[] = {
        {"simplify", PolygonMZ, [](auto& f) { EXPECT_TRUE(f.PolygonSimplify(false, false)); }},
        {"rectify",
         Shape<TShapePolygonMZ>({{{0, 0}, {0.01, 2}, {2, 2}, {2, 0}}}, {{1, 2, 3, 4}},
                                {{5, 6, 7, 8}}),
         [](auto& f) { f.PolygonRectify(); }},
        {"fillet", PolygonMZ, [](auto& f) { EXPECT_TRUE(f.MakeFillet(0, 1, 4, 1)); }},
        {"intermediate", PolygonMZ, [](auto& f) { EXPECT_TRUE(f.Intermediate(1.5, 0)); }},
        {"excess points", PolylineMZ,
         [](auto& f) { EXPECT_TRUE(f.DeleteExcessPoints(0.01, false)); }},
        {"close points", PolylineMZ,
         [](auto& f) { EXPECT_TRUE(f.DeleteClosePoints(0.01, false)); }},
        {"bifurcate", PolygonMZ, [](auto& f) { f.Bifurcate(1); }},
        {"split", PolylineMZ,
         [](auto& f) {
             std::unique_ptr<TShapeMultipart> Rest;
             EXPECT_TRUE(f.SplitPolyline({1.5, 0}, 0.1, Rest));
         }},
        {"unite contours", PolylineMZ,
         [](auto& f) { EXPECT_TRUE(f.UnitePolylineContoursByEnds(0, false)); }},
        {"unite figures", PolylineMZ,
         [](auto& f) {
             TShapePolylineMZ Other(nullptr);
             Other.SetAllPoints(TModelPointDynArray{{0, 0}, {-1, -1}});
             EXPECT_TRUE(f.UnitePolylinesByEnds(&Other, 0, false));
         }},
        {"shorten", PolylineMZ, [](auto& f) { f.ShortenPart(0, 1.5); }},
        {"carve", PolylineMZ,
         [](auto& f) {
             // Segment 1 runs from (1, 0) to (2, 0), and the place (1.5, 1) projects to (1.5, 0);
             // a gap of 0.2 opens it from 1.4 to 1.6.
             f.PolylineCarve(0, 1, {1.5, 1}, 0.2);
         }},
        {"combine", PolygonMZ,
         [](auto& f) {
             TShapePolygon Other(nullptr);
             f.CombineFrom(&Other);
         }},
        {"combine matrices", PolygonMZ,
         [](auto& f) {
             f.CombineFrom(TModelPointDynMatrix{{{1, 1}, {2, 2}, {3, 1}}});
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto F = Make(Case.Maker);
        const TSnapshot Before = TSnapshot::Of(*F);
        Case.Op(*F);
        const TSnapshot After = TSnapshot::Of(*F);
        // Guards the checks below: if the command did nothing, undo would seem to work.
        EXPECT_FALSE(After == Before);
        // A command made up of several smaller changes must still group them into one step.
        ASSERT_EQ(Owner.Manager.GetUndoCount(), 1);
        Owner.Manager.Undo(1);
        EXPECT_EQ(TSnapshot::Of(*F), Before);
        Owner.Manager.Redo(1);
        EXPECT_EQ(TSnapshot::Of(*F), After);
        Owner.Manager.Clear();
    }
}

// A command that finds nothing to do, or runs CheckOnly, changes nothing
// and records nothing; CheckOnly still answers what a run would do.
TEST_F(ShapeMultipartEditingTest, CheckOnlyAndIdleRunsChangeNothing)
{
    using TOp = std::function<bool(TShapeMultipart&)>;
    // Has work for the checks: (1, 0) is a straight point, and (2, 0) ends the first part and
    // starts the second, so checking for excess points or for joinable ends has to answer true.
    const TMaker Polyline =
        Shape<TShapePolylineM>({{{0, 0}, {1, 0}, {2, 0}}, {{2, 0}, {3, 3}}}, {{1, 2, 3}, {4, 5}});
    // Answer is what the command returns; for a command without a result the lambda returns false.
    // For a check, true means that a real run would change the figure. Intermediate(0, 3) is idle
    // because the figure already has five points, more than the three asked for.
    struct TCase {
        const char* Name;
        TMaker Maker;
        TOp Op;
        bool Answer;
    } const Cases[] = {
        {"simplify a simple square", Shape<TShapePolygon>(Square),
         [](auto& f) { return f.PolygonSimplify(false, false); }, false},
        {"simplify a polyline", Shape<TShapePolyline>(BowTie),
         [](auto& f) { return f.PolygonSimplify(true, true); }, false},
        {"excess points, check", Polyline, [](auto& f) { return f.DeleteExcessPoints(0.01, true); },
         true},
        {"excess points of a triangle", Shape<TShapePolygon>({{{0, 0}, {1, 0}, {0.5, 0.001}}}),
         [](auto& f) { return f.DeleteExcessPoints(0.01, false); }, false},
        {"close points, check", Shape<TShapePolyline>({{{0, 0}, {0, 0.001}, {5, 5}}}),
         [](auto& f) { return f.DeleteClosePoints(0.01, true); }, true},
        {"close points, none", Polyline, [](auto& f) { return f.DeleteClosePoints(0.01, false); },
         false},
        {"unite, check", Polyline, [](auto& f) { return f.UnitePolylineContoursByEnds(0, true); },
         true},
        {"unite, negative distance", Polyline,
         [](auto& f) { return f.UnitePolylineContoursByEnds(-1, false); }, false},
        {"unite figures, check", Polyline,
         [](auto& f) {
             TShapePolyline Other(nullptr);
             Other.SetAllPoints(TModelPointDynArray{{3, 3}, {4, 4}});
             return f.UnitePolylinesByEnds(&Other, 0, true);
         },
         true},
        {"unite figures, apart", Polyline,
         [](auto& f) {
             TShapePolyline Other(nullptr);
             Other.SetAllPoints(TModelPointDynArray{{30, 3}, {40, 4}});
             return f.UnitePolylinesByEnds(&Other, 0, false);
         },
         false},
        {"intermediate, nothing long", Polyline, [](auto& f) { return f.Intermediate(100, 0); },
         false},
        {"intermediate, too many points already", Polyline,
         [](auto& f) { return f.Intermediate(0, 3); }, false},
        {"fillet at a polyline's end", Polyline, [](auto& f) { return f.MakeFillet(0, 2, 5, 1); },
         false},
        {"fillet on a straight run", Polyline, [](auto& f) { return f.MakeFillet(0, 1, 5, 1); },
         false},
        {"shorten beyond the end", Polyline,
         [](auto& f) {
             f.ShortenPart(0, 2);
             return false;
         },
         false},
        {"split at the very first point", Polyline,
         [](auto& f) {
             // A refused split must also leave both pointers empty, so a figure in either of them
             // turns the answer to true and fails the case.
             std::unique_ptr<TShapeMultipart> A, B;
             return f.SplitPolyline({0, 0}, 0.1, A, B) || A || B;
         },
         false},
        {"split a polyline into two new ones", Polyline,
         [](auto& f) {
             // This form puts both halves into new figures and leaves f alone, which is why a
             // successful split stands among the commands that change nothing.
             std::unique_ptr<TShapeMultipart> A, B;
             return f.SplitPolyline({1, 0}, 0.1, A, B) && A && B;
         },
         true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto F = Make(Case.Maker);
        const TSnapshot Before = TSnapshot::Of(*F);
        EXPECT_EQ(Case.Op(*F), Case.Answer);
        EXPECT_EQ(TSnapshot::Of(*F), Before);
        EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
    }
}

TEST_F(ShapeMultipartEditingTest, ReadOnlyFiguresRefuseEveryCommand)
{
    using TOp = std::function<void(TShapeMultipart&)>;
    // These run on a polygon, the polyline commands included, so the read-only error has to come
    // before a check of the figure's kind. DeleteClosePoints must refuse as well, although the
    // square's neighbouring points are 2 apart and it would find nothing to delete.
    const TOp Cases[] = {
        [](auto& f) { f.PolygonSimplify(true, false); },
        [](auto& f) { f.PolygonRectifyAlong(0); },
        [](auto& f) { f.MakeFillet(0, 1, 3, 1); },
        [](auto& f) { f.Intermediate(0.5, 0); },
        [](auto& f) { f.DeleteExcessPoints(1, false); },
        [](auto& f) { f.DeleteClosePoints(1, false); },
        [](auto& f) { f.Bifurcate(1); },
        [](auto& f) {
            std::unique_ptr<TShapeMultipart> A;
            f.SplitPolyline({1, 0}, 1, A);
        },
        [](auto& f) { f.ShortenPart(0, 0); },
        [](auto& f) {
            f.PolylineCarve(0, 0, {0.5, 0}, 0.1);
        },
        [](auto& f) {
            f.CombineFrom(TModelPointDynMatrix{{{5, 5}}});
        },
    };
    for (const TOp& Op : Cases) {
        auto F = Make(Shape<TShapePolygon>(Square));
        F->SetReadOnly(true);
        const TSnapshot Before = TSnapshot::Of(*F);
        EXPECT_EQ(ErrorOf([&] { Op(*F); }), SFigureReadOnly);
        EXPECT_EQ(TSnapshot::Of(*F), Before);
    }
}

TEST_F(ShapeMultipartEditingTest, SimplifyRebuildsCrossingContoursKeepingValues)
{
    // The bow tie's crossing gets one height from two edges: halfway from 1 to 2 is 1.5, halfway
    // from 3 to 4 is 3.5, and the mean is 2.5. For the overlapping squares an area covered twice
    // counts as outside, so the square from (1, 1) to (2, 2) belongs to neither result. Zs stays
    // empty for classes without heights.
    struct TCase {
        const char* Name;
        TMaker Maker;
        bool ForceOrder, RemoveExcessPoints;
        std::string Points;
        TDoubleDynMatrix Zs;
    } const Cases[] = {
        {"a bow tie with heights",
         Shape<TShapePolygon_Z>(BowTie, {}, {{1, 2, 3, 4}}),
         false,
         true,
         "0,0 0,2 1,1|1,1 2,2 2,0",
         {{1, 4, 2.5}, {2.5, 2, 3}}},
        {"two overlapping squares lose the shared area",
         Shape<TShapePolygon>({{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}}),
         false,
         true,
         "0,0 0,2 1,2 1,1 2,1 2,0|1,2 1,3 3,3 3,1 2,1 2,2",
         {}},
        {"forced order turns a counter-clockwise square and drops its straight point",
         Shape<TShapePolygon>({{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}}),
         true,
         true,
         "0,0 0,2 2,2 2,0",
         {}},
        {"forced order keeps a straight point unless asked",
         Shape<TShapePolygon>({{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}}),
         true,
         false,
         "0,0 0,2 2,2 2,0 1,0",
         {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto F = Make(Case.Maker);
        EXPECT_TRUE(F->PolygonSimplify(Case.ForceOrder, Case.RemoveExcessPoints));
        EXPECT_EQ(Text(F->GetAllPoints()), Case.Points);
        EXPECT_EQ(F->GetAllZs(), Case.Zs);
    }
}

TEST_F(ShapeMultipartEditingTest, BreakGivesOnePolygonPerOuterContour)
{
    // In the hole cases both contours are given clockwise, and the hole comes back reversed with
    // its first vertex in place. The two contours then make one polygon, because the second lies
    // inside the first.
    struct TCase {
        const char* Name;
        TMaker Maker;
        std::vector<std::string> Pieces;
        TShapeType Code;
    } const Cases[] = {
        {"one part is cloned", Shape<TShapePolygon>(Square), {"0,0 0,2 2,2 2,0"}, 5},
        {"two separate outers",
         Shape<TShapePolygon>({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{5, 0}, {5, 1}, {6, 1}, {6, 0}}}),
         {"0,0 0,1 1,1 1,0", "5,0 5,1 6,1 6,0"},
         5},
        {"a square with a hole stays one polygon",
         Shape<TShapePolygon>({{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}}),
         {"0,0 0,4 4,4 4,0|1,1 2,1 2,2 1,2"},
         5},
        {"heights only keep their class",
         Shape<TShapePolygon_Z>(
             {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}}, {},
             {{1, 2, 3, 4}, {5, 6, 7, 8}}),
         {"0,0 0,4 4,4 4,0|1,1 2,1 2,2 1,2"},
         35},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto F = Make(Case.Maker);
        const TSnapshot Before = TSnapshot::Of(*F);
        TShapeMultipart::TMultipartList Parts;
        F->PolygonBreak(Parts);
        std::vector<std::string> Got;
        for (const auto& Piece : Parts) {
            Got.push_back(Text(Piece->GetAllPoints()));
            EXPECT_EQ(Piece->GetShapeType(), Case.Code);
        }
        EXPECT_EQ(Got, Case.Pieces);
        EXPECT_EQ(TSnapshot::Of(*F), Before);
        if (Case.Code == 35) {
            // The heights follow the reversed hole: 5 stays first, and 6, 7, 8 come back as 8, 7,
            // 6.
            EXPECT_EQ(Parts.front()->GetAllZs(), (TDoubleDynMatrix{{1, 2, 3, 4}, {5, 8, 7, 6}}));
        }
    }
}

TEST_F(ShapeMultipartEditingTest, RectifyStraightensOrRefuses)
{
    auto F = Make(Shape<TShapePolygon>({{{0, 0}, {0.02, 2}, {2, 2.01}, {2, 0}}}));
    F->PolygonRectifyAlong(0);
    for (const TModelPoint& P : F->GetPartPoints(0)) {
        EXPECT_TRUE(std::abs(P.X) < 0.05 || std::abs(P.X - 2) < 0.05) << P.X;
        EXPECT_TRUE(std::abs(P.Y) < 0.05 || std::abs(P.Y - 2) < 0.05) << P.Y;
    }
    const TModelPointDynArray& R = F->GetPartPoints(0);
    for (std::size_t i = 0; i < R.size(); ++i) {
        const TModelPoint& A = R[i];
        const TModelPoint& B = R[(i + 1) % R.size()];
        // Compared exactly, unlike the positions above: two neighbouring vertices have to share a
        // coordinate to the last bit, so the side is truly parallel to an axis. The modulo takes
        // in the closing side.
        EXPECT_TRUE(A.X == B.X || A.Y == B.Y) << i;
    }

    // The second part, a thin spike, turns back on itself.
    auto Skew =
        Make(Shape<TShapePolygon>({{{5, 5}, {5, 6}, {6, 6}, {6, 5}}, {{0, 0}, {4, 0}, {0, 0.2}}}));
    // The first part alone could be rectified, but the spike cannot. The command must therefore
    // leave both as they were and record nothing. The second Make has already dropped any step
    // recorded for F.
    const TSnapshot Before = TSnapshot::Of(*Skew);
    EXPECT_NE(ErrorOf([&] { Skew->PolygonRectifyAlong(0); }), "");
    EXPECT_EQ(TSnapshot::Of(*Skew), Before);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
}

TEST_F(ShapeMultipartEditingTest, FilletsAreTangentArcs)
{
    // Max follows from the shorter side, all of which the tangent may use. At a right angle tan(t
    // / 2) is 1, so the square gives 2 and the polyline with sides 1 and 3 gives 1. The ends of a
    // polyline, bad indices and sides of length 0 give 0 and raise no error.
    struct TCase {
        const char* Name;
        TMaker Maker;
        int Part, Point;
        double Max;
    } const Cases[] = {
        {"a square's corner", Shape<TShapePolygon>(Square), 0, 1, 2},
        {"a polyline's inner corner", Shape<TShapePolyline>({{{0, 0}, {0, 1}, {3, 1}}}), 0, 1, 1},
        {"a polygon's first vertex", Shape<TShapePolygon>(Square), 0, 0, 2},
        {"a polyline's end", Shape<TShapePolyline>({{{0, 0}, {0, 1}, {3, 1}}}), 0, 2, 0},
        {"a bad part", Shape<TShapePolygon>(Square), 3, 0, 0},
        {"a bad point", Shape<TShapePolygon>(Square), 0, 9, 0},
        {"a side of length 0", Shape<TShapePolygon>({{{0, 0}, {0, 0}, {1, 1}}}), 0, 1, 0},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto F = Make(Case.Maker);
        EXPECT_NEAR(F->GetMaxFilletRadius(Case.Part, Case.Point), Case.Max, 1e-12);
    }
    // A radius above the largest uses the largest: the arc then runs from
    // the middle of one side to the middle of the other.
    auto F = Make(Shape<TShapePolygonM>(Square, {{1, 2, 3, 4}}));
    // The radius 10 is held to 2, so the arc runs from (0, 0) to (2, 2) about the centre (2, 0).
    // The vertex gives way to 5 points, which makes 4 - 1 + 5 = 8.
    EXPECT_TRUE(F->MakeFillet(0, 1, 5, 10));
    EXPECT_EQ(F->PartPointNumber(0), 8);
    const TModelPointDynArray& P = F->GetPartPoints(0);
    EXPECT_NEAR(P[1].X, 0, 1e-12);
    EXPECT_NEAR(P[1].Y, 0, 1e-12);
    EXPECT_NEAR(P[5].X, 2, 1e-12);
    EXPECT_NEAR(P[5].Y, 2, 1e-12);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_NEAR(std::hypot(P[k].X - 2, P[k].Y), 2, 1e-12) << k;
        // The arc points take over the measure of the vertex they replace, here the 2 of (0, 2).
        EXPECT_EQ(F->GetM(0, k), 2);
    }

    // Turns either way and of any angle: the arc starts and ends on the two
    // sides at R / tan(t / 2) from the vertex, and its points keep R from
    // one centre on the inner side of the turn.
    struct TArcCase {
        const char* Name;
        TModelPointDynArray Corner; // previous point, vertex, next point
    } const Arcs[] = {
        {"a right angle to the left", {{0, 0}, {2, 0}, {2, 2}}},
        {"a right angle to the right", {{0, 0}, {2, 0}, {2, -2}}},
        {"an obtuse left turn", {{0, 0}, {2, 0}, {4, 2}}},
        {"a sharp right turn", {{0, 0}, {4, 0}, {0, -1}}},
        {"heading west", {{4, 4}, {0, 4}, {-1, 0}}},
    };
    for (const TArcCase& Case : Arcs) {
        SCOPED_TRACE(Case.Name);
        auto Line = Make(Shape<TShapePolyline>({Case.Corner}));
        // 0.5 is too large for the sharp turn: its tangent would be about 4.06, longer than the
        // side of 4. The checks below then have to use the limit that MakeFillet falls back to.
        const double R = std::min(0.5, Line->GetMaxFilletRadius(0, 1));
        ASSERT_TRUE(Line->MakeFillet(0, 1, 7, 0.5));
        const TModelPointDynArray& Q = Line->GetPartPoints(0);
        ASSERT_EQ(Q.size(), 9u);
        const TModelPoint &Prev = Case.Corner[0], &V = Case.Corner[1], &Next = Case.Corner[2];
        // The angle at the vertex between the two sides, from their dot product over the product
        // of their lengths. At a right angle Tangent equals R, so in the first case, with R = 0.5,
        // the tangent points are (1.5, 0) and (2, 0.5).
        const double T = std::acos(
            ((V.X - Prev.X) * (V.X - Next.X) + (V.Y - Prev.Y) * (V.Y - Next.Y)) /
            (std::hypot(V.X - Prev.X, V.Y - Prev.Y) * std::hypot(V.X - Next.X, V.Y - Next.Y)));
        const double Tangent = R / std::tan(T / 2);
        EXPECT_NEAR(ModelLineDistance(Q[1], Prev, V, true), 0, 1e-9);
        EXPECT_NEAR(std::hypot(Q[1].X - V.X, Q[1].Y - V.Y), Tangent, 1e-9);
        EXPECT_NEAR(ModelLineDistance(Q[7], V, Next, true), 0, 1e-9);
        EXPECT_NEAR(std::hypot(Q[7].X - V.X, Q[7].Y - V.Y), Tangent, 1e-9);
        // The centre lies R from the first tangent point, across the
        // incoming side towards the turn.
        const double Dx = (V.X - Prev.X) / std::hypot(V.X - Prev.X, V.Y - Prev.Y);
        const double Dy = (V.Y - Prev.Y) / std::hypot(V.X - Prev.X, V.Y - Prev.Y);
        const bool Left = (V.X - Prev.X) * (Next.Y - V.Y) - (V.Y - Prev.Y) * (Next.X - V.X) > 0;
        // (-Dy, Dx) is the incoming direction turned a quarter to the left, (Dy, -Dx) to the
        // right; the sign of the cross product above chooses between them. In the first case that
        // product is 2 * 2 - 0 * 0 = 4, a left turn, the direction is (1, 0) and the centre comes
        // to (1.5, 0.5).
        const TModelPoint C{Q[1].X + (Left ? -Dy : Dy) * R, Q[1].Y + (Left ? Dx : -Dx) * R};
        for (int k = 1; k <= 7; ++k)
            EXPECT_NEAR(std::hypot(Q[k].X - C.X, Q[k].Y - C.Y), R, 1e-9) << k;
    }
}

TEST_F(ShapeMultipartEditingTest, IntermediatePointsAreEvenlySpaced)
{
    // The results fit one new point for each whole rib in a segment: 25 / 10 gives 2 points and
    // three steps of 8.333, 4 / 1 gives 4 points and five steps of 0.8. In the polygon the closing
    // segment, about 2.24 long, gets one point for a rib of 1.5, with the measure (6 + 0) / 2 = 3.
    struct TCase {
        const char* Name;
        TMaker Maker;
        double MaxRibLength;
        int MaxPointNumber;
        std::string Points;
        TDoubleDynMatrix Ms;
    } const Cases[] = {
        {"a segment of 25 by 10",
         Shape<TShapePolylineM>({{{0, 0}, {25, 0}}}, {{0, 3}}),
         10,
         0,
         "0,0 8.333,0 16.667,0 25,0",
         {{0, 1, 2, 3}}},
        {"the closing segment too",
         Shape<TShapePolygonM>({{{0, 0}, {0, 1}, {2, 1}}}, {{0, 3, 6}}),
         1.5,
         0,
         "0,0 0,1 1,1 2,1 1,0.5",
         {{0, 3, 4.5, 6, 3}}},
        // A rib of 4 / 4: four points on the one segment.
        {"by a point count",
         Shape<TShapePolylineM>({{{0, 0}, {4, 0}}}, {{0, 4}}),
         0,
         4,
         "0,0 0.8,0 1.6,0 2.4,0 3.2,0 4,0",
         {{0, 0.8, 1.6, 2.4, 3.2, 4}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto F = Make(Case.Maker);
        EXPECT_TRUE(F->Intermediate(Case.MaxRibLength, Case.MaxPointNumber));
        EXPECT_EQ(Text(F->GetAllPoints()), Case.Points);
        EXPECT_EQ(F->GetAllMs(), Case.Ms);
    }
}

TEST_F(ShapeMultipartEditingTest, ExcessAndClosePoints)
{
    using TOp = std::function<bool(TShapeMultipart&)>;
    const TOp Excess = [](auto& f) { return f.DeleteExcessPoints(0.01, false); };
    const TOp Close = [](auto& f) { return f.DeleteClosePoints(0.01, false); };
    // Points are dropped only while enough remain: a triangle keeps three and a polyline two, and
    // the answer is then false. Of two close inner points the later one stays: (3, 3) goes and (3,
    // 3.001) remains.
    struct TCase {
        const char* Name;
        TMaker Maker;
        TOp Op;
        bool Answer;
        std::string Points;
    } const Cases[] = {
        {"a collinear middle point goes", Shape<TShapePolyline>(Line3), Excess, true, "0,0 2,0"},
        {"a run of collinear points goes",
         Shape<TShapePolyline>({{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}}}), Excess, true,
         "0,0 3,0 3,3"},
        {"a square's straight midpoints go",
         Shape<TShapePolygon>({{{0, 0}, {0, 1}, {0, 2}, {2, 2}, {2, 0}, {1, 0}}}), Excess, true,
         "0,0 0,2 2,2 2,0"},
        {"a triangle keeps its three", Shape<TShapePolygon>({{{0, 0}, {1, 0}, {2, 0.001}}}), Excess,
         false, "0,0 1,0 2,0.001"},
        {"no excess point: close points instead",
         Shape<TShapePolyline>({{{0, 0}, {0, 0.005}, {5, 5}}}), Excess, true, "0,0 5,5"},
        {"a point close to the next kept one goes",
         Shape<TShapePolyline>({{{0, 0}, {3, 3}, {3, 3.001}, {3, 4}}}), Close, true,
         "0,0 3,3.001 3,4"},
        {"a two-point polyline keeps both", Shape<TShapePolyline>({{{0, 0}, {0, 0.001}}}), Close,
         false, "0,0 0,0.001"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto F = Make(Case.Maker);
        EXPECT_EQ(Case.Op(*F), Case.Answer);
        EXPECT_EQ(Text(F->GetAllPoints()), Case.Points);
    }
}

TEST_F(ShapeMultipartEditingTest, BifurcateAddsADefaultPart)
{
    auto Line = Make(Shape<TShapePolyline>(Line3));
    Line->Bifurcate(1);
    // The new part begins 1 to the right of and 1 above the largest coordinates: (2, 0) leads to
    // (3, 1) for the line, and (2, 2) to (3, 3) for the polygon below. Its form follows the kind
    // of figure: two points, or a square of side 1.
    EXPECT_EQ(Text(Line->GetAllPoints()), "0,0 1,0 2,0|3,1 4,2");
    auto Polygon = Make(Shape<TShapePolygon>(Square));
    Polygon->Bifurcate(1);
    EXPECT_EQ(Text(Polygon->GetAllPoints()), "0,0 0,2 2,2 2,0|3,3 4,3 4,4 3,4");
}

TEST_F(ShapeMultipartEditingTest, SplitPolylinesAtTheNearestPlace)
{
    const TMaker Two =
        Shape<TShapePolylineM>({{{0, 0}, {2, 0}, {4, 0}}, {{5, 5}, {6, 6}}}, {{0, 2, 4}, {5, 6}});
    // Parts after the split place go to Second. A place inside a segment or at an inner vertex
    // belongs to both halves, with its measure interpolated if needed: (1, 0.05) lands on (1, 0)
    // with measure 1. On the border between two parts, at the last point of one or the first of
    // the next, no point is doubled and both places give the same halves.
    struct TCase {
        const char* Name;
        TModelPoint At;
        std::string First, Second;
        TDoubleDynMatrix FirstMs, SecondMs;
    } const Cases[] = {
        {"inside a segment",
         {1, 0.05},
         "0,0 1,0",
         "1,0 2,0 4,0|5,5 6,6",
         {{0, 1}},
         {{1, 2, 4}, {5, 6}}},
        {"at an inner vertex", {2, 0}, "0,0 2,0", "2,0 4,0|5,5 6,6", {{0, 2}}, {{2, 4}, {5, 6}}},
        {"at a part's last point", {4, 0}, "0,0 2,0 4,0", "5,5 6,6", {{0, 2, 4}}, {{5, 6}}},
        {"at a later part's first point", {5, 5}, "0,0 2,0 4,0", "5,5 6,6", {{0, 2, 4}}, {{5, 6}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto F = Make(Two);
        EXPECT_TRUE(F->CanSplitPolyline(Case.At, 0.1));
        std::unique_ptr<TShapeMultipart> A, B;
        ASSERT_TRUE(F->SplitPolyline(Case.At, 0.1, A, B));
        EXPECT_EQ(Text(A->GetAllPoints()), Case.First);
        EXPECT_EQ(Text(B->GetAllPoints()), Case.Second);
        EXPECT_EQ(A->GetAllMs(), Case.FirstMs);
        EXPECT_EQ(B->GetAllMs(), Case.SecondMs);
        EXPECT_EQ(A->GetShapeType(), 23);

        // The form with two outputs left F alone, so F can be split again; this one keeps the
        // first half in F and hands out only the rest.
        std::unique_ptr<TShapeMultipart> Rest;
        ASSERT_TRUE(F->SplitPolyline(Case.At, 0.1, Rest));
        EXPECT_EQ(Text(F->GetAllPoints()), Case.First);
        EXPECT_EQ(Text(Rest->GetAllPoints()), Case.Second);
    }
    auto F = Make(Two);
    // The very first and the very last point would leave one half empty, and (3, 3) is more than
    // 2.8 away from the nearest part.
    for (const TModelPoint& P : {TModelPoint{0, 0}, TModelPoint{6, 6}, TModelPoint{3, 3}}) {
        SCOPED_TRACE(testing::Message() << P.X << " " << P.Y);
        EXPECT_FALSE(F->CanSplitPolyline(P, 0.1));
    }
    EXPECT_FALSE(Make(Shape<TShapePolygon>(Square))->CanSplitPolyline({0, 1}, 0.1));
}

TEST_F(ShapeMultipartEditingTest, UniteJoinsPartsByTheirEnds)
{
    // The part with the lower index is the one that grows. It is reversed first if the joint is at
    // its start, which is why the second case runs from 2 down to 0. The shared point is kept
    // once. In the chain, joining goes on until nothing fits: parts 0, 2 and 3 become one, and
    // part 1 stays.
    struct TCase {
        const char* Name;
        TModelPointDynMatrix Parts;
        std::string Joined;
    } const Cases[] = {
        {"start of j at start of i", {{{1, 0}, {0, 0}}, {{1, 0}, {2, 0}}}, "0,0 1,0 2,0"},
        {"end of j at start of i", {{{1, 0}, {2, 0}}, {{0, 0}, {1, 0}}}, "2,0 1,0 0,0"},
        {"end of j at end of i", {{{0, 0}, {1, 0}}, {{2, 0}, {1, 0}}}, "0,0 1,0 2,0"},
        {"start of j at end of i", {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}}, "0,0 1,0 2,0"},
        {"a chain of three",
         {{{0, 0}, {1, 0}}, {{5, 5}, {6, 6}}, {{1, 0}, {2, 0}}, {{2, 0}, {3, 0}}},
         "0,0 1,0 2,0 3,0|5,5 6,6"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto F = Make(Shape<TShapePolyline>(Case.Parts));
        EXPECT_TRUE(F->UnitePolylineContoursByEnds(0, false));
        EXPECT_EQ(Text(F->GetAllPoints()), Case.Joined);
    }
    auto Polygon = Make(Shape<TShapePolygon>(Square));
    EXPECT_EQ(ErrorOf([&] { Polygon->UnitePolylineContoursByEnds(1, true); }),
              "Данная операция может быть применена только для полилиний");
}

TEST_F(ShapeMultipartEditingTest, ParallelCopiesKeepTheFullDistance)
{
    auto Line = Make(Shape<TShapePolyline>({{{0, 0}, {4, 0}}}));
    TShapeMultipart::TMultipartList Lines;
    // The line heads towards growing X: the first copy lies on its right at Y = -1, the second on
    // its left at Y = 1.
    Line->MakeParallelPolylines(1, 1, 1, &Lines);
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_EQ(Text(Lines[0]->GetAllPoints()), "0,-1 4,-1");
    EXPECT_EQ(Text(Lines[1]->GetAllPoints()), "0,1 4,1");

    // Every vertex of a copy stands at the full distance from the sides
    // meeting at the original vertex.
    struct TCase {
        const char* Name;
        TMaker Maker;
    } const Cases[] = {
        {"a right angle", Shape<TShapePolyline>({{{0, 0}, {4, 0}, {4, 4}}})},
        {"an obtuse bend", Shape<TShapePolyline>({{{0, 0}, {4, 0}, {8, 2}}})},
        {"a closed square", Shape<TShapePolygon>(Square)},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto F = Make(Case.Maker);
        // The list still holds lines from an earlier call; a size of three afterwards shows that
        // it is refilled and not added to.
        F->MakeParallelPolylines(0.5, 1, 2, &Lines);
        ASSERT_EQ(Lines.size(), 3u);
        const TModelPointDynArray& P = F->GetPartPoints(0);
        const int N = static_cast<int>(P.size());
        const bool Closed = F->PolyType() != ptPolyline;
        for (std::size_t c = 0; c < Lines.size(); ++c) {
            const double Expected = c == 0 ? 0.5 : 0.5 * c;
            const TModelPointDynArray& Q = Lines[c]->GetPartPoints(0);
            for (int k = 0; k < N; ++k) {
                // The first point of an open line has no side before it, and the last has none
                // after it. A closed contour wraps round through the modulo, with N - 1 added
                // instead of 1 subtracted so that the index never falls below 0.
                if (k > 0 || Closed) {
                    EXPECT_NEAR(ModelLineDistance(Q[k], P[(k + N - 1) % N], P[k], true), Expected,
                                1e-9)
                        << c << " " << k;
                }
                if (k < N - 1 || Closed) {
                    EXPECT_NEAR(ModelLineDistance(Q[k], P[k], P[(k + 1) % N], true), Expected, 1e-9)
                        << c << " " << k;
                }
            }
        }
    }
    Line->MakeParallelPolylines(1, 1, 1, nullptr);

    // A corner that nearly turns back is held to four times the step.
    auto Spike = Make(Shape<TShapePolyline>({{{0, 0}, {4, 0}, {0, 0.1}}}));
    // Keeping the full distance from both sides would push the tip about 80 units away from (4,
    // 0), so with a step of 1 it is held to 4.
    Spike->MakeParallelPolylines(1, 1, 0, &Lines);
    ASSERT_EQ(Lines.size(), 1u);
    const TModelPoint Tip = Lines[0]->GetPoint(0, 1);
    EXPECT_NEAR(std::hypot(Tip.X - 4, Tip.Y), 4, 1e-9);
}

TEST_F(ShapeMultipartEditingTest, ShortenAndCarveParts)
{
    using TOp = std::function<void(TShapeMultipart&)>;
    const TMaker Line = Shape<TShapePolylineM>({{{0, 0}, {2, 0}, {4, 0}}}, {{0, 2, 4}});
    struct TCase {
        const char* Name;
        TOp Op;
        std::string Points;
        TDoubleDynMatrix Ms;
    } const Cases[] = {
        {"shorten to 0 empties the part", [](auto& f) { f.ShortenPart(0, 0); }, "", {{}}},
        {"shorten inside a segment",
         [](auto& f) { f.ShortenPart(0, 3); },
         "0,0 2,0 3,0",
         {{0, 2, 3}}},
        {"shorten at a vertex", [](auto& f) { f.ShortenPart(0, 2); }, "0,0 2,0", {{0, 2}}},
        {"carve in the middle",
         [](auto& f) {
             f.PolylineCarve(0, 0, {1, 1}, 1);
         },
         "0,0 0.5,0|1.5,0 2,0 4,0",
         {{0, 0.5}, {1.5, 2, 4}}},
        {"carve near the start keeps what follows",
         [](auto& f) {
             // The gap reaches from -0.3 to 0.7, past the start, so no piece is left before it and
             // no empty part appears.
             f.PolylineCarve(0, 0, {0.2, 0}, 1);
         },
         "0.7,0 2,0 4,0",
         {{0.7, 2, 4}}},
        {"carve near the end keeps what precedes",
         [](auto& f) {
             f.PolylineCarve(0, 1, {3.8, 0}, 1);
         },
         "0,0 2,0 3.3,0",
         {{0, 2, 3.3}}},
        {"a gap over everything deletes the part",
         [](auto& f) {
             // The gap covers both ends and the part itself is removed, so Ms is {}; shortening to
             // 0 leaves an empty part behind, {{}}.
             f.PolylineCarve(0, 1, {2, 0}, 10);
         },
         "",
         {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto F = Make(Line);
        Case.Op(*F);
        EXPECT_EQ(Text(F->GetAllPoints()), Case.Points);
        // Carving computes its measures, 3.8 - 0.5 for one, so they are rounded before they are
        // compared with literals such as 3.3.
        EXPECT_EQ(Rounded(F->GetAllMs()), Case.Ms);
    }
    auto F = Make(Line);
    // Three points make the segments 0 and 1, so 2 is the first bad index.
    EXPECT_EQ(ErrorOf([&] { F->PolylineCarve(0, 2, {0, 0}, 1); }), SShapeBadPointIndex);
    EXPECT_EQ(ErrorOf([&] { F->ShortenPart(1, 1); }), SShapeBadPartIndex);
}

TEST_F(ShapeMultipartEditingTest, CombineAndUncombine)
{
    auto F = Make(Shape<TShapePolygonM>(Square, {{1, 2, 3, 4}}));
    TShapePolygon Plain(nullptr);
    Plain.SetAllPoints(TModelPointDynMatrix{{{5, 5}, {5, 6}, {6, 6}}});
    TShapePolygonMZ Full(nullptr);
    Full.SetAllPointsMZ(TModelPointDynMatrix{{{7, 7}, {7, 8}, {8, 8}}}, {{7, 8, 9}}, {{1, 1, 1}});
    // With false the parts are added to what F holds. Plain has no measures and gets zeros, while
    // Full brings its 7, 8, 9.
    F->CombineFrom(&Plain, &Full, false);
    EXPECT_EQ(Text(F->GetAllPoints()), "0,0 0,2 2,2 2,0|5,5 5,6 6,6|7,7 7,8 8,8");
    EXPECT_EQ(F->GetAllMs(), (TDoubleDynMatrix{{1, 2, 3, 4}, {0, 0, 0}, {7, 8, 9}}));

    // A bad item anywhere in the list changes nothing.
    TShapePoint Point(nullptr);
    const TSnapshot Before = TSnapshot::Of(*F);
    // A valid figure stands first, so a list applied item by item would show up as a changed
    // figure.
    std::vector<TFigure*> WithNil{&Plain, nullptr};
    std::vector<TFigure*> WithPoint{&Plain, &Point};
    EXPECT_EQ(ErrorOf([&] { F->CombineFrom(&WithNil, true); }),
              "В список фигур не могут входит пустые фигуры");
    EXPECT_EQ(ErrorOf([&] { F->CombineFrom(&WithPoint, true); }),
              "Заданный в списке фигур объект не является фигурой");
    EXPECT_EQ(TSnapshot::Of(*F), Before);

    TFigurePack Pack;
    Pack.Add(&Plain, false);
    F->CombineFrom(Pack, true);
    EXPECT_EQ(Text(F->GetAllPoints()), "5,5 5,6 6,6");
    // With true the new parts take the place of the old ones. The matrices carry no measures, so
    // F, whose class keeps them, gets zeros.
    F->CombineFrom(TModelPointDynMatrix{{{1, 1}, {1, 2}}}, TModelPointDynMatrix{{{3, 3}}}, true);
    EXPECT_EQ(Text(F->GetAllPoints()), "1,1 1,2|3,3");
    EXPECT_EQ(F->GetAllMs(), (TDoubleDynMatrix{{0, 0}, {0}}));

    TShapeMultipart::TMultipartList Pieces;
    // Without a flag the triangle is added as a second part beside the existing one, which is why
    // two pieces are expected below.
    Full.CombineFrom(TModelPointDynMatrix{{{0, 0}, {0, 1}, {1, 1}}});
    Full.UncombineTo(&Pieces, &Owner);
    ASSERT_EQ(Pieces.size(), 2u);
    EXPECT_EQ(Pieces[0]->GetShapeType(), 15);
    EXPECT_EQ(Pieces[0]->GetAllMs(), (TDoubleDynMatrix{{7, 8, 9}}));
    EXPECT_EQ(Pieces[0]->GetAllZs(), (TDoubleDynMatrix{{1, 1, 1}}));
    EXPECT_EQ(Text(Pieces[1]->GetAllPoints()), "0,0 0,1 1,1");
    EXPECT_EQ(ErrorOf([&] { Full.UncombineTo(nullptr, nullptr); }),
              "Список для помещения новых фигур не задан");
}

} // namespace
} // namespace ovl::test::shape_multipart_editing_test
