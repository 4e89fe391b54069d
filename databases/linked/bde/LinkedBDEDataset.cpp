/*
 * Ties a platform dataset to the platform database and session of its linked database, and keeps
 * two flags that are stored and edited with the item. SetupDataset runs the general settings first
 * and attaches afterwards; the derived items add their own settings on top of that.
 * AttachToDatabase can also be called alone, which lets a derived item ask the server something
 * through a scratch dataset.
 */
#include "databases/linked/bde/LinkedBDEDataset.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/bde/BDEPropertyIds.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "platform/db/BdeDatabase.h"
#include "platform/db/BdeQuery.h"
#include "platform/db/BdeSession.h"
#include "platform/db/BdeStoredProc.h"
#include "platform/db/BdeTable.h"
#include "platform/rtl/Exception.h"

namespace ovl {

namespace {

constexpr const char* SBDEDatasetRows = "BDE";
constexpr const char* SBDEAutoRefreshRow = "Автоматическое обновление";
constexpr const char* SBDECachedUpdatesRow = "Кэширование при редактировании";
constexpr const char* SBDEDatasetClassName = "TLinkedBDEDataset";

// Tries one dataset type. On a mismatch it returns false and leaves ADataset untouched, so the
// caller can go on to the next type.
template <class T> bool Attach(TDataSet& ADataset, const TDatabase& Database)
{
    auto* D = dynamic_cast<T*>(&ADataset);
    if (D == nullptr)
        return false;
    // Name and session are set before D->Database() is asked for, since they tell which platform
    // database is meant.
    D->SetDatabaseName(Database.DatabaseName());
    D->SetSession(Database.Session());
    // Its fields are defined before it opens, so it needs the link now.
    D->SetConnection(&D->Database());
    return true;
}

} // namespace

TLinkedBDEDataset::TLinkedBDEDataset(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                                     TLinkedDatabaseFolder* Parent)
    : TLinkedDataset(Class, Database, Parent)
{
}

TLinkedBDEDatabase& TLinkedBDEDataset::BDEDatabase() const
{
    // The pointer form of the cast yields null instead of throwing std::bad_cast, so a wrong
    // database kind is reported as EInvalidCast.
    auto* Database = dynamic_cast<TLinkedBDEDatabase*>(&LinkedDatabase());
    if (Database == nullptr)
        throw EInvalidCast();
    return *Database;
}

void TLinkedBDEDataset::AttachToDatabase(TDataSet& ADataset) const
{
    const TDatabase& Database = BDEDatabase().Database();
    // The chain stops at the first type that fits: for a TQuery the TTable attempt gives false,
    // the TQuery attempt gives true, and TStoredProc is not tried. The exception is raised only
    // when all three fail.
    if (!Attach<TTable>(ADataset, Database) && !Attach<TQuery>(ADataset, Database) &&
        !Attach<TStoredProc>(ADataset, Database))
        throw EInvalidCast();
}

void TLinkedBDEDataset::SetupDataset(TDataSet& ADataset)
{
    TLinkedDataset::SetupDataset(ADataset);
    AttachToDatabase(ADataset);
}

void TLinkedBDEDataset::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    // The old form is read by position: version, base part, AutoRefresh, CachedUpdates. Changing
    // this order would misread stored documents.
    ReadStreamVersion(Stream, Version, 1, SBDEDatasetClassName);
    TLinkedDataset::LoadFromOldStream(Stream);
    FAutoRefresh = ReadStreamBoolean(Stream);
    FCachedUpdates = ReadStreamBoolean(Stream);
}

void TLinkedBDEDataset::SaveTo(TPropertyStream& Stream) const
{
    TLinkedDataset::SaveTo(Stream);
    // The default false here, the one in LoadFrom and the fields' initial values agree; change
    // them together.
    Stream.WriteBoolean("AutoRefresh", FAutoRefresh, false);
    Stream.WriteBoolean("CachedUpdates", FCachedUpdates, false);
}

void TLinkedBDEDataset::LoadFrom(TPropertyStream& Stream)
{
    TLinkedDataset::LoadFrom(Stream);
    FAutoRefresh = Stream.ReadBoolean("AutoRefresh", false);
    FCachedUpdates = Stream.ReadBoolean("CachedUpdates", false);
}

void TLinkedBDEDataset::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedDataset::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SBDEDatasetRows, Ids.Id(bpiDatasetMain));
    Rows.AddBoolean(SBDEAutoRefreshRow, FAutoRefresh, {Ids.Id(bpiAutoRefresh)});
    Rows.AddBoolean(SBDECachedUpdatesRow, FCachedUpdates, {Ids.Id(bpiCachedUpdates)});
}

void TLinkedBDEDataset::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    // The two ids handled here are the ones GetProperties gives its rows; any other id goes on to
    // the base.
    if (Prop.Id() == Ids.Id(bpiAutoRefresh))
        FAutoRefresh = Prop.AsBoolean();
    else if (Prop.Id() == Ids.Id(bpiCachedUpdates))
        FCachedUpdates = Prop.AsBoolean();
    else
        TLinkedDataset::SetProperty(Prop, Ids);
}

} // namespace ovl
