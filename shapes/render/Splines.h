#pragma once
// Cubic Bezier forms of multipart shapes: a smoothed curve through or near
// the vertices of each part, or the straight segments re-expressed as
// Bezier chains. A chain is point 0, then three points per segment (two
// inner control points and the segment's end).

#include <array>
#include <memory>

namespace ovl {

class TShapeMultipart;

/// How the curve runs between the vertices: skLine keeps the chords,
/// skSimple .. skNormalV pass through the vertices with tangents of their
/// kind, skBSpline passes near them, skCatmullRom through them.
enum TCurveKind {
    skLine,
    skSimple,
    skHordaA,
    skHordaB,
    skHordaV,
    skNormalA,
    skNormalB,
    skNormalV,
    skBSpline,
    skCatmullRom,
};

/// The bend at an open end of skLine .. skNormalV: ecNull none (zero
/// second derivative), ecConstant as much as the neighbouring segment.
enum TEdgeCurvature { ecNull, ecConstant };

/// How skBSpline and skCatmullRom treat the ends of an open part: beNone
/// leaves them out, beTangent reaches them, bePoint reaches them with the
/// curve's end at the end vertex.
enum TBSplineEdge { beNone, beTangent, bePoint };

/// Display names of the curve kinds, indexed by TCurveKind.
inline constexpr std::array<const char*, 10> SCurveKindNames = {
    "Прямая",
    "Простейший сплайн",
    "Сплайн с нормированием производной по длине хорды вида А",
    "Сплайн с нормированием производной по длине хорды вида Б",
    "Сплайн с нормированием производной по длине хорды вида В",
    "Сплайн с нормированием производной на сегменте вида А",
    "Сплайн с нормированием производной на сегменте вида Б",
    "Сплайн с нормированием производной на сегменте вида В",
    "Сглаживающий кубический B-сплайн",
    "Интерполяционный кубический сплайн Кэтмулла-Рома",
};

/// The display name of Kind.
const char* CurveKindName(TCurveKind Kind);

/// The figure smoothed into Bezier chains, one per part, as a new free
/// figure the caller owns.
///
/// skBSpline and skCatmullRom: a new multipart of the figure's shape code
/// with points only (measures and heights 0); a polygon's parts are closed
/// (3n + 1 points), an open part follows BSplineEdge (3n - 8, 3n - 2 or
/// 3n + 4 points for n >= 4). Curvature, ForceClosed and Tension do not
/// apply.
///
/// skLine .. skNormalV: a figure of the same class and poly type; parts are
/// closed for a polygon or with ForceClosed (3n + 1 points, else 3n - 2);
/// the tangents are scaled by Tension (1 leaves them as computed); a
/// segment whose tangents cannot be computed (coincident vertices) stays
/// straight. Inner control points take the measure and height of their
/// segment's nearer end. A part without points raises EShapeError
/// SShapeBadPointIndex.
///
/// Deviation (may be nullptr) receives the largest excursion of a
/// segment's control point beyond the box of its ends, in model units (0
/// when there is nothing to measure).
std::unique_ptr<TShapeMultipart> CurveToBeziers(const TShapeMultipart& Figure, TCurveKind Kind,
                                                TEdgeCurvature Curvature, bool ForceClosed,
                                                double* Deviation, TBSplineEdge BSplineEdge,
                                                double Tension);

/// The straight Bezier form of the figure as a new free figure of the same
/// class and poly type: a polygon's part of n points gets 3n points (the
/// chain returns to point 0 implicitly), a polyline's 3n - 2; empty parts
/// stay empty. Inner control points lie at the thirds of their segment,
/// measures and heights interpolated likewise. A figure of at most one
/// point comes back as a plain copy.
std::unique_ptr<TShapeMultipart> FigureToBeziers(const TShapeMultipart& Figure);

} // namespace ovl
