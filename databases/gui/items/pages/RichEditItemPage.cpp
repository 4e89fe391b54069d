/*
 * Adds three check boxes and a font button to the scrolling page. Two boxes are bound straight to
 * the item, while automatic drawing goes through the shared settings.
 */
#include "databases/gui/items/pages/RichEditItemPage.h"

#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"
#include "databases/gui/items/pages/ItemSettings.h"

#include <QCheckBox>

namespace ovl {

TRichEditItemPage::TRichEditItemPage(TItemSettings& settings, QWidget* parent)
    : TScrollingItemPage(settings, parent)
{
    FCheckRtfHideScrollers = ItemCheck(this, SCheckHideScrollers, 74);
    FCheckPlainText = ItemCheck(this, SCheckPlainText, 96);
    FCheckRtfAutoDraw = ItemCheck(this, SCheckAutoDraw, 118);
    FButtonFontRichEdit = AddFontButton(150);

    using I = TBrowserItem;
    Bind({
        BindCheck(*FCheckRtfHideScrollers, &I::RtfHideScrollers, &I::SetRtfHideScrollers),
        BindCheck(*FCheckPlainText, &I::RtfPlainText, &I::SetRtfPlainText),
    });
    // Going through Settings lets the image page and this one show the same value;
    // ShowSharedSettings reads it back.
    connect(FCheckRtfAutoDraw, &QCheckBox::toggled, this,
            Guarded([this] { Settings().SetAutoDisplay(FCheckRtfAutoDraw->isChecked()); }));
}

void TRichEditItemPage::ShowSharedSettings()
{
    // The override hides the base's version, so without this call word wrap and the scroll bars
    // would not be shown.
    TScrollingItemPage::ShowSharedSettings();
    FCheckRtfAutoDraw->setChecked(Settings().AutoDisplay());
}

} // namespace ovl
