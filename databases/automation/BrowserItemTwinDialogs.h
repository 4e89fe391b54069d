#pragma once
// The dialogs that the browser item twins open. The twins are made anywhere
// (by item lists of datasets, layers and browsers) and cannot be handed
// them, so the start-up unit of this library puts the program's dialogs in
// force for the running program; until then every dialog member fails with
// a message saying so.

#include "databases/browser/BrowserItems.h"

namespace ovl {

/// The dialogs the twins use.
struct TBrowserItemTwinDialogs {
    /// The item, separator, item-list, calculated-field and field-choice
    /// dialogs (not owned; nullptr: none).
    const TBrowserItemDialogs* Dialogs = nullptr;
};

/// The name of the unit that puts the program's dialogs in force.
inline constexpr const char* SBrowserItemTwinDialogsUnit = "BrowserItemTwinDialogs";

/// The dialogs in force in the running program; none where no program runs.
const TBrowserItemTwinDialogs& BrowserItemTwinDialogs();

/// Puts Value in force for the running program; answers what it replaces.
/// Raises EUnitNotStarted when no program has the unit
/// "BrowserItemTwinDialogs".
TBrowserItemTwinDialogs SetBrowserItemTwinDialogs(TBrowserItemTwinDialogs Value);

/// The item dialogs in force; without them an empty set, whose dialogs
/// refuse with the message naming each.
const TBrowserItemDialogs& BrowserItemDialogsInForce();

/// Puts dialogs in force for a scope and brings the previous ones back.
class TScopedBrowserItemTwinDialogs {
public:
    explicit TScopedBrowserItemTwinDialogs(TBrowserItemTwinDialogs Value);
    ~TScopedBrowserItemTwinDialogs();
    TScopedBrowserItemTwinDialogs(const TScopedBrowserItemTwinDialogs&) = delete;
    TScopedBrowserItemTwinDialogs& operator=(const TScopedBrowserItemTwinDialogs&) = delete;

private:
    TBrowserItemTwinDialogs FPrevious;
};

} // namespace ovl
