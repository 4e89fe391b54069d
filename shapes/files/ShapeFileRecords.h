#pragma once
// The ESRI main file (".shp") and index file (".shx"): their common
// 100-byte header and the records of the main file, decoded into shape
// figures and encoded from them.

#include "records/RectRecords.h"
#include "shapes/figures/ShapeTypes.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace ovl {

class IFigureEvents;
class TFigureClassInfo;
class TShapeFigure;
class TStream;

/// Messages of the main and index file readers.
inline constexpr const char* SShpBadHeader = "Заголовок шейп-файла имеет неверный формат";
inline constexpr const char* SShpBadFileLength =
    "Заголовок шейп-файла содержит неверные данные о размере файла";
inline constexpr const char* SShpBadVersion = "Шейп-файл имеет неподдерживаемую версию (версия %d)";
inline constexpr const char* SShpUnsupportedType =
    "Шейп-файл содержит записи неподдерживаемого формата (тип %s)";
inline constexpr const char* SShpBadShape = "Неверное описание фигуры в шейп-файле";
inline constexpr const char* SShpBadPolygon = "Неверное описание полигона в шейп-файле";

/// The file code, version and header size of both files.
inline constexpr std::int32_t ShpFileCode = 9994;
inline constexpr std::int32_t ShpVersion = 1000;
inline constexpr int ShpHeaderSize = 100;
/// Offset of the file length (big-endian, in 16-bit words).
inline constexpr int ShpFileLengthOffset = 24;
/// Bytes of a record header and of an index entry.
inline constexpr int ShpRecordHeaderSize = 8;
inline constexpr int ShxEntrySize = 8;

/// The measure of a vertex that has none (a record of a type with heights
/// whose measures were left out): NaN, never written; such records are
/// written without their measures.
inline constexpr double ShapeNoMeasure = std::numeric_limits<double>::quiet_NaN();
/// What the format stores for "no data" where a measure must be written
/// (any value below -1e38 means it).
inline constexpr double ShapeNoDataMeasure = -std::numeric_limits<double>::max();

/// The header of a main or index file.
struct TShapefileHeader {
    /// File length in 16-bit words.
    std::int32_t FileLength = ShpHeaderSize / 2;
    /// The shape type code of every record.
    TShapeType ShapeType = 0;
    /// Bounds of all figures.
    TModelRect Bounds;
    /// Ranges of the heights and measures.
    double Zmin = 0, Zmax = 0, Mmin = 0, Mmax = 0;
    /// Whether Bounds, Zmin .. Zmax, Mmin .. Mmax hold values (EncodeShapeRecord's
    /// bookkeeping).
    bool BoundsSet = false, ZRangeSet = false, MRangeSet = false;
};

/// What one of the twelve type codes a shape file holds stands for: the
/// class of its figures, how one is made and how its records in the main
/// file are read and written. A load looks the file's code up once and
/// makes and reads every figure through the entry.
struct TShapeFileKind {
    /// The code.
    TShapeType Code;
    /// The descriptor of the figure class.
    const TFigureClassInfo& (*FigureClass)();
    /// A new empty free figure of the class reporting to Events (may be
    /// nullptr); the caller owns it.
    std::unique_ptr<TShapeFigure> (*Create)(IFigureEvents* Events);
    /// A new free figure of the class read from the record content Data of
    /// Size bytes with the code's layout, by the rules of DecodeShapeRecord.
    std::unique_ptr<TShapeFigure> (*Read)(const std::uint8_t* Data, std::int64_t Size);
    /// Appends the record content of Figure with the code's layout
    /// (EncodeShapeRecord).
    void (*Write)(TShapeFigure& Figure, std::vector<std::uint8_t>& Out, TShapefileHeader& Ranges);
};

/// The entry of Code; nullptr for a code that no shape file holds.
const TShapeFileKind* FindShapeFileKind(int Code);
/// Whether Code is one of the twelve types a shape file holds.
bool IsShapefileType(int Code);
/// The four bytes of Value in reverse order.
std::int32_t ReverseByteOrder(std::int32_t Value);
/// Rect's four values in the order of the format's boxes: Xmin, Ymin,
/// Xmax, Ymax.
void RectToShapeBox(const TModelRect& Rect, double Box[4]);

/// Reads and checks the header at the start of Stream, whose size must be
/// at least twice the length it states (what follows is no part of the
/// file): EShapeError SShpBadHeader, SShpBadFileLength,
/// SShpBadVersion or SShpUnsupportedType; a stream shorter than a header
/// gives SShpBadHeader.
TShapefileHeader ReadShapefileHeader(TStream& Stream);
/// The most records a main file of Size bytes can hold: each has its header
/// and at least its shape type.
std::int64_t RecordsMainCanHold(std::int64_t Size);
/// The 100 header bytes.
std::vector<std::uint8_t> ShapefileHeaderBytes(const TShapefileHeader& Header);

/// Fills Figure (free, of the class of FileType, with no points yet) from
/// the record content Data of Size bytes, read with the layout of FileType.
/// A record of type 0 (no shape) leaves Figure empty (a point undefined).
/// Counts and part starts that the content does not hold raise EShapeError
/// SShpBadShape, a polygon without a part or ring points SShpBadPolygon; a
/// record without its measures reads them as ShapeNoMeasure. Values are
/// kept bit for bit; a ring's closing vertex is dropped only when it
/// repeats the first one in every value.
void DecodeShapeRecord(const std::uint8_t* Data, std::int64_t Size, TShapeType FileType,
                       TShapeFigure& Figure);
/// Whether the record content Data of Size bytes is a point (not a record
/// of type 0) whose X and Y are both the model's undefined value (1.7e308),
/// or either NaN: a point the model holds as an empty one, which a save
/// writes as a record of type 0.
bool IsUndefinedPointRecord(const std::uint8_t* Data, std::int64_t Size);
/// Appends to Out the record content of Figure (of the class of FileType):
/// rings of polygons closed, empty parts left out, ranges of the heights and
/// measures, the measures left out of a type with heights when it has none
/// (ShapeNoMeasure) and "no data" where they must be written; an empty
/// figure (a point exactly undefined) as a record of type 0.
/// Ranges' Bounds, Zmin .. Mmax widen to the figure's points and values
/// (nothing for an empty figure).
void EncodeShapeRecord(TShapeFigure& Figure, TShapeType FileType, std::vector<std::uint8_t>& Out,
                       TShapefileHeader& Ranges);

} // namespace ovl
