/*
 * Compares the two model tables with the columns the program needs and throws EModelShape, with a
 * Russian explanation, at the first fault. CheckModelShape takes each table from KModelTables,
 * ReadColumns asks the server's catalogue for its columns, and TableFault judges the answer.
 * Reading needs only that the columns exist; writing also needs a numbered ID and no extra column
 * that demands a value. Nothing is cached, so each call queries the server again.
 */
#include "configurator/core/ModelShape.h"

#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <vector>

namespace ovl {

namespace {

// The fault goes between these two texts, so its wording starts in lower case and ends without a
// full stop.
const char* const SShapeStart =
    "Таблицы модели данных в этой базе данных устроены не так, как нужно программе: ";
const char* const SShapeEnd =
    ". Программе нужны таблицы DictObjectTypes (ID — целое с автоматической нумерацией, "
    "LogicalName и PhysicalName — строки, ParentTypeID — целое) и Attribute (ID — целое с "
    "автоматической нумерацией, LogicalName и PhysicalName — строки, DataTypeID, IsNullable и "
    "ObjectTypeID — целые); другие поля в них допустимы, только если их можно не заполнять "
    "(см. README и scripts/demo/model.sql). Исправьте таблицы или выберите другую базу данных в "
    "«Настройке подключения».";

struct TModelTable {
    const char* Name;
    std::vector<const char*> Columns; ///< what the program reads and writes, ID first
};

// Each list must contain ID, because TableFault relies on that column having been looked for.
const TModelTable KModelTables[] = {
    {"DictObjectTypes", {"ID", "LogicalName", "PhysicalName", "ParentTypeID"}},
    {"Attribute",
     {"ID", "LogicalName", "PhysicalName", "DataTypeID", "IsNullable", "ObjectTypeID"}},
};

// One column of a table as the server describes it.
struct TColumnShape {
    std::string Name;  ///< in lower case
    std::string Shown; ///< as the server spells it
    bool Required;     ///< NOT NULL without a default or an identity
    bool Numbered;     ///< the server gives its values (identity, sequence)
};

// PostgreSQL: the table found as the program's queries find it.
std::string PgColumnsSql(const char* table)
{
    // For a missing table to_regclass gives null, so the query returns no rows instead of failing.
    // The flags are cast to int to be read with AsInteger. A default starting with nextval( marks
    // a serial column as numbered. System columns, whose attnum is below 1, and dropped ones are
    // left out.
    return "SELECT a.attname AS name, (a.attnotnull AND NOT a.atthasdef AND a.attidentity = '' "
           "AND a.attgenerated = '')::int AS required, (a.attidentity <> '' OR "
           "coalesce(pg_get_expr(d.adbin, d.adrelid), '') LIKE 'nextval(%')::int AS numbered "
           "FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = "
           "a.attnum WHERE a.attrelid = to_regclass('" +
           LowerCase(table) + "') AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum";
}

// A missing table makes OBJECT_ID null and the result empty, as in the PostgreSQL query.
std::string MsSqlColumnsSql(const char* table)
{
    return "SELECT c.name AS name, CAST(CASE WHEN c.is_nullable = 0 AND c.is_identity = 0 AND "
           "c.default_object_id = 0 AND c.is_computed = 0 THEN 1 ELSE 0 END AS int) AS required, "
           "CAST(c.is_identity AS int) AS numbered FROM sys.columns c WHERE c.object_id = "
           "OBJECT_ID('" +
           std::string(table) + "') ORDER BY c.column_id";
}

std::vector<TColumnShape> ReadColumns(TADOConnection& connection, const char* table)
{
    TADOQuery query(connection);
    // Whatever is not PostgreSQL gets the SQL Server query, so the caller must rule out other
    // dialects first, as CheckModelShape does.
    query.SetSQL(connection.Dialect() == sdPostgreSQL ? PgColumnsSql(table)
                                                      : MsSqlColumnsSql(table));
    query.Open();
    std::vector<TColumnShape> columns;
    for (; !query.Eof(); query.Next()) {
        const std::string name = query.FieldByName("name").AsString();
        columns.push_back({LowerCase(name), name, query.FieldByName("required").AsInteger() != 0,
                           query.FieldByName("numbered").AsInteger() != 0});
    }
    return columns;
}

// What is wrong with `table`, whose columns are `columns`; empty when nothing.
std::string TableFault(const TModelTable& table, const std::vector<TColumnShape>& columns,
                       bool forWrite)
{
    auto find = [&](const char* name) {
        return std::find_if(columns.begin(), columns.end(),
                            [&](const TColumnShape& c) { return c.Name == LowerCase(name); });
    };
    const std::string where = std::string(" таблицы ") + table.Name;
    for (const char* column : table.Columns)
        if (find(column) == columns.end())
            return std::string("в таблице ") + table.Name + " нет поля " + column;
    if (!forWrite)
        return {};
    // The loop above has already returned if ID was missing, so the result of find can be used
    // without a test.
    if (!find("ID")->Numbered)
        return std::string("поле ID") + where +
               " не нумеруется автоматически (у него нет свойства identity или "
               "последовательности), и программе неоткуда взять номер новой строки";
    for (const TColumnShape& c : columns) {
        const bool own = std::any_of(table.Columns.begin(), table.Columns.end(),
                                     [&](const char* name) { return c.Name == LowerCase(name); });
        // An extra column Note that allows NULL passes; the same column declared NOT NULL without
        // a default is refused, since an insert that leaves it out would fail.
        if (!own && c.Required)
            return "поле " + c.Shown + where +
                   " обязательно (NOT NULL без значения по умолчанию), а программа его не "
                   "заполняет";
    }
    return {};
}

} // namespace

void CheckModelShape(TADOConnection& connection, bool forWrite)
{
    // Only these two servers have a catalogue query here; on others the tables go unchecked.
    if (connection.Dialect() != sdPostgreSQL && connection.Dialect() != sdSqlServer)
        return;
    for (const TModelTable& table : KModelTables) {
        const std::vector<TColumnShape> columns = ReadColumns(connection, table.Name);
        if (columns.empty())
            continue; // no such table: the server says so in its own words
        // The first fault ends the check, so one in DictObjectTypes hides one in Attribute until
        // it is mended.
        if (const std::string fault = TableFault(table, columns, forWrite); !fault.empty())
            throw EModelShape(SShapeStart + fault + SShapeEnd);
    }
}

} // namespace ovl
