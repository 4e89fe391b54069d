#pragma once
// The page "Выпадающий список": the texts a drop-down list shows and the
// values it stores, from a dataset's two fields or given here.

#include "databases/gui/items/pages/ItemPage.h"

class QPlainTextEdit;

namespace ovl {

class TDataFieldSelector;
class TDataSetSelector;
class TDatabaseSelector;
class TInterfaceSelector;

/// The drop-down list page of the item dialog.
class TRadioItemPage : public TItemPage {
public:
    /// The page editing the item of settings, built inside parent.
    TRadioItemPage(TItemSettings& settings, QWidget* parent);

    /// "Интерфейс" of the list (none: the browsed dataset's).
    TInterfaceSelector& ComboRadioInterface() const { return *FComboRadioInterface; }
    /// "База данных" of the list (none: the browsed dataset's).
    TDatabaseSelector& ComboRadioDatabase() const { return *FComboRadioDatabase; }
    /// "Набор данных" of the list (none: the texts and values given below).
    TDataSetSelector& ComboRadioDataset() const { return *FComboRadioDataset; }
    /// "Поле текстов" of the list's dataset.
    TDataFieldSelector& ComboRadioItemsField() const { return *FComboRadioItemsField; }
    /// "Поле значений" of the list's dataset.
    TDataFieldSelector& ComboRadioValuesField() const { return *FComboRadioValuesField; }
    /// "Показываемые тексты", one a line, while no dataset is chosen.
    QPlainTextEdit& MemoRadioItems() const { return *FMemoRadioItems; }
    /// "Хранимые значения", one a line, while no dataset is chosen.
    QPlainTextEdit& MemoRadioValues() const { return *FMemoRadioValues; }

protected:
    /// Shows the list's source chosen, its fields and its values; a source
    /// that is the browsed dataset's own shows as no choice.
    void LoadPage() override;

private:
    void InterfaceChange();
    void DatabaseChange();
    void DatasetChange();

    TInterfaceSelector* FComboRadioInterface;
    TDatabaseSelector* FComboRadioDatabase;
    TDataSetSelector* FComboRadioDataset;
    TDataFieldSelector* FComboRadioItemsField;
    TDataFieldSelector* FComboRadioValuesField;
    QPlainTextEdit* FMemoRadioItems;
    QPlainTextEdit* FMemoRadioValues;
};

} // namespace ovl
