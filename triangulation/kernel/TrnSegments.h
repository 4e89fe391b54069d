#pragma once
// Forcing structural segments into a triangulation as hard ribs: the segment
// records of a build, their queue and the insertion of one segment, either by
// flipping away the edges it crosses (constrained Delaunay insertion) or, in
// cut-triangles mode, by a node wherever it crosses an edge. Segments that cross hard ribs are
// split at the crossing; segments that pass close by a node bend through it.

#include "records/PointRecords.h"
#include "triangulation/kernel/TrnSegmentQueue.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace ovl {

class TLocalHeap;
class TTriangulation;
class TTrnArea;
class TTrnBreak;
class TTrnFigure;
class TTrnNode;
class TTrnRib;
class TTrnTriangle;

/// A structural segment waiting for insertion. Records and their element
/// lists live in the build's local heap.
struct TTrnSegment {
    /// End nodes, First the smaller by (X, then Y).
    TTrnNode* First;
    TTrnNode* Second;
    /// Insert by splitting the crossed edges instead of re-triangulating.
    bool CutTriangles;
    /// Smooth flag of the ribs made for the segment.
    bool Smooth;
    /// The structural elements (lines, regions) the segment lies on.
    std::int32_t StructCount;
    TTrnFigure** Structs;
    /// A triangle near First to start looking from (may be nullptr).
    TTrnTriangle* Hint;
    /// Squared plan length of First-Second in grid units, kept from the
    /// queueing: the queue compares it far more often than the ends move
    /// (they never do while the segment is queued).
    std::int64_t SquaredLength;
    /// The ends of the structural segment this one is a piece of (its own
    /// ends when it is whole): a piece bends only through nodes within the
    /// line precision of that segment, never of the piece, so that bends
    /// on bends do not wander off the line.
    TTrnNode* LineFirst;
    TTrnNode* LineSecond;
};

/// The structural stage of one build pass over a triangulation that holds
/// the pass's nodes and triangles. Not copyable; lives for one stage.
class TTrnSegmentInserter {
public:
    /// Works on Model, allocating its records from Heap (both outlive it).
    /// NoDelaunay inserts crossing nodes without legalization.
    TTrnSegmentInserter(TTriangulation& Model, TLocalHeap& Heap, bool NoDelaunay);
    TTrnSegmentInserter(const TTrnSegmentInserter&) = delete;
    TTrnSegmentInserter& operator=(const TTrnSegmentInserter&) = delete;

    /// Queues the segment A–B of the StructCount elements Structs (copied):
    /// nothing when A or B is nullptr or A is B; ETrnInternalError when two
    /// nodes share a position. WithoutZ selects the second queue; Hint (may
    /// be nullptr) is a triangle near A or B to start looking from.
    void AddSegment(TTrnFigure* const* Structs, int StructCount, TTrnNode* A, TTrnNode* B,
                    bool WithoutZ, bool Smooth, bool CutTriangles, TTrnTriangle* Hint = nullptr);
    /// Makes room for the segments the elements of a pass queue: Count with
    /// heights and CountWithoutZ without.
    void ReserveQueues(int Count, int CountWithoutZ);
    /// Queues the contour segments of Area (closing ones included) between
    /// the nodes standing exactly at its vertices; AllRibHard cuts triangles.
    void AddAreaSegments(TTrnArea& Area, bool AllRibHard);
    /// Queues the segments of Line the same way.
    void AddBreakSegments(TTrnBreak& Line, bool AllRibHard);
    /// Segments queued in both queues.
    int QueuedCount() const;
    /// Inserts the first queue's segments, then the second queue's (without
    /// the duplicates), the shortest first; Step is called whenever a queue
    /// shrinks below its smallest size so far (may be empty). Raises
    /// ETrnInsertingSegmentsInfiniteLoop when a stage takes a hundred times
    /// its count of segments: those queued at its start and the pieces the
    /// insertion cuts them into, up to four pieces per node.
    void ProcessQueues(const std::function<void()>& Step);
    /// Forces the segment A–B into the model; the parts it defers go to the
    /// first queue. LineFirst–LineSecond is the structural segment A–B is a
    /// piece of (A–B itself when nullptr), the line its bends keep to.
    /// Raises ETrnStructCross for a crossed hard rib while crossings are
    /// forbidden, ETrnInternalError on broken topology.
    void InsertSegment(TTrnNode* A, TTrnNode* B, int StructCount, bool Smooth, bool CutTriangles,
                       TTrnFigure* const* Structs, TTrnTriangle* Hint = nullptr,
                       TTrnNode* LineFirst = nullptr, TTrnNode* LineSecond = nullptr);
    /// Makes edge i of Triangle (and of its neighbour there) a hard rib of
    /// the segment under insertion and toggles its elements in the rib.
    void MarkHardRib(TTrnTriangle& Triangle, int i);

private:
    /// An edge the segment crosses in walk order: the rib on it, its ends
    /// and the triangle before it with the edge's index there.
    struct TCrossedEdge {
        TTrnRib* Rib;
        TTrnNode* A;
        TTrnNode* B;
        TTrnTriangle* Triangle;
        int Index;
    };

    /// The triangle with a corner at P's position and that corner's index,
    /// looked for from T (may be nullptr); P becomes the corner node.
    void Locate(TTrnNode*& P, TTrnTriangle*& T, int& a);
    /// The node standing exactly at a model point, looked for from Hint,
    /// which becomes the triangle found there; nullptr when there is none.
    TTrnNode* NodeAt(const TModelPoint& Pos, TTrnTriangle*& Hint);
    /// Turns around corner a of T until the direction to O lies in the
    /// corner's wedge.
    void TurnTowards(const TTrnNode& O, TTrnTriangle*& T, int& a) const;
    /// Walks from corner a of T along P–O, filling the work lists; returns
    /// the first node on the line beyond P.
    TTrnNode* WalkCavity(TTrnNode& P, const TTrnNode& O, TTrnTriangle& T, int a, bool CutTriangles);
    /// The chain node between P and U nearest to the structural segment
    /// under insertion (FLine) and within the line precision of it, or
    /// nullptr.
    TTrnNode* NearNode(const TTrnNode& P, const TTrnNode& U) const;
    /// A segment record as AddSegment makes it, not yet queued; nullptr
    /// when there is none to make.
    TTrnSegment* NewSegment(TTrnFigure* const* Structs, int StructCount, TTrnNode* A, TTrnNode* B,
                            bool Smooth, bool CutTriangles, TTrnTriangle* Hint);
    /// The triangle T with the edge A–B opposite its corner k; false when
    /// A and B are not joined.
    bool FindEdge(TTrnNode& A, TTrnNode& B, TTrnTriangle*& T, int& k);
    /// Makes P–U an edge by flipping the edges that cross it, marks it as
    /// a hard rib and legalizes the edges the flips made.
    void FlipIn(TTrnNode& P, TTrnNode& U);
    /// Splits P–U and the crossed ribs at the crossings, queueing the parts.
    void CutCrossings(TTrnNode& P, TTrnNode& U);
    /// Queues a deferred part of the segment under insertion.
    void Defer(TTrnNode* A, TTrnNode* B);

    TTriangulation& FModel;
    TLocalHeap& FHeap;
    bool FNoDelaunay;
    TTrnSegmentQueue FQueue1;
    TTrnSegmentQueue FQueue2;

    // The segment under insertion.
    TTrnFigure* const* FStructs = nullptr;
    int FStructCount = 0;
    bool FSmooth = false;
    /// The ends of the structural segment the one under insertion is a
    /// piece of.
    const TTrnNode* FLine[2] = {nullptr, nullptr};

    // Work lists of one cavity.
    std::vector<std::array<TTrnNode*, 2>> FCrossPairs;
    std::vector<TCrossedEdge> FEdges;
    std::vector<TTrnNode*> FLeft;
    std::vector<TTrnNode*> FRight;
    /// FlipIn's edges still crossing the segment and the edges it made: kept
    /// between segments, so that a build of thousands of them takes their
    /// room once.
    std::deque<std::array<TTrnNode*, 2>> FCrossing;
    std::vector<std::array<TTrnNode*, 2>> FMade;
};

} // namespace ovl
