#pragma once
// The page "Двоичный просмотр": the rows and options of a hex view.

#include "databases/gui/items/pages/ItemPage.h"

class QCheckBox;

namespace ovl {

class TIntegerEdit;

/// The binary page of the item dialog.
class TBinaryItemPage : public TItemPage {
public:
    /// The page editing the item of settings, built inside parent.
    TBinaryItemPage(TItemSettings& settings, QWidget* parent);

    /// "Байт в строке" (1 or more).
    TIntegerEdit& EditBytePerRow() const { return *FEditBytePerRow; }
    /// "Показывать адрес".
    QCheckBox& CheckShowAddress() const { return *FCheckShowAddress; }
    /// "Показывать текст".
    QCheckBox& CheckShowText() const { return *FCheckShowText; }
    /// "Управляющие символы точками".
    QCheckBox& CheckCtrlAsDot() const { return *FCheckCtrlAsDot; }
    /// "Шрифт...": chooses the item's font.
    QPushButton& ButtonFontBinary() const { return *FButtonFontBinary; }

protected:
    /// Shows the option flags.
    void LoadPage() override;

private:
    TIntegerEdit* FEditBytePerRow;
    QCheckBox* FCheckShowAddress;
    QCheckBox* FCheckShowText;
    QCheckBox* FCheckCtrlAsDot;
    QPushButton* FButtonFontBinary;
};

} // namespace ovl
