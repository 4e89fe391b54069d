// The compressed form of a shape file: the main file and the table, each
// after its length, in one zlib stream, and after them the ".cpg" text of a
// code page the table's language byte cannot state. Documents keep their
// shape files in this form.

#include "base/Progress.h"
#include "base/streams/ZStreams.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/TempFile.h"
#include "platform/rtl/Format.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/files/DbfCodePage.h"
#include "shapes/files/DbfTable.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/files/ShapeFileLoad.h"
#include "shapes/files/ShapeFileRecords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ovl {

namespace {

void PackPart(TStream& Packed, TStream& Part)
{
    const std::int64_t Size = Part.Size();
    if (Size > INT32_MAX)
        throw EWriteError("Stream write error");
    const auto Length = static_cast<std::uint32_t>(Size);
    const std::uint8_t Bytes[4] = {
        static_cast<std::uint8_t>(Length), static_cast<std::uint8_t>(Length >> 8),
        static_cast<std::uint8_t>(Length >> 16), static_cast<std::uint8_t>(Length >> 24)};
    Packed.WriteBuffer(Bytes, sizeof Bytes);
    if (Size > 0)
        Packed.CopyFrom(Part, 0);
}

std::uint32_t LittleEndian32(const std::uint8_t* P)
{
    return static_cast<std::uint32_t>(P[0]) | (static_cast<std::uint32_t>(P[1]) << 8) |
           (static_cast<std::uint32_t>(P[2]) << 16) | (static_cast<std::uint32_t>(P[3]) << 24);
}

// Raises the error of a part (Part names it) that the compressed form cannot
// hold.
[[noreturn]] void RaisePartTooLarge(const char* Part)
{
    throw EShapeError(Format(SShapeStreamPartTooLarge, Part));
}

// The length before the next part of Unpacked. A negative one raises, and so
// does one beyond Reach, the bytes the rest of the compressed form can
// inflate to (-1: not known), before any of the part is written.
std::int32_t ReadPartLength(TStream& Unpacked, std::int64_t Reach, const char* Part)
{
    std::uint8_t Bytes[4];
    Unpacked.ReadBuffer(Bytes, sizeof Bytes);
    const auto Length = static_cast<std::int32_t>(LittleEndian32(Bytes));
    if (Length < 0)
        throw EShapeError(SShapeFileReadError);
    if (Reach >= 0 && Length > Reach)
        RaisePartTooLarge(Part);
    return Length;
}

// Copies Length bytes of Unpacked into Part, after Head (bytes of the part
// read already); a part cut short raises.
void CopyPart(TStream& Unpacked, TStream& Part, std::int32_t Length,
              std::span<const std::uint8_t> Head = {})
{
    if (!Head.empty())
        Part.WriteBuffer(Head.data(), static_cast<std::int64_t>(Head.size()));
    // A count of 0 would copy the whole source.
    if (Length > static_cast<std::int64_t>(Head.size()))
        Part.CopyFrom(Unpacked, Length - static_cast<std::int64_t>(Head.size()));
    Part.SetPosition(0);
}

/// Bytes up to Count read from Stream into Buffer: fewer only at its end.
std::int64_t ReadUpTo(TStream& Stream, std::uint8_t* Buffer, std::int64_t Count)
{
    std::int64_t Got = 0;
    while (Got < Count) {
        const std::int64_t Step = Stream.Read(Buffer + Got, Count - Got);
        if (Step <= 0)
            break;
        Got += Step;
    }
    return Got;
}

// The ".cpg" text after the table; "" when the compressed form ends there,
// as those of tables whose language byte states their code page do.
std::string ReadCodePagePart(TStream& Unpacked)
{
    // A code page's name is a few bytes: more is no part we wrote.
    constexpr std::int32_t MaxCpgBytes = 256;
    std::uint8_t Bytes[4];
    const std::int64_t Got = ReadUpTo(Unpacked, Bytes, sizeof Bytes);
    if (Got == 0)
        return {};
    if (Got != sizeof Bytes)
        throw EShapeError(SShapeFileReadError);
    const auto Length = static_cast<std::int32_t>(LittleEndian32(Bytes));
    if (Length < 0 || Length > MaxCpgBytes)
        RaisePartTooLarge("кодовая страница (CPG)");
    std::string Text(static_cast<std::size_t>(Length), '\0');
    if (ReadUpTo(Unpacked, reinterpret_cast<std::uint8_t*>(Text.data()), Length) != Length)
        throw EShapeError(SShapeFileReadError);
    return Text;
}

} // namespace

void TShapeFile::SaveToStream(TStream& Stream)
{
    CheckOpen();
    // Written from the state in memory: the file's own files on disk are
    // neither saved nor read.
    auto Main = CreateTemporaryStream();
    auto Table = CreateTemporaryStream();
    TMemoryStream Index;
    {
        const TScopedProgress Progress(std::max(FShapes->Count() * 2, 1),
                                       Format(SShapeFileSaving, Caption()), ShapeFileProgressSteps);
        WriteTo(*Main, Index, *Table, FShapeType);
    }
    TZCompressionStream Packed(Stream, TZCompressionLevel::Max);
    PackPart(Packed, *Main);
    PackPart(Packed, *Table);
    // A code page that the table's language byte cannot state follows as
    // the text of its ".cpg"; readers that know only the two parts skip it.
    if (!FCodePage.StatedByLanguageDriver() && !FCodePage.CpgText().empty()) {
        TMemoryStream Cpg;
        const std::string& Text = FCodePage.CpgText();
        Cpg.WriteBuffer(Text.data(), static_cast<std::int64_t>(Text.size()));
        PackPart(Packed, Cpg);
    }
    Packed.Finish();
}

// The table's header is read before its records: a record count that its
// length or the compressed form cannot hold is refused before anything of
// the table is written, and the records of the main file can be no more
// than the bytes the compressed form inflates to. The table is inflated
// straight into the working store the file keeps.
void TShapeFile::LoadFromStream(TStream& Stream)
{
    FUseIndexFile = false;
    // A new name of its own: the files of any earlier name stay as they are.
    TShapeFileLoad::Run(*this, {}, true, [&](TShapeFileLoad& Load) {
        auto Main = CreateTemporaryStream();
        std::unique_ptr<THandleStream> Table;
        std::string Cpg;
        {
            const std::int64_t Reach = DeflateReach(Stream);
            TZDecompressionStream Unpacked(Stream);
            const std::int32_t MainLength = ReadPartLength(Unpacked, Reach, "основной файл");
            CopyPart(Unpacked, *Main, MainLength);
            const std::int32_t TableLength =
                ReadPartLength(Unpacked, Reach < 0 ? -1 : Reach - MainLength, "таблица (DBF)");
            std::array<std::uint8_t, DbfHeaderSize> Header{};
            const auto HeadSize = std::min<std::int32_t>(TableLength, DbfHeaderSize);
            Unpacked.ReadBuffer(Header.data(), HeadSize);
            // A row needs a record of the main file too: a count the main
            // file cannot hold is refused before the table is written out.
            if (HeadSize == DbfHeaderSize &&
                (DbfAnnouncedSize(Header) > TableLength ||
                 LittleEndian32(Header.data() + DbfRecordCountOffset) >
                     static_cast<std::uint64_t>(RecordsMainCanHold(MainLength))))
                RaisePartTooLarge("число записей таблицы (DBF)");
            Table = CreateTemporaryStream();
            CopyPart(Unpacked, *Table, TableLength,
                     std::span(Header.data(), static_cast<std::size_t>(HeadSize)));
            Cpg = ReadCodePagePart(Unpacked);
            // Reaching the end checks the data's checksum and leaves Stream
            // right after the compressed form.
            std::uint8_t Rest[256];
            while (Unpacked.Read(Rest, sizeof Rest) > 0) {
            }
            if (!Unpacked.Ended())
                throw EZLibError(SZDataError);
        }
        ReadTriple(Load, *Main, nullptr, std::make_unique<TDbfWorkingStore>(std::move(Table)), Cpg);
    });
}

} // namespace ovl
