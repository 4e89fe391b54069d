/*
 * Adds an integer range to the common number page and binds both limits to the item, with no
 * handlers of its own.
 */
#include "databases/gui/items/pages/IntegerItemPage.h"

#include "controls/edits/NumericEdit.h"
#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"

#include <climits>

namespace ovl {

TIntegerItemPage::TIntegerItemPage(TItemSettings& settings, QWidget* parent)
    : TNumberItemPage(settings, parent)
{
    // The last argument is the lower bound, one above INT_MIN: -2147483647 for a 32-bit int. Both
    // limits use it, so negative ranges can be entered.
    FEditMinValue = ItemInteger(this, ItemLeft, 56, 120, INT_MIN + 1);
    ItemLabel(this, SLabelMinValue, ItemLeft, 40, FEditMinValue);
    FEditMaxValue = ItemInteger(this, ItemLeft + 132, 56, 120, INT_MIN + 1);
    ItemLabel(this, SLabelMaxValue, ItemLeft + 132, 40, FEditMaxValue);
    AddDisplayFormat();

    using I = TBrowserItem;
    Bind({
        BindInteger(*FEditMinValue, &I::MinIntValue, &I::SetMinIntValue),
        BindInteger(*FEditMaxValue, &I::MaxIntValue, &I::SetMaxIntValue),
    });
}

} // namespace ovl
