/*
 * Edits how a picture is placed in its control. Centring and stretching are bound to the item,
 * while automatic drawing belongs to the shared settings and so is written and shown apart from
 * the bindings.
 */
#include "databases/gui/items/pages/ImageItemPage.h"

#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"
#include "databases/gui/items/pages/ItemSettings.h"

#include <QCheckBox>

namespace ovl {

TImageItemPage::TImageItemPage(TItemSettings& settings, QWidget* parent)
    : TItemPage(settings, parent)
{
    FCheckCenterImage = ItemCheck(this, SCheckCenterImage, 8);
    FCheckStretchImage = ItemCheck(this, SCheckStretchImage, 30);
    FCheckAutoDrawImage = ItemCheck(this, SCheckAutoDraw, 52);

    using I = TBrowserItem;
    Bind({
        BindCheck(*FCheckCenterImage, &I::ImageCenter, &I::SetImageCenter),
        BindCheck(*FCheckStretchImage, &I::ImageStretch, &I::SetImageStretch),
    });
    connect(FCheckAutoDrawImage, &QCheckBox::toggled, this,
            Guarded([this] { Settings().SetAutoDisplay(FCheckAutoDrawImage->isChecked()); }));
}

void TImageItemPage::ShowSharedSettings()
{
    // setChecked emits toggled only on a change, so showing a value that is already shown writes
    // nothing back.
    FCheckAutoDrawImage->setChecked(Settings().AutoDisplay());
}

} // namespace ovl
