#pragma once
// Inflating a zlib stream on a worker thread while its reader takes the
// bytes already inflated.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace ovl {

class TStream;

/// Inflates the zlib stream at a source's position a piece at a time, on a
/// worker thread or on demand on the caller's, and hands the pieces to one
/// reader in order. The worker stays a few pieces ahead of the reader, or as
/// far as a reader waiting in CanFollow needs; pieces the reader is done with
/// are used again. Errors of the inflater (EZLibError
/// SZDataError for damaged or cut data, the source's own EStreamError) reach
/// the reader when it asks for bytes past the last good ones. Not
/// thread-safe: one reader thread.
class TInflatePipe {
public:
    /// Bytes of a full piece; only the last one may be shorter.
    static constexpr std::size_t PieceSize = std::size_t{256} << 10;

    /// Starts inflating Source (not owned) from its position. The worker
    /// alone reads Source until Finish returns or the pipe is destroyed.
    /// Without Worker, or when the process may run on one processor only,
    /// pieces are inflated on the caller's thread as they are asked for.
    TInflatePipe(TStream& Source, bool Worker);
    /// Stops the worker at its next piece, joins it and releases the
    /// inflater, whatever state the stream is in.
    ~TInflatePipe();
    TInflatePipe(const TInflatePipe&) = delete;
    TInflatePipe& operator=(const TInflatePipe&) = delete;

    /// Whether a worker is worth its start for a source of Bytes compressed
    /// bytes (-1: unknown).
    static bool WorkerPays(std::int64_t Bytes);

    /// The next piece, valid until the next call of Next or Finish; empty at
    /// the end of the stream. Raises the inflater's error once every byte
    /// inflated before it was handed out.
    std::span<const std::uint8_t> Next();

    /// Whether Count more bytes can follow the pieces handed out: at once
    /// when inflated bytes hold them, or when they stay within what the
    /// compressed bytes can plausibly inflate to (MaxRatio times the source's
    /// bytes, when its size is known); false at once when they exceed what
    /// deflate can make of those bytes at all (DeflateReach);
    /// otherwise waits for them or for the end of the stream, holding them.
    /// Raises as Next does when it must wait past an error.
    bool CanFollow(std::uint64_t Count);

    /// How far a body may inflate against its compressed bytes before counts
    /// claiming more are checked against inflated bytes only.
    static constexpr std::uint64_t MaxRatio = 16;

    /// Waits for the end of the stream, dropping pieces not taken, and leaves
    /// Source right after it. Raises as Next does.
    void Finish();

private:
    struct TShared;
    std::unique_ptr<TShared> FShared;
};

} // namespace ovl
