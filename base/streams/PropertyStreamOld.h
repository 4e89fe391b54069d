#pragma once
// The old property stream format, the default for new streams. Items follow
// one another as they are written, each with a small header (type byte, name
// length byte, Windows-1251 name); a directory item holds its byte size, its
// item count and then its own items.
//
// Layout (little-endian, positions absolute from 0 of the underlying stream):
// the 16 signature bytes (a GUID), the size of the top level (bytes from
// offset 20 to the end of its items), the number of top-level items (1), and
// at 24 the one top-level item: the directory "Root", holding the items of
// the stream's root. Its size field lies at 30, its count at 34, its items
// from 38 on.
//
// A name may be written only once per directory: a second write raises.
// Names are compared exactly. Items are only ever appended, so a directory
// opened on existing data takes new items only while its items end the data.

#include "base/streams/PropertyStream.h"
#include "base/streams/RecordPropertyStream.h"
#include "platform/rtl/LargeAllocator.h"
#include "platform/rtl/LargeArray.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

class TStream;
class TPropertyStreamClass;
struct TGUID;

/// Message of a name written twice ("%s": the name).
inline constexpr const char* SPropertyStreamDuplicateItem =
    "Записать в поток невозможно, т.к. элемент\rс именем \"%s\" уже записан ранее";
/// Message of an item type that no directory may hold ("%d": the code).
inline constexpr const char* SPropertyStreamDamaged = "Поток повреждён (%d)";
/// Caption of the progress shown while a large directory is read.
inline constexpr const char* SPropertyStreamReadingDirectory = "Чтение содержимого каталога...";
/// Message of a name longer than its one length byte allows.
inline constexpr const char* SPropertyStreamNameTooLong = "Имя элемента \"%s\" длиннее 255 байт";
/// Message of a string value the Windows-1251 code page cannot hold ("%s":
/// the item's name), while such values are refused.
inline constexpr const char* SPropertyStreamLossyString =
    "Текст элемента \"%s\" содержит символы, которых нет в кодовой странице Windows-1251: "
    "формат потока не может его сохранить";
/// Message of a write into a directory whose end is followed by other data.
inline constexpr const char* SPropertyStreamDirectoryClosed =
    "В каталог \"%s\" нельзя дописать элементы: за ним следуют другие данные";

/// Where one item of a directory lies.
struct TSSCacheRecord {
    /// The type byte as stored (bit 7 may be set).
    std::uint8_t Typ = 0;
    /// Absolute position of the item's data (just after its name).
    std::int32_t Offset = 0;
};

/// The items of one open directory by name: built once when the directory is
/// opened, extended by every write. Names are compared exactly. Names lie end
/// to end in one buffer and are found through an open-addressing table, so a
/// directory of a million items costs no allocation per item. A directory of
/// a few items has no table: comparing its names costs less than hashing
/// them, and documents hold many such directories.
class TPropertyStreamCache {
public:
    /// Where a name stands in the table, from Probe().
    struct TProbe {
        std::uint32_t Hash = 0;
        std::size_t Slot = 0;
        /// The name's record, or nullptr when the name is absent.
        const TSSCacheRecord* Record = nullptr;
        /// The record's entry number, when found.
        std::size_t Entry = 0;
    };

    /// Stores the record unless the name is already there; false then.
    bool Add(const std::string& Name, std::uint8_t Typ, std::int32_t Offset);
    /// Looks Name up once for a Find and a later Insert.
    TProbe Probe(const std::string& Name);
    /// True when a record of Name is stored. Mostly answered without
    /// touching the table, for writers that then Append: a name that comes
    /// after every stored one (longer, or as long and greater byte by byte,
    /// as counted names are written) without even hashing it.
    bool Contains(const std::string& Name);
    /// Stores a record without looking its name up or hashing it. Many may
    /// follow in a row; until IndexAppended they must not repeat a name
    /// stored before (Contains tells), except while a directory is scanned.
    void Append(std::string_view Name, std::uint8_t Typ, std::int32_t Offset);
    /// Indexes the records appended since the last call, in their order; a
    /// name already there drops the later record, as Add would.
    void IndexAppended();
    /// Drops the appended records that repeat a name, as IndexAppended does.
    /// When each came after every name before it (as counted names are
    /// written) none can, and the table waits for the first lookup that needs
    /// it: a directory read in the order it was written never builds one.
    void DropAppendedRepeats();
    /// Stores the record of a name that Probe() found absent; the probe must
    /// be the latest one and nothing may have been added since.
    void Insert(const TProbe& Where, const std::string& Name, std::uint8_t Typ,
                std::int32_t Offset);
    /// The record of Name, or nullptr. Valid until the next addition.
    const TSSCacheRecord* Find(const std::string& Name);
    /// Number of names.
    int Count() const { return static_cast<int>(FEntries.size()); }
    /// Makes room for Count names in all, so that they go in without the
    /// table growing on the way.
    void Reserve(std::size_t Count);
    /// Makes room for Count records in all, leaving the table as it is.
    void ReserveRecords(std::size_t Count);
    /// Forgets every name for the next directory, keeping the memory of a
    /// small one: a stream of many small directories reuses a few caches
    /// instead of allocating per directory.
    void Reset();
    /// The Index-th name in enumeration order (letter case folded first,
    /// then exact) and its record; nullptr outside 0 .. Count() - 1.
    const TSSCacheRecord* Item(int Index, std::string& Name);

    /// End of the directory's items relative to its first item: where the
    /// next item is appended.
    std::int32_t eoCache = 0;

private:
    struct TEntry {
        TSSCacheRecord Record;
        std::uint32_t NameAt;
        std::uint32_t NameSize;
        std::uint32_t Hash;
    };
    std::string_view NameOf(const TEntry& Entry) const
    {
        return std::string_view(FNames.data() + Entry.NameAt, Entry.NameSize);
    }
    /// Hashes the names appended unhashed.
    void HashAppended();
    /// Sets the filter bits of the hashed names not in the filter yet.
    void FilterHashed();
    /// False when no name of this hash is stored; true when one may be.
    bool FilterMayHold(std::uint32_t Hash) const;
    /// True when Name comes after every stored name in the order of
    /// length, then bytes: then it is surely not stored.
    bool AfterAll(std::string_view Name) const;
    /// Probe with the name's hash known.
    TProbe ProbeHashed(std::string_view Name, std::uint32_t Hash) const;
    /// Without a table: the first entry of Name, or nullptr.
    TProbe ProbeLinear(std::string_view Name) const;
    /// Without a table: drops the appended records whose name an earlier
    /// one has.
    void DropLinearRepeats();
    /// Starts the table: every record is hashed and indexed anew.
    void LeaveLinear();
    /// Doubles the table and puts every entry back.
    void Grow();
    /// The first free slot from the home slot of Hash on.
    std::size_t FreeSlot(std::uint32_t Hash) const;
    /// Makes the table Size slots long (a power of two) and puts every entry
    /// back.
    void Rehash(std::size_t Size);

    /// Every name, end to end.
    TLargeArray<char> FNames;
    /// The records in the order they were added.
    TLargeArray<TEntry> FEntries;
    /// Directories of at most this many names have no table.
    static constexpr std::size_t LinearCount = 8;
    /// True while there is no table (see LinearCount): FIndexed then counts
    /// the records checked for repeats, and FHashed, FFiltered stay 0.
    bool FLinear = true;
    /// Records in the table; the rest were appended and wait for it.
    std::size_t FIndexed = 0;
    /// True while each record above FIndexed came after every name stored
    /// before it (AfterAll), so that none of them repeats a name.
    bool FAppendedInOrder = true;
    /// Records whose Hash is set; the rest were appended since.
    std::size_t FHashed = 0;
    /// Hashed records whose bits are in the filter. Entries are only ever
    /// dropped above FIndexed, so the filter may hold stale bits, which
    /// cost a probe, but never lacks a stored name's.
    std::size_t FFiltered = 0;
    /// The last name in the order of AfterAll among those stored (or once
    /// stored and dropped as a repeat), as its place in FNames.
    std::uint32_t FGreatestAt = 0;
    std::uint32_t FGreatestSize = 0;
    /// A filter of the names hashed, three bits of one word per name: most
    /// new names are told absent from it, small enough to stay in the cache,
    /// while the table is not. A power of two long; built only once a
    /// writer asks Contains about a name that AfterAll cannot answer.
    std::vector<std::uint64_t, TLargeAllocator<std::uint64_t>> FFilter;
    /// Per slot the entry index + 1 in the low half (0: a free slot) and a
    /// 32-bit hash of the name in the high half, whose low bits choose the
    /// slot: a probe passes other names without reading their entries, and
    /// the table grows without hashing the names again. A power of two
    /// long, at most half full.
    std::vector<std::uint64_t, TLargeAllocator<std::uint64_t>> FSlots;
    /// The entry after the one Find() found last: items are mostly read in
    /// the order they were written, and this one is checked before hashing.
    mutable std::size_t FNextFound = 0;
    /// Entry indexes in enumeration order; rebuilt after an addition.
    std::vector<std::int32_t> FAllStrings;
};

/// One open level: a directory, or a binary block while it is written.
struct TSSStackElement {
    /// Items of the level.
    std::int32_t Count = 0;
    /// Absolute position of the first item (just after the count field; for
    /// a block, just after its size field).
    std::int32_t LocalRoot = 0;
    /// False while a binary block is written.
    bool IsDirectory = true;
    /// The level's size field is filled in when it closes.
    bool NeedUpdateSeekTo = false;
    /// Name of the level, for messages.
    std::string Name;
    /// The directory's items (owned); nullptr for a block.
    std::unique_ptr<TPropertyStreamCache> Cache2;
};

/// A property stream in the old format.
class TPropertyStreamOld : public TRecordPropertyStream {
public:
    /// The format's descriptor, for the registry and the openers.
    static const TPropertyStreamClass& Class();
    /// The signature of new streams: {7770C003-170B-11D7-A13A-0050BF5A903A}.
    static const TGUID& Signature();
    /// True for the signatures this format accepts: the one above,
    /// {F12B4A7A-0935-4064-A9CE-271B4CCFB7BE},
    /// {41807D81-108C-4B69-9AC8-34908F075086}, and any
    /// {777xxxxx-170B-11D7-A13A-0050BF5A903A}.
    static bool IsAcceptedSignature(const TGUID& Guid);

    /// Opens the format on Stream (owned; BorrowStream keeps a caller's): an
    /// empty stream gets a new empty property stream, data in this format are
    /// read. Raises EPropertyStreamError "Поток не должен быть пустым"
    /// without a stream and "Неизвестный формат данных в потоке" for other
    /// data (they are left untouched).
    TPropertyStreamOld(std::unique_ptr<TStream> Stream, std::string StreamType);
    /// A new empty stream over its own memory.
    explicit TPropertyStreamOld(std::string StreamType);
    /// Fills in the open sizes (CloseAll); errors are dropped.
    ~TPropertyStreamOld() override;

    /// True when the stream holds at least 16 bytes and those at position 0
    /// are an accepted signature; the position is kept.
    static bool IsValidStream(TStream& Stream);

    /// The underlying stream.
    TStream& BaseStream() const { return *FIStream; }
    /// While true, WriteString raises EPropertyStreamError
    /// SPropertyStreamLossyString for a value that Windows-1251 cannot hold
    /// (and writes nothing) instead of storing '?' for what it lacks; for
    /// writers whose users must not lose text silently. False by default.
    void SetRefuseLossyStrings(bool Value) { FRefuseLossyStrings = Value; }

    // The members of every format (TPropertyStream says what each does);
    // in this one:
    // - GetItemSizeDirect: directories, blocks, pictures and long strings: their size field;
    //   fixed-size values: their byte size; wide strings: 0.
    // - CreateDir: enters the directory Name, created when absent; raises when another kind of
    //   item has that name.
    // - Clear: empties the stream and starts a new one.
    // - GetItem: in enumeration order: names with letter case folded, then exact.
    // - ReadInteger: integer; 64-bit: its low 32 bits; else the item's text as a decimal.
    // - ReadInt64: 64-bit; integer widened; else the item's text as a decimal.
    // - ReadBoolean: boolean; else the text "True"/"False" (any case) or a number.
    // - WriteString: below 256 bytes of Windows-1251 a short string, else a long one; characters
    //   the code page lacks become '?' (see SetRefuseLossyStrings).
    // - ReadString: short, long and wide strings.
    // - ReadDouble: double; integers of both widths; else the item's text with "," or ".".
    // - WriteBinaryDirect: nothing for Size <= 0.
    // - ReadBinaryDirect: true only for a block of exactly Size bytes.
    // - ReadGUID: GUID items; else the item's text in the registry form.
    // - WriteDate: nothing when equal to the default within WriteDouble's tolerance.
    // - ReadDate: date items; else ReadDouble.
    OVL_RECORD_PROPERTY_STREAM_MEMBERS

private:
    /// Looks Name up in the current directory: found, the stream stands at
    /// the item's data and Type is its type without bit 7.
    bool FindItem(const std::string& Name, TPropertyItemType& Type);
    /// Raises when Name is already in the current directory.
    void CheckNewItem(const std::string& Name);
    /// Writes a new item, its header and Size bytes of Data, at the append
    /// position of the current directory and records it there; returns the
    /// absolute position after it. The directory's end is left to the
    /// caller.
    std::int64_t PutItem(const std::string& Name, TPropertyItemType Type, const void* Data,
                         std::size_t Size);
    /// Writes a whole value item.
    void WriteItem(const std::string& Name, TPropertyItemType Type, const void* Data,
                   std::size_t Size);
    /// Reads every item header of the current directory into its cache;
    /// DataEnd: where its size field says its items end (a read-ahead hint
    /// only: a damaged size costs reads, not correctness).
    void ScanDirectory(std::int64_t DataEnd);
    /// An empty cache for a new level: a spare one when there is one.
    std::unique_ptr<TPropertyStreamCache> NewCache();
    /// Leaves the current level (Close and a failed OpenDir): its cache
    /// becomes a spare, the enclosing level the current one.
    void PopLevel();
    /// Starts a new stream at position 0 (new data and Clear).
    void NewStream();
    /// Reads the item's text as ReadString does, for the conversions.
    bool ReadItemText(const std::string& Name, TPropertyItemType Type, std::string& Text);
    /// The current directory; raises when none is current.
    TSSStackElement& WritableDirectory();
    void ReadExact(void* Data, std::int64_t Size);
    std::int32_t ReadInt32();

    std::unique_ptr<TStream> FIStream;
    /// The enclosing levels, outermost first.
    std::vector<TSSStackElement> FS;
    /// The current level.
    TSSStackElement FLD;
    /// False after Close at the top, until OpenRoot.
    bool FHasLevel = false;
    /// Caches of closed levels, emptied, for the next levels opened.
    std::vector<std::unique_ptr<TPropertyStreamCache>> FSpareCaches;
    /// The read-ahead window of directory scans, kept between them.
    std::vector<std::uint8_t> FHeadWindow;
    bool FRefuseLossyStrings = false;
};

} // namespace ovl
