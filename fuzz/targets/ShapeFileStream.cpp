// The compressed form of shape files from untrusted content: the content is
// compressed here (mutated deflate bytes rarely inflate) and may be cut short;
// what loads is written again and must load back to the same files.

#include "base/streams/ZStreams.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/files/ShapeFile.h"

namespace ovl::fuzz {

namespace {

std::vector<std::uint8_t> Compress(TFuzzInput Content)
{
    TBytesStream Out;
    TZCompressionStream Z(Out, TZCompressionLevel::Max);
    Z.WriteBuffer(Content.data(), static_cast<std::int64_t>(Content.size()));
    Z.Finish();
    return Out.Bytes();
}

std::vector<std::uint8_t> Triple(TShapeFile& File)
{
    TBytesStream Main, Index, Table;
    File.WriteTo(Main, Index, Table, File.ShapeType());
    std::vector<std::uint8_t> Bytes = Main.Bytes();
    Bytes.insert(Bytes.end(), Table.Bytes().begin(), Table.Bytes().end());
    return Bytes;
}

} // namespace

// An input: a byte that, when odd, cuts the compressed form at the place the
// next two bytes give; then the content.
void FuzzShapeFileStream(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    const bool Cut = (Bytes.TakeByte() & 1) != 0;
    const std::size_t At = Bytes.TakeByte() | (std::size_t{Bytes.TakeByte()} << 8);
    std::vector<std::uint8_t> Packed = Compress(Bytes.Rest());
    if (Cut)
        Packed.resize(At % (Packed.size() + 1));

    TShapeFile File;
    TBytesStream Stream(std::move(Packed));
    File.LoadFromStream(Stream);
    TBytesStream Again;
    File.SaveToStream(Again);
    Again.SetPosition(0);
    TShapeFile Reloaded;
    Reloaded.LoadFromStream(Again);
    FuzzCheck(Triple(Reloaded) == Triple(File), "a written compressed form reads back otherwise");
}

void SeedShapeFileStream(TFuzzSeeds& Seeds)
{
    for (const TShapeType Code : {TShapeType{1}, TShapeType{5}, TShapeType{28}}) {
        TShapeFile File;
        File.SetClock([] { return 46000.0; });
        File.CreateNewTemporal(Code, true);
        File.CreateNewField("Name", fkString, 8, 0);
        File.Shapes().Add();
        File.Fields(1)->SetAsString("Имя");
        TBytesStream Main, Index, Table;
        File.WriteTo(Main, Index, Table, Code);
        std::vector<std::uint8_t> Input{0, 0, 0};
        PutLength(Input, Main.Bytes().size());
        Input.insert(Input.end(), Main.Bytes().begin(), Main.Bytes().end());
        PutLength(Input, Table.Bytes().size());
        Input.insert(Input.end(), Table.Bytes().begin(), Table.Bytes().end());
        Seeds.Add("type" + std::to_string(Code), Input);
        Input[0] = 1;
        Input[1] = 40;
        Seeds.Add("type" + std::to_string(Code) + "-cut", Input);
    }
}

} // namespace ovl::fuzz
