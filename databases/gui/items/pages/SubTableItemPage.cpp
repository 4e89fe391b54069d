/*
 * Edits the kind of link and the default link of an item, and opens the dialog of conditional
 * links. The link frame works on the item's default link: Setup shows it, Apply writes it back,
 * and CheckSubMode fits the frame to the mode.
 */
#include "databases/gui/items/pages/SubTableItemPage.h"

#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/BrowserLinkFrame.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"
#include "databases/gui/items/pages/ItemSettings.h"
#include "platform/ui/DialogService.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>

namespace ovl {

TSubTableItemPage::TSubTableItemPage(TItemSettings& settings, QWidget* parent,
                                     const TBrowserItemDialogs* Dialogs)
    : TItemPage(settings, parent), FDialogs(Dialogs)
{
    FComboSubMode =
        ItemList(this, ItemLeft, 24, ItemWidth, SSubModeCaptions, int(std::size(SSubModeCaptions)));
    ItemLabel(this, SLabelSubMode, ItemLeft, 8, FComboSubMode);
    FLinkFrame = new TBrowserLinkFrame(this);
    FLinkFrame->move(ItemLeft, 56);
    FButtonMultiLinks = ItemButton(this, SButtonMultiLinks, ItemLeft, 318, 170);
    FButtonMultiLinks->setEnabled(FDialogs != nullptr);

    connect(FComboSubMode, &QComboBox::currentIndexChanged, this, Editing([this] {
                // A combo box without a selection has index -1, which becomes mode 0 here. The
                // captions must stay in the order of the TBrowserSubMode values, as the index is
                // the mode.
                Item().SetSubMode(TBrowserSubMode(std::max(0, FComboSubMode->currentIndex())));
                FLinkFrame->CheckSubMode(Item().SubMode());
            }));
    FLinkFrame->SetOnChange(Editing([this] { FLinkFrame->Apply(Item().DefaultLink()); }));
    connect(FButtonMultiLinks, &QPushButton::clicked, this, Guarded([this] { MultiLinksClick(); }));
}

void TSubTableItemPage::LoadPage()
{
    FComboSubMode->setCurrentIndex(Item().SubMode());
    ShowDefaultLink();
    FLinkFrame->CheckSubMode(Item().SubMode());
}

void TSubTableItemPage::ShowDefaultLink()
{
    const TItemSources& Sources = Settings().Sources();
    FLinkFrame->Setup(Item().DefaultLink(), Sources.CurrentInterface, Sources.CurrentDatabase,
                      Sources.Interfaces);
}

void TSubTableItemPage::MultiLinksClick()
{
    if (FDialogs == nullptr)
        return;
    RunGuarded([this] {
        // The dialog works on the whole item, so the default link is shown again after it. On
        // false, the frame stays as it is and no edit is reported.
        if (Item().EditMultiLinks(*FDialogs)) {
            ShowDefaultLink();
            Edited();
        }
    });
}

} // namespace ovl
