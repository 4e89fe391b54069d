// The filter cases over the rows of a query on the test server: the same
// answers as in memory, with the server's own types behind the fields.

#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/dataset/FilterCases.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ovl::test {
namespace {

std::string SqlText(const char* text)
{
    // A null pointer becomes the bare word NULL; an empty text becomes '' and stays a value.
    if (!text)
        return "NULL";
    std::string quoted = "'";
    // Doubling each quote keeps it inside the literal: it's is written as 'it''s'.
    for (const char* c = text; *c; ++c)
        quoted += *c == '\'' ? std::string("''") : std::string(1, *c);
    return quoted + "'";
}

TEST(FilterQueryTest, EachCaseSelectsItsRecords)
{
    std::string connectionString;
    OVL_REQUIRE_TEST_DATABASE(connectionString);
    TADOConnection connection(connectionString);
    connection.SetLoginPrompt(false);
    connection.Open();
    connection.Execute("DROP TABLE IF EXISTS FilterProbe");
    // The quoted names keep their letter case, and "Дата заказа" its blank; unquoted, the server
    // would fold ID to id.
    connection.Execute("CREATE TABLE FilterProbe (\"ID\" integer PRIMARY KEY, \"Name\" "
                       "varchar(20), \"Город\" varchar(20), \"Дата заказа\" date, \"Amount\" "
                       "double precision, \"Note\" varchar(20))");
    // Dates are sent as quoted text, which the server converts to the column's type, and a row
    // without an amount gets NULL.
    for (const TFilterRow& row : FilterRows())
        connection.Execute(
            "INSERT INTO FilterProbe VALUES (" + std::to_string(row.Id) + ", " + SqlText(row.Name) +
            ", " + SqlText(row.City) + ", " + SqlText(row.OrderDate) + ", " +
            (row.Amount ? std::to_string(*row.Amount) : "NULL") + ", " + SqlText(row.Note) + ")");
    TADOQuery query(connection);
    // Without the order the server may return rows in any sequence, while the ids are compared
    // with a fixed list.
    query.SetSQL("SELECT * FROM FilterProbe ORDER BY \"ID\"");
    query.Open();
    // One open query serves all the cases, so each relies on its own filter replacing the one
    // before.
    for (const TFilterCase& filterCase : FilterCases()) {
        SCOPED_TRACE(filterCase.Text);
        EXPECT_EQ(FilteredIds(query, filterCase), filterCase.Ids)
            << filterCase.Text << " options " << filterCase.Options;
    }
    query.Close();
    connection.Execute("DROP TABLE FilterProbe");
}

} // namespace
} // namespace ovl::test
