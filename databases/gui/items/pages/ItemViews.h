#pragma once
// The views an item's field is edited in, as the item dialog offers them:
// the caption of each view's radio button and the page of its settings.

#include "databases/browser/BrowserItemTypes.h"
#include "databases/gui/items/pages/ItemSheet.h"

#include <vector>

namespace ovl {

/// A view the dialog offers.
struct TItemViewChoice {
    /// The view.
    TFieldView View;
    /// The caption of its radio button (UTF-8).
    const char* Caption;
    /// The page of its settings.
    TItemSheet Sheet;
};

/// The views with a radio button, in the buttons' order.
const std::vector<TItemViewChoice>& ItemViewChoices();
/// The pages a view shows besides the general and view pages.
std::vector<TItemSheet> SheetsOfView(TFieldView View);
/// The view whose radio button an item of View checks: an obsolete view
/// that has a successor, that one.
TFieldView RadioViewOf(TFieldView View);

} // namespace ovl
