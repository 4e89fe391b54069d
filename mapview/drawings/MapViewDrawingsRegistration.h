#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the drawing export's transform, the
/// drawing viewer with the drawing file type, and the export folder kept at
/// the end.
void RegisterMapViewDrawingsUnits(TProgramUnits& Program);

} // namespace ovl
