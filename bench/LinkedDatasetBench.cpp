// Opening a linked dataset to its last record. Method: one query of 100,000
// rows of ten columns on the server of scripts/pg-cluster (OVL_TEST_PG*
// variables), read four ways in one process, one after the other on the
// same core (run the binary under taskset, with --benchmark_repetitions=3
// or more and take the medians of CPU time): a linked dataset with ten
// browser items (one a lookup into a table of 1,000 kinds) and one
// calculated field, opened and moved to its last record, whose lookup and
// calculated values are read (ovl: the datasets read the rows through
// libpq on the connection Qt's driver holds; ovlqtdriver: the same through
// Qt's driver); the same query through a TADOQuery moved to its last
// record; and libpq fetching the same rows as text (PQexec, one result, as
// its users call it) and reading the last one. Goals: within 1.5x of the
// TADOQuery and within 2x of libpq.

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "bench/BenchApplication.h"
#include "bench/PgPeer.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/browser/CalcField.h"
#include "databases/browser/CalcFields.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseClass.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/linked/LinkedDatasetClass.h"
#include "datafiles/FileManager.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace ovl::bench::linked_dataset_bench {

namespace {

constexpr int Rows = PgBenchRows;
const char* const SelectRows = "SELECT * FROM LinkedBenchRows ORDER BY id";

void EnsureApplication()
{
    EnsureBenchApplication<QCoreApplication>();
}

// Makes the tables once per process through libpq.
bool PrepareRows(benchmark::State& State)
{
    EnsureApplication();
    static bool Made = false;
    return PgPrepareOnce(
        State,
        PgBenchRowsSql(
            "LinkedBenchRows",
            "DROP TABLE IF EXISTS LinkedBenchKinds;"
            "CREATE TABLE LinkedBenchKinds (code integer PRIMARY KEY, title varchar(30));"
            "INSERT INTO LinkedBenchKinds SELECT g, 'Вид ' || g FROM "
            "generate_series(0, 999) g;"),
        Made);
}

class TBenchDatabaseClass : public TLinkedDatabaseClass {
public:
    std::string ClassName() const override { return "TBenchDatabase"; }
    std::string GetTypeName(bool) const override { return "Bench"; }
    std::unique_ptr<TLinkedDatabase> New(TDatabaseInterface& Interface) const override
    {
        return std::make_unique<TLinkedDatabase>(*this, Interface);
    }
};

class TBenchQueryClass : public TLinkedDatasetClass {
public:
    std::string ClassName() const override { return "TBenchQuery"; }
    std::string GetTypeName() const override { return "Query"; }
    int GetImageIndex() const override { return 427; }
    bool SupportSQL() const override { return true; }
    TSupportFilter SupportFilter() const override { return fsNone; }
    std::unique_ptr<TLinkedDatabaseItem> New(TLinkedDatabase& Database,
                                             TLinkedDatabaseFolder* Parent) const override
    {
        return std::make_unique<TLinkedDataset>(*this, Database, Parent);
    }
};

// The host's one interface.
class TOneInterface : public TDatabaseInterfaces {
public:
    TOneInterface(TFileManager& Manager, const TPropertyStreamFormats& Formats,
                  TDatabaseInterface& Only)
        : TDatabaseInterfaces(Manager, -1, nullptr, Formats), FOnly(&Only)
    {
    }
    void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) override
    {
        L.push_back(FOnly);
    }

private:
    TDatabaseInterface* FOnly;
};

// A linked database on the server with the rows' query and the kinds'
// table, and ten items on the rows: one per column, "kind" a lookup.
struct TLinkedSetup {
    TLinkedSetup(const TPgServer& S, bool QtFetch)
    {
        Registry.RegisterLinkedDatabaseClass(DatabaseClass);
        Registry.RegisterLinkedDatabaseItemClass(DatabaseClass, QueryClass);
        Interface.SetInterfaces(&Host);
        Db = &Interface.CreateDatabase(DatabaseClass);
        auto Connection = std::make_unique<TADOConnection>(S.Ole());
        Connection->SetLoginPrompt(false);
        Connection->SetFetchThroughLibpq(!QtFetch);
        TADOConnection* C = Connection.get();
        Db->SetConnection(std::move(Connection));
        RowsItem = Query(*C, SelectRows);
        TLinkedDataset* Kinds = Query(*C, "SELECT * FROM LinkedBenchKinds");
        TBrowserItems& Items = RowsItem->BrowserItems();
        for (const char* Field :
             {"id", "kind", "big", "flag", "real", "money", "day", "stamp", "name", "note"}) {
            TBrowserItem& Item = Items.Add();
            Item.SetFieldName(Field);
            Item.SetDisplayName(CapitalizeFieldName(Field));
        }
        TBrowserItem& Kind = Items.Items(1);
        Kind.SetFieldView(fvLookupCombo);
        Kind.SetLookupInterfaceID(Interface.Id());
        Kind.SetLookupDatabaseID(Db->Id());
        Kind.SetLookupDatasetID(Kinds->ID());
        Kind.SetLookupKeyField("code");
        Kind.SetLookupListField("title");
        TCalcField& Twice = Items.CalcFields().Add();
        Twice.SetFieldName("twice");
        Twice.SetDataType(ftInteger);
        Twice.SetExpression("kind * 2");
    }
    ~TLinkedSetup() { Interface.SetInterfaces(nullptr); }

    TLinkedDataset* Query(TADOConnection& C, const std::string& Sql)
    {
        auto& Item = static_cast<TLinkedDataset&>(Db->Root().CreateItem(QueryClass));
        Item.SetSQL(Sql);
        TLinkedDataset* P = &Item;
        TADOConnection* Connection = &C;
        Item.SetDatasetClass([P, Connection](TComponent* AOwner) {
            auto* Q = new TADOQuery(*Connection, AOwner);
            Q->SetSQL(P->SQL());
            return Q;
        });
        return &Item;
    }

    TBenchDatabaseClass DatabaseClass;
    TBenchQueryClass QueryClass;
    TLinkedDatabaseRegistry Registry;
    TPropertyStreamFormats Formats{TPropertyStreamBinary::Class()};
    TFileTypeRegistry Types;
    TFileManager Manager{Types};
    TDatabaseInterface Interface{Registry};
    TOneInterface Host{Manager, Formats, Interface};
    TLinkedDatabase* Db = nullptr;
    TLinkedDataset* RowsItem = nullptr;
};

// Ours; through libpq, or with QtFetch through Qt's driver.
void OpenToLast_ours(benchmark::State& State, bool QtFetch)
{
    if (!PrepareRows(State))
        return;
    TLinkedSetup Setup(PgServer(), QtFetch);
    for (auto _ : State) {
        std::unique_ptr<TDataSet> D(Setup.RowsItem->Open(nullptr, true));
        if (!D) {
            State.SkipWithError(Setup.RowsItem->StatusString().c_str());
            return;
        }
        D->Last();
        const std::string Kind = D->FieldByName("Lookup_title_kind").AsString();
        const std::int32_t Twice = D->FieldByName("twice").AsInteger();
        if (Kind != "Вид 0" || Twice != 0 || D->FieldByName("id").AsInteger() != Rows) {
            State.SkipWithError("the last record is not the one expected");
            return;
        }
        benchmark::DoNotOptimize(Twice);
    }
    State.SetItemsProcessed(State.iterations() * Rows);
}

void OpenToLast_adoquery(benchmark::State& State)
{
    if (!PrepareRows(State))
        return;
    TADOConnection Connection(PgServer().Ole());
    Connection.SetLoginPrompt(false);
    Connection.Open();
    for (auto _ : State) {
        TADOQuery Q(Connection);
        Q.SetSQL(SelectRows);
        Q.Open();
        Q.Last();
        const std::int32_t Id = Q.FieldByName("id").AsInteger();
        if (Id != Rows) {
            State.SkipWithError("the last record is not the one expected");
            return;
        }
        benchmark::DoNotOptimize(Id);
    }
    State.SetItemsProcessed(State.iterations() * Rows);
}

void OpenToLast_libpq(benchmark::State& State)
{
    if (!PrepareRows(State))
        return;
    TPgPeer Peer(PgServer());
    for (auto _ : State) {
        PGresult* R = Peer.Fetch(SelectRows);
        const int N = PQntuples(R);
        const std::string Id = N > 0 ? PQgetvalue(R, N - 1, 0) : "";
        std::size_t Bytes = 0;
        for (int Column = 0; Column < PQnfields(R); ++Column)
            Bytes += std::string(PQgetvalue(R, N - 1, Column)).size();
        PQclear(R);
        if (Id != std::to_string(Rows)) {
            State.SkipWithError("the last record is not the one expected");
            break;
        }
        benchmark::DoNotOptimize(Bytes);
    }
    State.SetItemsProcessed(State.iterations() * Rows);
}

void OpenToLast_ovl(benchmark::State& State)
{
    OpenToLast_ours(State, false);
}

void OpenToLast_ovlqtdriver(benchmark::State& State)
{
    OpenToLast_ours(State, true);
}

BENCHMARK(OpenToLast_ovl)->Name("OpenToLast/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenToLast_ovlqtdriver)->Name("OpenToLast/ovlqtdriver")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenToLast_adoquery)->Name("OpenToLast/adoquery")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenToLast_libpq)->Name("OpenToLast/libpq")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::linked_dataset_bench
