#pragma once
// The base of the memo and rich-text pages, which show the same word wrap
// and scroll bars: three check boxes at the top of the page, kept equal on
// both pages through the item's settings.

#include "databases/gui/items/pages/ItemPage.h"

class QCheckBox;

namespace ovl {

/// A page with word wrap and scroll bar check boxes.
class TScrollingItemPage : public TItemPage {
public:
    /// "Перенос по словам" (disabled while the horizontal bar shows).
    QCheckBox& CheckWordWrap() const { return *FCheckWordWrap; }
    /// "Горизонтальная полоса прокрутки".
    QCheckBox& CheckHScroller() const { return *FCheckHScroller; }
    /// "Вертикальная полоса прокрутки".
    QCheckBox& CheckVScroller() const { return *FCheckVScroller; }

protected:
    /// The page editing the item of settings inside parent, with the three boxes built.
    TScrollingItemPage(TItemSettings& settings, QWidget* parent);
    /// Shows word wrap and the scroll bars.
    void ShowSharedSettings() override;

private:
    QCheckBox* FCheckWordWrap;
    QCheckBox* FCheckHScroller;
    QCheckBox* FCheckVScroller;
};

} // namespace ovl
