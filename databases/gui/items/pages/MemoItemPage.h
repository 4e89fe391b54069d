#pragma once
// The page "Редактор": a multi-line text's wrap, scroll bars and font.

#include "databases/gui/items/pages/ScrollingItemPage.h"

class QPushButton;

namespace ovl {

/// The memo page of the item dialog.
class TMemoItemPage : public TScrollingItemPage {
public:
    /// The page editing the item of settings, built inside parent.
    TMemoItemPage(TItemSettings& settings, QWidget* parent);

    /// "Шрифт...": chooses the item's font.
    QPushButton& ButtonFontMemo() const { return *FButtonFontMemo; }

private:
    QPushButton* FButtonFontMemo;
};

} // namespace ovl
