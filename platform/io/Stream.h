#pragma once
// The byte stream contract every reader and writer of the system works with,
// and the exceptions of the stream and file layer.

#include "platform/rtl/Exception.h"

#include <cstdint>
#include <cstring>
#include <string>

// Inlined into a caller that passes a small object on a path the caller
// never takes with it, GCC reports the copy as reaching past the object.
#if defined(__GNUC__) && !defined(__clang__)
#define OVL_STREAM_WINDOW_COPY(copy)                                                               \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Warray-bounds\"")            \
        _Pragma("GCC diagnostic ignored \"-Wstringop-overflow\"")                                  \
            _Pragma("GCC diagnostic ignored \"-Wstringop-overread\"") copy;                        \
    _Pragma("GCC diagnostic pop")
#else
#define OVL_STREAM_WINDOW_COPY(copy) copy;
#endif

namespace ovl {

/// Where a Seek offset counts from.
enum TSeekOrigin : int {
    soBeginning = 0, ///< from the first byte
    soCurrent = 1,   ///< from the current position
    soEnd = 2,       ///< from the end (offsets usually 0 or negative)
};
/// The older names of the same origins.
inline constexpr TSeekOrigin soFromBeginning = soBeginning;
inline constexpr TSeekOrigin soFromCurrent = soCurrent;
inline constexpr TSeekOrigin soFromEnd = soEnd;

/// Base of every stream failure.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

/// ReadBuffer got fewer bytes than asked for, or the system failed a read.
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
    /// The plain "Stream read error".
    EReadError();
};

/// WriteBuffer wrote fewer bytes than asked for, or the system failed a write.
class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
    /// The plain "Stream write error".
    EWriteError();
};

/// Tags a file failure caused by the share mode of another file stream
/// (a sharing violation), which has no system error number of its own.
struct TSharingViolation {};

/// A failure about one named file; the message names it and the cause.
class EFileStreamError : public EStreamError {
public:
    /// `osError` is the system's error number (errno), 0 when the cause was
    /// none of the system's.
    EFileStreamError(std::string message, std::string fileName, int osError = 0,
                     bool sharingViolation = false);
    /// The file as the caller named it.
    const std::string& FileName() const noexcept { return FFileName; }
    /// The system's error number (errno) of the failure; 0 when the system
    /// reported none (a sharing violation, a wrong mode).
    int OSError() const noexcept { return FOSError; }
    /// True when another file stream's share mode refused the access.
    bool IsSharingViolation() const noexcept { return FSharingViolation; }

private:
    std::string FFileName;
    int FOSError = 0;
    bool FSharingViolation = false;
};

/// An existing file could not be opened.
class EFOpenError : public EFileStreamError {
public:
    /// Message: Cannot open file "<fileName>": <system text of osError>.
    EFOpenError(const std::string& fileName, int osError);
    /// Message: Cannot open file "<fileName>": the file is in use (sharing
    /// violation).
    EFOpenError(const std::string& fileName, TSharingViolation);
    /// A message of the caller's own wording about fileName.
    EFOpenError(std::string message, std::string fileName);
};

/// A file could not be created (or emptied for rewriting).
class EFCreateError : public EFileStreamError {
public:
    /// Message: Cannot create file "<fileName>": <system text of osError>.
    EFCreateError(const std::string& fileName, int osError);
    /// Message: Cannot create file "<fileName>": the file is in use
    /// (sharing violation).
    EFCreateError(const std::string& fileName, TSharingViolation);
    /// A message of the caller's own wording about fileName.
    EFCreateError(std::string message, std::string fileName);
};

/// The system's text for an errno value (thread-safe).
std::string SysErrorMessage(int osError);

/// An abstract sequence of bytes with a position. Positions and sizes are
/// byte counts from the start; a position may stand beyond the end (reads
/// there return 0 bytes, writes extend the stream). Not thread-safe.
class TStream {
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream();

    /// Reads up to `count` bytes at the position into `buffer` and advances.
    /// Returns the number read: less than count only at the end of the data;
    /// 0 for count <= 0. System failures raise EReadError.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    /// Writes `count` bytes at the position and advances. Returns the number
    /// written; 0 for count <= 0. System failures raise EWriteError.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    /// Moves the position and returns it. A resulting position below 0
    /// raises EStreamError and leaves the position unchanged.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    /// Length in bytes. The default seeks to the end and back.
    virtual int64_t Size();
    /// Writes the bytes the stream still buffers to where they belong;
    /// nothing for an unbuffered stream. Raises EWriteError with the cause.
    virtual void Flush() {}
    /// Cuts or extends (with zero bytes) the stream to `newSize` bytes.
    /// Raises EStreamError for a negative size or a stream that cannot be
    /// resized (the default).
    virtual void SetSize(int64_t newSize);

    /// The current position (Seek(0, soCurrent)).
    int64_t Position() { return Seek(0, soCurrent); }
    /// Seek(position, soBeginning).
    void SetPosition(int64_t position) { Seek(position, soBeginning); }

    /// Reads exactly `count` bytes or raises EReadError ("Stream read error").
    /// After a short read the position stays where the read left it.
    void ReadBuffer(void* buffer, int64_t count)
    {
        // Records are read a few bytes at a time: bytes the stream already
        // holds are taken here, without a call through the vtable.
        if (count > 0 && count <= FReadEnd - FReadNext) {
            OVL_STREAM_WINDOW_COPY(std::memcpy(buffer, FReadNext, static_cast<size_t>(count)));
            FReadNext += count;
            return;
        }
        ReadBufferSlow(buffer, count);
    }
    /// Writes exactly `count` bytes or raises EWriteError ("Stream write
    /// error").
    void WriteBuffer(const void* buffer, int64_t count)
    {
        if (count > 0 && count <= FWriteEnd - FWriteNext) {
            OVL_STREAM_WINDOW_COPY(std::memcpy(FWriteNext, buffer, static_cast<size_t>(count)));
            FWriteNext += count;
            return;
        }
        WriteBufferSlow(buffer, count);
    }
    /// Copies `count` bytes from the position of `source` to this stream;
    /// count 0 copies the whole of `source` from its start. Returns the bytes
    /// copied; a short source raises EReadError, a negative count
    /// EStreamError.
    int64_t CopyFrom(TStream& source, int64_t count);

protected:
    /// A buffered stream may lend ReadBuffer and WriteBuffer a window of its
    /// buffer: [next, end) holds the bytes at the position that a read may
    /// take, or the room at the position that a write may fill. ReadBuffer and
    /// WriteBuffer only advance `next`; the stream folds that advance into its
    /// own position (from ReadWindowNext or WriteWindowNext) before any of its virtual members
    /// does anything else, and opens at most one window at a time. Null
    /// pointers (the default) send every call through Read and Write.
    void SetReadWindow(uint8_t* next, uint8_t* end)
    {
        FReadNext = next;
        FReadEnd = end;
    }
    /// See SetReadWindow.
    void SetWriteWindow(uint8_t* next, uint8_t* end)
    {
        FWriteNext = next;
        FWriteEnd = end;
    }
    /// Closes both windows; the stream has read where they stood first.
    void CloseWindows() { FReadNext = FReadEnd = FWriteNext = FWriteEnd = nullptr; }
    /// The read window's next byte (null when none is open).
    const uint8_t* ReadWindowNext() const { return FReadNext; }
    /// The write window's next byte (null when none is open).
    const uint8_t* WriteWindowNext() const { return FWriteNext; }

private:
    void ReadBufferSlow(void* buffer, int64_t count);
    void WriteBufferSlow(const void* buffer, int64_t count);

    uint8_t* FReadNext = nullptr;
    uint8_t* FReadEnd = nullptr;
    uint8_t* FWriteNext = nullptr;
    uint8_t* FWriteEnd = nullptr;
};

} // namespace ovl
