#pragma once
// The page "RTF-редактор": rich text's wrap, scroll bars, plain text,
// automatic drawing and font.

#include "databases/gui/items/pages/ScrollingItemPage.h"

class QPushButton;

namespace ovl {

/// The rich-text page of the item dialog.
class TRichEditItemPage : public TScrollingItemPage {
public:
    /// The page editing the item of settings, built inside parent.
    TRichEditItemPage(TItemSettings& settings, QWidget* parent);

    /// "Скрывать полосы прокрутки".
    QCheckBox& CheckRtfHideScrollers() const { return *FCheckRtfHideScrollers; }
    /// "Плоский текст".
    QCheckBox& CheckPlainText() const { return *FCheckPlainText; }
    /// "Автоматическая прорисовка", shared with the image page.
    QCheckBox& CheckRtfAutoDraw() const { return *FCheckRtfAutoDraw; }
    /// "Шрифт...": chooses the item's font.
    QPushButton& ButtonFontRichEdit() const { return *FButtonFontRichEdit; }

protected:
    /// Shows word wrap, the scroll bars and automatic drawing.
    void ShowSharedSettings() override;

private:
    QCheckBox* FCheckRtfHideScrollers;
    QCheckBox* FCheckPlainText;
    QCheckBox* FCheckRtfAutoDraw;
    QPushButton* FButtonFontRichEdit;
};

} // namespace ovl
