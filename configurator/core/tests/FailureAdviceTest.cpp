#include "configurator/core/FailureAdvice.h"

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
        {"ERROR: new row violates check constraint \"c\" (23514)", fkOther},
        {"", fkOther},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyFailure(c.Text), c.Kind) << c.Text;
}

TEST(FailureAdvice, AdviceSaysWhatToDoInRussian)
{
    EXPECT_EQ(FailureAdvice("ERROR: value too long for type character varying(255) (22001)"),
              "Одно из значений длиннее, чем допускает база данных (не более 255 знаков). "
              "Сократите его.");
    EXPECT_EQ(FailureAdvice("ERROR: value too long"),
              "Одно из значений длиннее, чем допускает база данных. Сократите его.");
    EXPECT_NE(FailureAdvice("fe_sendauth: no password supplied").find("пароль"), std::string::npos);
    EXPECT_NE(FailureAdvice("terminating connection (57P01)").find("подключится заново"),
              std::string::npos);
    EXPECT_EQ(FailureAdvice("ERROR: syntax error at or near \"x\" (42601)"), "");
}

} // namespace
} // namespace ovl::test
