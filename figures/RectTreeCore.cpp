#include "figures/RectTreeCore.h"

#include "geometry/primitives/RectMath.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/LargeAllocator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

// The scalar lanes serve where SSE2 is missing, and in the build that forces
// them so that the tests run them too.
#if defined(__SSE2__) && !defined(OVL_RECT_TREE_SCALAR)
#define OVL_RECT_TREE_SSE2 1
#include <emmintrin.h>
#endif

namespace ovl {

#if defined(OVL_RECT_TREE_SCALAR)
inline namespace rect_tree_scalar {
#endif

namespace {

/// Entries of a node that is split.
constexpr int SplitCount = RectNodeMaxItems + 1;

TRectNode* ChildAt(const TRectNode* Node, int Index)
{
    return static_cast<TRectNode*>(Node->Items[Index]);
}

int IndexOfItem(const TRectNode* Node, const void* Item)
{
    for (int i = 0; i < Node->ItemCount; ++i) {
        if (Node->Items[i] == Item)
            return i;
    }
    return -1;
}

// Copies Count lanes of Source's search boxes from From on to Target's from
// To on (the same node may be both).
void MoveLanes(const TRectNode* Source, int From, int Count, TRectNode* Target, int To)
{
    const auto Move = [&](const std::int16_t* Side, std::int16_t* TargetSide) {
        std::copy(Side + From, Side + From + Count, TargetSide + To);
    };
    Move(Source->SearchXmin, Target->SearchXmin);
    Move(Source->SearchYmin, Target->SearchYmin);
    Move(Source->SearchXmax, Target->SearchXmax);
    Move(Source->SearchYmax, Target->SearchYmax);
}

void CopyFrame(const TRectNode& Source, TRectNode& Target)
{
    Target.FrameXHalfMin = Source.FrameXHalfMin;
    Target.FrameXScale = Source.FrameXScale;
    Target.FrameYHalfMin = Source.FrameYHalfMin;
    Target.FrameYScale = Source.FrameYScale;
}

// What a node above the leaves keeps after its TRectNode: the exact bounds
// of its children, side by side per side, so that choosing the child an
// insertion goes down to, recomputing the node's bounds and splitting it
// read one block of the node rather than a line of every child. Each child
// keeps its BoundsRect too; the two are set together (SetEntryRect). Lanes
// past ItemCount are stale.
struct TChildBounds {
    double Xmin[RectNodeSearchLanes];
    double Ymin[RectNodeSearchLanes];
    double Xmax[RectNodeSearchLanes];
    double Ymax[RectNodeSearchLanes];
};

// The block of a node above the leaves.
struct TBranchNode {
    TRectNode Node;
    TChildBounds Children;
};

static_assert(sizeof(TBranchNode) == sizeof(TRectNode) + sizeof(TChildBounds) &&
                  sizeof(TBranchNode) % 64 == 0,
              "a branch's child bounds follow its node, and branches stay on cache lines");

// The nodes' heap hands out blocks of SmallNodeBlock bytes until it holds
// LargeTreeBytes, then blocks of LargeNodeBlock, which go on huge pages
// where the system offers them: a search of a large tree reaches a node
// of another page at every level, and on pages of 4 KB nearly every one
// missed the address cache, a walk of the page tables before the node
// could be read. Cost: a tree below LargeTreeBytes (about 2 * 10^5
// values built by insertions, 3 * 10^5 packed) keeps blocks of 8 KB; a
// larger one holds up to one block of 2 MB more than its nodes fill (at
// most a fifth more than its nodes, 2 MB of address space and memory at
// a time), no descriptor, no thread.
constexpr std::int32_t SmallNodeBlock = 8192;
constexpr std::int32_t LargeNodeBlock = std::int32_t(LargeAllocationSize);
constexpr std::int64_t LargeTreeBytes = std::int64_t(8) << 20;

// Bytes of the block of a node of level Level.
constexpr std::int32_t NodeBytes(int Level)
{
    return Level > 1 ? std::int32_t(sizeof(TBranchNode)) : std::int32_t(sizeof(TRectNode));
}

// The children's bounds of Node, a node above the leaves.
TChildBounds& ChildBounds(TRectNode* Node)
{
    return reinterpret_cast<TBranchNode*>(Node)->Children;
}

const TChildBounds& ChildBounds(const TRectNode* Node)
{
    return reinterpret_cast<const TBranchNode*>(Node)->Children;
}

TModelRect ChildBoundsAt(const TChildBounds& Bounds, int Index)
{
    return {Bounds.Xmin[Index], Bounds.Ymax[Index], Bounds.Xmax[Index], Bounds.Ymin[Index]};
}

void StoreChildBounds(TChildBounds& Bounds, int Index, const TModelRect& Rect)
{
    Bounds.Xmin[Index] = Rect.Xmin;
    Bounds.Ymin[Index] = Rect.Ymin;
    Bounds.Xmax[Index] = Rect.Xmax;
    Bounds.Ymax[Index] = Rect.Ymax;
}

// Copies Count lanes of Source's children's bounds from From on to Target's
// from To on (the same node may be both).
void MoveChildBounds(const TRectNode* Source, int From, int Count, TRectNode* Target, int To)
{
    const TChildBounds& S = ChildBounds(Source);
    TChildBounds& T = ChildBounds(Target);
    const auto Move = [&](const double* Side, double* TargetSide) {
        std::copy(Side + From, Side + From + Count, TargetSide + To);
    };
    Move(S.Xmin, T.Xmin);
    Move(S.Ymin, T.Ymin);
    Move(S.Xmax, T.Xmax);
    Move(S.Ymax, T.Ymax);
}

// Takes entry Index out of Node, a node of level Level.
void RemoveItemAt(TRectNode* Node, int Level, int Index)
{
    std::copy(Node->Items + Index + 1, Node->Items + Node->ItemCount, Node->Items + Index);
    const int Lanes = std::min<int>(Node->ItemCount, RectNodeSearchLanes);
    if (Index + 1 < Lanes) {
        MoveLanes(Node, Index + 1, Lanes - Index - 1, Node, Index);
        if (Level > 1)
            MoveChildBounds(Node, Index + 1, Lanes - Index - 1, Node, Index);
    }
    --Node->ItemCount;
}

// SameDouble written out, so that it inlines: it runs for every child of
// every node an insertion passes. NaN is the same as nothing, as there.
inline bool SameValue(double A, double B)
{
    const double Tolerance =
        std::max(std::min(std::fabs(A), std::fabs(B)) * GeometryEpsilon, GeometryEpsilon);
    return std::fabs(A - B) <= Tolerance;
}

// Asks for every line of Node, a node of level Level, which the caller is
// about to read.
inline void PrefetchNode(const TRectNode* Node, int Level)
{
    constexpr std::int32_t Line = 64;
    const auto* Start = reinterpret_cast<const char*>(Node);
    for (std::int32_t At = 0; At < NodeBytes(Level); At += Line)
        __builtin_prefetch(Start + At);
}

// A and B are the same rectangle to the bit.
bool SameBits(const TModelRect& A, const TModelRect& B)
{
    return std::bit_cast<std::uint64_t>(A.Xmin) == std::bit_cast<std::uint64_t>(B.Xmin) &&
           std::bit_cast<std::uint64_t>(A.Ymin) == std::bit_cast<std::uint64_t>(B.Ymin) &&
           std::bit_cast<std::uint64_t>(A.Xmax) == std::bit_cast<std::uint64_t>(B.Xmax) &&
           std::bit_cast<std::uint64_t>(A.Ymax) == std::bit_cast<std::uint64_t>(B.Ymax);
}

// What Rect adds to a node's bounds: nothing (the empty rectangle) when a
// side is NaN, so that such a value cannot make its node's bounds NaN and
// hide the other values of the node from every search; a NaN side stands to
// no region in any mode, so the value itself is never found.
TModelRect BoundsPart(const TModelRect& Rect)
{
    if (std::isnan(Rect.Xmin) || std::isnan(Rect.Ymax) || std::isnan(Rect.Xmax) ||
        std::isnan(Rect.Ymin))
        return EmptyModelRect;
    return Rect;
}

static_assert(sizeof(TRectNode) == 384 && offsetof(TRectNode, Items) == 168,
              "a search reads the first three lines of a node and the entries");

// A node's frame maps its range to FrameLowStep..FrameLowStep+FrameSteps;
// the boxes keep the steps held to LowestStep..HighestStep, less StepBias
// to fit 16 signed bits, which leaves a margin around the frame for
// rounding and for sides beyond it. A side out of that reach stands at the
// end it passed, which keeps every test below sound: the steps are a
// rounded, monotonic map of the coordinates, so a box rounded outward never
// excludes what the rectangle meets, whatever the magnitudes. Steps stay
// positive, so that truncation rounds them down.
constexpr double FrameLowStep = 1700;
constexpr double FrameSteps = 62000;
constexpr int LowestStep = 1;
constexpr int HighestStep = 65533;
constexpr int StepBias = 32768;
// Sides of the box of an unordered or NaN rectangle: beyond every step, so
// that the box meets every region and is never taken as sure.
constexpr std::int16_t UnorderedMin = LowestStep - StepBias - 1;
constexpr std::int16_t UnorderedMax = HighestStep - StepBias + 2;
// How far past the frame a finite side may fall before the frame is taken
// anew, in steps: a little room for rounding at the frame's ends.
constexpr double FrameReach = 400;

// Where a coordinate whose half is Half stands in a frame from twice
// HalfOrigin at Scale steps a half unit: a rounded, monotonic map, computed
// alike for boxes and regions (not fused, so that it rounds alike wherever
// it is inlined). Halves never overflow, whatever the frame.
inline double StepOfHalf(double Half, double HalfOrigin, double Scale)
{
#pragma STDC FP_CONTRACT OFF
    return (Half - HalfOrigin) * Scale;
}

// StepOfHalf of V's half.
inline double StepOf(double V, double HalfOrigin, double Scale)
{
    return StepOfHalf(V * 0.5, HalfOrigin, Scale);
}

// Step D held to the boxes' reach. A NaN (only a region side can be one)
// goes to the lowest step.
inline double HeldStep(double D)
{
    D = D >= LowestStep ? D : LowestStep;
    return D <= HighestStep ? D : HighestStep;
}

// Step D held to the boxes' reach, rounded down (Floor) or up, biased for a
// box.
inline std::int16_t StoredStep(double D, bool Floor)
{
    D = HeldStep(D);
    int T = static_cast<int>(D);
    if (!Floor)
        T += double(T) < D;
    return static_cast<std::int16_t>(T - StepBias);
}

// One axis of a frame around Min..Max, a quarter of the width wider on
// each side; sides beyond the doubles are held to them.
void AxisFrame(double Min, double Max, double& HalfOrigin, double& Scale)
{
    constexpr double Largest = std::numeric_limits<double>::max();
    const auto Held = [](double V) {
        V = V >= -Largest ? V : -Largest;
        return V <= Largest ? V : Largest;
    };
    if (!(Min <= Max)) {
        // No ordered entry: no box needs the frame.
        HalfOrigin = 0;
        Scale = 1;
        return;
    }
    // A point-wide axis gets a width near the point's own precision, so
    // that its boxes still stand apart from its neighbours'.
    const double Quarter =
        Min < Max ? Max * 0.25 - Min * 0.25
                  : std::max(std::fabs(Min) * 0x1p-20, std::numeric_limits<double>::min());
    const double Low = Held(Min - Quarter), High = Held(Max + Quarter);
    Scale = FrameSteps / (High * 0.5 - Low * 0.5);
    // Whatever else: any positive scale keeps the map monotonic.
    if (!(Scale > 0))
        Scale = 1;
    else if (Scale > Largest)
        Scale = Largest;
    HalfOrigin = Low * 0.5 - FrameLowStep / Scale;
}

// Sets the box of entry Index of Node to hold Rect in the node's frame;
// false when a finite side of an ordered Rect lies beyond the frame's reach.
bool StoreBox(TRectNode& Node, int Index, const TModelRect& Rect)
{
    if (!(Rect.Xmin <= Rect.Xmax && Rect.Ymin <= Rect.Ymax)) {
        Node.SearchXmin[Index] = Node.SearchYmin[Index] = UnorderedMin;
        Node.SearchXmax[Index] = Node.SearchYmax[Index] = UnorderedMax;
        return true;
    }
    const double Steps[4] = {StepOf(Rect.Xmin, Node.FrameXHalfMin, Node.FrameXScale),
                             StepOf(Rect.Ymin, Node.FrameYHalfMin, Node.FrameYScale),
                             StepOf(Rect.Xmax, Node.FrameXHalfMin, Node.FrameXScale),
                             StepOf(Rect.Ymax, Node.FrameYHalfMin, Node.FrameYScale)};
    Node.SearchXmin[Index] = StoredStep(Steps[0], true);
    Node.SearchYmin[Index] = StoredStep(Steps[1], true);
    Node.SearchXmax[Index] = StoredStep(Steps[2], false);
    Node.SearchYmax[Index] = StoredStep(Steps[3], false);
    const double Sides[4] = {Rect.Xmin, Rect.Ymin, Rect.Xmax, Rect.Ymax};
    for (int i = 0; i < 4; ++i) {
        if (std::isfinite(Sides[i]) && !(Steps[i] >= FrameLowStep - FrameReach &&
                                         Steps[i] <= FrameLowStep + FrameSteps + FrameReach))
            return false;
    }
    return true;
}

// X < Y, or X and Y the same within SameDouble's tolerance; written out so
// that it inlines, as it runs for every child of every node searched.
inline bool BelowOrSame(double X, double Y)
{
    // Equal infinities are the same too, which the difference (NaN) would
    // not tell.
    if (X <= Y)
        return true;
    const double AX = std::fabs(X), AY = std::fabs(Y);
    return X - Y <= std::max(std::min(AX, AY) * GeometryEpsilon, GeometryEpsilon);
}

// The rectangles overlap or touch: ModelRectsIntersect with touching.
inline bool Meets(const TModelRect& A, const TModelRect& B)
{
    return BelowOrSame(A.Xmin, B.Xmax) && BelowOrSame(B.Xmin, A.Xmax) &&
           BelowOrSame(B.Ymin, A.Ymax) && BelowOrSame(A.Ymin, B.Ymax);
}

// More than BelowOrSame lets X exceed Y when one of them is V: the tolerance
// grows with the smaller magnitude, so V's bounds it; twice that, so that
// rounding in the widened region's sides cannot lose a case at the margin.
inline double MostTolerance(double V)
{
    // None at an infinity, which the tolerance would make NaN.
    return std::isfinite(V) ? 2 * std::max(std::fabs(V) * GeometryEpsilon, GeometryEpsilon) : 0;
}

// The sides of a region in the steps of one node's frame, biased and held
// as the node's boxes are.
struct TStepRegion {
    std::int16_t Xmin, Ymin, Xmax, Ymax;
};

// A search region with what a node's entries are tested against: the region
// widened by the most tolerance Meets grants at each side, taken into each
// node's frame rounded outward, so that the search boxes of a node rule out
// at once nearly every entry that Meets would refuse; the exact tests run
// only on the rest.
class TSearchRegion {
public:
    explicit TSearchRegion(const TModelRect& ARegion)
        : FRegion(ARegion), FWide{ARegion.Xmin - MostTolerance(ARegion.Xmin),
                                  ARegion.Ymax + MostTolerance(ARegion.Ymax),
                                  ARegion.Xmax + MostTolerance(ARegion.Xmax),
                                  ARegion.Ymin - MostTolerance(ARegion.Ymin)},
          // Halved once here rather than in every node: the same products
          // StepOf takes.
          FWideHalves{FWide.Xmin * 0.5, FWide.Ymin * 0.5, FWide.Xmax * 0.5, FWide.Ymax * 0.5},
          FRegionHalves{ARegion.Xmin * 0.5, ARegion.Ymin * 0.5, ARegion.Xmax * 0.5,
                        ARegion.Ymax * 0.5}
    {
    }
    // Meets(Box, Region).
    bool MetBy(const TModelRect& Box) const
    {
        // Not (Box.Xmin > FWide.Xmax ...): a NaN side goes on to Meets. The
        // four are taken together, one branch that mostly says "apart".
        const bool Apart = (Box.Xmin > FWide.Xmax) | (FWide.Xmin > Box.Xmax) |
                           (FWide.Ymin > Box.Ymax) | (Box.Ymin > FWide.Ymax);
        return !Apart && Meets(Box, FRegion);
    }
    // One bit per entry of Node (bit i for entry i) whose search box meets
    // the widened region: every child whose bounds Meets the region, and
    // every value whose stored rectangle may stand to the region in any of
    // the modes (each needs an ordered rectangle to touch it; an unordered
    // or NaN one has the box that meets every region), are among them.
    std::uint32_t Candidates(const TRectNode& Node) const
    {
        std::uint32_t Apart = 0;
#if defined(OVL_RECT_TREE_SSE2)
        __m128i Xmin, Ymin, Xmax, Ymax;
        Broadcast(Steps(Node, FWideHalves), Xmin, Ymin, Xmax, Ymax);
        const auto Half = [&](int i) {
            const auto Load = [i](const std::int16_t* Side) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(Side + i));
            };
            return _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi16(Load(Node.SearchXmin), Xmax),
                                             _mm_cmpgt_epi16(Xmin, Load(Node.SearchXmax))),
                                _mm_or_si128(_mm_cmpgt_epi16(Load(Node.SearchYmin), Ymax),
                                             _mm_cmpgt_epi16(Ymin, Load(Node.SearchYmax))));
        };
        Apart = std::uint32_t(_mm_movemask_epi8(_mm_packs_epi16(Half(0), Half(8))));
#else
        const TStepRegion Q = Steps(Node, FWideHalves);
        for (int i = 0; i < RectNodeSearchLanes; ++i) {
            const bool Out = (Node.SearchXmin[i] > Q.Xmax) | (Q.Xmin > Node.SearchXmax[i]) |
                             (Node.SearchYmin[i] > Q.Ymax) | (Q.Ymin > Node.SearchYmax[i]);
            Apart |= std::uint32_t(Out) << i;
        }
#endif
        return ~Apart & ((std::uint32_t(1) << Node.ItemCount) - 1);
    }
    // One bit per value of the leaf Node whose rectangle surely touches the
    // region (rrmTouch), told by its search box alone. A box's Xmin is the
    // step of the value's Xmin rounded down, so that value's step lies
    // below the box's Xmin plus one, which is at most the step of the
    // region's Xmax rounded down when the box's Xmin lies below that: then
    // the value's Xmin lies below the region's Xmax, the map being
    // monotonic; likewise for the other sides, the region's minimum sides
    // rounded up (or one above). The box of an unordered or NaN rectangle
    // tells nothing.
    std::uint32_t SurelyTouching(const TRectNode& Node) const
    {
        std::uint32_t Sure = 0;
#if defined(OVL_RECT_TREE_SSE2)
        // The minimum sides one step up, the maximum sides one down.
        __m128i Xmin, Ymin, Xmax, Ymax;
        Broadcast(
            _mm_add_epi16(Steps(Node, FRegionHalves), _mm_set_epi16(0, 0, 0, 0, -1, -1, 1, 1)),
            Xmin, Ymin, Xmax, Ymax);
        const __m128i Unordered = _mm_set1_epi16(UnorderedMin);
        const auto Half = [&](int i) {
            const auto Load = [i](const std::int16_t* Side) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(Side + i));
            };
            const __m128i BoxXmin = Load(Node.SearchXmin);
            const __m128i InX = _mm_and_si128(_mm_cmpgt_epi16(Xmax, BoxXmin),
                                              _mm_cmpgt_epi16(Load(Node.SearchXmax), Xmin));
            const __m128i InY = _mm_and_si128(_mm_cmpgt_epi16(Ymax, Load(Node.SearchYmin)),
                                              _mm_cmpgt_epi16(Load(Node.SearchYmax), Ymin));
            return _mm_and_si128(_mm_and_si128(InX, InY), _mm_cmpgt_epi16(BoxXmin, Unordered));
        };
        Sure = std::uint32_t(_mm_movemask_epi8(_mm_packs_epi16(Half(0), Half(8))));
#else
        TStepRegion Q = Steps(Node, FRegionHalves);
        ++Q.Xmin;
        ++Q.Ymin;
        --Q.Xmax;
        --Q.Ymax;
        for (int i = 0; i < RectNodeSearchLanes; ++i) {
            const bool In = (Node.SearchXmin[i] < Q.Xmax) & (Q.Xmin < Node.SearchXmax[i]) &
                            (Node.SearchYmin[i] < Q.Ymax) & (Q.Ymin < Node.SearchYmax[i]) &
                            (Node.SearchXmin[i] > UnorderedMin);
            Sure |= std::uint32_t(In) << i;
        }
#endif
        return Sure & ((std::uint32_t(1) << Node.ItemCount) - 1);
    }

private:
    static_assert(RectNodeSearchLanes == 16, "two halves of eight 16-bit lanes");

#if defined(OVL_RECT_TREE_SSE2)
    // The rectangle whose sides' halves are Halves (Xmin, Ymin, Xmax, Ymax)
    // in the steps of Node's frame, held to the boxes' reach, in the first
    // four 16-bit lanes in that order: the minimum sides truncated (rounded
    // down, steps being positive), the maximum sides truncated and raised by
    // one, at or above the step; biased as the boxes are.
    static __m128i Steps(const TRectNode& Node, const double* Halves)
    {
        const __m128d HalfOrigin = _mm_loadu_pd(&Node.FrameXHalfMin);
        const __m128d Scale = _mm_loadu_pd(&Node.FrameXScale);
        const __m128d Lowest = _mm_set1_pd(LowestStep), Highest = _mm_set1_pd(HighestStep);
        // _mm_max_pd answers its second operand for a NaN.
        const auto Held = [&](const double* Pair) {
            const __m128d Step = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(Pair), HalfOrigin), Scale);
            return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(Step, Lowest), Highest));
        };
        const __m128i Sides =
            _mm_sub_epi32(_mm_unpacklo_epi64(Held(Halves), Held(Halves + 2)),
                          _mm_set_epi32(StepBias - 1, StepBias - 1, StepBias, StepBias));
        return _mm_packs_epi32(Sides, Sides);
    }

    // Each of the first four 16-bit lanes of Sides in every lane of one
    // register.
    static void Broadcast(__m128i Sides, __m128i& Xmin, __m128i& Ymin, __m128i& Xmax, __m128i& Ymax)
    {
        const __m128i Pairs = _mm_unpacklo_epi16(Sides, Sides);
        Xmin = _mm_shuffle_epi32(Pairs, 0x00);
        Ymin = _mm_shuffle_epi32(Pairs, 0x55);
        Xmax = _mm_shuffle_epi32(Pairs, 0xAA);
        Ymax = _mm_shuffle_epi32(Pairs, 0xFF);
    }
#else
    // The rectangle whose sides' halves are Halves (Xmin, Ymin, Xmax, Ymax)
    // in the steps of Node's frame, held to the boxes' reach: the minimum
    // sides truncated (rounded down, steps being positive), the maximum
    // sides truncated and raised by one, at or above the step.
    static TStepRegion Steps(const TRectNode& Node, const double* Halves)
    {
        const auto Held = [](double Half, double HalfOrigin, double Scale) {
            return static_cast<int>(HeldStep(StepOfHalf(Half, HalfOrigin, Scale)));
        };
        return {std::int16_t(Held(Halves[0], Node.FrameXHalfMin, Node.FrameXScale) - StepBias),
                std::int16_t(Held(Halves[1], Node.FrameYHalfMin, Node.FrameYScale) - StepBias),
                std::int16_t(Held(Halves[2], Node.FrameXHalfMin, Node.FrameXScale) + 1 - StepBias),
                std::int16_t(Held(Halves[3], Node.FrameYHalfMin, Node.FrameYScale) + 1 - StepBias)};
    }
#endif

    const TModelRect FRegion;
    const TModelRect FWide;
    // The sides of FWide and FRegion halved, Xmin, Ymin, Xmax, Ymax.
    const double FWideHalves[4];
    const double FRegionHalves[4];
};

// Asks for the lines of Node that a search reads, its count, frame, search
// boxes and entries, and with Bounds its bounds too, before they are read:
// the nodes a search enters are then fetched together rather than one
// after another.
inline void PrefetchForSearch(const TRectNode* Node, bool Bounds)
{
    constexpr std::size_t Line = 64;
    constexpr std::size_t Searched =
        (offsetof(TRectNode, Items) + sizeof(void*) * RectNodeSearchLanes + Line - 1) / Line;
    constexpr std::size_t All = sizeof(TRectNode) / Line;
    const auto* Start = reinterpret_cast<const char*>(Node);
    for (std::size_t i = 0; i < Searched; ++i)
        __builtin_prefetch(Start + i * Line);
    if (Bounds) {
        for (std::size_t i = Searched; i < All; ++i)
            __builtin_prefetch(Start + i * Line);
    }
}

// The nodes of one level that a search enters, in tree order: room for the
// usual few on the stack, the heap only for a region that spans much of the
// tree. It points into itself, so it stays where it was made.
class TNodeRow {
public:
    TNodeRow() = default;
    TNodeRow(const TNodeRow&) = delete;
    TNodeRow& operator=(const TNodeRow&) = delete;

    void Clear() { FCount = 0; }
    void Add(const TRectNode* Node)
    {
        if (FCount == FCapacity)
            Grow();
        FData[FCount++] = Node;
    }
    std::size_t Size() const { return FCount; }
    const TRectNode* operator[](std::size_t Index) const { return FData[Index]; }

private:
    static constexpr std::size_t Inline = 256;

    void Grow()
    {
        if (FData == FFirst.data())
            FMore.assign(FFirst.begin(), FFirst.end());
        FMore.resize(FCapacity * 2);
        FData = FMore.data();
        FCapacity = FMore.size();
    }

    std::array<const TRectNode*, Inline> FFirst;
    std::vector<const TRectNode*> FMore;
    const TRectNode** FData = FFirst.data();
    std::size_t FCount = 0;
    std::size_t FCapacity = Inline;
};

[[noreturn]] void RaiseInternalError()
{
    throw Exception(SRectTreeInternalError);
}

// Where a side pair stands along its axis for packing: its centre, taken
// by halves so that it never overflows; a NaN centre (a NaN side, or sides
// at opposite infinities) sorts last, so that the order stays strict.
inline double PackKey(double Min, double Max)
{
    const double Centre = Min * 0.5 + Max * 0.5;
    return std::isnan(Centre) ? std::numeric_limits<double>::infinity() : Centre;
}

// Orders Items[Low, High) so that each of Cuts[CutLow, CutHigh) (ascending
// positions strictly inside the range) has no item after it that Less puts
// before an item ahead of it: the runs between the cuts hold what a full
// sort would put there, in a time that grows with the log of the runs, not
// of the items.
template <class TItem, class TLess>
void PartitionAt(std::vector<TItem>& Items, std::size_t Low, std::size_t High,
                 const std::vector<std::size_t>& Cuts, std::size_t CutLow, std::size_t CutHigh,
                 const TLess& Less)
{
    while (CutLow < CutHigh) {
        const std::size_t Middle = CutLow + (CutHigh - CutLow) / 2;
        const std::size_t Cut = Cuts[Middle];
        std::nth_element(Items.begin() + std::ptrdiff_t(Low), Items.begin() + std::ptrdiff_t(Cut),
                         Items.begin() + std::ptrdiff_t(High), Less);
        PartitionAt(Items, Low, Cut, Cuts, CutLow, Middle, Less);
        Low = Cut;
        CutLow = Middle + 1;
    }
}

// First entry of node Index of Nodes nodes that share Count entries as
// evenly as they can.
inline std::size_t NodeStart(std::size_t Count, std::size_t Nodes, std::size_t Index)
{
    return static_cast<std::size_t>(std::uint64_t(Count) * Index / Nodes);
}

} // namespace

TRectTreeCore::TRectTreeCore(TShapeRectKind Kind) : FShapeRectKind(Kind)
{
    Clear();
}

TRectTreeCore::~TRectTreeCore() = default;

void TRectTreeCore::Clear()
{
    FInsertedShapes.Clear();
    FNonInsertedShapes.Clear();
    std::vector<void*>().swap(FQueueOrder);
    FStaleQueued = 0;
    FFreeNodes.clear();
    FFreeBranches.clear();
    FHeap.Clear();
    FHeap.SetBlockSize(SmallNodeBlock);
    FRoot = NewNode(1);
    FLevelNumber = 1;
}

TRectNode* TRectTreeCore::NewNode(int Level)
{
    std::vector<TRectNode*>& Free = Level > 1 ? FFreeBranches : FFreeNodes;
    TRectNode* Node;
    if (!Free.empty()) {
        Node = Free.back();
        Free.pop_back();
    } else {
        if (FHeap.BlockSize() < LargeNodeBlock && FHeap.AllocatedMemory() >= LargeTreeBytes)
            FHeap.SetBlockSize(LargeNodeBlock);
        Node = static_cast<TRectNode*>(FHeap.GetMem(NodeBytes(Level)));
    }
    Node->Parent = nullptr;
    Node->BoundsRect = EmptyModelRect;
    Node->ItemCount = 0;
    Reframe(Node, nullptr, 0);
    return Node;
}

void TRectTreeCore::AppendEntry(TRectNode* Node, int Level, void* Item,
                                const TModelRect& Rect) const
{
    Node->Items[Node->ItemCount] = Item;
    ++Node->ItemCount;
    SetEntryRect(Node, Level, Node->ItemCount - 1, Rect);
}

void TRectTreeCore::SetEntryRect(TRectNode* Node, int Level, int Index,
                                 const TModelRect& Rect) const
{
    if (Index >= RectNodeSearchLanes)
        return;
    if (Level > 1)
        StoreChildBounds(ChildBounds(Node), Index, Rect);
    if (StoreBox(*Node, Index, Rect))
        return;
    TModelRect Rects[RectNodeSearchLanes];
    const int Count = std::min<int>(Node->ItemCount, RectNodeSearchLanes);
    for (int i = 0; i < Count; ++i)
        Rects[i] = i == Index ? Rect : EntryRect(Node, Level, i);
    Reframe(Node, Rects, Count);
}

void TRectTreeCore::Reframe(TRectNode* Node, const TModelRect* Rects, int Count)
{
    TModelRect Bounds = EmptyModelRect;
    for (int i = 0; i < Count; ++i)
        Bounds = UnionModelRect(Bounds, BoundsPart(Rects[i]));
    AxisFrame(Bounds.Xmin, Bounds.Xmax, Node->FrameXHalfMin, Node->FrameXScale);
    AxisFrame(Bounds.Ymin, Bounds.Ymax, Node->FrameYHalfMin, Node->FrameYScale);
    for (int i = 0; i < Count; ++i)
        StoreBox(*Node, i, Rects[i]);
}

void TRectTreeCore::SetBounds(TRectNode* Node, int Level, const TModelRect& Rect) const
{
    Node->BoundsRect = Rect;
    if (Node->Parent) {
        const int Index = IndexOfItem(Node->Parent, Node);
        if (Index >= 0)
            SetEntryRect(Node->Parent, Level + 1, Index, Rect);
    }
}

void TRectTreeCore::FreeNode(TRectNode* Node, int Level)
{
    (Level > 1 ? FFreeBranches : FFreeNodes).push_back(Node);
}

int TRectTreeCore::RandomIndex(int Range)
{
    // A 32-bit linear congruential generator, scaled to the range by the
    // high half of the product, so a seed gives the same draws everywhere.
    FRandSeed = FRandSeed * 0x08088405u + 1u;
    return static_cast<int>((std::uint64_t(FRandSeed) * std::uint64_t(Range)) >> 32);
}

TModelRect TRectTreeCore::EntryRect(const TRectNode* Node, int Level, int Index) const
{
    if (Level == 1)
        return ShapeRect(Node->Items[Index]);
    return Index < RectNodeSearchLanes ? ChildBoundsAt(ChildBounds(Node), Index)
                                       : ChildAt(Node, Index)->BoundsRect;
}

void TRectTreeCore::RecomputeBounds(TRectNode* Node, int Level) const
{
    TModelRect Rects[RectNodeSearchLanes];
    const int Count = std::min<int>(Node->ItemCount, RectNodeSearchLanes);
    for (int i = 0; i < Count; ++i)
        Rects[i] = EntryRect(Node, Level, i);
    TModelRect Bounds = EmptyModelRect;
    // Entries past the lanes (none between operations) count in the bounds.
    for (int i = Count; i < Node->ItemCount; ++i)
        Bounds = UnionModelRect(Bounds, BoundsPart(EntryRect(Node, Level, i)));
    FitBounds(Node, Level, Rects, Count, Bounds);
}

void TRectTreeCore::FitBounds(TRectNode* Node, int Level, const TModelRect* Rects, int Count,
                              TModelRect Bounds) const
{
    for (int i = 0; i < Count; ++i)
        Bounds = UnionModelRect(Bounds, BoundsPart(Rects[i]));
    Reframe(Node, Rects, Count);
    SetBounds(Node, Level, Bounds);
}

bool TRectTreeCore::Insert(void* Shape, TTreeOverlayMode OverlayMode)
{
    if (!Shape)
        return false;
    if (OverlayMode != tomAllowOverlay) {
        const TRectInRectMode Mode = OverlayMode == tomDisableOverlay ? rrmIntersect : rrmTouch;
        auto Any = [](void*) { return true; };
        if (Search(ShapeRect(Shape), Mode, Any))
            return false;
    }
    if (FInsertedShapes.Contains(Shape))
        return false;
    Enqueue(Shape);
    return true;
}

bool TRectTreeCore::Enqueue(void* Shape)
{
    if (!FNonInsertedShapes.Add(Shape))
        return false;
    FQueueOrder.push_back(Shape);
    return true;
}

bool TRectTreeCore::Dequeue(void* Shape)
{
    if (!FNonInsertedShapes.Remove(Shape))
        return false;
    ++FStaleQueued;
    // Values queued and taken out again, over and over before a search,
    // must not make the order grow without end.
    if (FStaleQueued > 64 && FStaleQueued > FQueueOrder.size() / 2) {
        FQueueOrder = QueuedInOrder();
        FStaleQueued = 0;
    }
    return true;
}

std::vector<void*> TRectTreeCore::QueuedInOrder() const
{
    std::vector<void*> Queue = FQueueOrder;
    const auto Ascending = [](void* A, void* B) {
        return reinterpret_cast<std::intptr_t>(A) < reinterpret_cast<std::intptr_t>(B);
    };
    // Values are mostly queued in the order they were made, which is often
    // the order of their addresses already.
    if (!std::is_sorted(Queue.begin(), Queue.end(), Ascending))
        std::sort(Queue.begin(), Queue.end(), Ascending);
    if (FStaleQueued != 0) {
        // A value taken out and queued again stands twice.
        Queue.erase(std::unique(Queue.begin(), Queue.end()), Queue.end());
        std::erase_if(Queue, [this](void* Shape) { return !FNonInsertedShapes.Contains(Shape); });
    }
    return Queue;
}

bool TRectTreeCore::Delete(void* Shape)
{
    if (!Shape)
        throw Exception(SRectTreeDeleteNil);
    if (FDisableDeleting)
        throw Exception(SRectTreeDeleteDisabled);
    if (!FInsertedShapes.Remove(Shape))
        return Dequeue(Shape);
    const TModelRect Rect = ShapeRect(Shape);
    TRectNode* Leaf = FindLeaf(FRoot, FLevelNumber, Shape, &Rect);
    if (!Leaf)
        Leaf = FindLeaf(FRoot, FLevelNumber, Shape, nullptr);
    if (!Leaf)
        return false;
    RemoveItemAt(Leaf, 1, IndexOfItem(Leaf, Shape));
    if (FFullDelete)
        CondenseFull(Leaf);
    else
        CondenseTree(Leaf);
    return true;
}

void TRectTreeCore::Reinsert(void* Shape)
{
    if (Delete(Shape))
        Insert(Shape, tomAllowOverlay);
}

TRectNode* TRectTreeCore::FindLeaf(TRectNode* Node, int Level, void* Shape,
                                   const TModelRect* Rect) const
{
    if (Rect && !ModelRectsIntersect(Node->BoundsRect, *Rect, true))
        return nullptr;
    if (Level == 1)
        return IndexOfItem(Node, Shape) >= 0 ? Node : nullptr;
    for (int i = 0; i < Node->ItemCount; ++i) {
        if (TRectNode* Leaf = FindLeaf(ChildAt(Node, i), Level - 1, Shape, Rect))
            return Leaf;
    }
    return nullptr;
}

void TRectTreeCore::CondenseTree(TRectNode* Leaf)
{
    int Level = 1;
    for (TRectNode* Node = Leaf; Node; Node = Node->Parent)
        RecomputeBounds(Node, Level++);
}

void TRectTreeCore::CondenseFull(TRectNode* Leaf)
{
    // Child nodes of removed nodes, each with the level of the node that
    // should take it.
    std::vector<std::pair<TRectNode*, int>> Orphans;
    TRectNode* Node = Leaf;
    int Level = 1;
    for (;;) {
        TRectNode* Parent = Node->Parent;
        if (!Parent) {
            if (Node->ItemCount == 1 && FLevelNumber > 1) {
                FRoot = ChildAt(Node, 0);
                FRoot->Parent = nullptr;
                FreeNode(Node, Level);
                --FLevelNumber;
            } else {
                RecomputeBounds(Node, Level);
            }
            break;
        }
        if (Node->ItemCount > RectNodeUnderfullItems) {
            const TModelRect Old = Node->BoundsRect;
            RecomputeBounds(Node, Level);
            if (SameModelRect(Old, Node->BoundsRect))
                break;
        } else {
            const int Index = IndexOfItem(Parent, Node);
            if (Index < 0)
                RaiseInternalError();
            RemoveItemAt(Parent, Level + 1, Index);
            for (int i = 0; i < Node->ItemCount; ++i) {
                if (Level == 1) {
                    FInsertedShapes.Remove(Node->Items[i]);
                    Enqueue(Node->Items[i]);
                } else {
                    Orphans.emplace_back(ChildAt(Node, i), Level);
                }
            }
            FreeNode(Node, Level);
        }
        Node = Parent;
        ++Level;
    }
    for (const auto& [Orphan, OrphanLevel] : Orphans) {
        if (OrphanLevel == FLevelNumber && OrphanLevel > 1) {
            for (int i = 0; i < Orphan->ItemCount; ++i)
                InsertEntry(Orphan->Items[i], OrphanLevel - 1);
            FreeNode(Orphan, OrphanLevel - 1);
        } else {
            InsertEntry(Orphan, OrphanLevel);
        }
    }
}

void TRectTreeCore::InsertBatch(std::vector<void*> Shapes)
{
    std::erase(Shapes, nullptr);
    // A batch is often taken from one array of values, in the order of their
    // addresses already.
    if (!std::is_sorted(Shapes.begin(), Shapes.end()))
        std::sort(Shapes.begin(), Shapes.end());
    Shapes.erase(std::unique(Shapes.begin(), Shapes.end()), Shapes.end());
    if (std::size_t(FInsertedShapes.Count()) >= Shapes.size()) {
        // Packing would take longer than inserting so few.
        for (void* Shape : Shapes)
            Insert(Shape, tomAllowOverlay);
        return;
    }
    std::vector<void*> All;
    if (FInsertedShapes.IsEmpty() && FNonInsertedShapes.IsEmpty()) {
        // Sorted and each once already.
        All = std::move(Shapes);
    } else {
        FInsertedShapes.AppendTo(All);
        FNonInsertedShapes.AppendTo(All);
        All.insert(All.end(), Shapes.begin(), Shapes.end());
        std::sort(All.begin(), All.end());
        All.erase(std::unique(All.begin(), All.end()), All.end());
    }
    // Every rectangle is asked for before anything changes.
    std::vector<TPackEntry> Entries;
    Entries.reserve(All.size());
    for (void* Shape : All)
        Entries.push_back({ShapeRect(Shape), Shape});
    try {
        FInsertedShapes.Clear();
        FNonInsertedShapes.Clear();
        std::vector<void*>().swap(FQueueOrder);
        FStaleQueued = 0;
        FFreeNodes.clear();
        FFreeBranches.clear();
        FHeap.Clear();
        FHeap.SetBlockSize(SmallNodeBlock);
        Pack(Entries);
        FInsertedShapes.AddAll(All);
    } catch (...) {
        // Only an allocation fails here, with the tree half built: it is
        // left empty rather than inconsistent.
        Clear();
        throw;
    }
}

void TRectTreeCore::Pack(std::vector<TPackEntry>& Entries)
{
    // The entries are ordered by their keys alone, small records that move
    // and compare faster than the entries would.
    struct TKeyed {
        double Key;
        std::uint32_t Index;
    };
    const auto ByKey = [](const TKeyed& A, const TKeyed& B) { return A.Key < B.Key; };
    std::vector<TKeyed> Keys;
    std::vector<TPackEntry> Sliced, Next;
    std::vector<std::size_t> Cuts;
    int Level = 1;
    for (;;) {
        const std::size_t Count = Entries.size();
        if (Count <= std::size_t(RectNodeMaxItems)) {
            FRoot = NewNode(Level);
            FillNode(FRoot, Level, Entries.data(), int(Count));
            FLevelNumber = Level;
            return;
        }
        // Nodes as full as the entries allow, which leaves each more than
        // half full; the slices along X are about as many as the nodes in
        // one slice, so that the nodes come out near square.
        const std::size_t Nodes = (Count + RectNodeMaxItems - 1) / RectNodeMaxItems;
        const auto Slices = static_cast<std::size_t>(std::ceil(std::sqrt(double(Nodes))));
        Keys.resize(Count);
        for (std::size_t i = 0; i < Count; ++i)
            Keys[i] = {PackKey(Entries[i].Rect.Xmin, Entries[i].Rect.Xmax), std::uint32_t(i)};
        Cuts.clear();
        for (std::size_t S = 1; S < Slices; ++S)
            Cuts.push_back(NodeStart(Count, Nodes, Nodes * S / Slices));
        PartitionAt(Keys, 0, Count, Cuts, 0, Cuts.size(), ByKey);
        // The entries move once into the slices' order, so that the work on
        // each slice reads memory of its own, which the cache holds.
        Sliced.resize(Count);
        for (std::size_t i = 0; i < Count; ++i)
            Sliced[i] = Entries[Keys[i].Index];
        Next.clear();
        Next.reserve(Nodes);
        for (std::size_t S = 0; S < Slices; ++S) {
            const std::size_t FirstNode = Nodes * S / Slices, EndNode = Nodes * (S + 1) / Slices;
            const std::size_t First = NodeStart(Count, Nodes, FirstNode);
            const std::size_t End = NodeStart(Count, Nodes, EndNode);
            for (std::size_t i = First; i < End; ++i)
                Keys[i] = {PackKey(Sliced[i].Rect.Ymin, Sliced[i].Rect.Ymax), std::uint32_t(i)};
            Cuts.clear();
            for (std::size_t N = FirstNode + 1; N < EndNode; ++N)
                Cuts.push_back(NodeStart(Count, Nodes, N));
            PartitionAt(Keys, First, End, Cuts, 0, Cuts.size(), ByKey);
            TPackEntry Group[RectNodeMaxItems];
            for (std::size_t N = FirstNode; N < EndNode; ++N) {
                const std::size_t From = NodeStart(Count, Nodes, N);
                const int Size = int(NodeStart(Count, Nodes, N + 1) - From);
                for (int i = 0; i < Size; ++i)
                    Group[i] = Sliced[Keys[From + std::size_t(i)].Index];
                TRectNode* Node = NewNode(Level);
                FillNode(Node, Level, Group, Size);
                Next.push_back({Node->BoundsRect, Node});
            }
        }
        Entries.swap(Next);
        ++Level;
    }
}

void TRectTreeCore::FillNode(TRectNode* Node, int Level, const TPackEntry* Entries, int Count)
{
    TModelRect Rects[RectNodeSearchLanes];
    TModelRect Bounds = EmptyModelRect;
    for (int i = 0; i < Count; ++i) {
        Node->Items[i] = Entries[i].Item;
        Rects[i] = Entries[i].Rect;
        Bounds = UnionModelRect(Bounds, BoundsPart(Rects[i]));
        if (Level > 1) {
            ChildAt(Node, i)->Parent = Node;
            StoreChildBounds(ChildBounds(Node), i, Rects[i]);
        }
    }
    Node->ItemCount = Count;
    Reframe(Node, Rects, Count);
    Node->BoundsRect = Bounds;
}

void TRectTreeCore::InsertQueuedShapes()
{
    if (FNonInsertedShapes.IsEmpty()) {
        FQueueOrder.clear();
        FStaleQueued = 0;
        return;
    }
    const std::vector<void*> Queue = QueuedInOrder();
    FInsertedShapes.Reserve(std::size_t(FInsertedShapes.Count()) + Queue.size());
    FNonInsertedShapes.Clear();
    std::vector<void*>().swap(FQueueOrder);
    FStaleQueued = 0;
    for (void* Shape : Queue) {
        InsertEntry(Shape, 1);
        FInsertedShapes.Add(Shape);
    }
}

void TRectTreeCore::InsertEntry(void* Entry, int Level)
{
    const TModelRect Rect =
        Level > 1 ? static_cast<TRectNode*>(Entry)->BoundsRect : ShapeRect(Entry);
    TRectNode* Node = ChooseNode(Rect, Level);
    if (Level > 1)
        static_cast<TRectNode*>(Entry)->Parent = Node;
    AppendEntry(Node, Level, Entry, Rect);
    AdjustTree(Node, Level, Node->ItemCount - 1);
}

TRectNode* TRectTreeCore::ChooseNode(const TModelRect& Rect, int Level) const
{
    if (FRoot->ItemCount == 0) {
        if (Level != FLevelNumber)
            RaiseInternalError();
        return FRoot;
    }
    if (Level < 1 || Level > FLevelNumber)
        RaiseInternalError();
    TRectNode* Node = FRoot;
    for (int NodeLevel = FLevelNumber; NodeLevel > Level; --NodeLevel) {
        if (Node->ItemCount == 0)
            RaiseInternalError();
        const TChildBounds& Children = ChildBounds(Node);
        // Within a level the loads overlap, but every level waits for the
        // one above to choose: the lines of the chosen child are asked for
        // at once when the choice is made, so that they come together.
        int Best = 0;
        double BestEnlargement = ModelRectEnlargement(ChildBoundsAt(Children, 0), Rect);
        double BestArea = FlatRectArea(ChildBoundsAt(Children, 0));
        for (int i = 1; i < Node->ItemCount; ++i) {
            const TModelRect Bounds = ChildBoundsAt(Children, i);
            const double Enlargement = ModelRectEnlargement(Bounds, Rect);
            const double Area = FlatRectArea(Bounds);
            const bool Tie = SameValue(Enlargement, BestEnlargement);
            if ((!Tie && Enlargement < BestEnlargement) || (Tie && Area < BestArea)) {
                Best = i;
                BestEnlargement = Enlargement;
                BestArea = Area;
            }
        }
        Node = ChildAt(Node, Best);
        PrefetchNode(Node, NodeLevel - 1);
    }
    return Node;
}

void TRectTreeCore::AdjustTree(TRectNode* Node, int Level, int EntryIndex)
{
    while (Node) {
        if (Node->ItemCount > RectNodeMaxItems) {
            if (!SplitNode(Node, Level))
                return;
            EntryIndex = -1;
        } else {
            if (EntryIndex < 0 || Node->ItemCount <= 1) {
                RecomputeBounds(Node, Level);
            } else {
                const TModelRect Bounds = UnionModelRect(
                    Node->BoundsRect, BoundsPart(EntryRect(Node, Level, EntryIndex)));
                // One entry more within the bounds changes nothing above.
                if (SameBits(Bounds, Node->BoundsRect))
                    return;
                SetBounds(Node, Level, Bounds);
            }
            if (Node->Parent)
                EntryIndex = IndexOfItem(Node->Parent, Node);
        }
        Node = Node->Parent;
        ++Level;
    }
}

bool TRectTreeCore::SplitNode(TRectNode* Node, int Level)
{
    TModelRect Rects[SplitCount];
    for (int i = 0; i < SplitCount; ++i)
        Rects[i] = EntryRect(Node, Level, i);

    // The entries that stand farthest apart along each axis.
    int LowRight = 0, HighLeft = 0, LowTop = 0, HighBottom = 0;
    double MinX = Rects[0].Xmin, MaxX = Rects[0].Xmax;
    double MinY = Rects[0].Ymin, MaxY = Rects[0].Ymax;
    for (int i = 1; i < SplitCount; ++i) {
        const TModelRect& R = Rects[i];
        if (R.Xmax < Rects[LowRight].Xmax)
            LowRight = i;
        if (R.Xmin > Rects[HighLeft].Xmin)
            HighLeft = i;
        if (R.Ymax < Rects[LowTop].Ymax)
            LowTop = i;
        if (R.Ymin > Rects[HighBottom].Ymin)
            HighBottom = i;
        MinX = std::min(MinX, R.Xmin);
        MaxX = std::max(MaxX, R.Xmax);
        MinY = std::min(MinY, R.Ymin);
        MaxY = std::max(MaxY, R.Ymax);
    }
    const double SepX = Rects[HighLeft].Xmin - Rects[LowRight].Xmax;
    const double SepY = Rects[HighBottom].Ymin - Rects[LowTop].Ymax;
    int Seed1, Seed2;
    if (SepY * (MaxX - MinX) >= SepX * (MaxY - MinY) || HighLeft == LowRight) {
        Seed1 = HighBottom;
        Seed2 = LowTop;
        if (Seed1 == Seed2) {
            Seed1 = RandomIndex(SplitCount);
            Seed2 = RandomIndex(SplitCount);
            if (Seed1 == Seed2)
                Seed2 = (Seed1 + 1) % SplitCount;
        }
    } else {
        Seed1 = HighLeft;
        Seed2 = LowRight;
    }

    // The groups start in the frame of the node, which holds every entry,
    // so that no entry they take redoes their boxes; recomputing their
    // bounds fits the frames to them.
    TRectNode* Group1 = NewNode(Level);
    TRectNode* Group2 = NewNode(Level);
    CopyFrame(*Node, *Group1);
    CopyFrame(*Node, *Group2);
    // Each group's entries' rectangles, to fit its bounds without asking for
    // them again.
    TModelRect GroupRects[2][SplitCount];
    const auto Take = [&](TRectNode* Group, int Index) {
        GroupRects[Group == Group2][Group->ItemCount] = Rects[Index];
        AppendEntry(Group, Level, Node->Items[Index], Rects[Index]);
    };
    Take(Group1, Seed1);
    Take(Group2, Seed2);
    const TModelRect Seed1Rect = Rects[Seed1];
    const TModelRect Seed2Rect = Rects[Seed2];
    int Rest[SplitCount - 2];
    int RestCount = 0;
    for (int i = 0; i < SplitCount; ++i) {
        if (i != Seed1 && i != Seed2)
            Rest[RestCount++] = i;
    }
    for (int i = RestCount - 1; i >= 0; --i) {
        if (Group1->ItemCount + i < RectNodeMinSplitItems ||
            Group2->ItemCount + i < RectNodeMinSplitItems) {
            TRectNode* Fewer = Group1->ItemCount < Group2->ItemCount ? Group1 : Group2;
            for (int j = i; j >= 0; --j)
                Take(Fewer, Rest[j]);
            break;
        }
        const TModelRect& R = Rects[Rest[i]];
        TRectNode* Target = ModelRectEnlargement(Seed1Rect, R) >= ModelRectEnlargement(Seed2Rect, R)
                                ? Group2
                                : Group1;
        Take(Target, Rest[i]);
    }

    const bool IsRoot = Node->Parent == nullptr;
    if (Level > 1) {
        for (int i = 0; i < Group1->ItemCount; ++i)
            ChildAt(Group1, i)->Parent = Group1;
        if (IsRoot) {
            for (int i = 0; i < Group2->ItemCount; ++i)
                ChildAt(Group2, i)->Parent = Group2;
        }
    }
    FitBounds(Group1, Level, GroupRects[0], Group1->ItemCount, EmptyModelRect);
    FitBounds(Group2, Level, GroupRects[1], Group2->ItemCount, EmptyModelRect);

    if (IsRoot) {
        // A leaf's block has no room for its children's bounds: a root that
        // was a leaf gives way to a new one.
        TRectNode* Root = Node;
        if (Level == 1) {
            Root = NewNode(Level + 1);
            FreeNode(Node, Level);
            FRoot = Root;
        }
        Root->ItemCount = 0;
        AppendEntry(Root, Level + 1, Group1, Group1->BoundsRect);
        AppendEntry(Root, Level + 1, Group2, Group2->BoundsRect);
        Group1->Parent = Root;
        Group2->Parent = Root;
        Root->BoundsRect = UnionModelRect(Group1->BoundsRect, Group2->BoundsRect);
        ++FLevelNumber;
        return false;
    }
    TRectNode* Parent = Node->Parent;
    Group1->Parent = Parent;
    Node->ItemCount = Group2->ItemCount;
    std::copy(Group2->Items, Group2->Items + Group2->ItemCount, Node->Items);
    CopyFrame(*Group2, *Node);
    MoveLanes(Group2, 0, Group2->ItemCount, Node, 0);
    if (Level > 1)
        MoveChildBounds(Group2, 0, Group2->ItemCount, Node, 0);
    SetBounds(Node, Level, Group2->BoundsRect);
    FreeNode(Group2, Level);
    AppendEntry(Parent, Level + 1, Group1, Group1->BoundsRect);
    return true;
}

bool TRectTreeCore::SearchNodes(const TModelRect& Region, TRectInRectMode RectInRectMode,
                                TVisit Found) const
{
    const TSearchRegion Wanted(Region);
    if (!Wanted.MetBy(FRoot->BoundsRect))
        return false;
    const bool Fixed = FShapeRectKind == srkFixed;
    // Level by level: the nodes of one level whose boxes in their parents
    // meet the region, in tree order, make the next level's row of their
    // candidate children, each asked from memory as it joins the row, so
    // that a level's nodes are fetched together rather than one path after
    // another. The leaves come out in the order of a depth-first walk.
    TNodeRow Rows[2];
    int Current = 0;
    Rows[Current].Add(FRoot);
    for (int Level = FLevelNumber; Level > 1; --Level) {
        const TNodeRow& Row = Rows[Current];
        TNodeRow& Next = Rows[1 - Current];
        Next.Clear();
        const std::size_t Count = Row.Size();
        for (std::size_t i = 0; i < Count; ++i) {
            const TRectNode* Node = Row[i];
            for (std::uint32_t Hits = Wanted.Candidates(*Node); Hits != 0; Hits &= Hits - 1) {
                const TRectNode* Child = ChildAt(Node, std::countr_zero(Hits));
                // A leaf of moving values is tested by its bounds.
                PrefetchForSearch(Child, !Fixed && Level == 2);
                Next.Add(Child);
            }
        }
        Current = 1 - Current;
    }
    // A value's box in its leaf is the rectangle it had when it was put
    // there: only fixed rectangles may be ruled out by it, moving ones are
    // each asked for the rectangle they have now, in the leaves whose
    // bounds meet the region.
    const TNodeRow& Leaves = Rows[Current];
    for (std::size_t i = 0; i < Leaves.Size(); ++i) {
        const TRectNode* Leaf = Leaves[i];
        if (!Fixed && !Wanted.MetBy(Leaf->BoundsRect))
            continue;
        const std::uint32_t Tested =
            Fixed ? Wanted.Candidates(*Leaf) : (std::uint32_t(1) << Leaf->ItemCount) - 1;
        if (Tested == 0)
            continue;
        // Values whose boxes settle the test need not be read.
        const std::uint32_t Sure =
            Fixed && RectInRectMode == rrmTouch ? Wanted.SurelyTouching(*Leaf) : 0;
        for (std::uint32_t Hits = Tested; Hits != 0; Hits &= Hits - 1) {
            const int Index = std::countr_zero(Hits);
            void* Shape = Leaf->Items[Index];
            if (!(Sure >> Index & 1)) {
                const TModelRect Rect = ShapeRect(Shape);
                if (!ovl::RectInRectMode(Rect, Region, RectInRectMode))
                    continue;
                // An unordered rectangle stands inside every region by its
                // sides; it is found in the leaves whose bounds meet the
                // region, as the descent by bounds reaches them.
                if (Fixed && (Rect.Xmin > Rect.Xmax || Rect.Ymin > Rect.Ymax) &&
                    !Wanted.MetBy(Leaf->BoundsRect))
                    continue;
            }
            if (Found(Shape))
                return true;
        }
    }
    return false;
}

bool TRectTreeCore::Search(const TModelRect& Region, TRectInRectMode RectInRectMode, TVisit Found)
{
    InsertQueuedShapes();
    return SearchNodes(Region, RectInRectMode, Found);
}

TModelRect TRectTreeCore::GetBoundsRect()
{
    InsertQueuedShapes();
    return FRoot->BoundsRect;
}

int TRectTreeCore::GetCount() const
{
    return FInsertedShapes.Count() + FNonInsertedShapes.Count();
}

std::int64_t TRectTreeCore::AllocatedMemory() const
{
    return FHeap.AllocatedMemory() + FInsertedShapes.AllocatedMemory() +
           FNonInsertedShapes.AllocatedMemory();
}

#if defined(OVL_RECT_TREE_SCALAR)
} // namespace rect_tree_scalar
#endif

} // namespace ovl
