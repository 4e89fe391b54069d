#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// The name of the unit that gives the program its raster manager and its
/// list of picture file formats.
inline constexpr const char* SRastersUnit = "Rasters";

/// Adds the unit "Rasters": the program's raster manager and list of picture
/// file formats.
void AddRastersUnit(TProgramUnits& program);

/// Adds this library's start-up units: the rasters' unit.
void RegisterRasterUnits(TProgramUnits& program);

} // namespace ovl
