/*
 * Edits how a date and time value shows. The precision combo is simply bound, but the style combo
 * has its own handler, because the style also decides whether the precision can be chosen.
 */
#include "databases/gui/items/pages/DateTimeItemPage.h"

#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace ovl {

TDateTimeItemPage::TDateTimeItemPage(TItemSettings& settings, QWidget* parent)
    : TItemPage(settings, parent)
{
    FComboDateTimeStyle = ItemList(this, ItemLeft, 24, 252, SDateTimeStyleCaptions, 3);
    ItemLabel(this, SLabelDateTimeStyle, ItemLeft, 8, FComboDateTimeStyle);
    FComboBoxTimeView = ItemList(this, ItemLeft, 68, 252, STimeViewCaptions, 3);
    FLabelTimeView = ItemLabel(this, SLabelTimeView, ItemLeft, 52, FComboBoxTimeView);

    using I = TBrowserItem;
    Bind({BindChoice<TTimeViewStyle>(*FComboBoxTimeView, &I::TimeView, &I::SetTimeView)});
    connect(FComboDateTimeStyle, &QComboBox::currentIndexChanged, this, Editing([this] {
                // Without a selection the index is -1, which is stored as the first style, 0. The
                // item must be set before ShowTimeViewEnabled, which reads the item and not the
                // combo.
                Item().SetDateTimeStyle(
                    TDateTimeStyle(std::max(0, FComboDateTimeStyle->currentIndex())));
                ShowTimeViewEnabled();
            }));
}

void TDateTimeItemPage::LoadPage()
{
    FComboDateTimeStyle->setCurrentIndex(Item().DateTimeStyle());
    // Called explicitly because setCurrentIndex emits no signal when the index stays the same.
    ShowTimeViewEnabled();
}

void TDateTimeItemPage::ShowTimeViewEnabled()
{
    const bool Time = Item().DateTimeStyle() != dtDate;
    FLabelTimeView->setEnabled(Time);
    FComboBoxTimeView->setEnabled(Time);
}

} // namespace ovl
