#pragma once
// The private PostgreSQL cluster that scripts/test starts for a run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ovl::testing {

/// OLE DB connection string of the test database, or empty when no server was
/// started (a hand-run test binary); under CI a missing server is a failure.
inline std::string TestConnectionString()
{
    const char* host = std::getenv("OVL_TEST_PGHOST");
    const char* user = std::getenv("OVL_TEST_PGUSER");
    const char* db = std::getenv("OVL_TEST_PGDATABASE");
    if (!host || !user || !db)
        return {};
    return std::string("Provider=PostgreSQL.1;Password=\"\";User ID=") + user +
           ";Data Source=" + host + ";Location=" + db + ";Extended properties=\"\"";
}

} // namespace ovl::testing

/// Skips the test when no test server runs, or fails it under CI.
#define OVL_REQUIRE_TEST_DATABASE(cs)                                                              \
    do {                                                                                           \
        cs = ::ovl::testing::TestConnectionString();                                               \
        if (cs.empty()) {                                                                          \
            if (std::getenv("CI"))                                                                 \
                FAIL() << "no test database: run through scripts/test";                            \
            GTEST_SKIP() << "no test database: run through scripts/test";                          \
        }                                                                                          \
    } while (0)
