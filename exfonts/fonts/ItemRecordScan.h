#pragma once
// Taking an item record of the current version from a stream as bytes, with
// the checks its reader makes, to learn whether the item may keep the bytes
// instead of being decoded: a font holds thousands of items, and most are
// read and written back untouched.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace ovl {

class TStream;

/// Walks one item record at a stream's position, taking its bytes into
/// memory. Run answers true only when the item's reader would read the record
/// to the same end and writing the item read would give back the very same
/// bytes: the current version, every count within the bytes left, booleans
/// stored as 0 or 1, Exist set exactly when there are states, at least one
/// scale, text rectangles with ordered corners, and no pictures. Anything
/// else (an older version, a picture, damage) is left to the reader, which
/// then reads Bytes() again, followed by the rest of the stream. Bytes beyond
/// the record are never taken from a record the reader accepts.
class ItemRecordScan {
public:
    /// Scans at the present position of `S` (borrowed).
    explicit ItemRecordScan(TStream& S);
    ItemRecordScan(const ItemRecordScan&) = delete;
    ItemRecordScan& operator=(const ItemRecordScan&) = delete;

    /// Walks the record of an item of a font of `ExFontType`; true when the
    /// item may keep the bytes (the stream then stands at the record's end).
    /// Raises the stream's errors (EReadError for a failed read).
    bool Run(std::int32_t ExFontType);
    /// The bytes taken from the stream so far: the whole record once Run
    /// answered true.
    std::span<const std::uint8_t> Bytes() const { return {FData, FHeld}; }
    /// A copy of the record's bytes, holding no spare room.
    std::vector<std::uint8_t> RecordBytes() const;

private:
    /// True when `Count` bytes from the cursor are in memory, taking what is
    /// missing from the stream; false when the stream holds too few.
    bool Need(std::size_t Count) { return FHeld - FCursor >= Count || Fill(Count); }
    bool Fill(std::size_t Count);
    /// Moves the cursor past `Count` bytes; false when the stream holds too
    /// few.
    bool Skip(std::size_t Count)
    {
        if (!Need(Count))
            return false;
        FCursor += Count;
        return true;
    }
    /// The record reaches at least `Count` bytes beyond the cursor: Fill may
    /// take them along.
    void ExpectAtLeast(std::int64_t Count)
    {
        const std::int64_t end = static_cast<std::int64_t>(FCursor) + Count;
        if (end > FKnownEnd)
            FKnownEnd = end;
    }
    /// Bytes the stream held after the cursor.
    std::int64_t Left() const { return static_cast<std::int64_t>(FHeld - FCursor) + FStreamLeft; }
    /// The field at the cursor (Need checked first), the cursor moving past it.
    template <class T> T Take()
    {
        T value;
        std::memcpy(&value, FData + FCursor, sizeof(T));
        FCursor += sizeof(T);
        return value;
    }
    bool Boolean();
    bool String();
    bool Strings();
    bool State(std::int32_t ExFontType);
    bool FigureList();
    /// A figure record, `Remaining` figures (this one too) left in its list.
    bool Figure(std::int32_t Remaining);

    TStream& FStream;
    /// The bytes taken: in FRoom while they fit (most records do), then in
    /// FLarge.
    std::array<std::uint8_t, 4096> FRoom;
    std::unique_ptr<std::uint8_t[]> FLarge;
    std::uint8_t* FData = FRoom.data();
    std::size_t FCapacity = FRoom.size();
    std::size_t FHeld = 0;
    std::size_t FCursor = 0;
    /// Bytes the stream holds beyond those taken.
    std::int64_t FStreamLeft = 0;
    /// The cursor position the record reaches at least.
    std::int64_t FKnownEnd = 0;
};

} // namespace ovl
