#pragma once
// The second stage of a ring region (see RingRegion.h): the edges joined
// into links between branch nodes, their half-edges sorted round each node,
// the faces on the half-edges' left and the connected parts of the map.

#include "records/GeometryArrays.h"
#include "shapes/overlay/ArrangementBoxTree.h"
#include "shapes/overlay/ArrangementCrossings.h"

#include <cstddef>
#include <memory_resource>

namespace ovl {

/// The faces of the plane map that the edges of an arrangement make.
/// Half-edge 2k runs link k forward, 2k + 1 backward; faces and parts are
/// numbered from 0 in the order they are found.
class TArrangementFaces {
public:
    /// A run of edges through nodes where only they meet.
    struct TLink {
        /// The range of its nodes in the link table, the first and last
        /// being branch nodes.
        int First, Count;
        /// The winding change from its right to its left, forward.
        int W;
        /// Whether it changes the parity of the even-odd rings.
        bool Odd;
        /// Twice the area it sweeps about the first node, forward.
        double Area;
    };

    /// No faces yet over the nodes at Points (which must outlive the
    /// object); the tables live on Memory.
    TArrangementFaces(const TArenaTable<TModelPoint>& Points, std::pmr::memory_resource* Memory);

    /// Links, half-edges, faces and parts of Edges (whose nodes are in
    /// Points); false when the faces do not form a plane map: a part whose
    /// nodes - edges + faces is not 2 or whose outer face does not run
    /// clockwise. Called once.
    bool Make(const TArenaTable<TArrangementCrossings::TEdge>& Edges);

    /// The position of node Node.
    const TModelPoint& PointOf(int Node) const { return FPoints[static_cast<std::size_t>(Node)]; }
    /// The number of half-edges, twice that of the links.
    int HalfCount() const { return static_cast<int>(FLinks.size() * 2); }
    /// The link half-edge H runs along.
    const TLink& LinkOf(int H) const { return FLinks[static_cast<std::size_t>(H / 2)]; }
    /// The node at place i (0 .. L.Count - 1) of a link.
    int LinkNode(const TLink& L, int i) const
    {
        return FLinkNodes[static_cast<std::size_t>(L.First + i)];
    }
    /// The node half-edge H leaves.
    int Origin(int H) const
    {
        const TLink& L = LinkOf(H);
        return LinkNode(L, H % 2 == 0 ? 0 : L.Count - 1);
    }
    /// The winding change from the right of half-edge H to its left.
    int WindOf(int H) const { return H % 2 == 0 ? LinkOf(H).W : -LinkOf(H).W; }
    /// The half-edge after H round the face on H's left.
    int Next(int H) const { return FNext[static_cast<std::size_t>(H)]; }
    /// The half-edge Step places counter-clockwise from H round its origin.
    int Around(int H, int Step) const
    {
        const auto I = static_cast<std::size_t>(H);
        const int Size = FGroupSize[I];
        const int Pos = FPos[I] - FGroupStart[I];
        return FOrder[static_cast<std::size_t>(FGroupStart[I] +
                                               ((Pos + Step) % Size + Size) % Size)];
    }
    /// The number of half-edges leaving the origin of H.
    int DegreeAt(int H) const { return FGroupSize[static_cast<std::size_t>(H)]; }
    /// The face on the left of half-edge H.
    int FaceOf(int H) const { return FFace[static_cast<std::size_t>(H)]; }
    /// The number of faces.
    int FaceCount() const { return static_cast<int>(FFaceFirst.size()); }
    /// A half-edge with face Face on its left.
    int FirstOf(int Face) const { return FFaceFirst[static_cast<std::size_t>(Face)]; }
    /// Twice the area of Face, positive counter-clockwise; the outer face of
    /// a part has the least.
    double AreaOf(int Face) const { return FFaceArea[static_cast<std::size_t>(Face)]; }
    /// The part a half-edge belongs to.
    int PartOfHalf(int H) const { return FFacePart[static_cast<std::size_t>(FaceOf(H))]; }
    /// The number of connected parts.
    int PartCount() const { return static_cast<int>(FOuterFace.size()); }
    /// The face round the outside of Part.
    int OuterFace(int Part) const { return FOuterFace[static_cast<std::size_t>(Part)]; }
    /// The leftmost (then lowest) node of Part.
    int Lowest(int Part) const { return FLowest[static_cast<std::size_t>(Part)]; }

private:
    void MakeLinks(const TArenaTable<TArrangementCrossings::TEdge>& Edges);
    int Second(int H) const;
    void SortRound();
    void TraceFaces();
    TArenaTable<int> FindParts();
    bool PartsArePlanar(TArenaTable<int>& Euler);

    const TArenaTable<TModelPoint>& FPoints;
    std::pmr::memory_resource* FMemory;
    /// The links' nodes, each link a range of FLinkNodes; the point areas
    /// are taken about.
    TArenaTable<int> FLinkNodes;
    TArenaTable<TLink> FLinks;
    TModelPoint FOrigin{0, 0};
    /// Half-edges sorted by origin and counter-clockwise round it: FOrder;
    /// per half-edge its place there, the start and size of its origin's
    /// run, and the next half-edge round the face on its left.
    TArenaTable<int> FOrder;
    TArenaTable<int> FPos;
    TArenaTable<int> FGroupStart;
    TArenaTable<int> FGroupSize;
    TArenaTable<int> FNext;
    /// Per half-edge the face on its left; per face its first half-edge and
    /// twice its area about a point.
    TArenaTable<int> FFace;
    TArenaTable<int> FFaceFirst;
    TArenaTable<double> FFaceArea;
    /// Per face its part (the faces joined across edges); per part its
    /// outer face and its leftmost node.
    TArenaTable<int> FFacePart;
    TArenaTable<int> FOuterFace;
    TArenaTable<int> FLowest;
};

} // namespace ovl
