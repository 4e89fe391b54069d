/*
 * Keeps the ordered items that describe how a browser shows a dataset's fields, with the
 * calculated fields beside them, and carries both between streams, dialogs and datasets. Items
 * come from a saved stream, another list or the fields of a dataset; ApplyToDataset writes their
 * settings back to the fields, and CreateVirtualFields adds lookup and calculated fields to the
 * closed dataset. AddCalcFields leaves the expression in the field's Origin, where
 * CalcFieldsHandler finds it when values are computed. The list owns its items, so Clear, Delete,
 * Assign and the loads end the life of references handed out earlier.
 */
#include "databases/browser/BrowserItems.h"

#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/StreamHelpers.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "databases/browser/BrowserItemsOwner.h"
#include "databases/browser/CalcField.h"
#include "databases/browser/CalcFields.h"
#include "databases/calculator/DatasetCalculator.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "databases/linked/LinkedDatabaseTexts.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/storage/IndexedDirs.h"
#include "databases/storage/OldEntryList.h"
#include "databases/storage/SemicolonLists.h"
#include "platform/dataset/ControlsDisabledScope.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/Fields.h"
#include "platform/io/Stream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <set>

namespace ovl {

TFieldView FieldViewOf(TFieldKind Kind, TFieldType Type)
{
    // Tested before the data type, because a lookup field also has one: a lookup of type ftString
    // must give fvLookupCombo, not fvString.
    if (Kind == fkLookup)
        return fvLookupCombo;
    switch (Type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        return fvString;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return fvInteger;
    case ftBoolean:
        return fvCheck;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return fvFloat;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return fvDateTime;
    case ftMemo:
        return fvMemo;
    case ftGraphic:
        return fvImage;
    case ftFmtMemo:
        return fvRichEdit;
    // Types without a case of their own, plain blobs among them, are shown as binary.
    default:
        return fvBinary;
    }
}

TBrowserItems::TBrowserItems(TBrowserItemsOwner* ABrowser)
    : FBrowser(ABrowser), FCalcFields(std::make_unique<TCalcFields>())
{
}

TBrowserItems::~TBrowserItems()
{
    // Emptied here, while the members still exist, since the items were constructed with a pointer
    // to this list.
    Clear();
}

TBrowserItem& TBrowserItems::Items(int Index) const
{
    // The bounds are checked by at(), which throws std::out_of_range. A negative Index turns into
    // a huge unsigned value and is refused in the same way.
    return *FItems.at(static_cast<std::size_t>(Index));
}

// Compares addresses, not contents: an equal copy of an item is not found, and nullptr gives -1.
int TBrowserItems::IndexOf(const TBrowserItem* Item) const
{
    for (std::size_t I = 0; I < FItems.size(); ++I)
        if (FItems[I].get() == Item)
            return static_cast<int>(I);
    return -1;
}

void TBrowserItems::Move(int From, int To)
{
    if (From == To)
        return;
    // A bad From throws here, before the list has changed. A bad To is not an error, as it is
    // clamped below.
    std::unique_ptr<TBrowserItem> Item = std::move(FItems.at(static_cast<std::size_t>(From)));
    FItems.erase(FItems.begin() + From);
    // To counts positions after the removal, and Count() is already one smaller. With A, B, C,
    // moving 0 to 2 leaves B, C and inserts at 2, giving B, C, A; a To of 9 is clamped to 2 with
    // the same result.
    FItems.insert(FItems.begin() + std::clamp(To, 0, Count()), std::move(Item));
}

TBrowserItem& TBrowserItems::Add()
{
    // The vector holds pointers, so when it grows the items themselves stay where they are and
    // references returned by earlier calls remain valid.
    FItems.push_back(std::make_unique<TBrowserItem>(this));
    return *FItems.back();
}

// Index must lie between 0 and Count() - 1. The items behind it move down by one, which matters to
// loops that delete as they go.
void TBrowserItems::Delete(int Index)
{
    FItems.erase(FItems.begin() + Index);
}

void TBrowserItems::Clear()
{
    // Destroys the items from the last to the first. The calculated fields are left alone; callers
    // that replace them do so themselves.
    while (!FItems.empty())
        FItems.pop_back();
}

// Passes the replacement on to the items; the calculated fields take no part in it.
void TBrowserItems::ReplaceSourceIds(const TGUID& FromInterface, const TGUID& ToInterface,
                                     std::int32_t FromDatabase, std::int32_t ToDatabase)
{
    for (const auto& Item : FItems)
        Item->ReplaceSourceIds(FromInterface, ToInterface, FromDatabase, ToDatabase);
}

void TBrowserItems::Assign(const TBrowserItems& Source)
{
    // Clearing first would empty the source too: a list given itself (a
    // browser handed its own items) would lose every item.
    if (&Source == this)
        return;
    Clear();
    AddItems(Source);
    // AddItems copies items alone, so the calculated fields need this step of their own. FBrowser
    // is not copied: the list stays with the browser it was made for.
    FCalcFields->Assign(*Source.FCalcFields);
}

void TBrowserItems::AddItems(const TBrowserItems& Source)
{
    // Counted first, so that a list given itself appends one copy of each
    // of its items (appending may move the items it reads).
    const int SourceCount = Source.Count();
    for (int I = 0; I < SourceCount; ++I)
        Add().Assign(Source.Items(I));
}

// The names written here, Count, Item_0 onwards and CalcFields, are those LoadFrom looks for, so
// the two methods must change together. Two items give a Count of 2 and the directories Item_0 and
// Item_1. Each CreateDir needs its Close, or the next directory would be created inside the one
// still open.
void TBrowserItems::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteInteger("Count", Count(), 0);
    for (int I = 0; I < Count(); ++I) {
        Stream.CreateDir("Item_%d", I);
        Items(I).SaveTo(Stream);
        Stream.Close();
    }
    Stream.CreateDir("CalcFields");
    FCalcFields->SaveTo(Stream);
    Stream.Close();
}

void TBrowserItems::LoadFrom(TPropertyStream& Stream)
{
    Clear();
    const std::int32_t Count = Stream.ReadInteger("Count", 0);
    for (const std::int32_t I : IndexedDirs(Stream, "Item_", Count)) {
        const TPropertyDirScope Dir(Stream, Format("Item_%d", I));
        // A directory that does not open adds no item, so the list can end up shorter than the
        // stored count, with the later items moved up.
        if (Dir.Opened())
            Add().LoadFrom(Stream);
    }
    // Cleared before the directory is looked for, so that a stream without CalcFields leaves none
    // instead of those held before.
    FCalcFields->Clear();
    const TPropertyDirScope Calc(Stream, "CalcFields");
    if (Calc.Opened())
        FCalcFields->LoadFrom(Stream);
}

void TBrowserItems::LoadFromStream(TStream& Stream, const TPropertyStreamFormats& Formats,
                                   const TGUID& DefaultInterfaceID, std::int32_t DefaultDatabaseID)
{
    Clear();
    // A stream in one of the known property formats is read through LoadFrom. If no format claims
    // it, it is taken for the old binary layout, which alone needs the default interface and
    // database ids.
    if (const TPropertyStreamClass* Class = Formats.FindPropertyStreamClass(Stream, "")) {
        // The stream is only borrowed: it stays the caller's after the property stream is
        // destroyed.
        std::unique_ptr<TPropertyStream> P = Class->Create(BorrowStream(Stream), "");
        P->OpenRoot();
        LoadFrom(*P);
        return;
    }
    LoadFromOldStream(Stream, DefaultInterfaceID, DefaultDatabaseID);
}

// The old layout has no names to search by, so the order of reads is the format: version, count,
// items, calculated fields. A read out of turn would misplace all that follow.
void TBrowserItems::LoadFromOldStream(TStream& Stream, const TGUID& DefaultInterfaceID,
                                      std::int32_t DefaultDatabaseID)
{
    Clear();
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SOldBrowserItemsRecord);
    // An item of version 1 takes well over 100 bytes; 100 bounds the count.
    const std::int32_t Count = ReadCheckedCount(Stream, 100);
    for (std::int32_t I = 0; I < Count; ++I)
        Add().LoadFromOldStream(Stream, DefaultInterfaceID, DefaultDatabaseID);
    FCalcFields->LoadFromOldStream(Stream);
}

TBrowserItem& TBrowserItems::AddField(const TField& Field)
{
    TBrowserItem& Item = Add();
    Item.SetFieldName(Field.FieldName());
    Item.SetDisplayName(CapitalizeFieldName(Field.DisplayName()));
    Item.SetRequired(Field.Required());
    Item.SetVisible(Field.Visible());
    Item.SetReadOnly(Field.ReadOnly());
    Item.SetDefaultValue(Field.DefaultExpression());
    // The view is derived from the kind as well as the type, so a lookup field becomes a lookup
    // combo whatever it holds.
    Item.SetFieldView(FieldViewOf(Field.FieldKind(), Field.DataType()));
    return Item;
}

// Makes an item from a definition, which supplies the name and the three flags. The display name,
// default value and view need the live field; if the dataset has none of that name, the item keeps
// the values it was created with.
TBrowserItem& TBrowserItems::AddFieldDef(const TDataSet& Dataset, const TFieldDef& FieldDef)
{
    TBrowserItem& Item = Add();
    Item.SetFieldName(FieldDef.Name);
    Item.SetRequired((FieldDef.Attributes & faRequired) != 0);
    // The attribute says hidden while the item says visible, hence the test for zero, unlike the
    // two flags around it.
    Item.SetVisible((FieldDef.Attributes & faHiddenCol) == 0);
    Item.SetReadOnly((FieldDef.Attributes & faReadonly) != 0);
    if (const TField* Field = Dataset.FindField(FieldDef.Name)) {
        Item.SetDisplayName(CapitalizeFieldName(Field->DisplayName()));
        Item.SetDefaultValue(Field->DefaultExpression());
        Item.SetFieldView(FieldViewOf(Field->FieldKind(), Field->DataType()));
    }
    return Item;
}

TBrowserItem& TBrowserItems::AddSeparator(const std::string& ADisplayName)
{
    TBrowserItem& Item = Add();
    Item.SetDisplayName(ADisplayName);
    Item.SetRequired(false);
    Item.SetVisible(true);
    Item.SetReadOnly(true);
    // This view marks the item as a separator: UpdateItemsByDataset goes by it to keep items that
    // match no field.
    Item.SetFieldView(fvSeparator);
    return Item;
}

TBrowserItem& TBrowserItems::AddSeparatorButton(const std::string& ADisplayName,
                                                const std::string& AButtonText,
                                                TBrowserButtonClickEvent AOnButtonClick,
                                                std::int32_t AButtonData)
{
    TBrowserItem& Item = AddSeparator(ADisplayName);
    Item.SetButtonText(AButtonText);
    Item.SetButtonData(AButtonData);
    Item.SetOnButtonClick(std::move(AOnButtonClick));
    return Item;
}

// Rebuilds the items in two passes over the fields, visible ones first and hidden ones after, with
// a separator heading each group. For A visible, B hidden and C visible the list becomes main
// separator, A, C, extra separator, B. The calculated fields are kept.
void TBrowserItems::MakeDefault(TDataSet* EtalonDataset)
{
    // Done before the dataset is looked for, so without a dataset the list ends up empty.
    Clear();
    if (EtalonDataset == nullptr && FBrowser != nullptr && FBrowser->DataSource() != nullptr)
        EtalonDataset = FBrowser->DataSource()->DataSet();
    if (EtalonDataset == nullptr)
        return;
    bool SeparatorAdded = false;
    for (int I = 0; I < EtalonDataset->FieldCount(); ++I) {
        const TField& Field = EtalonDataset->Fields(I);
        if (!Field.Visible())
            continue;
        // The separator waits for the first field of its group, so that a group without fields
        // gets no heading.
        if (!SeparatorAdded)
            AddSeparator(SMainAttributes);
        SeparatorAdded = true;
        AddField(Field);
    }
    SeparatorAdded = false;
    for (int I = 0; I < EtalonDataset->FieldCount(); ++I) {
        const TField& Field = EtalonDataset->Fields(I);
        if (Field.Visible())
            continue;
        if (!SeparatorAdded)
            AddSeparator(SExtraAttributes);
        SeparatorAdded = true;
        // AddField has just copied the field's hidden state; it is overridden because the item now
        // stands under the extra heading, where it is meant to be seen.
        AddField(Field).SetVisible(true);
    }
}

// Brings the list into step with the dataset: data fields that have no item get one at the end,
// then items whose field is gone are removed. Existing items keep their order and settings. A null
// dataset changes nothing.
void TBrowserItems::UpdateItemsByDataset(TDataSet* Dataset)
{
    if (Dataset == nullptr)
        return;
    for (int I = 0; I < Dataset->FieldCount(); ++I) {
        const TField& Field = Dataset->Fields(I);
        // Lookup and calculated fields are passed over, so the fields CreateVirtualFields adds do
        // not turn into items here.
        if (Field.FieldKind() == fkData && ItemByFieldName(Field.FieldName()) == nullptr)
            AddField(Field);
    }
    // Runs backwards because Delete moves the later items down; going forwards, the item after a
    // deleted one would be skipped.
    for (int I = Count() - 1; I >= 0; --I)
        if (Items(I).FieldView() != fvSeparator &&
            Dataset->FindField(Items(I).FieldName()) == nullptr)
            Delete(I);
}

bool TBrowserItems::EditProperties(const TBrowserItemDialogs& Dialogs,
                                   const std::string& ADatasetName, TDataSet* AEtalonDataset,
                                   TLinkedDataset* ALinkedDataset, TDatabaseInterfaces* AInterfaces)
{
    // The dialog works on the items brought up to the dataset; only OK keeps
    // that, so that Cancel leaves the list as it was.
    TBrowserItems Work;
    Work.Assign(*this);
    Work.UpdateItemsByDataset(AEtalonDataset);
    if (!Dialogs.ShowItemsDialog(ADatasetName, Work, AEtalonDataset, AInterfaces, ALinkedDataset))
        return false;
    // Replaces the items by copies of the edited ones, so pointers to items taken before the
    // dialog are no longer valid after OK.
    Assign(Work);
    if (FBrowser != nullptr)
        FBrowser->SetModified();
    return true;
}

// Wraps the registered dialog as a plain choice function for the other overload. Capturing Dialogs
// by reference is enough, as the function is used up before this call returns.
bool TBrowserItems::AddDialog(const TBrowserItemDialogs& Dialogs)
{
    return AddDialog(
        [&Dialogs](const std::vector<std::string>& Names, std::vector<bool>& Selected) {
            return Dialogs.ShowFieldChoiceDialog(Names, Selected);
        });
}

// Offers the fields that have no item yet and adds the chosen ones. A missing dataset, a dataset
// without fields and a list that already has them all are reported as exceptions; cancelling, or
// choosing nothing, gives false.
bool TBrowserItems::AddDialog(const TFieldChoiceDialog& Choose)
{
    TDataSet* Dataset = FBrowser != nullptr && FBrowser->DataSource() != nullptr
                            ? FBrowser->DataSource()->DataSet()
                            : nullptr;
    if (Dataset == nullptr)
        throw Exception(SNoDataSource);
    if (Dataset->FieldCount() == 0)
        throw Exception(SNoFields);
    // Offered and Names grow together, so an index in Selected leads back to its field. The
    // pointers belong to the dataset, whose fields must stay in place while the dialog is open.
    std::vector<const TField*> Offered;
    std::vector<std::string> Names;
    for (int I = 0; I < Dataset->FieldCount(); ++I) {
        const TField& Field = Dataset->Fields(I);
        bool Named = false;
        for (const auto& Item : FItems)
            Named = Named || Item->FieldName() == Field.FieldName();
        if (Named)
            continue;
        Offered.push_back(&Field);
        Names.push_back(Field.DisplayName());
    }
    if (Offered.empty())
        throw Exception(SAllFieldsAdded);
    std::vector<bool> Selected(Names.size(), true);
    if (!Choose || !Choose(Names, Selected))
        return false;
    bool Added = false;
    // Both lengths are tested because the dialog can resize Selected; fields beyond its end count
    // as not chosen.
    for (std::size_t I = 0; I < Offered.size() && I < Selected.size(); ++I)
        if (Selected[I]) {
            AddField(*Offered[I]);
            Added = true;
        }
    // FBrowser cannot be null here, since the dataset was reached through it. The rebuild waits
    // until all chosen fields are in, and is skipped if there are none.
    if (Added)
        FBrowser->Rebuild();
    return Added;
}

// Renames all items that carry the name, not just the first. The spelling must match exactly,
// whereas ItemByFieldName ignores case.
void TBrowserItems::ReplaceFieldName(const std::string& OldName, const std::string& NewName)
{
    for (const auto& Item : FItems)
        if (Item->FieldName() == OldName)
            Item->SetFieldName(NewName);
}

// Ignores case and returns the first match in list order, or nullptr. The item remains the
// property of the list.
TBrowserItem* TBrowserItems::ItemByFieldName(const std::string& AFieldName) const
{
    for (const auto& Item : FItems)
        if (AnsiSameText(Item->FieldName(), AFieldName))
            return Item.get();
    return nullptr;
}

TBrowserItem* TBrowserItems::FindBrowserItemByName(const std::string& AFieldName) const
{
    return ItemByFieldName(AFieldName);
}

TBrowserItem* TBrowserItems::FindBrowserItemByDisplayName(const std::string& ADisplayName) const
{
    for (const auto& Item : FItems)
        if (AnsiSameText(Item->DisplayName(), ADisplayName))
            return Item.get();
    return nullptr;
}

// Writes the items' settings to the fields of the same name. Items without a field are passed
// over, and a failure is contained within the field it concerns: what was set before it stays, the
// rest of that item is skipped.
void TBrowserItems::ApplyToDataset(TDataSet* Dataset) const
{
    if (Dataset == nullptr)
        return;
    const TControlsDisabledScope Disabled(*Dataset);
    std::set<std::string> Applied;
    for (const auto& Item : FItems) {
        TField* Field = Dataset->FindField(Item->FieldName());
        // The first item for a field wins. Names are compared in upper case, so after an item for
        // Name, a later one for NAME is ignored instead of overwriting the settings.
        if (Field == nullptr || !Applied.insert(AnsiUpperCase(Item->FieldName())).second)
            continue;
        try {
            Field->SetDisplayLabel(Item->DisplayName());
            Field->SetDefaultExpression(Item->DefaultValue());
            const TFieldDef* Def = nullptr;
            try {
                Def = Dataset->FieldDefs().Find(Item->FieldName());
            } catch (const std::exception&) {
                // A field without a definition takes its attributes from the item alone.
                Def = nullptr;
            }
            const TFieldAttributes Attributes = Def != nullptr ? Def->Attributes : 0;
            // An item can make a field required but cannot lift the requirement set by the field's
            // definition.
            Field->SetRequired((Attributes & faRequired) != 0 || Item->Required());
            // Guarded separately, so that a refused read-only flag does not cost the field the
            // settings that follow.
            try {
                const bool Locked =
                    Field->Calculated() || (Attributes & faReadonly) != 0 || Item->ReadOnly();
                // Any one reason locks the field: it is calculated, its definition says so, the
                // item says so, or the whole browser is read-only.
                Field->SetReadOnly(Locked || (FBrowser != nullptr && FBrowser->ReadOnly()));
            } catch (const std::exception&) {
                // Swallowed: a field that refuses the flag keeps its own.
            }
            Field->SetVisible(Item->Visible());
            Field->SetAlignment(Item->Alignment());
            const TFieldView View = Item->FieldView();
            // Formats and limits depend on both the field's class and the item's view. An integer
            // field viewed as fvString gets the formats but not the limits, which need fvInteger.
            if (auto* Number = dynamic_cast<TNumericField*>(Field);
                Number != nullptr && (View == fvString || View == fvInteger || View == fvFloat)) {
                Number->SetDisplayFormat(Item->DisplayFormat());
                Number->SetEditFormat(Item->EditFormat());
            }
            if (auto* Whole = dynamic_cast<TIntegerField*>(Field); Whole && View == fvInteger) {
                Whole->SetMinValue(Item->MinIntValue());
                Whole->SetMaxValue(Item->MaxIntValue());
            }
            if (auto* Real = dynamic_cast<TFloatField*>(Field); Real && View == fvFloat) {
                Real->SetMinValue(Item->MinFloatValue());
                Real->SetMaxValue(Item->MaxFloatValue());
                Real->SetPrecision(Item->Precision());
            }
            if (View == fvString)
                Field->SetEditMask(Item->EditFormat());
            // The blob type follows the chosen view, so one blob column can serve as memo, rich
            // text, image or raw data. Other views leave the type as it is.
            if (auto* Blob = dynamic_cast<TBlobField*>(Field)) {
                if (View == fvMemo)
                    Blob->SetBlobType(ftMemo);
                else if (View == fvRichEdit)
                    Blob->SetBlobType(ftFmtMemo);
                else if (View == fvImage)
                    Blob->SetBlobType(ftGraphic);
                else if (View == fvBinary)
                    Blob->SetBlobType(ftBlob);
            }
        } catch (const std::exception&) {
            // Swallowed: one field's failure leaves the others to be set.
        }
    }
}

void TBrowserItems::CreateVirtualFields(TDataSet* ADataset, TLinkedDatabase* /*ACurrentDatabase*/,
                                        TDatabaseInterfaces* AInterfaces) const
{
    if (ADataset == nullptr)
        return;
    // Fields can be added only to a closed dataset. It is not reopened here, which is left to the
    // caller.
    ADataset->Close();
    {
        const TControlsDisabledScope Disabled(*ADataset);
        if (AInterfaces != nullptr)
            AddLookupFields(*ADataset, *AInterfaces);
        AddCalcFields(*ADataset);
    }
    // The handler needs nothing of this list: the dataset may outlive it.
    ADataset->OnCalcFields = [](TDataSet& D) { CalcFieldsHandler(D); };
}

// For each lookup item whose field exists, opens the lookup dataset and adds one lookup field per
// name in LookupListField. Name;Code thus gives two fields, both keyed by the item's field.
void TBrowserItems::AddLookupFields(TDataSet& Dataset, TDatabaseInterfaces& Interfaces) const
{
    for (const auto& Item : FItems) {
        if (Item->FieldView() != fvLookupCombo && Item->FieldView() != fvLookupList_Obsolete)
            continue;
        if (Dataset.FindField(Item->FieldName()) == nullptr)
            continue;
        // Declared outside the try block, so that the clean-up after it can see the dataset even
        // when making the fields has thrown.
        TDataSet* Lookup = nullptr;
        bool Used = false;
        try {
            TLinkedDataset* Source = Interfaces.FindDataset(
                Item->LookupInterfaceID(), Item->LookupDatabaseID(), Item->LookupDatasetID());
            Lookup = Source == nullptr ? nullptr : Source->Open(&Dataset, true);
            if (Lookup == nullptr)
                continue;
            for (const std::string& ResultName : SplitStringsBySemicolon(Item->LookupListField())) {
                const TField* Result = Lookup->FindField(ResultName);
                const TFieldClass Make = Result ? DefaultFieldClass(Result->DataType()) : nullptr;
                if (Make == nullptr)
                    continue;
                std::unique_ptr<TField> Field = Make();
                // Both names go into the field name, so two items looking up the same column stay
                // apart: result Name for item CityID asks for Lookup_Name_CityID.
                Field->SetFieldName(
                    Dataset.UniqueFieldName("Lookup_" + ResultName + "_" + Item->FieldName()));
                // Records which item's field this lookup serves.
                Field->SetOrigin(Item->FieldName());
                Field->SetFieldKind(fkLookup);
                Field->SetLookupDataSet(Lookup);
                Field->SetLookupKeyFields(Item->LookupKeyField());
                Field->SetLookupResultField(ResultName);
                Field->SetKeyFields(Item->FieldName());
                Field->SetLookupCache(true);
                Field->SetVisible(Item->Visible());
                Field->SetDisplayLabel(Item->DisplayName() + " (" + Result->DisplayName() + ")");
                Field->SetRequired(Item->Required());
                if (Result->Size() > 0)
                    Field->SetSize(Result->Size());
                Field->SetReadOnly(Item->ReadOnly());
                Field->SetAlignment(Item->Alignment());
                Dataset.AddField(std::move(Field));
                // Set once a field has been added, because from then on that field refers to
                // Lookup, even if a later result name fails.
                Used = true;
            }
        } catch (const std::exception&) {
            // Swallowed: a lookup that cannot be made is left out.
        }
        // With no field using it, the opened dataset would be left over, so it is deleted. Once
        // used it must stay alive for the lookup fields.
        if (!Used)
            delete Lookup;
    }
}

void TBrowserItems::AddCalcFields(TDataSet& Dataset) const
{
    for (int I = 0; I < FCalcFields->Count(); ++I) {
        const TCalcField& Calc = FCalcFields->Items(I);
        const TFieldClass Make = DefaultFieldClass(Calc.DataType());
        // A calculated field needs a name, an expression and a type that has a field class; one
        // lacking any of these is left out without an error.
        if (Calc.FieldName().empty() || Calc.Expression().empty() || Make == nullptr)
            continue;
        std::unique_ptr<TField> Field = Make();
        Field->SetFieldKind(fkCalculated);
        // Origin carries the expression to CalcFieldsHandler, which sees the dataset but not this
        // list.
        Field->SetOrigin(Calc.Expression());
        Field->SetFieldName(Dataset.UniqueFieldName(Calc.FieldName()));
        if (Calc.DataType() == ftString && Calc.FieldSize() > 0)
            Field->SetSize(Calc.FieldSize());
        Field->SetReadOnly(true);
        Dataset.AddField(std::move(Field));
    }
}

// Computes the calculated fields from the expressions in their Origin. It is static and reads only
// the dataset, which lets it work after the list is gone.
void TBrowserItems::CalcFieldsHandler(TDataSet& Dataset)
{
    std::unique_ptr<TDatasetCalculator> Calculator;
    for (int I = 0; I < Dataset.FieldCount(); ++I) {
        TField& Field = Dataset.Fields(I);
        if (Field.FieldKind() != fkCalculated)
            continue;
        try {
            // Created at the first calculated field and shared by the later ones, so a dataset
            // without such fields does not pay for a calculator.
            if (!Calculator) {
                Calculator = std::make_unique<TDatasetCalculator>();
                Calculator->SetNoCalcFields(true);
                Calculator->SetDataset(&Dataset);
            }
            Calculator->SetExpression(Field.Origin());
            Calculator->Calculate();
            const TExpResult& R = Calculator->ExpResult();
            // The kind of the result picks the setter, not the type of the field, so an integer
            // result for a float field goes through SetAsInteger. A kind not listed leaves the
            // field unassigned.
            switch (R.Kind) {
            case rkBoolean:
                Field.SetAsBoolean(R.ValueBool);
                break;
            case rkString:
                Field.SetAsString(R.ValueStr);
                break;
            case rkInteger:
                Field.SetAsInteger(R.ValueInt);
                break;
            case rkReal:
                Field.SetAsFloat(R.ValueReal);
                break;
            case rkDate:
                Field.SetAsDateTime(R.ValueDate);
                break;
            default:
                break;
            }
        } catch (const std::exception&) {
            // Swallowed: the field stays unassigned; the others are still computed.
        }
    }
}

} // namespace ovl
