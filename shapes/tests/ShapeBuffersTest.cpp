#include "shapes/overlay/ShapeBuffers.h"

#include "geometry/primitives/RectMath.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/overlay/PolygonOperations.h"
#include "shapes/overlay/PolygonOverlay.h"
#include "shapes/tests/GeosOracle.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

double Distance(const TModelPoint& A, const TModelPoint& B)
{
    return std::hypot(A.X - B.X, A.Y - B.Y);
}

bool Finite(const TModelPointDynArray& Ring)
{
    for (const TModelPoint& P : Ring)
        if (!std::isfinite(P.X) || !std::isfinite(P.Y))
            return false;
    return true;
}

TEST(ShapeBuffers, PointBufferVertices)
{
    const TModelPoint C{10, 20};
    struct TCase {
        const char* Name;
        int SegmentCount;
        TBufferApproximationMode Mode;
        double D;
        int Points;
        double Radius;
    } Cases[] = {
        {"two segments make a triangle", 2, bamInternal, 1, 3, 1},
        {"a thousand are cut to 256", 1000, bamInternal, 1, 256, 1},
        {"external square", 4, bamExternal, 1, 4, std::sqrt(2.0)},
        {"equal area", 90, bamEqualArea, 2, 90,
         2 * std::sqrt(2 * std::numbers::pi / (90 * std::sin(2 * std::numbers::pi / 90)))},
        {"unknown mode is equal area", 6, static_cast<TBufferApproximationMode>(9), 1, 6,
         std::sqrt(2 * std::numbers::pi / (6 * std::sin(2 * std::numbers::pi / 6)))},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Buffer = CreatePointBuffer(C, Case.SegmentCount, Case.Mode, Case.D);
        ASSERT_TRUE(Buffer);
        EXPECT_EQ(Buffer->GetShapeType(), stPolygon);
        ASSERT_EQ(Buffer->PartNumber(), 1);
        const TModelPointDynArray& Ring = Buffer->GetAllPoints().front();
        ASSERT_EQ(static_cast<int>(Ring.size()), Case.Points);
        for (const TModelPoint& P : Ring)
            EXPECT_NEAR(Distance(P, C), Case.Radius, 1e-12);
        EXPECT_NEAR(Ring.front().X, C.X, 1e-12);
        EXPECT_GT(Ring.front().Y, C.Y);
        EXPECT_LT(SignedArea(Ring), 0);
    }
    EXPECT_FALSE(CreatePointBuffer(C, 8, bamInternal, 0));
    EXPECT_FALSE(CreatePointBuffer(C, 8, bamInternal, -1));
}

TEST(ShapeBuffers, PointBufferAreasStandAsTheModesSayAgainstTheCircle)
{
    // The shoelace area of what was built is the oracle: inscribed polygons
    // fall short of the circle, circumscribed ones exceed it, and the equal
    // area one matches it whatever the vertex count.
    const TModelPoint C{-7.5, 1e5};
    const double D = 3;
    const double Circle = std::numbers::pi * D * D;
    for (int N : {3, 4, 5, 6, 8, 12, 90, 255, 256}) {
        SCOPED_TRACE(testing::Message() << N << " segments");
        auto AreaOf = [&](TBufferApproximationMode Mode) {
            return -SignedArea(CreatePointBuffer(C, N, Mode, D)->GetAllPoints().front());
        };
        EXPECT_LT(AreaOf(bamInternal), Circle);
        EXPECT_GT(AreaOf(bamExternal), Circle);
        EXPECT_NEAR(AreaOf(bamEqualArea) / Circle, 1, 1e-9);
    }
}

TEST(ShapeBuffers, PointMakeBufferIsThePointBuffer)
{
    auto Point = TShapePoint::CreateNew({3, 4});
    auto Buffer = Point->MakeBuffer(2, 12, bamExternal);
    EXPECT_EQ(XY(Buffer->GetAllPoints()),
              XY(CreatePointBuffer({3, 4}, 12, bamExternal, 2)->GetAllPoints()));
    EXPECT_FALSE(Point->MakeBuffer(0, 12, bamExternal));
}

TEST(ShapeBuffers, SegmentOutline)
{
    auto Buffer = CreatePolylineBuffer({{0, 0}, {10, 0}}, false, 8, 1);
    ASSERT_TRUE(Buffer);
    const TModelPointDynArray& Ring = Buffer->GetAllPoints().front();
    ASSERT_EQ(Ring.size(), 10u);
    const double H = std::sqrt(0.5);
    const TModelPointDynArray Expected{{0, -1}, {-H, -H},    {-1, 0}, {-H, H},      {0, 1},
                                       {10, 1}, {10 + H, H}, {11, 0}, {10 + H, -H}, {10, -1}};
    for (std::size_t i = 0; i < Ring.size(); ++i) {
        EXPECT_NEAR(Ring[i].X, Expected[i].X, 1e-12) << i;
        EXPECT_NEAR(Ring[i].Y, Expected[i].Y, 1e-12) << i;
    }
    EXPECT_LT(SignedArea(Ring), 0);
}

TEST(ShapeBuffers, SequenceOutlineCounts)
{
    struct TCase {
        const char* Name;
        TModelPointDynArray Points;
        bool Closed;
        int SegmentCount;
        int Count;
    } Cases[] = {
        // Caps of 5 each, the outer join F + 2 = 6, the inner corner 2.
        {"right angle to the right", {{0, 0}, {10, 0}, {10, -10}}, false, 8, 18},
        {"right angle to the left", {{0, 0}, {10, 0}, {10, 10}}, false, 8, 18},
        // A turn below one arc step: the outer join F + 2 = 2, the inner 2.
        {"gentle turn", {{0, 0}, {10, 0}, {20, 1}}, false, 8, 14},
        {"nearly straight", {{0, 0}, {10, 0}, {20, 1e-9}}, false, 8, 12},
        // The inner offset lines meet behind the short segment's start: both
        // offset ends stay on the inner side.
        {"sharp turn after a short step", {{0, 0}, {0.1, 0}, {0, 0.5}}, false, 8, 18},
        {"repeats and near points dropped",
         {{0, 0}, {0, 0}, {1e-4, 0}, {10, 0}, {10, 1e-4}},
         false,
         8,
         10},
        {"one point", {{5, 5}}, false, 8, 8},
        {"all within the near distance", {{5, 5}, {5, 5.0001}}, false, 8, 8},
        // Below three segments the count is three: caps of two points.
        {"one segment count", {{0, 0}, {10, 0}}, false, 1, 4},
        {"two segment count", {{0, 0}, {10, 0}}, false, 2, 4},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Buffer = CreatePolylineBuffer(Case.Points, Case.Closed, Case.SegmentCount, 1);
        ASSERT_TRUE(Buffer);
        const TModelPointDynArray& Ring = Buffer->GetAllPoints().front();
        EXPECT_EQ(static_cast<int>(Ring.size()), Case.Count);
        EXPECT_TRUE(Finite(Ring));
        EXPECT_LT(SignedArea(Ring), 0);
    }
    EXPECT_FALSE(CreatePolylineBuffer({}, false, 8, 1));
    EXPECT_FALSE(CreatePolylineBuffer({{0, 0}, {1, 0}}, false, 8, 0));
}

/// Distance of P from the line through A and B.
double LineDistance(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B)
{
    return std::abs((B.X - A.X) * (P.Y - A.Y) - (B.Y - A.Y) * (P.X - A.X)) / Distance(A, B);
}

// In the outline that is united at once, where the path turns by less than an
// arc step, each side has the one point where the offset lines of the two
// segments meet: at the distance from both segments, so the outline neither
// cuts into the buffer nor bulges out.
TEST(ShapeBuffers, UnitedOutlineJoinsGentleTurnsWhereTheOffsetLinesMeet)
{
    for (const double Rise : {1.0, -1.0, 0.3}) {
        SCOPED_TRACE(Rise);
        const TModelPoint A{0, 0}, M{10, 0}, C{20, Rise};
        auto Buffer = CreateUnitedOutline({{A, M, C}}, false, 8, 1);
        const TModelPointDynArray& Ring = Buffer->GetAllPoints().front();
        // Start cap, the left point, end cap, the right point.
        ASSERT_EQ(Ring.size(), 12u);
        for (const std::size_t i : {std::size_t(5), std::size_t(11)}) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(LineDistance(Ring[i], A, M), 1, 1e-12);
            EXPECT_NEAR(LineDistance(Ring[i], M, C), 1, 1e-12);
        }
        EXPECT_GT(Ring[5].Y, 0);
        EXPECT_LT(Ring[11].Y, 0);
    }
}

// The round joins of the outline that is united at once step as the caps
// do, a full circle in SegmentCount steps: F + 2 points on the circle for a
// turn T, F = T SegmentCount / (2 pi) rounded down, each step at most one
// such arc, every point at the distance.
TEST(ShapeBuffers, UnitedOutlineJoinsStepAsTheCaps)
{
    for (const int SegmentCount : {8, 32})
        for (const double Degrees : {50.0, 90.0, 135.0, 170.0})
            for (const double Side : {1.0, -1.0}) {
                SCOPED_TRACE(testing::Message()
                             << SegmentCount << " segments, turn " << Side * Degrees);
                const double T = Degrees * std::numbers::pi / 180;
                const TModelPoint A{-10, 0}, M{0, 0};
                const TModelPoint C{10 * std::cos(T), Side * 10 * std::sin(T)};
                auto Buffer = CreateUnitedOutline({{A, M, C}}, false, SegmentCount, 2);
                ASSERT_TRUE(Buffer);
                // The caps lie round A and C, farther than the distance from M;
                // the inner side's points at the distance, if any, lie towards
                // the wedge between the segments.
                const TModelPoint Wedge{A.X / 10 + C.X / 10, A.Y / 10 + C.Y / 10};
                std::vector<double> Angles;
                for (const TModelPoint& P : Buffer->GetAllPoints().front())
                    if (std::abs(Distance(P, M) - 2) < 1e-9 && P.X * Wedge.X + P.Y * Wedge.Y < 0) {
                        EXPECT_NEAR(Distance(P, M), 2, 1e-12);
                        Angles.push_back(std::atan2(P.Y, P.X));
                    }
                const int F = static_cast<int>(T * SegmentCount / (2 * std::numbers::pi));
                ASSERT_EQ(static_cast<int>(Angles.size()), F + 2);
                for (std::size_t i = 1; i < Angles.size(); ++i) {
                    const double Step =
                        std::abs(std::remainder(Angles[i] - Angles[i - 1], 2 * std::numbers::pi));
                    EXPECT_LE(Step, 2 * std::numbers::pi / SegmentCount + 1e-12);
                    EXPECT_NEAR(Step, T / (F + 1), 1e-12);
                }
            }
}

TEST(ShapeBuffers, ReversingPathGetsARoundCap)
{
    auto Buffer = CreatePolylineBuffer({{0, 0}, {10, 0}, {0, 0}}, false, 8, 1);
    const TModelPointDynArray& Ring = Buffer->GetAllPoints().front();
    ASSERT_TRUE(Finite(Ring));
    // Every point stays within the distance of the path and the far end is
    // rounded: points go round in front of it.
    double Front = 0;
    for (const TModelPoint& P : Ring) {
        EXPECT_LE(std::abs(P.Y), 1 + 1e-12);
        EXPECT_LE(P.X, 11 + 1e-12);
        EXPECT_GE(P.X, -1 - 1e-12);
        Front = std::max(Front, P.X);
    }
    EXPECT_GT(Front, 10 + std::cos(std::numbers::pi / 9));
}

TEST(ShapeBuffers, ContoursBuffer)
{
    const TModelPointDynArray A{{0, 0}, {10, 0}};
    const TModelPointDynArray B{{0, 20}, {10, 20}, {10, 30}};
    auto One = CreateContoursBuffer({A}, false, 8, 1);
    EXPECT_EQ(XY(One->GetAllPoints()), XY(CreatePolylineBuffer(A, false, 8, 1)->GetAllPoints()));
    // An empty contour has no buffer; the others keep theirs.
    auto Two = CreateContoursBuffer({A, {}, B}, false, 8, 1);
    ASSERT_EQ(Two->PartNumber(), 2);
    EXPECT_EQ(XY(Two->GetAllPoints()[1]),
              XY(CreatePolylineBuffer(B, false, 8, 1)->GetAllPoints()[0]));
    EXPECT_EQ(Two->GetShapeType(), stPolygon);
    EXPECT_FALSE(CreateContoursBuffer({}, false, 8, 1));
    EXPECT_FALSE(CreateContoursBuffer({{}, {}}, false, 8, 1));
    EXPECT_FALSE(CreateContoursBuffer({A}, false, 8, 0));
    EXPECT_EQ(XY(MakePartsBuffer({A, B}, true, 8, 1)->GetAllPoints()),
              XY(CreateContoursBuffer({A, B}, true, 8, 1)->GetAllPoints()));
}

// -- Against GEOS ------------------------------------------------------------------

/// What an arc of SegmentCount vertices a full circle loses against the
/// circle of radius D, per full turn.
double ChordLoss(double D, int SegmentCount)
{
    return std::numbers::pi * D * D -
           0.5 * SegmentCount * D * D * std::sin(2 * std::numbers::pi / SegmentCount);
}

TEST(ShapeBuffersGeos, WanderingPathsAgree)
{
    TGeos Geos;
    std::mt19937 Random(4104);
    std::uniform_real_distribution<double> Step(6, 15);
    // Sharp turns, and paths that bend gently at every vertex (every turn
    // below the arc step of 32 segments), as a smooth line does.
    const struct {
        double MaxTurn;
        int Steps;
    } Families[] = {{std::numbers::pi / 2, 8}, {0.09, 60}};
    for (const auto& Family : Families)
        for (int Case = 0; Case < 30; ++Case) {
            SCOPED_TRACE(testing::Message() << Case << " of turns to " << Family.MaxTurn);
            std::uniform_real_distribution<double> Turn(-Family.MaxTurn, Family.MaxTurn);
            const int SegmentCount = 8 * (1 + Case % 4);
            // Headings kept within +-60 degrees of east: the outline never meets
            // itself but at the inner corners.
            TModelPointDynArray Path{{0, 0}};
            double Heading = 0, TotalTurn = 0;
            for (int i = 0; i < Family.Steps; ++i) {
                const double Next =
                    std::clamp(Heading + Turn(Random), -std::numbers::pi / 3, std::numbers::pi / 3);
                TotalTurn += std::abs(Next - Heading);
                Heading = Next;
                const double L = Step(Random);
                Path.push_back(
                    {Path.back().X + L * std::cos(Heading), Path.back().Y + L * std::sin(Heading)});
            }
            const unsigned n = static_cast<unsigned>(Path.size());
            GEOSCoordSequence* Sequence = GEOSCoordSeq_create_r(Geos.Context(), n, 2);
            for (unsigned i = 0; i < n; ++i)
                GEOSCoordSeq_setXY_r(Geos.Context(), Sequence, i, Path[i].X, Path[i].Y);
            auto Line = Geos.Own(GEOSGeom_createLineString_r(Geos.Context(), Sequence));
            auto Peer = Geos.Own(GEOSBuffer_r(Geos.Context(), Line.get(), 1, SegmentCount / 4));
            const double Tolerance =
                ChordLoss(1, SegmentCount) * (1 + TotalTurn / (2 * std::numbers::pi));
            // The outline as written, and the one that is united at once.
            for (const auto& Buffer : {CreatePolylineBuffer(Path, false, SegmentCount, 1),
                                       CreateUnitedOutline({Path}, false, SegmentCount, 1)}) {
                const TModelPointDynArray& Ring = Buffer->GetAllPoints().front();
                auto Ours = Geos.Ring(Ring);
                ASSERT_TRUE(GEOSisValid_r(Geos.Context(), Ours.get()));
                EXPECT_NEAR(-SignedArea(Ring), Geos.Area(Peer.get()), Tolerance);
                EXPECT_NEAR(Geos.Area(Ours.get()), -SignedArea(Ring), 1e-9);
            }
        }
}

// A closed ring's outline that is united at once is its two sides, joined
// at the ring's first point as at every other: the region they wind round is
// GEOS's buffer of the ring as a closed line, on rings of sharp and gentle
// turns run either way. A ring whose walk does not come back to its first
// point exactly keeps its caps.
TEST(ShapeBuffersGeos, UnitedOutlineOfAClosedRingIsItsBand)
{
    TGeos Geos;
    std::mt19937 Random(1489);
    int Cases = 0;
    for (const int Vertices : {3, 5, 12, 40})
        for (const double Wobble : {0.0, 0.3, 0.6})
            for (const bool Clockwise : {true, false}) {
                const int SegmentCount = 8 << (Cases++ % 3);
                SCOPED_TRACE(testing::Message() << Vertices << " vertices, wobble " << Wobble
                                                << (Clockwise ? ", clockwise, " : ", ")
                                                << SegmentCount << " segments");
                std::uniform_real_distribution<double> Radius(1 - Wobble, 1 + Wobble);
                TModelPointDynArray Ring;
                for (int k = 0; k < Vertices; ++k) {
                    const double A = 2 * std::numbers::pi * k / Vertices * (Clockwise ? -1 : 1);
                    const double R = 20 * Radius(Random);
                    Ring.push_back({R * std::cos(A), R * std::sin(A)});
                }
                double TotalTurn = 0;
                for (std::size_t i = 0; i < Ring.size(); ++i) {
                    const TModelPoint& P = Ring[(i + Ring.size() - 1) % Ring.size()];
                    const TModelPoint& M = Ring[i];
                    const TModelPoint& C = Ring[(i + 1) % Ring.size()];
                    TotalTurn += std::abs(std::remainder(std::atan2(C.Y - M.Y, C.X - M.X) -
                                                             std::atan2(M.Y - P.Y, M.X - P.X),
                                                         2 * std::numbers::pi));
                }
                TIntegerDynArray Counts;
                auto Outline = CreateUnitedOutline({Ring}, true, SegmentCount, 1, &Counts);
                ASSERT_TRUE(Outline);
                EXPECT_EQ(Counts, TIntegerDynArray{2});
                auto Region = WindingPolygon(*Outline);
                TModelPointDynArray Line = Ring;
                Line.push_back(Ring.front());
                GEOSCoordSequence* Sequence =
                    GEOSCoordSeq_create_r(Geos.Context(), static_cast<unsigned>(Line.size()), 2);
                for (unsigned i = 0; i < Line.size(); ++i)
                    GEOSCoordSeq_setXY_r(Geos.Context(), Sequence, i, Line[i].X, Line[i].Y);
                auto Closed = Geos.Own(GEOSGeom_createLineString_r(Geos.Context(), Sequence));
                auto Peer =
                    Geos.Own(GEOSBuffer_r(Geos.Context(), Closed.get(), 1, SegmentCount / 4));
                EXPECT_EQ(Geos.Invalidity(Region->GetAllPoints()), "");
                EXPECT_NEAR(ClockwiseArea(Region->GetAllPoints()), Geos.Area(Peer.get()),
                            ChordLoss(1, SegmentCount) * (1 + TotalTurn / (2 * std::numbers::pi)));
            }
    // The last point within the near distance of the first: the walk ends
    // there, and the caps close the outline.
    TIntegerDynArray Counts;
    auto Capped =
        CreateUnitedOutline({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {1e-4, 0}}}, true, 8, 1, &Counts);
    EXPECT_EQ(Counts, TIntegerDynArray{1});
    EXPECT_EQ(Capped->PartNumber(), 1);
}

TEST(ShapeBuffersGeos, WindingBufferOfAPolygon)
{
    TGeos Geos;
    const TModelPointDynMatrix Parts{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}};
    auto Square = TShapeMultipart::CreateNew<TShapePolygon>(Parts);
    for (int SegmentCount : {8, 16, 32}) {
        SCOPED_TRACE(SegmentCount);
        auto Buffer = Square->MakeWindingBuffer(1, SegmentCount);
        ASSERT_TRUE(Buffer);
        auto Peer =
            Geos.Own(GEOSBuffer_r(Geos.Context(), Geos.Parts(Parts).get(), 1, SegmentCount / 4));
        EXPECT_NEAR(ClockwiseArea(Buffer->GetAllPoints()), Geos.Area(Peer.get()),
                    ChordLoss(1, SegmentCount) * 2);
        EXPECT_EQ(Geos.Invalidity(Buffer->GetAllPoints()), "");
    }
    // An inlet narrower than twice the distance: the outlines of its two
    // sides overlap there and the whole inlet is buffer.
    const TModelPointDynMatrix U{
        {{0, 0}, {0, 10}, {4, 10}, {4, 2}, {5, 2}, {5, 10}, {9, 10}, {9, 0}}};
    auto Inlet = TShapeMultipart::CreateNew<TShapePolygon>(U);
    auto Filled = Inlet->MakeWindingBuffer(1, 32);
    auto Peer = Geos.Own(GEOSBuffer_r(Geos.Context(), Geos.Parts(U).get(), 1, 8));
    EXPECT_NEAR(ClockwiseArea(Filled->GetAllPoints()), Geos.Area(Peer.get()), ChordLoss(1, 32) * 2);
    EXPECT_EQ(Filled->PartNumber(), 1);
    EXPECT_EQ(Geos.Invalidity(Filled->GetAllPoints()), "");

    // No buffer: a polygon unites with nothing into its own copy, a
    // polyline has none.
    auto Copy = Square->MakeWindingBuffer(0, 8);
    ASSERT_TRUE(Copy);
    EXPECT_EQ(XY(Copy->GetAllPoints()), XY(Parts));
    auto Line = TShapeMultipart::CreateNew<TShapePolyline>(Parts.front());
    EXPECT_FALSE(Line->MakeWindingBuffer(0, 8));
    auto LineBuffer = Line->MakeWindingBuffer(1, 8);
    EXPECT_EQ(XY(LineBuffer->GetAllPoints()),
              XY(CreatePolylineBuffer(Parts.front(), false, 8, 1)->GetAllPoints()));
}

TEST(ShapeBuffersGeos, RegularHolesClosingAcrossTheirInradius)
{
    // A 100 m square with a regular hole of inradius 20 m in its middle,
    // buffered from just short of the inradius to well past it: the hole
    // closes where the distance passes the inradius, and no phantom of it
    // stays; nothing is refused. Judged against GEOS: the same number of
    // rings, the area within what the joins' chords make.
    TGeos Geos;
    constexpr double Inradius = 20;
    for (const int Sides : {4, 8, 16, 64, 256})
        for (const double Times : {0.9, 0.999, 1.002, 1.005, 1.1, 1.5, 2.0, 4.0}) {
            SCOPED_TRACE(std::to_string(Sides) + " sides at " + std::to_string(Times));
            TModelPointDynArray Hole;
            const double Circumradius = Inradius / std::cos(std::numbers::pi / Sides);
            for (int i = 0; i < Sides; ++i) {
                const double A = 2 * std::numbers::pi * (i + 0.5) / Sides;
                Hole.push_back({50 + Circumradius * std::cos(A), 50 + Circumradius * std::sin(A)});
            }
            const TModelPointDynMatrix Parts{{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, Hole};
            auto Figure = TShapeMultipart::CreateNew<TShapePolygon>(Parts);
            const double Distance = Times * Inradius;
            std::unique_ptr<TShapeMultipart> Buffer;
            try {
                Buffer = Figure->MakeWindingBuffer(Distance, 32);
            } catch (const EShapeError& Error) {
                ADD_FAILURE() << "refused: " << Error.Message();
                continue;
            }
            ASSERT_TRUE(Buffer);
            auto Peer =
                Geos.Own(GEOSBuffer_r(Geos.Context(), Geos.Parts(Parts).get(), Distance, 8));
            EXPECT_EQ(Geos.Invalidity(Buffer->GetAllPoints()), "");
            EXPECT_EQ(Buffer->PartNumber(), static_cast<int>(Geos.Rings(Peer.get()).size()));
            EXPECT_NEAR(ClockwiseArea(Buffer->GetAllPoints()), Geos.Area(Peer.get()),
                        ChordLoss(Distance, 32) * 4 + 1e-3 * Geos.Area(Peer.get()));
        }
}

TEST(WindingPolygon, ThinOutlinesFarOutKeepTheirBand)
{
    // Line outlines far thinner than their length, far from the origin: a
    // straight line of 100 m and a spiral, at distances from a tenth of a
    // millimetre up, near the origin and near (5e6, 1e7). The region the
    // outline winds round is the line's buffer: GEOS's area within what
    // the joins' chords and the coordinates' rounding make.
    TGeos Geos;
    TModelPointDynArray Spiral;
    for (int i = 0; i < 200; ++i) {
        const double A = 0.15 * i, R = 2 + 0.4 * A;
        Spiral.push_back({R * std::cos(A), R * std::sin(A)});
    }
    const TModelPointDynArray Straight{{0, 0}, {30, 40}, {60, 80}};
    for (const TModelPoint O : {TModelPoint{0, 0}, TModelPoint{5e6, 1e7}})
        for (const auto& [Name, Line] :
             {std::pair{"a straight line", Straight}, std::pair{"a spiral", Spiral}})
            for (const double Distance : {1e-4, 1e-2, 0.5}) {
                SCOPED_TRACE(std::string(Name) + " at " + std::to_string(O.X) + ", d " +
                             std::to_string(Distance));
                TModelPointDynArray Moved = Line;
                for (TModelPoint& P : Moved)
                    P = {P.X + O.X, P.Y + O.Y};
                const auto Outline = CreatePolylineBuffer(Moved, false, 32, Distance);
                std::unique_ptr<TShapeMultipart> Region;
                try {
                    Region = WindingPolygon(*Outline);
                } catch (const EShapeError& Error) {
                    ADD_FAILURE() << "refused: " << Error.Message();
                    continue;
                }
                GEOSCoordSequence* Sequence =
                    GEOSCoordSeq_create_r(Geos.Context(), static_cast<unsigned>(Moved.size()), 2);
                for (unsigned i = 0; i < Moved.size(); ++i)
                    GEOSCoordSeq_setXY_r(Geos.Context(), Sequence, i, Moved[i].X, Moved[i].Y);
                const auto Path = Geos.Own(GEOSGeom_createLineString_r(Geos.Context(), Sequence));
                const auto Peer = Geos.Own(GEOSBuffer_r(Geos.Context(), Path.get(), Distance, 8));
                const double Expected = Geos.Area(Peer.get());
                EXPECT_EQ(Geos.Invalidity(Region->GetAllPoints()), "");
                EXPECT_NEAR(ClockwiseArea(Region->GetAllPoints()), Expected, 0.02 * Expected);
            }
}

TEST(WindingPolygon, FillsWhereTheRingsWindAtAll)
{
    TGeos Geos;
    const TModelPointDynArray A{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    const TModelPointDynArray B{{1, 1}, {1, 3}, {3, 3}, {3, 1}};
    TModelPointDynArray BReversed(B.rbegin(), B.rend());
    // A ring that runs round twice, and a figure eight whose loops turn
    // opposite ways.
    TModelPointDynArray Twice = A;
    Twice.insert(Twice.end(), A.begin(), A.end());
    const TModelPointDynArray Eight{{0, 0}, {0, 2}, {2, 0}, {2, 2}};
    struct TCase {
        const char* Name;
        TModelPointDynMatrix Rings;
        double Area;
        int Parts;
    } Cases[] = {
        {"same turn: union", {A, B}, 7, 1},
        {"opposite turns cancel in the overlap", {A, BReversed}, 6, 2},
        {"twice round", {Twice}, 4, 1},
        {"figure eight", {Eight}, 2, 2},
        {"nothing", {}, 0, 0},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Result = WindingPolygon(*TShapeMultipart::CreateNew<TShapePolygon>(Case.Rings));
        EXPECT_EQ(Result->GetShapeType(), stPolygon);
        EXPECT_EQ(Result->PartNumber(), Case.Parts);
        EXPECT_NEAR(ClockwiseArea(Result->GetAllPoints()), Case.Area, 1e-9);
        EXPECT_EQ(Geos.Invalidity(Result->GetAllPoints()), "");
        // Traced straight from the rings, the region is the same.
        const auto Traced = TracedWindingRings(Case.Rings, ModelRectOfParts(Case.Rings));
        ASSERT_TRUE(Traced);
        EXPECT_EQ(XY(*Traced), XY(Result->GetAllPoints()));
    }
    // Far from the origin for their size the rings are left to WindingPolygon,
    // which moves them into a frame first.
    TModelPointDynArray Far = A;
    for (TModelPoint& P : Far)
        P = {P.X + 1e12, P.Y};
    EXPECT_FALSE(TracedWindingRings({Far}, ModelRectOfParts({Far})));
}

// Buffers whose outlines meet at single points or run along each other: the
// result is valid and as large as GEOS's, near the origin and far from it.
TEST(ShapeBuffersGeos, TouchingOutlinesGiveValidBuffers)
{
    TGeos Geos;
    const TModelPointDynArray Square{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    const auto Moved = [](TModelPointDynArray Ring, double Dx, double Dy) {
        for (TModelPoint& P : Ring)
            P = {P.X + Dx, P.Y + Dy};
        return Ring;
    };
    struct TCase {
        const char* Name;
        TModelPointDynMatrix Parts;
        double Distance;
    } Cases[] = {
        {"corners touching", {Square, Moved(Square, 2, 2)}, 0.5},
        {"outlines touching between squares", {Square, Moved(Square, 3, 0)}, 0.5},
        {"a hole the buffer closes to a point",
         {{{0, 0}, {0, 6}, {6, 6}, {6, 0}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}},
         1},
        {"a ring of squares round a gap",
         {Square, Moved(Square, 2, 2), Moved(Square, 4, 0), Moved(Square, 2, -2)},
         0.25},
    };
    for (const double Offset : {0.0, 1e7}) {
        SCOPED_TRACE(Offset);
        for (const TCase& Case : Cases) {
            SCOPED_TRACE(testing::Message() << Case.Name << " at " << Offset);
            TModelPointDynMatrix Parts;
            for (const TModelPointDynArray& Part : Case.Parts)
                Parts.push_back(Moved(Part, Offset, Offset));
            auto Polygon = TShapeMultipart::CreateNew<TShapePolygon>(Parts);
            auto Buffer = Polygon->MakeWindingBuffer(Case.Distance, 32);
            ASSERT_TRUE(Buffer);
            EXPECT_EQ(Geos.Invalidity(Buffer->GetAllPoints()), "");
            auto Peer =
                Geos.Own(GEOSBuffer_r(Geos.Context(), Geos.Parts(Parts).get(), Case.Distance, 8));
            EXPECT_NEAR(ClockwiseArea(Buffer->GetAllPoints()), Geos.Area(Peer.get()),
                        ChordLoss(Case.Distance, 32) * 2 * static_cast<double>(Parts.size()));
        }
    }
}

TEST(ShapeBuffersGeos, IslandsFarApartKeepTheirDetail)
{
    // Islands of 100 m spread over 10^7 m, buffered at 1 m: each island's
    // buffer is the one it has alone, which a precision taken from the
    // extent of the whole group (a centimetre) cut short.
    TGeos Geos;
    std::mt19937 Random(17801);
    std::uniform_real_distribution<double> Radius(30, 50), Place(0, 1e7);
    struct TCase {
        const char* Name;
        int Islands;
        bool Square;
    };
    for (const TCase& Case : {TCase{"a group of islands", 6, false},
                              TCase{"an island beside a square far away", 1, true}}) {
        SCOPED_TRACE(Case.Name);
        TModelPointDynMatrix Rings;
        for (int k = 0; k < Case.Islands; ++k) {
            const TModelPoint O{Place(Random), Place(Random)};
            TModelPointDynArray Ring;
            for (int i = 0; i < 60; ++i) {
                const double A = -2 * std::numbers::pi * i / 60;
                const double R = Radius(Random);
                Ring.push_back({O.X + R * std::cos(A), O.Y + R * std::sin(A)});
            }
            Rings.push_back(std::move(Ring));
        }
        if (Case.Square)
            Rings.push_back(
                {{1e7, 1e7}, {1e7, 1e7 + 100}, {1e7 + 100, 1e7 + 100}, {1e7 + 100, 1e7}});
        double Alone = 0;
        for (const TModelPointDynArray& Ring : Rings) {
            auto Island = TShapeMultipart::CreateNew<TShapePolygon>(TModelPointDynMatrix{Ring});
            Alone += ClockwiseArea(Island->MakeWindingBuffer(1, 32)->GetAllPoints());
        }
        auto Group = TShapeMultipart::CreateNew<TShapePolygon>(Rings);
        const std::unique_ptr<TShapeMultipart> Buffer = Group->MakeWindingBuffer(1, 32);
        ASSERT_TRUE(Buffer);
        EXPECT_EQ(Geos.Invalidity(Buffer->GetAllPoints()), "");
        EXPECT_NEAR(ClockwiseArea(Buffer->GetAllPoints()), Alone, 1e-6 * Alone);
    }
}

} // namespace
} // namespace ovl::test
