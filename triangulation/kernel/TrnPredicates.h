#pragma once
// Exact predicates on the integer grid. Grid coordinates are signed 32-bit and
// a model keeps every coordinate difference below 2^31 in magnitude, so every
// product of two differences fits in 63 bits and sums of two such products in
// 64; combinations of two 64-bit products are summed in 128 bits. Only the
// tests with a floating grid point round.

#include "records/PointRecords.h"
#include "triangulation/kernel/TrnModel.h"

#include <cstdint>

namespace ovl {

/// a × a.
constexpr std::int64_t SqrInt64(std::int32_t a)
{
    return std::int64_t(a) * a;
}
/// a × b.
constexpr std::int64_t MulInt64(std::int32_t a, std::int32_t b)
{
    return std::int64_t(a) * b;
}
/// a × b + c × d; the sum must fit in 64 bits.
constexpr std::int64_t MulAddInt64(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    return std::int64_t(a) * b + std::int64_t(c) * d;
}
/// a × b − c × d; the difference must fit in 64 bits.
constexpr std::int64_t MulSubInt64(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    return std::int64_t(a) * b - std::int64_t(c) * d;
}
/// The sign of a × b − c × d: 1, 0 or −1, exact for every argument.
constexpr int CompareProducts(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    const std::int64_t L = std::int64_t(a) * b;
    const std::int64_t R = std::int64_t(c) * d;
    return (L > R) - (L < R);
}
/// A × B, exact.
constexpr __int128 MulInt128(std::int64_t A, std::int64_t B)
{
    return static_cast<__int128>(A) * B;
}
/// A × B + C × D ≥ 0, exact for every argument.
constexpr bool IsSumOfProductsNonNegative(std::int64_t A, std::int64_t B, std::int64_t C,
                                          std::int64_t D)
{
    return MulInt128(A, B) + MulInt128(C, D) >= 0;
}

/// Sign of (B − A) × (C − A): positive for a counter-clockwise turn (Y up).
constexpr int Orient(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                     std::int32_t cx, std::int32_t cy)
{
    const __int128 L = static_cast<__int128>(std::int64_t(bx) - ax) * (std::int64_t(cy) - ay);
    const __int128 R = static_cast<__int128>(std::int64_t(cx) - ax) * (std::int64_t(by) - ay);
    return (L > R) - (L < R);
}
inline int Orient(const TTrnNode& A, const TTrnNode& B, const TTrnNode& C)
{
    return Orient(A.FX, A.FY, B.FX, B.FY, C.FX, C.FY);
}

/// A, B, C turn clockwise.
inline bool IsClockwise(const TTrnNode& A, const TTrnNode& B, const TTrnNode& C)
{
    return Orient(A, B, C) < 0;
}
/// A, B, C lie on one line (two or three of them may coincide).
inline bool IsCollinear(const TTrnNode& A, const TTrnNode& B, const TTrnNode& C)
{
    return Orient(A, B, C) == 0;
}
/// N lies in the clockwise triangle A, B, C or on its border.
inline bool NodeInNodeTriangle(const TTrnNode& N, const TTrnNode& A, const TTrnNode& B,
                               const TTrnNode& C)
{
    return Orient(A, B, N) <= 0 && Orient(B, C, N) <= 0 && Orient(C, A, N) <= 0;
}
/// N lies in the triangle or on its border.
inline bool NodeInTriangle(const TTrnNode& N, const TTrnTriangle& T)
{
    return NodeInNodeTriangle(N, *T.P[0], *T.P[1], *T.P[2]);
}
/// The grid point (X, Y) lies in the triangle or on its border.
inline bool GridXYInTriangle(std::int32_t X, std::int32_t Y, const TTrnTriangle& T)
{
    const TTrnNode& A = *T.P[0];
    const TTrnNode& B = *T.P[1];
    const TTrnNode& C = *T.P[2];
    return Orient(A.FX, A.FY, B.FX, B.FY, X, Y) <= 0 && Orient(B.FX, B.FY, C.FX, C.FY, X, Y) <= 0 &&
           Orient(C.FX, C.FY, A.FX, A.FY, X, Y) <= 0;
}
/// B and C lie strictly on opposite sides of the line N→A.
inline bool SeparatedByLine(const TTrnNode& N, const TTrnNode& A, const TTrnNode& B,
                            const TTrnNode& C)
{
    const int SB = Orient(N, A, B);
    const int SC = Orient(N, A, C);
    return SB * SC < 0;
}
/// The same with the grid point (X, Y) in place of C.
inline bool SeparatedByLineXY(const TTrnNode& N, const TTrnNode& A, const TTrnNode& B,
                              std::int32_t X, std::int32_t Y)
{
    const int SB = Orient(N, A, B);
    const int SC = Orient(N.FX, N.FY, A.FX, A.FY, X, Y);
    return SB * SC < 0;
}
/// Squared plan distance of A and B.
inline std::int64_t SquaredNodeDistance(const TTrnNode& A, const TTrnNode& B)
{
    const std::int64_t Dx = std::int64_t(B.FX) - A.FX;
    const std::int64_t Dy = std::int64_t(B.FY) - A.FY;
    return Dx * Dx + Dy * Dy;
}
/// A and B share their plan position.
inline bool SameNodePosition(const TTrnNode& A, const TTrnNode& B)
{
    return A.FX == B.FX && A.FY == B.FY;
}
/// The node stands at the grid point (X, Y).
inline bool NodeAtGridPoint(std::int32_t X, std::int32_t Y, const TTrnNode& N)
{
    return N.FX == X && N.FY == Y;
}

/// The floating grid point Q lies in the triangle or on its border.
bool GridPointInTriangle(const TDoublePoint& Q, const TTrnTriangle& T);
/// B and Q lie strictly on opposite sides of the line N→A; the side of B is
/// exact, the side of Q is computed in floating point.
bool GridPointSeparatedByLine(const TTrnNode& N, const TTrnNode& A, const TTrnNode& B,
                              const TDoublePoint& Q);

/// The edge B–C of the clockwise triangle A, B, C (grid points) stays in a
/// Delaunay triangulation when D is the far corner of the neighbour across
/// it (the swap test of Cline and Renka; four points on one circle keep the
/// edge).
inline bool IsLocallyDelaunay(std::int32_t Ax, std::int32_t Ay, std::int32_t Bx, std::int32_t By,
                              std::int32_t Cx, std::int32_t Cy, std::int32_t Dx, std::int32_t Dy)
{
    // Inline: legalization asks it several times for every inserted node.
    auto Diff = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(std::int64_t(a) - b);
    };
    const std::int32_t BDx = Diff(Bx, Dx), BDy = Diff(By, Dy);
    const std::int32_t CDx = Diff(Cx, Dx), CDy = Diff(Cy, Dy);
    const std::int32_t CAx = Diff(Cx, Ax), CAy = Diff(Cy, Ay);
    const std::int32_t BAx = Diff(Bx, Ax), BAy = Diff(By, Ay);
    const std::int64_t CosD = MulAddInt64(BDx, CDx, BDy, CDy);
    const std::int64_t CosA = MulAddInt64(CAx, BAx, CAy, BAy);
    if (CosD < 0 && CosA < 0)
        return false;
    if (CosD >= 0 && CosA >= 0)
        return true;
    const std::int64_t SinD = MulSubInt64(BDx, CDy, BDy, CDx);
    const std::int64_t SinA = MulSubInt64(CAx, BAy, CAy, BAx);
    return IsSumOfProductsNonNegative(SinD, CosA, CosD, SinA);
}
/// The same for the corners of T: A = P[k], B and C the next two.
inline bool IsLocallyDelaunay(const TTrnTriangle& T, int k, const TTrnNode& D)
{
    const TTrnNode& A = *T.P[k];
    const TTrnNode& B = *T.P[k == 2 ? 0 : k + 1];
    const TTrnNode& C = *T.P[k == 0 ? 2 : k - 1];
    return IsLocallyDelaunay(A.FX, A.FY, B.FX, B.FY, C.FX, C.FY, D.FX, D.FY);
}
/// T1 and T2 are mutual neighbours across a soft edge and their quadrilateral
/// is strictly convex; false for nullptr.
bool CanFlipTriangles(const TTrnTriangle* T1, const TTrnTriangle* T2);
/// Where the segment S1–S2 crosses the line N1–N2, with X, Y and Z rounded half
/// to even. The caller ensures that it crosses (not parallel).
TIntegerPoint3D SegmentLineCrossing(const TIntegerPoint3D& S1, const TIntegerPoint3D& S2,
                                    const TTrnNode& N1, const TTrnNode& N2);

/// The volumes and plan areas of a triangle below and above the height Level;
/// volumes are the prism between the triangle and the level.
struct TLevelVolumes {
    double BelowVolume = 0;
    double BelowSquare = 0;
    double AboveVolume = 0;
    double AboveSquare = 0;
};
/// Splits the triangle P0, P1, P2 by the level Level.
TLevelVolumes TriangleLevelVolumes(const TDoublePoint3D& P0, const TDoublePoint3D& P1,
                                   const TDoublePoint3D& P2, double Level);

} // namespace ovl
