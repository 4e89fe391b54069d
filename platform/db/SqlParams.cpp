/*
 * Moves parameter values between TParams and Qt SQL and writes the text of a procedure call. The
 * call text names a ":Name" placeholder for each parameter that is sent, and BindParams fills the
 * same names in the prepared query, so ProcedureCallText and BoundParamValues must choose the same
 * parameters. After the statement has run, ReadOutputParams copies columns of the returned row
 * back into the parameters that receive values.
 */
#include "platform/db/SqlParams.h"

#include "platform/db/QtDateTime.h"
#include "platform/qt/QtString.h"

#include <QByteArray>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace ovl {

namespace {

/// A parameter's value as its data type wants it bound.
QVariant ParamToQt(const TParam& param)
{
    if (param.IsBinary()) {
        const std::vector<uint8_t> bytes = param.AsBytes();
        return QVariant(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }
    if (param.IsNull())
        return QVariant();
    const Variant value = param.Value();
    // Integer kinds are widened to 64 bits here, so the switch below needs no cases for them.
    if (VarTypeIsInteger(value.VarType()))
        return QVariant(qlonglong(value.AsInt64()));
    switch (value.VarType()) {
    case varBoolean:
        return QVariant(value.AsBoolean());
    case varSingle:
    case varDouble:
    case varCurrency:
        return QVariant(value.AsDouble());
    // One variant type holds dates, times and both together, so the parameter's data type decides:
    // ftDate sends the day alone, ftTime the time alone, anything else the full moment.
    case varDate:
        if (param.DataType() == ftDate)
            return QVariant(ToQDate(value.AsDateTime()));
        if (param.DataType() == ftTime)
            return QVariant(ToQTime(value.AsDateTime()));
        return QVariant(ToQDateTime(value.AsDateTime()));
    default:
        return QVariant(ToQString(value.AsString()));
    }
}

// Input-output parameters count as output here, so code that picks values to send must let them
// back in. ptUnknown is not output and is therefore sent.
bool IsOutput(const TParam& param)
{
    return param.ParamType() == ptOutput || param.ParamType() == ptInputOutput ||
           param.ParamType() == ptResult;
}

/// A column's value into a parameter, in the parameter's type where it has one.
void ReadValue(const QVariant& value, TParam& param)
{
    if (value.isNull() || !value.isValid()) {
        param.Clear();
        return;
    }
    // The column's type as Qt reports it selects the conversion; types without a case arrive as
    // text.
    switch (value.typeId()) {
    case QMetaType::Bool:
        param.SetValue(Variant(value.toBool()));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        param.SetValue(Variant(int64_t(value.toLongLong())));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        param.SetValue(Variant(value.toDouble()));
        break;
    case QMetaType::QDate:
        param.SetValue(Variant::FromDate(FromQDate(value.toDate())));
        break;
    case QMetaType::QTime:
        param.SetValue(Variant::FromDate(FromQTime(value.toTime())));
        break;
    case QMetaType::QDateTime:
        param.SetValue(Variant::FromDate(FromQDateTime(value.toDateTime())));
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        param.SetAsBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        break;
    }
    default:
        param.SetValue(Variant(FromQString(value.toString())));
        break;
    }
}

} // namespace

std::vector<std::pair<std::string, QVariant>> BoundParamValues(const TParams& params)
{
    std::vector<std::pair<std::string, QVariant>> values;
    for (int i = 0; i < params.Count(); ++i) {
        const TParam& param = params.Items(i);
        // With a as input, b as output and c as input-output, the list holds a and c in that
        // order.
        if (!IsOutput(param) || param.ParamType() == ptInputOutput)
            values.emplace_back(param.Name(), ParamToQt(param));
    }
    return values;
}

void BindParams(QSqlQuery& query, const TParams& params)
{
    // The query must already be prepared with these placeholders, as bindValue looks them up by
    // name.
    for (const auto& [name, value] : BoundParamValues(params))
        query.bindValue(ToQString(":" + name), value);
}

void ReadOutputParams(const QSqlRecord& row, TParams& params)
{
    for (int i = 0; i < params.Count(); ++i) {
        TParam& param = params.Items(i);
        if (!IsOutput(param))
            continue;
        // A scalar PostgreSQL function f returns its value in a column named "f", so
        // "RETURN_VALUE" is not found and the result parameter takes column 0. Other parameters
        // without a matching column keep the value they had.
        int column = row.indexOf(ToQString(param.Name()));
        if (column < 0 && param.ParamType() == ptResult && row.count() > 0)
            column = 0;
        if (column >= 0)
            ReadValue(row.value(column), param);
    }
}

} // namespace ovl

namespace ovl {

// With input a, output b and input-output c, "s.f" gives "SELECT * FROM s.f(:a, :c)" for
// PostgreSQL and "{call s.f(:a, :c)}" otherwise. Without parameters to send the parentheses stay,
// empty.
std::string ProcedureCallText(const std::string& name, const TParams& params, bool postgreSQL)
{
    std::string arguments;
    for (int i = 0; i < params.Count(); ++i) {
        const TParam& param = params.Items(i);
        // Leaves out the same kinds as BoundParamValues; a placeholder added here alone would stay
        // without a value.
        if (param.ParamType() == ptOutput || param.ParamType() == ptResult)
            continue;
        if (!arguments.empty())
            arguments += ", ";
        arguments += ":" + param.Name();
    }
    if (postgreSQL)
        return "SELECT * FROM " + name + "(" + arguments + ")";
    return "{call " + name + "(" + arguments + ")}";
}

} // namespace ovl
