#pragma once
// The enumerations of triangulated surfaces and the captions of their values.

#include <array>
#include <cstdint>

namespace ovl {

/// Precision in which input coordinates are stored.
enum TTriangulationFormat : std::uint8_t { tfInteger, tfSingle, tfDouble };

/// What a triangulation file receives: input and model, input only, model only.
enum TTriangulationSaveMode : std::uint8_t { tsmNormal, tsmSourceOnly, tsmModelOnly };

/// Origin of a model node (stored in 3 bits).
enum TTrnNodeKind : std::uint8_t {
    tpkNormal,
    tpkStructure,
    tpkBoundary,
    tpkExternal,
    tpkDuplicate,
    tpkCross,
    tpkThickness,
};

/// Kind of a model triangle (stored in 2 bits).
enum TTriangleKind : std::uint8_t { trkNormal, trkExternal, trkInternal, trkEqualZ };

/// Kinds of regions: plain, outer boundary and hole, each without heights, with
/// heights per vertex and with one common height; and the flat region.
enum TTrnAreaKind : std::uint8_t {
    takRegion,
    takRegionZ,
    takRegionComZ,
    takBoundary,
    takBoundaryZ,
    takBoundaryComZ,
    takHole,
    takHoleZ,
    takHoleComZ,
    takEqualZ,
};

/// Captions of the node kinds, in the order of TTrnNodeKind.
inline constexpr std::array<const char*, 7> STrnNodeKindCaptions{
    "Обычная",       "Структурная", "Граничная", "Внешняя", "Дубликат", "Структурное пересечение",
    "Точка сгущения"};

/// Captions of the triangle kinds, in the order of TTriangleKind.
inline constexpr std::array<const char*, 4> STriangleKindCaptions{
    "Обычный", "Внешний", "Внутренний (дырка)", "Горизонтальное плато"};

} // namespace ovl
