// Opening an ADO linked query and walking it. Method: one query of 100,000
// rows of ten columns, on the server of scripts/pg-cluster (OVL_TEST_PG*
// variables) and on an SQLite file made in the temporary folder, read in one
// process, one after the other on the same core (run the binary under
// taskset, with --benchmark_repetitions=3 or more and take the medians of
// wall time, which counts the waits for the server that every side makes
// alike and its user sees): a TLinkedADOQuery of a TLinkedADODatabase
// opened (as a browser opens it) and walked from the first record to the
// end reading the id of each (ovl: on PostgreSQL the dataset reads the rows through libpq on the
// connection Qt's driver holds; ovlqtdriver: the same through Qt's driver);
// a plain QSqlQuery of the same statement on the same driver, walked with
// next() reading every value of each row (the dataset converts them all);
// and, on PostgreSQL, libpq fetching the same rows as text (PQexec, one
// result) and reading every value of each. Goals: within 1.5x of QSqlQuery
// on both servers and within 2x of libpq on PostgreSQL.

#include "bench/BenchApplication.h"
#include "bench/PgPeer.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/ado/LinkedADOClasses.h"
#include "databases/linked/ado/LinkedADODatabase.h"
#include "databases/linked/ado/LinkedADOQuery.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/AdoConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace ovl::bench::linked_ado_query_bench {

namespace {

constexpr int Rows = PgBenchRows;
const char* const SelectRows = "SELECT * FROM LinkedADOBenchRows ORDER BY id";

std::string SqliteFile()
{
    return (QDir::tempPath() + "/ovl-linked-ado-bench.sqlite").toStdString();
}

void EnsureApplication()
{
    EnsureBenchApplication<QCoreApplication>();
}

// The connection string of the server: PostgreSQL or the SQLite file.
std::string ConnectionString(bool Sqlite)
{
    if (Sqlite)
        return "Provider=MSDASQL.1;Extended Properties=\"DRIVER={SQLite3};Database=" +
               SqliteFile() + "\"";
    return PgServer().Ole();
}

// Makes the rows once per process and server.
bool PrepareRows(benchmark::State& State, bool Sqlite)
{
    EnsureApplication();
    static bool MadePg = false;
    static bool MadeSqlite = false;
    if (Sqlite) {
        if (MadeSqlite)
            return true;
        QFile::remove(QString::fromStdString(SqliteFile()));
        {
            QSqlDatabase Db = QSqlDatabase::addDatabase("QSQLITE", "bench-make");
            Db.setDatabaseName(QString::fromStdString(SqliteFile()));
            Db.open();
            QSqlQuery Q(Db);
            Q.exec("CREATE TABLE LinkedADOBenchRows (id integer PRIMARY KEY, kind integer, big "
                   "bigint, flag boolean, real double, money numeric(12,2), day date, stamp "
                   "timestamp, name varchar(40), note varchar(200))");
            Db.transaction();
            Q.prepare("INSERT INTO LinkedADOBenchRows VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            for (int I = 1; I <= Rows; ++I) {
                Q.addBindValue(I);
                Q.addBindValue(I % 1000);
                Q.addBindValue(qint64(I) * 100000);
                Q.addBindValue(I % 2 == 0);
                Q.addBindValue(I / 7.0);
                Q.addBindValue(I / 3.0);
                Q.addBindValue(QString("2000-01-%1").arg(I % 28 + 1, 2, 10, QChar('0')));
                Q.addBindValue("2000-01-01 10:00:00");
                Q.addBindValue(QString("Имя %1").arg(I));
                Q.addBindValue(QString(I % 50, 'x'));
                Q.exec();
            }
            Db.commit();
        }
        QSqlDatabase::removeDatabase("bench-make");
        MadeSqlite = true;
        return true;
    }
    return PgPrepareOnce(State, PgBenchRowsSql("LinkedADOBenchRows"), MadePg);
}

// Ours; on PostgreSQL through libpq, or with QtFetch through Qt's driver.
void Walk_ours(benchmark::State& State, bool Sqlite, bool QtFetch)
{
    if (!PrepareRows(State, Sqlite))
        return;
    TLinkedADOClasses Classes;
    TLinkedDatabaseRegistry Registry;
    RegisterLinkedADOClasses(Registry, Classes);
    TDatabaseInterface Interface(Registry);
    auto& Db = static_cast<TLinkedADODatabase&>(Interface.CreateDatabase(Classes.Database()));
    Db.SetLoginPrompt(false);
    Db.SetConnectionString(ConnectionString(Sqlite));
    Db.ADOConnection().SetFetchThroughLibpq(!QtFetch);
    auto& Query = static_cast<TLinkedADOQuery&>(Db.Root().CreateItem(Classes.Query()));
    Query.SetSQL(SelectRows);
    for (auto _ : State) {
        std::unique_ptr<TDataSet> D(Query.Open(nullptr, false));
        if (!D) {
            State.SkipWithError(Query.StatusString().c_str());
            return;
        }
        TField& Id = D->FieldByName("id");
        std::int64_t Sum = 0;
        for (D->First(); !D->Eof(); D->Next())
            Sum += Id.AsInteger();
        if (Sum != std::int64_t(Rows) * (Rows + 1) / 2) {
            State.SkipWithError("the rows are not the ones expected");
            return;
        }
        benchmark::DoNotOptimize(Sum);
    }
    State.SetItemsProcessed(State.iterations() * Rows);
}

void Walk_qsqlquery(benchmark::State& State, bool Sqlite)
{
    if (!PrepareRows(State, Sqlite))
        return;
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(Sqlite ? "QSQLITE" : "QPSQL", "bench-peer");
        if (Sqlite) {
            Db.setDatabaseName(QString::fromStdString(SqliteFile()));
        } else {
            const TPgServer S = PgServer();
            Db.setHostName(QString::fromStdString(S.Host));
            Db.setDatabaseName(QString::fromStdString(S.Database));
            Db.setUserName(QString::fromStdString(S.User));
        }
        Db.open();
        for (auto _ : State) {
            QSqlQuery Q(Db);
            Q.exec(SelectRows);
            std::int64_t Sum = 0;
            std::size_t Cells = 0;
            while (Q.next()) {
                Sum += Q.value(0).toLongLong();
                // Every value of the row, as the dataset converts each.
                for (int Column = 1; Column < 10; ++Column)
                    Cells += Q.value(Column).isNull() ? 0 : 1;
            }
            benchmark::DoNotOptimize(Cells);
            if (Sum != std::int64_t(Rows) * (Rows + 1) / 2) {
                State.SkipWithError("the rows are not the ones expected");
                break;
            }
            benchmark::DoNotOptimize(Sum);
        }
    }
    QSqlDatabase::removeDatabase("bench-peer");
    State.SetItemsProcessed(State.iterations() * Rows);
}

void Walk_libpq(benchmark::State& State)
{
    if (!PrepareRows(State, false))
        return;
    TPgPeer Peer(PgServer());
    for (auto _ : State) {
        PGresult* R = Peer.Fetch(SelectRows);
        std::int64_t Sum = 0;
        std::size_t Bytes = 0;
        for (int Row = 0; Row < PQntuples(R); ++Row) {
            Sum += std::atoll(PQgetvalue(R, Row, 0));
            for (int Column = 1; Column < PQnfields(R); ++Column)
                Bytes += std::strlen(PQgetvalue(R, Row, Column));
        }
        benchmark::DoNotOptimize(Bytes);
        PQclear(R);
        if (Sum != std::int64_t(Rows) * (Rows + 1) / 2) {
            State.SkipWithError("the rows are not the ones expected");
            break;
        }
        benchmark::DoNotOptimize(Sum);
    }
    State.SetItemsProcessed(State.iterations() * Rows);
}

void Walk_ovl(benchmark::State& State, bool Sqlite)
{
    Walk_ours(State, Sqlite, false);
}

void Walk_ovlqtdriver(benchmark::State& State)
{
    Walk_ours(State, false, true);
}

BENCHMARK_CAPTURE(Walk_ovl, pg, false)->Name("WalkPostgreSQL/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(Walk_ovlqtdriver)->Name("WalkPostgreSQL/ovlqtdriver")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Walk_qsqlquery, pg, false)
    ->Name("WalkPostgreSQL/qsqlquery")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Walk_libpq)->Name("WalkPostgreSQL/libpq")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Walk_ovl, sqlite, true)->Name("WalkSQLite/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Walk_qsqlquery, sqlite, true)
    ->Name("WalkSQLite/qsqlquery")
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::linked_ado_query_bench
