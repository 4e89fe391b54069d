#pragma once
// The table engine's session: its aliases (a Qt SQL driver and parameters,
// kept in the user's registry hive), its drivers and the databases opened
// in it.

#include "platform/rtl/Component.h"

#include <string>
#include <vector>

namespace ovl {

class TDatabase;

/// A session. Each gets a name of its own ("Session_1", "Session_2"...);
/// databases join it by name, which is unique within it. Aliases are shared
/// by every session of the user.
class TSession : public TComponent {
public:
    explicit TSession(TComponent* AOwner = nullptr);
    ~TSession() override;

    const std::string& SessionName() const { return FSessionName; }
    void SetSessionName(std::string value) { FSessionName = std::move(value); }

    // --- Aliases -------------------------------------------------------------

    /// The alias names, sorted.
    std::vector<std::string> GetAliasNames() const;
    bool IsAlias(const std::string& name) const;
    /// Raises EDatabaseError naming an unknown alias.
    std::string GetAliasDriverName(const std::string& name) const;
    /// The parameters of an alias as "NAME=value" lines; raises as above.
    std::vector<std::string> GetAliasParams(const std::string& name) const;
    /// Adds (or replaces) an alias of a driver (a Qt SQL driver name, or
    /// "STANDARD" for a folder of local tables) with "NAME=value" lines.
    void AddAlias(const std::string& name, const std::string& driver,
                  const std::vector<std::string>& params);
    void DeleteAlias(const std::string& name);

    /// The drivers an alias may name: Qt's SQL drivers and "STANDARD".
    std::vector<std::string> GetDriverNames() const;

    // --- Databases -------------------------------------------------------------

    /// The database of a name (without regard to case); nullptr when none.
    TDatabase* FindDatabase(const std::string& databaseName) const;
    /// The database of a name, or a new one (owned by the session) over the
    /// alias of that name; opened. Raises EDatabaseError.
    TDatabase& OpenDatabase(const std::string& databaseName);
    int DatabaseCount() const { return int(FDatabases.size()); }
    /// The tables of a database (opened by OpenDatabase), sorted.
    std::vector<std::string> GetTableNames(const std::string& databaseName, bool systemTables);
    /// The procedures of a database, sorted.
    std::vector<std::string> GetStoredProcNames(const std::string& databaseName,
                                                bool systemProcedures);

    /// Called by TDatabase as it joins and leaves.
    void AddDatabase(TDatabase* database);
    void RemoveDatabase(TDatabase* database);

private:
    std::string FSessionName;
    std::vector<TDatabase*> FDatabases; ///< not owned (those it made it owns as components)
};

} // namespace ovl
