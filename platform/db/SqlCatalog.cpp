/*
 * Lists tables, procedures and procedure parameters of a Qt SQL connection that must already be
 * open, since nothing here opens one. Table names come from Qt's driver; the procedure functions
 * branch on the driver name, to SQL queries for QPSQL and to raw calls on the driver manager's
 * handle for QODBC. Both branches reduce server type names, type codes and modes to the same field
 * types and directions. Name lists pass through one sorting step that also drops repeats.
 * Parameters are gathered in a local list first, so a failed lookup leaves the caller's list as it
 * was.
 */
#include "platform/db/SqlCatalog.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/db/SqlErrorText.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/TextCase.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sql.h>
#include <sqlext.h>

namespace ovl {

namespace {

const char* const SNotConnected = "Подключение к базе данных не открыто.";
const char* const SNoProcedure = "Процедура не найдена: ";
const char* const SNoParamsHere = "Сервер не сообщает параметров процедур.";
const char* const SOdbcCatalog = "Каталог ODBC недоступен: ";

/// Schemas whose tables and procedures are the system's own.
bool IsSystemSchema(const std::string& schema)
{
    static const char* const Schemas[] = {"pg_catalog", "information_schema", "sys"};
    // The prefix test covers PostgreSQL's own schemas beyond the listed one, such as pg_toast and
    // the pg_temp schemas.
    if (schema.starts_with("pg_"))
        return true;
    return std::any_of(std::begin(Schemas), std::end(Schemas),
                       [&](const char* s) { return SameText(schema, s); });
}

QSqlDatabase OpenDatabase(const std::string& qtName)
{
    // The false argument stops Qt from opening a closed connection by itself, so a closed or
    // unknown name ends in the exception below.
    QSqlDatabase db = QSqlDatabase::database(ToQString(qtName), false);
    if (!db.isOpen())
        throw EDatabaseError(SNotConnected);
    return db;
}

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    // The sort must come first because std::unique drops only neighbours. Names that AnsiSameText
    // takes as equal become one entry, so two overloads f(integer) and f(text), read as "f" and
    // "f", are listed once.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
    names.erase(
        std::unique(names.begin(), names.end(),
                    [](const std::string& a, const std::string& b) { return AnsiSameText(a, b); }),
        names.end());
    return names;
}

void Append(std::vector<std::string>& names, const QStringList& list)
{
    for (const QString& name : list)
        names.push_back(FromQString(name));
}

// Prepares, binds and executes in one go, and raises the driver's error if preparing or executing
// fails. The values fill the "?" marks by position, so their order must follow the text of the
// statement. The returned query stands before its first row; callers call next() to reach it.
QSqlQuery Run(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    // Forward-only must be set before the statement runs. The callers then read rows once, in
    // order, and cannot step back.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw SqlFailure(query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw SqlFailure(query.lastError());
    return query;
}

std::vector<std::string> PostgreSQLProcedures(QSqlDatabase& db, bool systemProcedures)
{
    // The prokind filter keeps plain functions and procedures and leaves out aggregates and window
    // functions.
    QSqlQuery query = Run(db, "SELECT n.nspname, p.proname FROM pg_proc p JOIN pg_namespace n "
                              "ON n.oid = p.pronamespace WHERE p.prokind IN ('f', 'p')");
    std::vector<std::string> names;
    while (query.next()) {
        const std::string schema = FromQString(query.value(0).toString());
        if (!systemProcedures && IsSystemSchema(schema))
            continue;
        const std::string name = FromQString(query.value(1).toString());
        // Names in "public" stay bare and others are qualified: public.f gives "f", sales.f gives
        // "sales.f". CatalogProcedureParams splits such a name at the dot again.
        names.push_back(schema == "public" ? name : schema + "." + name);
    }
    return names;
}

/// A statement handle of the driver manager, freed on every exit.
struct TOdbcStatement {
    explicit TOdbcStatement(SQLHANDLE connection)
    {
        // A constructor that fails to allocate leaves the null handle and does not throw.
        // CheckStatement turns that state into an exception, so it has to run before the handle is
        // used.
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &Handle)))
            Handle = SQL_NULL_HSTMT;
    }
    ~TOdbcStatement()
    {
        if (Handle != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, Handle);
    }
    // A copy would free the same handle a second time in its destructor.
    TOdbcStatement(const TOdbcStatement&) = delete;
    TOdbcStatement& operator=(const TOdbcStatement&) = delete;

    // Reads one column of the current row as text, counting columns from 1 as ODBC does. NULL and
    // a failed read both give an empty string, which callers take as "no schema", "no name" or,
    // through atoi, as 0.
    std::string Column(SQLUSMALLINT column) const
    {
        SQLCHAR buffer[512];
        SQLLEN length = 0;
        if (!SQL_SUCCEEDED(
                SQLGetData(Handle, column, SQL_C_CHAR, buffer, sizeof buffer, &length)) ||
            length == SQL_NULL_DATA)
            return {};
        return std::string(reinterpret_cast<const char*>(buffer),
                           size_t(std::min<SQLLEN>(length, sizeof buffer - 1)));
    }

    SQLHSTMT Handle = SQL_NULL_HSTMT;
};

// Takes the first diagnostic record of the statement. It has to be called before another call on
// the same handle, which would replace the diagnostics.
std::string OdbcError(SQLHSTMT statement)
{
    SQLCHAR state[6] = {};
    SQLCHAR text[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, &native, text,
                                    sizeof text, &length)))
        return reinterpret_cast<const char*>(text);
    return "?";
}

/// The driver manager's handle of the connection behind `db`.
SQLHANDLE OdbcConnection(QSqlDatabase& db)
{
    // The variant holds the handle's value, and constData() points into the variant. The handle is
    // therefore copied out while the local variant still exists. It stays the property of Qt's
    // driver and must not be freed here.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || !handle.constData())
        throw EDatabaseError(std::string(SOdbcCatalog) + "нет описателя соединения");
    return *static_cast<const SQLHANDLE*>(handle.constData());
}

void CheckStatement(const TOdbcStatement& statement)
{
    if (statement.Handle == SQL_NULL_HSTMT)
        throw EDatabaseError(std::string(SOdbcCatalog) + "нет описателя запроса");
}

std::vector<std::string> OdbcProcedures(QSqlDatabase& db, bool systemProcedures)
{
    TOdbcStatement statement(OdbcConnection(db));
    CheckStatement(statement);
    // Null catalog, schema and name patterns ask for the procedures without narrowing; system
    // schemas are dropped in the loop.
    if (!SQL_SUCCEEDED(SQLProcedures(statement.Handle, nullptr, 0, nullptr, 0, nullptr, 0)))
        throw EDatabaseError(SOdbcCatalog + OdbcError(statement.Handle));
    std::vector<std::string> names;
    while (SQL_SUCCEEDED(SQLFetch(statement.Handle))) {
        // In the result of SQLProcedures column 2 is the schema and column 3 the procedure name.
        const std::string schema = statement.Column(2);
        if (!systemProcedures && IsSystemSchema(schema))
            continue;
        std::string name = statement.Column(3);
        // SQL Server's drivers mark a procedure's group number: "name;1".
        if (const size_t semicolon = name.find(';');
            semicolon != std::string::npos && semicolon > 0)
            name.resize(semicolon);
        // Procedures without a schema or in the usual default schemas stay bare: dbo.GetOrder
        // gives "GetOrder", sales.GetOrder gives "sales.GetOrder".
        names.push_back(
            schema.empty() || schema == "public" || schema == "dbo" ? name : schema + "." + name);
    }
    return names;
}

// Maps the type names of information_schema, which are spelled out in full, by exact match. A name
// without an entry, such as "ARRAY", gives ftUnknown instead of an error.
TFieldType TypeOfPostgreSQLName(const std::string& type)
{
    static const std::pair<const char*, TFieldType> Types[] = {
        {"integer", ftInteger},     {"smallint", ftSmallint},
        {"bigint", ftLargeint},     {"numeric", ftBCD},
        {"real", ftFloat},          {"double precision", ftFloat},
        {"money", ftCurrency},      {"boolean", ftBoolean},
        {"text", ftMemo},           {"character varying", ftString},
        {"character", ftFixedChar}, {"date", ftDate},
        {"bytea", ftBlob},          {"uuid", ftGuid},
    };
    for (const auto& [name, fieldType] : Types)
        if (type == name)
            return fieldType;
    // This test must precede the one for "time": "timestamp without time zone" starts with "time"
    // as well and would otherwise become ftTime. Prefixes are used because the names carry a time
    // zone suffix.
    if (type.starts_with("timestamp"))
        return ftDateTime;
    if (type.starts_with("time"))
        return ftTime;
    return ftUnknown;
}

// Several ODBC codes share one field type, so the exact server type cannot be recovered from the
// result. SQL_TINYINT, for one, is widened to ftSmallint.
TFieldType TypeOfOdbcType(int type)
{
    switch (type) {
    case SQL_INTEGER:
        return ftInteger;
    case SQL_SMALLINT:
    case SQL_TINYINT:
        return ftSmallint;
    case SQL_BIGINT:
        return ftLargeint;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return ftBCD;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return ftFloat;
    case SQL_BIT:
        return ftBoolean;
    case SQL_CHAR:
    case SQL_WCHAR:
        return ftFixedChar;
    case SQL_VARCHAR:
        return ftString;
    case SQL_WVARCHAR:
        return ftWideString;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return ftMemo;
    case SQL_TYPE_DATE:
        return ftDate;
    case SQL_TYPE_TIME:
        return ftTime;
    case SQL_TYPE_TIMESTAMP:
        return ftDateTime;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return ftBlob;
    case SQL_GUID:
        return ftGuid;
    default:
        return ftUnknown;
    }
}

// SQL_RESULT_COL has no case here because ReadOdbcProcedureColumns skips such rows before asking
// for a direction.
TParameterDirection DirectionOfOdbcKind(int kind)
{
    switch (kind) {
    case SQL_PARAM_INPUT:
        return pdInput;
    case SQL_PARAM_INPUT_OUTPUT:
        return pdInputOutput;
    case SQL_PARAM_OUTPUT:
        return pdOutput;
    case SQL_RETURN_VALUE:
        return pdReturnValue;
    default:
        return pdUnknown;
    }
}

/// Appends the parameters SQLProcedureColumns reports for `schema`.`name`;
/// false when it reports none.
bool ReadOdbcProcedureColumns(QSqlDatabase& db, const std::string& schema, const std::string& name,
                              TParams& params)
{
    TOdbcStatement statement(OdbcConnection(db));
    CheckStatement(statement);
    // The ODBC functions take non-const text pointers even for input, hence the casts. The
    // pointers refer to the callers' strings, which outlive the call.
    auto* schemaText = reinterpret_cast<SQLCHAR*>(const_cast<char*>(schema.c_str()));
    auto* nameText = reinterpret_cast<SQLCHAR*>(const_cast<char*>(name.c_str()));
    // An empty schema is passed as a null pointer, which means "do not narrow by schema"; an empty
    // text would ask for procedures that have no schema.
    if (!SQL_SUCCEEDED(
            SQLProcedureColumns(statement.Handle, nullptr, 0, schema.empty() ? nullptr : schemaText,
                                schema.empty() ? 0 : SQL_NTS, nameText, SQL_NTS, nullptr, 0)))
        throw EDatabaseError(SOdbcCatalog + OdbcError(statement.Handle));
    bool found = false;
    while (SQL_SUCCEEDED(SQLFetch(statement.Handle))) {
        // Set before result columns are skipped, so a procedure that reports nothing but result
        // columns still counts as found and leaves the list empty.
        found = true;
        const int kind = std::atoi(statement.Column(5).c_str());
        if (kind == SQL_RESULT_COL)
            continue;
        std::string paramName = statement.Column(4);
        // SQL Server's names start with "@", which a ":name" placeholder cannot hold.
        if (!paramName.empty() && paramName.front() == '@')
            paramName.erase(0, 1);
        // An unnamed parameter is numbered by its place in the list built so far. After one
        // RETURN_VALUE entry Count() is 1, so the next unnamed parameter becomes "Param2".
        if (paramName.empty())
            paramName = kind == SQL_RETURN_VALUE ? "RETURN_VALUE"
                                                 : "Param" + std::to_string(params.Count() + 1);
        // Column 6 is the SQL type code, read as text: "4" becomes SQL_INTEGER and so ftInteger.
        // The cast needs TParameterDirection and TParamType to number their kinds alike.
        TParam& param = params.CreateParam(TypeOfOdbcType(std::atoi(statement.Column(6).c_str())),
                                           paramName, TParamType(DirectionOfOdbcKind(kind)));
        // Column 8 is the column size. A NULL there reads as empty text and gives 0.
        param.SetSize(std::atoi(statement.Column(8).c_str()));
    }
    return found;
}

// Splits at the first dot, so "dbo.GetOrder" gives schema "dbo" and routine "GetOrder". The
// routine is tried as written, then in lower and in upper case, stopping at the first spelling
// that reports rows; the schema keeps its spelling. An attempt that returns false has added
// nothing to `found`, so results of different attempts do not mix.
void OdbcProcedureParams(QSqlDatabase& db, const std::string& name, TParams& params)
{
    const size_t dot = name.find('.');
    const std::string schema = dot == std::string::npos ? std::string() : name.substr(0, dot);
    const std::string routine = dot == std::string::npos ? name : name.substr(dot + 1);
    TParams found;
    // Servers that fold unquoted names keep them in one case or the other.
    if (!ReadOdbcProcedureColumns(db, schema, routine, found) &&
        !ReadOdbcProcedureColumns(db, schema, LowerCase(routine), found) &&
        !ReadOdbcProcedureColumns(db, schema, UpperCase(routine), found))
        throw EDatabaseError(SNoProcedure + name);
    params.Assign(found);
}

// A mode other than OUT and INOUT, an empty one included, counts as input.
TParameterDirection DirectionOfMode(const std::string& mode)
{
    if (mode == "OUT")
        return pdOutput;
    if (mode == "INOUT")
        return pdInputOutput;
    return pdInput;
}

} // namespace

std::vector<std::string> CatalogTableNames(const std::string& qtName, bool systemTables)
{
    QSqlDatabase db = OpenDatabase(qtName);
    std::vector<std::string> names;
    Append(names, db.tables(QSql::Tables));
    Append(names, db.tables(QSql::Views));
    if (systemTables)
        Append(names, db.tables(QSql::SystemTables));
    // tables() returns a plain list with no sign of failure, so the driver's last error is the
    // only way to tell a failed listing from an empty database.
    if (db.lastError().isValid())
        throw SqlFailure(db.lastError());
    return Sorted(std::move(names));
}

std::vector<std::string> CatalogProcedureNames(const std::string& qtName, bool systemProcedures)
{
    QSqlDatabase db = OpenDatabase(qtName);
    const QString driver = db.driverName();
    if (driver == "QPSQL")
        return Sorted(PostgreSQLProcedures(db, systemProcedures));
    if (driver == "QODBC")
        return Sorted(OdbcProcedures(db, systemProcedures));
    // Drivers without a branch here yield an empty list, while CatalogProcedureParams raises for
    // them.
    return {};
}

void CatalogProcedureParams(const std::string& qtName, const std::string& name, TParams& params)
{
    QSqlDatabase db = OpenDatabase(qtName);
    if (db.driverName() == "QODBC") {
        OdbcProcedureParams(db, name, params);
        return;
    }
    if (db.driverName() != "QPSQL")
        throw EDatabaseError(SNoParamsHere);
    const size_t dot = name.find('.');
    // Without a dot the schema is a null string. The coalesce in the query accepts NULL as well as
    // '' and then searches the schemas on the connection's search path; current_schemas(false)
    // leaves out the implicit system ones.
    const QString schema = dot == std::string::npos ? QString() : ToQString(name.substr(0, dot));
    const QString routine = ToQString(dot == std::string::npos ? name : name.substr(dot + 1));
    // The first of the overloads; unquoted names are folded to lower case.
    QSqlQuery routines =
        Run(db,
            "SELECT specific_schema, specific_name, data_type FROM information_schema.routines "
            "WHERE (routine_name = ? OR routine_name = lower(?)) AND "
            "(routine_schema = ? OR (coalesce(?, '') = '' AND "
            "routine_schema = ANY (current_schemas(false)))) "
            "ORDER BY specific_name LIMIT 1",
            {routine, routine, schema, schema});
    if (!routines.next())
        throw EDatabaseError(SNoProcedure + name);
    // specific_name tells overloads apart, which routine_name cannot. With it the second query
    // reads the parameters of this one routine and does not mix in those of its namesakes.
    const QString specificSchema = routines.value(0).toString();
    const QString specificName = routines.value(1).toString();
    const std::string resultType = FromQString(routines.value(2).toString());

    QSqlQuery columns =
        Run(db,
            "SELECT parameter_name, parameter_mode, data_type, character_maximum_length, "
            "ordinal_position FROM information_schema.parameters WHERE specific_schema = ? AND "
            "specific_name = ? ORDER BY ordinal_position",
            {specificSchema, specificName});
    TParams found;
    bool outputs = false;
    while (columns.next()) {
        std::string paramName = FromQString(columns.value(0).toString());
        // PostgreSQL allows unnamed arguments; the one at position 2 is called "Param2".
        if (paramName.empty())
            paramName = "Param" + std::to_string(columns.value(4).toInt());
        const TParameterDirection direction =
            DirectionOfMode(FromQString(columns.value(1).toString()));
        outputs = outputs || direction == pdOutput || direction == pdInputOutput;
        TParam& param =
            found.CreateParam(TypeOfPostgreSQLName(FromQString(columns.value(2).toString())),
                              paramName, TParamType(direction));
        // A NULL length converts to 0.
        param.SetSize(columns.value(3).toInt());
    }
    // The caller's list is cleared only here, after both queries have succeeded. The result goes
    // in before the gathered parameters: f(a integer) returning text gives RETURN_VALUE, then a.
    params.Clear();
    if (!outputs && resultType != "void") {
        params.CreateParam(TypeOfPostgreSQLName(resultType), "RETURN_VALUE", ptResult);
    }
    for (int i = 0; i < found.Count(); ++i)
        params.CreateParam(ftUnknown, {}, ptUnknown).Assign(found.Items(i));
}

} // namespace ovl
