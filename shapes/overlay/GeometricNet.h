#pragma once
// The geometric net: a planar graph into which polygon contours are poured
// as segments. Coincident points merge into nodes within a precision,
// segments split where they pass through nodes or cross each other, every
// rib counts how often each polygon ran along it, and closed contours are
// traced back out of the ribs used an odd number of times.

#include "platform/rtl/Exception.h"
#include "records/GeometryArrays.h"
#include "records/PointRecords.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/overlay/NetContourTrace.h"
#include "shapes/overlay/NetGraph.h"
#include "shapes/overlay/NetIndex.h"
#include "shapes/overlay/NetNoding.h"

#include <algorithm>
#include <cstdint>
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

/// Raised by InsertNode when ForbidNodeDuplicates is set.
class EForbidNodeDuplicates : public Exception {
public:
    using Exception::Exception;
};

/// Raised by segment processing when ForbidSegmentCross is set.
class EForbidSegmentCross : public Exception {
public:
    using Exception::Exception;
};

class TGeomNetRib;
class TGeometricNet;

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
    friend class TNetGraph;
    friend class TNetNoding;
    friend class TNetContourTrace;
    /// Takes Rib out of the node's ribs, the others keeping their order.
    /// Inline: the trace runs it twice a step, mostly on one or two ribs.
    void EraseRib(const TGeomNetRib* Rib)
    {
        TGeomNetRib** const End = FRibs + FRibCount;
        TGeomNetRib** It = FRibs;
        while (It != End && *It != Rib)
            ++It;
        if (It == End)
            return;
        for (; It + 1 != End; ++It)
            *It = It[1];
        --FRibCount;
    }

    TModelPoint FP;
    double FZ = 0;
    double FM = 0;
    /// The node's piece of its net's array of node ribs (BuildTopology).
    TGeomNetRib** FRibs = nullptr;
    std::size_t FRibCount = 0;
    /// Place of the node in the net's list, kept while the list is compacted.
    int FIndex = -1;
    /// Whether a trace is to take ribs off the node's list (set only while
    /// it gathers them).
    bool FDropRibs = false;
};

/// A rib (edge) of the net between two nodes, with one use count per
/// polygon index.
class TGeomNetRib {
public:
    /// Counts 0 for PolygonCount polygons (at least 1); bounds from the ends.
    TGeomNetRib(int PolygonCount, TGeomNetNode* FromNode, TGeomNetNode* ToNode)
        : FFromNode(FromNode), FToNode(ToNode), FUsages(std::max(PolygonCount, 1))
    {
        UpdateBounds();
    }

    /// The two ends (not owned; both belong to the net).
    TGeomNetNode* FromNode() const { return FFromNode; }
    TGeomNetNode* ToNode() const { return FToNode; }
    /// The rectangle spanned by the two ends.
    const TModelRect& BoundsRect() const { return FBoundsRect; }
    /// Renews BoundsRect from the ends.
    void UpdateBounds() { FBoundsRect = SpanRect(FFromNode->P(), FToNode->P()); }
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
    friend class TNetGraph;
    friend class TNetIndex;
    friend class TNetNoding;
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
        explicit TCounts(int Count) : FCount(Count)
        {
            if (Count > InPlace)
                FMore.assign(static_cast<std::size_t>(Count), 0);
        }
        int Size() const { return FCount; }
        int* begin() { return FCount <= InPlace ? FInPlace : FMore.data(); }
        int* end() { return begin() + FCount; }
        const int* begin() const { return FCount <= InPlace ? FInPlace : FMore.data(); }
        const int* end() const { return begin() + FCount; }
        int& operator[](std::size_t Index) { return begin()[Index]; }
        int operator[](std::size_t Index) const { return begin()[Index]; }
        bool operator==(const TCounts& Other) const
        {
            return FCount == Other.FCount && std::equal(begin(), end(), Other.begin());
        }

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
///
/// Its stages: the graph of nodes and ribs with their spatial index
/// (TNetGraph, TNetIndex), the noding that pours points and segments into
/// it (TNetNoding), and the trace of the contours (TNetContourTrace).
class TGeometricNet {
public:
    /// An empty net for max(APolygonCount, 1) polygon indexes, precision 0.
    explicit TGeometricNet(int APolygonCount);
    TGeometricNet(const TGeometricNet&) = delete;
    TGeometricNet& operator=(const TGeometricNet&) = delete;

    /// The precision: PrecisionByBounds(R).
    void SetPrecisionByBounds(const TModelRect& R) { FNoding.SetPrecision(PrecisionByBounds(R)); }
    /// 1e-9 of the larger side of R; 0 for an empty R.
    static double PrecisionByBounds(const TModelRect& R);
    /// Coincidence tolerance in model units (0 after construction).
    double Precision() const { return FNoding.Precision(); }
    void SetPrecision(double Value) { FNoding.SetPrecision(Value); }
    /// Number of polygon indexes (at least 1).
    int PolygonCount() const { return FGraph.PolygonCount(); }
    /// Whether a rib was split or met twice, or two segments crossed.
    bool Complex() const { return FNoding.Complex(); }
    /// Whether inserting a point at an existing node raises
    /// EForbidNodeDuplicates (off after construction).
    bool ForbidNodeDuplicates() const { return FNoding.ForbidNodeDuplicates(); }
    void SetForbidNodeDuplicates(bool Value) { FNoding.SetForbidNodeDuplicates(Value); }
    /// Whether a crossing of a new segment with a rib raises
    /// EForbidSegmentCross (off after construction).
    bool ForbidSegmentCross() const { return FNoding.ForbidSegmentCross(); }
    void SetForbidSegmentCross(bool Value) { FNoding.SetForbidSegmentCross(Value); }

    /// Counts and items of the rib and node lists (Index 0 .. count - 1).
    int GetRibCount()
    {
        FGraph.Compact();
        return static_cast<int>(FGraph.Ribs().size());
    }
    int GetNodeCount()
    {
        FGraph.Compact();
        return static_cast<int>(FGraph.Nodes().size());
    }
    /// The rib list, compacted, in the order GetRib numbers it; valid until
    /// ribs are added or freed. The ribs stay the net's.
    const TNetGraph::TRibList& Ribs()
    {
        FGraph.Compact();
        return FGraph.Ribs();
    }
    TGeomNetRib* GetRib(int Index)
    {
        FGraph.Compact();
        return FGraph.Ribs().at(static_cast<std::size_t>(Index)).get();
    }
    TGeomNetNode* GetNode(int Index)
    {
        FGraph.Compact();
        return FGraph.Nodes().at(static_cast<std::size_t>(Index)).get();
    }

    /// P unchanged at precision 0; otherwise each coordinate rounded to the
    /// nearest multiple of a tenth of the precision.
    TModelPoint RoundPoint(const TModelPoint& P) const { return FNoding.RoundPoint(P); }
    /// The node nearest to P within the precision; nullptr when none is.
    TGeomNetNode* GetNodeAt(const TModelPoint& P) { return FNoding.GetNodeAt(P); }
    /// The node at P (rounded): an existing one (EForbidNodeDuplicates when
    /// forbidden), or a new one with height AZ and measure AM that splits
    /// every rib it lies inside into two with the same counts.
    TGeomNetNode* InsertNode(const TModelPoint& P, double AM, double AZ)
    {
        return FNoding.InsertNode(P, AM, AZ);
    }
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
    void ProceedStack() { FNoding.ProceedStack(); }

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
    /// BuildTopology then ExtractedArea(NormalizePolygonIndex) in one, the
    /// same area: only the ribs of odd use are filed at their nodes, rather
    /// than all of them to drop the others before the walk.
    double TopologyArea(int NormalizePolygonIndex);
    /// Writes the ribs to a new polyline shape file FileName, one two-point
    /// figure per rib in list order with "ID" (the rib's index),
    /// "From_Node" and "To_Node" (node indexes) and one use count column
    /// "Usages_<k>" per polygon k.
    void SaveRibsToShapeFile(const std::string& FileName);

private:
    /// Raises SGeomNetBadPolygonIndex for an index outside the polygons.
    void CheckPolygonIndex(int PolygonIndex) const;
    /// Walks the ribs of odd use (of polygon NormalizePolygonIndex, or of
    /// all when < 0) into closed contours, each from its leftmost node, into
    /// FTrace; with Points, appends them as simple
    /// loops (with their measures and heights to Ms and Zs when given).
    void TraceContours(int NormalizePolygonIndex, TModelPointDynMatrix* Points,
                       TDoubleDynMatrix* Ms, TDoubleDynMatrix* Zs);
    /// Fills every node's rib array with the ribs for which Filed (a
    /// predicate of a rib) holds, at both their ends in rib-list order.
    template <class TFiled> void FileRibs(const TFiled& Filed);

    /// The nodes and ribs with their index.
    TNetGraph FGraph;
    /// Pours the contours into FGraph.
    TNetNoding FNoding{FGraph};
    /// The ribs of every node, a node's ribs side by side: one array for
    /// the net rather than one per node.
    std::vector<TGeomNetRib*> FNodeRibs;
    /// The contours of the last trace, and the lists they are made in.
    TNetContourTrace FTrace;
};

} // namespace ovl
