/*
 * Holds a query's result in memory as a dataset that can be walked, filtered, edited and posted
 * back. Opening reads the columns and then the rows, either through libpq, where the server's text
 * is kept until a value is needed, or through Qt SQL, where values are converted at once. Record
 * buffers point at a row by index and id and own a copy of its values while edited or new. Posting
 * changes the server first and the row store after it. Code that inserts or removes rows must call
 * ForgetIdPlaces, because bookmarks are found through an index of row positions.
 */
#include "platform/db/AdoDataSet.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/db/PgStatement.h"
#include "platform/db/QtDateTime.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlErrorText.h"
#include "platform/db/SqlParams.h"
#include "platform/io/MemoryStream.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTime>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ovl {

namespace {

const char* const SNoResultSet = "Запрос не вернул набора данных.";
const char* const SNoConnection = "Набор данных не связан с подключением.";
const char* const SRowChanged =
    "Запись не найдена: её изменил или удалил другой пользователь (таблица %s).";
const char* const SBookmarkNotFound = "Закладка не найдена";
const char* const SNotSupportedCommand = "Тип команды не поддерживается: %d";

/// Longest text kept as a fixed-size string field; longer or unbounded texts
/// are memos.
constexpr int MaxStringColumn = 8192;
/// The size of a GUID field: the text in braces.
constexpr int GuidTextSize = 38;

// Types whose stored value is an int64_t. ftBoolean belongs here too, as 0 or 1, so code that
// treats it differently has to test for it before calling this.
bool IsIntegerType(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftBoolean:
        return true;
    default:
        return false;
    }
}

// Types stored as a double. Dates and times are among them because a TDateTime is a day count with
// the time as its fraction, so 45000.75 is day 45000 at 18:00.
bool IsFloatType(TFieldType type)
{
    switch (type) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return true;
    default:
        return false;
    }
}

// Separates blobs of bytes from blobs of text: memo types are blobs too, but their values are
// strings. FromQt and StoreBlob pick the stored form by this test.
bool IsBinaryType(TFieldType type)
{
    return IsBlobType(type) && type != ftMemo && type != ftWideMemo && type != ftOraClob;
}

// Picks the field type from PostgreSQL's own type number first and falls back to Qt's value type.
// A character column whose length is unknown, zero or above MaxStringColumn becomes a memo: a
// length of 100 gives ftString, 10000 gives ftMemo.
TFieldType TypeOf(const QSqlField& field, TSqlDialect dialect)
{
    // PostgreSQL's type numbers where Qt's value type says too little.
    if (dialect == sdPostgreSQL) {
        switch (unsigned(field.typeID())) {
        case PgInt2:
            return ftSmallint;
        case PgNumeric:
            return ftBCD;
        case PgUuid:
            // Qt reports the 16 bytes of the value, not its 36 characters.
            return ftGuid;
        case PgBpChar:
            return field.length() > 0 && field.length() <= MaxStringColumn ? ftFixedChar : ftMemo;
        default:
            break;
        }
    }
    switch (field.metaType().id()) {
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return ftSmallint;
    case QMetaType::Int:
        return field.isAutoValue() ? ftAutoInc : ftInteger;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
        return ftFloat;
    case QMetaType::QDate:
        return ftDate;
    case QMetaType::QTime:
        return ftTime;
    case QMetaType::QDateTime:
        return ftTimeStamp;
    case QMetaType::QByteArray:
        return ftBlob;
    case QMetaType::QUuid:
        return ftGuid;
    case QMetaType::QString:
        return field.length() > 0 && field.length() <= MaxStringColumn ? ftString : ftMemo;
    default:
        return ftMemo;
    }
}

/// A server value in the stored form of the column's type.
TFieldValue FromQt(const QVariant& v, TFieldType type)
{
    // A null becomes the empty TFieldValue whatever the column's type, so the conversions below
    // never see one.
    if (v.isNull() || !v.isValid())
        return {};
    if (IsIntegerType(type))
        return TFieldValue(int64_t(v.typeId() == QMetaType::Bool ? v.toBool() : v.toLongLong()));
    switch (type) {
    case ftDate:
        return TFieldValue(FromQDate(v.toDate()));
    case ftTime:
        return TFieldValue(FromQTime(v.toTime()));
    case ftDateTime:
    case ftTimeStamp:
        return TFieldValue(FromQDateTime(v.toDateTime()));
    default:
        break;
    }
    if (IsFloatType(type))
        return TFieldValue(v.toDouble());
    if (IsBinaryType(type)) {
        const QByteArray b = v.toByteArray();
        return TFieldValue(TFieldValue::TBytes(b.begin(), b.end()));
    }
    // A text is taken as it is held, and a whole number written as Qt
    // writes it, without the variant's conversions (SQLite hands a number
    // to a column of any declared type).
    switch (v.typeId()) {
    case QMetaType::QString:
        return TFieldValue(FromQString(*static_cast<const QString*>(v.constData())));
    case QMetaType::LongLong:
        return TFieldValue(std::to_string(*static_cast<const qlonglong*>(v.constData())));
    case QMetaType::Int:
        return TFieldValue(std::to_string(*static_cast<const int*>(v.constData())));
    default:
        return TFieldValue(FromQString(v.toString()));
    }
}

/// A value as PostgreSQL's text, in the stored form of the column's type,
/// as Qt's driver would give it.
TFieldValue FromPgText(const TPgResult& result, int row, int column, TFieldType type)
{
    const unsigned oid = result.TypeOid(column);
    // Bytes are recognised by the server's type number, before any look at the column's type,
    // because the text of a bytea is an encoded form of the bytes.
    if (oid == PgBytea)
        return TFieldValue(result.Bytes(row, column));
    const std::string_view text = result.Text(row, column);
    const char* const first = text.data();
    const char* const last = text.data() + text.size();
    if (IsIntegerType(type)) {
        if (oid == PgBool)
            return TFieldValue(int64_t(!text.empty() && text[0] == 't'));
        int64_t i = 0;
        if (std::from_chars(first, last, i).ec == std::errc())
            return TFieldValue(i);
        return TFieldValue(int64_t(0));
    }
    if (type == ftFloat || type == ftBCD || type == ftCurrency) {
        double d = 0;
        if (std::from_chars(first, last, d).ec == std::errc())
            return TFieldValue(d);
        return {};
    }
    // The common plain forms directly; any other form as Qt reads it.
    const auto digits = [&](size_t at, size_t count) {
        // A non-digit gives -1, which plainDate rejects; "2024" is built up as 2, 20, 202, 2024.
        int value = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // "YYYY-MM-DD" at the start of the text, encoded as TDateTime.
    const auto plainDate = [&](TDateTime& date) {
        if (text.size() < 10 || text[4] != '-' || text[7] != '-')
            return false;
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        return y > 0 && m >= 0 && d >= 0 && TryEncodeDate(y, m, d, date);
    };
    if (type == ftDate) {
        TDateTime date = 0;
        if (oid == PgDate && text.size() == 10 && plainDate(date))
            return TFieldValue(date);
        return TFieldValue(FromQDate(
            QDate::fromString(QString::fromLatin1(first, qsizetype(text.size())), Qt::ISODate)));
    }
    if (type == ftTime)
        return TFieldValue(FromQTime(
            QTime::fromString(QString::fromLatin1(first, qsizetype(text.size())), Qt::ISODate)));
    if (type == ftDateTime || type == ftTimeStamp) {
        // A wall-clock value without a zone is taken as it stands: no
        // round trip through the local time (and its daylight-saving gaps).
        TDateTime date = 0;
        TDateTime time = 0;
        // Before day zero the fraction is subtracted from the day number: day -1 at 06:00 is -1 -
        // 0.25 = -1.25, not -0.75. The 19-character form "2024-03-05 07:08:09" goes this way; a
        // text with fractions of a second is longer and goes to Qt below.
        if (oid == PgTimestamp && text.size() == 19 && text[10] == ' ' && text[13] == ':' &&
            text[16] == ':' && plainDate(date) &&
            TryEncodeTime(digits(11, 2), digits(14, 2), digits(17, 2), 0, time))
            return TFieldValue(date < 0 ? date - time : date + time);
        return TFieldValue(FromQDateTime(QDateTime::fromString(
            QString::fromLatin1(first, qsizetype(text.size())), Qt::ISODate)));
    }
    return TFieldValue(std::string(text));
}

QVariant ToQt(const TFieldValue::TData& v)
{
    struct Visitor {
        QVariant operator()(std::monostate) const { return QVariant(); }
        QVariant operator()(int64_t i) const { return QVariant(qlonglong(i)); }
        QVariant operator()(double d) const { return QVariant(d); }
        QVariant operator()(const std::string& s) const { return QVariant(ToQString(s)); }
        QVariant operator()(const TFieldValue::TBytes& b) const
        {
            return QVariant(
                QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
        }
    };
    return std::visit(Visitor{}, v);
}

/// A stored value bound as the column's type wants it.
QVariant ToQt(const TFieldValue& value, TFieldType type, QMetaType meta)
{
    // A null is bound with the column's Qt type, so that the driver gets a typed null instead of
    // an invalid QVariant.
    if (value.IsNull())
        return QVariant(meta);
    if (const double* d = std::get_if<double>(&value.Data())) {
        switch (type) {
        case ftDate:
            return QVariant(ToQDate(*d));
        case ftTime:
            return QVariant(ToQTime(*d));
        case ftDateTime:
        case ftTimeStamp:
            return QVariant(ToQDateTime(*d));
        default:
            break;
        }
    }
    // Booleans are stored as integers, and PostgreSQL has no implicit cast from integer to
    // boolean, so the value has to leave as a bool.
    if (type == ftBoolean)
        if (const int64_t* i = std::get_if<int64_t>(&value.Data()))
            return QVariant(*i != 0);
    return ToQt(value.Data());
}

// Turns a stored value into an integer even when it was stored in another form. A double is
// rounded, by default with halves to even: 2.5 gives 2 and 3.5 gives 4. Text that does not begin
// with a number makes std::stoll throw; null and bytes give 0.
int64_t ToInteger(const TFieldValue& value)
{
    if (const int64_t* i = std::get_if<int64_t>(&value.Data()))
        return *i;
    if (const double* d = std::get_if<double>(&value.Data()))
        return int64_t(std::nearbyint(*d));
    if (const std::string* s = std::get_if<std::string>(&value.Data()))
        return std::stoll(*s);
    return 0;
}

double ToDouble(const TFieldValue& value)
{
    if (const double* d = std::get_if<double>(&value.Data()))
        return *d;
    if (const int64_t* i = std::get_if<int64_t>(&value.Data()))
        return double(*i);
    if (const std::string* s = std::get_if<std::string>(&value.Data()))
        return std::stod(*s);
    return 0;
}

std::string ToText(const TFieldValue& value)
{
    if (const std::string* s = std::get_if<std::string>(&value.Data()))
        return *s;
    if (const auto* b = std::get_if<TFieldValue::TBytes>(&value.Data()))
        return std::string(b->begin(), b->end());
    if (const int64_t* i = std::get_if<int64_t>(&value.Data()))
        return std::to_string(*i);
    if (const double* d = std::get_if<double>(&value.Data()))
        return Format("%g", *d);
    return {};
}

/// Writes a stored value into a field's native buffer.
/// Whether ToNative writes Field's values as text.
bool IsTextNative(TFieldType type)
{
    // Whatever ToNative does not write as a number is text, blob types included, so GetFieldData
    // checks for blobs on its own.
    return type != ftBoolean && !IsIntegerType(type) && !IsFloatType(type);
}

/// Text into the native buffer of a text field: the field cut it to its size
/// when it was written; a longer server value is cut here on a character
/// boundary.
void TextToNative(std::string_view text, const TField& field, void* buffer)
{
    const size_t room = size_t(field.DataSize());
    // One byte is kept for the terminator, so DataSize must be at least 1. If the byte after the
    // cut continues a UTF-8 character, the cut moves back to that character's start: four two-byte
    // letters into 4 bytes begin with n = 3, where text[3] is a continuation byte, and end with n
    // = 2, one whole letter.
    size_t n = std::min(text.size(), room - 1);
    while (n > 0 && n < text.size() && (uint8_t(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, text.data(), n);
    static_cast<char*>(buffer)[n] = '\0';
}

void ToNative(const TFieldValue& value, const TField& field, void* buffer)
{
    const TFieldType type = field.DataType();
    // The width written depends on the type: 2 bytes for a boolean, 8 for ftLargeint and the float
    // types, 4 for the other integers. Boolean and ftLargeint are tested first because
    // IsIntegerType accepts them too. FromNative has to read the same widths.
    if (type == ftBoolean) {
        const int16_t b = ToInteger(value) != 0 ? 1 : 0;
        std::memcpy(buffer, &b, sizeof b);
    } else if (type == ftLargeint) {
        const int64_t i = ToInteger(value);
        std::memcpy(buffer, &i, sizeof i);
    } else if (IsIntegerType(type)) {
        const int32_t i = int32_t(ToInteger(value));
        std::memcpy(buffer, &i, sizeof i);
    } else if (IsFloatType(type)) {
        const double d = ToDouble(value);
        std::memcpy(buffer, &d, sizeof d);
    } else {
        const std::string* stored = std::get_if<std::string>(&value.Data());
        // The string made by ToText lives until this whole call ends; a string_view of it kept in
        // a local variable would dangle.
        TextToNative(stored ? std::string_view(*stored) : std::string_view(ToText(value)), field,
                     buffer);
    }
}

/// A field's native buffer as a stored value.
TFieldValue FromNative(const TField& field, const void* buffer)
{
    const TFieldType type = field.DataType();
    if (type == ftBoolean) {
        int16_t b;
        std::memcpy(&b, buffer, sizeof b);
        return TFieldValue(int64_t(b != 0));
    }
    if (type == ftLargeint) {
        int64_t i;
        std::memcpy(&i, buffer, sizeof i);
        return TFieldValue(i);
    }
    if (IsIntegerType(type)) {
        int32_t i;
        std::memcpy(&i, buffer, sizeof i);
        return TFieldValue(int64_t(i));
    }
    if (IsFloatType(type)) {
        double d;
        std::memcpy(&d, buffer, sizeof d);
        return TFieldValue(d);
    }
    const char* text = static_cast<const char*>(buffer);
    return TFieldValue(std::string(text, strnlen(text, size_t(field.DataSize()))));
}

} // namespace

/// What the server said about a column.
struct TCustomADODataSet::TColumn {
    std::string Name;
    TFieldType Type = ftUnknown;
    QMetaType Meta;
    // Set by ReadTableFacts. If no column has it, rows are identified by all their values except
    // blobs.
    bool Key = false;
    bool AutoInc = false;
};

/// A record buffer: the row it shows, or its own values while edited or new.
struct TCustomADODataSet::TRecord {
    // Position in FRows when the record was filled. It can go stale after an insertion or removal,
    // so InternalSetToRecord compares Id as well. For a new record it is the place to insert at.
    int Index = -1;
    int64_t Id = 0;
    TBookmarkFlag Flag = bfCurrent;
    // True while Values holds one entry per column and reads come from there; false means Values
    // is empty and the row at Index is read.
    bool Own = false;
    std::vector<TFieldValue> Values;
};

/// A blob of the active record in memory; a writing stream stores its bytes
/// into the record when it is destroyed.
class TCustomADODataSet::TBlobStream : public TMemoryStream {
public:
    TBlobStream(TCustomADODataSet& dataSet, TField& field, bool writing)
        : FDataSet(dataSet), FField(field), FWriting(writing)
    {
    }
    ~TBlobStream() override
    {
        if (!FWriting)
            return;
        try {
            FDataSet.StoreBlob(FField, std::vector<uint8_t>(Memory(), Memory() + Size()));
        } catch (const Exception&) {
            // Swallowed: the bytes are stored before any handler runs; a failing handler
            // of the change event cannot be reported from here.
        }
    }

private:
    TCustomADODataSet& FDataSet;
    TField& FField;
    bool FWriting;
};

TCustomADODataSet::TCustomADODataSet(TSqlConnection& connection, TComponent* AOwner)
    : TDataSet(AOwner)
{
    SetConnection(&connection);
}

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner) : TDataSet(AOwner) {}

void TCustomADODataSet::SetConnection(TSqlConnection* value)
{
    if (value == FConnection)
        return;
    // The rows and column facts came from the old connection, so the dataset is closed before the
    // pointer changes.
    Close();
    AttachConnection(value);
}

// Swaps the pointer together with its two registrations: as a client, and for the notice of the
// connection's destruction. It does not close the dataset; SetConnection does that before calling.
void TCustomADODataSet::AttachConnection(TSqlConnection* value)
{
    if (value == FConnection)
        return;
    if (FConnection) {
        FConnection->UnRegisterClient(this);
        FConnection->RemoveFreeNotification(this);
    }
    FConnection = value;
    if (FConnection) {
        FConnection->RegisterClient(this);
        FConnection->FreeNotification(this);
    }
}

TSqlConnection& TCustomADODataSet::Connection() const
{
    if (!FConnection)
        throw EDatabaseError(SNoConnection);
    return *FConnection;
}

void TCustomADODataSet::Notification(TComponent* AComponent, TOperation Operation)
{
    TDataSet::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FConnection)
        FConnection = nullptr; // it closed this dataset before it went
}

TCustomADODataSet::~TCustomADODataSet()
{
    // Closing has to happen here: once this destructor is done, virtual calls from the base class
    // no longer reach this class's InternalClose.
    try {
        Close();
    } catch (const Exception&) {
        // Swallowed: an event handler of closing failed; the dataset goes anyway.
    }
    if (FConnection)
        FConnection->UnRegisterClient(this);
}

void TCustomADODataSet::SetParameter(const std::string& name, TParamValue value)
{
    // A parameter not in the list yet is created untyped, and the setter chosen by the kind of the
    // value then fills it. A null value clears the parameter.
    TParam* param = FParamStore.FindParam(name);
    if (!param)
        param = &FParamStore.CreateParam(ftUnknown, name, ptInput);
    struct Visitor {
        TParam& Param;
        void operator()(std::monostate) const { Param.Clear(); }
        void operator()(int64_t i) const { Param.SetAsLargeInt(i); }
        void operator()(double d) const { Param.SetAsFloat(d); }
        void operator()(const std::string& text) const { Param.SetAsString(text); }
        void operator()(const TFieldValue::TBytes& bytes) const { Param.SetAsBytes(bytes); }
    };
    std::visit(Visitor{*param}, value);
}

bool TCustomADODataSet::CanModify() const
{
    // A dataset without an update table, such as one opened from an SQL text, is read-only, since
    // there is no table to send changes to.
    return Active() && !FReadOnly && !UpdateTable().empty();
}

const std::string& TCustomADODataSet::QtConnectionName() const
{
    // Opening on demand happens here, which is why callers pass false to QSqlDatabase::database:
    // Qt need not open the connection itself.
    return Connection().EnsureOpen();
}

void TCustomADODataSet::Execute(QSqlQuery& query, const std::string& text)
{
    WithinTimeout([&] { RunStatement(query, text); });
}

void TCustomADODataSet::WithinTimeout(const std::function<void()>& run)
{
    // The limit is the session's: it is set for this statement and reset
    // after it, whatever its outcome.
    const bool limited = FCommandTimeout > 0 && Connection().Dialect() == sdPostgreSQL;
    if (!limited) {
        run();
        return;
    }
    QSqlQuery setting(QSqlDatabase::database(ToQString(QtConnectionName()), false));
    // Seconds to milliseconds, widened first so that a large limit does not overflow int: 30 gives
    // 30000.
    setting.exec(QString("SET statement_timeout = %1").arg(qint64(FCommandTimeout) * 1000));
    try {
        run();
    } catch (...) {
        setting.exec("RESET statement_timeout");
        throw;
    }
    setting.exec("RESET statement_timeout");
}

void TCustomADODataSet::RunStatement(QSqlQuery& query, const std::string& text)
{
    query.setForwardOnly(true);
    const QString sql = ToQString(text);
    bool ok;
    if (FParamStore.Count() == 0) {
        ok = query.exec(sql);
    } else {
        if (!query.prepare(sql))
            throw SqlFailure(query.lastError());
        BindParams(query, FParamStore);
        ok = query.exec();
    }
    if (!ok)
        throw SqlFailure(query.lastError());
}

void TCustomADODataSet::ReadColumns(const QSqlRecord& record)
{
    // Definitions and FColumns are rebuilt together in result order, because a field's FieldNo - 1
    // is used as the index into FColumns.
    FColumns.clear();
    FieldDefs().Clear();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        TColumn column;
        column.Name = f.name().toStdString();
        column.Type = TypeOf(f, Connection().Dialect());
        column.Meta = f.metaType();
        int size = 0;
        if (column.Type == ftString || column.Type == ftFixedChar)
            size = int(f.length());
        else if (column.Type == ftBCD)
            size = std::clamp(int(f.precision()), 0, 32);
        else if (column.Type == ftGuid)
            size = GuidTextSize;
        TFieldDef& def = FieldDefs().Add(column.Name, column.Type, size,
                                         f.requiredStatus() == QSqlField::Required);
        // For a PostgreSQL numeric(12,2) Qt gives length 12 and precision 2: the definition's size
        // is the number of decimals, 2, and its Precision the digits in all, 12.
        if (column.Type == ftBCD && f.length() > 0)
            def.Precision = int(f.length());
        FColumns.push_back(std::move(column));
    }
    FieldDefs().SetUpdated(true);
}

void TCustomADODataSet::ReadTableFacts()
{
    // Adds what the result itself does not tell: which columns form the key, which must be filled
    // and which the server numbers. Without an update table nothing is asked, and no column counts
    // as key.
    const std::string table = UpdateTable();
    if (table.empty())
        return;
    QSqlDatabase db = QSqlDatabase::database(ToQString(QtConnectionName()), false);
    const QSqlIndex key = db.primaryIndex(ToQString(table));
    const QSqlRecord columns = db.record(ToQString(table));
    for (TColumn& column : FColumns) {
        const QString name = ToQString(column.Name);
        column.Key = key.contains(name);
        const int i = columns.indexOf(name);
        // A NOT NULL column is required of the user unless the server has a default for it.
        if (i >= 0 && columns.field(i).requiredStatus() == QSqlField::Required) {
            const int d = FieldDefs().IndexOf(column.Name);
            if (d >= 0 && columns.field(i).defaultValue().isNull())
                FieldDefs()[d].Attributes |= faRequired;
        }
        column.AutoInc = i >= 0 && columns.field(i).isAutoValue();
    }
    if (Connection().Dialect() == sdPostgreSQL) {
        // Identity and serial columns: the server numbers them.
        QSqlQuery query(db);
        // to_regclass takes the table name as text, and pg_get_serial_sequence is null for a
        // column that owns no sequence. The two placeholders are positional, so the name is bound
        // twice.
        query.prepare("SELECT a.attname FROM pg_attribute a WHERE a.attrelid = to_regclass(?) "
                      "AND a.attnum > 0 AND NOT a.attisdropped AND (a.attidentity <> '' OR "
                      "pg_get_serial_sequence(?, a.attname) IS NOT NULL)");
        query.addBindValue(ToQString(table));
        query.addBindValue(ToQString(table));
        if (query.exec())
            while (query.next())
                for (TColumn& column : FColumns)
                    if (QString::compare(ToQString(column.Name), query.value(0).toString(),
                                         Qt::CaseInsensitive) == 0)
                        column.AutoInc = true;
    }
    for (TColumn& column : FColumns)
        if (column.AutoInc) {
            const int d = FieldDefs().IndexOf(column.Name);
            if (d >= 0) {
                // The server supplies the number, so the user must not be required to enter one.
                FieldDefs()[d].Attributes &= ~TFieldAttributes(faRequired);
                // The definition and FColumns change type together. Both types are stored as
                // integers, so rows already converted, or still held as text, are unaffected.
                if (column.Type == ftInteger)
                    FieldDefs()[d].DataType = column.Type = ftAutoInc;
            }
        }
}

void TCustomADODataSet::InternalInitFieldDefs()
{
    // While the cursor is open the definitions are those InternalOpen read; reading them again
    // would also clear FColumns under the rows.
    if (FCursorOpen)
        return;
    if (!OpenThroughLibpq(false))
        OpenThroughQt(false);
}

void TCustomADODataSet::InternalOpen()
{
    if (!OpenThroughLibpq(true))
        OpenThroughQt(true);
    // -1 stands before the first row, so that the first gmNext lands on index 0.
    FCurRec = -1;
    SetBookmarkSize(sizeof(int64_t));
    FCursorOpen = true;
}

bool TCustomADODataSet::OpenThroughLibpq(bool withRows)
{
    // False means this way does not apply and the caller goes through Qt. An error of the
    // statement itself is raised, not answered with false, so a failed statement is not run a
    // second time.
    if (!Connection().FetchThroughLibpq() || Connection().Dialect() != sdPostgreSQL)
        return false;
    pg_conn* connection = SharedPgConnection(QtConnectionName());
    if (connection == nullptr)
        return false;
    // The columns alone need no rows: the statement is only described.
    std::unique_ptr<TPgResult> result;
    WithinTimeout([&] {
        result = std::make_unique<TPgResult>(*connection, SelectText(), FParamStore,
                                             withRows ? pgExecute : pgDescribe);
    });
    if (!result->HasRows())
        throw EDatabaseError(SNoResultSet);
    ReadColumns(result->Record());
    if (withRows) {
        // The rows stay the server's texts until they are read: a walk
        // reading a few fields converts only those.
        FRows.clear();
        // Blocks are sized by the column count of their result, so leftovers may not serve the new
        // one; FValueBlockRows starts at 0 with them.
        FValueBlocks.clear();
        FValueBlockRows = 0;
        ForgetIdPlaces();
        int count = result->RowCount();
        if (FMaxRecords > 0)
            count = std::min(count, FMaxRecords);
        FRows.resize(size_t(count));
        for (int r = 0; r < count; ++r) {
            // Ids go on counting across openings, so a bookmark from before a reopening finds no
            // row instead of a wrong one.
            FRows[size_t(r)].Id = FNextId++;
            FRows[size_t(r)].Source = r;
        }
        // The result must live as long as any row has a Source in it.
        FPgRows = std::move(result);
    }
    ReadTableFacts();
    return true;
}

void TCustomADODataSet::OpenThroughQt(bool withRows)
{
    if (withRows)
        FPgRows.reset();
    QSqlQuery query(QSqlDatabase::database(ToQString(QtConnectionName()), false));
    Execute(query, SelectText());
    if (!query.isSelect())
        throw EDatabaseError(SNoResultSet);
    // NewRowValues sizes its blocks by FColumns, so the columns must be read before the first row.
    ReadColumns(query.record());
    if (withRows) {
        FRows.clear();
        FValueBlocks.clear();
        FValueBlockRows = 0;
        ForgetIdPlaces();
        const int count = int(FColumns.size());
        // The count is tested before next(), so no row beyond the limit is asked for; zero or less
        // means no limit.
        while ((FMaxRecords <= 0 || FRows.size() < size_t(FMaxRecords)) && query.next()) {
            TRow row;
            row.Id = FNextId++;
            row.Values = NewRowValues();
            for (int i = 0; i < count; ++i)
                row.Values[i] = FromQt(query.value(i), FColumns[size_t(i)].Type);
            FRows.push_back(row);
        }
    }
    // Asked only after the rows are in: another statement on the connection
    // would drop the rows still to come.
    query.finish();
    ReadTableFacts();
}

void TCustomADODataSet::InternalClose()
{
    FRows.clear();
    FValueBlocks.clear();
    FValueBlockRows = 0;
    ForgetIdPlaces();
    FPgRows.reset();
    FRows.shrink_to_fit();
    FCurRec = -1;
    FCursorOpen = false;
}

void TCustomADODataSet::InternalRefresh()
{
    // The bookmark of the active row dies with the old rows: the row is found
    // again by what identifies it, and only a row that is gone leaves the
    // cursor at its old position.
    const int position = FCurRec;
    std::vector<TFieldValue> old;
    if (position >= 0 && position < int(FRows.size())) {
        // The values are copied because the span looks into a value block that InternalClose
        // frees.
        const std::span<const TFieldValue> values = RowValues(size_t(position));
        old.assign(values.begin(), values.end());
    }
    InternalClose();
    InternalOpen();
    const int found = old.empty() ? -1 : IndexOfSameRow(old, position);
    // With the cursor at 9 and a new result of 7 rows, a row that is gone leaves it at 7, just
    // past the last row.
    FCurRec = found >= 0 ? found : std::min(position, int(FRows.size()));
}

int TCustomADODataSet::IndexOfSameRow(const std::vector<TFieldValue>& old, int near)
{
    if (old.size() != FColumns.size())
        return -1;
    // As a change statement finds its row: by the key, else by every value
    // but the blobs.
    bool hasKey = false;
    for (const TColumn& column : FColumns)
        hasKey = hasKey || column.Key;
    std::vector<size_t> compared;
    for (size_t c = 0; c < FColumns.size(); ++c)
        if (hasKey ? FColumns[c].Key : !IsBlobType(FColumns[c].Type))
            compared.push_back(c);
    // With the old place at 5 and matches at 2 and 6, the distances are 3 and 1 and row 6 wins; at
    // equal distance the earlier row stays.
    int best = -1;
    TFieldValue scratch;
    for (size_t r = 0; r < FRows.size(); ++r) {
        // RowValue converts just the compared values into scratch, so the search leaves unread
        // rows as server text.
        const bool same = std::ranges::all_of(
            compared, [&](size_t c) { return RowValue(r, c, scratch).Data() == old[c].Data(); });
        // Rows alike in every compared value: the one nearest the old place.
        if (same && (best < 0 || std::abs(int(r) - near) < std::abs(best - near)))
            best = int(r);
    }
    return best;
}

TRecordBuffer TCustomADODataSet::AllocRecordBuffer()
{
    // The buffer is handed out as an opaque pointer, but it holds a vector: it has to be made with
    // new and ended by FreeRecordBuffer, and its bytes may not be copied raw.
    return reinterpret_cast<TRecordBuffer>(new TRecord);
}

void TCustomADODataSet::FreeRecordBuffer(TRecordBuffer& buffer)
{
    delete AsRecord(buffer);
    buffer = nullptr;
}

int TCustomADODataSet::GetRecordSize() const
{
    return int(sizeof(TRecord));
}

void TCustomADODataSet::InternalInitRecord(TRecordBuffer buffer)
{
    TRecord& record = *AsRecord(buffer);
    record.Id = 0;
    record.Own = true;
    record.Values.assign(FColumns.size(), TFieldValue());
}

TGetResult TCustomADODataSet::GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck)
{
    // Moves the cursor and fills the buffer, repeating while a filter refuses the row. count is
    // signed so that an empty set works: an FCurRec of -1 is not less than 0 - 1, and gmNext
    // answers grEOF at once.
    const int count = int(FRows.size());
    for (;;) {
        switch (mode) {
        case gmNext:
            if (FCurRec >= count - 1) {
                FCurRec = count;
                return grEOF;
            }
            ++FCurRec;
            break;
        case gmPrior:
            if (FCurRec <= 0) {
                FCurRec = -1;
                return grBOF;
            }
            // From past the end the step goes to the last row: with 5 rows, min(5, 5) - 1 = 4.
            FCurRec = std::min(FCurRec, count) - 1;
            break;
        case gmCurrent:
            if (FCurRec < 0 || FCurRec >= count) {
                if (doCheck)
                    throw EDatabaseError(SBookmarkNotFound);
                return grError;
            }
            break;
        }
        TRecord& record = *AsRecord(buffer);
        // Filled before the filter is asked, because a filter reads its fields through a record
        // buffer.
        record.Index = FCurRec;
        record.Id = FRows[size_t(FCurRec)].Id;
        record.Flag = bfCurrent;
        record.Own = false;
        record.Values.clear();
        if (!Filtered() || FilterRecord(buffer))
            return grOK;
        // gmCurrent does not move, so going round again would test the same row for ever.
        if (mode == gmCurrent)
            return grError;
    }
}

TBookmarkFlag TCustomADODataSet::GetBookmarkFlag(TRecordBuffer buffer) const
{
    return AsRecord(buffer)->Flag;
}

void TCustomADODataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value)
{
    AsRecord(buffer)->Flag = value;
}

void TCustomADODataSet::GetBookmarkData(TRecordBuffer buffer, void* data) const
{
    std::memcpy(data, &AsRecord(buffer)->Id, sizeof(int64_t));
}

void TCustomADODataSet::SetBookmarkData(TRecordBuffer buffer, const void* data)
{
    std::memcpy(&AsRecord(buffer)->Id, data, sizeof(int64_t));
}

int TCustomADODataSet::IndexOfId(int64_t id) const
{
    // The index from id to position is built at the first search and kept until ForgetIdPlaces, so
    // a walk without bookmarks does not pay for it.
    if (FIdPlaces.empty() && !FRows.empty()) {
        FIdPlaces.reserve(FRows.size());
        for (size_t i = 0; i < FRows.size(); ++i)
            FIdPlaces.emplace(FRows[i].Id, int(i));
    }
    const auto place = FIdPlaces.find(id);
    return place == FIdPlaces.end() ? -1 : place->second;
}

void TCustomADODataSet::InternalGotoBookmark(const void* bookmark)
{
    int64_t id;
    std::memcpy(&id, bookmark, sizeof id);
    const int index = IndexOfId(id);
    if (index < 0)
        throw EDatabaseError(SBookmarkNotFound);
    FCurRec = index;
}

void TCustomADODataSet::InternalSetToRecord(TRecordBuffer buffer)
{
    const TRecord& record = *AsRecord(buffer);
    // A row being inserted has no place in FRows yet, so its intended position is used. For other
    // records the remembered index counts if the row there still has the same id, which spares a
    // search.
    if (record.Flag == bfInserted) {
        FCurRec = record.Index;
    } else if (record.Index >= 0 && record.Index < int(FRows.size()) &&
               FRows[size_t(record.Index)].Id == record.Id) {
        FCurRec = record.Index;
    } else {
        TDataSet::InternalSetToRecord(buffer);
    }
}

int TCustomADODataSet::PositionOf(const TBookmark& bookmark) const
{
    if (bookmark.size() != sizeof(int64_t))
        return -1;
    int64_t id;
    std::memcpy(&id, bookmark.data(), sizeof id);
    return IndexOfId(id);
}

int TCustomADODataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const
{
    // The order is that of the rows now, not of the ids: a row just inserted at the top has the
    // highest id but sorts first. Bookmarks without a row give -1 and sort before the others.
    const int pa = PositionOf(a), pb = PositionOf(b);
    return pa < pb ? -1 : pa > pb ? 1 : 0;
}

bool TCustomADODataSet::BookmarkValid(const TBookmark& bookmark)
{
    return FCursorOpen && PositionOf(bookmark) >= 0;
}

int TCustomADODataSet::GetRecNo() const
{
    const TRecord* record = HasRecord() ? AsRecord(ActiveBuffer()) : nullptr;
    // The number counts from 1 over the rows held, filtered-out ones included; a record that is
    // not flagged as a current row has none.
    if (!record || record->Flag != bfCurrent)
        return -1;
    return record->Index + 1;
}

void TCustomADODataSet::SetRecNo(int value)
{
    CheckBrowseMode();
    if (value < 1 || value > int(FRows.size()) || value == RecNo())
        return;
    Fire(BeforeScroll);
    FCurRec = value - 1;
    Resync();
    Fire(AfterScroll);
}

TCustomADODataSet::TRecord* TCustomADODataSet::RecordOfState() const
{
    // While calculated fields or a filter are evaluated, fields must read the record under
    // evaluation, not the active one.
    switch (State()) {
    case dsCalcFields:
        return AsRecord(CalcBuffer());
    case dsFilter:
        return AsRecord(FilterBuffer());
    case dsInactive:
    case dsOpening:
        return nullptr;
    default:
        return HasRecord() ? AsRecord(ActiveBuffer()) : nullptr;
    }
}

std::span<const TFieldValue> TCustomADODataSet::ValuesOf(const TRecord& record)
{
    if (record.Own)
        return record.Values;
    return RowValues(size_t(record.Index));
}

std::span<TFieldValue> TCustomADODataSet::RowValues(size_t index)
{
    // Converts the whole row the first time its values are wanted together, then sets Source to -1
    // so that later reads use the stored values. Nulls are skipped because the values of a new
    // block start out null. Editing, posting and deleting go through here.
    TRow& row = FRows[index];
    if (row.Source >= 0) {
        TFieldValue* values = NewRowValues();
        for (size_t c = 0; c < FColumns.size(); ++c)
            if (!FPgRows->IsNull(row.Source, int(c)))
                values[c] = FromPgText(*FPgRows, row.Source, int(c), FColumns[c].Type);
        row.Values = values;
        row.Source = -1;
    }
    return {row.Values, FColumns.size()};
}

TFieldValue* TCustomADODataSet::NewRowValues()
{
    // A block holds this many rows: far fewer allocations than rows, and
    // little room left unused by a short result.
    constexpr size_t BlockRows = 256;
    const size_t columns = std::max<size_t>(FColumns.size(), 1);
    if (FValueBlocks.empty() || FValueBlockRows == BlockRows) {
        // Adding a block does not move the earlier ones, since the vector holds pointers to them;
        // the Values pointers of older rows stay valid.
        FValueBlocks.push_back(std::make_unique<TFieldValue[]>(BlockRows * columns));
        FValueBlockRows = 0;
    }
    // With 5 columns, the third row of a block finds FValueBlockRows at 2 and starts at value 10;
    // the counter then goes to 3.
    return FValueBlocks.back().get() + columns * FValueBlockRows++;
}

const TFieldValue& TCustomADODataSet::ValueOf(const TRecord& record, size_t column,
                                              TFieldValue& scratch)
{
    if (!record.Own)
        return RowValue(size_t(record.Index), column, scratch);
    return ValuesOf(record)[column];
}

const TFieldValue& TCustomADODataSet::RowValue(size_t index, size_t column, TFieldValue& scratch)
{
    // Reads one value without converting the row. The answer refers either to the row store or to
    // scratch, so it must not be used after scratch is filled again or goes out of scope.
    const TRow& row = FRows[index];
    if (row.Source < 0)
        return row.Values[column];
    scratch = FPgRows->IsNull(row.Source, int(column))
                  ? TFieldValue()
                  : FromPgText(*FPgRows, row.Source, int(column), FColumns[column].Type);
    return scratch;
}

bool TCustomADODataSet::GetFieldData(const TField& field, void* buffer, bool nativeFormat)
{
    if (field.FieldKind() != fkData)
        return TDataSet::GetFieldData(field, buffer, nativeFormat);
    const TRecord* record = RecordOfState();
    const int column = field.FieldNo() - 1;
    if (!record || column < 0 || (!record->Own && record->Index < 0))
        return false;
    if (!record->Own && buffer && !field.IsBlob()) {
        // A server's text read as text goes straight into the buffer: no
        // value is made of it for every read.
        const TRow& row = FRows[size_t(record->Index)];
        // A bytea is left out because its text is an encoding of the bytes. Both the column and
        // the field must be textual, since a number on either side needs a conversion.
        if (row.Source >= 0 && IsTextNative(FColumns[size_t(column)].Type) &&
            IsTextNative(field.DataType()) && FPgRows->TypeOid(column) != PgBytea) {
            if (FPgRows->IsNull(row.Source, column))
                return false;
            TextToNative(FPgRows->Text(row.Source, column), field, buffer);
            return true;
        }
    }
    TFieldValue scratch;
    const TFieldValue& value = ValueOf(*record, size_t(column), scratch);
    if (value.IsNull())
        return false;
    // Without a buffer the caller just learns whether there is a value; a blob's content is read
    // through CreateBlobStream.
    if (buffer && !field.IsBlob())
        ToNative(value, field, buffer);
    return true;
}

void TCustomADODataSet::SetFieldData(TField& field, const void* buffer, bool nativeFormat)
{
    if (field.FieldKind() != fkData) {
        TDataSet::SetFieldData(field, buffer, nativeFormat);
        return;
    }
    CheckFieldWrite(field);
    TRecord* record = RecordOfState();
    const int column = field.FieldNo() - 1;
    // A record without its own values shows a stored row, which field writes must leave alone.
    if (!record || !record->Own || column < 0)
        return;
    record->Values[size_t(column)] = buffer ? FromNative(field, buffer) : TFieldValue();
    FieldWritten(field);
}

std::unique_ptr<TStream> TCustomADODataSet::CreateBlobStream(TField& field, TBlobStreamMode mode)
{
    const bool writing = mode != bmRead;
    // Checked now, because the bytes are stored in the stream's destructor, from where an
    // exception could not reach the caller.
    if (writing)
        CheckFieldWrite(field);
    auto stream = std::make_unique<TBlobStream>(*this, field, writing);
    const TRecord* record = RecordOfState();
    const int column = field.FieldNo() - 1;
    // bmWrite starts with an empty stream and replaces the old content; the other modes begin with
    // that content, rewound to the start.
    if (mode != bmWrite && record && column >= 0 && (record->Own || record->Index >= 0)) {
        const TFieldValue& value = ValuesOf(*record)[size_t(column)];
        if (const auto* bytes = std::get_if<TFieldValue::TBytes>(&value.Data()))
            stream->WriteBuffer(bytes->data(), int64_t(bytes->size()));
        else if (const auto* text = std::get_if<std::string>(&value.Data()))
            stream->WriteBuffer(text->data(), int64_t(text->size()));
        stream->SetPosition(0);
    }
    return stream;
}

void TCustomADODataSet::StoreBlob(TField& field, std::vector<uint8_t> bytes)
{
    TRecord* record = RecordOfState();
    const int column = field.FieldNo() - 1;
    // The edit may have ended before the stream did; the bytes are then dropped.
    if (!record || !record->Own || column < 0)
        return;
    TFieldValue& value = record->Values[size_t(column)];
    if (IsBinaryType(FColumns[size_t(column)].Type))
        value = TFieldValue(std::move(bytes));
    else
        value = TFieldValue(std::string(bytes.begin(), bytes.end()));
    FieldWritten(field);
}

// --- Posting ----------------------------------------------------------------------

void TCustomADODataSet::InternalEdit()
{
    // The row keeps its old values while the copy is changed: UpdateRow compares the two and finds
    // the row on the server by the old ones.
    TRecord& record = *AsRecord(ActiveBuffer());
    const std::span<const TFieldValue> values = RowValues(size_t(record.Index));
    record.Values.assign(values.begin(), values.end());
    record.Own = true;
}

void TCustomADODataSet::InternalInsert()
{
    TRecord& record = *AsRecord(ActiveBuffer());
    // A record flagged bfEOF goes to the end; any other goes before the current row, or to 0 when
    // the cursor is before the first row.
    record.Index = record.Flag == bfEOF ? int(FRows.size()) : std::max(FCurRec, 0);
}

void TCustomADODataSet::InternalCancel()
{
    TRecord& record = *AsRecord(ActiveBuffer());
    record.Own = false;
    record.Values.clear();
}

void TCustomADODataSet::InternalPost()
{
    TDataSet::InternalPost();
    TRecord& record = *AsRecord(ActiveBuffer());
    if (State() == dsEdit) {
        const std::span<TFieldValue> values = RowValues(size_t(record.Index));
        // The server comes first: if the update fails it throws, and the row store still has the
        // old values for another try.
        UpdateRow(values, record.Values);
        std::ranges::copy(record.Values, values.begin());
        FCurRec = record.Index;
        return;
    }
    std::vector<TFieldValue> inserted = InsertRow(record.Values);
    TRow row;
    row.Values = NewRowValues();
    std::ranges::move(inserted, row.Values);
    row.Id = FNextId++;
    const int position = std::clamp(record.Index, 0, int(FRows.size()));
    FRows.insert(FRows.begin() + position, row);
    ForgetIdPlaces();
    FCurRec = position;
}

void TCustomADODataSet::InternalDelete()
{
    const TRecord& record = *AsRecord(ActiveBuffer());
    // As in posting, a failed delete throws before the row is removed here.
    DeleteRow(RowValues(size_t(record.Index)));
    FRows.erase(FRows.begin() + record.Index);
    ForgetIdPlaces();
    // The next row has moved into this place; after the last row is deleted the index equals the
    // row count, which is past the end.
    FCurRec = record.Index;
}

std::string TCustomADODataSet::QuotedColumn(size_t column) const
{
    const QSqlDatabase db = QSqlDatabase::database(ToQString(QtConnectionName()), false);
    // Quoting by the driver keeps mixed-case names and reserved words working, in the quotes of
    // the database in use.
    return db.driver()
        ->escapeIdentifier(ToQString(FColumns[column].Name), QSqlDriver::FieldName)
        .toStdString();
}

std::string TCustomADODataSet::WhereClause(std::span<const TFieldValue> old,
                                           std::vector<TBind>& binds) const
{
    // Finds a row by its key columns, or by its non-blob columns when there is no key; without a
    // key, a change another user made to any of those columns also means no match. The binds point
    // into old, which must live until the statement has run.
    bool hasKey = false;
    for (const TColumn& column : FColumns)
        hasKey = hasKey || column.Key;
    std::string where;
    for (size_t i = 0; i < FColumns.size(); ++i) {
        if (hasKey ? !FColumns[i].Key : IsBlobType(FColumns[i].Type))
            continue;
        where += (where.empty() ? " WHERE " : " AND ") + QuotedColumn(i);
        // In SQL a comparison with = NULL is not true even for a null, so a null needs IS NULL and
        // no bind.
        if (old[i].IsNull()) {
            where += " IS NULL";
        } else {
            // The prefix k keeps these names apart from the v names of UpdateRow. When a key
            // column id at index 0 changes from 1 to 2, the text has SET "id" = :v0 WHERE "id" =
            // :k0, bound to 2 and 1.
            binds.push_back({"k" + std::to_string(i), i, &old[i]});
            where += " = :" + binds.back().Name;
        }
    }
    return where;
}

void TCustomADODataSet::RunBound(QSqlQuery& query, const std::string& sql,
                                 const std::vector<TBind>& binds)
{
    query.setForwardOnly(true);
    if (!query.prepare(ToQString(sql)))
        throw SqlFailure(query.lastError());
    for (const TBind& bind : binds) {
        const TColumn& column = FColumns[bind.Column];
        query.bindValue(ToQString(":" + bind.Name), ToQt(*bind.Value, column.Type, column.Meta));
    }
    if (!query.exec())
        throw SqlFailure(query.lastError());
}

void TCustomADODataSet::CheckRowFound(const QSqlQuery& query) const
{
    // A count of -1, which Qt gives when the number is unknown, passes; just a certain 0 is an
    // error.
    if (query.numRowsAffected() == 0)
        throw EDatabaseError(Format(SRowChanged, UpdateTable()));
}

std::vector<TFieldValue> TCustomADODataSet::InsertRow(const std::vector<TFieldValue>& values)
{
    QSqlDatabase db = QSqlDatabase::database(ToQString(QtConnectionName()), false);
    std::string names, params;
    std::vector<TBind> binds;
    for (size_t i = 0; i < FColumns.size(); ++i) {
        // Unset columns are left out, so that the server fills its defaults
        // and identities.
        if (values[i].IsNull())
            continue;
        binds.push_back({"v" + std::to_string(i), i, &values[i]});
        names += (names.empty() ? "" : ", ") + QuotedColumn(i);
        params += (params.empty() ? ":" : ", :") + binds.back().Name;
    }
    const TSqlDialect dialect = Connection().Dialect();
    // For columns id, name and note holding null, "x" and null, the text is INSERT INTO t ("name")
    // VALUES (:v1); with nothing filled it ends in DEFAULT VALUES.
    std::string sql =
        "INSERT INTO " + UpdateTable() +
        (names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + params + ")");
    if (dialect == sdPostgreSQL)
        sql += " RETURNING *";
    QSqlQuery query(db);
    RunBound(query, sql, binds);
    std::vector<TFieldValue> result = values;
    if (dialect == sdPostgreSQL && query.next()) {
        // Columns are matched by name, because RETURNING * lists the table's columns in the
        // table's order, which FColumns need not share.
        const QSqlRecord record = query.record();
        for (size_t i = 0; i < FColumns.size(); ++i) {
            const int at = record.indexOf(ToQString(FColumns[i].Name));
            if (at >= 0)
                result[i] = FromQt(query.value(at), FColumns[i].Type);
        }
    } else if (dialect == sdSqlServer) {
        QSqlQuery identity(db);
        if (identity.exec("SELECT CAST(SCOPE_IDENTITY() AS bigint)") && identity.next())
            for (size_t i = 0; i < FColumns.size(); ++i)
                if (FColumns[i].AutoInc && result[i].IsNull())
                    result[i] = FromQt(identity.value(0), FColumns[i].Type);
    }
    return result;
}

void TCustomADODataSet::UpdateRow(std::span<const TFieldValue> old,
                                  const std::vector<TFieldValue>& values)
{
    std::string assignments;
    std::vector<TBind> binds;
    for (size_t i = 0; i < FColumns.size(); ++i) {
        // Unchanged columns are left out, so that another user's change to them is not
        // overwritten.
        if (values[i].Data() == old[i].Data())
            continue;
        binds.push_back({"v" + std::to_string(i), i, &values[i]});
        assignments +=
            (assignments.empty() ? "" : ", ") + QuotedColumn(i) + " = :" + binds.back().Name;
    }
    // A post without changes succeeds without asking the server.
    if (assignments.empty())
        return;
    const std::string where = WhereClause(old, binds);
    QSqlQuery query(QSqlDatabase::database(ToQString(QtConnectionName()), false));
    RunBound(query, "UPDATE " + UpdateTable() + " SET " + assignments + where, binds);
    CheckRowFound(query);
}

void TCustomADODataSet::DeleteRow(std::span<const TFieldValue> old)
{
    std::vector<TBind> binds;
    const std::string where = WhereClause(old, binds);
    QSqlQuery query(QSqlDatabase::database(ToQString(QtConnectionName()), false));
    RunBound(query, "DELETE FROM " + UpdateTable() + where, binds);
    CheckRowFound(query);
}

// --- TADODataSet -------------------------------------------------------------------------

TADODataSet::~TADODataSet() = default;

void TADODataSet::SetCommandText(std::string value)
{
    Close();
    FCommandText = std::move(value);
}

void TADODataSet::SetCommandType(TCommandType value)
{
    Close();
    FCommandType = value;
}

std::string TADODataSet::SelectText() const
{
    switch (FCommandType) {
    case cmdUnknown:
    case cmdText:
        return FCommandText;
    case cmdTable:
    case cmdTableDirect:
        return "SELECT * FROM " + FCommandText;
    default:
        throw EDatabaseError(Format(SNotSupportedCommand, int(FCommandType)));
    }
}

std::string TADODataSet::UpdateTable() const
{
    // An empty name makes the set read-only through CanModify and lets ReadTableFacts skip its
    // queries.
    return FCommandType == cmdTable || FCommandType == cmdTableDirect ? FCommandText
                                                                      : std::string();
}

} // namespace ovl
