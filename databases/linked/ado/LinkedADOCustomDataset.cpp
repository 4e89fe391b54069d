/*
 * Attaches an ADO item's platform dataset to the connection of its linked database and keeps four
 * cursor settings for it. The settings arrive from the old stream, the property stream or the
 * inspector, and pass through the same corrections on each way: the cache size through its setter,
 * the lock through LockTypeOf. SetupDataset then applies the lock and the row limit; the cache
 * size and the client cursor are only stored and shown.
 */
#include "databases/linked/ado/LinkedADOCustomDataset.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/ado/ADOPropertyIds.h"
#include "databases/linked/ado/LinkedADODatabase.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoDataSet.h"
#include "platform/rtl/Exception.h"

namespace ovl {

namespace {

constexpr const char* SADOCacheSizeRow = "Размер кэша";
constexpr const char* SADOClientCursorRow = "Клиентский курсор";
constexpr const char* SADOLockTypeRow = "Тип блокировки";
constexpr const char* SADOMaxRecordsRow = "Максимальное число записей";
constexpr const char* SADOCustomDatasetClassName = "TLinkedADOCustomDataset";

// Turns a stored or chosen number into a lock: 3 gives ltOptimistic, while -1 or 5 gives
// ltUnspecified. The range is tested before the cast because the enum is one byte wide, so 257
// would otherwise wrap to 1, ltReadOnly.
TADOLockType LockTypeOf(std::int32_t Value)
{
    return Value >= ltUnspecified && Value <= ltBatchOptimistic ? static_cast<TADOLockType>(Value)
                                                                : ltUnspecified;
}

} // namespace

TLinkedADOCustomDataset::TLinkedADOCustomDataset(const TLinkedDatasetClass& Class,
                                                 TLinkedDatabase& Database,
                                                 TLinkedDatabaseFolder* Parent)
    : TLinkedDataset(Class, Database, Parent)
{
}

TSqlConnection& TLinkedADOCustomDataset::ADOConnection() const
{
    // The cast is made on a pointer so that a database of another kind ends in EInvalidCast
    // instead of the std::bad_cast of a reference cast.
    auto* Database = dynamic_cast<TLinkedADODatabase*>(&LinkedDatabase());
    if (Database == nullptr)
        throw EInvalidCast();
    return Database->ADOConnection();
}

void TLinkedADOCustomDataset::SetupDataset(TDataSet& ADataset)
{
    TLinkedDataset::SetupDataset(ADataset);
    // A platform dataset that is not an ADO one raises std::bad_cast here, before any connection
    // is touched.
    auto& Dataset = dynamic_cast<TCustomADODataSet&>(ADataset);
    if (dynamic_cast<TLinkedADODatabase*>(&LinkedDatabase()) == nullptr) {
        // An RDS connection reaches no data here: the dataset opens on it
        // as far as the connection lets it, which is not at all.
        LinkedDatabase().NeedConnected();
        // Reached only if NeedConnected returns; either way no dataset of a non-ADO database gets
        // past this block.
        throw EInvalidCast();
    }
    Dataset.SetConnection(&ADOConnection());
    Dataset.SetReadOnly(FLockType == ltReadOnly);
    Dataset.SetMaxRecords(FMaxRecords);
}

void TLinkedADOCustomDataset::LoadFromOldStream(TStream& Stream)
{
    // The old form has no keys, so the order of the reads is the format: this class's version, the
    // whole base part, then cache size, cursor, lock and row limit. Swapping two reads would shift
    // values into the wrong fields.
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SADOCustomDatasetClassName);
    TLinkedDataset::LoadFromOldStream(Stream);
    SetCacheSize(ReadStreamInteger(Stream));
    FClientCursor = ReadStreamBoolean(Stream);
    FLockType = LockTypeOf(ReadStreamInteger(Stream));
    FMaxRecords = ReadStreamInteger(Stream);
}

void TLinkedADOCustomDataset::SaveTo(TPropertyStream& Stream) const
{
    TLinkedDataset::SaveTo(Stream);
    // The last arguments are the defaults and must equal those in LoadFrom (1, false, 0, 0), or a
    // value left out as default would load as another.
    Stream.WriteInteger("CacheSize", FCacheSize, 1);
    Stream.WriteBoolean("ClientCursor", FClientCursor, false);
    Stream.WriteInteger("LockType", FLockType, 0);
    Stream.WriteInteger("MaxRecords", FMaxRecords, 0);
}

void TLinkedADOCustomDataset::LoadFrom(TPropertyStream& Stream)
{
    TLinkedDataset::LoadFrom(Stream);
    // Through the setter, so a stored 0 or -5 becomes 1.
    SetCacheSize(Stream.ReadInteger("CacheSize", 1));
    FClientCursor = Stream.ReadBoolean("ClientCursor", false);
    FLockType = LockTypeOf(Stream.ReadInteger("LockType", 0));
    FMaxRecords = Stream.ReadInteger("MaxRecords", 0);
}

void TLinkedADOCustomDataset::GetProperties(TProperties& Properties,
                                            const TDatabasePropertyIds& Ids)
{
    TLinkedDataset::GetProperties(Properties, Ids);
    // The cursor rows join the section the base has just added, so the base call must come first.
    // Without that section no cursor row is shown.
    TProperty* Main = Properties.Find({Ids.Id(dpiDatasetMain)});
    if (Main == nullptr)
        return;
    TProperties& Rows = *Main->GetSubProperties();
    Rows.AddInteger(SADOCacheSizeRow, FCacheSize, IntegerRange(1, 2147483647, 1),
                    {Ids.Id(apiCacheSize)});
    Rows.AddBoolean(SADOClientCursorRow, FClientCursor, {Ids.Id(apiClientCursor)});
    // The captions follow the order of TADOLockType, so the position chosen is the lock's ordinal:
    // position 2, "Пессимистичный", is ltPessimistic. A new lock needs its caption at the same
    // place.
    Rows.AddIntCombo(
        SADOLockTypeRow, FLockType,
        {"Не задано", "Только чтение", "Пессимистичный", "Оптимистичный", "Оптимистичный пакетный"},
        {Ids.Id(apiLockType)});
    Rows.AddInteger(SADOMaxRecordsRow, FMaxRecords, IntegerRange(0, 2147483647, 1),
                    {Ids.Id(apiMaxRecords)});
}

void TLinkedADOCustomDataset::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    // An id that is none of the four goes to the base, which handles the rows it added itself.
    const std::int32_t Id = Prop.Id();
    if (Id == Ids.Id(apiCacheSize))
        SetCacheSize(Prop.AsInteger());
    else if (Id == Ids.Id(apiClientCursor))
        FClientCursor = Prop.AsBoolean();
    else if (Id == Ids.Id(apiLockType))
        FLockType = LockTypeOf(Prop.AsInteger());
    else if (Id == Ids.Id(apiMaxRecords))
        FMaxRecords = Prop.AsInteger();
    else
        TLinkedDataset::SetProperty(Prop, Ids);
}

} // namespace ovl
