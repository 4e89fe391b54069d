/*
 * Holds the three check boxes for word wrap and scroll bars. A toggle writes to the item's
 * settings, and ShowSharedSettings copies the settings back to the boxes, which is how two pages
 * stay equal.
 */
#include "databases/gui/items/pages/ScrollingItemPage.h"

#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"
#include "databases/gui/items/pages/ItemSettings.h"

#include <QCheckBox>

namespace ovl {

TScrollingItemPage::TScrollingItemPage(TItemSettings& settings, QWidget* parent)
    : TItemPage(settings, parent)
{
    FCheckWordWrap = ItemCheck(this, SCheckWordWrap, 8);
    FCheckHScroller = ItemCheck(this, SCheckHScroller, 30);
    FCheckVScroller = ItemCheck(this, SCheckVScroller, 52);
    connect(FCheckWordWrap, &QCheckBox::toggled, this,
            Guarded([this] { Settings().SetWordWrap(FCheckWordWrap->isChecked()); }));
    connect(FCheckHScroller, &QCheckBox::toggled, this,
            Guarded([this] { Settings().SetHorizontalScroller(FCheckHScroller->isChecked()); }));
    connect(FCheckVScroller, &QCheckBox::toggled, this,
            Guarded([this] { Settings().SetVerticalScroller(FCheckVScroller->isChecked()); }));
}

void TScrollingItemPage::ShowSharedSettings()
{
    const bool Horizontal = Settings().HorizontalScroller();
    FCheckWordWrap->setChecked(Settings().WordWrap());
    // Word wrap is disabled but keeps its check mark while the horizontal bar is on. The bar's own
    // handler does not touch this box, so the state follows when this method runs.
    FCheckWordWrap->setEnabled(!Horizontal);
    FCheckHScroller->setChecked(Horizontal);
    FCheckVScroller->setChecked(Settings().VerticalScroller());
}

} // namespace ovl
