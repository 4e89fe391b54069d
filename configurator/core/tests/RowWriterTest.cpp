/*
 * Checks how TObjModifyQuery turns a list of column names and values into SQL, and what that SQL
 * does to real rows. The first tests compare texts only, so their connections are never opened and
 * can name servers that do not exist. The RowWriterDbTest cases run against the fixture's
 * PostgreSQL connection, where attributes are added first and Exec then inserts or updates and
 * returns the row's id. Exact texts matter here, line breaks included, so a change of layout in
 * the writer shows up as a failure.
 */
#include "configurator/core/RowWriter.h"

#include "platform/db/AdoQuery.h"
#include "platform/db/DatabaseError.h"
#include "platform/rtl/DateTime.h"
#include "testsupport/db/ModelDatabaseTest.h"

#include <gtest/gtest.h>

namespace ovl::test {

namespace {

// Each kind has its own rule for "no value": an empty string, a foreign key of zero or less and a
// zero date become NULL, while a plain integer 0 stays 0. Raw text goes in unquoted, which lets
// now() run on the server.
TEST(RowWriter, ValueTextsByKind)
{
    TADOConnection c("Provider=PostgreSQL.1;Data Source=/nowhere;Location=x");
    TObjModifyQuery w(c, 0, "ID", "T");
    w.AddStrAttribute("Name", "O'Brien's");
    w.AddStrAttribute("Empty", "");
    w.AddIntAttribute("Zero", 0);
    w.AddIntAttribute("Neg", -7);
    w.AddFKAttribute("FK0", 0);
    w.AddFKAttribute("FKneg", -1);
    w.AddFKAttribute("FK", 12);
    w.AddBoolAttribute("B", true);
    w.AddBoolAttribute("C", false);
    w.AddFloatAttribute("F1", 1.5);
    w.AddFloatAttribute("F2", 1e15);
    w.AddFloatAttribute("F3", 0.1);
    w.AddDateTimeAttribute("D0", 0);
    w.AddDateTimeAttribute("D", EncodeDateTime(2010, 9, 7, 14, 5, 3, 999));
    w.AddAttribute("Raw", "now()");
    EXPECT_EQ(w.GetAttributeNames(), "Name;Empty;Zero;Neg;FK0;FKneg;FK;B;C;F1;F2;F3;D0;D;Raw");
    EXPECT_EQ(w.GetAttributeValues(), "'O''Brien''s';NULL;0;-7;NULL;NULL;12;true;false;1.5;"
                                      "1E15;0.1;NULL;'2010-9-7 14:5:3';now()");
    EXPECT_TRUE(w.HasAttribute("FK"));
    // Names are compared with case, unlike column names in the database.
    EXPECT_FALSE(w.HasAttribute("fk"));
    EXPECT_EQ(w.GetAttribute("missing"), "");
    w.DeleteAttribute("Zero");
    // Deleting a name that was never added changes nothing.
    w.DeleteAttribute("nothing");
    EXPECT_EQ(w.GetAttributeNames().substr(0, 15), "Name;Empty;Neg;");
}

// The flags choose a new row and the return of its id. A BLOB appears only as an empty placeholder
// in the dialect's own form, 0x0 or ''::bytea; its bytes belong to the separate statement of
// BlobStatementText.
TEST(RowWriter, StatementTexts)
{
    TADOConnection c("Provider=SQLOLEDB.1;Data Source=s;Initial Catalog=d;User ID=u");
    TObjModifyQuery w(c, 5, "ID", "Attribute");
    w.AddStrAttribute("LogicalName", "Дом");
    w.AddBlobAttribute("Picture", {1, 2});
    w.AddIntAttribute("IsNullable", 1);
    EXPECT_EQ(w.StatementText(true, sdSqlServer, false),
              "INSERT INTO Attribute (\r\nLogicalName\r\n, \r\nPicture\r\n, \r\nIsNullable\r\n"
              ") VALUES (\r\n'Дом'\r\n, \r\n0x0\r\n, \r\n1\r\n)");
    EXPECT_EQ(w.StatementText(false, sdSqlServer, false),
              "UPDATE Attribute SET \r\nLogicalName = 'Дом'\r\n, \r\nPicture = 0x0\r\n, \r\n"
              "IsNullable = 1\r\n WHERE ID = 5");
    EXPECT_EQ(w.StatementText(true, sdPostgreSQL, true),
              "INSERT INTO Attribute (\r\nLogicalName\r\n, \r\nPicture\r\n, \r\nIsNullable\r\n"
              ") VALUES (\r\n'Дом'\r\n, \r\n''::bytea\r\n, \r\n1\r\n)\r\nRETURNING ID");
    // SET NOCOUNT ON keeps the INSERT's row count from arriving as a result ahead of the SELECT
    // that carries the id.
    EXPECT_EQ(w.StatementText(true, sdSqlServer, true),
              "SET NOCOUNT ON\r\nINSERT INTO Attribute (\r\nLogicalName\r\n, \r\nPicture\r\n, "
              "\r\nIsNullable\r\n) VALUES (\r\n'Дом'\r\n, \r\n0x0\r\n, \r\n1\r\n)\r\n"
              "SELECT CAST(SCOPE_IDENTITY() AS int) AS ID");
}

TEST(RowWriter, ProbeBlobAndNewIdStatementTexts)
{
    TADOConnection c("Provider=SQLOLEDB.1;Data Source=s;Initial Catalog=d;User ID=u");
    TObjModifyQuery w(c, 5, "ID", "Attribute");
    EXPECT_EQ(w.ExistsStatementText(), "SELECT * FROM Attribute  WHERE ID = 5");
    EXPECT_EQ(w.BlobStatementText(5).first, ""); // no BLOB entry, no second statement

    // Parameters are numbered by the entry's index among all entries.
    w.AddStrAttribute("LogicalName", "a");
    w.AddBlobAttribute("Picture", {1});
    w.AddIntAttribute("IsNullable", 1);
    w.AddBlobAttribute("Thumb", {2});
    // The id comes from the argument, 7, and not from the constructor's 5, so the statement can
    // address a row that has only just been inserted.
    const auto [text, params] = w.BlobStatementText(7);
    EXPECT_EQ(text, "UPDATE Attribute SET  Picture = :BlobAttrib1, Thumb = :BlobAttrib3 "
                    "WHERE ID = 7");
    EXPECT_EQ(params, (std::vector<std::string>{"BlobAttrib1", "BlobAttrib3"}));

    const auto [counter, largest] = NewRowIDStatements(sdSqlServer, "DictObjectTypes", "ID");
    EXPECT_EQ(counter, "select IDENT_CURRENT('DictObjectTypes')+IDENT_INCR('DictObjectTypes') "
                       "as seqval");
    EXPECT_EQ(largest, "select max(ID) as max_value from DictObjectTypes");
}

// Milliseconds are cut off, not rounded: 500 ms after midnight still gives 0:0:0.
TEST(RowWriter, DateTimeLiteralHasNoLeadingZeros)
{
    EXPECT_EQ(DateTimeToSQL(EncodeDateTime(2010, 9, 7, 14, 5, 3, 0)), "'2010-9-7 14:5:3'");
    EXPECT_EQ(DateTimeToSQL(EncodeDateTime(1999, 12, 31, 0, 0, 0, 500)), "'1999-12-31 0:0:0'");
}

using RowWriterDbTest = ModelDatabaseTest;

TEST_F(RowWriterDbTest, InsertsUpdatesAndReinsertsVanishedRows)
{
    TObjModifyQuery insert(*FConnection, 0, "ID", "DictObjectTypes");
    insert.AddStrAttribute("LogicalName", "Здание");
    insert.AddIntAttribute("ParentTypeID", 0);
    // Row id 0 means there is no row yet, so Exec inserts and returns the id the server assigned.
    const int id = insert.Exec(false, true);
    EXPECT_EQ(id, Scalar("SELECT max(ID) FROM DictObjectTypes"));

    TObjModifyQuery update(*FConnection, id, "ID", "DictObjectTypes");
    update.AddStrAttribute("LogicalName", "Дом");
    EXPECT_EQ(update.Exec(false, true), id);
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes WHERE LogicalName = 'Дом'"), 1);

    // A row id whose row is gone gets a new row and the id the server gave it.
    FConnection->Execute("DELETE FROM DictObjectTypes");
    TObjModifyQuery again(*FConnection, id, "ID", "DictObjectTypes");
    again.AddStrAttribute("LogicalName", "Снова");
    const int newId = again.Exec(false, true);
    // Deleting rows does not turn the PostgreSQL sequence back, so the reinserted row cannot get
    // the old id again.
    EXPECT_NE(newId, id);
    EXPECT_EQ(Scalar("SELECT ID FROM DictObjectTypes"), newId);

    // Forced new rows keep the caller's id.
    TObjModifyQuery forced(*FConnection, 100, "ID", "DictObjectTypes");
    // An INSERT does not take over the constructor's row id by itself, so the id has to be added
    // as a column as well.
    forced.AddIntAttribute("ID", 100);
    EXPECT_EQ(forced.Exec(true, true), 100);
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes WHERE ID = 100"), 1);
}

TEST_F(RowWriterDbTest, BlobsAreWrittenOrTheFailureRaises)
{
    FConnection->Execute("INSERT INTO DictObjectTypes (ID) VALUES (1)");
    TObjModifyQuery w(*FConnection, 0, "ID", "Attribute");
    w.AddStrAttribute("PhysicalName", "pic");
    // A zero byte, a line feed and 255 show that the bytes travel as binary and not as text.
    w.AddBlobAttribute("Picture", {0, 10, 255});
    w.AddIntAttribute("ObjectTypeID", 1);
    w.AddDateTimeAttribute("Created", EncodeDateTime(2010, 9, 7, 14, 5, 3, 0));
    const int id = w.Exec(false, true);
    TADOQuery q(*FConnection);
    q.SetSQL("SELECT Picture, Created FROM Attribute WHERE ID = " + std::to_string(id));
    q.Open();
    EXPECT_EQ(q.FieldByName("Picture").AsBytes(), (std::vector<uint8_t>{0, 10, 255}));
    EXPECT_EQ(q.FieldByName("Created").AsString().substr(0, 19), "2010-09-07T14:05:03");

    // Two BLOB columns apart from each other both get their bytes.
    FConnection->Execute("ALTER TABLE Attribute ADD Thumb bytea");
    // The BLOBs stand at indexes 1 and 3 of the entries, so a parameter numbered by BLOB count
    // instead of entry index would miss its column.
    TObjModifyQuery two(*FConnection, id, "ID", "Attribute");
    two.AddStrAttribute("PhysicalName", "pic");
    two.AddBlobAttribute("Picture", {7});
    two.AddIntAttribute("ObjectTypeID", 1);
    two.AddBlobAttribute("Thumb", {8, 9});
    EXPECT_EQ(two.Exec(false, true), id);
    q.SetSQL("SELECT Picture, Thumb FROM Attribute WHERE ID = " + std::to_string(id));
    q.Open();
    EXPECT_EQ(q.FieldByName("Picture").AsBytes(), (std::vector<uint8_t>{7}));
    EXPECT_EQ(q.FieldByName("Thumb").AsBytes(), (std::vector<uint8_t>{8, 9}));

    TObjModifyQuery bad(*FConnection, id, "ID", "Attribute");
    bad.AddBlobAttribute("NoSuchColumn", {1});
    EXPECT_THROW(bad.Exec(false, true), EDatabaseError);
}

// The prediction is the next counter value or the largest id plus one, whichever is greater. After
// two inserts both give 3; an explicit id of 12 leaves the counter behind, so the maximum gives
// 13; setting the counter to 13 then gives 14 against 13.
TEST_F(RowWriterDbTest, NewRowIdPredictionTakesTheLargerOfCounterAndMax)
{
    EXPECT_EQ(GetNewRowID(*FConnection, "DictObjectTypes", "ID"), 1);
    FConnection->Execute("INSERT INTO DictObjectTypes (LogicalName) VALUES ('a'), ('b')");
    EXPECT_EQ(GetNewRowID(*FConnection, "DictObjectTypes", "ID"), 3);
    FConnection->Execute("INSERT INTO DictObjectTypes (ID) VALUES (12)");
    EXPECT_EQ(GetNewRowID(*FConnection, "DictObjectTypes", "ID"), 13);
    // A counter ahead of the largest id wins.
    FConnection->Execute("SELECT setval(pg_get_serial_sequence('dictobjecttypes', 'id'), 13)");
    EXPECT_EQ(GetNewRowID(*FConnection, "DictObjectTypes", "ID"), 14);
    EXPECT_THROW(GetNewRowID(*FConnection, "NoTable", "ID"), EDatabaseError);
}

} // namespace
} // namespace ovl::test
