#pragma once
// The built model of a triangulation as its algorithms see it: point location
// on the integer grid with its cache, Delaunay insertion of nodes, edge
// legalization and flips. The storage of triangles and ribs is left to the
// owner (the triangulation's figure sets). Every walk counts its steps and
// legalization and the near-node search keep their own stacks, so a corrupt
// model raises ETrnInternalError instead of looping or overflowing the stack.

#include "records/PointRecords.h"
#include "triangulation/kernel/TrnGridMapping.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ovl {

class TTrnNode;
class TTrnRib;
class TTrnTriangle;

/// One node of one triangle: the corner Index (0..2) of Triangle.
struct TTrnCorner {
    TTrnTriangle* Triangle = nullptr;
    int Index = 0;
};

/// The corner index after / before corner i (0..2) of a triangle.
constexpr int NextCorner(int i)
{
    return i == 2 ? 0 : i + 1;
}
constexpr int PrevCorner(int i)
{
    return i == 0 ? 2 : i - 1;
}

/// Turning around corner j (0..2) of a triangle, side 0 goes from the edge
/// at P[PrevCorner(j)] to the one at P[NextCorner(j)] and leaves across the
/// edge opposite P[PrevCorner(j)]; side 1 goes the other way. The edge left
/// across.
constexpr int TurnEdge(int j, int Side)
{
    return Side == 0 ? PrevCorner(j) : NextCorner(j);
}

/// The hint slot of a hull node (by its key: an address or a number) among
/// the 2^TrnHullHintBits slots of one side: a few hundred hull nodes in
/// reach of the insertions under way are plenty.
inline constexpr std::size_t TrnHullHintBits = 8;
constexpr std::size_t TrnHullHintSlot(std::uint64_t Key)
{
    // Fibonacci hashing.
    return std::size_t((Key * 0x9E3779B97F4A7C15ull) >> (64 - TrnHullHintBits));
}

/// The cell of the grid point (X, Y) in a point-location cache of side Size
/// over the extent of Grid, row by row; -1 when Size is 0.
int TrnCacheCell(const TTrnGridMapping& Grid, int Size, std::int32_t X, std::int32_t Y);

/// Doubles the side of the cache Cells (Size × Size, row by row), each cell
/// going to the four that replace it, while it has fewer than one cell per
/// eight of TriangleCount triangles and stays within TrnMaxCacheSize.
template <class T> void TrnGrowCache(std::vector<T>& Cells, int& Size, std::int64_t TriangleCount);
/// Whether TrnGrowCache would double a cache of side Size for TriangleCount
/// triangles.
inline bool TrnCacheGrows(int Size, std::int64_t TriangleCount);

/// Told before each flip of a legalization: A is the first triangle's corner
/// opposite the common edge, B its next corner and C its third, D the far
/// corner of the second triangle; the edge B–C is replaced by A–D.
using TTrnFlipProc = void (*)(TTrnNode* A, TTrnNode* B, TTrnNode* D, void* Data, TTrnTriangle* T2,
                              TTrnTriangle* T1, TTrnNode* C);

/// Side of the point-location cache of a new build and its largest side.
inline constexpr int TrnInitialCacheSize = 2;
inline constexpr int TrnMaxCacheSize = 256;
/// The first visit stamp of the near-node search: stamps stay clear of the
/// small tags (marks, record indices) that the other algorithms leave.
inline constexpr std::int32_t TrnFirstVisitStamp = 1 << 30;

/// The model's algorithms over storage supplied by a subclass. The model
/// carries its grid mapping and extent.
class TTrnMesh : public TTrnGridMapping {
public:
    TTrnMesh() = default;
    virtual ~TTrnMesh() = default;
    TTrnMesh(const TTrnMesh&) = delete;
    TTrnMesh& operator=(const TTrnMesh&) = delete;

    // -- Storage ------------------------------------------------------------------

    /// Number of triangles, deleted ones included.
    virtual int TriangleCount() const = 0;
    /// Triangle Index (0 .. TriangleCount - 1).
    virtual TTrnTriangle* TriangleAt(int Index) const = 0;
    /// A new empty triangle, appended to the model, which owns it.
    virtual TTrnTriangle& NewTriangle() = 0;
    /// A new empty rib, appended to the model, which owns it.
    virtual TTrnRib& NewRib() = 0;
    /// Takes Rib out of the model and frees it; triangles must not refer to it.
    virtual void DeleteRib(TTrnRib& Rib) = 0;
    /// Number of ribs and rib Index (0 .. RibCount - 1), for the checks of
    /// the whole model; a storage that does not list its ribs has none.
    virtual int RibCount() const { return 0; }
    virtual TTrnRib* RibAt(int Index) const { return nullptr; }

    /// Makes the model present where its storage reads it from a file only
    /// when first needed (base: nothing, the model is always present).
    /// Built, the storage's readers and the queries from model coordinates
    /// call it first; the grid mapping's fields are read as they stand, so
    /// a caller that reads them directly calls it before.
    virtual void EnsureDataLoaded() const {}

    // -- State --------------------------------------------------------------------

    /// The model is complete and consistent with the input.
    bool Built() const
    {
        EnsureDataLoaded();
        return FBuilt;
    }
    void SetBuilt(bool Value) { FBuilt = Value; }
    /// Side of the point-location cache; 0 when it is empty.
    int CacheSize() const { return FCacheSize; }
    /// Cell (ix, iy) of the cache (both below CacheSize).
    TTrnTriangle* CacheCell(int ix, int iy) const { return FCache[ix + iy * FCacheSize]; }
    /// Starts the cache of a new build: side TrnInitialCacheSize, every cell
    /// on First; forgets the insertion's own hints.
    void StartCache(TTrnTriangle* First);
    /// Empties the cache and the insertion's hints. Due whenever triangles
    /// are freed: both name triangles of the model.
    void ResetCache();
    /// Takes a stored cache: Size × Size cells, row by row (cell ix + iy ×
    /// Size), nullptr allowed; Cells must hold Size × Size entries.
    void SetCache(int Size, std::vector<TTrnTriangle*> Cells);
    /// The last stamp a near-node search of an insertion left in the
    /// triangles' tags (0 before the first).
    std::int32_t VisitStamp() const { return FVisitStamp; }
    /// Takes the state that an insertion made elsewhere left, as if
    /// InsertNode had made it: the cache (as SetCache), the triangle the
    /// last insertion located (may be nullptr) and the last visit stamp.
    void AdoptInsertionState(int CacheSize, std::vector<TTrnTriangle*> Cells,
                             TTrnTriangle* LastInsertion, std::int32_t VisitStamp);

    // -- Point location -------------------------------------------------------------

    /// The triangle that contains the grid point, or the boundary triangle at
    /// which the walk left the triangulation; nullptr for a floating format's
    /// point outside TrnGridMin .. TrnGridMax. Raises ETrnNoTriangles without
    /// triangles and ETrnInternalError on inconsistent topology (a walk that
    /// finds no exit, all three, a neighbour that does not point back, or one
    /// that passes more triangles than the model has). Refreshes and grows
    /// the cache.
    TTrnTriangle* FindTriangleInt(std::int32_t X, std::int32_t Y);
    /// FindTriangleInt starting from Near instead of the cache when that
    /// lies nearer to the point (Near may be nullptr or deleted): points in
    /// a row are found in a few steps each.
    TTrnTriangle* FindTriangleFrom(std::int32_t X, std::int32_t Y, TTrnTriangle* Near)
    {
        return FindTriangleNear(X, Y, Near);
    }
    /// The triangle that contains the floating grid point; when the walk
    /// leaves the triangulation, nullptr, or with FallBack the triangle
    /// reached last. Raises as FindTriangleInt; does not touch the cache.
    TTrnTriangle* FindTriangleGrid(double X, double Y, bool FallBack);
    /// The first triangle not marked deleted; ETrnNoTriangles when none is.
    TTrnTriangle* FirstLiveTriangle() const;
    /// The triangle at a model position: nullptr unless built, outside the
    /// model box or outside the triangulation.
    TTrnTriangle* GetTriangleAtPoint(const TModelPoint& Pos);
    /// The node at the grid point, or with FindNearest the nearest corner of
    /// the triangle found there; nullptr without triangles or outside.
    TTrnNode* FindNodeInt(std::int32_t X, std::int32_t Y, bool FindNearest);
    /// FindNodeInt at the grid position of a model point.
    TTrnNode* FindNodeModel(const TModelPoint& Pos, bool FindNearest);
    /// The node exactly at a model position; nullptr unless built and inside
    /// the model box.
    TTrnNode* GetNodeAtPoint(const TModelPoint& Pos);

    // -- Changes ----------------------------------------------------------------------

    /// Inserts Node (already in the model's node set, FX/FY/FZ set) and
    /// returns the node that now stands at its position: Node itself, or the
    /// existing node within Precision grid units that it coincides with
    /// (then Node joins that node's duplicate chain with AllowDuplicates, or
    /// gets tag 2 without). A node the walk cannot place comes back
    /// uninserted. InterpolateZ takes the height from the surface.
    TTrnNode* InsertNode(TTrnNode& Node, bool AllowDuplicates, bool NoDelaunay, bool InterpolateZ,
                         std::int32_t Precision);
    /// What InsertNode does with a node that coincides with Corner (an
    /// inserted node): Node joins Corner's duplicate chain with
    /// AllowDuplicates, or gets tag 2 without. Answers Corner.
    static TTrnNode* TakeCoincident(TTrnNode& Node, TTrnNode& Corner, bool AllowDuplicates);
    /// Flips the common edge of T1 and T2 when it is soft and not locally
    /// Delaunay, and goes on with the edges around; true when it flipped.
    /// SameLookOnly leaves triangles of different looks alone. OnFlip (may be
    /// nullptr) hears each flip; Cursor1 and Cursor2 (may be nullptr) are
    /// kept on their nodes.
    bool LegalizeEdge(TTrnTriangle* T1, TTrnTriangle* T2, bool SameLookOnly = false,
                      void* Data = nullptr, TTrnFlipProc OnFlip = nullptr,
                      TTrnCorner* Cursor1 = nullptr, TTrnCorner* Cursor2 = nullptr);
    /// Exchanges the diagonal of the strictly convex quadrilateral of two
    /// neighbours; a hard rib on it blocks the flip unless DeleteRib, which
    /// removes the rib. False, changing nothing, when it cannot be done.
    bool FlipTriangles(TTrnTriangle* T1, TTrnTriangle* T2, bool DeleteRib);
    /// The forced flip of the quadrangle Q0..Q3 (model points near nodes): the
    /// diagonal Q0–Q2 becomes Q1–Q3. True when done.
    bool ApplyFlipQuadrangle(const TModelPoint (&Quadrangle)[4]);

    // -- Checks -------------------------------------------------------------------------

    /// Raises ETrnInternalError unless the triangle is strictly clockwise, its
    /// corner i is no duplicate and the edge opposite it agrees with the
    /// neighbour there (mutual link, far corner on the other side, the same
    /// nodes, the rib on both sides).
    void CheckTriangleEdge(const TTrnTriangle& Triangle, int i) const;
    /// The triangle is visible and of kind trkNormal or trkEqualZ.
    static bool IsVisibleSurfaceTriangle(TTrnTriangle& Triangle);

private:
    struct TLegalizeFrame {
        TTrnTriangle* T1;
        TTrnTriangle* T2;
        int Step;
    };
    struct TFloodFrame {
        TTrnTriangle* Triangle;
        int Next;
    };
    /// A hull triangle last seen at Node: its hull edge leaves Node (side 0)
    /// or ends at it (side 1), corners taken clockwise.
    struct THullHint {
        const TTrnNode* Node;
        TTrnTriangle* Triangle;
    };

    /// Start cell of a walk: the cached triangle, made live.
    TTrnTriangle* WalkStart(int Cell);
    /// FindTriangleInt starting from Near instead when that lies nearer to
    /// the point than the cached start (Near may be nullptr or deleted).
    TTrnTriangle* FindTriangleNear(std::int32_t X, std::int32_t Y, TTrnTriangle* Near);
    /// The hull triangle at Pivot on Side (as THullHint), found by turning
    /// around Pivot from From, a triangle at it; remembered for the next time.
    TTrnTriangle* HullTriangleAt(TTrnNode* Pivot, int Side, TTrnTriangle* From);
    /// The hint slot of Node on Side.
    THullHint& HullHint(const TTrnNode* Node, int Side);
    /// Stores Found in Cell and doubles the cache when it is too coarse.
    void RefreshCache(int Cell, TTrnTriangle* Found);
    /// The cell of the grid point (X, Y); -1 without a cache.
    int CacheCellOf(std::int32_t X, std::int32_t Y) const;
    /// LegalizeEdge with FlipStep(X, Y) as the check and flip of one step:
    /// true when it flipped the common edge of X and Y.
    template <class TStep>
    bool LegalizeWith(TTrnTriangle* T1, TTrnTriangle* T2, const TStep& FlipStep);
    /// The checks and the flip of one legalization step.
    bool LegalizeStep(TTrnTriangle* T1, TTrnTriangle* T2, bool SameLookOnly, void* Data,
                      TTrnFlipProc OnFlip, TTrnCorner* Cursor1, TTrnCorner* Cursor2);
    /// The nearest node within Precision of (X, Y) among the triangles near
    /// Start; nullptr when there is none.
    TTrnNode* FindNearNode(TTrnTriangle* Start, std::int32_t X, std::int32_t Y,
                           std::int32_t Precision);
    /// A fresh visit stamp for FTag.
    std::int32_t NextVisitStamp();
    /// Height of Node on the plane of Triangle, rounded and clamped.
    void InterpolateNodeZ(TTrnNode& Node, const TTrnTriangle& Triangle) const;
    /// The insertion cases.
    void InsertOutside(TTrnNode& Node, TTrnTriangle& Located, bool NoDelaunay);
    void InsertOnEdge(TTrnNode& Node, TTrnTriangle& Located, int k, bool NoDelaunay);
    void InsertInside(TTrnNode& Node, TTrnTriangle& Located, bool NoDelaunay);
    /// A new triangle with the look (kind, no-isolines bit, colour) of From.
    TTrnTriangle& NewTriangleLike(const TTrnTriangle& From);

    bool FBuilt = false;
    int FCacheSize = 0;
    std::vector<TTrnTriangle*> FCache;
    std::int32_t FVisitStamp = 0;
    std::vector<TLegalizeFrame> FLegalizeStack;
    std::vector<TFloodFrame> FFloodStack;
    /// Pairs of triangles that an outside insertion passes to legalization.
    std::vector<std::pair<TTrnTriangle*, TTrnTriangle*>> FOutsidePairs;
    /// A triangle at the node inserted last: ordered input goes on from it.
    TTrnTriangle* FLastInsertion = nullptr;
    /// Hull triangles by node, a small table that forgets on collisions;
    /// empty until an insertion outside the hull needs it.
    std::vector<THullHint> FHullHints;
};

inline bool TrnCacheGrows(int Size, std::int64_t TriangleCount)
{
    return std::int64_t(Size) * Size * 8 < TriangleCount && 2 * Size <= TrnMaxCacheSize;
}

template <class T> void TrnGrowCache(std::vector<T>& Cells, int& Size, std::int64_t TriangleCount)
{
    if (!TrnCacheGrows(Size, TriangleCount))
        return;
    const int Old = Size;
    const int Side = 2 * Old;
    std::vector<T> Grown(std::size_t(Side) * Side);
    for (int iy = 0; iy < Old; ++iy)
        for (int ix = 0; ix < Old; ++ix) {
            const T Cell = Cells[std::size_t(ix + iy * Old)];
            Grown[std::size_t(2 * ix + 2 * iy * Side)] = Cell;
            Grown[std::size_t(2 * ix + 1 + 2 * iy * Side)] = Cell;
            Grown[std::size_t(2 * ix + (2 * iy + 1) * Side)] = Cell;
            Grown[std::size_t(2 * ix + 1 + (2 * iy + 1) * Side)] = Cell;
        }
    Cells.swap(Grown);
    Size = Side;
}

} // namespace ovl
