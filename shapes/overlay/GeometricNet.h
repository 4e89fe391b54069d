#pragma once
// The geometric net: a planar graph into which polygon contours are poured
// as segments. Coincident points merge into nodes within a precision,
// segments split where they pass through nodes or cross each other, every
// rib counts how often each polygon ran along it, and closed contours are
// traced back out of the ribs used an odd number of times.

#include "base/packs/LocalHeap.h"
#include "figures/RectTree.h"
#include "platform/rtl/Exception.h"
#include "records/GeometryArrays.h"
#include "records/PointRecords.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/overlay/NetContourTrace.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ovl {

/// Message: a point inserted at an existing node while duplicates are
/// forbidden.
inline constexpr const char* SForbidNodeDuplicates = "Дублирующиеся узлы запрещены";
/// Message: a new segment crosses a rib while crossings are forbidden.
inline constexpr const char* SForbidSegmentCross = "Пересечение отрезков запрещено";
/// Message (a Format pattern with the index): a use count of a polygon index
/// outside the net's polygons.
inline constexpr const char* SGeomNetBadPolygonIndex = "Недопустимый номер полигона (%d)";

/// Message: pouring the segments into the net made no progress (the
/// rounding of its crossings kept making new ones).
inline constexpr const char* SGeomNetNoProgress =
    "Построение сети не сходится: пересечения отрезков не удаётся разместить "
    "при такой точности координат";

/// Raised by ProceedStack when the segments' pieces outgrow the bound that
/// their ends and crossings set: a refusal of the figures, as a shape error.
class EGeomNetNoProgress : public EShapeError {
public:
    using EShapeError::EShapeError;
};

/// Raised by InsertNode when FForbidNodeDuplicates is set.
class EForbidNodeDuplicates : public Exception {
public:
    using Exception::Exception;
};

/// Raised by segment processing when FForbidSegmentCross is set.
class EForbidSegmentCross : public Exception {
public:
    using Exception::Exception;
};

class TGeomNetRib;
class TGeometricNet;

/// Frees a node or rib of a net: its destructor, then its piece back to
/// the net's heap, which gives the memory of the net's parts back whole.
template <class T> struct TNetPartFree {
    /// The heap T was made on (the net's); not owned.
    TLocalHeap* Heap = nullptr;
    void operator()(T* Part) const
    {
        Part->~T();
        Heap->FreeMem(Part, static_cast<std::int32_t>(sizeof(T)));
    }
};

/// A node of the net: a rounded position with the height and measure of
/// the first point that made it.
class TGeomNetNode {
public:
    TGeomNetNode(const TModelPoint& P, double AZ, double AM) : FP(P), FZ(AZ), FM(AM) {}

    /// Position in model coordinates (rounded by the net).
    const TModelPoint& P() const { return FP; }
    /// Height and measure carried by the node.
    double Z() const { return FZ; }
    double M() const { return FM; }
    /// Ribs ending at the node, filled by BuildTopology and emptied while
    /// contours are traced; valid until the next BuildTopology. Not owned.
    std::span<TGeomNetRib* const> Ribs() const { return {FRibs, FRibCount}; }
    int GetRibCount() const { return static_cast<int>(FRibCount); }

private:
    friend class TGeometricNet;
    friend class TNetContourTrace;
    /// Takes Rib out of the node's ribs, the others keeping their order.
    void EraseRib(const TGeomNetRib* Rib);

    TModelPoint FP;
    double FZ = 0;
    double FM = 0;
    /// The node's piece of its net's array of node ribs (BuildTopology).
    TGeomNetRib** FRibs = nullptr;
    std::size_t FRibCount = 0;
    /// Place of the node in the net's list, kept while the list is compacted.
    int FIndex = -1;
};

/// A rib (edge) of the net between two nodes, with one use count per
/// polygon index.
class TGeomNetRib {
public:
    /// Counts 0 for PolygonCount polygons (at least 1); bounds from the ends.
    TGeomNetRib(int PolygonCount, TGeomNetNode* FromNode, TGeomNetNode* ToNode);

    /// The two ends (not owned; both belong to the net).
    TGeomNetNode* FromNode() const { return FFromNode; }
    TGeomNetNode* ToNode() const { return FToNode; }
    /// The rectangle spanned by the two ends.
    const TModelRect& BoundsRect() const { return FBoundsRect; }
    /// Renews BoundsRect from the ends.
    void UpdateBounds();
    /// Midpoint of the two ends.
    TModelPoint Center() const;
    /// How often polygon Index ran along the rib (tracing may rewrite a
    /// count c as -c - 2). Index outside 0 .. polygon count - 1 raises
    /// Exception SGeomNetBadPolygonIndex.
    int GetUsage(int Index) const
    {
        CheckUsageIndex(Index);
        return FUsages[static_cast<std::size_t>(Index)];
    }
    void SetUsage(int Index, int Value)
    {
        CheckUsageIndex(Index);
        FUsages[static_cast<std::size_t>(Index)] = Value;
    }
    /// Number of polygon indexes the rib counts for.
    int UsageCount() const { return FUsages.Size(); }
    /// A value the caller keeps with the rib (0 on a new rib):
    /// RemoveSuperfluousNodes joins only ribs of
    /// equal marks, so a caller that selects ribs twice from one net marks
    /// the second selection to keep it apart from the first.
    int Mark() const { return FMark; }
    void SetMark(int Value) { FMark = Value; }

private:
    friend class TGeometricNet;
    friend class TNetContourTrace;
    void CheckUsageIndex(int Index) const
    {
        if (Index < 0 || Index >= UsageCount())
            RefuseUsageIndex(Index);
    }
    /// Raises SGeomNetBadPolygonIndex for Index.
    [[noreturn]] static void RefuseUsageIndex(int Index);

    /// One count per polygon index: the two of an overlay held in place,
    /// so that a rib costs no allocation of its own, more on the heap.
    class TCounts {
    public:
        explicit TCounts(int Count);
        int Size() const { return FCount; }
        int* begin() { return FCount <= InPlace ? FInPlace : FMore.data(); }
        int* end() { return begin() + FCount; }
        const int* begin() const { return FCount <= InPlace ? FInPlace : FMore.data(); }
        const int* end() const { return begin() + FCount; }
        int& operator[](std::size_t Index) { return begin()[Index]; }
        int operator[](std::size_t Index) const { return begin()[Index]; }
        bool operator==(const TCounts& Other) const;

    private:
        static constexpr int InPlace = 2;
        int FCount;
        int FInPlace[InPlace] = {};
        std::vector<int> FMore;
    };

    TGeomNetNode* FFromNode;
    TGeomNetNode* FToNode;
    TCounts FUsages;
    TModelRect FBoundsRect;
    int FIndex = -1;
    int FMark = 0;
    /// Whether searches of the net find the rib (not while it is taken out
    /// of the index to be changed or freed).
    bool FIndexed = true;
    /// The last search that met the rib (a rib stands in several cells).
    unsigned FSearch = 0;
};

/// The position of a net's node, for its index.
struct TNetNodePoint {
    /// Node's position.
    TModelPoint operator()(const TGeomNetNode& Node) const;
};

/// The bounds of a net's rib, for its index.
struct TNetRibRect {
    /// Rib's bounds.
    TModelRect operator()(const TGeomNetRib& Rib) const;
};

/// The net's index of nodes by position.
using TNetPointTree = TPointTree<TGeomNetNode, TNetNodePoint>;

/// The net's index of ribs by their bounds.
using TNetRectTree = TRectTree<TGeomNetRib, TNetRibRect>;

/// One value of a point of a segment at a given Y: X, Y, Z and M.
/// The segment from P1 to P2 taken at Y: X, and Z and M where given, are
/// interpolated by t = (Y - P1.Y) / (P2.Y - P1.Y); the value not given is 0.
/// The caller passes only segments that cross Y (not horizontal ones).
TModelPointMZ SegmentPointAtYZM(const TModelPointMZ& P1, const TModelPointMZ& P2, double Y);
TModelPointMZ SegmentPointAtYZ(const TModelPointMZ& P1, const TModelPointMZ& P2, double Y);
TModelPointMZ SegmentPointAtYM(const TModelPointMZ& P1, const TModelPointMZ& P2, double Y);
TModelPointMZ SegmentPointAtY(const TModelPointMZ& P1, const TModelPointMZ& P2, double Y);

/// Planar net of nodes and ribs with per-polygon use counts.
///
/// Use: construct, SetPrecisionByBounds, InsertContour / InsertContours with
/// their polygon indexes, ProceedStack, BuildTopology, optionally
/// RemoveSuperfluousNodes, then NormalizeRibs and / or ExtractPolygon. Each
/// trace empties the nodes' rib arrays, so BuildTopology runs again before a
/// second one. The net owns its nodes and ribs; its scratch lists are its
/// own, so nets may work side by side (one thread per net).
class TGeometricNet {
public:
    /// An empty net for max(APolygonCount, 1) polygon indexes, precision 0.
    explicit TGeometricNet(int APolygonCount);
    ~TGeometricNet();
    TGeometricNet(const TGeometricNet&) = delete;
    TGeometricNet& operator=(const TGeometricNet&) = delete;

    /// The precision: PrecisionByBounds(R).
    void SetPrecisionByBounds(const TModelRect& R) { FPrecision = PrecisionByBounds(R); }
    /// 1e-9 of the larger side of R; 0 for an empty R.
    static double PrecisionByBounds(const TModelRect& R);
    /// Coincidence tolerance in model units (0 after construction).
    double Precision() const { return FPrecision; }
    void SetPrecision(double Value) { FPrecision = Value; }
    /// Number of polygon indexes (at least 1).
    int PolygonCount() const { return FPolygonCount; }
    /// Whether a rib was split or met twice, or two segments crossed.
    bool Complex() const { return FComplex; }
    /// Whether inserting a point at an existing node raises
    /// EForbidNodeDuplicates (off after construction).
    bool ForbidNodeDuplicates() const { return FForbidNodeDuplicates; }
    void SetForbidNodeDuplicates(bool Value) { FForbidNodeDuplicates = Value; }
    /// Whether a crossing of a new segment with a rib raises
    /// EForbidSegmentCross (off after construction).
    bool ForbidSegmentCross() const { return FForbidSegmentCross; }
    void SetForbidSegmentCross(bool Value) { FForbidSegmentCross = Value; }

    /// Counts and items of the rib and node lists (Index 0 .. count - 1).
    int GetRibCount()
    {
        CompactLists();
        return static_cast<int>(FRibs.size());
    }
    int GetNodeCount()
    {
        CompactLists();
        return static_cast<int>(FNodes.size());
    }
    TGeomNetRib* GetRib(int Index)
    {
        CompactLists();
        return FRibs.at(static_cast<std::size_t>(Index)).get();
    }
    TGeomNetNode* GetNode(int Index)
    {
        CompactLists();
        return FNodes.at(static_cast<std::size_t>(Index)).get();
    }

    /// P unchanged at precision 0; otherwise each coordinate rounded to the
    /// nearest multiple of a tenth of the precision.
    TModelPoint RoundPoint(const TModelPoint& P) const
    {
        if (FPrecision == 0)
            return P;
        const double Step = FPrecision * 0.1;
        return {std::nearbyint(P.X / FPrecision * 10) * Step,
                std::nearbyint(P.Y / FPrecision * 10) * Step};
    }
    /// The node nearest to P within the precision; nullptr when none is.
    TGeomNetNode* GetNodeAt(const TModelPoint& P);
    /// The node at P (rounded): an existing one (EForbidNodeDuplicates when
    /// forbidden), or a new one with height AZ and measure AM that splits
    /// every rib it lies inside into two with the same counts.
    TGeomNetNode* InsertNode(const TModelPoint& P, double AM, double AZ);
    /// Queues the segment A-B of polygon PolygonIndex; nothing when A = B.
    /// An index outside 0 .. PolygonCount - 1 raises Exception
    /// SGeomNetBadPolygonIndex.
    void PushSegment(TGeomNetNode* A, TGeomNetNode* B, int PolygonIndex);
    /// Processes queued segments, last first, until none is left: splits
    /// them at nodes and crossings and counts them on their ribs. Raises
    /// EForbidSegmentCross on a crossing when forbidden; the net keeps what
    /// was done. The work is bounded by the input: a queued segment meets
    /// at most the V nodes present and the S - 1 other queued segments, so
    /// at most V + S nodes come to lie inside it, and splitting it where
    /// they lie processes at most 2 (V + S) + 1 of its pieces. A segment
    /// whose pieces outgrow that (the rounding of crossings making new
    /// crossings without end) raises EGeomNetNoProgress
    /// SGeomNetNoProgress; the net is then unusable.
    void ProceedStack();

    /// Readies the net for about Points points within Bounds, the contours
    /// about to be inserted: its lists are sized for them, and the index of
    /// a net that will be large enough for it is laid now, once for that
    /// many, rather than anew each time the net doubles on the way (not
    /// once it is laid). The net works the same without it.
    void ExpectPoints(std::size_t Points, const TModelRect& Bounds);
    /// Inserts PointNumber points as nodes and queues the segments between
    /// consecutive ones (and last to first when Closed). Nothing when Points
    /// is nullptr or there are fewer than 2 points (3 when Closed). Ms and Zs
    /// (each may be nullptr) give the nodes' measures and heights, else 0.
    void InsertContour(int PointNumber, const TModelPoint* Points, const double* Ms,
                       const double* Zs, int PolyIndex, bool Closed);
    /// InsertContour for every part of flat points cut by PartCounts;
    /// nothing when Points or PartCounts is nullptr.
    void InsertContours(int PartNumber, const int* PartCounts, const TModelPoint* Points,
                        const double* Ms, const double* Zs, int PolyIndex, bool Closed);
    /// Array forms: Ms and Zs (may be nullptr) run parallel to the points; a
    /// row of another length raises EShapeError (points and values
    /// mismatch) before anything is inserted.
    void InsertContour(const TModelPointDynArray& Poly, int PolyIndex, bool Closed);
    void InsertContour(const TModelPointDynArray& Poly, const TDoubleDynArray* Ms, int PolyIndex,
                       bool Closed);
    void InsertContour(const TModelPointDynArray& Poly, const TDoubleDynArray* Ms,
                       const TDoubleDynArray* Zs, int PolyIndex, bool Closed);
    void InsertContours(const TModelPointDynMatrix& Poly, int PolyIndex, bool Closed);
    void InsertContours(const TModelPointDynMatrix& Poly, const TDoubleDynMatrix* Ms, int PolyIndex,
                        bool Closed);
    void InsertContours(const TModelPointDynMatrix& Poly, const TDoubleDynMatrix* Ms,
                        const TDoubleDynMatrix* Zs, int PolyIndex, bool Closed);

    /// Fills every node's rib array: each rib at both its ends, in rib-list
    /// order.
    void BuildTopology();
    /// For nets of at most two polygons, after BuildTopology: removes every
    /// node between exactly two ribs of equal counts and marks that lies inside the
    /// segment joining their other ends, joining the two ribs into one.
    void RemoveSuperfluousNodes();
    /// Traces the contours (below) only to rewrite the counts of polygon
    /// NormalizePolygonIndex. RemoveDoubleRibs has no effect.
    void NormalizeRibs(int NormalizePolygonIndex, bool RemoveDoubleRibs);
    /// Traces the closed contours of the ribs used an odd number of times by
    /// polygon NormalizePolygonIndex (by all polygons together when it is
    /// negative): one row of Points per contour, starting at its leftmost (then lowest)
    /// node, outer contours clockwise and holes reversed, each keeping to the
    /// region inside it (outer) or round it (hole), so that an island that
    /// touches a hole at nodes comes out apart from it; Ms and Zs (may be
    /// nullptr) get the nodes' measures and heights. A contour does not
    /// repeat its first node; one that passes a node twice goes out as the
    /// simple loops it is made of. RemoveDoubleRibs has no effect.
    void ExtractPolygon(TModelPointDynMatrix& Points, TDoubleDynMatrix* Ms, TDoubleDynMatrix* Zs,
                        int NormalizePolygonIndex, bool RemoveDoubleRibs);
    /// The area of the contours ExtractPolygon would give for
    /// NormalizePolygonIndex, outer ones clockwise positive and holes
    /// negative, without making their rows: a ring's area is the sum of
    /// its loops'. Empties the nodes' rib arrays as a trace does.
    double ExtractedArea(int NormalizePolygonIndex);
    /// Writes the ribs to a new polyline shape file FileName, one two-point
    /// figure per rib in list order with "ID" (the rib's index),
    /// "From_Node" and "To_Node" (node indexes) and one use count column
    /// "Usages_<k>" per polygon k.
    void SaveRibsToShapeFile(const std::string& FileName);

private:
    /// A queued segment.
    struct TPendingSegment {
        TGeomNetNode* A;
        TGeomNetNode* B;
        int PolygonIndex;
        /// The queued segment this one is a piece of (an index of
        /// FPieceCounts).
        std::size_t Origin;
    };

    /// Raises SGeomNetBadPolygonIndex for an index outside the polygons.
    void CheckPolygonIndex(int PolygonIndex) const;
    /// Whether Q lies inside the rib A-B within the precision.
    bool PointInsideRib(const TModelPoint& Q, const TModelPoint& A, const TModelPoint& B) const;
    /// The rib joining A and B in either direction, or nullptr.
    TGeomNetRib* FindRib(TGeomNetNode* A, TGeomNetNode* B);
    /// The first of Ribs (ribs of the net) joining A and B in either
    /// direction, or nullptr.
    static TGeomNetRib* RibJoining(const std::vector<void*>& Ribs, const TGeomNetNode* A,
                                   const TGeomNetNode* B);
    /// The rib joining A and B (a new one with zero counts when none does);
    /// nullptr when A = B.
    TGeomNetRib* EnsureRib(TGeomNetNode* A, TGeomNetNode* B);
    TGeomNetRib* AddRib(TGeomNetNode* A, TGeomNetNode* B);
    void FreeRib(TGeomNetRib* Rib);
    void FreeNode(TGeomNetNode* Node);
    /// Moves the end Old of Rib to New, renewing its bounds and tree entry.
    void MoveRibEnd(TGeomNetRib* Rib, TGeomNetNode* Old, TGeomNetNode* New);
    /// Queues a piece of the segment Origin.
    void PushPiece(TGeomNetNode* A, TGeomNetNode* B, int PolygonIndex, std::size_t Origin);
    void ProcessSegment(TGeomNetNode* A, TGeomNetNode* B, int PolygonIndex, std::size_t Origin);
    /// Splits the ribs of FCrossHits (the ribs met in the region of A-B)
    /// that properly cross A-B at their crossing nodes, which join
    /// Collected.
    void SplitCrossingRibs(TGeomNetNode* A, TGeomNetNode* B, std::vector<TGeomNetNode*>& Collected);
    /// Squeezes the freed entries out of the lists, if any.
    void CompactLists()
    {
        if (FDeadRibs > 0 || FDeadNodes > 0)
            SqueezeLists();
    }
    void SqueezeLists();
    /// The index of nodes and ribs: while the net is small (fewer than
    /// IndexFrom nodes and ribs together) searches scan the lists; from
    /// then on a grid over the nodes' bounds lists in each cell the nodes
    /// within it and the ribs whose bounds meet it. The grid is laid anew,
    /// a cell for every two items, whenever the net has doubled since it
    /// was last laid: a cell holds a few items on the average and the
    /// work of laying it stays linear. From TreesFrom items on, where long
    /// ribs among many short ones would each fill a row of cells, R-trees
    /// take over. A node or rib is indexed once it stands in its list.
    void IndexNode(TGeomNetNode* Node);
    void UnindexNode(TGeomNetNode* Node);
    void IndexRib(TGeomNetRib* Rib);
    void UnindexRib(TGeomNetRib* Rib);
    /// Lays the grid anew over every node and rib once the net has grown
    /// to IndexFrom, and again each time it has doubled; false when it
    /// stays as it is.
    bool LayGridWhenGrown();
    /// Lays the grid for Items nodes and ribs over Bounds, every node and
    /// rib of the net in it.
    void LayGrid(std::size_t Items, const TModelRect& Bounds);
    /// The column and row of the cell of X and Y (the border cells for
    /// coordinates beyond the grid).
    int GridColumn(double X) const;
    int GridRow(double Y) const;
    /// The cell of P.
    struct TGridCell;
    TGridCell& CellAt(const TModelPoint& P);
    /// Calls F with each cell that Region meets.
    template <class F> void ForCellsIn(const TModelRect& Region, F f);
    /// Fills Hits with the nodes within Region (sides included).
    void NodesInRegion(const TModelRect& Region, std::vector<void*>& Hits);
    /// Fills Hits with the ribs whose bounds meet Region (sides included).
    void RibsInRegion(const TModelRect& Region, std::vector<void*>& Hits);
    /// Orders the node list by X, then Y, and renumbers the nodes.
    void SortNodes();
    /// Walks the ribs of odd use (of polygon NormalizePolygonIndex, or of
    /// all when < 0) into closed contours, each from its leftmost node, into
    /// FTrace; with Points, appends them as simple
    /// loops (with their measures and heights to Ms and Zs when given).
    void TraceContours(int NormalizePolygonIndex, TModelPointDynMatrix* Points,
                       TDoubleDynMatrix* Ms, TDoubleDynMatrix* Zs);

    /// Nodes and ribs are pieces of FHeap: a net of
    /// hundreds of them costs a few blocks, kept for the thread's next net.
    TLocalHeap FHeap;
    double FPrecision = 0;
    std::vector<std::unique_ptr<TGeomNetRib, TNetPartFree<TGeomNetRib>>> FRibs;
    std::vector<std::unique_ptr<TGeomNetNode, TNetPartFree<TGeomNetNode>>> FNodes;
    /// Freed entries of the lists (null), squeezed out before the lists
    /// are read.
    int FDeadRibs = 0;
    int FDeadNodes = 0;
    /// Whether FNodes stand in the tracing's order (by X, then Y).
    bool FNodesSorted = false;
    int FPolygonCount = 1;
    bool FComplex = false;
    /// Nodes and ribs together (the freed ones counted) from which the
    /// grid pays: below it a scan of the lists costs less.
    static constexpr std::size_t IndexFrom = 128;
    static constexpr std::size_t TreesFrom = 131072;
    /// A cell lists its nodes and its ribs as chains of FEntries (first
    /// and last entry, -1 for none), in the order they came: the entries
    /// of all cells share one array, so laying the grid anew allocates
    /// nothing once the array has grown.
    struct TGridCell {
        int Nodes = -1, LastNode = -1;
        int Ribs = -1, LastRib = -1;
    };
    struct TGridEntry {
        void* Item;
        int Next;
    };
    /// Adds Item at the end of the chain First .. Last.
    void Chain(int& First, int& Last, void* Item);
    /// Takes the first entry of Item out of the chain First .. Last.
    void Unchain(int& First, int& Last, const void* Item);
    bool FIndexed = false;
    std::vector<TGridCell> FCells;
    std::vector<TGridEntry> FEntries;
    /// The first of the entries taken out of their chains, -1 for none.
    int FFreeEntry = -1;
    int FGridSide = 0;
    double FGridX = 0, FGridY = 0, FGridScaleX = 0, FGridScaleY = 0;
    std::size_t FGridLaidAt = 0;
    unsigned FSearch = 0;
    bool FTrees = false;
    // A node's position is set when it is made and never written again.
    TNetPointTree FNodeTree{{}, srkFixed};
    // A rib's bounds follow its ends, whose positions never change; the
    // ends change only in MoveRibEnd and RemoveSuperfluousNodes, which take
    // the rib out of the tree before and put it back after. UpdateBounds
    // called at any other time gives the same rectangle again.
    TNetRectTree FRibTree{{}, srkFixed};
    std::vector<TPendingSegment> FStack;
    /// Pieces processed of each segment queued from outside since the
    /// stack was last empty.
    std::vector<int> FPieceCounts;
    bool FForbidNodeDuplicates = false;
    bool FForbidSegmentCross = false;
    /// Scratch lists of the searches, one per search that may run inside
    /// another's result loop.
    std::vector<void*> FNodeHits;
    std::vector<void*> FSegmentHits;
    std::vector<void*> FSplitHits;
    std::vector<void*> FRibHits;
    std::vector<void*> FCrossHits;
    /// The nodes inside the segment ProcessSegment splits.
    std::vector<TGeomNetNode*> FCollected;
    /// The ribs of every node, a node's ribs side by side: one array for
    /// the net rather than one per node.
    std::vector<TGeomNetRib*> FNodeRibs;
    /// The contours of the last trace, and the lists they are made in.
    TNetContourTrace FTrace;
};

} // namespace ovl
