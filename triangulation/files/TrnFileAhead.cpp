/*
 * Reads the rest of a file into one buffer on helper threads while the caller goes on. The
 * constructor either posts the reads or returns without a crew, which Started reports. Take needs
 * a started crew and works once: it waits, hands the buffer over and moves the stream past it.
 */
#include "triangulation/files/TrnFileAhead.h"

#include "platform/io/FileStream.h"
#include "triangulation/files/TrnFile.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <unistd.h>

namespace ovl {

std::int64_t TrnBytesLeft(TStream& S)
{
    try {
        return std::max<std::int64_t>(S.Size() - S.Position(), 0);
    } catch (const EStreamError&) {
        return -1;
    }
}

TTrnFileAhead::TTrnFileAhead(TStream& In) : FIn(In)
{
    auto* Handle = dynamic_cast<THandleStream*>(&In);
    const std::int64_t Left = Handle ? TrnBytesLeft(In) : -1;
    if (Left <= 0)
        return;
    const auto Size = static_cast<std::size_t>(Left);
    const int Helpers = TJobCrew::HelpersFor(Size / LargeAllocationSize, TrnMaxLoadHelpers);
    const int Fd = Helpers > 0 ? Handle->Handle() : -1;
    if (Fd < 0)
        return;
    try {
        FBody.resize(Size);
    } catch (const std::bad_alloc&) {
        return; // read, and found short of memory, with the body
    }
    const auto Start = static_cast<off_t>(In.Position());
    // A helper's share rounded up to whole large blocks: 10 blocks for 3 helpers give ranges of 4,
    // 4 and 2. The division drops a remainder, so 3 blocks and one byte make a fourth range of
    // that byte.
    const std::size_t Each = (Size / static_cast<std::size_t>(Helpers) + LargeAllocationSize - 1) /
                             LargeAllocationSize * LargeAllocationSize;
    std::uint8_t* Data = FBody.data();
    FCrew.emplace(Helpers);
    for (std::size_t At = 0; At < Size; At += Each) {
        FCrew->Post([=] {
            const std::size_t End = std::min(Size, At + Each);
            for (std::size_t Done = At; Done < End;) {
                // Each read names its own offset, so the jobs share the descriptor without moving
                // its position; a short read goes on from Done.
                const ssize_t Got =
                    pread(Fd, Data + Done, End - Done, Start + static_cast<off_t>(Done));
                if (Got < 0 && errno == EINTR)
                    continue;
                if (Got <= 0) // an error, or the file got shorter meanwhile
                    throw ETrnFileError();
                Done += static_cast<std::size_t>(Got);
            }
        });
    }
}

void TTrnFileAhead::Take(TTrnBodyBytes& Body)
{
    FCrew->Wait();
    FCrew.reset();
    Body = std::move(FBody);
    // The reads left the stream's position at the start of the body.
    FIn.Seek(static_cast<int64_t>(Body.size()), soCurrent);
}

} // namespace ovl
