/*
 * Adds a float range and a precision to the common number page and binds all three edits to the
 * item, with no handlers of its own.
 */
#include "databases/gui/items/pages/FloatItemPage.h"

#include "controls/edits/FloatEdit.h"
#include "controls/edits/NumericEdit.h"
#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"

namespace ovl {

TFloatItemPage::TFloatItemPage(TItemSettings& settings, QWidget* parent)
    : TNumberItemPage(settings, parent)
{
    FEditMinValue = ItemFloat(this, ItemLeft, 56, 120);
    ItemLabel(this, SLabelMinValue, ItemLeft, 40, FEditMinValue);
    FEditMaxValue = ItemFloat(this, ItemLeft + 132, 56, 120);
    ItemLabel(this, SLabelMaxValue, ItemLeft + 132, 40, FEditMaxValue);
    // Called between the range and the precision so that controls created here come between them
    // in the tab order, which Qt takes by default from the order of creation.
    AddDisplayFormat();
    FEditPrecision = ItemInteger(this, ItemLeft, 144, 90, 0);
    ItemLabel(this, SLabelPrecision, ItemLeft, 128, FEditPrecision);

    using I = TBrowserItem;
    Bind({
        BindFloat(*FEditMinValue, &I::MinFloatValue, &I::SetMinFloatValue),
        BindFloat(*FEditMaxValue, &I::MaxFloatValue, &I::SetMaxFloatValue),
        BindInteger(*FEditPrecision, &I::Precision, &I::SetPrecision),
    });
}

} // namespace ovl
