#pragma once
// The page "Связь": how an item links to another dataset, its default link
// and the links chosen by conditions.

#include "databases/gui/items/pages/ItemPage.h"

class QComboBox;
class QPushButton;

namespace ovl {

class TBrowserItemDialogs;
class TBrowserLinkFrame;

/// The link page of the item dialog.
class TSubTableItemPage : public TItemPage {
public:
    /// The page editing the item of settings inside parent; Dialogs (not owned; nullptr:
    /// none, the button is disabled) run the conditional links.
    TSubTableItemPage(TItemSettings& settings, QWidget* parent, const TBrowserItemDialogs* Dialogs);

    /// "Вид связи".
    QComboBox& ComboSubMode() const { return *FComboSubMode; }
    /// The default link.
    TBrowserLinkFrame& LinkFrame() const { return *FLinkFrame; }
    /// "Связи по условиям...".
    QPushButton& ButtonMultiLinks() const { return *FButtonMultiLinks; }

protected:
    /// Shows the link mode and the default link.
    void LoadPage() override;

private:
    void ShowDefaultLink();
    void MultiLinksClick();

    const TBrowserItemDialogs* FDialogs;
    QComboBox* FComboSubMode;
    TBrowserLinkFrame* FLinkFrame;
    QPushButton* FButtonMultiLinks;
};

} // namespace ovl
