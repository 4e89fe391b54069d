/*
 * Writes one table row from a list of column names and values. The Add methods turn each value
 * into SQL text at once, except for BLOB bytes, which are kept aside. Exec then decides between
 * INSERT and UPDATE, runs the statement with a placeholder for each BLOB, and fills the BLOBs with
 * a second, parameterised UPDATE that finds the row by its id. The id comes from the caller, from
 * the server's answer to the INSERT, or, over plain ODBC, from a prediction made before it.
 */
#include "configurator/core/RowWriter.h"

#include "configurator/core/Regex.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"
#include "platform/db/DatabaseError.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>

namespace ovl {

namespace {

const char* const SNoNextval =
    "Внутренняя ошибка: GetNewRowID(%s, %s): Операция nextval не вернула никакого значения";
const char* const SBlobFailed = "Не удалось записать значение BLOB-поля таблицы ";

// The empty binary constant that stands in the main statement until the
// BLOB pass writes the real bytes.
const char* EmptyBlob(TSqlDialect dialect)
{
    return dialect == sdPostgreSQL ? "''::bytea" : "0x0";
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

} // namespace

// Only a pointer to the connection is kept, so the connection must outlive this object. An id
// below 1 means that the row has none yet.
TObjModifyQuery::TObjModifyQuery(TADOConnection& Connection, int aID, std::string aIDFieldName,
                                 std::string aTableName)
    : FConnection(&Connection), FObjectModifyQuery(std::make_unique<TADOQuery>(Connection)),
      FID(aID), FTableName(std::move(aTableName)), FIDFieldName(std::move(aIDFieldName))
{
}

TObjModifyQuery::~TObjModifyQuery() = default;

// `Value` goes into the statement as it is, so it must already be an SQL expression, quoted where
// needed. Names are not checked for duplicates; lookup and deletion take the first match, by exact
// case. The null pointer marks the entry as no BLOB.
void TObjModifyQuery::AddAttribute(std::string Name, std::string Value)
{
    FAttributes.push_back({std::move(Name), std::move(Value), nullptr});
}

// An empty string is stored as NULL, not as ''. Apostrophes are doubled so that they do not end
// the literal: O'Neil becomes 'O''Neil'.
void TObjModifyQuery::AddStrAttribute(std::string Name, std::string_view Value)
{
    if (Value.empty())
        AddAttribute(std::move(Name), "NULL");
    else
        AddAttribute(std::move(Name), "'" + RegexReplaceAll("'", Value, "''") + "'");
}

void TObjModifyQuery::AddIntAttribute(std::string Name, int64_t Value)
{
    AddAttribute(std::move(Name), std::to_string(Value));
}

// Ids start at 1, so zero or less means no reference and becomes NULL, where AddIntAttribute would
// write the number itself.
void TObjModifyQuery::AddFKAttribute(std::string Name, int64_t Value)
{
    AddAttribute(std::move(Name), Value <= 0 ? std::string("NULL") : std::to_string(Value));
}

void TObjModifyQuery::AddBoolAttribute(std::string Name, bool Value)
{
    AddAttribute(std::move(Name), Value ? "true" : "false");
}

void TObjModifyQuery::AddFloatAttribute(std::string Name, double Value)
{
    std::string text = FloatToStrF(Value, ffGeneral, 15, 0, FormatSettingsInvariant());
    // A decimal comma would split the number into two items of the VALUES list.
    std::replace(text.begin(), text.end(), ',', '.');
    AddAttribute(std::move(Name), std::move(text));
}

void TObjModifyQuery::AddDateTimeAttribute(std::string Name, double Value)
{
    AddAttribute(std::move(Name), Value <= 0 ? std::string("NULL") : DateTimeToSQL(Value));
}

// The pointer is set even for an empty vector, so such an attribute still counts as a BLOB and
// goes through the second pass. Its text value stays empty.
void TObjModifyQuery::AddBlobAttribute(std::string Name, std::vector<uint8_t> bytes)
{
    FAttributes.push_back(
        {std::move(Name), std::string(), std::make_unique<std::vector<uint8_t>>(std::move(bytes))});
}

void TObjModifyQuery::DeleteAttribute(std::string_view Name)
{
    auto it = std::find_if(FAttributes.begin(), FAttributes.end(),
                           [&](const TEntry& e) { return e.Name == Name; });
    if (it != FAttributes.end())
        FAttributes.erase(it);
}

// Gives an empty string both for an absent name and for a BLOB; HasAttribute tells the two apart.
std::string TObjModifyQuery::GetAttribute(std::string_view Name) const
{
    for (const auto& e : FAttributes)
        if (e.Name == Name)
            return e.Value;
    return {};
}

bool TObjModifyQuery::HasAttribute(std::string_view Name) const
{
    return std::any_of(FAttributes.begin(), FAttributes.end(),
                       [&](const TEntry& e) { return e.Name == Name; });
}

std::string TObjModifyQuery::GetAttributeNames() const
{
    std::string out;
    for (size_t i = 0; i < FAttributes.size(); ++i)
        out += (i ? ";" : "") + FAttributes[i].Name;
    return out;
}

// Values come in the order of GetAttributeNames, so the lists pair up by position. A ";" inside a
// value is not escaped, and BLOBs give empty items.
std::string TObjModifyQuery::GetAttributeValues() const
{
    std::string out;
    for (size_t i = 0; i < FAttributes.size(); ++i)
        out += (i ? ";" : "") + FAttributes[i].Value;
    return out;
}

// Needs at least one attribute, since empty lists make no valid statement. An INSERT does not add
// FID by itself: a row that must carry a given id needs the id column among its attributes.
std::string TObjModifyQuery::StatementText(bool newRow, TSqlDialect dialect, bool returnId) const
{
    std::vector<std::string> lines;
    auto value = [&](const TEntry& e) {
        return e.Blob ? std::string(EmptyBlob(dialect)) : e.Value;
    };
    if (newRow) {
        // Without this the INSERT's row count could come back ahead of the SELECT's result, and
        // the id would not be found in the first answer.
        if (returnId && dialect == sdSqlServer)
            lines.push_back("SET NOCOUNT ON");
        lines.push_back("INSERT INTO " + FTableName + " (");
        for (size_t i = 0; i < FAttributes.size(); ++i) {
            if (i)
                lines.push_back(", ");
            lines.push_back(FAttributes[i].Name);
        }
        lines.push_back(") VALUES (");
        for (size_t i = 0; i < FAttributes.size(); ++i) {
            if (i)
                lines.push_back(", ");
            lines.push_back(value(FAttributes[i]));
        }
        lines.push_back(")");
        if (returnId && dialect == sdPostgreSQL)
            lines.push_back("RETURNING " + FIDFieldName);
        // SCOPE_IDENTITY ignores ids that triggers generate in other tables; it returns a numeric,
        // hence the cast.
        if (returnId && dialect == sdSqlServer)
            lines.push_back("SELECT CAST(SCOPE_IDENTITY() AS int) AS " + FIDFieldName);
    } else {
        lines.push_back("UPDATE " + FTableName + " SET ");
        for (size_t i = 0; i < FAttributes.size(); ++i) {
            if (i)
                lines.push_back(", ");
            lines.push_back(FAttributes[i].Name + " = " + value(FAttributes[i]));
        }
        lines.push_back(" WHERE " + FIDFieldName + " = " + std::to_string(FID));
    }
    return JoinLines(lines);
}

std::string TObjModifyQuery::ExistsStatementText() const
{
    return "SELECT * FROM " + FTableName + "  WHERE " + FIDFieldName + " = " + std::to_string(FID);
}

bool TObjModifyQuery::RowExists() const
{
    TADOQuery probe(*FConnection);
    probe.SetSQL(ExistsStatementText());
    probe.Open();
    return !probe.IsEmpty();
}

int TObjModifyQuery::Exec(bool ForcedNewObj, bool UseIdentity)
{
    FObjectModifyQuery->ClearSQL();
    const TSqlDialect dialect = FConnection->Dialect();
    // The order saves a query: the table is probed only when the caller does not force a new row
    // and FID is at least 1. With FID 7 and row 7 present this gives an UPDATE; with FID 0, an
    // INSERT.
    const bool newRow = ForcedNewObj || FID < 1 || !RowExists();
    int result = FID;
    if (newRow && !ForcedNewObj && UseIdentity) {
        if (dialect == sdOdbc) {
            // No way to ask the driver for the id it gave: predict it.
            result = GetNewRowID(*FConnection, FTableName, FIDFieldName);
            FObjectModifyQuery->SetSQL(StatementText(true, dialect, false));
            FObjectModifyQuery->ExecSQL();
        } else {
            // Opened rather than executed, because the statement returns the new id as a row.
            FObjectModifyQuery->SetSQL(StatementText(true, dialect, true));
            FObjectModifyQuery->Open();
            if (FObjectModifyQuery->IsEmpty() ||
                FObjectModifyQuery->FieldByName(FIDFieldName).IsNull())
                throw EDatabaseError(Format(SNoNextval, FTableName, FIDFieldName));
            result = int(FObjectModifyQuery->FieldByName(FIDFieldName).AsInteger());
        }
    } else {
        FObjectModifyQuery->SetSQL(StatementText(newRow, dialect, false));
        FObjectModifyQuery->ExecSQL();
    }
    // Comes last because the BLOB UPDATE needs both an existing row and its final id.
    WriteBlobs(result);
    return result;
}

// Parameters are numbered by position among all attributes, which keeps them unique. With Name,
// then BLOBs Icon and Data, the SET list is " Icon = :BlobAttrib1, Data = :BlobAttrib2". Without
// BLOBs both parts are empty.
std::pair<std::string, std::vector<std::string>> TObjModifyQuery::BlobStatementText(int id) const
{
    std::string assignments;
    std::vector<std::string> params;
    for (size_t i = 0; i < FAttributes.size(); ++i) {
        const TEntry& e = FAttributes[i];
        if (!e.Blob)
            continue;
        params.push_back("BlobAttrib" + std::to_string(i));
        assignments +=
            (assignments.empty() ? "" : ",") + std::string(" ") + e.Name + " = :" + params.back();
    }
    if (params.empty())
        return {};
    return {"UPDATE " + FTableName + " SET " + assignments + " WHERE " + FIDFieldName + " = " +
                std::to_string(id),
            params};
}

void TObjModifyQuery::WriteBlobs(int id)
{
    const auto [text, params] = BlobStatementText(id);
    if (params.empty())
        return;
    TADOQuery blobs(*FConnection);
    size_t next = 0;
    // Walks the attributes in the same order as BlobStatementText, so `next` stays in step with
    // the parameter names.
    for (const TEntry& e : FAttributes)
        if (e.Blob)
            blobs.SetParameter(params[next++], *e.Blob);
    blobs.SetSQL(text);
    try {
        blobs.ExecSQL();
    } catch (const EDatabaseError& e) {
        // Raised again to name the table, with the server's error code kept for callers that test
        // it.
        throw EDatabaseError(SBlobFailed + FTableName + ": " + e.Message(), e.Code());
    }
}

std::pair<std::string, std::string> NewRowIDStatements(TSqlDialect dialect,
                                                       const std::string& TableName,
                                                       const std::string& IDFieldName)
{
    // In pg_sequences last_value is null until the sequence is first used; start_value is then the
    // next id. The column name is put in lower case because pg_get_serial_sequence takes it
    // literally, while PostgreSQL folds unquoted names.
    std::string counter;
    if (dialect == sdPostgreSQL) {
        // The sequence behind a serial or identity column, without consuming a value.
        counter = "select coalesce(s.last_value + s.increment_by, s.start_value) as seqval "
                  "from pg_sequences s where (quote_ident(s.schemaname) || '.' || "
                  "quote_ident(s.sequencename))::regclass = pg_get_serial_sequence('" +
                  TableName + "', '" + LowerCase(IDFieldName) + "')::regclass";
    } else {
        counter =
            "select IDENT_CURRENT('" + TableName + "')+IDENT_INCR('" + TableName + "') as seqval";
    }
    return {counter, "select max(" + IDFieldName + ") as max_value from " + TableName};
}

int GetNewRowID(TADOConnection& Connection, const std::string& TableName,
                const std::string& IDFieldName)
{
    const auto [counter, largest] =
        NewRowIDStatements(Connection.Dialect(), TableName, IDFieldName);
    TADOQuery query(Connection);
    query.SetSQL(counter);
    query.Open();
    if (query.IsEmpty() || query.FieldByName("seqval").IsNull())
        throw EDatabaseError(Format(SNoNextval, TableName, IDFieldName));
    // Taken out now, as the same query object is about to run the second statement.
    const int64_t seqval = query.FieldByName("seqval").AsInteger();
    query.SetSQL(largest);
    query.Open();
    const int64_t next = (query.IsEmpty() ? 0 : query.FieldByName("max_value").AsInteger()) + 1;
    // Rows inserted with explicit ids can be ahead of the counter, so the larger wins: counter 42
    // and largest id 50 give 51, counter 42 and largest id 30 give 42.
    return int(std::max(seqval, next));
}

// Parts are not padded with zeros and milliseconds are dropped: 5 March 2024, 07:04:09.5 becomes
// '2024-3-5 7:4:9', quotes included.
std::string DateTimeToSQL(double Value)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(Value, y, mo, d, h, mi, s, ms);
    return "'" + std::to_string(y) + "-" + std::to_string(mo) + "-" + std::to_string(d) + " " +
           std::to_string(h) + ":" + std::to_string(mi) + ":" + std::to_string(s) + "'";
}

} // namespace ovl
