#include "triangulation/files/TrnFile.h"

#include "base/InflatePipe.h"
#include "base/JobCrew.h"
#include "base/Progress.h"
#include "base/StreamHelpers.h"
#include "base/ZStreams.h"
#include "model/UndoManager.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/LargeAllocator.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ovl {

static_assert(std::endian::native == std::endian::little,
              "the file's little-endian fields are copied as they lie in memory");

namespace {

// Flag bits of the records.
constexpr std::uint8_t FlagHidden = 0x02;
constexpr std::uint8_t SourceWithoutZ = 0x40;
constexpr std::uint8_t SourceHasId = 0x80;
constexpr std::uint8_t NodeHasId = 0x20;
constexpr std::uint8_t NodeHasDuplicate = 0x40;
constexpr std::uint8_t NodeHasZError = 0x80;
constexpr std::uint16_t TriangleHasRegions = 0x0100;
constexpr std::uint16_t TriangleNoIsolinesBit = 0x0200;
// T[i] follows at bit 12 - i, R[i] at bit 15 - i.
constexpr std::uint16_t TriangleHasT(int i)
{
    return static_cast<std::uint16_t>(0x1000u >> i);
}
constexpr std::uint16_t TriangleHasR(int i)
{
    return static_cast<std::uint16_t>(0x8000u >> i);
}

constexpr std::uint8_t KindFlags(int Kind, bool Hidden)
{
    return static_cast<std::uint8_t>((Kind << 2) | (Hidden ? FlagHidden : 0));
}

constexpr int PlainChunk = 1 << 16;
// Records of a section parsed as one job of a load; the helpers a load
// takes at most besides its own thread.
constexpr int RangeRecords = 16384;
constexpr int MaxLoadHelpers = 3;
// Progress is stepped in batches; its display has 150 steps anyway.
constexpr int ProgressBatch = 256;

// Bits set in 0 .. 7: the optional fields a record's flag bits announce
// (without a processor's own bit count, std::popcount is a call).
constexpr std::uint8_t BitsOf3[8] = {0, 1, 1, 2, 1, 2, 2, 3};

// Index of an element by the record index its tag holds; -1 for nullptr.
std::int32_t TagOf(const TFigure* Figure)
{
    return Figure ? Figure->Tag() : -1;
}

// One progress operation when the triangulation asks for progress, stepped
// in batches, closed on every exit.
class TProgressGuard {
public:
    TProgressGuard(bool Use, std::int64_t Total, const char* Caption) : FUse(Use && Total > 0)
    {
        if (FUse)
            BeginProgress(static_cast<int>(std::min<std::int64_t>(Total, INT32_MAX)), Caption, 150);
    }
    ~TProgressGuard()
    {
        if (FUse)
            EndProgress();
    }
    TProgressGuard(const TProgressGuard&) = delete;
    TProgressGuard& operator=(const TProgressGuard&) = delete;
    void Step()
    {
        if (FUse && ++FPending == ProgressBatch)
            Flush();
    }
    // N steps at once.
    void Advance(std::int64_t N)
    {
        if (FUse && (FPending += static_cast<int>(N)) >= ProgressBatch)
            Flush();
    }
    void Flush()
    {
        if (FUse && FPending > 0)
            StepProgress(std::exchange(FPending, 0));
    }

private:
    bool FUse;
    int FPending = 0;
};

// Buffered little-endian writing of a body.
class TBodyWriter {
public:
    explicit TBodyWriter(TStream& Out) : FOut(Out) {}
    TBodyWriter(const TBodyWriter&) = delete;
    TBodyWriter& operator=(const TBodyWriter&) = delete;

    template <class T> void Put(T Value)
    {
        if (FBuffer.size() - FUsed >= sizeof Value) {
            std::memcpy(FBuffer.data() + FUsed, &Value, sizeof Value);
            FUsed += sizeof Value;
        } else {
            Bytes(&Value, sizeof Value);
        }
    }
    void Bytes(const void* Data, std::size_t Size)
    {
        // An element without points hands an empty vector's null data.
        if (Size == 0)
            return;
        if (FUsed + Size > FBuffer.size()) {
            Flush();
            if (Size > FBuffer.size()) {
                FOut.WriteBuffer(Data, static_cast<int64_t>(Size));
                return;
            }
        }
        std::memcpy(FBuffer.data() + FUsed, Data, Size);
        FUsed += Size;
    }
    // The first Width bytes of Value: -1 becomes all ones of that width.
    void Index(std::int32_t Value, int Width)
    {
        if (FBuffer.size() - FUsed >= sizeof Value) {
            // One fixed-size store; the bytes beyond Width are overwritten
            // by what follows or never written out.
            std::memcpy(FBuffer.data() + FUsed, &Value, sizeof Value);
            FUsed += static_cast<std::size_t>(Width);
        } else {
            Bytes(&Value, static_cast<std::size_t>(Width));
        }
    }
    void Flush()
    {
        if (FUsed > 0)
            FOut.WriteBuffer(FBuffer.data(), static_cast<int64_t>(FUsed));
        FUsed = 0;
    }

private:
    TStream& FOut;
    std::array<std::uint8_t, PlainChunk> FBuffer{};
    std::size_t FUsed = 0;
};

// The bytes left in a stream from its position; -1 when it cannot tell.
std::int64_t BytesLeft(TStream& S)
{
    try {
        return std::max<std::int64_t>(S.Size() - S.Position(), 0);
    } catch (const EStreamError&) {
        return -1;
    }
}

// Bytes of a body read whole into memory.
using TBodyBytes = std::vector<std::uint8_t, TLargeBufferAllocator<std::uint8_t>>;

// The rest of a file read whole into memory by a few helper threads, which
// start at once: the copy out of the system's cache and the first touch of
// fresh pages are spread over cores, and the caller goes on meanwhile (the
// old content goes). Only a file of a few large blocks is read so, and only
// when helpers can be had; the reads stop and the helpers end with the
// object.
class TFileAhead {
public:
    explicit TFileAhead(TStream& In) : FIn(In)
    {
        auto* Handle = dynamic_cast<THandleStream*>(&In);
        const std::int64_t Left = Handle ? BytesLeft(In) : -1;
        if (Left <= 0)
            return;
        const auto Size = static_cast<std::size_t>(Left);
        const int Helpers = TJobCrew::HelpersFor(Size / LargeAllocationSize, MaxLoadHelpers);
        const int Fd = Helpers > 0 ? Handle->Handle() : -1;
        if (Fd < 0)
            return;
        try {
            FBody.resize(Size);
        } catch (const std::bad_alloc&) {
            return; // read, and found short of memory, with the body
        }
        const auto Start = static_cast<off_t>(In.Position());
        const std::size_t Each =
            (Size / static_cast<std::size_t>(Helpers) + LargeAllocationSize - 1) /
            LargeAllocationSize * LargeAllocationSize;
        std::uint8_t* Data = FBody.data();
        FCrew.emplace(Helpers);
        for (std::size_t At = 0; At < Size; At += Each) {
            FCrew->Post([=] {
                const std::size_t End = std::min(Size, At + Each);
                for (std::size_t Done = At; Done < End;) {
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
    TFileAhead(const TFileAhead&) = delete;
    TFileAhead& operator=(const TFileAhead&) = delete;

    // Whether the reads started.
    bool Started() const { return FCrew.has_value(); }
    // Waits for the bytes and moves them to Body, leaving the stream right
    // after them. Raises ETrnFileError when the file could not be read whole.
    void Take(TBodyBytes& Body)
    {
        FCrew->Wait();
        FCrew.reset();
        Body = std::move(FBody);
        FIn.Seek(static_cast<int64_t>(Body.size()), soCurrent);
    }

private:
    TStream& FIn;
    TBodyBytes FBody;
    // After FBody: the helpers end before the bytes go.
    std::optional<TJobCrew> FCrew;
};

// Reading of a body that knows how many bytes are left, so that every count
// is checked before anything is allocated. The body is read in memory: a
// memory stream's in place, any other stream's whole into a buffer first,
// so that its records can be parsed in ranges on several threads; a
// compressed one piece by piece as its pipe inflates it. Any shortfall
// raises ETrnFileError. Finish leaves the stream right after the bytes read.
class TBodyReader {
public:
    // Left bytes of In from its position; Ahead, when given, reads them.
    TBodyReader(TStream& In, std::int64_t Left, TFileAhead* Ahead = nullptr) : FIn(&In)
    {
        const std::int64_t Known = BytesLeft(In);
        const auto Size =
            static_cast<std::size_t>(Known >= 0 ? std::clamp<std::int64_t>(Left, 0, Known)
                                                : std::max<std::int64_t>(Left, 0));
        if (auto* Memory = dynamic_cast<TMemoryStream*>(&In)) {
            FData = Memory->Memory() + Memory->Position();
            FEnd = Size;
            return;
        }
        if (Known >= 0) {
            std::optional<TFileAhead> Now;
            if (!Ahead || !Ahead->Started())
                Ahead = &Now.emplace(In);
            if (Ahead->Started()) {
                Ahead->Take(FBody);
                FBody.resize(std::min(FBody.size(), Size));
            } else {
                FBody.resize(Size);
                In.ReadBuffer(FBody.data(), static_cast<int64_t>(Size));
            }
        } else {
            // Grown as the bytes come, so that a count no stream backs
            // takes no memory.
            while (FBody.size() < Size) {
                const std::size_t Had = FBody.size();
                FBody.resize(std::min(Size, std::max<std::size_t>(2 * Had, PlainChunk)));
                const int64_t Got =
                    In.Read(FBody.data() + Had, static_cast<int64_t>(FBody.size() - Had));
                FBody.resize(Had + static_cast<std::size_t>(std::max<int64_t>(Got, 0)));
                if (Got <= 0)
                    break;
            }
        }
        FData = FBody.data();
        FEnd = FBody.size();
        FRead = true;
    }
    // The Size bytes at Data, which outlive the reader.
    TBodyReader(const std::uint8_t* Data, std::size_t Size) : FData(Data), FEnd(Size) {}
    // The bytes Pipe inflates; counts are checked against what it can hold.
    explicit TBodyReader(TInflatePipe& Pipe) : FPipe(&Pipe) {}
    TBodyReader(const TBodyReader&) = delete;
    TBodyReader& operator=(const TBodyReader&) = delete;

    // Whether the rest of the body lies in memory in one piece (Here,
    // Remaining): not while a pipe inflates it.
    bool InOnePiece() const { return !FPipe; }
    // The bytes from the position on that lie in memory.
    std::int64_t Remaining() const { return static_cast<std::int64_t>(FEnd - FPos); }
    // Raises unless Count records of Size bytes can still follow (with a
    // pipe: can plausibly follow, see TInflatePipe::CanFollow); Part names
    // what announced them in the error.
    void Need(std::int64_t Count, std::int64_t Size, std::string_view Part) const
    {
        if (Count < 0)
            throw ETrnFileError();
        if (!FPipe) {
            if (Count > 0 && Count > Remaining() / Size)
                throw ETrnFileError(Part);
            return;
        }
        if (Count > std::numeric_limits<std::int64_t>::max() / Size)
            throw ETrnFileError(Part);
        const auto Bytes = static_cast<std::uint64_t>(Count * Size);
        if (Bytes > FEnd - FPos && !FPipe->CanFollow(Bytes - (FEnd - FPos)))
            throw ETrnFileError(Part);
    }
    template <class T> [[gnu::always_inline]] T Get()
    {
        T Value;
        if (FEnd - FPos >= sizeof Value) {
            std::memcpy(&Value, FData + FPos, sizeof Value);
            FPos += sizeof Value;
        } else {
            Bytes(&Value, sizeof Value);
        }
        return Value;
    }
    // The rare path of the record loops, kept out of them.
    [[gnu::noinline]] void Bytes(void* Data, std::size_t Size)
    {
        auto* Out = static_cast<std::uint8_t*>(Data);
        while (Size > 0) {
            if (FPos == FEnd)
                Fill();
            const std::size_t Piece = std::min(Size, FEnd - FPos);
            std::memcpy(Out, FData + FPos, Piece);
            FPos += Piece;
            Out += Piece;
            Size -= Piece;
        }
    }
    void Skip(std::size_t Size)
    {
        while (Size > 0) {
            if (FPos == FEnd)
                Fill();
            const std::size_t Piece = std::min(Size, FEnd - FPos);
            FPos += Piece;
            Size -= Piece;
        }
    }
    // An index of Width bytes; all ones of a narrow width is -1.
    std::int32_t Index(int Width)
    {
        std::uint32_t Value = 0;
        if (FEnd - FPos >= sizeof Value) {
            // One fixed-size load, the bytes beyond Width masked off.
            std::memcpy(&Value, FData + FPos, sizeof Value);
            FPos += static_cast<std::size_t>(Width);
            if (Width < 4)
                Value &= (1u << (8 * Width)) - 1;
        } else {
            Bytes(&Value, static_cast<std::size_t>(Width));
        }
        if (Width < 4 && Value == (1u << (8 * Width)) - 1)
            return -1;
        return static_cast<std::int32_t>(Value);
    }
    // Appends the next Count records to Copy, each Size(Data, Have) bytes
    // long (more than Have while Have does not tell): the whole ones that lie
    // in the piece at hand at once, one that crosses into the next piece as
    // far as its size needs.
    template <class TSize>
    void CopyRecords(int Count, const TSize& Size, std::vector<std::uint8_t>& Copy)
    {
        int i = 0;
        while (i < Count) {
            const std::uint8_t* Data = FData + FPos;
            const std::size_t Left = FEnd - FPos;
            std::size_t Whole = 0;
            for (; i < Count; ++i) {
                const std::size_t Record = Size(Data + Whole, Left - Whole);
                if (Record > Left - Whole)
                    break;
                Whole += Record;
            }
            Copy.insert(Copy.end(), Data, Data + Whole);
            FPos += Whole;
            if (i == Count)
                break;
            const std::size_t Start = Copy.size();
            for (;;) {
                const std::size_t Have = Copy.size() - Start;
                const std::size_t Record = Size(Copy.data() + Start, Have);
                if (Record <= Have)
                    break;
                Copy.resize(Start + Record);
                Bytes(Copy.data() + Start + Have, Record - Have);
            }
            ++i;
        }
    }
    // The bytes from the position on, Remaining() of them (in one piece).
    const std::uint8_t* Here() const { return FData + FPos; }
    // Moves on Size bytes, which Remaining() covers.
    void Advance(std::size_t Size) { FPos += Size; }
    void Finish()
    {
        if (FRead)
            FIn->Seek(-static_cast<int64_t>(FEnd - FPos), soCurrent);
        else if (FIn)
            FIn->Seek(static_cast<int64_t>(FPos), soCurrent);
        FPos = FEnd = 0;
    }

private:
    void Fill()
    {
        if (!FPipe)
            throw ETrnFileError();
        const std::span<const std::uint8_t> Piece = FPipe->Next();
        if (Piece.empty())
            throw ETrnFileError();
        FData = Piece.data();
        FPos = 0;
        FEnd = Piece.size();
    }

    TStream* FIn = nullptr;
    TInflatePipe* FPipe = nullptr;
    // The body read from a stream that does not hold it in memory.
    TBodyBytes FBody;
    const std::uint8_t* FData = nullptr;
    std::size_t FPos = 0;
    std::size_t FEnd = 0;
    // The stream was read to FEnd.
    bool FRead = false;
};

// An index into a section of Count records: -1 only where nil may stand.
std::int32_t CheckedIndex(std::int32_t Index, std::int64_t Count, bool NilAllowed)
{
    if (Index == -1 && NilAllowed)
        return -1;
    if (Index < 0 || Index >= Count)
        throw ETrnFileError();
    return Index;
}

// Puts every set into its loading state and the model sets out of their
// read-only state for the time of a load.
class TLoadingSets {
public:
    explicit TLoadingSets(const std::array<TTrnFigureList*, 8>& Sets) : FSets(Sets)
    {
        for (TTrnFigureList* Set : FSets) {
            FReadOnly[Index(Set)] = Set->ReadOnly();
            Set->SetReadOnly(false);
            Set->BeginLoading();
        }
    }
    ~TLoadingSets()
    {
        for (auto It = FSets.rbegin(); It != FSets.rend(); ++It) {
            (*It)->EndLoading();
            (*It)->SetReadOnly(FReadOnly[Index(*It)]);
        }
    }
    TLoadingSets(const TLoadingSets&) = delete;
    TLoadingSets& operator=(const TLoadingSets&) = delete;

private:
    std::size_t Index(const TTrnFigureList* Set) const
    {
        return static_cast<std::size_t>(std::find(FSets.begin(), FSets.end(), Set) - FSets.begin());
    }
    std::array<TTrnFigureList*, 8> FSets;
    std::array<bool, 8> FReadOnly{};
};

// Keeps the pools' memory of the model a load replaces for the model it
// reads, for its lifetime; what the new model did not take goes at the end.
class TPoolReuse {
public:
    explicit TPoolReuse(const std::array<TTrnFigureList*, 8>& Sets) : FSets(Sets)
    {
        for (TTrnFigureList* Set : FSets)
            Set->SetKeepPoolSpare(true);
    }
    ~TPoolReuse()
    {
        for (TTrnFigureList* Set : FSets)
            Set->SetKeepPoolSpare(false);
    }
    TPoolReuse(const TPoolReuse&) = delete;
    TPoolReuse& operator=(const TPoolReuse&) = delete;

private:
    std::array<TTrnFigureList*, 8> FSets;
};

// Raw bytes of a value's memory.
template <class T> const void* RawOf(const T& Value)
{
    return &Value;
}

} // namespace

// -- Writing -----------------------------------------------------------------------

namespace {

// Writes the body; sizes it first when it goes plain into a memory stream.
class TTrnWriter {
public:
    TTrnWriter(TTriangulation& T, TTriangulationSaveMode Mode)
        : FT(T), FInput(Mode != tsmModelOnly), FModel(Mode != tsmSourceOnly)
    {
    }

    void Write(TStream& Out)
    {
        const bool Compressed = FT.FCompressionLevel != TTrnCompressionLevel::None;
        WriteStreamInteger(Out, TrnFileSignature);
        WriteStreamInteger(Out, TrnFileVersion);
        WriteStreamByte(Out, static_cast<std::uint8_t>(FT.FCompressionLevel));
        Prepare();
        if (Compressed) {
            TZCompressionStream Z(Out, TZCompressionLevel::Max);
            WriteBody(Z);
            Z.Finish();
        } else {
            if (auto* Memory = dynamic_cast<TMemoryStream*>(&Out))
                Memory->SetCapacity(Out.Position() + BodySize());
            WriteBody(Out);
        }
    }

private:
    // The tags of the referenced elements and the index widths.
    void Prepare()
    {
        const auto& Breaks = FT.GetBreaks();
        const auto& Areas = FT.GetAreas();
        const auto& Nodes = FT.GetNodes();
        const auto& Ribs = FT.GetRibs();
        const auto& Triangles = FT.GetTriangles();
        for (int i = 0; i < Breaks.Count(); ++i)
            Breaks.GetItem(i)->SetTag(i);
        for (int i = 0; i < Areas.Count(); ++i)
            Areas.GetItem(i)->SetTag(i);
        for (int i = 0; i < Nodes.Count(); ++i)
            Nodes.GetItem(i)->SetTag(i);
        for (int i = 0; i < Ribs.Count(); ++i)
            Ribs.GetItem(i)->SetTag(i);
        for (int i = 0; i < Triangles.Count(); ++i)
            Triangles.GetItem(i)->SetTag(i);
        FWn = TrnIndexWidth(Nodes.Count());
        FWr = TrnIndexWidth(Ribs.Count());
        FWt = TrnIndexWidth(Triangles.Count());
    }

    int InputCount(int Count) const { return FInput ? Count : 0; }
    int ModelCount(int Count) const { return FModel ? Count : 0; }

    std::int64_t BodySize() const
    {
        const int Xyz = TrnPointSize(FT.FDataFormat);
        std::int64_t Size = 1 + 1 + 4 + 6 * 4;
        if (FT.FDataFormat != tfInteger)
            Size += 3 * 4 + 12 * 8;
        Size += 8 * 4;
        if (FInput) {
            const auto& Sources = FT.GetSources();
            for (int i = 0; i < Sources.Count(); ++i)
                Size += 1 + (Sources.SourceAt(i)->FId != 0 ? 4 : 0) + Xyz;
            const auto& Breaks = FT.GetBreaks();
            for (int i = 0; i < Breaks.Count(); ++i)
                Size += 4 + 1 + 1 + 32 + 4 +
                        static_cast<std::int64_t>(Breaks.BreakAt(i)->FPoints.size());
            const auto& Areas = FT.GetAreas();
            for (int i = 0; i < Areas.Count(); ++i) {
                Size += 4 + 1 + 1 + 4 + 32 + 8 + 4;
                for (const TByteDynArray& Part : Areas.AreaAt(i)->FPoints)
                    Size += 4 + static_cast<std::int64_t>(Part.size());
            }
            Size += std::int64_t(FT.GetFlips().Count()) * (1 + 64 + 1 + 4);
            const auto& Modifiers = FT.GetModifiers();
            for (int i = 0; i < Modifiers.Count(); ++i)
                Size += 1 + 1 + 4 + 4 + 4 +
                        16 * static_cast<std::int64_t>(Modifiers.ModifierAt(i)->FPoints.size());
        }
        if (FModel) {
            const auto& Nodes = FT.GetNodes();
            for (int i = 0; i < Nodes.Count(); ++i) {
                const TTrnNode& N = *Nodes.NodeAt(i);
                Size +=
                    13 + (N.FZError != 0 ? 4 : 0) + (N.FDuplicate ? 4 : 0) + (N.FId != 0 ? 4 : 0);
            }
            const auto& Ribs = FT.GetRibs();
            for (int i = 0; i < Ribs.Count(); ++i)
                Size +=
                    8 + 4 + 4 + 1 + 1 +
                    (FInput ? 4 * RibLines(*Ribs.RibAt(i)) + 8 * RibRegions(*Ribs.RibAt(i)) : 0);
            const auto& Triangles = FT.GetTriangles();
            for (int i = 0; i < Triangles.Count(); ++i) {
                const TTrnTriangle& T = *Triangles.TriangleAt(i);
                Size += 4 + 3 * FWn + 2;
                for (int k = 0; k < 3; ++k)
                    Size += (T.R[k] ? FWr : 0) + (T.T[k] ? FWt : 0);
                if (FInput && T.RegionCount() > 0)
                    Size += 4 * (T.RegionCount() + 1);
            }
        }
        Size += 4;
        if (FModel)
            Size += std::int64_t(FT.CacheSize()) * FT.CacheSize() * FWt;
        return Size;
    }

    static int RibLines(const TTrnRib& Rib)
    {
        int Count = 0;
        for (int i = 0; i < Rib.StructCount(); ++i)
            Count += Rib.Structs(i)->KindCode() == TrnKindBreak;
        return Count;
    }
    static int RibRegions(const TTrnRib& Rib)
    {
        int Count = 0;
        for (int i = 0; i < Rib.StructCount(); ++i)
            Count += Rib.Structs(i)->KindCode() == TrnKindArea;
        return Count;
    }

    void WriteBody(TStream& Out)
    {
        TBodyWriter W(Out);
        auto& Sources = FT.GetSources();
        auto& Breaks = FT.GetBreaks();
        auto& Areas = FT.GetAreas();
        auto& Flips = FT.GetFlips();
        auto& Modifiers = FT.GetModifiers();
        auto& Nodes = FT.GetNodes();
        auto& Ribs = FT.GetRibs();
        auto& Triangles = FT.GetTriangles();

        W.Put<std::uint8_t>(FT.FDataFormat);
        W.Put<std::uint8_t>(FT.Built() ? 1 : 0);
        W.Put<std::int32_t>(static_cast<std::int32_t>(FT.FDefaultColor));
        for (std::int32_t V : {FT.FMinX, FT.FMaxX, FT.FMinY, FT.FMaxY, FT.FMinZ, FT.FMaxZ})
            W.Put(V);
        if (FT.FDataFormat != tfInteger) {
            for (std::int32_t V : {FT.FIntOrgX, FT.FIntOrgY, FT.FIntOrgZ})
                W.Put(V);
            for (double V : {FT.FModelOrgX, FT.FModelOrgY, FT.FModelOrgZ, FT.FModelMaxX,
                             FT.FModelMaxY, FT.FModelMaxZ, FT.FMIScaleX, FT.FMIScaleY, FT.FMIScaleZ,
                             FT.FIMScaleX, FT.FIMScaleY, FT.FIMScaleZ})
                W.Put(V);
        }
        const int SourceCount = InputCount(Sources.Count());
        const int BreakCount = InputCount(Breaks.Count());
        const int AreaCount = InputCount(Areas.Count());
        const int FlipCount = InputCount(Flips.Count());
        const int ModifierCount = InputCount(Modifiers.Count());
        const int NodeCount = ModelCount(Nodes.Count());
        const int RibCount = ModelCount(Ribs.Count());
        const int TriangleCount = ModelCount(Triangles.Count());
        for (std::int32_t V : {SourceCount, BreakCount, AreaCount, FlipCount, ModifierCount,
                               NodeCount, RibCount, TriangleCount})
            W.Put(V);

        TProgressGuard Progress(FT.FUseProgress,
                                std::int64_t(SourceCount) + BreakCount + AreaCount + FlipCount +
                                    ModifierCount + NodeCount + RibCount + TriangleCount,
                                STrnSavingProgress);
        const int Xyz = TrnPointSize(FT.FDataFormat);
        for (int i = 0; i < SourceCount; ++i) {
            const TTrnSource& S = *Sources.SourceAt(i);
            W.Put<std::uint8_t>(KindFlags(TrnKindSource, !S.Visible()) |
                                (S.FWithoutZ ? SourceWithoutZ : 0) |
                                (S.FId != 0 ? SourceHasId : 0));
            if (S.FId != 0)
                W.Put(S.FId);
            PutXyz(W, S);
            Progress.Step();
        }
        for (int i = 0; i < BreakCount; ++i) {
            TTrnBreak& B = *Breaks.BreakAt(i);
            W.Put(B.FId);
            W.Put<std::uint8_t>(KindFlags(TrnKindBreak, !B.Visible()));
            W.Put(B.FOptions);
            const TModelRect Bounds = B.Bounds();
            W.Bytes(RawOf(Bounds), sizeof Bounds);
            W.Put<std::int32_t>(static_cast<std::int32_t>(B.FPoints.size() / Xyz));
            W.Bytes(B.FPoints.data(), B.FPoints.size());
            Progress.Step();
        }
        for (int i = 0; i < AreaCount; ++i) {
            TTrnArea& A = *Areas.AreaAt(i);
            W.Put(A.FId);
            W.Put<std::uint8_t>(KindFlags(A.GetKind(), !A.Visible()));
            W.Put(A.FOptions);
            W.Put<std::int32_t>(static_cast<std::int32_t>(A.FColor));
            const TModelRect Bounds = A.Bounds();
            W.Bytes(RawOf(Bounds), sizeof Bounds);
            W.Put(A.FCommonZ);
            W.Put<std::int32_t>(A.GetPartNumber());
            for (const TByteDynArray& Part : A.FPoints) {
                W.Put<std::int32_t>(static_cast<std::int32_t>(Part.size() / Xyz));
                W.Bytes(Part.data(), Part.size());
            }
            Progress.Step();
        }
        for (int i = 0; i < FlipCount; ++i) {
            const TTrnFlip& F = *Flips.FlipAt(i);
            W.Put<std::uint8_t>(KindFlags(TrnKindFlip, !F.Visible()));
            W.Bytes(F.FQuadrangle.data(), sizeof(TModelPoint) * 4);
            W.Put<std::uint8_t>(F.FApplied ? 1 : 0);
            W.Put(F.Tag());
            Progress.Step();
        }
        for (int i = 0; i < ModifierCount; ++i) {
            const TTrnModifier& M = *Modifiers.ModifierAt(i);
            W.Put<std::uint8_t>(KindFlags(TrnKindModifier, !M.Visible()));
            W.Put<std::uint8_t>(M.FKind);
            W.Put<std::int32_t>(static_cast<std::int32_t>(M.FColor));
            W.Put(M.Tag());
            W.Put<std::int32_t>(static_cast<std::int32_t>(M.FPoints.size()));
            W.Bytes(M.FPoints.data(), M.FPoints.size() * sizeof(TModelPoint));
            Progress.Step();
        }
        for (int i = 0; i < NodeCount; ++i) {
            const TTrnNode& N = *Nodes.NodeAt(i);
            W.Put(N.FX);
            W.Put(N.FY);
            W.Put(N.FZ);
            W.Put<std::uint8_t>(KindFlags(N.FKind, !N.Visible()) | (N.FId != 0 ? NodeHasId : 0) |
                                (N.FDuplicate ? NodeHasDuplicate : 0) |
                                (N.FZError != 0 ? NodeHasZError : 0));
            if (N.FZError != 0)
                W.Put(N.FZError);
            if (N.FDuplicate)
                W.Put(TagOf(N.FDuplicate));
            if (N.FId != 0)
                W.Put(N.FId);
            Progress.Step();
        }
        for (int i = 0; i < RibCount; ++i) {
            const TTrnRib& R = *Ribs.RibAt(i);
            W.Put(TagOf(R.P[0]));
            W.Put(TagOf(R.P[1]));
            W.Put<std::int32_t>(FInput ? RibLines(R) : 0);
            if (FInput)
                for (int k = 0; k < R.StructCount(); ++k)
                    if (R.Structs(k)->KindCode() == TrnKindBreak)
                        W.Put(R.Structs(k)->Tag());
            W.Put<std::int32_t>(FInput ? RibRegions(R) : 0);
            if (FInput)
                for (int k = 0; k < R.StructCount(); ++k)
                    if (R.Structs(k)->KindCode() == TrnKindArea) {
                        W.Put(R.Structs(k)->Tag());
                        W.Put<std::int32_t>(0);
                    }
            W.Put(R.FOptions);
            W.Put<std::uint8_t>(KindFlags(TrnKindRib, !R.Visible()));
            Progress.Step();
        }
        for (int i = 0; i < TriangleCount; ++i) {
            const TTrnTriangle& T = *Triangles.TriangleAt(i);
            W.Put<std::int32_t>(static_cast<std::int32_t>(T.FColor));
            for (int k = 0; k < 3; ++k)
                W.Index(TagOf(T.P[k]), FWn);
            const bool Regions = FInput && T.RegionCount() > 0;
            std::uint16_t Flags =
                static_cast<std::uint16_t>((T.Kind() << 2) | (T.Visible() ? 0 : FlagHidden));
            if (Regions)
                Flags |= TriangleHasRegions;
            if (T.SkipIsolines())
                Flags |= TriangleNoIsolinesBit;
            for (int k = 0; k < 3; ++k) {
                if (T.T[k])
                    Flags |= TriangleHasT(k);
                if (T.R[k])
                    Flags |= TriangleHasR(k);
            }
            W.Put(Flags);
            for (int k = 0; k < 3; ++k)
                if (T.R[k])
                    W.Index(TagOf(T.R[k]), FWr);
            for (int k = 0; k < 3; ++k)
                if (T.T[k])
                    W.Index(TagOf(T.T[k]), FWt);
            if (Regions) {
                for (int k = 0; k < T.RegionCount(); ++k)
                    W.Put(T.Regions(k)->Tag());
                W.Put<std::int32_t>(-1);
            }
            Progress.Step();
        }
        const int S = FModel ? FT.CacheSize() : 0;
        W.Put<std::int32_t>(S);
        for (int iy = 0; iy < S; ++iy)
            for (int ix = 0; ix < S; ++ix)
                W.Index(TagOf(FT.CacheCell(ix, iy)), FWt);
        W.Flush();
        Progress.Flush();
    }

    void PutXyz(TBodyWriter& W, const TTrnSource& S) const
    {
        switch (FT.FDataFormat) {
        case tfInteger:
            for (double V : {S.GetX(), S.GetY(), S.GetZ()})
                W.Put(static_cast<std::int32_t>(V));
            break;
        case tfSingle:
            for (double V : {S.GetX(), S.GetY(), S.GetZ()})
                W.Put(static_cast<float>(V));
            break;
        case tfDouble:
            for (double V : {S.GetX(), S.GetY(), S.GetZ()})
                W.Put(V);
            break;
        }
    }

    TTriangulation& FT;
    bool FInput;
    bool FModel;
    int FWn = 2;
    int FWr = 2;
    int FWt = 2;
};

} // namespace

void TTriangulation::SaveToStream(TStream& AStream, TTriangulationSaveMode SaveMode)
{
    TTrnWriter(*this, SaveMode).Write(AStream);
}

void TTriangulation::SaveToStream(TStream& Stream)
{
    SaveToStream(Stream, tsmNormal);
}

// -- Reading -------------------------------------------------------------------------

namespace {

// Reads a body of Version into an emptied triangulation. The large sections
// (sources, nodes, triangles) are cut into ranges of records as they are
// passed over, and each range is parsed as a job of a small crew while the
// rest of the body is read: elements are made in their slots on several
// cores at once. Only the elements and their own list entries are touched
// there; the sets' views and reports follow on this thread at the end.
class TTrnReader {
public:
    TTrnReader(TTriangulation& T, TBodyReader& R, std::int32_t Version) : FT(T), FR(R), FV(Version)
    {
    }
    TTrnReader(const TTrnReader&) = delete;
    TTrnReader& operator=(const TTrnReader&) = delete;

    void Read()
    {
        const std::uint8_t Format = FR.Get<std::uint8_t>();
        if (Format > tfDouble)
            throw ETrnFileError();
        FT.FDataFormat = static_cast<TTriangulationFormat>(Format);
        FT.GetSources().UpdateFigureClass();
        FBuilt = FR.Get<std::uint8_t>() != 0;
        if (FV >= 3)
            FT.FDefaultColor = static_cast<TColor>(FR.Get<std::int32_t>());
        for (std::int32_t* V : {&FT.FMinX, &FT.FMaxX, &FT.FMinY, &FT.FMaxY, &FT.FMinZ, &FT.FMaxZ})
            *V = FR.Get<std::int32_t>();
        if (FT.FDataFormat != tfInteger) {
            for (std::int32_t* V : {&FT.FIntOrgX, &FT.FIntOrgY, &FT.FIntOrgZ})
                *V = FR.Get<std::int32_t>();
            for (double* V : {&FT.FModelOrgX, &FT.FModelOrgY, &FT.FModelOrgZ, &FT.FModelMaxX,
                              &FT.FModelMaxY, &FT.FModelMaxZ, &FT.FMIScaleX, &FT.FMIScaleY,
                              &FT.FMIScaleZ, &FT.FIMScaleX, &FT.FIMScaleY, &FT.FIMScaleZ})
                *V = FR.Get<double>();
        }
        FSourceCount = FR.Get<std::int32_t>();
        FBreakCount = FR.Get<std::int32_t>();
        FAreaCount = FR.Get<std::int32_t>();
        FFlipCount = FV >= 2 ? FR.Get<std::int32_t>() : 0;
        FModifierCount = FV >= 7 ? FR.Get<std::int32_t>() : 0;
        FNodeCount = FR.Get<std::int32_t>();
        FRibCount = FR.Get<std::int32_t>();
        FTriangleCount = FR.Get<std::int32_t>();
        FWn = TrnIndexWidth(FNodeCount);
        FWr = TrnIndexWidth(FRibCount);
        FWt = TrnIndexWidth(FTriangleCount);
        CheckCounts();

        TProgressGuard Progress(FT.FUseProgress,
                                std::int64_t(FSourceCount) + FBreakCount + FAreaCount + FFlipCount +
                                    FModifierCount + FNodeCount + FRibCount + FTriangleCount,
                                STrnLoadingProgress);
        FProgress = &Progress;
        const std::int64_t Ranges =
            (std::int64_t(FSourceCount) + FNodeCount + FTriangleCount) / RangeRecords;
        TJobCrew Crew(TJobCrew::HelpersFor(static_cast<std::size_t>(Ranges), MaxLoadHelpers));
        FCrew = &Crew;
        try {
            ReserveModel();
            ReadSources();
            ReadBreaks();
            ReadAreas();
            ReadFlips();
            ReadModifiers();
            ReadNodes();
            ReadRibs();
            ReadTriangles();
            ReadCache();
            Crew.Wait([this] { StepParsed(); });
        } catch (...) {
            Crew.Stop();
            Abandon();
            if (std::exception_ptr Failure = Crew.Failure())
                std::rethrow_exception(Failure); // the earlier one in the body
            throw;
        }
        StepParsed();
        Completed(FT.GetSources(), FSources);
        Completed(FT.GetNodes(), FNodes);
        Completed(FT.GetTriangles(), FTriangles);
        Progress.Flush();
    }

    bool Built() const { return FBuilt; }

private:
    // A range of a section's records: its bytes, the records First ..
    // First + Count - 1 of the section, listed from Listed on, and how
    // many of its elements were made and listed, in order.
    struct TRecordRange {
        const std::uint8_t* Data = nullptr;
        std::size_t Size = 0;
        int First = 0;
        int Count = 0;
        int Listed = 0;
        int Made = 0;
        // The first element read hidden; nullptr when none.
        TFigure* Hidden = nullptr;
        // The bytes, when the body does not lie in memory in one piece.
        std::vector<std::uint8_t> Copy;
    };
    // A large section: its set, the room opened there and the ranges
    // posted.
    struct TSection {
        TTrnFigureList* Set = nullptr;
        int Room = 0;
        int Count = 0;
        std::deque<TRecordRange> Ranges;
    };

    int XyzSize() const { return TrnPointSize(FT.FDataFormat); }

    // Every count against the bytes its smallest records take.
    void CheckCounts() const
    {
        const std::int64_t Counts[] = {FSourceCount,   FBreakCount, FAreaCount, FFlipCount,
                                       FModifierCount, FNodeCount,  FRibCount,  FTriangleCount};
        const std::int64_t Sizes[] = {1 + XyzSize(),
                                      4 + 1 + 1 + 32 + 4,
                                      4 + 1 + 1 + (FV >= 3 && FV < 6 ? 1 : 0) + (FV >= 3 ? 4 : 0) +
                                          32 + 8 + 4,
                                      1 + 64 + 1 + 4,
                                      1 + (FV >= 8 ? 1 : 0) + 4 + 4 + 4,
                                      13,
                                      8 + 4 + (FV >= 5 ? 4 : 0) + 1 + 1,
                                      (FV >= 3 ? 4 : 0) + 3 * FWn + 2};
        static constexpr const char* Parts[] = {"раздел исходных точек", "раздел структурных линий",
                                                "раздел областей",       "раздел перебросов",
                                                "раздел модификаторов",  "раздел узлов",
                                                "раздел рёбер",          "раздел треугольников"};
        std::int64_t Total = 4; // the cache size
        for (int i = 0; i < 8; ++i) {
            FR.Need(Counts[i], Sizes[i], Parts[i]);
            Total += Counts[i] * Sizes[i];
        }
        FR.Need(1, Total, "заголовок (сумма разделов)");
    }

    void ReadSources()
    {
        switch (FT.FDataFormat) {
        case tfInteger:
            ReadSourcesOf<TTrnIntSource>();
            break;
        case tfSingle:
            ReadSourcesOf<TTrnSglSource>();
            break;
        case tfDouble:
            ReadSourcesOf<TTrnDblSource>();
            break;
        }
    }

    // Sources of the class of the body's format (the one the set makes).
    template <class TSource> void ReadSourcesOf()
    {
        using TValue = decltype(TSource::FX);
        constexpr std::size_t Xyz = 3 * sizeof(TValue);
        TTrnSourceSet& Sources = FT.GetSources();
        // A range fills one shared block.
        const auto PerRange = static_cast<int>(TTrnSharedSlots::SlotsPerBlock(sizeof(TSource)));
        PostRanges(
            Sources, FSourceCount, PerRange, FSources,
            [](const std::uint8_t* P, std::size_t Left) -> std::size_t {
                return Left < 1 ? 1 : 1 + ((P[0] & SourceHasId) ? 4 : 0) + Xyz;
            },
            [this, &Sources](TRecordRange& Range) {
                TTrnSharedSlots Slots(sizeof(TSource));
                ParseRange(
                    Sources, Range,
                    [&](int) -> TSource& { return Sources.MakeLoadedShared<TSource>(Slots); },
                    [&](TBodyReader& R, TSource& S) { ParseSource(R, S, Range); });
            });
    }

    template <class TSource> void ParseSource(TBodyReader& R, TSource& S, TRecordRange& Range) const
    {
        using TValue = decltype(TSource::FX);
        const std::uint8_t Flags = R.Get<std::uint8_t>();
        S.FId = (Flags & SourceHasId) ? R.Get<std::int32_t>() : 0;
        S.FWithoutZ = FV >= 4 && (Flags & SourceWithoutZ) != 0;
        S.FX = R.Get<TValue>();
        S.FY = R.Get<TValue>();
        S.FZ = R.Get<TValue>();
        if (Flags & FlagHidden)
            Hide(S, Range);
    }

    // Point records of Count × the format's size into Points.
    void ReadPacked(TByteDynArray& Points)
    {
        const std::int32_t Count = FR.Get<std::int32_t>();
        FR.Need(Count, XyzSize(), "число точек фигуры");
        Points.resize(static_cast<std::size_t>(Count) * XyzSize());
        FR.Bytes(Points.data(), Points.size());
    }

    void ReadBreaks()
    {
        TTrnBreakSet& Breaks = FT.GetBreaks();
        FBreaks.reserve(static_cast<std::size_t>(FBreakCount));
        for (int i = 0; i < FBreakCount; ++i) {
            auto B = std::make_unique<TTrnBreak>(&Breaks);
            B->FId = FR.Get<std::int32_t>();
            const std::uint8_t Flags = FR.Get<std::uint8_t>();
            B->FOptions = FR.Get<std::uint8_t>();
            FR.Skip(sizeof(TModelRect)); // recomputed on demand
            ReadPacked(B->FPoints);
            if (Flags & FlagHidden)
                B->SetVisible(false);
            B->SetTag(i);
            Breaks.AddLoadedFigure(*B);
            FBreaks.push_back(B.release());
            FProgress->Step();
        }
    }

    void ReadAreas()
    {
        TTrnAreaSet& Areas = FT.GetAreas();
        FAreas.reserve(static_cast<std::size_t>(FAreaCount));
        for (int i = 0; i < FAreaCount; ++i) {
            auto A = std::make_unique<TTrnArea>(&Areas);
            A->FId = FR.Get<std::int32_t>();
            const std::uint8_t Flags = FR.Get<std::uint8_t>();
            std::uint8_t Kind = 0;
            if (FV >= 6) {
                Kind = Flags >> 2;
                A->FOptions = FR.Get<std::uint8_t>() & ~TrnAreaKindMask;
            } else {
                Kind = FR.Get<std::uint8_t>();
                A->FOptions = 0;
                if (FV >= 3 && FR.Get<std::uint8_t>() != 0)
                    A->FOptions |= TrnAreaCutTriangles;
            }
            if (Kind > takEqualZ)
                throw ETrnFileError();
            A->FOptions |= Kind;
            if (FV >= 3)
                A->FColor = static_cast<TColor>(FR.Get<std::int32_t>());
            FR.Bytes(&A->FBoundsRect, sizeof(TModelRect));
            A->SetCached(FigureCacheBounds);
            A->FCommonZ = FR.Get<double>();
            const std::int32_t Parts = FR.Get<std::int32_t>();
            FR.Need(Parts, 4, "число частей области");
            A->FPoints.resize(static_cast<std::size_t>(Parts));
            for (TByteDynArray& Part : A->FPoints)
                ReadPacked(Part);
            if (Flags & FlagHidden)
                A->SetVisible(false);
            A->SetTag(i);
            Areas.AddLoadedFigure(*A);
            FAreas.push_back(A.release());
            FProgress->Step();
        }
    }

    void ReadFlips()
    {
        TTrnFlipSet& Flips = FT.GetFlips();
        for (int i = 0; i < FFlipCount; ++i) {
            auto F = std::make_unique<TTrnFlip>(&Flips);
            const std::uint8_t Flags = FR.Get<std::uint8_t>();
            FR.Bytes(F->FQuadrangle.data(), sizeof(TModelPoint) * 4);
            F->FApplied = FR.Get<std::uint8_t>() != 0;
            F->SetTag(FR.Get<std::int32_t>());
            if (Flags & FlagHidden)
                F->SetVisible(false);
            Flips.AddLoadedFigure(*F);
            F.release();
            FProgress->Step();
        }
    }

    void ReadModifiers()
    {
        TTrnModifierSet& Modifiers = FT.GetModifiers();
        for (int i = 0; i < FModifierCount; ++i) {
            auto M = std::make_unique<TTrnModifier>(&Modifiers);
            const std::uint8_t Flags = FR.Get<std::uint8_t>();
            const std::uint8_t Kind = FV >= 8 ? FR.Get<std::uint8_t>() : 0;
            if (Kind > tmkBergstrich)
                throw ETrnFileError();
            M->FKind = static_cast<TTrnModifierKind>(Kind);
            M->FColor = static_cast<TColor>(FR.Get<std::int32_t>());
            M->SetTag(FR.Get<std::int32_t>());
            const std::int32_t Count = FR.Get<std::int32_t>();
            FR.Need(Count, sizeof(TModelPoint), "число точек модификатора");
            M->FPoints.resize(static_cast<std::size_t>(Count));
            FR.Bytes(M->FPoints.data(), M->FPoints.size() * sizeof(TModelPoint));
            if (Flags & FlagHidden)
                M->SetVisible(false);
            Modifiers.AddLoadedFigure(*M);
            M.release();
            FProgress->Step();
        }
    }

    // The model's slots are taken before their records are read, since
    // records refer forwards; each element is made as its record is read.
    void ReserveModel()
    {
        // One run each: the counts were checked against the bytes left.
        FNodeSlots = FT.GetNodes().ReserveLoadedRun<TTrnNode>(FNodeCount);
        FRibSlots = FT.GetRibs().ReserveLoadedRun<TTrnRib>(FRibCount);
        FTriangleSlots = FT.GetTriangles().ReserveLoadedRun<TTrnTriangle>(FTriangleCount);
    }

    void ReadNodes()
    {
        TTrnNodeSet& Nodes = FT.GetNodes();
        PostRanges(
            Nodes, FNodeCount, RangeRecords, FNodes,
            [](const std::uint8_t* P, std::size_t Left) -> std::size_t {
                return Left < 13 ? 13 : 13 + 4 * std::size_t(BitsOf3[P[12] >> 5]);
            },
            [this, &Nodes](TRecordRange& Range) {
                ParseRange(
                    Nodes, Range,
                    [&](int i) -> TTrnNode& { return Nodes.MakeLoadedAt(FNodeSlots.Slot(i)); },
                    [&](TBodyReader& R, TTrnNode& N) { ParseNode(R, N, Range); });
            });
    }

    void ParseNode(TBodyReader& R, TTrnNode& N, TRecordRange& Range) const
    {
        N.FX = R.Get<std::int32_t>();
        N.FY = R.Get<std::int32_t>();
        N.FZ = R.Get<std::int32_t>();
        const std::uint8_t Flags = R.Get<std::uint8_t>();
        const int Kind = (Flags >> 2) & 7;
        if (Kind > tpkThickness)
            throw ETrnFileError();
        N.FKind = static_cast<TTrnNodeKind>(Kind);
        if (Flags & NodeHasZError)
            N.FZError = R.Get<std::int32_t>();
        if (Flags & NodeHasDuplicate) {
            const std::int32_t D = CheckedIndex(R.Get<std::int32_t>(), FNodeCount, true);
            N.FDuplicate = D >= 0 ? FNodeSlots.Slot(D) : nullptr;
        }
        if (Flags & NodeHasId)
            N.FId = R.Get<std::int32_t>();
        if (Flags & FlagHidden)
            Hide(N, Range);
    }

    void ReadRibs()
    {
        TTrnRibSet& Ribs = FT.GetRibs();
        const int First = Ribs.Count();
        Ribs.ReserveCapacity(First + FRibCount);
        for (int i = 0; i < FRibCount; ++i) {
            TTrnRib& R = Ribs.MakeLoadedAt(FRibSlots.Slot(i));
            Ribs.AppendLoaded(R); // cannot fail: the room is there
            ++FRibsMade;
            for (int k = 0; k < 2; ++k)
                R.P[k] = FNodeSlots.Slot(CheckedIndex(FR.Get<std::int32_t>(), FNodeCount, false));
            const std::int32_t Lines = FR.Get<std::int32_t>();
            FR.Need(Lines, 4, "число структурных линий ребра");
            if (Lines > 0) {
                TTrnElementList& Structs = R.NeedStructs();
                Structs.reserve(static_cast<std::size_t>(Lines));
                for (int k = 0; k < Lines; ++k)
                    Structs.push_back(
                        FBreaks[CheckedIndex(FR.Get<std::int32_t>(), FBreakCount, false)]);
            }
            if (FV >= 5) {
                const std::int32_t Regions = FR.Get<std::int32_t>();
                FR.Need(Regions, 8, "число областей ребра");
                if (Regions > 0) {
                    TTrnElementList& Structs = R.NeedStructs();
                    for (int k = 0; k < Regions; ++k) {
                        Structs.push_back(
                            FAreas[CheckedIndex(FR.Get<std::int32_t>(), FAreaCount, false)]);
                        FR.Get<std::int32_t>(); // written 0, not used
                    }
                }
            }
            if (FV >= 6)
                R.FOptions = FR.Get<std::uint8_t>();
            else
                R.FOptions = FR.Get<std::uint8_t>() != 0 ? TrnRibCutOff : 0;
            if (FR.Get<std::uint8_t>() & FlagHidden)
                R.SetVisible(false);
            FProgress->Step();
        }
        Ribs.TellViewsAdded(First);
    }

    void ReadTriangles()
    {
        TTriangleSet& Triangles = FT.GetTriangles();
        const std::size_t Fixed = (FV >= 3 ? 4 : 0) + 3 * static_cast<std::size_t>(FWn);
        const auto Wr = static_cast<std::size_t>(FWr);
        const auto Wt = static_cast<std::size_t>(FWt);
        PostRanges(
            Triangles, FTriangleCount, RangeRecords, FTriangles,
            [Fixed, Wr, Wt](const std::uint8_t* P, std::size_t Left) -> std::size_t {
                if (Left < Fixed + 2)
                    return Fixed + 2;
                std::uint16_t Flags = 0;
                std::memcpy(&Flags, P + Fixed, 2);
                std::size_t Size =
                    Fixed + 2 + Wr * BitsOf3[Flags >> 13] + Wt * BitsOf3[(Flags >> 10) & 7];
                if (Flags & TriangleHasRegions) {
                    // Region indices up to a negative one.
                    for (std::int32_t Region = 0; Region >= 0; Size += 4) {
                        if (Left < Size + 4)
                            return Size + 4;
                        std::memcpy(&Region, P + Size, 4);
                    }
                }
                return Size;
            },
            [this, &Triangles](TRecordRange& Range) {
                ParseRange(
                    Triangles, Range,
                    [&](int i) -> TTrnTriangle& {
                        return Triangles.MakeLoadedAt(FTriangleSlots.Slot(i));
                    },
                    [&](TBodyReader& R, TTrnTriangle& T) { ParseTriangle(R, T, Range); });
            });
    }

    void ParseTriangle(TBodyReader& R, TTrnTriangle& T, TRecordRange& Range) const
    {
        if (FV >= 3)
            T.FColor = static_cast<TColor>(R.Get<std::int32_t>());
        for (int k = 0; k < 3; ++k)
            T.P[k] = FNodeSlots.Slot(CheckedIndex(R.Index(FWn), FNodeCount, false));
        const std::uint16_t Flags = R.Get<std::uint16_t>();
        const int Kind = (Flags >> 2) & 7;
        if (Kind > trkEqualZ)
            throw ETrnFileError();
        // A new triangle's options are all clear.
        T.FOptions = static_cast<std::uint8_t>(
            Kind | ((Flags & TriangleNoIsolinesBit) != 0 ? TriangleNoIsolines : 0));
        TTrnRibTriple Ribs{};
        for (int k = 0; k < 3; ++k)
            if (Flags & TriangleHasR(k)) {
                const std::int32_t Rib = CheckedIndex(R.Index(FWr), FRibCount, true);
                Ribs[k] = Rib >= 0 ? FRibSlots.Slot(Rib) : nullptr;
            }
        T.R = Ribs;
        for (int k = 0; k < 3; ++k)
            if (Flags & TriangleHasT(k)) {
                const std::int32_t N = CheckedIndex(R.Index(FWt), FTriangleCount, true);
                T.T[k] = N >= 0 ? FTriangleSlots.Slot(N) : nullptr;
            }
        if (Flags & TriangleHasRegions) {
            for (;;) {
                const std::int32_t Region = R.Get<std::int32_t>();
                if (Region < 0)
                    break;
                T.AddRegion(FAreas[CheckedIndex(Region, FAreaCount, false)]);
            }
        }
        if (Flags & FlagHidden)
            Hide(T, Range);
    }

    // Passes over the Count records of Set's section, cutting them into
    // ranges of PerRange that Parse reads as jobs of the crew. Size answers
    // the bytes of the record at P as far as Left bytes tell: more than Left
    // when they do not hold it (the bytes needed to tell more).
    template <class TSize, class TParse>
    void PostRanges(TTrnFigureList& Set, int Count, int PerRange, TSection& Section, TSize Size,
                    TParse Parse)
    {
        Section.Room = Set.OpenLoadedRoom(Count);
        Section.Set = &Set;
        Section.Count = Count;
        for (int First = 0; First < Count; First += PerRange) {
            const int N = std::min(PerRange, Count - First);
            TRecordRange& Range = Section.Ranges.emplace_back();
            Range.First = First;
            Range.Count = N;
            Range.Listed = Section.Room + First;
            if (FR.InOnePiece()) {
                const std::uint8_t* Data = FR.Here();
                const auto Left = static_cast<std::size_t>(FR.Remaining());
                std::size_t Bytes = 0;
                for (int i = 0; i < N; ++i) {
                    const std::size_t Record = Size(Data + Bytes, Left - Bytes);
                    if (Record > Left - Bytes)
                        throw ETrnFileError();
                    Bytes += Record;
                }
                FR.Advance(Bytes);
                Range.Data = Data;
                Range.Size = Bytes;
            } else {
                FR.CopyRecords(N, Size, Range.Copy);
                Range.Data = Range.Copy.data();
                Range.Size = Range.Copy.size();
            }
            FCrew->Post([this, &Range, Parse] {
                Parse(Range);
                FParsed += Range.Count;
            });
            StepParsed();
        }
    }

    // Makes and parses the elements of Range in order and lists them: Make
    // gives the element of record i of the section, Parse fills it from the
    // range's bytes. An element that fails goes before the failure passes.
    template <class TMake, class TParse>
    static void ParseRange(TTrnFigureList& Set, TRecordRange& Range, TMake Make, TParse Parse)
    {
        TBodyReader R(Range.Data, Range.Size);
        for (int i = 0; i < Range.Count; ++i) {
            auto& Element = Make(Range.First + i);
            try {
                Parse(R, Element);
            } catch (...) {
                delete &Element;
                throw;
            }
            Set.PlaceLoaded(Element, Range.Listed + i);
            ++Range.Made;
        }
    }

    // Hides an element made by a job, which tells no set.
    static void Hide(TFigure& Figure, TRecordRange& Range)
    {
        Figure.SetVisible(false);
        if (!Range.Hidden)
            Range.Hidden = &Figure;
    }

    // Steps the progress by the records the jobs parsed since.
    void StepParsed()
    {
        const std::int64_t Parsed = FParsed;
        FProgress->Advance(Parsed - std::exchange(FCounted, Parsed));
    }

    // Tells the set's views of the section's elements and the set of their
    // being hidden, as a load one by one would have.
    static void Completed(TTrnFigureList& Set, const TSection& Section)
    {
        Set.TellViewsAdded(Section.Room);
        for (const TRecordRange& Range : Section.Ranges)
            if (Range.Hidden) {
                Set.FigureChanged(Range.Hidden, fctVisible);
                break;
            }
    }

    // After a failure, with the crew stopped: the rooms close over the
    // entries never filled, and the slots never made go back to the pools.
    void Abandon() noexcept
    {
        for (TSection* Section : {&FSources, &FNodes, &FTriangles})
            if (Section->Set)
                Section->Set->CloseLoadedRoom(Section->Room);
        ReleaseUnmade(FT.GetNodes(), FNodeSlots, FNodes);
        ReleaseUnmade(FT.GetTriangles(), FTriangleSlots, FTriangles);
        FT.GetRibs().ReleaseUnmade(FRibSlots, FRibsMade, FRibCount - FRibsMade);
    }

    template <class T>
    static void ReleaseUnmade(TTrnFigureList& Set, const TTrnSlotRun<T>& Run,
                              const TSection& Section)
    {
        int Posted = 0;
        for (const TRecordRange& Range : Section.Ranges) {
            Set.ReleaseUnmade(Run, Range.First + Range.Made, Range.Count - Range.Made);
            Posted = Range.First + Range.Count;
        }
        Set.ReleaseUnmade(Run, Posted, Run.Count() - Posted);
    }

    void ReadCache()
    {
        const std::int32_t Size = FR.Get<std::int32_t>();
        if (Size < 0)
            throw ETrnFileError();
        FR.Need(std::int64_t(Size) * Size, FWt, "размер кэша поиска треугольников");
        std::vector<TTrnTriangle*> Cells(static_cast<std::size_t>(Size) * Size);
        for (TTrnTriangle*& Cell : Cells) {
            const std::int32_t T = CheckedIndex(FR.Index(FWt), FTriangleCount, true);
            Cell = T >= 0 ? FTriangleSlots.Slot(T) : nullptr;
        }
        if (Size > 0)
            FT.SetCache(Size, std::move(Cells));
    }

    TTriangulation& FT;
    TBodyReader& FR;
    std::int32_t FV;
    TProgressGuard* FProgress = nullptr;
    bool FBuilt = false;
    std::int32_t FSourceCount = 0;
    std::int32_t FBreakCount = 0;
    std::int32_t FAreaCount = 0;
    std::int32_t FFlipCount = 0;
    std::int32_t FModifierCount = 0;
    std::int32_t FNodeCount = 0;
    std::int32_t FRibCount = 0;
    std::int32_t FTriangleCount = 0;
    int FWn = 2;
    int FWr = 2;
    int FWt = 2;
    std::vector<TTrnBreak*> FBreaks;
    std::vector<TTrnArea*> FAreas;
    TTrnSlotRun<TTrnNode> FNodeSlots;
    TTrnSlotRun<TTrnRib> FRibSlots;
    TTrnSlotRun<TTrnTriangle> FTriangleSlots;
    int FRibsMade = 0;
    TSection FSources;
    TSection FNodes;
    TSection FTriangles;
    TJobCrew* FCrew = nullptr;
    // Records the jobs parsed, and those of them the progress counted.
    std::atomic<std::int64_t> FParsed = 0;
    std::int64_t FCounted = 0;
};

// Reads the body, plain or, with a pipe, compressed, through a reader that
// knows the bytes left; returns the stored built state.
bool ReadBody(TTriangulation& T, TStream& In, std::int32_t Version, TInflatePipe* Pipe,
              TFileAhead* Ahead)
{
    if (Pipe) {
        // The end of the stream (its checksum) is waited for even when the
        // records end before it.
        TBodyReader R(*Pipe);
        TTrnReader Reader(T, R, Version);
        Reader.Read();
        Pipe->Finish();
        return Reader.Built();
    }
    const std::int64_t Left = BytesLeft(In);
    if (Left < 0) {
        // Read whole first, so that the counts can be checked against the
        // body's real size; then read in place.
        TByteBlock Body;
        for (;;) {
            if (Body.Size() == Body.Capacity())
                Body.Reserve(std::max<std::size_t>(Body.Capacity() * 2, PlainChunk));
            const int64_t Got = In.Read(Body.Data() + Body.Size(),
                                        static_cast<int64_t>(Body.Capacity() - Body.Size()));
            if (Got <= 0)
                break;
            Body.SetSize(Body.Size() + static_cast<std::size_t>(Got));
        }
        TBodyReader R(Body.Data(), Body.Size());
        TTrnReader Reader(T, R, Version);
        Reader.Read();
        return Reader.Built();
    }
    TBodyReader R(In, Left, Ahead);
    TTrnReader Reader(T, R, Version);
    Reader.Read();
    R.Finish();
    return Reader.Built();
}

[[noreturn]] void RaiseVersion(const std::string& Name)
{
    throw EVersionMismatch(Format(
        "Необходимо обновить версию программы, т.к. произошла ошибка версии при считывании %s",
        Name));
}

} // namespace

// Opens the update of a load. Replace empties the triangulation for what is
// read next: while recording, the content goes whole into the load's undo
// step, so that undo and redo swap the very objects back and the records
// made before the load still find theirs. Recording stays locked from there
// to the end. Undone in reverse on every exit.
class TTriangulation::TLoadUpdate {
public:
    TLoadUpdate(TTriangulation& T, bool Open) : FT(T), FOpen(Open)
    {
        if (!FOpen)
            return;
        FT.BeginUpdate(&STrnLoading);
        FManager = FT.GetUndoManager();
    }
    void Replace()
    {
        if (FOpen && FManager && !FLocked) {
            if (FManager->GetEnabled()) {
                FT.EnsureDataLoaded();
                FT.RememberContent(FT.TakeContent(true));
            }
            FManager->Lock();
            FLocked = true;
        }
        FT.Clear();
    }
    ~TLoadUpdate() noexcept(false)
    {
        if (!FOpen)
            return;
        if (FLocked)
            FManager->Unlock();
        if (std::uncaught_exceptions() > FUncaught) {
            try {
                FT.EndUpdate();
            } catch (...) {
                // The exception that passes says more.
            }
        } else {
            FT.EndUpdate();
        }
    }
    TLoadUpdate(const TLoadUpdate&) = delete;
    TLoadUpdate& operator=(const TLoadUpdate&) = delete;

private:
    TTriangulation& FT;
    bool FOpen;
    TUndoManager* FManager = nullptr;
    bool FLocked = false;
    int FUncaught = std::uncaught_exceptions();
};

std::array<TTrnFigureList*, 8> TTriangulation::AllSets() const
{
    return {FSources.get(),   FBreaks.get(), FAreas.get(),     FFlips.get(),
            FModifiers.get(), FNodes.get(),  FTriangles.get(), FRibs.get()};
}

void TTriangulation::LoadFromStream(TStream& AStream)
{
    TLoadUpdate Update(*this, FNodes->State() != fssLoading);
    std::int32_t Signature = 0;
    try {
        Signature = ReadStreamInteger(AStream);
    } catch (const EStreamError&) {
        throw ETrnInvalidSignature(); // too short to be any triangulation
    }
    if (Signature != TrnFileSignature && Signature != TrnFileOtherSignature) {
        AStream.Seek(-4, soCurrent);
        LoadFromOldStream(AStream);
        return;
    }
    std::int32_t Version = 0;
    if (Signature == TrnFileSignature) {
        ReadStreamVersion(AStream, Version, TrnFileVersion, STrnTypeName);
        if (Version < 1)
            throw ETrnFileError();
    } else {
        Version = ReadStreamInteger(AStream);
        if (Version != TrnFileOtherSignatureVersion)
            RaiseVersion(STrnTypeName);
    }
    // A compressed body starts inflating while the old content goes, and a
    // plain one from a file coming in; the inflater and the reads stop
    // before a failed load cleans up.
    std::optional<TInflatePipe> Pipe;
    std::optional<TFileAhead> Ahead;
    if (ReadStreamByte(AStream) != 0)
        Pipe.emplace(AStream, TInflatePipe::WorkerPays(BytesLeft(AStream)));
    else
        Ahead.emplace(AStream);
    TPoolReuse Reuse(AllSets());
    Update.Replace();
    bool Built = false;
    try {
        TLoadingSets Loading(AllSets());
        Built =
            ReadBody(*this, AStream, Version, Pipe ? &*Pipe : nullptr, Ahead ? &*Ahead : nullptr);
    } catch (const EStreamError&) {
        // Cut or damaged: a short read of the stream or bad zlib data.
        Pipe.reset();
        Ahead.reset();
        DropLoaded();
        throw ETrnFileError();
    } catch (...) {
        Pipe.reset();
        Ahead.reset();
        DropLoaded();
        throw;
    }
    // Set after the sets reported their new figures (at once, even inside
    // an update), which drops it.
    SetBuilt(Built);
}

namespace {

// Moves N bytes on; ETrnFileError when the stream holds fewer.
void SkipChecked(TStream& S, std::int64_t N)
{
    const std::int64_t Left = BytesLeft(S);
    if (N < 0 || (Left >= 0 && N > Left))
        throw ETrnFileError();
    SkipStreamBytes(S, N);
}

} // namespace

void TTriangulation::RebuildAfterOldLoad()
{
    Build(false);
}

void TTriangulation::LoadFromOldStream(TStream& AStream)
{
    TLoadUpdate Update(*this, FNodes->State() != fssLoading);
    std::string Signature;
    try {
        Signature = ReadStreamString(AStream);
    } catch (const EStreamError&) {
        throw ETrnInvalidSignature();
    }
    if (Signature != TrnOldFileSignature)
        throw ETrnInvalidSignature();
    std::int32_t Version = 0;
    ReadStreamVersion(AStream, Version, TrnOldFileVersion, STrnOldTypeName);
    Update.Replace();
    if (FDataFormat == tfInteger) {
        FDataFormat = tfDouble;
        FSources->UpdateFigureClass();
    }
    const bool WasLoaded = FDataLoaded;
    FDataLoaded = true;
    try {
        const std::int64_t Old = Version < 3 ? 4 : 0;
        ReadStreamBoolean(AStream);
        SkipChecked(AStream, Old + 32 + Old + 32 + 16 + Old);
        const std::int32_t Count = ReadStreamInteger(AStream);
        const std::int64_t Left = BytesLeft(AStream);
        if (Count < 0 || (Left >= 0 && Count > Left / 24))
            throw ETrnFileError();
        {
            TLoadingSets Loading(AllSets());
            TProgressGuard Progress(FUseProgress, Count, STrnLoadingProgress);
            TBodyReader R(AStream, Left >= 0 ? Left : std::int64_t(Count) * 24);
            FSources->ReserveCapacity(Count);
            for (int i = 0; i < Count; ++i) {
                std::unique_ptr<TTrnSource> S = FSources->NewSource();
                auto& P = static_cast<TTrnDblSource&>(*S);
                P.FX = R.Get<double>();
                P.FY = R.Get<double>();
                P.FZ = R.Get<double>();
                FSources->AddLoadedFigure(*S);
                S.release();
                Progress.Step();
            }
            R.Finish();
            Progress.Flush();
        }
        // The rest is only passed over.
        const std::int32_t N = ReadStreamInteger(AStream);
        SkipChecked(AStream, std::int64_t(N) * (Version >= 3 ? 27 : 24));
        if (Version >= 2) {
            const std::int32_t M = ReadStreamInteger(AStream);
            // M * M * 4 leaves 64 bits for M near 2^31.
            if (M < 0 || (M > 0 && std::int64_t(M) * 4 > INT64_MAX / M))
                throw ETrnFileError();
            SkipChecked(AStream, std::int64_t(M) * M * 4);
        }
        RebuildAfterOldLoad();
    } catch (const EStreamError&) {
        FDataLoaded = WasLoaded;
        DropLoaded();
        throw ETrnFileError();
    } catch (...) {
        FDataLoaded = WasLoaded;
        DropLoaded();
        throw;
    }
}

} // namespace ovl
