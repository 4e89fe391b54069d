/*
 * Tests an overlay's answer ring by ring: a point just inside each ring is placed in both
 * operands, and what the operation makes of that is compared with whether the answer holds the
 * point. The shorter Agrees prepares the points and the band index, then calls the longer one,
 * which stops at the first contradiction. A disagreement is excused only close to an operand's
 * edge.
 */
#include "shapes/overlay/OverlayFaceCheck.h"

#include "shapes/overlay/OverlayValidity.h"

#include <optional>
#include <vector>

namespace ovl {
namespace {

TModelPointDynMatrix BothOf(const TModelPointDynMatrix& A, const TModelPointDynMatrix& B)
{
    TModelPointDynMatrix Both = A;
    Both.insert(Both.end(), B.begin(), B.end());
    return Both;
}

} // namespace

// With Precision 0.01, a disagreeing point up to 0.04 from an edge still passes.
TOverlayFaceCheck::TOverlayFaceCheck(TShapeMultipart& A, TShapeMultipart& B, double Precision)
    : FA(A), FB(B), FTolerance(4 * Precision)
{
}

bool TOverlayFaceCheck::PointAgrees(TOverlayOperation Operation, const TModelPoint& P, bool Held,
                                    std::optional<TEdgeGrid>& Edges) const
{
    const bool InA = FA.IsPointInsidePolygon(P);
    const bool InB = FB.IsPointInsidePolygon(P);
    bool Taken = false;
    switch (Operation) {
    case oopAnd:
        Taken = InA && InB;
        break;
    case oopOr:
        Taken = InA || InB;
        break;
    case oopDif:
        Taken = InA && !InB;
        break;
    case oopXor:
        Taken = InA != InB;
        break;
    default:
        return true;
    }
    // The distance only where the answer and the operands disagree: most
    // faces agree and spare the search, and most answers the filing.
    if (Taken == Held)
        return true;
    // The caller owns the grid, so one built at the first disagreement serves the remaining rings
    // of the same answer.
    if (!Edges)
        Edges.emplace(BothOf(FA.GetAllPoints(), FB.GetAllPoints()));
    return Edges->DistanceTo(P) <= FTolerance;
}

bool TOverlayFaceCheck::Agrees(TOverlayOperation Operation,
                               const TModelPointDynMatrix& Answer) const
{
    if (Answer.empty())
        return true;
    std::vector<std::optional<TModelPoint>> NearInside;
    NearInside.reserve(Answer.size());
    for (const TModelPointDynArray& Ring : Answer)
        NearInside.push_back(PointInsideRing(Ring));
    return Agrees(Operation, Answer, RingBandIndex(Answer, FaceCheckQueries(Answer)), NearInside);
}

bool TOverlayFaceCheck::Agrees(TOverlayOperation Operation, const TModelPointDynMatrix& Answer,
                               const RingBandIndex& Held,
                               std::span<const std::optional<TModelPoint>> NearInside) const
{
    if (Answer.empty())
        return true;
    // One test a ring of the answer.
    if (!Held.Usable())
        return false;
    std::optional<TEdgeGrid> Edges;
    // A ring without an inside point is skipped, not failed. Holes are tested too: under oopDif a
    // point in both operands gives Taken false, which agrees with Held false.
    for (const std::optional<TModelPoint>& Inside : NearInside)
        if (Inside && !PointAgrees(Operation, *Inside, Held.Contains(*Inside), Edges))
            return false;
    return true;
}

} // namespace ovl
