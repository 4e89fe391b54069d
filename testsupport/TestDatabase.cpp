#include "testsupport/TestDatabase.h"

#include <cctype>
#include <cerrno>

namespace ovl::test {

std::string TestConnectionString(const std::string& database)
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

std::string TestOdbcConnectionString()
{
    const char* host = std::getenv("OVL_TEST_PGHOST");
    const char* user = std::getenv("OVL_TEST_PGUSER");
    const char* db = std::getenv("OVL_TEST_PGDATABASE");
    if (!host || !user || !db)
        return {};
    return std::string("Provider=MSDASQL.1;Extended Properties=\"Driver={PostgreSQL "
                       "Unicode};Servername=") +
           host + ";Database=" + db + ";Username=" + user + "\"";
}

std::string OwnTestDatabase()
{
    std::string name = "ovl_";
    for (const char* p = program_invocation_short_name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? char(std::tolower(*p)) : '_';
    return name;
}

} // namespace ovl::test
