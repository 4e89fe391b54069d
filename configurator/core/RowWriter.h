#pragma once
// The writer of one row of the model tables: typed column values become an
// INSERT or an UPDATE, run on the caller's connection.

#include "platform/db/ConnectionString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

class TADOConnection;
class TADOQuery;

/// Serves one row: create, add the column values, `Exec` once.
class TObjModifyQuery {
public:
    /// A writer for the row `aID` (below 1: a new row) of `aTableName`, whose
    /// id column is `aIDFieldName`. The connection is not owned.
    TObjModifyQuery(TADOConnection& connection, int aID, std::string aIDFieldName,
                    std::string aTableName);
    ~TObjModifyQuery();
    TObjModifyQuery(const TObjModifyQuery&) = delete;
    TObjModifyQuery& operator=(const TObjModifyQuery&) = delete;

    /// The value text as given (ready SQL).
    void AddAttribute(std::string name, std::string value);
    /// "NULL" for an empty string, else the text in apostrophes, each doubled.
    void AddStrAttribute(std::string name, std::string_view value);
    /// Decimal integer.
    void AddIntAttribute(std::string name, int64_t value);
    /// "NULL" for 0 or less, else the decimal integer.
    void AddFKAttribute(std::string name, int64_t value);
    /// "true" or "false".
    void AddBoolAttribute(std::string name, bool value);
    /// General number format, 15 significant digits, decimal point.
    void AddFloatAttribute(std::string name, double value);
    /// "NULL" for 0 or less, else the SQL date-time literal.
    void AddDateTimeAttribute(std::string name, double value);
    /// A BLOB column: the bytes are copied and written by a second statement.
    void AddBlobAttribute(std::string name, std::vector<uint8_t> data);

    /// Removes the first entry named exactly `name`; no match changes nothing.
    void DeleteAttribute(std::string_view name);
    /// Value text of the first entry named `name`; empty when none.
    std::string GetAttribute(std::string_view name) const;
    bool HasAttribute(std::string_view name) const;
    /// All names, or all value texts, in entry order joined by ";".
    std::string GetAttributeNames() const;
    std::string GetAttributeValues() const;

    /// Writes the row and returns its id. The row is new when `ForcedNewObj`
    /// is set, the id is below 1, or no row has that id. A new row's id is
    /// `ID` when forced; with `UseIdentity` the id the server gave the row;
    /// else `ID`. Raises EDatabaseError on any failure, BLOB writes included.
    int Exec(bool ForcedNewObj, bool UseIdentity);

    /// The main statement for a new or an existing row in the given dialect;
    /// `returnId` asks the insert to report the new id.
    std::string StatementText(bool newRow, TSqlDialect dialect, bool returnId) const;

private:
    struct TEntry {
        std::string Name;
        std::string Value;
        std::unique_ptr<std::vector<uint8_t>> MS; ///< BLOB bytes, null otherwise
    };

    bool RowExists() const;
    void WriteBlobs(int id);

    TADOConnection* FConnection;
    std::unique_ptr<TADOQuery> ObjectModifyQuery;
    int ID;
    std::string TableName;
    std::string IDFieldName;
    std::vector<TEntry> Attributes;
};

/// The id the next insert into `tableName` will get: the larger of the
/// server's identity counter plus its increment and the largest id plus one.
int GetNewRowID(TADOConnection& connection, const std::string& tableName,
                const std::string& idFieldName);

/// SQL literal of a date-time, "'2010-9-7 14:5:3'" (no leading zeros, no ms).
std::string DateTimeToSQL(double value);

} // namespace ovl
