#pragma once
// A part of another stream read as a stream of its own, without a copy:
// nested records are read from windows of their parents' streams, so a deep
// nesting costs no more memory than a flat one.

#include "platform/io/Stream.h"

namespace ovl {

/// Reads Length bytes of a borrowed stream from a given start as a stream
/// of Length bytes (positions count from the start). Reading past the window
/// gives what is left of it; writing or resizing raises EWriteError. The
/// inner stream's position is changed by every read.
class TStreamWindow : public TStream {
public:
    /// The window of Inner (which must outlive it) from Start, Length bytes
    /// (both >= 0; a window reaching past Inner's end reads short).
    TStreamWindow(TStream& Inner, int64_t Start, int64_t Length);

    /// The stream read from (for a window of a window, the outer one's).
    TStream& Inner() const { return FInner; }
    /// Where the window starts in Inner().
    int64_t Start() const { return FStart; }

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override;
    void SetSize(int64_t NewSize) override;

private:
    TStream& FInner;
    int64_t FStart;
    int64_t FLength;
    int64_t FPosition = 0;
};

} // namespace ovl
