#pragma once
// The controls' one-time set-up at program start, as entries of the start-up
// list: the colour pickers' cursor and the bar utilities' colour drop-down.

namespace ovl {

class TCursorTable;
class TStartupList;

/// Adds the colour components' unit: its start-up procedure (order 0) installs
/// the colour-select cursor in table.
void AddColorComponentsUnit(TStartupList& list, TCursorTable& table);

/// Adds the bar utilities' unit: its initialisation makes every colour
/// selector drop the standard colour gallery down instead of its own grid; its
/// finalisation takes that back.
void AddBarUtilitiesUnit(TStartupList& list);

} // namespace ovl
