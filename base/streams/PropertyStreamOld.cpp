/*
 * Keeps a tree of named values in one stream as items laid end to end: a type byte, a name with
 * its length byte, then the value; a directory's value is a size, a count and its own items. FLD
 * is the open directory and FS its parents, each with a cache of names and offsets filled by a
 * scan on opening. Reads look a name up, which places the stream at the value, and take it from
 * there. Writes append at the end of the data, so directories are written one inside another, and
 * Close stores the sizes and counts.
 */
#include "base/streams/PropertyStreamOld.h"

#include "base/Progress.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamText.h"
#include "base/streams/PropertyStreamValues.h"
#include "base/streams/StreamPicture.h"
#include "base/streams/UnknownStreamData.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace ovl {

namespace {

constexpr const char* SPropertyStream2GiB =
    "Данные потока свойств старого формата не должны выходить за первые 2 ГБ потока";

/// Positions of the fixed head of the format.
constexpr std::int32_t TopSizeField = 16;
constexpr std::int32_t TopLocalRoot = 24;
// The top level's data start at 24 with the item of the root: 24 + 2 head bytes + 4 for "Root"
// gives 30, where its size and count stand.
constexpr std::int32_t RootDataPosition = 30;
// 30 plus the 4-byte size and the 4-byte count: the first item of the root stands at 38, and a
// shorter stream cannot hold a root.
constexpr std::int32_t HeadSize = 38;
/// Directories with more items show progress while they are read.
constexpr std::int32_t ProgressItemCount = 1000;
constexpr int ProgressSteps = 200;
constexpr std::size_t MaxNameBytes = 255;
// Cache records hold positions as signed 32-bit numbers, so no item may end past 2147483647.
constexpr std::int64_t MaxPosition = std::numeric_limits<std::int32_t>::max();

class TOldFormat final : public TPropertyStreamClass {
public:
    std::string ClassName() const override { return "TPropertyStreamOld"; }
    bool IsValidStream(TStream& Stream, const std::string&) const override
    {
        return TPropertyStreamOld::IsValidStream(Stream);
    }
    std::unique_ptr<TPropertyStream> Create(std::unique_ptr<TStream> Stream,
                                            const std::string& StreamType) const override
    {
        return std::make_unique<TPropertyStreamOld>(std::move(Stream), StreamType);
    }
};

bool IsItemType(std::uint8_t Type)
{
    // Two runs of type numbers are accepted. ScanDirectory refuses the rest, since it could not
    // tell how long such a value is and where the next item starts.
    return (Type >= pitDirectory && Type <= pitInt64) ||
           (Type >= pitLongString && Type <= pitWideString);
}

/// Code points of a UTF-8 name with Latin and Cyrillic letters folded to
/// lower case: the enumeration order ignores letter case first.
std::u32string FoldedName(const std::string& Name)
{
    const std::u16string Units = Utf8ToUtf16(Name);
    std::u32string Folded(Units.begin(), Units.end());
    for (char32_t& C : Folded) {
        // The basic capitals lie 0x20 below their small forms; U+0400 to U+040F lie 0x50 below.
        // U+0401 becomes U+0451, which sorts after U+044F, the last of the basic small letters.
        if ((C >= U'A' && C <= U'Z') || (C >= U'\u0410' && C <= U'\u042F'))
            C += 0x20;
        else if (C >= U'\u0400' && C <= U'\u040F')
            C += 0x50;
    }
    return Folded;
}

} // namespace

// ---- TPropertyStreamCache ----

namespace {

// A slot holds the hash in its high half and the entry index plus one in its low half, so a taken
// slot is nonzero even for hash 0 and entry 0.
constexpr std::uint64_t SlotIndexMask = 0xFFFFFFFFu;

std::uint64_t SlotTag(std::uint32_t Hash)
{
    return std::uint64_t{Hash} << 32;
}

std::uint32_t NameHash(std::string_view Name)
{
    const std::size_t Hash = std::hash<std::string_view>()(Name);
    return static_cast<std::uint32_t>(Hash ^ (Hash >> 32));
}

} // namespace

// Returns false and adds nothing when the name is there: the first record of a name wins. Insert
// relies on the probe made just before it.
bool TPropertyStreamCache::Add(const std::string& Name, std::uint8_t Typ, std::int32_t Offset)
{
    const TProbe Where = Probe(Name);
    if (Where.Record)
        return false;
    Insert(Where, Name, Typ, Offset);
    return true;
}

// Indexes the pending records first, which may move the cache from the linear scan to the table;
// FLinear is therefore looked at afterwards.
TPropertyStreamCache::TProbe TPropertyStreamCache::Probe(const std::string& Name)
{
    IndexAppended();
    if (FLinear)
        return ProbeLinear(Name);
    return ProbeHashed(Name, NameHash(Name));
}

TPropertyStreamCache::TProbe TPropertyStreamCache::ProbeLinear(std::string_view Name) const
{
    TProbe Result;
    for (std::size_t I = 0; I < FEntries.size(); ++I)
        if (NameOf(FEntries[I]) == Name) {
            Result.Record = &FEntries[I].Record;
            Result.Entry = I;
            break;
        }
    return Result;
}

// Answers from the cheapest test that settles it: the greatest name, the linear scan, the filter,
// and the table last. A name the filter rules out needs no table, so a writer of many new names
// pays mainly for hashes.
bool TPropertyStreamCache::Contains(const std::string& Name)
{
    if (AfterAll(Name))
        return false;
    if (FLinear) {
        IndexAppended();
        if (FLinear)
            return ProbeLinear(Name).Record != nullptr;
    }
    HashAppended();
    FilterHashed();
    const std::uint32_t Hash = NameHash(Name);
    if (!FilterMayHold(Hash))
        return false;
    IndexAppended();
    return ProbeHashed(Name, Hash).Record != nullptr;
}

// Orders names by length first and bytes second, so that counted names keep growing: Item10 (6
// bytes) comes after Item9 (5 bytes). A true answer proves the name absent without a search.
bool TPropertyStreamCache::AfterAll(std::string_view Name) const
{
    if (FEntries.empty())
        return true;
    if (Name.size() != FGreatestSize)
        return Name.size() > FGreatestSize;
    // Empty names equal the empty greatest one, whose stored text may not exist yet.
    if (Name.empty())
        return false;
    return std::memcmp(Name.data(), FNames.data() + FGreatestAt, Name.size()) > 0;
}

namespace {

/// The filter bits of a hash, from bits the table's slot does not use.
std::uint64_t FilterBits(std::uint32_t Hash)
{
    const std::uint64_t Mixed = std::uint64_t{Hash} * 0x9E3779B97F4A7C15ull;
    return (std::uint64_t{1} << (Mixed >> 58)) | (std::uint64_t{1} << ((Mixed >> 52) & 63)) |
           (std::uint64_t{1} << ((Mixed >> 46) & 63));
}

} // namespace

void TPropertyStreamCache::HashAppended()
{
    for (; FHashed < FEntries.size(); ++FHashed)
        FEntries[FHashed].Hash = NameHash(NameOf(FEntries[FHashed]));
}

void TPropertyStreamCache::FilterHashed()
{
    if (FFiltered == FHashed)
        return;
    // Four to eight names a word; the filter doubles and is filled anew from
    // the stored hashes as the names grow.
    if (FHashed > FFilter.size() * 8) {
        // The word count must be a power of two for the mask. With 1025 names 256 + 64 = 320 is
        // rounded up to 512 words, and the next refill comes after 4096 names.
        FFilter.assign(std::bit_ceil(FHashed / 4 + 64), 0);
        FFiltered = 0;
    }
    const std::size_t Mask = FFilter.size() - 1;
    for (; FFiltered < FHashed; ++FFiltered) {
        const std::uint32_t Hash = FEntries[FFiltered].Hash;
        FFilter[Hash & Mask] |= FilterBits(Hash);
    }
}

// False proves the name absent; true means it may be there and the table has to decide. Without a
// filter nothing can be ruled out once hashes exist.
bool TPropertyStreamCache::FilterMayHold(std::uint32_t Hash) const
{
    if (FFilter.empty())
        return FHashed != 0;
    const std::uint64_t Bits = FilterBits(Hash);
    return (FFilter[Hash & (FFilter.size() - 1)] & Bits) == Bits;
}

// Walks from the hash's own slot to the name or to the first free slot, where the name would go.
// The walk ends because the table is kept at most half full.
TPropertyStreamCache::TProbe TPropertyStreamCache::ProbeHashed(std::string_view Name,
                                                               std::uint32_t Hash) const
{
    TProbe Result;
    Result.Hash = Hash;
    if (FSlots.empty())
        return Result;
    const std::size_t Mask = FSlots.size() - 1;
    const std::uint64_t Tag = SlotTag(Result.Hash);
    for (std::size_t Slot = Result.Hash & Mask;; Slot = (Slot + 1) & Mask) {
        const std::uint64_t Taken = FSlots[Slot];
        if (Taken == 0) {
            Result.Slot = Slot;
            return Result;
        }
        if ((Taken & ~SlotIndexMask) != Tag)
            continue;
        const TEntry& Entry = FEntries[(Taken & SlotIndexMask) - 1];
        if (NameOf(Entry) == Name) {
            Result.Slot = Slot;
            Result.Record = &Entry.Record;
            Result.Entry = (Taken & SlotIndexMask) - 1;
            return Result;
        }
    }
}

// Tries the record after the last one found before searching, so reading items in the order they
// were written costs one comparison each.
const TSSCacheRecord* TPropertyStreamCache::Find(const std::string& Name)
{
    // Names are unique here, so the entry found by its neighbour is the one
    // the table would find.
    if (FNextFound < FEntries.size() && NameOf(FEntries[FNextFound]) == Name)
        return &FEntries[FNextFound++].Record;
    IndexAppended();
    const TProbe Where = FLinear ? ProbeLinear(Name) : ProbeHashed(Name, NameHash(Name));
    if (Where.Record)
        FNextFound = Where.Entry + 1;
    return Where.Record;
}

// Where must come from a Probe for this Name with nothing added in between; no repeat is looked
// for here.
void TPropertyStreamCache::Insert(const TProbe& Where, const std::string& Name, std::uint8_t Typ,
                                  std::int32_t Offset)
{
    if (FLinear) {
        // Probe found no such name, and nothing was added since.
        Append(Name, Typ, Offset);
        if (FEntries.size() <= LinearCount)
            FIndexed = FEntries.size();
        else
            IndexAppended();
        return;
    }
    // What may fail comes first, so that a failure leaves the cache as it was
    // (a name's bytes at the end of the buffer that no entry points at).
    std::size_t Slot = Where.Slot;
    // Keeps the table at most half full: with 16 slots the ninth name gives 18 > 16 and the table
    // doubles. That moves the names, so the free slot is looked up again.
    if ((FEntries.size() + 1) * 2 > FSlots.size()) {
        Grow();
        Slot = FreeSlot(Where.Hash);
    }
    const bool Greatest = AfterAll(Name);
    const auto NameAt = static_cast<std::uint32_t>(FNames.size());
    FNames.append(Name.data(), Name.size());
    FEntries.push_back(TEntry{TSSCacheRecord{Typ, Offset}, NameAt,
                              static_cast<std::uint32_t>(Name.size()), Where.Hash});
    FAllStrings.clear();
    FSlots[Slot] = SlotTag(Where.Hash) | FEntries.size();
    FIndexed = FHashed = FEntries.size();
    if (Greatest) {
        FGreatestAt = NameAt;
        FGreatestSize = static_cast<std::uint32_t>(Name.size());
    }
}

// Takes the record without looking for a repeat, for callers that checked before or drop repeats
// later; it stays pending, above FIndexed, until it is indexed.
void TPropertyStreamCache::Append(std::string_view Name, std::uint8_t Typ, std::int32_t Offset)
{
    const bool Greatest = AfterAll(Name);
    // Stays true while each pending name follows all earlier ones, which rules repeats out. One
    // name out of order keeps it false until the pending records are indexed.
    FAppendedInOrder = (FAppendedInOrder || FIndexed == FEntries.size()) && Greatest;
    const auto NameAt = static_cast<std::uint32_t>(FNames.size());
    FNames.append(Name.data(), Name.size());
    // The hash waits until a lookup needs it: a writer of counted names
    // never does.
    FEntries.push_back(
        TEntry{TSSCacheRecord{Typ, Offset}, NameAt, static_cast<std::uint32_t>(Name.size()), 0});
    FAllStrings.clear();
    if (Greatest) {
        FGreatestAt = NameAt;
        FGreatestSize = static_cast<std::uint32_t>(Name.size());
    }
}

// Called after a scan. Names read in growing order cannot repeat, so the table is put off until a
// lookup needs it.
void TPropertyStreamCache::DropAppendedRepeats()
{
    if (!FAppendedInOrder)
        IndexAppended();
}

// Compares each pending name with the ones kept before it and closes the gaps; of equal names the
// first stays. FEntries[Kept] lies at or below I, so no unread record is overwritten.
void TPropertyStreamCache::DropLinearRepeats()
{
    std::size_t Kept = FIndexed;
    for (std::size_t I = FIndexed; I < FEntries.size(); ++I) {
        const std::string_view Name = NameOf(FEntries[I]);
        bool Repeat = false;
        for (std::size_t K = 0; K < Kept && !Repeat; ++K)
            Repeat = NameOf(FEntries[K]) == Name;
        if (!Repeat)
            FEntries[Kept++] = FEntries[I];
    }
    FEntries.shrink(Kept);
    FIndexed = Kept;
    FAllStrings.clear();
}

// FIndexed goes back to 0 because no record has a slot yet, and FHashed because linear records may
// carry no hash.
void TPropertyStreamCache::LeaveLinear()
{
    // The records kept so far have no repeats; they go into the table with
    // the appended ones, which IndexAppended checks as usual.
    FLinear = false;
    FIndexed = FHashed = FFiltered = 0;
    FFilter.clear();
}

// Brings the pending records under the lookup and drops repeats, the earlier record winning. A
// short list stays linear; when it outgrows LinearCount, all of its records go into the table.
void TPropertyStreamCache::IndexAppended()
{
    const std::size_t Total = FEntries.size();
    if (FIndexed == Total)
        return;
    if (FLinear) {
        if (Total <= LinearCount) {
            DropLinearRepeats();
            FAppendedInOrder = true;
            return;
        }
        LeaveLinear();
    }
    HashAppended();
    Reserve(Total + 1);
    const std::size_t Mask = FSlots.size() - 1;
    // The slots of a batch are fetched from memory together rather than one
    // after the other: a large table is mostly out of the cache.
    constexpr std::size_t Batch = 16;
    std::uint32_t Hashes[Batch];
    std::size_t Kept = FIndexed;
    for (std::size_t First = FIndexed; First < Total; First += Batch) {
        const std::size_t N = std::min(Batch, Total - First);
        for (std::size_t K = 0; K < N; ++K) {
            Hashes[K] = FEntries[First + K].Hash;
            __builtin_prefetch(&FSlots[Hashes[K] & Mask]);
        }
        for (std::size_t K = 0; K < N; ++K) {
            const TEntry Entry = FEntries[First + K];
            const TProbe Where = ProbeHashed(NameOf(Entry), Hashes[K]);
            if (Where.Record)
                continue;
            // The record has to stand at Kept before the slot names it: later probes in this loop
            // compare against FEntries through that slot.
            FEntries[Kept] = Entry;
            FSlots[Where.Slot] = SlotTag(Where.Hash) | (Kept + 1);
            ++Kept;
        }
    }
    // Entries above FIndexed moved down over the repeats dropped: any of
    // them may now stand below FFiltered without its bits set.
    if (Kept != Total)
        FFiltered = std::min(FFiltered, FIndexed);
    FEntries.shrink(Kept);
    FIndexed = FHashed = Kept;
    FAppendedInOrder = true;
    FAllStrings.clear();
}

std::size_t TPropertyStreamCache::FreeSlot(std::uint32_t Hash) const
{
    const std::size_t Mask = FSlots.size() - 1;
    std::size_t Slot = Hash & Mask;
    while (FSlots[Slot] != 0)
        Slot = (Slot + 1) & Mask;
    return Slot;
}

void TPropertyStreamCache::Reserve(std::size_t Count)
{
    // Without a table the room is made when the table starts.
    if (FLinear || Count * 2 <= FSlots.size())
        return;
    FEntries.reserve(Count);
    // Doubles to a power of two at least twice Count, as the masks require: Count 20 gives 64
    // slots.
    std::size_t Size = 16;
    while (Size < Count * 2)
        Size *= 2;
    Rehash(Size);
}

void TPropertyStreamCache::ReserveRecords(std::size_t Count)
{
    FEntries.reserve(Count);
}

void TPropertyStreamCache::Reset()
{
    // A large table would cost more to clear than to make anew when needed,
    // and a large directory read in order has records but no table.
    constexpr std::size_t KeptSlots = 1024;
    if (FSlots.size() <= KeptSlots && FEntries.capacity() <= KeptSlots) {
        // Slots must read free before the cache is used again: LeaveLinear does not clear them.
        std::fill(FSlots.begin(), FSlots.end(), 0);
    } else {
        FSlots.clear();
        FSlots.shrink_to_fit();
        FNames.release();
        FEntries.release();
        FFilter.clear();
        FFilter.shrink_to_fit();
        FAllStrings.clear();
        FAllStrings.shrink_to_fit();
    }
    FNames.clear();
    FEntries.clear();
    FFilter.clear();
    FAllStrings.clear();
    FLinear = true;
    FIndexed = FHashed = FFiltered = 0;
    FAppendedInOrder = true;
    FGreatestAt = FGreatestSize = 0;
    FNextFound = 0;
    eoCache = 0;
}

void TPropertyStreamCache::Grow()
{
    Rehash(std::max<std::size_t>(16, FSlots.size() * 2));
}

// Places each slot anew from the hash stored in its high half, without reading names. Size must be
// a power of two above the number of names. The new table is allocated before the swap, so a
// failure leaves the old one.
void TPropertyStreamCache::Rehash(std::size_t Size)
{
    std::vector<std::uint64_t, TLargeAllocator<std::uint64_t>> Old(Size, 0);
    Old.swap(FSlots);
    for (const std::uint64_t Taken : Old)
        if (Taken != 0)
            FSlots[FreeSlot(static_cast<std::uint32_t>(Taken >> 32))] = Taken;
}

// Index counts in the folded name order, not in stored order. The order is sorted on first use and
// kept until records are added or dropped.
const TSSCacheRecord* TPropertyStreamCache::Item(int Index, std::string& Name)
{
    Name.clear();
    if (Index < 0 || Index >= Count())
        return nullptr;
    if (FAllStrings.size() != FEntries.size()) {
        std::vector<std::pair<std::u32string, std::int32_t>> Keys;
        Keys.reserve(FEntries.size());
        for (std::size_t I = 0; I < FEntries.size(); ++I)
            Keys.emplace_back(FoldedName(std::string(NameOf(FEntries[I]))),
                              static_cast<std::int32_t>(I));
        std::sort(Keys.begin(), Keys.end(), [this](const auto& A, const auto& B) {
            return A.first != B.first ? A.first < B.first
                                      : NameOf(FEntries[static_cast<std::size_t>(A.second)]) <
                                            NameOf(FEntries[static_cast<std::size_t>(B.second)]);
        });
        FAllStrings.clear();
        for (const auto& Key : Keys)
            FAllStrings.push_back(Key.second);
    }
    const TEntry& Entry =
        FEntries[static_cast<std::size_t>(FAllStrings[static_cast<std::size_t>(Index)])];
    Name = NameOf(Entry);
    return &Entry.Record;
}

// ---- TPropertyStreamOld ----

const TPropertyStreamClass& TPropertyStreamOld::Class()
{
    // One instance for the program: the registry tells formats apart by address.
    static const TOldFormat Format;
    return Format;
}

const TGUID& TPropertyStreamOld::Signature()
{
    static const TGUID Guid{
        0x7770C003, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    return Guid;
}

bool TPropertyStreamOld::IsAcceptedSignature(const TGUID& Guid)
{
    static const TGUID Second{
        0xF12B4A7A, 0x0935, 0x4064, {0xA9, 0xCE, 0x27, 0x1B, 0x4C, 0xCF, 0xB7, 0xBE}};
    static const TGUID Third{
        0x41807D81, 0x108C, 0x4B69, {0x9A, 0xC8, 0x34, 0x90, 0x8F, 0x07, 0x50, 0x86}};
    if (Guid == Second || Guid == Third)
        return true;
    // The whole family of the first signature: only the low 20 bits of its
    // first field may differ.
    const TGUID& First = Signature();
    // 0x7770C003 >> 20 is 0x777, so first fields from 0x77700000 to 0x777FFFFF pass.
    return (Guid.D1 >> 20) == (First.D1 >> 20) && Guid.D2 == First.D2 && Guid.D3 == First.D3 &&
           std::memcmp(Guid.D4, First.D4, 8) == 0;
}

// Decides by content: empty data start a new stream, accepted data are opened at the root, and
// other data are refused unchanged.
TPropertyStreamOld::TPropertyStreamOld(std::unique_ptr<TStream> Stream, std::string StreamType)
    : TRecordPropertyStream(std::move(StreamType)), FIStream(std::move(Stream))
{
    if (!FIStream)
        throw EPropertyStreamError(SPropertyStreamEmptyStream);
    if (FIStream->Size() == 0)
        NewStream();
    else if (IsValidStream(*FIStream))
        OpenRoot();
    else
        ThrowUnknownStreamData(); // never start a new stream over data of another kind
}

TPropertyStreamOld::TPropertyStreamOld(std::string StreamType)
    : TPropertyStreamOld(std::make_unique<TMemoryStream>(), std::move(StreamType))
{
}

// Open directories may still have unwritten sizes and counts, which closing stores. It has to
// happen in this destructor, while virtual calls still reach this class and FIStream exists.
TPropertyStreamOld::~TPropertyStreamOld()
{
    try {
        CloseAll();
    } catch (...) {
        // Swallowed: a destructor cannot report; callers that care call CloseAll first.
    }
}

// Looks at the 16 bytes at position 0, wherever the stream stands, and puts the position back.
// Fewer than 16 bytes are not this format.
bool TPropertyStreamOld::IsValidStream(TStream& Stream)
{
    try {
        const std::int64_t Position = Stream.Position();
        std::uint8_t Bytes[16] = {};
        bool Valid = false;
        if (Stream.Size() >= 16) {
            Stream.SetPosition(0);
            Valid =
                Stream.Read(Bytes, 16) == 16 &&
                IsAcceptedSignature(TGUID::FromBytes(std::span<const std::uint8_t, 16>(Bytes, 16)));
        }
        Stream.SetPosition(Position);
        return Valid;
    } catch (const Exception&) {
        return false;
    }
}

void TPropertyStreamOld::ReadExact(void* Data, std::int64_t Size)
{
    if (Size < 0 || FIStream->Read(Data, Size) != Size)
        ThrowUnknownStreamData();
}

std::int32_t TPropertyStreamOld::ReadInt32()
{
    std::int32_t V = 0;
    ReadExact(&V, 4);
    return V;
}

// Expects an empty stream: it writes 16 signature bytes and 8 zero bytes for the top level's size
// and count, and CreateDir can append the root just when the data end at 24.
void TPropertyStreamOld::NewStream()
{
    TStream& S = *FIStream;
    FS.clear();
    S.SetPosition(0);
    const auto Bytes = Signature().ToBytes();
    S.WriteBuffer(Bytes.data(), 16);
    const std::int32_t Zeros[2] = {0, 0};
    S.WriteBuffer(Zeros, 8);
    FLD = {};
    FLD.LocalRoot = TopLocalRoot;
    FLD.NeedUpdateSeekTo = true;
    FLD.Cache2 = std::make_unique<TPropertyStreamCache>();
    FHasLevel = true;
    CreateDir("Root");
}

void TPropertyStreamOld::Clear()
{
    CloseAll();
    FIStream->SetPosition(0);
    FIStream->SetSize(0);
    NewStream();
}

// Builds the top level by hand, with the root at its fixed position as the one record, and enters
// it through OpenDir like other directories.
void TPropertyStreamOld::OpenRoot()
{
    CloseAll();
    TStream& S = *FIStream;
    const std::int64_t Size = S.Size();
    if (Size < HeadSize)
        ThrowUnknownStreamData();
    FS.clear();
    FLD = {};
    FLD.LocalRoot = TopLocalRoot;
    FLD.Cache2 = std::make_unique<TPropertyStreamCache>();
    FLD.Cache2->Add("Root", pitDirectory, RootDataPosition);
    // The top level is taken to reach to the end of the stream, capped so that the number fits 32
    // bits.
    FLD.Cache2->eoCache = static_cast<std::int32_t>(std::min(Size, MaxPosition) - TopLocalRoot);
    S.SetPosition(TopSizeField + 4);
    // Close writes the size and the count together, so the stored count has to be known should the
    // root grow.
    FLD.Count = ReadInt32();
    FHasLevel = true;
    if (!OpenDir("Root"))
        ThrowUnknownStreamData();
}

// On success the stream stands at the first byte of the value, and the read methods depend on
// that. On a miss in an open directory it stands where the directory's items end.
bool TPropertyStreamOld::FindItem(const std::string& Name, TPropertyItemType& Type)
{
    if (!FHasLevel)
        return false;
    const TSSCacheRecord* Record = FLD.Cache2->Find(Name);
    if (!Record) {
        FIStream->SetPosition(std::int64_t{FLD.LocalRoot} + FLD.Cache2->eoCache);
        return false;
    }
    FIStream->SetPosition(Record->Offset);
    // The high bit of the stored type byte is not part of the type.
    Type = static_cast<TPropertyItemType>(Record->Typ & 0x7F);
    return true;
}

namespace {

/// Reads the heads of a directory's items through a window of the stream:
/// one read for many small items instead of three each.
class THeadReader {
public:
    /// Window: the caller's buffer, kept between scans so that a directory
    /// costs no allocation; reads go no further than Hint where they can.
    THeadReader(TStream& Stream, std::vector<std::uint8_t>& Window, std::int64_t Hint)
        : FStream(Stream), FWindow(Window), FHint(Hint)
    {
        if (FWindow.size() < WindowSize)
            FWindow.resize(WindowSize);
    }

    /// The Count bytes at Position (Count well below the window's 16 KB),
    /// or nullptr when the stream ends before them.
    const std::uint8_t* At(std::int64_t Position, std::size_t Count)
    {
        const auto Need = static_cast<std::int64_t>(Count);
        // Refills when the bytes are not wholly inside the window, starting at Position; pointers
        // handed out before then show other bytes. With Hint 138 and Position 38 it asks for 100
        // bytes, past Hint for just Count.
        if (Position < FStart || Position + Need > FStart + FLength) {
            // A small directory reads its own bytes, not a whole window.
            const std::int64_t Want = std::clamp<std::int64_t>(FHint - Position, Need, WindowSize);
            FStream.SetPosition(Position);
            FStart = Position;
            FLength = 0; // kept empty should the read raise
            FLength = FStream.Read(FWindow.data(), Want);
        }
        if (Position + Need > FStart + FLength)
            return nullptr;
        return FWindow.data() + (Position - FStart);
    }

private:
    static constexpr std::int64_t WindowSize = 16 * 1024;
    TStream& FStream;
    std::vector<std::uint8_t>& FWindow;
    std::int64_t FHint;
    std::int64_t FStart = 0;
    std::int64_t FLength = 0;
};

} // namespace

// Steps through FLD.Count items from LocalRoot and records each name, type and value position
// without reading the values. Requires FLD to be the new level with its empty cache. The count
// alone ends the loop; DataEnd is a reading hint.
void TPropertyStreamOld::ScanDirectory(std::int64_t DataEnd)
{
    TStream& S = *FIStream;
    const std::int64_t End = S.Size();
    TPropertyStreamCache& Cache = *FLD.Cache2;
    const TScopedProgress Progress(FLD.Count, SPropertyStreamReadingDirectory, ProgressSteps,
                                   FLD.Count > ProgressItemCount);
    std::int64_t Position = FLD.LocalRoot;
    // A damaged count must not make the records huge: no item takes less
    // than two bytes.
    Cache.ReserveRecords(
        static_cast<std::size_t>(std::min<std::int64_t>(FLD.Count, (End - Position) / 2)));
    THeadReader Heads(S, FHeadWindow, DataEnd);
    for (std::int32_t I = 0; I < FLD.Count; ++I) {
        if (Progress.Active() && I % ProgressSteps == 0)
            SetProgressPosition(I);
        if (Position + 2 > End)
            ThrowUnknownStreamData();
        const std::uint8_t* Head = Heads.At(Position, 2);
        if (!Head)
            ThrowUnknownStreamData();
        const std::uint8_t Type = Head[0] & 0x7F;
        if (!IsItemType(Type))
            throw Exception(Format(SPropertyStreamDamaged, int{Type}));
        const int Fixed = FixedValueSize(Type);
        const std::size_t NameSize = Head[1];
        // The head with the length field of a value that has one.
        const std::size_t HeadSize = 2 + NameSize + (Fixed >= 0 ? 0 : Type == pitString ? 1 : 4);
        // NameSize is already copied, as this call may refill the window under Head. For a 4-byte
        // name the head takes 7 bytes with a short string, 10 with a 32-bit length.
        Head = Heads.At(Position, std::min<std::int64_t>(HeadSize, End - Position));
        if (!Head || Position + static_cast<std::int64_t>(HeadSize) > End)
            ThrowUnknownStreamData();
        const std::int64_t Data = Position + 2 + static_cast<std::int64_t>(NameSize);
        std::int64_t Next = 0;
        if (Fixed >= 0) {
            Next = Data + Fixed;
        } else if (Type == pitString) {
            // A 5-byte string under a 4-byte name at 38: Data is 44, the next item stands at 44 +
            // 1 + 5 = 50.
            Next = Data + 1 + Head[2 + NameSize];
        } else {
            std::int32_t Length = 0;
            std::memcpy(&Length, Head + 2 + NameSize, 4);
            if (Length < 0)
                ThrowUnknownStreamData();
            // A wide string's length counts 16-bit units; doubled in 64 bits it cannot overflow.
            Next = Data + 4 + (Type == pitWideString ? 2 * std::int64_t{Length} : Length);
        }
        // Besides the stream's end, the second bound keeps the 32-bit casts below exact.
        if (Next > End || Next > MaxPosition)
            ThrowUnknownStreamData();
        // The view points into the window; Append copies the bytes before the next At can replace
        // them.
        const std::string_view Name(reinterpret_cast<const char*>(Head + 2), NameSize);
        // Plain ASCII names, the usual ones, read the same in both encodings.
        if (IsAsciiText(Name))
            Cache.Append(Name, Head[0], static_cast<std::int32_t>(Data));
        else
            Cache.Append(Cp1251ToUtf8(Name), Head[0], static_cast<std::int32_t>(Data));
        Position = Next;
    }
    // Of equal names the first stays reachable. FLD.Count is not lowered, since the repeats still
    // take their place in the data and a later scan counts them.
    Cache.DropAppendedRepeats();
    Cache.eoCache = std::max(Cache.eoCache, static_cast<std::int32_t>(Position - FLD.LocalRoot));
}

bool TPropertyStreamOld::OpenDir(const std::string& Name)
{
    TPropertyItemType Type = pitUnknown;
    if (!FindItem(Name, Type) || Type != pitDirectory)
        return false;
    TStream& S = *FIStream;
    // FindItem has left the stream at the size field; the count follows it and the first item
    // stands 8 bytes on.
    const std::int64_t SizeField = S.Position();
    if (SizeField + 8 > S.Size())
        ThrowUnknownStreamData();
    // The count alone tells where the items end; the size only how far to
    // read ahead.
    const std::int32_t Size = ReadInt32();
    const std::int32_t Count = ReadInt32();
    if (Count < 0)
        ThrowUnknownStreamData();
    TSSStackElement Level;
    Level.Count = Count;
    Level.LocalRoot = static_cast<std::int32_t>(SizeField + 8);
    Level.Name = Name;
    Level.Cache2 = NewCache();
    // The level is made current before the scan, which fills FLD; if the scan raises, PopLevel
    // brings the parent back and the error goes on.
    FS.push_back(std::move(FLD));
    FLD = std::move(Level);
    try {
        ScanDirectory(SizeField + 4 + std::int64_t{Size});
    } catch (...) {
        PopLevel();
        throw;
    }
    return true;
}

std::unique_ptr<TPropertyStreamCache> TPropertyStreamOld::NewCache()
{
    if (FSpareCaches.empty())
        return std::make_unique<TPropertyStreamCache>();
    auto Cache = std::move(FSpareCaches.back());
    FSpareCaches.pop_back();
    return Cache;
}

// Drops the current level for its parent; FS must not be empty. Writes nothing: Close stores size
// and count first.
void TPropertyStreamOld::PopLevel()
{
    if (FLD.Cache2) {
        FLD.Cache2->Reset();
        FSpareCaches.push_back(std::move(FLD.Cache2));
    }
    FLD = std::move(FS.back());
    FS.pop_back();
}

// Close moves the parent's end past a child, so writing may go on in the parent after the child
// written last is closed.
TSSStackElement& TPropertyStreamOld::WritableDirectory()
{
    if (!FHasLevel)
        throw EPropertyStreamError(SPropertyStreamMode);
    // Items are only appended: the directory's items must end the data, or
    // a new item would overwrite what follows.
    if (std::int64_t{FLD.LocalRoot} + FLD.Cache2->eoCache != FIStream->Size())
        throw EPropertyStreamError(Format(SPropertyStreamDirectoryClosed, FLD.Name));
    return FLD;
}

void TPropertyStreamOld::CheckNewItem(const std::string& Name)
{
    if (FHasLevel && FLD.Cache2->Find(Name))
        throw EPropertyStreamError(Format(SPropertyStreamDuplicateItem, Name));
}

// Appends head and value at the end of the current directory and returns the position after them.
// The directory's own end (eoCache) is left to the caller: WriteItem moves it at once, while
// CreateDir leaves it until the child closes.
std::int64_t TPropertyStreamOld::PutItem(const std::string& Name, TPropertyItemType Type,
                                         const void* Data, std::size_t Size)
{
    if (FHasLevel && FLD.Cache2->Contains(Name))
        throw EPropertyStreamError(Format(SPropertyStreamDuplicateItem, Name));
    TSSStackElement& Level = WritableDirectory();
    std::string Converted;
    const std::string_view Bytes = StoredName(Name, Converted);
    if (Bytes.size() > MaxNameBytes)
        throw EPropertyStreamError(Format(SPropertyStreamNameTooLong, Name));
    TStream& S = *FIStream;
    const std::int64_t Position = std::int64_t{Level.LocalRoot} + Level.Cache2->eoCache;
    S.SetPosition(Position);
    // Type, name length, name, and a small value with them in one write.
    constexpr std::size_t SmallValue = 40;
    std::array<std::uint8_t, 2 + MaxNameBytes + SmallValue> Head;
    Head[0] = static_cast<std::uint8_t>(Type);
    Head[1] = static_cast<std::uint8_t>(Bytes.size());
    std::memcpy(Head.data() + 2, Bytes.data(), Bytes.size());
    std::size_t HeadSize = 2 + Bytes.size();
    // A double under a 4-byte name goes out as one write of 2 + 4 + 8 = 14 bytes; a value above 40
    // bytes gets a write of its own.
    if (Size <= SmallValue) {
        std::memcpy(Head.data() + HeadSize, Data, Size);
        S.WriteBuffer(Head.data(), static_cast<std::int64_t>(HeadSize + Size));
    } else {
        S.WriteBuffer(Head.data(), static_cast<std::int64_t>(HeadSize));
        S.WriteBuffer(Data, static_cast<std::int64_t>(Size));
    }
    // The count is written when the directory closes, with its size.
    ++Level.Count;
    Level.NeedUpdateSeekTo = true;
    // Recorded after the write, so an item whose write raised is not listed. The offset is that of
    // the value, behind the name.
    Level.Cache2->Append(Name, static_cast<std::uint8_t>(Type),
                         static_cast<std::int32_t>(Position + HeadSize));
    return Position + static_cast<std::int64_t>(HeadSize + Size);
}

void TPropertyStreamOld::WriteItem(const std::string& Name, TPropertyItemType Type,
                                   const void* Data, std::size_t Size)
{
    // Refuses before a byte is written. 257 is the longest head, 2 bytes and a 255-byte name, so
    // the test errs on the early side near the limit.
    if (FHasLevel &&
        std::int64_t{FLD.LocalRoot} + FLD.Cache2->eoCache + 257 + static_cast<std::int64_t>(Size) >
            MaxPosition)
        throw EPropertyStreamError(SPropertyStream2GiB);
    const std::int64_t End = PutItem(Name, Type, Data, Size);
    if (End > MaxPosition)
        throw EPropertyStreamError(SPropertyStream2GiB);
    // Without this the next write would find the directory short of the stream's end and raise.
    FLD.Cache2->eoCache =
        std::max(FLD.Cache2->eoCache, static_cast<std::int32_t>(End - FLD.LocalRoot));
}

// Enters a directory of that name if there is one, and raises when the name belongs to another
// kind of item. Otherwise it appends an empty directory and makes it current.
void TPropertyStreamOld::CreateDir(const std::string& Name)
{
    TPropertyItemType Type = pitUnknown;
    if (FHasLevel && FindItem(Name, Type)) {
        if (Type != pitDirectory || !OpenDir(Name))
            throw EPropertyStreamError(Format(SPropertyStreamDuplicateItem, Name));
        return;
    }
    // Its size and count are zero until it closes.
    const std::int32_t Fields[2] = {0, 0};
    TSSStackElement Level;
    // PutItem returns the position after the 8 bytes of size and count; Close finds them again at
    // LocalRoot - 8.
    Level.LocalRoot = static_cast<std::int32_t>(PutItem(Name, pitDirectory, Fields, 8));
    Level.NeedUpdateSeekTo = true;
    Level.Name = Name;
    Level.Cache2 = NewCache();
    FS.push_back(std::move(FLD));
    FLD = std::move(Level);
}

// Writes the size and count of a directory that has grown, then returns to the parent; false means
// that the top level has closed or none was open.
bool TPropertyStreamOld::Close()
{
    if (!FHasLevel)
        return false;
    const std::int64_t End = std::int64_t{FLD.LocalRoot} + FLD.Cache2->eoCache;
    const bool Grew = FLD.NeedUpdateSeekTo;
    if (Grew) {
        const std::int64_t SizeField = FLD.LocalRoot - 8;
        // The size counts from behind its own field, so it includes the count: with the size field
        // at 30 and the end at 100 it is 66.
        const std::int32_t Fields[2] = {static_cast<std::int32_t>(End - SizeField - 4), FLD.Count};
        FIStream->SetPosition(SizeField);
        FIStream->WriteBuffer(Fields, sizeof Fields);
        FLD.NeedUpdateSeekTo = false;
    }
    if (FS.empty()) {
        FHasLevel = false;
        FLD = {};
        FIStream->Flush();
        return false;
    }
    PopLevel();
    TPropertyStreamCache& Cache = *FLD.Cache2;
    // Turns the child's end into the parent's terms: End 100 with LocalRoot 38 gives 62. A child
    // from the middle of the parent leaves the larger end alone.
    Cache.eoCache = std::max(Cache.eoCache, static_cast<std::int32_t>(End - FLD.LocalRoot));
    // A longer child makes the parent longer, so each level up to the top rewrites its fields.
    if (Grew)
        FLD.NeedUpdateSeekTo = true;
    return true;
}

int TPropertyStreamOld::GetCount()
{
    return FHasLevel ? FLD.Cache2->Count() : 0;
}

bool TPropertyStreamOld::GetItem(int Index, TPropertyItemType& ItemType, std::string& Name)
{
    if (!FHasLevel)
        return false;
    const TSSCacheRecord* Record = FLD.Cache2->Item(Index, Name);
    if (!Record)
        return false;
    ItemType = static_cast<TPropertyItemType>(Record->Typ & 0x7F);
    return true;
}

bool TPropertyStreamOld::ItemExistsDirect(const std::string& Name)
{
    TPropertyItemType Type = pitUnknown;
    return FindItem(Name, Type);
}

int TPropertyStreamOld::GetItemSizeDirect(const std::string& Name)
{
    TPropertyItemType Type = pitUnknown;
    if (!FindItem(Name, Type))
        return 0;
    switch (Type) {
    case pitDirectory:
    case pitBinary:
    case pitImage:
    case pitLongString:
        // The stored number as it stands: an empty directory gives 4, its count field, and a
        // picture its bytes plus 8 for width and height. A negative number gives 0.
        return std::max(ReadInt32(), 0);
    case pitString: {
        std::uint8_t Length = 0;
        ReadExact(&Length, 1);
        return Length;
    }
    case pitWideString:
        return 0;
    default:
        return std::max(FixedValueSize(Type), 0);
    }
}

// ---- writes ----

void TPropertyStreamOld::WriteInteger(const std::string& Name, std::int32_t Value,
                                      std::int32_t DefaultValue)
{
    // A default value leaves no item, so the reader has to pass the same default to get it back.
    if (Value != DefaultValue)
        WriteItem(Name, pitInteger, &Value, 4);
}

void TPropertyStreamOld::WriteInt64(const std::string& Name, std::int64_t Value,
                                    std::int64_t DefaultValue)
{
    if (Value != DefaultValue)
        WriteItem(Name, pitInt64, &Value, 8);
}

void TPropertyStreamOld::WriteBoolean(const std::string& Name, bool Value, bool DefaultValue)
{
    if (Value != DefaultValue) {
        const std::uint8_t B = Value ? 1 : 0;
        WriteItem(Name, pitBoolean, &B, 1);
    }
}

void TPropertyStreamOld::WriteString(const std::string& Name, const std::string& Value,
                                     const std::string& DefaultValue)
{
    if (Value == DefaultValue)
        return;
    const std::string Bytes = Utf8ToCp1251(Value);
    // Only a '?' may stand for a lost character: the round trip is checked
    // then alone.
    if (FRefuseLossyStrings && Bytes.find(kCp1251Replacement) != std::string::npos &&
        Cp1251ToUtf8(Bytes) != Value)
        throw EPropertyStreamError(Format(SPropertyStreamLossyString, Name));
    if (Bytes.size() > static_cast<std::size_t>(MaxPosition))
        throw EPropertyStreamError(SPropertyStream2GiB);
    std::vector<std::uint8_t> Data;
    TPropertyItemType Type = pitString;
    // 255 bytes still fit the length byte; from 256 on the long type carries a 32-bit length.
    if (Bytes.size() < 256) {
        Data.push_back(static_cast<std::uint8_t>(Bytes.size()));
    } else {
        Type = pitLongString;
        Data = Pack(static_cast<std::int32_t>(Bytes.size()));
    }
    Data.insert(Data.end(), Bytes.begin(), Bytes.end());
    WriteItem(Name, Type, Data.data(), Data.size());
}

void TPropertyStreamOld::WriteDoubleDirect(const std::string& Name, double Value)
{
    WriteItem(Name, pitDouble, &Value, 8);
}

void TPropertyStreamOld::WriteDate(const std::string& Name, TDateTime Value, TDateTime DefaultValue)
{
    if (!SameAsDefault(Value, DefaultValue))
        WriteItem(Name, pitDate, &Value, 8);
}

void TPropertyStreamOld::WriteGUID(const std::string& Name, const TGUID& Value)
{
    // Checked first, so that a repeated name raises even when the null GUID leaves nothing to
    // write.
    CheckNewItem(Name);
    if (Value == GUID_NULL)
        return;
    const auto Bytes = Value.ToBytes();
    WriteItem(Name, pitGUID, Bytes.data(), Bytes.size());
}

void TPropertyStreamOld::WriteImage(const std::string& Name, const TStreamPicture* GR)
{
    if (!GR)
        return;
    TMemoryStream Picture;
    GR->SaveToStream(Picture);
    // Leaves room for width and height, so 8 + Size fits 32 bits: 100 bytes of picture store the
    // size 108.
    if (Picture.Size() > MaxPosition - 8)
        throw EPropertyStreamError(SPropertyStream2GiB);
    std::vector<std::uint8_t> Data = Pack(static_cast<std::int32_t>(8 + Picture.Size()),
                                          std::int32_t{GR->Width()}, std::int32_t{GR->Height()});
    const auto* P = static_cast<const std::uint8_t*>(Picture.Memory());
    Data.insert(Data.end(), P, P + Picture.Size());
    WriteItem(Name, pitImage, Data.data(), Data.size());
}

void TPropertyStreamOld::WriteBinaryDirect(const std::string& Name, const void* Data, int Size)
{
    // An empty block leaves no item, and reading it answers false.
    if (Size <= 0)
        return;
    std::vector<std::uint8_t> Bytes = Pack(std::int32_t{Size});
    const auto* P = static_cast<const std::uint8_t*>(Data);
    Bytes.insert(Bytes.end(), P, P + Size);
    WriteItem(Name, pitBinary, Bytes.data(), Bytes.size());
}

// ---- reads ----

bool TPropertyStreamOld::ReadItemText(const std::string& Name, TPropertyItemType Type,
                                      std::string& Text)
{
    TStream& S = *FIStream;
    // Measured from the value's start. The tests against it stop a damaged length before memory is
    // allocated for it; ReadExact then checks the exact end.
    const std::int64_t Left = S.Size() - S.Position();
    switch (Type) {
    case pitString: {
        std::uint8_t Length = 0;
        ReadExact(&Length, 1);
        std::string Bytes(Length, '\0');
        ReadExact(Bytes.data(), Length);
        Text = Cp1251ToUtf8(Bytes);
        return true;
    }
    case pitLongString: {
        const std::int32_t Length = ReadInt32();
        if (Length < 0 || Length > Left)
            ThrowUnknownStreamData();
        std::string Bytes(static_cast<std::size_t>(Length), '\0');
        ReadExact(Bytes.data(), Length);
        Text = Cp1251ToUtf8(Bytes);
        return true;
    }
    case pitWideString: {
        const std::int32_t Length = ReadInt32();
        if (Length < 0 || 2 * std::int64_t{Length} > Left)
            ThrowUnknownStreamData();
        std::u16string Units(static_cast<std::size_t>(Length), u'\0');
        ReadExact(Units.data(), 2 * std::int64_t{Length});
        Text = Utf16ToUtf8(Units);
        return true;
    }
    default:
        (void)Name;
        return false;
    }
}

std::string TPropertyStreamOld::ReadString(const std::string& Name, const std::string& DefaultValue)
{
    TPropertyItemType Type = pitUnknown;
    std::string Text;
    if (!FindItem(Name, Type) || !ReadItemText(Name, Type, Text))
        return DefaultValue;
    return Text;
}

std::int32_t TPropertyStreamOld::ReadInteger(const std::string& Name, std::int32_t DefaultValue)
{
    TPropertyItemType Type = pitUnknown;
    if (!FindItem(Name, Type))
        return DefaultValue;
    if (Type == pitInteger)
        return ReadInt32();
    if (Type == pitInt64) {
        std::int64_t V = 0;
        ReadExact(&V, 8);
        // Keeps the low 32 bits: 4294967301 reads as 5.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(V));
    }
    // Text items are parsed, so a number stored as text reads too; text that is no number gives
    // the default.
    std::string Text;
    int V = 0;
    return ReadItemText(Name, Type, Text) && TryStrToInt(Text, V) ? V : DefaultValue;
}

std::int64_t TPropertyStreamOld::ReadInt64(const std::string& Name, std::int64_t DefaultValue)
{
    TPropertyItemType Type = pitUnknown;
    if (!FindItem(Name, Type))
        return DefaultValue;
    if (Type == pitInt64) {
        std::int64_t V = 0;
        ReadExact(&V, 8);
        return V;
    }
    if (Type == pitInteger)
        return ReadInt32();
    std::string Text;
    std::int64_t V = 0;
    return ReadItemText(Name, Type, Text) && TryStrToInt64(Text, V) ? V : DefaultValue;
}

bool TPropertyStreamOld::ReadBoolean(const std::string& Name, bool DefaultValue)
{
    TPropertyItemType Type = pitUnknown;
    if (!FindItem(Name, Type))
        return DefaultValue;
    if (Type == pitBoolean) {
        std::uint8_t B = 0;
        ReadExact(&B, 1);
        return B != 0;
    }
    std::string Text;
    bool V = false;
    return ReadItemText(Name, Type, Text) && TryReadPropertyBoolean(Text, V) ? V : DefaultValue;
}

double TPropertyStreamOld::ReadDouble(const std::string& Name, double DefaultValue)
{
    TPropertyItemType Type = pitUnknown;
    if (!FindItem(Name, Type))
        return DefaultValue;
    switch (Type) {
    case pitDouble: {
        double V = 0;
        ReadExact(&V, 8);
        return V;
    }
    case pitInteger:
        return ReadInt32();
    case pitInt64: {
        std::int64_t V = 0;
        ReadExact(&V, 8);
        return static_cast<double>(V);
    }
    default: {
        std::string Text;
        if (!ReadItemText(Name, Type, Text))
            return DefaultValue;
        // Takes a decimal comma as well: 3,5 reads as 3.5.
        std::replace(Text.begin(), Text.end(), ',', '.');
        double V = 0;
        return TryReadPropertyNumber(Text, V) ? V : DefaultValue;
    }
    }
}

TDateTime TPropertyStreamOld::ReadDate(const std::string& Name, TDateTime DefaultValue)
{
    TPropertyItemType Type = pitUnknown;
    if (FindItem(Name, Type) && Type == pitDate) {
        double V = 0;
        ReadExact(&V, 8);
        return V;
    }
    // Looks the name up again, which puts the stream back at the value. Numbers and number texts
    // are taken as dates this way.
    return ReadDouble(Name, DefaultValue);
}

bool TPropertyStreamOld::ReadGUID(const std::string& Name, TGUID& Value)
{
    // Cleared first, so a false result leaves the null GUID, which WriteGUID does not store.
    Value = GUID_NULL;
    TPropertyItemType Type = pitUnknown;
    if (!FindItem(Name, Type))
        return false;
    if (Type == pitGUID) {
        std::uint8_t Bytes[16];
        ReadExact(Bytes, 16);
        Value = TGUID::FromBytes(std::span<const std::uint8_t, 16>(Bytes, 16));
        return true;
    }
    std::string Text;
    TGUID Parsed;
    if (!ReadItemText(Name, Type, Text) || !TryStringToGUID(Text, Parsed))
        return false;
    Value = Parsed;
    return true;
}

bool TPropertyStreamOld::ReadImage(const std::string& Name, TStreamPicture* GR)
{
    TPropertyItemType Type = pitUnknown;
    if (!GR || !FindItem(Name, Type) || Type != pitImage)
        return false;
    TStream& S = *FIStream;
    const std::int32_t Size = ReadInt32();
    const std::int32_t Width = ReadInt32();
    const std::int32_t Height = ReadInt32();
    // Size includes the width and height already read; 108 leaves 100 bytes. Below 8 the
    // subtraction would go negative.
    if (Size < 8 || Size - 8 > S.Size() - S.Position())
        ThrowUnknownStreamData();
    TMemoryStream Picture;
    Picture.SetSize(Size - 8);
    ReadExact(Picture.Memory(), Size - 8);
    Picture.SetPosition(0);
    GR->LoadFromStream(Picture);
    // Just TPictureBytes takes the stored width and height; for other pictures they are dropped.
    if (auto* Raw = dynamic_cast<TPictureBytes*>(GR))
        Raw->SetDimensions(Width, Height);
    return true;
}

bool TPropertyStreamOld::ReadBinaryDirect(const std::string& Name, void* Data, int Size)
{
    TPropertyItemType Type = pitUnknown;
    if (Size <= 0 || !FindItem(Name, Type) || Type != pitBinary)
        return false;
    // Only a block of exactly Size bytes: a longer one is another record,
    // a shorter one would hand out the bytes of the items that follow it.
    if (ReadInt32() != Size)
        return false;
    ReadExact(Data, Size);
    return true;
}

void TPropertyStreamOld::WriteRecord(const std::string& Name, TPropertyItemType Type,
                                     const void* Data, std::size_t Size)
{
    WriteItem(Name, Type, Data, Size);
}

// No length is stored with a record, so the type must match exactly and Size must be the size it
// was written with. Data stay untouched when the item is missing or of another type.
bool TPropertyStreamOld::ReadRecord(const std::string& Name, TPropertyItemType Type, void* Data,
                                    std::size_t Size)
{
    TPropertyItemType Found = pitUnknown;
    if (!FindItem(Name, Found) || Found != Type)
        return false;
    ReadExact(Data, static_cast<std::int64_t>(Size));
    return true;
}

} // namespace ovl
