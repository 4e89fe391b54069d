#pragma once
// Intersection, union and difference of polygons through a triangulated
// surface, the other operations through the overlay engine, and the
// winding buffer of a multipart.

#include "shapes/overlay/PolygonOverlay.h"
#include "shapes/overlay/PolygonTriangulation.h"

#include <memory>

namespace ovl {

/// The snapping digits the system's callers pass.
inline constexpr int DefaultNecessaryPrecision = -20;
inline constexpr int DefaultMinimalPrecision = -4;

/// Self and Polygon combined by Operation (oopAnd, oopOr, oopDif or oopXor)
/// through a triangulation from Factory, freed in every case. When either
/// operand is nullptr or Factory is empty, the answer is PolygonOverlay's.
/// A build that does not converge is retried snapping to 10^(NecessaryPrecision
/// + 1), + 2, ... up to 10^(MinimalPrecision + 1). The result is a new polygon
/// owned by the caller, its rings simple loops (outer clockwise, holes
/// counter-clockwise), or nullptr when the combination is empty; a build
/// that fails at the last snapping, fails otherwise, or leaves rings that
/// cross or touch themselves raises EShapeError SPolygonTriangulationFailed
/// (with the triangulation's message where it gave one).
std::unique_ptr<TShapeMultipart>
TriangulatedPolygonOverlay(TShapeMultipart* Self, TShapeMultipart* Polygon,
                           TOverlayOperation Operation, int NecessaryPrecision,
                           int MinimalPrecision, const TOverlayTriangulationFactory& Factory);

/// Self and Polygon combined by Operation (oopAnd, oopOr, oopDif or oopXor)
/// by the faster engine that can answer, in TriangulatedPolygonOverlay's
/// form (a plain polygon, nullptr when empty). With Factory empty or an
/// operand missing, PolygonOverlay's answer. Otherwise the overlay net
/// answers first (its answer checked by PolygonOverlay), the triangulation
/// from Factory only where the net refuses; the triangulation's answer is
/// checked the same way (ValidRingSet, TOverlayValidator), and where it fails
/// too the operation raises EShapeError SOverlayAnswerUnsure (or
/// SOverlayAnswerInvalid for rings that are no valid polygon). The snapping digits go to the
/// triangulation as in TriangulatedPolygonOverlay.
std::unique_ptr<TShapeMultipart> ChosenPolygonOverlay(TShapeMultipart* Self,
                                                      TShapeMultipart* Polygon,
                                                      TOverlayOperation Operation,
                                                      int NecessaryPrecision, int MinimalPrecision,
                                                      const TOverlayTriangulationFactory& Factory);

/// The three operations with the process's triangulation factory
/// (ChosenPolygonOverlay with OverlayTriangulationFactory()). Whether a
/// triangulation stands behind the net is the program's choice, made by what
/// it starts: its start-up registers one; a program that links no
/// triangulation, such as one that only draws clipped maps, keeps its
/// polygon operations on the net alone (and PolygonOverlay's result form).
std::unique_ptr<TShapeMultipart> PolygonAnd(TShapeMultipart* Self, TShapeMultipart* Polygon,
                                            int NecessaryPrecision = DefaultNecessaryPrecision,
                                            int MinimalPrecision = DefaultMinimalPrecision);
std::unique_ptr<TShapeMultipart> PolygonOr(TShapeMultipart* Self, TShapeMultipart* Polygon,
                                           int NecessaryPrecision = DefaultNecessaryPrecision,
                                           int MinimalPrecision = DefaultMinimalPrecision);
std::unique_ptr<TShapeMultipart> PolygonDif(TShapeMultipart* Self, TShapeMultipart* Polygon,
                                            int NecessaryPrecision = DefaultNecessaryPrecision,
                                            int MinimalPrecision = DefaultMinimalPrecision);

/// The buffer at Distance of Figure's parts (closed when it is a polygon)
/// with SegmentCount vertices a full circle; for a polygon the points
/// within Distance of it: the region of its CreateBufferOutline, by the net
/// in one pass and through the registered triangulation only where the net
/// fails (a missing buffer gives a copy of the polygon). nullptr for a
/// figure other than a polygon without a buffer. A polygon's buffer must
/// be a valid ring set (ValidRingSet), pass TBufferBandCheck and place the
/// points beside every edge of the polygon, of its outline and of itself
/// as the union of the polygon with the outline's winding region does
/// (TOverlayValidator); where neither engine's does, EShapeError
/// SOverlayAnswerUnsure.
std::unique_ptr<TShapeMultipart> MakeWindingBuffer(TShapeMultipart& Figure, double Distance,
                                                   int SegmentCount);

} // namespace ovl
