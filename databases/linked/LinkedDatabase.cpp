/*
 * Implements a database that belongs to an interface: a tree of folders and datasets under one
 * root, a connection, and the status shown to the user. SetConnected records a failed connect in
 * FStatus and FError instead of raising it; NeedConnected and Lock check afterwards and raise.
 * Lock and Unlock count the users of the connection, and the last Unlock disconnects unless the
 * connection is to be kept. Lookups and bulk operations walk the tree, while SaveTo and LoadFrom
 * carry the database through property streams, for the clipboard as well.
 */
#include "databases/linked/LinkedDatabase.h"

#include "base/packs/IdentifierDictionary.h"
#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyIds.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "databases/browser/BrowserItems.h"
#include "databases/interfaces/DatabaseClipboard.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/DatabasePropertyIds.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/LinkedDatabaseClass.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/LinkedDatabaseTexts.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/linked/LinkedDatasetClass.h"
#include "platform/dataset/CustomConnection.h"
#include "platform/dataset/DataSet.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"
#include "platform/ui/ClipboardFormat.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileDialog.h"

#include <algorithm>
#include <functional>

namespace ovl {

namespace {

// Depth-first, pre-order below Folder; the folder itself is never a match.
TLinkedDatabaseItem* SearchTree(const TLinkedDatabaseFolder& Folder,
                                const std::function<bool(const TLinkedDatabaseItem&)>& Match)
{
    // An item is tested before its contents, so among several matches the first in tree order
    // wins.
    for (int I = 0; I < Folder.ItemCount(); ++I) {
        TLinkedDatabaseItem& Child = Folder.Items(I);
        if (Match(Child))
            return &Child;
        if (const auto* Sub = dynamic_cast<const TLinkedDatabaseFolder*>(&Child))
            if (TLinkedDatabaseItem* Found = SearchTree(*Sub, Match))
                return Found;
    }
    return nullptr;
}

void CollectDatasets(const TLinkedDatabaseFolder& Folder, std::vector<TNamedDataset>& List)
{
    for (int I = 0; I < Folder.ItemCount(); ++I) {
        TLinkedDatabaseItem& Child = Folder.Items(I);
        if (auto* Dataset = dynamic_cast<TLinkedDataset*>(&Child))
            List.emplace_back(Dataset->Name(), Dataset);
        else if (const auto* Sub = dynamic_cast<const TLinkedDatabaseFolder*>(&Child))
            CollectDatasets(*Sub, List);
    }
}

} // namespace

TLinkedDatabase::TLinkedDatabase(const TLinkedDatabaseClass& Class, TDatabaseInterface& Interface)
    : FClass(&Class), FDatabaseInterface(&Interface)
{
    FRoot = std::make_unique<TLinkedDatabaseFolder>(*this, nullptr);
    const std::string TypeName = Class.GetTypeName(false);
    FName = TypeName;
    // Takes the first free name: if the type name is in use, the same name with " 1" is tried,
    // then " 2" and so on.
    for (int N = 1; Interface.FindDatabase(FName, nullptr) != nullptr; ++N)
        FName = TypeName + " " + std::to_string(N);
    // Finds the smallest free id from 1 up: with 1, 2 and 4 in use the new database gets 3.
    FId = 1;
    while (Interface.FindDatabase(FId, nullptr) != nullptr)
        ++FId;
    Interface.SetModified(true);
}

TLinkedDatabase::~TLinkedDatabase()
{
    // The datasets of a connection must not outlive it.
    FConnection.reset();
    FRoot.reset();
}

void TLinkedDatabase::SetName(const std::string& Value)
{
    FName = Value;
    FDatabaseInterface->SetModified(true);
}

int TLinkedDatabase::Index() const
{
    for (int I = 0; I < FDatabaseInterface->DatabaseCount(); ++I)
        if (&FDatabaseInterface->Databases(I) == this)
            return I;
    return -1;
}

void TLinkedDatabase::SetConnection(std::unique_ptr<TCustomConnection> Connection)
{
    // Frees the previous connection. FStatus is not touched here; Status corrects an outdated
    // ldsConnected at its next call.
    FConnection = std::move(Connection);
}

bool TLinkedDatabase::LoginPrompt() const
{
    return FConnection && FConnection->LoginPrompt();
}

void TLinkedDatabase::SetLoginPrompt(bool Value)
{
    // The connection is the only place that holds this flag, so a value set before there is a
    // connection is not kept.
    if (FConnection)
        FConnection->SetLoginPrompt(Value);
}

bool TLinkedDatabase::GetConnected() const
{
    return FConnection && FConnection->Connected();
}

void TLinkedDatabase::SetConnected(bool Value)
{
    if (Value) {
        // Nothing derived from std::exception leaves this branch, so callers have to look at
        // Status or GetConnected to learn the outcome.
        try {
            if (!FConnection)
                throw Exception(SNoConnectionComponent);
            FConnection->SetConnected(true);
            FStatus = ldsConnected;
        } catch (const std::exception& E) {
            FStatus = ldsError;
            FError = E.what();
            // The text goes by reference so that it can be reworded in place before StatusString
            // shows it.
            AdjustConnectError(FError);
        }
        return;
    }
    if (FConnection) {
        // Counts down so that a dataset leaving the connection's list as it closes cannot shift
        // those still to be closed.
        for (int I = FConnection->DataSetCount() - 1; I >= 0; --I)
            FConnection->DataSets(I)->Close();
        FConnection->SetConnected(false);
    }
    // Also ends an earlier ldsError, even when there is no connection at all.
    FStatus = ldsDisconnected;
}

void TLinkedDatabase::AdjustConnectError(std::string& /*Error*/) {}

bool TLinkedDatabase::InsertItems(TLinkedDatabaseFolder& /*ParentFolder*/)
{
    return false;
}

TLinkedDatabaseStatusConstants TLinkedDatabase::Status()
{
    // The connection may have been opened or dropped without SetConnected, so the stored status is
    // matched to it first. An ldsError stays until a connect succeeds or a disconnect is asked
    // for.
    if (GetConnected())
        FStatus = ldsConnected;
    else if (FStatus == ldsConnected)
        FStatus = ldsDisconnected;
    return FStatus;
}

std::string TLinkedDatabase::StatusString()
{
    switch (Status()) {
    case ldsDisconnected:
        return SDatabaseDisconnected;
    case ldsConnected:
        return SDatabaseConnected;
    case ldsError:
        break;
    }
    return Format(SDatabaseConnectError, FError);
}

void TLinkedDatabase::NeedConnected()
{
    // SetConnected keeps its failure to itself; CheckConnected turns it into an exception with the
    // recorded text.
    SetConnected(true);
    CheckConnected();
}

void TLinkedDatabase::CheckConnected()
{
    if (GetConnected())
        return;
    // The recorded error is added only when the last attempt failed; a database that is merely
    // disconnected gets the plain message.
    if (Status() == ldsError)
        throw Exception(std::string(SNotConnected) + ":\r" + FError);
    throw Exception(SNotConnected);
}

void TLinkedDatabase::CheckDisconnected()
{
    if (GetConnected())
        throw Exception(SMustBeDisconnected);
}

void TLinkedDatabase::Lock()
{
    SetConnected(true);
    if (!GetConnected())
        throw Exception(SDatabaseOpenError);
    // Counted only once the connection is open, so a Lock that raised must not be paired with an
    // Unlock.
    ++FLockCount;
}

void TLinkedDatabase::Unlock()
{
    // A surplus Unlock is ignored, which keeps the count from going negative.
    if (FLockCount <= 0)
        return;
    --FLockCount;
    // After two Locks the first Unlock goes from 2 to 1 and leaves the connection open; the second
    // reaches 0 and disconnects, closing the connection's datasets too, unless FKeepConnection is
    // set.
    if (FLockCount == 0 && !FKeepConnection)
        SetConnected(false);
}

TLinkedDatabaseItem* TLinkedDatabase::FindItem(std::int32_t AItemID,
                                               const TLinkedDatabaseItem* ExcludeItem) const
{
    if (!FRoot)
        return nullptr;
    // ExcludeItem is told apart by address and only skipped as a match: if it is a folder, its
    // contents are still searched.
    return SearchTree(*FRoot, [AItemID, ExcludeItem](const TLinkedDatabaseItem& Item) {
        return &Item != ExcludeItem && Item.ID() == AItemID;
    });
}

TLinkedDatabaseItem* TLinkedDatabase::FindItem(const std::string& AItemName,
                                               const TLinkedDatabaseItem* ExcludeItem) const
{
    if (!FRoot)
        return nullptr;
    // Names are compared exactly, case included, unlike the sorting in GetDatasets.
    return SearchTree(*FRoot, [&AItemName, ExcludeItem](const TLinkedDatabaseItem& Item) {
        return &Item != ExcludeItem && Item.Name() == AItemName;
    });
}

TLinkedDataset* TLinkedDatabase::FindDataset(std::int32_t AItemID,
                                             const TLinkedDatabaseItem* ExcludeItem) const
{
    // The cast applies to the first item with this id: if that is a folder the result is nullptr,
    // and the search does not go on to a later dataset.
    return dynamic_cast<TLinkedDataset*>(FindItem(AItemID, ExcludeItem));
}

TLinkedDataset* TLinkedDatabase::FindDataset(const std::string& AItemName,
                                             const TLinkedDatabaseItem* ExcludeItem) const
{
    return dynamic_cast<TLinkedDataset*>(FindItem(AItemName, ExcludeItem));
}

std::vector<TNamedDataset> TLinkedDatabase::GetDatasets() const
{
    std::vector<TNamedDataset> List;
    CollectDatasets(*FRoot, List);
    // Names that differ only in case are both kept: dropping the later one
    // would hide that dataset from the selectors and leave it out of
    // OpenDatasets and DatasetCount.
    std::stable_sort(List.begin(), List.end(), [](const TNamedDataset& A, const TNamedDataset& B) {
        return AnsiCompareText(A.first, B.first) < 0;
    });
    return List;
}

void TLinkedDatabase::CopyToClipboard(const TPropertyStreamFormats& Formats) const
{
    CopyPropertyStreamToClipboard(DatabaseClipboardFormat(), Formats, "",
                                  [this](TPropertyStream& P) {
                                      // The class name is stored beside the database's own values
                                      // because PasteFromClipboard needs it to create the object
                                      // before it can load it.
                                      P.WriteString("DatabaseClassName", FClass->ClassName(), "");
                                      SaveTo(P);
                                  });
}

bool TLinkedDatabase::CanPasteFromClipboard()
{
    return ClipboardHasFormat(DatabaseClipboardFormat());
}

TLinkedDatabase& TLinkedDatabase::PasteFromClipboard(TDatabaseInterface& Interface,
                                                     const TPropertyStreamFormats& Formats)
{
    TBytesStream Holder;
    std::unique_ptr<TPropertyStream> P =
        PastePropertyStreamFromClipboard(DatabaseClipboardFormat(), Formats, "", Holder);
    const TLinkedDatabaseClass* Class =
        Interface.Registry().FindLinkedDatabaseClass(P->ReadString("DatabaseClassName", ""));
    // An unknown class is refused before anything is created, so the interface stays as it was.
    if (Class == nullptr)
        throw Exception(SBadClipboardFormat);
    TLinkedDatabase& Database = Interface.CreateDatabase(*Class);
    try {
        Database.LoadFrom(*P);
    } catch (...) {
        // The database already belongs to the interface here, so a failed load has to take the
        // half-read one out again before the exception passes on.
        Interface.DeleteDatabase(Database);
        throw;
    }
    // LoadFrom brought the id of the copied database, which may be in use here: a pasted 3 becomes
    // 5 when 3 and 4 are taken.
    while (Interface.FindDatabase(Database.Id(), &Database) != nullptr)
        Database.SetId(Database.Id() + 1);
    return Database;
}

int TLinkedDatabase::DatasetCount() const
{
    int Count = 0;
    // Adds up the counts the linked datasets report for themselves, so the sum is not the number
    // of items in the tree.
    for (const TNamedDataset& D : GetDatasets())
        Count += D.second->DatasetCount();
    return Count;
}

void TLinkedDatabase::Reconnect(const std::function<void()>& Change)
{
    // Change runs between closing and reopening; if it raises, the datasets stay closed and the
    // exception reaches the caller.
    CloseDatasets();
    Change();
    OpenDatasets();
}

void TLinkedDatabase::OpenDatasets()
{
    SetConnected(true);
    // A failed connect ends quietly here, with the reason left in the status.
    if (Status() != ldsConnected)
        return;
    for (const TNamedDataset& D : GetDatasets())
        D.second->OpenDatasets();
}

void TLinkedDatabase::LoadFromOldStream(TStream& Stream)
{
    // The reads follow the order of the old binary record, which has no names to go by: changing
    // their order would misread everything after.
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SOldDatabaseRecord);
    FRoot->LoadFromOldStream(Stream);
    FName = ReadStreamString(Stream);
    SetLoginPrompt(ReadStreamBoolean(Stream));
    FKeepConnection = ReadStreamBoolean(Stream);
    FId = ReadStreamInteger(Stream);
    // Needs FId, so it comes last: items that refer to their own database by OldOwnDatabaseID now
    // get the real id. The interface id is the same on both sides and stays as it is.
    ReplaceSourceIds(OldOwnInterfaceID, OldOwnInterfaceID, OldOwnDatabaseID, FId);
}

void TLinkedDatabase::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TProperties& General = AddRowGroup(Properties, SGeneralRows, Ids.Id(dpiDatabaseMain));
    General.AddText(SNameRow, FName, {Ids.Id(dpiDatabaseName)});
    General.AddBoolean(SLoginPromptRow, LoginPrompt(), {Ids.Id(dpiDatabaseLoginPrompt)});
    General.AddBoolean(SKeepConnectionRow, FKeepConnection, {Ids.Id(dpiDatabaseKeepConnection)});
    General
        .AddInteger(SConnectionCountRow, DatasetCount(), IntegerRange(0, 2147483647, 1),
                    {Ids.Id(dpiDatabaseDatasetCount)})
        ->SetReadOnly(true);
    General.AddBoolean(SConnectedRow, Connected(), {Ids.Id(dpiDatabaseConnected)})
        ->SetReadOnly(true);
    // The button's callback captures this, so the database must outlive the rows built here.
    AddStatusRow(General, StatusString(), Ids.Id(dpiDatabaseStatus), [this] { TestConnection(); });
}

void TLinkedDatabase::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    // Only the editable rows are matched, by the same ids GetProperties gave them; any other id
    // passes without effect.
    if (Prop.Id() == Ids.Id(dpiDatabaseName))
        SetName(Prop.AsString());
    else if (Prop.Id() == Ids.Id(dpiDatabaseLoginPrompt))
        SetLoginPrompt(Prop.AsBoolean());
    else if (Prop.Id() == Ids.Id(dpiDatabaseKeepConnection))
        FKeepConnection = Prop.AsBoolean();
}

void TLinkedDatabase::TestConnection()
{
    bool Succeeded = true;
    try {
        // Lock connects and raises on failure; Unlock then disconnects again unless another lock
        // is held or the connection is kept.
        Lock();
        Unlock();
    } catch (const Exception&) {
        // The report that follows tells the user, with the status text of the failure.
        Succeeded = false;
    }
    // After a failed Lock the status is still ldsError, so StatusString carries the reason; on
    // success the text is not shown.
    ReportConnectionTest(Succeeded, StatusString());
}

namespace {

// The text of an ANSI text file, its lines joined with CR LF.
std::string ReadQueryFile(const std::string& FileName)
{
    // Writers are shut out while the file is open, so the size taken next still fits when the
    // bytes are read.
    TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    std::string Bytes(static_cast<std::size_t>(File.Size()), '\0');
    File.ReadBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    std::string Text;
    std::size_t Start = 0;
    // Accepts LF and CR LF endings and drops the last one: "a\r\nb\n" gives the lines "a" and "b",
    // joined as "a\r\nb".
    while (Start < Bytes.size()) {
        std::size_t End = Bytes.find('\n', Start);
        if (End == std::string::npos)
            End = Bytes.size();
        std::string Line = Bytes.substr(Start, End - Start);
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        // Start > 0 covers empty lines at the top, where Text is still empty but a break is due:
        // "\nb" becomes "\r\nb".
        if (!Text.empty() || Start > 0)
            Text += "\r\n";
        Text += Line;
        Start = End + 1;
    }
    return Cp1251ToUtf8(Text);
}

} // namespace

bool TLinkedDatabase::InsertQueries(TLinkedDatabaseFolder& ParentFolder)
{
    const TLinkedDatasetClass* SqlClass = FClass->SupportedSQLClass();
    if (SqlClass == nullptr)
        return false;
    TFileDialogRequest Request;
    Request.Kind = fdOpen;
    Request.Filter = SQueryFilesFilter;
    Request.DefaultExt = ".sql";
    Request.Title = SQueryFilesTitle;
    Request.HideReadOnly = true;
    Request.MultiSelect = true;
    Request.PathMustExist = true;
    Request.FileMustExist = true;
    std::vector<std::string> Files;
    if (!ExecFileDialog(Request, Files))
        return false;
    std::string Failed;
    for (const std::string& File : Files) {
        std::string Sql;
        try {
            // Read before the item is created, so an unreadable file leaves no empty query behind
            // and the remaining files are still taken.
            Sql = ReadQueryFile(File);
        } catch (const Exception&) {
            Failed += "\r\n" + File;
            continue;
        }
        // The cast is unchecked and relies on a dataset class creating nothing but a
        // TLinkedDataset.
        auto& Item = static_cast<TLinkedDataset&>(ParentFolder.CreateItem(*SqlClass));
        Item.SetName(FileNameToCaption(File, true));
        Item.SetSQL(Sql);
        try {
            // Opened just to derive the default browser items from its fields; the pointer frees
            // it at the end of the block.
            std::unique_ptr<TDataSet> Opened(Item.Open(nullptr, false));
            if (Opened)
                Item.BrowserItems().MakeDefault(Opened.get());
        } catch (const Exception&) {
            // Swallowed: the query stays, without default items, as one that did not open.
        }
    }
    if (!Failed.empty())
        MessageDlg(SQueriesNotLoaded + std::string("\r") + Failed, mtError, mbOK);
    // True once files were chosen, even if some or all of them could not be read.
    return true;
}

void TLinkedDatabase::ReplaceSourceIds(const TGUID& FromInterface, const TGUID& ToInterface,
                                       std::int32_t FromDatabase, std::int32_t ToDatabase) const
{
    // GetDatasets flattens the tree, so datasets in nested folders are covered too.
    for (const TNamedDataset& Dataset : GetDatasets())
        Dataset.second->BrowserItems().ReplaceSourceIds(FromInterface, ToInterface, FromDatabase,
                                                        ToDatabase);
}

void TLinkedDatabase::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteString("Name", FName, "");
    Stream.WriteBoolean("LoginPrompt", LoginPrompt(), false);
    Stream.WriteBoolean("KeepConnection", FKeepConnection, false);
    Stream.WriteInteger("Id", FId, 0);
    // The tree gets a directory of its own, which keeps its entries apart from the database's
    // values.
    Stream.CreateDir("Items");
    FRoot->SaveTo(Stream);
    Stream.Close();
}

void TLinkedDatabase::LoadFrom(TPropertyStream& Stream)
{
    // Assigned directly, since SetName would mark the interface as modified just for reading.
    FName = Stream.ReadString("Name", "");
    SetLoginPrompt(Stream.ReadBoolean("LoginPrompt", false));
    FKeepConnection = Stream.ReadBoolean("KeepConnection", false);
    // Replaces the id chosen at construction, without a check for duplicates; PasteFromClipboard
    // makes it unique afterwards.
    FId = Stream.ReadInteger("Id", 0);
    const TPropertyDirScope Items(Stream, "Items");
    if (Items.Opened())
        FRoot->LoadFrom(Stream);
}

} // namespace ovl
