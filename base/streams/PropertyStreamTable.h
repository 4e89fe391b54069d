#pragma once
// The item table of one directory of the binary property stream, and the
// packed numbers of that format.
//
// Stored layout of a table: packed count N; packed length L and L bytes of
// the names as Windows-1251 comma text (ascending by UTF-16 code units, equal
// names kept; "" when there are none); a width byte (1, 2 or 4); N offsets of
// that width into the value block, in the order of the names; packed size V
// and the V bytes of the value block, whose entries are a type byte followed
// by the entry's value.

#include "base/streams/PropertyStream.h"
#include "platform/rtl/LargeAllocator.h"
#include "platform/rtl/LargeArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

class TStream;

/// Largest number a packed number holds (four groups of 7 bits).
inline constexpr std::uint32_t MaxPackedNumber = 268435455;
/// Raised (class Exception) for a number above MaxPackedNumber.
inline constexpr const char* SPackedNumberTooLarge = "Слишком большое число для упаковки";

/// Appends the packed form of Value to Out: 1 to 4 bytes of 7 bits, most
/// significant first, bit 7 set on all but the last. Raises Exception
/// "Слишком большое число для упаковки" above MaxPackedNumber.
void AppendPackedNumber(std::vector<std::uint8_t>& Out, std::uint32_t Value);
/// Reads a packed number at P (not beyond End) and advances P. False when
/// the data end inside the number or it runs over four bytes.
bool DecodePackedNumber(const std::uint8_t*& P, const std::uint8_t* End, std::uint32_t& Value);
/// Reads a packed number from the stream; raises EPropertyStreamError
/// "Неизвестный формат данных в потоке" when it is cut or too long.
std::uint32_t ReadPackedNumber(TStream& Stream);

/// One directory's table in memory: being built (writing mode) or loaded
/// (reading mode). Names are kept as their stored Windows-1251 bytes; the
/// first entry written under a name is the one lookups find.
class TPropertyStreamTable {
public:
    /// An empty table.
    explicit TPropertyStreamTable(bool AWritingMode);
    ~TPropertyStreamTable();
    TPropertyStreamTable(const TPropertyStreamTable&) = delete;
    TPropertyStreamTable& operator=(const TPropertyStreamTable&) = delete;

    /// True while the table is being built.
    bool WritingMode() const { return FWritingMode; }
    /// Number of entries.
    int Count() const { return static_cast<int>(FEntries.size()); }

    /// Writes the stored layout at the stream's position.
    void Save(TStream& Stream);
    /// Replaces the table with the stored layout read at the stream's
    /// position. Damaged or cut data raise EPropertyStreamError
    /// "Неизвестный формат данных в потоке"; no count is trusted beyond the
    /// bytes the stream still holds.
    void Load(TStream& Stream);

    /// Appends an entry: the type byte and `Size` bytes of Value. Raises
    /// EPropertyStreamError for an empty name or an unknown type, and
    /// Exception "Слишком большое число для упаковки" when the table could
    /// no longer be stored; nothing is added then.
    void AddEntry(std::string_view Name, TPropertyItemType Type, const void* Value,
                  std::size_t Size);
    /// Checks that an entry of this name and value size could be added,
    /// raising as AddEntry would.
    void CheckEntry(std::string_view Name, std::size_t Size) const;

    /// Looks Name up. When found, sets FoundType and the read cursor after
    /// the type byte, and answers whether FoundType equals Type (pitUnknown
    /// accepts any).
    bool FindEntry(std::string_view Name, TPropertyItemType Type, TPropertyItemType& FoundType);
    /// True when an entry of any type has this name.
    bool Exists(std::string_view Name) const;
    /// Copies the next Size bytes of the entry found last; false, copying
    /// nothing, when the value block ends first.
    bool ReadValue(void* Value, std::size_t Size)
    {
        const std::uint8_t* P = ReadSpan(Size);
        if (!P)
            return false;
        if (Size > 0)
            std::memcpy(Value, P, Size);
        return true;
    }
    /// Reads a packed number of the entry found last.
    bool ReadPacked(std::uint32_t& Value);
    /// The next N raw bytes of the entry found last (nullptr when short).
    const std::uint8_t* ReadSpan(std::size_t N)
    {
        if (FCursor > FValues.size() || FValues.size() - FCursor < N)
            return nullptr;
        const std::uint8_t* P = FValues.data() + FCursor;
        FCursor += N;
        return P;
    }

    /// The UTF-8 name and the type of the entry at Index in name order;
    /// false outside 0 .. Count() - 1.
    bool GetItem(int Index, TPropertyItemType& ItemType, std::string& Name);

    /// True for the type codes this format stores.
    static bool KnownType(std::uint8_t Code);

private:
    struct TEntry {
        std::uint32_t NameStart; ///< in FNames
        std::uint32_t NameLength;
        std::uint32_t Offset; ///< of the type byte in FValues
    };

    /// CheckEntry of a name already in its stored form; answers the name's
    /// length in the comma text.
    std::size_t CheckStoredEntry(std::string_view Stored, std::size_t Size) const;
    std::string_view EntryName(const TEntry& E) const
    {
        return std::string_view(FNames.data() + E.NameStart, E.NameLength);
    }
    /// One slot of the name index.
    struct TSlot {
        std::uint32_t Hash = 0;  ///< of the name
        std::uint32_t Entry = 0; ///< entry number + 1; 0 when free
    };

    /// Makes entry Found the one found: see FindEntry.
    bool Take(std::uint32_t Found, TPropertyItemType Type, TPropertyItemType& FoundType);
    /// Slot of FIndex holding the first entry of Name (stored form, with
    /// its hash), or the free slot where it would go.
    std::size_t FindSlot(std::string_view Name, std::uint32_t Hash) const;
    /// Indexes one entry (the index has room) unless its name is there.
    void IndexEntry(std::uint32_t EntryIndex, std::uint32_t Hash) const;
    /// Indexes the entries added since the last lookup: writing needs no
    /// index, so it is built only when a lookup comes.
    void CatchUpIndex() const;
    /// Doubles the index.
    void Grow() const;
    /// Entries in name order (sorted once after changes).
    const std::vector<std::uint32_t, TLargeAllocator<std::uint32_t>>& Order();
    /// Stored length of Name in the comma text, quotes included.
    static std::size_t QuotedLength(std::string_view Name);
    /// Splits the stored comma text held in FNames into one entry per name
    /// (offsets left 0).
    void SplitCommaText();
    /// Per entry of a loaded table, in stored order: its place in the order
    /// written (that of the offsets; equal offsets keep the stored order).
    static std::vector<std::uint32_t, TLargeAllocator<std::uint32_t>>
    WrittenOrder(const TLargeArray<TEntry>& Stored);
    /// Sets FLater of a loaded table from its entries in stored order
    /// (FOrder set), or leaves it empty for the index to set when the names
    /// are not stored in order.
    void MarkLaterEntries(const TLargeArray<TEntry>& Stored);

    bool FWritingMode;
    TLargeArray<TEntry> FEntries;
    /// Every name's bytes: end to end, or for a loaded table the stored
    /// comma text they stand in.
    TLargeArray<char> FNames;
    /// The value block.
    TLargeArray<std::uint8_t> FValues;
    /// Open-addressing index of the first entry of every name among the
    /// first FIndexed entries; at most half full.
    mutable std::vector<TSlot, TLargeAllocator<TSlot>> FIndex;
    mutable std::uint32_t FIndexed = 0;
    /// Per entry from the first on: an earlier entry has its name (set by
    /// the index, or for a loaded table by MarkLaterEntries).
    mutable std::vector<bool> FLater;
    /// The entry after the one FindEntry found last.
    std::uint32_t FNextFound = 0;
    std::vector<std::uint32_t, TLargeAllocator<std::uint32_t>> FOrder;
    bool FOrderValid = true;
    /// Length of the comma text the entries make.
    std::size_t FNamesTextLength = 0;
    /// Read cursor of the entry found last, and the end of its data.
    std::size_t FCursor = 0;
};

} // namespace ovl
