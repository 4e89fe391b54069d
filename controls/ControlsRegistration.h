#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the colour selectors' custom colours and hook, the folder
/// dialogs, verbs, mode buttons, bar utilities and colour components (the program's
/// `TBarItemRegistry` and `TPropertyIdTable`), the program's calculator hook and the inspector's
/// row hooks and memories.
void RegisterControlsUnits(TProgramUnits& Program);

} // namespace ovl
