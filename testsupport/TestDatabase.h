#pragma once
// The private PostgreSQL cluster that scripts/test starts for a run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ovl::test {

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

/// Skips the test when no test server runs, or fails it under CI.
#define OVL_REQUIRE_TEST_DATABASE(cs)                                                              \
    do {                                                                                           \
        cs = ::ovl::test::TestConnectionString();                                                  \
        if (cs.empty()) {                                                                          \
            if (std::getenv("CI"))                                                                 \
                FAIL() << "no test database: run through scripts/test";                            \
            GTEST_SKIP() << "no test database: run through scripts/test";                          \
        }                                                                                          \
    } while (0)
