/*
 * Walks the triangles around one node by stepping across the edges that meet there, and derives
 * node height errors from the neighbours found. A walk first turns clockwise to find where the fan
 * begins, then visits it counter-clockwise; the node, edge and triangle enumerations are callbacks
 * on that single walk. Calls that start from a node instead of a triangle corner first locate a
 * triangle by the node's position, so the mesh must already have triangles with consistent
 * neighbour links. The height errors share one neighbour list held by the triangulation.
 */
#include "triangulation/kernel/TrnNodeFans.h"

#include "base/Progress.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnMesh.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovl {

namespace {

// The first triangle of the fan of corner i of T0 (T0 itself for a closed
// fan); Closed tells which.
TTrnCorner FanFirst(TTrnTriangle* T0, int i, bool& Closed)
{
    const TTrnNode* N = T0->P[i];
    TTrnCorner c{T0, i};
    for (int Steps = 0;; ++Steps) {
        // Index + 1 names the edge from the node to corner Index + 2. Corners run clockwise, so
        // crossing that edge turns clockwise about the node.
        TTrnTriangle* u = c.Triangle->T[(c.Index + 1) % 3];
        if (!u) {
            Closed = false;
            return c;
        }
        // Coming back to T0 means the node is surrounded. Any triangle could then begin the fan,
        // and T0 is kept so that the visit starts where the caller pointed.
        if (u == T0) {
            Closed = true;
            return {T0, i};
        }
        if (Steps > MaxTrnFanSteps)
            RaiseTrnInternalError();
        c = {u, TrnCornerOf(*u, N)};
    }
}

// Visits the fan of corner i of T0 counter-clockwise from its first
// triangle: Visit(corner) for each; returns the closed state.
template <class TVisit> bool WalkFan(TTrnTriangle* T0, int i, TVisit&& Visit)
{
    bool Closed = false;
    const TTrnCorner First = FanFirst(T0, i, Closed);
    const TTrnNode* N = T0->P[i];
    TTrnCorner c = First;
    for (int Steps = 0;; ++Steps) {
        Visit(c);
        // Index + 2 names the other edge at the node, so this turns the opposite way from
        // FanFirst. The link is read after Visit returns, so a visitor that changes neighbour
        // links changes the rest of the walk.
        TTrnTriangle* u = c.Triangle->T[(c.Index + 2) % 3];
        // An open fan ends at the missing neighbour, a closed one on meeting its first triangle
        // again, which is not visited twice.
        if (!u || u == First.Triangle)
            return Closed;
        if (Steps > MaxTrnFanSteps)
            RaiseTrnInternalError();
        c = {u, TrnCornerOf(*u, N)};
    }
}

bool ValidCorner(const TTrnTriangle* Triangle, int Index)
{
    return Triangle && Index >= 0 && Index <= 2;
}

// Every edge at the node once, as the open fan's first outline edge and
// then the edge each triangle of the walk leaves by.
template <class TEdge> void WalkEdges(TTrnTriangle* T0, int i, TEdge&& Edge)
{
    // A closed fan of n triangles has n edges at the node and an open one n + 1. Each triangle
    // reports the edge it is left by, and the extra edge of an open fan is reported before the
    // first of these: two triangles in an open fan give three edges.
    bool First = true;
    WalkFan(T0, i, [&](const TTrnCorner& c) {
        TTrnTriangle* t = c.Triangle;
        if (First) {
            First = false;
            // A closed fan's first outline edge comes round again at its end.
            TTrnTriangle* Back = t->T[(c.Index + 1) % 3];
            if (!Back)
                Edge(t->P[(c.Index + 2) % 3], t, (c.Index + 1) % 3);
        }
        Edge(t->P[(c.Index + 1) % 3], t, (c.Index + 2) % 3);
    });
}

// The triangle and corner of Node; false when it is not found.
bool LocateNode(TTrnMesh& Model, TTrnNode* Node, TTrnCorner& Found)
{
    if (!Node)
        return false;
    // The search goes by position, and the corner check after it confirms that the triangle really
    // has this node. Found is written only on success, so callers must test the answer before
    // using it.
    TTrnTriangle* t = Model.FindTriangleInt(Node->FX, Node->FY);
    if (!t)
        return false;
    const int k = t->NodeIndex(Node);
    if (k < 0)
        return false;
    Found = {t, k};
    return true;
}

} // namespace

int TrnCornerOf(const TTrnTriangle& Triangle, const TTrnNode* Node)
{
    const int k = Triangle.NodeIndex(Node);
    if (k < 0)
        RaiseTrnInternalError();
    return k;
}

bool EnumerateNodesForNodeInTriangle(TTrnTriangle* Triangle, int NodeIndexInTriangle,
                                     TEnumerateNodesProc EnumerateNodesProc, void* Data)
{
    if (!ValidCorner(Triangle, NodeIndexInTriangle) || !EnumerateNodesProc)
        return false;
    WalkEdges(Triangle, NodeIndexInTriangle,
              [&](TTrnNode* Other, TTrnTriangle*, int) { EnumerateNodesProc(Other, Data); });
    return true;
}

bool EnumerateTrianglesForNodeInTriangle(TTrnTriangle* Triangle, int NodeIndexInTriangle,
                                         TEnumerateTrianglesProc EnumerateTrianglesProc, void* Data,
                                         bool* IsInternalNode)
{
    if (IsInternalNode)
        *IsInternalNode = false;
    if (!ValidCorner(Triangle, NodeIndexInTriangle) || !EnumerateTrianglesProc)
        return false;
    const bool Closed = WalkFan(Triangle, NodeIndexInTriangle, [&](const TTrnCorner& c) {
        EnumerateTrianglesProc(c.Triangle, c.Index, Data);
    });
    // Written once the walk is over; a callback that looks at the flag during the enumeration
    // still sees false.
    if (IsInternalNode)
        *IsInternalNode = Closed;
    return true;
}

bool EnumerateNodesForNode(TTrnMesh& Model, TTrnNode* Node, TEnumerateNodesProc EnumerateNodesProc,
                           void* Data)
{
    TTrnCorner c;
    return LocateNode(Model, Node, c) &&
           EnumerateNodesForNodeInTriangle(c.Triangle, c.Index, EnumerateNodesProc, Data);
}

bool EnumerateTrianglesForNode(TTrnMesh& Model, TTrnNode* Node,
                               TEnumerateTrianglesProc EnumerateTrianglesProc, void* Data,
                               bool* IsInternalNode)
{
    // Cleared here as well because a node that is not located never reaches the call below, which
    // would otherwise clear it.
    if (IsInternalNode)
        *IsInternalNode = false;
    TTrnCorner c;
    return LocateNode(Model, Node, c) &&
           EnumerateTrianglesForNodeInTriangle(c.Triangle, c.Index, EnumerateTrianglesProc, Data,
                                               IsInternalNode);
}

bool EnumerateAllRibsForNode(TTrnMesh& Model, TTrnNode* Node,
                             TEnumerateAllRibsProc EnumerateAllRibsProc, void* Data)
{
    TTrnCorner c;
    if (!LocateNode(Model, Node, c) || !EnumerateAllRibsProc)
        return false;
    WalkEdges(c.Triangle, c.Index, [&](TTrnNode* Other, TTrnTriangle* t, int Edge) {
        EnumerateAllRibsProc(Node, Other, t, Edge, Data);
    });
    return true;
}

bool EnumerateRibsForNode(TTrnMesh& Model, TTrnNode* Node, TEnumerateRibsProc EnumerateRibsProc,
                          void* Data)
{
    TTrnCorner c;
    if (!LocateNode(Model, Node, c) || !EnumerateRibsProc)
        return false;
    // A false answer can mean that the node was not located, that there is no procedure, or that
    // none of its edges carries a hard rib.
    bool Reported = false;
    WalkEdges(c.Triangle, c.Index, [&](TTrnNode*, TTrnTriangle* t, int Edge) {
        if (TTrnRib* R = t->R[Edge]) {
            EnumerateRibsProc(R, Data);
            Reported = true;
        }
    });
    return Reported;
}

// A positive error means the neighbours lie higher on average than the node. With neighbours of
// height 10 at distance 1 and 40 at distance 2, the mean is (10 + 20) / (1 + 0.5) = 20, so a node
// of height 14 gets 6.
void CalculateNodeInTriangleZError(TTriangulation& Trn, TTrnTriangle* Triangle,
                                   int NodeIndexInTriangle)
{
    if (!ValidCorner(Triangle, NodeIndexInTriangle))
        return;
    TTrnNode& N = *Triangle->P[NodeIndexInTriangle];
    // The list belongs to Trn and is reused from node to node, so two calculations on the same
    // triangulation must not overlap.
    Trn.ZErrorEnumNodes().clear();
    EnumerateNodesForNodeInTriangle(
        Triangle, NodeIndexInTriangle,
        [](TTrnNode* Node, void* Data) {
            // The void pointer carries no type, so this cast must match the container that
            // ZErrorEnumNodes returns.
            static_cast<std::vector<TTrnNode*>*>(Data)->push_back(Node);
        },
        &Trn.ZErrorEnumNodes());
    double Weighted = 0;
    double Weights = 0;
    for (const TTrnNode* k : Trn.ZErrorEnumNodes()) {
        const double d = std::sqrt(static_cast<double>(SquaredNodeDistance(N, *k)));
        // Neighbours never coincide in a sound model; one that does would
        // make the mean undefined, so it does not count.
        if (d > 0) {
            Weighted += k->FZ / d;
            Weights += 1 / d;
        }
    }
    // No neighbour counted, either because there is none or because all coincide with the node;
    // dividing would give 0 / 0.
    if (Weights == 0) {
        N.FZError = 0;
        return;
    }
    // The default rounding mode rounds half to even.
    const double Error = std::nearbyint(Weighted / Weights - N.FZ);
    constexpr double Lo = std::numeric_limits<std::int32_t>::min();
    constexpr double Hi = std::numeric_limits<std::int32_t>::max();
    // The difference of two 32-bit heights can need 33 bits, and converting an out-of-range double
    // to an integer is undefined, so the clamp must come before the cast.
    N.FZError = static_cast<std::int32_t>(std::clamp(Error, Lo, Hi));
}

void CalculateNodeZError(TTriangulation& Trn, TTrnNode* Node)
{
    TTrnCorner c;
    // A node that is not located keeps the FZError it had.
    if (LocateNode(Trn, Node, c))
        CalculateNodeInTriangleZError(Trn, c.Triangle, c.Index);
}

void CalculateAllZErrors(TTriangulation& Trn, const std::string& ProgressMessage)
{
    TTrnNodeSet& Nodes = Trn.GetNodes();
    const int Count = Nodes.Count();
    const TScopedProgress Progress(Count, ProgressMessage, DefaultProgressSteps,
                                   !ProgressMessage.empty());
    // Each error reads the heights of the neighbours and not their errors, so the order of the
    // nodes does not affect the results.
    for (int i = 0; i < Count; ++i) {
        CalculateNodeZError(Trn, Nodes.NodeAt(i));
        Progress.SetPosition(i);
    }
}

} // namespace ovl
