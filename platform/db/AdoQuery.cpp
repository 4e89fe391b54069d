#include "platform/db/AdoQuery.h"

#include "platform/db/AdoConnection.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlErrorText.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <charconv>

namespace ovl {

namespace {

const char* const SNoResultSet = "Запрос не вернул набора данных.";
const char* const SFieldNotFound = "Поле не найдено: ";
const char* const SNoCurrentRow = "Нет текущей записи.";
const char* const SNotInteger = "Значение не является целым числом: ";

TFieldValue FromQt(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return TFieldValue();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return TFieldValue(int64_t(v.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return TFieldValue(int64_t(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return TFieldValue(v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return TFieldValue(TFieldValue::TBytes(b.begin(), b.end()));
    }
    default:
        return TFieldValue(v.toString().toStdString());
    }
}

QVariant ToQt(const TADOQuery::TParamValue& v)
{
    struct Visitor {
        QVariant operator()(std::monostate) const { return QVariant(); }
        QVariant operator()(int64_t i) const { return QVariant(qlonglong(i)); }
        QVariant operator()(double d) const { return QVariant(d); }
        QVariant operator()(const std::string& s) const
        {
            return QVariant(QString::fromUtf8(s.data(), qsizetype(s.size())));
        }
        QVariant operator()(const TFieldValue::TBytes& b) const
        {
            return QVariant(
                QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
        }
    };
    return std::visit(Visitor{}, v);
}

} // namespace

std::string TFieldValue::AsString() const
{
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return FloatToStr(d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const TBytes& b) const { return std::string(b.begin(), b.end()); }
    };
    return std::visit(Visitor{}, FData);
}

int64_t TFieldValue::AsInteger() const
{
    if (auto i = std::get_if<int64_t>(&FData))
        return *i;
    if (auto d = std::get_if<double>(&FData))
        return int64_t(*d);
    if (IsNull())
        return 0;
    const std::string s = AsString();
    int64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size())
        throw EDatabaseError(SNotInteger + s);
    return value;
}

double TFieldValue::AsFloat() const
{
    if (auto d = std::get_if<double>(&FData))
        return *d;
    if (auto i = std::get_if<int64_t>(&FData))
        return double(*i);
    if (IsNull())
        return 0;
    const std::string s = AsString();
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size())
        throw EDatabaseError("Значение не является числом: " + s);
    return value;
}

TFieldValue::TBytes TFieldValue::AsBytes() const
{
    if (auto b = std::get_if<TBytes>(&FData))
        return *b;
    const std::string s = AsString();
    return TBytes(s.begin(), s.end());
}

TADOQuery::TADOQuery(TADOConnection& connection) : FConnection(&connection) {}

TADOQuery::~TADOQuery() = default;

void TADOQuery::SetSQL(std::string text)
{
    Close();
    FSQL = std::move(text);
}

void TADOQuery::AddSQL(std::string_view line)
{
    Close();
    if (!FSQL.empty())
        FSQL += "\r\n";
    FSQL += line;
}

void TADOQuery::ClearSQL()
{
    Close();
    FSQL.clear();
    FParams.clear();
}

void TADOQuery::SetParameter(const std::string& name, TParamValue value)
{
    for (auto& p : FParams)
        if (p.first == name) {
            p.second = std::move(value);
            return;
        }
    FParams.emplace_back(name, std::move(value));
}

void TADOQuery::Close()
{
    FActive = false;
    FRows.clear();
    FFieldNames.clear();
    FRow = 0;
}

void TADOQuery::Open()
{
    Run(true, nullptr);
}

int TADOQuery::ExecSQL()
{
    int affected = -1;
    Run(false, &affected);
    return affected;
}

void TADOQuery::Run(bool wantRows, int* rowsAffected)
{
    Close();
    const std::string& name = FConnection->EnsureOpen();
    QSqlDatabase db = QSqlDatabase::database(QString::fromStdString(name), false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString text = QString::fromUtf8(FSQL.data(), qsizetype(FSQL.size()));
    bool ok;
    if (FParams.empty()) {
        ok = query.exec(text);
    } else {
        if (!query.prepare(text))
            throw EDatabaseError(SqlErrorText(query.lastError()));
        for (const auto& [pname, value] : FParams)
            query.bindValue(QString::fromStdString(":" + pname), ToQt(value));
        ok = query.exec();
    }
    if (!ok)
        throw EDatabaseError(SqlErrorText(query.lastError()));
    if (rowsAffected)
        *rowsAffected = query.numRowsAffected();
    if (!wantRows)
        return;
    if (!query.isSelect())
        throw EDatabaseError(SNoResultSet);
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        FFieldNames.push_back(record.fieldName(i).toStdString());
    while (query.next()) {
        std::vector<TFieldValue> row;
        row.reserve(FFieldNames.size());
        for (int i = 0; i < record.count(); ++i)
            row.push_back(FromQt(query.value(i)));
        FRows.push_back(std::move(row));
    }
    FActive = true;
}

void TADOQuery::Next()
{
    if (FRow < FRows.size())
        ++FRow;
}

int TADOQuery::FindField(std::string_view name) const
{
    for (size_t i = 0; i < FFieldNames.size(); ++i)
        if (SameText(FFieldNames[i], name))
            return int(i);
    return -1;
}

const TFieldValue& TADOQuery::FieldByName(std::string_view name) const
{
    const int index = FindField(name);
    if (index < 0)
        throw EDatabaseError(SFieldNotFound + std::string(name));
    if (Eof())
        throw EDatabaseError(SNoCurrentRow);
    return FRows[FRow][size_t(index)];
}

} // namespace ovl
