#include "platform/db/SqlErrorText.h"

#include "platform/qt/QtString.h"

#include <QRegularExpression>
#include <QSqlError>

namespace ovl {

namespace {

const char* const SNoReason =
    "Сервер не сообщил причину (возможно, подключение к серверу потеряно).";

} // namespace

std::string TidyServerText(std::string text)
{
    // Servers indent their hint lines with tabs; the drivers append "(code)",
    // empty when the failure has no code (a lost connection).
    static const QRegularExpression emptyCode(R"(\s*\(\s*\)\s*$)");
    static const QRegularExpression blanks(" {2,}");
    static const QRegularExpression lineBreak(R"(\s*\n\s*)");
    QString t = ToQString(text);
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t.remove(emptyCode);
    t.replace(blanks, " ");
    t.replace(lineBreak, "\n");
    return t.trimmed().toStdString();
}

std::string SqlErrorText(const QSqlError& error)
{
    for (const QString& candidate : {error.databaseText(), error.driverText()}) {
        std::string text = TidyServerText(candidate.toStdString());
        if (!text.empty())
            return text;
    }
    return SNoReason;
}

EDatabaseError SqlFailure(const QSqlError& error)
{
    return EDatabaseError(SqlErrorText(error), error.nativeErrorCode().trimmed().toStdString());
}

} // namespace ovl
