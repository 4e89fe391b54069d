#pragma once
// The controls' one-time set-up at program start, as entries of the start-up
// list: the property id block, the bar item kinds, the colour selectors'
// drop-down and the colour pickers' cursor.

namespace ovl {

class TBarItemRegistry;
class TCursorTable;
class TPropertyIdTable;
class TStartupList;

/// Adds the colour components' unit: its start-up procedure (order 0) installs
/// the colour-select cursor in table.
void AddColorComponentsUnit(TStartupList& list, TCursorTable& table);

/// Adds the bar utilities' unit: its initialisation registers the colour
/// button's kind in registry and makes every colour selector drop the standard
/// colour gallery down instead of its own grid; its finalisation takes the
/// drop-down back.
void AddBarUtilitiesUnit(TStartupList& list, TBarItemRegistry& registry);

/// Adds every unit of the controls in their start-up order: the folder
/// dialogs' id block, the verbs, the mode buttons, the bar utilities and the
/// colour components. The targets must outlive the list's finalisation.
void AddControlsUnits(TStartupList& list, TBarItemRegistry& registry, TCursorTable& cursors,
                      TPropertyIdTable& ids);

} // namespace ovl
