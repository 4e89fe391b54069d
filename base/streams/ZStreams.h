#pragma once
// Streams that deflate what is written to another stream and inflate what is
// read from one, in the zlib format.

#include "platform/io/Stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace ovl {

/// Damaged or unfinished compressed data, or a failure of zlib itself.
class EZLibError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

/// Message of damaged compressed data.
inline constexpr const char* SZDataError = "Ошибка в сжатых данных";

/// The most deflate expands its compressed bytes: a length code of one bit
/// and a distance code of one bit stand for 258 bytes.
inline constexpr std::uint64_t MaxDeflateRatio = 1032;

/// Compression level of a compression stream: 0 (none) to 9 (the highest).
/// Fastest deflates through ISA-L (level 1 of its own), the others through
/// zlib at their number.
enum class TZCompressionLevel : std::int8_t { None = 0, Fastest = 1, Default = 6, Max = 9 };

/// Writes what it is given, deflated, to a destination stream (not owned,
/// must outlive it). Reading and seeking raise EStreamError; the position
/// counts the bytes written so far.
class TZCompressionStream : public TStream {
public:
    TZCompressionStream(TStream& Dest, TZCompressionLevel Level);
    /// Finishes the zlib stream unless Finish ran; write errors are dropped
    /// here (call Finish to see them).
    ~TZCompressionStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    /// Writes the end of the zlib stream to the destination; later writes
    /// raise EStreamError. Raises EWriteError when the destination fails.
    void Finish();

private:
    struct TState;
    void Pump(int Flush);
    /// Pump through ISA-L: the input given deflated, or with Finishing the
    /// stream ended.
    void PumpIsal(bool Finishing);

    TStream& FDest;
    std::unique_ptr<TState> FState;
    int64_t FTotalIn = 0;
    bool FFinished = false;
};

/// Reads a zlib stream from a source stream (not owned, must outlive it) and
/// answers the inflated bytes. Damaged data raise EZLibError SZDataError; a
/// source that ends before the zlib stream does reads short. At the end of
/// the zlib stream the source is put back right after it. Seeking forward
/// from the position skips bytes; any other seek raises EStreamError.
class TZDecompressionStream : public TStream {
public:
    explicit TZDecompressionStream(TStream& Source);
    /// Releases zlib's state in every case.
    ~TZDecompressionStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    /// Reads as Read does, but damaged data end the read after the bytes
    /// inflated before them and set Damaged instead of raising. Reading on
    /// after damage is not meant.
    int64_t ReadToDamage(void* buffer, int64_t count, bool& Damaged);
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    /// EStreamError: the inflated size is not known in advance.
    int64_t Size() override;
    /// The zlib stream ended (its checksum was read and agreed).
    bool Ended() const { return FEnded; }

private:
    struct TState;

    TStream& FSource;
    std::unique_ptr<TState> FState;
    int64_t FTotalOut = 0;
    bool FEnded = false;
};

/// Bytes in one block of the C heap, so that growing a large block moves its
/// pages instead of copying them. Move-only; the bytes beyond Size are
/// undefined.
class TByteBlock {
public:
    TByteBlock() = default;
    ~TByteBlock();
    TByteBlock(TByteBlock&& Other) noexcept;
    TByteBlock& operator=(TByteBlock&& Other) noexcept;
    TByteBlock(const TByteBlock&) = delete;
    TByteBlock& operator=(const TByteBlock&) = delete;

    /// The bytes; nullptr while nothing was reserved.
    std::uint8_t* Data() const { return FData; }
    /// Bytes in use and bytes reserved.
    std::size_t Size() const { return FSize; }
    std::size_t Capacity() const { return FCapacity; }
    /// Grows the reservation to at least Capacity bytes, keeping the bytes in
    /// use; std::bad_alloc when memory is exhausted.
    void Reserve(std::size_t Capacity);
    /// Sets the bytes in use, at most Capacity.
    void SetSize(std::size_t Size);

private:
    std::uint8_t* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
};

/// Inflates the zlib stream Packed, held whole in memory, stopping as soon as
/// more than Limit bytes came out: a small block may stand for gigabytes, and
/// no caller needs more than it asked for. With Out (room for Limit bytes)
/// the inflated bytes go there, else they are only counted. Returns the
/// inflated length, or Limit + 1 when it exceeds Limit. Damaged or unfinished
/// data raise EZLibError with zlib's reason.
std::int64_t InflateBounded(std::span<const std::uint8_t> Packed, std::uint8_t* Out,
                            std::int64_t Limit);

/// The most bytes the zlib stream at Source's position can inflate to:
/// MaxDeflateRatio times the bytes left; -1 when Source cannot tell its size.
/// A size announced inside the stream beyond it is false.
std::int64_t DeflateReach(TStream& Source);

/// Inflates the whole zlib stream at Source's position into one block that
/// starts at SizeHint bytes and grows as needed; Source is left right after
/// the stream. Damaged data, and a stream that ends before its end, raise
/// EZLibError SZDataError.
TByteBlock InflateAll(TStream& Source, std::size_t SizeHint);

} // namespace ovl
