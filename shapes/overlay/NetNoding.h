#pragma once
// The noding of a geometric net (see GeometricNet.h): points become nodes,
// one within the precision of another being that node, and segments
// become ribs, split at every node that lies inside them and at every
// crossing with a rib, each piece counted on its rib for its polygon.
//
// Takes points and segments between nodes; gives the graph's nodes and
// ribs. Invariants once the queue is processed: no two nodes lie within
// the precision of each other (nodes are made only where none is); no
// node lies inside a rib within the precision; no two ribs cross at a
// point inside both (by the exact signs of their ends' orientations); and
// a rib's count of a polygon is how many of its segments ran along it.

#include "records/GeometryArrays.h"
#include "records/PointRecords.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace ovl {

class TGeomNetNode;
class TGeomNetRib;
class TNetGraph;

/// Pours points and segments into a graph, noding them as they come.
class TNetNoding {
public:
    /// A noding into Graph (not owned; it outlives the noding), precision 0.
    explicit TNetNoding(TNetGraph& Graph);
    TNetNoding(const TNetNoding&) = delete;
    TNetNoding& operator=(const TNetNoding&) = delete;

    /// Coincidence tolerance in model units.
    double Precision() const { return FPrecision; }
    void SetPrecision(double Value) { FPrecision = Value; }
    /// Whether a rib was split or met twice, or two segments crossed.
    bool Complex() const { return FComplex; }
    /// Whether a point at an existing node raises EForbidNodeDuplicates.
    bool ForbidNodeDuplicates() const { return FForbidNodeDuplicates; }
    void SetForbidNodeDuplicates(bool Value) { FForbidNodeDuplicates = Value; }
    /// Whether a crossing of a segment with a rib raises EForbidSegmentCross.
    bool ForbidSegmentCross() const { return FForbidSegmentCross; }
    void SetForbidSegmentCross(bool Value) { FForbidSegmentCross = Value; }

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
    /// Whether Q lies inside the segment A-B within the precision: off its
    /// ends by more than the precision, and nearer its line than that.
    bool PointInsideRib(const TModelPoint& Q, const TModelPoint& A, const TModelPoint& B) const;
    /// The node nearest to P within the precision; nullptr when none is.
    TGeomNetNode* GetNodeAt(const TModelPoint& P);
    /// The node at P (rounded): an existing one (EForbidNodeDuplicates when
    /// forbidden), or a new one with height AZ and measure AM that splits
    /// every rib it lies inside into two with the same counts.
    TGeomNetNode* InsertNode(const TModelPoint& P, double AM, double AZ);
    /// Readies the queue for about Points segments.
    void Expect(std::size_t Points);
    /// Queues the segment A-B of polygon PolygonIndex (checked by the
    /// caller); nothing when A = B.
    void PushSegment(TGeomNetNode* A, TGeomNetNode* B, int PolygonIndex)
    {
        if (A == B)
            return;
        FPieceCounts.push_back(0);
        FStack.push_back({A, B, PolygonIndex, FPieceCounts.size() - 1});
    }
    /// Processes queued segments, last first, until none is left (see
    /// TGeometricNet::ProceedStack for the bound on the work and the
    /// errors).
    void ProceedStack();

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

    /// Queues a piece of the segment Origin.
    void PushPiece(TGeomNetNode* A, TGeomNetNode* B, int PolygonIndex, std::size_t Origin)
    {
        if (A != B)
            FStack.push_back({A, B, PolygonIndex, Origin});
    }
    /// Counts A-B on its rib, or queues its pieces between the nodes that
    /// lie inside it or the crossings it makes.
    void ProcessSegment(TGeomNetNode* A, TGeomNetNode* B, int PolygonIndex, std::size_t Origin);
    /// Fills FCollected with the nodes of FSegmentHits (those in the
    /// region of A-B) that lie inside A-B, of Length, within the precision.
    void CollectNodesInside(TGeomNetNode* A, TGeomNetNode* B, double Length);
    /// Splits the ribs of FCrossHits (the ribs met in the region of A-B)
    /// that properly cross A-B at their crossing nodes, which join
    /// FCollected.
    void SplitCrossingRibs(TGeomNetNode* A, TGeomNetNode* B);
    /// The rib joining A and B (a new one with zero counts when none does);
    /// nullptr when A = B.
    TGeomNetRib* EnsureRib(TGeomNetNode* A, TGeomNetNode* B);

    TNetGraph& FGraph;
    double FPrecision = 0;
    bool FComplex = false;
    bool FForbidNodeDuplicates = false;
    bool FForbidSegmentCross = false;
    std::vector<TPendingSegment> FStack;
    /// Pieces processed of each segment queued from outside since the
    /// stack was last empty.
    std::vector<int> FPieceCounts;
    /// Scratch lists of the searches, one per search that may run inside
    /// another's result loop.
    std::vector<void*> FSegmentHits;
    std::vector<void*> FSplitHits;
    std::vector<void*> FCrossHits;
    /// The nodes inside the segment ProcessSegment splits.
    std::vector<TGeomNetNode*> FCollected;
};

} // namespace ovl
