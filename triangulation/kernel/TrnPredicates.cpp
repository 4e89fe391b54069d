/*
 * Answers geometric questions about grid nodes and triangles for callers that walk, flip or cut
 * the mesh, and measures triangles against a level. The functions keep no state and change none of
 * their arguments, so they may be called in any order. The side tests reduce to the sign of a
 * cross product, while the level split calls itself on pieces that no longer cross the level.
 */
#include "triangulation/kernel/TrnPredicates.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

int Sign(double v)
{
    return (v > 0) - (v < 0);
}

// Heron's formula in its stable form (sides sorted), on the plan.
double PlanArea(const TDoublePoint3D& P0, const TDoublePoint3D& P1, const TDoublePoint3D& P2)
{
    // Sides 3, 4, 5 give 12 * 2 * 4 * 6 = 576 below, whose root over 4 is the area 6. The
    // descending sort and the brackets limit cancellation in needle triangles, so neither may be
    // rearranged.
    double S[3] = {std::hypot(P1.X - P0.X, P1.Y - P0.Y), std::hypot(P2.X - P1.X, P2.Y - P1.Y),
                   std::hypot(P0.X - P2.X, P0.Y - P2.Y)};
    std::sort(S, S + 3, [](double l, double r) { return l > r; });
    const double A = S[0];
    const double B = S[1];
    const double C = S[2];
    const double Q = (A + (B + C)) * (C - (A - B)) * (C + (A - B)) * (A + (B - C));
    // Rounding can push Q of a degenerate triangle below zero, which would make the root NaN.
    return Q > 0 ? std::sqrt(Q) / 4 : 0;
}

} // namespace

bool GridPointInTriangle(const TDoublePoint& Q, const TTrnTriangle& T)
{
    // Corners run clockwise, so a point strictly left of any edge is outside; equality keeps
    // border points in.
    for (int i = 0; i < 3; ++i) {
        const TTrnNode& A = *T.P[i];
        const TTrnNode& B = *T.P[(i + 1) % 3];
        if ((Q.Y - A.FY) * (double(B.FX) - A.FX) > (Q.X - A.FX) * (double(B.FY) - A.FY))
            return false;
    }
    return true;
}

bool GridPointSeparatedByLine(const TTrnNode& N, const TTrnNode& A, const TTrnNode& B,
                              const TDoublePoint& Q)
{
    const std::int64_t Ax = std::int64_t(A.FX) - N.FX;
    const std::int64_t Ay = std::int64_t(A.FY) - N.FY;
    const double SideB =
        double(Ax * (std::int64_t(B.FY) - N.FY) - (std::int64_t(B.FX) - N.FX) * Ay);
    const double SideQ = double(Ax) * (Q.Y - N.FY) - (Q.X - N.FX) * double(Ay);
    // A zero sign, with B or Q on the line, makes the product 0 and the answer false.
    return Sign(SideB) * Sign(SideQ) < 0;
}

bool CanFlipTriangles(const TTrnTriangle* T1, const TTrnTriangle* T2)
{
    if (!T1 || !T2)
        return false;
    const int K1 = T1->NeighbourIndex(T2);
    const int K2 = T2->NeighbourIndex(T1);
    if (K1 < 0 || K2 < 0 || T1->R[K1])
        return false;
    // The diagonal joining the two far corners must pass strictly between the shared edge's ends,
    // or the flip would yield a flat or overlapping triangle.
    return SeparatedByLine(*T1->P[K1], *T2->P[K2], *T1->P[(K1 + 1) % 3], *T1->P[(K1 + 2) % 3]);
}

TIntegerPoint3D SegmentLineCrossing(const TIntegerPoint3D& S1, const TIntegerPoint3D& S2,
                                    const TTrnNode& N1, const TTrnNode& N2)
{
    const std::int64_t Nx = std::int64_t(N2.FX) - N1.FX;
    const std::int64_t Ny = std::int64_t(N2.FY) - N1.FY;
    const std::int64_t Num = (std::int64_t(S1.X) - N1.FX) * Ny - (std::int64_t(S1.Y) - N1.FY) * Nx;
    const std::int64_t Den = (std::int64_t(S2.Y) - S1.Y) * Nx - (std::int64_t(S2.X) - S1.X) * Ny;
    // T is the fraction of the way from S1 to S2, so Z comes from the segment and the heights of
    // N1 and N2 play no part. Parallel lines would make Den zero.
    const double T = double(Num) / double(Den);
    auto At = [T](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(Round(a + T * (double(b) - a)));
    };
    return {At(S1.X, S2.X), At(S1.Y, S2.Y), At(S1.Z, S2.Z)};
}

TLevelVolumes TriangleLevelVolumes(const TDoublePoint3D& P0, const TDoublePoint3D& P1,
                                   const TDoublePoint3D& P2, double Level)
{
    const TDoublePoint3D P[3] = {P0, P1, P2};
    const int S[3] = {Sign(P0.Z - Level), Sign(P1.Z - Level), Sign(P2.Z - Level)};
    TLevelVolumes Result;
    // A triangle lying wholly at the level ends here, its area counted as below with zero volume.
    if (S[0] <= 0 && S[1] <= 0 && S[2] <= 0) {
        Result.BelowSquare = PlanArea(P0, P1, P2);
        Result.BelowVolume = (Level - (P0.Z + P1.Z + P2.Z) / 3) * Result.BelowSquare;
        return Result;
    }
    if (S[0] >= 0 && S[1] >= 0 && S[2] >= 0) {
        Result.AboveSquare = PlanArea(P0, P1, P2);
        Result.AboveVolume = ((P0.Z + P1.Z + P2.Z) / 3 - Level) * Result.AboveSquare;
        return Result;
    }
    // Picks a corner strictly off the level with neither other corner on its side, so Cross never
    // divides by zero. Heights 0, 0, 3 at level 1 give signs -1, -1, 1 and c = 2.
    const int c = S[0] + S[1] != 0 ? 2 : S[0] + S[2] != 0 ? 1 : 0;
    const TDoublePoint3D& Pc = P[c];
    const TDoublePoint3D& Pc1 = P[(c + 1) % 3];
    const TDoublePoint3D& Pc2 = P[(c + 2) % 3];
    auto Cross = [&](const TDoublePoint3D& To) {
        const double t = (Level - Pc.Z) / (To.Z - Pc.Z);
        return TDoublePoint3D{Pc.X + t * (To.X - Pc.X), Pc.Y + t * (To.Y - Pc.Y), Level};
    };
    const TDoublePoint3D Q1 = Cross(Pc1);
    const TDoublePoint3D Q2 = Cross(Pc2);
    // Q1 and Q2 carry Level itself as Z, so their sign is exactly 0 and each piece is one-sided:
    // the recursion stops after one step.
    for (const TLevelVolumes& Piece :
         {TriangleLevelVolumes(Pc, Q1, Q2, Level), TriangleLevelVolumes(Pc1, Pc2, Q2, Level),
          TriangleLevelVolumes(Pc1, Q1, Q2, Level)}) {
        Result.BelowVolume += Piece.BelowVolume;
        Result.BelowSquare += Piece.BelowSquare;
        Result.AboveVolume += Piece.AboveVolume;
        Result.AboveSquare += Piece.AboveSquare;
    }
    return Result;
}

} // namespace ovl
