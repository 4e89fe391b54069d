#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the map view's shared data (the program's `TMapViewUnit`,
/// idle processing through its `TIdleService`), the built-in mode classes (its
/// `TContainerModeClasses`), the raster pictures (rasters take every raster extension of
/// the picture registries) and the rasters' preview file dialogs.
void RegisterMapViewUnits(TProgramUnits& Program);

} // namespace ovl
