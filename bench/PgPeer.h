#pragma once
// libpq on the other side of the linked-dataset benchmarks: the server of
// scripts/pg-cluster (OVL_TEST_PG* variables), the table of rows both sides
// read, and the peer itself, which fetches a statement's rows as text the
// way libpq's users do (PQexec, one result).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <libpq-fe.h>
#include <string>

namespace ovl::bench {

/// Rows in the table every linked-dataset benchmark reads.
constexpr int PgBenchRows = 100000;

/// The server of the run; empty when the variables are not set.
struct TPgServer {
    std::string Host, User, Database;
    bool Valid() const { return !Host.empty(); }
    /// The OLE DB connection string of the server.
    std::string Ole() const
    {
        return "Provider=PostgreSQL.1;User ID=" + User + ";Data Source=" + Host +
               ";Location=" + Database;
    }
    /// libpq's connection string of the server.
    std::string Libpq() const { return "host=" + Host + " user=" + User + " dbname=" + Database; }
};

/// The server the variables name.
inline TPgServer PgServer()
{
    const char* host = std::getenv("OVL_TEST_PGHOST");
    const char* user = std::getenv("OVL_TEST_PGUSER");
    const char* db = std::getenv("OVL_TEST_PGDATABASE");
    if (!host || !user || !db)
        return {};
    return {host, user, db};
}

/// The statements that make Table afresh with PgBenchRows rows of ten
/// columns: id, kind (id % 1000), big, flag, real, money, day, stamp, name,
/// note (of 0 to 49 characters). Extra statements run after them.
inline std::string PgBenchRowsSql(const std::string& table, const std::string& extra = "")
{
    return "DROP TABLE IF EXISTS " + table + ";" + extra + "CREATE TABLE " + table +
           " (id integer PRIMARY KEY, kind integer, big bigint, flag boolean, "
           "real double precision, money numeric(12,2), day date, stamp timestamp, "
           "name varchar(40), note varchar(200));"
           "INSERT INTO " +
           table +
           " SELECT g, g % 1000, g::bigint * 100000, g % 2 = 0, g / 7.0, g / 3.0, "
           "date '2000-01-01' + g % 5000, timestamp '2000-01-01' + g * interval '1 minute', "
           "'Имя ' || g, repeat('x', g % 50) FROM generate_series(1, " +
           std::to_string(PgBenchRows) + ") g;";
}

/// One libpq connection to the server of the run, closed with the object.
class TPgPeer {
public:
    explicit TPgPeer(const TPgServer& server) : FConnection(PQconnectdb(server.Libpq().c_str())) {}
    ~TPgPeer() { PQfinish(FConnection); }
    TPgPeer(const TPgPeer&) = delete;
    TPgPeer& operator=(const TPgPeer&) = delete;

    /// Runs statements without rows; false with the server's message in
    /// State's error when they fail.
    bool Execute(benchmark::State& state, const std::string& sql)
    {
        PGresult* result = PQexec(FConnection, sql.c_str());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!ok)
            state.SkipWithError(PQerrorMessage(FConnection));
        PQclear(result);
        return ok;
    }

    /// The rows of a statement as text, all at once (the caller clears it).
    PGresult* Fetch(const char* sql) { return PQexec(FConnection, sql); }

private:
    PGconn* FConnection;
};

/// Makes the rows once per process: false (the state skipped with the
/// reason) when there is no server or the statements fail.
inline bool PgPrepareOnce(benchmark::State& state, const std::string& sql, bool& made)
{
    const TPgServer server = PgServer();
    if (!server.Valid()) {
        state.SkipWithError("no database server: run with scripts/pg-cluster's variables");
        return false;
    }
    if (made)
        return true;
    TPgPeer peer(server);
    made = peer.Execute(state, sql);
    return made;
}

} // namespace ovl::bench
