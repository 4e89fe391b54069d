#pragma once
// The browser items of one dataset, in order, with its calculated fields:
// how a browser shows each field, and the fields the dataset gets besides
// its own (lookups and calculated ones).

#include "databases/browser/BrowserItem.h"
#include "platform/automation/TwinSlot.h"
#include "platform/dataset/FieldType.h"
#include "platform/rtl/Guid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TBrowserItemDialogs;
class TBrowserItemsOwner;
class TCalcFields;
class TDataSet;
class TDatabaseInterfaces;
class TField;
class TLinkedDatabase;
class TLinkedDataset;
class TPropertyStream;
class TPropertyStreamFormats;
class TStream;
struct TFieldDef;

/// The field-choice dialog of AddDialog: Names (display names) are offered
/// with every entry selected; answers false when cancelled, else Selected
/// (as long as Names) tells the choice.
using TFieldChoiceDialog =
    std::function<bool(const std::vector<std::string>& Names, std::vector<bool>& Selected)>;

/// The view a field of Kind and Type is shown in: fvLookupCombo for a
/// lookup field, else by type (fvBinary for the types no view fits).
TFieldView FieldViewOf(TFieldKind Kind, TFieldType Type);

/// An owning list of TBrowserItem and the calculated fields.
class TBrowserItems {
public:
    /// An empty list of ABrowser (not owned; nullptr: no browser).
    explicit TBrowserItems(TBrowserItemsOwner* ABrowser = nullptr);
    ~TBrowserItems();
    TBrowserItems(const TBrowserItems&) = delete;
    TBrowserItems& operator=(const TBrowserItems&) = delete;

    /// The browser that owns the list; nullptr for none.
    TBrowserItemsOwner* Browser() const { return FBrowser; }
    /// Gives the list to another browser (not owned; nullptr: none), as a
    /// browser does with the copy it hands its record form.
    void SetBrowser(TBrowserItemsOwner* ABrowser) { FBrowser = ABrowser; }
    /// The automation twin's slot.
    TTwinSlot& ComSlot() { return FCom; }
    /// Number of items.
    int Count() const { return static_cast<int>(FItems.size()); }
    /// Item Index, 0 <= Index < Count.
    TBrowserItem& Items(int Index) const;
    /// Position of Item; -1 when it is not in the list.
    int IndexOf(const TBrowserItem* Item) const;
    /// Moves item From to position To.
    void Move(int From, int To);
    /// A new item with the initial values, appended.
    TBrowserItem& Add();
    /// Frees item Index.
    void Delete(int Index);
    /// Frees the items; the calculated fields stay.
    void Clear();
    /// The calculated fields (owned).
    TCalcFields& CalcFields() const { return *FCalcFields; }

    /// TBrowserItem::ReplaceSourceIds of every item.
    void ReplaceSourceIds(const TGUID& FromInterface, const TGUID& ToInterface,
                          std::int32_t FromDatabase, std::int32_t ToDatabase);
    /// Copies of Source's items and calculated fields in place of these;
    /// nothing when Source is this list.
    void Assign(const TBrowserItems& Source);
    /// Appends copies of Source's items (of each once when Source is this).
    void AddItems(const TBrowserItems& Source);

    /// Writes "Count", the "Item_<i>" directories and "CalcFields".
    void SaveTo(TPropertyStream& Stream) const;
    /// Reads what SaveTo wrote (missing item directories skipped).
    void LoadFrom(TPropertyStream& Stream);
    /// Reads a property stream of any of Formats at Stream's position, else
    /// the old compact form (see LoadFromOldStream).
    void LoadFromStream(TStream& Stream, const TPropertyStreamFormats& Formats,
                        const TGUID& DefaultInterfaceID, std::int32_t DefaultDatabaseID);
    /// Reads the old compact form: the items (versions 1 to 3), then the
    /// calculated fields. Null interfaces and database ids of 0 or less of
    /// sources and links take the defaults. Cut or damaged data raise the
    /// stream errors; the lists then hold what was read.
    void LoadFromOldStream(TStream& Stream, const TGUID& DefaultInterfaceID,
                           std::int32_t DefaultDatabaseID);

    /// Items for the fields of EtalonDataset (nullptr: the browser's
    /// dataset) in place of these: visible fields after a separator
    /// "Основные атрибуты", hidden ones (made visible) after "Дополнительные
    /// атрибуты".
    void MakeDefault(TDataSet* EtalonDataset);
    /// A new item for Field.
    TBrowserItem& AddField(const TField& Field);
    /// A new item for FieldDef of Dataset.
    TBrowserItem& AddFieldDef(const TDataSet& Dataset, const TFieldDef& FieldDef);
    /// A new read-only separator captioned ADisplayName.
    TBrowserItem& AddSeparator(const std::string& ADisplayName);
    /// A separator carrying a button.
    TBrowserItem& AddSeparatorButton(const std::string& ADisplayName,
                                     const std::string& AButtonText,
                                     TBrowserButtonClickEvent AOnButtonClick,
                                     std::int32_t AButtonData);
    /// Items for the data fields Dataset has and no item names; items
    /// (not separators) of fields it lacks are deleted. Nothing for nullptr.
    void UpdateItemsByDataset(TDataSet* Dataset);
    /// Lets the user add items for the fields of the browser's dataset that
    /// no item names, through Choose. Raises "Источник данных не подключен
    /// к TBrowser", "В источнике данных нет полей" or "Все поля источника
    /// данных уже добавлены". True when items were added (the browser is
    /// rebuilt).
    bool AddDialog(const TFieldChoiceDialog& Choose);
    /// AddDialog through the field-choice dialog of Dialogs, which raises
    /// when no dialog is registered.
    bool AddDialog(const TBrowserItemDialogs& Dialogs);
    /// UpdateItemsByDataset(AEtalonDataset), then the item-list dialog of
    /// Dialogs; when it answers true and the list belongs to a browser, the
    /// browser is marked modified. Raises when the dialog is not registered.
    bool EditProperties(const TBrowserItemDialogs& Dialogs, const std::string& ADatasetName,
                        TDataSet* AEtalonDataset, TLinkedDataset* ALinkedDataset,
                        TDatabaseInterfaces* AInterfaces);
    /// Every item of field OldName (exactly) gets NewName.
    void ReplaceFieldName(const std::string& OldName, const std::string& NewName);
    /// The first item of field AFieldName without regard to case; nullptr.
    TBrowserItem* ItemByFieldName(const std::string& AFieldName) const;
    /// Same as ItemByFieldName.
    TBrowserItem* FindBrowserItemByName(const std::string& AFieldName) const;
    /// The first item captioned ADisplayName without regard to case.
    TBrowserItem* FindBrowserItemByDisplayName(const std::string& ADisplayName) const;

    /// Gives the fields of Dataset their captions, defaults, flags, formats
    /// and ranges; the first item per field counts. Nothing for nullptr.
    void ApplyToDataset(TDataSet* Dataset) const;
    /// Closes ADataset and adds its lookup fields (resolved in AInterfaces,
    /// none without) and calculated fields, and installs CalcFieldsHandler.
    /// The dataset's own fields must exist. Nothing for nullptr.
    void CreateVirtualFields(TDataSet* ADataset, TLinkedDatabase* ACurrentDatabase,
                             TDatabaseInterfaces* AInterfaces) const;
    /// Computes every calculated field of Dataset from its expression (its
    /// Origin); a field that fails stays unassigned.
    static void CalcFieldsHandler(TDataSet& Dataset);

private:
    void AddLookupFields(TDataSet& Dataset, TDatabaseInterfaces& Interfaces) const;
    void AddCalcFields(TDataSet& Dataset) const;

    TTwinSlot FCom;
    TBrowserItemsOwner* FBrowser;
    std::vector<std::unique_ptr<TBrowserItem>> FItems;
    std::unique_ptr<TCalcFields> FCalcFields;
};

} // namespace ovl
