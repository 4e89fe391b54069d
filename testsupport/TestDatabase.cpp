/*
 * Turns three environment variables into connection settings for the tests. FindTestServer reads
 * them, and the connection strings built from its answer are empty when it finds no server, which
 * the header's macros turn into a skip or a failure. OwnTestDatabase forms a name and contacts no
 * server.
 */
#include "testsupport/TestDatabase.h"

#include <cctype>
#include <cerrno>

namespace ovl::test {

std::optional<TestServer> FindTestServer()
{
    const char* host = std::getenv("OVL_TEST_PGHOST");
    const char* user = std::getenv("OVL_TEST_PGUSER");
    const char* db = std::getenv("OVL_TEST_PGDATABASE");
    // A variable that is set but empty counts as present.
    if (!host || !user || !db)
        return std::nullopt;
    return TestServer{host, user, db};
}

std::vector<std::string> QpsqlAliasParams(const TestServer& server)
{
    return {"SERVER NAME=" + server.Host, "DATABASE NAME=" + server.Database,
            "USER NAME=" + server.User};
}

std::string TestConnectionString(const std::string& database)
{
    const std::optional<TestServer> server = FindTestServer();
    if (!server)
        return {};
    return "Provider=PostgreSQL.1;Password=\"\";User ID=" + server->User +
           ";Data Source=" + server->Host +
           ";Location=" + (database.empty() ? server->Database : database) +
           ";Extended properties=\"\"";
}

std::string TestOdbcConnectionString()
{
    const std::optional<TestServer> server = FindTestServer();
    if (!server)
        return {};
    return "Provider=MSDASQL.1;Extended Properties=\"Driver={PostgreSQL Unicode};Servername=" +
           server->Host + ";Database=" + server->Database + ";Username=" + server->User + "\"";
}

std::string OwnTestDatabase()
{
    std::string name = "ovl_";
    // Foo-Test gives ovl_foo_test, so programs whose names differ just in case or punctuation
    // would share a database.
    for (const char* p = program_invocation_short_name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? char(std::tolower(*p)) : '_';
    return name;
}

} // namespace ovl::test
