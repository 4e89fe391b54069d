/*
 * Adds a font button below the three check boxes of its base.
 */
#include "databases/gui/items/pages/MemoItemPage.h"

namespace ovl {

TMemoItemPage::TMemoItemPage(TItemSettings& settings, QWidget* parent)
    : TScrollingItemPage(settings, parent)
{
    FButtonFontMemo = AddFontButton(84);
}

} // namespace ovl
