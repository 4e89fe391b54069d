// The search of the R-tree: the region taken into each node's frame, the
// 16 search boxes of a node tested at once (SSE2 lanes, or scalar ones
// where SSE2 is missing and in the build that forces them), and the walk
// level by level.

#include "figures/RectNodeLayout.h"
#include "figures/RectTreeCore.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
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

using namespace rect_tree_layout;

namespace {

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

} // namespace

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

#if defined(OVL_RECT_TREE_SCALAR)
} // namespace rect_tree_scalar
#endif

} // namespace ovl
