#include "shapes/overlay/OverlayFaceCheck.h"

#include "shapes/overlay/OverlayValidity.h"

#include <optional>

namespace ovl {
namespace {

TModelPointDynMatrix BothOf(const TModelPointDynMatrix& A, const TModelPointDynMatrix& B)
{
    TModelPointDynMatrix Both = A;
    Both.insert(Both.end(), B.begin(), B.end());
    return Both;
}

} // namespace

TOverlayFaceCheck::TOverlayFaceCheck(const TModelPointDynMatrix& A, const TModelPointDynMatrix& B,
                                     double Precision)
    : FInA(A), FInB(B), FEdges(BothOf(A, B)), FTolerance(4 * Precision)
{
}

bool TOverlayFaceCheck::PointAgrees(TOverlayOperation Operation, const TModelPoint& P,
                                    bool Held) const
{
    const bool InA = FInA.Usable() && FInA.Contains(P);
    const bool InB = FInB.Usable() && FInB.Contains(P);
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
    // faces agree and spare the search.
    return Taken == Held || FEdges.DistanceTo(P) <= FTolerance;
}

bool TOverlayFaceCheck::Agrees(TOverlayOperation Operation,
                               const TModelPointDynMatrix& Answer) const
{
    if (Answer.empty())
        return true;
    const RingBandIndex Held(Answer);
    if (!Held.Usable())
        return false;
    for (const TModelPointDynArray& Ring : Answer) {
        const std::optional<TModelPoint> Inside = PointInsideRing(Ring);
        if (Inside && !PointAgrees(Operation, *Inside, Held.Contains(*Inside)))
            return false;
    }
    return true;
}

} // namespace ovl
