/*
 * Keeps the parameters of an SQL item in step with its statement. SetSQL has the platform query
 * find the names in the text, builds a new list from them and then gives the text to the base;
 * SetupDataset later puts both into the dataset being opened. In the stored forms and the
 * inspector the base's part comes first and the parameters follow.
 */
#include "databases/linked/ado/LinkedADOQuery.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/LinkedParams.h"
#include "databases/linked/ado/ADOPropertyIds.h"
#include "platform/dataset/Params.h"
#include "platform/db/AdoQuery.h"

namespace ovl {

namespace {

constexpr const char* SADOQueryRows = "Запрос";
constexpr const char* SADOQueryTextRow = "Текст запроса";
constexpr const char* SADOQueryClassName = "TLinkedADOQuery";

// The parameters the text names, an undetermined direction made input.
std::unique_ptr<TLinkedParams> QueryParams(const std::string& Text)
{
    // The scratch query is of the same class as the item's dataset, so both find the same names in
    // a text. It has no connection: only the text is parsed.
    TADOQuery Scratch;
    Scratch.SetSQL(Text);
    // A copy is needed because Scratch and its list go when the function returns.
    auto List = std::make_unique<TParams>();
    *List = Scratch.Params();
    for (int I = 0; I < List->Count(); ++I)
        if (List->Items(I).ParamType() == ptUnknown)
            List->Items(I).SetParamType(ptInput);
    return std::make_unique<TLinkedParams>(lpkADO, true, std::move(List));
}

} // namespace

// An empty text gives an empty list, which keeps FParams non-null before the first SetSQL.
TLinkedADOQuery::TLinkedADOQuery(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                                 TLinkedDatabaseFolder* Parent)
    : TLinkedADOCustomDataset(Class, Database, Parent), FParams(QueryParams(""))
{
    SetDatasetClass([](TComponent* AOwner) { return new TADOQuery(AOwner); });
}

TLinkedADOQuery::~TLinkedADOQuery() = default;

void TLinkedADOQuery::SetSQL(const std::string& ASQL)
{
    // Built before the base takes the text: if this throws, the old list and the old text both
    // remain. The old list is destroyed here, so a reference taken from Params earlier is no
    // longer valid.
    FParams = QueryParams(ASQL);
    TLinkedADOCustomDataset::SetSQL(ASQL);
}

void TLinkedADOQuery::SetupDataset(TDataSet& ADataset)
{
    TLinkedADOCustomDataset::SetupDataset(ADataset);
    auto& Query = dynamic_cast<TADOQuery&>(ADataset);
    // The text must come first, as setting it creates the dataset's parameters that ApplyTo then
    // fills.
    Query.SetSQL(SQL());
    FParams->ApplyTo(Query.Params());
}

void TLinkedADOQuery::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SADOQueryClassName);
    TLinkedADOCustomDataset::LoadFromOldStream(Stream);
    FParams->LoadFromOldStream(Stream);
}

void TLinkedADOQuery::SaveTo(TPropertyStream& Stream) const
{
    TLinkedADOCustomDataset::SaveTo(Stream);
    FParams->SaveTo(Stream);
}

void TLinkedADOQuery::LoadFrom(TPropertyStream& Stream)
{
    TLinkedADOCustomDataset::LoadFrom(Stream);
    FParams->LoadFrom(Stream);
}

void TLinkedADOQuery::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedADOCustomDataset::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SADOQueryRows, Ids.Id(apiQueryMain));
    Rows.AddMemo(SADOQueryTextRow, SQL(), 5, {Ids.Id(apiQuerySQL)});
    FParams->GetProperties(Properties, Ids);
}

void TLinkedADOQuery::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    // Editing the text row goes through SetSQL, so it also rebuilds the parameters.
    if (Prop.Id() == Ids.Id(apiQuerySQL))
        SetSQL(Prop.AsString());
    else if (!FParams->SetProperty(Prop, Ids))
        TLinkedADOCustomDataset::SetProperty(Prop, Ids);
}

} // namespace ovl
