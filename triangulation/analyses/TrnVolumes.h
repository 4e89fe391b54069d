#pragma once
// Earthwork figures of a built model: the volume and plan area of earth above
// and below a level, the volumes of the zones between a series of levels
// measured from a zero level, and the comparison of two surfaces through a
// model of their height differences, whose volumes above and below zero are
// the cut and fill between them. Volumes are model units cubed, areas model
// units squared.

#include "records/GeometryArrays.h"
#include "records/RectRecords.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ovl {

class TShapeMultipart;
class TShapePolygon;
class TTriangulation;

/// How ZeroEarthVolumes measures a zone between two levels: vtSolid the
/// earth between the surface and the zero level over the zone's plan area;
/// vtLayers the earth inside the horizontal layer between the zone's levels
/// (above the zero level), or the part of that layer above the surface
/// (below it).
enum TVolumeType : std::uint8_t { vtSolid, vtLayers };

/// Makes the model of a surface difference; empty: a plain TTriangulation.
using TTriangulationClass = std::function<std::unique_ptr<TTriangulation>()>;

/// Progress captions.
inline constexpr const char* STrnSurfaceDifferenceProgress = "Построение разности поверхностей...";
inline constexpr const char* STrnCopyRibsProgress = "Генерация исходных данных...";

/// The earth of the visible normal and flat triangles below Level (the
/// volume between the surface and the level, and its plan area) and above
/// it; zeros for an empty model.
void EarthVolume(TTriangulation& Trn, double Level, double& BelowVolume, double& BelowSquare,
                 double& AboveVolume, double& AboveSquare);

/// The zones between Levels measured from ZeroLevel. Levels comes back
/// sorted with ZeroLevel added and near-equal levels merged; Volumes and
/// Squares get one entry more than Levels: entry k for the plan zone where
/// the surface lies between Levels[k - 1] and Levels[k] (entry 0 below the
/// lowest level, the last above the highest), its plan area and its volume
/// by ClippingVolumeType above ZeroLevel and by CoveringVolumeType below.
void ZeroEarthVolumes(TTriangulation& Trn, double ZeroLevel, TDoubleDynArray& Levels,
                      TDoubleDynArray& Volumes, TDoubleDynArray& Squares,
                      TVolumeType CoveringVolumeType, TVolumeType ClippingVolumeType);

/// The model (format tfDouble) of Trn's heights minus LevelingTriangulation's
/// over the area both cover (within RegionOfInterest when given), made by
/// ResultClass; its normal triangles cover that area, split along the lines
/// where the difference changes sign. nullptr for a nullptr levelling model,
/// a model without visible surface or when nothing is in common. A failing
/// build is raised; the caller owns the result.
std::unique_ptr<TTriangulation> SurfaceDifference(TTriangulation& Trn,
                                                  TTriangulation* LevelingTriangulation,
                                                  TShapeMultipart* RegionOfInterest,
                                                  const TTriangulationClass& ResultClass = {});

/// The cut (above: Trn higher than LevelingTriangulation) and fill (below)
/// between two surfaces through SurfaceDifference: volumes and plan areas,
/// zeros when nothing is in common. The given region pointers (may be
/// nullptr) receive the outline of the common area and of the parts below
/// and above (nullptr for none); the caller owns them. Errors are raised,
/// the regions then left nullptr.
void SurfaceEarthVolume(TTriangulation& Trn, TTriangulation* LevelingTriangulation,
                        double& BelowVolume, double& BelowSquare, double& AboveVolume,
                        double& AboveSquare, TShapeMultipart* RegionOfInterest,
                        std::unique_ptr<TShapeMultipart>* RegionTotal,
                        std::unique_ptr<TShapeMultipart>* RegionBelow,
                        std::unique_ptr<TShapeMultipart>* RegionAbove);

/// Appends to Dest's structural lines one two-point line (heights 0) per side
/// of Source's visible normal and flat triangles whose box meets Rect
/// (touching counts), each side once, with the CutTriangles option as given.
/// NeedProgress shows progress over Source's triangles.
void CopyRibsAsBreaks(TTriangulation& Dest, TTriangulation& Source, const TModelRect& Rect,
                      bool CutTriangles, bool NeedProgress);
/// CopyRibsAsBreaks within the box of Polygon (the whole plane for nullptr).
void CopyRibsAsBreaksInPolygon(TTriangulation& Dest, TTriangulation& Source,
                               TShapeMultipart* Polygon, bool CutTriangles, bool NeedProgress);

/// The common area of two outlines when it needs no overlay: a copy of A
/// when the outlines coincide (within 0.001 summed over the vertices) or A
/// lies in B, a copy of B when B lies in A; nullptr when they cross
/// otherwise or lie apart.
std::unique_ptr<TShapePolygon> SimpleBorderIntersection(TShapePolygon& A, TShapePolygon& B);

} // namespace ovl
