#pragma once
// The start-up unit of the vector container's modes: it makes the edit,
// edit-points and draw modes known by name, as the map view's own modes are.

namespace ovl {

class TContainerModeClasses;
class TStartupList;

/// Adds the unit to the start-up list: its initialisation registers the
/// three vector modes in classes, its finalisation drops them again.
void AddVectorContainerModesUnit(TStartupList& list, TContainerModeClasses& classes);

} // namespace ovl
