#pragma once
// Shape type codes: one byte names the kind of geometry of every shape
// figure, shape file and stored shape. The base kind (1 point, 2 linestring,
// 3 polyline, 5 polygon, 6 multipolygon, 8 multipoint, 9 collection) plus 10
// adds heights and measures, plus 20 measures only, plus 30 heights only; 40
// is a collection of any kind. Everything keyed by a code lives here.

#include <array>
#include <cstdint>
#include <string_view>

namespace ovl {

/// A shape type code.
using TShapeType = std::uint8_t;

/// The base kinds.
inline constexpr TShapeType stPoint = 1;
inline constexpr TShapeType stLinestring = 2;
inline constexpr TShapeType stPolyline = 3;
inline constexpr TShapeType stPolygon = 5;
inline constexpr TShapeType stMultiPolygon = 6;
inline constexpr TShapeType stMultipoint = 8;
inline constexpr TShapeType stCollection = 9;
/// The collection of shapes of any kind.
inline constexpr TShapeType stCollectionAny = 40;
/// Every code fits in the low seven bits; a code is masked with this before
/// it is looked up.
inline constexpr TShapeType ShapeTypeCodeMask = 0x7F;

/// The dimensions of ShapeTypeDimension.
inline constexpr int ShapeDimensionPlain = 0;
inline constexpr int ShapeDimensionZ = 1;
inline constexpr int ShapeDimensionM = 2;
inline constexpr int ShapeDimensionMZ = 3;
inline constexpr int ShapeDimensionAny = 4;
inline constexpr int ShapeDimensionUnknown = 5;

/// The display name of every code without a row of its own.
inline constexpr const char* SUnknownShapeType = "Неизвестный тип фигуры";
/// The image index of every code without a row of its own.
inline constexpr int UnknownShapeTypeImageIndex = 1353;

/// Key names of the codes 1 to 40 in property streams (entry 0 and the codes
/// without a kind are empty).
extern const std::array<std::string_view, 41> ShapeTypeKeys;
/// The older key names, for the twelve codes a shape file holds.
extern const std::array<std::string_view, 41> ShapeTypeOldKeys;

/// The base kind of Code (1, 2, 3, 5, 6, 8 or 9; 40 gives 9); any other byte
/// comes back unchanged.
TShapeType ShapeBaseType(TShapeType Code);
/// The dimension of Code's low 7 bits: 0 plain, 1 heights, 2 measures, 3
/// both, 4 for 40, 5 for codes without a kind.
int ShapeTypeDimension(TShapeType Code);
/// The code of base kind Base (1 .. 9) with Dimension (0 .. 3).
TShapeType ShapeTypeOf(TShapeType Base, int Dimension);
/// The display name of Code's low 7 bits; SUnknownShapeType for others.
std::string_view ShapeTypeName(TShapeType Code);
/// The standard image index of Code's low 7 bits;
/// UnknownShapeTypeImageIndex for others.
int ShapeTypeImageIndex(TShapeType Code);
/// Whether Code carries measures (codes 8 .. 39 only).
bool ShapeTypeHasM(TShapeType Code);
/// Whether Code carries heights (codes 8 .. 39 only).
bool ShapeTypeHasZ(TShapeType Code);
/// True for 5, 15, 25, 35.
bool IsPolygonShapeType(TShapeType Code);
/// True for 3, 13, 23, 33.
bool IsPolylineShapeType(TShapeType Code);
/// The polyline code with the dimension of Code's low 7 bits: 13, 23 or 33
/// for the kinds with heights and/or measures, 3 for every other code.
TShapeType PolylineShapeTypeFor(TShapeType Code);
/// The same routine under the name other units call it by.
inline TShapeType ShapePolylineType(TShapeType Code)
{
    return PolylineShapeTypeFor(Code);
}

} // namespace ovl
