/*
 * Asks the font's lock for a figure list and marks the owning item's radius for recomputing.
 */
#include "exfonts/automation/FigureEditLock.h"

#include "exfonts/figures/Figures.h"
#include "exfonts/fonts/CustomExFontItem.h"
#include "exfonts/fonts/CustomSymbol.h"

namespace ovl {

bool CanModifyFigures(const TFigures* List, ExFontManager* Manager, bool ResetRadius)
{
    if (!List || !Manager || !List->CheckCanModify(*Manager))
        return false;
    // Comes after the lock check, so that a refused change leaves the caps untouched.
    if (ResetRadius)
        ResetItemRadius(List->CustomSymbol());
    return true;
}

void ResetItemRadius(const TCustomSymbol* State)
{
    if (!State || !State->ExfontItem())
        return;
    TCustomExFontItem& Item = *State->ExfontItem();
    TExFontItemCaps Caps = Item.Caps();
    Caps.Radius = -1;
    Item.SetCaps(Caps);
}

} // namespace ovl
