// The build of a triangulation: the input elements become nodes, a Delaunay
// triangulation of them, hard ribs along lines and contours, and classified
// regions, in two passes (elements with heights, then those without on top).

#include "base/Log.h"
#include "base/Progress.h"
#include "base/packs/LocalHeap.h"
#include "figures/UndoManager.h"
#include "geometry/primitives/NumericUtils.h"
#include "platform/rtl/LargeAllocator.h"
#include "platform/rtl/StringList.h"
#include "triangulation/analyses/TrnProfiles.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnBuildArena.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPlainMesh.h"
#include "triangulation/kernel/TrnPredicates.h"
#include "triangulation/kernel/TrnSegments.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <numeric>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>

namespace ovl {

/// Progress captions of the build.
inline constexpr const char* SBuildInsertingPoints = "Триангулирование (включение точек)...";
inline constexpr const char* SBuildInsertingLines =
    "Триангулирование (включение структурных линий)...";
inline constexpr const char* SBuildApplyingFlips =
    "Триангулирование (применение перебросок рёбер)...";
inline constexpr const char* SBuildApplyingModifiers =
    "Триангулирование (применение модификаторов)...";
/// Caption of the update a build pass holds on the model sets.
inline constexpr TResStringRec SBuildUpdate{"Триангулирование"};
/// Log text of a failed silent build.
inline constexpr const char* SBuildFailed = "Триангуляция не построена: ";

namespace {

constexpr int Next(int i)
{
    return i == 2 ? 0 : i + 1;
}
constexpr int Prev(int i)
{
    return i == 0 ? 2 : i - 1;
}

bool IsBoundaryKind(TTrnAreaKind Kind)
{
    return Kind == takBoundary || Kind == takBoundaryZ || Kind == takBoundaryComZ;
}
bool IsHoleKind(TTrnAreaKind Kind)
{
    return Kind == takHole || Kind == takHoleZ || Kind == takHoleComZ;
}
bool IsPlainKind(TTrnAreaKind Kind)
{
    return Kind == takRegion || Kind == takRegionZ || Kind == takRegionComZ;
}
// Kinds whose contour vertices carry heights of their own.
bool HasVertexZ(TTrnAreaKind Kind)
{
    return Kind == takRegionZ || Kind == takBoundaryZ || Kind == takHoleZ;
}

std::uint32_t TickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The elements of a work list as their class (the list may be nullptr).
template <class T> std::vector<T*> Elements(const std::vector<TFigure*>* List)
{
    std::vector<T*> Result;
    if (List)
        for (TFigure* F : *List)
            Result.push_back(static_cast<T*>(F));
    return Result;
}

// How many elements ahead a pass in random memory order asks for the
// memory it is going to read.
constexpr std::size_t PrefetchAhead = 12;

// The last nodes of an insertion whose triangles get a block of their own,
// of just their number: half a block of the triangles' pool, so that it is
// never larger than the pool's own, and the block the triangles end in is
// not left part-used.
constexpr std::size_t TailNodes = 4096;

// The room of a new model's triangles holds the plain records of its mesh
// at its end, the build's scratch tables before them. Figure t, made over
// record t, ends where that record ends, so that making the figures in their
// order never overwrites a record still to be read.
static_assert(sizeof(TTrnTriangle) >= sizeof(TTrnPlainTriangle));
static_assert(alignof(TTrnPlainTriangle) <= alignof(TTrnTriangle));

// Asks for the first 128 bytes of an element (the fields a build reads).
void PrefetchElement(const void* Element)
{
    const char* P = static_cast<const char*>(Element);
    __builtin_prefetch(P);
    __builtin_prefetch(P + 64);
    __builtin_prefetch(P + 127);
}

// Calls Body with each element of List as a T. The list is in shuffled
// order, so each element lies anywhere in memory: the ones a few steps ahead
// are fetched early, which keeps the passes over millions of sources from
// waiting on memory at every step.
template <class T, class TBody> void ForEachElement(std::span<TFigure* const> List, TBody&& Body)
{
    const std::size_t Count = List.size();
    for (std::size_t i = 0; i < Count; ++i) {
        if (i + PrefetchAhead < Count)
            PrefetchElement(List[i + PrefetchAhead]);
        Body(*static_cast<T*>(List[i]));
    }
}

// The smallest interior angle of the plan triangle A, B, C (radians).
double MinAngle(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C)
{
    auto Angle = [](const TModelPoint& At, const TModelPoint& P, const TModelPoint& Q) {
        const double X1 = P.X - At.X;
        const double Y1 = P.Y - At.Y;
        const double X2 = Q.X - At.X;
        const double Y2 = Q.Y - At.Y;
        return std::abs(std::atan2(X1 * Y2 - Y1 * X2, X1 * X2 + Y1 * Y2));
    };
    return std::min({Angle(A, B, C), Angle(B, C, A), Angle(C, A, B)});
}

// How far the direction From→To lies from Preferred, folded into 0..pi/2.
double Deviation(const TModelPoint& From, const TModelPoint& To, double Preferred)
{
    double D = std::atan2(To.Y - From.Y, To.X - From.X) - Preferred;
    D = std::remainder(D, 2 * std::numbers::pi);
    D = std::abs(D);
    return D > std::numbers::pi / 2 ? std::numbers::pi - D : D;
}

// The Hilbert curve read four levels at a time. The part of the curve below
// a level is the whole curve turned one of four ways: mirrored across the
// diagonal (Swap) and with both axes reversed (Flip). HilbertSteps[Way][x][y]
// holds, for the next four bits x and y of a point, the eight key bits they
// give (low byte) and the way of the levels below (high byte).
struct THilbertSteps {
    std::uint16_t Entry[4][16][16];
};

constexpr THilbertSteps MakeHilbertSteps()
{
    THilbertSteps Steps{};
    for (unsigned Way = 0; Way < 4; ++Way)
        for (unsigned x = 0; x < 16; ++x)
            for (unsigned y = 0; y < 16; ++y) {
                unsigned Flip = Way & 1;
                unsigned Swap = Way >> 1;
                unsigned Key = 0;
                for (int Bit = 3; Bit >= 0; --Bit) {
                    const unsigned bx = (x >> Bit) & 1;
                    const unsigned by = (y >> Bit) & 1;
                    const unsigned rx = (Swap ? by : bx) ^ Flip;
                    const unsigned ry = (Swap ? bx : by) ^ Flip;
                    Key = Key << 2 | ((3 * rx) ^ ry);
                    if (ry == 0) {
                        Flip ^= rx;
                        Swap ^= 1;
                    }
                }
                Steps.Entry[Way][x][y] = std::uint16_t(Key | (Flip | Swap << 1) << 8);
            }
    return Steps;
}

constexpr THilbertSteps HilbertSteps = MakeHilbertSteps();

// The position of the grid point (X, Y) along a Hilbert curve over the
// whole 32-bit grid, to Levels of its 32 levels (a multiple of four): the
// key of all 32 levels shifted right by twice the levels left out.
std::uint64_t HilbertKey(std::int32_t X, std::int32_t Y, int Levels = 32)
{
    const std::uint32_t x = std::uint32_t(X) ^ 0x80000000u;
    const std::uint32_t y = std::uint32_t(Y) ^ 0x80000000u;
    std::uint64_t Key = 0;
    unsigned Way = 0;
    for (int Shift = 28; Shift >= 32 - Levels; Shift -= 4) {
        const std::uint16_t Step = HilbertSteps.Entry[Way][(x >> Shift) & 15][(y >> Shift) & 15];
        Key = Key << 8 | (Step & 0xFF);
        Way = Step >> 8;
    }
    return Key;
}

// An item with its sort key: trivial, so that a table of them is not cleared
// before it is filled.
template <class TKey, class T> struct TKeyed {
    TKey Key;
    T Value;
};

// An element's address with its position in a list.
using TAddressed = TKeyed<std::uint64_t, std::uint32_t>;

// Sorts Keyed by key, keeping the order of equal keys: a byte-wise counting
// pass for each byte of the key, skipped where every key has the same byte.
// Scratch holds at least as many items; what it held before does not
// matter, so that one buffer serves every sort of a build and is never
// cleared.
template <class TKey, class T>
void SortByKey(std::span<TKeyed<TKey, T>> Keyed, std::span<TKeyed<TKey, T>> Scratch)
{
    if (Keyed.size() < 1024) {
        std::stable_sort(Keyed.begin(), Keyed.end(),
                         [](const auto& A, const auto& B) { return A.Key < B.Key; });
        return;
    }
    std::span<TKeyed<TKey, T>> From = Keyed;
    std::span<TKeyed<TKey, T>> To = Scratch.first(Keyed.size());
    for (int Shift = 0; Shift < int(8 * sizeof(TKey)); Shift += 8) {
        std::array<std::size_t, 256> Start{};
        for (const auto& Item : From)
            ++Start[(Item.Key >> Shift) & 0xFF];
        if (Start[(From[0].Key >> Shift) & 0xFF] == From.size())
            continue;
        std::size_t Sum = 0;
        for (std::size_t& Count : Start)
            Sum += std::exchange(Count, Sum);
        for (const auto& Item : From)
            To[Start[(Item.Key >> Shift) & 0xFF]++] = Item;
        std::swap(From, To);
    }
    if (From.data() != Keyed.data())
        std::copy(From.begin(), From.end(), Keyed.begin());
}

// Puts Items (in a random order already) into rounds of doubling size, each
// sorted along a Hilbert curve of the positions Position gives: every round
// is a random sample of the rest, and within a round each node lands next to
// the one before, which keeps the walks short and the memory they touch
// close together.
template <class T, class TPositionOf>
void OrderInRounds(std::span<T> Items, const TPositionOf& Position, TTrnBuildArena& Arena)
{
    // The items are sorted by the upper half of their keys, the first 16
    // levels of the curve, and only runs that share it (items within 2^16
    // grid units of each other) by their whole keys: the order is the one
    // the whole keys give, for half the passes over half the bytes where the
    // points spread over the grid, as a floating format's do.
    using TItem = TKeyed<std::uint32_t, T>;
    using TWhole = TKeyed<std::uint64_t, T>;
    const TTrnBuildArena::TMark Mark = Arena.Mark();
    const std::span<TItem> Keyed = Arena.Take<TItem>(Items.size());
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const auto [X, Y] = Position(Items[i]);
        Keyed[i] = {std::uint32_t(HilbertKey(X, Y, 16)), Items[i]};
    }
    auto SortRunByWholeKeys = [&](std::span<TItem> Run) {
        const TTrnBuildArena::TMark RunMark = Arena.Mark();
        const std::span<TWhole> Whole = Arena.Take<TWhole>(Run.size());
        for (std::size_t i = 0; i < Run.size(); ++i) {
            const auto [X, Y] = Position(Run[i].Value);
            Whole[i] = {HilbertKey(X, Y), Run[i].Value};
        }
        SortByKey<std::uint64_t, T>(Whole, Arena.Take<TWhole>(Run.size()));
        for (std::size_t i = 0; i < Run.size(); ++i)
            Run[i].Value = Whole[i].Value;
        Arena.Release(RunMark);
    };
    // The largest round is the last: about half of the items.
    const std::span<TItem> Scratch =
        Arena.Take<TItem>(std::min(Keyed.size(), Keyed.size() - Keyed.size() / 2 + 64));
    std::size_t Begin = 0;
    for (std::size_t End = std::min<std::size_t>(64, Keyed.size()); Begin < Keyed.size();
         End = std::min(Keyed.size(), 2 * End)) {
        const std::span<TItem> Round = Keyed.subspan(Begin, End - Begin);
        SortByKey<std::uint32_t, T>(Round, Scratch);
        for (std::size_t First = 0; First < Round.size();) {
            std::size_t Last = First + 1;
            while (Last < Round.size() && Round[Last].Key == Round[First].Key)
                ++Last;
            if (Last - First > 1)
                SortRunByWholeKeys(Round.subspan(First, Last - First));
            First = Last;
        }
        Begin = End;
    }
    for (std::size_t i = 0; i < Items.size(); ++i)
        Items[i] = Keyed[i].Value;
    Arena.Release(Mark);
}

// Chains Nodes in their order through their duplicate links, which are
// free until a node goes in; the first of them (nullptr for none).
TTrnNode* ChainInOrder(const std::vector<TTrnNode*>& Nodes)
{
    for (std::size_t i = 0; i < Nodes.size(); ++i) {
        if (i + PrefetchAhead < Nodes.size())
            PrefetchElement(Nodes[i + PrefetchAhead]);
        Nodes[i]->FDuplicate = i + 1 < Nodes.size() ? Nodes[i + 1] : nullptr;
    }
    return Nodes.empty() ? nullptr : Nodes.front();
}

// The elements of List with their positions in it, in the order in which
// they lie in memory, in tables of Arena.
std::span<TAddressed> InMemoryOrder(std::span<TFigure* const> List, TTrnBuildArena& Arena)
{
    const std::size_t Count = List.size();
    const std::span<TAddressed> Keyed = Arena.Take<TAddressed>(Count);
    for (std::size_t i = 0; i < Count; ++i)
        Keyed[i] = {reinterpret_cast<std::uintptr_t>(List[i]), std::uint32_t(i)};
    // Elements made one after another lie one after another: the list is
    // mostly a few runs of rising addresses, one per block. When the runs
    // are few and their spans of memory apart, the runs put in order are
    // the sorted list (no two elements share an address).
    std::vector<std::pair<std::size_t, std::size_t>> Runs; // [first, end)
    const std::size_t MaxRuns = Count / 64 + 16;
    for (std::size_t First = 0; First < Count && Runs.size() <= MaxRuns;) {
        std::size_t End = First + 1;
        while (End < Count && Keyed[End].Key > Keyed[End - 1].Key)
            ++End;
        Runs.emplace_back(First, End);
        First = End;
    }
    bool Apart = Runs.size() <= MaxRuns;
    if (Apart) {
        std::sort(Runs.begin(), Runs.end(), [&Keyed](const auto& A, const auto& B) {
            return Keyed[A.first].Key < Keyed[B.first].Key;
        });
        for (std::size_t k = 1; k < Runs.size() && Apart; ++k)
            Apart = Keyed[Runs[k - 1].second - 1].Key < Keyed[Runs[k].first].Key;
    }
    if (Apart && Runs.size() == 1)
        return Keyed;
    const std::span<TAddressed> Sorted = Arena.Take<TAddressed>(Count);
    if (!Apart) {
        SortByKey<std::uint64_t, std::uint32_t>(Keyed, Sorted);
        return Keyed;
    }
    auto To = Sorted.begin();
    for (const auto& [First, End] : Runs)
        To = std::copy(Keyed.begin() + std::ptrdiff_t(First), Keyed.begin() + std::ptrdiff_t(End),
                       To);
    return Sorted;
}

// Which triangles (by index) lie inside the contours that Ribs trace: the
// parity of the ribs crossed on any way in from beyond the hull. Empty when
// the ribs do not close (a node on an odd number of them), where the answer
// would depend on the way; the ray test decides there.
std::vector<std::int8_t> InsideByParity(TTriangulation& Model, const std::vector<TTrnRib*>& Ribs)
{
    for (TTrnRib* Rib : Ribs)
        for (TTrnNode* N : Rib->P)
            N->SetTag(0);
    for (TTrnRib* Rib : Ribs) {
        Rib->SetTag(1);
        for (TTrnNode* N : Rib->P)
            N->SetTag(N->Tag() + 1);
    }
    bool Closed = true;
    for (TTrnRib* Rib : Ribs)
        for (TTrnNode* N : Rib->P)
            Closed = Closed && N->Tag() % 2 == 0;
    std::vector<std::int8_t> Inside;
    if (Closed) {
        const int Count = Model.TriangleCount();
        Inside.assign(std::size_t(Count), -1);
        std::vector<TTrnTriangle*> Stack;
        auto Crossing = [](const TTrnTriangle& T, int i) {
            const TTrnRib* Rib = T.R[i];
            return Rib && Rib->Tag() == 1 ? 1 : 0;
        };
        auto Visit = [&](TTrnTriangle* T, int Parity) {
            std::int8_t& Mark = Inside[std::size_t(T->Index())];
            if (Mark < 0) {
                Mark = std::int8_t(Parity);
                Stack.push_back(T);
            }
            return Mark == Parity;
        };
        for (int t = 0; t < Count && Closed; ++t) {
            TTrnTriangle* T = Model.TriangleAt(t);
            for (int i = 0; i < 3 && Closed; ++i)
                if (!T->T[i])
                    Closed = Visit(T, Crossing(*T, i));
        }
        while (!Stack.empty() && Closed) {
            TTrnTriangle* T = Stack.back();
            Stack.pop_back();
            const int Parity = Inside[std::size_t(T->Index())];
            for (int i = 0; i < 3 && Closed; ++i)
                if (TTrnTriangle* N = T->T[i])
                    Closed = Visit(N, Parity ^ Crossing(*T, i));
        }
        if (!Closed)
            Inside.clear();
    }
    for (TTrnRib* Rib : Ribs)
        Rib->SetTag(0);
    return Inside;
}

// One pass of a build.
struct TBuildPass {
    bool New = false;
    bool NoDeloneTest = false;
    bool WithZOnly = false;
    bool AllRibHard = false;
    bool NoAreaClassify = false;
    bool NeedProgress = false;
    /// The sources in their build order (the caller's list, not owned).
    std::span<TFigure* const> Sources;
    /// When set, the list Sources views: once the nodes are made, it keeps
    /// only the sources the pass did not take, and no spare room, so that
    /// the insertion does not carry it.
    std::vector<TFigure*>* Untaken = nullptr;
    /// When set, for each source of the model's source set in its order,
    /// its position in Sources, which lists the whole set; ReadSources lets
    /// it go.
    std::vector<std::uint32_t>* SourceSlots = nullptr;
    std::vector<TTrnBreak*> Lines;
    std::vector<TTrnArea*> Areas;
    std::vector<TFigure*> Flips;
    std::vector<TFigure*> Modifiers;
};

class TBuildPassRunner {
public:
    TBuildPassRunner(TTriangulation& Model, const TBuildPass& Pass) : FModel(Model), FPass(Pass) {}
    // Runs the pass; answers its duration in milliseconds.
    std::uint32_t Run();

private:
    bool Takes(const TTrnArea& Area) const
    {
        return !FPass.WithZOnly || TrnAreaKindHasZ(Area.GetKind());
    }
    bool Takes(const TTrnBreak& Line) const { return !FPass.WithZOnly || !Line.WithoutZ(); }
    /// What a pass reads from a source.
    struct TSourceInput {
        double X;
        double Y;
        double Z;
        std::int32_t Id;
        bool WithoutZ;
    };
    bool Takes(const TSourceInput& Source) const { return !FPass.WithZOnly || !Source.WithoutZ; }
    void StartProgress();
    /// Reserves the room of a new model's triangles, at most two for each
    /// node the pass may make, and keeps the build's tables in it.
    void OpenTriangleRoom();
    /// Reads the sources into FSourceInputs and lists those the pass takes
    /// in FTaken.
    void ReadSources();
    /// The sources with their positions in the build order, in the set's
    /// order, from FPass.SourceSlots, in a table of FArena; empty without
    /// them.
    std::span<TAddressed> SlotsInMemoryOrder();
    /// The source at an address of FSourcesInMemory.
    static TTrnSource& SourceAt(std::uint64_t Address)
    {
        return *static_cast<TTrnSource*>(reinterpret_cast<TFigure*>(Address));
    }
    void MapModelBox();
    /// The next node of the run CreateNodes opened.
    TTrnNode& AddNode(double X, double Y, double Z, std::int32_t Id, TTrnNodeKind Kind, int Tag);
    /// Makes the pass's nodes and marks the input it took.
    void CreateNodes();
    /// The nodes of the regions, lines and sources, in this order.
    void MakeNodes();
    void SetIntegerExtent();
    /// Whether the nodes Candidate takes lie on one line as far as the grid
    /// can tell (true for none).
    static bool OnOneGridLine(TTrnNodeSet& Nodes,
                              const std::function<bool(const TTrnNode&)>& Candidate);
    /// Whether the triangle A, B, C is too wide for nodes within
    /// OnOneGridLine's two units of one line: then no walk over the nodes
    /// is needed to tell that they are not.
    static bool FarOffOneLine(const TTrnNode& A, const TTrnNode& B, const TTrnNode& C);
    /// The corners (clockwise) of the first triangle, three nodes with
    /// heights when they do not all lie on one line, else any three; raises
    /// ETrnNeedAtLeast3DifferentPoint when all lie on one line.
    TTrnNodeTriple StartTriangle();
    /// Inserts the nodes of a pass that adds to a built model.
    void InsertNodes();
    /// Inserts the nodes of a new model on plain records from the first
    /// triangle First, then makes the triangles' figures.
    void InsertNewNodes(const TTrnNodeTriple& First);
    /// The figures of the triangles of Mesh (corners numbered as in the
    /// node set), in its order, in one room of the set.
    void MakeTriangles(TTrnPlainMesh& Mesh);
    void DeleteDroppedNodes();
    void InsertSegments();
    void ClassifyRegions();
    /// Gives every area whose rib list is started the model's ribs that
    /// belong to it; every rib's tag ends 0.
    void GatherAreaRibs();
    /// Marks the nodes and ribs that no surface triangle (normal or of equal
    /// height) holds as external and cut off.
    void CutOffOutside();

    TTriangulation& FModel;
    const TBuildPass& FPass;
    /// Open only when the pass shows progress and no outer operation does.
    std::optional<TScopedProgress> FProgress;
    int FFirstNew = 0;
    /// The run and the room of the nodes CreateNodes makes, and how many
    /// are made.
    TTrnSlotRun<TTrnNode> FNodeRun;
    int FNodeRoom = 0;
    int FNodesMade = 0;
    /// The build's scratch tables: in the room of a new model's triangles,
    /// before the plain records of its mesh (FRecords), when there is one.
    TTrnBuildArena FArena;
    std::span<TTrnPlainTriangle> FRecords;
    /// The start of that room; nullptr when there is none.
    std::byte* FRoom = nullptr;
    /// Where FArena stood before the sources were read.
    TTrnBuildArena::TMark FBeforeSources;
    /// The sources of the pass in their build order, and where each lies in
    /// memory (address and position in the list), in an order that streams
    /// through memory: ascending by address or the set's.
    std::span<TSourceInput> FSourceInputs;
    std::span<TAddressed> FSourcesInMemory;
    /// The sources the pass takes, in the order of FSourcesInMemory.
    std::span<TFigure*> FTaken;
};

void TBuildPassRunner::StartProgress()
{
    if (!FPass.NeedProgress || !FModel.UseProgress() || IsProgressRunning())
        return;
    std::int64_t s = 0;
    for (TTrnBreak* Line : FPass.Lines)
        s += std::max(Line->GetPointCount() - 1, 0);
    for (TTrnArea* Area : FPass.Areas)
        s += Area->GetPointNumber();
    std::int64_t q = s + std::int64_t(FPass.Sources.size()) + std::int64_t(FPass.Lines.size());
    if (!FPass.Areas.empty() && !FPass.NoAreaClassify)
        q *= 3;
    std::int64_t Total = 2 * q + 2 * s + std::int64_t(FPass.Modifiers.size()) +
                         std::int64_t(FPass.Lines.size()) + std::int64_t(FPass.Areas.size());
    if (!FPass.NoDeloneTest)
        Total += std::int64_t(FPass.Flips.size());
    FProgress.emplace(Total, SBuildInsertingPoints, DefaultProgressSteps);
}

void TBuildPassRunner::OpenTriangleRoom()
{
    std::int64_t Nodes = std::int64_t(FPass.Sources.size());
    for (TTrnArea* Area : FPass.Areas)
        if (Takes(*Area))
            for (int p = 0; p < Area->GetPartNumber(); ++p)
                Nodes += std::max(Area->GetPartPointCount(p), 0);
    for (TTrnBreak* Line : FPass.Lines)
        if (Takes(*Line))
            Nodes += std::max(Line->GetPointCount(), 0);
    // Beyond the set's reach CreateNodes refuses the nodes.
    const std::int64_t Slots = 2 * std::max<std::int64_t>(Nodes, 3);
    if (Slots > std::numeric_limits<int>::max())
        return;
    const std::span<std::byte> Room =
        FModel.GetTriangles().ReserveLoadedRoom<TTrnTriangle>(int(Slots));
    const std::size_t Records =
        (Room.size() / std::size_t(Slots) - sizeof(TTrnPlainTriangle)) * std::size_t(Slots);
    FRoom = Room.data();
    FArena = TTrnBuildArena(Room.first(Records));
    auto* First = reinterpret_cast<TTrnPlainTriangle*>(Room.data() + Records);
    std::uninitialized_default_construct_n(First, Slots);
    FRecords = {First, std::size_t(Slots)};
}

void TBuildPassRunner::ReadSources()
{
    // The build order is random: read in it, every source would be a wait
    // on memory; in address order the memory streams.
    FBeforeSources = FArena.Mark();
    FSourcesInMemory = SlotsInMemoryOrder();
    if (FSourcesInMemory.empty())
        FSourcesInMemory = InMemoryOrder(FPass.Sources, FArena);
    FSourceInputs = FArena.Take<TSourceInput>(FPass.Sources.size());
    // The sources taken are listed while they are read: marked later, they
    // would each be read again.
    const std::span<TFigure*> Taken = FArena.Take<TFigure*>(FSourcesInMemory.size());
    std::size_t TakenCount = 0;
    const std::size_t Count = FSourcesInMemory.size();
    for (std::size_t k = 0; k < Count; ++k) {
        // The inputs are written in the random build order: the line a few
        // steps ahead is asked for early.
        if (k + PrefetchAhead < Count)
            __builtin_prefetch(&FSourceInputs[FSourcesInMemory[k + PrefetchAhead].Value], 1);
        const auto& [Address, Position] = FSourcesInMemory[k];
        TTrnSource& Source = SourceAt(Address);
        const TSourceInput Input = {Source.GetX(), Source.GetY(), Source.GetZ(), Source.Id(),
                                    Source.WithoutZ()};
        FSourceInputs[Position] = Input;
        if (Takes(Input))
            Taken[TakenCount++] = &Source;
    }
    FTaken = Taken.first(TakenCount);
}

std::span<TAddressed> TBuildPassRunner::SlotsInMemoryOrder()
{
    if (!FPass.SourceSlots)
        return {};
    // Insertion is where the memory peaks: the positions go once read.
    const std::vector<std::uint32_t> Slots = std::exchange(*FPass.SourceSlots, {});
    const std::span<TFigure* const> Set = FModel.GetSources().Items();
    if (Slots.size() != Set.size() || Set.size() != FPass.Sources.size())
        return {};
    // The set lists the sources in the order they were made: a few runs of
    // rising addresses (one per block of memory), which stream as well as
    // one; sorted, they would read no faster.
    const std::span<TAddressed> Listed = FArena.Take<TAddressed>(Set.size());
    for (std::size_t j = 0; j < Set.size(); ++j)
        Listed[j] = {reinterpret_cast<std::uintptr_t>(Set[j]), Slots[j]};
    return Listed;
}

void TBuildPassRunner::MapModelBox()
{
    TTrnInputBox Box;
    bool Any = false;
    auto Add = [&](double X, double Y, const double* Z) {
        if (!Any) {
            Box.MinX = Box.MaxX = X;
            Box.MinY = Box.MaxY = Y;
            Any = true;
        } else {
            Box.MinX = std::min(Box.MinX, X);
            Box.MaxX = std::max(Box.MaxX, X);
            Box.MinY = std::min(Box.MinY, Y);
            Box.MaxY = std::max(Box.MaxY, Y);
        }
        if (!Z)
            return;
        if (!Box.HasZ) {
            Box.MinZ = Box.MaxZ = *Z;
            Box.HasZ = true;
        } else {
            Box.MinZ = std::min(Box.MinZ, *Z);
            Box.MaxZ = std::max(Box.MaxZ, *Z);
        }
    };
    for (const TSourceInput& Source : FSourceInputs)
        Add(Source.X, Source.Y, Source.WithoutZ ? nullptr : &Source.Z);
    TModelPointDynArray LinePoints;
    TDoubleDynArray LineZs;
    for (TTrnBreak* Line : FPass.Lines) {
        Line->GetAllPoints(LinePoints, &LineZs);
        for (std::size_t i = 0; i < LinePoints.size(); ++i)
            Add(LinePoints[i].X, LinePoints[i].Y, Line->WithoutZ() ? nullptr : &LineZs[i]);
    }
    for (TTrnArea* Area : FPass.Areas) {
        const TTrnAreaKind Kind = Area->GetKind();
        const double Common = Area->CommonZ();
        for (int p = 0; p < Area->GetPartNumber(); ++p)
            for (int i = 0; i < Area->GetPartPointCount(p); ++i) {
                const TDoublePoint3D P = Area->GetPoint3D(p, i);
                const double* Z = !TrnAreaKindHasZ(Kind) ? nullptr
                                  : HasVertexZ(Kind)     ? &P.Z
                                                         : &Common;
                Add(P.X, P.Y, Z);
            }
    }
    if (!Any)
        throw ETrnNeedAtLeast3Point();
    FModel.SetupMapping(Box);
}

TTrnNode& TBuildPassRunner::AddNode(double X, double Y, double Z, std::int32_t Id,
                                    TTrnNodeKind Kind, int Tag)
{
    TTrnNodeSet& Nodes = FModel.GetNodes();
    TTrnNode& Node = Nodes.MakeLoadedAt(FNodeRun.Slot(FNodesMade));
    Nodes.PlaceLoaded(Node, FNodeRoom + FNodesMade++);
    Node.FX = FModel.ModelToIntX(X);
    Node.FY = FModel.ModelToIntY(Y);
    Node.FZ = FModel.ModelToIntZ(Z);
    Node.FId = Id;
    Node.FKind = Kind;
    Node.SetTag(Tag);
    return Node;
}

void TBuildPassRunner::CreateNodes()
{
    // The number of nodes is known: their pool and list get no spare room.
    std::size_t Count = 0;
    for (TTrnArea* Area : FPass.Areas)
        if (Takes(*Area))
            for (int p = 0; p < Area->GetPartNumber(); ++p)
                Count += std::size_t(std::max(Area->GetPartPointCount(p), 0));
    for (TTrnBreak* Line : FPass.Lines)
        if (Takes(*Line))
            Count += std::size_t(std::max(Line->GetPointCount(), 0));
    Count += FTaken.size();
    if (Count > std::size_t(std::numeric_limits<int>::max() - FModel.GetNodes().Count()))
        throw std::length_error("too many nodes");
    // The nodes come in one run of the pool and one room of the set, and
    // the set reports them once. Every entry of the room is written in
    // turn, so it is not cleared first; a failure forgets those not reached.
    TTrnNodeSet& Nodes = FModel.GetNodes();
    FNodeRoom = Nodes.OpenUnfilledRoom(int(Count));
    FNodesMade = 0;
    try {
        FNodeRun = Nodes.ReserveLoadedRun<TTrnNode>(int(Count));
        MakeNodes();
        if (FNodesMade != int(Count))
            RaiseTrnInternalError();
    } catch (...) {
        Nodes.ReleaseUnmade(FNodeRun, FNodesMade, FNodeRun.Count() - FNodesMade);
        Nodes.ForgetUnplaced(FNodeRoom + FNodesMade, FNodeRoom + int(Count));
        Nodes.CloseLoadedRoom(FNodeRoom);
        Nodes.ReportModelRoom(FNodeRoom);
        throw;
    }
    Nodes.ReportModelRoom(FNodeRoom);
    // The sources taken, in memory order, are marked in one batch: nothing
    // but the set listens to a source's mark.
    FModel.GetSources().SetShadows(FTaken, true);
    if (FPass.Untaken) {
        std::vector<TFigure*>& List = *FPass.Untaken;
        std::size_t Kept = 0;
        if (FTaken.size() < FSourceInputs.size())
            for (std::size_t i = 0; i < FSourceInputs.size(); ++i)
                if (!Takes(FSourceInputs[i]))
                    List[Kept++] = List[i];
        List.resize(Kept);
        List.shrink_to_fit();
    }
    // Insertion is where the memory peaks: none of this is to stay.
    FSourceInputs = {};
    FSourcesInMemory = {};
    FTaken = {};
    FArena.Release(FBeforeSources);
}

void TBuildPassRunner::MakeNodes()
{
    for (TTrnArea* Area : FPass.Areas) {
        if (!Takes(*Area))
            continue;
        const TTrnAreaKind Kind = Area->GetKind();
        const bool WithZ = TrnAreaKindHasZ(Kind);
        for (int p = 0; p < Area->GetPartNumber(); ++p)
            for (int i = 0; i < Area->GetPartPointCount(p); ++i) {
                const TDoublePoint3D P = Area->GetPoint3D(p, i);
                const double Z = !WithZ ? 0 : HasVertexZ(Kind) ? P.Z : Area->CommonZ();
                AddNode(P.X, P.Y, Z, Area->Id(), tpkBoundary, WithZ ? 0 : 1);
            }
        Area->SetShadow(true);
        if (FProgress)
            FProgress->Step();
    }
    // A line's points in one read: each point read alone would look up the
    // line's owner for its format.
    TModelPointDynArray LinePoints;
    TDoubleDynArray LineZs;
    for (TTrnBreak* Line : FPass.Lines) {
        if (!Takes(*Line))
            continue;
        Line->GetAllPoints(LinePoints, &LineZs);
        for (std::size_t i = 0; i < LinePoints.size(); ++i)
            AddNode(LinePoints[i].X, LinePoints[i].Y, Line->WithoutZ() ? 0 : LineZs[i], Line->Id(),
                    tpkStructure, Line->WithoutZ() ? 1 : 0);
        Line->SetShadow(true);
        if (FProgress)
            FProgress->Step();
    }
    for (const TSourceInput& Source : FSourceInputs) {
        if (!Takes(Source))
            continue;
        AddNode(Source.X, Source.Y, Source.WithoutZ ? 0 : Source.Z, Source.Id, tpkNormal,
                Source.WithoutZ ? 1 : 0);
        if (FProgress)
            FProgress->Step();
    }
}

void TBuildPassRunner::SetIntegerExtent()
{
    TTrnNodeSet& Nodes = FModel.GetNodes();
    if (FModel.DataFormat() != tfInteger) {
        FModel.SetGridExtent(TrnGridMin, TrnGridMax, TrnGridMin, TrnGridMax, TrnGridMin,
                             TrnGridMax);
        return;
    }
    TTrnNode* First = Nodes.NodeAt(0);
    std::int32_t MinX = First->FX, MaxX = First->FX, MinY = First->FY, MaxY = First->FY;
    std::int32_t MinZ = 0, MaxZ = 0;
    bool AnyZ = false;
    for (int i = 0; i < Nodes.Count(); ++i) {
        const TTrnNode& N = *Nodes.NodeAt(i);
        MinX = std::min(MinX, N.FX);
        MaxX = std::max(MaxX, N.FX);
        MinY = std::min(MinY, N.FY);
        MaxY = std::max(MaxY, N.FY);
        if (N.Tag() != 0)
            continue;
        MinZ = AnyZ ? std::min(MinZ, N.FZ) : N.FZ;
        MaxZ = AnyZ ? std::max(MaxZ, N.FZ) : N.FZ;
        AnyZ = true;
    }
    if (std::int64_t(MaxX) - MinX >= 2147483648LL || std::int64_t(MaxY) - MinY >= 2147483648LL)
        throw ETrnInvalidXYRange();
    FModel.SetGridExtent(MinX, MaxX, MinY, MaxY, MinZ, MaxZ);
}

bool TBuildPassRunner::OnOneGridLine(TTrnNodeSet& Nodes,
                                     const std::function<bool(const TTrnNode&)>& Candidate)
{
    // Points on one line in model coordinates land up to a grid unit off the
    // line through the two farthest apart, more or less by its slope: within
    // two units every node counts as on it, whatever the slope.
    constexpr long double Tolerance = 2;
    TTrnNode* Low = nullptr;
    TTrnNode* High = nullptr;
    TTrnNode* Bottom = nullptr;
    TTrnNode* Top = nullptr;
    for (TFigure* Figure : Nodes.Items()) {
        TTrnNode* N = static_cast<TTrnNode*>(Figure);
        if (!Candidate(*N))
            continue;
        if (!Low || N->FX < Low->FX)
            Low = N;
        if (!High || N->FX > High->FX)
            High = N;
        if (!Bottom || N->FY < Bottom->FY)
            Bottom = N;
        if (!Top || N->FY > Top->FY)
            Top = N;
    }
    if (!Low)
        return true;
    const bool Wide = std::int64_t(High->FX) - Low->FX >= std::int64_t(Top->FY) - Bottom->FY;
    const TTrnNode& A = Wide ? *Low : *Bottom;
    const TTrnNode& B = Wide ? *High : *Top;
    const std::int64_t Dx = std::int64_t(B.FX) - A.FX;
    const std::int64_t Dy = std::int64_t(B.FY) - A.FY;
    const long double Length2 =
        static_cast<long double>(Dx) * Dx + static_cast<long double>(Dy) * Dy;
    for (const TFigure* Figure : Nodes.Items()) {
        const TTrnNode& N = *static_cast<const TTrnNode*>(Figure);
        if (!Candidate(N))
            continue;
        const auto Side = static_cast<long double>(MulInt128(Dx, std::int64_t(N.FY) - A.FY) -
                                                   MulInt128(Dy, std::int64_t(N.FX) - A.FX));
        if (Side * Side > Tolerance * Tolerance * Length2)
            return false;
    }
    return true;
}

bool TBuildPassRunner::FarOffOneLine(const TTrnNode& A, const TTrnNode& B, const TTrnNode& C)
{
    // Nodes within two units of a line lie in a strip four units wide and,
    // on the 32-bit grid, less than 2^32.5 long: a triangle of three of them
    // covers at most half that rectangle, so its doubled area stays below
    // 2^35. A wider one proves a node off the line.
    const __int128 Doubled = MulInt128(std::int64_t(B.FX) - A.FX, std::int64_t(C.FY) - A.FY) -
                             MulInt128(std::int64_t(B.FY) - A.FY, std::int64_t(C.FX) - A.FX);
    constexpr __int128 Limit = __int128(1) << 35;
    return Doubled >= Limit || Doubled <= -Limit;
}

TTrnNodeTriple TBuildPassRunner::StartTriangle()
{
    TTrnNodeSet& Nodes = FModel.GetNodes();
    for (int Round = 0; Round < 2; ++Round) {
        auto Candidate = [&](const TTrnNode& N) { return Round == 1 || N.Tag() == 0; };
        TTrnNode* U = nullptr;
        TTrnNode* V = nullptr;
        TTrnNode* W = nullptr;
        for (int i = 0; i < Nodes.Count() && !W; ++i) {
            TTrnNode* N = Nodes.NodeAt(i);
            if (!Candidate(*N))
                continue;
            if (!U)
                U = N;
            else if (!V) {
                if (!SameNodePosition(*U, *N))
                    V = N;
            } else if (!IsCollinear(*U, *V, *N))
                W = N;
        }
        if (!W || (!FarOffOneLine(*U, *V, *W) && OnOneGridLine(Nodes, Candidate)))
            continue;
        for (TTrnNode* N : {U, V, W})
            N->SetTag(-1);
        return IsClockwise(*U, *V, *W) ? TTrnNodeTriple{U, V, W} : TTrnNodeTriple{U, W, V};
    }
    throw ETrnNeedAtLeast3DifferentPoint();
}

void TBuildPassRunner::InsertNodes()
{
    TTrnNodeSet& Nodes = FModel.GetNodes();
    // Each node adds at most two triangles: the list never grows past that
    // (a growing one would reach twice its size).
    FModel.GetTriangles().ReserveCapacity(int(
        std::min<std::int64_t>(FModel.TriangleCount() + 2 * std::int64_t(Nodes.Count() - FFirstNew),
                               std::numeric_limits<int>::max())));
    // Both groups are put in order before anything goes in, and the order
    // is kept in the nodes: until a node goes in, its duplicate link names
    // the one after it. The insertion, where the memory peaks, then carries
    // no list of them.
    std::array<TTrnNode*, 2> First{};
    std::size_t Left = 0;
    for (int g = 0; g < 2; ++g) {
        int Count = 0;
        for (int i = FFirstNew; i < Nodes.Count(); ++i)
            Count += Nodes.NodeAt(i)->Tag() == g;
        std::vector<TTrnNode*> Group;
        Group.reserve(std::size_t(Count));
        for (int i = FFirstNew; i < Nodes.Count(); ++i)
            if (TTrnNode* Node = Nodes.NodeAt(i); Node->Tag() == g)
                Group.push_back(Node);
        OrderInRounds(
            std::span<TTrnNode*>(Group), [](const TTrnNode* N) { return std::pair(N->FX, N->FY); },
            FArena);
        First[g] = ChainInOrder(Group);
        Left += Group.size();
    }
    bool TailReserved = false;
    for (int g = 0; g < 2; ++g) {
        // The nodes were made in the sources' random order: the one
        // PrefetchAhead places ahead is fetched early, and its link is read
        // one node later, when it has come.
        TTrnNode* Ahead = First[g];
        for (std::size_t k = 0; k < PrefetchAhead && Ahead; ++k)
            Ahead = Ahead->FDuplicate;
        for (TTrnNode* Node = First[g]; Node; --Left) {
            // A node makes at most two triangles (more only where the hull
            // shrinks, when the pool adds a block of its own).
            if (!TailReserved && Left <= TailNodes) {
                FModel.GetTriangles().ReserveModelElements(sizeof(TTrnTriangle), int(2 * Left));
                TailReserved = true;
            }
            TTrnNode* Next = Node->FDuplicate;
            Node->FDuplicate = nullptr;
            if (Ahead) {
                Ahead = Ahead->FDuplicate;
                if (Ahead)
                    PrefetchElement(Ahead);
            }
            FModel.InsertNode(*Node, FModel.AllowNodeDuplicates(), FPass.NoDeloneTest, g == 1,
                              FModel.SourcePrecision());
            if (FProgress)
                FProgress->Step();
            Node = Next;
        }
    }
}

void TBuildPassRunner::InsertNewNodes(const TTrnNodeTriple& First)
{
    TTrnNodeSet& Nodes = FModel.GetNodes();
    const int Count = Nodes.Count();
    // The nodes with heights go in first, then those that take theirs from
    // the surface; each group in rounds along a Hilbert curve.
    struct TGridPoint {
        std::int32_t X;
        std::int32_t Y;
        std::int32_t Z;
    };
    const std::span<TGridPoint> Grid = FArena.Take<TGridPoint>(std::size_t(Count));
    const std::span<TFigure* const> Listed = Nodes.Items();
    auto NodeAt = [&Listed](std::int32_t i) {
        return static_cast<TTrnNode*>(Listed[std::size_t(i)]);
    };
    std::array<std::size_t, 2> Sizes{};
    for (int i = 0; i < Count; ++i) {
        const TTrnNode& N = *NodeAt(i);
        Grid[std::size_t(i)] = {N.FX, N.FY, N.FZ};
        if (i >= FFirstNew && (N.Tag() == 0 || N.Tag() == 1))
            ++Sizes[std::size_t(N.Tag())];
    }
    // The mesh numbers the nodes in the order they go in, so that those an
    // insertion reads lie together in memory: mesh node m is the set's node
    // SetIndex[m], the first triangle's first, then each group.
    const std::span<std::int32_t> SetIndex = FArena.Take<std::int32_t>(3 + Sizes[0] + Sizes[1]);
    for (std::size_t k = 0; k < First.size(); ++k)
        SetIndex[k] = First[k]->Index();
    const std::array<std::span<std::int32_t>, 2> Groups = {SetIndex.subspan(3, Sizes[0]),
                                                           SetIndex.subspan(3 + Sizes[0])};
    std::array<std::size_t, 2> Filled{};
    for (int i = FFirstNew; i < Count; ++i)
        if (const int g = NodeAt(i)->Tag(); g == 0 || g == 1)
            Groups[std::size_t(g)][Filled[std::size_t(g)]++] = i;
    for (const std::span<std::int32_t> Group : Groups)
        OrderInRounds(
            Group,
            [&Grid](std::int32_t i) {
                return std::pair(Grid[std::size_t(i)].X, Grid[std::size_t(i)].Y);
            },
            FArena);
    const std::size_t FromSurface = 3 + Sizes[0];
    if (FRecords.empty())
        FRecords = FArena.Take<TTrnPlainTriangle>(2 * std::max<std::size_t>(SetIndex.size(), 3));
    TTrnPlainMesh Mesh(FModel, FModel.VisitStamp(), FRecords);
    Mesh.ReserveNodes(SetIndex.size(), FArena);
    for (const std::int32_t i : SetIndex) {
        const TGridPoint& P = Grid[std::size_t(i)];
        Mesh.AddNode(P.X, P.Y, P.Z);
    }
    Mesh.Start(0, 1, 2);
    const bool AllowDuplicates = FModel.AllowNodeDuplicates();
    const std::int32_t Precision = FModel.SourcePrecision();
    for (std::size_t m = 3; m < SetIndex.size(); ++m) {
        const bool TakeZ = m >= FromSurface;
        const TTrnPlainInsertion Done = Mesh.Insert(int(m), FPass.NoDeloneTest, TakeZ, Precision);
        // The node's figure lies anywhere in memory: it is read only when
        // the insertion has something to tell it.
        if (Done.Outcome == tpoCoincident)
            TTrnMesh::TakeCoincident(*NodeAt(SetIndex[m]),
                                     *NodeAt(SetIndex[std::size_t(Done.Coincident)]),
                                     AllowDuplicates);
        else if (Done.Outcome == tpoInserted && TakeZ)
            NodeAt(SetIndex[m])->FZ = Mesh.NodeZ(int(m));
        if (FProgress)
            FProgress->Step();
    }
    Mesh.ReleaseNodes();
    Mesh.RenumberNodes(SetIndex);
    MakeTriangles(Mesh);
}

void TBuildPassRunner::MakeTriangles(TTrnPlainMesh& Mesh)
{
    TTriangleSet& Set = FModel.GetTriangles();
    const int Count = Mesh.TriangleCount();
    const std::span<TFigure* const> Nodes = FModel.GetNodes().Items();
    const TColor Color = FModel.DefaultColor();
    // The cache names triangles by number until they are made; it holds
    // the numbers meanwhile, so that the mesh's own goes before the list
    // grows and the memory peaks.
    std::vector<TTrnTriangle*> Cells(Mesh.CacheCells().size());
    for (std::size_t c = 0; c < Cells.size(); ++c)
        Cells[c] = reinterpret_cast<TTrnTriangle*>(std::uintptr_t(Mesh.CacheCells()[c]));
    Mesh.ReleaseCache();
    // Every entry of the room is written in turn: it is not cleared first.
    const int First = Set.OpenUnfilledRoom(Count);
    const std::span<TFigure* const> Room = Set.Items().subspan(std::size_t(First));
    auto Made = [&](std::int32_t i) { return static_cast<TTrnTriangle*>(Room[std::size_t(i)]); };
    int Placed = 0;
    // The figures take the room the scratch tables and the records lie in:
    // none of the tables is read from here on, and the records are read
    // in their order, each before its figure is made over it.
    try {
        const TTrnSlotRun<TTrnTriangle> Run = Set.ReserveLoadedRun<TTrnTriangle>(Count);
        // A run elsewhere in the room would overwrite records still to be
        // read.
        if (Count > 0 && FRoom && reinterpret_cast<std::byte*>(Run.Slot(0)) != FRoom)
            RaiseTrnInternalError();
        // Links go in as slot numbers: a run's first checked once plus the
        // index, where each turned from an address would cost a division.
        using TNodeLinks = decltype(TTrnTriangle::P);
        using TTriangleLinks = decltype(TTrnTriangle::T);
        const TTrnTriangle* Anchor = Count > 0 ? Run.Slot(0) : nullptr;
        const std::uint32_t TriangleLinks =
            Anchor ? TTriangleLinks::SlotNumberIn(Anchor, Anchor) : 0;
        const std::uint32_t NodeRunLinks =
            Anchor && FNodesMade > 0 ? TNodeLinks::SlotNumberIn(Anchor, FNodeRun.Slot(0)) : 0;
        // A node of the run CreateNodes made is found from its index alone:
        // the list's entries, read in the triangles' order, would each be a
        // wait on memory. The run's bounds are copied: read through this,
        // they would be read again after every store to a triangle.
        const std::int32_t RunRoom = FNodeRoom;
        const auto RunMade = std::uint32_t(FNodesMade);
        auto NodeLink = [&](std::int32_t i) {
            // One unsigned comparison: an index below the run wraps round.
            const std::uint32_t k = std::uint32_t(i) - std::uint32_t(RunRoom);
            return k < RunMade ? NodeRunLinks + k
                               : TNodeLinks::SlotNumberIn(
                                     Anchor, static_cast<TTrnNode*>(Nodes[std::size_t(i)]));
        };
        for (int t = 0; t < Count; ++t) {
            const TTrnPlainTriangle R = Mesh.TriangleAt(t);
            TTrnTriangle& T = Set.MakeLoadedAt(Run.Slot(t));
            for (std::size_t i = 0; i < 3; ++i)
                T.P.SetSlotNumber(i, NodeLink(R.P[i]));
            // Every neighbour has its slot in the run, made or not: each
            // triangle links itself, and the pass only writes ahead.
            for (std::size_t i = 0; i < 3; ++i)
                if (const std::int32_t n = R.T[i]; n >= 0)
                    T.T.SetSlotNumber(i, TriangleLinks + std::uint32_t(n));
            T.FColor = Color;
            T.SetTag(Mesh.TriangleStamp(t));
            Set.PlaceLoaded(T, First + t);
            Placed = t + 1;
        }
    } catch (...) {
        // No memory for the run: the room closes empty.
        Set.ForgetUnplaced(First + Placed, First + Count);
        Set.CloseLoadedRoom(First);
        Set.ReportModelRoom(First);
        throw;
    }
    Mesh.ReleaseStamps();
    FRecords = {};
    FArena = TTrnBuildArena();
    Set.ReportModelRoom(First);
    for (TTrnTriangle*& Cell : Cells)
        Cell = Made(std::int32_t(reinterpret_cast<std::uintptr_t>(Cell)));
    FModel.AdoptInsertionState(Mesh.CacheSize(), std::move(Cells),
                               Mesh.LastInsertion() >= 0 ? Made(Mesh.LastInsertion()) : nullptr,
                               Mesh.VisitStamp());
}

void TBuildPassRunner::DeleteDroppedNodes()
{
    if (FModel.AllowNodeDuplicates())
        return;
    // One sweep: nodes deleted one by one would each shift those after them.
    TTrnNodeSet& Nodes = FModel.GetNodes();
    bool Any = false;
    for (TFigure* Figure : Nodes.Items().subspan(std::size_t(FFirstNew)))
        if (auto* Node = static_cast<TTrnNode*>(Figure); Node->Tag() == 2) {
            Node->SetMarkedForDeletion(true);
            Any = true;
        }
    // Without one marked, the set's own search for them would be a second
    // walk over every node.
    if (Any)
        Nodes.DeleteMarkedUnrecorded();
}

void TBuildPassRunner::InsertSegments()
{
    if (FPass.Lines.empty() && FPass.Areas.empty())
        return;
    for (int i = 0; i < FModel.TriangleCount(); ++i)
        FModel.TriangleAt(i)->SetTag(0);
    if (FProgress)
        SetProgressText(SBuildInsertingLines);
    TLocalHeap Heap;
    TTrnSegmentInserter Inserter(FModel, Heap, FPass.NoDeloneTest);
    std::array<std::int64_t, 2> Segments{};
    for (TTrnArea* Area : FPass.Areas)
        if (Takes(*Area))
            for (int p = 0; p < Area->GetPartNumber(); ++p)
                if (const int n = Area->GetPartPointCount(p); n > 2)
                    Segments[!TrnAreaKindHasZ(Area->GetKind())] += n;
    for (TTrnBreak* Line : FPass.Lines)
        Segments[Line->WithoutZ()] += std::max(Line->GetPointCount() - 1, 0);
    auto Fit = [](std::int64_t n) {
        return int(std::min<std::int64_t>(n, std::numeric_limits<int>::max()));
    };
    Inserter.ReserveQueues(Fit(Segments[0]), Fit(Segments[1]));
    // The segment records of a large input fill whole huge pages.
    if ((Segments[0] + Segments[1]) * std::int64_t(sizeof(TTrnSegment)) >=
        std::int64_t(LargeAllocationSize))
        Heap.SetBlockSize(std::int32_t(LargeAllocationSize));
    // Each segment makes a rib at least: their slots come in one block.
    FModel.GetRibs().ReserveModelElements(sizeof(TTrnRib), Fit(Segments[0] + Segments[1]));
    for (TTrnArea* Area : FPass.Areas)
        if (Takes(*Area))
            Inserter.AddAreaSegments(*Area, FPass.AllRibHard);
    for (TTrnBreak* Line : FPass.Lines)
        Inserter.AddBreakSegments(*Line, FPass.AllRibHard);
    Inserter.ProcessQueues([this] {
        if (FProgress)
            FProgress->Step();
    });
}

void TBuildPassRunner::ClassifyRegions()
{
    std::vector<TTrnArea*> Areas;
    for (TTrnArea* Area : FPass.Areas)
        if (Takes(*Area))
            Areas.push_back(Area);
    if (Areas.empty())
        return;
    std::vector<TTrnArea*> Boundaries, Holes, Flats, Plains;
    for (TTrnArea* Area : Areas) {
        Area->StartRibList();
        const TTrnAreaKind Kind = Area->GetKind();
        (IsBoundaryKind(Kind) ? Boundaries
         : IsHoleKind(Kind)   ? Holes
         : IsPlainKind(Kind)  ? Plains
                              : Flats)
            .push_back(Area);
    }
    GatherAreaRibs();
    // The ray test of a region costs its rib count per triangle; the parity
    // flood gives the same answers for closed contours in one sweep.
    std::vector<std::vector<std::int8_t>> Parity;
    for (TTrnArea* Area : Areas) {
        Area->CalcRibBounds();
        Parity.push_back(InsideByParity(FModel, *Area->RibList()));
        Area->SetTag(int(Parity.size()) - 1);
    }
    auto Contains = [&](const TTrnArea& Area, const TTrnTriangle& T, std::int64_t X3,
                        std::int64_t Y3) {
        const std::vector<std::int8_t>& Inside = Parity[std::size_t(Area.Tag())];
        return Inside.empty() ? Area.ContainsTriplePoint(X3, Y3)
                              : Inside[std::size_t(T.Index())] == 1;
    };

    // Colour clNone means no colour: a region without one keeps the
    // triangles' own.
    auto Paint = [](TTrnTriangle& T, const TTrnArea& Area) {
        if (Area.Color() != clNone)
            T.FColor = Area.Color();
        T.SetSkipIsolines(Area.NoIsolines());
    };
    for (int t = 0; t < FModel.TriangleCount(); ++t) {
        TTrnTriangle& T = *FModel.TriangleAt(t);
        if (T.Kind() != trkNormal && T.Kind() != trkEqualZ)
            continue;
        if (FProgress)
            FProgress->Step();
        const std::int64_t X3 = std::int64_t(T.P[0]->FX) + T.P[1]->FX + T.P[2]->FX;
        const std::int64_t Y3 = std::int64_t(T.P[0]->FY) + T.P[1]->FY + T.P[2]->FY;
        for (TTrnArea* Area : Boundaries) {
            if (!Contains(*Area, T, X3, Y3)) {
                T.SetKind(trkExternal);
                break;
            }
            Paint(T, *Area);
        }
        if (T.Kind() == trkNormal)
            for (TTrnArea* Area : Holes)
                if (Contains(*Area, T, X3, Y3)) {
                    T.SetKind(trkInternal);
                    T.SetSkipIsolines(Area->NoIsolines());
                    break;
                }
        if (T.Kind() == trkNormal)
            for (TTrnArea* Area : Flats)
                if (Contains(*Area, T, X3, Y3)) {
                    T.SetKind(trkEqualZ);
                    const std::int32_t Z = FModel.ModelToIntZ(Area->CommonZ());
                    for (TTrnNode* Corner : T.P)
                        Corner->FZ = Z;
                    Paint(T, *Area);
                    break;
                }
        if (T.Kind() == trkNormal)
            for (TTrnArea* Area : Plains)
                if (Contains(*Area, T, X3, Y3)) {
                    T.AddRegion(Area);
                    Paint(T, *Area);
                }
    }
    for (TTrnArea* Area : Areas)
        Area->FreeRibList();
    if (!Boundaries.empty() || !Holes.empty())
        CutOffOutside();
}

void TBuildPassRunner::GatherAreaRibs()
{
    TTrnRibSet& Ribs = FModel.GetRibs();
    for (int r = 0; r < Ribs.Count(); ++r) {
        TTrnRib* Rib = Ribs.RibAt(r);
        if (!Rib->FStructs)
            continue;
        for (TTrnFigure* Element : *Rib->FStructs)
            if (Element->KindCode() == TrnKindArea)
                if (auto* List = static_cast<TTrnArea*>(Element)->RibList())
                    List->push_back(Rib);
    }
    for (int r = 0; r < Ribs.Count(); ++r)
        Ribs.RibAt(r)->SetTag(0);
}

void TBuildPassRunner::CutOffOutside()
{
    // The tags keep the answer (1 inside).
    TTrnRibSet& Ribs = FModel.GetRibs();
    TTrnNodeSet& Nodes = FModel.GetNodes();
    for (int i = 0; i < Nodes.Count(); ++i)
        Nodes.NodeAt(i)->SetTag(0);
    for (int r = 0; r < Ribs.Count(); ++r)
        Ribs.RibAt(r)->SetTag(0);
    for (int t = 0; t < FModel.TriangleCount(); ++t) {
        TTrnTriangle& T = *FModel.TriangleAt(t);
        if (T.Kind() != trkNormal && T.Kind() != trkEqualZ)
            continue;
        for (int i = 0; i < 3; ++i) {
            T.P[i]->SetTag(1);
            if (TTrnRib* Rib = T.R[i])
                Rib->SetTag(1);
        }
    }
    for (int i = 0; i < Nodes.Count(); ++i)
        if (TTrnNode* Node = Nodes.NodeAt(i); Node->Tag() == 0 && Node->FKind != tpkDuplicate)
            Node->FKind = tpkExternal;
    for (int r = 0; r < Ribs.Count(); ++r)
        if (TTrnRib* Rib = Ribs.RibAt(r); Rib->Tag() == 0)
            Rib->SetCutOff(true);
}

std::uint32_t TBuildPassRunner::Run()
{
    std::uint32_t Elapsed = 0;
    TUndoLockScope Lock(FModel.GetUndoManager());
    TTrnModelUpdate Update(FModel, &SBuildUpdate);
    try {
        FModel.SetBuilt(false);
        const std::uint32_t Start = TickCount();
        FModel.ClearHashes();
        FModel.ProfileCache().Clear();
        if (FPass.New)
            FModel.Reset();
        FFirstNew = FModel.GetNodes().Count();
        StartProgress();
        if (FPass.New)
            OpenTriangleRoom();
        ReadSources();
        if (FPass.New && FModel.DataFormat() != tfInteger)
            MapModelBox();
        // Through the list itself: a checked read of each entry would cost
        // more than the tag.
        for (TFigure* Node : FModel.GetNodes().Items().first(std::size_t(FFirstNew)))
            static_cast<TTrnNode*>(Node)->SetTag(-1);
        CreateNodes();
        if (FPass.New) {
            if (FModel.GetNodes().Count() < 3)
                throw ETrnNeedAtLeast3Point();
            SetIntegerExtent();
            InsertNewNodes(StartTriangle());
        } else
            InsertNodes();
        DeleteDroppedNodes();
        // A new model's triangles take the default colour when they are
        // made, and those the lines add take their neighbours'.
        InsertSegments();
        if (!FPass.NoDeloneTest) {
            FModel.ApplyPreferredRibDirection();
            if (FProgress && !FPass.Flips.empty())
                SetProgressText(SBuildApplyingFlips);
            for (TFigure* Figure : FPass.Flips) {
                auto& Flip = static_cast<TTrnFlip&>(*Figure);
                const TModelQuadrangle& Q = Flip.GetQuadrangle();
                const TModelPoint Corners[4] = {Q[0], Q[1], Q[2], Q[3]};
                Flip.SetApplied(FModel.ApplyFlipQuadrangle(Corners));
                if (FProgress)
                    FProgress->Step();
            }
        }
        if (!FPass.Areas.empty() && !FPass.NoAreaClassify)
            ClassifyRegions();
        if (FProgress && !FPass.Modifiers.empty())
            SetProgressText(SBuildApplyingModifiers);
        for (TFigure* Modifier : FPass.Modifiers) {
            ApplyModifier(FModel, static_cast<TTrnModifier*>(Modifier));
            if (FProgress)
                FProgress->Step();
        }
        if (!FModel.PrepareRibStructs())
            for (int r = 0; r < FModel.GetRibs().Count(); ++r)
                FModel.GetRibs().RibAt(r)->FStructs.reset();
        Elapsed = TickCount() - Start;
    } catch (...) {
        FModel.Reset();
        throw;
    }
    FModel.SetBuilt(true);
    return Elapsed;
}

} // namespace

std::vector<TFigure*> TTriangulation::ShuffledSources(std::vector<std::uint32_t>& Slots) const
{
    const std::span<TFigure* const> All = GetSources().Items();
    // The order a shuffle of the list itself gives (the same swaps), drawn
    // on positions, so that the place of each source is known.
    std::vector<std::uint32_t> Order(All.size());
    std::iota(Order.begin(), Order.end(), 0u);
    std::mt19937_64 Generator(FSourceOrderSeed);
    ShuffleList(Order, Generator);
    std::vector<TFigure*> Sources;
    Sources.reserve(All.size());
    // Millions of entries, written at once: page by page they would cost a
    // fault every 512 of them.
    if (const std::size_t Bytes = All.size() * sizeof(TFigure*); Bytes >= LargeAllocationSize)
        AdviseHugePages(Sources.data(), Bytes);
    Slots.resize(All.size());
    for (std::size_t i = 0; i < Order.size(); ++i) {
        Sources.push_back(All[Order[i]]);
        Slots[Order[i]] = std::uint32_t(i);
    }
    return Sources;
}

void TTriangulation::Build(bool CatchExceptions)
{
    std::vector<std::uint32_t> Slots;
    auto Sources = std::make_unique<std::vector<TFigure*>>(ShuffledSources(Slots));
    auto Modifiers = GetModifiers().CreateFigureList();
    auto Flips = GetFlips().CreateFigureList();
    auto Lines = GetBreaks().CreateFigureList();
    auto Areas = GetAreas().CreateFigureList();
    try {
        RunBuildPasses(true, false, true, false, false, Sources.get(), &Slots, Lines.get(),
                       Areas.get(), Flips.get(), Modifiers.get());
    } catch (const std::exception& E) {
        if (!CatchExceptions)
            throw;
        WriteToLog(std::string(SBuildFailed) + E.what(), lpMain);
    }
}

void TTriangulation::BuildNoAreaClassify()
{
    std::vector<std::uint32_t> Slots;
    auto Sources = std::make_unique<std::vector<TFigure*>>(ShuffledSources(Slots));
    auto Modifiers = GetModifiers().CreateFigureList();
    auto Flips = GetFlips().CreateFigureList();
    auto Lines = GetBreaks().CreateFigureList();
    auto Areas = GetAreas().CreateFigureList();
    RunBuildPasses(true, false, true, false, true, Sources.get(), &Slots, Lines.get(), Areas.get(),
                   Flips.get(), Modifiers.get());
}

void TTriangulation::CustomBuild(bool New, bool NoDeloneTest, bool NeedProgress, bool AllRibHard,
                                 bool NoAreaClassify, std::vector<TFigure*>* WorkSources,
                                 std::vector<TFigure*>* WorkLines, std::vector<TFigure*>* WorkAreas,
                                 std::vector<TFigure*>* WorkFlips,
                                 std::vector<TFigure*>* WorkModifiers)
{
    RunBuildPasses(New, NoDeloneTest, NeedProgress, AllRibHard, NoAreaClassify, WorkSources,
                   nullptr, WorkLines, WorkAreas, WorkFlips, WorkModifiers);
}

void TTriangulation::RunBuildPasses(bool New, bool NoDeloneTest, bool NeedProgress, bool AllRibHard,
                                    bool NoAreaClassify, std::vector<TFigure*>* WorkSources,
                                    std::vector<std::uint32_t>* SourceSlots,
                                    std::vector<TFigure*>* WorkLines,
                                    std::vector<TFigure*>* WorkAreas,
                                    std::vector<TFigure*>* WorkFlips,
                                    std::vector<TFigure*>* WorkModifiers)
{
    {
        // The marks are the build's scratch notes: no undo step of their own.
        TUndoLockScope Lock(GetUndoManager());
        // A list of the whole source set (Build's shuffle of it) is cleared
        // through the set, in the order the sources lie in memory, with one
        // report: no one hears of a mark in any order but the set.
        const std::span<TFigure* const> AllSources = GetSources().Items();
        if (WorkSources && SourceSlots && SourceSlots->size() == WorkSources->size() &&
            WorkSources->size() == AllSources.size())
            GetSources().SetShadows(AllSources, false);
        else if (WorkSources)
            ForEachElement<TFigure>(*WorkSources, [](TFigure& F) { F.SetShadow(false); });
        for (std::vector<TFigure*>* List : {WorkLines, WorkAreas})
            if (List)
                ForEachElement<TFigure>(*List, [](TFigure& F) { F.SetShadow(false); });
    }
    TBuildPass Pass1;
    Pass1.New = New;
    Pass1.NoDeloneTest = NoDeloneTest;
    Pass1.WithZOnly = true;
    Pass1.AllRibHard = AllRibHard;
    Pass1.NoAreaClassify = NoAreaClassify;
    Pass1.NeedProgress = NeedProgress;
    if (WorkSources) {
        Pass1.Sources = *WorkSources;
        Pass1.Untaken = WorkSources;
        Pass1.SourceSlots = SourceSlots;
    }
    Pass1.Lines = Elements<TTrnBreak>(WorkLines);
    Pass1.Areas = Elements<TTrnArea>(WorkAreas);
    if (WorkFlips)
        Pass1.Flips = *WorkFlips;
    try {
        FBuildTime = 0;
        FBuildTime = TBuildPassRunner(*this, Pass1).Run();
    } catch (const ETrnNeedAtLeast3Point&) {
        return;
    }

    TBuildPass Pass2;
    Pass2.NoDeloneTest = true;
    Pass2.AllRibHard = true;
    Pass2.NoAreaClassify = NoAreaClassify;
    Pass2.NeedProgress = NeedProgress;
    auto Untaken = [](std::vector<TFigure*>* List) {
        if (!List)
            return;
        std::size_t Kept = 0;
        ForEachElement<TFigure>(*List, [&](TFigure& F) {
            if (!F.GetShadow())
                (*List)[Kept++] = &F;
        });
        List->resize(Kept);
    };
    // The first pass left only its untaken sources in their list.
    for (std::vector<TFigure*>* List : {WorkLines, WorkAreas})
        Untaken(List);
    if (WorkSources)
        Pass2.Sources = *WorkSources;
    Pass2.Lines = Elements<TTrnBreak>(WorkLines);
    Pass2.Areas = Elements<TTrnArea>(WorkAreas);
    if (WorkModifiers)
        Pass2.Modifiers = *WorkModifiers;
    FBuildTime = 0;
    FBuildTime = TBuildPassRunner(*this, Pass2).Run();
}

void TTriangulation::ApplyPreferredRibDirection()
{
    if (FPreferredAnglePrecision < 0)
        return;
    const double Preferred = FPreferredRibDirection * std::numbers::pi / 180;
    const double Factor =
        FPreferredAnglePrecision == 0 ? 1.00000000001 : FPreferredAnglePrecision / 100 + 1;
    const int Count = TriangleCount();
    for (int t = 0; t < Count; ++t)
        TriangleAt(t)->SetTag(0);
    for (bool Flipped = true; Flipped;) {
        Flipped = false;
        for (int t = 0; t < Count; ++t) {
            TTrnTriangle* T = TriangleAt(t);
            if (T->Tag() != 0 || T->DeletedFlag())
                continue;
            T->SetTag(1);
            for (int i = 0; i < 3; ++i) {
                TTrnTriangle* N = T->T[i];
                if (!N || N->Tag() != 0 || !CanFlipTriangles(T, N))
                    continue;
                const TModelPoint A = T->P[i]->ModelPos();
                const TModelPoint B = T->P[Next(i)]->ModelPos();
                const TModelPoint C = T->P[Prev(i)]->ModelPos();
                const TModelPoint D = N->P[N->NeighbourIndex(T)]->ModelPos();
                if ((MinAngle(A, B, D) + MinAngle(D, C, B)) * Factor <
                    MinAngle(A, B, C) + MinAngle(C, D, B))
                    continue;
                if (!(Deviation(D, A, Preferred) < Deviation(B, C, Preferred)))
                    continue;
                if (!FlipTriangles(T, N, false))
                    continue;
                Flipped = true;
                for (TTrnTriangle* X : {T, N})
                    for (TTrnTriangle* Around : X->T)
                        if (Around)
                            Around->SetTag(0);
            }
        }
    }
}

} // namespace ovl
