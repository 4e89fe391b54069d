#include "databases/automation/BrowserItemTwinDialogs.h"

#include "databases/browser/BrowserItemDialogs.h"

#include <utility>

namespace ovl {

namespace {

// The one set of the process: twins are made long after start-up, by
// objects that know nothing of the program.
TBrowserItemTwinDialogs& DialogsInForce()
{
    static TBrowserItemTwinDialogs dialogs;
    return dialogs;
}

} // namespace

const TBrowserItemTwinDialogs& BrowserItemTwinDialogs()
{
    return DialogsInForce();
}

TBrowserItemTwinDialogs SetBrowserItemTwinDialogs(TBrowserItemTwinDialogs Value)
{
    return std::exchange(DialogsInForce(), std::move(Value));
}

const TBrowserItemDialogs& BrowserItemDialogsInForce()
{
    static const TBrowserItemDialogs none;
    const TBrowserItemDialogs* dialogs = DialogsInForce().Dialogs;
    return dialogs ? *dialogs : none;
}

TScopedBrowserItemTwinDialogs::TScopedBrowserItemTwinDialogs(TBrowserItemTwinDialogs Value)
    : FPrevious(SetBrowserItemTwinDialogs(std::move(Value)))
{
}

TScopedBrowserItemTwinDialogs::~TScopedBrowserItemTwinDialogs()
{
    SetBrowserItemTwinDialogs(std::move(FPrevious));
}

} // namespace ovl
