#pragma once
// Contour lines of a built model at given heights, the polygons between
// consecutive heights, labels and slope hachures where modifier lines cross
// the contours, and the same on the slope instead of the height. A level is
// traced half a grid unit above its grid height, so no contour passes through
// a node. The model is left as it was: triangle tags are only read, and the
// node heights that slopes stand in for are restored on every exit.

#include "records/GeometryArrays.h"
#include "records/GeometryTypes.h"
#include "shapes/render/Splines.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ovl {

class TShapeMultipart;
class TShapePolygon;
class TShapePolyline;
class TTriangulation;

/// Progress caption of the tracing.
inline constexpr const char* SBuildingIsolines = "Построение изолиний...";

/// A contour label or a slope hachure: where a modifier line crosses a
/// contour.
class TBergstrich {
public:
    TBergstrich() = default;
    TBergstrich(const TModelPoint& position, double rotation, int isolineLevel)
        : FPosition(position), FRotation(rotation), FIsolineLevel(isolineLevel)
    {
    }

    /// The crossing point, model units.
    const TModelPoint& Position() const { return FPosition; }
    /// Direction in radians, counter-clockwise from +X, as the modifier's
    /// crossing reports it.
    double Rotation() const { return FRotation; }
    /// Index into the levels array as returned (a band's upper level with
    /// bands).
    int IsolineLevel() const { return FIsolineLevel; }

private:
    TModelPoint FPosition{};
    double FRotation = 0;
    int FIsolineLevel = 0;
};

/// How contours are smoothed into Bezier chains; skLine keeps the traced
/// polylines.
struct TIsolineCurve {
    TCurveKind CurveKind = skLine;
    TEdgeCurvature Curvature = ecNull;
    /// Multiplies the tangents (1 leaves them as computed).
    double Tension = 1;
    TBSplineEdge BSplineEdge = beNone;
};

/// One figure per level or band (nullptr where there is none); owned.
using TIsolineList = std::vector<std::unique_ptr<TShapeMultipart>>;

/// Sorts ALevels ascending and drops repeated levels (equal within a relative
/// 1e-12, at least 1e-12). With MinMaxCheck it drops instead every level
/// that is not strictly inside the grid height range of the nodes, and of
/// levels that fall on one grid height keeps only the highest; without
/// nodes the levels stay sorted, unfiltered, and the answer is false. NaN
/// levels are dropped in both modes. True otherwise.
bool ValidateLevels(TTriangulation& Trn, TDoubleDynArray& ALevels, bool MinMaxCheck);

/// Traces the model's contours at ALevels, which are validated in place.
/// Isolines receives one polyline per level (one part per contour, higher
/// ground on the left; a closed contour ends with its first point again).
/// With BuildBands ALevels gains the lowest and highest node height at its
/// ends and Isolines one polygon per band between consecutive levels (rings
/// with the band on their right: outer rings clockwise, holes
/// counter-clockwise; a ring does not repeat its first point). Triangles
/// take part when visible, normal, not marked to skip isolines and, unless
/// IsolineTrianglesTag is -1, tagged with it. IsolineLabels and Bergstrichs
/// (may be nullptr) receive the crossings of the label and hachure
/// modifiers with the contours, each point once; SplinePrecision flattens
/// smoothed contours for that. A model without nodes leaves Isolines empty
/// and ALevels as it was. ETrnInternalError for an inconsistent model.
void BuildIsolines(TTriangulation& Trn, TDoubleDynArray& ALevels, TIsolineList& Isolines,
                   bool BuildBands, const TIsolineCurve& Curve,
                   std::vector<TBergstrich>* IsolineLabels, std::vector<TBergstrich>* Bergstrichs,
                   double SplinePrecision, std::int32_t IsolineTrianglesTag);

/// The contours of one level; nullptr when the level is dropped or nothing
/// crosses it.
std::unique_ptr<TShapePolyline> BuildIsoline(TTriangulation& Trn, double ALevel,
                                             const TIsolineCurve& Curve,
                                             std::int32_t IsolineTrianglesTag);

/// The band between two levels (in either order) clipped to the model's
/// height range; nullptr when it is empty: the levels fall on one grid
/// height or the interval lies wholly above or below the model.
std::unique_ptr<TShapePolygon> BuildIsoband(TTriangulation& Trn, double ALevel1, double ALevel2,
                                            const TIsolineCurve& Curve);

/// The surface above and below ALevel; one of them nullptr when ALevel lies
/// outside the model's height range (Below gets the whole surface for a
/// level above it, Above for one below it).
void BuildIsobandsAboveBelow(TTriangulation& Trn, double ALevel,
                             std::unique_ptr<TShapePolygon>& Above,
                             std::unique_ptr<TShapePolygon>& Below, const TIsolineCurve& Curve);

/// BuildIsolines on the slope (in SlopeMode, up to pi/2, 90, 1000 or 10000)
/// at the node normals instead of the height; node heights and the height
/// mapping are restored afterwards, also on errors.
void BuildIsoslopes(TTriangulation& Trn, TDoubleDynArray& ASlopes, TIsolineList& Isoslopes,
                    TSlopeMode SlopeMode, bool BuildBands, const TIsolineCurve& Curve);

} // namespace ovl
