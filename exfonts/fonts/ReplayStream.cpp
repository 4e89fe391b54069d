/*
 * Joins a span of bytes and a live stream into one sequence with a single logical position,
 * FPosition. A read drains the span first and asks the stream for the remainder, while
 * FRestPosition tracks where the stream really stands. Seeking moves just the logical position;
 * the stream follows at the next read that needs it.
 */
#include "exfonts/fonts/ReplayStream.h"

#include "platform/io/StreamPosition.h"

#include <algorithm>
#include <cstring>

namespace ovl {

ReplayStream::ReplayStream(std::span<const std::uint8_t> Taken, TStream& Rest)
    : FTaken(Taken), FRest(Rest), FRestStart(Rest.Position()), FRestPosition(FRestStart)
{
}

ReplayStream::~ReplayStream() = default;

int64_t ReplayStream::Read(void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    const auto taken = static_cast<int64_t>(FTaken.size());
    int64_t done = 0;
    if (FPosition < taken) {
        done = std::min(count, taken - FPosition);
        std::memcpy(out, FTaken.data() + FPosition, static_cast<std::size_t>(done));
        FPosition += done;
    }
    if (done < count) {
        const int64_t at = FRestStart + (FPosition - taken);
        // Reading straight on needs no seek, so a stream that cannot rewind still works. With 10
        // taken bytes and FRestStart 100, position 12 maps to 102.
        if (at != FRestPosition)
            FRestPosition = FRest.Seek(at, soBeginning);
        const int64_t n = FRest.Read(out + done, count - done);
        FRestPosition += n;
        FPosition += n;
        done += n;
    }
    return done;
}

int64_t ReplayStream::Write(const void* /*buffer*/, int64_t /*count*/)
{
    return 0;
}

int64_t ReplayStream::Seek(int64_t offset, TSeekOrigin origin)
{
    if (origin == soCurrent && offset == 0)
        return FPosition;
    FPosition = SeekTarget(offset, origin, FPosition, origin == soEnd ? Size() : 0);
    return FPosition;
}

int64_t ReplayStream::Size()
{
    return static_cast<int64_t>(FTaken.size()) + std::max<int64_t>(FRest.Size() - FRestStart, 0);
}

} // namespace ovl
