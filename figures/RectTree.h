#pragma once
// R-trees over values of a caller's type: each value has a rectangle (or a
// point) that a callable gives, and the tree answers which values lie in,
// meet or touch a region. Insertions are queued and carried out in one batch
// before the next query, so that a value inserted and deleted in between
// never reaches the nodes.

#include "figures/RectTreeCore.h"

#include <span>
#include <utility>
#include <vector>

namespace ovl {

#if defined(OVL_RECT_TREE_SCALAR)
inline namespace rect_tree_scalar {
#endif

/// R-tree over values of type T that it never owns, held by address; the
/// rectangle of a value is RectOf(const T&), a TModelRect in model
/// coordinates. The engine (TRectTreeCore) tells what the operations do;
/// this face types them. Searches hand each value found to any callable.
template <class T, class TRectOf> class TRectTree final : private TRectTreeCore {
public:
    /// An empty tree of height 1 whose values' rectangles ARectOf gives and
    /// are of the kind Kind (see TShapeRectKind): fixed unless said, as the
    /// values of the trees in use change their rectangles only through
    /// Delete and Insert.
    explicit TRectTree(TRectOf ARectOf = TRectOf(), TShapeRectKind Kind = srkFixed)
        : TRectTreeCore(Kind), FRectOf(std::move(ARectOf))
    {
    }

    /// Queues Shape for insertion; see TRectTreeCore::Insert.
    bool Insert(T* Shape, TTreeOverlayMode OverlayMode)
    {
        return TRectTreeCore::Insert(Erase(Shape), OverlayMode);
    }
    /// Takes Shape out; see TRectTreeCore::Delete.
    bool Delete(T* Shape) { return TRectTreeCore::Delete(Erase(Shape)); }
    /// Delete, and when that succeeded, Insert with tomAllowOverlay: for a
    /// value whose rectangle changed.
    void Reinsert(T* Shape) { TRectTreeCore::Reinsert(Erase(Shape)); }
    /// Stores many values at once, packed into nodes where the batch
    /// outnumbers the stored values; see TRectTreeCore::InsertBatch.
    void InsertBatch(std::span<T* const> Shapes)
    {
        std::vector<void*> Erased;
        Erased.reserve(Shapes.size());
        for (T* Shape : Shapes)
            Erased.push_back(Erase(Shape));
        TRectTreeCore::InsertBatch(std::move(Erased));
    }

    /// Carries out the queue, then calls Found(T*) for every stored value
    /// whose rectangle stands to Region as RectInRectMode asks, in tree
    /// order.
    template <class TFound>
    void RegionSearchCustom(const TModelRect& Region, TFound&& Found,
                            TRectInRectMode RectInRectMode)
    {
        auto Visit = [&Found](void* Shape) {
            Found(static_cast<T*>(Shape));
            return false;
        };
        Search(Region, RectInRectMode, Visit);
    }
    /// RegionSearchCustom appending every value found to Result, which the
    /// caller empties beforehand.
    void RegionSearch(const TModelRect& Region, std::vector<T*>& Result,
                      TRectInRectMode RectInRectMode)
    {
        RegionSearchCustom(
            Region, [&Result](T* Shape) { Result.push_back(Shape); }, RectInRectMode);
    }
    /// Whether the search of RegionSearchCustom finds a value that Condition
    /// (called as Condition(T*), answering true to take the value) accepts;
    /// stops at the first.
    template <class TCondition>
    bool ExistsInRegion(const TModelRect& Region, TRectInRectMode RectInRectMode,
                        TCondition&& Condition)
    {
        auto Visit = [&Condition](void* Shape) { return bool(Condition(static_cast<T*>(Shape))); };
        return Search(Region, RectInRectMode, Visit);
    }
    /// Whether the search of RegionSearchCustom finds a value; stops at the
    /// first.
    bool ExistsInRegion(const TModelRect& Region, TRectInRectMode RectInRectMode)
    {
        return ExistsInRegion(Region, RectInRectMode, [](T*) { return true; });
    }

    using TRectTreeCore::AllocatedMemory;
    using TRectTreeCore::Clear;
    using TRectTreeCore::DisableDeleting;
    using TRectTreeCore::FullDelete;
    using TRectTreeCore::GetBoundsRect;
    using TRectTreeCore::GetCount;
    using TRectTreeCore::LevelNumber;
    using TRectTreeCore::RandomSeed;
    using TRectTreeCore::Root;
    using TRectTreeCore::SetDisableDeleting;
    using TRectTreeCore::SetFullDelete;
    using TRectTreeCore::SetRandomSeed;

private:
    static void* Erase(T* Shape) { return const_cast<void*>(static_cast<const void*>(Shape)); }
    TModelRect ShapeRect(const void* Shape) const override
    {
        return FRectOf(*static_cast<const T*>(Shape));
    }

    TRectOf FRectOf;
};

/// The rectangle of a value that is a point: the degenerate rectangle of
/// the point PointOf(const T&) gives.
template <class TPointOf> struct TPointRectOf {
    /// The point of a value in model coordinates.
    TPointOf PointOf;
    /// The degenerate rectangle at Value's point.
    template <class T> TModelRect operator()(const T& Value) const
    {
        return ModelPointToRect(PointOf(Value));
    }
};

/// R-tree over values that are points, given by PointOf(const T&) as a
/// TModelPoint: each value stands as the degenerate rectangle of its point.
template <class T, class TPointOf> using TPointTree = TRectTree<T, TPointRectOf<TPointOf>>;

#if defined(OVL_RECT_TREE_SCALAR)
} // namespace rect_tree_scalar
#endif

} // namespace ovl
