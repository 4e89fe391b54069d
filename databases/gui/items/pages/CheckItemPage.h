#pragma once
// The page "Переключатель": the values a check box stores as true and false.

#include "databases/gui/items/pages/ItemPage.h"

class QPlainTextEdit;
class QPushButton;

namespace ovl {

/// The check-box page of the item dialog.
class TCheckItemPage : public TItemPage {
public:
    /// The true texts "&Установить по умолчанию" puts, ";"-separated.
    static constexpr const char* DefaultValueChecked = "True;T;Yes;Y;Ok";
    /// The false texts it puts, ";"-separated.
    static constexpr const char* DefaultValueUnchecked = "False;F;No;N;None";

    /// The page editing the item of settings, built inside parent.
    TCheckItemPage(TItemSettings& settings, QWidget* parent);

    /// "Значения "истина"", one a line.
    QPlainTextEdit& MemoValueChecked() const { return *FMemoValueChecked; }
    /// "Значения "ложь"", one a line.
    QPlainTextEdit& MemoValueUnchecked() const { return *FMemoValueUnchecked; }
    /// "Установить по умолчанию": puts the default texts.
    QPushButton& CheckBoxDefaultValuesBtn() const { return *FCheckBoxDefaultValuesBtn; }

private:
    QPlainTextEdit* FMemoValueChecked;
    QPlainTextEdit* FMemoValueUnchecked;
    QPushButton* FCheckBoxDefaultValuesBtn;
};

} // namespace ovl
