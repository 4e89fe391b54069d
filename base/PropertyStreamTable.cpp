/*
 * Keeps a directory of named, typed values in memory and saves it to or loads it from a stream.
 * Names lie end to end in FNames as Windows-1251, values in FValues as a type byte and data, and
 * FEntries joins the two in the order written. Lookups use a hash index brought up to date on
 * demand; FindEntry places the read cursor on a value and the Read methods move it on. Listing and
 * saving use the name order, which Order sorts again after an entry was added. Save writes names
 * and offsets in that order, and Load restores the written order.
 */
#include "base/PropertyStreamTable.h"

#include "base/PropertyStreamValues.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Cp1251.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace ovl {

namespace {

/// Byte length of the fixed part of each entry type after the type byte;
/// -1 for the types with a packed part (strings, pictures).
int FixedSize(std::uint8_t Type)
{
    switch (Type) {
    case pitDirectory:
        return 4;
    case pitBinary:
        return 8;
    default:
        return FixedValueSize(Type);
    }
}

[[noreturn]] void Damaged()
{
    throw EPropertyStreamError(SPropertyStreamUnknownData);
}

/// UTF-16 rank of every Windows-1251 byte (all of them lie in the BMP).
const std::array<char32_t, 256>& Cp1251Ranks()
{
    static const std::array<char32_t, 256> Ranks = [] {
        std::array<char32_t, 256> R{};
        for (int B = 0; B < 256; ++B)
            R[B] = Cp1251ToCodePoint(static_cast<unsigned char>(B));
        return R;
    }();
    return Ranks;
}

/// Every Windows-1251 byte's place in the order of the ranks (0 for NUL,
/// which has the lowest); the ranks are distinct, so this is a bijection.
const std::array<std::uint8_t, 256>& Cp1251SortBytes()
{
    // Byte order and rank order differ: ё is byte 0xB8 but U+0451, so its place comes after я,
    // byte 0xFF and U+044F. A place fits in one byte, which lets Order pack eight of them into a
    // 64-bit key.
    static const std::array<std::uint8_t, 256> Places = [] {
        const auto& Ranks = Cp1251Ranks();
        std::array<std::uint8_t, 256> Bytes{};
        for (int B = 0; B < 256; ++B)
            Bytes[B] = static_cast<std::uint8_t>(B);
        std::sort(Bytes.begin(), Bytes.end(),
                  [&](std::uint8_t A, std::uint8_t B) { return Ranks[A] < Ranks[B]; });
        std::array<std::uint8_t, 256> P{};
        for (int I = 0; I < 256; ++I)
            P[Bytes[I]] = static_cast<std::uint8_t>(I);
        return P;
    }();
    return Places;
}

/// A value to sort and the entry it belongs to.
struct TKeyed {
    std::uint64_t Key;
    std::uint32_t Entry;
};
using TKeyedList = std::vector<TKeyed, TLargeAllocator<TKeyed>>;

/// Sorts by key, equal keys kept in their order (a byte-wise radix sort).
void RadixSort(TKeyedList& Keyed)
{
    TKeyedList Scratch(Keyed.size());
    // Lowest byte first: as a pass keeps the order of equal bytes, the passes on higher bytes
    // leave the earlier work intact among ties.
    for (int Shift = 0; Shift < 64; Shift += 8) {
        std::array<std::size_t, 257> Starts{};
        // Counting one slot further up turns the sums below into the start of each byte's block:
        // for bytes 2, 0, 2 the 0 goes to place 0 and the two 2s to places 1 and 2.
        for (const TKeyed& K : Keyed)
            ++Starts[((K.Key >> Shift) & 0xFF) + 1];
        if (std::find(Starts.begin(), Starts.end(), Keyed.size()) != Starts.end())
            continue; // one byte value throughout: nothing to move
        for (std::size_t B = 1; B < Starts.size(); ++B)
            Starts[B] += Starts[B - 1];
        for (const TKeyed& K : Keyed)
            Scratch[Starts[(K.Key >> Shift) & 0xFF]++] = K;
        Keyed.swap(Scratch);
    }
}

bool Cp1251Less(const std::array<char32_t, 256>& Ranks, std::string_view A, std::string_view B)
{
    const std::size_t N = std::min(A.size(), B.size());
    for (std::size_t I = 0; I < N; ++I) {
        // Equal bytes have equal ranks: only a difference needs the table.
        if (A[I] == B[I])
            continue;
        const char32_t RA = Ranks[static_cast<unsigned char>(A[I])];
        const char32_t RB = Ranks[static_cast<unsigned char>(B[I])];
        if (RA != RB)
            return RA < RB;
    }
    return A.size() < B.size();
}

// Takes the stored bytes: hashing the UTF-8 form of a non-ASCII name would miss its slot. The two
// halves are folded together so that the low bits, which pick the slot, also depend on the upper
// half.
std::uint32_t HashName(std::string_view Name)
{
    std::uint64_t H = 1469598103934665603ull; // FNV-1a
    for (char C : Name) {
        H ^= static_cast<unsigned char>(C);
        H *= 1099511628211ull;
    }
    return static_cast<std::uint32_t>(H ^ (H >> 32));
}

/// The stored (Windows-1251) form of a UTF-8 name; plain ASCII needs no
/// conversion, so `Buffer` is used only for other names.
std::string_view StoredName(std::string_view Name, std::string& Buffer)
{
    for (char C : Name)
        if (static_cast<unsigned char>(C) >= 0x80) {
            // From here the returned view points into Buffer, so Buffer must outlive it and stay
            // unchanged.
            Buffer = Utf8ToCp1251(Name);
            return Buffer;
        }
    return Name;
}

bool NeedsQuotes(std::string_view Name)
{
    for (char C : Name)
        if (static_cast<unsigned char>(C) <= ' ' || C == '"' || C == ',')
            return true;
    return false;
}

void ReadExact(TStream& Stream, void* Buffer, std::int64_t Count)
{
    if (Count > 0 && Stream.Read(Buffer, Count) != Count)
        Damaged();
}

/// Bytes the stream still holds after its position.
std::int64_t Remaining(TStream& Stream)
{
    return Stream.Size() - Stream.Position();
}

} // namespace

// Writes 7-bit groups, highest first, with the top bit set on those followed by another: 300 = 2 x
// 128 + 44 becomes 0x82 0x2C. Four groups hold 28 bits, so a larger value must not get past the
// check.
void AppendPackedNumber(std::vector<std::uint8_t>& Out, std::uint32_t Value)
{
    if (Value > MaxPackedNumber)
        throw Exception(SPackedNumberTooLarge);
    int Groups = 1;
    while (Groups < 4 && (Value >> (7 * Groups)) != 0)
        ++Groups;
    for (int G = Groups - 1; G >= 0; --G) {
        std::uint8_t B = (Value >> (7 * G)) & 0x7F;
        if (G > 0)
            B |= 0x80;
        Out.push_back(B);
    }
}

// Value is set only on success, but P moves over the bytes looked at in either case, so a caller
// that may need its old place must keep a copy. Four bytes without an end mark are an error.
bool DecodePackedNumber(const std::uint8_t*& P, const std::uint8_t* End, std::uint32_t& Value)
{
    std::uint32_t Result = 0;
    for (int I = 0; I < 4; ++I) {
        if (P >= End)
            return false;
        const std::uint8_t B = *P++;
        Result = (Result << 7) | (B & 0x7F);
        if ((B & 0x80) == 0) {
            Value = Result;
            return true;
        }
    }
    return false;
}

std::uint32_t ReadPackedNumber(TStream& Stream)
{
    std::uint8_t Bytes[4];
    int N = 0;
    do {
        // Four bytes that all have the top bit set mean a number longer than the format allows;
        // the check also keeps the next read inside Bytes.
        if (N == 4)
            Damaged();
        ReadExact(Stream, &Bytes[N], 1);
    } while (Bytes[N++] & 0x80);
    const std::uint8_t* P = Bytes;
    std::uint32_t Value = 0;
    DecodePackedNumber(P, Bytes + N, Value);
    return Value;
}

TPropertyStreamTable::TPropertyStreamTable(bool AWritingMode) : FWritingMode(AWritingMode) {}

TPropertyStreamTable::~TPropertyStreamTable() = default;

bool TPropertyStreamTable::KnownType(std::uint8_t Code)
{
    return FixedSize(Code) >= 0 || Code == pitString || Code == pitImage || Code == pitWideString;
}

std::size_t TPropertyStreamTable::QuotedLength(std::string_view Name)
{
    if (!NeedsQuotes(Name))
        return Name.size();
    // Two outer quotes and one more for each inner quote: a"b takes 6 characters. It must match
    // what CommaText writes, because the length limit is checked with this number.
    return Name.size() + 2 + static_cast<std::size_t>(std::count(Name.begin(), Name.end(), '"'));
}

// Linear probing, wrapping at the end of the table: returns the slot holding Name or the free slot
// where it belongs. A slot's Entry is the entry index plus 1, so 0 marks a free one. The slot
// count must be a power of two for the mask to work, and a free slot must exist or the search for
// an absent name would not end; run CatchUpIndex before a lookup.
std::size_t TPropertyStreamTable::FindSlot(std::string_view Name, std::uint32_t Hash) const
{
    const std::size_t Mask = FIndex.size() - 1;
    std::size_t Slot = Hash & Mask;
    while (FIndex[Slot].Entry != 0 &&
           (FIndex[Slot].Hash != Hash || EntryName(FEntries[FIndex[Slot].Entry - 1]) != Name))
        Slot = (Slot + 1) & Mask;
    return Slot;
}

void TPropertyStreamTable::Rehash(std::size_t Slots)
{
    FIndex.assign(Slots, TSlot{});
    FIndexed = 0;
    CatchUpIndex();
}

void TPropertyStreamTable::CatchUpIndex() const
{
    // At least half the slots stay free: 16 slots serve 7 entries, and the eighth, with (8 + 1) *
    // 2 = 18, doubles them.
    while ((FEntries.size() + 1) * 2 > FIndex.size())
        Grow();
    // The slots of a batch are fetched from memory together rather than one
    // after the other: a large index is mostly out of the cache.
    constexpr std::uint32_t Batch = 16;
    std::uint32_t Hashes[Batch];
    const std::size_t Mask = FIndex.size() - 1;
    FLater.resize(FEntries.size());
    while (FIndexed < FEntries.size()) {
        const auto N =
            static_cast<std::uint32_t>(std::min<std::size_t>(Batch, FEntries.size() - FIndexed));
        for (std::uint32_t K = 0; K < N; ++K) {
            Hashes[K] = HashName(EntryName(FEntries[FIndexed + K]));
            __builtin_prefetch(&FIndex[Hashes[K] & Mask]);
        }
        for (std::uint32_t K = 0; K < N; ++K, ++FIndexed)
            IndexEntry(FIndexed, Hashes[K]);
    }
}

void TPropertyStreamTable::Grow() const
{
    // The names held are distinct: each goes to the first free slot.
    std::vector<TSlot, TLargeAllocator<TSlot>> Old(std::max<std::size_t>(16, FIndex.size() * 2));
    // After the swap FIndex is the empty larger table and Old holds the former slots; their stored
    // hashes place them anew without reading a name.
    Old.swap(FIndex);
    const std::size_t Mask = FIndex.size() - 1;
    for (const TSlot& S : Old) {
        if (S.Entry == 0)
            continue;
        std::size_t Slot = S.Hash & Mask;
        while (FIndex[Slot].Entry != 0)
            Slot = (Slot + 1) & Mask;
        FIndex[Slot] = S;
    }
}

void TPropertyStreamTable::IndexEntry(std::uint32_t EntryIndex, std::uint32_t Hash) const
{
    const std::string_view Name = EntryName(FEntries[EntryIndex]);
    const std::size_t Slot = FindSlot(Name, Hash);
    // Marks an entry whose name came earlier, so that FindEntry does not take it by its shortcut.
    FLater[EntryIndex] = FIndex[Slot].Entry != 0;
    if (!FLater[EntryIndex]) // an equal name keeps its first entry
        FIndex[Slot] = {Hash, EntryIndex + 1};
}

void TPropertyStreamTable::CheckEntry(std::string_view Name, std::size_t Size) const
{
    std::string Buffer;
    CheckStoredEntry(StoredName(Name, Buffer), Size);
}

std::size_t TPropertyStreamTable::CheckStoredEntry(std::string_view Stored, std::size_t Size) const
{
    if (Stored.empty())
        throw EPropertyStreamError(SPropertyStreamEmptyName);
    // Three totals that Save writes as packed numbers must still fit after the new entry: the
    // entry count, the names text with a comma unless this is the first name, and the values with
    // one type byte.
    const std::size_t Quoted = QuotedLength(Stored);
    if (FEntries.size() + 1 > MaxPackedNumber ||
        FNamesTextLength + (FEntries.empty() ? 0 : 1) + Quoted > MaxPackedNumber ||
        FValues.size() + 1 + Size > MaxPackedNumber)
        throw Exception(SPackedNumberTooLarge);
    return Quoted;
}

void TPropertyStreamTable::AddEntry(std::string_view Name, TPropertyItemType Type,
                                    const void* Value, std::size_t Size)
{
    // Wide strings count as known so that Load accepts them, but new entries cannot have that
    // type.
    if (!KnownType(Type) || Type == pitWideString)
        throw EPropertyStreamError(SPropertyStreamUnknownData);
    std::string Buffer;
    const std::string_view Stored = StoredName(Name, Buffer);
    const std::size_t Quoted = CheckStoredEntry(Stored, Size);
    // Offset is the place of the type byte; the value itself starts one byte later.
    const TEntry Entry{static_cast<std::uint32_t>(FNames.size()),
                       static_cast<std::uint32_t>(Stored.size()),
                       static_cast<std::uint32_t>(FValues.size())};
    const std::size_t ValuesBefore = FValues.size();
    const std::size_t NamesBefore = FNames.size();
    // The containers grow one by one and an allocation may fail in between. Cutting them back to
    // the old sizes leaves no bytes in values or names that belong to no entry.
    try {
        FValues.push_back(Type);
        const auto* Bytes = static_cast<const std::uint8_t*>(Value);
        FValues.insert(FValues.end(), Bytes, Bytes + Size);
        FNames += Stored;
        FEntries.push_back(Entry);
    } catch (...) {
        FValues.resize(ValuesBefore);
        FNames.resize(NamesBefore);
        if (FEntries.size() > 0 && FEntries.back().Offset == Entry.Offset &&
            FEntries.back().NameStart == Entry.NameStart)
            FEntries.pop_back();
        throw;
    }
    FNamesTextLength += (FEntries.size() > 1 ? 1 : 0) + Quoted;
    // The hash index needs no such mark: CatchUpIndex sees from FIndexed what is still to be
    // entered.
    FOrderValid = false;
}

bool TPropertyStreamTable::Exists(std::string_view Name) const
{
    if (FEntries.empty() || Name.empty())
        return false;
    CatchUpIndex();
    std::string Buffer;
    const std::string_view Stored = StoredName(Name, Buffer);
    return FIndex[FindSlot(Stored, HashName(Stored))].Entry != 0;
}

bool TPropertyStreamTable::FindEntry(std::string_view Name, TPropertyItemType Type,
                                     TPropertyItemType& FoundType)
{
    if (FEntries.empty() || Name.empty())
        return false;
    CatchUpIndex();
    std::string Buffer;
    const std::string_view Stored = StoredName(Name, Buffer);
    // Entries stand in the order written, and readers mostly follow it: the
    // entry after the one found last is tried first.
    std::uint32_t Found = FNextFound;
    // A repeated name must give its first entry: with A, B, A, asking for A after B meets the
    // third entry, whose FLater mark sends the search to the index and so to the first.
    if (Found >= FEntries.size() || FLater[Found] || EntryName(FEntries[Found]) != Stored) {
        const std::uint32_t Slot = FIndex[FindSlot(Stored, HashName(Stored))].Entry;
        if (Slot == 0)
            return false;
        Found = Slot - 1;
    }
    FNextFound = Found + 1;
    const TEntry& E = FEntries[Found];
    FoundType = static_cast<TPropertyItemType>(FValues[E.Offset]);
    FCursor = E.Offset + 1;
    // On a wrong type the result is false, but FoundType, the cursor and FNextFound are already
    // set to the entry found.
    return Type == pitUnknown || FoundType == Type;
}

bool TPropertyStreamTable::ReadValue(void* Value, std::size_t Size)
{
    const std::uint8_t* P = ReadSpan(Size);
    if (!P)
        return false;
    if (Size > 0)
        std::memcpy(Value, P, Size);
    return true;
}

const std::uint8_t* TPropertyStreamTable::ReadSpan(std::size_t N)
{
    // The cursor is tested first so that the subtraction cannot wrap below zero. The limit is the
    // end of the values as a whole, so N has to come from the entry's type or packed length. On
    // failure the cursor stays.
    if (FCursor > FValues.size() || FValues.size() - FCursor < N)
        return nullptr;
    const std::uint8_t* P = FValues.data() + FCursor;
    FCursor += N;
    return P;
}

bool TPropertyStreamTable::ReadPacked(std::uint32_t& Value)
{
    if (FCursor > FValues.size())
        return false;
    const std::uint8_t* P = FValues.data() + FCursor;
    if (!DecodePackedNumber(P, FValues.data() + FValues.size(), Value))
        return false;
    // P is a copy, so a failed decode leaves the cursor where it was.
    FCursor = static_cast<std::size_t>(P - FValues.data());
    return true;
}

const std::vector<std::uint32_t, TLargeAllocator<std::uint32_t>>& TPropertyStreamTable::Order()
{
    if (FOrderValid)
        return FOrder;
    // Names are mostly told apart within a few bytes after the prefix they
    // all share: those bytes, as ranks, make a key that settles most
    // comparisons without looking at the names again.
    const auto& Ranks = Cp1251Ranks();
    const auto& SortBytes = Cp1251SortBytes();
    const char* Names = FNames.data();
    const auto NameOf = [&](std::uint32_t I) {
        return std::string_view(Names + FEntries[I].NameStart, FEntries[I].NameLength);
    };
    std::size_t Shared = FEntries.empty() ? 0 : FEntries[0].NameLength;
    // Comparing with the first name alone is enough, since Shared can only shrink: Form.Left and
    // Form.Top share 5 bytes.
    for (std::uint32_t I = 1; I < FEntries.size() && Shared > 0; ++I) {
        const std::string_view A = NameOf(0), B = NameOf(I);
        std::size_t K = 0;
        const std::size_t N = std::min({Shared, A.size(), B.size()});
        while (K < N && A[K] == B[K])
            ++K;
        Shared = K;
    }
    TKeyedList Keyed(FEntries.size());
    for (std::uint32_t I = 0; I < Keyed.size(); ++I) {
        const std::string_view Name = NameOf(I);
        std::uint64_t Key = 0;
        // The first byte after the prefix lands highest, so comparing keys as numbers compares
        // names from left to right: for Form.Left and Form.Top 0x4C is below 0x54. Past the end of
        // a name the lowest place, 0, is filled in, which puts Form before Form.Top.
        for (std::size_t B = Shared; B < Shared + 8; ++B)
            Key =
                (Key << 8) | (B < Name.size() ? SortBytes[static_cast<unsigned char>(Name[B])] : 0);
        Keyed[I] = {Key, I};
    }
    const auto ByName = [&](const TKeyed& A, const TKeyed& B) {
        // Equal keys vouch for just eight bytes after the prefix, so longer names need the full
        // comparison.
        return A.Key != B.Key ? A.Key < B.Key : Cp1251Less(Ranks, NameOf(A.Entry), NameOf(B.Entry));
    };
    // Both ways give the same order, in which entries of equal name stay as written.
    if (Keyed.size() < 256) {
        std::stable_sort(Keyed.begin(), Keyed.end(), ByName);
    } else {
        // A stable radix sort by key, then each run of equal keys by name
        // (the runs are still in the order written).
        RadixSort(Keyed);
        for (auto First = Keyed.begin(); First != Keyed.end();) {
            auto Last = std::find_if(First, Keyed.end(),
                                     [&](const TKeyed& K) { return K.Key != First->Key; });
            if (Last - First > 1)
                std::stable_sort(First, Last, ByName);
            First = Last;
        }
    }
    FOrder.resize(Keyed.size());
    for (std::size_t I = 0; I < Keyed.size(); ++I)
        FOrder[I] = Keyed[I].Entry;
    FOrderValid = true;
    return FOrder;
}

bool TPropertyStreamTable::GetItem(int Index, TPropertyItemType& ItemType, std::string& Name)
{
    if (Index < 0 || Index >= Count())
        return false;
    // Index counts in name order, not in the order written.
    const TEntry& E = FEntries[Order()[static_cast<std::size_t>(Index)]];
    ItemType = static_cast<TPropertyItemType>(FValues[E.Offset]);
    Name = Cp1251ToUtf8(EntryName(E));
    return true;
}

TLargeString TPropertyStreamTable::CommaText()
{
    // Two quotes rather than nothing: Load takes a text length of 0 as the end of the data and
    // would leave the offset width and the values size unread.
    if (FEntries.empty())
        return "\"\"";
    TLargeString Text;
    Text.reserve(FNamesTextLength);
    bool First = true;
    for (std::uint32_t I : Order()) {
        if (!First)
            Text += ',';
        First = false;
        const std::string_view Name = EntryName(FEntries[I]);
        if (!NeedsQuotes(Name)) {
            Text += Name;
            continue;
        }
        Text += '"';
        for (char C : Name) {
            if (C == '"')
                Text += '"';
            Text += C;
        }
        Text += '"';
    }
    return Text;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>>
TPropertyStreamTable::SplitCommaText(std::string_view Text)
{
    // The runtime's comma-text rules: blanks around tokens are skipped, an
    // unquoted token ends at a comma or blank, a quoted one at its closing
    // quote (doubled quotes are one; an unclosed quote takes the rest), and
    // a comma at the very end adds an empty name.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Names;
    const auto Blank = [](char C) { return C != '\0' && static_cast<unsigned char>(C) <= ' '; };
    std::size_t P = 0;
    const std::size_t End = Text.size();
    while (P < End && Blank(Text[P]))
        ++P;
    while (P < End) {
        // Names go into FNames without quotes or separators and are returned as start and length:
        // with FNames empty, a,"b c", gives (0,1), (1,3) and the empty name (4,0).
        const std::size_t Start = FNames.size();
        if (Text[P] == '"') {
            ++P;
            while (P < End) {
                if (Text[P] == '"') {
                    if (P + 1 < End && Text[P + 1] == '"') {
                        FNames += '"';
                        P += 2;
                        continue;
                    }
                    ++P;
                    break;
                }
                FNames += Text[P++];
            }
        } else {
            const std::size_t From = P;
            while (P<End&& static_cast<unsigned char>(Text[P])> ' ' && Text[P] != ',')
                ++P;
            FNames.append(Text.data() + From, P - From);
        }
        Names.emplace_back(static_cast<std::uint32_t>(Start),
                           static_cast<std::uint32_t>(FNames.size() - Start));
        while (P < End && Blank(Text[P]))
            ++P;
        if (P < End && Text[P] == ',') {
            ++P;
            if (P == End)
                Names.emplace_back(static_cast<std::uint32_t>(FNames.size()), 0);
            while (P < End && Blank(Text[P]))
                ++P;
        } else if (P < End && Text[P] != '"' && !(static_cast<unsigned char>(Text[P]) > ' ')) {
            ++P; // a NUL outside quotes: skip it rather than loop on it
        }
    }
    return Names;
}

void TPropertyStreamTable::Save(TStream& Stream)
{
    // The parts go to the stream one after the other rather than being
    // gathered first: the names and offsets of a large directory are tens of
    // megabytes.
    const TLargeString Names = CommaText();
    std::vector<std::uint8_t> Head;
    AppendPackedNumber(Head, static_cast<std::uint32_t>(FEntries.size()));
    AppendPackedNumber(Head, static_cast<std::uint32_t>(Names.size()));
    std::uint32_t MaxOffset = 0;
    for (const TEntry& E : FEntries)
        MaxOffset = std::max(MaxOffset, E.Offset);
    // One width serves the whole list, picked by the largest offset: 300 needs 2 bytes, written
    // low byte first as 0x2C 0x01.
    const std::uint8_t Width = MaxOffset < 256 ? 1 : MaxOffset < 65536 ? 2 : 4;
    std::vector<std::uint8_t, TLargeAllocator<std::uint8_t>> Offsets;
    Offsets.reserve(1 + FEntries.size() * Width);
    Offsets.push_back(Width);
    // Must be the order CommaText used: the n-th offset belongs to the n-th name.
    for (std::uint32_t I : Order()) {
        const std::uint32_t Offset = FEntries[I].Offset;
        for (int B = 0; B < Width; ++B)
            Offsets.push_back(static_cast<std::uint8_t>(Offset >> (8 * B)));
    }
    std::vector<std::uint8_t> ValuesSize;
    AppendPackedNumber(ValuesSize, static_cast<std::uint32_t>(FValues.size()));
    // Writing starts after the last packed number is made, so a number too large raises before a
    // byte has gone out.
    Stream.WriteBuffer(Head.data(), static_cast<std::int64_t>(Head.size()));
    Stream.WriteBuffer(Names.data(), static_cast<std::int64_t>(Names.size()));
    Stream.WriteBuffer(Offsets.data(), static_cast<std::int64_t>(Offsets.size()));
    Stream.WriteBuffer(ValuesSize.data(), static_cast<std::int64_t>(ValuesSize.size()));
    Stream.WriteBuffer(FValues.data(), static_cast<std::int64_t>(FValues.size()));
}

void TPropertyStreamTable::Load(TStream& Stream)
{
    FEntries.clear();
    FNames.clear();
    FValues.clear();
    FIndex.clear();
    FIndexed = 0;
    FLater.clear();
    FNextFound = 0;
    FOrder.clear();
    FNamesTextLength = 0;
    FCursor = 0;

    const std::uint32_t N = ReadPackedNumber(Stream);
    const std::uint32_t L = ReadPackedNumber(Stream);
    if (L == 0) {
        if (N != 0)
            Damaged();
        FOrderValid = true;
        return;
    }
    // The length is held against what the stream still has before memory is taken for it, so a
    // damaged one cannot cause a huge allocation.
    if (L > Remaining(Stream))
        Damaged();
    TLargeString Text(L, '\0');
    ReadExact(Stream, Text.data(), L);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Names;
    FNames.reserve(L);
    if (N > 0) {
        Names = SplitCommaText(Text);
        if (Names.size() != N)
            Damaged();
    }
    std::uint8_t Width = 0;
    ReadExact(Stream, &Width, 1);
    if (Width != 1 && Width != 2 && Width != 4)
        Damaged();
    if (static_cast<std::int64_t>(N) * Width > Remaining(Stream))
        Damaged();
    std::vector<std::uint8_t, TLargeAllocator<std::uint8_t>> Offsets(static_cast<std::size_t>(N) *
                                                                     Width);
    ReadExact(Stream, Offsets.data(), static_cast<std::int64_t>(Offsets.size()));
    const std::uint32_t V = ReadPackedNumber(Stream);
    if (V > Remaining(Stream))
        Damaged();
    FValues.resize(V);
    ReadExact(Stream, FValues.data(), V);

    FEntries.reserve(N);
    for (std::uint32_t I = 0; I < N; ++I) {
        std::uint32_t Offset = 0;
        for (int B = 0; B < Width; ++B)
            Offset |= static_cast<std::uint32_t>(Offsets[I * Width + B]) << (8 * B);
        // An offset must point at a type byte inside the values; testing the range first keeps the
        // look at FValues within bounds, also when V is 0.
        if (Offset >= V || !KnownType(FValues[Offset]))
            Damaged();
        FEntries.push_back({Names[I].first, Names[I].second, Offset});
    }
    // Stored in name order; kept in the order written (that of the values),
    // which readers mostly follow.
    TKeyedList Keyed(N);
    for (std::uint32_t I = 0; I < N; ++I)
        Keyed[I] = {FEntries[I].Offset, I};
    RadixSort(Keyed);
    std::vector<TEntry, TLargeAllocator<TEntry>> Written(N);
    FOrder.resize(N);
    // FOrder becomes the way back to name order, with no new sort. For stored names A, B at
    // offsets 5, 0 the entries become B, A and FOrder 1, 0, which reads A, B again.
    for (std::uint32_t I = 0; I < N; ++I) {
        Written[I] = FEntries[Keyed[I].Entry];
        FOrder[Keyed[I].Entry] = I;
    }
    FEntries.swap(Written);
    FOrderValid = true;
    // Sized so that CatchUpIndex need not grow it: 100 entries ask for 202 slots and get 256.
    Rehash(std::max<std::size_t>(16, std::bit_ceil(static_cast<std::size_t>(N) * 2 + 2)));
}

} // namespace ovl
