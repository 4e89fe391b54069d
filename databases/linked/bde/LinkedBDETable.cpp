#include "databases/linked/bde/LinkedBDETable.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/bde/BDEPropertyIds.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "platform/db/BdeTable.h"

namespace ovl {

namespace {

constexpr const char* SBDETableRows = "Таблица";
constexpr const char* SBDETableNameRow = "Имя таблицы";
constexpr const char* SBDEExclusiveRow = "Монопольный доступ";
constexpr const char* SBDEReadOnlyRow = "Запрет на запись";
constexpr const char* SBDETableClassName = "TLinkedBDETable";

} // namespace

TLinkedBDETable::TLinkedBDETable(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                                 TLinkedDatabaseFolder* Parent)
    : TLinkedBDEDataset(Class, Database, Parent)
{
    SetDatasetClass([](TComponent* AOwner) { return new TTable(AOwner); });
}

void TLinkedBDETable::SetupDataset(TDataSet& ADataset)
{
    TLinkedBDEDataset::SetupDataset(ADataset);
    auto& Table = dynamic_cast<TTable&>(ADataset);
    Table.SetTableName(FTableName);
    Table.SetExclusive(FExclusive);
    Table.SetReadOnly(FReadOnly);
}

void TLinkedBDETable::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SBDETableClassName);
    TLinkedBDEDataset::LoadFromOldStream(Stream);
    FTableName = ReadStreamString(Stream);
    FExclusive = ReadStreamBoolean(Stream);
    FReadOnly = ReadStreamBoolean(Stream);
}

void TLinkedBDETable::SaveTo(TPropertyStream& Stream) const
{
    TLinkedBDEDataset::SaveTo(Stream);
    Stream.WriteString("TableName", FTableName, "");
    Stream.WriteBoolean("Exclusive", FExclusive, false);
    Stream.WriteBoolean("ReadOnly", FReadOnly, false);
}

void TLinkedBDETable::LoadFrom(TPropertyStream& Stream)
{
    TLinkedBDEDataset::LoadFrom(Stream);
    FTableName = Stream.ReadString("TableName", "");
    FExclusive = Stream.ReadBoolean("Exclusive", false);
    FReadOnly = Stream.ReadBoolean("ReadOnly", false);
}

void TLinkedBDETable::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedBDEDataset::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SBDETableRows, Ids.Id(bpiTableMain));
    TLinkedBDEDatabase* Database = &BDEDatabase();
    AddNamesRow(
        Rows, SBDETableNameRow, FTableName, [Database] { return Database->GetTableNames(true); },
        Ids.Id(bpiTableName));
    Rows.AddBoolean(SBDEExclusiveRow, FExclusive, {Ids.Id(bpiExclusive)});
    Rows.AddBoolean(SBDEReadOnlyRow, FReadOnly, {Ids.Id(bpiReadOnly)});
}

void TLinkedBDETable::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    const std::int32_t Id = Prop.Id();
    if (Id == Ids.Id(bpiTableName))
        FTableName = Prop.AsString();
    else if (Id == Ids.Id(bpiExclusive))
        FExclusive = Prop.AsBoolean();
    else if (Id == Ids.Id(bpiReadOnly))
        FReadOnly = Prop.AsBoolean();
    else
        TLinkedBDEDataset::SetProperty(Prop, Ids);
}

} // namespace ovl
