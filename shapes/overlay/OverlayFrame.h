#pragma once
// The frame the planar engines work in. Their arithmetic holds for figures
// of ordinary size near the origin: squared lengths overflow from about
// 1e154 and underflow below 1e-154, and far from the origin (1e13 and more
// against a figure of a few hundred units) the rounding of the coordinates
// swallows the figure's own detail. The frame moves the figures by an
// origin in their middle (exact: a coordinate and an origin that close
// subtract without rounding) and scales them by a power of two (exact) so
// that their extent comes near 1; the answer is moved back, and where that
// rounds its new points, it is checked and refused rather than given with
// rings that cross.

#include "records/GeometryArrays.h"

#include <memory>

namespace ovl {

class TShapeMultipart;

/// Message: an answer of the overlay cannot be written in coordinates so
/// large or so far out without its rings crossing.
inline constexpr const char* SOverlayBeyondPrecision =
    "Результат операции не может быть представлен в координатах такой величины "
    "без самопересечений";

/// The local frame of a set of figures: model point P is (P - Origin) * 2^Exponent
/// there.
class TOverlayFrame {
public:
    /// The frame of the figures within Bounds (finite coordinates).
    explicit TOverlayFrame(const TModelRect& Bounds);

    /// True when the engines work on the figures as they stand: within
    /// Bounds their arithmetic holds, and nothing is moved.
    bool Identity() const { return FIdentity; }
    /// A model length (a distance, a precision) in the frame.
    double ToLocalLength(double Length) const;
    /// The spacing of the doubles at the largest model coordinate of the
    /// frame's bounds, as a length in the frame: finer detail than that
    /// the model points cannot carry.
    double LocalResolution() const;
    /// Model points in the frame.
    TModelPointDynMatrix ToLocal(const TModelPointDynMatrix& Parts) const;
    /// A copy of Figure (of its class, with its heights and measures) in the
    /// frame; the caller owns it.
    std::unique_ptr<TShapeMultipart> ToLocal(const TShapeMultipart& Figure) const;
    /// Moves Figure (a polygon in the frame, may be nullptr) back to model
    /// coordinates. Raises EShapeError SOverlayBeyondPrecision when a point
    /// leaves the doubles or the rounding of the new points makes a ring
    /// change its direction or cross a ring.
    void FromLocal(TShapeMultipart* Figure) const;

private:
    TModelPoint FOrigin{0, 0};
    int FExponent = 0;
    double FResolution = 0;
    bool FIdentity = true;
};

} // namespace ovl
