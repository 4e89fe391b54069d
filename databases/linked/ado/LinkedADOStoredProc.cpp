#include "databases/linked/ado/LinkedADOStoredProc.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/LinkedParams.h"
#include "databases/linked/ado/ADOPropertyIds.h"
#include "platform/dataset/Params.h"
#include "platform/db/AdoStoredProc.h"
#include "platform/db/SqlConnection.h"
#include "platform/rtl/TextCase.h"

namespace ovl {

namespace {

constexpr const char* SADOProcRows = "Хранимая процедура";
constexpr const char* SADOProcNameRow = "Имя процедуры";
constexpr const char* SADOStoredProcClassName = "TLinkedADOStoredProc";

std::unique_ptr<TLinkedParams> ADOProcParams(std::unique_ptr<TParams> List)
{
    return std::make_unique<TLinkedParams>(lpkADO, false, std::move(List));
}

// The name without a ";" suffix (a procedure group number).
std::string ADOProcedureNameOf(const std::string& Value)
{
    const std::size_t Semicolon = Value.find(';');
    return Semicolon != std::string::npos && Semicolon > 0 ? Value.substr(0, Semicolon) : Value;
}

} // namespace

TLinkedADOStoredProc::TLinkedADOStoredProc(const TLinkedDatasetClass& Class,
                                           TLinkedDatabase& Database, TLinkedDatabaseFolder* Parent)
    : TLinkedADOCustomDataset(Class, Database, Parent),
      FParams(ADOProcParams(std::make_unique<TParams>()))
{
    SetDatasetClass([](TComponent* AOwner) { return new TADOStoredProc(AOwner); });
}

TLinkedADOStoredProc::~TLinkedADOStoredProc() = default;

void TLinkedADOStoredProc::SetProcedureName(const std::string& Value)
{
    const std::string Name = ADOProcedureNameOf(Value);
    if (AnsiSameText(Name, FProcedureName))
        return;
    FProcedureName = Name;
    auto List = std::make_unique<TParams>();
    try {
        TADOStoredProc Scratch;
        Scratch.SetConnection(&ADOConnection());
        Scratch.SetProcedureName(Name);
        *List = Scratch.Params();
    } catch (const std::exception&) {
        // A server that cannot tell leaves the procedure without parameters.
        List->Clear();
    }
    FParams = ADOProcParams(std::move(List));
}

void TLinkedADOStoredProc::SetupDataset(TDataSet& ADataset)
{
    TLinkedADOCustomDataset::SetupDataset(ADataset);
    auto& Proc = dynamic_cast<TADOStoredProc&>(ADataset);
    Proc.SetProcedureName(FProcedureName);
    FParams->ApplyTo(Proc.Params());
}

void TLinkedADOStoredProc::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SADOStoredProcClassName);
    TLinkedADOCustomDataset::LoadFromOldStream(Stream);
    // The stored parameters stand for the server's: loading connects nothing.
    FProcedureName = ADOProcedureNameOf(ReadStreamString(Stream));
    FParams->LoadFromOldStream(Stream);
}

void TLinkedADOStoredProc::SaveTo(TPropertyStream& Stream) const
{
    TLinkedADOCustomDataset::SaveTo(Stream);
    Stream.WriteString("ProcedureName", FProcedureName, "");
    FParams->SaveTo(Stream);
}

void TLinkedADOStoredProc::LoadFrom(TPropertyStream& Stream)
{
    TLinkedADOCustomDataset::LoadFrom(Stream);
    // The stored parameters stand for the server's: loading connects nothing.
    FProcedureName = ADOProcedureNameOf(Stream.ReadString("ProcedureName", ""));
    FParams->LoadFrom(Stream);
}

void TLinkedADOStoredProc::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedADOCustomDataset::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SADOProcRows, Ids.Id(apiProcMain));
    AddNamesRow(
        Rows, SADOProcNameRow, FProcedureName,
        [this] { return ADOConnection().GetProcedureNames(false); }, Ids.Id(apiProcedureName));
    FParams->GetProperties(Properties, Ids);
}

void TLinkedADOStoredProc::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    if (Prop.Id() == Ids.Id(apiProcedureName))
        SetProcedureName(Prop.AsString());
    else if (!FParams->SetProperty(Prop, Ids))
        TLinkedADOCustomDataset::SetProperty(Prop, Ids);
}

} // namespace ovl
