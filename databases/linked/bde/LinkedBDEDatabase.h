#pragma once
// A linked database of the BDE kind: a platform database in a session of
// its own, reached through an alias, a driver or a folder of local tables.

#include "databases/linked/LinkedDatabase.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TDatabase;
class TLinkedBDEDatabaseClass;
class TSession;
class TStrings;
class TStringList;

/// The caption rule of item names: a name mixing characters that equal
/// their upper case with ones that do not stays; any other becomes its
/// first character in upper case and the rest in lower case.
std::string BDEItemCaption(const std::string& Name);
/// The item name of a table TableName: the text after its first "." on an
/// SQL server (SQLBased), before it otherwise, then the caption rule.
std::string BDETableItemName(const std::string& TableName, bool SQLBased);
/// The item name of a procedure: the text after its first ".", then the
/// caption rule.
std::string BDEProcedureItemName(const std::string& ProcedureName);

/// The BDE engine's database. Its connection is the platform database,
/// which keeps every setting; none is duplicated here.
class TLinkedBDEDatabase : public TLinkedDatabase {
public:
    /// A database with a session of its own and a platform database named
    /// "_BDE_DATABASE_NO_<n>_" by the class's numbering.
    TLinkedBDEDatabase(const TLinkedBDEDatabaseClass& Class, TDatabaseInterface& Interface);
    ~TLinkedBDEDatabase() override;

    /// The platform database (owned through the base's connection).
    TDatabase& Database() const { return *FDatabase; }
    /// The session of this database alone.
    TSession& Session() const { return *FSession; }

    const std::string& AliasName() const;
    /// Acts only on a different value: see Reconnecting.
    void SetAliasName(const std::string& Value);
    const std::string& DriverName() const;
    void SetDriverName(const std::string& Value);
    /// The "PATH" parameter.
    std::string Directory() const;
    /// On a different value also renames the platform database after it.
    void SetDirectory(const std::string& Value);
    /// The parameter lines ("NAME=value").
    const TStringList& Params() const;
    void SetParams(const TStrings& Value);
    /// The lines joined by ";".
    std::string AllParams() const;
    /// Splits Value at the ";" outside double quotes.
    void SetAllParams(const std::string& Value);

    /// The tables of the database (system tables too with IncludeSysTables),
    /// sorted; any error gives an empty list.
    std::vector<std::string> GetTableNames(bool IncludeSysTables);
    /// Connects (raising when it cannot), then the procedures, sorted; a
    /// failing listing gives none.
    std::vector<std::string> GetStoredProcNames(bool IncludeSysProces);
    /// True when the database is reached through an SQL driver, not a
    /// folder of local tables.
    bool SQLBased() const;

    /// Lets the user choose tables and procedures and adds an item per name
    /// under ParentFolder with default browser items. Failures are shown,
    /// never raised; items made before one stay. True when a name was
    /// chosen.
    bool InsertItems(TLinkedDatabaseFolder& ParentFolder) override;

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    /// The base rows, then "BDE" and, for a non-empty list, "Параметры".
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

protected:
    /// Puts the database's name in place of the platform database's.
    void AdjustConnectError(std::string& Error) override;

private:
    /// Closes the datasets and disconnects, runs Change, and reconnects and
    /// reopens them when the database was connected.
    void Reconnecting(const std::function<void()>& Change);
    /// The platform's login event.
    void DatabaseLogin(std::string& UserName, std::string& Password);
    /// Adds the items of the names chosen on group GroupIndex.
    void InsertChosen(TLinkedDatabaseFolder& ParentFolder, int GroupIndex,
                      const std::vector<std::string>& Names);

    const TLinkedBDEDatabaseClass* FBDEClass;
    /// Owned and freed with this database: no process-wide list of sessions
    /// here to free it at the end, and nothing else uses it.
    std::unique_ptr<TSession> FSession;
    TDatabase* FDatabase; ///< the base's connection
};

} // namespace ovl
