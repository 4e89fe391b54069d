#pragma once
// The bytes a reader already took from a stream, served again, followed by
// the rest of that stream: a second reader can start over a record the first
// one gave up on, although the stream itself cannot be rewound.

#include "platform/io/Stream.h"

#include <cstdint>
#include <span>

namespace ovl {

/// A read-only stream of `Taken` (bytes read from `Rest` up to its present
/// position) and then of whatever `Rest` holds from there. Size and Position
/// count from the first taken byte, so the bytes left after any position are
/// those `Rest` would report at the same point. Writing writes nothing.
class ReplayStream : public TStream {
public:
    /// Both are borrowed and must outlive the stream; `Rest` stands just
    /// after the taken bytes and is read on from there.
    ReplayStream(std::span<const std::uint8_t> Taken, TStream& Rest);
    ~ReplayStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    /// Writes nothing and returns 0 (WriteBuffer raises EWriteError).
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;

private:
    std::span<const std::uint8_t> FTaken;
    TStream& FRest;
    /// Where Rest stood when the stream was made, and where it stands now.
    int64_t FRestStart;
    int64_t FRestPosition;
    int64_t FPosition = 0;
};

} // namespace ovl
