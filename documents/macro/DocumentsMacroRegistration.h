#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up unit: the program's macro manager (a
/// program-wide TVbaManager), made when the unit starts and stopped when it
/// finishes.
void RegisterDocumentsMacroUnits(TProgramUnits& Program);

} // namespace ovl
