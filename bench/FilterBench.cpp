// A three-condition filter over 10^6 records in memory, against SQLite's WHERE
// over the same rows in an in-memory table; and a stored function called
// through a stored procedure dataset, against QSqlQuery calling it directly
// (the server of scripts/pg-cluster, OVL_TEST_PG* variables).

#include "bench/BenchApplication.h"
#include "platform/dataset/Field.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoStoredProc.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace ovl::bench::filter_bench {

namespace {

// The condition is written three times, here, in WhereText and in ExpectedCount, and the three
// must change together. Row 129 shows the last part at work: Kind is 3 and Price is 551, but its
// Name is z, so it is left out.
const char* const FilterText = "Kind = 3 AND Price > 500 AND Name <> 'z'";
const char* const WhereText = "SELECT ID FROM Rows WHERE Kind = 3 AND Price > 500 AND Name <> 'z'";

// One record's values, from which the memory table, the SQLite table and the expected count are
// all derived.
struct TRowValues {
    int Kind;
    double Price;
    std::string Name;
};

// The values depend on i alone, so every side sees the same rows. Row 3 gets Kind 3, Price 757
// (23757 modulo 1000) and Name d and passes the filter; row 10 also has Kind 3, but its Price of
// 190 fails.
TRowValues RowValues(int i)
{
    // In 64 bits: i * 7919 passes INT_MAX within the table, and the optimizer then made the
    // expected count and the rows disagree.
    return {i % 7, double((std::int64_t{i} * 7919) % 1000), std::string(1, char('a' + i % 26))};
}

/// 10^6 records in memory, made once.
test::TMemoryDataSet& MemoryRows(int rows)
{
    // Kept between calls, because filling it is slow and a benchmark function can be entered
    // several times. The row count matters only on the first call; later calls get the same table
    // whatever they pass.
    static std::unique_ptr<test::TMemoryDataSet> data;
    if (!data) {
        data = std::make_unique<test::TMemoryDataSet>();
        data->FieldDefs().Add("ID", ftInteger);
        data->FieldDefs().Add("Kind", ftInteger);
        data->FieldDefs().Add("Price", ftFloat);
        data->FieldDefs().Add("Name", ftString, 10);
        data->Open();
        // The fields are looked up once after Open, which spares four searches by name for each
        // record.
        TField& id = data->FieldByName("ID");
        TField& kind = data->FieldByName("Kind");
        TField& price = data->FieldByName("Price");
        TField& name = data->FieldByName("Name");
        for (int i = 0; i < rows; ++i) {
            const TRowValues values = RowValues(i);
            // Field values are set between Append, which starts the record, and Post, which stores
            // it.
            data->Append();
            id.SetAsInteger(i);
            kind.SetAsInteger(values.Kind);
            price.SetAsFloat(values.Price);
            name.SetAsString(values.Name);
            data->Post();
        }
    }
    return *data;
}

sqlite3* SqliteRows(int rows)
{
    // The connection is held for the rest of the process, since an in-memory database lasts only
    // as long as its connection. As in MemoryRows, only the first call's row count takes effect.
    static sqlite3* db = nullptr;
    if (!db) {
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, "CREATE TABLE Rows (ID integer, Kind integer, Price real, Name text)",
                     nullptr, nullptr, nullptr);
        // One transaction encloses all the inserts; without it SQLite would run each as a
        // transaction of its own.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Rows VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < rows; ++i) {
            const TRowValues values = RowValues(i);
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_int(insert, 2, values.Kind);
            sqlite3_bind_double(insert, 3, values.Price);
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the string is
            // destroyed at the end of each pass.
            sqlite3_bind_text(insert, 4, values.Name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            // A stepped statement must be reset before it can be bound again for the next row.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    return db;
}

int ExpectedCount(int rows)
{
    int count = 0;
    for (int i = 0; i < rows; ++i) {
        const TRowValues values = RowValues(i);
        // The whole condition is a bool, so it adds 1 for a selected row and 0 for the others.
        count += values.Kind == 3 && values.Price > 500 && values.Name != "z";
    }
    return count;
}

void Filter3_ovl(benchmark::State& state)
{
    const int rows = int(state.range(0));
    test::TMemoryDataSet& data = MemoryRows(rows);
    data.SetFilter(FilterText);
    data.SetFiltered(true);
    int count = 0;
    for (auto _ : state) {
        // Restarted for each pass, so after the loop it holds the count of one full pass and can
        // be compared with ExpectedCount.
        count = 0;
        for (data.First(); !data.Eof(); data.Next())
            ++count;
        benchmark::DoNotOptimize(count);
    }
    // The data set is shared between calls, so the filter is switched off again once the loop is
    // done.
    data.SetFiltered(false);
    if (count != ExpectedCount(rows))
        state.SkipWithError("the filter selected other records than the peer");
    // Items are the rows in the table, not the rows selected, so both sides report a rate per
    // record examined.
    state.SetItemsProcessed(state.iterations() * rows);
}

void Filter3_sqlite(benchmark::State& state)
{
    const int rows = int(state.range(0));
    sqlite3* db = SqliteRows(rows);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, WhereText, -1, &select, nullptr);
    int count = 0;
    for (auto _ : state) {
        count = 0;
        // IDs start at 0, so the comparison holds for every row and adds 1, while still making the
        // loop read the column.
        while (sqlite3_step(select) == SQLITE_ROW)
            count += sqlite3_column_int(select, 0) >= 0;
        // Rewinds the statement so that the next iteration runs the query from the start without
        // preparing it again.
        sqlite3_reset(select);
        benchmark::DoNotOptimize(count);
    }
    sqlite3_finalize(select);
    if (count != ExpectedCount(rows))
        state.SkipWithError("SQLite selected other rows than expected");
    state.SetItemsProcessed(state.iterations() * rows);
}

BENCHMARK(Filter3_ovl)->Name("Filter3/ovl")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Filter3_sqlite)->Name("Filter3/sqlite")->Arg(1000000)->Unit(benchmark::kMillisecond);

/// The Qt SQL drivers are plugins: they are found through an application.
void EnsureApplication()
{
    EnsureBenchApplication<QCoreApplication>();
}

/// The test server's connection string, or empty without one.
std::string ServerConnectionString()
{
    // All three variables are required; if any is unset the result is empty and FunctionServer
    // skips the benchmark.
    const char* host = std::getenv("OVL_TEST_PGHOST");
    const char* user = std::getenv("OVL_TEST_PGUSER");
    const char* db = std::getenv("OVL_TEST_PGDATABASE");
    if (!host || !user || !db)
        return {};
    return std::string("Provider=PostgreSQL.1;User ID=") + user + ";Data Source=" + host +
           ";Location=" + db;
}

// With OR REPLACE, every benchmark can create the function anew on the same server. An argument of
// 21 gives twice = 42 and label = n21.
const char* const CreateFunction =
    "CREATE OR REPLACE FUNCTION BenchSplit(a integer, OUT twice integer, OUT label text) AS "
    "$$ SELECT a * 2, 'n' || a $$ LANGUAGE sql";

/// A connection to the test server holding the function; nullptr (and the
/// benchmark skipped) without a server.
std::unique_ptr<TADOConnection> FunctionServer(benchmark::State& state)
{
    // Comes before the connection is made, because the drivers cannot be found without an
    // application.
    EnsureApplication();
    const std::string cs = ServerConnectionString();
    if (cs.empty()) {
        state.SkipWithError("no database server: run with scripts/pg-cluster's variables");
        return nullptr;
    }
    auto connection = std::make_unique<TADOConnection>(cs);
    connection->Execute(CreateFunction);
    return connection;
}

void CallFunction_ovl(benchmark::State& state)
{
    const std::unique_ptr<TADOConnection> connection = FunctionServer(state);
    if (!connection)
        return;
    // Declared after the connection it refers to, so it is destroyed first.
    TADOStoredProc proc(*connection);
    proc.SetProcedureName("BenchSplit");
    int a = 0;
    for (auto _ : state) {
        // The argument grows with each call, so the check after the loop compares the last result
        // with the last argument.
        proc.Params().ParamByName("a").SetAsInteger(++a);
        proc.ExecProc();
        benchmark::DoNotOptimize(proc.Params().ParamByName("twice").AsInteger());
    }
    if (proc.Params().ParamByName("twice").AsInteger() != 2 * a)
        state.SkipWithError("the call returned something else");
}

void CallFunction_qsqlquery(benchmark::State& state)
{
    const std::unique_ptr<TADOConnection> connection = FunctionServer(state);
    if (!connection)
        return;
    // Runs on the connection that EnsureOpen names, so both sides use the same kind of session;
    // false tells Qt not to open it itself.
    QSqlQuery query(
        QSqlDatabase::database(QString::fromStdString(connection->EnsureOpen()), false));
    int a = 0;
    int twice = 0;
    for (auto _ : state) {
        // Prepared inside the loop, so each iteration pays for preparing as well as for the call.
        query.prepare("SELECT * FROM BenchSplit(:a)");
        query.bindValue(":a", ++a);
        query.exec();
        // A query stands before its first row after exec, so next is needed before a value can be
        // read. Column 0 is twice, the first OUT parameter.
        query.next();
        twice = query.value(0).toInt();
        benchmark::DoNotOptimize(twice);
    }
    if (twice != 2 * a)
        state.SkipWithError("the call returned something else");
}

BENCHMARK(CallFunction_ovl)->Name("CallFunction/ovl")->Unit(benchmark::kMicrosecond);
BENCHMARK(CallFunction_qsqlquery)->Name("CallFunction/qsqlquery")->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace ovl::bench::filter_bench
