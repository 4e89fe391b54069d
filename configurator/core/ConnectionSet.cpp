/*
 * Translates a connection set between separate parameters and one connection string, and keeps the
 * ordered list of sets. ParamsFromConnectionString looks up each parameter by name in the stored
 * string; BuildConnectionString writes them back in a layout chosen by provider. The two
 * directions share names and quoting rules, so a change to one usually needs a matching change to
 * the other. Neither runs by itself when a parameter changes: the caller asks for the rebuild. The
 * list also remembers the applied set by plain pointer, which deletion has to clear.
 */
#include "configurator/core/ConnectionSet.h"

#include "configurator/core/Regex.h"
#include "platform/db/ConnectionString.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>

namespace ovl {

namespace {

// Begins and ends with a semicolon: the Windows login layout appends "Initial Catalog=" directly
// after it, and in the other SQL Server layout it closes the string.
const char* const SSqlServerTail =
    ";Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;";

// Positions of every "name=" in s, ignoring ASCII case.
std::vector<size_t> FindAssignments(std::string_view s, std::string_view name)
{
    std::vector<size_t> found;
    const size_t n = name.size();
    // The bound keeps s[p + n] inside the text. The scan does not stop at quotes, which is how
    // ParadoxNetPath and DefaultDir are found inside the quoted Extended Properties.
    for (size_t p = 0; p + n < s.size(); ++p) {
        if (s[p + n] != '=')
            continue;
        if (SameText(s.substr(p, n), name))
            found.push_back(p);
    }
    return found;
}

// A value that opens with a double quote runs to the matching close, with a
// doubled quote standing for one; the bool tells whether it was quoted.
std::pair<std::string, bool> ReadQuoted(std::string_view s, size_t start)
{
    if (start >= s.size() || s[start] != '"')
        return {{}, false};
    std::string value;
    for (size_t i = start + 1; i < s.size(); ++i) {
        if (s[i] == '"') {
            // A doubled quote adds one and skips its partner, so "a""b" reads as a"b; a quote
            // without a partner closes the value.
            if (i + 1 < s.size() && s[i + 1] == '"') {
                value += '"';
                ++i;
                continue;
            }
            return {value, true};
        }
        value += s[i];
    }
    return {{}, false}; // never closed: read it as the plain form does
}

// Written whole: quoted when it holds a ";" or a '"' that would cut it.
std::string Plain(std::string_view v)
{
    if (v.find_first_of(";\"") == std::string_view::npos)
        return std::string(v);
    return QuotedConnectionValue(v);
}

} // namespace

std::string GetConnectionStringParam(std::string_view s, std::string_view name)
{
    const std::vector<size_t> at = FindAssignments(s, name);
    if (at.empty())
        return {};
    const size_t eq = name.size() + 1; // length of "name="
    // "name="""; anywhere means an empty value.
    for (size_t p : at)
        if (s.substr(p + eq, 3) == "\"\";")
            return {};
    // The last assignment with a ';' somewhere after it, else the last one.
    size_t chosen = at.back();
    bool hasSemicolon = false;
    // In "Password=a;Password=b" the last assignment has no semicolon after it, so the search
    // steps back to the first and the result is a; with a closing semicolon it would be b.
    for (auto it = at.rbegin(); it != at.rend(); ++it)
        if (s.find(';', *it + eq) != std::string_view::npos) {
            chosen = *it;
            hasSemicolon = true;
            break;
        }
    const size_t start = chosen + eq;
    // Tried before the search for a semicolon, so that one inside a quoted value does not cut it.
    // An opening quote still present below was never closed, and is dropped.
    if (auto [value, quoted] = ReadQuoted(s, start); quoted)
        return value;
    size_t from = start;
    if (from < s.size() && s[from] == '"')
        ++from;
    if (!hasSemicolon)
        return std::string(s.substr(from));
    size_t end = s.find(';', from);
    if (end == std::string_view::npos) // the ';' was the opening quote's only byte
        return std::string(s.substr(from));
    size_t stop = end;
    // One quote before the semicolon is dropped, so ab"; reads as ab. For a value that is just an
    // opening quote and a semicolon, from equals end; without the test stop would fall below from
    // and the length would wrap around.
    if (stop > from && s[stop - 1] == '"')
        --stop;
    return std::string(s.substr(from, stop - from));
}

void TADOConnectionSet::ParamsFromConnectionString()
{
    const std::string& s = FConnectionstring;
    FProvider = GetConnectionStringParam(s, "Provider");
    FServerName = GetConnectionStringParam(s, "Data Source");
    if (FServerName.empty())
        FServerName = GetConnectionStringParam(s, "ParadoxNetPath");
    FDBName = GetConnectionStringParam(s, "Initial Catalog");
    // An empty value falls through like a missing one. Location is where the PostgreSQL layout
    // keeps the database.
    if (FDBName.empty())
        FDBName = GetConnectionStringParam(s, "Location");
    if (FDBName.empty())
        FDBName = GetConnectionStringParam(s, "DBQ");
    if (FDBName.empty())
        FDBName = GetConnectionStringParam(s, "DefaultDir");
    FUserName = GetConnectionStringParam(s, "User ID");
    FPassword = GetConnectionStringParam(s, "Password");
    FSavePassword = GetConnectionStringParam(s, "Persist Security Info") == "True";
    // The PostgreSQL layout has no "Persist Security Info": a stored password
    // is what says it was remembered.
    if (FProvider == SProviderPostgreSQL && !FPassword.empty())
        FSavePassword = true;
    // \x22 is a double quote, so SSPI is recognized both bare and quoted.
    FNTAuthorization = RegexIsMatch("Integrated Security=\\x22?SSPI\\x22?", s);
}

void TADOConnectionSet::ConnectionStringFromParams()
{
    FConnectionstring = BuildConnectionString(false);
}

std::string TADOConnectionSet::RuntimeConnectionString() const
{
    return BuildConnectionString(true);
}

std::string TADOConnectionSet::BuildConnectionString(bool runtime) const
{
    std::string s = FProvider.empty() ? std::string() : "Provider=" + FProvider;
    // The stored string holds the password only when it is to be remembered. The runtime string
    // also takes one that is not, while Persist Security Info, where written, still says False.
    const bool withPassword = FSavePassword || (runtime && !FPassword.empty());
    if (FProvider == SProviderSqlServer) {
        // A Windows login writes neither user name nor password, so parsing this string back
        // leaves both empty.
        if (FNTAuthorization) {
            s += ";Data Source=" + Plain(FServerName) + SSqlServerTail +
                 "Initial Catalog=" + Plain(FDBName) + ";Integrated Security=SSPI";
        } else {
            if (withPassword)
                s += ";Password=" + QuotedConnectionValue(FPassword);
            s += FSavePassword ? ";Persist Security Info=True" : ";Persist Security Info=False";
            s += ";User ID=" + Plain(FUserName) + ";Initial Catalog=" + Plain(FDBName) +
                 ";Data Source=" + Plain(FServerName) + SSqlServerTail;
        }
    } else if (FProvider == SProviderPostgreSQL) {
        s += ";Password=" + QuotedConnectionValue(withPassword ? FPassword : std::string()) +
             ";User ID=" + Plain(FUserName) + ";Data Source=" + Plain(FServerName) +
             ";Location=" + Plain(FDBName) + ";Extended properties=\"\"";
    } else if (FProvider == SProviderOracle || FProvider == SProviderOracleOra) {
        s += ";Password=" + QuotedConnectionValue(withPassword ? FPassword : std::string());
        s += ";User ID=" + Plain(FUserName) + ";Data Source=" + Plain(FServerName);
        s += FSavePassword ? ";Persist Security Info=True" : ";Persist Security Info=False";
    } else if (FProvider == SProviderParadox) {
        // The database name is written twice: as DefaultDir inside the quoted properties and as
        // Initial Catalog, which the parser tries first. The server name travels as
        // ParadoxNetPath.
        s += ";Persist Security Info=False;Extended Properties=\"CollatingSequence=ASCII"
             ";DefaultDir=" +
             FDBName +
             ";Driver={Microsoft Paradox Driver (*.db )};DriverId=538;FIL=Paradox 5.X;"
             "MaxBufferSize=2048;MaxScanRows=8;PageTimeout=600;ParadoxNetPath=" +
             FServerName +
             ";ParadoxNetStyle=4.x;ParadoxUserName=admin;SafeTransactions=0;Threads=3;"
             "UID=admin;UserCommitSync=Yes;\";Initial Catalog=" +
             FDBName;
    } else {
        // No layout of its own (no server type chosen yet): what was typed is
        // kept under the common names, so that saving loses none of it.
        auto add = [&s](const char* name, const std::string& value) {
            // The separator is left out only at the start: without a provider, server srv and
            // database shop give "Data Source=srv;Initial Catalog=shop".
            if (!value.empty())
                s += (s.empty() ? "" : ";") + std::string(name) + "=" + value;
        };
        add("Data Source", Plain(FServerName));
        add("Initial Catalog", Plain(FDBName));
        add("User ID", Plain(FUserName));
        if (withPassword && !FPassword.empty())
            add("Password", QuotedConnectionValue(FPassword));
        // An empty value is skipped by add, so an unset flag leaves no entry and reads back as
        // false.
        add("Persist Security Info", FSavePassword ? "True" : "");
        add("Integrated Security", FNTAuthorization ? "SSPI" : "");
    }
    return s;
}

bool SameConnectionParams(const TADOConnectionSet& a, const TADOConnectionSet& b)
{
    // Neither the stored text nor the save-password flag is compared, so strings that order the
    // same parameters differently still match.
    return a.Provider() == b.Provider() && a.ServerName() == b.ServerName() &&
           a.DBName() == b.DBName() && a.UserName() == b.UserName() &&
           a.Password() == b.Password() && a.NTAuthorization() == b.NTAuthorization();
}

TADOConnectionSet& TADOConnectionSets::Connections(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return *FConnections[size_t(index)];
}

TADOConnectionSet& TADOConnectionSets::AddNewConnection()
{
    FConnections.push_back(std::make_unique<TADOConnectionSet>());
    return *FConnections.back();
}

void TADOConnectionSets::DeleteConnection(int index)
{
    TADOConnectionSet& set = Connections(index);
    // Cleared before the erase destroys the set, or the applied pointer would be left dangling.
    if (&set == FCurrentConnetionSet)
        FCurrentConnetionSet = nullptr;
    FConnections.erase(FConnections.begin() + index);
}

void TADOConnectionSets::MoveConnection(int from, int to)
{
    // Called only for their range checks, so a bad index throws before the list is touched. The
    // target is the final position: moving 0 to 2 in A, B, C leaves B, C after the erase and B, C,
    // A after the insert.
    Connections(from);
    Connections(to);
    auto item = std::move(FConnections[size_t(from)]);
    FConnections.erase(FConnections.begin() + from);
    FConnections.insert(FConnections.begin() + to, std::move(item));
}

int TADOConnectionSets::IndexOf(const TADOConnectionSet* set) const
{
    for (size_t i = 0; i < FConnections.size(); ++i)
        if (FConnections[i].get() == set)
            return int(i);
    return -1;
}

} // namespace ovl
