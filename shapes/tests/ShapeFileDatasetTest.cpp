// Shape files from the geometry column of a dataset: the column mapping, the
// checks, and records that give no figure.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/io/MemoryStream.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/tests/ShapeTestSupport.h"
#include "testsupport/ErrorOf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

/// Read-only rows of native values in memory; blob columns hand out their
/// bytes through a memory stream.
class TRowsDataSet : public TDataSet {
public:
    using TValue = std::optional<std::vector<std::uint8_t>>;
    // Each row needs one value per column, in the order of the field definitions, because values
    // are found by field number. An empty optional is a null.
    std::vector<std::vector<TValue>> Rows;

    // Closing has to happen here: once the base destructor runs, the overrides that close the
    // cursor and free the buffers can no longer be reached.
    ~TRowsDataSet() override { Close(); }

    // False means null or no current row. Fields that are not data columns have no place in Rows
    // and go to the base class.
    bool GetFieldData(const TField& Field, void* Buffer, bool Native = true) override
    {
        if (Field.FieldKind() != fkData)
            return TDataSet::GetFieldData(Field, Buffer, Native);
        const TValue* Value = ValueOf(Field);
        if (!Value || !*Value)
            return false;
        // A null Buffer only asks whether there is a value. Otherwise the whole stored value is
        // copied, so the buffer must hold at least that many bytes.
        if (Buffer)
            std::memcpy(Buffer, (*Value)->data(), (*Value)->size());
        return true;
    }
    std::unique_ptr<TStream> CreateBlobStream(TField& Field, TBlobStreamMode) override
    {
        // A null value or a missing row gives an empty stream, never a null pointer.
        const TValue* Value = ValueOf(Field);
        return std::make_unique<TBytesStream>(Value && *Value ? **Value
                                                              : std::vector<std::uint8_t>{});
    }

protected:
    // A record buffer holds no column values, just the row's index, and -1 until a row is fetched.
    struct TRec {
        int Index = -1;
        TBookmarkFlag Flag = bfCurrent;
    };
    static TRec* Rec(TRecordBuffer Buffer) { return reinterpret_cast<TRec*>(Buffer); }
    // Two levels of absence: a null pointer when there is no row or column, an empty optional when
    // the value is null. The pointer goes into Rows and lasts only while Rows is unchanged.
    const TValue* ValueOf(const TField& Field) const
    {
        // Field numbers start at 1, hence the check here and the subtraction below.
        if (!HasRecord() || Field.FieldNo() < 1)
            return nullptr;
        // The row comes from the active buffer and not from FCurRec, since the dataset may have
        // fetched further rows into other buffers.
        const int Index = Rec(ActiveBuffer())->Index;
        if (Index < 0 || Index >= static_cast<int>(Rows.size()))
            return nullptr;
        return &Rows[static_cast<std::size_t>(Index)]
                    [static_cast<std::size_t>(Field.FieldNo() - 1)];
    }

    void InternalOpen() override
    {
        // The cursor starts before the first row, so the first gmNext lands on row 0.
        FCurRec = -1;
        // A bookmark is the row index as an int; the copies in the bookmark methods rely on this
        // size.
        SetBookmarkSize(sizeof(int));
        FOpen = true;
    }
    void InternalClose() override { FOpen = false; }
    bool IsCursorOpen() const override { return FOpen; }
    // Nothing to do: the tests add the field definitions themselves before opening.
    void InternalInitFieldDefs() override {}
    TRecordBuffer AllocRecordBuffer() override { return reinterpret_cast<TRecordBuffer>(new TRec); }
    void FreeRecordBuffer(TRecordBuffer& Buffer) override
    {
        // Must delete as TRec, the type AllocRecordBuffer created.
        delete Rec(Buffer);
        Buffer = nullptr;
    }
    int GetRecordSize() const override { return static_cast<int>(sizeof(TRec)); }
    void InternalInitRecord(TRecordBuffer) override {}
    // Moves the cursor and notes the row in Buffer; on an end or an error Buffer stays untouched.
    TGetResult GetRecord(TRecordBuffer Buffer, TGetMode Mode, bool) override
    {
        const int Count = static_cast<int>(Rows.size());
        if (Mode == gmNext) {
            // At the end the cursor is parked one past the last row so that gmPrior can return to
            // it: with 4 rows, gmNext at 3 sets 4 and reports grEOF, and gmPrior then gives 3.
            if (FCurRec >= Count - 1)
                return FCurRec = Count, grEOF;
            ++FCurRec;
        } else if (Mode == gmPrior) {
            if (FCurRec <= 0)
                return FCurRec = -1, grBOF;
            // The minimum brings a cursor beyond the rows back to the end before stepping.
            FCurRec = std::min(FCurRec, Count) - 1;
        } else if (FCurRec < 0 || FCurRec >= Count) {
            return grError;
        }
        Rec(Buffer)->Index = FCurRec;
        Rec(Buffer)->Flag = bfCurrent;
        return grOK;
    }
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) const override { return Rec(Buffer)->Flag; }
    void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) override
    {
        Rec(Buffer)->Flag = Value;
    }
    void GetBookmarkData(TRecordBuffer Buffer, void* Data) const override
    {
        std::memcpy(Data, &Rec(Buffer)->Index, sizeof(int));
    }
    void SetBookmarkData(TRecordBuffer Buffer, const void* Data) override
    {
        std::memcpy(&Rec(Buffer)->Index, Data, sizeof(int));
    }
    void InternalGotoBookmark(const void* Bookmark) override
    {
        std::memcpy(&FCurRec, Bookmark, sizeof(int));
    }
    // First and last place the cursor outside the rows, so that the next gmNext or gmPrior fetches
    // the end row itself.
    void InternalFirst() override { FCurRec = -1; }
    void InternalLast() override { FCurRec = static_cast<int>(Rows.size()); }
    int GetRecordCount() const override { return static_cast<int>(Rows.size()); }
    void InternalDelete() override {}

private:
    int FCurRec = -1;
    bool FOpen = false;
};

// Copies the raw bytes of the value, so T must be trivially copyable; an int32_t gives four bytes
// in the machine's order.
template <class T> TRowsDataSet::TValue Native(const T& Value)
{
    std::vector<std::uint8_t> Bytes(sizeof Value);
    std::memcpy(Bytes.data(), &Value, sizeof Value);
    return Bytes;
}

TRowsDataSet::TValue Text(const std::string& Value)
{
    // The terminating zero is stored too, because GetFieldData copies just the stored bytes: "нет"
    // takes 6 bytes in UTF-8 and is kept as 7.
    return std::vector<std::uint8_t>(Value.c_str(), Value.c_str() + Value.size() + 1);
}

/// A stored point geometry (SRID, version 1, a valid single point).
TRowsDataSet::TValue PointGeometry(double X, double Y)
{
    TBytesBuilder B;
    B.I32(4326);
    B.Bytes.push_back(1);
    // The flags are valid (4) and single point (8), together 12. A single point is followed
    // directly by its coordinates, giving 4 + 1 + 1 + 16 = 22 bytes.
    B.Bytes.push_back(4 | 8);
    B.F64(X).F64(Y);
    return B.Bytes;
}

TEST(ShapeFileDataset, ColumnsByDatasetType)
{
    // Integer widths leave room for the longest value with its sign: -128 needs 4, 65535 needs 5,
    // -32768 needs 6 and -2147483648 needs 11. Text without a size of its own gets a fixed width.
    struct TCase {
        TFieldType Type;
        int Size;
        bool Mapped;
        TShapeFieldKind Kind;
        int Width, Scale;
    } const Cases[] = {
        {ftString, 40, true, fkString, 40, 0},   {ftFixedWideChar, 7, true, fkString, 7, 0},
        {ftWideMemo, 0, true, fkString, 250, 0}, {ftVariant, 0, true, fkString, 50, 0},
        {ftGuid, 38, true, fkString, 38, 0},     {ftBoolean, 0, true, fkBoolean, 1, 0},
        {ftDateTime, 0, true, fkDate, 8, 0},     {ftByte, 0, true, fkNumeric, 3, 0},
        {ftShortint, 0, true, fkNumeric, 4, 0},  {ftWord, 0, true, fkNumeric, 5, 0},
        {ftSmallint, 0, true, fkNumeric, 6, 0},  {ftLongWord, 0, true, fkNumeric, 10, 0},
        {ftAutoInc, 0, true, fkNumeric, 11, 0},  {ftLargeint, 0, true, fkNumeric, 20, 0},
        {ftSingle, 0, true, fkNumeric, 15, 5},   {ftTimeStamp, 0, true, fkNumeric, 18, 5},
        {ftExtended, 0, true, fkNumeric, 20, 5}, {ftFMTBcd, 0, true, fkNumeric, 20, 4},
        {ftBlob, 0, false, fkString, 0, 0},      {ftTime, 0, false, fkString, 0, 0},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        TShapeFileFieldDef Def;
        ASSERT_EQ(ShapeFieldOfDataType(c.Type, c.Size, Def), c.Mapped);
        // For a type that has no column form only the refusal counts; the kind and widths in its
        // case are fillers.
        if (!c.Mapped)
            continue;
        EXPECT_EQ(Def.FieldKind, c.Kind);
        EXPECT_EQ(Def.Size, c.Width);
        EXPECT_EQ(Def.Scale, c.Scale);
    }
}

// Four records: two points with values, one without geometry, one whose
// geometry is cut short.
struct TRoads {
    TRoads()
    {
        // The order here must match the order of values in each row below. The geometry column
        // comes first and is later left out of the table.
        Ds.FieldDefs().Add("SHAPE", ftBlob);
        // Both the name and the size exceed what a table column can hold, so opening has to cut
        // them.
        Ds.FieldDefs().Add("ROAD_NAME_LONG", ftString, 300);
        Ds.FieldDefs().Add("LANES", ftInteger);
        Ds.FieldDefs().Add("LENGTH", ftFloat);
        Ds.FieldDefs().Add("OPEN", ftBoolean);
        Ds.Rows = {
            {PointGeometry(1, 2), Text("Тверская"), Native(std::int32_t{4}), Native(12.5),
             Native(std::int16_t{1})},
            {std::nullopt, Text("нет"), Native(std::int32_t{1}), Native(1.0), std::nullopt},
            {std::vector<std::uint8_t>{1, 2, 3}, Text("обрыв"), std::nullopt, std::nullopt,
             std::nullopt},
            {PointGeometry(3, 4), std::nullopt, Native(std::int32_t{2}), std::nullopt,
             Native(std::int16_t{0})},
        };
    }
    TRowsDataSet Ds;
};

TEST(ShapeFileDataset, FiguresAndValuesFromRecords)
{
    TRoads Roads;
    Roads.Ds.Open();
    TShapeFile File;
    // The column is asked for in lower case although it is defined as SHAPE, so the lookup ignores
    // case.
    File.OpenFromDataset(stPoint, &Roads.Ds, "shape");
    EXPECT_EQ(File.ShapeType(), stPoint);
    // The missing geometry and the one of three bytes each count as an error, and neither stops
    // the reading.
    EXPECT_EQ(File.LastOpenErrorCount(), 2);
    ASSERT_EQ(File.Shapes().Count(), 2);
    // Figures are numbered without the skipped records, so figure 1 comes from the fourth record,
    // and its values below must too.
    EXPECT_EQ(XY(static_cast<TShapePoint*>(File.Shapes().Shapes(1))->Position()), TXY(3, 4));
    ASSERT_EQ(File.FieldCount(), 4);
    EXPECT_EQ(File.Fields(0)->FieldKind(), fkString);
    // The column's 300 characters are limited to 254, the widest text column used in a table.
    EXPECT_EQ(File.Fields(0)->Size(), 254);
    File.SetCurrent(0);
    EXPECT_EQ(File.Fields(0)->AsString(), "Тверская");
    EXPECT_EQ(File.Fields(1)->AsInteger(), 4);
    EXPECT_DOUBLE_EQ(File.Fields(2)->AsDouble(), 12.5);
    EXPECT_TRUE(File.Fields(3)->AsBoolean());
    File.SetCurrent(1);
    // The name is null in that record and reads as empty text.
    EXPECT_EQ(File.Fields(0)->AsString(), "");
    EXPECT_EQ(File.Fields(1)->AsInteger(), 2);
    EXPECT_FALSE(File.Fields(3)->AsBoolean());
    EXPECT_FALSE(File.Modified());
}

TEST(ShapeFileDataset, ChecksAndTheBlankIdColumn)
{
    TRoads Roads;
    TShapeFile File;
    // The checks run in order: a dataset at all, then an open one, then the geometry column. The
    // second call gives a good column name, so only the closed dataset can be the cause.
    EXPECT_EQ(ErrorOf([&] { File.OpenFromDataset(stPoint, nullptr, "SHAPE"); }),
              SShapeDatasetNotSet);
    EXPECT_EQ(ErrorOf([&] { File.OpenFromDataset(stPoint, &Roads.Ds, "SHAPE"); }),
              SShapeDatasetClosed);
    Roads.Ds.Open();
    // No name, a name no column has, and a column that exists but holds integers: each has its own
    // message.
    const struct {
        const char* Field;
        const char* Error;
    } Cases[] = {{"", SShapeDatasetNoFieldName},
                 {"GEOM", SShapeDatasetFieldNotFound},
                 {"LANES", SShapeDatasetBadField}};
    for (const auto& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.Field << " " << c.Error);
        EXPECT_EQ(ErrorOf([&] { File.OpenFromDataset(stPoint, &Roads.Ds, c.Field); }), c.Error)
            << c.Field;
    }

    TRowsDataSet Only;
    Only.FieldDefs().Add("SHAPE", ftBlob);
    Only.Rows = {{PointGeometry(5, 6)}};
    Only.Open();
    File.OpenFromDataset(stPoint, &Only, "SHAPE");
    // With the geometry column left out no columns remain, so the table gets a numeric Id, whose
    // values stay blank instead of numbering the records.
    ASSERT_EQ(File.FieldCount(), 1);
    EXPECT_EQ(File.Fields(0)->Name(), "Id");
    EXPECT_EQ(File.Fields(0)->FieldKind(), fkNumeric);
    EXPECT_EQ(File.Fields(0)->Size(), 10);
    File.SetCurrent(0);
    EXPECT_EQ(File.Fields(0)->AsString(), "");

    // Points asked of polygon geometry: no figure, each record counted.
    File.OpenFromDataset(stPolygon, &Only, "SHAPE");
    EXPECT_EQ(File.Shapes().Count(), 0);
    EXPECT_EQ(File.LastOpenErrorCount(), 1);
}

TEST(ShapeFileDataset, LongColumnNamesAreCutNotReplaced)
{
    // A table name holds 10 bytes: a longer column keeps its start in its own case, and only
    // a start another column already took gives way to an invented name.
    TRowsDataSet Ds;
    Ds.FieldDefs().Add("SHAPE", ftBlob);
    Ds.FieldDefs().Add("RoadNameLong", ftInteger);
    Ds.FieldDefs().Add("НазваниеУлицы", ftInteger);
    Ds.FieldDefs().Add("RoadNameLonger", ftInteger);
    Ds.Rows = {{PointGeometry(1, 2), std::nullopt, std::nullopt, std::nullopt}};
    Ds.Open();
    TShapeFile File;
    File.OpenFromDataset(stPoint, &Ds, "SHAPE");
    ASSERT_EQ(File.FieldCount(), 3);
    // "RoadNameLong" keeps its first 10 letters and their case.
    EXPECT_EQ(File.Fields(0)->Name(), "RoadNameLo");
    // Ten Cyrillic letters are 20 bytes in UTF-8 but still fit, so the limit counts bytes in the
    // table's single-byte code page.
    EXPECT_EQ(File.Fields(1)->Name(), "НазваниеУл");
    // "RoadNameLonger" would also be cut to "RoadNameLo", which the first column already has.
    EXPECT_EQ(File.Fields(2)->Name(), "Attr1");
}

TEST(ShapeFileDataset, AWrongRequestLeavesAnOpenFileAsItWas)
{
    TRoads Roads;
    Roads.Ds.Open();
    TShapeFile File;
    File.OpenFromDataset(stPoint, &Roads.Ds, "SHAPE");
    const std::string Name = File.FileName();
    File.SetCurrent(1);
    const std::string Lanes = File.Fields(1)->AsString();
    // All three requests go to the same open file, so each pass also shows that the failures
    // before it did no harm.
    for (const char* Field : {"", "GEOM", "LANES"}) {
        SCOPED_TRACE(Field);
        EXPECT_THROW(File.OpenFromDataset(stPoint, &Roads.Ds, Field), EShapeError);
        // The request is refused before the old contents are dropped: name, figures and values are
        // still there.
        EXPECT_EQ(File.FileName(), Name);
        ASSERT_EQ(File.Shapes().Count(), 2);
        File.SetCurrent(1);
        EXPECT_EQ(File.Fields(1)->AsString(), Lanes);
    }
}

} // namespace
} // namespace ovl::test
