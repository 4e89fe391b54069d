#pragma once
// What the table items of the engines share: the table's name, the
// read-only flag and one access flag of the engine's own, their stored forms
// (each engine keeps its own order of the three) and their rows. An engine
// supplies the server's table names and readies its platform table.

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabasePropertyIds.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/LinkedDataset.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

/// A field of a table item's stored forms.
enum TLinkedTableField : std::uint8_t { ltfTableName, ltfAccessFlag, ltfReadOnly };

/// How an engine's table items are stored and shown.
struct TLinkedTableForm {
    /// The class the old form's version error names.
    const char* ClassName;
    /// The stored key and the row caption of the engine's access flag.
    const char* AccessFlagKey;
    const char* AccessFlagCaption;
    /// Property id indexes of the section and of its rows.
    int MainRowId;
    int NameRowId;
    int AccessFlagRowId;
    int ReadOnlyRowId;
    /// The fields in the order both stored forms keep them.
    std::array<TLinkedTableField, 3> StoredOrder;
};

/// A table item over TBase, an engine's item base; the engine's class
/// supplies the server's table names and names its access flag.
template <class TBase> class TLinkedTableItem : public TBase {
public:
    TLinkedTableItem(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                     TLinkedDatabaseFolder* Parent, const TLinkedTableForm& Form)
        : TBase(Class, Database, Parent), FForm(Form)
    {
    }

    /// The table as the server names it.
    const std::string& TableName() const { return FTableName; }
    void SetTableName(std::string Value) { FTableName = std::move(Value); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    /// The section "Таблица": the name with the server's names to choose
    /// from, the access flag, then read-only.
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

protected:
    /// The table names of the server, for the name row's drop-down.
    virtual std::vector<std::string> ServerTableNames() const = 0;
    /// The engine's access flag.
    bool AccessFlag() const { return FAccessFlag; }
    void SetAccessFlag(bool Value) { FAccessFlag = Value; }

private:
    TLinkedTableForm FForm;
    std::string FTableName;
    bool FAccessFlag = false;
    bool FReadOnly = false;
};

template <class TBase> void TLinkedTableItem<TBase>::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, FForm.ClassName);
    TBase::LoadFromOldStream(Stream);
    for (const TLinkedTableField Field : FForm.StoredOrder) {
        if (Field == ltfTableName)
            FTableName = ReadStreamString(Stream);
        else
            (Field == ltfReadOnly ? FReadOnly : FAccessFlag) = ReadStreamBoolean(Stream);
    }
}

template <class TBase> void TLinkedTableItem<TBase>::SaveTo(TPropertyStream& Stream) const
{
    TBase::SaveTo(Stream);
    for (const TLinkedTableField Field : FForm.StoredOrder) {
        if (Field == ltfTableName)
            Stream.WriteString("TableName", FTableName, "");
        else if (Field == ltfReadOnly)
            Stream.WriteBoolean("ReadOnly", FReadOnly, false);
        else
            Stream.WriteBoolean(FForm.AccessFlagKey, FAccessFlag, false);
    }
}

template <class TBase> void TLinkedTableItem<TBase>::LoadFrom(TPropertyStream& Stream)
{
    TBase::LoadFrom(Stream);
    for (const TLinkedTableField Field : FForm.StoredOrder) {
        if (Field == ltfTableName)
            FTableName = Stream.ReadString("TableName", "");
        else if (Field == ltfReadOnly)
            FReadOnly = Stream.ReadBoolean("ReadOnly", false);
        else
            FAccessFlag = Stream.ReadBoolean(FForm.AccessFlagKey, false);
    }
}

template <class TBase>
void TLinkedTableItem<TBase>::GetProperties(TProperties& Properties,
                                            const TDatabasePropertyIds& Ids)
{
    TBase::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, "Таблица", Ids.Id(FForm.MainRowId));
    AddNamesRow(
        Rows, "Имя таблицы", FTableName, [this] { return ServerTableNames(); },
        Ids.Id(FForm.NameRowId));
    Rows.AddBoolean(FForm.AccessFlagCaption, FAccessFlag, {Ids.Id(FForm.AccessFlagRowId)});
    Rows.AddBoolean("Запрет на запись", FReadOnly, {Ids.Id(FForm.ReadOnlyRowId)});
}

template <class TBase>
void TLinkedTableItem<TBase>::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    const std::int32_t Id = Prop.Id();
    if (Id == Ids.Id(FForm.NameRowId))
        FTableName = Prop.AsString();
    else if (Id == Ids.Id(FForm.AccessFlagRowId))
        FAccessFlag = Prop.AsBoolean();
    else if (Id == Ids.Id(FForm.ReadOnlyRowId))
        FReadOnly = Prop.AsBoolean();
    else
        TBase::SetProperty(Prop, Ids);
}

} // namespace ovl
