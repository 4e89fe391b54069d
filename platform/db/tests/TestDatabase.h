#pragma once
// The private PostgreSQL cluster that scripts/test starts for a run.

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace ovl::testing {

/// OLE DB connection string of the test database (or of `database` on the
/// same server), or empty when no server was started (a hand-run test binary);
/// under CI a missing server is a failure.
inline std::string TestConnectionString(const std::string& database = {})
{
    const char* host = std::getenv("OVL_TEST_PGHOST");
    const char* user = std::getenv("OVL_TEST_PGUSER");
    const char* db = std::getenv("OVL_TEST_PGDATABASE");
    if (!host || !user || !db)
        return {};
    return std::string("Provider=PostgreSQL.1;Password=\"\";User ID=") + user +
           ";Data Source=" + host + ";Location=" + (database.empty() ? db : database) +
           ";Extended properties=\"\"";
}

/// A database of its own for one test binary, so binaries that ctest runs at
/// once never meet: named after the program, created on first use.
inline std::string OwnTestDatabase()
{
    std::string name = "ovl_";
    for (const char* p = program_invocation_short_name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? char(std::tolower(*p)) : '_';
    return name;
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
