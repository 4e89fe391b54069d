/*
 * Turns an OLE DB connection string into the settings Qt's SQL drivers take.
 * DriverParamsFromConnectionString parses the text into name and value pairs, picks a branch by
 * the "Provider" value and fills TDriverParams from the pairs that branch reads. The QODBC
 * branches carry a whole ODBC string in DatabaseName, either put together here or taken from the
 * extended properties. Parse is used a second time on that nested string, to learn whether its
 * driver is an SQLite one. Bad input is raised as EDatabaseError, except in that second parse,
 * where it only means "no SQLite file".
 */
#include "platform/db/ConnectionString.h"

#include "platform/db/DatabaseError.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace ovl {

namespace {

const char* const SNoProvider = "В строке подключения не указан тип сервера (Provider).";
const char* const SUnknownProvider = "Неизвестный тип сервера \"";
const char* const SNoOracle =
    "Подключение к серверу Oracle недоступно: драйвер Oracle не установлен.";
const char* const SUnterminatedQuote = "Незакрытая кавычка в строке подключения.";
const char* const SNoIntegratedSecurity =
    "Проверка подлинности Windows здесь недоступна: укажите имя пользователя и пароль.";

bool SameName(std::string_view a, std::string_view b)
{
    return SameText(a, b);
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Braces protect ';' and '=' inside ODBC attribute values; '}' is doubled.
std::string OdbcValue(const std::string& v)
{
    // A value with none of these characters goes out as it is; "a}b" becomes "{a}}b}".
    if (v.find_first_of(";{}= ") == std::string::npos)
        return v;
    std::string out = "{";
    for (char c : v) {
        out += c;
        if (c == '}')
            out += '}';
    }
    return out + "}";
}

// "host", "host,port", "host:port", "(local)"; a named instance stays in the host.
void SplitServer(std::string_view server, std::string& host, int& port, char separator)
{
    // Until a port is recognised the whole text is the host and the port is unset, so "db:54x"
    // stays whole with port -1.
    host.assign(server);
    port = -1;
    auto pos = server.rfind(separator);
    if (pos != std::string_view::npos) {
        int p = 0;
        auto tail = server.substr(pos + 1);
        // The tail counts as a port only if all of it reads as a positive number that fits an int:
        // "srv,1433" split at ',' gives "srv" and 1433.
        auto [end, ec] = std::from_chars(tail.data(), tail.data() + tail.size(), p);
        if (ec == std::errc() && end == tail.data() + tail.size() && p > 0) {
            host.assign(server.substr(0, pos));
            port = p;
        }
    }
    // Done after the split, so "(local),1433" also becomes localhost with port 1433.
    if (SameName(host, "(local)") || host == ".")
        host = "localhost";
}

// The "Database" file of an ODBC string whose driver is an SQLite one;
// empty for any other string.
std::string SqliteFileOfOdbcString(const std::string& odbc)
{
    try {
        const auto pairs = TOleDbConnectionString::Parse(odbc);
        std::string driver = pairs.Value("DRIVER");
        // Lower case lets the search below find "{SQLite3 ODBC Driver}" too. The cast is needed
        // because tolower does not accept negative char values.
        for (char& c : driver)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (driver.find("sqlite") == std::string::npos)
            return {};
        return pairs.Value("Database");
    } catch (const EDatabaseError&) {
        return {}; // not for this mapping to judge: the ODBC driver says what is wrong
    }
}

} // namespace

std::string QuotedConnectionValue(std::string_view value)
{
    std::string out = "\"";
    for (char c : value) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

TOleDbConnectionString TOleDbConnectionString::Parse(std::string_view text)
{
    TOleDbConnectionString result;
    size_t i = 0;
    while (i < text.size()) {
        size_t eq = text.find('=', i);
        size_t semi = text.find(';', i);
        // In "A;B=1" the ';' at 1 comes before the '=' at 3, so "A" is a segment of its own and
        // must not become part of the next name.
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            // A segment without '=': only blanks are tolerated.
            size_t end = semi == std::string_view::npos ? text.size() : semi;
            // A segment with text is kept as a name with an empty value: Has finds it, while Value
            // gives the same result as for an absent name.
            auto name = Trim(text.substr(i, end - i));
            if (!name.empty())
                result.FParams.push_back({std::string(name), {}});
            i = end + 1;
            continue;
        }
        TConnectionParam param;
        // Only the first '=' separates name from value, so "Extended Properties=DSN=x" gives the
        // value "DSN=x".
        param.Name = std::string(Trim(text.substr(i, eq - i)));
        size_t j = eq + 1;
        while (j < text.size() && (text[j] == ' ' || text[j] == '\t'))
            ++j;
        if (j < text.size() && (text[j] == '"' || text[j] == '\'')) {
            const char quote = text[j++];
            bool closed = false;
            while (j < text.size()) {
                // A doubled quote adds one quote and reading goes on; a single one ends the value.
                // The text "a""b" with its outer quotes reads as a"b.
                if (text[j] == quote) {
                    if (j + 1 < text.size() && text[j + 1] == quote) {
                        param.Value += quote;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                param.Value += text[j++];
            }
            if (!closed)
                throw EDatabaseError(SUnterminatedQuote);
            // Whatever stands between the closing quote and the next ';' is skipped.
            size_t end = text.find(';', j);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else {
            size_t end = text.find(';', j);
            if (end == std::string_view::npos)
                end = text.size();
            param.Value = std::string(Trim(text.substr(j, end - j)));
            i = end + 1;
        }
        // A pair with a blank name, such as "=x", is dropped.
        if (!param.Name.empty())
            result.FParams.push_back(std::move(param));
    }
    return result;
}

std::string TOleDbConnectionString::Value(std::string_view name) const
{
    // Searched from the end: "Password=a;Password=b" gives "b".
    for (auto it = FParams.rbegin(); it != FParams.rend(); ++it)
        if (SameName(it->Name, name))
            return it->Value;
    return {};
}

bool TOleDbConnectionString::Has(std::string_view name) const
{
    return std::any_of(FParams.begin(), FParams.end(),
                       [&](const TConnectionParam& p) { return SameName(p.Name, name); });
}

TDriverParams DriverParamsFromConnectionString(std::string_view connectionString)
{
    const auto cs = TOleDbConnectionString::Parse(connectionString);
    const std::string provider = cs.Value("Provider");
    TDriverParams params;
    if (provider.empty())
        throw EDatabaseError(SNoProvider);

    if (SameName(provider, "PostgreSQL.1") || SameName(provider, "PostgreSQL")) {
        params.Driver = "QPSQL";
        params.Dialect = sdPostgreSQL;
        // A socket folder is a path and keeps its colons.
        const std::string source = cs.Value("Data Source");
        if (!source.empty() && source.front() == '/')
            params.HostName = source;
        else
            SplitServer(source, params.HostName, params.Port, ':');
        // "Initial Catalog" counts only when "Location" is absent or empty.
        params.DatabaseName = cs.Value("Location");
        if (params.DatabaseName.empty())
            params.DatabaseName = cs.Value("Initial Catalog");
        params.UserName = cs.Value("User ID");
        params.Password = cs.Value("Password");
        return params;
    }
    if (SameName(provider, "SQLOLEDB.1") || SameName(provider, "SQLOLEDB")) {
        // Just "SSPI" and "true" are refused; with another value the mapping goes on with the user
        // name and password.
        std::string sspi = cs.Value("Integrated Security");
        if (SameName(sspi, "SSPI") || SameName(sspi, "true"))
            throw EDatabaseError(SNoIntegratedSecurity);
        params.Driver = "QODBC";
        params.Dialect = sdSqlServer;
        std::string host;
        int port = -1;
        SplitServer(cs.Value("Data Source"), host, port, ',');
        params.HostName = host;
        params.Port = port;
        params.UserName = cs.Value("User ID");
        params.Password = cs.Value("Password");
        // "srv,1433" with the catalog "My Db" gives
        // "DRIVER={FreeTDS};SERVER=srv;PORT=1433;DATABASE={My Db}" and the fixed tail. User name
        // and password stay out of this string and travel in their own fields.
        std::string odbc = "DRIVER={FreeTDS};SERVER=" + OdbcValue(host);
        if (port > 0)
            odbc += ";PORT=" + std::to_string(port);
        odbc += ";DATABASE=" + OdbcValue(cs.Value("Initial Catalog"));
        odbc += ";TDS_Version=7.4;ClientCharset=UTF-8";
        params.DatabaseName = odbc;
        return params;
    }
    if (SameName(provider, "MSDASQL.1") || SameName(provider, "MSDASQL")) {
        params.Driver = "QODBC";
        params.Dialect = sdOdbc;
        std::string odbc = cs.Value("Extended Properties");
        // The extended properties win over a DSN when both are given.
        if (odbc.empty() && cs.Has("DSN"))
            odbc = "DSN=" + OdbcValue(cs.Value("DSN"));
        params.DatabaseName = odbc;
        params.UserName = cs.Value("User ID");
        params.Password = cs.Value("Password");
        // No SQLite ODBC driver is installed here: Qt's own driver opens the file.
        if (const std::string file = SqliteFileOfOdbcString(odbc); !file.empty()) {
            // Just the driver and the file change here: the dialect stays sdOdbc, and the user
            // name and password stay set.
            params.Driver = "QSQLITE";
            params.DatabaseName = file;
        }
        return params;
    }
    if (SameName(provider, "MSDAORA.1") || SameName(provider, "OraOLEDB.Oracle.1") ||
        SameName(provider, "MSDAORA") || SameName(provider, "OraOLEDB.Oracle"))
        throw EDatabaseError(SNoOracle);
    throw EDatabaseError(std::string(SUnknownProvider) + provider + "\".");
}

} // namespace ovl
