#pragma once
// An index of the edges of rings by horizontal bands, so that the even-odd
// point test looks only at the edges that can cross the point's ray.

#include "records/GeometryArrays.h"

#include <optional>
#include <vector>

namespace ovl {

/// The edges of the rings of a matrix (parts of fewer than 3 points are no
/// rings), each filed under every band its height range meets. The test
/// gives exactly the answers of PointInPolygonMatrix. Immutable once built.
class RingBandIndex {
public:
    /// Indexes the rings of Parts; false from Usable when a coordinate is not
    /// finite (such rings are left to the plain test).
    explicit RingBandIndex(const TModelPointDynMatrix& Parts);

    /// Whether the index was built.
    bool Usable() const { return FUsable; }
    /// Even-odd test of P against the indexed rings.
    bool Contains(const TModelPoint& P) const;
    /// Even-odd test of P by exact signs against the edges that do not pass
    /// through P; nullopt when more than Through edges pass through it (P on
    /// the boundary of rings other than the one whose Through edges meet
    /// there).
    std::optional<bool> ContainsOffEdges(const TModelPoint& P, int Through) const;
    /// The memory the index holds, in bytes.
    std::size_t Memory() const;

private:
    struct Edge {
        double AX, AY, BX, BY;
    };
    int BandOf(double Y) const;

    bool FUsable = false;
    double FYmin = 0, FYmax = 0, FScale = 0;
    int FBands = 0;
    /// Band b holds FEdges[FStarts[b] .. FStarts[b + 1]).
    std::vector<int> FStarts;
    std::vector<Edge> FEdges;
};

} // namespace ovl
