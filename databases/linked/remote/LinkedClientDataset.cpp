/*
 * Keeps a provider name and a command text, and hands them to a platform client dataset together
 * with the remote server of the owning database. Loading, saving and the inspector rows work on
 * the two stored strings alone; SetupDataset is where they reach a live dataset. Both the provider
 * list and the setup go through RemoteOf, so they need a database derived from
 * TLinkedRemoteDatabase.
 */
#include "databases/linked/remote/LinkedClientDataset.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/LinkedParams.h"
#include "databases/linked/ado/ADOPropertyIds.h"
#include "databases/linked/remote/LinkedRemoteDatabase.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/RemoteServer.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* SClientRows = "Клиентский набор";
constexpr const char* SProviderRow = "Провайдер";
constexpr const char* SCommandRow = "Команда";
constexpr const char* SClientDatasetClassName = "TLinkedClientDataset";

// The pointer form of the cast gives null on a mismatch, which is turned into the platform's
// EInvalidCast instead of std::bad_cast. A TLinkedRDSDatabase fails here, since it derives
// straight from TLinkedDatabase.
TLinkedRemoteDatabase& RemoteOf(TLinkedDatabase& Database)
{
    auto* Remote = dynamic_cast<TLinkedRemoteDatabase*>(&Database);
    if (Remote == nullptr)
        throw EInvalidCast();
    return *Remote;
}

} // namespace

TLinkedClientDataset::TLinkedClientDataset(const TLinkedDatasetClass& Class,
                                           TLinkedDatabase& Database, TLinkedDatabaseFolder* Parent)
    : TLinkedDataset(Class, Database, Parent)
{
    SetDatasetClass([](TComponent* AOwner) { return new TClientDataSet(AOwner); });
}

// Defined here and not in the header, where TLinkedParams is just declared: the unique_ptr member
// needs the complete type to delete it.
TLinkedClientDataset::~TLinkedClientDataset() = default;

std::vector<std::string> TLinkedClientDataset::GetProviderNames() const
{
    std::vector<std::string> Names = RemoteOf(LinkedDatabase()).RemoteServer().GetProviderNames();
    // Plain string order, so capitals come before small Latin letters: "Zeta" sorts ahead of
    // "alpha". Duplicates stay.
    std::sort(Names.begin(), Names.end());
    return Names;
}

void TLinkedClientDataset::SetupDataset(TDataSet& ADataset)
{
    TLinkedDataset::SetupDataset(ADataset);
    // Relies on the factory set in the constructor; a dataset of another type makes this reference
    // cast throw std::bad_cast.
    auto& Dataset = dynamic_cast<TClientDataSet&>(ADataset);
    Dataset.SetRemoteServer(&RemoteOf(LinkedDatabase()).RemoteServer());
    Dataset.SetProviderName(FProviderName);
    Dataset.SetCommandText(FCommandText);
}

void TLinkedClientDataset::LoadFromOldStream(TStream& Stream)
{
    // The old format is positional: this class's version, the whole base part, then provider and
    // command. Reading in another order would shift every later value.
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SClientDatasetClassName);
    TLinkedDataset::LoadFromOldStream(Stream);
    FProviderName = ReadStreamString(Stream);
    FCommandText = ReadStreamString(Stream);
}

void TLinkedClientDataset::SaveTo(TPropertyStream& Stream) const
{
    TLinkedDataset::SaveTo(Stream);
    Stream.WriteString("ProviderName", FProviderName, "");
    Stream.WriteString("CommandText", FCommandText, "");
}

void TLinkedClientDataset::LoadFrom(TPropertyStream& Stream)
{
    TLinkedDataset::LoadFrom(Stream);
    FProviderName = Stream.ReadString("ProviderName", "");
    FCommandText = Stream.ReadString("CommandText", "");
}

void TLinkedClientDataset::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedDataset::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SClientRows, Ids.Id(rpiClientMain));
    // A failing list reaches the inspector.
    Rows.AddTextComboUser(SProviderRow, FProviderName,
                          [this](TProperty*, TStrings& Items) {
                              // The server is asked when this callback runs, not while the rows
                              // are built. Clearing comes first, so a repeated call adds no
                              // duplicates and a failed request leaves the list empty.
                              Items.Clear();
                              for (const std::string& Name : GetProviderNames())
                                  Items.Add(Name);
                          },
                          {Ids.Id(rpiProviderName)});
    Rows.AddText(SCommandRow, FCommandText, {Ids.Id(rpiClientCommandText)});
}

// Edits change the stored strings; a dataset that is already set up is not touched here. Ids not
// handled here go on to the base.
void TLinkedClientDataset::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    if (Prop.Id() == Ids.Id(rpiProviderName))
        FProviderName = Prop.AsString();
    else if (Prop.Id() == Ids.Id(rpiClientCommandText))
        FCommandText = Prop.AsString();
    else if (FParams == nullptr || !FParams->SetProperty(Prop, Ids))
        TLinkedDataset::SetProperty(Prop, Ids);
}

} // namespace ovl
