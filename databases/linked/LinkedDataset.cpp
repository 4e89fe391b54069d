/*
 * Opens datasets described by a linked item and keeps track of the components it made. Open
 * connects the database, creates and configures a component, builds its fields, opens it and
 * records the outcome in FStatus and FError; OpenDetail, GetFieldNames and TestConnection all go
 * through it. Two parallel lists hold the live components, and a notification from a dying
 * component removes it from both. The rest stores the item's settings in old and new streams and
 * exchanges them with the inspector; which SQL and filter settings take part depends on the
 * class's SupportSQL and SupportFilter.
 */
#include "databases/linked/LinkedDataset.h"

#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyIds.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "databases/browser/BrowserItems.h"
#include "databases/browser/CalcFields.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/DatabasePropertyIds.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/DatasetOwner.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseTexts.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetTexts.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/Fields.h"
#include "platform/dataset/FilterCompiler.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Variant.h"

#include <algorithm>

namespace ovl {

namespace {

// Field objects for the dataset's definitions, made before it opens so
// that lookup and calculated fields can join them.
void CreateFieldsFromDefs(TDataSet& D)
{
    D.FieldDefs().Update();
    for (const TFieldDef& Def : D.FieldDefs()) {
        // A field that already exists under this name is kept as it is, settings included.
        if (D.FindField(Def.Name) != nullptr)
            continue;
        // A null maker means the type has no field class. The exception ends the whole open, and
        // Open records its text as the dataset error.
        const TFieldClass Make = DefaultFieldClass(Def.DataType);
        if (Make == nullptr)
            throw EDatabaseError(
                Format(datasettexts::SUnknownFieldType, Def.Name, FieldTypeName(Def.DataType)));
        std::unique_ptr<TField> Field = Make();
        Field->SetFieldName(Def.Name);
        // A size of zero or less leaves the field class's own default; the same goes for the
        // precision below.
        if (Def.Size > 0)
            Field->SetSize(Def.Size);
        if (auto* Number = dynamic_cast<TFloatField*>(Field.get()); Number && Def.Precision > 0)
            Number->SetPrecision(Def.Precision);
        Field->SetRequired(Def.Required());
        Field->SetReadOnly((Def.Attributes & faReadonly) != 0);
        Field->SetVisible((Def.Attributes & faHiddenCol) == 0);
        D.AddField(std::move(Field));
    }
}

// After a post whose new row the driver could not number (an auto-increment
// field still null), the record is fetched again and found by the values
// that were posted, so the user stays on the row just written.
void RefetchPostedRecord(TDataSet& D)
{
    // Keys and Values grow together: the n-th name in the semicolon list belongs to the n-th
    // value. For a null auto-increment ID, a Name of "A" and a Qty of 5 they become "Name;Qty" and
    // {"A", 5}.
    bool Unnumbered = false;
    std::string Keys;
    std::vector<Variant> Values;
    for (int I = 0; I < D.FieldCount(); ++I) {
        const TField& F = D.Fields(I);
        // Calculated and lookup fields are not stored in the row, so they cannot identify it.
        if (F.FieldKind() != fkData)
            continue;
        // Null fields are left out of the search key; a null auto-increment field is also what
        // makes the refetch necessary.
        if (F.IsNull()) {
            Unnumbered = Unnumbered || F.DataType() == ftAutoInc;
            continue;
        }
        if (F.IsBlob())
            continue;
        Keys += (Keys.empty() ? "" : ";") + F.FieldName();
        Values.push_back(F.AsVariant());
    }
    // The row already has its number, or there is no such field, so the cost of a refresh is
    // spared.
    if (!Unnumbered)
        return;
    D.Refresh();
    if (Values.empty())
        return;
    // One key field takes a plain value; several take a variant array with bounds 0 to count - 1,
    // in the order of Keys.
    Variant Key = Values.front();
    if (Values.size() > 1) {
        Key = VarArrayCreate(0, static_cast<int>(Values.size()) - 1, varVariant);
        for (std::size_t I = 0; I < Values.size(); ++I)
            VarArrayPut(Key, Values[I], static_cast<int>(I));
    }
    D.Locate(Keys, Key, 0);
}

} // namespace

TLinkedDataset::TLinkedDataset(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                               TLinkedDatabaseFolder* Parent)
    : TLinkedDatabaseItem(Class, Database, Parent),
      FDatasetOwner(std::make_unique<TDatasetOwner>([this](TComponent* Gone) {
          // Only the pointer is compared: the dataset is half destroyed.
          const auto It = std::find(FDatasetComponents.begin(), FDatasetComponents.end(), Gone);
          if (It == FDatasetComponents.end())
              return;
          // The position found in one list is used for the other, so FDatasets is erased first,
          // while It is still valid.
          FDatasets.erase(FDatasets.begin() + (It - FDatasetComponents.begin()));
          FDatasetComponents.erase(It);
      })),
      FBrowserItems(std::make_unique<TBrowserItems>())
{
}

TLinkedDataset::~TLinkedDataset() = default;

void TLinkedDataset::SetBrowserItems(const TBrowserItems& Value)
{
    FBrowserItems->Assign(Value);
}

const TLinkedDatasetClass& TLinkedDataset::DatasetClassRef() const
{
    // The cast holds because the constructor accepts only a TLinkedDatasetClass and hands that
    // same object to the base.
    return static_cast<const TLinkedDatasetClass&>(ItemClass());
}

std::string TLinkedDataset::StatusString() const
{
    switch (FStatus) {
    case ldsActive:
        return SDatasetActive;
    case ldsInactive:
        return SDatasetInactive;
    case ldsDatabaseError:
        // The text is asked of the database at call time, which is why Open stores an empty error
        // for this status.
        return Format(SDatasetDatabaseError, LinkedDatabase().Error());
    case ldsDatasetError:
        break;
    }
    return Format(SDatasetError, FError);
}

TDataSet& TLinkedDataset::Datasets(int Index) const
{
    if (Index < 0 || Index >= DatasetCount())
        throw EListError(Format(SDatasetIndexError, Index));
    return *FDatasets[static_cast<std::size_t>(Index)];
}

TDataSet* TLinkedDataset::CreateDataset(TComponent* AOwner)
{
    // The factory must be set; Open checks that before coming here.
    TDataSet* D = FDatasetClass(AOwner);
    FDatasets.push_back(D);
    // Both lists must get the component at the same position, and the free notification must
    // follow, or a destroyed component would stay listed.
    FDatasetComponents.push_back(D);
    D->FreeNotification(FDatasetOwner.get());
    return D;
}

void TLinkedDataset::SetupDataset(TDataSet& ADataset)
{
    ADataset.SetFilter(FFilter);
    ADataset.SetFiltered(FFiltered);
    // The two flags combine into one mask; with both off it is 0. The settings are copied into the
    // component, so later edits of the item do not reach datasets already made.
    ADataset.SetFilterOptions((FFilterCaseInsens ? foCaseInsensitive : 0u) |
                              (FFilterNoPartComp ? foNoPartialCompare : 0u));
}

void TLinkedDataset::SetupDetail(TDataSet& /*ADataset*/, TDataSource* /*AMasterSource*/,
                                 const std::string& /*AMasterFields*/,
                                 const std::string& /*AIndexFieldNames*/)
{
    throw Exception(SNoMasterDetail);
}

TDataSet* TLinkedDataset::Open(TComponent* AOwner, bool ApplyBrowserItems)
{
    // This check stands before the try block and the depth count, so a missing factory raises and
    // changes neither status nor depth.
    if (!FDatasetClass)
        throw Exception(SNoDatasetClass);
    // Three nested opens enter with depths 0, 1 and 2; a fourth sees 3 and gets nullptr, which
    // stops datasets that open each other from recursing forever.
    if (FInsideOpen >= 3)
        return nullptr;
    ++FInsideOpen;
    // The destructor lowers the depth on every way out, early returns and exceptions included.
    struct Leave {
        int& Depth;
        ~Leave() { --Depth; }
    } Guard{FInsideOpen};
    TLinkedDatabase& Database = LinkedDatabase();
    // The result is judged by the database's status, not by a return value.
    Database.SetConnected(true);
    if (Database.Status() != ldsConnected) {
        SetStatus(ldsDatabaseError, "");
        return nullptr;
    }
    // Declared outside the try so that the handler can free a half-prepared component; if creation
    // itself failed it is still null and delete does nothing.
    TDataSet* D = nullptr;
    try {
        D = CreateDataset(AOwner);
        SetupDataset(*D);
        // Fields for the stored columns come first, then the virtual ones that join them, and both
        // before the dataset opens.
        CreateFieldsFromDefs(*D);
        FBrowserItems->CreateVirtualFields(D, &Database, Database.DatabaseInterface().Interfaces());
        D->AfterPost = [](TDataSet& Posted) { RefetchPostedRecord(Posted); };
        D->Open();
        // An open that fails without raising is turned into an exception, so it takes the same
        // cleanup path.
        if (!D->Active())
            throw Exception(SDatasetNotActive);
        if (ApplyBrowserItems)
            FBrowserItems->ApplyToDataset(D);
    } catch (const std::exception& E) {
        SetStatus(ldsDatasetError, E.what());
        // Destroying the component also takes it out of both lists through the free notification.
        delete D;
        return nullptr;
    }
    SetStatus(ldsActive, "");
    return D;
}

TDataSet* TLinkedDataset::OpenDetail(TComponent* AOwner, TDataSource* AMasterSource,
                                     const std::string& AMasterFields,
                                     const std::string& AIndexFieldNames, bool ApplyBrowserItems)
{
    TDataSet* D = Open(AOwner, ApplyBrowserItems);
    if (D == nullptr)
        return nullptr;
    try {
        // Open returns an active dataset, so it is closed while the master link is set and then
        // opened again under it.
        D->Close();
        SetupDetail(*D, AMasterSource, AMasterFields, AIndexFieldNames);
        D->Open();
    } catch (const std::exception&) {
        // The caller takes a null as a detail that cannot open and shows the master alone.
        delete D;
        return nullptr;
    }
    return D;
}

// No owner is passed, so the unique_ptr frees the temporary dataset. Browser items are not
// applied, but virtual fields have been created by then and are listed too.
bool TLinkedDataset::GetFieldNames(std::vector<std::string>& AFieldNames)
{
    AFieldNames.clear();
    std::unique_ptr<TDataSet> D;
    try {
        D.reset(Open(nullptr, false));
        if (!D)
            return false;
        for (int I = 0; I < D->FieldCount(); ++I)
            AFieldNames.push_back(D->Fields(I).FieldName());
    } catch (const std::exception&) {
        // False tells the caller the dataset has no fields to offer.
        AFieldNames.clear();
        return false;
    }
    // The sort and the removal must use the same comparison, since unique drops only neighbours.
    // Being stable, the sort keeps the first spelling: "id", "Name", "ID" becomes "id", "ID",
    // "Name" and then "id", "Name".
    std::stable_sort(
        AFieldNames.begin(), AFieldNames.end(),
        [](const std::string& A, const std::string& B) { return AnsiCompareText(A, B) < 0; });
    AFieldNames.erase(std::unique(AFieldNames.begin(), AFieldNames.end(),
                                  [](const std::string& A, const std::string& B) {
                                      return AnsiCompareText(A, B) == 0;
                                  }),
                      AFieldNames.end());
    return true;
}

void TLinkedDataset::CloseDatasets()
{
    // A copy is walked because a component destroyed meanwhile would erase itself from FDatasets
    // and invalidate the loop.
    for (TDataSet* D : std::vector<TDataSet*>(FDatasets))
        D->Close();
}

void TLinkedDataset::OpenDatasets()
{
    // This is the component's own Open: the item's status stays as it was, and an exception goes
    // to the caller.
    for (TDataSet* D : std::vector<TDataSet*>(FDatasets))
        D->Open();
}

void TLinkedDataset::SetSQL(const std::string& ASQL)
{
    FSQL = ASQL;
}

void TLinkedDataset::SetStatus(TLinkedDatasetStatus Value, std::string Error)
{
    FStatus = Value;
    FError = std::move(Error);
}

void TLinkedDataset::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    // The dataset record has its own version, up to 4, ahead of the nested base record, which
    // reads another one. The fields are positional, so each condition below must match the stored
    // layout.
    ReadStreamVersion(Stream, Version, 4, ItemClass().ClassName());
    TLinkedDatabaseItem::LoadFromOldStream(Stream);
    FDetailOnly = ReadStreamBoolean(Stream);
    if (SupportSQL())
        FSQL = ReadStreamString(Stream);
    FBrowserItems->LoadFromOldStream(Stream, OldOwnInterfaceID, OldOwnDatabaseID);
    // Records before version 3 hold an integer here that is no longer used; it is read only to
    // reach the next field.
    if (Version < 3)
        ReadStreamInteger(Stream);
    // The old layout depends on the class: changing what its SupportFilter returns would shift all
    // the reads that follow.
    if (SupportFilter() != fsNone) {
        FFilter = ReadStreamString(Stream);
        FFiltered = ReadStreamBoolean(Stream);
        if (SupportFilter() == fsFull) {
            FFilterCaseInsens = ReadStreamBoolean(Stream);
            FFilterNoPartComp = ReadStreamBoolean(Stream);
        }
    }
    if (Version > 1)
        FIndexName = ReadStreamString(Stream);
    // Window settings exist from version 4 on. A version 2 record, for example, has the dropped
    // integer and the index name but ends before these.
    if (Version > 3) {
        FRememberSize = ReadStreamBoolean(Stream);
        FBrowserSize.X = ReadStreamInteger(Stream);
        FBrowserSize.Y = ReadStreamInteger(Stream);
        FRememberStyle = ReadStreamBoolean(Stream);
        FBrowserStyle = ReadStreamInteger(Stream) == 1 ? bsList : bsGrid;
    }
}

void TLinkedDataset::SaveTo(TPropertyStream& Stream) const
{
    TLinkedDatabaseItem::SaveTo(Stream);
    Stream.WriteBoolean("DetailOnly", FDetailOnly, false);
    if (SupportSQL())
        Stream.WriteString("SQL", FSQL, "");
    if (SupportFilter() != fsNone) {
        Stream.WriteString("Filter", FFilter, "");
        Stream.WriteBoolean("Filtered", FFiltered, false);
    }
    if (SupportFilter() == fsFull) {
        Stream.WriteBoolean("FilterCaseInsens", FFilterCaseInsens, false);
        Stream.WriteBoolean("FilterNoPartComp", FFilterNoPartComp, false);
    }
    Stream.WriteString("IndexName", FIndexName, "");
    Stream.WriteBoolean("RememberSize", FRememberSize, false);
    Stream.WritePoint("BrowserSize", FBrowserSize);
    Stream.WriteBoolean("RememberStyle", FRememberStyle, false);
    Stream.WriteInteger("BrowserStyle", FBrowserStyle, 0);
    // Calculated fields are kept even without items: they are data too.
    if (FBrowserItems->Count() > 0 || FBrowserItems->CalcFields().Count() > 0) {
        // CreateDir enters the directory and Close leaves it, so the browser items' keys stay
        // apart from the dataset's own.
        Stream.CreateDir("BrowserItems");
        FBrowserItems->SaveTo(Stream);
        Stream.Close();
    }
}

void TLinkedDataset::LoadFrom(TPropertyStream& Stream)
{
    TLinkedDatabaseItem::LoadFrom(Stream);
    FDetailOnly = Stream.ReadBoolean("DetailOnly", false);
    // Goes through the virtual SetSQL, so an engine's override also gets to handle the loaded
    // text.
    if (SupportSQL())
        SetSQL(Stream.ReadString("SQL", ""));
    if (SupportFilter() != fsNone) {
        FFilter = Stream.ReadString("Filter", "");
        FFiltered = Stream.ReadBoolean("Filtered", false);
    }
    if (SupportFilter() == fsFull) {
        FFilterCaseInsens = Stream.ReadBoolean("FilterCaseInsens", false);
        FFilterNoPartComp = Stream.ReadBoolean("FilterNoPartComp", false);
    }
    FIndexName = Stream.ReadString("IndexName", "");
    FRememberSize = Stream.ReadBoolean("RememberSize", false);
    FBrowserSize = Stream.ReadPoint("BrowserSize");
    FRememberStyle = Stream.ReadBoolean("RememberStyle", false);
    // Any stored number other than 1 falls back to the grid.
    FBrowserStyle = Stream.ReadInteger("BrowserStyle", 0) == 1 ? bsList : bsGrid;
    // Cleared before the directory is looked for: SaveTo writes none when there is nothing to
    // keep, and old contents must not survive such a load.
    FBrowserItems->Clear();
    FBrowserItems->CalcFields().Clear();
    const TPropertyDirScope Items(Stream, "BrowserItems");
    if (Items.Opened())
        FBrowserItems->LoadFrom(Stream);
}

void TLinkedDataset::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedDatabaseItem::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SDatasetRows, Ids.Id(dpiDatasetMain));
    Rows.AddInteger(SConnectionCountRow, DatasetCount(), IntegerRange(0, 2147483647, 1),
                    {Ids.Id(dpiDatasetDatasetCount)})
        ->SetReadOnly(true);
    // The callback captures this item, so the row must not be used after the item is gone.
    AddStatusRow(Rows, StatusString(), Ids.Id(dpiDatasetStatus), [this] { TestConnection(); });
    Rows.AddBoolean(SDetailOnlyRow, FDetailOnly, {Ids.Id(dpiDatasetDetailOnly)});
    Rows.AddBoolean(SRememberSizeRow, FRememberSize, {Ids.Id(dpiDatasetRememberSize)});
    Rows.AddBoolean(SRememberStyleRow, FRememberStyle, {Ids.Id(dpiDatasetRememberStyle)});
    if (SupportFilter() != fsNone) {
        Rows.AddText(SFilterRow, FFilter, {Ids.Id(dpiDatasetFilter)});
        Rows.AddBoolean(SFilteredRow, FFiltered, {Ids.Id(dpiDatasetFiltered)});
    }
    if (SupportFilter() == fsFull) {
        Rows.AddBoolean(SFilterCaseInsensRow, FFilterCaseInsens,
                        {Ids.Id(dpiDatasetFilterCaseInsens)});
        Rows.AddBoolean(SFilterNoPartCompRow, FFilterNoPartComp,
                        {Ids.Id(dpiDatasetFilterNoPartComp)});
    }
}

void TLinkedDataset::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    // Only the item's fields change here; components already open keep the filter they were given.
    // Unmatched ids go to the base, which takes the name and ignores the rest, such as the
    // read-only count.
    const std::int32_t Id = Prop.Id();
    if (Id == Ids.Id(dpiDatasetDetailOnly))
        FDetailOnly = Prop.AsBoolean();
    else if (Id == Ids.Id(dpiDatasetRememberSize))
        FRememberSize = Prop.AsBoolean();
    else if (Id == Ids.Id(dpiDatasetRememberStyle))
        FRememberStyle = Prop.AsBoolean();
    else if (Id == Ids.Id(dpiDatasetFilter))
        FFilter = Prop.AsString();
    else if (Id == Ids.Id(dpiDatasetFiltered))
        FFiltered = Prop.AsBoolean();
    else if (Id == Ids.Id(dpiDatasetFilterCaseInsens))
        FFilterCaseInsens = Prop.AsBoolean();
    else if (Id == Ids.Id(dpiDatasetFilterNoPartComp))
        FFilterNoPartComp = Prop.AsBoolean();
    else
        TLinkedDatabaseItem::SetProperty(Prop, Ids);
}

void TLinkedDataset::TestConnection()
{
    // Browser items are applied too, so an error in them fails the test. The status text is read
    // after Open has set it, and the temporary dataset lives until the report returns.
    std::unique_ptr<TDataSet> D(Open(nullptr, true));
    ReportConnectionTest(D != nullptr, StatusString());
}

} // namespace ovl
