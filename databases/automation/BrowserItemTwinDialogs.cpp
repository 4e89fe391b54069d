/*
 * Finds the dialogs of the running program afresh at each request, so a replacement takes effect
 * from the next call. Reads fall back to empty static sets, while a put needs the started unit.
 * The scope class is built on the put, keeping the value it replaced for its destructor.
 */
#include "databases/automation/BrowserItemTwinDialogs.h"

#include "databases/browser/BrowserItemDialogs.h"
#include "platform/rtl/ProgramUnits.h"

#include <utility>

namespace ovl {

namespace {

// Twins are made long after start-up, by objects that know nothing of the
// program: they find its set through the running program.
const TBrowserItemTwinDialogs* FindDialogsInForce()
{
    return TProgramUnits::FindRunning<TBrowserItemTwinDialogs>();
}

} // namespace

const TBrowserItemTwinDialogs& BrowserItemTwinDialogs()
{
    static const TBrowserItemTwinDialogs none;
    const TBrowserItemTwinDialogs* dialogs = FindDialogsInForce();
    return dialogs ? *dialogs : none;
}

TBrowserItemTwinDialogs SetBrowserItemTwinDialogs(TBrowserItemTwinDialogs Value)
{
    return std::exchange(
        TProgramUnits::Running<TBrowserItemTwinDialogs>(SBrowserItemTwinDialogsUnit),
        std::move(Value));
}

const TBrowserItemDialogs& BrowserItemDialogsInForce()
{
    static const TBrowserItemDialogs none;
    const TBrowserItemTwinDialogs* dialogs = FindDialogsInForce();
    // An absent unit and a unit whose Dialogs is still nullptr both lead to the empty set, so
    // callers get a valid reference either way.
    return dialogs && dialogs->Dialogs ? *dialogs->Dialogs : none;
}

TScopedBrowserItemTwinDialogs::TScopedBrowserItemTwinDialogs(TBrowserItemTwinDialogs Value)
    : FPrevious(SetBrowserItemTwinDialogs(std::move(Value)))
{
}

TScopedBrowserItemTwinDialogs::~TScopedBrowserItemTwinDialogs()
{
    // Scopes have to end in reverse order and while the unit still runs: an exception from the put
    // cannot leave a destructor and would end the program.
    SetBrowserItemTwinDialogs(std::move(FPrevious));
}

} // namespace ovl
