// ESRI shape file triples from untrusted bytes: the main file, the index and
// the attribute table, read with or without the index; what reads is written
// again and must read back to the same bytes.

#include "shapes/files/ShapeFile.h"

#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"

#include <algorithm>
#include <cstring>

namespace ovl::fuzz {

namespace {

struct TTripleBytes {
    std::vector<std::uint8_t> Shp, Shx, Dbf;
};

// Writes under the file's own shape type, so a file that was read keeps its type and two results
// can be compared byte for byte.
TTripleBytes Write(TShapeFile& File)
{
    TBytesStream Main, Index, Table;
    File.WriteTo(Main, Index, Table, File.ShapeType());
    return {Main.Bytes(), Index.Bytes(), Table.Bytes()};
}

// Reads four bytes, lowest first: 2C 01 00 00 gives 300. Each byte is widened before the shift, so
// a high byte moved by 24 cannot overflow an int.
std::size_t TakeLength(TFuzzBytes& Bytes)
{
    std::size_t Length = 0;
    for (int Shift = 0; Shift < 32; Shift += 8)
        Length |= std::size_t{Bytes.TakeByte()} << Shift;
    return Length;
}

// An input: the option byte, the lengths of the main and index files, then
// the three files one after another.
std::vector<std::uint8_t> Input(std::uint8_t Options, const TTripleBytes& Triple)
{
    // The order must match what FuzzShapeFile takes apart. The table has no length of its own: it
    // is whatever follows the main file and the index.
    std::vector<std::uint8_t> Bytes{Options};
    PutLength(Bytes, Triple.Shp.size());
    PutLength(Bytes, Triple.Shx.size());
    Bytes.insert(Bytes.end(), Triple.Shp.begin(), Triple.Shp.end());
    Bytes.insert(Bytes.end(), Triple.Shx.begin(), Triple.Shx.end());
    Bytes.insert(Bytes.end(), Triple.Dbf.begin(), Triple.Dbf.end());
    return Bytes;
}

} // namespace

void FuzzShapeFile(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    const bool UseIndex = (Bytes.TakeByte() & 1) != 0;
    const std::size_t ShpLength = TakeLength(Bytes);
    const std::size_t ShxLength = TakeLength(Bytes);
    const TFuzzInput Rest = Bytes.Rest();
    // Lengths from the input may exceed what is there, so each is cut to the bytes left. With 100
    // bytes and lengths 80 and 50, the main file gets 80, the index 20 and the table none. Shp is
    // never above the size, so the subtraction on the next line cannot wrap.
    const std::size_t Shp = std::min(ShpLength, Rest.size());
    const std::size_t Shx = std::min(ShxLength, Rest.size() - Shp);
    TBytesStream Main({Rest.begin(), Rest.begin() + Shp});
    TBytesStream Index({Rest.begin() + Shp, Rest.begin() + Shp + Shx});
    TBytesStream Table({Rest.begin() + Shp + Shx, Rest.end()});

    TShapeFile File;
    File.SetUseIndexFile(UseIndex);
    // The index is handed over in both modes; the flag, set before reading, tells the file whether
    // to use it.
    File.ReadFrom(Main, &Index, Table, "fuzz.shp");
    for (int I = 0; I < File.Shapes().Count(); ++I) {
        // Fields are read for the current shape, so it is selected first. The strings are dropped;
        // the point is to decode each stored value.
        File.SetCurrent(I);
        for (int F = 0; F < File.FieldCount(); ++F)
            File.Fields(F)->AsString();
    }
    // The first write is the reference, not the input, which may hold the same content in another
    // form. Only a second read and write has to give identical bytes.
    const TTripleBytes Written = Write(File);
    TShapeFile Again;
    TBytesStream Main2(Written.Shp), Index2(Written.Shx), Table2(Written.Dbf);
    Again.ReadFrom(Main2, &Index2, Table2, "again.shp");
    const TTripleBytes Rewritten = Write(Again);
    FuzzCheck(Rewritten.Shp == Written.Shp, "a written main file reads back otherwise");
    FuzzCheck(Rewritten.Shx == Written.Shx, "a written index reads back otherwise");
    FuzzCheck(Rewritten.Dbf == Written.Dbf, "a written table reads back otherwise");
}

void SeedShapeFile(TFuzzSeeds& Seeds)
{
    const TShapeType Types[] = {1, 3, 5, 8, 11, 13, 15, 18, 21, 23, 25, 28};
    for (const TShapeType Code : Types) {
        TShapeFile File;
        // A constant clock keeps the current date out of the seeds, so they come out alike on each
        // run.
        File.SetClock([] { return 46000.0; });
        File.CreateNewTemporal(Code, true);
        File.CreateNewField("Name", fkString, 8, 0);
        File.CreateNewField("Value", fkNumeric, 8, 2);
        File.CreateNewField("Day", fkDate, 8, 0);
        File.CreateNewField("Flag", fkBoolean, 1, 0);
        for (int I = 0; I < 2; ++I) {
            auto* Figure = static_cast<TShapeFigure*>(File.Shapes().Add());
            // Four points go with four Values; the measures and heights are passed only where the
            // figure's type has them, and are otherwise empty.
            const TModelPointDynArray Ring{{0, 0}, {0, 4.5}, {3, 4}, {4, 0}};
            const TDoubleDynArray Values{1, 2, 3, 4};
            if (auto* Point = dynamic_cast<TShapePoint*>(Figure))
                Point->SetPosition({1.5 + I, 2});
            else if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(Figure))
                Multipoint->SetAllPointsMZ(Ring, Figure->HasM() ? Values : TDoubleDynArray{},
                                           Figure->HasZ() ? Values : TDoubleDynArray{});
            else if (auto* Multipart = dynamic_cast<TShapeMultipart*>(Figure))
                Multipart->SetAllPointsMZ(Ring, Figure->HasM() ? Values : TDoubleDynArray{},
                                          Figure->HasZ() ? Values : TDoubleDynArray{});
            // Field 0 is there before the four fields created above, which therefore take indexes
            // 1 to 4.
            File.Fields(0)->SetAsInteger(I + 1);
            File.Fields(1)->SetAsString("Имя");
            File.Fields(2)->SetAsDouble(-12.25);
            File.Fields(3)->SetAsDate(46000 + I);
            File.Fields(4)->SetAsBoolean(I == 0);
        }
        const TTripleBytes Triple = Write(File);
        const std::string Name = "type" + std::to_string(Code);
        // Both seeds hold the same three files and differ only in the option byte, whose lowest
        // bit turns the index on.
        Seeds.Add(Name, Input(0, Triple));
        Seeds.Add(Name + "-index", Input(1, Triple));
    }
}

} // namespace ovl::fuzz
