// The compressed form of a shape file: the main file and the table, each
// after its length, in one zlib stream. Documents keep their shape files in
// this form.

#include "base/Progress.h"
#include "base/ZStreams.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/TempFile.h"
#include "platform/rtl/Format.h"
#include "shapes/ShapeError.h"
#include "shapes/ShapeFile.h"

#include <algorithm>
#include <cstdint>

namespace ovl {

namespace {

constexpr int StreamProgressSteps = 100;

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

// Copies the next part of Unpacked into Part; a negative length or a part
// cut short raises.
void UnpackPart(TStream& Unpacked, TStream& Part)
{
    std::uint8_t Bytes[4];
    Unpacked.ReadBuffer(Bytes, sizeof Bytes);
    const auto Length = static_cast<std::int32_t>(static_cast<std::uint32_t>(Bytes[0]) |
                                                  (static_cast<std::uint32_t>(Bytes[1]) << 8) |
                                                  (static_cast<std::uint32_t>(Bytes[2]) << 16) |
                                                  (static_cast<std::uint32_t>(Bytes[3]) << 24));
    if (Length < 0)
        throw EShapeError(SShapeFileReadError);
    // A count of 0 would copy the whole source.
    if (Length > 0)
        Part.CopyFrom(Unpacked, Length);
    Part.SetPosition(0);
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
    BeginProgress(std::max(FShapes->Count() * 2, 1), Format(SShapeFileSaving, Caption()),
                  StreamProgressSteps);
    try {
        WriteTo(*Main, Index, *Table, FShapeType);
    } catch (...) {
        EndProgress();
        throw;
    }
    EndProgress();
    TZCompressionStream Packed(Stream, TZCompressionLevel::Max);
    PackPart(Packed, *Main);
    PackPart(Packed, *Table);
    Packed.Finish();
}

void TShapeFile::LoadFromStream(TStream& Stream)
{
    Close();
    FUseIndexFile = false;
    auto Main = CreateTemporaryStream();
    auto Table = CreateTemporaryStream();
    {
        TZDecompressionStream Unpacked(Stream);
        UnpackPart(Unpacked, *Main);
        UnpackPart(Unpacked, *Table);
        // Reaching the end checks the data's checksum and leaves Stream
        // right after the compressed form.
        std::uint8_t Rest[256];
        while (Unpacked.Read(Rest, sizeof Rest) > 0) {
        }
        if (!Unpacked.Ended())
            throw EZLibError(SZDataError);
    }
    // A new name of its own: the files of any earlier name stay as they are.
    ReadFrom(*Main, nullptr, *Table, NewTemporaryName());
    FTemporal = true;
}

} // namespace ovl
