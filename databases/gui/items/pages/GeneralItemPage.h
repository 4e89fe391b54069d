#pragma once
// The page "Общие": the item's field, captions, alignment, flags and sizes.

#include "databases/gui/items/pages/ItemPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ovl {

class TIntegerEdit;

/// The general page of the item dialog.
class TGeneralItemPage : public TItemPage {
public:
    /// The page editing the item of settings, built inside parent.
    TGeneralItemPage(TItemSettings& settings, QWidget* parent);

    /// "Поле набора данных": the browsed dataset's fields, sorted.
    QComboBox& ComboBoxFieldName() const { return *FComboBoxFieldName; }
    /// "Заголовок".
    QLineEdit& EditDescription() const { return *FEditDescription; }
    /// "Заголовок колонки".
    QLineEdit& EditColumnName() const { return *FEditColumnName; }
    /// "Значение по умолчанию".
    QLineEdit& EditDefaultText() const { return *FEditDefaultText; }
    /// "Выравнивание".
    QComboBox& ComboAlignment() const { return *FComboAlignment; }
    /// "Видимый": the visibility the item gets on OK.
    QCheckBox& CheckVisible() const { return *FCheckVisible; }
    /// "Только чтение".
    QCheckBox& CheckReadOnly() const { return *FCheckReadOnly; }
    /// "Обязательный для ввода".
    QCheckBox& CheckRequired() const { return *FCheckRequired; }
    /// The caption of the size edits, which names what the view sizes.
    QLabel& LabelSize() const { return *FLabelSize; }
    /// The control's width (shown when the view has a size).
    TIntegerEdit& EditWidth() const { return *FEditWidth; }
    /// The control's height (shown when the view sizes both).
    TIntegerEdit& EditHeight() const { return *FEditHeight; }
    /// "Ширина колонки в таблице".
    TIntegerEdit& EditColWidth() const { return *FEditColWidth; }

protected:
    void LoadPage() override;
    /// The size edits follow the view.
    void ShowSharedSettings() override;

private:
    QComboBox* FComboBoxFieldName;
    QLineEdit* FEditDescription;
    QLineEdit* FEditColumnName;
    QLineEdit* FEditDefaultText;
    QComboBox* FComboAlignment;
    QCheckBox* FCheckVisible;
    QCheckBox* FCheckReadOnly;
    QCheckBox* FCheckRequired;
    QLabel* FLabelSize;
    TIntegerEdit* FEditWidth;
    TIntegerEdit* FEditHeight;
    TIntegerEdit* FEditColWidth;
};

} // namespace ovl
