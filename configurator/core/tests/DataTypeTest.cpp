/*
 * Writes a data type with its attributes to a database and reads it back, checking the stored rows
 * with plain SQL and the keys held by the objects. Each test fills a TDataType in memory and
 * passes the fixture's connection to Post or Refresh. An ID of zero means not written yet: a Post
 * that succeeds fills in the IDs, and one that throws must leave both them and the tables as they
 * were before.
 */
#include "configurator/core/DataType.h"

#include "platform/db/AdoQuery.h"
#include "platform/db/DatabaseError.h"
#include "testsupport/db/ModelDatabaseTest.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

using DataTypeDbTest = ModelDatabaseTest;

// The caller receives ownership and hands it on through AddAttribute. No ID is set, so Post takes
// the attribute for a new one and inserts it.
std::unique_ptr<TAttribute> MakeAttribute(const char* logical, const char* physical, int type,
                                          bool nullable)
{
    auto a = std::make_unique<TAttribute>();
    a->SetLogicalName(logical);
    a->SetPhysicalName(physical);
    a->SetDataTypeID(type);
    a->SetIsNullable(nullable);
    return a;
}

TEST_F(DataTypeDbTest, PostWritesTypeAndAttributesWithTheirKey)
{
    TDataType t;
    t.SetLogicalName("Здание");
    t.SetPhysicalName("Building");
    t.AddAttribute(MakeAttribute("Этажность", "Floors", avtInteger, false));
    t.AddAttribute(MakeAttribute("Примечание", "Note", avtNone, true));
    t.Post(*FConnection);

    // An ASSERT, because the key is spliced into the SQL below and the remaining checks mean
    // nothing without it.
    ASSERT_GT(t.ID(), 0);
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes"), 1);
    EXPECT_EQ(
        Scalar("SELECT count(*) FROM Attribute WHERE ObjectTypeID = " + std::to_string(t.ID())), 2);
    EXPECT_EQ(Scalar("SELECT IsNullable FROM Attribute WHERE PhysicalName = 'Floors'"), 0);
    // An attribute without a type is stored as -1, not as NULL.
    EXPECT_EQ(Scalar("SELECT DataTypeID FROM Attribute WHERE PhysicalName = 'Note'"), -1);
    for (const auto& a : t.Attributes())
        EXPECT_GT(a->ID(), 0);

    // Posting again updates every row in place.
    t.SetLogicalName("Строение");
    t.Attributes()[0]->SetLogicalName("Этажей");
    t.Post(*FConnection);
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes"), 1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Attribute"), 2);
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes WHERE LogicalName = 'Строение'"), 1);
}

TEST_F(DataTypeDbTest, VanishedTypeIsWrittenAnew)
{
    TDataType t;
    t.SetLogicalName("A");
    t.Post(*FConnection);
    const int first = t.ID();
    // The row goes away behind the object's back while t still holds its old key, so the second
    // Post cannot rely on that key alone to choose an update.
    FConnection->Execute("DELETE FROM DictObjectTypes");
    t.Post(*FConnection);
    EXPECT_NE(t.ID(), first);
    EXPECT_EQ(Scalar("SELECT ID FROM DictObjectTypes"), t.ID());
}

TEST_F(DataTypeDbTest, FailingAttributeLeavesNothingWritten)
{
    TDataType t;
    t.SetLogicalName("Участок");
    t.AddAttribute(MakeAttribute("Площадь", "Area", avtFloat, true));
    t.AddAttribute(MakeAttribute("Без имени", "", avtString, true)); // NOT NULL refuses it
    EXPECT_THROW(t.Post(*FConnection), EDatabaseError);
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes"), 0);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Attribute"), 0);
    // The keys in memory go back along with the rows. A key left here would name a row that was
    // never committed.
    EXPECT_EQ(t.ID(), 0);
    EXPECT_EQ(t.Attributes()[0]->ID(), 0);
    EXPECT_FALSE(FConnection->InTransaction());

    // Mended, it posts cleanly afterwards.
    t.Attributes()[1]->SetPhysicalName("Unnamed");
    t.Post(*FConnection);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Attribute"), 2);
}

TEST_F(DataTypeDbTest, ACheckInsideTheWriteThatRaisesWritesNothing)
{
    TDataType t;
    t.SetLogicalName("Мост");
    t.AddAttribute(MakeAttribute("Длина", "Length", avtFloat, true));
    bool inside = false;
    // Post runs the callback on its own connection after the transaction has begun. The flag
    // proves both that the callback ran and that it ran inside the transaction; its exception
    // reaches the caller after the rollback.
    EXPECT_THROW(t.Post(*FConnection,
                        [&](TADOConnection& c) {
                            inside = c.InTransaction();
                            throw EDatabaseError("refused");
                        }),
                 EDatabaseError);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(FConnection->InTransaction());
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes"), 0);
    EXPECT_EQ(t.ID(), 0);
    EXPECT_EQ(t.Attributes()[0]->ID(), 0);
    t.Post(*FConnection, [](TADOConnection&) {});
    EXPECT_EQ(Scalar("SELECT count(*) FROM Attribute"), 1);
}

TEST_F(DataTypeDbTest, RefreshReplacesTheAttributeList)
{
    TDataType t;
    t.SetLogicalName("Дорога");
    t.SetParentTypeID(0);
    t.AddAttribute(MakeAttribute("Ширина", "Width", avtFloat, false));
    t.Post(*FConnection);
    FConnection->Execute("UPDATE DictObjectTypes SET LogicalName = 'Улица', ParentTypeID = 7");
    FConnection->Execute("INSERT INTO Attribute (LogicalName, PhysicalName, DataTypeID, "
                         "IsNullable, ObjectTypeID) VALUES ('Покрытие', 'Surface', 2, 1, " +
                         std::to_string(t.ID()) + ")");
    // Known only to the object, never posted. Refresh drops it, so two attributes remain below and
    // not three.
    t.AddAttribute(MakeAttribute("Не записан", "Unposted", avtString, true));

    t.Refresh(*FConnection);
    EXPECT_EQ(t.LogicalName(), "Улица");
    EXPECT_EQ(t.ParentTypeID(), 7);
    // The indexes below need exactly two entries, and the attributes come back in the order they
    // were inserted.
    ASSERT_EQ(t.Attributes().size(), 2u);
    EXPECT_EQ(t.Attributes()[0]->PhysicalName(), "Width");
    EXPECT_FALSE(t.Attributes()[0]->IsNullable());
    EXPECT_EQ(t.Attributes()[1]->PhysicalName(), "Surface");
    EXPECT_TRUE(t.Attributes()[1]->IsNullable());
    EXPECT_EQ(t.Attributes()[1]->DataTypeID(), avtString);

    // A type whose row is gone keeps its fields; its attribute list is re-read.
    FConnection->Execute("DELETE FROM Attribute");
    FConnection->Execute("DELETE FROM DictObjectTypes");
    t.Refresh(*FConnection);
    EXPECT_EQ(t.LogicalName(), "Улица");
    EXPECT_TRUE(t.Attributes().empty());
}

} // namespace
} // namespace ovl::test
