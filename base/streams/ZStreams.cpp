#include "base/streams/ZStreams.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <isa-l/igzip_lib.h>
#include <limits>
#include <new>
#include <utility>
#include <vector>
#include <zlib.h>

namespace ovl {

namespace {

constexpr std::size_t ChunkSize = 65536;

// The largest piece zlib or ISA-L takes or gives in one go.
std::uint32_t ChunkOf(int64_t Count)
{
    return static_cast<std::uint32_t>(
        std::min<int64_t>(Count, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

// Fastest goes through ISA-L, which deflates a dozen times faster than
// zlib's own fastest level (at a few percent less compression) into the
// same zlib format; the other levels through zlib.
struct TZCompressionStream::TState {
    z_stream Z{};
    std::array<Bytef, ChunkSize> Out{};
    bool Isal = false;
    isal_zstream I{};
    std::vector<std::uint8_t> IsalLevel;
};

TZCompressionStream::TZCompressionStream(TStream& Dest, TZCompressionLevel Level)
    : FDest(Dest), FState(std::make_unique<TState>())
{
    if (Level == TZCompressionLevel::Fastest) {
        FState->Isal = true;
        isal_deflate_init(&FState->I);
        FState->IsalLevel.resize(ISAL_DEF_LVL1_DEFAULT);
        FState->I.level = 1;
        FState->I.level_buf = FState->IsalLevel.data();
        FState->I.level_buf_size = static_cast<std::uint32_t>(FState->IsalLevel.size());
        FState->I.gzip_flag = IGZIP_ZLIB;
        FState->I.flush = NO_FLUSH;
        return;
    }
    if (deflateInit(&FState->Z, static_cast<int>(Level)) != Z_OK)
        throw EZLibError("zlib: " + std::string(FState->Z.msg ? FState->Z.msg : "deflateInit"));
}

TZCompressionStream::~TZCompressionStream()
{
    try {
        Finish();
    } catch (...) {
        // Swallowed: the destructor may run while another exception passes.
    }
    if (!FState->Isal)
        deflateEnd(&FState->Z);
}

int64_t TZCompressionStream::Read(void*, int64_t)
{
    throw EStreamError("Invalid stream operation");
}

void TZCompressionStream::Pump(int Flush)
{
    if (FState->Isal) {
        PumpIsal(Flush == Z_FINISH);
        return;
    }
    z_stream& Z = FState->Z;
    int Rc = Z_OK;
    do {
        Z.next_out = FState->Out.data();
        Z.avail_out = static_cast<uInt>(FState->Out.size());
        Rc = deflate(&Z, Flush);
        if (Rc == Z_STREAM_ERROR)
            throw EZLibError("zlib: deflate");
        FDest.WriteBuffer(FState->Out.data(),
                          static_cast<int64_t>(FState->Out.size() - Z.avail_out));
    } while (Z.avail_out == 0 || (Flush == Z_FINISH && Rc != Z_STREAM_END));
}

void TZCompressionStream::PumpIsal(bool Finishing)
{
    isal_zstream& I = FState->I;
    I.end_of_stream = Finishing ? 1 : 0;
    // ISA-L takes what it is given into its own window as it goes: the
    // input is used up when it stops with room left in the output.
    for (;;) {
        I.next_out = FState->Out.data();
        I.avail_out = static_cast<std::uint32_t>(FState->Out.size());
        if (isal_deflate(&I) != COMP_OK)
            throw EZLibError("isa-l: deflate");
        FDest.WriteBuffer(FState->Out.data(),
                          static_cast<int64_t>(FState->Out.size() - I.avail_out));
        if (Finishing ? I.internal_state.state == ZSTATE_END : I.avail_in == 0 && I.avail_out > 0)
            return;
    }
}

int64_t TZCompressionStream::Write(const void* buffer, int64_t count)
{
    if (FFinished)
        throw EStreamError("Invalid stream operation");
    const auto* In = static_cast<const Bytef*>(buffer);
    int64_t Left = count;
    while (Left > 0) {
        const uInt Piece = ChunkOf(Left);
        if (FState->Isal) {
            FState->I.next_in = const_cast<Bytef*>(In);
            FState->I.avail_in = Piece;
        } else {
            FState->Z.next_in = const_cast<Bytef*>(In);
            FState->Z.avail_in = Piece;
        }
        Pump(Z_NO_FLUSH);
        In += Piece;
        Left -= Piece;
    }
    FTotalIn += std::max<int64_t>(count, 0);
    return std::max<int64_t>(count, 0);
}

int64_t TZCompressionStream::Seek(int64_t offset, TSeekOrigin origin)
{
    if (offset == 0 && origin != soBeginning)
        return FTotalIn;
    throw EStreamError("Invalid stream operation");
}

void TZCompressionStream::Finish()
{
    if (FFinished)
        return;
    FFinished = true;
    FState->Z.next_in = nullptr;
    FState->Z.avail_in = 0;
    FState->I.next_in = nullptr;
    FState->I.avail_in = 0;
    Pump(Z_FINISH);
}

// ISA-L inflates the same zlib streams at about twice zlib's pace, and
// streams: the pieces a reader takes stay in cache.
struct TZDecompressionStream::TState {
    inflate_state Z{};
    std::array<std::uint8_t, ChunkSize> In{};
    // The inflater met damage; the bytes it held before it are still owed.
    bool Failed = false;
};

namespace {

// ISA-L inflates ahead of the caller's room into a buffer of its own, and
// when its input stops (at damage, or where a cut stream ends) the bytes
// there are held back, up to 64 KB of them: they are good bytes, and go out
// before the damage or the cut is reported. Moves up to Room of them to Out.
int64_t TakeHeld(inflate_state& Z, std::uint8_t* Out, int64_t Room)
{
    // Bounded by the buffer too: the counts are the library's to keep.
    constexpr int64_t Capacity = sizeof Z.tmp_out_buffer;
    const int64_t Processed = std::clamp<int64_t>(Z.tmp_out_processed, 0, Capacity);
    const int64_t Held = std::clamp<int64_t>(Z.tmp_out_valid, Processed, Capacity) - Processed;
    const int64_t Taken = std::min(Held, Room);
    if (Taken > 0) {
        std::memcpy(Out, Z.tmp_out_buffer + Processed, static_cast<std::size_t>(Taken));
        Z.tmp_out_processed = static_cast<std::int32_t>(Processed + Taken);
    }
    return Taken;
}

} // namespace

TZDecompressionStream::TZDecompressionStream(TStream& Source)
    : FSource(Source), FState(std::make_unique<TState>())
{
    isal_inflate_init(&FState->Z);
    FState->Z.crc_flag = ISAL_ZLIB; // the header parsed, the Adler-32 checked
}

TZDecompressionStream::~TZDecompressionStream() = default;

int64_t TZDecompressionStream::Read(void* buffer, int64_t count)
{
    bool Damaged = false;
    const int64_t Done = ReadToDamage(buffer, count, Damaged);
    if (Damaged)
        throw EZLibError(SZDataError);
    return Done;
}

int64_t TZDecompressionStream::ReadToDamage(void* buffer, int64_t count, bool& Damaged)
{
    Damaged = false;
    inflate_state& Z = FState->Z;
    auto* Out = static_cast<std::uint8_t*>(buffer);
    int64_t Done = 0;
    while (Done < count && !FEnded) {
        if (FState->Failed) {
            Done += TakeHeld(Z, Out + Done, count - Done);
            Damaged = Done < count;
            break;
        }
        // The inflater may still hold bits enough for more output when the
        // source has nothing left: it is asked once more before the read
        // counts as short.
        bool Dry = false;
        if (Z.avail_in == 0) {
            const int64_t Got =
                FSource.Read(FState->In.data(), static_cast<int64_t>(FState->In.size()));
            Dry = Got <= 0;
            Z.next_in = FState->In.data();
            Z.avail_in = Dry ? 0 : static_cast<std::uint32_t>(Got);
        }
        Z.next_out = Out + Done;
        Z.avail_out = ChunkOf(count - Done);
        const std::uint32_t Asked = Z.avail_out;
        const int Rc = isal_inflate(&Z);
        const std::uint32_t Made = Asked - Z.avail_out;
        Done += Made;
        if (Rc != ISAL_DECOMP_OK) {
            FState->Failed = true; // a bad block, symbol, distance, wrapper or checksum
            continue;
        }
        if (Z.block_state == ISAL_BLOCK_FINISH) {
            FEnded = true;
            // Give back what was read beyond the zlib stream: the bytes not
            // taken and the whole ones the inflater holds as bits.
            const int64_t Beyond =
                static_cast<int64_t>(Z.avail_in) + std::max<std::int32_t>(Z.read_in_length, 0) / 8;
            if (Beyond > 0)
                FSource.Seek(-Beyond, soCurrent);
            Z.avail_in = 0;
        } else if (Dry && Made == 0) {
            Done += TakeHeld(Z, Out + Done, count - Done);
            break; // the source ended early: a short read
        }
    }
    FTotalOut += Done;
    return Done;
}

int64_t TZDecompressionStream::Write(const void*, int64_t)
{
    throw EStreamError("Invalid stream operation");
}

int64_t TZDecompressionStream::Seek(int64_t offset, TSeekOrigin origin)
{
    if (origin == soBeginning && offset >= FTotalOut)
        offset -= FTotalOut;
    else if (origin != soCurrent || offset < 0)
        throw EStreamError("Invalid stream operation");
    std::array<Bytef, 4096> Scratch{};
    while (offset > 0) {
        const int64_t Got = Read(Scratch.data(), std::min<int64_t>(offset, Scratch.size()));
        if (Got <= 0)
            break;
        offset -= Got;
    }
    return FTotalOut;
}

int64_t TZDecompressionStream::Size()
{
    throw EStreamError("Invalid stream operation");
}

TByteBlock::~TByteBlock()
{
    std::free(FData);
}

TByteBlock::TByteBlock(TByteBlock&& Other) noexcept
    : FData(std::exchange(Other.FData, nullptr)), FSize(std::exchange(Other.FSize, 0)),
      FCapacity(std::exchange(Other.FCapacity, 0))
{
}

TByteBlock& TByteBlock::operator=(TByteBlock&& Other) noexcept
{
    if (this != &Other) {
        std::free(FData);
        FData = std::exchange(Other.FData, nullptr);
        FSize = std::exchange(Other.FSize, 0);
        FCapacity = std::exchange(Other.FCapacity, 0);
    }
    return *this;
}

void TByteBlock::Reserve(std::size_t Capacity)
{
    if (Capacity <= FCapacity)
        return;
    void* Grown = std::realloc(FData, Capacity);
    if (!Grown)
        throw std::bad_alloc();
    FData = static_cast<std::uint8_t*>(Grown);
    FCapacity = Capacity;
}

void TByteBlock::SetSize(std::size_t Size)
{
    FSize = std::min(Size, FCapacity);
}

std::int64_t InflateBounded(std::span<const std::uint8_t> Packed, std::uint8_t* Out,
                            std::int64_t Limit)
{
    z_stream Z{};
    if (inflateInit(&Z) != Z_OK)
        throw EZLibError("zlib: inflateInit");
    std::array<Bytef, 16384> Scratch;
    const std::uint8_t* In = Packed.data();
    std::size_t InLeft = Packed.size();
    std::int64_t Total = 0;
    int Result = Z_OK;
    while (Result != Z_STREAM_END && Total <= Limit) {
        if (Z.avail_in == 0 && InLeft > 0) {
            Z.next_in = const_cast<Bytef*>(In);
            Z.avail_in = ChunkOf(static_cast<int64_t>(InLeft));
            In += Z.avail_in;
            InLeft -= Z.avail_in;
        }
        // The bytes up to Limit go to Out; one more, into the scratch,
        // tells a longer stream from an exact one.
        const bool Keep = Out && Total < Limit;
        Z.next_out = Keep ? Out + Total : Scratch.data();
        Z.avail_out = Keep
                          ? ChunkOf(Limit - Total)
                          : static_cast<uInt>(std::min<int64_t>(
                                Out ? 1 : static_cast<int64_t>(Scratch.size()), Limit - Total + 1));
        const uInt Before = Z.avail_out;
        Result = inflate(&Z, Z_NO_FLUSH);
        Total += Before - Z.avail_out;
        if (Result == Z_BUF_ERROR && Z.avail_in == 0 && InLeft == 0)
            Result = Z_DATA_ERROR; // unfinished: no more input will come
        if (Result != Z_OK && Result != Z_STREAM_END && Result != Z_BUF_ERROR) {
            const std::string Reason = Z.msg ? Z.msg : "unexpected end of data";
            inflateEnd(&Z);
            throw EZLibError(std::string(SZDataError) + ": " + Reason);
        }
    }
    inflateEnd(&Z);
    return std::min(Total, Limit + 1);
}

std::int64_t DeflateReach(TStream& Source)
{
    try {
        const std::int64_t Left = std::max<std::int64_t>(Source.Size() - Source.Position(), 0);
        if (static_cast<std::uint64_t>(Left) >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) / MaxDeflateRatio)
            return std::numeric_limits<std::int64_t>::max();
        return Left * static_cast<std::int64_t>(MaxDeflateRatio);
    } catch (const EStreamError&) {
        return -1;
    }
}

TByteBlock InflateAll(TStream& Source, std::size_t SizeHint)
{
    TZDecompressionStream Z(Source);
    TByteBlock Block;
    Block.Reserve(std::max<std::size_t>(SizeHint, ChunkSize));
    while (!Z.Ended()) {
        if (Block.Size() == Block.Capacity())
            Block.Reserve(Block.Capacity() * 2);
        const int64_t Got = Z.Read(Block.Data() + Block.Size(),
                                   static_cast<int64_t>(Block.Capacity() - Block.Size()));
        if (Got <= 0)
            break;
        Block.SetSize(Block.Size() + static_cast<std::size_t>(Got));
    }
    if (!Z.Ended())
        throw EZLibError(SZDataError);
    return Block;
}

} // namespace ovl
