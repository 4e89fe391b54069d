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

/// Self and Polygon combined by Operation (oopAnd, oopOr or oopDif) through
/// a triangulation from Factory, freed in every case. When either operand
/// is nullptr or Factory is empty, the answer is PolygonOverlay's. A build
/// that does not converge is retried snapping to 10^(NecessaryPrecision +
/// 1), + 2, ... up to 10^(MinimalPrecision + 1). The result is a new polygon
/// owned by the caller, or nullptr when the combination is empty; a build
/// that fails at the last snapping, or fails otherwise, raises EShapeError
/// SPolygonTriangulationFailed with the triangulation's message.
std::unique_ptr<TShapeMultipart>
TriangulatedPolygonOverlay(TShapeMultipart* Self, TShapeMultipart* Polygon,
                           TOverlayOperation Operation, int NecessaryPrecision,
                           int MinimalPrecision, const TOverlayTriangulationFactory& Factory);

/// The three operations with the process's triangulation factory
/// (TriangulatedPolygonOverlay with OverlayTriangulationFactory()). Which
/// engine answers is the program's choice, made by what it starts: the
/// triangulation where its start-up registered one, PolygonOverlay's net
/// while none is registered (a program that links no triangulation, such
/// as one that only draws clipped maps, keeps its polygon operations).
/// OverlayTriangulationFactory() tells which engine a call will take.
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
/// with SegmentCount vertices a full circle; for a polygon united with the
/// polygon itself through PolygonOr (a missing buffer gives a copy of the
/// polygon). nullptr for a figure other than a polygon without a buffer.
std::unique_ptr<TShapeMultipart> MakeWindingBuffer(TShapeMultipart& Figure, double Distance,
                                                   int SegmentCount);

} // namespace ovl
