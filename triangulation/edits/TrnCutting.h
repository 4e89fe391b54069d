#pragma once
// Sub-models and new outlines of a built model: copies cut to a rectangle or
// to polygons, the areas of the surface inside polygons, and the insertion
// of one boundary polygon into the model. A cut shares the grid mapping of
// its source, so grid coordinates of both denote the same points; the
// source's node, rib and triangle tags are scratch during a cut.

#include "figures/UndoTypes.h"
#include "records/RectRecords.h"

#include <functional>
#include <memory>
#include <span>

namespace ovl {

class TShapeMultipart;
class TTriangulation;

/// Makes the empty triangulation a cut is written into (the caller's class);
/// an empty function makes a plain TTriangulation.
using TTriangulationClass = std::function<std::unique_ptr<TTriangulation>()>;

/// Messages of the cuts.
inline constexpr const char* STrnCutEmptyModel = "Вырезать нечего, т.к. триангуляция пуста";
inline constexpr const char* STrnCutEmptyRect = "Прямоугольник для вырезания пуст";
inline constexpr const char* STrnCutNoPolygons =
    "Множество полигонов для вырезки подтриангуляции не задано";
/// Progress captions of the cuts.
inline constexpr const char* STrnCutCopying = "Выделение части триангуляции...";
inline constexpr const char* STrnCutAnalysis = "Анализ триангуляции...";
/// Undo caption of IncrementalAddBoundary.
inline constexpr TResStringRec STrnIncrementalAddArea{"Инкрементное добавление региона"};

/// A new model of ResultClass on Trn's grid holding copies of the live
/// triangles that touch Rect (a corner within 1e-7 of it, an edge crossing
/// a side, or Rect within the triangle), with their corners (position,
/// height, kind, id), hard ribs, looks and the neighbour links
/// among them; built, with a search cache. With CloseHull the copy's outline
/// is then closed to a convex one (CloseToConvexHull). nullptr when no
/// triangle touches Rect. Exception STrnCutEmptyModel when Trn has no
/// triangles, STrnCutEmptyRect when Rect's left lies right of its right or
/// its bottom above its top.
std::unique_ptr<TTriangulation> CopyTrianglesInRect(TTriangulation& Trn, const TModelRect& Rect,
                                                    const TTriangulationClass& ResultClass,
                                                    bool CloseHull);
/// Fills every dent of the model's outlines (and every hole in it) with
/// hidden triangles of kind trkExternal, linked to their neighbours and
/// taking over the hard ribs of the edges they rest on, until no three
/// consecutive outline nodes turn inwards around an empty triangle. Pieces
/// that meet at a node or not at all are joined along the convex hull
/// first, so the model ends with a convex outline; only a piece that lies
/// in a dent or hole of another, off the hull, stays apart.
void CloseToConvexHull(TTriangulation& Trn);

/// A new model of ResultClass with the visible surface of Trn inside the
/// union of Polygons (nullptr entries are skipped; the polygons' own holes
/// stay out), its triangles of the kinds of Trn's triangles at the same
/// place; the owner frees it. nullptr when the model or the polygons have
/// no bounds, when no triangle lies near the polygons, or when no polygon
/// meets the surface. ETrnException STrnCutNoPolygons for an empty list;
/// what the cut's build raises passes on.
std::unique_ptr<TTriangulation> CutByPolygons(TTriangulation& Trn,
                                              std::span<TShapeMultipart* const> Polygons,
                                              const TTriangulationClass& ResultClass);
/// CutByPolygons with the one polygon.
std::unique_ptr<TTriangulation> CutByPolygon(TTriangulation& Trn, TShapeMultipart* Polygon,
                                             const TTriangulationClass& ResultClass);
/// CutByPolygons with the rectangle's four corners; STrnCutEmptyModel and
/// STrnCutEmptyRect as CopyTrianglesInRect, before anything happens.
std::unique_ptr<TTriangulation> CutByRect(TTriangulation& Trn, const TModelRect& Rect,
                                          const TTriangulationClass& ResultClass);

/// Plan (ASquare) and surface (ASpaceSquare, heights not stretched) areas in
/// model units of the visible normal and flat triangles of Trn inside the
/// polygons; false, both 0, when no such triangle is there.
bool PolygonsSquare(TTriangulation& Trn, std::span<TShapeMultipart* const> Polygons,
                    double& ASquare, double& ASpaceSquare);
/// PolygonsSquare with the one polygon.
bool PolygonSquare(TTriangulation& Trn, TShapeMultipart* Polygon, double& ASquare,
                   double& ASpaceSquare);

/// Builds Polygon, clipped to the model's bounds, into the model as a
/// boundary region (heights of the surface, cutting the triangles it
/// crosses), so that the model outside it becomes external; the region
/// does not join the input. One undo step STrnIncrementalAddArea restores
/// the model as it was. Nothing for nullptr or a polygon wholly outside
/// the bounds.
void IncrementalAddBoundary(TTriangulation& Trn, TShapeMultipart* Polygon);

} // namespace ovl
