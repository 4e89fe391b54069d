/*
 * Keeps an SQL text together with the parameters found in it, and carries both to a platform
 * query. SetSQL is the centre: it has a scratch query read the text, then replaces the whole
 * parameter object. Loading and property edits therefore have to respect that a new text discards
 * the previous parameters. SetupDataset later gives the text and the kept parameters to the real
 * dataset.
 */
#include "databases/linked/bde/LinkedBDEQuery.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/LinkedParams.h"
#include "databases/linked/bde/BDEPropertyIds.h"
#include "platform/dataset/Params.h"
#include "platform/db/BdeQuery.h"
#include "platform/rtl/ValueScope.h"

namespace ovl {

namespace {

constexpr const char* SBDEQueryRows = "Запрос SQL";
constexpr const char* SBDEQueryTextRow = "Текст запроса";
constexpr const char* SBDERequestLiveRow = "Желательно редактирование";
constexpr const char* SBDEQueryClassName = "TLinkedBDEQuery";

// Takes over List and turns parameters of unknown type into input ones, leaving known types alone:
// unknown, output becomes input, output.
std::unique_ptr<TLinkedParams> QueryParams(std::unique_ptr<TParams> List)
{
    for (int I = 0; I < List->Count(); ++I)
        if (List->Items(I).ParamType() == ptUnknown)
            List->Items(I).SetParamType(ptInput);
    return std::make_unique<TLinkedParams>(lpkBDE, true, std::move(List));
}

} // namespace

// FParams starts as an empty list rather than null, so the other methods use it without a test.
TLinkedBDEQuery::TLinkedBDEQuery(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                                 TLinkedDatabaseFolder* Parent)
    : TLinkedBDEDataset(Class, Database, Parent), FParams(QueryParams(std::make_unique<TParams>()))
{
    SetDatasetClass([](TComponent* AOwner) { return new TQuery(AOwner); });
}

TLinkedBDEQuery::~TLinkedBDEQuery() = default;

void TLinkedBDEQuery::SetSQL(const std::string& ASQL)
{
    // The new list is built aside, and FParams is replaced only once the reading has ended, well
    // or not.
    auto List = std::make_unique<TParams>();
    if (!ASQL.empty()) {
        // A failed connection and a text that cannot be prepared end in the same handler; the text
        // is still stored below, with no parameters.
        try {
            TQuery Scratch;
            // While loading, the text alone names the parameters and the
            // stored ones follow: an unreachable database asks for no login
            // while a document opens.
            if (!FLoading)
                AttachToDatabase(Scratch);
            Scratch.SetSQL(ASQL);
            if (!FLoading)
                Scratch.Prepare();
            *List = Scratch.Params();
        } catch (const std::exception&) {
            // Parameters are found only where the database reads the text.
            List->Clear();
        }
    }
    FParams = QueryParams(std::move(List));
    TLinkedBDEDataset::SetSQL(ASQL);
}

void TLinkedBDEQuery::SetupDataset(TDataSet& ADataset)
{
    TLinkedBDEDataset::SetupDataset(ADataset);
    // The reference cast throws std::bad_cast for anything but a TQuery, although the attaching
    // step before it also accepts tables and procedures.
    auto& Query = dynamic_cast<TQuery&>(ADataset);
    Query.SetSQL(SQL());
    Query.SetRequestLive(FRequestLive);
    // Prepare follows the text and precedes ApplyTo, so the kept values go into the parameter list
    // that belongs to this text.
    Query.Prepare();
    FParams->ApplyTo(Query.Params());
}

void TLinkedBDEQuery::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SBDEQueryClassName);
    TLinkedBDEDataset::LoadFromOldStream(Stream);
    FRequestLive = ReadStreamBoolean(Stream);
    FParams->LoadFromOldStream(Stream);
}

void TLinkedBDEQuery::SaveTo(TPropertyStream& Stream) const
{
    TLinkedBDEDataset::SaveTo(Stream);
    Stream.WriteBoolean("RequestLive", FRequestLive, false);
    FParams->SaveTo(Stream);
}

void TLinkedBDEQuery::LoadFrom(TPropertyStream& Stream)
{
    {
        // The flag covers only the base part, where the text is read; after the block SetSQL
        // connects again as usual.
        const TValueScope<bool> loading(FLoading, true);
        TLinkedBDEDataset::LoadFrom(Stream);
    }
    FRequestLive = Stream.ReadBoolean("RequestLive", false);
    // Read after the base part, because SetSQL replaces FParams and would throw away parameters
    // loaded earlier.
    FParams->LoadFrom(Stream);
}

void TLinkedBDEQuery::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedBDEDataset::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SBDEQueryRows, Ids.Id(bpiQueryMain));
    Rows.AddMemo(SBDEQueryTextRow, SQL(), 5, {Ids.Id(bpiQuerySQL)});
    Rows.AddBoolean(SBDERequestLiveRow, FRequestLive, {Ids.Id(bpiRequestLive)});
    FParams->GetProperties(Properties, Ids);
}

void TLinkedBDEQuery::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    // Goes through SetSQL rather than storing the text directly, so an edited text also gets its
    // parameters rebuilt. Ids that FParams declines fall through to the base.
    if (Prop.Id() == Ids.Id(bpiQuerySQL))
        SetSQL(Prop.AsString());
    else if (Prop.Id() == Ids.Id(bpiRequestLive))
        FRequestLive = Prop.AsBoolean();
    else if (!FParams->SetProperty(Prop, Ids))
        TLinkedBDEDataset::SetProperty(Prop, Ids);
}

TParams* TLinkedBDEQuery::LookupParams() const
{
    // The list belongs to the current FParams, so the pointer dangles after the next SetSQL.
    return FParams->Params();
}

} // namespace ovl
