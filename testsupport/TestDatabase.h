#pragma once
// The private PostgreSQL cluster that scripts/test starts for a run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace ovl::test {

/// Where the private server listens and who logs in to which database.
struct TestServer {
    /// The server's socket folder.
    std::string Host;
    /// The role the tests log in as (no password).
    std::string User;
    /// The database made for the run.
    std::string Database;
};

/// The server scripts/test started, or nothing when none was (a hand-run
/// test binary).
std::optional<TestServer> FindTestServer();

/// The parameters of a QPSQL alias of the BDE session on server's database.
std::vector<std::string> QpsqlAliasParams(const TestServer& server);

/// OLE DB connection string of the test database (or of `database` on the
/// same server), or empty when no server was started (a hand-run test binary);
/// under CI a missing server is a failure.
std::string TestConnectionString(const std::string& database = {});

/// The test database through ODBC: psqlODBC's "PostgreSQL Unicode" driver
/// over the same server, as an MSDASQL connection string; empty as above.
std::string TestOdbcConnectionString();

/// A database of its own for one test binary, so binaries that ctest runs at
/// once never meet: named after the program, created on first use.
std::string OwnTestDatabase();

} // namespace ovl::test

/// Skips the test unless found, or fails it under CI.
#define OVL_REQUIRE_FOUND_TEST_SERVER(found)                                                       \
    do {                                                                                           \
        if (!(found)) {                                                                            \
            if (std::getenv("CI"))                                                                 \
                FAIL() << "no test database: run through scripts/test";                            \
            GTEST_SKIP() << "no test database: run through scripts/test";                          \
        }                                                                                          \
    } while (0)

/// Sets cs to the test database's connection string; skips the test when no
/// test server runs, or fails it under CI.
#define OVL_REQUIRE_TEST_DATABASE(cs)                                                              \
    do {                                                                                           \
        cs = ::ovl::test::TestConnectionString();                                                  \
        OVL_REQUIRE_FOUND_TEST_SERVER(!cs.empty());                                                \
    } while (0)

/// Sets server (a TestServer) to the test server; skips the test when none
/// runs, or fails it under CI.
#define OVL_REQUIRE_TEST_SERVER(server)                                                            \
    do {                                                                                           \
        const std::optional<::ovl::test::TestServer> found = ::ovl::test::FindTestServer();        \
        OVL_REQUIRE_FOUND_TEST_SERVER(found);                                                      \
        server = *found;                                                                           \
    } while (0)
