#pragma once
// The inspector's unit: the program's memory of what the user did to rows
// (expanded, collapsed, given more lines) and the hooks the row kinds fill.

namespace ovl {

class TProgramUnits;

/// The unit whose start gives the program the inspector's objects; the
/// accessors (PropertyRowHooks, PropertyNodeCollapser,
/// PropertyNodeRowNumbers) name it when no program runs.
inline constexpr const char* SInspectorUnit = "Inspector";

/// Adds the inspector's unit: its start makes the program's row hooks,
/// expansion memory and row-height memory, which are freed with the
/// program (so every program starts with none remembered).
void AddInspectorUnit(TProgramUnits& Program);

} // namespace ovl
