#include "exfonts/automation/ExFontBlockStream.h"

#include "base/streams/StreamHelpers.h"
#include "exfonts/fonts/ExFontManager.h"
#include "platform/io/MemoryStream.h"
#include "typelibs/core/StreamIntf.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ovl {

namespace {

// The most bytes of a font block asked of the client's stream at once.
constexpr std::int64_t BlockReadPiece = 1 << 20;

ComPtr<IStream> StreamOf(const ComPtr<IUnknown>& Stream)
{
    ComPtr<IStream> Result = Stream.As<IStream>();
    if (!Result)
        throw EOleException(SInterfaceNotSupported, E_NOINTERFACE);
    return Result;
}

// Exactly Count bytes into Buffer; a failed or short read raises.
void ReadExactly(IStream& Stream, void* Buffer, std::int64_t Count)
{
    ComResult<std::int64_t> Read = Stream.Read(Buffer, Count);
    if (!Read.Succeeded() || Read.Value() != Count)
        throw Exception(SStreamReadError);
}

} // namespace

void LoadExFontItems(TExFont& Font)
{
    if (!Font.FileName().empty())
        Font.LoadItemsFromFile();
}

TExFont* LoadFontFromStream(ExFontManager& Manager, const ComPtr<IUnknown>& Stream, bool Hidden)
{
    ComPtr<IStream> Source = StreamOf(Stream);
    std::vector<std::uint8_t> Block(sizeof(std::int32_t));
    ReadExactly(*Source, Block.data(), static_cast<std::int64_t>(Block.size()));
    TBytesStream Head(Block);
    const std::int32_t Length = ReadStreamInteger(Head);
    if (Length < 0)
        throw Exception(SStreamReadError);
    // The buffer grows with what the client gives, so that a damaged length
    // of up to 2 GB fails at the stream's end instead of being allocated.
    std::int64_t Left = Length;
    while (Left > 0) {
        const std::int64_t Piece = std::min(Left, BlockReadPiece);
        const std::size_t At = Block.size();
        Block.resize(At + static_cast<std::size_t>(Piece));
        ReadExactly(*Source, Block.data() + At, Piece);
        Left -= Piece;
    }
    TBytesStream Memory(std::move(Block));
    return Manager.LoadFontFromStream(Memory, Hidden);
}

void SaveFontToStream(TExFont& Font, const ComPtr<IUnknown>& Stream)
{
    ComPtr<IStream> Target = StreamOf(Stream);
    LoadExFontItems(Font);
    // The font goes to memory first: its size field is patched after writing.
    TBytesStream File;
    Font.SaveToStream(File);
    TBytesStream Block;
    WriteStreamInteger(Block, static_cast<std::int32_t>(File.Size()));
    Block.WriteBuffer(File.Bytes().data(), File.Size());
    const auto Size = static_cast<std::int64_t>(Block.Size());
    ComResult<std::int64_t> Written = Target->Write(Block.Bytes().data(), Size);
    if (!Written.Succeeded() || Written.Value() != Size)
        throw Exception(SExFontStreamWriteError);
}

} // namespace ovl
