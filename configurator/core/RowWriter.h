#pragma once
// The writer of one row of the model tables: typed column values become an
// INSERT or an UPDATE, run on the caller's connection.

#include "platform/db/ConnectionString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovl {

class TADOConnection;
class TADOQuery;

/// Serves one row: create, add the column values, `Exec` once.
class TObjModifyQuery {
public:
    /// A writer for the row `aID` (below 1: a new row) of `aTableName`, whose
    /// id column is `aIDFieldName`. The connection is not owned.
    TObjModifyQuery(TADOConnection& Connection, int aID, std::string aIDFieldName,
                    std::string aTableName);
    ~TObjModifyQuery();
    TObjModifyQuery(const TObjModifyQuery&) = delete;
    TObjModifyQuery& operator=(const TObjModifyQuery&) = delete;

    /// The value text as given (ready SQL).
    void AddAttribute(std::string Name, std::string Value);
    /// "NULL" for an empty string, else the text in apostrophes, each doubled.
    void AddStrAttribute(std::string Name, std::string_view Value);
    /// Decimal integer.
    void AddIntAttribute(std::string Name, int64_t Value);
    /// "NULL" for 0 or less, else the decimal integer.
    void AddFKAttribute(std::string Name, int64_t Value);
    /// "true" or "false".
    void AddBoolAttribute(std::string Name, bool Value);
    /// General number format, 15 significant digits, decimal point.
    void AddFloatAttribute(std::string Name, double Value);
    /// "NULL" for 0 or less, else the SQL date-time literal.
    void AddDateTimeAttribute(std::string Name, double Value);
    /// A BLOB column: the bytes are copied and written by a second statement.
    void AddBlobAttribute(std::string Name, std::vector<uint8_t> bytes);

    /// Removes the first entry named exactly `Name`; no match changes nothing.
    void DeleteAttribute(std::string_view Name);
    /// Value text of the first entry named `Name`; empty when none.
    std::string GetAttribute(std::string_view Name) const;
    bool HasAttribute(std::string_view Name) const;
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
    /// The query that tells whether the row exists.
    std::string ExistsStatementText() const;
    /// The statement of the BLOB pass for the row `id` and the names of its
    /// parameters in entry order ("BlobAttrib" + the entry's index among all
    /// entries); no text when no entry is a BLOB.
    std::pair<std::string, std::vector<std::string>> BlobStatementText(int id) const;

private:
    struct TEntry {
        std::string Name;
        std::string Value;                          ///< ready SQL; empty for a BLOB
        std::unique_ptr<std::vector<uint8_t>> Blob; ///< BLOB bytes, null otherwise
    };

    bool RowExists() const;
    void WriteBlobs(int id);

    TADOConnection* FConnection;
    std::unique_ptr<TADOQuery> FObjectModifyQuery;
    int FID;
    std::string FTableName;
    std::string FIDFieldName;
    std::vector<TEntry> FAttributes;
};

/// The id the next insert into `TableName` will get: the larger of the
/// server's identity counter plus its increment and the largest id plus one.
/// Raises EDatabaseError when the server gives no counter.
int GetNewRowID(TADOConnection& Connection, const std::string& TableName,
                const std::string& IDFieldName);

/// The two queries of GetNewRowID in a dialect: the counter ("seqval") and
/// the largest id ("max_value").
std::pair<std::string, std::string> NewRowIDStatements(TSqlDialect dialect,
                                                       const std::string& TableName,
                                                       const std::string& IDFieldName);

/// SQL literal of a date-time, "'2010-9-7 14:5:3'" (no leading zeros, no ms).
std::string DateTimeToSQL(double Value);

} // namespace ovl
