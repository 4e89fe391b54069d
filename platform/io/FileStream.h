#pragma once
// Streams over operating-system files.

#include "platform/io/Stream.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ovl {

/// Mode values of TFileStream: one access value (or fmCreate) or'ed with at
/// most one share value. Share bits 0 deny others everything, like
/// fmShareExclusive.
inline constexpr uint16_t fmCreate = 0xFF00;         ///< create or empty; read and write
inline constexpr uint16_t fmOpenRead = 0x0000;       ///< open an existing file for reading
inline constexpr uint16_t fmOpenWrite = 0x0001;      ///< open an existing file for writing
inline constexpr uint16_t fmOpenReadWrite = 0x0002;  ///< open an existing file for both
inline constexpr uint16_t fmShareExclusive = 0x0010; ///< others may neither read nor write
inline constexpr uint16_t fmShareDenyWrite = 0x0020; ///< others may read only
inline constexpr uint16_t fmShareDenyRead = 0x0030;  ///< others may write only
inline constexpr uint16_t fmShareDenyNone = 0x0040;  ///< others may do anything

/// A stream over an open file descriptor. The position is the descriptor's
/// own file offset (TFileStream may keep its own, see there).
class THandleStream : public TStream {
public:
    /// A stream over `handle`; with `ownsHandle` the stream closes it,
    /// otherwise the caller keeps it open as long as the stream lives.
    explicit THandleStream(int handle, bool ownsHandle = false);
    ~THandleStream() override;

    /// The descriptor (-1 when none). Bytes the stream still buffers are
    /// written first (raising EWriteError when that fails), so that whatever
    /// is done through the descriptor sees them.
    int Handle();

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    /// Cuts or extends the file and leaves the position at `newSize`.
    void SetSize(int64_t newSize) override;

protected:
    /// For descendants that open the descriptor themselves.
    THandleStream() = default;

    int FHandle = -1;
    bool FOwnsHandle = false;
};

/// A named file opened in one of the fm* modes. Share modes hold between all
/// file streams of all processes of the system (through advisory locks; other
/// programs are not stopped): an open whose access another open denies, or
/// that denies an access another open already has, fails.
class TFileStream : public THandleStream {
public:
    /// Opens `fileName` in `mode`. fmCreate creates the file, or empties it
    /// only once the share check has passed. Raises EFOpenError or (for
    /// fmCreate) EFCreateError naming the file and the cause, a sharing
    /// violation included; a folder is refused, and so is a symbolic link
    /// at the name that another user made (fmCreate: it would send the data
    /// over whatever file it points to).
    ///
    /// While others may not write to the file (fmShareDenyWrite,
    /// fmShareExclusive, fmCreate), the stream keeps the position and the
    /// size itself and reads through a buffer; while others may not even
    /// read it (fmShareExclusive, fmCreate), writes are buffered too and
    /// reach the file on Flush, Handle, SetSize, a read, or destruction.
    TFileStream(std::string fileName, uint16_t mode);
    /// A stream over `handle`, a file the caller opened for reading and
    /// writing (TFolderHandle makes one without following a link); the
    /// stream owns the descriptor, closing it when this raises too.
    /// `fileName` names it in messages; `mode` gives the share value as
    /// above (the access is the handle's). Nothing is emptied.
    TFileStream(std::string fileName, int handle, uint16_t mode);
    /// Writes what is still buffered; errors there are dropped (call Flush
    /// first to see them).
    ~TFileStream() override;

    /// The file name as given.
    const std::string& FileName() const { return FFileName; }

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t newSize) override;
    void Flush() override;

private:
    /// What the stream may keep to itself, by what others may do.
    enum TCaching { fcNone, fcReads, fcReadsAndWrites };

    /// Reads exactly up to `count` bytes at `offset` (fewer at the end).
    int64_t ReadAt(void* buffer, int64_t count, int64_t offset);
    /// Writes all `count` bytes at `offset`.
    void WriteAt(const void* buffer, int64_t count, int64_t offset);
    uint8_t* Buffer();
    /// Folds what ReadBuffer and WriteBuffer did through the windows into
    /// FPosition and FBufferLength, and closes the windows. Every member that
    /// looks at them calls it first.
    void TakeWindows();
    /// The position with what ReadBuffer and WriteBuffer did through the
    /// windows counted in, leaving the windows open.
    int64_t WindowPosition() const;
    /// Lends the buffer around FPosition to ReadBuffer (bytes held, none
    /// written) or WriteBuffer (written bytes not yet in the file), when the
    /// position lies within it.
    void OpenWindow();
    /// Writes the buffered bytes (windows taken already).
    void FlushBuffer();
    /// Checks the open FHandle and takes the share `mode` asks for; with
    /// `create` empties the file once that is allowed.
    void Settle(uint16_t mode, bool create);

    std::string FFileName;
    // A second descriptor on the same file that holds the share locks
    // when the main one was opened write-only (read locks need read access).
    int FLockHandle = -1;
    TCaching FCaching = fcNone;
    std::unique_ptr<uint8_t[]> FBuffer;
    /// File offset of FBuffer[0] and the bytes held there: read from the
    /// file, or written and not yet in the file when FDirty.
    int64_t FBufferStart = 0;
    int64_t FBufferLength = 0;
    bool FDirty = false;
    int64_t FPosition = 0;
    /// Size of the file as written so far (buffered bytes aside).
    int64_t FSize = 0;
};

/// True when a file stream of this or another process holds `fileName` open
/// and denies others writing to it (fmShareDenyWrite or exclusive); false
/// when the file cannot be opened for reading to look.
bool FileWriteDenied(const std::string& fileName);
/// As FileWriteDenied for a file open as `handle` (for reading).
bool HandleWriteDenied(int handle);

} // namespace ovl
