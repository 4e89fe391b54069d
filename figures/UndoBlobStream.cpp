/*
 * Implements a seekable stream over a growing byte vector. Reading, writing and seeking share one
 * position, which may lie beyond the end: a read there gives nothing, and a write first fills the
 * gap with zeros.
 */
#include "figures/UndoBlobStream.h"

#include <algorithm>
#include <cstring>

namespace ovl {

int64_t TUndoBlobStream::Read(void* buffer, int64_t count)
{
    const auto Size = static_cast<std::int64_t>(FBytes.size());
    // With 10 bytes, position 8 and count 5 this takes 2. The inner max keeps the upper bound from
    // falling below 0, as clamp requires.
    const std::int64_t Take =
        std::clamp<std::int64_t>(Size - FPosition, 0, std::max<int64_t>(count, 0));
    if (Take > 0)
        std::memcpy(buffer, FBytes.data() + FPosition, static_cast<std::size_t>(Take));
    FPosition += Take;
    return Take;
}

int64_t TUndoBlobStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    const std::int64_t End = FPosition + count;
    if (End > static_cast<std::int64_t>(FBytes.size()))
        FBytes.resize(static_cast<std::size_t>(End));
    std::memcpy(FBytes.data() + FPosition, buffer, static_cast<std::size_t>(count));
    FPosition = End;
    return count;
}

int64_t TUndoBlobStream::Seek(int64_t offset, TSeekOrigin origin)
{
    std::int64_t From = 0;
    if (origin == soCurrent)
        From = FPosition;
    else if (origin == soEnd)
        From = static_cast<std::int64_t>(FBytes.size());
    // Checked before the position is assigned, so a failed seek leaves it unchanged.
    if (From + offset < 0)
        throw EStreamError("Invalid stream position");
    FPosition = From + offset;
    return FPosition;
}

int64_t TUndoBlobStream::Size()
{
    return static_cast<std::int64_t>(FBytes.size());
}

void TUndoBlobStream::SetSize(int64_t newSize)
{
    if (newSize < 0)
        throw EStreamError("Invalid stream size");
    // Shrinking keeps the vector's capacity, so HeldBytes does not fall.
    FBytes.resize(static_cast<std::size_t>(newSize));
    FPosition = newSize;
}

} // namespace ovl
