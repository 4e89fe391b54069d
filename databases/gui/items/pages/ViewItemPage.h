#pragma once
// The page "Способ ввода": the view the item's field is edited in, one radio
// button a view.

#include "databases/browser/BrowserItemTypes.h"
#include "databases/gui/items/pages/ItemPage.h"

#include <vector>

class QRadioButton;

namespace ovl {

/// The view page of the item dialog.
class TViewItemPage : public TItemPage {
public:
    /// The page editing the item of settings, built inside parent.
    TViewItemPage(TItemSettings& settings, QWidget* parent);

    /// The radio button of View (nullptr for a view without one).
    QRadioButton* ViewRadio(TFieldView View) const;

protected:
    /// Checks the item's view; an item of an obsolete view that has a button
    /// takes that button's view, as checking it would.
    void LoadPage() override;

private:
    std::vector<QRadioButton*> FViewRadios;
};

} // namespace ovl
