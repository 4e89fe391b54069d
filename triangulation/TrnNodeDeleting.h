#pragma once
// Removing a node from a built model: its fan of triangles is marked deleted
// and the hole it leaves is filled by ear clipping, then made Delaunay again
// inside its outline. Several deletions may share one bracket of work lists.

#include "triangulation/TrnModel.h"

#include <vector>

namespace ovl {

class TTriangulation;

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

/// Opens a (nested) bracket of node deletion; the first level makes the
/// work lists.
void BeginNodeDeleting(TTriangulation& Trn);
/// Closes a bracket: leaving an inner level empties the lists, leaving the
/// outermost frees them; nothing outside every bracket.
void EndNodeDeleting(TTriangulation& Trn);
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

} // namespace ovl
