#pragma once
// Removing nodes from a built model. A fragment deletion marks the node's fan
// deleted and fills the hole by ear clipping, then makes it Delaunay again
// inside its outline; several may share one bracket of work lists. A core
// deletion flips the node's edges away until three triangles become one (or
// takes a boundary node out with its triangles, opening the outline); the
// deletion of triangles by a condition builds on it.

#include "triangulation/kernel/TrnModel.h"

#include <vector>

namespace ovl {

class TTriangulation;

/// Tells whether Triangle is to be deleted; Data is the caller's.
using TTriangleDeleteCondition = bool (*)(TTrnTriangle* Triangle, void* Data);

/// Messages of the deletion of triangles.
inline constexpr const char* STrnNoDeleteCondition = "Условие для удаления треугольнов не задано";
inline constexpr const char* STrnDeletingHiddenTriangles = "Удаление невидимых треугольников...";

/// Hears one new triangle of a deleted node's fragment; Data is the caller's.
using TGetFragmentCallback = void (*)(TTrnTriangle* Triangle, void* Data);

/// The work lists of node deletion, kept between the outermost
/// BeginNodeDeleting and its EndNodeDeleting. No list owns its items.
struct TTrnDeletingLists {
    /// The fan triangles and the node's corner in each.
    std::vector<TTrnTriangle*> Fan;
    std::vector<int> FanCorners;
    /// The new triangles of the last deletion (the fragment).
    std::vector<TTrnTriangle*> Fragment;
    /// The hole's outline, counter-clockwise around the removed node.
    std::vector<TTrnNode*> Outline;
    /// Across outline edge k (Outline[k] to the next node): the triangle
    /// outside (nullptr on the model's outline), the index under which it
    /// saw the removed triangle (-1 without one) and the rib on the edge.
    std::vector<TTrnTriangle*> OuterNeighbours;
    std::vector<int> OuterIndices;
    std::vector<TTrnRib*> OuterRibs;
    /// New triangles under construction.
    std::vector<TTrnTriangle*> NewTriangles;
    /// The node pairs whose edges the Delaunay repair made.
    std::vector<TTrnNodePair> FlippedPairs;

    /// Empties every list.
    void Clear();
};

/// Removes corner NodeIndexInTriangle (0..2) of Triangle from the model: its
/// fan is marked deleted (left in the triangle set for the caller to free,
/// the node stays in the node set) and the hole is filled with new
/// triangles of the fan's look (kind, no-isolines bit, and the fan's colour
/// when all of it has one), made locally Delaunay without flipping the
/// hole's outline. GetFragmentCallback (may be nullptr) hears each new
/// triangle. Nothing for nullptr or an index above 2. A hole that cannot be
/// clipped raises ETrnInternalError before anything changes; so does a fan
/// whose links do not hold the node. Drops the cached hashes and profiles.
void DeleteNodeFragment(TTriangulation& Trn, TTrnTriangle* Triangle, int NodeIndexInTriangle,
                        TGetFragmentCallback GetFragmentCallback, void* Data);

/// Removes corner NodeIndex (0..2) of Triangle: flips the edges at the node
/// away (deleting hard ribs on flipped edges) until an inner node keeps
/// three triangles, which become one, or takes a boundary node out with
/// its triangles when each has a neighbour beyond its outer edge. The ribs
/// at the node go too. MarkOnly marks the triangles, ribs and the node for
/// deletion (the node's tag 0) instead of freeing them. WorkList (may be
/// nullptr) is the ring's storage. False when the node is not removed; the
/// flips made stay, leaving a sound model. Not undoable; the search cache
/// restarts, and the cached hashes and profiles are dropped.
bool DeleteNodeCore(TTriangulation& Trn, TTrnTriangle* Triangle, int NodeIndex, bool MarkOnly,
                    std::vector<TTrnTriangle*>* WorkList);
/// DeleteNodeCore of the node after locating it; false for nullptr or a node
/// that the triangle at its position does not have as a corner.
bool DeleteNode(TTriangulation& Trn, TTrnNode* Node);
/// DeleteNodeCore of corner NodeIndexInTriangle of Triangle.
bool DeleteNodeInTriangle(TTriangulation& Trn, TTrnTriangle* Triangle, int NodeIndexInTriangle);
/// Removes every node that only triangles meeting the condition use, each
/// tried once, and frees what that marks. A triangle whose corners are all
/// shared with kept triangles stays. Exception STrnNoDeleteCondition for a
/// nullptr condition.
void DeleteTriangles(TTriangulation& Trn, TTriangleDeleteCondition TriangleDeleteCondition,
                     void* ConditionData);
/// The triangle is of kind trkExternal or hidden.
bool IsExternalOrHiddenTriangle(TTrnTriangle* Triangle, void* Data);
/// DeleteTriangles with IsExternalOrHiddenTriangle.
void DeleteExternalTriangles(TTriangulation& Trn);

} // namespace ovl
