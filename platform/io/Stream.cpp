/*
 * Supplies what concrete streams share: checked seek arithmetic, the wording of file errors, and
 * the default behaviour of the stream base class. The exact-count reads and writes fall back here
 * when the inline window in the header cannot serve them, and they turn a short transfer into an
 * exception. Copying is built on those exact-count calls, so it either moves the full count or
 * raises.
 */
#include "platform/io/Stream.h"

#include "platform/io/StreamPosition.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <vector>

namespace ovl {

namespace {

constexpr const char* kReadError = "Stream read error";
constexpr const char* kWriteError = "Stream write error";
constexpr const char* kNoResize = "Stream size cannot be changed";
constexpr const char* kNegativeCount = "Negative byte count for stream copy";
constexpr const char* kInvalidStreamPosition = "Invalid stream position";
constexpr const char* kSharingViolation = "the file is in use (sharing violation)";

// Copy in chunks so that a large copy needs no buffer of its full size.
constexpr int64_t kCopyChunk = 64 * 1024;

std::string FileMessage(const char* verb, const std::string& fileName, const std::string& cause)
{
    return std::string("Cannot ") + verb + " file \"" + fileName + "\": " + cause;
}

} // namespace

int64_t SeekTarget(int64_t offset, TSeekOrigin origin, int64_t position, int64_t size)
{
    int64_t base = 0;
    switch (origin) {
    case soBeginning:
        break;
    case soCurrent:
        base = position;
        break;
    case soEnd:
        base = size;
        break;
    // The enumeration rests on int, so a cast can bring in a value that is none of the three
    // origins.
    default:
        throw EStreamError(kInvalidStreamPosition);
    }
    // The upper limit is tested by subtraction so that the sum cannot overflow. With size 100,
    // offset -20 from the end gives 80 and -101 raises. A target beyond the size is accepted.
    // Callers assign the result only on return, so a refused seek leaves their position unchanged.
    if ((offset < 0 && base + offset < 0) ||
        (offset > 0 && offset > std::numeric_limits<int64_t>::max() - base))
        throw EStreamError(kInvalidStreamPosition);
    return base + offset;
}

EReadError::EReadError() : EStreamError(kReadError) {}

EWriteError::EWriteError() : EStreamError(kWriteError) {}

EFileStreamError::EFileStreamError(std::string message, std::string fileName, int osError,
                                   bool sharingViolation)
    : EStreamError(std::move(message)), FFileName(std::move(fileName)), FOSError(osError),
      FSharingViolation(sharingViolation)
{
}

EFOpenError::EFOpenError(const std::string& fileName, int osError)
    : EFileStreamError(FileMessage("open", fileName, SysErrorMessage(osError)), fileName, osError)
{
}

EFOpenError::EFOpenError(const std::string& fileName, TSharingViolation)
    : EFileStreamError(FileMessage("open", fileName, kSharingViolation), fileName, 0, true)
{
}

EFOpenError::EFOpenError(std::string message, std::string fileName)
    : EFileStreamError(std::move(message), std::move(fileName))
{
}

EFCreateError::EFCreateError(const std::string& fileName, int osError)
    : EFileStreamError(FileMessage("create", fileName, SysErrorMessage(osError)), fileName, osError)
{
}

EFCreateError::EFCreateError(const std::string& fileName, TSharingViolation)
    : EFileStreamError(FileMessage("create", fileName, kSharingViolation), fileName, 0, true)
{
}

EFCreateError::EFCreateError(std::string message, std::string fileName)
    : EFileStreamError(std::move(message), std::move(fileName))
{
}

std::string SysErrorMessage(int osError)
{
    return std::system_category().message(osError);
}

TStream::~TStream() = default;

int64_t TStream::Size()
{
    // Seeking by 0 from the current position reads it without moving; the last seek puts it back
    // after the visit to the end.
    const int64_t position = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::SetSize(int64_t newSize)
{
    throw EStreamError(kNoResize);
}

void TStream::ReadBufferSlow(void* buffer, int64_t count)
{
    // One Read call must deliver everything, as a short result is not retried. A count larger than
    // the open window comes here whole: with 3 bytes left in the window and 8 asked for, Read is
    // asked for all 8. A count of 0 succeeds without calling Read.
    if (count < 0 || (count > 0 && Read(buffer, count) != count))
        throw EReadError();
}

void TStream::WriteBufferSlow(const void* buffer, int64_t count)
{
    if (count < 0 || (count > 0 && Write(buffer, count) != count))
        throw EWriteError();
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
    if (count < 0)
        throw EStreamError(kNegativeCount);
    // Zero is replaced by the real size, which is also what gets returned. For an empty source it
    // stays 0 and the loop does not run.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    std::vector<char> chunk(static_cast<size_t>(std::min(count, kCopyChunk)));
    for (int64_t left = count; left > 0;) {
        // A copy of 150000 bytes runs in steps of 65536, 65536 and 18928.
        const int64_t n = std::min(left, kCopyChunk);
        // Raises when the source runs short; the chunks written before that stay in this stream.
        source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.data(), n);
        left -= n;
    }
    return count;
}

} // namespace ovl
