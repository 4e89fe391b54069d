/*
 * Edits the list a text is picked from and the text's input mask. The list comes from a dataset's
 * field, reached through the chain of interface, database and dataset, or from the lines of a
 * memo. A change at one level runs the change methods from that level down, and LoadPage goes
 * through the same steps with the ids stored in the item. The mask is typed in its edit or made in
 * a dialog that puts its result there.
 */
#include "databases/gui/items/pages/StringItemPage.h"

#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/MaskEditForm.h"
#include "databases/gui/items/pages/ItemPageLayout.h"
#include "databases/gui/items/pages/ItemSettings.h"
#include "databases/gui/items/pages/ItemSourceSelectors.h"
#include "databases/gui/selectors/DataFieldSelector.h"
#include "databases/gui/selectors/DataSetSelector.h"
#include "databases/gui/selectors/DatabaseSelector.h"
#include "databases/gui/selectors/InterfaceSelector.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ovl {

TStringItemPage::TStringItemPage(TItemSettings& settings, QWidget* parent)
    : TItemPage(settings, parent)
{
    const TItemSourceSelectors Chain = AddItemSourceSelectors(this, SLabelDataset, ItemWidth);
    FComboListInterface = Chain.Interface;
    FComboListDatabase = Chain.Database;
    FComboListDataset = Chain.Dataset;
    FComboListField = ItemPlaced(new TDataFieldSelector(this), ItemLeft, 150, ItemWidth);
    FLabelListField = ItemLabel(this, SLabelListField, ItemLeft, 134, FComboListField);
    FMemoListItems = ItemMemo(this, ItemLeft, 192, ItemWidth, 120);
    ItemLabel(this, SLabelListItems, ItemLeft, 176, FMemoListItems);
    FEditEditFormat = ItemEdit(this, ItemLeft, 336, 290);
    ItemLabel(this, SLabelEditFormat, ItemLeft, 320, FEditEditFormat);
    FButtonEditMask = ItemButton(this, SButtonEditMask, ItemLeft + 296, 334, 88);
    // The dataset selector is handed the field selector, so DatasetChange only enables the field
    // and passes it no dataset itself.
    FComboListDataset->SetDataFieldSelector(FComboListField);
    FComboListField->SetAutoSelect(false);
    FComboListDataset->SetNoneText(SDirectList);

    using I = TBrowserItem;
    Bind({BindText(*FEditEditFormat, &I::EditFormat, &I::SetEditFormat)});
    connect(FMemoListItems, &QPlainTextEdit::textChanged, this, Guarded([this] {
                // Filling the memo from LoadPage emits textChanged as well; with the window still
                // hidden, that must not write to the item or count as an edit.
                if (!window()->isVisible())
                    return;
                Item().SetComboItems(ItemMemoLines(*FMemoListItems));
                Edited();
            }));
    FComboListField->OnChange =
        Editing([this] { Item().SetComboField(FComboListField->FieldName()); });
    FComboListInterface->OnChange = Editing([this] {
        InterfaceChange();
        // True stores the id the database selector holds after the interface changed, so the item
        // does not keep a database of the former interface.
        DatabaseChange(true);
        DatasetChange();
    });
    FComboListDatabase->OnChange = Editing([this] {
        DatabaseChange(true);
        DatasetChange();
    });
    FComboListDataset->OnChange = Editing([this] { DatasetChange(); });
    connect(FButtonEditMask, &QPushButton::clicked, this, Guarded([this] { EditMaskClick(); }));
}

void TStringItemPage::LoadPage()
{
    // The ids are read first: choosing each level writes the item's id of it.
    const TBrowserItem& C = Item();
    const auto InterfaceID = C.ComboInterfaceID();
    const auto DatabaseID = C.ComboDatabaseID();
    const auto DatasetID = C.ComboDatasetID();
    // A copy, since the field selector's OnChange writes to this setting and the dataset is chosen
    // before the name is set again.
    const std::string Field = C.ComboField();
    const TItemSources& Sources = Settings().Sources();
    FComboListInterface->SetCurrentInterface(Sources.CurrentInterface);
    FComboListInterface->SetInterfaces(Sources.Interfaces);
    FComboListInterface->SetInterfaceID(InterfaceID);
    InterfaceChange();
    FComboListDatabase->SetCurrentDatabase(Sources.CurrentDatabase);
    FComboListDatabase->SetDatabaseID(DatabaseID);
    // False keeps this step from writing the database id, so the item keeps the one it had even if
    // the selector shows no match. The interface and dataset ids are written while loading too.
    DatabaseChange(false);
    FComboListDataset->SetDatasetID(DatasetID);
    DatasetChange();
    FComboListField->SetFieldName(Field);
    SetItemMemoLines(*FMemoListItems, C.ComboItems());
}

void TStringItemPage::InterfaceChange()
{
    Item().SetComboInterfaceID(FComboListInterface->InterfaceID());
    if (FComboListInterface->DBInterface() == nullptr)
        FComboListDatabase->SetDBInterface(Settings().Sources().CurrentInterface);
}

// Gives the dataset selector the browsed dataset's database when none is chosen. ByUser tells a
// change made on the page, which stores the id, from loading, which does not.
void TStringItemPage::DatabaseChange(bool ByUser)
{
    if (ByUser)
        Item().SetComboDatabaseID(FComboListDatabase->DatabaseID());
    if (FComboListDatabase->Database() == nullptr)
        FComboListDataset->SetDatabase(Settings().Sources().CurrentDatabase);
}

// The field and its label are enabled only with a dataset, the memo only without one, so the page
// offers one source of the list at a time.
void TStringItemPage::DatasetChange()
{
    Item().SetComboDatasetID(FComboListDataset->DatasetID());
    const bool Chosen = FComboListDataset->Dataset() != nullptr;
    FComboListField->setEnabled(Chosen);
    FLabelListField->setEnabled(Chosen);
    ShowItemEnabled(*FMemoListItems, !Chosen);
}

void TStringItemPage::EditMaskClick()
{
    RunGuarded([this] {
        std::string Result;
        // The dialog starts from the text now in the edit. Its result goes to the edit and not
        // straight to the item, which leaves storing it to the binding made in the constructor.
        EditInputMask(FromQString(FEditEditFormat->text()), Result);
        FEditEditFormat->setText(ToQString(Result));
    });
}

} // namespace ovl
