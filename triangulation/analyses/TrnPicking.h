#pragma once
// Whole-model measures and hit tests of a triangulation: the bounds of chosen
// element kinds, the height range and area of the built model, and the
// elements at a point or in a rectangle, as a map view picks them.

#include "figures/Figure.h"
#include "records/GeometryTypes.h"

#include <cstdint>

namespace ovl {

class TFigurePack;
class TTriangulation;
class TTrnFigure;
class TTrnMesh;

/// The element categories a picker looks at; Cutted also admits external
/// nodes, cut-off ribs and external or internal triangles.
struct TTrnPickKinds {
    bool Sources = false;
    bool Breaks = false;
    bool Areas = false;
    bool Flips = false;
    bool Modifiers = false;
    bool Nodes = false;
    bool Ribs = false;
    bool Triangles = false;
    bool Cutted = false;
};

/// The model rectangle of the chosen elements' points (hidden ones only with
/// CheckHiddenObjects); ribs count only without nodes. EmptyModelRect when
/// nothing counts.
TModelRect BoundsRect(TTriangulation& Trn, bool CheckSources, bool CheckLines, bool CheckAreas,
                      bool CheckNodes, bool CheckRibs, bool CheckModifiers,
                      bool CheckHiddenObjects);
/// The grid height range of the nodes (with VisibleTrianglesOnly: of the
/// corners of the visible normal and flat triangles), external and
/// duplicate nodes left out; false, with 0 and 0, when no node counts.
bool FindHeightRangeInt(TTriangulation& Trn, std::int32_t& MinZ, std::int32_t& MaxZ,
                        bool VisibleTrianglesOnly);
/// FindHeightRangeInt in model units; false, leaving Min and Max, when no
/// node counts.
bool FindHeightModelRange(TTriangulation& Trn, double& Min, double& Max, bool VisibleTrianglesOnly);
/// Plan and spatial area (model units) of the normal and flat triangles,
/// hidden ones too (a flat one adds its plan area to both); with
/// UsePositiveTag only of those whose tag is positive.
void CalcSquare(const TTrnMesh& Model, double& Flat, double& Spatial, bool UsePositiveTag);

/// Clears Items and adds the elements of the chosen kinds that are visible
/// and lie in or meet ARect (touching counts) and pass FilterProc (may be
/// nullptr). Duplicate nodes never count.
void GetObjectsAtRect(TTriangulation& Trn, const TModelRect& ARect, TFigurePack& Items,
                      const TTrnPickKinds& Kinds, TFigureFilterProc FilterProc, void* Data);
/// The element nearest to P within Delta (model units) of the first kind
/// that has one, trying nodes, sources, structural lines, modifiers, ribs,
/// regions, flips, triangles in this order; nullptr when none has.
TTrnFigure* GetObjectAtPoint(TTriangulation& Trn, const TModelPoint& P, double Delta,
                             const TTrnPickKinds& Kinds, TFigureFilterProc FilterProc, void* Data);
/// Adds to Items (not cleared; nothing for nullptr) every element of the
/// chosen kinds strictly nearer to P than Delta.
void GetObjectsAtPoint(TTriangulation& Trn, const TModelPoint& P, double Delta, TFigurePack* Items,
                       const TTrnPickKinds& Kinds, TFigureFilterProc FilterProc, void* Data);

} // namespace ovl
