#include "databases/storage/OldEntryList.h"

#include "base/streams/StreamHelpers.h"
#include "platform/io/Stream.h"
#include "platform/io/StreamWindow.h"

#include <cstdint>

namespace ovl {

namespace {

std::int64_t EntryBytesLeft(TStream& Stream)
{
    return Stream.Size() - Stream.Position();
}

} // namespace

std::int32_t ReadCheckedCount(TStream& Stream, std::int64_t MinBytes)
{
    const std::int32_t Count = ReadStreamInteger(Stream);
    if (Count < 0 || Count > EntryBytesLeft(Stream) / MinBytes)
        throw EReadError(SStreamReadError);
    return Count;
}

void ReadOldEntryList(
    TStream& Stream, const std::function<void(const std::string& ClassName, TStream& Record)>& Load)
{
    // Each entry takes at least its two counts.
    constexpr std::int64_t MinEntryBytes = 8;
    const std::int32_t Count = ReadCheckedCount(Stream, MinEntryBytes);
    for (std::int32_t I = 0; I < Count; ++I) {
        const std::string ClassName = ReadStreamString(Stream);
        const std::int32_t Length = ReadStreamInteger(Stream);
        if (Length < 0 || Length > EntryBytesLeft(Stream))
            throw EReadError(SStreamReadError);
        // A window, not a copy: each level of a nested record would
        // otherwise hold a copy of every level below it.
        const std::int64_t Start = Stream.Position();
        TStreamWindow Record(Stream, Start, Length);
        Load(ClassName, Record);
        Stream.SetPosition(Start + Length);
    }
}

} // namespace ovl
