#pragma once
// The neighbourhood of one node of a built model: its neighbour nodes, its
// triangles and its edges, found by walking the node's fan of triangles
// through their neighbour links, and the height error of a node against the
// inverse-distance mean of its neighbours.

#include <string>

namespace ovl {

class TTriangulation;
class TTrnMesh;
class TTrnNode;
class TTrnRib;
class TTrnTriangle;

/// The most steps a walk round one node's fan takes: a fan has at most as
/// many triangles as the model, so a longer walk circles without meeting its
/// start, which only a corrupt model makes.
inline constexpr int MaxTrnFanSteps = 1 << 24;

/// The corner of Node in Triangle, reached by a step of a fan walk; raises
/// ETrnInternalError when Triangle does not hold Node.
int TrnCornerOf(const TTrnTriangle& Triangle, const TTrnNode* Node);

/// Hears one neighbour node; Data is the caller's.
using TEnumerateNodesProc = void (*)(TTrnNode* Node, void* Data);
/// Hears one triangle of the fan with the node's corner index (0..2) in it.
using TEnumerateTrianglesProc = void (*)(TTrnTriangle* Triangle, int NodeIndexInTriangle,
                                         void* Data);
/// Hears one edge CenterNode–NeigbourNode with a triangle on it and the
/// edge's index (0..2, the corner opposite) in that triangle.
using TEnumerateAllRibsProc = void (*)(TTrnNode* CenterNode, TTrnNode* NeigbourNode,
                                       TTrnTriangle* Triangle, int RibIndexInTriangle, void* Data);
/// Hears one hard rib.
using TEnumerateRibsProc = void (*)(TTrnRib* Rib, void* Data);

/// Reports every neighbour node of corner NodeIndexInTriangle of Triangle
/// once, counter-clockwise; an open fan starts at the neighbour on its
/// clockwise-most outline edge. False, reporting nothing, for nullptr, an
/// index above 2 or no procedure. ETrnInternalError when a neighbour link
/// of the fan does not hold the node.
bool EnumerateNodesForNodeInTriangle(TTrnTriangle* Triangle, int NodeIndexInTriangle,
                                     TEnumerateNodesProc EnumerateNodesProc, void* Data);
/// Reports the fan's triangles counter-clockwise with the node's corner in
/// each; IsInternalNode (may be nullptr) gets whether the fan is closed
/// (false whenever the answer is false). False, reporting nothing, for
/// nullptr, an index above 2 or no procedure.
bool EnumerateTrianglesForNodeInTriangle(TTrnTriangle* Triangle, int NodeIndexInTriangle,
                                         TEnumerateTrianglesProc EnumerateTrianglesProc, void* Data,
                                         bool* IsInternalNode);
/// The *InTriangle enumerations after locating Node: false for nullptr, a
/// node outside every triangle or one that the triangle at its position
/// does not have as a corner (a duplicate node, for example).
bool EnumerateNodesForNode(TTrnMesh& Model, TTrnNode* Node, TEnumerateNodesProc EnumerateNodesProc,
                           void* Data);
bool EnumerateTrianglesForNode(TTrnMesh& Model, TTrnNode* Node,
                               TEnumerateTrianglesProc EnumerateTrianglesProc, void* Data,
                               bool* IsInternalNode);
/// EnumerateAllRibsForNode reports every edge at the node once,
/// counter-clockwise, with one triangle on it.
bool EnumerateAllRibsForNode(TTrnMesh& Model, TTrnNode* Node,
                             TEnumerateAllRibsProc EnumerateAllRibsProc, void* Data);
/// Reports the hard ribs among the node's edges; true when it reported one.
bool EnumerateRibsForNode(TTrnMesh& Model, TTrnNode* Node, TEnumerateRibsProc EnumerateRibsProc,
                          void* Data);

/// Sets the FZError (grid Z units) of corner NodeIndexInTriangle of
/// Triangle: the inverse-distance-weighted mean height of its neighbours
/// minus its own, rounded half to even; 0 without neighbours. The
/// neighbours stay in Trn.ZErrorEnumNodes().
void CalculateNodeInTriangleZError(TTriangulation& Trn, TTrnTriangle* Triangle,
                                   int NodeIndexInTriangle);
/// CalculateNodeInTriangleZError after locating Node; nothing when it is
/// not found.
void CalculateNodeZError(TTriangulation& Trn, TTrnNode* Node);
/// The Z error of every node in set order; a non-empty ProgressMessage
/// shows progress over the nodes under that caption.
void CalculateAllZErrors(TTriangulation& Trn, const std::string& ProgressMessage);

} // namespace ovl
