// One linked field read for every figure of a vector layer, against one SQL
// join returning the same values, side by side in one run.
//
// Method. 10^4 point figures each carry an integer key (figure i: key
// (i * 7919) % 10^4 + 1, every key once); a table of 10^4 detail rows on the
// server of scripts/pg-cluster (OVL_TEST_PG* variables) is keyed by its
// primary key (indexed) and holds a title per key. Each side does the whole
// work once per iteration, in figure order on one thread:
//   ovl   - a layer dataset with one dataset link (key -> id) over the
//           table through the ADO engine: open it (the detail rows are
//           fetched), then walk every record reading the linked title;
//   libpq - the keys of the figures in a table of their own (figure order
//           as its primary key), "SELECT d.title FROM figures f JOIN details
//           d ON d.id = f.key ORDER BY f.n" executed and every value read,
//           as a user of libpq would (text results, default build).
// Goal: ours within 3x of the join. Run pinned to one core (taskset -c N),
// read the CPU times, and take the medians of three or more repetitions
// (--benchmark_repetitions=3): the machine is shared.

#include "bench/BenchApplication.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatasetLink.h"
#include "databases/interfaces/DatasetLinks.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/ado/LinkedADOClasses.h"
#include "databases/linked/ado/LinkedADODatabase.h"
#include "databases/linked/ado/LinkedADOTable.h"
#include "documents/data/LayerDataset.h"
#include "documents/layers/VectorLayer.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Fields.h"
#include "shapes/figures/ShapePoint.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ovl::bench::linked_field_bench {

namespace {

constexpr int Figures = 10000;

std::int32_t KeyOf(int i)
{
    return std::int32_t((std::int64_t{i} * 7919) % Figures + 1);
}

struct TServer {
    std::string Host, User, Database;
    bool Valid() const { return !Host.empty(); }
    std::string Ole() const
    {
        return "Provider=PostgreSQL.1;User ID=" + User + ";Data Source=" + Host +
               ";Location=" + Database;
    }
    std::string Libpq() const { return "host=" + Host + " user=" + User + " dbname=" + Database; }
};

TServer Server()
{
    const char* host = std::getenv("OVL_TEST_PGHOST");
    const char* user = std::getenv("OVL_TEST_PGUSER");
    const char* db = std::getenv("OVL_TEST_PGDATABASE");
    if (!host || !user || !db)
        return {};
    return {host, user, db};
}

void EnsureApplication()
{
    EnsureBenchApplication<QCoreApplication>();
}

bool PrepareTables(benchmark::State& state)
{
    const TServer server = Server();
    if (!server.Valid()) {
        state.SkipWithError("no database server: run with scripts/pg-cluster's variables");
        return false;
    }
    EnsureApplication();
    static bool made = false;
    if (made)
        return true;
    PGconn* c = PQconnectdb(server.Libpq().c_str());
    std::string sql = "DROP TABLE IF EXISTS LinkedFieldDetails, LinkedFieldFigures;"
                      "CREATE TABLE LinkedFieldDetails (id integer PRIMARY KEY, "
                      "title varchar(40));"
                      "INSERT INTO LinkedFieldDetails SELECT g, 'Участок ' || g "
                      "FROM generate_series(1, 10000) g;"
                      "CREATE TABLE LinkedFieldFigures (n integer PRIMARY KEY, key integer);"
                      "INSERT INTO LinkedFieldFigures SELECT g, (g::bigint * 7919) % 10000 + 1 "
                      "FROM generate_series(0, 9999) g;";
    PGresult* r = PQexec(c, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        state.SkipWithError(PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    made = ok;
    return ok;
}

/// The one interface the layer's links may use.
class OneInterfaceLinks : public TDatasetLinks {
public:
    void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) const override
    {
        L = {Offered};
    }
    using TDatasetLinks::GetAvailableInterfaces;
    TDatabaseInterface* Offered = nullptr;
};

/// Point figures with an integer attribute KEY and one dataset link.
class KeyedLayer : public TVectorLayer {
public:
    KeyedLayer() : TVectorLayer(nullptr, nullptr)
    {
        for (int i = 0; i < Figures; ++i) {
            auto point = std::make_unique<TShapePoint>(nullptr);
            point->SetPosition({double(i), double(i)});
            FKeys[point.get()] = KeyOf(i);
            FFigures.push_back(point.get());
            FOwned.push_back(std::move(point));
        }
    }
    TLayerFigureList GetAllFigures() override { return TLayerFigureList::Borrow(FFigures); }
    TLayerFigureList GetDefIDFigures(int /*DefID*/, bool WantCopy) override
    {
        return WantCopy ? TLayerFigureList::Own(FFigures) : TLayerFigureList::Borrow(FFigures);
    }
    int GetFigureDefId(TFigure* /*Figure*/) override { return 1; }
    TDatasetLinks* LayerDatasetLinks() override { return &Links; }
    bool GetFigureFieldData(const TField& Field, TFigure* Figure, void* Buffer) override
    {
        if (Field.FieldName() != "KEY")
            return TVectorLayer::GetFigureFieldData(Field, Figure, Buffer);
        if (Buffer != nullptr)
            std::memcpy(Buffer, &FKeys[Figure], sizeof(std::int32_t));
        return true;
    }
    OneInterfaceLinks Links;

protected:
    void DefineDatasetFields(TLayerDataset& ADataset, int DefID) override
    {
        TVectorLayer::DefineDatasetFields(ADataset, DefID);
        auto key = std::make_unique<TIntegerField>();
        key->SetFieldName("KEY");
        ADataset.AddField(std::move(key));
    }

private:
    std::vector<std::unique_ptr<TShapePoint>> FOwned;
    TLayerFigures FFigures;
    std::unordered_map<TFigure*, std::int32_t> FKeys;
};

/// The layer, its link and the table's linked database.
struct LinkedSetup {
    explicit LinkedSetup(const TServer& server)
    {
        RegisterLinkedADOClasses(Registry, Classes);
        auto& db = static_cast<TLinkedADODatabase&>(Interface.CreateDatabase(Classes.Database()));
        db.SetLoginPrompt(false);
        db.SetConnectionString(server.Ole());
        auto& table = static_cast<TLinkedADOTable&>(db.Root().CreateItem(Classes.Table()));
        table.SetTableName("LinkedFieldDetails");
        Layer.Links.Offered = &Interface;
        TDatasetLink& link = Layer.Links.Add(nullptr);
        link.SetInterfaceID(Interface.Id());
        link.SetDatabaseID(db.Id());
        link.SetDatasetID(table.ID());
        link.SetMasterFields("KEY");
        link.SetDetailFields("id");
    }

    TLinkedDatabaseRegistry Registry;
    TLinkedADOClasses Classes;
    TDatabaseInterface Interface{Registry};
    KeyedLayer Layer;
};

void ReadLinkedField_ovl(benchmark::State& state)
{
    if (!PrepareTables(state))
        return;
    LinkedSetup setup(Server());
    std::int64_t length = 0;
    for (auto _ : state) {
        TLayerDataset dataset;
        dataset.SetLayer(&setup.Layer);
        dataset.SetDefId(1);
        dataset.Open();
        const TField& title = dataset.FieldByName("title");
        int read = 0;
        for (dataset.First(); !dataset.Eof(); dataset.Next()) {
            length += std::int64_t(title.AsString().size());
            ++read;
        }
        if (read != Figures || dataset.LinkingCount() != 1) {
            state.SkipWithError("not every figure was read through its link");
            return;
        }
    }
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations() * Figures);
}

void ReadLinkedField_libpq(benchmark::State& state)
{
    if (!PrepareTables(state))
        return;
    PGconn* c = PQconnectdb(Server().Libpq().c_str());
    std::int64_t length = 0;
    for (auto _ : state) {
        PGresult* r = PQexec(c, "SELECT d.title FROM LinkedFieldFigures f JOIN "
                                "LinkedFieldDetails d ON d.id = f.key ORDER BY f.n");
        const int rows = PQntuples(r);
        for (int i = 0; i < rows; ++i)
            length += std::int64_t(std::strlen(PQgetvalue(r, i, 0)));
        PQclear(r);
        if (rows != Figures) {
            state.SkipWithError("the join did not return every figure");
            break;
        }
    }
    PQfinish(c);
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations() * Figures);
}

} // namespace

BENCHMARK(ReadLinkedField_ovl)->Name("ReadLinkedField/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLinkedField_libpq)->Name("ReadLinkedField/libpq")->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::linked_field_bench
