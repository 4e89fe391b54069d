/*
 * Reads and writes compound files, which hold a tree of storages and streams inside one file or
 * memory image. TDecoder turns the committed bytes into a tree of TNode, the handles TStgStorage
 * and TStgStream change that tree in memory, and TEncoder writes the whole tree anew on a commit.
 * A TDocument shared by the handles owns the tree, the file and the Dirty flag, so it lives until
 * the last handle is gone. Large streams stay in the committed bytes until needed, so those bytes
 * may be replaced only after the encoder has read from them.
 */
#include "platform/storage/CompoundFile.h"

#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace ovl {

namespace {

/// Opens a file in a share mode, telling the storage code why it failed.
std::unique_ptr<TFileStream> OpenShared(const std::string& FileName, std::uint16_t Mode)
{
    // The stream class reports one kind of error, so the cause is worked out afterwards from the
    // state of the file. The order of the tests matters: a missing file first, then missing rights
    // on an existing one, then a file that could not be created. What is left is taken for a
    // sharing conflict.
    try {
        return std::make_unique<TFileStream>(FileName, Mode);
    } catch (const EStreamError& E) {
        if (Mode != fmCreate && !FileExists(FileName))
            throw EStgError(STG_E_FILENOTFOUND, E.Message());
        // The low two bits of Mode hold the access kind, where zero means reading; any other
        // value, or creating, needs write permission.
        const int Access = Mode == fmCreate || (Mode & 3) != 0 ? W_OK : R_OK;
        if (::access(FileName.c_str(), Access) != 0 && FileExists(FileName))
            throw EStgError(STG_E_ACCESSDENIED, E.Message());
        if (Mode == fmCreate && !FileExists(FileName))
            throw EStgError(STG_E_ACCESSDENIED, E.Message());
        throw EStgError(STG_E_SHAREVIOLATION, E.Message());
    }
}

} // namespace

namespace stg_detail {

/// A run of a stream's bytes in the committed bytes of its document.
struct TExtent {
    // Offsets count from the start of the file or image, header included, so an extent can be
    // passed to ReadCommitted as it stands.
    std::uint64_t Offset; ///< where the run starts in the committed bytes
    std::uint64_t Start;  ///< where it starts in the stream
    std::uint64_t Length;
};

/// One element of the tree. Children are kept in enumeration order.
struct TNode {
    std::u16string Name;
    /// Name in upper case: the sort key of the format's order.
    std::u16string Key;
    TStgType Type = stgtyStorage;
    TGUID ClassId;
    std::uint32_t StateBits = 0;
    /// A stream's bytes once read or written; until then they are read from
    /// the committed bytes as they are asked for (Extents, LazySize).
    std::vector<std::uint8_t> Data;
    // Chooses the source of the bytes: true means Data, false means Extents and LazySize. New
    // nodes start as loaded and empty, which is also why a storage reports a stream size of zero.
    bool Loaded = true;
    // Ordered by Start and together covering the stream from 0 to LazySize without gaps; ReadNode
    // searches them by halving.
    std::vector<TExtent> Extents;
    std::uint64_t LazySize = 0;
    /// The bytes are those of the committed bytes: after a commit they may
    /// be read from there again instead of being held.
    bool Unchanged = false;
    std::vector<std::shared_ptr<TNode>> Children;
    // Set once the element was destroyed or replaced: handles on it are dead.
    bool Reverted = false;

    std::uint64_t StreamSize() const { return Loaded ? Data.size() : LazySize; }
};

struct TDocument;

/// Where an encoded stream's bytes lie in the encoded document.
struct TPlacement {
    // Borrowed from the tree, so placements are for use right after encoding, before any element
    // can be removed.
    TNode* Node;
    std::uint64_t Offset;
};

/// The bytes of the tree under Root; Placements (when given) receives where
/// every unchanged stream lies in them.
std::vector<std::uint8_t> Encode(TDocument& Doc, TNode& Root,
                                 std::vector<TPlacement>* Placements = nullptr);
/// Count bytes of a stream from Position on (which the stream must hold).
void ReadNode(TDocument& Doc, const TNode& Node, std::uint64_t Position, std::uint8_t* Out,
              std::size_t Count);
/// Reads a stream's bytes into its Data.
void Load(TDocument& Doc, TNode& Node);

/// The state shared by a compound file and every handle into it.
struct TDocument {
    std::shared_ptr<TNode> Root;
    std::string FileName;
    // Null for a document in memory, which uses Image instead.
    std::unique_ptr<TFileStream> File;
    std::vector<std::uint8_t> Image; // the committed memory image
    bool InMemory = false;
    bool ReadOnly = false;
    // Set by changes made through the handles and cleared after a successful write. It stays set
    // when a commit fails, so a later Commit tries again.
    bool Dirty = false;

    /// Size of the committed bytes.
    std::uint64_t CommittedSize()
    {
        return InMemory ? Image.size() : static_cast<std::uint64_t>(File->Size());
    }

    /// Count committed bytes at Offset; those beyond the end read as zeros.
    void ReadCommitted(std::uint64_t Offset, std::uint8_t* Out, std::size_t Count)
    {
        // Got counts the bytes really read, and the rest of the buffer is cleared. The decoder
        // relies on this for a last sector that the file cuts short.
        std::size_t Got = 0;
        if (InMemory) {
            if (Offset < Image.size()) {
                Got =
                    static_cast<std::size_t>(std::min<std::uint64_t>(Count, Image.size() - Offset));
                std::memcpy(Out, Image.data() + Offset, Got);
            }
        } else {
            try {
                File->SetPosition(static_cast<int64_t>(Offset));
                Got = static_cast<std::size_t>(File->Read(Out, static_cast<int64_t>(Count)));
            } catch (const EStreamError& E) {
                throw EStgError(STG_E_READFAULT, E.Message());
            }
        }
        std::memset(Out + Got, 0, Count - Got);
    }

    /// Lets the unchanged streams be read from where the last encoding put
    /// them instead of being held.
    static void Repoint(const std::vector<TPlacement>& Placements)
    {
        for (const TPlacement& P : Placements) {
            // The size must be taken before Loaded is cleared, because StreamSize looks at Loaded
            // to choose between Data and LazySize. One extent is enough, since the encoder puts a
            // stream into consecutive sectors.
            P.Node->LazySize = P.Node->StreamSize();
            P.Node->Extents = {{P.Offset, 0, P.Node->LazySize}};
            P.Node->Loaded = false;
            P.Node->Data.clear();
            P.Node->Data.shrink_to_fit();
        }
    }

    // Writes the whole tree as new committed bytes. Streams changed or created through a handle
    // are not among the placements, so they stay held in memory afterwards; the large ones still
    // unchanged since decoding go back to being read on demand.
    void Flush()
    {
        std::vector<TPlacement> Placements;
        if (InMemory) {
            // Encoding still copies lazy streams out of the old Image, so the result goes into a
            // separate buffer first. Repoint has to follow the assignment, as the placements are
            // offsets into the new image.
            std::vector<std::uint8_t> Bytes = Encode(*this, *Root, &Placements);
            Image = std::move(Bytes);
            Repoint(Placements);
        } else {
            // What is still only in the file is read first, so that a failed
            // write loses nothing held here. The new image is written beside
            // and moved in whole: a crash during a commit leaves the last one.
            LoadAll(*Root);
            std::vector<std::uint8_t> Bytes = Encode(*this, *Root, &Placements);
            // Our own exclusive handle is closed before the file is replaced, and a file is opened
            // again on both paths: the old one after a failure, the new one after success.
            File.reset();
            try {
                SafeReplaceFile(
                    FileName,
                    [&](TStream& Out) {
                        Out.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
                    },
                    false);
            } catch (const Exception& E) {
                File = OpenShared(FileName, fmOpenReadWrite | fmShareExclusive);
                throw EStgError(STG_E_WRITEFAULT, E.Message());
            }
            File = OpenShared(FileName, fmOpenReadWrite | fmShareExclusive);
            Repoint(Placements);
        }
        Dirty = false;
    }

    /// Loads every stream still held only by the committed bytes.
    void LoadAll(TNode& Node)
    {
        // Storages count as loaded, so the call returns at once for them and the work is in the
        // recursion.
        Load(*this, Node);
        for (auto& Child : Node.Children)
            LoadAll(*Child);
    }

    // Runs when the last handle into the document is released, not when the TCompoundFile is, so
    // changes made without a Commit reach the file at that point.
    ~TDocument()
    {
        // A memory image nobody can read any more needs no writing.
        if (Dirty && !ReadOnly && !InMemory) {
            try {
                Flush();
            } catch (...) {
                // Swallowed: a destructor cannot report; Commit is the way to see errors.
            }
        }
    }
};

} // namespace stg_detail

using stg_detail::ReadNode;
using stg_detail::TDocument;
using stg_detail::TNode;
using stg_detail::TPlacement;

namespace {

constexpr std::uint32_t MaxRegSect = 0xFFFFFFFA;
constexpr std::uint32_t DifSect = 0xFFFFFFFC;
constexpr std::uint32_t FatSect = 0xFFFFFFFD;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t FreeSect = 0xFFFFFFFF;
constexpr std::uint32_t NoStream = 0xFFFFFFFF;
constexpr std::uint32_t MiniStreamCutoff = 4096;
constexpr std::uint32_t MiniSectorSize = 64;
constexpr std::uint32_t DirEntrySize = 128;
// The name field of a directory entry has 64 bytes: 31 units of two bytes and a closing zero unit.
constexpr std::size_t MaxNameUnits = 31;
constexpr std::uint8_t Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Values of the type byte at offset 66 of a directory entry.
enum : std::uint8_t { EntryUnknown = 0, EntryStorage = 1, EntryStream = 2, EntryRoot = 5 };

// The Get and Put helpers work byte by byte in little-endian order, so they depend on neither the
// alignment of p nor the byte order of the machine. Bytes 34 12 read as 0x1234.
std::uint16_t Get16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t Get32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint64_t Get64(const std::uint8_t* p)
{
    return Get32(p) | static_cast<std::uint64_t>(Get32(p + 4)) << 32;
}
void Put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

/// The sort key of a name: its code units in upper case.
std::u16string NameKey(const std::u16string& Name)
{
    // One unit maps to one unit, so the key has the length of the name, and ordering by length
    // gives the same answer for either.
    std::u16string Key(Name.size(), u'\0');
    for (std::size_t i = 0; i < Name.size(); ++i)
        Key[i] = static_cast<char16_t>(AnsiUpperChar(Name[i]));
    return Key;
}

/// The format's order of names: shorter first, then by upper-case units.
int CompareKeys(const std::u16string& A, const std::u16string& B)
{
    // Length decides before content, so "b" sorts before "aa". The sibling trees in the file are
    // searched in this order, so a plain alphabetical order would make elements unfindable for
    // other readers.
    if (A.size() != B.size())
        return A.size() < B.size() ? -1 : 1;
    const int C = A.compare(B);
    return C < 0 ? -1 : C > 0 ? 1 : 0;
}

// Name and Key must change together, because the children are sorted and searched by Key. After
// renaming a node that is already in a parent, it has to be put in again at its new place.
void SetName(TNode& Node, std::u16string Name)
{
    Node.Key = NameKey(Name);
    Node.Name = std::move(Name);
}

std::u16string CheckedName(const std::string& Name)
{
    std::u16string W = Utf8ToUtf16(Name);
    // The limit counts UTF-16 units and not bytes of the UTF-8 argument, so 31 Cyrillic letters
    // pass although they take 62 bytes.
    if (W.empty() || W.size() > MaxNameUnits || W.find_first_of(u"/\\:!") != std::u16string::npos)
        throw EStgError(STG_E_INVALIDNAME, "Invalid element name \"" + Name + "\"");
    return W;
}

[[noreturn]] void Corrupt(const std::string& What)
{
    throw EStgError(STG_E_DOCFILECORRUPT, "Damaged compound file: " + What);
}

void RevertTree(TNode& Node)
{
    // Handles share ownership of the node, so it outlives its removal from the tree; the flag is
    // what makes them raise an error. The whole subtree is marked, since handles may be open at
    // any depth below.
    Node.Reverted = true;
    for (auto& Child : Node.Children)
        RevertTree(*Child);
}

/// The range of children whose names equal Key without regard to case.
std::pair<std::size_t, std::size_t> EqualRange(const TNode& Parent, const std::u16string& Key)
{
    // Needs the children sorted by CompareKeys. The result is a half-open range: Lo equals Hi when
    // no name matches, and Lo is then the place where one would go.
    const auto& C = Parent.Children;
    const auto Lo = std::lower_bound(C.begin(), C.end(), Key,
                                     [](const std::shared_ptr<TNode>& A, const std::u16string& K) {
                                         return CompareKeys(A->Key, K) < 0;
                                     });
    const auto Hi = std::upper_bound(Lo, C.end(), Key,
                                     [](const std::u16string& K, const std::shared_ptr<TNode>& A) {
                                         return CompareKeys(K, A->Key) < 0;
                                     });
    return {static_cast<std::size_t>(Lo - C.begin()), static_cast<std::size_t>(Hi - C.begin())};
}

/// Index of the child named Name: the exact name first, then the first that
/// differs only in case; -1 when there is none. Other writers store names
/// that differ only in case side by side, so both must stay reachable.
int FindChild(const TNode& Parent, const std::u16string& Name)
{
    const auto [Lo, Hi] = EqualRange(Parent, NameKey(Name));
    for (std::size_t i = Lo; i < Hi; ++i)
        if (Parent.Children[i]->Name == Name)
            return static_cast<int>(i);
    return Lo < Hi ? static_cast<int>(Lo) : -1;
}

/// Index of the child with exactly this name, or -1.
int FindExactChild(const TNode& Parent, const std::u16string& Name)
{
    // FindChild prefers an exact match, so if its answer differs in case, no exact match exists.
    const int At = FindChild(Parent, Name);
    return At >= 0 && Parent.Children[static_cast<std::size_t>(At)]->Name == Name ? At : -1;
}

void InsertChild(TNode& Parent, std::shared_ptr<TNode> Child)
{
    // Inserting at the end of the equal range keeps the order sorted and puts names that differ
    // only in case in order of arrival.
    const std::size_t At = EqualRange(Parent, Child->Key).second;
    Parent.Children.insert(Parent.Children.begin() + static_cast<std::ptrdiff_t>(At),
                           std::move(Child));
}

// ---- reading ----

/// Reads the tree of the committed bytes of a document. Small streams are
/// read whole; the others are only located, and read as they are asked for.
class TDecoder {
public:
    // The size is taken once here, so the document must already have its File or Image when the
    // decoder is made.
    explicit TDecoder(TDocument& Doc) : FDoc(Doc), FFileSize(Doc.CommittedSize()) {}

    std::shared_ptr<TNode> Decode()
    {
        // The steps depend on each other: the allocation table is needed to follow chains, the
        // directory is itself a chain, and the root entry says where the mini stream lies. Mini
        // stream and mini table must be complete before ReadChildren, which reads the small
        // streams out of them.
        ReadHeader();
        ReadFat();
        ReadDirectory();
        const std::uint8_t* RootEntry = Entry(0);
        if (RootEntry[66] != EntryRoot)
            Corrupt("the first directory entry is not the root");
        auto Root = std::make_shared<TNode>();
        Root->Type = stgtyStorage;
        Root->ClassId = TGUID::FromBytes(std::span<const std::uint8_t, 16>(RootEntry + 80, 16));
        Root->StateBits = Get32(RootEntry + 96);
        FVisited.assign(FEntryCount, false);
        // The root counts as used from the start, so a sibling or child link back to entry 0 is
        // refused as damage.
        FVisited[0] = true;
        const std::uint64_t MiniSize = EntrySize(RootEntry);
        if (MiniSize > 0)
            FMiniStream = ReadChain(Get32(RootEntry + 116), MiniSize, false);
        if (FHeaderMiniFatCount > 0 || FFirstMiniFat != EndOfChain) {
            // Size 0 asks for the chain up to its end mark, as the table has no stored byte size.
            std::vector<std::uint8_t> Raw = ReadChain(FFirstMiniFat, 0, false);
            FMiniFat.resize(Raw.size() / 4);
            for (std::size_t i = 0; i < FMiniFat.size(); ++i)
                FMiniFat[i] = Get32(Raw.data() + 4 * i);
        }
        ReadChildren(*Root, Get32(RootEntry + 76), 0);
        return Root;
    }

private:
    void ReadHeader()
    {
        // Checks all that later steps build on: signature, version with its matching sector size
        // (512 bytes for version 3, 4096 for version 4), and table counts.
        if (FFileSize < 512)
            throw EStgError(STG_E_INVALIDHEADER, "Not a compound file");
        FDoc.ReadCommitted(0, FHeader, 512);
        const std::uint8_t* H = FHeader;
        if (std::memcmp(H, Signature, 8) != 0)
            throw EStgError(STG_E_INVALIDHEADER, "Not a compound file");
        const std::uint16_t Major = Get16(H + 26);
        const std::uint16_t Shift = Get16(H + 30);
        if (Get16(H + 28) != 0xFFFE ||
            !((Major == 3 && Shift == 9) || (Major == 4 && Shift == 12)) || Get16(H + 32) != 6)
            throw EStgError(STG_E_INVALIDHEADER, "Unsupported compound file header");
        FMajor = Major;
        FSectorSize = 1u << Shift;
        // The header takes up one sector and is not counted, while a partly filled last sector is.
        // With 512-byte sectors, a file of 1536 bytes has 2 sectors and one of 1537 bytes has 3.
        FSectorCount =
            FFileSize <= FSectorSize ? 0 : static_cast<std::size_t>((FFileSize - 1) / FSectorSize);
        if (Get32(H + 56) != MiniStreamCutoff)
            Corrupt("mini stream cutoff");
        FFatCount = Get32(H + 44);
        FFirstDir = Get32(H + 48);
        FFirstMiniFat = Get32(H + 60);
        FHeaderMiniFatCount = Get32(H + 64);
        FFirstDifat = Get32(H + 68);
        FDifatCount = Get32(H + 72);
        // Bounds the counts by the real file size, so that a damaged header cannot ask for huge
        // tables in ReadFat.
        if (FFatCount > FSectorCount || FDifatCount > FSectorCount)
            Corrupt("sector counts beyond the file's end");
    }

    /// Where sector S starts in the file.
    std::uint64_t SectorOffset(std::uint32_t S) const
    {
        // Also the range check for callers that do not read the sector at once, such as
        // LocateChain. Sector 0 starts after the header, hence the added one.
        if (S >= FSectorCount)
            Corrupt("sector beyond the file's end");
        return (static_cast<std::uint64_t>(S) + 1) * FSectorSize;
    }

    /// Bytes of sector S (the last one may be short in the file: padded);
    /// valid until the next call.
    const std::uint8_t* Sector(std::uint32_t S)
    {
        FSector.resize(FSectorSize);
        FDoc.ReadCommitted(SectorOffset(S), FSector.data(), FSectorSize);
        return FSector.data();
    }

    void ReadFat()
    {
        // First collects the numbers of the sectors that hold the allocation table, then reads
        // these in order. The header lists up to 109 of them; further ones come from a chain of
        // list sectors.
        std::vector<std::uint32_t> FatSectors;
        for (std::uint32_t i = 0; i < 109 && FatSectors.size() < FFatCount; ++i)
            FatSectors.push_back(Get32(FHeader + 76 + 4 * i));
        std::uint32_t Next = FFirstDifat;
        // The last slot of a list sector links to the next one, which leaves 127 numbers in a
        // sector of 512 bytes.
        const std::uint32_t PerSector = FSectorSize / 4 - 1;
        for (std::uint32_t n = 0; n < FDifatCount && FatSectors.size() < FFatCount; ++n) {
            const std::uint8_t* S = Sector(Next);
            for (std::uint32_t i = 0; i < PerSector && FatSectors.size() < FFatCount; ++i)
                FatSectors.push_back(Get32(S + 4 * i));
            // Read before the next call of Sector, which overwrites the buffer that S points to.
            Next = Get32(S + 4 * PerSector);
        }
        if (FatSectors.size() < FFatCount)
            Corrupt("allocation table list");
        FFat.reserve(static_cast<std::size_t>(FFatCount) * (FSectorSize / 4));
        for (std::uint32_t S : FatSectors) {
            const std::uint8_t* P = Sector(S);
            for (std::uint32_t i = 0; i < FSectorSize / 4; ++i)
                FFat.push_back(Get32(P + 4 * i));
        }
    }

    /// Walks the chain from Start (of the mini stream with Mini), calling
    /// Unit(sector) for each; with Size > 0 until Size bytes are covered,
    /// which the chain must hold.
    template <class F>
    std::uint64_t WalkChain(std::uint32_t Start, std::uint64_t Size, bool Mini, F Unit)
    {
        const std::vector<std::uint32_t>& Table = Mini ? FMiniFat : FFat;
        // Every sector belongs to one chain at most: streams sharing sectors
        // would make a small file stand for any number of copies of them.
        std::vector<bool>& Used = Mini ? FMiniUsed : FUsed;
        Used.resize(Table.size());
        const std::uint32_t UnitSize = Mini ? MiniSectorSize : FSectorSize;
        const std::uint64_t Limit = Mini ? FMiniStream.size() : FFileSize;
        if (Size > Limit)
            Corrupt("stream larger than its file");
        std::uint64_t Covered = 0;
        std::uint32_t S = Start;
        // With a size the walk stops once it is covered: 5000 bytes in sectors of 512 take 10
        // sectors, and a longer chain is not followed further. With size 0 only the end mark stops
        // it.
        while (S != EndOfChain && (Size == 0 || Covered < Size)) {
            if (S > MaxRegSect || S >= Table.size())
                Corrupt("broken sector chain");
            // The marks are kept across calls, so the check finds a loop within one chain as well
            // as two chains that meet. It also guarantees that the walk ends, as no sector can be
            // visited twice.
            if (Used[S])
                Corrupt("sector chains cross or loop");
            Used[S] = true;
            Unit(S);
            Covered += UnitSize;
            S = Table[S];
        }
        if (Covered < Size)
            Corrupt("stream shorter than its size");
        return Covered;
    }

    /// The bytes of the chain from Start (of the mini stream with Mini);
    /// with Size > 0 exactly Size bytes, which the chain must hold.
    std::vector<std::uint8_t> ReadChain(std::uint32_t Start, std::uint64_t Size, bool Mini)
    {
        std::vector<std::uint8_t> Out;
        // A stored size is only a claim until the walk has checked it.
        const std::uint64_t Limit = Mini ? FMiniStream.size() : FFileSize;
        Out.reserve(static_cast<std::size_t>(std::min(Size, Limit)));
        WalkChain(Start, Size, Mini, [&](std::uint32_t S) {
            if (Mini) {
                const std::size_t Offset = static_cast<std::size_t>(S) * MiniSectorSize;
                if (Offset + MiniSectorSize > FMiniStream.size())
                    Corrupt("mini sector beyond the mini stream");
                Out.insert(Out.end(), FMiniStream.begin() + Offset,
                           FMiniStream.begin() + Offset + MiniSectorSize);
            } else {
                const std::uint8_t* P = Sector(S);
                Out.insert(Out.end(), P, P + FSectorSize);
            }
        });
        // Drops the unused tail of the last sector. Without a size the result stays a whole number
        // of sectors.
        if (Size > 0)
            Out.resize(static_cast<std::size_t>(Size));
        return Out;
    }

    /// Locates a large stream's bytes without reading them.
    void LocateChain(TNode& Node, std::uint32_t Start, std::uint64_t Size)
    {
        std::uint64_t At = 0;
        // Adjacent sectors are joined into one extent. With 512-byte sectors, a chain 4, 5, 6, 10
        // gives a run of 1536 bytes at offset 2560, then a new run at offset 5632 that starts at
        // 1536 in the stream.
        WalkChain(Start, Size, false, [&](std::uint32_t S) {
            const std::uint64_t Offset = SectorOffset(S);
            // The last sector counts only up to the end of the stream: for 5000 bytes the tenth
            // one adds 5000 - 4608 = 392.
            const std::uint64_t Length = std::min<std::uint64_t>(FSectorSize, Size - At);
            if (!Node.Extents.empty() &&
                Node.Extents.back().Offset + Node.Extents.back().Length == Offset)
                Node.Extents.back().Length += Length;
            else
                Node.Extents.push_back({Offset, At, Length});
            At += Length;
        });
        Node.Loaded = false;
        Node.LazySize = Size;
        Node.Unchanged = true;
    }

    void ReadDirectory()
    {
        // The directory is read whole and not changed afterwards, so pointers returned by Entry
        // stay valid through the recursion, unlike those from Sector.
        FDirectory = ReadChain(FFirstDir, 0, false);
        FEntryCount = FDirectory.size() / DirEntrySize;
        if (FEntryCount == 0)
            Corrupt("no directory");
    }

    const std::uint8_t* Entry(std::uint32_t Index)
    {
        if (Index >= FEntryCount)
            Corrupt("directory entry beyond the directory");
        return FDirectory.data() + static_cast<std::size_t>(Index) * DirEntrySize;
    }

    std::uint64_t EntrySize(const std::uint8_t* E) const
    {
        // Version 3 uses only the low 32 bits of the size field, so the upper half is masked off.
        const std::uint64_t Size = Get64(E + 120);
        return FMajor == 3 ? (Size & 0xFFFFFFFFu) : Size;
    }

    /// Adds the elements of the sibling tree under Child to Parent, in order.
    void ReadChildren(TNode& Parent, std::uint32_t Child, int Depth)
    {
        // Depth counts storages, not siblings, and so limits the recursion through AddElement.
        // CreateStorage applies the same limit when writing.
        if (Depth > MaxStorageDepth)
            Corrupt("storages nested too deep");
        // Walks the binary tree in order: down the left links, then the element, then its right
        // link. The explicit stack keeps a long, one-sided sibling tree from using up the call
        // stack.
        std::vector<std::uint32_t> Stack;
        std::uint32_t Cur = Child;
        while (Cur != NoStream || !Stack.empty()) {
            while (Cur != NoStream) {
                // Called for its range check, which must come before FVisited is indexed.
                Entry(Cur);
                if (FVisited[Cur])
                    Corrupt("directory entry used twice");
                FVisited[Cur] = true;
                Stack.push_back(Cur);
                Cur = Get32(Entry(Cur) + 68);
            }
            Cur = Stack.back();
            Stack.pop_back();
            AddElement(Parent, Cur, Depth);
            Cur = Get32(Entry(Cur) + 72);
        }
    }

    void AddElement(TNode& Parent, std::uint32_t Index, int Depth)
    {
        const std::uint8_t* E = Entry(Index);
        const std::uint8_t Type = E[66];
        if (Type != EntryStorage && Type != EntryStream)
            Corrupt("element of unknown type");
        const std::uint16_t NameBytes = Get16(E + 64);
        // The length is in bytes and includes the closing zero unit, so 4 means one character. The
        // loop below leaves that unit out: a length of 8 gives the three units at 0, 2 and 4.
        if (NameBytes < 4 || NameBytes > 64 || NameBytes % 2 != 0)
            Corrupt("element name length");
        auto Node = std::make_shared<TNode>();
        std::u16string Name;
        for (std::uint16_t i = 0; i + 2 < NameBytes; i += 2)
            Name.push_back(static_cast<char16_t>(Get16(E + i)));
        SetName(*Node, std::move(Name));
        Node->Type = Type == EntryStorage ? stgtyStorage : stgtyStream;
        Node->StateBits = Get32(E + 96);
        if (Node->Type == stgtyStorage) {
            Node->ClassId = TGUID::FromBytes(std::span<const std::uint8_t, 16>(E + 80, 16));
            ReadChildren(*Node, Get32(E + 76), Depth + 1);
        } else {
            const std::uint64_t Size = EntrySize(E);
            // The size alone decides where a stream lives: from 4096 bytes on it has sectors of
            // its own, below that it lies in the mini stream. An empty stream has no chain, so its
            // start value is not looked at.
            if (Size >= MiniStreamCutoff)
                LocateChain(*Node, Get32(E + 116), Size);
            else if (Size > 0)
                Node->Data = ReadChain(Get32(E + 116), Size, true);
        }
        // Another writer's tree may be out of order, repeat a name or hold
        // names that differ only in case: keep our order, every name that
        // differs in any way, and the first of exactly equal names.
        if (FindExactChild(Parent, Node->Name) < 0)
            InsertChild(Parent, std::move(Node));
    }

    TDocument& FDoc;
    const std::uint64_t FFileSize;
    std::uint8_t FHeader[512] = {};
    std::uint16_t FMajor = 3;
    std::uint32_t FSectorSize = 512;
    std::size_t FSectorCount = 0;
    std::uint32_t FFatCount = 0, FFirstDir = 0, FFirstMiniFat = 0, FHeaderMiniFatCount = 0;
    std::uint32_t FFirstDifat = 0, FDifatCount = 0;
    std::vector<std::uint32_t> FFat, FMiniFat;
    // The sectors and mini sectors that a chain walked so far holds.
    std::vector<bool> FUsed, FMiniUsed;
    std::vector<std::uint8_t> FDirectory, FMiniStream, FSector;
    std::size_t FEntryCount = 0;
    // One mark for each directory entry; it stops cyclic links and entries reachable from two
    // places.
    std::vector<bool> FVisited;
};

// ---- writing ----

struct TOutEntry {
    TNode* Node;
    // Links are indexes into the directory, in the same numbering as FEntries.
    std::uint32_t Left = NoStream, Right = NoStream, Child = NoStream;
    // Counts mini sectors for a small stream and ordinary sectors for a large one or for the root.
    std::uint32_t Start = EndOfChain;
    std::uint64_t Size = 0;
    bool Root = false;
};

// Lays out a tree as a version 3 file with 512-byte sectors, whatever version it was read from.
// The tables grow during a run and the output is moved out at the end, so an encoder serves for
// one call of Encode.
class TEncoder {
public:
    explicit TEncoder(TDocument& Doc) : FDoc(Doc) {}

    std::vector<std::uint8_t> Encode(TNode& Root, std::vector<TPlacement>* Placements)
    {
        // The root must be entry 0, where readers look for it. Layout then needs the full entry
        // list to count sectors, and Write needs the counts from Layout.
        FEntries.push_back({&Root});
        FEntries[0].Root = true;
        FEntries[0].Child = AddChildren(Root);
        Layout();
        return Write(Placements);
    }

private:
    static constexpr std::uint32_t SectorSize = 512;
    static constexpr std::uint32_t PerSector = SectorSize / 4;

    /// Adds the children of Node as a balanced sibling tree; its top.
    std::uint32_t AddChildren(TNode& Node)
    {
        std::vector<std::uint32_t> Indexes;
        for (const auto& Child : Node.Children) {
            Indexes.push_back(static_cast<std::uint32_t>(FEntries.size()));
            FEntries.push_back({Child.get()});
        }
        for (std::size_t i = 0; i < Node.Children.size(); ++i)
            if (Node.Children[i]->Type == stgtyStorage) {
                // The recursion appends to FEntries and may move it in memory, so the entry is
                // looked up by index after the call and no reference is held across it.
                const std::uint32_t Top = AddChildren(*Node.Children[i]);
                FEntries[Indexes[i]].Child = Top;
            }
        return Balance(Indexes, 0, Indexes.size());
    }

    std::uint32_t Balance(const std::vector<std::uint32_t>& Indexes, std::size_t Lo, std::size_t Hi)
    {
        if (Lo >= Hi)
            return NoStream;
        // The middle child becomes the top and the halves become its subtrees. Entries 1, 2, 3
        // give 2 with 1 on the left and 3 on the right. As the children are already sorted, the
        // result is a valid search tree.
        const std::size_t Mid = Lo + (Hi - Lo) / 2;
        const std::uint32_t Left = Balance(Indexes, Lo, Mid);
        const std::uint32_t Right = Balance(Indexes, Mid + 1, Hi);
        FEntries[Indexes[Mid]].Left = Left;
        FEntries[Indexes[Mid]].Right = Right;
        return Indexes[Mid];
    }

    static std::uint32_t Sectors(std::uint64_t Bytes, std::uint32_t Unit)
    {
        // Rounds up: 512 bytes take one sector of 512, 513 take two, and 0 take none. Numbers from
        // MaxRegSect on are reserved for marks and cannot name a sector.
        const std::uint64_t N = (Bytes + Unit - 1) / Unit;
        if (N >= MaxRegSect)
            throw EStgError(STG_E_INSUFFICIENTMEMORY, "Compound file too large");
        return static_cast<std::uint32_t>(N);
    }

    void Layout()
    {
        std::uint64_t Large = 0;
        for (auto& E : FEntries) {
            if (E.Root || E.Node->Type != stgtyStream)
                continue;
            E.Size = E.Node->StreamSize();
            if (E.Size == 0) {
                E.Start = EndOfChain;
            } else if (E.Size < MiniStreamCutoff) {
                E.Start = static_cast<std::uint32_t>(FMiniFat.size());
                const std::uint32_t N = Sectors(E.Size, MiniSectorSize);
                // Small streams follow each other in the mini stream. One of 130 bytes needs three
                // mini sectors; starting at 5, its table entries are 6, 7 and the end mark.
                for (std::uint32_t i = 0; i < N; ++i)
                    FMiniFat.push_back(i + 1 < N ? E.Start + i + 1 : EndOfChain);
            } else {
                Large += Sectors(E.Size, SectorSize);
            }
        }
        FDirSectors = Sectors(FEntries.size() * DirEntrySize, SectorSize);
        FMiniFatSectors = Sectors(FMiniFat.size() * 4, SectorSize);
        FMiniStreamSectors = Sectors(FMiniFat.size() * MiniSectorSize, SectorSize);
        const std::uint64_t Data = FDirSectors + FMiniFatSectors + FMiniStreamSectors + Large;
        // The table must also describe its own sectors and those of its list, so its size is
        // searched upwards from 1. With 127 data sectors one table sector is enough (127 + 1 = 128
        // entries); with 128 a second one is needed.
        for (FFatSectors = 1;; ++FFatSectors) {
            FDifatSectors =
                FFatSectors > 109 ? (FFatSectors - 109 + PerSector - 2) / (PerSector - 1) : 0;
            if (static_cast<std::uint64_t>(FFatSectors) * PerSector >=
                Data + FFatSectors + FDifatSectors)
                break;
        }
        FTotal = static_cast<std::uint32_t>(Data) + FFatSectors + FDifatSectors;
    }

    void Chain(std::uint32_t Start, std::uint32_t Count)
    {
        // Links consecutive sectors and marks the last as the end. A count of 0 writes nothing,
        // which suits absent parts.
        for (std::uint32_t i = 0; i < Count; ++i)
            FFat[Start + i] = i + 1 < Count ? Start + i + 1 : EndOfChain;
    }

    std::uint8_t* At(std::uint32_t S)
    {
        // Skips the header. Write gives FOut its full size first and does not resize it, so these
        // pointers stay good while it fills the sectors.
        return FOut.data() + (static_cast<std::size_t>(S) + 1) * SectorSize;
    }

    std::vector<std::uint8_t> Write(std::vector<TPlacement>* Placements)
    {
        FOut.assign((static_cast<std::size_t>(FTotal) + 1) * SectorSize, 0);
        FFat.assign(static_cast<std::size_t>(FFatSectors) * PerSector, FreeSect);
        for (std::uint32_t i = 0; i < FFatSectors; ++i)
            FFat[i] = FatSect;
        for (std::uint32_t i = 0; i < FDifatSectors; ++i)
            FFat[FFatSectors + i] = DifSect;
        // Fixes the order of the parts: allocation table from sector 0, its list, directory, mini
        // table, mini stream, then the large streams. The sums must match Layout, which sized the
        // output.
        std::uint32_t Next = FFatSectors + FDifatSectors;
        const std::uint32_t Dir = Next;
        Chain(Dir, FDirSectors);
        Next += FDirSectors;
        const std::uint32_t MiniFat = Next;
        Chain(MiniFat, FMiniFatSectors);
        Next += FMiniFatSectors;
        const std::uint32_t MiniStream = Next;
        Chain(MiniStream, FMiniStreamSectors);
        Next += FMiniStreamSectors;
        // The root entry has no bytes of its own; its start and size fields describe the mini
        // stream.
        FEntries[0].Start = FMiniStreamSectors ? MiniStream : EndOfChain;
        FEntries[0].Size = static_cast<std::uint64_t>(FMiniFat.size()) * MiniSectorSize;

        // Stream contents.
        for (auto& E : FEntries) {
            if (E.Root || E.Node->Type != stgtyStream || E.Size == 0)
                continue;
            std::uint8_t* To = nullptr;
            if (E.Size < MiniStreamCutoff) {
                To = At(MiniStream) + static_cast<std::size_t>(E.Start) * MiniSectorSize;
            } else {
                const std::uint32_t N = Sectors(E.Size, SectorSize);
                // A large stream gets its start only now, once the parts before it are placed. The
                // directory is written after this loop because it stores these starts.
                E.Start = Next;
                Chain(Next, N);
                To = At(Next);
                Next += N;
            }
            // May read from the old committed bytes, which therefore have to stay in place until
            // encoding is finished.
            ReadNode(FDoc, *E.Node, 0, To, static_cast<std::size_t>(E.Size));
            // The position is kept as an offset from the start of the output, so it still holds
            // after the buffer is moved or written to a file.
            if (Placements && E.Node->Unchanged)
                Placements->push_back({E.Node, static_cast<std::uint64_t>(To - FOut.data())});
        }
        // The mini stream's sectors are consecutive, so it can be copied as one.
        for (std::size_t i = 0; i < FMiniFat.size(); ++i)
            Put32(At(MiniFat) + 4 * i, FMiniFat[i]);
        // The rest of the last table sector must say "free", as a zero would be a link to mini
        // sector 0.
        for (std::size_t i = FMiniFat.size();
             i < static_cast<std::size_t>(FMiniFatSectors) * PerSector; ++i)
            Put32(At(MiniFat) + 4 * i, FreeSect);

        // Directory.
        for (std::size_t i = 0;
             i < static_cast<std::size_t>(FDirSectors) * (SectorSize / DirEntrySize); ++i) {
            std::uint8_t* P = At(Dir) + i * DirEntrySize;
            // Unused entries need these marks too, because a zero link would mean entry 0. Four
            // entries fit a sector, so 5 elements take two sectors and leave 3 unused entries.
            Put32(P + 68, NoStream);
            Put32(P + 72, NoStream);
            Put32(P + 76, NoStream);
            if (i >= FEntries.size())
                continue;
            const TOutEntry& E = FEntries[i];
            const std::u16string Name = E.Root ? u"Root Entry" : E.Node->Name;
            for (std::size_t c = 0; c < Name.size(); ++c)
                Put16(P + 2 * c, Name[c]);
            // Length in bytes with the closing zero: "Root Entry" has 10 units and gives 22. The
            // zero itself is there already, as the output starts out cleared.
            Put16(P + 64, static_cast<std::uint16_t>((Name.size() + 1) * 2));
            P[66] = E.Root ? EntryRoot : E.Node->Type == stgtyStorage ? EntryStorage : EntryStream;
            P[67] = 1; // black: a balanced tree of black nodes only
            Put32(P + 68, E.Left);
            Put32(P + 72, E.Right);
            Put32(P + 76, E.Child);
            if (E.Root || E.Node->Type == stgtyStorage) {
                const auto Id = E.Node->ClassId.ToBytes();
                std::memcpy(P + 80, Id.data(), 16);
            }
            Put32(P + 96, E.Node->StateBits);
            const bool Stream = E.Root || E.Node->Type == stgtyStream;
            Put32(P + 116, Stream ? E.Start : 0);
            Put32(P + 120, static_cast<std::uint32_t>(Stream ? E.Size : 0));
        }

        // Allocation table and its list.
        for (std::size_t i = 0; i < FFat.size(); ++i)
            Put32(At(static_cast<std::uint32_t>(i / PerSector)) + 4 * (i % PerSector), FFat[i]);
        std::uint8_t* H = FOut.data();
        std::memcpy(H, Signature, 8);
        Put16(H + 24, 0x003E);
        Put16(H + 26, 3);
        Put16(H + 28, 0xFFFE);
        Put16(H + 30, 9);
        Put16(H + 32, 6);
        Put32(H + 44, FFatSectors);
        Put32(H + 48, Dir);
        Put32(H + 56, MiniStreamCutoff);
        Put32(H + 60, FMiniFatSectors ? MiniFat : EndOfChain);
        Put32(H + 64, FMiniFatSectors);
        Put32(H + 68, FDifatSectors ? FFatSectors : EndOfChain);
        Put32(H + 72, FDifatSectors);
        // A table sector's number equals its index here, so the list is a plain count, filled up
        // with free marks.
        for (std::uint32_t i = 0; i < 109; ++i)
            Put32(H + 76 + 4 * i, i < FFatSectors ? i : FreeSect);
        for (std::uint32_t d = 0; d < FDifatSectors; ++d) {
            std::uint8_t* P = At(FFatSectors + d);
            for (std::uint32_t i = 0; i < PerSector - 1; ++i) {
                // Continues the count after the header's 109: the first list sector begins with
                // table sector 109, the second with 236.
                const std::uint32_t Fat = 109 + d * (PerSector - 1) + i;
                Put32(P + 4 * i, Fat < FFatSectors ? Fat : FreeSect);
            }
            Put32(P + 4 * (PerSector - 1),
                  d + 1 < FDifatSectors ? FFatSectors + d + 1 : EndOfChain);
        }
        return std::move(FOut);
    }

    TDocument& FDoc;
    std::vector<TOutEntry> FEntries;
    std::vector<std::uint32_t> FMiniFat, FFat;
    std::uint32_t FDirSectors = 0, FMiniFatSectors = 0, FMiniStreamSectors = 0;
    std::uint32_t FFatSectors = 0, FDifatSectors = 0, FTotal = 0;
    std::vector<std::uint8_t> FOut;
};

std::shared_ptr<TNode> NewRoot()
{
    auto Root = std::make_shared<TNode>();
    Root->Type = stgtyStorage;
    return Root;
}

std::vector<std::uint8_t> ReadAll(TStream& Stream)
{
    const int64_t Size = Stream.Size();
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Size));
    // The position may be anywhere after earlier reads. Moving it disturbs nobody, since
    // ReadCommitted sets its own position before reading.
    Stream.SetPosition(0);
    try {
        Stream.ReadBuffer(Bytes.data(), Size);
    } catch (const EStreamError& E) {
        throw EStgError(STG_E_READFAULT, E.Message());
    }
    return Bytes;
}

} // namespace

namespace stg_detail {

std::vector<std::uint8_t> Encode(TDocument& Doc, TNode& Root, std::vector<TPlacement>* Placements)
{
    // A fresh encoder for every call, because its entry list and tables only grow.
    return TEncoder(Doc).Encode(Root, Placements);
}

void ReadNode(TDocument& Doc, const TNode& Node, std::uint64_t Position, std::uint8_t* Out,
              std::size_t Count)
{
    if (Node.Loaded) {
        std::memcpy(Out, Node.Data.data() + Position, Count);
        return;
    }
    // The extent holding Position, then on through the following ones.
    auto It = std::upper_bound(Node.Extents.begin(), Node.Extents.end(), Position,
                               [](std::uint64_t P, const TExtent& E) { return P < E.Start; });
    // The search finds the first extent that starts after Position, so the one before it holds
    // Position. With extents starting at 0 and 1536, position 1600 leads to the second, 64 bytes
    // in.
    if (It != Node.Extents.begin())
        --It;
    for (; Count > 0 && It != Node.Extents.end(); ++It) {
        const std::uint64_t Into = Position - It->Start;
        if (Into >= It->Length)
            continue;
        const auto N = static_cast<std::size_t>(std::min<std::uint64_t>(Count, It->Length - Into));
        Doc.ReadCommitted(It->Offset + Into, Out, N);
        Out += N;
        Count -= N;
        Position += N;
    }
    // Clears what the extents did not cover, so the buffer holds no leftover bytes; normally
    // nothing is left here.
    std::memset(Out, 0, Count);
}

void Load(TDocument& Doc, TNode& Node)
{
    if (Node.Loaded)
        return;
    // The bytes are gathered in a local buffer, so a failed read leaves the node as it was. Loaded
    // may change only afterwards, as ReadNode uses it to decide where to read.
    std::vector<std::uint8_t> Data(static_cast<std::size_t>(Node.LazySize));
    ReadNode(Doc, Node, 0, Data.data(), Data.size());
    Node.Data = std::move(Data);
    Node.Loaded = true;
    Node.Extents.clear();
}

} // namespace stg_detail

EStgError::EStgError(HRESULT code, std::string message)
    : Exception(std::move(message)), FErrorCode(code)
{
}

// ---- TStgStorage ----

TStgStorage::TStgStorage(std::shared_ptr<TDocument> Doc, std::shared_ptr<TNode> Node, int Depth)
    : FDoc(std::move(Doc)), FNode(std::move(Node)), FDepth(Depth)
{
}

TStgStorage::~TStgStorage() = default;

// The gate of the methods that touch the node: it turns a handle on a removed element into an
// error instead of letting it edit a detached tree.
TNode& TStgStorage::Live() const
{
    if (FNode->Reverted)
        throw EStgError(STG_E_REVERTED, "The storage was destroyed");
    return *FNode;
}

void TStgStorage::CheckWritable() const
{
    if (FDoc->ReadOnly)
        throw EStgError(STG_E_ACCESSDENIED, "The compound file is open read-only");
}

bool TStgStorage::ReadOnly() const
{
    return FDoc->ReadOnly;
}

namespace {

/// Puts a new element of Type in Parent, replacing one of its name.
std::shared_ptr<TNode> ReplaceChild(TNode& Parent, const std::string& Name, TStgType Type)
{
    // The name is checked before anything is removed, so an invalid one leaves the old element in
    // place. The match ignores case and type: creating "DATA" can replace "Data", and a stream can
    // replace a storage with all it holds.
    std::u16string W = CheckedName(Name);
    const int Old = FindChild(Parent, W);
    if (Old >= 0) {
        RevertTree(*Parent.Children[static_cast<std::size_t>(Old)]);
        Parent.Children.erase(Parent.Children.begin() + Old);
    }
    auto Node = std::make_shared<TNode>();
    SetName(*Node, std::move(W));
    Node->Type = Type;
    InsertChild(Parent, Node);
    return Node;
}

std::shared_ptr<TNode> ExistingChild(const TNode& Parent, const std::string& Name, TStgType Type)
{
    const int At = FindChild(Parent, CheckedName(Name));
    // An element of the other type counts as missing, so opening a stream as a storage reports
    // that nothing was found.
    if (At < 0 || Parent.Children[static_cast<std::size_t>(At)]->Type != Type)
        throw EStgError(STG_E_FILENOTFOUND, "No element \"" + Name + "\"");
    return Parent.Children[static_cast<std::size_t>(At)];
}

} // namespace

std::unique_ptr<TStgStorage> TStgStorage::CreateStorage(const std::string& Name)
{
    TNode& Node = Live();
    CheckWritable();
    // Refused here rather than written into a file that no reader opens.
    if (FDepth >= MaxStorageDepth)
        throw EStgError(STG_E_INVALIDFUNCTION, "Storages nest at most " +
                                                   std::to_string(MaxStorageDepth) +
                                                   " levels deep");
    // Comes after the checks, because it removes an existing element of that name and kills the
    // handles on it.
    auto Child = ReplaceChild(Node, Name, stgtyStorage);
    FDoc->Dirty = true;
    return std::unique_ptr<TStgStorage>(new TStgStorage(FDoc, std::move(Child), FDepth + 1));
}

std::unique_ptr<TStgStorage> TStgStorage::OpenStorage(const std::string& Name)
{
    auto Child = ExistingChild(Live(), Name, stgtyStorage);
    // Handles opened on the same element share its node, so a change made through one is seen by
    // the others at once.
    return std::unique_ptr<TStgStorage>(new TStgStorage(FDoc, std::move(Child), FDepth + 1));
}

std::unique_ptr<TStgStream> TStgStorage::CreateStream(const std::string& Name)
{
    TNode& Node = Live();
    CheckWritable();
    auto Child = ReplaceChild(Node, Name, stgtyStream);
    FDoc->Dirty = true;
    return std::unique_ptr<TStgStream>(new TStgStream(FDoc, std::move(Child)));
}

std::unique_ptr<TStgStream> TStgStorage::OpenStream(const std::string& Name)
{
    auto Child = ExistingChild(Live(), Name, stgtyStream);
    return std::unique_ptr<TStgStream>(new TStgStream(FDoc, std::move(Child)));
}

std::vector<TStatStg> TStgStorage::EnumElements() const
{
    std::vector<TStatStg> Out;
    // Gives copies in the format's order, shorter names first. Later changes to the storage do not
    // affect the returned list.
    for (const auto& Child : Live().Children)
        Out.push_back({Utf16ToUtf8(Child->Name), Child->Type,
                       static_cast<std::int64_t>(Child->StreamSize()), Child->ClassId});
    return Out;
}

std::size_t TStgStorage::ElementCount() const
{
    return Live().Children.size();
}

std::string TStgStorage::ElementName(std::size_t Index) const
{
    const TNode& Node = Live();
    // An index past the end gives an empty text and no error. Indexes follow the sort order, so
    // creating, renaming or destroying an element can shift them.
    return Index < Node.Children.size() ? Utf16ToUtf8(Node.Children[Index]->Name) : std::string();
}

void TStgStorage::DestroyElement(const std::string& Name)
{
    TNode& Node = Live();
    CheckWritable();
    const int At = FindChild(Node, CheckedName(Name));
    if (At < 0)
        throw EStgError(STG_E_FILENOTFOUND, "No element \"" + Name + "\"");
    RevertTree(*Node.Children[static_cast<std::size_t>(At)]);
    Node.Children.erase(Node.Children.begin() + At);
    FDoc->Dirty = true;
}

void TStgStorage::RenameElement(const std::string& Name, const std::string& NewName)
{
    TNode& Node = Live();
    CheckWritable();
    const int At = FindChild(Node, CheckedName(Name));
    if (At < 0)
        throw EStgError(STG_E_FILENOTFOUND, "No element \"" + Name + "\"");
    std::u16string W = CheckedName(NewName);
    const int Taken = FindChild(Node, W);
    // A match with the element itself is allowed, which makes a change of case such as "Data" to
    // "DATA" possible.
    if (Taken >= 0 && Taken != At)
        throw EStgError(STG_E_FILEALREADYEXISTS, "Element \"" + NewName + "\" exists");
    // Holds the node while it is out of the list. It is taken out and inserted anew because the
    // new key may sort elsewhere, and it is not marked as reverted, so open handles on it keep
    // working.
    auto Child = Node.Children[static_cast<std::size_t>(At)];
    Node.Children.erase(Node.Children.begin() + At);
    SetName(*Child, std::move(W));
    InsertChild(Node, std::move(Child));
    FDoc->Dirty = true;
}

TGUID TStgStorage::ClassId() const
{
    return Live().ClassId;
}

void TStgStorage::SetClassId(const TGUID& Value)
{
    TNode& Node = Live();
    CheckWritable();
    Node.ClassId = Value;
    FDoc->Dirty = true;
}

// ---- TStgStream ----

TStgStream::TStgStream(std::shared_ptr<TDocument> Doc, std::shared_ptr<TNode> Node)
    : FDoc(std::move(Doc)), FNode(std::move(Node))
{
}

TStgStream::~TStgStream() = default;

TNode& TStgStream::Live() const
{
    if (FNode->Reverted)
        throw EStgError(STG_E_REVERTED, "The stream was destroyed");
    return *FNode;
}

int64_t TStgStream::Read(void* Buffer, int64_t Count)
{
    const TNode& Node = Live();
    const auto Size = static_cast<int64_t>(Node.StreamSize());
    // A position past the end is allowed after Seek and reads nothing. Otherwise the count is cut
    // to what the stream holds, which ReadNode requires of its callers.
    if (Count <= 0 || FPosition >= Size)
        return 0;
    const int64_t N = std::min(Count, Size - FPosition);
    ReadNode(*FDoc, Node, static_cast<std::uint64_t>(FPosition), static_cast<std::uint8_t*>(Buffer),
             static_cast<std::size_t>(N));
    FPosition += N;
    return N;
}

// The way to writable bytes for both Write and SetSize. It loads the stream whole, clears
// Unchanged so that a commit does not swap the new bytes for stored ones, and marks the document.
// The read-only check comes first, so a refused write changes nothing.
std::vector<std::uint8_t>& TStgStream::Changing()
{
    TNode& Node = Live();
    if (FDoc->ReadOnly)
        throw EWriteError("The compound file is open read-only");
    stg_detail::Load(*FDoc, Node);
    Node.Unchanged = false;
    FDoc->Dirty = true;
    return Node.Data;
}

int64_t TStgStream::Write(const void* Buffer, int64_t Count)
{
    // Checks the handle even when there is nothing to write, so a dead one raises an error for a
    // count of 0 too.
    Live();
    if (Count <= 0)
        return 0;
    auto& Data = Changing();
    // Writing past the end fills the gap with zeros: with 10 bytes held and the position at 15,
    // writing 4 bytes grows the stream to 19 and clears bytes 10 to 14.
    if (FPosition + Count > static_cast<int64_t>(Data.size()))
        Data.resize(static_cast<std::size_t>(FPosition + Count));
    std::memcpy(Data.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition += Count;
    return Count;
}

int64_t TStgStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    int64_t Base = 0;
    if (Origin == soCurrent)
        Base = FPosition;
    else if (Origin == soEnd)
        Base = static_cast<int64_t>(Live().StreamSize());
    // Only a negative result is refused. A position past the end is kept, and the stream does not
    // grow until something is written there.
    if (Base + Offset < 0)
        throw EStreamError("Seek before the start of a stream");
    FPosition = Base + Offset;
    return FPosition;
}

int64_t TStgStream::Size()
{
    return static_cast<int64_t>(Live().StreamSize());
}

void TStgStream::SetSize(int64_t NewSize)
{
    Live();
    // Tested before Changing, so a bad size does not mark the document as changed. Growing adds
    // zeros, and the position of the handle stays where it was.
    if (NewSize < 0)
        throw EStreamError("Negative stream size");
    Changing().resize(static_cast<std::size_t>(NewSize));
}

// ---- TCompoundFile ----

TCompoundFile::TCompoundFile(std::shared_ptr<TDocument> Doc) : FDoc(std::move(Doc)) {}

TCompoundFile::~TCompoundFile() = default;

std::unique_ptr<TCompoundFile> TCompoundFile::Create(const std::string& FileName)
{
    auto Doc = std::make_shared<TDocument>();
    Doc->Root = NewRoot();
    Doc->File = OpenShared(FileName, fmCreate);
    // fmCreate shares nothing out; hold the file exclusively from here on.
    Doc->File.reset();
    Doc->File = OpenShared(FileName, fmOpenReadWrite | fmShareExclusive);
    // Flush writes to FileName, so it must be set first. The flush puts a complete empty document
    // into the new file, which can then be opened even if nothing is ever committed.
    Doc->FileName = FileName;
    Doc->Flush();
    return std::unique_ptr<TCompoundFile>(new TCompoundFile(std::move(Doc)));
}

std::unique_ptr<TCompoundFile> TCompoundFile::Open(const std::string& FileName, bool ReadOnly)
{
    auto Doc = std::make_shared<TDocument>();
    // A reader lets other readers in and keeps writers out, since large streams are read from the
    // file long after opening. A writer needs the file to itself.
    Doc->File = OpenShared(FileName, ReadOnly ? fmOpenRead | fmShareDenyWrite
                                              : fmOpenReadWrite | fmShareExclusive);
    // If decoding fails, the document is released with Dirty still false, so a damaged file is
    // closed without being written.
    Doc->Root = TDecoder(*Doc).Decode();
    Doc->FileName = FileName;
    Doc->ReadOnly = ReadOnly;
    return std::unique_ptr<TCompoundFile>(new TCompoundFile(std::move(Doc)));
}

bool TCompoundFile::HasSignature(const std::uint8_t* Head, std::size_t Size)
{
    // The size is tested first, so a shorter Head is not read past its end.
    return Size >= sizeof Signature && std::memcmp(Head, Signature, sizeof Signature) == 0;
}

std::unique_ptr<TCompoundFile> TCompoundFile::CreateInMemory()
{
    auto Doc = std::make_shared<TDocument>();
    Doc->Root = NewRoot();
    Doc->InMemory = true;
    // Gives the image a valid empty document, so Bytes works before the first Commit. InMemory
    // must be set by then, as it selects the branch in Flush.
    Doc->Flush();
    return std::unique_ptr<TCompoundFile>(new TCompoundFile(std::move(Doc)));
}

std::unique_ptr<TCompoundFile> TCompoundFile::OpenInMemory(std::vector<std::uint8_t> Bytes)
{
    auto Doc = std::make_shared<TDocument>();
    Doc->InMemory = true;
    // The image must be in place before the decoder is made, which takes its size in the
    // constructor.
    Doc->Image = std::move(Bytes);
    Doc->Root = TDecoder(*Doc).Decode();
    return std::unique_ptr<TCompoundFile>(new TCompoundFile(std::move(Doc)));
}

std::unique_ptr<TStgStorage> TCompoundFile::Root()
{
    // Depth 0 starts the count that limits nesting. The handle holds the document too, so it stays
    // usable after the TCompoundFile is gone.
    return std::unique_ptr<TStgStorage>(new TStgStorage(FDoc, FDoc->Root, 0));
}

void TCompoundFile::Commit()
{
    if (FDoc->Dirty && !FDoc->ReadOnly)
        FDoc->Flush();
}

void TCompoundFile::SwitchToFile(const std::string& NewFileName)
{
    if (FDoc->InMemory)
        throw EStgError(STG_E_INVALIDFUNCTION, "A compound file in memory has no file to switch");
    // Both names are expanded first, so a relative and an absolute path to one file count as the
    // same, and the switch becomes a plain commit.
    if (ExpandFileName(NewFileName) == ExpandFileName(FDoc->FileName)) {
        Commit();
        return;
    }
    std::vector<TPlacement> Placements;
    // Unchanged streams are copied from the old file, which stays open throughout. Unlike in
    // Flush, nothing has to be loaded beforehand: if writing fails, the old file is still there to
    // read from.
    const std::vector<std::uint8_t> Bytes = stg_detail::Encode(*FDoc, *FDoc->Root, &Placements);
    try {
        SafeReplaceFile(
            NewFileName,
            [&](TStream& Out) {
                Out.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
            },
            false);
    } catch (const EStgError&) {
        throw;
    } catch (const Exception& E) {
        throw EStgError(FileExists(NewFileName) ? STG_E_SHAREVIOLATION : STG_E_ACCESSDENIED,
                        E.Message());
    }
    // The old file is closed by this assignment. Repoint must come after it, because the
    // placements are offsets in the new file.
    FDoc->File = OpenShared(NewFileName, fmOpenReadWrite | fmShareExclusive);
    TDocument::Repoint(Placements);
    FDoc->FileName = NewFileName;
    // The new file is open for writing, so a document opened read-only becomes writable here.
    // Changes not yet committed went into the new file; the old one keeps its last commit.
    FDoc->ReadOnly = false;
    FDoc->Dirty = false;
}

const std::string& TCompoundFile::FileName() const
{
    return FDoc->FileName;
}

bool TCompoundFile::ReadOnly() const
{
    return FDoc->ReadOnly;
}

std::vector<std::uint8_t> TCompoundFile::Bytes() const
{
    // Gives the committed bytes, so changes made since the last Commit are not in them.
    if (FDoc->InMemory)
        return FDoc->Image;
    return ReadAll(*FDoc->File);
}

} // namespace ovl
