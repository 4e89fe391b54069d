#pragma once
// The Delaunay insertion of a new build on plain records: positions and
// heights by node number, triangles as corner and neighbour numbers. A model
// figure is a hundred bytes with a header and a vtable, spread over the
// memory; the build's walks and flips read only positions and links, which
// here lie packed together. The insertion is TTrnMesh::InsertNode's, step for
// step: the same walk, cache and hints, the same triangles in the same order
// and the same flips, so that the figures made from the records afterwards
// are the model the figure-based insertion would have made.

#include "platform/rtl/LargeAllocator.h"
#include "triangulation/kernel/TrnBuildArena.h"
#include "triangulation/kernel/TrnCellLocator.h"
#include "triangulation/kernel/TrnGridMapping.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace ovl {

/// A triangle of the plain mesh: corners clockwise and the neighbours across
/// the edges opposite them (-1 on the hull), as in the model's triangles.
struct TTrnPlainTriangle {
    std::array<std::int32_t, 3> P;
    std::array<std::int32_t, 3> T;
};

/// What an insertion did with a node.
enum TTrnPlainOutcome : std::uint8_t {
    /// The node is a corner of the mesh now.
    tpoInserted,
    /// The node coincides with another node, which stays.
    tpoCoincident,
    /// The walk could not place the node (outside the grid).
    tpoNotPlaced,
};

/// The outcome of an insertion and, for tpoCoincident, the node that stays.
struct TTrnPlainInsertion {
    TTrnPlainOutcome Outcome = tpoNotPlaced;
    std::int32_t Coincident = -1;
};

/// The insertion of a build on plain records. Nodes are numbered in the
/// order AddNode takes them; triangles in the order the insertion makes
/// them, which is the order of the model's triangles to be.
class TTrnPlainMesh {
public:
    /// An insertion over the grid extent and format of Grid (kept by
    /// reference), whose near-node searches go on from VisitStamp. The
    /// triangles are written to Records, one after another; a mesh of n
    /// nodes makes fewer than 2n triangles.
    TTrnPlainMesh(const TTrnGridMapping& Grid, std::int32_t VisitStamp,
                  std::span<TTrnPlainTriangle> Records);

    /// Takes the tables of Count nodes from Arena, which keeps them until
    /// ReleaseNodes at least. AddNode appends at most Count nodes.
    void ReserveNodes(std::size_t Count, TTrnBuildArena& Arena);
    /// Appends a node at the grid position (X, Y) with the grid height Z.
    void AddNode(std::int32_t X, std::int32_t Y, std::int32_t Z)
    {
        FNodes[FNodeCount] = {X, Y};
        FHeights[FNodeCount++] = Z;
    }
    /// Number of nodes.
    int NodeCount() const { return static_cast<int>(FNodeCount); }
    /// Grid position and height of node Index.
    std::int32_t NodeX(int Index) const { return FNodes[std::size_t(Index)].X; }
    std::int32_t NodeY(int Index) const { return FNodes[std::size_t(Index)].Y; }
    std::int32_t NodeZ(int Index) const { return FHeights[std::size_t(Index)]; }

    /// Forgets the nodes' positions and heights once the insertion is done
    /// (their arena may let them go).
    void ReleaseNodes()
    {
        FNodes = {};
        FHeights = {};
        FNodeCount = 0;
    }
    /// Renumbers the corners of every triangle: node m becomes Numbers[m].
    void RenumberNodes(std::span<const std::int32_t> Numbers);

    /// The first triangle of the nodes A, B, C (clockwise); starts the cache
    /// as TTrnMesh::StartCache does.
    void Start(int A, int B, int C);
    /// Inserts node Index as TTrnMesh::InsertNode does (without
    /// AllowDuplicates' chain or the tag, which are the caller's). With
    /// InterpolateZ an inserted node takes its height from the surface.
    /// Raises ETrnInternalError on inconsistent topology.
    TTrnPlainInsertion Insert(int Index, bool NoDelaunay, bool InterpolateZ,
                              std::int32_t Precision);

    /// Number of triangles.
    int TriangleCount() const { return FTriangleCount; }
    /// Triangle Index (0 .. TriangleCount - 1) while its record is kept.
    const TTrnPlainTriangle& TriangleAt(int Index) const { return Triangle(Index); }
    /// The visit stamp triangle Index carries (0 when no search visited it).
    std::int32_t TriangleStamp(int Index) const
    {
        return FStamps.empty() ? 0 : FStamps[std::size_t(Index)];
    }
    /// Lets the visit stamps go.
    void ReleaseStamps() { FStamps = TLargeBuffer<std::int32_t>(); }

    /// The state the insertion leaves for the model (TTrnMesh's): the cache
    /// side and its cells (triangle numbers), the triangle located last (-1
    /// for none) and the last visit stamp.
    int CacheSize() const { return FCacheSize; }
    const std::vector<std::int32_t>& CacheCells() const { return FCache; }
    /// Lets the cache go (CacheSize stays).
    void ReleaseCache() { FCache = std::vector<std::int32_t>(); }
    std::int32_t LastInsertion() const { return FLastInsertion; }
    std::int32_t VisitStamp() const { return FVisitStamp; }

private:
    struct TPosition {
        std::int32_t X;
        std::int32_t Y;
    };
    /// An edge LegalizeEdge is still to test: edge Edge of Triangle.
    struct TPendingEdge {
        std::int32_t Triangle;
        int Edge;
    };
    struct TFloodFrame {
        std::int32_t Triangle;
        int Next;
    };
    struct THullHint {
        std::int32_t Node;
        std::int32_t Triangle;
    };
    TTrnPlainTriangle& Triangle(std::int32_t Index) const { return FRecords[std::size_t(Index)]; }
    const TPosition& Position(std::int32_t Node) const { return FNodes[std::size_t(Node)]; }
    int Orient(std::int32_t A, std::int32_t B, std::int32_t C) const;
    /// A new triangle, every link -1.
    std::int32_t NewTriangle();
    void RefreshCache(int Cell, std::int32_t Found);
    /// Where a walk ended: the triangle and the side of the point on each
    /// of its edges (Side[i]: that of the edge opposite corner i, as Orient
    /// answers it for the corners clockwise; -1 strictly inside).
    struct TLocation {
        std::int32_t Triangle;
        std::array<int, 3> Side;
    };
    /// The triangle that holds (X, Y) or the hull triangle the walk left
    /// at; -1 outside the grid of a floating format.
    TLocation Locate(std::int32_t X, std::int32_t Y);
    void ReplaceNeighbour(std::int32_t Outer, std::int32_t Old, std::int32_t New);
    void InsertInside(std::int32_t Node, std::int32_t Located, bool NoDelaunay);
    void InsertOnEdge(std::int32_t Node, std::int32_t Located, int k, bool NoDelaunay);
    void InsertOutside(std::int32_t Node, std::int32_t Located, bool NoDelaunay);
    THullHint& HullHint(std::int32_t Node, int Side);
    std::int32_t HullTriangleAt(std::int32_t Pivot, int Side, std::int32_t From);
    std::int32_t FindNearNode(std::int32_t Start, std::int32_t X, std::int32_t Y,
                              std::int32_t Precision);
    std::int32_t NextVisitStamp();
    void InterpolateZ(std::int32_t Node, std::int32_t Located);
    /// Whether edge K1 of T1 is not locally Delaunay; false on the hull.
    /// K2 gets the edge's index in the neighbour across it.
    bool IsIllegalEdge(std::int32_t T1, int K1, int& K2) const;
    void FlipQuad(std::int32_t T1, int K1, std::int32_t T2, int K2);
    /// Flips edge K1 of T1 when illegal: true when it did.
    bool FlipStep(std::int32_t T1, int K1);
    /// Flips edge K1 of T1 when illegal and then, depth first, the edges of
    /// each flipped pair. ApexInserted: T1's corner K1 is a node just put
    /// into a face or onto an edge of a Delaunay mesh, so the edges at that
    /// node are left untested (see the definition).
    void LegalizeEdge(std::int32_t T1, int K1, bool ApexInserted);

    const TTrnGridMapping& FGrid;
    std::span<TPosition> FNodes;
    std::span<std::int32_t> FHeights;
    std::size_t FNodeCount = 0;
    std::span<TTrnPlainTriangle> FRecords;
    int FTriangleCount = 0;
    /// Visit stamps by triangle; empty until a near-node search runs.
    TLargeBuffer<std::int32_t> FStamps;
    std::int32_t FVisitStamp;
    int FCacheSize = 0;
    std::vector<std::int32_t> FCache;
    /// The cell of a point for FCacheSize over the grid's extent, which
    /// stays as it is while the mesh lives.
    TTrnCellLocator FCells;
    std::int32_t FLastInsertion = -1;
    std::vector<THullHint> FHullHints;
    std::vector<TPendingEdge> FLegalizeStack;
    std::vector<TFloodFrame> FFloodStack;
    std::vector<std::pair<std::int32_t, std::int32_t>> FOutsidePairs;
};

} // namespace ovl
