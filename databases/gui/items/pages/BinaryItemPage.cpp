/*
 * Edits the hex-view settings of a browser item. The bytes per row go through a binding, while the
 * three check boxes stand for bits of one options value, which their common handler writes and
 * LoadPage reads back.
 */
#include "databases/gui/items/pages/BinaryItemPage.h"

#include "controls/edits/NumericEdit.h"
#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"

#include <QCheckBox>

namespace ovl {

TBinaryItemPage::TBinaryItemPage(TItemSettings& settings, QWidget* parent)
    : TItemPage(settings, parent)
{
    FEditBytePerRow = ItemInteger(this, ItemLeft, 24, 90, 1);
    ItemLabel(this, SLabelBytePerRow, ItemLeft, 8, FEditBytePerRow);
    FCheckShowAddress = ItemCheck(this, SCheckShowAddress, 56);
    FCheckShowText = ItemCheck(this, SCheckShowText, 78);
    FCheckCtrlAsDot = ItemCheck(this, SCheckCtrlAsDot, 100);
    FButtonFontBinary = AddFontButton(132);

    using I = TBrowserItem;
    Bind({BindInteger(*FEditBytePerRow, &I::BinaryBytePerRow, &I::SetBinaryBytePerRow)});
    for (QCheckBox* Box : {FCheckShowAddress, FCheckShowText, FCheckCtrlAsDot})
        connect(Box, &QCheckBox::toggled, this, Editing([this] {
                    // A toggle of one box rebuilds the whole value from all three: address and
                    // text checked give bvoShowAddress | bvoShowAsText. A further flag would need
                    // its box both here and in LoadPage.
                    TBinaryViewerOptions Options = 0;
                    if (FCheckShowAddress->isChecked())
                        Options |= bvoShowAddress;
                    if (FCheckShowText->isChecked())
                        Options |= bvoShowAsText;
                    if (FCheckCtrlAsDot->isChecked())
                        Options |= bvoCtrlCharAsDots;
                    Item().SetBinaryOptions(Options);
                }));
}

void TBinaryItemPage::LoadPage()
{
    // Taken once, before the first box changes, so all three show the same stored value.
    const TBinaryViewerOptions Options = Item().BinaryOptions();
    FCheckShowAddress->setChecked((Options & bvoShowAddress) != 0);
    FCheckShowText->setChecked((Options & bvoShowAsText) != 0);
    FCheckCtrlAsDot->setChecked((Options & bvoCtrlCharAsDots) != 0);
}

} // namespace ovl
