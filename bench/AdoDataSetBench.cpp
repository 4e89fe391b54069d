// Walking the rows of a query: through a query dataset, and through the same
// QSqlQuery read directly. 100,000 rows of ten columns of the common types;
// memory per record is what the rows hold once fetched. Needs the server of
// scripts/pg-cluster (OVL_TEST_PG* variables).

#include "bench/BenchApplication.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string>

namespace ovl::bench::ado_data_set_bench {

namespace {

// The fixed order makes both walks read the same rows in the same sequence.
const char* const SelectRows = "SELECT * FROM BenchRows ORDER BY ID";

/// The server's parameters, or empty when no server was started.
struct TServer {
    std::string Host, User, Database;
    bool Valid() const { return !Host.empty(); }
};

// One unset variable is enough to return an empty server, which Valid then reports as unusable
// through its empty Host.
TServer Server()
{
    const char* host = std::getenv("OVL_TEST_PGHOST");
    const char* user = std::getenv("OVL_TEST_PGUSER");
    const char* db = std::getenv("OVL_TEST_PGDATABASE");
    if (!host || !user || !db)
        return {};
    return {host, user, db};
}

/// The Qt SQL drivers are plugins: they are found through an application.
void EnsureApplication()
{
    EnsureBenchApplication<QCoreApplication>();
}

// The connection is registered under one name and reused, since adding the name again would
// replace a connection that queries may still use.
QSqlDatabase Database(const TServer& server)
{
    if (!QSqlDatabase::contains("bench")) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "bench");
        db.setHostName(QString::fromStdString(server.Host));
        db.setUserName(QString::fromStdString(server.User));
        db.setDatabaseName(QString::fromStdString(server.Database));
        db.open();
    }
    return QSqlDatabase::database("bench");
}

/// Makes the table of `rows` rows once per process.
bool PrepareRows(benchmark::State& state, int rows)
{
    const TServer server = Server();
    if (!server.Valid()) {
        state.SkipWithError("no database server: run with scripts/pg-cluster's variables");
        return false;
    }
    EnsureApplication();
    // Remembers the row count of the table already filled, so the second benchmark reuses it;
    // another count drops the table and fills it anew.
    static int made = 0;
    if (made == rows)
        return true;
    QSqlQuery q(Database(server));
    q.exec("DROP TABLE IF EXISTS BenchRows");
    q.exec("CREATE TABLE BenchRows (ID integer PRIMARY KEY, Code integer, Big bigint, "
           "Flag boolean, Real double precision, Money numeric(12,2), Day date, "
           "Stamp timestamp, Name varchar(40), Note varchar(200))");
    // The cast to bigint comes before the multiplication because row 100,000 gives 10,000,000,000,
    // beyond 32 bits. Note cycles through 0 to 49 characters, so row 50 has an empty text and row
    // 99 the longest one.
    if (!q.exec(QString("INSERT INTO BenchRows SELECT g, g % 1000, g::bigint * 100000, g % 2 = 0, "
                        "g / 7.0, g / 3.0, date '2000-01-01' + g % 5000, "
                        "timestamp '2000-01-01' + g * interval '1 minute', 'Имя ' || g, "
                        "repeat('x', g % 50) FROM generate_series(1, %1) g")
                    .arg(rows))) {
        state.SkipWithError(
            ("cannot fill the table: " + q.lastError().text().toStdString()).c_str());
        return false;
    }
    // Set only after the insert succeeded, so a failed fill is tried again by the next caller.
    made = rows;
    return true;
}

// A figure for the whole process, so it means something only as a difference taken around one
// step.
size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

void WalkRows_ovl(benchmark::State& state)
{
    const int rows = int(state.range(0));
    if (!PrepareRows(state, rows))
        return;
    const TServer server = Server();
    // Connecting happens before the timed loop, so the iterations measure only the query and its
    // walk.
    ovl::TADOConnection connection("Provider=PostgreSQL.1;User ID=" + server.User +
                                   ";Data Source=" + server.Host + ";Location=" + server.Database);
    connection.Open();
    double bytesPerRow = 0;
    for (auto _ : state) {
        // A new query for each iteration makes every one fetch the rows again; making and
        // destroying it is part of the time.
        ovl::TADOQuery q(connection);
        q.SetSQL(SelectRows);
        const size_t before = HeapInUse();
        q.Open();
        // The growth of the heap across Open, spread over the rows. The last iteration's value is
        // the one reported.
        bytesPerRow = double(HeapInUse() - before) / rows;
        // The fields are looked up once, before the walk, so the loop measures reading values and
        // not finding columns.
        ovl::TField* f[10];
        for (int i = 0; i < 10; ++i)
            f[i] = &q.Fields(i);
        int64_t sum = 0;
        for (; !q.Eof(); q.Next()) {
            // The accessors follow the column order of CREATE TABLE. The sum has no meaning of its
            // own: it forces a typed read of each column in every row.
            sum += f[0]->AsInteger() + f[1]->AsInteger() + f[2]->AsLargeInt() + f[3]->AsBoolean() +
                   int64_t(f[4]->AsFloat()) + int64_t(f[5]->AsFloat()) +
                   int64_t(f[6]->AsDateTime()) + int64_t(f[7]->AsDateTime());
            sum += int64_t(f[8]->AsString().size() + f[9]->AsString().size());
        }
        // Keeps the compiler from dropping the reads whose only result is sum.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["bytes_per_item"] = bytesPerRow;
}

// The peer of WalkRows_ovl: same statement, same row count and the same ten columns, converted
// from the QVariant that each value call returns.
void WalkRows_qsqlquery(benchmark::State& state)
{
    const int rows = int(state.range(0));
    if (!PrepareRows(state, rows))
        return;
    QSqlDatabase db = Database(Server());
    double bytesPerRow = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
        // Must come before exec. It tells the driver that no row will be revisited, so it need not
        // cache rows for going back, which also affects the memory figure below.
        q.setForwardOnly(true);
        const size_t before = HeapInUse();
        q.exec(SelectRows);
        bytesPerRow = double(HeapInUse() - before) / rows;
        int64_t sum = 0;
        while (q.next()) {
            sum += q.value(0).toInt() + q.value(1).toInt() + q.value(2).toLongLong() +
                   q.value(3).toBool() + int64_t(q.value(4).toDouble()) +
                   int64_t(q.value(5).toDouble()) + q.value(6).toDate().day() +
                   q.value(7).toDateTime().time().minute();
            // Converting to std::string puts the cost of making UTF-8 text into the peer's time
            // too.
            sum += q.value(8).toString().toStdString().size() +
                   q.value(9).toString().toStdString().size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["bytes_per_item"] = bytesPerRow;
}

// The argument arrives as state.range(0); both benchmarks pass the same count, so one filled table
// serves both.
BENCHMARK(WalkRows_ovl)->Name("WalkRows/ovl")->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkRows_qsqlquery)
    ->Name("WalkRows/qsqlquery")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::ado_data_set_bench
