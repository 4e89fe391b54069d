#pragma once
// The check of an overlay's answer by areas. An answer can be wrong in ways
// that leave every ring closed and oriented (a piece of boundary taken on
// the wrong side of a near-coincident one): what gives it away is the area.
// The intersection and the union of the same operands, or the difference
// and the intersection, must add up to what the operands hold; each lies
// between the bounds the operands set. Both answers come from one engine,
// so that an engine failing on the pair fails the sum.

#include "records/GeometryArrays.h"
#include "shapes/overlay/PolygonOverlay.h"

namespace ovl {

class TShapeMultipart;

/// Message: the engines' answers to a polygon operation contradict the
/// areas of the operands, so no answer is given.
inline constexpr const char* SOverlayAnswerUnsure =
    "Не удалось выполнить операцию над полигонами: результат не согласуется с площадями "
    "исходных полигонов";

/// Whether Ring encloses some area: three of its points not on one line
/// (exact signs); a ring of fewer than three distinct points does not.
bool RingHasArea(const TModelPointDynArray& Ring);

/// The operation whose answer checks Operation's (oopAnd, oopOr, oopDif,
/// oopXor): the union for the intersection, the intersection for the others.
TOverlayOperation CounterpartOperation(TOverlayOperation Operation);

/// Whether Buffer (outer rings clockwise) can be the buffer of Figure at
/// Distance (> 0) whose round joins have SegmentCount vertices a full
/// circle: it holds at least Figure widened by the joins' inner radius r,
/// whose area is no less than (sqrt(area) + sqrt(pi) r)^2 (the
/// Brunn-Minkowski inequality), less the tolerance Precision (the engines'
/// coincidence tolerance) makes along both outlines.
bool BufferAreaAgrees(const TShapeMultipart& Figure, double Distance, int SegmentCount,
                      double Precision, const TShapeMultipart& Buffer);

/// The areas of two operands of an overlay and the tolerance their answers
/// are held to.
class TOverlayAreaCheck {
public:
    /// A and B (polygons with finite coordinates) read even-odd, as the
    /// engines read them; Precision is the engines' coincidence tolerance
    /// in the operands' units (a boundary may move by that much).
    TOverlayAreaCheck(const TShapeMultipart& A, const TShapeMultipart& B, double Precision);

    /// Whether Answer (nullptr or a polygon of outer rings clockwise, holes
    /// counter-clockwise) can be A Operation B while Counterpart is A
    /// CounterpartOperation(Operation) B: the bounds of both, and their sum,
    /// within the tolerance. Operations other than the four pass.
    bool Agrees(TOverlayOperation Operation, const TShapeMultipart* Answer,
                const TShapeMultipart* Counterpart) const;

    /// Agrees for the areas of the answer and of the counterpart
    /// answer (outer rings clockwise positive), as AnswerArea gives them.
    bool Agrees(TOverlayOperation Operation, double AnswerArea, double CounterpartArea) const;

    /// The area of an answer's rings: outer rings clockwise positive,
    /// holes counter-clockwise negative; rings of fewer than three points
    /// add nothing.
    static double AnswerArea(const TModelPointDynMatrix& Rings);

    /// The even-odd area of Polygon's rings, whichever way each runs.
    static double EvenOddArea(const TShapeMultipart& Polygon);

private:
    /// Whether Area lies in [Low, High] widened by the tolerance.
    bool Between(double Area, double Low, double High) const;

    double FA = 0;
    double FB = 0;
    double FTolerance = 0;
};

} // namespace ovl
