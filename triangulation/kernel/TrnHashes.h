#pragma once
// Fingerprints of a built model that tell whether two models, or two states
// of one model, have the same triangles: a fast 64-bit sum that wraps, and
// the MD5 digest of a canonical byte stream of the model, cached in the
// triangulation per choice of contents until the model changes.

#include "records/GeometryTypes.h"
#include "records/RectRecords.h"

#include <array>
#include <cstdint>

namespace ovl {

class TShapeMultipart;
class TTriangulation;

/// An MD5 digest of a model; all zero stands for "not computed".
struct TTrnHash {
    std::array<std::uint8_t, 16> Bytes{};
    bool operator==(const TTrnHash&) const = default;
};

/// The sum over the triangles of the product of their corners' node tags
/// (each node's index in the node set + 1000); with UseGeometry also of the
/// products of FX + FY (+ FZ with UseZ) of the corners. All arithmetic wraps
/// modulo 2^64. Independent of the order of the triangles and of their
/// corners, not of the node order. Leaves the node tags at their values.
std::uint64_t CalcSimpleHash(TTriangulation& Trn, bool UseGeometry, bool UseZ);
/// CalcSimpleHash of a copy of the triangles touching Rect (CopyTrianglesInRect
/// without hull closing); 0 when there is no such triangle, also in an empty
/// model. STrnCutEmptyRect passes on for an inverted Rect. Trn's digests
/// stay as they are.
std::uint64_t CalcSimpleHashInRect(TTriangulation& Trn, const TModelRect& Rect, bool UseGeometry,
                                   bool UseZ);
/// CalcSimpleHash of the cut of Trn by Polygon (CutByPolygon); 0 when the
/// cut is empty or Polygon is nullptr.
std::uint64_t CalcSimpleHashInPolygon(TTriangulation& Trn, TShapeMultipart* Polygon,
                                      bool UseGeometry, bool UseZ);
/// The wrapping sum of x + y + z + x × y × z over the profile points of
/// Point1–Point2, x, y and z being the bit patterns of the reported model
/// coordinates read as integers; 0 when the segment meets no triangle.
std::uint64_t CalcSimpleAlongSegment(TTriangulation& Trn, const TModelPoint& Point1,
                                     const TModelPoint& Point2);
/// The wrapping sum of CalcSimpleAlongSegment over consecutive points of
/// every part (a part is not closed); 0 for nullptr.
std::uint64_t CalcSimpleAlongPolyline(TTriangulation& Trn, TShapeMultipart* Polyline);

/// The cache slot of a choice of contents (0..15).
constexpr int TrnHashSlot(bool UseZ, bool UseIsolines, bool UseHidden, bool UseColors)
{
    return 8 * int(UseZ) + 4 * int(UseIsolines) + 2 * int(UseHidden) + int(UseColors);
}

/// The MD5 digest of the model's canonical stream (little-endian): the grid
/// mapping (eight doubles; four more with UseZ), the node count and the
/// nodes sorted by FX, FY and index (FX, FY and with UseZ FZ), the triangle
/// count and the triangles sorted by CentroidInt, then their corners' node
/// indices (each written smallest index first); then, in set order, a byte
/// per triangle for its no-isolines mark (UseIsolines) and for its hidden
/// state (UseHidden), and its FColor (UseColors). Taken from the cache slot
/// when computed since the last change; leaves the node tags holding their
/// indices.
TTrnHash CalcHash(TTriangulation& Trn, bool UseZ, bool UseIsolines, bool UseHidden, bool UseColors);

/// CalcHash of a copy of the triangles touching Rect (CopyTrianglesInRect
/// without hull closing), computed afresh; the all-zero digest when there is
/// no such triangle, also in an empty model. STrnCutEmptyRect passes on for
/// an inverted Rect. Trn's own cache stays as it is.
TTrnHash CalcHashInRect(TTriangulation& Trn, const TModelRect& Rect, bool UseZ, bool UseIsolines,
                        bool UseHidden, bool UseColors);
/// CalcHash of the cut of Trn by Polygon (CutByPolygon), computed afresh;
/// the all-zero digest when the cut is empty or Polygon is nullptr.
TTrnHash CalcHashInPolygon(TTriangulation& Trn, TShapeMultipart* Polygon, bool UseZ,
                           bool UseIsolines, bool UseHidden, bool UseColors);

} // namespace ovl
