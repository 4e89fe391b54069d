#include "databases/linked/bde/LinkedBDEStoredProc.h"

#include "base/PropertyStream.h"
#include "base/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/LinkedParams.h"
#include "databases/linked/bde/BDEPropertyIds.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "platform/dataset/Params.h"
#include "platform/db/BdeStoredProc.h"
#include "platform/rtl/TextCase.h"

namespace ovl {

namespace {

constexpr const char* SBDEProcRows = "Хранимая процедура";
constexpr const char* SBDEProcNameRow = "Имя процедуры";
constexpr const char* SBDEStoredProcClassName = "TLinkedBDEStoredProc";

std::unique_ptr<TLinkedParams> BDEProcParams(std::unique_ptr<TParams> List)
{
    return std::make_unique<TLinkedParams>(lpkBDE, false, std::move(List));
}

// The name without an engine suffix (a version after a ";" past the first
// character).
std::string BDEProcedureNameOf(const std::string& Value)
{
    const std::size_t Semicolon = Value.find(';');
    return Semicolon != std::string::npos && Semicolon > 0 ? Value.substr(0, Semicolon) : Value;
}

} // namespace

TLinkedBDEStoredProc::TLinkedBDEStoredProc(const TLinkedDatasetClass& Class,
                                           TLinkedDatabase& Database, TLinkedDatabaseFolder* Parent)
    : TLinkedBDEDataset(Class, Database, Parent),
      FParams(BDEProcParams(std::make_unique<TParams>()))
{
    SetDatasetClass([](TComponent* AOwner) { return new TStoredProc(AOwner); });
}

TLinkedBDEStoredProc::~TLinkedBDEStoredProc() = default;

void TLinkedBDEStoredProc::SetProcedureName(const std::string& Value)
{
    const std::string Name = BDEProcedureNameOf(Value);
    if (AnsiSameText(Name, FProcedureName))
        return;
    FProcedureName = Name;
    auto List = std::make_unique<TParams>();
    try {
        TStoredProc Scratch;
        AttachToDatabase(Scratch);
        Scratch.SetStoredProcName(Name);
        *List = Scratch.Params();
    } catch (const std::exception&) {
        // A server that cannot tell leaves the procedure without parameters.
        List->Clear();
    }
    FParams = BDEProcParams(std::move(List));
}

void TLinkedBDEStoredProc::SetupDataset(TDataSet& ADataset)
{
    TLinkedBDEDataset::SetupDataset(ADataset);
    auto& Proc = dynamic_cast<TStoredProc&>(ADataset);
    Proc.SetStoredProcName(FProcedureName);
    FParams->ApplyTo(Proc.Params());
}

void TLinkedBDEStoredProc::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SBDEStoredProcClassName);
    TLinkedBDEDataset::LoadFromOldStream(Stream);
    FProcedureName = ReadStreamString(Stream);
    FParams->LoadFromOldStream(Stream);
}

void TLinkedBDEStoredProc::SaveTo(TPropertyStream& Stream) const
{
    TLinkedBDEDataset::SaveTo(Stream);
    Stream.WriteString("ProcedureName", FProcedureName, "");
    FParams->SaveTo(Stream);
}

void TLinkedBDEStoredProc::LoadFrom(TPropertyStream& Stream)
{
    TLinkedBDEDataset::LoadFrom(Stream);
    // The stored parameters stand for the server's: loading connects nothing,
    // so an unreachable database asks for no login while a document opens.
    const std::string Name = BDEProcedureNameOf(Stream.ReadString("ProcedureName", ""));
    if (!AnsiSameText(Name, FProcedureName)) {
        FProcedureName = Name;
        FParams = BDEProcParams(std::make_unique<TParams>());
    }
    FParams->LoadFrom(Stream);
}

void TLinkedBDEStoredProc::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedBDEDataset::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SBDEProcRows, Ids.Id(bpiProcMain));
    TLinkedBDEDatabase* Database = &BDEDatabase();
    AddNamesRow(
        Rows, SBDEProcNameRow, FProcedureName,
        [Database] { return Database->GetStoredProcNames(true); }, Ids.Id(bpiProcedureName));
    FParams->GetProperties(Properties, Ids);
}

void TLinkedBDEStoredProc::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    if (Prop.Id() == Ids.Id(bpiProcedureName))
        SetProcedureName(Prop.AsString());
    else if (!FParams->SetProperty(Prop, Ids))
        TLinkedBDEDataset::SetProperty(Prop, Ids);
}

TParams* TLinkedBDEStoredProc::LookupParams() const
{
    return FParams->Params();
}

} // namespace ovl
