#include "controls/ControlsStartup.h"

#include "base/gui/Cursors.h"
#include "controls/ColorGalleryPopup.h"
#include "controls/ColorSelector.h"
#include "platform/rtl/Startup.h"

namespace ovl {

void AddColorComponentsUnit(TStartupList& list, TCursorTable& table)
{
    list.AddUnit("ColComps", [&list, &table] {
        list.AddInitProc(
            "LoadColorSelectCursor", [&table] { InstallColorSelectCursor(table); }, 0);
    });
}

void AddBarUtilitiesUnit(TStartupList& list)
{
    list.AddUnit(
        "ComUtilsDx", [] { SetColorSelectorDropDownHook(ShowBarColorPopup); },
        [] { SetColorSelectorDropDownHook(nullptr); });
}

} // namespace ovl
