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

TObjModifyQuery::TObjModifyQuery(TADOConnection& connection, int aID, std::string aIDFieldName,
                                 std::string aTableName)
    : FConnection(&connection), ObjectModifyQuery(std::make_unique<TADOQuery>(connection)), ID(aID),
      TableName(std::move(aTableName)), IDFieldName(std::move(aIDFieldName))
{
}

TObjModifyQuery::~TObjModifyQuery() = default;

void TObjModifyQuery::AddAttribute(std::string name, std::string value)
{
    Attributes.push_back({std::move(name), std::move(value), nullptr});
}

void TObjModifyQuery::AddStrAttribute(std::string name, std::string_view value)
{
    if (value.empty())
        AddAttribute(std::move(name), "NULL");
    else
        AddAttribute(std::move(name), "'" + RegexReplaceAll("'", value, "''") + "'");
}

void TObjModifyQuery::AddIntAttribute(std::string name, int64_t value)
{
    AddAttribute(std::move(name), std::to_string(value));
}

void TObjModifyQuery::AddFKAttribute(std::string name, int64_t value)
{
    AddAttribute(std::move(name), value <= 0 ? std::string("NULL") : std::to_string(value));
}

void TObjModifyQuery::AddBoolAttribute(std::string name, bool value)
{
    AddAttribute(std::move(name), value ? "true" : "false");
}

void TObjModifyQuery::AddFloatAttribute(std::string name, double value)
{
    std::string text = FloatToStrF(value, ffGeneral, 15, 0, FormatSettingsInvariant());
    std::replace(text.begin(), text.end(), ',', '.');
    AddAttribute(std::move(name), std::move(text));
}

void TObjModifyQuery::AddDateTimeAttribute(std::string name, double value)
{
    AddAttribute(std::move(name), value <= 0 ? std::string("NULL") : DateTimeToSQL(value));
}

void TObjModifyQuery::AddBlobAttribute(std::string name, std::vector<uint8_t> data)
{
    Attributes.push_back(
        {std::move(name), std::string(), std::make_unique<std::vector<uint8_t>>(std::move(data))});
}

void TObjModifyQuery::DeleteAttribute(std::string_view name)
{
    auto it = std::find_if(Attributes.begin(), Attributes.end(),
                           [&](const TEntry& e) { return e.Name == name; });
    if (it != Attributes.end())
        Attributes.erase(it);
}

std::string TObjModifyQuery::GetAttribute(std::string_view name) const
{
    for (const auto& e : Attributes)
        if (e.Name == name)
            return e.Value;
    return {};
}

bool TObjModifyQuery::HasAttribute(std::string_view name) const
{
    return std::any_of(Attributes.begin(), Attributes.end(),
                       [&](const TEntry& e) { return e.Name == name; });
}

std::string TObjModifyQuery::GetAttributeNames() const
{
    std::string out;
    for (size_t i = 0; i < Attributes.size(); ++i)
        out += (i ? ";" : "") + Attributes[i].Name;
    return out;
}

std::string TObjModifyQuery::GetAttributeValues() const
{
    std::string out;
    for (size_t i = 0; i < Attributes.size(); ++i)
        out += (i ? ";" : "") + Attributes[i].Value;
    return out;
}

std::string TObjModifyQuery::StatementText(bool newRow, TSqlDialect dialect, bool returnId) const
{
    std::vector<std::string> lines;
    auto value = [&](const TEntry& e) { return e.MS ? std::string(EmptyBlob(dialect)) : e.Value; };
    if (newRow) {
        if (returnId && dialect == sdSqlServer)
            lines.push_back("SET NOCOUNT ON");
        lines.push_back("INSERT INTO " + TableName + " (");
        for (size_t i = 0; i < Attributes.size(); ++i) {
            if (i)
                lines.push_back(", ");
            lines.push_back(Attributes[i].Name);
        }
        lines.push_back(") VALUES (");
        for (size_t i = 0; i < Attributes.size(); ++i) {
            if (i)
                lines.push_back(", ");
            lines.push_back(value(Attributes[i]));
        }
        lines.push_back(")");
        if (returnId && dialect == sdPostgreSQL)
            lines.push_back("RETURNING " + IDFieldName);
        if (returnId && dialect == sdSqlServer)
            lines.push_back("SELECT CAST(SCOPE_IDENTITY() AS int) AS " + IDFieldName);
    } else {
        lines.push_back("UPDATE " + TableName + " SET ");
        for (size_t i = 0; i < Attributes.size(); ++i) {
            if (i)
                lines.push_back(", ");
            lines.push_back(Attributes[i].Name + " = " + value(Attributes[i]));
        }
        lines.push_back(" WHERE " + IDFieldName + " = " + std::to_string(ID));
    }
    return JoinLines(lines);
}

bool TObjModifyQuery::RowExists() const
{
    TADOQuery probe(*FConnection);
    probe.SetSQL("SELECT * FROM " + TableName + "  WHERE " + IDFieldName + " = " +
                 std::to_string(ID));
    probe.Open();
    return !probe.IsEmpty();
}

int TObjModifyQuery::Exec(bool ForcedNewObj, bool UseIdentity)
{
    ObjectModifyQuery->ClearSQL();
    const TSqlDialect dialect = FConnection->Dialect();
    const bool newRow = ForcedNewObj || ID < 1 || !RowExists();
    int result = ID;
    if (newRow && !ForcedNewObj && UseIdentity) {
        if (dialect == sdOdbc) {
            // No way to ask the driver for the id it gave: predict it.
            result = GetNewRowID(*FConnection, TableName, IDFieldName);
            ObjectModifyQuery->SetSQL(StatementText(true, dialect, false));
            ObjectModifyQuery->ExecSQL();
        } else {
            ObjectModifyQuery->SetSQL(StatementText(true, dialect, true));
            ObjectModifyQuery->Open();
            if (ObjectModifyQuery->IsEmpty() ||
                ObjectModifyQuery->FieldByName(IDFieldName).IsNull())
                throw EDatabaseError(Format(SNoNextval, TableName, IDFieldName));
            result = int(ObjectModifyQuery->FieldByName(IDFieldName).AsInteger());
        }
    } else {
        ObjectModifyQuery->SetSQL(StatementText(newRow, dialect, false));
        ObjectModifyQuery->ExecSQL();
    }
    WriteBlobs(result);
    return result;
}

void TObjModifyQuery::WriteBlobs(int id)
{
    std::string assignments;
    TADOQuery blobs(*FConnection);
    for (size_t i = 0; i < Attributes.size(); ++i) {
        const TEntry& e = Attributes[i];
        if (!e.MS)
            continue;
        const std::string param = "BlobAttrib" + std::to_string(i);
        blobs.SetParameter(param, *e.MS);
        assignments +=
            (assignments.empty() ? "" : ",") + std::string(" ") + e.Name + " = :" + param;
    }
    if (assignments.empty())
        return;
    blobs.SetSQL("UPDATE " + TableName + " SET " + assignments + " WHERE " + IDFieldName + " = " +
                 std::to_string(id));
    try {
        blobs.ExecSQL();
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(SBlobFailed + TableName + ": " + e.Message());
    }
}

int GetNewRowID(TADOConnection& connection, const std::string& tableName,
                const std::string& idFieldName)
{
    TADOQuery query(connection);
    if (connection.Dialect() == sdPostgreSQL) {
        // The sequence behind a serial or identity column, without consuming a value.
        query.SetSQL("select coalesce(s.last_value + s.increment_by, s.start_value) as seqval "
                     "from pg_sequences s where (quote_ident(s.schemaname) || '.' || "
                     "quote_ident(s.sequencename))::regclass = pg_get_serial_sequence('" +
                     tableName + "', '" + LowerCase(idFieldName) + "')::regclass");
    } else {
        query.SetSQL("select IDENT_CURRENT('" + tableName + "')+IDENT_INCR('" + tableName +
                     "') as seqval");
    }
    query.Open();
    if (query.IsEmpty() || query.FieldByName("seqval").IsNull())
        throw EDatabaseError(Format(SNoNextval, tableName, idFieldName));
    const int64_t seqval = query.FieldByName("seqval").AsInteger();
    query.SetSQL("select max(" + idFieldName + ") as max_value from " + tableName);
    query.Open();
    const int64_t next = (query.IsEmpty() ? 0 : query.FieldByName("max_value").AsInteger()) + 1;
    return int(std::max(seqval, next));
}

std::string DateTimeToSQL(double value)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(value, y, mo, d, h, mi, s, ms);
    return "'" + std::to_string(y) + "-" + std::to_string(mo) + "-" + std::to_string(d) + " " +
           std::to_string(h) + ":" + std::to_string(mi) + ":" + std::to_string(s) + "'";
}

} // namespace ovl
