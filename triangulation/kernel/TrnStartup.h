#pragma once
// The triangulation unit's start-up: the block of inspector row ids that the
// elements of triangulations give their rows.

#include <cstdint>

namespace ovl {

class TProgramUnits;

/// The row ids of triangulation elements, in the order they are taken.
struct TTrnPropertyIds {
    std::int32_t PropIdGeometry = 0;
    std::int32_t PropIdParameters = 0;
    std::int32_t PropIdPoint0 = 0;
    std::int32_t PropIdPoint1 = 0;
    std::int32_t PropIdPoint2 = 0;
    std::int32_t PropIdPointCount = 0;
    std::int32_t PropIdContourCount = 0;
    std::int32_t PropIdCutOff = 0;
    std::int32_t PropIdZError = 0;
    std::int32_t PropIdKind = 0;
    std::int32_t PropIdSmooth = 0;
    std::int32_t PropIdCommonZ = 0;
    std::int32_t PropIdRegionKind = 0;
    std::int32_t PropIdContour = 0;
    std::int32_t PropIdNoHeight = 0;
    std::int32_t PropIdColor = 0;
    std::int32_t PropIdCutTriangles = 0;
    std::int32_t PropIdNoIsolines = 0;
    std::int32_t PropIdModifierKind = 0;
};
/// Number of ids in the block.
inline constexpr int TrnPropertyIdCount = 19;

/// The running program's ids; all 0 until its unit was initialised, or when
/// no program runs.
const TTrnPropertyIds& TrnPropertyIds();

/// The file type index of ".trn" in the running program; -1 until its unit
/// was initialised.
int TriangulationFileType();

/// Adds the triangulation unit: its initialisation registers the ".trn"
/// file type, sets the shading light to azimuth 135 and elevation 45,
/// takes the 19 ids from NewPropertyId, in field order, and makes the
/// polygon operations run on TTrnOverlayTriangulation until finalisation.
void AddTriangulationUnit(TProgramUnits& Program);

} // namespace ovl
