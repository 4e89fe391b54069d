#pragma once
// The real dialogs of the configurator's main window.

#include "configurator/gui/MainForm.h"

namespace ovl {

/// The connection manager and the data type editor, shown through the
/// dialog service in force.
TMainFormDialogs ConfiguratorDialogs();

} // namespace ovl
