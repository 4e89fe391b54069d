#pragma once
// Zone analyses of a built model, each answering polygons: zones of one slope
// direction, the parts of the surface an observer sees and does not see, and
// the Voronoi cell of every node. The first two classify the triangles and
// take the outlines of the classes; the cells join the circumcentres of each
// node's fan. The triangles' and nodes' tags are as before afterwards.

#include "records/GeometryArrays.h"
#include "records/GeometryTypes.h"
#include "triangulation/analyses/TrnOutlines.h"

#include <vector>

namespace ovl {

class TTriangulation;

/// Progress captions of the zone analyses.
inline constexpr const char* STrnIsoexposProgress = "Построение экспозиций склонов...";
inline constexpr const char* STrnVisibilitiesProgress = "Расчет зон видимости...";
inline constexpr const char* STrnVoronoiProgress = "Построение диаграмм Вороного...";
/// Raised by ExtractVoronoi for a model with hard ribs.
inline constexpr const char* STrnVoronoiHardRibs =
    "В триангуляции присутствуют структурные ребра\r(из-за наличия структурных линий или "
    "регионов).\rПоэтому диаграммы Вороного построить нельзя.";

/// Zones of slope direction. ExpoDelimiters (degrees) come back brought into
/// [0, 360) and sorted. Isoexpos is replaced by one polygon per class (an
/// empty one for a class without triangles): entry 0 the flat and gentle
/// triangles (all corners of one height, or a slope not above MinSlope in
/// MinSlopeMode), then with two or more delimiters one entry per sector,
/// the first from the last delimiter across 0 to the first one, the others
/// between consecutive delimiters; with fewer delimiters entry 1 holds every
/// sloped triangle. Only visible normal and flat triangles count.
void BuildIsoexpos(TTriangulation& Trn, TDoubleDynArray& ExpoDelimiters,
                   TOutlinePolygonList& Isoexpos, double MinSlope, TSlopeMode MinSlopeMode);

/// Visibility zones of an observer at APos (model units; its Z above the
/// ground there with ZOverSurface, else absolute). Each given list (nullptr
/// for none) is emptied. With both area lists, the visible surface triangles
/// are those whose centroid the sight line from the observer reaches over
/// the surface; the outlines of the visible ones go to VisibleAreas, of the
/// others to UnvisibleAreas. An observer below the ground sees nothing.
/// VisibleLines and UnvisibleLines are only emptied. Errors of the walk
/// along a sight line are raised.
void BuildVisibilities(TTriangulation& Trn, const TDoublePoint3D& APos, bool ZOverSurface,
                       TOutlinePolygonList* VisibleAreas, TOutlinePolygonList* UnvisibleAreas,
                       TOutlinePolygonList* VisibleLines, TOutlinePolygonList* UnvisibleLines);

/// The Voronoi cell of every node of a normal or flat triangle (external
/// nodes excepted), cut to the model's bounds widened by their own size on
/// every side; a cell of an outline node is closed far outside and then cut.
/// APolygons is replaced by the cells, APolygonIds (may be nullptr) by the
/// nodes' ids. False for a nullptr APolygons. ETrnException
/// STrnVoronoiHardRibs, with both lists untouched, for a model with hard
/// ribs; any other error is raised too, the lists holding the cells made.
bool ExtractVoronoi(TTriangulation& Trn, TOutlinePolygonList* APolygons,
                    std::vector<int>* APolygonIds);

} // namespace ovl
