#include "platform/storage/CompoundFile.h"

#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace ovl {

namespace stg_detail {

/// One element of the tree. Children are kept in enumeration order.
struct TNode {
    std::u16string Name;
    TStgType Type = stgtyStorage;
    TGUID ClassId;
    std::uint32_t StateBits = 0;
    std::vector<std::uint8_t> Data;
    std::vector<std::shared_ptr<TNode>> Children;
    // Set once the element was destroyed or replaced: handles on it are dead.
    bool Reverted = false;
};

std::vector<std::uint8_t> Encode(const TNode& Root);

/// The state shared by a compound file and every handle into it.
struct TDocument {
    std::shared_ptr<TNode> Root;
    std::string FileName;
    std::unique_ptr<TFileStream> File;
    std::vector<std::uint8_t> Image; // the committed memory image
    bool InMemory = false;
    bool ReadOnly = false;
    bool Dirty = false;

    void Flush()
    {
        std::vector<std::uint8_t> Bytes = Encode(*Root);
        if (InMemory) {
            Image = std::move(Bytes);
        } else {
            try {
                File->SetPosition(0);
                File->WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
                File->SetSize(static_cast<int64_t>(Bytes.size()));
            } catch (const EStreamError& E) {
                throw EStgError(STG_E_WRITEFAULT, E.Message());
            }
        }
        Dirty = false;
    }

    ~TDocument()
    {
        // A memory image nobody can read any more needs no writing.
        if (Dirty && !ReadOnly && !InMemory) {
            try {
                Flush();
            } catch (...) {
                // A destructor cannot report; Commit is the way to see errors.
            }
        }
    }
};

} // namespace stg_detail

using stg_detail::TDocument;
using stg_detail::TNode;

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
constexpr std::size_t MaxNameUnits = 31;
constexpr int MaxStorageDepth = 256;
constexpr std::uint8_t Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

enum : std::uint8_t { EntryUnknown = 0, EntryStorage = 1, EntryStream = 2, EntryRoot = 5 };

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

/// The format's order of names: shorter first, then by upper-case units.
int CompareNames(const std::u16string& A, const std::u16string& B)
{
    if (A.size() != B.size())
        return A.size() < B.size() ? -1 : 1;
    for (std::size_t i = 0; i < A.size(); ++i) {
        const char32_t a = AnsiUpperChar(A[i]);
        const char32_t b = AnsiUpperChar(B[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

std::u16string CheckedName(const std::string& Name)
{
    std::u16string W = Utf8ToUtf16(Name);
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
    Node.Reverted = true;
    for (auto& Child : Node.Children)
        RevertTree(*Child);
}

/// Index of the child named Name, or -1.
int FindChild(const TNode& Parent, const std::u16string& Name)
{
    for (std::size_t i = 0; i < Parent.Children.size(); ++i)
        if (CompareNames(Parent.Children[i]->Name, Name) == 0)
            return static_cast<int>(i);
    return -1;
}

void InsertChild(TNode& Parent, std::shared_ptr<TNode> Child)
{
    auto At =
        std::lower_bound(Parent.Children.begin(), Parent.Children.end(), Child,
                         [](const std::shared_ptr<TNode>& A, const std::shared_ptr<TNode>& B) {
                             return CompareNames(A->Name, B->Name) < 0;
                         });
    Parent.Children.insert(At, std::move(Child));
}

// ---- reading ----

class TDecoder {
public:
    explicit TDecoder(const std::vector<std::uint8_t>& Bytes) : B(Bytes) {}

    std::shared_ptr<TNode> Decode()
    {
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
        FVisited[0] = true;
        const std::uint64_t MiniSize = EntrySize(RootEntry);
        if (MiniSize > 0)
            FMiniStream = ReadChain(Get32(RootEntry + 116), MiniSize, false);
        if (FHeaderMiniFatCount > 0 || FFirstMiniFat != EndOfChain) {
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
        if (B.size() < 512 || std::memcmp(B.data(), Signature, 8) != 0)
            throw EStgError(STG_E_INVALIDHEADER, "Not a compound file");
        const std::uint16_t Major = Get16(&B[26]);
        const std::uint16_t Shift = Get16(&B[30]);
        if (Get16(&B[28]) != 0xFFFE ||
            !((Major == 3 && Shift == 9) || (Major == 4 && Shift == 12)) || Get16(&B[32]) != 6)
            throw EStgError(STG_E_INVALIDHEADER, "Unsupported compound file header");
        FMajor = Major;
        FSectorSize = 1u << Shift;
        FSectorCount =
            B.size() <= FSectorSize ? 0 : (B.size() - FSectorSize + FSectorSize - 1) / FSectorSize;
        if (Get32(&B[56]) != MiniStreamCutoff)
            Corrupt("mini stream cutoff");
        FFatCount = Get32(&B[44]);
        FFirstDir = Get32(&B[48]);
        FFirstMiniFat = Get32(&B[60]);
        FHeaderMiniFatCount = Get32(&B[64]);
        FFirstDifat = Get32(&B[68]);
        FDifatCount = Get32(&B[72]);
        if (FFatCount > FSectorCount || FDifatCount > FSectorCount)
            Corrupt("sector counts beyond the file's end");
    }

    /// Bytes of sector S (the last one may be short in the file: padded).
    const std::uint8_t* Sector(std::uint32_t S)
    {
        if (S >= FSectorCount)
            Corrupt("sector beyond the file's end");
        const std::size_t Offset = (static_cast<std::size_t>(S) + 1) * FSectorSize;
        if (Offset + FSectorSize <= B.size())
            return B.data() + Offset;
        FPadded.assign(FSectorSize, 0);
        std::memcpy(FPadded.data(), B.data() + Offset, B.size() - Offset);
        return FPadded.data();
    }

    void ReadFat()
    {
        std::vector<std::uint32_t> FatSectors;
        for (std::uint32_t i = 0; i < 109 && FatSectors.size() < FFatCount; ++i)
            FatSectors.push_back(Get32(&B[76 + 4 * i]));
        std::uint32_t Next = FFirstDifat;
        const std::uint32_t PerSector = FSectorSize / 4 - 1;
        for (std::uint32_t n = 0; n < FDifatCount && FatSectors.size() < FFatCount; ++n) {
            const std::uint8_t* S = Sector(Next);
            for (std::uint32_t i = 0; i < PerSector && FatSectors.size() < FFatCount; ++i)
                FatSectors.push_back(Get32(S + 4 * i));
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

    /// The bytes of the chain from Start (of the mini stream with Mini);
    /// with Size > 0 exactly Size bytes, which the chain must hold.
    std::vector<std::uint8_t> ReadChain(std::uint32_t Start, std::uint64_t Size, bool Mini)
    {
        const std::vector<std::uint32_t>& Table = Mini ? FMiniFat : FFat;
        const std::uint32_t Unit = Mini ? MiniSectorSize : FSectorSize;
        const std::uint64_t Limit = Mini ? FMiniStream.size() : B.size();
        if (Size > Limit)
            Corrupt("stream larger than its file");
        std::vector<std::uint8_t> Out;
        Out.reserve(static_cast<std::size_t>(Size));
        std::uint32_t S = Start;
        std::size_t Steps = 0;
        while (S != EndOfChain && (Size == 0 || Out.size() < Size)) {
            if (S > MaxRegSect || S >= Table.size() || ++Steps > Table.size())
                Corrupt("broken sector chain");
            if (Mini) {
                const std::size_t Offset = static_cast<std::size_t>(S) * MiniSectorSize;
                if (Offset + MiniSectorSize > FMiniStream.size())
                    Corrupt("mini sector beyond the mini stream");
                Out.insert(Out.end(), FMiniStream.begin() + Offset,
                           FMiniStream.begin() + Offset + MiniSectorSize);
            } else {
                const std::uint8_t* P = Sector(S);
                Out.insert(Out.end(), P, P + Unit);
            }
            S = Table[S];
        }
        if (Out.size() < Size)
            Corrupt("stream shorter than its size");
        if (Size > 0)
            Out.resize(static_cast<std::size_t>(Size));
        return Out;
    }

    void ReadDirectory()
    {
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
        const std::uint64_t Size = Get64(E + 120);
        return FMajor == 3 ? (Size & 0xFFFFFFFFu) : Size;
    }

    /// Adds the elements of the sibling tree under Child to Parent, in order.
    void ReadChildren(TNode& Parent, std::uint32_t Child, int Depth)
    {
        if (Depth > MaxStorageDepth)
            Corrupt("storages nested too deep");
        std::vector<std::uint32_t> Stack;
        std::uint32_t Cur = Child;
        while (Cur != NoStream || !Stack.empty()) {
            while (Cur != NoStream) {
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
        if (NameBytes < 4 || NameBytes > 64 || NameBytes % 2 != 0)
            Corrupt("element name length");
        auto Node = std::make_shared<TNode>();
        for (std::uint16_t i = 0; i + 2 < NameBytes; i += 2)
            Node->Name.push_back(static_cast<char16_t>(Get16(E + i)));
        Node->Type = Type == EntryStorage ? stgtyStorage : stgtyStream;
        Node->StateBits = Get32(E + 96);
        if (Node->Type == stgtyStorage) {
            Node->ClassId = TGUID::FromBytes(std::span<const std::uint8_t, 16>(E + 80, 16));
            ReadChildren(*Node, Get32(E + 76), Depth + 1);
        } else {
            const std::uint64_t Size = EntrySize(E);
            if (Size > 0)
                Node->Data = ReadChain(Get32(E + 116), Size, Size < MiniStreamCutoff);
        }
        // Another writer's tree may be out of order or repeat a name: keep
        // our order and the first of equal names.
        if (FindChild(Parent, Node->Name) < 0)
            InsertChild(Parent, std::move(Node));
    }

    const std::vector<std::uint8_t>& B;
    std::uint16_t FMajor = 3;
    std::uint32_t FSectorSize = 512;
    std::size_t FSectorCount = 0;
    std::uint32_t FFatCount = 0, FFirstDir = 0, FFirstMiniFat = 0, FHeaderMiniFatCount = 0;
    std::uint32_t FFirstDifat = 0, FDifatCount = 0;
    std::vector<std::uint32_t> FFat, FMiniFat;
    std::vector<std::uint8_t> FDirectory, FMiniStream, FPadded;
    std::size_t FEntryCount = 0;
    std::vector<bool> FVisited;
};

// ---- writing ----

struct TOutEntry {
    const TNode* Node;
    std::uint32_t Left = NoStream, Right = NoStream, Child = NoStream;
    std::uint32_t Start = EndOfChain;
    std::uint64_t Size = 0;
    bool Root = false;
};

class TEncoder {
public:
    std::vector<std::uint8_t> Encode(const TNode& Root)
    {
        FEntries.push_back({&Root});
        FEntries[0].Root = true;
        FEntries[0].Child = AddChildren(Root);
        Layout();
        return Write();
    }

private:
    static constexpr std::uint32_t SectorSize = 512;
    static constexpr std::uint32_t PerSector = SectorSize / 4;

    /// Adds the children of Node as a balanced sibling tree; its top.
    std::uint32_t AddChildren(const TNode& Node)
    {
        std::vector<std::uint32_t> Indexes;
        for (const auto& Child : Node.Children) {
            Indexes.push_back(static_cast<std::uint32_t>(FEntries.size()));
            FEntries.push_back({Child.get()});
        }
        for (std::size_t i = 0; i < Node.Children.size(); ++i)
            if (Node.Children[i]->Type == stgtyStorage) {
                const std::uint32_t Top = AddChildren(*Node.Children[i]);
                FEntries[Indexes[i]].Child = Top;
            }
        return Balance(Indexes, 0, Indexes.size());
    }

    std::uint32_t Balance(const std::vector<std::uint32_t>& Indexes, std::size_t Lo, std::size_t Hi)
    {
        if (Lo >= Hi)
            return NoStream;
        const std::size_t Mid = Lo + (Hi - Lo) / 2;
        const std::uint32_t Left = Balance(Indexes, Lo, Mid);
        const std::uint32_t Right = Balance(Indexes, Mid + 1, Hi);
        FEntries[Indexes[Mid]].Left = Left;
        FEntries[Indexes[Mid]].Right = Right;
        return Indexes[Mid];
    }

    static std::uint32_t Sectors(std::uint64_t Bytes, std::uint32_t Unit)
    {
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
            E.Size = E.Node->Data.size();
            if (E.Size == 0) {
                E.Start = EndOfChain;
            } else if (E.Size < MiniStreamCutoff) {
                E.Start = static_cast<std::uint32_t>(FMiniFat.size());
                const std::uint32_t N = Sectors(E.Size, MiniSectorSize);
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
        for (std::uint32_t i = 0; i < Count; ++i)
            FFat[Start + i] = i + 1 < Count ? Start + i + 1 : EndOfChain;
    }

    std::uint8_t* At(std::uint32_t S)
    {
        return FOut.data() + (static_cast<std::size_t>(S) + 1) * SectorSize;
    }

    std::vector<std::uint8_t> Write()
    {
        FOut.assign((static_cast<std::size_t>(FTotal) + 1) * SectorSize, 0);
        FFat.assign(static_cast<std::size_t>(FFatSectors) * PerSector, FreeSect);
        for (std::uint32_t i = 0; i < FFatSectors; ++i)
            FFat[i] = FatSect;
        for (std::uint32_t i = 0; i < FDifatSectors; ++i)
            FFat[FFatSectors + i] = DifSect;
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
        FEntries[0].Start = FMiniStreamSectors ? MiniStream : EndOfChain;
        FEntries[0].Size = static_cast<std::uint64_t>(FMiniFat.size()) * MiniSectorSize;

        // Stream contents.
        for (auto& E : FEntries) {
            if (E.Root || E.Node->Type != stgtyStream || E.Size == 0)
                continue;
            const auto& Data = E.Node->Data;
            if (E.Size < MiniStreamCutoff) {
                std::memcpy(At(MiniStream) + static_cast<std::size_t>(E.Start) * MiniSectorSize,
                            Data.data(), Data.size());
            } else {
                const std::uint32_t N = Sectors(E.Size, SectorSize);
                E.Start = Next;
                Chain(Next, N);
                std::memcpy(At(Next), Data.data(), Data.size());
                Next += N;
            }
        }
        // The mini stream's sectors are consecutive, so it can be copied as one.
        for (std::size_t i = 0; i < FMiniFat.size(); ++i)
            Put32(At(MiniFat) + 4 * i, FMiniFat[i]);
        for (std::size_t i = FMiniFat.size();
             i < static_cast<std::size_t>(FMiniFatSectors) * PerSector; ++i)
            Put32(At(MiniFat) + 4 * i, FreeSect);

        // Directory.
        for (std::size_t i = 0;
             i < static_cast<std::size_t>(FDirSectors) * (SectorSize / DirEntrySize); ++i) {
            std::uint8_t* P = At(Dir) + i * DirEntrySize;
            Put32(P + 68, NoStream);
            Put32(P + 72, NoStream);
            Put32(P + 76, NoStream);
            if (i >= FEntries.size())
                continue;
            const TOutEntry& E = FEntries[i];
            const std::u16string Name = E.Root ? u"Root Entry" : E.Node->Name;
            for (std::size_t c = 0; c < Name.size(); ++c)
                Put16(P + 2 * c, Name[c]);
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
        for (std::uint32_t i = 0; i < 109; ++i)
            Put32(H + 76 + 4 * i, i < FFatSectors ? i : FreeSect);
        for (std::uint32_t d = 0; d < FDifatSectors; ++d) {
            std::uint8_t* P = At(FFatSectors + d);
            for (std::uint32_t i = 0; i < PerSector - 1; ++i) {
                const std::uint32_t Fat = 109 + d * (PerSector - 1) + i;
                Put32(P + 4 * i, Fat < FFatSectors ? Fat : FreeSect);
            }
            Put32(P + 4 * (PerSector - 1),
                  d + 1 < FDifatSectors ? FFatSectors + d + 1 : EndOfChain);
        }
        return std::move(FOut);
    }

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

/// Opens a file in a share mode, telling the storage code why it failed.
std::unique_ptr<TFileStream> OpenShared(const std::string& FileName, std::uint16_t Mode)
{
    try {
        return std::make_unique<TFileStream>(FileName, Mode);
    } catch (const EStreamError& E) {
        if (Mode != fmCreate && !FileExists(FileName))
            throw EStgError(STG_E_FILENOTFOUND, E.Message());
        const int Access = Mode == fmCreate || (Mode & 3) != 0 ? W_OK : R_OK;
        if (::access(FileName.c_str(), Access) != 0 && FileExists(FileName))
            throw EStgError(STG_E_ACCESSDENIED, E.Message());
        if (Mode == fmCreate && !FileExists(FileName))
            throw EStgError(STG_E_ACCESSDENIED, E.Message());
        throw EStgError(STG_E_SHAREVIOLATION, E.Message());
    }
}

std::vector<std::uint8_t> ReadAll(TStream& Stream)
{
    const int64_t Size = Stream.Size();
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Size));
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
std::vector<std::uint8_t> Encode(const TNode& Root)
{
    return TEncoder().Encode(Root);
}
} // namespace stg_detail

EStgError::EStgError(HRESULT code, std::string message)
    : Exception(std::move(message)), FErrorCode(code)
{
}

// ---- TStgStorage ----

TStgStorage::TStgStorage(std::shared_ptr<TDocument> Doc, std::shared_ptr<TNode> Node)
    : FDoc(std::move(Doc)), FNode(std::move(Node))
{
}

TStgStorage::~TStgStorage() = default;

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
    std::u16string W = CheckedName(Name);
    const int Old = FindChild(Parent, W);
    if (Old >= 0) {
        RevertTree(*Parent.Children[static_cast<std::size_t>(Old)]);
        Parent.Children.erase(Parent.Children.begin() + Old);
    }
    auto Node = std::make_shared<TNode>();
    Node->Name = std::move(W);
    Node->Type = Type;
    InsertChild(Parent, Node);
    return Node;
}

std::shared_ptr<TNode> ExistingChild(const TNode& Parent, const std::string& Name, TStgType Type)
{
    const int At = FindChild(Parent, CheckedName(Name));
    if (At < 0 || Parent.Children[static_cast<std::size_t>(At)]->Type != Type)
        throw EStgError(STG_E_FILENOTFOUND, "No element \"" + Name + "\"");
    return Parent.Children[static_cast<std::size_t>(At)];
}

} // namespace

std::unique_ptr<TStgStorage> TStgStorage::CreateStorage(const std::string& Name)
{
    TNode& Node = Live();
    CheckWritable();
    auto Child = ReplaceChild(Node, Name, stgtyStorage);
    FDoc->Dirty = true;
    return std::unique_ptr<TStgStorage>(new TStgStorage(FDoc, std::move(Child)));
}

std::unique_ptr<TStgStorage> TStgStorage::OpenStorage(const std::string& Name)
{
    auto Child = ExistingChild(Live(), Name, stgtyStorage);
    return std::unique_ptr<TStgStorage>(new TStgStorage(FDoc, std::move(Child)));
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
    for (const auto& Child : Live().Children)
        Out.push_back({Utf16ToUtf8(Child->Name), Child->Type,
                       static_cast<std::int64_t>(Child->Data.size()), Child->ClassId});
    return Out;
}

std::size_t TStgStorage::ElementCount() const
{
    return Live().Children.size();
}

std::string TStgStorage::ElementName(std::size_t Index) const
{
    const TNode& Node = Live();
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
    if (Taken >= 0 && Taken != At)
        throw EStgError(STG_E_FILEALREADYEXISTS, "Element \"" + NewName + "\" exists");
    auto Child = Node.Children[static_cast<std::size_t>(At)];
    Node.Children.erase(Node.Children.begin() + At);
    Child->Name = std::move(W);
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
    const auto& Data = Live().Data;
    const int64_t Size = static_cast<int64_t>(Data.size());
    if (Count <= 0 || FPosition >= Size)
        return 0;
    const int64_t N = std::min(Count, Size - FPosition);
    std::memcpy(Buffer, Data.data() + FPosition, static_cast<std::size_t>(N));
    FPosition += N;
    return N;
}

int64_t TStgStream::Write(const void* Buffer, int64_t Count)
{
    auto& Data = Live().Data;
    if (Count <= 0)
        return 0;
    if (FDoc->ReadOnly)
        throw EWriteError("The compound file is open read-only");
    if (FPosition + Count > static_cast<int64_t>(Data.size()))
        Data.resize(static_cast<std::size_t>(FPosition + Count));
    std::memcpy(Data.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition += Count;
    FDoc->Dirty = true;
    return Count;
}

int64_t TStgStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    int64_t Base = 0;
    if (Origin == soCurrent)
        Base = FPosition;
    else if (Origin == soEnd)
        Base = static_cast<int64_t>(Live().Data.size());
    if (Base + Offset < 0)
        throw EStreamError("Seek before the start of a stream");
    FPosition = Base + Offset;
    return FPosition;
}

int64_t TStgStream::Size()
{
    return static_cast<int64_t>(Live().Data.size());
}

void TStgStream::SetSize(int64_t NewSize)
{
    auto& Data = Live().Data;
    if (NewSize < 0)
        throw EStreamError("Negative stream size");
    if (FDoc->ReadOnly)
        throw EWriteError("The compound file is open read-only");
    Data.resize(static_cast<std::size_t>(NewSize));
    FDoc->Dirty = true;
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
    Doc->FileName = FileName;
    Doc->Flush();
    return std::unique_ptr<TCompoundFile>(new TCompoundFile(std::move(Doc)));
}

std::unique_ptr<TCompoundFile> TCompoundFile::Open(const std::string& FileName, bool ReadOnly)
{
    auto Doc = std::make_shared<TDocument>();
    Doc->File = OpenShared(FileName, ReadOnly ? fmOpenRead | fmShareDenyWrite
                                              : fmOpenReadWrite | fmShareExclusive);
    Doc->Root = TDecoder(ReadAll(*Doc->File)).Decode();
    Doc->FileName = FileName;
    Doc->ReadOnly = ReadOnly;
    return std::unique_ptr<TCompoundFile>(new TCompoundFile(std::move(Doc)));
}

std::unique_ptr<TCompoundFile> TCompoundFile::CreateInMemory()
{
    auto Doc = std::make_shared<TDocument>();
    Doc->Root = NewRoot();
    Doc->InMemory = true;
    Doc->Flush();
    return std::unique_ptr<TCompoundFile>(new TCompoundFile(std::move(Doc)));
}

std::unique_ptr<TCompoundFile> TCompoundFile::OpenInMemory(std::vector<std::uint8_t> Bytes)
{
    auto Doc = std::make_shared<TDocument>();
    Doc->Root = TDecoder(Bytes).Decode();
    Doc->InMemory = true;
    Doc->Image = std::move(Bytes);
    return std::unique_ptr<TCompoundFile>(new TCompoundFile(std::move(Doc)));
}

std::unique_ptr<TStgStorage> TCompoundFile::Root()
{
    return std::unique_ptr<TStgStorage>(new TStgStorage(FDoc, FDoc->Root));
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
    if (ExpandFileName(NewFileName) == ExpandFileName(FDoc->FileName)) {
        Commit();
        return;
    }
    const std::vector<std::uint8_t> Bytes = stg_detail::Encode(*FDoc->Root);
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
    FDoc->File = OpenShared(NewFileName, fmOpenReadWrite | fmShareExclusive);
    FDoc->FileName = NewFileName;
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
    if (FDoc->InMemory)
        return FDoc->Image;
    return ReadAll(*FDoc->File);
}

} // namespace ovl
