/*
 * Keeps a stream's bytes in a vector beside a separate position, which may stand beyond the end of
 * the bytes. Reading stops at the end, while writing past it first grows the vector through
 * SetSize and then copies. Allocation failures on growth are turned into EStreamError, so callers
 * deal with one family of exceptions. Loading and saving a file go through the same paths as
 * loading from and saving to another stream.
 */
#include "platform/io/MemoryStream.h"

#include "platform/io/FileStream.h"
#include "platform/io/StreamPosition.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace ovl {

namespace {

constexpr const char* kOutOfMemory = "Out of memory while expanding memory stream";
constexpr const char* kInvalidSize = "Invalid stream size";

// Resizes `data` to `size` bytes, turning every allocation failure into the
// stream's own error.
void Resize(std::vector<uint8_t>& data, int64_t size)
{
    // Tested before the casts below, where a negative size would turn into a huge unsigned one.
    if (size < 0)
        throw EStreamError(kInvalidSize);
    if (static_cast<uint64_t>(size) > data.max_size())
        throw EStreamError(kOutOfMemory);
    try {
        data.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        throw EStreamError(kOutOfMemory);
    } catch (const std::length_error&) {
        throw EStreamError(kOutOfMemory);
    }
}

} // namespace

void TMemoryStream::SetCapacity(int64_t capacity)
{
    // A negative capacity also ends here, before the cast to an unsigned type.
    if (capacity <= static_cast<int64_t>(FData.capacity()))
        return;
    // Requests above max_size would make reserve throw length_error, which the handler below does
    // not catch.
    if (static_cast<uint64_t>(capacity) > FData.max_size())
        throw EStreamError(kOutOfMemory);
    try {
        FData.reserve(static_cast<size_t>(capacity));
    } catch (const std::bad_alloc&) {
        throw EStreamError(kOutOfMemory);
    }
}

TMemoryStream::TMemoryStream(std::vector<uint8_t> data) : FData(std::move(data)) {}

TMemoryStream::~TMemoryStream() = default;

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
    // Zero or negative when the position is at or beyond the end. With 10 bytes and position 8, a
    // read of 5 finds 2 available, copies those and leaves the position at 10.
    const int64_t available = static_cast<int64_t>(FData.size()) - FPosition;
    if (count <= 0 || available <= 0)
        return 0;
    const int64_t n = count < available ? count : available;
    std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    // Written as a subtraction because FPosition + count could itself overflow.
    if (count > std::numeric_limits<int64_t>::max() - FPosition)
        throw EStreamError(kOutOfMemory);
    const int64_t end = FPosition + count;
    if (end > static_cast<int64_t>(FData.size())) {
        // Keep the position: SetSize would move it only when beyond the end.
        const int64_t position = FPosition;
        SetSize(end);
        FPosition = position;
    }
    // Bytes between the old end and the position are zero by now: writing 5 bytes at position 15
    // of a 10-byte stream resizes it to 20, leaves 10 to 14 zero and fills 15 to 19.
    std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    FPosition = SeekTarget(offset, origin, FPosition, static_cast<int64_t>(FData.size()));
    return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize)
{
    // Resizing comes first, so that a failure leaves the position as it was.
    Resize(FData, newSize);
    if (FPosition > newSize)
        FPosition = newSize;
}

void TMemoryStream::Clear()
{
    FData.clear();
    // clear() alone keeps the capacity; this asks the vector to give the memory back.
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream)
{
    // Read aside first so that a failing source leaves our contents intact.
    stream.SetPosition(0);
    std::vector<uint8_t> data;
    Resize(data, stream.Size());
    stream.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
    FData.swap(data);
    FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& stream)
{
    // Starts at the first byte whatever FPosition is, and leaves FPosition alone.
    stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TMemoryStream::LoadFromFile(const std::string& fileName)
{
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& fileName)
{
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
    file.Flush(); // so that a failed write is reported, not dropped on close
}

TBytesStream::TBytesStream(std::vector<uint8_t> bytes) : TMemoryStream(std::move(bytes)) {}

std::vector<uint8_t> TBytesStream::TakeBytes()
{
    FPosition = 0;
    // Puts a fresh empty vector in place, so Size() is 0 afterwards rather than whatever a
    // moved-from vector holds.
    return std::exchange(FData, {});
}

} // namespace ovl
