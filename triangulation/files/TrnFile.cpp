#include "triangulation/files/TrnFile.h"

#include "base/JobCrew.h"
#include "base/streams/InflatePipe.h"
#include "base/streams/StreamHelpers.h"
#include "base/streams/ZStreams.h"
#include "figures/UndoManager.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Format.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/files/TrnBodyReader.h"
#include "triangulation/files/TrnBodyWriter.h"
#include "triangulation/files/TrnFileAhead.h"
#include "triangulation/files/TrnProgressGuard.h"
#include "triangulation/files/TrnRangeLoader.h"
#include "triangulation/files/TrnRecordScanner.h"
#include "triangulation/files/TrnRecordSizer.h"
#include "triangulation/files/TrnRecords.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"

#include <algorithm>
#include <array>
#include <bit>
#include <exception>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace ovl {

static_assert(std::endian::native == std::endian::little,
              "the file's little-endian fields are copied as they lie in memory");

namespace {

// Records of a section parsed as one job of a load.
constexpr int RangeRecords = 16384;
// The first allocation of a body read whole from a stream that cannot tell
// its size.
constexpr std::size_t PlainChunk = 1 << 16;

// Index of an element by the record index its tag holds; -1 for nullptr.
std::int32_t TagOf(const TFigure* Figure)
{
    return Figure ? Figure->Tag() : -1;
}

// Calls Each with std::type_identity of the source class of Format.
template <class TEach> void ForSourceClass(TTriangulationFormat Format, TEach&& Each)
{
    switch (Format) {
    case tfInteger:
        Each(std::type_identity<TTrnIntSource>{});
        break;
    case tfSingle:
        Each(std::type_identity<TTrnSglSource>{});
        break;
    case tfDouble:
        Each(std::type_identity<TTrnDblSource>{});
        break;
    }
}

// The size of the record at Data, of which Left bytes are at hand, as the
// layout Transfer describes it (see TTrnRecordScanner).
template <class TRecord, class TTransfer>
std::size_t ScannedSize(const std::uint8_t* Data, std::size_t Left, const TTrnLayout& Layout,
                        TTransfer Transfer)
{
    TTrnRecordScanner Scanner(Data, Left);
    TRecord Record;
    Transfer(Scanner, Record, Layout);
    return Scanner.Size();
}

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

} // namespace

// -- Writing -----------------------------------------------------------------------

namespace {

// The deflate level of a model's compression level: the one it names, so
// that the fastest costs a save little more than a plain one (at level 9
// it took ten times as long).
TZCompressionLevel DeflateLevel(TTrnCompressionLevel Level)
{
    switch (Level) {
    case TTrnCompressionLevel::Fastest:
        return TZCompressionLevel::Fastest;
    case TTrnCompressionLevel::Default:
        return TZCompressionLevel::Default;
    default:
        return TZCompressionLevel::Max;
    }
}

// Writes the body; sizes it first when it goes plain into a memory stream.
// The records come from the elements here and go out through their layouts
// (TrnRecords.h), once to size the body and once to write it.
class TTrnWriter {
public:
    TTrnWriter(TTriangulation& T, TTriangulationSaveMode Mode)
        : FT(T), FInput(Mode != tsmModelOnly), FModel(Mode != tsmSourceOnly)
    {
    }

    void Write(TStream& Out)
    {
        const bool Compressed = FT.CompressionLevel() != TTrnCompressionLevel::None;
        WriteStreamInteger(Out, TrnFileSignature);
        WriteStreamInteger(Out, TrnFileVersion);
        WriteStreamByte(Out, static_cast<std::uint8_t>(FT.CompressionLevel()));
        Prepare();
        if (Compressed) {
            TZCompressionStream Z(Out, DeflateLevel(FT.CompressionLevel()));
            WriteBody(Z);
            Z.Finish();
        } else {
            if (auto* Memory = dynamic_cast<TMemoryStream*>(&Out)) {
                TTrnRecordSizer Sizer(false);
                TransferBody(Sizer, [] {});
                Memory->SetCapacity(Out.Position() + Sizer.Size());
            }
            WriteBody(Out);
        }
    }

private:
    // The tags of the referenced elements and the index widths.
    void Prepare()
    {
        // Millions of model elements: their entries are read in one sweep,
        // not asked for one by one through the sets.
        for (const TTrnFigureList* Set : std::initializer_list<const TTrnFigureList*>{
                 &FT.GetBreaks(), &FT.GetAreas(), &FT.GetNodes(), &FT.GetRibs(),
                 &FT.GetTriangles()}) {
            const std::span<TFigure* const> Items = Set->Items();
            for (std::size_t i = 0; i < Items.size(); ++i)
                Items[i]->SetTag(static_cast<std::int32_t>(i));
        }
        FLayout.Xyz = TrnPointSize(FT.DataFormat());
        FLayout.Wn = TrnIndexWidth(FT.GetNodes().Count());
        FLayout.Wr = TrnIndexWidth(FT.GetRibs().Count());
        FLayout.Wt = TrnIndexWidth(FT.GetTriangles().Count());
    }

    int InputCount(int Count) const { return FInput ? Count : 0; }
    int ModelCount(int Count) const { return FModel ? Count : 0; }

    TTrnHeaderRecord Header() const
    {
        TTrnHeaderRecord H;
        const TTrnGridHeader& G = FT.GridHeader();
        H.Format = G.DataFormat;
        H.Built = FT.Built() ? 1 : 0;
        H.DefaultColor = static_cast<std::int32_t>(FT.DefaultColor());
        H.Bounds = {G.MinX, G.MaxX, G.MinY, G.MaxY, G.MinZ, G.MaxZ};
        H.IntOrg = {G.IntOrgX, G.IntOrgY, G.IntOrgZ};
        H.Mapping = {G.ModelOrgX, G.ModelOrgY, G.ModelOrgZ, G.ModelMaxX, G.ModelMaxY, G.ModelMaxZ,
                     G.MIScaleX,  G.MIScaleY,  G.MIScaleZ,  G.IMScaleX,  G.IMScaleY,  G.IMScaleZ};
        H.Counts[tsnSources] = InputCount(FT.GetSources().Count());
        H.Counts[tsnBreaks] = InputCount(FT.GetBreaks().Count());
        H.Counts[tsnAreas] = InputCount(FT.GetAreas().Count());
        H.Counts[tsnFlips] = InputCount(FT.GetFlips().Count());
        H.Counts[tsnModifiers] = InputCount(FT.GetModifiers().Count());
        H.Counts[tsnNodes] = ModelCount(FT.GetNodes().Count());
        H.Counts[tsnRibs] = ModelCount(FT.GetRibs().Count());
        H.Counts[tsnTriangles] = ModelCount(FT.GetTriangles().Count());
        return H;
    }

    void WriteBody(TStream& Out)
    {
        TTrnBodyWriter W(Out);
        std::int64_t Total = 0;
        for (std::int32_t Count : Header().Counts)
            Total += Count;
        TTrnProgressGuard Progress(FT.UseProgress(), Total, STrnSavingProgress);
        TransferBody(W, [&Progress] { Progress.Step(); });
        W.Flush();
        Progress.Flush();
    }

    // Every record of the body through Io, in order; Step after each
    // element's.
    template <class TIo, class TStep> void TransferBody(TIo& Io, TStep Step)
    {
        TTrnHeaderRecord H = Header();
        TransferHeader(Io, H, TrnFileVersion);
        TransferSources(Io, H.Counts[tsnSources], Step);
        TransferInput(Io, H.Counts, Step);
        TransferModel(Io, H.Counts, Step);
        TTrnCacheRecord Cache;
        Cache.Size = FModel ? FT.CacheSize() : 0;
        for (int iy = 0; iy < Cache.Size; ++iy)
            for (int ix = 0; ix < Cache.Size; ++ix)
                Cache.Cells.push_back(TagOf(FT.CacheCell(ix, iy)));
        TransferCache(Io, Cache, FLayout);
    }

    template <class TIo, class TStep> void TransferSources(TIo& Io, int Count, TStep& Step)
    {
        const TTrnSourceSet& Sources = FT.GetSources();
        ForSourceClass(FT.DataFormat(), [&](auto Class) {
            using TSource = typename decltype(Class)::type;
            using TValue = typename TSource::TValue;
            for (int i = 0; i < Count; ++i) {
                const TTrnSource& S = *Sources.SourceAt(i);
                TTrnSourceRecord<TValue> R;
                R.Flags = TrnKindFlags(TrnKindSource, !S.Visible()) |
                          (S.WithoutZ() ? TrnSourceWithoutZ : 0) |
                          (S.Id() != 0 ? TrnSourceHasId : 0);
                R.Id = S.Id();
                R.Xyz = {static_cast<TValue>(S.GetX()), static_cast<TValue>(S.GetY()),
                         static_cast<TValue>(S.GetZ())};
                TransferSource(Io, R, FLayout);
                Step();
            }
        });
    }

    // Structural lines, regions, flips and modifiers.
    template <class TIo, class TStep>
    void TransferInput(TIo& Io, const std::array<std::int32_t, TrnSectionCount>& Counts,
                       TStep& Step)
    {
        for (int i = 0; i < Counts[tsnBreaks]; ++i) {
            TTrnBreak& B = *FT.GetBreaks().BreakAt(i);
            TTrnBreakRecord R(B.Points());
            R.Id = B.Id();
            R.Flags = TrnKindFlags(TrnKindBreak, !B.Visible());
            R.Options = B.Options();
            R.Bounds = B.Bounds();
            TransferBreak(Io, R, FLayout);
            Step();
        }
        for (int i = 0; i < Counts[tsnAreas]; ++i) {
            TTrnArea& A = *FT.GetAreas().AreaAt(i);
            TTrnAreaRecord R(A.Points());
            R.Id = A.Id();
            R.Flags = TrnKindFlags(A.GetKind(), !A.Visible());
            R.Options = A.Options();
            R.Color = static_cast<std::int32_t>(A.Color());
            R.Bounds = A.Bounds();
            R.CommonZ = A.CommonZ();
            TransferArea(Io, R, FLayout);
            Step();
        }
        for (int i = 0; i < Counts[tsnFlips]; ++i) {
            const TTrnFlip& F = *FT.GetFlips().FlipAt(i);
            TTrnFlipRecord R;
            R.Flags = TrnKindFlags(TrnKindFlip, !F.Visible());
            R.Quadrangle = F.GetQuadrangle();
            R.Applied = F.Applied() ? 1 : 0;
            R.Tag = F.Tag();
            TransferFlip(Io, R, FLayout);
            Step();
        }
        for (int i = 0; i < Counts[tsnModifiers]; ++i) {
            TTrnModifier& M = *FT.GetModifiers().ModifierAt(i);
            TTrnModifierRecord R(M.Points());
            R.Flags = TrnKindFlags(TrnKindModifier, !M.Visible());
            R.Kind = M.Kind();
            R.Color = static_cast<std::int32_t>(M.Color());
            R.Tag = M.Tag();
            TransferModifier(Io, R, FLayout);
            Step();
        }
    }

    // Nodes, ribs and triangles.
    template <class TIo, class TStep>
    void TransferModel(TIo& Io, const std::array<std::int32_t, TrnSectionCount>& Counts,
                       TStep& Step)
    {
        const std::span<TFigure* const> Nodes = FT.GetNodes().Items();
        for (int i = 0; i < Counts[tsnNodes]; ++i) {
            const auto& N = static_cast<const TTrnNode&>(*Nodes[std::size_t(i)]);
            TTrnNodeRecord R;
            R.Xyz = {N.FX, N.FY, N.FZ};
            R.Flags = TrnKindFlags(N.FKind, !N.Visible()) | (N.FId != 0 ? TrnNodeHasId : 0) |
                      (N.FDuplicate ? TrnNodeHasDuplicate : 0) |
                      (N.FZError != 0 ? TrnNodeHasZError : 0);
            R.ZError = N.FZError;
            R.Duplicate = TagOf(N.FDuplicate);
            R.Id = N.FId;
            TransferNode(Io, R, FLayout);
            Step();
        }
        TTrnRibRecord Rib;
        for (int i = 0; i < Counts[tsnRibs]; ++i) {
            const TTrnRib& R = *FT.GetRibs().RibAt(i);
            Rib.P = {TagOf(R.P[0]), TagOf(R.P[1])};
            Rib.Lines.clear();
            Rib.Regions.clear();
            for (int k = 0; FInput && k < R.StructCount(); ++k) {
                const int Kind = R.Structs(k)->KindCode();
                if (Kind == TrnKindBreak)
                    Rib.Lines.push_back(R.Structs(k)->Tag());
                else if (Kind == TrnKindArea)
                    Rib.Regions.push_back(R.Structs(k)->Tag());
            }
            Rib.Options = R.FOptions;
            Rib.Flags = TrnKindFlags(TrnKindRib, !R.Visible());
            TransferRib(Io, Rib, FLayout);
            Step();
        }
        TTrnTriangleRecord Triangle;
        const std::span<TFigure* const> Triangles = FT.GetTriangles().Items();
        const auto Count = static_cast<std::size_t>(Counts[tsnTriangles]);
        for (std::size_t i = 0; i < Count; ++i) {
            // A record reads the tags of the corners and neighbours, which
            // lie anywhere in memory in a model built from scattered points:
            // those of a triangle a few steps ahead are asked for early.
            if (i + WriteAhead < Count)
                PrefetchLinks(static_cast<const TTrnTriangle&>(*Triangles[i + WriteAhead]));
            TriangleRecord(static_cast<const TTrnTriangle&>(*Triangles[i]), Triangle);
            TransferTriangle(Io, Triangle, FLayout);
            Step();
        }
    }

    // How many triangles ahead of the one written PrefetchLinks reaches.
    static constexpr std::size_t WriteAhead = 8;

    // Asks for the corners and neighbours of T, whose tags its record holds.
    static void PrefetchLinks(const TTrnTriangle& T)
    {
        for (int k = 0; k < 3; ++k) {
            __builtin_prefetch(T.P[k]);
            __builtin_prefetch(T.T[k]);
        }
    }

    void TriangleRecord(const TTrnTriangle& T, TTrnTriangleRecord& R) const
    {
        R.Color = static_cast<std::int32_t>(T.FColor);
        const bool Regions = FInput && T.RegionCount() > 0;
        R.Flags = TrnKindFlags(T.Kind(), !T.Visible());
        if (Regions)
            R.Flags |= TrnTriangleHasRegions;
        if (T.SkipIsolines())
            R.Flags |= TrnTriangleNoIsolines;
        for (int k = 0; k < 3; ++k) {
            const auto K = static_cast<std::size_t>(k);
            R.P[K] = TagOf(T.P[k]);
            R.R[K] = TagOf(T.R[k]);
            R.T[K] = TagOf(T.T[k]);
            if (T.T[k])
                R.Flags |= TrnTriangleHasT(k);
            if (T.R[k])
                R.Flags |= TrnTriangleHasR(k);
        }
        R.Regions.clear();
        for (int k = 0; Regions && k < T.RegionCount(); ++k)
            R.Regions.push_back(T.Regions(k)->Tag());
    }

    TTriangulation& FT;
    bool FInput;
    bool FModel;
    TTrnLayout FLayout;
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

// The layout of the records of a body of Version with header H.
TTrnLayout BodyLayout(const TTrnHeaderRecord& H, std::int32_t Version)
{
    TTrnLayout Layout;
    Layout.Version = Version;
    Layout.Xyz = TrnPointSize(static_cast<TTriangulationFormat>(H.Format));
    Layout.Wn = TrnIndexWidth(H.Counts[tsnNodes]);
    Layout.Wr = TrnIndexWidth(H.Counts[tsnRibs]);
    Layout.Wt = TrnIndexWidth(H.Counts[tsnTriangles]);
    return Layout;
}

// The fewest bytes a record of Transfer's layout takes.
template <class TRecord, class TTransfer>
std::int64_t Smallest(TRecord Record, const TTrnLayout& Layout, TTransfer Transfer)
{
    TTrnRecordSizer Sizer(true);
    Transfer(Sizer, Record, Layout);
    return Sizer.Size();
}

// Every count of header H against the bytes its smallest records take in
// R, then against what a model holds: a count no body backs is damage.
void CheckBodyCounts(const TTrnHeaderRecord& H, const TTrnLayout& L, const TTrnBodyReader& R)
{
    TByteDynArray Points;
    std::vector<TByteDynArray> Parts;
    TModelPointDynArray ModelPoints;
    std::int64_t SourceSize = 0;
    ForSourceClass(static_cast<TTriangulationFormat>(H.Format), [&](auto Class) {
        using TSource = typename decltype(Class)::type;
        using TValue = typename TSource::TValue;
        SourceSize = Smallest(TTrnSourceRecord<TValue>{}, L,
                              [](auto& Io, auto& Rec, auto& La) { TransferSource(Io, Rec, La); });
    });
    const std::int64_t Sizes[] = {
        SourceSize,
        Smallest(TTrnBreakRecord(Points), L,
                 [](auto& Io, auto& Rec, auto& La) { TransferBreak(Io, Rec, La); }),
        Smallest(TTrnAreaRecord(Parts), L,
                 [](auto& Io, auto& Rec, auto& La) { TransferArea(Io, Rec, La); }),
        Smallest(TTrnFlipRecord{}, L,
                 [](auto& Io, auto& Rec, auto& La) { TransferFlip(Io, Rec, La); }),
        Smallest(TTrnModifierRecord(ModelPoints), L,
                 [](auto& Io, auto& Rec, auto& La) { TransferModifier(Io, Rec, La); }),
        Smallest(TTrnNodeRecord{}, L,
                 [](auto& Io, auto& Rec, auto& La) { TransferNode(Io, Rec, La); }),
        Smallest(TTrnRibRecord{}, L,
                 [](auto& Io, auto& Rec, auto& La) { TransferRib(Io, Rec, La); }),
        Smallest(TTrnTriangleRecord{}, L,
                 [](auto& Io, auto& Rec, auto& La) { TransferTriangle(Io, Rec, La); })};
    static constexpr const char* SectionNames[] = {
        "раздел исходных точек", "раздел структурных линий", "раздел областей",
        "раздел перебросов",     "раздел модификаторов",     "раздел узлов",
        "раздел рёбер",          "раздел треугольников"};
    std::int64_t Total = Smallest(
        TTrnCacheRecord{}, L, [](auto& Io, auto& Rec, auto& La) { TransferCache(Io, Rec, La); });
    for (int i = 0; i < TrnSectionCount; ++i) {
        R.Need(H.Counts[i], Sizes[i], SectionNames[i]);
        Total += std::int64_t{H.Counts[i]} * Sizes[i];
    }
    R.Need(1, Total, "заголовок (сумма разделов)");
    CheckTrnModelCounts(H.Counts[tsnNodes], H.Counts[tsnTriangles]);
}

// Reads a body of Version into an emptied triangulation. The records go in
// through their layouts (TrnRecords.h); the large sections (sources, nodes,
// triangles) are parsed in ranges on several cores (TTrnRangeLoader).
class TTrnReader {
public:
    TTrnReader(TTriangulation& T, TTrnBodyReader& R, std::int32_t Version) : FT(T), FR(R)
    {
        FLayout.Version = Version;
    }
    TTrnReader(const TTrnReader&) = delete;
    TTrnReader& operator=(const TTrnReader&) = delete;

    void Read()
    {
        ReadHeader();
        CheckCounts();

        TTrnProgressGuard Progress(FT.UseProgress(),
                                   std::int64_t(FSourceCount) + FBreakCount + FAreaCount +
                                       FFlipCount + FModifierCount + FNodeCount + FRibCount +
                                       FTriangleCount,
                                   STrnLoadingProgress);
        FProgress = &Progress;
        // An inflated body is parsed as its pieces come, on this thread
        // while the pipe's worker inflates the next: copying its ranges out
        // for helpers costs more, in fresh memory, than they would save.
        const std::int64_t Ranges =
            FR.Inflating()
                ? 0
                : (std::int64_t(FSourceCount) + FNodeCount + FTriangleCount) / RangeRecords;
        TJobCrew Crew(TJobCrew::HelpersFor(static_cast<std::size_t>(Ranges), TrnMaxLoadHelpers));
        TTrnRangeLoader Loader(FR, Crew, Progress);
        FLoader = &Loader;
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
            Crew.Wait([&Loader] { Loader.StepParsed(); });
            // Alone, each triangle was checked against the ones before it
            // as it was read, while it was still in the cache.
            if (Crew.Helpers() > 0)
                CheckModel();
            else if (FLinksAhead != FLinksAnswered)
                throw ETrnFileError();
        } catch (...) {
            Crew.Stop();
            Abandon();
            if (std::exception_ptr Failure = Crew.Failure())
                std::rethrow_exception(Failure); // the earlier one in the body
            throw;
        }
        Loader.StepParsed();
        TTrnRangeLoader::Completed(FSources);
        TTrnRangeLoader::Completed(FNodes);
        TTrnRangeLoader::Completed(FTriangles);
        Progress.Flush();
    }

    bool Built() const { return FBuilt; }

private:
    using TRange = TTrnRangeLoader::TRange;
    using TSection = TTrnRangeLoader::TSection;

    std::int32_t Version() const { return FLayout.Version; }

    void ReadHeader()
    {
        TTrnHeaderRecord& H = FHeader;
        TransferHeader(FR, H, Version());
        // An integer body stores no origin nor scales: the model keeps its own.
        TTrnGridHeader G = FT.GridHeader();
        G.DataFormat = static_cast<TTriangulationFormat>(H.Format);
        Assign({&G.MinX, &G.MaxX, &G.MinY, &G.MaxY, &G.MinZ, &G.MaxZ}, H.Bounds);
        if (G.DataFormat != tfInteger) {
            Assign({&G.IntOrgX, &G.IntOrgY, &G.IntOrgZ}, H.IntOrg);
            Assign({&G.ModelOrgX, &G.ModelOrgY, &G.ModelOrgZ, &G.ModelMaxX, &G.ModelMaxY,
                    &G.ModelMaxZ, &G.MIScaleX, &G.MIScaleY, &G.MIScaleZ, &G.IMScaleX, &G.IMScaleY,
                    &G.IMScaleZ},
                   H.Mapping);
        }
        FT.SetGridHeader(G);
        FT.GetSources().UpdateFigureClass();
        FBuilt = H.Built != 0;
        if (Version() >= 3)
            FT.SetDefaultColor(static_cast<TColor>(H.DefaultColor));
        FSourceCount = H.Counts[tsnSources];
        FBreakCount = H.Counts[tsnBreaks];
        FAreaCount = H.Counts[tsnAreas];
        FFlipCount = H.Counts[tsnFlips];
        FModifierCount = H.Counts[tsnModifiers];
        FNodeCount = H.Counts[tsnNodes];
        FRibCount = H.Counts[tsnRibs];
        FTriangleCount = H.Counts[tsnTriangles];
        FLayout = BodyLayout(H, Version());
    }

    // Each of Fields takes its value from Values, in order.
    template <class T, std::size_t N>
    static void Assign(std::initializer_list<T*> Fields, const std::array<T, N>& Values)
    {
        auto Value = Values.begin();
        for (T* Field : Fields)
            *Field = *Value++;
    }

    // Every count against the bytes its smallest records take, then
    // against what a model holds.
    void CheckCounts() const { CheckBodyCounts(FHeader, FLayout, FR); }

    void ReadSources()
    {
        ForSourceClass(FT.DataFormat(),
                       [this](auto Class) { ReadSourcesOf<typename decltype(Class)::type>(); });
    }

    // Sources of the class of the body's format (the one the set makes).
    template <class TSource> void ReadSourcesOf()
    {
        using TRecord = TTrnSourceRecord<typename TSource::TValue>;
        TTrnSourceSet& Sources = FT.GetSources();
        // A range fills one shared block, of the size its sources need.
        const auto PerRange = static_cast<int>(TTrnSharedSlots::SlotsPerBlock(sizeof(TSource)));
        // The blocks of the sources this load replaced, first.
        TTrnSharedSlots::TSpares* Spares = Sources.SpareBlocks();
        FLoader->Post(
            Sources, FSourceCount, PerRange, FSources,
            [Layout = FLayout](const std::uint8_t* P, std::size_t Left) {
                return ScannedSize<TRecord>(
                    P, Left, Layout, [](auto& Io, auto& R, auto& L) { TransferSource(Io, R, L); });
            },
            [this, &Sources, Spares](TRange& Range) {
                TTrnSharedSlots Slots(sizeof(TSource), Spares,
                                      static_cast<std::size_t>(Range.Count));
                TTrnRangeLoader::ParseRange(
                    Sources, Range,
                    [&](int) -> TSource& { return Sources.MakeLoadedShared<TSource>(Slots); },
                    [&](TTrnBodyReader& R, TSource& S) { ParseSource(R, S, Range); });
            });
    }

    template <class TSource> void ParseSource(TTrnBodyReader& R, TSource& S, TRange& Range) const
    {
        TTrnSourceRecord<typename TSource::TValue> Record;
        R.ReadElement(Record, [this](auto& Io, auto& Rec) { TransferSource(Io, Rec, FLayout); });
        S.LoadStored(Record.Id, Version() >= 4 && (Record.Flags & TrnSourceWithoutZ) != 0);
        S.LoadStoredPosition(Record.Xyz[0], Record.Xyz[1], Record.Xyz[2]);
        if (Record.Flags & TrnRecordHidden)
            TTrnRangeLoader::Hide(S, Range);
    }

    void ReadBreaks()
    {
        TTrnBreakSet& Breaks = FT.GetBreaks();
        FBreaks.reserve(static_cast<std::size_t>(FBreakCount));
        for (int i = 0; i < FBreakCount; ++i) {
            auto B = std::make_unique<TTrnBreak>(&Breaks);
            TByteDynArray Points;
            TTrnBreakRecord Record(Points);
            TransferBreak(FR, Record, FLayout);
            B->LoadStored(Record.Id, Record.Options, std::move(Points));
            if (Record.Flags & TrnRecordHidden)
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
            TByteDynMatrix Parts;
            TTrnAreaRecord Record(Parts);
            TransferArea(FR, Record, FLayout);
            std::uint8_t Kind = 0;
            std::uint8_t Options = 0;
            if (Version() >= 6) {
                Kind = Record.Flags >> 2;
                Options = Record.Options & ~TrnAreaKindMask;
            } else {
                Kind = Record.Kind;
                Options = Version() >= 3 && Record.Cut != 0 ? TrnAreaCutTriangles : 0;
            }
            if (Kind > takEqualZ)
                throw ETrnFileError();
            // Before version 3 a region has no colour of its own.
            const TColor Color = Version() >= 3 ? static_cast<TColor>(Record.Color) : A->Color();
            A->LoadStored(Record.Id, Options | Kind, Color, Record.CommonZ, Record.Bounds,
                          std::move(Parts));
            if (Record.Flags & TrnRecordHidden)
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
            TTrnFlipRecord Record;
            TransferFlip(FR, Record, FLayout);
            F->LoadStored(Record.Quadrangle, Record.Applied != 0);
            F->SetTag(Record.Tag);
            if (Record.Flags & TrnRecordHidden)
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
            TModelPointDynArray Points;
            TTrnModifierRecord Record(Points);
            TransferModifier(FR, Record, FLayout);
            if (Record.Kind > tmkBergstrich)
                throw ETrnFileError();
            M->LoadStored(static_cast<TTrnModifierKind>(Record.Kind),
                          static_cast<TColor>(Record.Color), std::move(Points));
            M->SetTag(Record.Tag);
            if (Record.Flags & TrnRecordHidden)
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
        // A triangle links its corners and neighbours by slot number: the
        // run's first plus the record's index, checked once here, where
        // each link turned from an address would cost a division.
        if (FTriangleCount > 0) {
            const TTrnTriangle* Anchor = FTriangleSlots.Slot(0);
            FTriangleLinks = TTriangleLinks::SlotNumberIn(Anchor, Anchor);
            if (FNodeCount > 0)
                FNodeLinks = TNodeLinks::SlotNumberIn(Anchor, FNodeSlots.Slot(0));
        }
    }

    void ReadNodes()
    {
        TTrnNodeSet& Nodes = FT.GetNodes();
        FLoader->Post(
            Nodes, FNodeCount, RangeRecords, FNodes,
            [Layout = FLayout](const std::uint8_t* P, std::size_t Left) {
                return ScannedSize<TTrnNodeRecord>(
                    P, Left, Layout, [](auto& Io, auto& R, auto& L) { TransferNode(Io, R, L); });
            },
            [this, &Nodes](TRange& Range) {
                TTrnRangeLoader::ParseRange(
                    Nodes, Range,
                    [&](int i) -> TTrnNode& { return Nodes.MakeLoadedAt(FNodeSlots.Slot(i)); },
                    [&](TTrnBodyReader& R, TTrnNode& N) { ParseNode(R, N, Range); });
            });
    }

    void ParseNode(TTrnBodyReader& R, TTrnNode& N, TRange& Range) const
    {
        TTrnNodeRecord Record;
        R.ReadElement(Record, [this](auto& Io, auto& Rec) { TransferNode(Io, Rec, FLayout); });
        N.FX = Record.Xyz[0];
        N.FY = Record.Xyz[1];
        N.FZ = Record.Xyz[2];
        const int Kind = (Record.Flags >> 2) & 7;
        if (Kind > tpkThickness)
            throw ETrnFileError();
        N.FKind = static_cast<TTrnNodeKind>(Kind);
        N.FZError = Record.ZError;
        const std::int32_t D = CheckedIndex(Record.Duplicate, FNodeCount, true);
        N.FDuplicate = D >= 0 ? FNodeSlots.Slot(D) : nullptr;
        N.FId = Record.Id;
        if (Record.Flags & TrnRecordHidden)
            TTrnRangeLoader::Hide(N, Range);
    }

    void ReadRibs()
    {
        TTrnRibSet& Ribs = FT.GetRibs();
        const int First = Ribs.Count();
        Ribs.ReserveCapacity(First + FRibCount);
        TTrnRibRecord Record;
        for (int i = 0; i < FRibCount; ++i) {
            TTrnRib& R = Ribs.MakeLoadedAt(FRibSlots.Slot(i));
            Ribs.AppendLoaded(R); // cannot fail: the room is there
            ++FRibsMade;
            TransferRib(FR, Record, FLayout);
            for (int k = 0; k < 2; ++k)
                R.P[k] = FNodeSlots.Slot(
                    CheckedIndex(Record.P[static_cast<std::size_t>(k)], FNodeCount, false));
            if (!Record.Lines.empty() || !Record.Regions.empty()) {
                TTrnElementList& Structs = R.NeedStructs();
                Structs.reserve(Record.Lines.size() + Record.Regions.size());
                for (std::int32_t Line : Record.Lines)
                    Structs.push_back(FBreaks[CheckedIndex(Line, FBreakCount, false)]);
                for (std::int32_t Region : Record.Regions)
                    Structs.push_back(FAreas[CheckedIndex(Region, FAreaCount, false)]);
            }
            if (Version() >= 6)
                R.FOptions = Record.Options;
            else
                R.FOptions = Record.Options != 0 ? TrnRibCutOff : 0;
            if (Record.Flags & TrnRecordHidden)
                R.SetVisible(false);
            FProgress->Step();
        }
        Ribs.TellViewsAdded(First);
    }

    void ReadTriangles()
    {
        TTriangleSet& Triangles = FT.GetTriangles();
        FLoader->Post(
            Triangles, FTriangleCount, RangeRecords, FTriangles,
            [Layout = FLayout](const std::uint8_t* P, std::size_t Left) {
                return ScannedSize<TTrnTriangleRecord>(
                    P, Left, Layout,
                    [](auto& Io, auto& R, auto& L) { TransferTriangle(Io, R, L); });
            },
            [this, &Triangles](TRange& Range) {
                TTrnTriangleRecord Record;
                TTrnRangeLoader::ParseRange(
                    Triangles, Range,
                    [&](int i) -> TTrnTriangle& {
                        return Triangles.MakeLoadedAt(FTriangleSlots.Slot(i));
                    },
                    [&](TTrnBodyReader& R, TTrnTriangle& T) {
                        R.ReadElement(Record, [this](auto& Io, auto& Rec) {
                            TransferTriangle(Io, Rec, FLayout);
                        });
                        ParseTriangle(Record, T, Range);
                        // Parsed in order on this thread: the triangles
                        // before it are all made.
                        if (Range.Body)
                            CheckAsRead(Record, T, Range.First + Range.Made);
                    });
            });
    }

    void ParseTriangle(const TTrnTriangleRecord& Record, TTrnTriangle& T, TRange& Range) const
    {
        if (Version() >= 3)
            T.FColor = static_cast<TColor>(Record.Color);
        for (int k = 0; k < 3; ++k)
            T.P.SetSlotNumber(
                k, FNodeLinks + static_cast<std::uint32_t>(CheckedIndex(
                                    Record.P[static_cast<std::size_t>(k)], FNodeCount, false)));
        const int Kind = (Record.Flags >> 2) & 7;
        if (Kind > trkEqualZ)
            throw ETrnFileError();
        // A new triangle's options are all clear.
        T.FOptions = static_cast<std::uint8_t>(
            Kind | ((Record.Flags & TrnTriangleNoIsolines) != 0 ? TriangleNoIsolines : 0));
        TTrnRibTriple Ribs{};
        for (int k = 0; k < 3; ++k)
            if (Record.Flags & TrnTriangleHasR(k)) {
                const std::int32_t Rib =
                    CheckedIndex(Record.R[static_cast<std::size_t>(k)], FRibCount, true);
                Ribs[k] = Rib >= 0 ? FRibSlots.Slot(Rib) : nullptr;
            }
        T.R = Ribs;
        for (int k = 0; k < 3; ++k)
            if (Record.Flags & TrnTriangleHasT(k)) {
                const std::int32_t N =
                    CheckedIndex(Record.T[static_cast<std::size_t>(k)], FTriangleCount, true);
                T.T.SetSlotNumber(k, N >= 0 ? FTriangleLinks + static_cast<std::uint32_t>(N)
                                            : TTriangleLinks::NoLink);
            }
        if (Record.Flags & TrnTriangleHasRegions)
            for (std::int32_t Region : Record.Regions)
                T.AddRegion(FAreas[CheckedIndex(Region, FAreaCount, false)]);
        if (Record.Flags & TrnRecordHidden)
            TTrnRangeLoader::Hide(T, Range);
    }

    // Every analysis walks the model by its links without checks of its
    // own, so a model is trusted only when each link is answered back across
    // the same edge and each triangle has three distinct corners turning
    // clockwise; a few flipped bits break that more often than the indices'
    // bounds. With helpers the triangles are checked here, once all are
    // parsed; alone, as each is read (CheckAsRead).
    void CheckModel() const
    {
        for (int i = 0; i < FTriangleCount; ++i) {
            const TTrnTriangle& T = *FTriangleSlots.Slot(i);
            if (!CornersValid(T))
                throw ETrnFileError();
            const std::uint32_t Self = FTriangleLinks + static_cast<std::uint32_t>(i);
            for (int k = 0; k < 3; ++k)
                if (const std::uint32_t N = T.T.SlotNumber(k);
                    N != TTriangleLinks::NoLink && (N == Self || !Answers(T, Self, k, Triangle(N))))
                    throw ETrnFileError();
        }
    }

    // The checks compare the links' slot numbers, as a load set them: every
    // node and triangle of the body lies in its run, so two links name the
    // same element exactly when their numbers agree, and an element is
    // found from its number by the run's index, without the arena's tables.

    // The node and the triangle of a link a load set.
    const TTrnNode& Node(std::uint32_t Slot) const
    {
        return *FNodeSlots.Slot(static_cast<int>(Slot - FNodeLinks));
    }
    const TTrnTriangle& Triangle(std::uint32_t Slot) const
    {
        return *FTriangleSlots.Slot(static_cast<int>(Slot - FTriangleLinks));
    }

    // Whether T's three corners are distinct and turn clockwise.
    bool CornersValid(const TTrnTriangle& T) const
    {
        const std::uint32_t P0 = T.P.SlotNumber(0);
        const std::uint32_t P1 = T.P.SlotNumber(1);
        const std::uint32_t P2 = T.P.SlotNumber(2);
        return P0 != P1 && P1 != P2 && P2 != P0 && Orient(Node(P0), Node(P1), Node(P2)) <= 0;
    }

    // Whether N, the neighbour across edge K of T (slot number Self, not
    // N's), links back to T (its first link to it) across the same edge
    // run the other way.
    static bool Answers(const TTrnTriangle& T, std::uint32_t Self, int K, const TTrnTriangle& N)
    {
        static constexpr int Next[] = {1, 2, 0};
        static constexpr int Prev[] = {2, 0, 1};
        int j = 0;
        while (j < 3 && N.T.SlotNumber(j) != Self)
            ++j;
        return j < 3 && N.P.SlotNumber(Next[j]) == T.P.SlotNumber(Prev[K]) &&
               N.P.SlotNumber(Prev[j]) == T.P.SlotNumber(Next[K]);
    }

    // CheckModel for triangle I, read in order after all before it: its
    // corners, and each link to a triangle before it, which must answer.
    // A link ahead is counted, to be answered when that triangle is read.
    // Each answer stands for a link ahead of its own (the answering
    // triangle's first link back, across an edge that only one of the
    // asker's distinct edges runs reversed), so the load holds when the
    // counts agree at the end.
    void CheckAsRead(const TTrnTriangleRecord& Record, const TTrnTriangle& T, int I)
    {
        if (!CornersValid(T))
            throw ETrnFileError();
        const std::uint32_t Self = FTriangleLinks + static_cast<std::uint32_t>(I);
        for (int k = 0; k < 3; ++k) {
            if (!(Record.Flags & TrnTriangleHasT(k)))
                continue;
            const std::int32_t N = Record.T[static_cast<std::size_t>(k)];
            if (N < 0)
                continue;
            if (N > I)
                ++FLinksAhead;
            else if (N == I || !Answers(T, Self, k, *FTriangleSlots.Slot(N)))
                throw ETrnFileError();
            else
                ++FLinksAnswered;
        }
    }

    // After a failure, with the crew stopped: the rooms close over the
    // entries never filled, and the slots never made go back to the pools.
    void Abandon() noexcept
    {
        for (const TSection* Section : {&FSources, &FNodes, &FTriangles})
            TTrnRangeLoader::Close(*Section);
        TTrnRangeLoader::ReleaseUnmade(FT.GetNodes(), FNodeSlots, FNodes);
        TTrnRangeLoader::ReleaseUnmade(FT.GetTriangles(), FTriangleSlots, FTriangles);
        FT.GetRibs().ReleaseUnmade(FRibSlots, FRibsMade, FRibCount - FRibsMade);
    }

    void ReadCache()
    {
        TTrnCacheRecord Record;
        TransferCache(FR, Record, FLayout);
        std::vector<TTrnTriangle*> Cells(Record.Cells.size());
        for (std::size_t i = 0; i < Cells.size(); ++i) {
            const std::int32_t T = CheckedIndex(Record.Cells[i], FTriangleCount, true);
            Cells[i] = T >= 0 ? FTriangleSlots.Slot(T) : nullptr;
        }
        if (Record.Size > 0)
            FT.SetCache(Record.Size, std::move(Cells));
    }

    TTriangulation& FT;
    TTrnBodyReader& FR;
    TTrnLayout FLayout;
    TTrnProgressGuard* FProgress = nullptr;
    TTrnRangeLoader* FLoader = nullptr;
    bool FBuilt = false;
    std::int32_t FSourceCount = 0;
    std::int32_t FBreakCount = 0;
    std::int32_t FAreaCount = 0;
    std::int32_t FFlipCount = 0;
    std::int32_t FModifierCount = 0;
    std::int32_t FNodeCount = 0;
    std::int32_t FRibCount = 0;
    std::int32_t FTriangleCount = 0;
    std::vector<TTrnBreak*> FBreaks;
    std::vector<TTrnArea*> FAreas;
    TTrnSlotRun<TTrnNode> FNodeSlots;
    TTrnSlotRun<TTrnRib> FRibSlots;
    TTrnSlotRun<TTrnTriangle> FTriangleSlots;
    /// The slot numbers of the first node and triangle of the runs.
    using TNodeLinks = decltype(TTrnTriangle::P);
    using TTriangleLinks = decltype(TTrnTriangle::T);
    std::uint32_t FNodeLinks = 0;
    std::uint32_t FTriangleLinks = 0;
    int FRibsMade = 0;
    // Links to triangles read later, and links those answered back (CheckAsRead).
    std::int64_t FLinksAhead = 0;
    std::int64_t FLinksAnswered = 0;
    TSection FSources;
    TSection FNodes;
    TSection FTriangles;
    TTrnHeaderRecord FHeader;
};

// A plain body's counts, checked against what a model holds before any of
// the body is read ahead: a file past that is refused, the model as it
// was, without taking the file's size in memory. The header alone is read,
// and the stream goes back to where it was; counts no body backs are damage
// that the read of the body reports.
void CheckPlainCounts(TStream& In, std::int32_t Version)
{
    // A stream that cannot tell its size is read whole first, and checked
    // then (ReadBody).
    const std::int64_t Left = TrnBytesLeft(In);
    if (Left < 0)
        return;
    const std::int64_t Start = In.Position();
    try {
        TTrnBodyReader R(In, Left, nullptr, true);
        TTrnHeaderRecord H;
        TransferHeader(R, H, Version);
        CheckBodyCounts(H, BodyLayout(H, Version), R);
    } catch (const ETrnModelTooLarge&) {
        In.SetPosition(Start);
        throw;
    } catch (const Exception&) {
        // Swallowed: damage, which the read of the body meets and reports
        // as it does any other.
    }
    In.SetPosition(Start);
}

// Reads the body, plain or, with a pipe, compressed, through a reader that
// knows the bytes left; returns the stored built state. Compressed: the
// bytes the pipe inflates (-1: unknown).
bool ReadBody(TTriangulation& T, TStream& In, std::int32_t Version, TInflatePipe* Pipe,
              std::int64_t Compressed, TTrnFileAhead* Ahead)
{
    if (Pipe) {
        // The end of the stream (its checksum) is waited for even when the
        // records end before it.
        TTrnBodyReader R(*Pipe, Compressed);
        TTrnReader Reader(T, R, Version);
        Reader.Read();
        R.Finish();
        return Reader.Built();
    }
    const std::int64_t Left = TrnBytesLeft(In);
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
        TTrnBodyReader R(Body.Data(), Body.Size());
        TTrnReader Reader(T, R, Version);
        Reader.Read();
        return Reader.Built();
    }
    // Alone on its core the load parses as it reads, a piece at a time;
    // with helpers the body lies whole in memory for them to share.
    const bool Alone = TJobCrew::HelpersFor(2, TrnMaxLoadHelpers) == 0;
    TTrnBodyReader R(In, Left, Ahead, Alone);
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

// The version after the old format's signature string; raises for another
// signature.
std::int32_t ReadOldTrnHeader(TStream& AStream)
{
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
    return Version;
}

} // namespace

std::int32_t ReadTrnHeader(TStream& AStream, bool& Old)
{
    std::int32_t Signature = 0;
    try {
        Signature = ReadStreamInteger(AStream);
    } catch (const EStreamError&) {
        throw ETrnInvalidSignature(); // too short to be any triangulation
    }
    Old = Signature != TrnFileSignature && Signature != TrnFileOtherSignature;
    if (Old) {
        AStream.Seek(-4, soCurrent);
        return ReadOldTrnHeader(AStream);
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
    return Version;
}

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
                // Swallowed: the exception that passes says more.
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
    const std::int64_t Start = AStream.Position();
    bool Old = false;
    const std::int32_t Version = ReadTrnHeader(AStream, Old);
    if (Old) {
        AStream.SetPosition(Start);
        LoadFromOldStream(AStream);
        return;
    }
    // A compressed body starts inflating while the old content goes, and a
    // plain one from a file coming in; the inflater and the reads stop
    // before a failed load cleans up.
    std::optional<TInflatePipe> Pipe;
    std::optional<TTrnFileAhead> Ahead;
    std::int64_t Compressed = -1;
    if (ReadStreamByte(AStream) != 0) {
        Compressed = TrnBytesLeft(AStream);
        Pipe.emplace(AStream, TInflatePipe::WorkerPays(Compressed));
    } else {
        CheckPlainCounts(AStream, Version);
        Ahead.emplace(AStream);
    }
    TPoolReuse Reuse(AllSets());
    Update.Replace();
    bool Built = false;
    try {
        TLoadingSets Loading(AllSets());
        Built = ReadBody(*this, AStream, Version, Pipe ? &*Pipe : nullptr, Compressed,
                         Ahead ? &*Ahead : nullptr);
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
    const std::int64_t Left = TrnBytesLeft(S);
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
    const std::int32_t Version = ReadOldTrnHeader(AStream);
    Update.Replace();
    if (DataFormat() == tfInteger) {
        SetupDataFormat(tfDouble);
        FSources->UpdateFigureClass();
    }
    const bool WasLoaded = FDataLoaded;
    FDataLoaded = true;
    try {
        const std::int64_t Old = Version < 3 ? 4 : 0;
        ReadStreamBoolean(AStream);
        SkipChecked(AStream, Old + 32 + Old + 32 + 16 + Old);
        const std::int32_t Count = ReadStreamInteger(AStream);
        const std::int64_t Left = TrnBytesLeft(AStream);
        if (Count < 0 || (Left >= 0 && Count > Left / 24))
            throw ETrnFileError();
        {
            TLoadingSets Loading(AllSets());
            TTrnProgressGuard Progress(FUseProgress, Count, STrnLoadingProgress);
            TTrnBodyReader R(AStream, Left >= 0 ? Left : std::int64_t(Count) * 24);
            FSources->ReserveCapacity(Count);
            for (int i = 0; i < Count; ++i) {
                std::unique_ptr<TTrnSource> S = FSources->NewSource();
                auto& P = static_cast<TTrnDblSource&>(*S);
                const double X = R.Get<double>();
                const double Y = R.Get<double>();
                P.LoadStoredPosition(X, Y, R.Get<double>());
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
