#pragma once
// The check of an overlay's answer face by face. The area identities hold
// when a face is traced on the wrong side of two near-coincident boundaries
// and a face of the same size is lost elsewhere; a face placed in the wrong
// answer shows when a point inside it is tested again against both
// operands. Points nearer an operand's boundary than the engines' tolerance
// say nothing (the answer may place them either way) and are passed.

#include "records/GeometryArrays.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/EdgeGrid.h"
#include "shapes/overlay/PolygonOverlay.h"
#include "shapes/overlay/RingBandIndex.h"

#include <cstddef>
#include <optional>
#include <span>

namespace ovl {

/// The operands of an overlay, to be placed against the faces of its
/// answers.
class TOverlayFaceCheck {
public:
    /// A and B: the operands, polygons read even-odd (finite coordinates),
    /// held by reference: both outlive the check; their point tests are
    /// their own, on the index each keeps (the overlay has asked them
    /// already). Precision: the engines' coincidence tolerance (model
    /// units).
    TOverlayFaceCheck(TShapeMultipart& A, TShapeMultipart& B, double Precision);

    /// Whether every ring of Answer (a valid ring set, as ValidRingSet
    /// checks) bounds a face that Operation (oopAnd, oopOr, oopDif, oopXor;
    /// the others pass) takes: a point just inside the ring, where the
    /// answer read even-odd holds it or not, lies in the operands as the
    /// operation asks, or within the tolerance of their boundaries.
    bool Agrees(TOverlayOperation Operation, const TModelPointDynMatrix& Answer) const;
    /// Agrees given the band index of Answer (any query count) and the
    /// point PointInsideRing(Ring) of each ring in order, which the caller
    /// has made for other tests of the same rings; FaceCheckQueries tests
    /// are asked of the index.
    bool Agrees(TOverlayOperation Operation, const TModelPointDynMatrix& Answer,
                const RingBandIndex& Held,
                std::span<const std::optional<TModelPoint>> NearInside) const;
    /// How many tests Agrees asks of the index of Answer.
    static std::size_t FaceCheckQueries(const TModelPointDynMatrix& Answer)
    {
        return Answer.size();
    }

private:
    /// Whether the point P of an answer, held by it or not (Held), is
    /// where Operation puts it. Edges: the operands' edges, filed on the
    /// first point that needs them.
    bool PointAgrees(TOverlayOperation Operation, const TModelPoint& P, bool Held,
                     std::optional<TEdgeGrid>& Edges) const;

    TShapeMultipart& FA;
    TShapeMultipart& FB;
    double FTolerance = 0;
};

} // namespace ovl
