#pragma once
// An index of the edges of rings by horizontal bands, so that the even-odd
// point test looks only at the edges that can cross the point's ray.

#include "records/GeometryArrays.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace ovl {

/// The edges of the rings of a matrix (parts of fewer than 3 points are no
/// rings), each filed under every band its height range meets. The test
/// gives exactly the answers of PointInPolygonMatrix. Immutable once built.
class RingBandIndex {
public:
    /// Indexes the rings of Parts; false from Usable when a coordinate is not
    /// finite (such rings are left to the plain test). Queries: about how
    /// many tests the index will answer; for a few, fewer bands are filed,
    /// as many as the tests repay (the answers are the same).
    explicit RingBandIndex(const TModelPointDynMatrix& Parts,
                           std::size_t Queries = std::numeric_limits<std::size_t>::max());

    /// Whether the index was built.
    bool Usable() const { return FUsable; }
    /// Even-odd test of P against the indexed rings.
    bool Contains(const TModelPoint& P) const;
    /// Even-odd test of P by exact signs against the edges that do not pass
    /// through P; nullopt when more than Through edges pass through it (P on
    /// the boundary of rings other than the one whose Through edges meet
    /// there).
    std::optional<bool> ContainsOffEdges(const TModelPoint& P, int Through) const;
    /// How often the indexed rings wind round P (counter-clockwise positive,
    /// Y up), by exact signs; a point on an edge counts as the plain even-odd
    /// test places it.
    int Winding(const TModelPoint& P) const;
    /// The memory the index holds, in bytes.
    std::size_t Memory() const;

private:
    struct Edge {
        double AX, AY, BX, BY;
    };
    /// The band of height Y, clamped to the bands there are. Inline: the
    /// filing and every test call it.
    int BandOf(double Y) const
    {
        const double Band = (Y - FYmin) * FScale;
        return Band > 0 ? (Band < FBands - 1 ? static_cast<int>(Band) : FBands - 1) : 0;
    }

    bool FUsable = false;
    double FYmin = 0, FYmax = 0, FScale = 0;
    int FBands = 0;
    /// Band b holds FEdges[FStarts[b] .. FStarts[b + 1]).
    std::vector<int> FStarts;
    std::vector<Edge> FEdges;
};

} // namespace ovl
