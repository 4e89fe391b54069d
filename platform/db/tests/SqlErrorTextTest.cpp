/*
 * Passes pairs of database and driver text through a QSqlError and compares what SqlErrorText
 * makes of them.
 */
#include "platform/db/SqlErrorText.h"

#include <QSqlError>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(SqlErrorText, ServerTextsAreTidiedAndNeverEmpty)
{
    struct Case {
        const char* databaseText;
        const char* driverText;
        const char* expected;
    };
    // The database text is preferred, the driver text stands in when it is empty, and a fixed
    // sentence when neither says anything. " ()" counts as empty: the blank and the brackets
    // without a code both go.
    const Case cases[] = {
        // a lost connection: hint lines indented by tabs, no error code
        {"server closed the connection unexpectedly\n\tThis probably means the server "
         "terminated abnormally\n\tbefore or while processing the request.\n()",
         "QPSQL: Unable to create query",
         "server closed the connection unexpectedly\nThis probably means the server terminated "
         "abnormally\nbefore or while processing the request."},
        // a refused statement keeps its code
        {"ERROR:  value too long for type character varying(255)\n(22001)", "QPSQL: x",
         "ERROR: value too long for type character varying(255)\n(22001)"},
        {"", "QPSQL: Unable to connect", "QPSQL: Unable to connect"},
        {" ()", "", "Сервер не сообщил причину (возможно, подключение к серверу потеряно)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.databaseText << " " << c.driverText);
        // QSqlError takes the driver text first, the reverse of the order in Case.
        const QSqlError error(QString::fromUtf8(c.driverText), QString::fromUtf8(c.databaseText),
                              QSqlError::StatementError);
        EXPECT_EQ(SqlErrorText(error), c.expected) << c.databaseText;
    }
}

} // namespace
} // namespace ovl::test
