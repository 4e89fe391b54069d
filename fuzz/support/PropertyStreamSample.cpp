/*
 * Writes a sample tree through a property stream and reads such streams back in many typed ways,
 * to fuzz a stream format. Seeds come from WriteSampleTree, saved into memory by
 * SampleStreamBytes. A fuzz run goes the other way: FuzzPropertyStreamFormat opens the input
 * bytes, ReadEveryItem walks the tree, and ReadAndAmend then adds items at the root and closes the
 * stream. Nothing here catches errors, so the first one raised ends the run.
 */
#include "fuzz/support/PropertyStreamSample.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/StreamPicture.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "records/RectRecords.h"

#include <memory>
#include <string>
#include <utility>

namespace ovl::fuzz {

namespace {

/// Deeper trees than this are not walked: the stack of a reader is not
/// what the targets test.
constexpr int MaxWalkDepth = 48;
/// Blocks up to this size are read whole, in every way a program reads them.
/// A few kilobytes of packed data may stand for megabytes, and reading each
/// such block five ways outruns the fuzzer's timeout without telling more
/// than small ones do; the size check itself still runs on every block.
constexpr int MaxBlockSize = 1 << 20;

void WriteValues(TPropertyStream& S, int Set)
{
    // K starts at 1, so set 0 does not turn the scaled numbers into zeros. Integer avoids zero by
    // its offset instead: -7 for set 0, -123463 for set 1.
    const double K = Set + 1;
    S.WriteInteger("Integer", -123456 * Set - 7, 0);
    S.WriteInt64("Int64", 0x123456789ALL * K, 0);
    S.WriteBoolean("Boolean", true, false);
    S.WriteString("String", "Текст с кириллицей; \"quotes\" & <tags>", "");
    S.WriteString("LongString", std::string(300 + Set, 'x'), "");
    S.WriteDouble("Double", 3.14159 * K, 0);
    S.WriteDate("Date", 45000.5 + Set, 0);
    S.WriteGUID("GUID", TGUID{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}});
    S.WriteXY("XY", 1.5 * K, -2.5);
    S.WriteXYZ("XYZ", 1, 2, 3 * K);
    S.WriteXYZM("XYZM", 1, 2, 3, 4 * K);
    S.WriteIdXY("IdXY", 7, 1, 2);
    S.WriteIdXYZ("IdXYZ", 8, 1, 2, 3);
    S.WriteIdXYZM("IdXYZM", 9, 1, 2, 3, 4);
    S.WriteXYint("XYint", -5, 6 * Set);
    S.WriteRect("Rect", TRect{1, 2, 30, 40});
    S.WriteModelRect("ModelRect", TModelRect{0, 10 * K, 20, -1});
    S.WriteByte("Byte", std::uint8_t(200 + Set), 0);

    std::vector<std::uint8_t> Small(40, std::uint8_t(Set));
    S.WriteBinaryDirect("Small", Small.data(), int(Small.size()));
    std::vector<std::uint8_t> Large(1000);
    for (std::size_t I = 0; I < Large.size(); ++I)
        Large[I] = std::uint8_t(I % 7 + Set); // compresses: stored under "Large~"
    S.WriteBinary("Large", Large.data(), int(Large.size()));

    TPictureBytes Picture("TBitmap", 2, 2);
    Picture.SetBytes({'B', 'M', 1, 2, 3, 4});
    S.WriteImage("Image", &Picture);
}

void WriteCollections(TPropertyStream& S, int Set)
{
    TStringList Lines;
    Lines.Add("первая");
    Lines.Add("");
    Lines.Add("third=3");
    S.WriteStrings("Lines", &Lines);

    TFontData Font;
    Font.Name = "Times New Roman";
    Font.Size = 12 + Set;
    Font.Style = 3;
    S.WriteFont("Font", &Font);

    S.WriteVariant("VarInt", Variant(42 + Set));
    S.WriteVariant("VarText", Variant("вариант"));
    S.WriteVariant("VarDate", Variant::FromDate(40000));
    S.WriteVariant("VarDouble", Variant(0.25));
}

} // namespace

void WriteSampleTree(TPropertyStream& Stream, int Set)
{
    Stream.SaveInfo("Fuzz", "Sample", "Заголовок", "Description", "Author", "Company");
    WriteValues(Stream, Set);
    WriteCollections(Stream, Set);
    // CreateDir makes the new directory current and Close returns to its parent, so the calls must
    // balance. Deeper is closed before Empty is created, which makes both children of Nested.
    // Using Set + 1 gives equal names different data at the two levels.
    Stream.CreateDir("Nested");
    WriteValues(Stream, Set + 1);
    Stream.CreateDir("Deeper");
    Stream.WriteString("Leaf", "лист", "");
    Stream.Close();
    Stream.CreateDir("Empty");
    Stream.Close();
    Stream.Close();
}

std::vector<std::uint8_t> SampleStreamBytes(const TPropertyStreamClass& Format, int Set)
{
    // The stream only borrows Bytes, so Bytes is declared outside the block and outlives it. The
    // stream is closed and destroyed before the bytes are taken, so nothing it still has to write
    // is missed.
    TBytesStream Bytes;
    {
        auto Stream = Format.Create(BorrowStream(Bytes), "");
        WriteSampleTree(*Stream, Set);
        Stream->CloseAll();
    }
    return Bytes.TakeBytes();
}

namespace {

// Results are thrown away: what counts is how each reader copes with an item, including one stored
// as another type.
void ReadTyped(TPropertyStream& S, const std::string& Name)
{
    S.ItemExists(Name);
    S.GetItemSizeDirect(Name);
    S.ReadInteger(Name, 0);
    S.ReadInt64(Name, 0);
    S.ReadBoolean(Name, false);
    S.ReadString(Name, "");
    S.ReadDouble(Name, 0);
    S.ReadDate(Name, 0);
    S.ReadByte(Name, 0);
    TGUID Guid;
    S.ReadGUID(Name, Guid);
    double X, Y, Z, M;
    std::int32_t Id, IX, IY;
    S.ReadXY(Name, X, Y);
    S.ReadXYZ(Name, X, Y, Z);
    S.ReadXYZM(Name, X, Y, Z, M);
    S.ReadXYM(Name, X, Y, M);
    S.ReadIdXY(Name, Id, X, Y);
    S.ReadIdXYZ(Name, Id, X, Y, Z);
    S.ReadIdXYZM(Name, Id, X, Y, Z, M);
    S.ReadXYint(Name, IX, IY);
    S.ReadRect(Name);
    S.ReadModelRect(Name);
    S.ReadFlatRect(Name);
    S.ReadParallelogram(Name);
    S.ReadModelParallelogram(Name);
    S.ReadPoint(Name);
    S.ReadFlatPoint(Name);
    S.ReadModelPoint(Name);
    S.ReadPoint3D(Name);
    S.ReadSinglePoint3D(Name);
    S.ReadDoublePoint3D(Name);
    S.ReadVariant(Name);
}

void ReadBlocks(TPropertyStream& S, const std::string& Name)
{
    const int Size = S.GetItemSize(Name);
    // A block of exactly 1048576 bytes is still read; one byte more skips the stream and picture
    // reads below too.
    if (Size > MaxBlockSize)
        return;
    // Keeps a zero or negative size away from the cast to size_t, where -1 would become a huge
    // allocation.
    if (Size > 0) {
        std::vector<std::uint8_t> Block(static_cast<std::size_t>(Size));
        S.ReadBinary(Name, Block.data(), Size);
        S.ReadBinaryDirect(Name, Block.data(), Size);
    }
    TMemoryStream Memory;
    S.ReadStream(Name, &Memory);
    S.EndReadStream(S.BeginReadStream(Name));
    TPictureBytes Picture;
    S.ReadImage(Name, &Picture);
}

void Walk(TPropertyStream& S, int Depth)
{
    // Names and types are copied out before anything is opened, because OpenDir and Close move the
    // stream's current directory, which would happen under a live enumerator.
    std::vector<std::pair<std::string, TPropertyItemType>> Items;
    for (auto Enumerator = S.GetEnumerator(); Enumerator->MoveNext();)
        Items.emplace_back(Enumerator->Current(), Enumerator->CurrentType());
    S.Count();
    for (const auto& [Name, Type] : Items) {
        ReadTyped(S, Name);
        ReadBlocks(S, Name);
        TStringList Lines;
        S.ReadStrings(Name, &Lines);
        TFontData Font;
        S.ReadFont(Name, &Font);
        // OpenDir comes last in the condition so that Close runs only after a successful open.
        // With the limit of 48, calls at depth 0 to 47 may descend, so the deepest Walk runs at
        // depth 48.
        if (Type == pitDirectory && Depth < MaxWalkDepth && S.OpenDir(Name)) {
            Walk(S, Depth + 1);
            S.Close();
        }
    }
}

} // namespace

void ReadEveryItem(TPropertyStream& Stream)
{
    std::string Texts[6];
    Stream.LoadInfo(Texts[0], Texts[1], Texts[2], Texts[3], Texts[4], Texts[5]);
    std::string Version;
    std::int32_t High, Middle, Low, Build;
    TDateTime Date;
    TProductBuild BuildType;
    Stream.LoadVersionInfo(Version, High, Middle, Low, Build, Date, BuildType);
    Walk(Stream, 0);
}

void ReadAndAmend(TPropertyStream& Stream)
{
    ReadEveryItem(Stream);
    // The walk starts at whatever directory is current, so the root is opened explicitly to make
    // the additions land there.
    Stream.OpenRoot();
    Stream.WriteInteger("Added", 1, 0);
    Stream.CreateDir("AddedDir");
    Stream.WriteString("Text", "добавлено", "");
    Stream.CloseAll();
}

void FuzzPropertyStreamFormat(const TPropertyStreamClass& Format, TFuzzInput Data)
{
    // Data is a read-only view, so the stream gets a copy of its own, which the additions of
    // ReadAndAmend can change and extend.
    auto Stream =
        Format.Create(std::make_unique<TBytesStream>(std::vector(Data.begin(), Data.end())), "");
    ReadAndAmend(*Stream);
}

void SeedPropertyStreamFormat(const TPropertyStreamClass& Format, TFuzzSeeds& Seeds)
{
    for (int Set = 0; Set < 2; ++Set)
        Seeds.Add("sample-" + std::to_string(Set), SampleStreamBytes(Format, Set));
    TBytesStream Bytes;
    // Destroying the stream at once, with no item written, leaves in Bytes just what the format
    // itself puts out for an empty document.
    Format.Create(BorrowStream(Bytes), "").reset();
    Seeds.Add("empty", Bytes.TakeBytes());
}

} // namespace ovl::fuzz
