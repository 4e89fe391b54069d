#pragma once
// A linked database of the ADO kind: a platform ADO connection given by an
// OLE DB connection string.

#include "databases/linked/LinkedDatabase.h"

#include <string>
#include <vector>

namespace ovl {

class TADOConnection;
class TLinkedADODatabaseClass;

/// The parts of a connection string between its semicolons, quotes not
/// interpreted: none for a text without ";", else one more than there are
/// semicolons.
std::vector<std::string> ConnectionStringParts(const std::string& ConnectionString);
/// ConnectionString with part Index (as ConnectionStringParts counts) made
/// "<its caption>=Value"; every other part and semicolon stays. An index
/// outside the parts leaves the text as it is.
std::string ReplaceConnectionStringPart(const std::string& ConnectionString, int Index,
                                        const std::string& Value);

/// The ADO engine's database. The platform connection keeps the connection
/// string; nothing is duplicated here.
class TLinkedADODatabase : public TLinkedDatabase {
public:
    TLinkedADODatabase(const TLinkedADODatabaseClass& Class, TDatabaseInterface& Interface);

    /// The platform connection (owned through the base's connection).
    TADOConnection& ADOConnection() const { return *FConnection; }
    const std::string& ConnectionString() const;
    /// Closes the datasets, disconnects, takes Value, then connects and
    /// reopens them; a failed connection goes to the status.
    void SetConnectionString(const std::string& Value);
    /// Sets the connection string with part Index given Value (see
    /// ReplaceConnectionStringPart), disconnected first.
    void SetConnectionStringPart(int Index, const std::string& Value);
    /// Opens the connection-string dialog over the string; what it returns
    /// is set (the old text again when cancelled). Without dialogs nothing
    /// happens.
    void EditConnectionString();

    /// The tables (with system tables too), sorted; raises when the
    /// connection fails.
    std::vector<std::string> GetTableNames(bool SystemTables);
    /// The procedures, sorted; raises when the connection fails.
    std::vector<std::string> GetProcedureNames();

    /// Lets the user choose tables and procedures and adds an item per name
    /// under ParentFolder with default browser items. Failures are shown,
    /// never raised; items made before one stay. True when a name was
    /// chosen.
    bool InsertItems(TLinkedDatabaseFolder& ParentFolder) override;

    /// Loading stores the connection string without connecting: datasets
    /// connect on first use.
    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    /// The base rows, then "Параметры ADO" and, for a non-blank string,
    /// "Параметры" with a row per part.
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

private:
    void InsertChosen(TLinkedDatabaseFolder& ParentFolder, int GroupIndex,
                      const std::vector<std::string>& Names);

    const TLinkedADODatabaseClass* FADOClass;
    TADOConnection* FConnection; ///< the base's connection
};

} // namespace ovl
