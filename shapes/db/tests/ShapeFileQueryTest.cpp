// Shape files made from the geometry column of a query on the test server:
// each server type's column, values, and records that give no figure.

#include "platform/db/AdoQuery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TextCase.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/files/ShapeField.h"
#include "shapes/files/ShapeFile.h"
#include "testsupport/db/ModelDatabaseTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

namespace ovl::test {
namespace {

// The hex text of a stored point geometry made by hand: SRID, version 1,
// the flags of a valid single point, X and Y.
std::string PointHex(double X, double Y)
{
    // The listed values fill 6 bytes and X and Y take 8 each, which makes 22. The SRID is stored
    // low byte first: E6 10 00 00 is 0x10E6, or 4326.
    std::uint8_t Bytes[22] = {0xE6, 0x10, 0, 0, 1, 4 | 8};
    // The doubles are copied in the machine's own byte order, which fits the low-byte-first SRID
    // only on a little-endian machine.
    std::memcpy(Bytes + 6, &X, 8);
    std::memcpy(Bytes + 14, &Y, 8);
    static const char Digits[] = "0123456789abcdef";
    std::string Hex;
    // The high half of a byte goes first, so 0xE6 becomes "e6" and the whole geometry takes 44
    // digits.
    for (std::uint8_t B : Bytes)
        Hex += {Digits[B >> 4], Digits[B & 15]};
    return Hex;
}

class ShapeFileQueryTest : public ModelDatabaseTest {
protected:
    void SetUp() override
    {
        ModelDatabaseTest::SetUp();
        // The base set-up may leave no connection, and the statements below would then dereference
        // null.
        if (!FConnection)
            return;
        // A table left by an earlier run would make CREATE TABLE fail.
        FConnection->Execute("DROP TABLE IF EXISTS Roads");
        FConnection->Execute(
            "CREATE TABLE Roads (Shape bytea, RoadNameLong varchar(300), Note text, "
            "Lanes smallint, Km integer, Total bigint, Width double precision, "
            "Cost numeric(10,2), Paved boolean, Opened date, Checked timestamp, Ref uuid)");
        // Two points with values, one record without geometry and one whose
        // geometry is cut short.
        FConnection->Execute(
            "INSERT INTO Roads VALUES (decode('" + PointHex(1, 2) +
            "', 'hex'), 'Тверская-Ямская улица', 'заметка', 4, 1, 10000000000, 12.5, 99.95, "
            "true, '2026-12-12', '2026-12-12 10:30', 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11')");
        FConnection->Execute("INSERT INTO Roads (Km, Note) VALUES (2, 'нет')");
        // Three bytes do not even fill the four of the SRID.
        FConnection->Execute("INSERT INTO Roads (Shape, Km) VALUES ('\\x010203', 3)");
        // Only Shape and Km are set, so this record also shows how null columns are read.
        FConnection->Execute("INSERT INTO Roads (Shape, Km) VALUES (decode('" + PointHex(3, 4) +
                             "', 'hex'), 4)");
    }
};

TEST_F(ShapeFileQueryTest, ColumnsFiguresAndValuesFromAQuery)
{
    TADOQuery Query(*FConnection);
    // The order is fixed because the checks below go by position: Km 1 and 4 become shapes 0 and
    // 1.
    Query.SetSQL("SELECT * FROM Roads ORDER BY Km");
    Query.Open();
    TShapeFile File;
    File.OpenFromDataset(stPoint, &Query, "shape");

    struct TColumn {
        const char* Name;
        TShapeFieldKind Kind;
        int Width, Scale;
    };
    // The table has 12 columns and 11 are expected, since the geometry column becomes the figures.
    // RoadNameLong is cut to 10 characters, varchar(300) to a width of 254, and the timestamp
    // becomes a number with 5 decimals.
    const TColumn Columns[] = {
        {"roadnamelo", fkString, 254, 0}, {"note", fkString, 250, 0},  {"lanes", fkNumeric, 6, 0},
        {"km", fkNumeric, 11, 0},         {"total", fkNumeric, 20, 0}, {"width", fkNumeric, 18, 5},
        {"cost", fkNumeric, 20, 4},       {"paved", fkBoolean, 1, 0},  {"opened", fkDate, 8, 0},
        {"checked", fkNumeric, 18, 5},    {"ref", fkString, 38, 0},
    };
    // A fatal check, as the loop uses the same index for Columns.
    ASSERT_EQ(File.FieldCount(), static_cast<int>(std::size(Columns)));
    for (int I = 0; I < File.FieldCount(); ++I) {
        const TColumn& C = Columns[I];
        SCOPED_TRACE(C.Name);
        const TShapeField& Field = *File.Fields(I);
        EXPECT_EQ(Field.Name(), C.Name);
        EXPECT_EQ(Field.FieldKind(), C.Kind);
        EXPECT_EQ(Field.Size(), C.Width);
        EXPECT_EQ(Field.Scale(), C.Scale);
    }

    EXPECT_EQ(File.LastOpenErrorCount(), 2) << "no geometry, and a cut one";
    // Four rows less the two failed ones; fatal because Shapes(1) is read next.
    ASSERT_EQ(File.Shapes().Count(), 2);
    const TModelPoint Second = static_cast<TShapePoint*>(File.Shapes().Shapes(1))->Position();
    EXPECT_EQ(Second.X, 3);
    EXPECT_EQ(Second.Y, 4);

    File.SetCurrent(0);
    // Fields are read from the current record, so the same lambda serves both records after
    // SetCurrent.
    auto Value = [&](const char* Name) { return File.FieldByName(Name); };
    EXPECT_EQ(Value("ROADNAMELO")->AsString(), "Тверская-Ямская улица") << "a name cut to 10";
    EXPECT_EQ(Value("NOTE")->AsString(), "заметка");
    EXPECT_EQ(Value("LANES")->AsInteger(), 4);
    // Too large for 32 bits, hence compared as text.
    EXPECT_EQ(Value("TOTAL")->AsString(), "10000000000");
    EXPECT_DOUBLE_EQ(Value("WIDTH")->AsDouble(), 12.5);
    EXPECT_DOUBLE_EQ(Value("COST")->AsDouble(), 99.95);
    EXPECT_TRUE(Value("PAVED")->AsBoolean());
    EXPECT_EQ(Value("OPENED")->AsDate(), EncodeDate(2026, 12, 12));
    // 10:30 is 10.5 / 24 = 0.4375 of a day. The field keeps 5 decimals, so the tolerance is one
    // unit of the last.
    EXPECT_NEAR(Value("CHECKED")->AsDouble(), EncodeDate(2026, 12, 12) + 10.5 / 24, 1e-5);
    EXPECT_EQ(AnsiUpperCase(Value("REF")->AsString()), "A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11");

    // Record 1 is the row with Km 4: the failed rows leave no gaps in the records.
    File.SetCurrent(1);
    EXPECT_EQ(Value("KM")->AsInteger(), 4);
    for (const char* Blank : {"ROADNAMELO", "NOTE", "REF"}) {
        SCOPED_TRACE(Blank);
        EXPECT_EQ(Value(Blank)->AsString(), "") << Blank;
    }
}

} // namespace
} // namespace ovl::test
