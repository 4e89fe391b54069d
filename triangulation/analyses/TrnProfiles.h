#pragma once
// Profiles: a straight segment followed through the triangles of a built
// model on the integer grid, every point where the surface bends reported
// (the ends, each rib crossed, each node passed); the sections of the
// surface under a segment or a polyline made from them, the triangles under
// a segment, and the modifier lines applied along the same walk.

#include "records/GeometryTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TShapeMultipart;
class TShapePolylineMZ;
class TTriangulation;
class TTrnModifier;
class TTrnTriangle;

/// Where a profile point lies in its triangle: inside (index -1), on node
/// index 0..2, or on side index 0..2 (opposite the node of that index).
enum TProfilePointType : std::uint8_t { pptInside, pptNode, pptRib };

/// How a profile segment lies in its triangle; the walk makes the last four.
enum TProfileSegmentType : std::uint8_t {
    pstRib,
    pstRibToRib,
    pstInsideToRib,
    pstRibToInside,
    pstInside,
};

/// Hears a profile point: its triangle, the point in model units with the
/// surface height there, its type and index.
using TEnumerateProfilePointsProc = std::function<void(
    TTrnTriangle* Triangle, TDoublePoint3D& P, TProfilePointType ProfilePointType, int Index)>;
/// Hears a profile segment: the triangle it lies in, its ends in model units
/// with heights, its type and the sides of its ends (-1 inside; a node
/// counts as the side after it).
using TEnumerateProfileProc =
    std::function<void(TTrnTriangle* Triangle, TDoublePoint3D& P1, TDoublePoint3D& P2,
                       TProfileSegmentType SegmentType, int RibIndex1, int RibIndex2)>;

/// Number of profiles a triangulation keeps.
inline constexpr int TrnProfileCacheSize = 10;

/// Reports the profile points of Point1–Point2 in order from Point1: nothing
/// without triangles, for an empty Proc or for a segment outside the nodes'
/// rectangle. A segment that starts outside the triangulated area begins
/// where it enters it. ETrnInternalError on inconsistent topology.
void EnumerateProfilePoints(TTriangulation& Trn, const TModelPoint& Point1,
                            const TModelPoint& Point2, const TEnumerateProfilePointsProc& Proc);
/// Reports the segments between consecutive profile points.
void EnumerateProfile(TTriangulation& Trn, const TModelPoint& Point1, const TModelPoint& Point2,
                      const TEnumerateProfileProc& Proc);
/// Reports the profile segments as points to Proc with Data; with
/// VisibleTrianglesOnly those of hidden triangles and of kinds other than
/// normal and flat are left out.
void MakeProfile(TTriangulation& Trn, const TModelPoint& Point1, const TModelPoint& Point2,
                 TProfileSegmentProc Proc, void* Data, bool VisibleTrianglesOnly);
/// The triangle of each profile segment in walk order (filtered as
/// MakeProfile); nothing for nullptr.
void FindTriangles(TTriangulation& Trn, const TModelPoint& Point1, const TModelPoint& Point2,
                   std::vector<TTrnTriangle*>* Triangles, bool VisibleTrianglesOnly);
/// Applies a painter, cutter or no-isoline modifier to the visible normal
/// and flat triangles under its line; nothing for nullptr, the other kinds
/// or fewer than two points. Records no undo.
void ApplyModifier(TTriangulation& Trn, const TTrnModifier* Modifier);
/// The profile key of Polyline: the MD5 digest of its stream as GUID text;
/// empty when it cannot be computed.
std::string ProfileKey(TShapeMultipart& Polyline);
/// The profile of Polyline over the visible surface: one part per stretch
/// over the surface, X, Y, the surface height and the chainage (the
/// polyline's measures where they increase strictly along every part, else
/// plan lengths run on across parts). nullptr when the model is not built,
/// the polyline is nullptr, has no part or a first part of fewer than two
/// points, or no stretch lies over the surface. The last ten profiles are
/// kept by key; the caller owns the result. Errors of the walk are raised.
std::unique_ptr<TShapePolylineMZ> GetProfile(TTriangulation& Trn, TShapeMultipart* Polyline);

} // namespace ovl
