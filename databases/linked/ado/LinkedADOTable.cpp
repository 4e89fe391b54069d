#include "databases/linked/ado/LinkedADOTable.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/ado/ADOPropertyIds.h"
#include "platform/db/AdoTable.h"
#include "platform/db/SqlConnection.h"

namespace ovl {

namespace {

constexpr const char* SADOTableRows = "Таблица";
constexpr const char* SADOTableNameRow = "Имя таблицы";
constexpr const char* SADOTableDirectRow = "Прямой доступ";
constexpr const char* SADOReadOnlyRow = "Запрет на запись";
constexpr const char* SADOTableClassName = "TLinkedADOTable";

} // namespace

TLinkedADOTable::TLinkedADOTable(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                                 TLinkedDatabaseFolder* Parent)
    : TLinkedADOCustomDataset(Class, Database, Parent)
{
    SetDatasetClass([](TComponent* AOwner) { return new TADOTable(AOwner); });
}

void TLinkedADOTable::SetupDataset(TDataSet& ADataset)
{
    TLinkedADOCustomDataset::SetupDataset(ADataset);
    auto& Table = dynamic_cast<TADOTable&>(ADataset);
    if (FReadOnly)
        Table.SetReadOnly(true);
    Table.SetTableName(FTableName);
}

void TLinkedADOTable::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SADOTableClassName);
    TLinkedADOCustomDataset::LoadFromOldStream(Stream);
    FReadOnly = ReadStreamBoolean(Stream);
    FTableDirect = ReadStreamBoolean(Stream);
    FTableName = ReadStreamString(Stream);
}

void TLinkedADOTable::SaveTo(TPropertyStream& Stream) const
{
    TLinkedADOCustomDataset::SaveTo(Stream);
    Stream.WriteBoolean("ReadOnly", FReadOnly, false);
    Stream.WriteBoolean("TableDirect", FTableDirect, false);
    Stream.WriteString("TableName", FTableName, "");
}

void TLinkedADOTable::LoadFrom(TPropertyStream& Stream)
{
    TLinkedADOCustomDataset::LoadFrom(Stream);
    FReadOnly = Stream.ReadBoolean("ReadOnly", false);
    FTableDirect = Stream.ReadBoolean("TableDirect", false);
    FTableName = Stream.ReadString("TableName", "");
}

void TLinkedADOTable::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedADOCustomDataset::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SADOTableRows, Ids.Id(apiTableMain));
    AddNamesRow(
        Rows, SADOTableNameRow, FTableName, [this] { return ADOConnection().GetTableNames(false); },
        Ids.Id(apiTableName));
    Rows.AddBoolean(SADOTableDirectRow, FTableDirect, {Ids.Id(apiTableDirect)});
    Rows.AddBoolean(SADOReadOnlyRow, FReadOnly, {Ids.Id(apiReadOnly)});
}

void TLinkedADOTable::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    const std::int32_t Id = Prop.Id();
    if (Id == Ids.Id(apiTableName))
        FTableName = Prop.AsString();
    else if (Id == Ids.Id(apiTableDirect))
        FTableDirect = Prop.AsBoolean();
    else if (Id == Ids.Id(apiReadOnly))
        FReadOnly = Prop.AsBoolean();
    else
        TLinkedADOCustomDataset::SetProperty(Prop, Ids);
}

} // namespace ovl
