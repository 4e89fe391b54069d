#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the file manager, ahead of the units of the libraries above
/// that register file types.
void RegisterDataFilesUnits(TProgramUnits& Program);

} // namespace ovl
