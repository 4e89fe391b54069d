#include "shapes/overlay/OverlayValidator.h"

#include "shapes/overlay/EdgeGrid.h"

#include <cmath>
#include <utility>

namespace ovl {
namespace {

// A test point lies this many tolerances off its edge's midpoint: past the
// band within which a boundary may have moved, so that an answer right
// within the tolerance places it as its operands do.
constexpr double OffsetTolerances = 6;
// Points nearer a boundary than this many tolerances say nothing: the
// answer may place them either way.
constexpr double FuzzyTolerances = 2;

std::size_t EdgeCount(const TModelPointDynMatrix& Rings)
{
    std::size_t Count = 0;
    for (const TModelPointDynArray& Ring : Rings)
        if (Ring.size() >= 3)
            Count += Ring.size();
    return Count;
}

/// Calls Visit with the two test points of every edge of Rings (rings of
/// fewer than three points and edges of no length have none).
template <typename TVisit>
bool ForEachTestPoint(const TModelPointDynMatrix& Rings, double Offset, TVisit&& Visit)
{
    for (const TModelPointDynArray& Ring : Rings) {
        const std::size_t n = Ring.size();
        if (n < 3)
            continue;
        for (std::size_t i = 0; i < n; ++i) {
            const TModelPoint& P = Ring[i];
            const TModelPoint& Q = Ring[i + 1 < n ? i + 1 : 0];
            const double DX = Q.X - P.X, DY = Q.Y - P.Y;
            const double Length = std::hypot(DX, DY);
            if (!(Length > 0))
                continue;
            const TModelPoint M{P.X + DX / 2, P.Y + DY / 2};
            const double NX = -DY / Length * Offset, NY = DX / Length * Offset;
            if (!Visit(TModelPoint{M.X + NX, M.Y + NY}) || !Visit(TModelPoint{M.X - NX, M.Y - NY}))
                return false;
        }
    }
    return true;
}

} // namespace

bool OperationTakes(TOverlayOperation Operation, bool InA, bool InB)
{
    switch (Operation) {
    case oopAnd:
        return InA && InB;
    case oopOr:
        return InA || InB;
    case oopDif:
        return InA && !InB;
    case oopXor:
        return InA != InB;
    default:
        return false;
    }
}

TOverlayValidator::TOverlayValidator(TOverlayOperand A, TOverlayOperand B, double Tolerance)
    : FA(A), FB(B), FTolerance(FuzzyTolerances * Tolerance), FOffset(OffsetTolerances * Tolerance),
      FIndexA(A.Rings, 2 * (EdgeCount(A.Rings) + EdgeCount(B.Rings))),
      FIndexB(B.Rings, 2 * (EdgeCount(A.Rings) + EdgeCount(B.Rings)))
{
    FOperandPoints.reserve(2 * (EdgeCount(A.Rings) + EdgeCount(B.Rings)));
    for (const TModelPointDynMatrix* Rings : {&FA.Rings, &FB.Rings})
        ForEachTestPoint(*Rings, FOffset, [this](const TModelPoint& P) {
            FOperandPoints.push_back({P, Holds(FIndexA, FA.Rule, P), Holds(FIndexB, FB.Rule, P)});
            return true;
        });
}

bool TOverlayValidator::Holds(const RingBandIndex& Index, TRingRule Rule, const TModelPoint& P)
{
    return Rule == TRingRule::EvenOdd ? Index.Contains(P) : Index.Winding(P) != 0;
}

bool TOverlayValidator::NearBoundary(const TModelPoint& P, const TModelPointDynMatrix& Answer,
                                     std::optional<TEdgeGrid>& Edges) const
{
    // Filed on the first point that disagrees: a right answer has none, or a
    // few where boundaries lie closer than the offset.
    if (!Edges) {
        TModelPointDynMatrix All = FA.Rings;
        All.insert(All.end(), FB.Rings.begin(), FB.Rings.end());
        All.insert(All.end(), Answer.begin(), Answer.end());
        Edges.emplace(All);
    }
    return Edges->DistanceTo(P) <= FTolerance;
}

std::optional<TModelPoint> TOverlayValidator::Disagreement(TOverlayOperation Operation,
                                                           const TModelPointDynMatrix& Answer) const
{
    if (Operation < oopAnd || Operation > oopXor)
        return std::nullopt;
    const std::size_t Queries = FOperandPoints.size() + 2 * EdgeCount(Answer);
    const RingBandIndex Held(Answer, Queries);
    std::optional<TModelPoint> Found;
    std::optional<TEdgeGrid> Edges;
    const auto Check = [&](const TModelPoint& P, bool InA, bool InB) {
        if (OperationTakes(Operation, InA, InB) == Held.Contains(P) ||
            NearBoundary(P, Answer, Edges))
            return true;
        Found = P;
        return false;
    };
    for (const TPlaced& Point : FOperandPoints)
        if (!Check(Point.P, Point.InA, Point.InB))
            return Found;
    ForEachTestPoint(Answer, FOffset, [&](const TModelPoint& P) {
        return Check(P, Holds(FIndexA, FA.Rule, P), Holds(FIndexB, FB.Rule, P));
    });
    return Found;
}

} // namespace ovl
