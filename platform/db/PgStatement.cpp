/*
 * Runs or describes one SQL text through libpq on a connection that Qt's driver opened and still
 * owns. SharedPgConnection hands out that connection; a TPgResult then either prepares the
 * statement to learn its columns or executes it, and falls back from the first to the second. Both
 * ways number the placeholders with PgPositionalText. The outcome is kept in FResult, which the
 * accessors read and the destructor frees, so views into it end with the object. Values arrive in
 * text format, and Text and Bytes depend on that.
 */
#include "platform/db/PgStatement.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Params.h"
#include "platform/db/SqlErrorText.h"
#include "platform/db/SqlParams.h"
#include "platform/qt/QtString.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QTime>
#include <QVariant>

#include <array>
#include <charconv>
#include <cstring>
#include <libpq-fe.h>
#include <map>

namespace ovl {

namespace {

const char* const SNoMemory = "Недостаточно памяти для двоичного значения.";

/// The bytes of a varlena header, which type modifiers count in.
constexpr int VarHeaderSize = 4;

/// The value type Qt's driver gives a column of the server's type.
QMetaType MetaTypeOf(unsigned oid)
{
    switch (oid) {
    case PgBool:
        return QMetaType(QMetaType::Bool);
    case PgInt8:
        return QMetaType(QMetaType::LongLong);
    case PgInt2:
    case PgInt4:
    case PgRegProc:
    case PgXid:
    case PgCid:
        // Not oid: the driver reads it as text.
        return QMetaType(QMetaType::Int);
    case PgNumeric:
    case PgFloat4:
    case PgFloat8:
        return QMetaType(QMetaType::Double);
    case PgAbsTime:
    case PgRelTime:
    case PgDate:
        return QMetaType(QMetaType::QDate);
    case PgTime:
    case PgTimeTz:
        return QMetaType(QMetaType::QTime);
    case PgTimestamp:
    case PgTimestampTz:
        return QMetaType(QMetaType::QDateTime);
    case PgBytea:
        return QMetaType(QMetaType::QByteArray);
    // Types not listed above, such as uuid and the bit strings, are announced as text.
    default:
        return QMetaType(QMetaType::QString);
    }
}

/// A parameter's text (or bytes) as libpq sends it.
struct TParamText {
    // Null is the starting state, so a default-made TParamText already stands for a placeholder
    // without a value.
    bool Null = true;
    bool Binary = false;
    std::string Bytes;
};

TParamText ParamText(const QVariant& value)
{
    TParamText text;
    if (!value.isValid() || value.isNull())
        return text;
    text.Null = false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        text.Bytes = value.toBool() ? "t" : "f";
        break;
    case QMetaType::LongLong:
        text.Bytes = std::to_string(value.toLongLong());
        break;
    case QMetaType::Double: {
        // The shortest text that reads back to the same double takes at most 24 characters, as in
        // "-2.2250738585072014e-308", so 32 are enough. to_chars writes no terminating zero and
        // ignores the locale, so the end pointer sets the length.
        std::array<char, 32> buffer{};
        const auto end =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.toDouble());
        text.Bytes.assign(buffer.data(), end.ptr);
        break;
    }
    case QMetaType::QDate:
        text.Bytes = value.toDate().toString(Qt::ISODate).toStdString();
        break;
    case QMetaType::QTime:
        text.Bytes = value.toTime().toString(Qt::ISODateWithMs).toStdString();
        break;
    case QMetaType::QDateTime:
        text.Bytes = value.toDateTime().toString(Qt::ISODateWithMs).toStdString();
        break;
    case QMetaType::QByteArray: {
        // Raw bytes go with an explicit size, because they may hold zeros; Binary makes Execute
        // send them unescaped.
        const QByteArray bytes = value.toByteArray();
        text.Binary = true;
        text.Bytes.assign(bytes.constData(), size_t(bytes.size()));
        break;
    }
    default:
        text.Bytes = FromQString(value.toString());
        break;
    }
    return text;
}

bool IsPlaceholderChar(char c)
{
    // Every byte of a multi-byte UTF-8 character has its high bit set, so names in Cyrillic, for
    // example, are taken whole.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           (static_cast<unsigned char>(c) & 0x80) != 0;
}

} // namespace

pg_conn* SharedPgConnection(const std::string& qtName)
{
    // The false argument keeps Qt from opening a closed connection as a side effect of the lookup.
    const QSqlDatabase db = QSqlDatabase::database(ToQString(qtName), false);
    if (!db.isOpen() || db.driver() == nullptr)
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver declares the handle under the struct's name or its alias.
    if (!handle.isValid() || (std::strcmp(handle.typeName(), "pg_conn*") != 0 &&
                              std::strcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    // The variant holds the pointer itself, so its data is a pointer to a PGconn*. The type name
    // check above is what makes this cast valid. Qt keeps ownership: callers must not close the
    // connection.
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    // A statement of the driver's own whose rows are still coming owns the
    // connection until they are read.
    if (connection == nullptr || PQstatus(connection) != CONNECTION_OK ||
        PQtransactionStatus(connection) == PQTRANS_ACTIVE)
        return nullptr;
    return connection;
}

// "a = :Id and b = :X or c = :Id" becomes "a = $1 and b = $2 or c = $1", with names {Id, X}. Names
// are compared with regard to case.
std::string PgPositionalText(std::string_view sql, std::vector<std::string>& names)
{
    names.clear();
    std::string text;
    text.reserve(sql.size());
    char quote = 0;
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        // Quoted text is copied unchanged. A doubled quote closes and reopens the state at once,
        // so 'it''s :x' stays one literal with no placeholder.
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            text += c;
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            text += c;
            ++i;
            continue;
        }
        // In "x::text" neither colon matches: the first is followed by a colon and the second
        // comes after one, so casts survive.
        if (c == ':' && (i == 0 || sql[i - 1] != ':') && i + 1 < sql.size() &&
            IsPlaceholderChar(sql[i + 1])) {
            size_t end = i + 1;
            while (end < sql.size() && IsPlaceholderChar(sql[end]))
                ++end;
            const std::string name(sql.substr(i + 1, end - i - 1));
            size_t number = 0;
            while (number < names.size() && names[number] != name)
                ++number;
            if (number == names.size())
                names.push_back(name);
            // Server parameters count from 1, while positions in names count from 0.
            text += "$" + std::to_string(number + 1);
            i = end;
            continue;
        }
        text += c;
        ++i;
    }
    return text;
}

TPgResult::TPgResult(pg_conn& connection, const std::string& sql, const TParams& params, TPgRun run)
{
    if (run == pgDescribe && Describe(connection, sql, params))
        return;
    Execute(connection, sql, params);
}

bool TPgResult::Describe(pg_conn& connection, const std::string& sql, const TParams& params)
{
    // A statement that cannot be prepared (several in one text) would
    // abort an open transaction: there it runs as it would to be read.
    if (PQtransactionStatus(&connection) != PQTRANS_IDLE)
        return false;
    // Without parameters the text goes out untouched, colons included, just as in Execute.
    std::vector<std::string> names;
    const std::string text = params.Count() == 0 ? sql : PgPositionalText(sql, names);
    // The empty name is the unnamed statement, which the next such prepare replaces, so nothing
    // has to be deallocated. The null type list leaves the parameter types for the server to
    // infer.
    PGresult* prepared = PQprepare(&connection, "", text.c_str(), int(names.size()), nullptr);
    const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
    PQclear(prepared);
    if (!ok)
        return false;
    FResult = PQdescribePrepared(&connection, "");
    if (PQresultStatus(FResult) == PGRES_COMMAND_OK) {
        // The result now has columns but no rows, and its status is that of a command; HasRows
        // needs this flag to tell.
        FDescribed = true;
        return true;
    }
    // FResult must be null again before Execute assigns it, or this result would leak.
    PQclear(FResult);
    FResult = nullptr;
    return false;
}

void TPgResult::Execute(pg_conn& connection, const std::string& sql, const TParams& params)
{
    if (params.Count() == 0) {
        // Several statements in one text give the first one's rows, as with
        // Qt; the others run all the same.
        if (PQsendQuery(&connection, sql.c_str()) != 0) {
            // Results are fetched until libpq returns null, because the connection takes no new
            // command before that. If sending fails, FResult stays null, which counts as a failure
            // below.
            FResult = PQgetResult(&connection);
            while (PGresult* next = PQgetResult(&connection))
                PQclear(next);
        }
    } else {
        std::vector<std::string> names;
        const std::string text = PgPositionalText(sql, names);
        std::map<std::string, QVariant> values;
        // A name bound twice takes its last value, as with Qt.
        for (auto& [name, value] : BoundParamValues(params))
            values.insert_or_assign(name, std::move(value));
        std::vector<TParamText> texts;
        texts.reserve(names.size());
        for (const std::string& name : names) {
            const auto found = values.find(name);
            texts.push_back(found == values.end() ? TParamText() : ParamText(found->second));
        }
        std::vector<const char*> pointers;
        std::vector<int> lengths;
        std::vector<int> formats;
        // Pointers are taken in a second loop, once texts has stopped growing: a short string
        // keeps its characters inside the object, so moving it would leave a pointer dangling.
        // texts must also outlive the call below.
        for (const TParamText& t : texts) {
            // libpq reads a null pointer as SQL NULL, which keeps NULL distinct from an empty
            // string.
            pointers.push_back(t.Null ? nullptr : t.Bytes.c_str());
            lengths.push_back(int(t.Bytes.size()));
            formats.push_back(t.Binary ? 1 : 0);
        }
        // The final 0 asks for results in text format; the null type list lets the server infer
        // the parameter types.
        FResult = PQexecParams(&connection, text.c_str(), int(texts.size()), nullptr,
                               pointers.data(), lengths.data(), formats.data(), 0);
    }
    const ExecStatusType status = PQresultStatus(FResult);
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
        return;
    // Worded as Qt's driver words it: the connection's message, then the
    // state code in brackets.
    QString message = QString::fromUtf8(PQerrorMessage(&connection));
    // The state code points into the result, so it is copied into a QString before PQclear. A
    // missing table, for instance, ends the message with "(42P01)".
    const char* state = FResult ? PQresultErrorField(FResult, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = QString::fromLatin1(state ? state : "");
    if (FResult)
        message += QString("(%1)").arg(code);
    // Freed here because the destructor does not run when the constructor throws.
    PQclear(FResult);
    FResult = nullptr;
    throw SqlFailure(
        QSqlError("QPSQL: Unable to create query", message, QSqlError::StatementError, code));
}

TPgResult::~TPgResult()
{
    PQclear(FResult);
}

bool TPgResult::HasRows() const
{
    // A described INSERT without RETURNING has no columns and so gives no rows; a SELECT has some.
    if (FDescribed)
        return PQnfields(FResult) > 0;
    return PQresultStatus(FResult) == PGRES_TUPLES_OK;
}

int TPgResult::RowCount() const
{
    return PQntuples(FResult);
}

int TPgResult::ColumnCount() const
{
    return PQnfields(FResult);
}

unsigned TPgResult::TypeOid(int column) const
{
    return PQftype(FResult, column);
}

QSqlRecord TPgResult::Record() const
{
    QSqlRecord record;
    for (int i = 0; i < ColumnCount(); ++i) {
        const unsigned oid = TypeOid(i);
        QSqlField field(QString::fromUtf8(PQfname(FResult, i)), MetaTypeOf(oid));
        // Lengths and precisions as the driver reads them from the size
        // and the type modifier.
        int length = PQfsize(FResult, i);
        // The modifier is -1 when the type was declared without one.
        int precision = PQfmod(FResult, i);
        switch (oid) {
        case PgTimestamp:
        case PgTimestampTz:
            precision = 3;
            break;
        case PgNumeric:
            // numeric(10,2) has the modifier 655366: shifted right by 16 it gives length 10, and
            // less the 4 header bytes its low 16 bits give precision 2.
            if (precision != -1) {
                length = precision >> 16;
                precision = (precision - VarHeaderSize) & 0xffff;
            }
            break;
        case PgBit:
        case PgVarBit:
            // Bit types keep their length in the modifier without the header: bit(8) has 8.
            length = precision;
            precision = -1;
            break;
        default:
            // varchar(50) has size -1 and modifier 54, which gives length 50. Fixed-size types
            // keep the server's size in bytes.
            if (length == -1 && precision >= VarHeaderSize) {
                length = precision - VarHeaderSize;
                precision = -1;
            }
            break;
        }
        field.setLength(length);
        field.setPrecision(precision);
        field.setSqlType(int(oid));
        record.append(field);
    }
    return record;
}

bool TPgResult::IsNull(int row, int column) const
{
    // Text is empty both for NULL and for an empty string; this call tells them apart.
    return PQgetisnull(FResult, row, column) != 0;
}

std::string_view TPgResult::Text(int row, int column) const
{
    return std::string_view(PQgetvalue(FResult, row, column),
                            size_t(PQgetlength(FResult, row, column)));
}

} // namespace ovl

namespace ovl {

std::vector<uint8_t> TPgResult::Bytes(int row, int column) const
{
    size_t length = 0;
    // The text "\x4142" gives the two bytes 0x41 and 0x42. libpq allocates the buffer, so it is
    // copied and then released with PQfreemem.
    unsigned char* bytes = PQunescapeBytea(
        reinterpret_cast<const unsigned char*>(PQgetvalue(FResult, row, column)), &length);
    if (bytes == nullptr)
        throw EDatabaseError(SNoMemory);
    std::vector<uint8_t> value(bytes, bytes + length);
    PQfreemem(bytes);
    return value;
}

} // namespace ovl
