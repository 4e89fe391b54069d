/*
 * Edits where an item's lookup list comes from, which fields it uses and how it drops down. The
 * source is a chain of interface, database and dataset: a change at one level writes its id into
 * the item and carries on to the levels below, ending in DatasetChange, which updates the field
 * selectors and the enabled states. The visible fields, alignment and width go through the binding
 * table, while LoadPage fills the chain and the key field.
 */
#include "databases/gui/items/pages/LookupItemPage.h"

#include "controls/edits/NumericEdit.h"
#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/BrDictParams.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/SemicolonLines.h"
#include "databases/gui/items/pages/ItemPageLayout.h"
#include "databases/gui/items/pages/ItemSettings.h"
#include "databases/gui/items/pages/ItemSourceSelectors.h"
#include "databases/gui/selectors/DataFieldSelector.h"
#include "databases/gui/selectors/DataSetSelector.h"
#include "databases/gui/selectors/DatabaseSelector.h"
#include "databases/gui/selectors/InterfaceSelector.h"
#include "databases/linked/bde/LinkedBDEQuery.h"
#include "databases/linked/bde/LinkedBDEStoredProc.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ovl {

namespace {

// Casting nullptr gives nullptr, so having no dataset counts as having no parameters.
bool IsParametrisedLookup(TLinkedDataset* Dataset)
{
    return dynamic_cast<TLinkedBDEStoredProc*>(Dataset) != nullptr ||
           dynamic_cast<TLinkedBDEQuery*>(Dataset) != nullptr;
}

} // namespace

TLookupItemPage::TLookupItemPage(TItemSettings& settings, QWidget* parent)
    : TItemPage(settings, parent)
{
    const TItemSourceSelectors Chain = AddItemSourceSelectors(this, SLabelLookupDataset, 290);
    FComboLookupInterface = Chain.Interface;
    FComboLookupDatabase = Chain.Database;
    FComboLookupDataset = Chain.Dataset;
    // The dataset selector ends at 8 + 290 = 298; the button starts at 304 and ends at 392, the
    // right edge of the column.
    FButtonLookupParams = ItemButton(this, SButtonLookupParams, ItemLeft + 296, 106, 88);
    FFieldNameLookupLink = ItemPlaced(new TDataFieldSelector(this), ItemLeft, 150, ItemHalfWidth);
    ItemLabel(this, SLabelLookupLink, ItemLeft, 134, FFieldNameLookupLink);
    FFieldNameComboBox = ItemPlaced(new TDataFieldSelector(this), ItemLeft, 194, ItemHalfWidth);
    ItemLabel(this, SLabelLookupFields, ItemLeft, 178, FFieldNameComboBox);
    FAddFieldToList = ItemButton(this, SButtonAddField, ItemRightHalf, 192, 90);
    FButtonAddAllFields = ItemButton(this, SButtonAddAllFields, ItemRightHalf + 96, 192, 90);
    FMemoLookupVisible = ItemMemo(this, ItemLeft, 222, ItemWidth, 100);
    FComboDropDownAlign = ItemList(this, ItemLeft, 346, ItemHalfWidth, SAlignmentCaptions, 3);
    ItemLabel(this, SLabelDropDownAlign, ItemLeft, 330, FComboDropDownAlign);
    FEditDropDownWidth = ItemInteger(this, ItemRightHalf, 346, 90, 0);
    ItemLabel(this, SLabelDropDownWidth, ItemRightHalf, 330, FEditDropDownWidth);
    for (TDataFieldSelector* Selector : {FFieldNameLookupLink, FFieldNameComboBox})
        Selector->SetAutoSelect(false);

    using I = TBrowserItem;
    Bind({
        BindSemicolonList(*FMemoLookupVisible, &I::LookupListField, &I::SetLookupListField),
        BindChoice<TDropDownAlignOrdinal>(*FComboDropDownAlign, &I::DropDownAlign,
                                          &I::SetDropDownAlign),
        BindInteger(*FEditDropDownWidth, &I::DropDownWidth, &I::SetDropDownWidth),
    });
    // Guarded and not Editing, because AddField calls Edited itself and only when it has added a
    // name.
    connect(FAddFieldToList, &QPushButton::clicked, this, Guarded([this] { AddField(); }));
    connect(FButtonAddAllFields, &QPushButton::clicked, this, Guarded([this] { AddAllFields(); }));
    FFieldNameLookupLink->OnChange =
        Editing([this] { Item().SetLookupKeyField(FFieldNameLookupLink->FieldName()); });
    // InterfaceChange does not go on to the dataset, so DatabaseChange has to follow it. Edited is
    // called when the whole chain is done.
    FComboLookupInterface->OnChange = Editing([this] {
        InterfaceChange();
        DatabaseChange();
    });
    FComboLookupDatabase->OnChange = Editing([this] { DatabaseChange(); });
    FComboLookupDataset->OnChange = Editing([this] { DatasetChange(); });
    connect(FButtonLookupParams, &QPushButton::clicked, this, Guarded([this] { ParamsClick(); }));
}

void TLookupItemPage::LoadPage()
{
    // The ids are read first: choosing each level writes the item's id of it.
    const TBrowserItem& C = Item();
    const auto InterfaceID = C.LookupInterfaceID();
    const auto DatabaseID = C.LookupDatabaseID();
    const auto DatasetID = C.LookupDatasetID();
    const std::string KeyField = C.LookupKeyField();
    const TItemSources& Sources = Settings().Sources();
    FComboLookupInterface->SetCurrentInterface(Sources.CurrentInterface);
    FComboLookupInterface->SetInterfaces(Sources.Interfaces);
    FComboLookupInterface->SetInterfaceID(InterfaceID);
    // Load keeps FFilling set, so the OnChange handlers do nothing now and each level is carried
    // down by hand, from the top, before the next id is set.
    InterfaceChange();
    FComboLookupDatabase->SetCurrentDatabase(Sources.CurrentDatabase);
    FComboLookupDatabase->SetDatabaseID(DatabaseID);
    // Runs DatasetChange too, which writes the dataset selector's present id into the item. The id
    // read at the start is then selected and written back by the two lines below.
    DatabaseChange();
    FComboLookupDataset->SetDatasetID(DatasetID);
    DatasetChange();
    // Comes last, because DatasetChange hands this selector the dataset whose fields the name
    // belongs to.
    FFieldNameLookupLink->SetFieldName(KeyField);
}

void TLookupItemPage::InterfaceChange()
{
    Item().SetLookupInterfaceID(FComboLookupInterface->InterfaceID());
    // No choice stands for the browsed dataset's interface, so the databases are taken from that
    // one. A chosen interface reaches the database selector through the link between the two.
    if (FComboLookupInterface->DBInterface() == nullptr)
        FComboLookupDatabase->SetDBInterface(Settings().Sources().CurrentInterface);
}

void TLookupItemPage::DatabaseChange()
{
    Item().SetLookupDatabaseID(FComboLookupDatabase->DatabaseID());
    // The same fallback one level down. It comes before DatasetChange, which reads the dataset
    // selector.
    if (FComboLookupDatabase->Database() == nullptr)
        FComboLookupDataset->SetDatabase(Settings().Sources().CurrentDatabase);
    DatasetChange();
}

void TLookupItemPage::DatasetChange()
{
    Item().SetLookupDatasetID(FComboLookupDataset->DatasetID());
    TLinkedDataset* Dataset = FComboLookupDataset->Dataset();
    FFieldNameLookupLink->SetDataset(Dataset);
    FFieldNameComboBox->SetDataset(Dataset);
    // Without a dataset there are no fields to add, so the adding controls and the memo are
    // disabled. The field list stored in the item is not cleared.
    const bool Chosen = Dataset != nullptr;
    FFieldNameComboBox->setEnabled(Chosen);
    FAddFieldToList->setEnabled(Chosen);
    FButtonAddAllFields->setEnabled(Chosen);
    ShowItemEnabled(*FMemoLookupVisible, Chosen);
    FButtonLookupParams->setEnabled(IsParametrisedLookup(Dataset));
}

void TLookupItemPage::AddField()
{
    const std::string Name = FFieldNameComboBox->FieldName();
    // With no field chosen the item stays as it is and no change is reported.
    if (Name.empty())
        return;
    // Starts from the memo's present lines, typed ones included, and puts the name at the end. A
    // name already in the list is added once more.
    std::vector<std::string> Lines = ItemMemoLines(*FMemoLookupVisible);
    Lines.push_back(Name);
    SetItemMemoLines(*FMemoLookupVisible, Lines);
    Item().SetLookupListField(JoinSemicolonList(Lines));
    Edited();
}

void TLookupItemPage::AddAllFields()
{
    // Starts empty, so the list is replaced and not extended: with ID and NAME in the selector, a
    // memo holding only NAME ends up with ID and NAME. An empty selector empties the list.
    std::vector<std::string> Lines;
    for (int I = 0; I < FFieldNameComboBox->count(); ++I)
        Lines.push_back(FromQString(FFieldNameComboBox->itemText(I)));
    SetItemMemoLines(*FMemoLookupVisible, Lines);
    Item().SetLookupListField(JoinSemicolonList(Lines));
    Edited();
}

void TLookupItemPage::ParamsClick()
{
    RunGuarded([this] {
        // The dialog is given the working copy itself; the example is rebuilt only when it returns
        // true.
        if (ShowLookupParamsDialog(Item()))
            Edited();
    });
}

} // namespace ovl
