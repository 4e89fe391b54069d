// Files the peers write, read by ours, saved by ours and read back by the
// peers: shapelib's C API writes and reads the triples, GDAL's ogr2ogr writes
// from a small GeoJSON and ogrinfo reads what we save. Each case shows one
// way data was lost or a file refused.

#include "platform/io/FileUtils.h"
#include "platform/rtl/Format.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/files/DbfTable.h"
#include "shapes/files/ShapeFileRecords.h"
#include "shapes/tests/ShapeFileTestSupport.h"
#include "testsupport/ErrorOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <shapefil.h>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

// One record as shapelib reads it.
struct TPeerShape {
    int Type = 0;
    std::vector<int> PartStarts;
    std::vector<double> X, Y, Z, M;
    bool MeasureUsed = false;
    bool operator==(const TPeerShape&) const = default;
};

// Every record of a main file as shapelib reads it (through the index).
std::vector<TPeerShape> PeerShapes(const std::string& FileName)
{
    std::vector<TPeerShape> Result;
    SHPHandle Handle = SHPOpen(FileName.c_str(), "rb");
    if (!Handle)
        return Result;
    int Count = 0;
    SHPGetInfo(Handle, &Count, nullptr, nullptr, nullptr);
    for (int I = 0; I < Count; ++I) {
        SHPObject* Object = SHPReadObject(Handle, I);
        TPeerShape Shape;
        if (Object) {
            Shape.Type = Object->nSHPType;
            Shape.PartStarts.assign(Object->panPartStart, Object->panPartStart + Object->nParts);
            const int N = Object->nVertices;
            Shape.X.assign(Object->padfX, Object->padfX + N);
            Shape.Y.assign(Object->padfY, Object->padfY + N);
            Shape.Z.assign(Object->padfZ, Object->padfZ + N);
            Shape.M.assign(Object->padfM, Object->padfM + N);
            Shape.MeasureUsed = Object->bMeasureIsUsed != 0;
            SHPDestroyObject(Object);
        }
        Result.push_back(std::move(Shape));
    }
    SHPClose(Handle);
    return Result;
}

// The bit patterns of Values, so that -0 and 0 differ.
std::vector<std::uint64_t> Bits(const std::vector<double>& Values)
{
    std::vector<std::uint64_t> Result;
    for (const double V : Values)
        Result.push_back(std::bit_cast<std::uint64_t>(V));
    return Result;
}

void ExpectSameShapes(const std::string& Expected, const std::string& Got)
{
    const std::vector<TPeerShape> A = PeerShapes(Expected), B = PeerShapes(Got);
    ASSERT_EQ(A.size(), B.size());
    for (std::size_t I = 0; I < A.size(); ++I) {
        SCOPED_TRACE("record " + std::to_string(I));
        EXPECT_EQ(A[I].Type, B[I].Type);
        EXPECT_EQ(A[I].PartStarts, B[I].PartStarts);
        EXPECT_EQ(Bits(A[I].X), Bits(B[I].X));
        EXPECT_EQ(Bits(A[I].Y), Bits(B[I].Y));
        EXPECT_EQ(Bits(A[I].Z), Bits(B[I].Z));
        EXPECT_EQ(Bits(A[I].M), Bits(B[I].M));
        EXPECT_EQ(A[I].MeasureUsed, B[I].MeasureUsed);
    }
}

// One attribute value as shapelib reads it.
struct TPeerValue {
    bool Null = false;
    std::string Text;
    bool operator==(const TPeerValue&) const = default;
};

struct TPeerTable {
    std::vector<std::string> Names;
    std::vector<char> Types;
    std::vector<int> Widths, Decimals;
    std::vector<std::vector<TPeerValue>> Rows;
    std::vector<bool> Deleted;
};

void PrintTo(const TPeerValue& Value, std::ostream* Out)
{
    *Out << (Value.Null ? "NULL" : "\"" + Value.Text + "\"");
}

// The columns and values of a table as shapelib reads them.
TPeerTable PeerTable(const std::string& FileName)
{
    TPeerTable Table;
    DBFHandle Handle = DBFOpen(FileName.c_str(), "rb");
    if (!Handle)
        return Table;
    for (int F = 0; F < DBFGetFieldCount(Handle); ++F) {
        char Name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int Width = 0, Decimals = 0;
        DBFGetFieldInfo(Handle, F, Name, &Width, &Decimals);
        Table.Names.emplace_back(Name);
        Table.Types.push_back(DBFGetNativeFieldType(Handle, F));
        Table.Widths.push_back(Width);
        Table.Decimals.push_back(Decimals);
    }
    for (int R = 0; R < DBFGetRecordCount(Handle); ++R) {
        std::vector<TPeerValue> Row;
        for (int F = 0; F < DBFGetFieldCount(Handle); ++F) {
            const bool Null = DBFIsAttributeNULL(Handle, R, F) != 0;
            const char* Text = DBFReadStringAttribute(Handle, R, F);
            Row.push_back({Null, Text ? Text : ""});
        }
        Table.Rows.push_back(std::move(Row));
        Table.Deleted.push_back(DBFIsRecordDeleted(Handle, R) != 0);
    }
    DBFClose(Handle);
    return Table;
}

void ExpectSameTable(const std::string& Expected, const std::string& Got)
{
    const TPeerTable A = PeerTable(Expected), B = PeerTable(Got);
    EXPECT_EQ(A.Names, B.Names);
    EXPECT_EQ(A.Types, B.Types);
    EXPECT_EQ(A.Widths, B.Widths);
    EXPECT_EQ(A.Decimals, B.Decimals);
    EXPECT_EQ(A.Rows, B.Rows);
    EXPECT_EQ(A.Deleted, B.Deleted);
}

// A triple written through shapelib: Fill adds the records and rows.
void WriteWithShapelib(const std::string& FileName, int Type,
                       const std::function<void(SHPHandle, DBFHandle)>& Fill)
{
    SHPHandle Shp = SHPCreate(FileName.c_str(), Type);
    DBFHandle Dbf = DBFCreate(ChangeFileExt(FileName, ".dbf").c_str());
    ASSERT_TRUE(Shp && Dbf);
    Fill(Shp, Dbf);
    SHPClose(Shp);
    DBFClose(Dbf);
}

// Writes a record of Type with the parts starting at Starts.
void PutShape(SHPHandle Shp, int Number, int Type, const std::vector<int>& Starts,
              std::vector<double> X, std::vector<double> Y, std::vector<double> Z = {},
              std::vector<double> M = {})
{
    std::vector<int> Starts1 = Starts;
    SHPObject* Object =
        SHPCreateObject(Type, -1, static_cast<int>(Starts1.size()), Starts1.data(), nullptr,
                        static_cast<int>(X.size()), X.data(), Y.data(),
                        Z.empty() ? nullptr : Z.data(), M.empty() ? nullptr : M.data());
    SHPWriteObject(Shp, Number, Object);
    SHPDestroyObject(Object);
}

// A peer's triple, what ours must read from it, and what must come through
// ours' save.
struct TPeerCase {
    const char* Name;
    /// Writes the triple at the main file's name.
    std::function<void(const std::string& Shp)> Make;
    /// Checks what ours read (and may write what it read back to it); the
    /// file is open on the peer's triple in Folder.
    std::function<void(TShapeFile& File, const TestFolder& Folder)> CheckRead;
    /// What of the peer's triple shapelib reads back the same from ours'
    /// save and export.
    enum TSame { Everything, Shapes, Nothing } Same = Everything;
};

// Overwrites the bytes of FileName at Offset (past its end: appends).
void Patch(const std::string& FileName, std::int64_t Offset, const std::vector<std::uint8_t>& Bytes)
{
    std::vector<std::uint8_t> Content = FileBytes(FileName);
    if (Content.size() < Offset + Bytes.size())
        Content.resize(static_cast<std::size_t>(Offset) + Bytes.size(), 0);
    std::copy(Bytes.begin(), Bytes.end(), Content.begin() + Offset);
    WriteText(FileName, std::string(Content.begin(), Content.end()));
}

// A triple of two unit squares with a numeric column, written by shapelib.
void TwoSquares(const std::string& Name, int Type = SHPT_POLYGON)
{
    WriteWithShapelib(Name, Type, [&](SHPHandle Shp, DBFHandle Dbf) {
        DBFAddField(Dbf, "N", FTInteger, 5, 0);
        for (int I = 0; I < 2; ++I) {
            PutShape(Shp, -1, Type, {0}, {0, 0, 1, 1, 0}, {0, 1, 1, 0, 0}, {1, 2, 3, 4, 1},
                     {5, 6, 7, 8, 5});
            DBFWriteIntegerAttribute(Dbf, I, 0, I);
        }
    });
}

// Checks that ours read both squares and noted what it left out.
void ExpectSquaresWithNotes(TShapeFile& File, const TestFolder&)
{
    EXPECT_EQ(File.Shapes().Count(), 2);
    EXPECT_FALSE(File.LastOpenNotes().empty());
}

// A triple of three squares of sides 1, 2 and 3, written by shapelib.
void ThreeSizes(const std::string& Name)
{
    WriteWithShapelib(Name, SHPT_POLYGON, [&](SHPHandle Shp, DBFHandle Dbf) {
        DBFAddField(Dbf, "N", FTInteger, 5, 0);
        for (int I = 0; I < 3; ++I) {
            const double Side = I + 1;
            PutShape(Shp, -1, SHPT_POLYGON, {0}, {0, 0, Side, Side, 0}, {0, Side, Side, 0, 0});
            DBFWriteIntegerAttribute(Dbf, I, 0, I);
        }
    });
}

// Checks that ours read the three squares in the main file's order, past a
// damaged index, and said why the index was left aside.
void ExpectThreeSizesInOrder(TShapeFile& File, const TestFolder&)
{
    ASSERT_EQ(File.Shapes().Count(), 3);
    for (int I = 0; I < 3; ++I)
        EXPECT_EQ(File.Shapes().Shapes(I)->Bounds().Xmax, I + 1) << I;
    ASSERT_EQ(File.LastOpenNotes().size(), 1u);
    EXPECT_NE(File.LastOpenNotes()[0].find("SHX"), std::string::npos) << File.LastOpenNotes()[0];
}

void PrintTo(const TPeerCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

std::string CaseName(const ::testing::TestParamInfo<TPeerCase>& Info)
{
    return Info.param.Name;
}

const TPeerCase PeerCases[] = {
    {"RecordRewrittenInPlace",
     [](const std::string& Name) {
         WriteWithShapelib(Name, SHPT_POLYGON, [](SHPHandle Shp, DBFHandle Dbf) {
             DBFAddField(Dbf, "N", FTInteger, 5, 0);
             for (int I = 0; I < 2; ++I) {
                 PutShape(Shp, -1, SHPT_POLYGON, {0}, {0, 0, 1, 0}, {0, 1, 1, 0});
                 DBFWriteIntegerAttribute(Dbf, I, 0, I);
             }
         });
         // A longer copy of record 0 goes to the end, and the index with it.
         SHPHandle Shp = SHPOpen(Name.c_str(), "r+b");
         PutShape(Shp, 0, SHPT_POLYGON, {0}, {0, 0, 2, 2, 0}, {0, 2, 2, 0, 0});
         SHPClose(Shp);
     },
     [](TShapeFile& File, const TestFolder&) {
         ASSERT_EQ(File.Shapes().Count(), 2);
         EXPECT_EQ(File.Shapes().Shapes(0)->TotalPointNumber(), 4);
     }},
    {"NullValues",
     [](const std::string& Name) {
         WriteWithShapelib(Name, SHPT_POINT, [](SHPHandle Shp, DBFHandle Dbf) {
             DBFAddField(Dbf, "NUM", FTDouble, 10, 2);
             DBFAddField(Dbf, "NAME", FTString, 10, 0);
             DBFAddNativeFieldType(Dbf, "DAY", 'D', 8, 0);
             DBFAddNativeFieldType(Dbf, "FLAG", 'L', 1, 0);
             for (int I = 0; I < 2; ++I)
                 PutShape(Shp, -1, SHPT_POINT, {}, {1.0 * I}, {2.0});
             for (int F = 0; F < 4; ++F)
                 DBFWriteNULLAttribute(Dbf, 0, F);
             DBFWriteDoubleAttribute(Dbf, 1, 0, 0);
             DBFWriteStringAttribute(Dbf, 1, 1, "x");
             char Day[] = "20200102";
             DBFWriteAttributeDirectly(Dbf, 1, 2, Day);
             DBFWriteLogicalAttribute(Dbf, 1, 3, 'F');
         });
     },
     [](TShapeFile& File, const TestFolder& Folder) {
         for (const int Row : {0, 1}) {
             SCOPED_TRACE(Row);
             File.SetCurrent(Row);
             for (int F = 0; F < File.FieldCount(); ++F) {
                 SCOPED_TRACE(File.Fields(F)->Name());
                 EXPECT_EQ(File.Fields(F)->IsNull(), Row == 0);
                 EXPECT_EQ(File.Fields(F)->AsString().empty(), Row == 0);
             }
         }
         // Through the XML form and back, NULL stays NULL and 0 stays 0.
         File.SaveToXml(Folder / "copy.shpx");
         TShapeFile Xml;
         Xml.LoadFromXml(Folder / "copy.shpx");
         Xml.SetCurrent(0);
         EXPECT_TRUE(Xml.FieldByName("NUM")->IsNull());
         Xml.SetCurrent(1);
         EXPECT_FALSE(Xml.FieldByName("NUM")->IsNull());
         EXPECT_EQ(Xml.FieldByName("NUM")->AsString('.'), "0.00");
     }},
    {"NumbersOfSixteenDigitsAndMore",
     [](const std::string& Name) {
         WriteWithShapelib(Name, SHPT_POINT, [](SHPHandle Shp, DBFHandle Dbf) {
             DBFAddField(Dbf, "REAL", FTDouble, 20, 2);
             DBFAddField(Dbf, "WHOLE", FTDouble, 20, 0);
             PutShape(Shp, -1, SHPT_POINT, {}, {1}, {2});
             DBFWriteDoubleAttribute(Dbf, 0, 0, 1234567890123456.5);
             char Digits[] = "12345678901234567890";
             DBFWriteAttributeDirectly(Dbf, 0, 1, Digits);
         });
     },
     [](TShapeFile& File, const TestFolder& Folder) {
         File.SetCurrent(0);
         TShapeField& Real = *File.FieldByName("REAL");
         TShapeField& Whole = *File.FieldByName("WHOLE");
         EXPECT_EQ(Real.AsString('.'), "1234567890123456.50");
         EXPECT_EQ(Whole.AsString(), "12345678901234567890");
         // Written back through each setter, the same text comes out.
         Real.SetAsDouble(1234567890123456.5);
         EXPECT_EQ(Real.AsString('.'), "1234567890123456.50");
         Real.SetAsString("1234567890123456,5");
         EXPECT_EQ(Real.AsString('.'), "1234567890123456.50");
         Whole.SetAsInteger(9223372036854775807);
         EXPECT_EQ(Whole.AsString(), "9223372036854775807");
         Whole.SetAsString("12345678901234567890");
         // A number the column cannot hold is refused and changes nothing.
         EXPECT_THROW(Real.SetAsDouble(1e30), EShapeError);
         EXPECT_THROW(Whole.SetAsString("123456789012345678901"), EShapeError);
         EXPECT_EQ(Real.AsString('.'), "1234567890123456.50");
         EXPECT_EQ(Whole.AsString(), "12345678901234567890");
         // The XML form keeps every digit.
         File.SaveToXml(Folder / "copy.shpx");
         TShapeFile Xml;
         Xml.LoadFromXml(Folder / "copy.shpx");
         Xml.SetCurrent(0);
         EXPECT_EQ(Xml.FieldByName("REAL")->AsString('.'), "1234567890123456.50");
         EXPECT_EQ(Xml.FieldByName("WHOLE")->AsString(), "12345678901234567890");
     }},
    {"RingClosingVertexWithValuesOfItsOwn",
     [](const std::string& Name) {
         WriteWithShapelib(Name, SHPT_POLYGONZ, [](SHPHandle Shp, DBFHandle Dbf) {
             DBFAddField(Dbf, "N", FTInteger, 5, 0);
             // The first ring closes on a vertex of other Z and M; the
             // second repeats its first vertex whole.
             PutShape(Shp, -1, SHPT_POLYGONZ, {0, 5}, {0, 0, 4, 4, 0, 1, 2, 2, 1},
                      {0, 4, 4, 0, 0, 1, 1, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 6},
                      {10, 20, 30, 40, 50, 60, 70, 80, 60});
             DBFWriteIntegerAttribute(Dbf, 0, 0, 1);
         });
     },
     [](TShapeFile& File, const TestFolder&) { ASSERT_EQ(File.Shapes().Count(), 1); }},
    {"HeightsWithoutMeasures",
     [](const std::string& Name) {
         WriteWithShapelib(Name, SHPT_ARCZ, [](SHPHandle Shp, DBFHandle Dbf) {
             DBFAddField(Dbf, "N", FTInteger, 5, 0);
             PutShape(Shp, -1, SHPT_ARCZ, {0}, {0, 1, 2}, {0, 1, 0}, {5, 6, 7});
             DBFWriteIntegerAttribute(Dbf, 0, 0, 1);
         });
     },
     [](TShapeFile& File, const TestFolder&) { ASSERT_EQ(File.Shapes().Count(), 1); }},
    {"PointsWithHeightsWithoutMeasures",
     [](const std::string& Name) {
         WriteWithShapelib(Name, SHPT_POINTZ, [](SHPHandle Shp, DBFHandle Dbf) {
             DBFAddField(Dbf, "N", FTInteger, 5, 0);
             PutShape(Shp, -1, SHPT_POINTZ, {}, {1}, {2}, {3});
             DBFWriteIntegerAttribute(Dbf, 0, 0, 1);
         });
     },
     [](TShapeFile& File, const TestFolder&) { ASSERT_EQ(File.Shapes().Count(), 1); }},
    {"CoordinatesBitForBitAndNullPoints",
     [](const std::string& Name) {
         WriteWithShapelib(Name, SHPT_POINTZ, [](SHPHandle Shp, DBFHandle Dbf) {
             DBFAddField(Dbf, "N", FTInteger, 5, 0);
             PutShape(Shp, -1, SHPT_POINTZ, {}, {1e-13}, {-0.0}, {-0.0}, {1e-300});
             PutShape(Shp, -1, SHPT_POINTZ, {}, {1.7e308 * (1 - 1e-14)}, {5}, {0}, {0});
             SHPObject* Null = SHPCreateSimpleObject(SHPT_NULL, 0, nullptr, nullptr, nullptr);
             SHPWriteObject(Shp, -1, Null);
             SHPDestroyObject(Null);
             PutShape(Shp, -1, SHPT_POINTZ, {}, {1}, {2}, {3}, {4});
             for (int I = 0; I < 4; ++I)
                 DBFWriteIntegerAttribute(Dbf, I, 0, I);
         });
     },
     [](TShapeFile& File, const TestFolder&) {
         ASSERT_EQ(File.Shapes().Count(), 4);
         // The null point adds nothing to the layer's bounds.
         const TModelRect Bounds = File.Bounds();
         EXPECT_EQ(Bounds.Xmin, 1e-13);
         EXPECT_EQ(Bounds.Xmax, 1.7e308 * (1 - 1e-14));
         EXPECT_EQ(Bounds.Ymin, -0.0);
         EXPECT_EQ(Bounds.Ymax, 5);
     }},
    {"DeletedRows",
     [](const std::string& Name) {
         TwoSquares(Name);
         DBFHandle Dbf = DBFOpen(ChangeFileExt(Name, ".dbf").c_str(), "r+b");
         DBFMarkRecordDeleted(Dbf, 1, 1);
         DBFClose(Dbf);
     },
     [](TShapeFile& File, const TestFolder&) {
         ASSERT_EQ(File.Shapes().Count(), 2);
         EXPECT_FALSE(File.Shapes().RecordDeleted(0));
         EXPECT_TRUE(File.Shapes().RecordDeleted(1));
         // Layers draw visible figures only.
         EXPECT_TRUE(File.Shapes().Shapes(0)->Visible());
         EXPECT_FALSE(File.Shapes().Shapes(1)->Visible());
         File.Shapes().SetRecordDeleted(0, true);
         EXPECT_FALSE(File.Shapes().Shapes(0)->Visible());
         File.Shapes().SetRecordDeleted(0, false);
         EXPECT_TRUE(File.Shapes().Shapes(0)->Visible());
     }},
    {"PolygonOfNoPartsAndNoPoints",
     [](const std::string& Name) {
         WriteWithShapelib(Name, SHPT_POLYGON, [](SHPHandle Shp, DBFHandle Dbf) {
             DBFAddField(Dbf, "N", FTInteger, 5, 0);
             PutShape(Shp, -1, SHPT_POLYGON, {}, {}, {});
             PutShape(Shp, -1, SHPT_POLYGON, {0}, {0, 0, 1, 0}, {0, 1, 1, 0});
             for (int I = 0; I < 2; ++I)
                 DBFWriteIntegerAttribute(Dbf, I, 0, I);
         });
         // shapelib gives the empty polygon one part: other writers none.
         Patch(Name, ShpHeaderSize + ShpRecordHeaderSize + 36, {0, 0, 0, 0});
     },
     [](TShapeFile& File, const TestFolder&) {
         ASSERT_EQ(File.Shapes().Count(), 2);
         EXPECT_EQ(File.Shapes().Shapes(0)->TotalPointNumber(), 0);
         EXPECT_EQ(File.Shapes().Shapes(1)->TotalPointNumber(), 3);
     },
     // An empty shape is saved as a null record.
     TPeerCase::Nothing},
    {"PaddingAfterTheLastRecord",
     [](const std::string& Name) {
         TwoSquares(Name);
         Patch(Name, static_cast<std::int64_t>(FileBytes(Name).size()),
               std::vector<std::uint8_t>(64, 0));
     },
     ExpectSquaresWithNotes},
    {"FoxProVersionByte",
     [](const std::string& Name) {
         TwoSquares(Name);
         Patch(ChangeFileExt(Name, ".dbf"), 0, {0x30});
     },
     [](TShapeFile& File, const TestFolder&) { EXPECT_EQ(File.Shapes().Count(), 2); }},
    {"TableCountBeyondItsRows",
     [](const std::string& Name) {
         TwoSquares(Name);
         Patch(ChangeFileExt(Name, ".dbf"), 4, {3});
     },
     ExpectSquaresWithNotes, TPeerCase::Shapes},
    {"MissingDescriptorTerminator",
     [](const std::string& Name) {
         TwoSquares(Name);
         // The terminator's byte goes, and the header is one byte shorter.
         const std::string Dbf = ChangeFileExt(Name, ".dbf");
         std::vector<std::uint8_t> Bytes = FileBytes(Dbf);
         const int Header = Bytes[8] | (Bytes[9] << 8);
         Bytes.erase(Bytes.begin() + Header - 1);
         Bytes[8] = static_cast<std::uint8_t>(Header - 1);
         WriteText(Dbf, std::string(Bytes.begin(), Bytes.end()));
     },
     [](TShapeFile& File, const TestFolder&) {
         ASSERT_EQ(File.Shapes().Count(), 2);
         File.SetCurrent(1);
         EXPECT_EQ(File.FieldByName("N")->AsInteger(), 1);
     }},
    {"EmptyTable",
     [](const std::string& Name) {
         TwoSquares(Name);
         WriteText(ChangeFileExt(Name, ".dbf"), "");
     },
     ExpectSquaresWithNotes, TPeerCase::Shapes},
    {"NoTable",
     [](const std::string& Name) {
         TwoSquares(Name);
         DeleteFile(ChangeFileExt(Name, ".dbf"));
     },
     ExpectSquaresWithNotes, TPeerCase::Shapes},
    {"RecordsOfAnotherTypeThanTheFile",
     [](const std::string& Name) {
         // Records with heights and measures in a file of measures only.
         TwoSquares(Name, SHPT_POLYGONZ);
         for (const char* Extension : {".shp", ".shx"})
             Patch(ChangeFileExt(Name, Extension), 32, {SHPT_POLYGONM});
     },
     [](TShapeFile& File, const TestFolder&) {
         ASSERT_EQ(File.Shapes().Count(), 2);
         const TSampleGeometry G = GeometryOf(*File.Shapes().Shapes(0));
         const TDoubleDynMatrix Ms{{5, 6, 7, 8}};
         EXPECT_EQ(G.Ms, Ms);
     },
     TPeerCase::Nothing},
    {"IndexEntriesSwapped",
     [](const std::string& Name) {
         ThreeSizes(Name);
         // The first two entries change places: both still lie inside the
         // main file, but lead to records of other numbers.
         const std::string Index = ChangeFileExt(Name, ".shx");
         std::vector<std::uint8_t> Bytes = FileBytes(Index);
         std::swap_ranges(Bytes.begin() + ShpHeaderSize, Bytes.begin() + ShpHeaderSize + 8,
                          Bytes.begin() + ShpHeaderSize + 8);
         WriteText(Index, std::string(Bytes.begin(), Bytes.end()));
     },
     ExpectThreeSizesInOrder, TPeerCase::Nothing},
    {"IndexLengthsWrong",
     [](const std::string& Name) {
         ThreeSizes(Name);
         // The second entry's length is short by a word.
         const std::string Index = ChangeFileExt(Name, ".shx");
         const std::vector<std::uint8_t> Bytes = FileBytes(Index);
         const std::size_t At = ShpHeaderSize + 8 + 7;
         Patch(Index, static_cast<std::int64_t>(At), {static_cast<std::uint8_t>(Bytes[At] - 1)});
     },
     ExpectThreeSizesInOrder, TPeerCase::Nothing},
    {"PointAtTheUndefinedValue",
     [](const std::string& Name) {
         WriteWithShapelib(Name, SHPT_POINT, [](SHPHandle Shp, DBFHandle Dbf) {
             DBFAddField(Dbf, "N", FTInteger, 5, 0);
             PutShape(Shp, -1, SHPT_POINT, {}, {1}, {2});
             PutShape(Shp, -1, SHPT_POINT, {}, {1.7e308}, {5});
             PutShape(Shp, -1, SHPT_POINT, {}, {3}, {1.7e308});
             for (int I = 0; I < 3; ++I)
                 DBFWriteIntegerAttribute(Dbf, I, 0, I);
         });
     },
     [](TShapeFile& File, const TestFolder&) {
         // A finite coordinate, kept as it is and saved so.
         ASSERT_EQ(File.Shapes().Count(), 3);
         EXPECT_TRUE(File.LastOpenNotes().empty());
         const auto* Point = dynamic_cast<TShapePoint*>(File.Shapes().Shapes(1));
         ASSERT_TRUE(Point);
         EXPECT_EQ(Point->PositionX(), 1.7e308);
         EXPECT_EQ(Point->PositionY(), 5);
     }},
    {"PointAtTheUndefinedValueInBothCoordinates",
     [](const std::string& Name) {
         WriteWithShapelib(Name, SHPT_POINT, [](SHPHandle Shp, DBFHandle Dbf) {
             DBFAddField(Dbf, "N", FTInteger, 5, 0);
             PutShape(Shp, -1, SHPT_POINT, {}, {1}, {2});
             PutShape(Shp, -1, SHPT_POINT, {}, {1.7e308}, {1.7e308});
             PutShape(Shp, -1, SHPT_POINT, {}, {3}, {std::nan("")});
             for (int I = 0; I < 3; ++I)
                 DBFWriteIntegerAttribute(Dbf, I, 0, I);
         });
     },
     [](TShapeFile& File, const TestFolder&) {
         // The model's empty point: the load says which, and how many.
         ASSERT_EQ(File.Shapes().Count(), 3);
         ASSERT_EQ(File.LastOpenNotes().size(), 1u);
         EXPECT_EQ(File.LastOpenNotes()[0], Format(SShapeFileUndefinedPoints, 2, 2));
     },
     TPeerCase::Nothing},
    {"MultipointVertexAtTheUndefinedValue",
     [](const std::string& Name) {
         WriteWithShapelib(Name, SHPT_MULTIPOINT, [](SHPHandle Shp, DBFHandle Dbf) {
             DBFAddField(Dbf, "N", FTInteger, 5, 0);
             PutShape(Shp, -1, SHPT_MULTIPOINT, {}, {1, 1.7e308}, {2, 3});
             DBFWriteIntegerAttribute(Dbf, 0, 0, 1);
         });
     },
     [](TShapeFile& File, const TestFolder&) {
         ASSERT_EQ(File.Shapes().Count(), 1);
         EXPECT_TRUE(File.LastOpenNotes().empty());
     }},
};

class ShapeFilePeersTest : public ::testing::TestWithParam<TPeerCase> {
protected:
    TestFolder Folder;
};

} // namespace

TEST_P(ShapeFilePeersTest, ReadAndSavedAsThePeersWrote)
{
    const TPeerCase& Case = GetParam();
    const std::string In = Folder / "in.shp";
    const std::string Out = Folder / "out.shp";
    Case.Make(In);
    TShapeFile File;
    File.OpenFromFile(In);
    Case.CheckRead(File, Folder);
    File.SaveCopyTo(Out);
    // An export: a new file of the same columns, filled figure by figure.
    const std::string Exported = Folder / "export.shp";
    TShapeFile Export;
    Export.CreateNewLike(Exported, File.ShapeType(), File);
    Export.CopyFigures(File, true);
    Export.Save();
    for (const std::string& Copy : {Out, Exported}) {
        SCOPED_TRACE(Copy);
        if (Case.Same != TPeerCase::Nothing)
            ExpectSameShapes(In, Copy);
        if (Case.Same == TPeerCase::Everything)
            ExpectSameTable(ChangeFileExt(In, ".dbf"), ChangeFileExt(Copy, ".dbf"));
        // Every table ends as the format says.
        EXPECT_EQ(FileBytes(ChangeFileExt(Copy, ".dbf")).back(), 0x1A);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShapeFilePeersTest, ::testing::ValuesIn(PeerCases), CaseName);

namespace {

// A file GDAL writes in a code page, and the name it has in it.
struct TEncodingCase {
    const char* Encoding;
    const char* Name;
};

void PrintTo(const TEncodingCase& Case, std::ostream* Out)
{
    *Out << Case.Encoding;
}

class ShapeFileEncodingTest : public ::testing::TestWithParam<TEncodingCase> {
protected:
    void SetUp() override
    {
        if (RunCommand("command -v ogr2ogr").empty() || RunCommand("command -v ogrinfo").empty())
            GTEST_SKIP() << "gdal-bin is needed (scripts/install-deps)";
    }
    TestFolder Folder;
};

} // namespace

// The text reads in the code page the ".cpg" or the language byte states,
// and a save under another name (and an export) says what it wrote, keeping
// the coordinate system: GDAL reads the same text and system back.
TEST_P(ShapeFileEncodingTest, TextAndCoordinateSystemComeThrough)
{
    const TEncodingCase& Case = GetParam();
    WriteText(Folder / "in.geojson",
              std::string(R"({"type":"FeatureCollection","features":[{"type":"Feature",)") +
                  R"("properties":{"NAME":")" + Case.Name +
                  R"("},"geometry":{"type":"Point","coordinates":[1,2]}}]})");
    const std::string In = Folder / "in.shp";
    const std::string Layer = std::string(Case.Encoding).empty()
                                  ? std::string()
                                  : std::string(" -lco ENCODING=") + Case.Encoding;
    RunCommand("ogr2ogr -f 'ESRI Shapefile' -a_srs EPSG:4326" + Layer + " " + In + " " +
               (Folder / "in.geojson"));
    ASSERT_TRUE(FileExists(In));

    TShapeFile File;
    File.OpenFromFile(In);
    File.SetCurrent(0);
    EXPECT_EQ(File.FieldByName("NAME")->AsString(), Case.Name);

    const std::string Out = Folder / "out.shp";
    File.SaveCopyTo(Out);
    TShapeFile Export;
    const std::string Exported = Folder / "export.shp";
    Export.CreateNewLike(Exported, File.ShapeType(), File);
    Export.CopyFigures(File, true);
    Export.Save();
    for (const std::string& Copy : {Out, Exported}) {
        SCOPED_TRACE(Copy);
        EXPECT_NE(FileBytes(ChangeFileExt(Copy, ".dbf"))[DbfLanguageDriverOffset] == 0,
                  FileExists(ChangeFileExt(Copy, ".cpg")) &&
                      ReadText(ChangeFileExt(Copy, ".cpg")) != "UTF-8");
        const std::string Ogr = RunCommand("ogrinfo -al " + Copy);
        EXPECT_NE(Ogr.find(std::string("NAME (String) = ") + Case.Name), std::string::npos) << Ogr;
        EXPECT_NE(Ogr.find("WGS 84"), std::string::npos) << Ogr;
    }
}

const TEncodingCase EncodingCases[] = {
    {"", "Curaçao"},         {"ISO-8859-1", "Curaçao"},
    {"CP1252", "Curaçao €"}, {"UTF-8", "Индия Curaçao"},
    {"CP1251", "Индия"},
};

INSTANTIATE_TEST_SUITE_P(Encodings, ShapeFileEncodingTest, ::testing::ValuesIn(EncodingCases));

namespace {

// Rings handed to a polygon open or already closed, and how many vertices
// shapelib must find in each part of the saved record.
struct TRingCase {
    const char* Name;
    TShapeType Code;
    TModelPointDynMatrix Parts;
    TDoubleDynMatrix Zs, Ms;
    std::vector<int> Starts;
    int Vertices;
};

constexpr TShapeType PolygonZ = 15, PolygonM = 25;

const TModelPointDynArray OpenSquare{{0, 0}, {0, 4}, {4, 4}, {4, 0}};
const TModelPointDynArray ClosedSquare{{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}};
const TModelPointDynArray ClosedTriangle{{1, 1}, {1, 2}, {2, 2}, {1, 1}};

const TRingCase RingCases[] = {
    {"Open", stPolygon, {OpenSquare}, {}, {}, {0}, 5},
    {"Closed", stPolygon, {ClosedSquare}, {}, {}, {0}, 5},
    {"ClosedAndOpen", stPolygon, {ClosedSquare, {{1, 1}, {1, 2}, {2, 2}}}, {}, {}, {0, 5}, 9},
    {"OpenAndClosed", stPolygon, {OpenSquare, ClosedTriangle}, {}, {}, {0, 5}, 9},
    {"ClosedWithTheSameHeights", PolygonZ, {ClosedSquare}, {{1, 2, 3, 4, 1}}, {}, {0}, 5},
    {"ClosedOnAnotherHeight", PolygonZ, {ClosedSquare}, {{1, 2, 3, 4, 5}}, {}, {0}, 5},
    {"ClosedWithTheSameMeasures", PolygonM, {ClosedSquare}, {}, {{1, 2, 3, 4, 1}}, {0}, 5},
};

class ShapeFileRingsTest : public ::testing::TestWithParam<TRingCase> {
protected:
    TestFolder Folder;
};

void PrintTo(const TRingCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

std::string RingCaseName(const ::testing::TestParamInfo<TRingCase>& Info)
{
    return Info.param.Name;
}

} // namespace

TEST_P(ShapeFileRingsTest, RingIsClosedOnce)
{
    const TRingCase& Case = GetParam();
    TShapeFile File;
    File.CreateNewTemporal(Case.Code, false);
    auto* Polygon = static_cast<TShapeMultipart*>(File.Shapes().Add());
    Polygon->SetAllPointsMZ(Case.Parts, Case.Ms, Case.Zs);
    const std::string Name = Folder / "rings.shp";
    File.SaveCopyTo(Name);

    const std::vector<TPeerShape> Peer = PeerShapes(Name);
    ASSERT_EQ(Peer.size(), 1u);
    EXPECT_EQ(Peer[0].PartStarts, Case.Starts);
    ASSERT_EQ(Peer[0].X.size(), static_cast<std::size_t>(Case.Vertices));
    // Every ring ends on its first vertex.
    for (std::size_t Part = 0; Part < Case.Starts.size(); ++Part) {
        const std::size_t First = static_cast<std::size_t>(Case.Starts[Part]);
        const std::size_t Last = Part + 1 < Case.Starts.size()
                                     ? static_cast<std::size_t>(Case.Starts[Part + 1]) - 1
                                     : Peer[0].X.size() - 1;
        EXPECT_EQ(Peer[0].X[First], Peer[0].X[Last]);
        EXPECT_EQ(Peer[0].Y[First], Peer[0].Y[Last]);
    }
}

INSTANTIATE_TEST_SUITE_P(Rings, ShapeFileRingsTest, ::testing::ValuesIn(RingCases), RingCaseName);

// A saved file opened and saved again gives the same bytes, also for rings
// that end on their first point more than once.
TEST(ShapeFileRingsResave, SavingWhatWasReadGivesTheSameFile)
{
    const TModelPointDynArray Rings[] = {
        OpenSquare,
        ClosedSquare,
        {{0, 0}, {0, 4}, {4, 4}, {0, 0}, {0, 0}},
        {{2, 2}, {2, 2}, {2, 2}, {2, 2}},
        {{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}},
    };
    TestFolder Folder;
    for (const TModelPointDynArray& Ring : Rings) {
        TShapeFile File;
        File.CreateNewTemporal(stPolygon, false);
        static_cast<TShapeMultipart*>(File.Shapes().Add())->SetAllPointsMZ({Ring}, {}, {});
        const std::string First = Folder / "first.shp";
        File.SaveCopyTo(First);
        TShapeFile Read;
        Read.OpenFromFile(First);
        const std::string Second = Folder / "second.shp";
        Read.SaveCopyTo(Second);
        EXPECT_EQ(FileBytes(Second), FileBytes(First)) << Ring.size() << " points";
    }
}

namespace {

// A triple the peers write, the way through ours (a form and back, or an
// export) that gives a triple of ours, and what the peers must find in it.
struct TFormCase {
    const char* Name;
    /// Writes the peer's triple at the main file's name.
    std::function<void(const std::string& In, const TestFolder& Folder)> Make;
    /// Takes File (open on the peer's triple) through ours and gives the
    /// main file name of the triple ours wrote.
    std::function<std::string(TShapeFile& File, const TestFolder& Folder)> Through;
    /// Checks ours' triple Out against the peer's In.
    std::function<void(const std::string& In, const std::string& Out)> Check;
};

void PrintTo(const TFormCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

std::string FormCaseName(const ::testing::TestParamInfo<TFormCase>& Info)
{
    return Info.param.Name;
}

// ogr2ogr's triple of one point named Name, in Encoding, with Options.
void WriteWithGdal(const std::string& In, const TestFolder& Folder, const std::string& Name,
                   const std::string& Encoding, const std::string& Options = "")
{
    WriteText(Folder / "in.geojson",
              std::string(R"({"type":"FeatureCollection","features":[{"type":"Feature",)") +
                  R"("properties":{"NAME":")" + Name +
                  R"("},"geometry":{"type":"Point","coordinates":[1,2]}}]})");
    RunCommand("ogr2ogr -f 'ESRI Shapefile' -lco ENCODING=" + Encoding + " " + Options + " " + In +
               " " + (Folder / "in.geojson"));
    ASSERT_TRUE(FileExists(In));
}

// The compressed form and back, saved under a new name.
std::string ThroughStream(TShapeFile& File, const TestFolder& Folder)
{
    TMemoryStream Stream;
    File.SaveToStream(Stream);
    Stream.SetPosition(0);
    const std::unique_ptr<TShapeFile> Read = TShapeFile::CreateFromStream(Stream);
    EXPECT_EQ(Read->CodePage(), File.CodePage());
    const std::string Out = Folder / "out.shp";
    Read->SaveCopyTo(Out);
    return Out;
}

// The XML form and back, saved under a new name.
std::string ThroughXml(TShapeFile& File, const TestFolder& Folder)
{
    File.SaveCopyTo(Folder / "copy.shpx");
    TShapeFile Xml;
    Xml.LoadFromXml(Folder / "copy.shpx");
    const std::string Out = Folder / "out.shp";
    Xml.SaveCopyTo(Out);
    return Out;
}

// The export: a new file like File, filled with its figures, saved to its
// own name.
std::string ThroughExport(TShapeFile& File, const TestFolder& Folder)
{
    const std::string Out = Folder / "export.shp";
    TShapeFile Export;
    Export.CreateNewLike(Out, File.ShapeType(), File);
    Export.CopyFigures(File, true);
    Export.Save();
    return Out;
}

// Checks that GDAL reads the name Text from Out.
std::function<void(const std::string&, const std::string&)> GdalReadsName(std::string Text)
{
    return [Text](const std::string&, const std::string& Out) {
        const std::string Ogr = RunCommand("ogrinfo -al " + Out);
        EXPECT_NE(Ogr.find("NAME (String) = " + Text + "\n"), std::string::npos) << Ogr;
    };
}

// The records of a table as stored, without their status bytes.
std::vector<std::string> StoredRows(const std::string& Dbf)
{
    const std::vector<std::uint8_t> Bytes = FileBytes(Dbf);
    const int Header = Bytes[8] | (Bytes[9] << 8);
    const int Length = Bytes[10] | (Bytes[11] << 8);
    const int Count = Bytes[4] | (Bytes[5] << 8);
    std::vector<std::string> Rows;
    for (int R = 0; R < Count; ++R) {
        const auto* Start = reinterpret_cast<const char*>(Bytes.data()) + Header + R * Length;
        Rows.emplace_back(Start + 1, static_cast<std::size_t>(Length - 1));
    }
    return Rows;
}

// A row of every kind NULL as shapelib spells it, and a row of values.
void NullsOfEveryKind(const std::string& In, const TestFolder&)
{
    WriteWithShapelib(In, SHPT_POINT, [](SHPHandle Shp, DBFHandle Dbf) {
        DBFAddField(Dbf, "NUM", FTDouble, 8, 2);
        DBFAddNativeFieldType(Dbf, "DAY", 'D', 8, 0);
        DBFAddField(Dbf, "NAME", FTString, 6, 0);
        for (int I = 0; I < 2; ++I)
            PutShape(Shp, -1, SHPT_POINT, {}, {1.0 * I}, {2.0});
        for (int F = 0; F < 3; ++F)
            DBFWriteNULLAttribute(Dbf, 0, F);
        DBFWriteDoubleAttribute(Dbf, 1, 0, 1.5);
        char Day[] = "20200102";
        DBFWriteAttributeDirectly(Dbf, 1, 1, Day);
        DBFWriteStringAttribute(Dbf, 1, 2, "x");
    });
}

const TFormCase FormCases[] = {
    {"StreamOfUtf8Table",
     [](const std::string& In, const TestFolder& Folder) {
         WriteWithGdal(In, Folder, "Индия Curaçao", "UTF-8");
     },
     ThroughStream, GdalReadsName("Индия Curaçao")},
    {"StreamOfCp1251Table",
     [](const std::string& In, const TestFolder& Folder) {
         WriteWithGdal(In, Folder, "Индия", "CP1251");
     },
     ThroughStream, GdalReadsName("Индия")},
    {"XmlOfTextsBeyondCp1251",
     [](const std::string& In, const TestFolder& Folder) {
         WriteWithGdal(In, Folder, "Curaçao Œ", "UTF-8");
     },
     ThroughXml, GdalReadsName("Curaçao Œ")},
    {"XmlOfNegativeZeroAndSubnormals",
     [](const std::string& In, const TestFolder&) {
         WriteWithShapelib(In, SHPT_ARCZ, [](SHPHandle Shp, DBFHandle Dbf) {
             DBFAddField(Dbf, "N", FTInteger, 5, 0);
             PutShape(Shp, -1, SHPT_ARCZ, {0}, {-0.0, 4.9e-324, 1}, {1e-310, -0.0, 2},
                      {-0.0, 2.2e-308, 3});
             DBFWriteIntegerAttribute(Dbf, 0, 0, 1);
         });
     },
     ThroughXml, ExpectSameShapes},
    {"XmlOfPointsAtNegativeZeroAndSubnormals",
     [](const std::string& In, const TestFolder&) {
         WriteWithShapelib(In, SHPT_POINTZ, [](SHPHandle Shp, DBFHandle Dbf) {
             DBFAddField(Dbf, "N", FTInteger, 5, 0);
             PutShape(Shp, -1, SHPT_POINTZ, {}, {-0.0}, {4.9e-324}, {-0.0}, {1e-310});
             PutShape(Shp, -1, SHPT_POINTZ, {}, {1e-310}, {-0.0}, {4.9e-324}, {-0.0});
             for (int I = 0; I < 2; ++I)
                 DBFWriteIntegerAttribute(Dbf, I, 0, I);
         });
     },
     ThroughXml, ExpectSameShapes},
    {"XmlOfNulls", NullsOfEveryKind, ThroughXml,
     [](const std::string& In, const std::string& Out) {
         // NULLs come back spelled as they were written.
         EXPECT_EQ(StoredRows(ChangeFileExt(Out, ".dbf")), StoredRows(ChangeFileExt(In, ".dbf")));
     }},
    {"ExportKeepsTheCoordinateSystem",
     [](const std::string& In, const TestFolder& Folder) {
         WriteWithGdal(In, Folder, "x", "UTF-8", "-a_srs EPSG:4326");
     },
     ThroughExport,
     [](const std::string&, const std::string& Out) {
         const std::string Ogr = RunCommand("ogrinfo -al " + Out);
         EXPECT_NE(Ogr.find("WGS 84"), std::string::npos) << Ogr;
     }},
};

class ShapeFileFormsTest : public ::testing::TestWithParam<TFormCase> {
protected:
    void SetUp() override
    {
        if (RunCommand("command -v ogr2ogr").empty() || RunCommand("command -v ogrinfo").empty())
            GTEST_SKIP() << "gdal-bin is needed (scripts/install-deps)";
    }
    TestFolder Folder;
};

} // namespace

TEST_P(ShapeFileFormsTest, ComesThroughAsThePeersWroteIt)
{
    const TFormCase& Case = GetParam();
    const std::string In = Folder / "in.shp";
    Case.Make(In, Folder);
    TShapeFile File;
    File.OpenFromFile(In);
    const std::string Out = Case.Through(File, Folder);
    Case.Check(In, Out);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShapeFileFormsTest, ::testing::ValuesIn(FormCases), FormCaseName);

// A NULL of every kind that ours makes is NULL to GDAL, and to shapelib but
// for the logical one, where no byte is NULL to both: blank, which shapelib
// reads as an empty value and GDAL as NULL ("?" would be GDAL's text "?").
TEST(ShapeFileNulls, NullsOursWritesAreNullToThePeers)
{
    if (RunCommand("command -v ogrinfo").empty())
        GTEST_SKIP() << "gdal-bin is needed (scripts/install-deps)";
    TestFolder Folder;
    const std::string Name = Folder / "nulls.shp";
    TShapeFile File;
    File.CreateNew(Name, stPoint, false);
    for (const auto& [Column, Kind] : {std::pair{"NUM", fkNumeric}, std::pair{"DAY", fkDate},
                                       std::pair{"NAME", fkString}, std::pair{"FLAG", fkBoolean}})
        File.AddField(Column, Kind, 8, Kind == fkNumeric ? 2 : 0, false, false);
    // A new row, and a row whose values were set and then made NULL.
    File.Shapes().Add();
    File.Shapes().Add();
    File.SetCurrent(1);
    File.FieldByName("NUM")->SetAsDouble(1.5);
    File.FieldByName("DAY")->SetAsString("20200102");
    File.FieldByName("NAME")->SetAsString("x");
    File.FieldByName("FLAG")->SetAsBoolean(true);
    for (int F = 0; F < File.FieldCount(); ++F)
        File.Fields(F)->SetNull();
    File.Save();

    const std::string Ogr = RunCommand("ogrinfo -al " + Name);
    for (const char* Column : {"NUM (Real)", "DAY (Date)", "NAME (String)", "FLAG (String)"}) {
        SCOPED_TRACE(Column);
        std::size_t Count = 0;
        for (std::size_t At = 0;
             (At = Ogr.find(std::string(Column) + " = (null)", At)) != std::string::npos; ++At)
            ++Count;
        EXPECT_EQ(Count, 2u) << Column << "\n" << Ogr;
    }
    const TPeerTable Peer = PeerTable(ChangeFileExt(Name, ".dbf"));
    ASSERT_EQ(Peer.Rows.size(), 2u);
    for (const auto& Row : Peer.Rows) {
        for (int F = 0; F < 3; ++F)
            EXPECT_TRUE(Row[static_cast<std::size_t>(F)].Null) << F;
        EXPECT_EQ(Row[3], (TPeerValue{false, ""}));
    }
    TShapeFile Read;
    Read.OpenFromFile(Name);
    for (int R = 0; R < 2; ++R) {
        Read.SetCurrent(R);
        for (int F = 0; F < Read.FieldCount(); ++F)
            EXPECT_TRUE(Read.Fields(F)->IsNull()) << R << " " << F;
    }
}

// GDAL's real column is N(24,15): from 10^8 up its values fit only with
// fewer decimals. Every magnitude it writes, either sign, comes through an
// export, a copy and a save under a new name as the number the peer read,
// never as NULL.
TEST(ShapeFileWideNumbers, GdalRealsComeThroughEveryCopy)
{
    if (RunCommand("command -v ogr2ogr").empty())
        GTEST_SKIP() << "gdal-bin is needed (scripts/install-deps)";
    TestFolder Folder;
    std::string Features;
    for (int Exponent = -15; Exponent <= 23; ++Exponent)
        for (const double Sign : {1.0, -1.0}) {
            if (!Features.empty())
                Features += ",";
            Features += R"({"type":"Feature","properties":{"V":)" +
                        Format("%.17g", Sign * 1.2345678901234567 * std::pow(10.0, Exponent)) +
                        R"(},"geometry":{"type":"Point","coordinates":[1,2]}})";
        }
    WriteText(Folder / "in.geojson",
              R"({"type":"FeatureCollection","features":[)" + Features + "]}");
    const std::string In = Folder / "in.shp";
    RunCommand("ogr2ogr -f 'ESRI Shapefile' " + In + " " + (Folder / "in.geojson") +
               " 2>/dev/null");
    const TPeerTable Peer = PeerTable(ChangeFileExt(In, ".dbf"));
    ASSERT_EQ(Peer.Widths, std::vector<int>{24});
    ASSERT_EQ(Peer.Decimals, std::vector<int>{15});

    TShapeFile File;
    File.OpenFromFile(In);
    const std::string Exported = Folder / "export.shp", Copied = Folder / "copy.shp";
    TShapeFile Export;
    Export.CreateNewLike(Exported, File.ShapeType(), File);
    Export.CopyFigures(File, true);
    Export.Save();
    File.SaveCopyTo(Copied);
    for (const std::string& Copy : {Exported, Copied}) {
        SCOPED_TRACE(Copy);
        const TPeerTable Got = PeerTable(ChangeFileExt(Copy, ".dbf"));
        ASSERT_EQ(Got.Rows.size(), Peer.Rows.size());
        for (std::size_t R = 0; R < Peer.Rows.size(); ++R) {
            const TPeerValue &Was = Peer.Rows[R][0], &Is = Got.Rows[R][0];
            ASSERT_FALSE(Was.Null) << Was.Text;
            EXPECT_FALSE(Is.Null) << Was.Text;
            if (Is.Null)
                continue;
            const double A = std::stod(Was.Text), B = std::stod(Is.Text);
            EXPECT_NEAR(B, A, std::max(std::abs(A) * 1e-15, 5e-16)) << Was.Text << " " << Is.Text;
        }
    }

    // A value no decimal of the column leaves room for refuses the change,
    // naming the column and the value.
    Export.SetCurrent(0);
    const std::string Before = Export.Fields(0)->AsRaw();
    EXPECT_EQ(ErrorOf([&] { Export.Fields(0)->SetAsDouble(std::ldexp(-1.0, 80)); }),
              Format(SShapeFieldNumberTooWide, "-1208925819614629174706176", "V", 24, 15));
    EXPECT_EQ(Export.Fields(0)->AsRaw(), Before);
}

} // namespace ovl::test

namespace ovl::test {

namespace {

// The numeric columns of the number tables: width and decimals.
struct TNumberColumn {
    int Width;
    int Decimals;
    std::string Name() const { return Format("N%d_%d", Width, Decimals); }
};

const TNumberColumn NumberColumns[] = {{1, 0}, {2, 0},  {4, 3},   {5, 2},  {6, 3},
                                       {8, 1}, {10, 0}, {19, 11}, {24, 15}};

// Values either sign, with more, as many and fewer decimals than the columns
// declare, of a whole part that fits some columns only.
const double NumberValues[] = {0.0,
                               -0.0,
                               0.125,
                               -0.125,
                               1234.5,
                               -1234.5,
                               12345.25,
                               99.96,
                               -0.0004,
                               1.5e-7,
                               123456789.0123456789,
                               1.7976931348623157e308,
                               -1.7976931348623157e308};

// Texts the peers write or read as numbers that no printf gives whole: a
// lone sign (GDAL's -0 cut to one byte), an exponent cut by the width, no
// zero before the point, a point with no decimals, an explicit plus.
const char* const NumberSpellingsOfPeers[] = {
    "-", "1.7976931348623157e", ".125", "-.125", "0.", "-0.", "+5", "2e1", "1.5e-3"};

// The value text shapelib (and GDAL through it) reads: C's atof of it.
double PeerNumber(const std::string& Text)
{
    return std::atof(Text.c_str());
}

std::string Trimmed(const std::string& Text)
{
    const std::size_t First = Text.find_first_not_of(' ');
    if (First == std::string::npos)
        return {};
    return Text.substr(First, Text.find_last_not_of(' ') - First + 1);
}

// printf's text of Value at Decimals, as shapelib writes a number into a
// column wide enough.
std::string PrintfText(double Value, int Decimals)
{
    std::vector<char> Text(400);
    std::snprintf(Text.data(), Text.size(), "%.*f", Decimals, Value);
    return Text.data();
}

// The length of the shortest spelling of Text that readers take for its value:
// without the zero before the point and the zeros the decimals end with.
std::size_t ShortestSpelling(std::string Text)
{
    if (Text.find('.') != std::string::npos) {
        Text.erase(Text.find_last_not_of('0') + 1);
        if (Text.back() == '.')
            Text.pop_back();
    }
    const std::size_t Zero = Text[0] == '-' ? 1 : 0;
    if (Text.compare(Zero, 2, "0.") == 0)
        Text.erase(Zero, 1);
    return Text.empty() || Text == "-" ? 1 : Text.size();
}

// Whether Value lies half way between two numbers of Decimals decimals, which
// printf rounds to even and ours away from zero.
bool IsTie(double Value, int Decimals)
{
    const std::string Exact = PrintfText(Value, 80);
    const std::size_t At = Exact.find('.') + 1 + static_cast<std::size_t>(Decimals);
    return Exact[At] == '5' && Exact.find_first_not_of('0', At + 1) == std::string::npos;
}

// A table of every column, a row per value written by shapelib (cut to the
// width where it does not fit, as GDAL writes it too) and a row per peer
// spelling written as it is where it fits (NULL elsewhere).
void NumberTable(const std::string& In, const TestFolder&)
{
    WriteWithShapelib(In, SHPT_POINT, [](SHPHandle Shp, DBFHandle Dbf) {
        for (const TNumberColumn& Column : NumberColumns)
            DBFAddField(Dbf, Column.Name().c_str(), FTDouble, Column.Width, Column.Decimals);
        int Row = 0;
        for (const double Value : NumberValues) {
            PutShape(Shp, -1, SHPT_POINT, {}, {1.0 * Row}, {2.0});
            for (int F = 0; F < DBFGetFieldCount(Dbf); ++F)
                DBFWriteDoubleAttribute(Dbf, Row, F, Value);
            ++Row;
        }
        for (const char* Spelling : NumberSpellingsOfPeers) {
            PutShape(Shp, -1, SHPT_POINT, {}, {1.0 * Row}, {2.0});
            for (int F = 0; F < DBFGetFieldCount(Dbf); ++F) {
                std::string Text = Spelling;
                if (Text.size() <= std::size_t(NumberColumns[F].Width))
                    DBFWriteAttributeDirectly(Dbf, Row, F, Text.data());
                else
                    DBFWriteNULLAttribute(Dbf, Row, F);
            }
            ++Row;
        }
    });
}

// The same values written by GDAL (ogr2ogr from a CSV that declares the
// columns' widths and decimals), with a text column of the points' WKT first.
void GdalNumberTable(const std::string& In, const TestFolder& Folder)
{
    std::string Csv = "WKT", Types = "\"WKT\"";
    for (const TNumberColumn& Column : NumberColumns) {
        Csv += "," + Column.Name();
        Types += Format(",\"Real(%d.%d)\"", Column.Width, Column.Decimals);
    }
    for (const double Value : NumberValues) {
        Csv += "\n\"POINT (1 2)\"";
        // GDAL's CSV reader takes "-0" for 0, "-0.0" for -0.
        const std::string Text =
            std::signbit(Value) && Value == 0 ? "-0.0" : Format("%.17g", Value);
        for (std::size_t F = 0; F < std::size(NumberColumns); ++F)
            Csv += "," + Text;
    }
    WriteText(Folder / "numbers.csv", Csv + "\n");
    WriteText(Folder / "numbers.csvt", Types + "\n");
    RunCommand("ogr2ogr -f 'ESRI Shapefile' " + In + " " + (Folder / "numbers.csv") +
               " 2>/dev/null");
    ASSERT_TRUE(FileExists(In));
}

// The index of the column named Name in Table; -1 when it has none.
int PeerColumn(const TPeerTable& Table, const std::string& Name)
{
    const auto At = std::find(Table.Names.begin(), Table.Names.end(), Name);
    return At == Table.Names.end() ? -1 : static_cast<int>(At - Table.Names.begin());
}

// Checks that every number of the peer's table In reads in ours as the peer
// reads it and comes through the XML form and an export as the same number
// with the column's decimals.
void ExpectNumbersComeThrough(const std::string& In, const TestFolder& Folder)
{
    const TPeerTable Peer = PeerTable(ChangeFileExt(In, ".dbf"));
    TShapeFile File;
    File.OpenFromFile(In);
    for (std::size_t R = 0; R < Peer.Rows.size(); ++R) {
        File.SetCurrent(static_cast<int>(R));
        for (const TNumberColumn& Column : NumberColumns) {
            const int F = PeerColumn(Peer, Column.Name());
            ASSERT_GE(F, 0) << Column.Name();
            const TPeerValue& Was = Peer.Rows[R][static_cast<std::size_t>(F)];
            SCOPED_TRACE(Column.Name() + " \"" + Was.Text + "\"");
            EXPECT_EQ(File.Fields(F)->IsNull(), Was.Null);
            if (!Was.Null)
                EXPECT_EQ(File.Fields(F)->AsDouble(), PeerNumber(Was.Text));
        }
    }
    for (const auto& Through : {ThroughXml, ThroughExport}) {
        TShapeFile Source;
        Source.OpenFromFile(In);
        const std::string Out = Through(Source, Folder);
        const TPeerTable Got = PeerTable(ChangeFileExt(Out, ".dbf"));
        ASSERT_EQ(Got.Rows.size(), Peer.Rows.size()) << Out;
        for (std::size_t R = 0; R < Peer.Rows.size(); ++R)
            for (const TNumberColumn& Column : NumberColumns) {
                const auto F = static_cast<std::size_t>(PeerColumn(Peer, Column.Name()));
                const TPeerValue &Was = Peer.Rows[R][F], &Is = Got.Rows[R][F];
                SCOPED_TRACE(Out + " " + Column.Name() + " \"" + Was.Text + "\" \"" + Is.Text +
                             "\"");
                ASSERT_EQ(Is.Null, Was.Null);
                if (Was.Null)
                    continue;
                // The value, rounded to the column's decimals where it had more.
                const double A = PeerNumber(Was.Text), B = PeerNumber(Is.Text);
                EXPECT_LE(std::abs(B - A),
                          0.5 * std::pow(10.0, -Column.Decimals) + std::abs(A) * 1e-15);
                EXPECT_EQ(PeerNumber(PrintfText(B, Column.Decimals)), B);
            }
    }
}

} // namespace

// Every number the peers write, in every column, reads as they read it, and
// comes through the XML form and an export as the same number with the
// column's decimals: never NULL, never with fewer decimals. shapelib's table
// holds the spellings no printf gives whole too; GDAL's the same values as
// GDAL writes them (cut to the width, "-" for -0 in one byte).
TEST(ShapeFileNumbers, EverySpellingThePeersWriteReadsAndCopiesAsTheyReadIt)
{
    {
        SCOPED_TRACE("shapelib");
        TestFolder Folder;
        const std::string In = Folder / "in.shp";
        NumberTable(In, Folder);
        ExpectNumbersComeThrough(In, Folder);
    }
    if (RunCommand("command -v ogr2ogr").empty())
        GTEST_SKIP() << "gdal-bin is needed (scripts/install-deps)";
    SCOPED_TRACE("GDAL");
    TestFolder Folder;
    const std::string In = Folder / "in.shp";
    ASSERT_NO_FATAL_FAILURE(GdalNumberTable(In, Folder));
    const TPeerTable Peer = PeerTable(ChangeFileExt(In, ".dbf"));
    // GDAL's own spelling of -0 in one byte is among them.
    const int Narrow = PeerColumn(Peer, "N1_0");
    ASSERT_GE(Narrow, 0);
    ASSERT_EQ(Peer.Rows.size(), std::size(NumberValues));
    EXPECT_EQ(Peer.Rows[1][static_cast<std::size_t>(Narrow)].Text, "-");
    ExpectNumbersComeThrough(In, Folder);
}

// A number written by ours keeps the decimals its column declares: where
// shapelib's text fits, ours is that text; where it does not, ours is the
// same number spelled shorter (".125") or refused, naming the column, when
// no spelling fits; shapelib would have cut it to the width.
TEST(ShapeFileNumbers, WrittenWithTheDeclaredDecimalsOrRefused)
{
    TestFolder Folder;
    TShapeFile File;
    File.CreateNew(Folder / "numbers.shp", stPoint, false);
    for (const TNumberColumn& Column : NumberColumns)
        File.AddField(Column.Name(), fkNumeric, Column.Width, Column.Decimals, false, false);
    File.Shapes().Add();
    File.SetCurrent(0);
    for (const double Value : NumberValues)
        for (int F = 0; F < File.FieldCount(); ++F) {
            const TNumberColumn& Column = NumberColumns[F];
            const std::string Wide = PrintfText(Value, Column.Decimals);
            SCOPED_TRACE(Column.Name() + " " + Wide);
            TShapeField& Field = *File.Fields(F);
            Field.SetNull();
            std::string Refusal;
            try {
                Field.SetAsDouble(Value);
            } catch (const EShapeError& E) {
                Refusal = E.what();
            }
            if (!Refusal.empty()) {
                EXPECT_NE(Refusal.find("\"" + Column.Name() + "\""), std::string::npos) << Refusal;
                EXPECT_GT(ShortestSpelling(Wide), std::size_t(Column.Width));
                EXPECT_TRUE(Field.IsNull());
                continue;
            }
            const std::string Written = Trimmed(Field.AsRaw());
            EXPECT_LE(Written.size(), std::size_t(Column.Width));
            if (IsTie(Value, Column.Decimals)) {
                // Away from zero, where printf rounds to even.
                EXPECT_NEAR(std::abs(PeerNumber(Written)),
                            std::abs(Value) + 0.5 * std::pow(10.0, -Column.Decimals), 1e-12);
            } else if (Wide.size() <= std::size_t(Column.Width)) {
                // The same number, the declared decimals written out (a
                // negative zero loses its sign). The decimals are those of
                // the shortest text of the value, printf's of its binary
                // expansion: both read back as the value.
                EXPECT_EQ(PeerNumber(Written), PeerNumber(Wide));
                EXPECT_EQ(Written.size() + (Wide[0] == '-' && PeerNumber(Wide) == 0), Wide.size());
            } else {
                EXPECT_EQ(PeerNumber(Written), PeerNumber(Wide));
            }
        }
}

} // namespace ovl::test
