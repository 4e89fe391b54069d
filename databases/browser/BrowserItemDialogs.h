#pragma once
// The dialogs that edit browser items and calculated fields. Their forms
// live above this library: a GUI unit registers them here at start-up, and
// an edit asked for before that is refused with a message saying so.

#include "databases/browser/BrowserItemTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace ovl {

class TBrowserItem;
class TBrowserItems;
class TCalcField;
class TDataSet;
class TDataSource;
class TDatabaseInterface;
class TDatabaseInterfaces;
class TLinkedDatabase;
class TLinkedDataset;

/// Message of an edit whose dialog no unit has registered; %s names the dialog.
inline constexpr const char* SNoBrowserItemDialog = "Диалог \"%s\" недоступен в этой программе";
/// Name of the field-choice dialog in that message.
inline constexpr const char* SFieldChoiceDialogName = "Выбор полей";

/// The registered dialogs; one per program, held by the program's units.
/// Each dialog edits its object in place and answers true on OK, false
/// (the object unchanged) on cancel. A Show* without its dialog raises
/// Exception(SNoBrowserItemDialog).
class TBrowserItemDialogs {
public:
    /// The property dialog of a field item: the browser's data source and
    /// linked dataset (nullptr without a browser) and the interfaces the
    /// item's sources resolve in (nullptr: none).
    using TItemDialog =
        std::function<bool(TBrowserItem& Item, TDataSource* DataSource,
                           TLinkedDataset* LinkedDataset, TDatabaseInterfaces* Interfaces)>;
    /// The dialog of a separator item.
    using TSeparatorDialog = std::function<bool(TBrowserItem& Item)>;
    /// The conditional-links dialog: the item's links under SubMode, the
    /// field names of the browser's linked dataset as master fields, that
    /// dataset's database and its interface.
    using TItemLinksDialog = std::function<bool(
        TBrowserItem& Item, TBrowserSubMode SubMode,
        const std::vector<std::string>& MasterFieldNames, TDatabaseInterfaces* Interfaces,
        TLinkedDatabase& Database, TDatabaseInterface& DatabaseInterface)>;
    /// The item-list dialog with the calculated fields of Items.
    using TItemsDialog = std::function<bool(
        const std::string& DatasetName, TBrowserItems& Items, TDataSet* EtalonDataset,
        TDatabaseInterfaces* Interfaces, TLinkedDataset* LinkedDataset)>;
    /// The calculated-field dialog.
    using TCalcFieldDialog = std::function<bool(TCalcField& Field)>;
    /// The field-choice dialog of TBrowserItems::AddDialog: Names (display
    /// names) offered, every entry selected; false when cancelled, else
    /// Selected (as long as Names) tells the choice.
    using TFieldChoiceDialog =
        std::function<bool(const std::vector<std::string>& Names, std::vector<bool>& Selected)>;

    void SetItemDialog(TItemDialog Dialog) { FItemDialog = std::move(Dialog); }
    void SetSeparatorDialog(TSeparatorDialog Dialog) { FSeparatorDialog = std::move(Dialog); }
    void SetItemLinksDialog(TItemLinksDialog Dialog) { FItemLinksDialog = std::move(Dialog); }
    void SetItemsDialog(TItemsDialog Dialog) { FItemsDialog = std::move(Dialog); }
    void SetCalcFieldDialog(TCalcFieldDialog Dialog) { FCalcFieldDialog = std::move(Dialog); }
    void SetFieldChoiceDialog(TFieldChoiceDialog Dialog) { FFieldChoiceDialog = std::move(Dialog); }

    /// Runs the registered item dialog.
    bool ShowItemDialog(TBrowserItem& Item, TDataSource* DataSource, TLinkedDataset* LinkedDataset,
                        TDatabaseInterfaces* Interfaces) const;
    /// Runs the registered separator dialog.
    bool ShowSeparatorDialog(TBrowserItem& Item) const;
    /// Runs the registered conditional-links dialog.
    bool ShowItemLinksDialog(TBrowserItem& Item, TBrowserSubMode SubMode,
                             const std::vector<std::string>& MasterFieldNames,
                             TDatabaseInterfaces* Interfaces, TLinkedDatabase& Database,
                             TDatabaseInterface& DatabaseInterface) const;
    /// Runs the registered item-list dialog.
    bool ShowItemsDialog(const std::string& DatasetName, TBrowserItems& Items,
                         TDataSet* EtalonDataset, TDatabaseInterfaces* Interfaces,
                         TLinkedDataset* LinkedDataset) const;
    /// Runs the registered calculated-field dialog.
    bool ShowCalcFieldDialog(TCalcField& Field) const;
    /// Runs the registered field-choice dialog.
    bool ShowFieldChoiceDialog(const std::vector<std::string>& Names,
                               std::vector<bool>& Selected) const;

private:
    TItemDialog FItemDialog;
    TSeparatorDialog FSeparatorDialog;
    TItemLinksDialog FItemLinksDialog;
    TItemsDialog FItemsDialog;
    TCalcFieldDialog FCalcFieldDialog;
    TFieldChoiceDialog FFieldChoiceDialog;
};

} // namespace ovl
