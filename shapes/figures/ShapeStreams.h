#pragma once
// Two stored forms of one shape figure's geometry. The property-stream form
// writes the figure as named items ("PartNumber", "Part_0", "Points_0", ...,
// under the code's key from ShapeTypeKeys) and serves the figures' SaveTo /
// LoadFrom, the clip regions and the XML shape file. The compact shape record
// is a little-endian record that is only ever read (the built-in world
// outline). Attributes belong to neither form.
//
// Both readers take untrusted data: counts are checked against what the data
// can hold before anything is allocated, nesting of collections is bounded,
// and a figure is changed only once everything it gets was read.

#include "shapes/figures/ShapeTypes.h"

#include <cstdint>
#include <memory>

namespace ovl {

class IFigureEvents;
class TPropertyStream;
class TShapeFigure;
class TStream;

/// Message: "ShapeType" names another code than the figure's.
inline constexpr const char* SShapeTypesIncompatible = "Несовместимые типы шейп-фигур";
/// Message: a count of points, parts or members beyond what the stream holds.
inline constexpr const char* SShapeStreamBadCount =
    "Число точек, контуров или фигур в потоке превышает число записанных элементов";
/// Message: collections nested deeper than ShapeStreamMaxDepth.
inline constexpr const char* SShapeStreamTooDeep = "Слишком глубокая вложенность коллекций фигур";

/// The deepest nesting of collections either reader accepts.
inline constexpr int ShapeStreamMaxDepth = 64;
/// How many points, parts or members one property-stream read may count
/// beyond the items that are stored (the XML form omits points at (0, 0)).
inline constexpr std::int64_t ShapeStreamMaxUnstoredItems = 1 << 16;

/// Writes Figure's geometry at Stream's current directory: "ShapeType" (a
/// byte) first with WriteShapeType; a point as one item under its key; the
/// other kinds inside a directory of that key with WriteSubDir. A multipart
/// without parts, a multipoint without points and a collection without
/// members write nothing further. Point items carry the heights and measures
/// of the code (XY, XYZ, XYM or XYZM).
void SaveShapeFigureTo(TPropertyStream& Stream, TShapeFigure& Figure, bool WriteShapeType,
                       bool WriteSubDir);
/// Reads the geometry into Figure: with CheckShapeType, "ShapeType" (absent:
/// 0) must be Figure's code, else EShapeError SShapeTypesIncompatible before
/// anything is read. See ReadShapeGeometryFrom.
void LoadShapeFigureFrom(TPropertyStream& Stream, TShapeFigure& Figure, bool CheckShapeType,
                         bool ReadFromSubDir);
/// Reads the geometry of SaveShapeFigureTo into Figure, whose code tells the
/// form, in one update ("Изменение координат фигуры"); older keys of
/// ShapeTypeOldKeys are read where the new ones are absent. An absent point
/// item reads as (0, 0) with values 0, an absent directory as no parts,
/// points or members; "PartNumber", "PointNumber" and "ShapeNumber" absent or
/// negative as 0. Counts beyond the stored items (ShapeStreamMaxUnstoredItems
/// in all) raise EShapeError SShapeStreamBadCount, collections nested deeper
/// than ShapeStreamMaxDepth SShapeStreamTooDeep, a member of a code the
/// collection does not admit SShapeUnsupportedFormat; Figure is then
/// unchanged.
void ReadShapeGeometryFrom(TPropertyStream& Stream, TShapeFigure& Figure, bool ReadFromSubDir);
/// A new figure of the code in "ShapeType" (CreateShapeByType; an absent or
/// unknown code raises EShapeError SShapeUnsupportedFormat) reporting to
/// Events (may be nullptr), with the geometry read by ReadShapeGeometryFrom.
/// The caller owns it.
std::unique_ptr<TShapeFigure> ReadShapeFigureFrom(TPropertyStream& Stream, bool ReadFromSubDir,
                                                  IFigureEvents* Events);

/// Reads one compact shape record from Stream's position: its code byte and
/// body. A new figure (CreateShapeByType, reporting to Events, may be
/// nullptr) the caller owns. See ReadShapeGeometry for the errors.
std::unique_ptr<TShapeFigure> ReadShapeFigure(TStream& Stream, IFigureEvents* Events);
/// Reads a compact record body of Figure's code into Figure in one update:
/// a point's X, Y and values; a multipoint's or linestring's count, 32 bytes
/// of bounds, its points, then the measure block and the height block of
/// its code (16 range bytes and a value per point each); a polyline's or
/// polygon's point and part counts, bounds, points and part point counts,
/// then the measure block (13, 15, 23, 25) and the height block (13, 15); a
/// collection's member count and as many records, which replace its
/// members. A count that is negative or more than the rest of the stream can
/// hold raises EReadError before anything is allocated, as does a stream
/// that ends early; part counts that are negative or do not add up to the
/// points raise the multipart's EShapeError; an unknown code or a member the
/// collection does not admit SShapeUnsupportedFormat; nesting deeper than
/// ShapeStreamMaxDepth SShapeStreamTooDeep. Figure is then unchanged.
void ReadShapeGeometry(TStream& Stream, TShapeFigure& Figure);

} // namespace ovl
