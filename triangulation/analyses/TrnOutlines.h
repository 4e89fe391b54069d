#pragma once
// Outlines of groups of triangles of a built model: the triangles chosen by
// their tags, the whole visible surface, and the cell that hard ribs close
// around a triangle. Each outline is traced from the directed edges that
// keep the group on their right, so outer contours run clockwise and holes
// counter-clockwise (X right, Y up). The operations use the triangles' tags
// as scratch and change nothing else.

#include "records/PointRecords.h"

#include <memory>
#include <vector>

namespace ovl {

class TShapeMultipart;
class TShapePolygon;
class TShapePolygonMZ;
class TTriangulation;
class TTrnNode;
class TTrnTriangle;

/// Raised when an outline chain does not close (a model whose topology is
/// broken).
inline constexpr const char* STrnOutlineInternalError = "Внутренняя ошибка извлечения полигона";
/// Progress caption of the region extraction.
inline constexpr const char* STrnGeneratingPolygons = "Генерация полигонов...";

/// One directed outline segment, from Node1 to Node2 (not owned).
struct TRib {
    TTrnNode* Node1 = nullptr;
    TTrnNode* Node2 = nullptr;
};

/// Polygons made by an extraction; the list owns them.
using TOutlinePolygonList = std::vector<std::unique_ptr<TShapeMultipart>>;

/// The outline of the region around Start: the connected triangles that
/// carry Start's tag, joined across soft edges only when StopAtRibs. A
/// TShapePolygonMZ with WithZ (node heights as Z), else a TShapePolygon;
/// one part per closed contour, the first point not repeated. Tag (may be
/// nullptr) gets the region's tag. With StopAtRibs, nullptr when the region
/// reaches the model's outline through a soft edge; otherwise the region's
/// triangles get tag 0. Triangles (may be nullptr) receives the region's
/// triangles. Exception STrnOutlineInternalError when a contour does not
/// close.
std::unique_ptr<TShapeMultipart> ExtractRegionAt(TTriangulation& Trn, TTrnTriangle& Start,
                                                 bool WithZ, bool StopAtRibs,
                                                 std::vector<TTrnTriangle*>* Triangles,
                                                 int* Tag = nullptr);
/// One polygon per region of visible triangles of kind trkNormal or
/// trkEqualZ with a positive tag, appended to DestPolygonList in the order
/// of the regions' first triangles; DestPolygonTags (may be nullptr) gets
/// each region's tag. With ByTags a region is a connected set of one tag,
/// otherwise any connected set of positively tagged triangles (tagged 1, 2,
/// ... in turn). Shows progress when the triangulation uses it.
void ExtractRegionPolygons(TTriangulation& Trn, TOutlinePolygonList& DestPolygonList, bool ByTags,
                           bool WithZ, std::vector<int>* DestPolygonTags);

/// One polygon per region of equal positive tag (ExtractRegionPolygons by
/// tags), or with MakePolyPolygons one per tag, the tags in the order of
/// their first regions: a single region as it is, several as one plain
/// polygon of all their parts. DestPolygonTags (may be nullptr) gets the
/// tag of each polygon. Nothing for a nullptr DestPolygonList.
void ExtractTriangles(TTriangulation& Trn, TOutlinePolygonList* DestPolygonList,
                      std::vector<int>* DestPolygonTags, bool MakePolyPolygons, bool WithZ);
/// One polygon per connected group of positively tagged triangles.
void ExtractPolygons(TTriangulation& Trn, TOutlinePolygonList& DestPolygonList, bool WithZ);
/// The groups of ExtractPolygons as one polygon: nullptr for none, the
/// group's polygon for one, a plain polygon of all parts for several.
std::unique_ptr<TShapeMultipart> ExtractPolygon(TTriangulation& Trn, bool WithZ);

/// The outline of the visible triangles of kind trkNormal or trkEqualZ as
/// one polygon of all contours; an empty polygon (no parts) when there are
/// none. VisibleOnly gives the same outline either way: other triangles
/// never enter an outline.
std::unique_ptr<TShapePolygon> ExtractBorder(TTriangulation& Trn, bool VisibleOnly);
/// ExtractBorder with the nodes' heights.
std::unique_ptr<TShapePolygonMZ> ExtractBorderZ(TTriangulation& Trn, bool VisibleOnly);

/// The cell that hard ribs close around T, whatever the kind or visibility
/// of its triangles; nullptr for nullptr or when the cell reaches the
/// model's outline through a soft edge.
std::unique_ptr<TShapeMultipart> ExtractPolygonFrom(TTriangulation& Trn, TTrnTriangle* T,
                                                    bool WithZ);
/// The cell around the triangle at Pos (model units); nullptr when no
/// triangle holds Pos.
std::unique_ptr<TShapeMultipart> ExtractPolygonFrom(TTriangulation& Trn, const TModelPoint& Pos,
                                                    bool WithZ);

} // namespace ovl
