#include "base/packs/ModelPointPack.h"

#include "records/Tolerance.h"

#include <cmath>
#include <limits>

namespace ovl {

namespace {

// Total order of doubles: NaN after every number and equal to NaN.
int CompareCoordinate(double A, double B)
{
    const bool NanA = std::isnan(A);
    const bool NanB = std::isnan(B);
    if (NanA || NanB)
        return NanA - NanB;
    return (A > B) - (A < B);
}

// A distance beyond which SameDouble never holds for V: twice the tolerance,
// so that rounding the ends of the search window cannot make it narrower than
// the rounded difference SameDouble compares.
double ToleranceAround(double V)
{
    return 2 * std::fmax(std::fabs(V) * GeometryEpsilon, GeometryEpsilon);
}

} // namespace

TModelPointPack::TModelPointPack(bool AStrongCompare, bool AStoreObjects, bool AOwnsObjects)
    : TPack(AStoreObjects, AOwnsObjects), FStrongCompare(AStrongCompare)
{
}

int TModelPointPack::CompareItems(const TModelPoint& A, const TModelPoint& B) const
{
    const int C = CompareCoordinate(A.X, B.X);
    return C != 0 ? C : CompareCoordinate(A.Y, B.Y);
}

bool TModelPointPack::SameItems(const TModelPoint& A, const TModelPoint& B) const
{
    if (FStrongCompare)
        return CompareItems(A, B) == 0;
    return SameDouble(A.X, B.X) && SameDouble(A.Y, B.Y);
}

double TModelPointPack::ValueDistance(const void* A, const void* B) const
{
    const TModelPoint PA = Load(A);
    const TModelPoint PB = Load(B);
    return std::hypot(PA.X - PB.X, PA.Y - PB.Y);
}

TPackNode TModelPointPack::FindEqualNode(const void* Value) const
{
    TPackNode Exact = TPack::FindEqualNode(Value);
    if (FStrongCompare || Exact)
        return Exact;
    const TModelPoint P = Load(Value);
    if (!std::isfinite(P.X) || !std::isfinite(P.Y))
        return nullptr; // SameDouble never holds for them
    const double XHigh = P.X + ToleranceAround(P.X);
    const double YLow = P.Y - ToleranceAround(P.Y);
    const double YHigh = P.Y + ToleranceAround(P.Y);
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // Points whose X lies within tolerance form one run of the order; within
    // it, each distinct X holds its points sorted by Y. Visit each X once and
    // look only at the Y window.
    const TModelPoint Start{P.X - ToleranceAround(P.X), -HUGE_VAL};
    for (TPackNode N = LowerBound(&Start); N;) {
        const double X = NodeValue(N).X;
        if (!(X <= XHigh))
            break;
        const TModelPoint Window{X, YLow};
        for (TPackNode M = LowerBound(&Window); M; M = NextNode(M)) {
            const TModelPoint Q = NodeValue(M);
            if (Q.X != X || !(Q.Y <= YHigh))
                break;
            if (SameDouble(Q.X, P.X) && SameDouble(Q.Y, P.Y))
                return M;
        }
        const TModelPoint AfterX{X, NaN}; // NaN sorts after every Y
        N = UpperBound(&AfterX);
    }
    return nullptr;
}

} // namespace ovl
