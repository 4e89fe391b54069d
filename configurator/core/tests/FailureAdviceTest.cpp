/*
 * Turns the error text of a database server, with its code where there is one, into a failure kind
 * and then into advice in Russian. ClassifyFailure picks the kind, and FailureAdvice words what
 * the user can do, or returns an empty string when it has nothing to suggest. No database is
 * needed, since the texts are literals in the styles of PostgreSQL, SQL Server and the data layer.
 * The kinds in the first table follow from the text alone, while fkBusy needs the code passed
 * beside it.
 */
#include "configurator/core/FailureAdvice.h"

#include "platform/db/DatabaseError.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// Texts as the servers and the data layer give them.
TEST(FailureAdvice, ServerTextsAreReadIntoKinds)
{
    struct Case {
        const char* Text;
        TFailureKind Kind;
    };
    // Some rows differ in one detail that decides the kind. Both missing relations carry 42P01,
    // but only "dictobjecttypes" gives fkNoModelTables, so the table name counts and not just the
    // code. It is in lower case because PostgreSQL folds unquoted names. Check, unique and
    // not-null violations share fkRuleBroken.
    const Case cases[] = {
        {"FATAL: terminating connection due to administrator command (57P01)", fkConnectionLost},
        {"server closed the connection unexpectedly\nThis probably means the server terminated "
         "abnormally",
         fkConnectionLost},
        {"Подключение к серверу потеряно; начатая транзакция отменена.", fkConnectionLost},
        {"Сервер не сообщил причину (возможно, подключение к серверу потеряно).", fkConnectionLost},
        {"connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: No such file or "
         "directory\nIs the server running locally?",
         fkUnreachable},
        {"could not connect to server: Connection refused", fkUnreachable},
        {"could not translate host name \"nohost\" to address", fkUnreachable},
        {"fe_sendauth: no password supplied", fkPasswordNeeded},
        {"FATAL: password authentication failed for user \"ivan\" (28P01)", fkLoginRefused},
        {"FATAL: database \"model\" does not exist (3D000)", fkNoDatabase},
        {"ERROR: relation \"dictobjecttypes\" does not exist (42P01)", fkNoModelTables},
        {"ERROR: relation \"other\" does not exist (42P01)", fkOther},
        {"ERROR: value too long for type character varying(255) (22001)", fkTooLong},
        {"ERROR: new row for relation \"attribute\" violates check constraint \"c\"\nDETAIL: "
         "Failing row contains (1, x). (23514)",
         fkRuleBroken},
        {"ERROR: duplicate key value violates unique constraint \"u\" (23505)", fkRuleBroken},
        {"ERROR: null value in column \"physicalname\" of relation \"attribute\" violates "
         "not-null constraint (23502)",
         fkRuleBroken},
        {"The INSERT statement conflicted with the CHECK constraint \"CK_Attr\".", fkRuleBroken},
        {"Cannot insert the value NULL into column 'PhysicalName', table 'model.dbo.Attribute'",
         fkRuleBroken},
        {"ERROR: permission denied for table attribute (42501)", fkNoRights},
        {"The INSERT permission was denied on the object 'Attribute'", fkNoRights},
        {"", fkOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ClassifyFailure(c.Text), c.Kind) << c.Text;
    }
}

// Whether another program held what an action needed comes from the code the
// server gave, never from the words of its text: those quote names the user
// typed, which may say anything.
TEST(FailureAdvice, BusyIsToldByTheServersCodeOnly)
{
    // Code holds an SQLSTATE such as 55P03 for PostgreSQL and an error number such as 1222 for SQL
    // Server. It may list several, parted by semicolons: "0;1222" is busy because one of its parts
    // is.
    struct Case {
        const char* Text;
        const char* Code;
        TFailureKind Kind;
    };
    // In the later rows text and code disagree on purpose. A constraint named "lock timeout
    // (55P03)" arrives with code 23514 and has to come out as a broken rule.
    const Case cases[] = {
        {"ERROR: canceling statement due to lock timeout (55P03)", "55P03", fkBusy},
        {"ERROR: could not obtain lock on relation \"attribute\" (55P03)", "55P03", fkBusy},
        {"ERROR: deadlock detected\nDETAIL: Process 1 waits for ShareRowExclusiveLock (40P01)",
         "40P01", fkBusy},
        {"Lock request time out period exceeded.", "1222", fkBusy},
        {"Transaction (Process ID 52) was deadlocked on lock resources with another process",
         "1205", fkBusy},
        {"[FreeTDS][SQL Server]Lock request time out period exceeded.", "0;1222", fkBusy},
        // The same words without the code: a name, a constraint, a message of ours.
        {"ERROR: canceling statement due to lock timeout (55P03)", "", fkOther},
        {"Lock request time out period exceeded.", "", fkOther},
        {"ERROR: new row violates check constraint \"lock timeout (55P03)\" (23514)", "23514",
         fkRuleBroken},
        {"ERROR: relation \"deadlocked on lock\" does not exist (42P01)", "42P01", fkOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ClassifyFailure(c.Text, c.Code), c.Kind) << c.Code;
    }
    // A caught failure of the data layer carries its code.
    EXPECT_EQ(ClassifyFailure(EDatabaseError("lock timeout", "55P03")), fkBusy);
    EXPECT_EQ(ClassifyFailure(EDatabaseError("lock timeout")), fkOther);
    // A plain Exception carries no code, so 55P03 inside its text does not count.
    EXPECT_EQ(ClassifyFailure(Exception("lock timeout (55P03)")), fkOther);
    EXPECT_NE(FailureAdvice("x", "55P03").find("заняты другой программой"), std::string::npos);
    // Without the code there is no advice at all, rather than a guess from the words.
    EXPECT_EQ(FailureAdvice("lock timeout (55P03)"), "");
}

TEST(FailureAdvice, AdviceSaysWhatToDoInRussian)
{
    // The 255 is read from "varying(255)", not from the 22001 that also stands in parentheses. The
    // next text gives no width, so the remark about it drops out of the sentence.
    EXPECT_EQ(FailureAdvice("ERROR: value too long for type character varying(255) (22001)"),
              "Одно из значений длиннее, чем допускает база данных (не более 255 знаков). "
              "Сократите его.");
    EXPECT_EQ(FailureAdvice("ERROR: value too long"),
              "Одно из значений длиннее, чем допускает база данных. Сократите его.");
    EXPECT_NE(FailureAdvice("fe_sendauth: no password supplied").find("пароль"), std::string::npos);
    EXPECT_NE(FailureAdvice("terminating connection (57P01)").find("подключится заново"),
              std::string::npos);
    // A broken rule names its constraint when the server quotes one.
    const std::string rule = "База данных не приняла запись: она нарушает правило этой базы данных";
    // The constraint's name goes between these two halves, so the expectations below differ only
    // in that part.
    const std::string ruleEnd =
        ". Исправьте значения, о которых говорит сообщение сервера, и повторите запись.";
    // The message quotes two names, the relation first. The advice has to pick the one that
    // belongs to the constraint.
    EXPECT_EQ(FailureAdvice("ERROR: new row for relation \"attribute\" violates check constraint "
                            "\"attribute_reserved\" (23514)"),
              rule + " (ограничение «attribute_reserved»)" + ruleEnd);
    // SQL Server puts the name in single quotes, which must be read as well as the double ones.
    EXPECT_EQ(FailureAdvice("Violation of UNIQUE KEY constraint 'UQ_Name'."),
              rule + " (ограничение «UQ_Name»)" + ruleEnd);
    // The quoted "x" is a column and not a constraint, so no name is shown.
    EXPECT_EQ(FailureAdvice("ERROR: null value in column \"x\" violates not-null constraint"),
              rule + ruleEnd);
    EXPECT_EQ(FailureAdvice("ERROR: syntax error at or near \"x\" (42601)"), "");
}

} // namespace
} // namespace ovl::test
