#pragma once
// The last stage of the geometric net (see GeometricNet.h): the closed
// contours traced out of the ribs used an odd number of times, each from
// its leftmost node and keeping to the region it bounds, and split into
// simple loops where a contour passes a node twice.

#include "records/GeometryArrays.h"
#include "records/PointRecords.h"

#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace ovl {

class TGeomNetNode;
class TGeomNetRib;
template <class T> struct TNetPartFree;

/// The contours of one trace of a net and the lists they are made in,
/// kept from one trace to the next. The trace takes the ribs it walks off
/// the nodes' lists.
class TNetContourTrace {
public:
    /// The nodes of a net, as it owns them.
    using TNodeList = std::vector<std::unique_ptr<TGeomNetNode, TNetPartFree<TGeomNetNode>>>;
    /// The ribs of a net, as it owns them.
    using TRibList = std::vector<std::unique_ptr<TGeomNetRib, TNetPartFree<TGeomNetRib>>>;

    /// Takes the ribs of even use by polygon NormalizePolygonIndex (by all
    /// polygons together when it is negative) off the lists of their end
    /// nodes. Ribs are numbered by their place in Ribs.
    void DropEvenRibs(const TRibList& Ribs, int NormalizePolygonIndex);
    /// Walks the ribs left at Nodes (ordered by X, then Y) into closed
    /// contours; with NormalizePolygonIndex >= 0, the counts of that
    /// polygon's ribs that run along a contour as it is returned become
    /// -c - 2.
    void Walk(const TNodeList& Nodes, int NormalizePolygonIndex);
    /// Appends the contours to Points as simple loops, with the nodes'
    /// measures and heights to Ms and Zs when given (may be nullptr).
    /// NodeCount is the number of the net's nodes.
    void EmitLoops(std::size_t NodeCount, TModelPointDynMatrix& Points, TDoubleDynMatrix* Ms,
                   TDoubleDynMatrix* Zs);
    /// The area of the contours of the last walk, outer ones clockwise
    /// positive and holes negative.
    double Area();

private:
    static TGeomNetNode* OtherEnd(const TGeomNetRib* Rib, const TGeomNetNode* Node);
    static TGeomNetRib* SteepestRib(TGeomNetNode* Start);
    bool InsideTraced(const TModelPoint& Mid) const;
    void WalkContour(TGeomNetNode* Start, TGeomNetRib* Rib, bool Hole, int NormalizePolygonIndex);
    static TGeomNetRib* LeavingRib(const TGeomNetNode* Current, TGeomNetNode* Next, bool Hole);
    /// Appends to Loops the simple loops Contour (a closed walk of nodes) is
    /// made of, splitting it where it passes a node again, with the start
    /// and count of each in Spans; loops of fewer than three nodes go.
    /// Place, indexed by the nodes' FIndex, is -1 throughout on entry and exit;
    /// Open is scratch.
    static void SplitAtRepeatedNodes(std::span<TGeomNetNode* const> Contour,
                                     std::vector<int>& Place, std::vector<TGeomNetNode*>& Loops,
                                     std::vector<std::pair<std::size_t, std::size_t>>& Spans,
                                     std::vector<TGeomNetNode*>& Open);

    /// Whether each rib (by its place in the list) is of even use in the
    /// trace under way.
    std::vector<char> FEvenUse;
    /// The nodes that ribs of even use end at.
    std::vector<TGeomNetNode*> FDropAt;
    /// The contours' nodes one after another, the start and count of each
    /// with its bounds, the simple loops they are made of with theirs, each
    /// node's place on the open run, the run.
    std::vector<TGeomNetNode*> FChain;
    std::vector<std::pair<std::size_t, std::size_t>> FContours;
    std::vector<TModelRect> FBounds;
    std::vector<TGeomNetNode*> FLoops;
    std::vector<std::pair<std::size_t, std::size_t>> FSpans;
    std::vector<int> FPlace;
    std::vector<TGeomNetNode*> FOpen;
    /// The points of one contour at a time, for Area.
    TModelPointDynArray FRing;
};

} // namespace ovl
