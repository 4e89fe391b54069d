#include "triangulation/files/TrnBodyReader.h"

#include "base/streams/InflatePipe.h"
#include "platform/io/MemoryStream.h"

#include <algorithm>
#include <optional>
#include <span>

namespace ovl {

namespace {

// The first allocation of a body read from a stream that cannot tell its size.
constexpr std::size_t FirstChunk = 1 << 16;
// A piece of a body read a piece at a time: small enough to stay in the
// cache while its records are parsed.
constexpr std::size_t ReadPiece = std::size_t(256) << 10;
// What an inflated body beyond its bound is named as in the error.
constexpr const char* SInflatedBody = "сжатое тело";

} // namespace

TTrnBodyReader::TTrnBodyReader(TStream& In, std::int64_t Left, TTrnFileAhead* Ahead, bool Chunked)
    : FIn(&In)
{
    const std::int64_t Known = TrnBytesLeft(In);
    const auto Size = static_cast<std::size_t>(Known >= 0 ? std::clamp<std::int64_t>(Left, 0, Known)
                                                          : std::max<std::int64_t>(Left, 0));
    if (auto* Memory = dynamic_cast<TMemoryStream*>(&In)) {
        FData = Memory->Memory() + Memory->Position();
        FEnd = Size;
        return;
    }
    if (Known >= 0 && Chunked && !(Ahead && Ahead->Started())) {
        FUnread = static_cast<std::int64_t>(Size);
        FRead = true;
        return; // the first piece is read when the first byte is asked for
    }
    if (Known >= 0) {
        std::optional<TTrnFileAhead> Now;
        if (!Ahead || !Ahead->Started())
            Ahead = &Now.emplace(In);
        if (Ahead->Started()) {
            Ahead->Take(FBody);
            FBody.resize(std::min(FBody.size(), Size));
        } else {
            FBody.resize(Size);
            In.ReadBuffer(FBody.data(), static_cast<int64_t>(Size));
        }
    } else {
        // Grown as the bytes come, so that a count no stream backs takes no
        // memory.
        while (FBody.size() < Size) {
            const std::size_t Had = FBody.size();
            FBody.resize(std::min(Size, std::max<std::size_t>(2 * Had, FirstChunk)));
            const int64_t Got =
                In.Read(FBody.data() + Had, static_cast<int64_t>(FBody.size() - Had));
            FBody.resize(Had + static_cast<std::size_t>(std::max<int64_t>(Got, 0)));
            if (Got <= 0)
                break;
        }
    }
    FData = FBody.data();
    FEnd = FBody.size();
    FRead = true;
}

void TTrnBodyReader::NeedFromPipe(std::uint64_t Bytes, std::string_view Part) const
{
    const std::uint64_t Here = FInflated - (FEnd - FPos);
    if (FInflateLimit > 0 && (Bytes > FInflateLimit || Here > FInflateLimit - Bytes))
        throw ETrnFileError(Part);
    if (Bytes > FEnd - FPos && !FPipe->CanFollow(Bytes - (FEnd - FPos)))
        throw ETrnFileError(Part);
}

void TTrnBodyReader::Inflated(std::size_t Size)
{
    FInflated += Size;
    if (FInflateLimit > 0 && FInflated > FInflateLimit)
        throw ETrnFileError(SInflatedBody);
}

void TTrnBodyReader::Bytes(void* Data, std::size_t Size)
{
    auto* Out = static_cast<std::uint8_t*>(Data);
    while (Size > 0) {
        if (FPos == FEnd)
            Fill();
        const std::size_t Piece = std::min(Size, FEnd - FPos);
        std::memcpy(Out, FData + FPos, Piece);
        FPos += Piece;
        Out += Piece;
        Size -= Piece;
    }
}

void TTrnBodyReader::Skip(std::size_t Size)
{
    while (Size > 0) {
        if (FPos == FEnd)
            Fill();
        const std::size_t Piece = std::min(Size, FEnd - FPos);
        FPos += Piece;
        Size -= Piece;
    }
}

void TTrnBodyReader::Finish()
{
    if (FPipe) {
        // The records may end before the stream: the rest is inflated to
        // check the stream whole, and counted like the records.
        for (std::span<const std::uint8_t> Piece = FPipe->Next(); !Piece.empty();
             Piece = FPipe->Next())
            Inflated(Piece.size());
        FPipe->Finish();
    } else if (FRead)
        FIn->Seek(-static_cast<int64_t>(FEnd - FPos), soCurrent);
    else if (FIn)
        FIn->Seek(static_cast<int64_t>(FPos), soCurrent);
    FPos = FEnd = 0;
}

void TTrnBodyReader::Fill()
{
    if (FUnread > 0) {
        FBody.resize(static_cast<std::size_t>(std::min<std::int64_t>(FUnread, ReadPiece)));
        FIn->ReadBuffer(FBody.data(), static_cast<int64_t>(FBody.size()));
        FUnread -= static_cast<std::int64_t>(FBody.size());
        FData = FBody.data();
        FPos = 0;
        FEnd = FBody.size();
        return;
    }
    if (!FPipe)
        throw ETrnFileError();
    const std::span<const std::uint8_t> Piece = FPipe->Next();
    if (Piece.empty())
        throw ETrnFileError();
    Inflated(Piece.size());
    FData = Piece.data();
    FPos = 0;
    FEnd = Piece.size();
}

} // namespace ovl
