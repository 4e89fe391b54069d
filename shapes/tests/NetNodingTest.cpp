// The net's noding: crossings of segments on an integer lattice found where
// exact integer arithmetic puts them, with nothing lost, doubled or left
// crossing (GEOS judging the ribs), and points near a node or a segment
// merged with it within the precision and no farther.

#include "shapes/overlay/NetNoding.h"

#include "shapes/overlay/GeometricNet.h"
#include "shapes/overlay/NetGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <geos_c.h>
#include <random>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

struct TLatticeSegment {
    std::int64_t X1, Y1, X2, Y2;
};

/// Twice the signed area of a, b, c: exact on the lattice.
std::int64_t LatticeCross(std::int64_t Ax, std::int64_t Ay, std::int64_t Bx, std::int64_t By,
                          std::int64_t Cx, std::int64_t Cy)
{
    return (Bx - Ax) * (Cy - Ay) - (By - Ay) * (Cx - Ax);
}

/// Distance from P to the segment A-B.
double SegmentDistance(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B)
{
    const double Dx = B.X - A.X, Dy = B.Y - A.Y;
    const double Length2 = Dx * Dx + Dy * Dy;
    double T = Length2 > 0 ? ((P.X - A.X) * Dx + (P.Y - A.Y) * Dy) / Length2 : 0;
    T = std::clamp(T, 0.0, 1.0);
    return std::hypot(P.X - (A.X + T * Dx), P.Y - (A.Y + T * Dy));
}

/// A proper crossing of two lattice segments: the point, correctly rounded
/// from its exact fraction, and the sine of the angle between them.
struct TExactCrossing {
    TModelPoint P;
    double Sine;
    std::size_t First, Second;
};

std::vector<TExactCrossing> ExactCrossings(const std::vector<TLatticeSegment>& Segments)
{
    std::vector<TExactCrossing> Result;
    for (std::size_t i = 0; i < Segments.size(); ++i)
        for (std::size_t j = i + 1; j < Segments.size(); ++j) {
            const TLatticeSegment& S = Segments[i];
            const TLatticeSegment& T = Segments[j];
            const std::int64_t C = LatticeCross(S.X1, S.Y1, S.X2, S.Y2, T.X1, T.Y1);
            const std::int64_t D = LatticeCross(S.X1, S.Y1, S.X2, S.Y2, T.X2, T.Y2);
            const std::int64_t A = LatticeCross(T.X1, T.Y1, T.X2, T.Y2, S.X1, S.Y1);
            const std::int64_t B = LatticeCross(T.X1, T.Y1, T.X2, T.Y2, S.X2, S.Y2);
            if (!((C < 0 && D > 0) || (C > 0 && D < 0)) || !((A < 0 && B > 0) || (A > 0 && B < 0)))
                continue;
            // The point at A / (A - B) along S: numerator and denominator
            // exact, one rounding in the division.
            const std::int64_t Den = A - B;
            const TModelPoint P{
                static_cast<double>(S.X1 * Den + A * (S.X2 - S.X1)) / static_cast<double>(Den),
                static_cast<double>(S.Y1 * Den + A * (S.Y2 - S.Y1)) / static_cast<double>(Den)};
            const double Sx = static_cast<double>(S.X2 - S.X1),
                         Sy = static_cast<double>(S.Y2 - S.Y1);
            const double Tx = static_cast<double>(T.X2 - T.X1),
                         Ty = static_cast<double>(T.Y2 - T.Y1);
            const double Sine =
                std::abs(Sx * Ty - Sy * Tx) / std::hypot(Sx, Sy) / std::hypot(Tx, Ty);
            Result.push_back({P, Sine, i, j});
        }
    return Result;
}

bool BoxesMeet(const TModelRect& A, const TModelRect& B)
{
    return A.Xmin <= B.Xmax && B.Xmin <= A.Xmax && A.Ymin <= B.Ymax && B.Ymin <= A.Ymax;
}

/// A GEOS line of two points.
GEOSGeometry* GeosSegment(GEOSContextHandle_t H, const TModelPoint& A, const TModelPoint& B)
{
    GEOSCoordSequence* Sequence = GEOSCoordSeq_create_r(H, 2, 2);
    GEOSCoordSeq_setXY_r(H, Sequence, 0, A.X, A.Y);
    GEOSCoordSeq_setXY_r(H, Sequence, 1, B.X, B.Y);
    return GEOSGeom_createLineString_r(H, Sequence);
}

TModelPoint Start(const TLatticeSegment& S)
{
    return {static_cast<double>(S.X1), static_cast<double>(S.Y1)};
}

TModelPoint End(const TLatticeSegment& S)
{
    return {static_cast<double>(S.X2), static_cast<double>(S.Y2)};
}

/// Lattice segments poured into a net, polygon 0 and 1 in turn.
class TLatticeNet {
public:
    static constexpr std::int64_t Span = 40;

    /// Count segments of the lattice of Span drawn by Seed, noded.
    TLatticeNet(unsigned Seed, std::size_t Count) : FNoding(FGraph)
    {
        std::mt19937 Random(Seed);
        std::uniform_int_distribution<std::int64_t> Coordinate(0, Span);
        while (FSegments.size() < Count) {
            const TLatticeSegment S{Coordinate(Random), Coordinate(Random), Coordinate(Random),
                                    Coordinate(Random)};
            if (S.X1 != S.X2 || S.Y1 != S.Y2)
                FSegments.push_back(S);
        }
        TModelRect Bounds;
        Bounds.Xmin = Bounds.Ymin = 0;
        Bounds.Xmax = Bounds.Ymax = static_cast<double>(Span);
        FPrecision = TGeometricNet::PrecisionByBounds(Bounds);
        FNoding.SetPrecision(FPrecision);
        for (std::size_t i = 0; i < FSegments.size(); ++i)
            FNoding.PushSegment(FNoding.InsertNode(Start(FSegments[i]), 0, 0),
                                FNoding.InsertNode(End(FSegments[i]), 0, 0),
                                static_cast<int>(i % 2));
        FNoding.ProceedStack();
        FGraph.Compact();
    }

    /// Every exact crossing has a node near both segments, as near the
    /// point as the angle lets the rounding of the pieces' ends move it.
    void ExpectCrossingsNoded() const
    {
        const double Near = 2 * FPrecision;
        for (const TExactCrossing& Crossing : ExactCrossings(FSegments)) {
            const TLatticeSegment& S = FSegments[Crossing.First];
            const TLatticeSegment& T = FSegments[Crossing.Second];
            const double Reach = 2 * Near / Crossing.Sine + Near;
            const auto AtCrossing = [&](const auto& Node) {
                const TModelPoint& P = Node->P();
                return std::hypot(P.X - Crossing.P.X, P.Y - Crossing.P.Y) <= Reach &&
                       SegmentDistance(P, Start(S), End(S)) <= Near &&
                       SegmentDistance(P, Start(T), End(T)) <= Near;
            };
            EXPECT_TRUE(std::any_of(FGraph.Nodes().begin(), FGraph.Nodes().end(), AtCrossing))
                << "no node at the crossing " << Crossing.P.X << " " << Crossing.P.Y
                << " of segments " << Crossing.First << " and " << Crossing.Second;
        }
    }

    /// Each polygon's segments are on its ribs once: the ribs' lengths by
    /// their counts add up to the segments'.
    void ExpectLengthsCounted() const
    {
        double Lengths[2] = {0, 0};
        for (std::size_t i = 0; i < FSegments.size(); ++i) {
            const TModelPoint A = Start(FSegments[i]), B = End(FSegments[i]);
            Lengths[i % 2] += std::hypot(B.X - A.X, B.Y - A.Y);
        }
        double Counted[2] = {0, 0};
        for (const auto& Rib : FGraph.Ribs()) {
            const TModelPoint& A = Rib->FromNode()->P();
            const TModelPoint& B = Rib->ToNode()->P();
            for (int k = 0; k < 2; ++k)
                Counted[k] += Rib->GetUsage(k) * std::hypot(B.X - A.X, B.Y - A.Y);
        }
        for (int k = 0; k < 2; ++k)
            EXPECT_NEAR(Counted[k], Lengths[k], 1e-6 * Lengths[k]) << "polygon " << k;
    }

    /// No node lies inside a rib, and no two ribs cross or overlap (GEOS
    /// judging).
    void ExpectRibsApart() const
    {
        GEOSContextHandle_t H = GEOS_init_r();
        std::vector<GEOSGeometry*> Lines;
        std::vector<TModelRect> Boxes;
        for (const auto& Rib : FGraph.Ribs()) {
            const TModelPoint& A = Rib->FromNode()->P();
            const TModelPoint& B = Rib->ToNode()->P();
            for (const auto& Node : FGraph.Nodes())
                if (Node.get() != Rib->FromNode() && Node.get() != Rib->ToNode())
                    EXPECT_GT(SegmentDistance(Node->P(), A, B), FPrecision / 2)
                        << "node " << Node->P().X << " " << Node->P().Y << " inside a rib";
            Lines.push_back(GeosSegment(H, A, B));
            Boxes.push_back(Rib->BoundsRect());
        }
        int Crossed = 0;
        for (std::size_t i = 0; i < Lines.size(); ++i)
            for (std::size_t j = i + 1; j < Lines.size(); ++j)
                // Interiors that meet: a crossing or a shared run.
                if (BoxesMeet(Boxes[i], Boxes[j]) &&
                    GEOSRelatePattern_r(H, Lines[i], Lines[j], "T********") == 1)
                    ++Crossed;
        EXPECT_EQ(Crossed, 0);
        for (GEOSGeometry* Line : Lines)
            GEOSGeom_destroy_r(H, Line);
        GEOS_finish_r(H);
    }

private:
    std::vector<TLatticeSegment> FSegments;
    TNetGraph FGraph{2};
    TNetNoding FNoding;
    double FPrecision = 0;
};

TEST(NetNoding, LatticeCrossingsLandWhereExactArithmeticPutsThem)
{
    // Segments on a small lattice: many cross, many pass through each
    // other's ends or run along each other, some at shallow angles.
    for (unsigned Seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        const TLatticeNet Net(Seed, 30);
        Net.ExpectCrossingsNoded();
        Net.ExpectLengthsCounted();
        Net.ExpectRibsApart();
    }
}

TEST(NetNoding, NearPointsMergeWithinThePrecisionOnly)
{
    const double P = 1e-3;
    // Offsets from a node at (1, 1), in precisions.
    const struct {
        double Dx, Dy;
        bool Merged;
    } Cases[] = {
        {0, 0, true},      {0.5, 0, true},  {0, -0.9, true}, {0.7, 0.7, true},
        {0.8, 0.8, false}, {1.5, 0, false}, {0, 3, false},   {-1.2, 0, false},
    };
    for (const auto& Case : Cases) {
        TNetGraph Graph(1);
        TNetNoding Noding(Graph);
        Noding.SetPrecision(P);
        TGeomNetNode* Node = Noding.InsertNode({1, 1}, 0, 0);
        TGeomNetNode* Other = Noding.InsertNode({1 + Case.Dx * P, 1 + Case.Dy * P}, 0, 0);
        EXPECT_EQ(Other == Node, Case.Merged) << Case.Dx << " " << Case.Dy;
        EXPECT_EQ(Graph.LiveNodeCount(), Case.Merged ? 1u : 2u);
        // A node's position is on the lattice of a tenth of the precision.
        EXPECT_NEAR(std::remainder(Other->P().X, P / 10), 0, 1e-12);
        EXPECT_NEAR(std::remainder(Other->P().Y, P / 10), 0, 1e-12);
    }

    // A point within the precision of two nodes goes to the nearer.
    TNetGraph Graph(1);
    TNetNoding Noding(Graph);
    Noding.SetPrecision(P);
    TGeomNetNode* Left = Noding.InsertNode({0, 0}, 0, 0);
    TGeomNetNode* Right = Noding.InsertNode({1.6 * P, 0}, 0, 0);
    EXPECT_EQ(Noding.InsertNode({0.9 * P, 0}, 0, 0), Right);
    EXPECT_EQ(Noding.InsertNode({0.7 * P, 0}, 0, 0), Left);
    // And raises when duplicates are forbidden, adding nothing.
    Noding.SetForbidNodeDuplicates(true);
    EXPECT_THROW(Noding.InsertNode({0.1 * P, 0}, 0, 0), EForbidNodeDuplicates);
    EXPECT_EQ(Graph.LiveNodeCount(), 2u);
}

TEST(NetNoding, SegmentsSplitAtNodesWithinThePrecisionOfThem)
{
    const double P = 1e-3;
    // A node beside the segment (0,0)-(10,0), in precisions off it: the
    // segment passes through it when within the precision, by it otherwise.
    const struct {
        double X, Offset;
        int Ribs;
    } Cases[] = {
        {5, 0, 2},  {5, 0.5, 2},    {5, -0.95, 2}, {5, 1.5, 1},
        {5, 30, 1}, {0.0005, 0, 1}, {10.01, 0, 1}, {-3, 0, 1},
    };
    for (const auto& Case : Cases) {
        TNetGraph Graph(1);
        TNetNoding Noding(Graph);
        Noding.SetPrecision(P);
        TGeomNetNode* Beside = Noding.InsertNode({Case.X, Case.Offset * P}, 0, 0);
        TGeomNetNode* A = Noding.InsertNode({0, 0}, 0, 0);
        TGeomNetNode* B = Noding.InsertNode({10, 0}, 0, 0);
        Noding.PushSegment(A, B, 0);
        Noding.ProceedStack();
        EXPECT_EQ(static_cast<int>(Graph.LiveRibCount()), Case.Ribs)
            << Case.X << " " << Case.Offset;
        if (Case.Ribs == 2) {
            EXPECT_TRUE(Graph.FindRib(A, Beside) && Graph.FindRib(Beside, B));
            EXPECT_FALSE(Graph.FindRib(A, B));
        }
    }
}

TEST(NetNoding, ACrossingRoundedOntoAnEndOfTheCrossedRibKeepsThatRib)
{
    // The segment A-B passes 1.025 precisions from an end of the rib
    // (0,0)-(10,10) it crosses, so that end is not taken as a node on it;
    // the crossing, 1.025 precisions from the end, rounded to the node
    // lattice lands 0.99 precisions from it. The rib must stay whole and the
    // segment be cut at that end.
    const double P = 1e-3;
    const struct {
        TModelPoint A, B;
        bool NearFirstEnd;
    } Cases[] = {
        {{-5, 5.0014}, {5.0015, -5}, true},
        {{-5, 5.0015}, {5.0014, -5}, true},
        {{15, 4.9986}, {4.9985, 15}, false},
        {{4.9985, 15}, {15, 4.9986}, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.A.X) + " " + std::to_string(Case.A.Y));
        TNetGraph Graph(2);
        TNetNoding Noding(Graph);
        Noding.SetPrecision(P);
        TGeomNetNode* C = Noding.InsertNode({0, 0}, 0, 0);
        TGeomNetNode* D = Noding.InsertNode({10, 10}, 0, 0);
        Noding.PushSegment(C, D, 0);
        Noding.ProceedStack();
        TGeomNetNode* A = Noding.InsertNode(Case.A, 0, 0);
        TGeomNetNode* B = Noding.InsertNode(Case.B, 0, 0);
        Noding.PushSegment(A, B, 1);
        Noding.ProceedStack();

        EXPECT_EQ(Graph.LiveNodeCount(), 4u);
        EXPECT_EQ(Graph.LiveRibCount(), 3u);
        TGeomNetRib* Rib = Graph.FindRib(C, D);
        ASSERT_NE(Rib, nullptr);
        EXPECT_EQ(Rib->GetUsage(0), 1);
        EXPECT_EQ(Rib->GetUsage(1), 0);
        TGeomNetNode* Near = Case.NearFirstEnd ? C : D;
        for (TGeomNetNode* Far : {A, B}) {
            TGeomNetRib* Piece = Graph.FindRib(Far, Near);
            ASSERT_NE(Piece, nullptr);
            EXPECT_EQ(Piece->GetUsage(0), 0);
            EXPECT_EQ(Piece->GetUsage(1), 1);
        }
    }
}

} // namespace
} // namespace ovl::test
