/*
 * Reads SQLite files through the ADO dataset classes over an ODBC connection string. One test
 * queries values that differ in kind from their column's declaration; the other edits and extends
 * a table of 600 rows and then walks all of it. Both create their table with SQL on the connection
 * first and check the fields by name.
 */
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"
#include "platform/db/AdoTable.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace ovl::test {
namespace {

// SQLite keeps each value in the kind it was written in, whatever the
// column declares: a dataset reads them into the kinds of its fields.
TEST(SqliteFetchTest, ValuesOfAnyKindReadAsTheTextsOfTextColumns)
{
    // Declared before the connection, so it is destroyed after it, when the database file is no
    // longer in use.
    TestFolder folder;
    TADOConnection connection("Provider=MSDASQL.1;Extended Properties=\"DRIVER={SQLite3};"
                              "Database=" +
                              std::string(folder / "kinds.sqlite") + "\"");
    connection.SetLoginPrompt(false);
    connection.Open();
    connection.Execute("CREATE TABLE Kinds (ID integer, Big bigint, Name varchar(40))");
    // Row 3 holds the largest signed 64-bit integer, which a double could not carry exactly. Rows
    // 4 and 5 put a fraction and a text into the bigint column.
    connection.Execute("INSERT INTO Kinds VALUES (1, 100000, 'plain'), (2, -42, 'Имя 7'), "
                       "(3, 9223372036854775807, '汉字 €'), (4, 2.5, '😀 x'), "
                       "(5, 'text', 3), (6, NULL, NULL)");
    TADOQuery q(connection);
    q.SetSQL("SELECT Big, Name FROM Kinds ORDER BY ID");
    q.Open();
    const struct {
        const char* Big;
        const char* Name;
    } cases[] = {
        {"100000", "plain"}, {"-42", "Имя 7"}, {"9223372036854775807", "汉字 €"},
        {"2.5", "😀 x"},      {"text", "3"},    {nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(q.RecNo());
        ASSERT_FALSE(q.Eof());
        // A null pointer in the table stands for SQL NULL, which is checked with IsNull because it
        // has no text to compare.
        if (c.Big == nullptr) {
            EXPECT_TRUE(q.FieldByName("Big").IsNull());
            EXPECT_TRUE(q.FieldByName("Name").IsNull());
        } else {
            EXPECT_EQ(q.FieldByName("Big").AsString(), c.Big);
            EXPECT_EQ(q.FieldByName("Name").AsString(), c.Name);
        }
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
}

// Rows beyond the first few hundred, edited and added, each with its own
// values: the rows are kept many to an allocation.
TEST(SqliteFetchTest, ManyRowsKeepTheirOwnValuesThroughEditsAndInserts)
{
    TestFolder folder;
    TADOConnection connection("Provider=MSDASQL.1;Extended Properties=\"DRIVER={SQLite3};"
                              "Database=" +
                              std::string(folder / "many.sqlite") + "\"");
    connection.SetLoginPrompt(false);
    connection.Open();
    connection.Execute("CREATE TABLE Many (ID integer PRIMARY KEY, Name varchar(20))");
    // Counts i from 1 to 600: the last step adds 1 to 599. IDs therefore equal row positions,
    // which the final loop relies on.
    connection.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "600) INSERT INTO Many SELECT i, 'row ' || i FROM n");
    TADOTable t(connection);
    t.SetTableName("Many");
    t.Open();
    // Open leaves the table on row 1, so 299 steps lead to row 300.
    t.MoveBy(299);
    t.Edit();
    t.FieldByName("Name").SetAsString("changed");
    t.Post();
    t.Last();
    t.Append();
    // 601 continues the sequence, so the added row keeps its ID equal to its position too.
    t.FieldByName("ID").SetAsInteger(601);
    t.FieldByName("Name").SetAsString("added");
    t.Post();
    int rows = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        ++rows;
        SCOPED_TRACE(rows);
        ASSERT_EQ(t.FieldByName("ID").AsInteger(), rows);
        EXPECT_EQ(t.FieldByName("Name").AsString(), rows == 300   ? std::string("changed")
                                                    : rows == 601 ? std::string("added")
                                                                  : "row " + std::to_string(rows));
    }
    EXPECT_EQ(rows, 601);
}

} // namespace
} // namespace ovl::test
