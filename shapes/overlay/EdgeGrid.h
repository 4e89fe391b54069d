#pragma once
// The edges of a figure's rings filed in a grid of square cells, for the
// distance of a point from the figure's boundary: the search goes out from
// the point's cell ring by ring and ends where no further cell can hold a
// nearer edge.

#include "records/GeometryArrays.h"

#include <cstddef>
#include <vector>

namespace ovl {

/// The edges of rings (each closing on its first point), immutable once built.
class TEdgeGrid {
public:
    /// Files the edges of Parts (finite coordinates; parts of one point
    /// have none).
    explicit TEdgeGrid(const TModelPointDynMatrix& Parts);

    /// The distance of P from the nearest edge (model units); +inf when
    /// there is no edge.
    double DistanceTo(const TModelPoint& P) const;

private:
    struct TEdge {
        TModelPoint A, B;
    };
    /// The smallest squared distance from P to an edge filed in cell
    /// (Column, Row), or Best when none is nearer.
    double CellDistance(const TModelPoint& P, int Column, int Row, double Best) const;

    TModelRect FBounds{};
    double FCell = 1;
    int FColumns = 0;
    int FRows = 0;
    /// Cell c (row-major) holds FEdges[FStarts[c] .. FStarts[c + 1]).
    std::vector<std::size_t> FStarts;
    std::vector<TEdge> FEdges;
};

} // namespace ovl
