/*
 * Keeps a command text, its type and a time-out for an ADO command item and carries them between
 * the platform dataset, the two stored forms and the inspector rows. Loading, saving and building
 * rows run the base's part before the item's own fields and end with the parameter list.
 * SetProperty goes the other way: own rows first, then the parameters, then the base. Values for
 * the type pass through SetCommandType, so the field stays a valid ordinal.
 */
#include "databases/linked/ado/LinkedADODataset.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/LinkedParams.h"
#include "databases/linked/ado/ADOPropertyIds.h"
#include "platform/dataset/Params.h"
#include "platform/db/AdoDataSet.h"

namespace ovl {

namespace {

constexpr const char* SADOCommandRows = "Команда";
constexpr const char* SADOCommandTextRow = "Текст команды";
constexpr const char* SADOCommandTypeRow = "Тип команды";
constexpr const char* SADOCommandTimeoutRow = "Таймаут выполнения";
constexpr const char* SADODatasetClassName = "TLinkedADODataset";

} // namespace

// The parameter object is made although it holds no parameters, so the stream and property methods
// can use FParams without a null check.
TLinkedADODataset::TLinkedADODataset(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                                     TLinkedDatabaseFolder* Parent)
    : TLinkedADOCustomDataset(Class, Database, Parent),
      FParams(std::make_unique<TLinkedParams>(lpkADO, false, nullptr))
{
    // SetupDataset casts to this same class, so the two must change together.
    SetDatasetClass([](TComponent* AOwner) { return new TADODataSet(AOwner); });
}

// Defined here because the header only declares TLinkedParams, and unique_ptr needs the full type
// to delete it.
TLinkedADODataset::~TLinkedADODataset() = default;

void TLinkedADODataset::SetCommandType(int Value)
{
    // Out-of-range numbers, such as 7 or -1 from a stored form, become cmdUnknown (0); 3 stays 3.
    // The cast to TCommandType in SetupDataset relies on this.
    FCommandType = Value >= cmdUnknown && Value <= cmdTableDirect ? Value : cmdUnknown;
}

void TLinkedADODataset::SetupDataset(TDataSet& ADataset)
{
    TLinkedADOCustomDataset::SetupDataset(ADataset);
    auto& Dataset = dynamic_cast<TADODataSet&>(ADataset);
    Dataset.SetCommandText(FCommandText);
    Dataset.SetCommandType(static_cast<TCommandType>(FCommandType));
    Dataset.SetCommandTimeout(FCommandTimeout);
}

void TLinkedADODataset::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SADODatasetClassName);
    TLinkedADOCustomDataset::LoadFromOldStream(Stream);
    // The old form has no names, so the reading order is the format: text, time-out, type,
    // parameters.
    FCommandText = ReadStreamString(Stream);
    FCommandTimeout = ReadStreamInteger(Stream);
    SetCommandType(ReadStreamInteger(Stream));
    FParams->LoadFromOldStream(Stream);
}

void TLinkedADODataset::SaveTo(TPropertyStream& Stream) const
{
    TLinkedADOCustomDataset::SaveTo(Stream);
    // Names and defaults here must agree with those in LoadFrom.
    Stream.WriteString("CommandText", FCommandText, "");
    Stream.WriteInteger("CommandTimeout", FCommandTimeout, 0);
    Stream.WriteInteger("CommandType", FCommandType, 0);
    FParams->SaveTo(Stream);
}

void TLinkedADODataset::LoadFrom(TPropertyStream& Stream)
{
    TLinkedADOCustomDataset::LoadFrom(Stream);
    FCommandText = Stream.ReadString("CommandText", "");
    FCommandTimeout = Stream.ReadInteger("CommandTimeout", 0);
    SetCommandType(Stream.ReadInteger("CommandType", 0));
    FParams->LoadFrom(Stream);
}

void TLinkedADODataset::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedADOCustomDataset::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SADOCommandRows, Ids.Id(apiCommandMain));
    Rows.AddText(SADOCommandTextRow, FCommandText, {Ids.Id(apiCommandText)});
    // The captions follow the type's ordinals from 0, so a stored 3 shows as "Хранимая процедура";
    // reordering them would change what a choice means.
    Rows.AddIntCombo(
        SADOCommandTypeRow, FCommandType,
        {"Неопределен", "Текст", "Таблица", "Хранимая процедура", "Файл", "Таблица напрямую"},
        {Ids.Id(apiCommandType)});
    Rows.AddInteger(SADOCommandTimeoutRow, FCommandTimeout, IntegerRange(0, 2147483647, 1),
                    {Ids.Id(apiCommandTimeout)});
    FParams->GetProperties(Properties, Ids);
}

void TLinkedADODataset::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    const std::int32_t Id = Prop.Id();
    if (Id == Ids.Id(apiCommandText))
        FCommandText = Prop.AsString();
    else if (Id == Ids.Id(apiCommandType))
        SetCommandType(Prop.AsInteger());
    else if (Id == Ids.Id(apiCommandTimeout))
        FCommandTimeout = Prop.AsInteger();
    else if (!FParams->SetProperty(Prop, Ids))
        TLinkedADOCustomDataset::SetProperty(Prop, Ids);
}

} // namespace ovl
