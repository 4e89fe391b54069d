#pragma once
// The page "Текст": the list a text is picked from (a dataset's field or
// values given here) and the edit mask.

#include "databases/gui/items/pages/ItemPage.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ovl {

class TDataFieldSelector;
class TDataSetSelector;
class TDatabaseSelector;
class TInterfaceSelector;

/// The text page of the item dialog.
class TStringItemPage : public TItemPage {
public:
    /// The page editing the item of settings, built inside parent.
    TStringItemPage(TItemSettings& settings, QWidget* parent);

    /// "Интерфейс" of the list (none: the browsed dataset's).
    TInterfaceSelector& ComboListInterface() const { return *FComboListInterface; }
    /// "База данных" of the list (none: the browsed dataset's).
    TDatabaseSelector& ComboListDatabase() const { return *FComboListDatabase; }
    /// "Набор данных" of the list (none: the values given below).
    TDataSetSelector& ComboListDataset() const { return *FComboListDataset; }
    /// "Поле значений" of the list's dataset.
    TDataFieldSelector& ComboListField() const { return *FComboListField; }
    /// "Список значений", one a line, while no dataset is chosen.
    QPlainTextEdit& MemoListItems() const { return *FMemoListItems; }
    /// "Маска ввода".
    QLineEdit& EditEditFormat() const { return *FEditEditFormat; }
    /// "Изменить...": the mask editor.
    QPushButton& ButtonEditMask() const { return *FButtonEditMask; }

protected:
    /// Shows the list's source chosen and its values.
    void LoadPage() override;

private:
    void InterfaceChange();
    void DatabaseChange(bool ByUser);
    void DatasetChange();
    void EditMaskClick();

    TInterfaceSelector* FComboListInterface;
    TDatabaseSelector* FComboListDatabase;
    TDataSetSelector* FComboListDataset;
    TDataFieldSelector* FComboListField;
    QLabel* FLabelListField;
    QPlainTextEdit* FMemoListItems;
    QLineEdit* FEditEditFormat;
    QPushButton* FButtonEditMask;
};

} // namespace ovl
