#pragma once
// The first stage of a ring region (see RingRegion.h): the rings' points on
// a grid, their segments split where they cross or touch, and the pieces
// merged into edges that carry their winding change and parity.

#include "records/GeometryArrays.h"
#include "shapes/overlay/ArrangementBoxTree.h"

#include <cstddef>
#include <memory_resource>

namespace ovl {

/// The crossings of a set of rings and the edges between them. The nodes
/// of the edges are numbered in Points(); nodes closer than the precision
/// are joined, the older standing for both.
class TArrangementCrossings {
public:
    /// An edge between two nodes, U < V, with what it changes.
    struct TEdge {
        int U, V;
        /// The change of winding number from the right of U -> V to its left.
        int W;
        /// Whether it changes the parity of the even-odd rings.
        bool Odd;
    };

    /// No rings yet, for about RingPoints ring points; Precision as for
    /// TraceRingRegion (model units, > 0). The tables live on Memory, which
    /// must outlive the object.
    TArrangementCrossings(double Precision, std::size_t RingPoints,
                          std::pmr::memory_resource* Memory);

    /// Appends the rings' points, rounded, and their segments; Winding
    /// rings count by winding number, the others by parity. false for a
    /// point beyond the grid. Nodes that coincide are joined while noding.
    bool AddRings(const TModelPointDynMatrix& Rings, bool Winding);

    /// Splits the segments where they meet and merges the pieces into edges.
    /// Called once, after the rings are added.
    void Node();

    /// The nodes' positions, rounded to the grid: the ring points, then the
    /// crossings.
    const TArenaTable<TModelPoint>& Points() const { return FPoints; }
    /// The edges that change something, once Node has run; none repeats a
    /// pair of nodes.
    const TArenaTable<TEdge>& Edges() const { return FEdges; }

private:
    struct TSegment {
        int A, B, Ring;
    };
    struct TChain {
        int First, Last;
    };
    /// The segments First .. Last of one monotone chain and their box.
    struct TRange {
        int First, Last;
        TBox Box;
    };
    struct TSplit {
        int Segment;
        double T;
        int Node;
    };

    /// Below this many segments a side, ranges are searched pair by pair.
    static constexpr int LeafSegments = 8;

    bool Rounded(const TModelPoint& P, TModelPoint& Q) const;
    bool Close(const TModelPoint& P, const TModelPoint& Q) const;
    int NewNode(const TModelPoint& P);
    int Alias(int Node);
    void Join(int A, int B);
    bool Near(int A, int B) const { return Close(PointOf(A), PointOf(B)); }
    const TModelPoint& PointOf(int Node) const { return FPoints[static_cast<std::size_t>(Node)]; }
    const TSegment& Segment(int S) const { return FSegments[static_cast<std::size_t>(S)]; }
    TBox RangeBox(int First, int Last) const;
    TBox SegmentBox(int S) const;
    void MakeChains();
    TRange RangeOf(int First, int Last) const { return {First, Last, RangeBox(First, Last)}; }
    bool Meet(const TRange& R0, const TRange& R1) const;
    template <class TBox0, class TBox1>
    void PairsOfLeaves(const TRange& R0, const TRange& R1, const TBox0& Box0, const TBox1& Box1);
    void Overlap(const TRange& R0, const TRange& R1);
    bool OnSegment(const TModelPoint& Q, const TModelPoint& A, const TModelPoint& B) const;
    void AddSplit(int S, int Node);
    bool FarApart(double SideC, double SideD, double Length2) const;
    void Intersect(int S, int T);
    template <class TVisit> void ForEachPiece(TVisit&& Visit);
    void MakeEdges();

    std::pmr::memory_resource* FMemory;
    double FPrecision;
    double FGrid;
    /// Node positions; FAlias joins nodes that coincide (see Alias).
    TArenaTable<TModelPoint> FPoints;
    TArenaTable<int> FAlias;
    TArenaTable<TSegment> FSegments;
    /// Per ring: whether it counts by winding (else by parity), and the end
    /// of its segments.
    TArenaTable<bool> FRingWinding;
    TArenaTable<int> FRingEnds;
    TArenaTable<TChain> FChains;
    TArenaTable<TBox> FSegmentBoxes;
    TArenaTable<TSplit> FSplits;
    TArenaTable<TEdge> FEdges;
};

} // namespace ovl
