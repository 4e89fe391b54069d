#include "base/streams/PropertyStreamTable.h"

#include "base/streams/PropertyStreamText.h"
#include "base/streams/PropertyStreamValues.h"
#include "base/streams/UnknownStreamData.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Cp1251.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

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

/// Per type code: this format stores it.
const std::array<bool, 256>& KnownTypes()
{
    static const std::array<bool, 256> Known = [] {
        std::array<bool, 256> K{};
        for (int C = 0; C < 256; ++C) {
            const auto Type = static_cast<std::uint8_t>(C);
            K[C] = FixedSize(Type) >= 0 || Type == pitString || Type == pitImage ||
                   Type == pitWideString;
        }
        return K;
    }();
    return Known;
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

/// A value to sort and the entry it belongs to; packed, so that the million
/// of a large directory take a quarter less memory to fill and to move.
template <class TKey> struct [[gnu::packed]] TKeyedBy {
    TKey Key;
    std::uint32_t Entry;
};
template <class TKey>
using TKeyedListBy = std::vector<TKeyedBy<TKey>, TLargeBufferAllocator<TKeyedBy<TKey>>>;
using TKeyed = TKeyedBy<std::uint64_t>;
using TKeyedList = TKeyedListBy<std::uint64_t>;

/// Sorts by the keys, equal keys kept in their order (a radix sort). Large
/// lists go by 16-bit digits: half the passes over the data. Varying has the
/// bits in which some keys differ: a digit without any is neither counted
/// nor moved.
template <class TKey> void RadixSort(TKeyedListBy<TKey>& Keyed, TKey Varying)
{
    const int Bits = Keyed.size() >= (std::size_t{1} << 16) ? 16 : 8;
    const std::size_t Digits = std::size_t{1} << Bits;
    const TKey Mask = static_cast<TKey>(Digits - 1);
    int Shifts[sizeof(TKey) * 8 / 8];
    int Passes = 0;
    for (int Shift = 0; Shift < static_cast<int>(sizeof(TKey)) * 8; Shift += Bits)
        if ((Varying >> Shift) & Mask)
            Shifts[Passes++] = Shift;
    // Every digit's counts in one pass over the keys.
    std::vector<std::uint32_t> Starts(static_cast<std::size_t>(Passes) * (Digits + 1));
    for (const auto& K : Keyed) {
        const TKey Key = K.Key;
        for (int D = 0; D < Passes; ++D)
            ++Starts[static_cast<std::size_t>(D) * (Digits + 1) + ((Key >> Shifts[D]) & Mask) + 1];
    }
    TKeyedListBy<TKey> Scratch;
    for (int D = 0; D < Passes; ++D) {
        std::uint32_t* Start = Starts.data() + static_cast<std::size_t>(D) * (Digits + 1);
        for (std::size_t B = 1; B <= Digits; ++B)
            Start[B] += Start[B - 1];
        Scratch.resize(Keyed.size());
        const int Shift = Shifts[D];
        for (const auto& K : Keyed)
            Scratch[Start[(K.Key >> Shift) & Mask]++] = K;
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

static_assert(std::endian::native == std::endian::little);

/// Number of leading bytes A and B share.
std::size_t CommonPrefix(std::string_view A, std::string_view B)
{
    const std::size_t N = std::min(A.size(), B.size());
    const auto Word = [](const char* P) {
        std::uint64_t W;
        std::memcpy(&W, P, 8);
        return W;
    };
    const auto FirstDiffering = [](std::uint64_t X) {
        return static_cast<std::size_t>(std::countr_zero(X)) / 8;
    };
    if (N < 8) {
        std::size_t I = 0;
        while (I < N && A[I] == B[I])
            ++I;
        return I;
    }
    std::size_t I = 0;
    for (; I + 8 <= N; I += 8)
        if (const std::uint64_t X = Word(A.data() + I) ^ Word(B.data() + I))
            return I + FirstDiffering(X);
    // The last bytes as one word overlapping the ones compared.
    const std::uint64_t X = Word(A.data() + N - 8) ^ Word(B.data() + N - 8);
    return X ? N - 8 + FirstDiffering(X) : N;
}

/// True when Name is plain ASCII and the same bytes as the stored name
/// (which then needs no conversion to compare).
bool SameASCIIName(std::string_view Stored, std::string_view Name)
{
    const std::size_t N = Name.size();
    if (Stored.size() != N)
        return false;
    std::uint64_t Differ = 0, High = 0;
    if (N >= 8) {
        const auto Compare = [&](std::size_t At) {
            std::uint64_t A, B;
            std::memcpy(&A, Stored.data() + At, 8);
            std::memcpy(&B, Name.data() + At, 8);
            Differ |= A ^ B;
            High |= B;
        };
        for (std::size_t I = 0; I + 8 < N; I += 8)
            Compare(I);
        // The last bytes as one word overlapping the ones compared.
        Compare(N - 8);
    } else {
        for (std::size_t I = 0; I < N; ++I) {
            Differ |= static_cast<unsigned char>(Stored[I] ^ Name[I]);
            High |= static_cast<unsigned char>(Name[I]);
        }
    }
    return Differ == 0 && (High & 0x8080808080808080ull) == 0;
}

/// Where the unquoted token from P on ends: at the first blank, control
/// character or comma (Stops tells them), or at End. Eight bytes at a time.
std::size_t TokenEnd(const char* Text, std::size_t P, std::size_t End,
                     const std::array<bool, 256>& Stops)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;
    for (; P + 8 <= End; P += 8) {
        std::uint64_t W;
        std::memcpy(&W, Text + P, 8);
        // Bytes below 0x21 (high bit clear), and commas; the lowest mark
        // found is exact.
        const std::uint64_t Low = (W - 0x21 * Ones) & ~W & Highs;
        const std::uint64_t C = W ^ (',' * Ones);
        const std::uint64_t Comma = (C - Ones) & ~C & Highs;
        if (const std::uint64_t Marks = Low | Comma)
            return P + static_cast<std::size_t>(std::countr_zero(Marks)) / 8;
    }
    while (P < End && !Stops[static_cast<unsigned char>(Text[P])])
        ++P;
    return P;
}

std::uint32_t HashName(std::string_view Name)
{
    std::uint64_t H = 1469598103934665603ull; // FNV-1a
    for (char C : Name) {
        H ^= static_cast<unsigned char>(C);
        H *= 1099511628211ull;
    }
    return static_cast<std::uint32_t>(H ^ (H >> 32));
}

bool NeedsQuotes(std::string_view Name)
{
    // Eight bytes at a time: any byte below 0x21, a quote or a comma (the
    // tests have no false marks when only asked whether there is one).
    constexpr std::uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;
    const auto Zero = [](std::uint64_t W) { return (W - Ones) & ~W & Highs; };
    const auto Marked = [&](std::size_t At) {
        std::uint64_t W;
        std::memcpy(&W, Name.data() + At, 8);
        return (((W - 0x21 * Ones) & ~W & Highs) | Zero(W ^ (',' * Ones)) |
                Zero(W ^ ('"' * Ones))) != 0;
    };
    const std::size_t N = Name.size();
    if (N < 8) {
        for (char C : Name)
            if (static_cast<unsigned char>(C) <= ' ' || C == '"' || C == ',')
                return true;
        return false;
    }
    for (std::size_t I = 0; I + 8 <= N; I += 8)
        if (Marked(I))
            return true;
    // The last bytes as one word overlapping the ones looked at.
    return Marked(N - 8);
}

/// Copies N bytes (up to 16) in at most two moves that may overlap: names
/// and values are mostly a few bytes, for which a library call costs more
/// than the copy.
inline void CopyShort(void* To, const void* From, std::size_t N)
{
    auto* T = static_cast<char*>(To);
    const auto* F = static_cast<const char*>(From);
    if (N >= 8) {
        std::uint64_t Head, Tail;
        std::memcpy(&Head, F, 8);
        std::memcpy(&Tail, F + N - 8, 8);
        std::memcpy(T, &Head, 8);
        std::memcpy(T + N - 8, &Tail, 8);
    } else if (N >= 4) {
        std::uint32_t Head, Tail;
        std::memcpy(&Head, F, 4);
        std::memcpy(&Tail, F + N - 4, 4);
        std::memcpy(T, &Head, 4);
        std::memcpy(T + N - 4, &Tail, 4);
    } else {
        for (std::size_t I = 0; I < N; ++I)
            T[I] = F[I];
    }
}

/// Copies Size bytes, short ones without a library call.
inline void CopyBytes(void* To, const void* From, std::size_t Size)
{
    if (Size <= 16)
        CopyShort(To, From, Size);
    else
        std::memcpy(To, From, Size);
}

/// Hands small pieces to a stream in large writes.
class TChunkedWriter {
public:
    /// A buffer for about Expected bytes, at most Capacity: a directory of a
    /// few items, of which a stream may hold tens of thousands, takes a few
    /// bytes rather than the whole buffer.
    TChunkedWriter(TStream& Stream, std::size_t Expected)
        : FStream(Stream), FCapacity(std::min(Expected, MaxCapacity)), FBuffer(new char[FCapacity])
    {
    }
    void Put(char C)
    {
        if (FLength == FCapacity)
            Flush();
        FBuffer[FLength++] = C;
    }
    void Put(const void* Data, std::size_t Size)
    {
        if (Size <= 16 && FCapacity - FLength >= Size) {
            CopyShort(FBuffer.get() + FLength, Data, Size);
            FLength += Size;
            return;
        }
        if (Size == 0)
            return;
        if (FCapacity - FLength < Size) {
            Flush();
            if (Size > FCapacity) {
                FStream.WriteBuffer(Data, static_cast<std::int64_t>(Size));
                return;
            }
        }
        std::memcpy(FBuffer.get() + FLength, Data, Size);
        FLength += Size;
    }
    /// Writes what is buffered.
    void Flush()
    {
        if (FLength > 0)
            FStream.WriteBuffer(FBuffer.get(), static_cast<std::int64_t>(FLength));
        FLength = 0;
    }

private:
    static constexpr std::size_t MaxCapacity = 64 * 1024;
    TStream& FStream;
    std::size_t FCapacity;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FLength = 0;
};

/// Per entry: the number of offsets below its own, set in Marks (a bitmap
/// of the offsets, each one once).
template <class TEntryOf>
[[gnu::always_inline]] inline void RankByMarks(const TEntryOf* Stored, std::size_t N,
                                               const std::vector<std::uint64_t>& Marks,
                                               std::uint32_t* Places)
{
    std::vector<std::uint32_t> Before(Marks.size());
    std::uint32_t Sum = 0;
    for (std::size_t W = 0; W < Marks.size(); ++W) {
        Before[W] = Sum;
        Sum += static_cast<std::uint32_t>(__builtin_popcountll(Marks[W]));
    }
    for (std::size_t I = 0; I < N; ++I) {
        const std::uint32_t Offset = Stored[I].Offset;
        const std::uint64_t Below = (std::uint64_t{1} << (Offset & 63)) - 1;
        Places[I] = Before[Offset >> 6] +
                    static_cast<std::uint32_t>(__builtin_popcountll(Marks[Offset >> 6] & Below));
    }
}

// The same with the processor's bit count where it has one (a library call
// per count otherwise, a tenth of a large table's load).
template <class TEntryOf>
[[gnu::target("popcnt")]] void RankByMarksPopcnt(const TEntryOf* Stored, std::size_t N,
                                                 const std::vector<std::uint64_t>& Marks,
                                                 std::uint32_t* Places)
{
    RankByMarks(Stored, N, Marks, Places);
}

template <class TEntryOf>
void RankByMarksPlain(const TEntryOf* Stored, std::size_t N,
                      const std::vector<std::uint64_t>& Marks, std::uint32_t* Places)
{
    RankByMarks(Stored, N, Marks, Places);
}

void ReadExact(TStream& Stream, void* Buffer, std::int64_t Count)
{
    if (Count > 0 && Stream.Read(Buffer, Count) != Count)
        ThrowUnknownStreamData();
}

/// Bytes the stream still holds after its position.
std::int64_t Remaining(TStream& Stream)
{
    return Stream.Size() - Stream.Position();
}

} // namespace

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
        if (N == 4)
            ThrowUnknownStreamData();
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
    return KnownTypes()[Code];
}

std::size_t TPropertyStreamTable::QuotedLength(std::string_view Name)
{
    if (!NeedsQuotes(Name))
        return Name.size();
    return Name.size() + 2 + static_cast<std::size_t>(std::count(Name.begin(), Name.end(), '"'));
}

std::size_t TPropertyStreamTable::FindSlot(std::string_view Name, std::uint32_t Hash) const
{
    const std::size_t Mask = FIndex.size() - 1;
    std::size_t Slot = Hash & Mask;
    while (FIndex[Slot].Entry != 0 &&
           (FIndex[Slot].Hash != Hash || EntryName(FEntries[FIndex[Slot].Entry - 1]) != Name))
        Slot = (Slot + 1) & Mask;
    return Slot;
}

void TPropertyStreamTable::CatchUpIndex() const
{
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
    if (!KnownType(Type) || Type == pitWideString)
        throw EPropertyStreamError(SPropertyStreamUnknownData);
    std::string Buffer;
    const std::string_view Stored = StoredName(Name, Buffer);
    const std::size_t Quoted = CheckStoredEntry(Stored, Size);
    const TEntry Entry{static_cast<std::uint32_t>(FNames.size()),
                       static_cast<std::uint32_t>(Stored.size()),
                       static_cast<std::uint32_t>(FValues.size())};
    // Room first, then the bytes: only making room can fail.
    const std::size_t ValuesBefore = FValues.size();
    const std::size_t NamesBefore = FNames.size();
    try {
        FValues.resize(ValuesBefore + 1 + Size);
        FNames.resize(NamesBefore + Stored.size());
        FEntries.push_back(Entry);
    } catch (...) {
        FValues.shrink(ValuesBefore);
        FNames.shrink(NamesBefore);
        throw;
    }
    std::uint8_t* Values = FValues.data() + ValuesBefore;
    Values[0] = static_cast<std::uint8_t>(Type);
    if (Size > 0)
        CopyBytes(Values + 1, Value, Size);
    CopyBytes(FNames.data() + NamesBefore, Stored.data(), Stored.size());
    FNamesTextLength += (FEntries.size() > 1 ? 1 : 0) + Quoted;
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
    // Entries stand in the order written, and readers mostly follow it: the
    // entry after the one found last is tried first, which needs the index
    // only when it is the wrong one (or a later entry of its name).
    const std::uint32_t Next = FNextFound;
    const bool InOrder = Next < FLater.size() && !FLater[Next];
    if (InOrder && SameASCIIName(EntryName(FEntries[Next]), Name))
        return Take(Next, Type, FoundType);
    std::string Buffer;
    const std::string_view Stored = StoredName(Name, Buffer);
    if (InOrder && EntryName(FEntries[Next]) == Stored)
        return Take(Next, Type, FoundType);
    CatchUpIndex();
    const std::uint32_t Slot = FIndex[FindSlot(Stored, HashName(Stored))].Entry;
    return Slot != 0 && Take(Slot - 1, Type, FoundType);
}

bool TPropertyStreamTable::Take(std::uint32_t Found, TPropertyItemType Type,
                                TPropertyItemType& FoundType)
{
    FNextFound = Found + 1;
    const TEntry& E = FEntries[Found];
    FoundType = static_cast<TPropertyItemType>(FValues[E.Offset]);
    FCursor = E.Offset + 1;
    return Type == pitUnknown || FoundType == Type;
}

bool TPropertyStreamTable::ReadPacked(std::uint32_t& Value)
{
    if (FCursor > FValues.size())
        return false;
    const std::uint8_t* P = FValues.data() + FCursor;
    if (!DecodePackedNumber(P, FValues.data() + FValues.size(), Value))
        return false;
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
    // The eight bytes from Name[At] on, zeros after the name's end. Names
    // lie end to end: all but the last few can be read a word at once.
    const char* const NamesEnd = Names + FNames.size();
    const auto WordAt = [NamesEnd](std::string_view Name, std::size_t At) {
        const std::size_t Length = Name.size() - At;
        std::uint64_t Word = 0;
        if (NamesEnd - (Name.data() + At) >= 8) {
            std::memcpy(&Word, Name.data() + At, 8);
            if (Length < 8)
                Word &= (std::uint64_t{1} << (8 * Length)) - 1;
        } else {
            std::memcpy(&Word, Name.data() + At, std::min<std::size_t>(8, Length));
        }
        return Word;
    };
    std::size_t Shared = FEntries.empty() ? 0 : FEntries[0].NameLength;
    for (std::uint32_t I = 1; I < FEntries.size() && Shared > 0; ++I) {
        const std::string_view First = NameOf(0), Name = NameOf(I);
        std::size_t Common;
        if (Shared <= 8) {
            // Bytes past Name's end read as zeros, which a name's own byte
            // may be too: the length bounds the prefix as well.
            const std::uint64_t Differ = WordAt(First, 0) ^ WordAt(Name, 0);
            Common = Differ ? static_cast<std::size_t>(std::countr_zero(Differ)) / 8 : 8;
            Common = std::min(Common, Name.size());
        } else {
            Common = CommonPrefix(First.substr(0, Shared), Name);
        }
        Shared = std::min(Shared, Common);
    }
    TKeyedList Keyed(FEntries.size());
    // The bits in which some keys differ.
    std::uint64_t Varying = 0, FirstKey = 0;
    for (std::uint32_t I = 0; I < Keyed.size(); ++I) {
        const std::string_view Name = NameOf(I);
        // ASCII bytes rank as themselves: up to eight of them make the key
        // as they stand, zeros after the name's end.
        std::uint64_t Key = WordAt(Name, Shared);
        if ((Key & 0x8080808080808080ull) == 0) {
            Key = __builtin_bswap64(Key);
        } else {
            Key = 0;
            for (std::size_t B = Shared; B < Shared + 8; ++B)
                Key = (Key << 8) |
                      (B < Name.size() ? SortBytes[static_cast<unsigned char>(Name[B])] : 0);
        }
        if (I == 0)
            FirstKey = Key;
        Varying |= Key ^ FirstKey;
        Keyed[I] = {Key, I};
    }
    const auto ByName = [&](const TKeyed& A, const TKeyed& B) {
        return A.Key != B.Key ? A.Key < B.Key : Cp1251Less(Ranks, NameOf(A.Entry), NameOf(B.Entry));
    };
    if (Keyed.size() < 256) {
        std::stable_sort(Keyed.begin(), Keyed.end(), ByName);
    } else {
        // A stable radix sort by key, then each run of equal keys by name
        // (the runs are still in the order written).
        RadixSort(Keyed, Varying);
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
    const TEntry& E = FEntries[Order()[static_cast<std::size_t>(Index)]];
    ItemType = static_cast<TPropertyItemType>(FValues[E.Offset]);
    Name = Cp1251ToUtf8(EntryName(E));
    return true;
}

void TPropertyStreamTable::SplitCommaText()
{
    // The runtime's comma-text rules: blanks around tokens are skipped, an
    // unquoted token ends at a comma or blank, a quoted one at its closing
    // quote (doubled quotes are one; an unclosed quote takes the rest), and
    // a comma at the very end adds an empty name. Names stay where they
    // stand in the text; only those with doubled quotes are copied, after
    // it.
    static const std::array<bool, 256> EndsToken = [] {
        std::array<bool, 256> E{};
        for (int C = 0; C <= ' '; ++C)
            E[C] = true;
        E[','] = true;
        return E;
    }();
    const auto Blank = [](char C) { return C != '\0' && static_cast<unsigned char>(C) <= ' '; };
    const char* const Text = FNames.data();
    const std::size_t End = FNames.size();
    std::vector<std::pair<std::size_t, std::string>> Unquoted;
    const auto Add = [this](std::size_t Start, std::size_t Length) {
        FEntries.push_back(
            {static_cast<std::uint32_t>(Start), static_cast<std::uint32_t>(Length), 0});
    };
    std::size_t P = 0;
    while (P < End && Blank(Text[P]))
        ++P;
    while (P < End) {
        if (Text[P] == '"') {
            const std::size_t Start = ++P;
            const void* Quote = std::memchr(Text + P, '"', End - P);
            P = Quote ? static_cast<std::size_t>(static_cast<const char*>(Quote) - Text) : End;
            if (P + 1 < End && Text[P + 1] == '"') {
                // Doubled quotes: the name is built apart.
                std::string Name(Text + Start, P - Start);
                while (P < End) {
                    if (Text[P] == '"') {
                        if (P + 1 < End && Text[P + 1] == '"') {
                            Name += '"';
                            P += 2;
                            continue;
                        }
                        break;
                    }
                    Name += Text[P++];
                }
                Unquoted.emplace_back(FEntries.size(), std::move(Name));
                Add(0, 0);
            } else {
                Add(Start, P - Start);
            }
            if (P < End)
                ++P; // the closing quote
        } else {
            const std::size_t Start = P;
            P = TokenEnd(Text, P, End, EndsToken);
            Add(Start, P - Start);
        }
        while (P < End && Blank(Text[P]))
            ++P;
        if (P < End && Text[P] == ',') {
            ++P;
            if (P == End)
                Add(End, 0);
            while (P < End && Blank(Text[P]))
                ++P;
        } else if (P < End && Text[P] != '"' && !(static_cast<unsigned char>(Text[P]) > ' ')) {
            ++P; // a NUL outside quotes: skip it rather than loop on it
        }
    }
    for (auto& [Entry, Name] : Unquoted) {
        FEntries[Entry].NameStart = static_cast<std::uint32_t>(FNames.size());
        FEntries[Entry].NameLength = static_cast<std::uint32_t>(Name.size());
        FNames.append(Name.data(), Name.size());
    }
}

void TPropertyStreamTable::Save(TStream& Stream)
{
    // The parts go to the stream through one small buffer rather than being
    // gathered first: the names and offsets of a large directory are tens of
    // megabytes.
    const auto& Sorted = Order();
    // Two packed counts, the names, the offset width and offsets, the values.
    TChunkedWriter Out(Stream, 2 * 5 + std::max<std::size_t>(FNamesTextLength, 2) + 1 +
                                   4 * FEntries.size() + FValues.size());
    std::vector<std::uint8_t> Numbers;
    AppendPackedNumber(Numbers, static_cast<std::uint32_t>(FEntries.size()));
    AppendPackedNumber(Numbers,
                       static_cast<std::uint32_t>(FEntries.empty() ? 2 : FNamesTextLength));
    Out.Put(Numbers.data(), Numbers.size());
    if (FEntries.empty())
        Out.Put("\"\"", 2);
    // Quoting lengthens a name: a text as long as the bare names and their
    // commas has none to quote.
    const bool AnyQuoted =
        !FEntries.empty() && FNamesTextLength != FNames.size() + FEntries.size() - 1;
    bool First = true;
    for (std::uint32_t I : Sorted) {
        if (!First)
            Out.Put(',');
        First = false;
        const std::string_view Name = EntryName(FEntries[I]);
        if (!AnyQuoted || !NeedsQuotes(Name)) {
            Out.Put(Name.data(), Name.size());
            continue;
        }
        Out.Put('"');
        for (char C : Name) {
            if (C == '"')
                Out.Put('"');
            Out.Put(C);
        }
        Out.Put('"');
    }
    std::uint32_t MaxOffset = 0;
    for (const TEntry& E : FEntries)
        MaxOffset = std::max(MaxOffset, E.Offset);
    const std::uint8_t Width = MaxOffset < 256 ? 1 : MaxOffset < 65536 ? 2 : 4;
    Out.Put(static_cast<char>(Width));
    for (std::uint32_t I : Sorted) {
        const std::uint32_t Offset = FEntries[I].Offset;
        char Bytes[4];
        std::memcpy(Bytes, &Offset, 4); // little-endian, as stored
        Out.Put(Bytes, Width);
    }
    Numbers.clear();
    AppendPackedNumber(Numbers, static_cast<std::uint32_t>(FValues.size()));
    Out.Put(Numbers.data(), Numbers.size());
    Out.Put(FValues.data(), FValues.size());
    Out.Flush();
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
            ThrowUnknownStreamData();
        FOrderValid = true;
        return;
    }
    if (L > Remaining(Stream))
        ThrowUnknownStreamData();
    FNames.resize(L);
    ReadExact(Stream, FNames.data(), L);
    if (N > 0) {
        // Every name takes a byte of the text or ends it: no more than L + 1.
        FEntries.reserve(std::min<std::size_t>(N, std::size_t{L} + 1));
        SplitCommaText();
        if (FEntries.size() != N)
            ThrowUnknownStreamData();
    }
    std::uint8_t Width = 0;
    ReadExact(Stream, &Width, 1);
    if (Width != 1 && Width != 2 && Width != 4)
        ThrowUnknownStreamData();
    if (static_cast<std::int64_t>(N) * Width > Remaining(Stream))
        ThrowUnknownStreamData();
    // The offsets go straight to their entries, through a small buffer; the
    // values follow them in the stream.
    std::vector<std::uint8_t> Offsets(std::min<std::size_t>(std::size_t{N} * Width, 64 * 1024));
    const std::size_t PerPiece = Offsets.size() / Width;
    for (std::uint32_t First = 0; First < N;) {
        const auto Count = static_cast<std::uint32_t>(std::min<std::size_t>(PerPiece, N - First));
        ReadExact(Stream, Offsets.data(), static_cast<std::int64_t>(Count) * Width);
        for (std::uint32_t K = 0; K < Count; ++K) {
            std::uint32_t Offset = 0;
            for (int B = 0; B < Width; ++B)
                Offset |= static_cast<std::uint32_t>(Offsets[K * Width + B]) << (8 * B);
            FEntries[First + K].Offset = Offset;
        }
        First += Count;
    }
    const std::uint32_t V = ReadPackedNumber(Stream);
    if (V > Remaining(Stream))
        ThrowUnknownStreamData();
    FValues.resize(V);
    ReadExact(Stream, FValues.data(), V);

    // Stored in name order; kept in the order written (that of the values),
    // which readers mostly follow.
    for (const TEntry& E : FEntries)
        if (E.Offset >= V)
            ThrowUnknownStreamData();
    FOrder = WrittenOrder(FEntries);
    FOrderValid = true;
    const auto& Known = KnownTypes();
    TLargeArray<TEntry> Written;
    Written.resize(N);
    for (std::uint32_t I = 0; I < N; ++I) {
        if (!Known[FValues[FEntries[I].Offset]])
            ThrowUnknownStreamData();
        Written[FOrder[I]] = FEntries[I];
    }
    FEntries.swap(Written);
    MarkLaterEntries(Written);
}

std::vector<std::uint32_t, TLargeAllocator<std::uint32_t>>
TPropertyStreamTable::WrittenOrder(const TLargeArray<TEntry>& Stored)
{
    const std::size_t N = Stored.size();
    std::uint32_t Largest = 0;
    for (const TEntry& E : Stored)
        Largest = std::max(Largest, E.Offset);
    // Sound data hold each offset once: an entry's place is the number of
    // offsets below its own, counted in a bitmap of the value block.
    {
        std::vector<std::uint64_t> Marks((std::size_t{Largest} >> 6) + 1);
        bool Distinct = true;
        for (const TEntry& E : Stored) {
            std::uint64_t& Word = Marks[E.Offset >> 6];
            const std::uint64_t Bit = std::uint64_t{1} << (E.Offset & 63);
            if (Word & Bit) {
                Distinct = false;
                break;
            }
            Word |= Bit;
        }
        if (Distinct) {
            std::vector<std::uint32_t, TLargeAllocator<std::uint32_t>> Places(N);
            if (__builtin_cpu_supports("popcnt"))
                RankByMarksPopcnt(Stored.data(), N, Marks, Places.data());
            else
                RankByMarksPlain(Stored.data(), N, Marks, Places.data());
            return Places;
        }
    }
    // Repeated offsets: a stable radix sort by offset in digits of 12 bits,
    // as many as the largest offset needs, counted in one pass.
    constexpr int DigitBits = 12;
    constexpr std::uint32_t Digits = 1u << DigitBits;
    const int Passes =
        std::max(1, (static_cast<int>(std::bit_width(Largest)) + DigitBits - 1) / DigitBits);
    std::vector<std::uint32_t> Starts(static_cast<std::size_t>(Passes) * Digits);
    for (const TEntry& E : Stored)
        for (int D = 0; D < Passes; ++D)
            ++Starts[D * Digits + ((E.Offset >> (D * DigitBits)) & (Digits - 1))];
    for (int D = 0; D < Passes; ++D) {
        std::uint32_t Sum = 0;
        for (std::uint32_t K = 0; K < Digits; ++K)
            Sum += std::exchange(Starts[D * Digits + K], Sum);
    }
    TKeyedListBy<std::uint32_t> Keyed(N), Scratch(N);
    for (std::uint32_t I = 0; I < N; ++I)
        Keyed[I] = {Stored[I].Offset, I};
    for (int D = 0; D < Passes; ++D) {
        std::uint32_t* Start = Starts.data() + D * Digits;
        for (const auto& K : Keyed)
            Scratch[Start[(K.Key >> (D * DigitBits)) & (Digits - 1)]++] = K;
        Keyed.swap(Scratch);
    }
    std::vector<std::uint32_t, TLargeAllocator<std::uint32_t>> Places(N);
    for (std::uint32_t I = 0; I < N; ++I)
        Places[Keyed[I].Entry] = I;
    return Places;
}

void TPropertyStreamTable::MarkLaterEntries(const TLargeArray<TEntry>& Stored)
{
    // Names stored in order put equal names side by side: each run keeps its
    // first entry written. Data stored out of order leave it to the index.
    const auto& Ranks = Cp1251Ranks();
    const std::size_t N = Stored.size();
    std::vector<bool> Later(N);
    const char* Names = FNames.data();
    for (std::size_t Run = 0; Run < N;) {
        const std::string_view Name(Names + Stored[Run].NameStart, Stored[Run].NameLength);
        std::size_t Next = Run + 1;
        std::uint32_t First = FOrder[Run];
        for (; Next < N; ++Next) {
            const std::string_view Other(Names + Stored[Next].NameStart, Stored[Next].NameLength);
            const std::size_t Common = CommonPrefix(Name, Other);
            if (Common == Name.size() && Common == Other.size()) {
                First = std::min(First, FOrder[Next]);
                continue;
            }
            // Out of order: the first byte that differs ranks lower, or
            // Other is a prefix of Name.
            if (Common == Other.size() ||
                (Common < Name.size() && Ranks[static_cast<unsigned char>(Other[Common])] <
                                             Ranks[static_cast<unsigned char>(Name[Common])]))
                return;
            break;
        }
        if (Next > Run + 1)
            for (std::size_t K = Run; K < Next; ++K)
                Later[FOrder[K]] = FOrder[K] != First;
        Run = Next;
    }
    FLater.swap(Later);
}

} // namespace ovl
