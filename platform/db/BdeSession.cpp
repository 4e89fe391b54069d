/*
 * Finds or creates databases by name and stores aliases as registry keys. OpenDatabase joins the
 * two halves: it searches the session's list first and falls back to an alias of the same name,
 * from which the new database later reads its driver and parameters. The list holds plain
 * pointers, which databases enter and leave through their own SetSession and destructor.
 */
#include "platform/db/BdeSession.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/db/BdeDatabase.h"
#include "platform/qt/QtString.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"

#include <QSqlDatabase>
#include <QStringList>

#include <algorithm>
#include <atomic>

namespace ovl {

namespace {

const char* const SAliasesKey = "Software\\Ostravelin\\Database Engine\\Aliases";
const char* const SDriverValue = "Driver";
const char* const SNoAlias = "Псевдоним «%s» не найден";
const char* const SAliasName = "Неверное имя псевдонима «%s»";
const char* const SAliasNotWritten = "Псевдоним «%s» не записан: реестр недоступен для записи";

// Each alias is a subkey of its own; callers must have ruled out empty names and backslashes.
std::string AliasKey(const std::string& name)
{
    return std::string(SAliasesKey) + "\\" + name;
}

std::string NewSessionName()
{
    // The process's, not a program's: a session's name is never handed out
    // twice in the process, whichever program made the session.
    static std::atomic<unsigned> counter{0};
    // The atomic increment gives sessions made on different threads different numbers.
    return "Session_" + std::to_string(++counter);
}

} // namespace

TSession::TSession(TComponent* AOwner) : TComponent(AOwner), FSessionName(NewSessionName()) {}

TSession::~TSession()
{
    // Walks a copy, because SetSession(nullptr) calls RemoveDatabase, which erases from FDatabases
    // during the loop. It also clears each database's session pointer before the base destructor
    // runs, so a database destroyed later does not call back into this session.
    for (TDatabase* database : std::vector<TDatabase*>(FDatabases))
        database->SetSession(nullptr);
}

std::vector<std::string> TSession::GetAliasNames() const
{
    TRegistry registry;
    // A key that cannot be opened counts as no aliases, not as an error.
    if (!registry.OpenKeyReadOnly(SAliasesKey))
        return {};
    std::vector<std::string> names = registry.GetKeyNames();
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
    return names;
}

bool TSession::IsAlias(const std::string& name) const
{
    // An empty name would point at the key that holds the aliases, and a backslash at a key deeper
    // down.
    if (name.empty() || name.find('\\') != std::string::npos)
        return false;
    TRegistry registry;
    return registry.KeyExists(AliasKey(name));
}

std::string TSession::GetAliasDriverName(const std::string& name) const
{
    TRegistry registry;
    if (!IsAlias(name) || !registry.OpenKeyReadOnly(AliasKey(name)))
        throw EDatabaseError(Format(SNoAlias, name));
    return registry.ReadString(SDriverValue);
}

std::vector<std::string> TSession::GetAliasParams(const std::string& name) const
{
    TRegistry registry;
    if (!IsAlias(name) || !registry.OpenKeyReadOnly(AliasKey(name)))
        throw EDatabaseError(Format(SNoAlias, name));
    std::vector<std::string> params;
    // The driver shares the key with the parameters and is left out: "Driver" = "QPSQL" and "PORT"
    // = "5432" give the single line "PORT=5432".
    for (const std::string& value : registry.GetValueNames())
        if (!SameText(value, SDriverValue))
            params.push_back(value + "=" + registry.ReadString(value));
    return params;
}

void TSession::AddAlias(const std::string& name, const std::string& driver,
                        const std::vector<std::string>& params)
{
    // Must come before DeleteKey, which with an empty name would be aimed at the parent key of all
    // aliases.
    if (name.empty() || name.find('\\') != std::string::npos)
        throw EDatabaseError(Format(SAliasName, name));
    TRegistry registry;
    // Removes the old key first, so parameters missing from the new list do not survive a
    // replacement.
    registry.DeleteKey(AliasKey(name));
    if (!registry.OpenKey(AliasKey(name), true))
        throw EDatabaseError(Format(SAliasNotWritten, name));
    registry.WriteString(SDriverValue, driver);
    for (const std::string& line : params) {
        // Splits at the first "=", so a value may contain more: "DATABASE NAME=DSN=x" stores
        // "DSN=x". Lines with no "=" or nothing before it are skipped.
        const size_t equal = line.find('=');
        if (equal != std::string::npos && equal > 0)
            registry.WriteString(line.substr(0, equal), line.substr(equal + 1));
    }
}

void TSession::DeleteAlias(const std::string& name)
{
    if (!IsAlias(name))
        throw EDatabaseError(Format(SNoAlias, name));
    TRegistry registry;
    registry.DeleteKey(AliasKey(name));
}

std::vector<std::string> TSession::GetDriverNames() const
{
    std::vector<std::string> names;
    for (const QString& driver : QSqlDatabase::drivers())
        names.push_back(FromQString(driver));
    // Qt does not list this one; added before the sort, it lands in its place.
    names.push_back(SStandardDriver);
    std::sort(names.begin(), names.end());
    return names;
}

TDatabase* TSession::FindDatabase(const std::string& databaseName) const
{
    for (TDatabase* database : FDatabases)
        if (AnsiSameText(database->DatabaseName(), databaseName))
            return database;
    return nullptr;
}

TDatabase& TSession::OpenDatabase(const std::string& databaseName)
{
    TDatabase* database = FindDatabase(databaseName);
    if (!database) {
        if (!IsAlias(databaseName))
            throw EDatabaseError(Format(SNoAlias, databaseName));
        // Until release, an exception from a setter destroys the new database, whose destructor
        // takes it off the list again.
        auto made = std::make_unique<TDatabase>(this);
        // Joins while still unnamed, which SetSession accepts; the name is then checked against
        // the session.
        made->SetSession(this);
        made->SetDatabaseName(databaseName);
        made->SetAliasName(databaseName);
        database = made.release(); // the session owns it as a component
    }
    // A new database stays in the session if this fails, so the next call finds it by name and
    // tries again.
    database->Open();
    return *database;
}

std::vector<std::string> TSession::GetTableNames(const std::string& databaseName, bool systemTables)
{
    return OpenDatabase(databaseName).GetTableNames(systemTables);
}

std::vector<std::string> TSession::GetStoredProcNames(const std::string& databaseName,
                                                      bool systemProcedures)
{
    return OpenDatabase(databaseName).GetProcedureNames(systemProcedures);
}

void TSession::AddDatabase(TDatabase* database)
{
    // Joining twice keeps one entry, so DatabaseCount stays right.
    if (database && std::find(FDatabases.begin(), FDatabases.end(), database) == FDatabases.end())
        FDatabases.push_back(database);
}

void TSession::RemoveDatabase(TDatabase* database)
{
    // Does nothing for a database that is not in the list.
    FDatabases.erase(std::remove(FDatabases.begin(), FDatabases.end(), database), FDatabases.end());
}

} // namespace ovl
