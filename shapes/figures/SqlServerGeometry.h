#pragma once
// The reader of SQL Server's binary serialisation of the geometry type
// (version 1): one column value becomes a point, multipoint, polyline,
// polygon, multipolygon or collection with the heights and measures the
// value carries, of the classes the caller allows. There is no writer.

#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ovl {

class TShapeFigure;

/// Messages of the reader.
inline constexpr const char* SSqlGeometryNoData =
    "Бинарные данные для вызова GetShapeFiguresFromData не задан";
inline constexpr const char* SSqlGeometryIncomplete =
    "Бинарные данные для вызова GetShapeFiguresFromData неполны";
inline constexpr const char* SSqlGeometryBadVersion =
    "Неверная структура бинарных данных Microsoft SQL Geometry (неподдерживаемая версия = %d)";
inline constexpr const char* SSqlGeometryBadPointCount =
    "Неверное число точек в исходных данных WkbGeometry SQL Geometry";
inline constexpr const char* SSqlGeometryTooManyPoints =
    "Число точек в исходных данных WkbGeometry SQL Geometry больше допустимого";
inline constexpr const char* SSqlGeometryBadFigureCount =
    "Неверное число контуров в исходных данных WkbGeometry SQL Geometry";
inline constexpr const char* SSqlGeometryTooManyFigures =
    "Число контуров в исходных данных WkbGeometry SQL Geometry больше допустимого";
inline constexpr const char* SSqlGeometryBadShapeType =
    "Неверная структура бинарных данных Microsoft SQL Geometry (неверный тип фигуры %d)";
inline constexpr const char* SSqlGeometryBadStructure =
    "Неверная структура бинарных данных Microsoft SQL Geometry";

/// The most points and figures a value may hold.
inline constexpr std::int32_t SqlGeometryMaxPoints = 1000000;
inline constexpr std::int32_t SqlGeometryMaxFigures = 10000;
/// The deepest nesting of shapes a value may hold.
inline constexpr int SqlGeometryMaxDepth = 64;
/// The coordinate order that swaps X and Y (values written latitude first).
inline constexpr int SqlGeometrySwapXY = 3;

/// An error of the reader; the message is one of the texts above.
class ESqlGeometry : public Exception {
public:
    using Exception::Exception;
};

/// The figure of one value of Size bytes at Data: nullptr for Size <= 0.
/// Mode SqlGeometrySwapXY swaps X and Y of every point, any other keeps
/// them. AllowedTypes holds bit Code for each shape type code the caller
/// takes (bit 40 takes every one); each part of the value becomes the first
/// class, in the order points and lines prefer, whose data is present and
/// whose code is allowed. Bad or cut data (Data nullptr included) raises
/// ESqlGeometry and builds nothing. The caller owns the result.
std::unique_ptr<TShapeFigure> GetShapeFiguresFromData(const std::uint8_t* Data, std::int64_t Size,
                                                      int Mode, std::uint64_t AllowedTypes);
/// The same for the bytes of an array.
std::unique_ptr<TShapeFigure> GetShapeFiguresFromData(const std::vector<std::uint8_t>& Bytes,
                                                      int Mode, std::uint64_t AllowedTypes);

} // namespace ovl
