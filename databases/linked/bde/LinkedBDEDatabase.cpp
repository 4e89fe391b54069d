/*
 * Runs a linked database over a platform BDE database with a session of its own. The platform
 * database holds the alias, driver, directory and parameters; the setters change them through
 * Reconnecting, which closes the datasets and reopens them if there was a connection. A login
 * request goes from the platform's callback to the program's interfaces and then to the dialog.
 * InsertItems collects names through the session, lets the user choose, and InsertChosen makes an
 * item for each name.
 */
#include "databases/linked/bde/LinkedBDEDatabase.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/browser/BrowserItems.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "databases/linked/DatabaseDialogs.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/bde/BDEPropertyIds.h"
#include "databases/linked/bde/LinkedBDEDatabaseClass.h"
#include "databases/linked/bde/LinkedBDEDatasetClass.h"
#include "databases/linked/bde/LinkedBDEStoredProc.h"
#include "databases/linked/bde/LinkedBDETable.h"
#include "databases/storage/SemicolonLists.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/db/BdeDatabase.h"
#include "platform/db/BdeSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCase.h"
#include "platform/ui/DialogService.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* SBDERows = "BDE";
constexpr const char* SBDEAliasRow = "Альяс";
constexpr const char* SBDEDirectoryRow = "Каталог локальной базы";
constexpr const char* SBDEDirectoryInstruction = "Выберите каталог локальной базы";
constexpr const char* SBDEDriverRow = "Драйвер";
constexpr const char* SBDEAllParamsRow = "Все параметры";
constexpr const char* SBDEParamsRows = "Параметры";
constexpr const char* SBDELoginCancelled = "Невозможно присоединиться к базе данных '%s'";
constexpr const char* SBDETablesGroup = "Таблицы";
constexpr const char* SBDESystemTablesGroup = "Системные таблицы";
constexpr const char* SBDEProceduresGroup = "Хранимые процедуры";
constexpr const char* SBDESystemProceduresGroup = "Системные процедуры";
constexpr const char* SBDEDatabaseClassName = "TLinkedBDEDatabase";
// The constructor builds names with this prefix and AdjustConnectError recognises them by it.
constexpr const char* SBDENamePrefix = "_BDE_DATABASE_NO_";

constexpr int TableGroupImage = 427;
constexpr int ProcedureGroupImage = 428;

// The byte length of the UTF-8 sequence that starts with Lead.
std::size_t SequenceLength(unsigned char Lead)
{
    // Tested from the longest lead down: 0xD0, which starts many Cyrillic letters, gives 2. A
    // stray continuation byte such as 0x85 gives 1, so a loop over malformed text still moves on.
    if (Lead >= 0xF0)
        return 4;
    if (Lead >= 0xE0)
        return 3;
    if (Lead >= 0xC0)
        return 2;
    return 1;
}

// Names of Extra that Base lacks, in order.
std::vector<std::string> Without(const std::vector<std::string>& Extra,
                                 const std::vector<std::string>& Base)
{
    // The match is exact, case included. With Extra {A, SYS, B} and Base {A, B} the result is
    // {SYS}; this is how system names are split from the full lists.
    std::vector<std::string> Result;
    for (const std::string& Name : Extra)
        if (std::find(Base.begin(), Base.end(), Name) == Base.end())
            Result.push_back(Name);
    return Result;
}

} // namespace

// Names in a single case get a capital and small letters; mixed ones stay as written. "CUSTOMERS"
// and "customers" both give "Customers", "OrderItems" stays. Digits and signs equal their own
// upper case and so count as upper: "ORDER_ITEMS" gives "Order_items", but "order_items" counts as
// mixed and is kept.
std::string BDEItemCaption(const std::string& Name)
{
    bool HasUpperLike = false;
    bool HasLower = false;
    for (std::size_t I = 0; I < Name.size();) {
        // The cap keeps a sequence cut off at the end of the name within the string.
        const std::size_t N =
            std::min(SequenceLength(static_cast<unsigned char>(Name[I])), Name.size() - I);
        const std::string Char = Name.substr(I, N);
        if (AnsiUpperCase(Char) == Char)
            HasUpperLike = true;
        else
            HasLower = true;
        I += N;
    }
    if (Name.empty() || (HasUpperLike && HasLower))
        return Name;
    // The first letter is measured in bytes, so that a two-byte Cyrillic letter is not split.
    const std::size_t First =
        std::min(SequenceLength(static_cast<unsigned char>(Name[0])), Name.size());
    return AnsiUpperCase(Name.substr(0, First)) + AnsiLowerCase(Name.substr(First));
}

// On an SQL server the part before the first dot is a schema, for local tables the part after it
// is a file extension. "DBO.ORDERS" gives "Orders" when SQLBased, and "orders.db" gives "Orders"
// when not.
std::string BDETableItemName(const std::string& TableName, bool SQLBased)
{
    const std::size_t Dot = TableName.find('.');
    if (Dot == std::string::npos)
        return BDEItemCaption(TableName);
    return BDEItemCaption(SQLBased ? TableName.substr(Dot + 1) : TableName.substr(0, Dot));
}

std::string BDEProcedureItemName(const std::string& ProcedureName)
{
    // A schema is cut off whatever the driver: "DBO.GET_SUM" gives "Get_sum".
    const std::size_t Dot = ProcedureName.find('.');
    return BDEItemCaption(Dot == std::string::npos ? ProcedureName : ProcedureName.substr(Dot + 1));
}

TLinkedBDEDatabase::TLinkedBDEDatabase(const TLinkedBDEDatabaseClass& Class,
                                       TDatabaseInterface& Interface)
    : TLinkedDatabase(Class, Interface), FBDEClass(&Class), FSession(std::make_unique<TSession>())
{
    // Ownership moves to the base in SetConnection; FDatabase remains as a typed pointer to the
    // same object and is valid until the base's connection is replaced.
    auto Made = std::make_unique<TDatabase>();
    FDatabase = Made.get();
    FDatabase->SetSession(FSession.get());
    // The handler holds this, which is sound because the destructor drops the platform database
    // while the object still exists.
    FDatabase->OnLogin = [this](TCustomConnection&, std::string& UserName, std::string& Password) {
        DatabaseLogin(UserName, Password);
    };
    SetConnection(std::move(Made));
    FDatabase->SetKeepConnection(true);
    // Ends at the first name the platform accepts. Names look like "_BDE_DATABASE_NO_7_"; the
    // closing underscore keeps number 1 from matching inside number 12 when AdjustConnectError
    // searches a message.
    for (;;) {
        try {
            FDatabase->SetDatabaseName(SBDENamePrefix + std::to_string(Class.NextDatabaseNumber()) +
                                       "_");
            break;
        } catch (const EDatabaseError&) {
            // Swallowed: taken: the next number is tried.
        }
    }
}

TLinkedBDEDatabase::~TLinkedBDEDatabase()
{
    // The platform database leaves the session before the session goes.
    SetConnection(nullptr);
}

const std::string& TLinkedBDEDatabase::AliasName() const
{
    return FDatabase->AliasName();
}

void TLinkedBDEDatabase::SetAliasName(const std::string& Value)
{
    // An equal value is ignored, so open datasets are not closed for nothing.
    if (Value != FDatabase->AliasName())
        Reconnecting([this, &Value] { FDatabase->SetAliasName(Value); });
}

const std::string& TLinkedBDEDatabase::DriverName() const
{
    return FDatabase->DriverName();
}

void TLinkedBDEDatabase::SetDriverName(const std::string& Value)
{
    if (Value != FDatabase->DriverName())
        Reconnecting([this, &Value] { FDatabase->SetDriverName(Value); });
}

std::string TLinkedBDEDatabase::Directory() const
{
    return FDatabase->Directory();
}

void TLinkedBDEDatabase::SetDirectory(const std::string& Value)
{
    if (Value == FDatabase->Directory())
        return;
    // The directory also becomes the platform database's name, replacing the generated one, and
    // AdjustConnectError then leaves messages as they are. An equal value has returned above, so
    // the name is untouched in that case.
    Reconnecting([this, &Value] {
        FDatabase->SetDatabaseName(Value);
        FDatabase->SetDirectory(Value);
    });
}

const TStringList& TLinkedBDEDatabase::Params() const
{
    return FDatabase->Params();
}

void TLinkedBDEDatabase::SetParams(const TStrings& Value)
{
    // Unlike the other setters this one does not compare, so it closes the datasets even for the
    // same lines.
    Reconnecting([this, &Value] { FDatabase->Params().Assign(Value); });
}

std::string TLinkedBDEDatabase::AllParams() const
{
    std::vector<std::string> Lines;
    for (int I = 0; I < FDatabase->Params().Count(); ++I)
        Lines.push_back(FDatabase->Params().Strings(I));
    return JoinStringsBySemicolon(Lines);
}

void TLinkedBDEDatabase::SetAllParams(const std::string& Value)
{
    // The inverse of AllParams: "A=1;B=2" becomes the lines "A=1" and "B=2", replacing the whole
    // list.
    Reconnecting([this, &Value] {
        TStringList& List = FDatabase->Params();
        List.Clear();
        for (const std::string& Line : SplitStringsBySemicolon(Value))
            List.Add(Line);
    });
}

void TLinkedBDEDatabase::Reconnecting(const std::function<void()>& Change)
{
    // Must be read before the datasets are closed, as it decides whether they are reopened. If
    // Change throws, the exception reaches the caller and the datasets stay closed.
    const bool WasConnected = Connected();
    CloseDatasets();
    Change();
    if (WasConnected)
        OpenDatasets();
}

void TLinkedBDEDatabase::AdjustConnectError(std::string& Error)
{
    // Only a generated name means nothing to the user; a directory that
    // names the platform database is the very thing a message about local
    // tables must show.
    const std::string& PlatformName = FDatabase->DatabaseName();
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    if (PlatformName.rfind(SBDENamePrefix, 0) != 0)
        return;
    // The search resumes behind the inserted text, so a Name that itself contains the platform
    // name cannot make the loop endless. With a match at 10 and the name "Sales", the next search
    // starts at 15.
    for (std::size_t At = Error.find(PlatformName); At != std::string::npos;
         At = Error.find(PlatformName, At + Name().size())) {
        Error.replace(At, PlatformName.size(), Name());
    }
}

void TLinkedBDEDatabase::DatabaseLogin(std::string& UserName, std::string& Password)
{
    bool Handled = false;
    // The work is done on copies, so a cancelled login leaves the caller's values unchanged. The
    // password starts empty whatever was passed in.
    std::string User = UserName;
    std::string Word;
    if (TDatabaseInterfaces* List = DatabaseInterface().Interfaces())
        List->DoLogin(Name(), User, Word, Handled);
    // The dialog is the second choice, used when no interface handled the login. Having no dialogs
    // counts as a cancel, and the exception is what stops the connecting.
    if (!Handled) {
        TDatabaseDialogs* Dialogs = FBDEClass->Dialogs();
        if (Dialogs == nullptr || !Dialogs->ShowDatabaseLoginDialog(Name(), User, Word))
            throw EDatabaseError(Format(SBDELoginCancelled, Name()));
    }
    UserName = User;
    Password = Word;
}

bool TLinkedBDEDatabase::SQLBased() const
{
    // With an alias set, the alias's own driver decides and DriverName is ignored; an alias whose
    // driver cannot be found counts as not SQL.
    std::string Driver = FDatabase->DriverName();
    if (!FDatabase->AliasName().empty()) {
        try {
            Driver = FSession->GetAliasDriverName(FDatabase->AliasName());
        } catch (const EDatabaseError&) {
            return false;
        }
    }
    // No driver at all also means local tables. The comparison ignores case, so "Paradox" is local
    // too.
    return !Driver.empty() && !SameText(Driver, SStandardDriver) && !SameText(Driver, "PARADOX") &&
           !SameText(Driver, "DBASE");
}

std::vector<std::string> TLinkedBDEDatabase::GetTableNames(bool IncludeSysTables)
{
    // Any failure gives an empty list, so a caller cannot tell it from a database without tables.
    try {
        return FSession->GetTableNames(FDatabase->DatabaseName(), IncludeSysTables);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<std::string> TLinkedBDEDatabase::GetStoredProcNames(bool IncludeSysProces)
{
    // Stands outside the try on purpose of effect: a failed connection reaches the caller, while a
    // failed listing gives an empty list.
    NeedConnected();
    try {
        return FSession->GetStoredProcNames(FDatabase->DatabaseName(), IncludeSysProces);
    } catch (const std::exception&) {
        // The catalogue answers in one query: a failure has read no names.
        return {};
    }
}

bool TLinkedBDEDatabase::InsertItems(TLinkedDatabaseFolder& ParentFolder)
{
    // Lives outside the guarded function so that its value remains when the work is cut short.
    bool Chosen = false;
    RunGuarded([&] {
        NeedConnected();
        const std::vector<std::string> Tables = GetTableNames(false);
        // The session's second list holds ordinary and system tables together, so the ordinary
        // ones are taken out to show each name in one group.
        const std::vector<std::string> SystemTables = Without(GetTableNames(true), Tables);
        const std::vector<std::string> Procedures = GetStoredProcNames(false);
        const std::vector<std::string> SystemProcedures =
            Without(GetStoredProcNames(true), Procedures);
        TDatabaseDialogs* Dialogs = FBDEClass->Dialogs();
        if (Dialogs == nullptr)
            return;
        int GroupIndex = 0;
        std::vector<std::string> Names;
        // The group order is a contract with InsertChosen: 0 and 1 are tables, 2 and 3 procedures.
        if (!Dialogs->SelectDatabaseItems(
                {MakeDatabaseItems(SBDETablesGroup, TableGroupImage, Tables),
                 MakeDatabaseItems(SBDESystemTablesGroup, TableGroupImage, SystemTables),
                 MakeDatabaseItems(SBDEProceduresGroup, ProcedureGroupImage, Procedures),
                 MakeDatabaseItems(SBDESystemProceduresGroup, ProcedureGroupImage,
                                   SystemProcedures)},
                GroupIndex, Names))
            return;
        // Set before the items are made, so a failure part-way through them does not turn the
        // answer into false.
        Chosen = !Names.empty();
        InsertChosen(ParentFolder, GroupIndex, Names);
    });
    return Chosen;
}

void TLinkedBDEDatabase::InsertChosen(TLinkedDatabaseFolder& ParentFolder, int GroupIndex,
                                      const std::vector<std::string>& Names)
{
    const bool Procedures = GroupIndex >= 2;
    // Asked once for all names, since with an alias it goes to the session.
    const bool SQL = SQLBased();
    for (const std::string& Name : Names) {
        TLinkedDataset* Item = nullptr;
        if (Procedures) {
            // The unchecked cast relies on the kind given to SetItemClasses having a factory that
            // makes TLinkedBDEStoredProc; the table branch relies on its kind likewise.
            auto& Proc = static_cast<TLinkedBDEStoredProc&>(
                ParentFolder.CreateItem(FBDEClass->StoredProcClass()));
            Proc.SetName(BDEProcedureItemName(Name));
            Proc.SetProcedureName(Name);
            Item = &Proc;
        } else {
            auto& Table =
                static_cast<TLinkedBDETable&>(ParentFolder.CreateItem(FBDEClass->TableClass()));
            // The item shows the shortened caption, while SetTableName gets the name exactly as
            // the session reported it.
            Table.SetName(BDETableItemName(Name, SQL));
            Table.SetTableName(Name);
            Item = &Table;
        }
        // Opened only so that the default browser items can be made from it; it is deleted at the
        // end of each pass. Open may give nullptr, and the item then stays without defaults.
        std::unique_ptr<TDataSet> Opened(Item->Open(nullptr, false));
        if (Opened)
            Item->BrowserItems().MakeDefault(Opened.get());
    }
}

void TLinkedBDEDatabase::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SBDEDatabaseClassName);
    TLinkedDatabase::LoadFromOldStream(Stream);
    // The values have no names in the old form, so this order is the format: alias, directory,
    // driver, parameter lines.
    SetAliasName(ReadStreamString(Stream));
    SetDirectory(ReadStreamString(Stream));
    SetDriverName(ReadStreamString(Stream));
    // The lines are gathered first and set together, so the datasets are closed once for the whole
    // list.
    TStringList Lines;
    ReadStreamStrings(Stream, &Lines);
    SetParams(Lines);
}

void TLinkedBDEDatabase::SaveTo(TPropertyStream& Stream) const
{
    TLinkedDatabase::SaveTo(Stream);
    Stream.WriteString("AliasName", FDatabase->AliasName(), "");
    Stream.WriteString("Directory", FDatabase->Directory(), "");
    Stream.WriteString("DriverName", FDatabase->DriverName(), "");
    Stream.WriteStrings("Params", &FDatabase->Params());
}

void TLinkedBDEDatabase::LoadFrom(TPropertyStream& Stream)
{
    TLinkedDatabase::LoadFrom(Stream);
    // Loading goes through the setters, so values that match the current ones change nothing.
    SetAliasName(Stream.ReadString("AliasName", ""));
    SetDirectory(Stream.ReadString("Directory", ""));
    SetDriverName(Stream.ReadString("DriverName", ""));
    TStringList Lines;
    Stream.ReadStrings("Params", &Lines);
    SetParams(Lines);
}

void TLinkedBDEDatabase::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedDatabase::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SBDERows, Ids.Id(bpiDatabaseMain));
    // The lambda below keeps this raw pointer, so it must not be called once the database and its
    // session are gone.
    TSession* Session = FSession.get();
    AddNamesRow(
        Rows, SBDEAliasRow, FDatabase->AliasName(), [Session] { return Session->GetAliasNames(); },
        Ids.Id(bpiAliasName));
    Rows.AddFolder(SBDEDirectoryRow, FDatabase->Directory(), "", SBDEDirectoryInstruction,
                   {Ids.Id(bpiDirectory)});
    Rows.AddTextCombo(SBDEDriverRow, FDatabase->DriverName(), FSession->GetDriverNames(),
                      {Ids.Id(bpiDriverName)});
    Rows.AddText(SBDEAllParamsRow, AllParams(), {Ids.Id(bpiAllParams)});
    const TStringList& Lines = FDatabase->Params();
    // Without lines there is no parameter group at all, not an empty one.
    if (Lines.Count() == 0)
        return;
    TProperties& ParamRows = AddRowGroup(Properties, SBDEParamsRows, Ids.Id(bpiParamsMain));
    for (int I = 0; I < Lines.Count(); ++I) {
        const std::string Line = Lines.Strings(I);
        // Only the first "=" divides: "PATH=a=b" gives the caption "PATH" and the value "a=b". A
        // line without one is all caption with an empty value.
        const std::size_t Equal = Line.find('=');
        if (Equal == std::string::npos)
            ParamRows.AddText(Line, "", {Ids.Id(bpiParam), I});
        else
            ParamRows.AddText(Line.substr(0, Equal), Line.substr(Equal + 1), {Ids.Id(bpiParam), I});
    }
}

void TLinkedBDEDatabase::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    // The parameter rows share the id bpiParam, so the row's caption, the part before "=", tells
    // which line gets the value. Ids not known here go to the base.
    const std::int32_t Id = Prop.Id();
    if (Id == Ids.Id(bpiAliasName))
        SetAliasName(Prop.AsString());
    else if (Id == Ids.Id(bpiDirectory))
        SetDirectory(Prop.AsString());
    else if (Id == Ids.Id(bpiDriverName))
        SetDriverName(Prop.AsString());
    else if (Id == Ids.Id(bpiAllParams))
        SetAllParams(Prop.AsString());
    else if (Id == Ids.Id(bpiParam))
        FDatabase->Params().SetValues(Prop.Name(), Prop.AsString());
    else
        TLinkedDatabase::SetProperty(Prop, Ids);
}

} // namespace ovl
