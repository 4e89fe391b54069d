#pragma once
// Boolean operations between two polygons on the geometric net: both
// boundaries are poured into one planar net, each piece of boundary is kept
// or dropped by where it lies against the other polygon, and the kept pieces
// are traced into the rings of a new polygon.

#include "records/GeometryArrays.h"

#include <memory>
#include <optional>

namespace ovl {

class TShapeMultipart;

/// Message: an operand of a polygon operation is not a polygon.
inline constexpr const char* SShapeOnlyForPolygons =
    "Данная операция может быть применена только для полигонов";

/// Message: a vertex of an operand has no position (a coordinate that is not
/// a finite number), so it cannot be placed among the others.
inline constexpr const char* SShapeNoPosition = "Вершина фигуры не имеет координат";

/// The operation of PolygonOverlay.
enum TOverlayOperation : int {
    oopAnd,      ///< intersection
    oopOr,       ///< union
    oopDif,      ///< the first polygon minus the second
    oopXor,      ///< symmetric difference
    oopFragment, ///< the symmetric difference's parts followed by the intersection's
};

/// The overlay of polygons A and B (each may be nullptr; a present one must
/// be of base shape type 5, else EShapeError SShapeOnlyForPolygons, and have
/// finite coordinates, else EShapeError SShapeNoPosition, before anything is
/// built). The result is a new polygon owned by the caller, or
/// nullptr (see the operations: an intersection with a missing operand, a
/// difference from a missing one, an operation value outside the enum). It
/// has A's shape type when A and B share it, else it is a plain polygon
/// (code 5), and keeps heights and measures where that class carries them;
/// a missing operand gives a copy of the other one of its own class. Outer
/// rings run clockwise (Y up), holes counter-clockwise. Precision is the
/// coincidence tolerance in model units; 0 or less takes 1e-9 of the larger
/// side of both bounds, but no finer than a few steps of the doubles at the
/// operands' coordinates. Disjoint polygons intersect in a polygon of no
/// parts. Rings of both operands are read even-odd (a ring that crosses
/// itself, a pinch, a ring of no area). Every answer of the four set
/// operations, short cuts included, must be a valid ring set
/// (ValidRingSet) that places the points beside every edge of both
/// operands and of itself as the operation does (TOverlayValidator),
/// judged at the first precision: one that fails is made again at finer
/// precisions (crossings placed as they fall), then at coarser ones
/// (nearly coincident nodes merged, up to a millionth of the extent), and
/// EShapeError SOverlayAnswerUnsure (SOverlayAnswerInvalid where no answer
/// was a valid ring set; EGeomNetNoProgress, an EShapeError, where no net
/// could place its crossings) is raised when none passes.
/// The precision is an argument, not a process-wide setting: callers on
/// other threads or at other scales keep their own.
std::unique_ptr<TShapeMultipart> PolygonOverlay(TShapeMultipart* A, TShapeMultipart* B,
                                                TOverlayOperation Operation, double Precision = 0);

/// The region of Outline's rings read with the non-zero winding rule (a
/// point is inside when the rings wind round it at all), as a new plain
/// polygon whose outer rings run clockwise and holes counter-clockwise; a
/// polygon of no parts when nothing is inside. Precision, the refusal of
/// vertices without a position and the check of the answer (against the
/// winding region) as for PolygonOverlay.
std::unique_ptr<TShapeMultipart> WindingPolygon(const TShapeMultipart& Outline,
                                                double Precision = 0);

/// The rings of WindingPolygon for the outline rings Rings, all within
/// Bounds, at the default precision, traced straight from them where the
/// engines take them as they stand and their arrangement can be traced;
/// std::nullopt otherwise (WindingPolygon answers for those).
std::optional<TModelPointDynMatrix> TracedWindingRings(const TModelPointDynMatrix& Rings,
                                                       const TModelRect& Bounds);

/// The union of WindingPolygon(Outline) with Polygon (of base shape type 5,
/// else EShapeError SShapeOnlyForPolygons; vertices without a position are
/// refused as by PolygonOverlay) in one pass, as a new plain
/// polygon: outer rings clockwise, holes counter-clockwise. Precision as for
/// PolygonOverlay, over the bounds of both.
std::unique_ptr<TShapeMultipart> WindingUnion(const TShapeMultipart& Outline,
                                              TShapeMultipart& Polygon, double Precision = 0);

} // namespace ovl
