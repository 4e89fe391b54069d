#pragma once
// The inspector row ids of the shapes, taken from the process-wide id
// counter at start-up, and the shapes unit that takes them and binds the
// point and multipoint classes to their inspector companions.

#include <array>
#include <cstdint>

namespace ovl {

class TProgramUnits;

/// Number of row ids the shapes unit takes.
inline constexpr int ShapePropertyIdCount = 10;
/// The shapes unit's row ids.
using TShapePropertyIds = std::array<std::int32_t, ShapePropertyIdCount>;

/// Positions in ShapePropertyIds of the row kinds (the second and sixth ids
/// are taken but serve no row).
enum TShapePropertyIdIndex {
    spiGeometry = 0,   ///< the "Геометрия" group
    spiRibLabel = 2,   ///< the rib labels of the multipart list
    spiPoint = 3,      ///< a vertex
    spiPoint2 = 4,     ///< the second point row of a vertex (its rib as DX, DY)
    spiPointCount = 6, ///< a point count
    spiPartLabel = 7,  ///< a part of the multipart list
    spiMeasure = 8,    ///< a measure
    spiHeight = 9,     ///< a height
};

/// The running program's table; all 0 until its unit was initialised, or
/// when no program runs.
const TShapePropertyIds& ShapePropertyIds();
/// The id at position Index of the table.
inline std::int32_t ShapePropertyId(TShapePropertyIdIndex Index)
{
    return ShapePropertyIds()[Index];
}

/// Adds the shapes unit: its initialisation takes the ten ids from
/// NewPropertyId, in table order, and registers the inspector companions of
/// the shapes, the points and the multipoints.
void AddShapesUnit(TProgramUnits& Program);

} // namespace ovl
