/*
 * Lets a drop-down list take its texts and values either from two fields of a dataset or from two
 * memos typed here. Interface, database and dataset form a chain: a change at one level runs that
 * level's change method and then those below it, each storing its selector's id in the item.
 * LoadPage walks the same chain from the top and fills in the fields and memos last. Without a
 * choice, the interface and database levels fall back to those of the browsed dataset.
 */
#include "databases/gui/items/pages/RadioItemPage.h"

#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"
#include "databases/gui/items/pages/ItemSettings.h"
#include "databases/gui/items/pages/ItemSourceSelectors.h"
#include "databases/gui/selectors/DataFieldSelector.h"
#include "databases/gui/selectors/DataSetSelector.h"
#include "databases/gui/selectors/DatabaseSelector.h"
#include "databases/gui/selectors/InterfaceSelector.h"

#include <QPlainTextEdit>

namespace ovl {

TRadioItemPage::TRadioItemPage(TItemSettings& settings, QWidget* parent)
    : TItemPage(settings, parent)
{
    const TItemSourceSelectors Chain = AddItemSourceSelectors(this, SLabelDataset, ItemWidth);
    FComboRadioInterface = Chain.Interface;
    FComboRadioDatabase = Chain.Database;
    FComboRadioDataset = Chain.Dataset;
    FComboRadioItemsField = ItemPlaced(new TDataFieldSelector(this), ItemLeft, 150, ItemHalfWidth);
    // Each label stands 16 above its control: 134 for the selectors at 150, 176 for the memos at
    // 192. Move both together.
    ItemLabel(this, SLabelRadioItemsField, ItemLeft, 134, FComboRadioItemsField);
    FComboRadioValuesField =
        ItemPlaced(new TDataFieldSelector(this), ItemRightHalf, 150, ItemHalfWidth);
    ItemLabel(this, SLabelRadioValuesField, ItemRightHalf, 134, FComboRadioValuesField);
    FMemoRadioItems = ItemMemo(this, ItemLeft, 192, ItemHalfWidth, 160);
    ItemLabel(this, SLabelRadioItems, ItemLeft, 176, FMemoRadioItems);
    FMemoRadioValues = ItemMemo(this, ItemRightHalf, 192, ItemHalfWidth, 160);
    ItemLabel(this, SLabelRadioValues, ItemRightHalf, 176, FMemoRadioValues);
    for (TDataFieldSelector* Selector : {FComboRadioItemsField, FComboRadioValuesField})
        Selector->SetAutoSelect(false);
    FComboRadioDataset->SetNoneText(SDirectList);

    connect(FMemoRadioItems, &QPlainTextEdit::textChanged, this, Guarded([this] {
                // QPlainTextEdit emits textChanged for text set by code too. While the window is
                // hidden, filling the memo neither writes to the item nor counts as an edit.
                if (!window()->isVisible())
                    return;
                Item().SetRadioItems(ItemMemoLines(*FMemoRadioItems));
                Edited();
            }));
    connect(FMemoRadioValues, &QPlainTextEdit::textChanged, this, Guarded([this] {
                if (!window()->isVisible())
                    return;
                Item().SetRadioValues(ItemMemoLines(*FMemoRadioValues));
                Edited();
            }));
    FComboRadioItemsField->OnChange =
        Editing([this] { Item().SetRadioItemsField(FComboRadioItemsField->FieldName()); });
    FComboRadioValuesField->OnChange =
        Editing([this] { Item().SetRadioValuesField(FComboRadioValuesField->FieldName()); });
    // The order is top down, because each method may give the selector below it a new source, and
    // the next method must store the id that selector holds afterwards.
    FComboRadioInterface->OnChange = Editing([this] {
        InterfaceChange();
        DatabaseChange();
        DatasetChange();
    });
    FComboRadioDatabase->OnChange = Editing([this] {
        DatabaseChange();
        DatasetChange();
    });
    FComboRadioDataset->OnChange = Editing([this] { DatasetChange(); });
}

void TRadioItemPage::LoadPage()
{
    // The ids are read first: choosing each level writes the item's id of it.
    const TBrowserItem& C = Item();
    const auto InterfaceID = C.RadioInterfaceID();
    const auto DatabaseID = C.RadioDatabaseID();
    const auto DatasetID = C.RadioDatasetID();
    // The names are copied, because DatasetChange gives both field selectors a dataset before the
    // names are set again, and their OnChange writes to these same settings of the item.
    const std::string ItemsField = C.RadioItemsField();
    const std::string ValuesField = C.RadioValuesField();
    const TItemSources& Sources = Settings().Sources();
    FComboRadioInterface->SetCurrentInterface(Sources.CurrentInterface);
    FComboRadioInterface->SetInterfaces(Sources.Interfaces);
    FComboRadioInterface->SetInterfaceID(InterfaceID);
    // Clearing the choice makes the InterfaceChange below store the id of no choice, so loading
    // can replace an explicit id of the browsed dataset's interface. The null test skips the
    // clearing when there is no current interface, where two null pointers would compare equal.
    if (Sources.CurrentInterface != nullptr &&
        FComboRadioInterface->DBInterface() == Sources.CurrentInterface)
        FComboRadioInterface->SetDBInterface(nullptr);
    // This has to come before the database id is set: with no interface chosen, it is what gives
    // the database selector the interface to look in.
    InterfaceChange();
    FComboRadioDatabase->SetCurrentDatabase(Sources.CurrentDatabase);
    FComboRadioDatabase->SetDatabaseID(DatabaseID);
    if (Sources.CurrentDatabase != nullptr &&
        FComboRadioDatabase->Database() == Sources.CurrentDatabase)
        FComboRadioDatabase->SetDatabase(nullptr);
    DatabaseChange();
    FComboRadioDataset->SetDatasetID(DatasetID);
    DatasetChange();
    FComboRadioItemsField->SetFieldName(ItemsField);
    FComboRadioValuesField->SetFieldName(ValuesField);
    // The memos' lines can be read this late because the change methods above call only the
    // setters of ids, not those of texts or values.
    SetItemMemoLines(*FMemoRadioItems, C.RadioItems());
    SetItemMemoLines(*FMemoRadioValues, C.RadioValues());
}

// Stores the interface's id and, when none is chosen, points the database selector at the browsed
// dataset's interface. A chosen interface needs no further step in this method.
void TRadioItemPage::InterfaceChange()
{
    Item().SetRadioInterfaceID(FComboRadioInterface->InterfaceID());
    if (FComboRadioInterface->DBInterface() == nullptr)
        FComboRadioDatabase->SetDBInterface(Settings().Sources().CurrentInterface);
}

void TRadioItemPage::DatabaseChange()
{
    Item().SetRadioDatabaseID(FComboRadioDatabase->DatabaseID());
    if (FComboRadioDatabase->Database() == nullptr)
        FComboRadioDataset->SetDatabase(Settings().Sources().CurrentDatabase);
}

// Switches between the two sources of the list. With a dataset, the field selectors are enabled
// and the memos are not; without one, it is the reverse. The memos' lines are not cleared here, so
// they are still there when the dataset is deselected.
void TRadioItemPage::DatasetChange()
{
    Item().SetRadioDatasetID(FComboRadioDataset->DatasetID());
    TLinkedDataset* Dataset = FComboRadioDataset->Dataset();
    FComboRadioItemsField->SetDataset(Dataset);
    FComboRadioValuesField->SetDataset(Dataset);
    FComboRadioItemsField->setEnabled(Dataset != nullptr);
    FComboRadioValuesField->setEnabled(Dataset != nullptr);
    ShowItemEnabled(*FMemoRadioItems, Dataset == nullptr);
    ShowItemEnabled(*FMemoRadioValues, Dataset == nullptr);
}

} // namespace ovl
