#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the program's registries of the twin
/// classes of figures and of figure bases.
void RegisterFiguresAutomationUnits(TProgramUnits& Program);

} // namespace ovl
