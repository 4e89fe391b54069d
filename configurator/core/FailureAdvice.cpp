/*
 * Turns a database failure into a Russian hint on what the user can do about it. The separate
 * error code is looked at first, for lock waits and deadlocks only; the rest is decided by
 * searching the lowercased message for known fragments, where the first matching group wins.
 * FailureAdvice picks the text for the resulting kind and, for a value too long or a broken rule,
 * works in the width or constraint name found in the message. A failure that fits no group gives
 * an empty text.
 */
#include "configurator/core/FailureAdvice.h"

#include "platform/db/DatabaseError.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace ovl {

namespace {

const char* const SConnectionLost =
    "Соединение с сервером базы данных прервано (сервер остановлен или перезапущен). "
    "Повторите действие: программа подключится заново. Если ошибка повторяется, проверьте, "
    "работает ли сервер.";
const char* const SUnreachable =
    "Сервер базы данных недоступен. Проверьте, что сервер запущен, и имя сервера в "
    "«Настройке подключения».";
const char* const SPasswordNeeded = "Сервер требует пароль. Введите пароль подключения.";
const char* const SLoginRefused =
    "Сервер не принял имя пользователя или пароль. Проверьте их в «Настройке подключения».";
const char* const SAdviceNoDatabase =
    "Такой базы данных на сервере нет. Проверьте имя базы данных в «Настройке подключения».";
const char* const SNoModelTables =
    "В базе данных нет таблиц модели данных (DictObjectTypes и Attribute). Выберите базу "
    "данных модели в «Настройке подключения».";
// This text and SRuleBroken end without a full stop, so that FailureAdvice can add a parenthesis
// before the closing half, which begins with one.
const char* const STooLong = "Одно из значений длиннее, чем допускает база данных";
const char* const SAdviceTooLongEnd = ". Сократите его.";
const char* const SRuleBroken = "База данных не приняла запись: она нарушает правило этой базы "
                                "данных";
const char* const SRuleBrokenEnd = ". Исправьте значения, о которых говорит сообщение сервера, и "
                                   "повторите запись.";
const char* const SNoRights =
    "У пользователя подключения нет прав на это действие в базе данных. Обратитесь к "
    "администратору базы данных или выберите другого пользователя в «Настройке подключения».";
// Reads and writes alike: neither changed anything.
const char* const SBusy =
    "Таблицы модели данных сейчас заняты другой программой, и ждать её дольше нельзя. В базе "
    "данных ничего не изменено; повторите действие немного позже.";

// The search minds case: ClassifyFailure passes lowercased text, so its fragments must be written
// in lower case.
bool Has(std::string_view text, std::initializer_list<std::string_view> parts)
{
    for (std::string_view part : parts)
        if (text.find(part) != std::string_view::npos)
            return true;
    return false;
}

// "character varying(255)" or "nvarchar(255)": the width the server named.
int NamedWidth(std::string_view text)
{
    const size_t varying = text.find("varying(");
    if (varying == std::string_view::npos)
        return 0;
    // The 8 skips "varying(", and atoi stops at the first character that is no digit: "character
    // varying(255)" leaves "255)" and gives 255. Text without a number there, such as "max)",
    // gives 0, the same as no width.
    return std::atoi(std::string(text.substr(varying + 8, 10)).c_str());
}

// The name a server quotes after "constraint" ("c" or 'c'); empty when none.
std::string ConstraintName(std::string_view text)
{
    // Only the search uses the lowercased copy. The position is then applied to the original, so
    // that the name keeps its case; this relies on lowercasing not shifting byte positions.
    const size_t at = AnsiLowerCase(text).find("constraint ");
    if (at == std::string_view::npos)
        return {};
    // 11 is the length of "constraint ", which puts open on the quote: constraint "CK_Len" gives
    // CK_Len. Without a quote right there, or the same quote closing it, the name counts as none.
    const size_t open = at + 11;
    if (open >= text.size() || (text[open] != '"' && text[open] != '\''))
        return {};
    const size_t close = text.find(text[open], open + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(text.substr(open + 1, close - open - 1));
}

} // namespace

namespace {

// The codes of a lock wait that ran out and of a deadlock: PostgreSQL's
// SQLSTATEs, SQL Server's error numbers (ODBC may give several, parted by ";").
bool IsBusyCode(std::string_view code)
{
    while (!code.empty()) {
        // With no ";" left, find gives npos and min turns it into the length, so the last code is
        // cut like the others. For "01000; 1205" the first turn drops six characters, and the
        // second trims " 1205" and matches.
        const size_t end = std::min(code.find(';'), code.size());
        std::string_view one = code.substr(0, end);
        while (!one.empty() && one.front() == ' ')
            one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ')
            one.remove_suffix(1);
        if (one == "55P03" || one == "40P01" || one == "1222" || one == "1205")
            return true;
        code.remove_prefix(std::min(end + 1, code.size()));
    }
    return false;
}

} // namespace

std::string FailureCode(const std::exception& failure)
{
    const auto* database = dynamic_cast<const EDatabaseError*>(&failure);
    return database ? database->Code() : std::string();
}

TFailureKind ClassifyFailure(const std::exception& failure)
{
    return ClassifyFailure(failure.what(), FailureCode(failure));
}

TFailureKind ClassifyFailure(std::string_view text, std::string_view code)
{
    // Tested before the text, so a lock failure is busy whatever its message says.
    if (IsBusyCode(code))
        return fkBusy;

    const std::string lower = AnsiLowerCase(text);
    // PostgreSQL's codes come in parentheses; SQL Server's texts through FreeTDS.
    if (Has(lower, {"(57p01)", "(57p02)", "(57p03)", "terminating connection",
                    "server closed the connection", "connection to server was lost",
                    "no connection to the server", "подключение к серверу потеряно",
                    "communication link failure"}))
        return fkConnectionLost;
    // Must stay ahead of the unreachable group: libpq's "connection to server ... failed:
    // fe_sendauth: no password supplied" also holds both fragments tested there. The login and
    // database tests precede it for the same reason.
    if (Has(lower, {"no password supplied"}))
        return fkPasswordNeeded;
    if (Has(lower, {"(28p01)", "(28000)", "password authentication failed", "login failed"}))
        return fkLoginRefused;
    if (Has(lower, {"(3d000)", "cannot open database"}) ||
        (Has(lower, {"database \""}) && Has(lower, {"does not exist"})))
        return fkNoDatabase;
    if (Has(lower,
            {"could not connect to server", "connection refused", "could not translate host name",
             "timeout expired", "(08001)", "(08006)", "unable to connect"}) ||
        (Has(lower, {"connection to server"}) && Has(lower, {"failed"})))
        return fkUnreachable;
    // A missing table counts only when the message also contains one of the two model table names;
    // otherwise the later groups are tried.
    if (Has(lower, {"(42p01)", "invalid object name"}) &&
        Has(lower, {"dictobjecttypes", "attribute"}))
        return fkNoModelTables;
    if (Has(lower, {"(22001)", "value too long", "would be truncated"}))
        return fkTooLong;
    // PostgreSQL's class 23, SQL Server's texts of the same.
    if (Has(lower, {"(23502)", "(23503)", "(23505)", "(23514)", "violates", "conflicted with the",
                    "violation of", "cannot insert the value null"}))
        return fkRuleBroken;
    if (Has(lower, {"(42501)", "permission denied", "permission was denied"}))
        return fkNoRights;
    return fkOther;
}

std::string FailureAdvice(std::string_view text, std::string_view code)
{
    switch (ClassifyFailure(text, code)) {
    case fkConnectionLost:
        return SConnectionLost;
    case fkUnreachable:
        return SUnreachable;
    case fkPasswordNeeded:
        return SPasswordNeeded;
    case fkLoginRefused:
        return SLoginRefused;
    case fkNoDatabase:
        return SAdviceNoDatabase;
    case fkNoModelTables:
        return SNoModelTables;
    case fkTooLong: {
        // A width of 255 adds " (не более 255 знаков)" before the closing full stop; 0 adds
        // nothing.
        const int width = NamedWidth(text);
        return std::string(STooLong) +
               (width > 0 ? " (не более " + std::to_string(width) + " знаков)" : std::string()) +
               SAdviceTooLongEnd;
    }
    case fkRuleBroken: {
        const std::string name = ConstraintName(text);
        return std::string(SRuleBroken) +
               (name.empty() ? std::string() : " (ограничение «" + name + "»)") + SRuleBrokenEnd;
    }
    case fkNoRights:
        return SNoRights;
    case fkBusy:
        return SBusy;
    case fkOther:
        break;
    }
    return {};
}

} // namespace ovl
