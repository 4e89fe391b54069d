#pragma once
// The page "Справочник": the dataset a lookup draws from, its key field, the
// fields its list shows and the list's alignment and width.

#include "databases/gui/items/pages/ItemPage.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace ovl {

class TDataFieldSelector;
class TDataSetSelector;
class TDatabaseSelector;
class TIntegerEdit;
class TInterfaceSelector;

/// The lookup page of the item dialog.
class TLookupItemPage : public TItemPage {
public:
    /// The page editing the item of settings, built inside parent.
    TLookupItemPage(TItemSettings& settings, QWidget* parent);

    /// "Интерфейс" of the lookup (none: the browsed dataset's).
    TInterfaceSelector& ComboLookupInterface() const { return *FComboLookupInterface; }
    /// "База данных" of the lookup (none: the browsed dataset's).
    TDatabaseSelector& ComboLookupDatabase() const { return *FComboLookupDatabase; }
    /// "Набор данных справочника".
    TDataSetSelector& ComboLookupDataset() const { return *FComboLookupDataset; }
    /// "Параметры...": the parameters of a query or stored procedure.
    QPushButton& ButtonLookupParams() const { return *FButtonLookupParams; }
    /// "Ключевое поле" of the lookup's dataset.
    TDataFieldSelector& FieldNameLookupLink() const { return *FFieldNameLookupLink; }
    /// "Показываемые поля": the field "Добавить" adds.
    TDataFieldSelector& FieldNameComboBox() const { return *FFieldNameComboBox; }
    /// "Добавить": adds the field chosen to the list's fields.
    QPushButton& AddFieldToList() const { return *FAddFieldToList; }
    /// "Все": makes every field of the dataset a field of the list.
    QPushButton& ButtonAddAllFields() const { return *FButtonAddAllFields; }
    /// The fields the list shows, one a line.
    QPlainTextEdit& MemoLookupVisible() const { return *FMemoLookupVisible; }
    /// "Выравнивание списка".
    QComboBox& ComboDropDownAlign() const { return *FComboDropDownAlign; }
    /// "Ширина списка" (0 or more).
    TIntegerEdit& EditDropDownWidth() const { return *FEditDropDownWidth; }

protected:
    /// Shows the lookup's source chosen and its key field.
    void LoadPage() override;

private:
    void InterfaceChange();
    void DatabaseChange();
    void DatasetChange();
    void AddField();
    void AddAllFields();
    void ParamsClick();

    TInterfaceSelector* FComboLookupInterface;
    TDatabaseSelector* FComboLookupDatabase;
    TDataSetSelector* FComboLookupDataset;
    QPushButton* FButtonLookupParams;
    TDataFieldSelector* FFieldNameLookupLink;
    TDataFieldSelector* FFieldNameComboBox;
    QPushButton* FAddFieldToList;
    QPushButton* FButtonAddAllFields;
    QPlainTextEdit* FMemoLookupVisible;
    QComboBox* FComboDropDownAlign;
    TIntegerEdit* FEditDropDownWidth;
};

} // namespace ovl
