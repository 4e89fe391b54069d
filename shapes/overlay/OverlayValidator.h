#pragma once
// The check of an overlay's answer at points just beside every edge. An
// answer can be wrong where it is small against its operands (a sliver
// lost, an answer empty where slivers are due), which no sum of areas and
// no point per ring sees: every edge of both operands and of the answer
// gets a test point on each side, a few tolerances off its midpoint, and
// each is located exactly in both operands and in the answer. The answer
// must hold it exactly when the operation of the operands' locations does,
// unless it lies within the tolerance of a boundary, where the engines may
// place it either way.

#include "records/GeometryArrays.h"
#include "shapes/overlay/EdgeGrid.h"
#include "shapes/overlay/PolygonOverlay.h"
#include "shapes/overlay/RingBandIndex.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace ovl {

/// How the rings of an operand bound its region.
enum class TRingRule {
    EvenOdd, ///< a point is inside when an odd number of rings go round it
    NonZero, ///< a point is inside when the rings wind round it at all
};

/// An operand of a checked overlay: rings (parts of fewer than three points
/// bound nothing) read by Rule. Holds a reference: the rings outlive it.
struct TOverlayOperand {
    const TModelPointDynMatrix& Rings;
    TRingRule Rule = TRingRule::EvenOdd;
};

/// The operands of an overlay, to be checked against its answers.
class TOverlayValidator {
public:
    /// A and B: the operands, held by reference (they outlive the
    /// validator; finite coordinates). Tolerance: how far the engines may
    /// move a boundary (model units, > 0): the coincidence tolerance of the
    /// first precision asked for, whatever precision answered.
    TOverlayValidator(TOverlayOperand A, TOverlayOperand B, double Tolerance);

    /// The first test point at which Answer (rings read even-odd) is not A
    /// Operation B (oopAnd, oopOr, oopDif, oopXor; the others have no
    /// point that fails); std::nullopt when every point agrees.
    std::optional<TModelPoint> Disagreement(TOverlayOperation Operation,
                                            const TModelPointDynMatrix& Answer) const;

    /// Whether Answer is A Operation B at every test point.
    bool Agrees(TOverlayOperation Operation, const TModelPointDynMatrix& Answer) const
    {
        return !Disagreement(Operation, Answer);
    }

    /// How far beside an edge its test points lie (model units).
    double Offset() const { return FOffset; }

private:
    /// A test point of an operand's edge and where it lies in both.
    struct TPlaced {
        TModelPoint P;
        bool InA = false;
        bool InB = false;
    };
    /// Whether Index (of rings read by Rule) holds P.
    static bool Holds(const RingBandIndex& Index, TRingRule Rule, const TModelPoint& P);
    /// Whether P lies within the tolerance of a boundary of the operands
    /// or of Answer, whose edges Edges files with the operands' when empty.
    bool NearBoundary(const TModelPoint& P, const TModelPointDynMatrix& Answer,
                      std::optional<TEdgeGrid>& Edges) const;

    TOverlayOperand FA;
    TOverlayOperand FB;
    double FTolerance = 0;
    double FOffset = 0;
    RingBandIndex FIndexA;
    RingBandIndex FIndexB;
    /// The test points of both operands' edges, located once for every
    /// answer checked.
    std::vector<TPlaced> FOperandPoints;
};

/// Whether Operation takes a point of locations InA, InB.
bool OperationTakes(TOverlayOperation Operation, bool InA, bool InB);

} // namespace ovl
