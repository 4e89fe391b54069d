/*
 * Puts the controls' set-up into the start-up list as named units, whose lambdas do the work when
 * the list runs them and not when they are added. The lambdas keep references to the list, the
 * registry and the cursor table rather than copies.
 */
#include "controls/ControlsStartup.h"

#include "base/gui/Cursors.h"
#include "controls/ModeBarButtons.h"
#include "controls/Verbs.h"
#include "controls/colors/BarColorButton.h"
#include "controls/colors/ColorGalleryPopup.h"
#include "controls/colors/ColorSelector.h"
#include "controls/inspector/PropertyIdTable.h"
#include "platform/rtl/Startup.h"
#include "platform/ui/BarManager.h"

namespace ovl {

void AddColorComponentsUnit(TStartupList& list, TCursorTable& table)
{
    list.AddUnit("ColComps", [&list, &table] {
        // Added from inside the unit's own initialisation, so the procedure joins the list only
        // once that unit has been reached.
        list.AddInitProc(
            "LoadColorSelectCursor", [&table] { InstallColorSelectCursor(table); }, 0);
    });
}

void AddBarUtilitiesUnit(TStartupList& list, TBarItemRegistry& registry)
{
    list.AddUnit(
        "ComUtilsDx",
        [&registry] {
            registry.Register({"TdxBarColorButton",
                               [](TBarComponent* owner) { return new TdxBarColorButton(owner); },
                               bckOwnDropDown, true});
            // The finalisation sets the hook to nullptr; it does not put back one that was set
            // earlier.
            SetColorSelectorDropDownHook(ShowBarColorPopup);
        },
        [] { SetColorSelectorDropDownHook(nullptr); });
}

void AddControlsUnits(TStartupList& list, TBarItemRegistry& registry, TCursorTable& cursors,
                      TPropertyIdTable& ids)
{
    AddFolderDialogsUnit(list, ids);
    AddVerbsUnit(list, registry);
    // The mode buttons share the bar utilities' unit: their kinds come first.
    AddModeBarButtonsUnit(list, registry);
    AddBarUtilitiesUnit(list, registry);
    AddColorComponentsUnit(list, cursors);
}

} // namespace ovl
