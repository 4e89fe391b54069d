/*
 * Sweeps a horizontal band upwards through the loops and turns the filled parts of each band into
 * trapezoids. SlopedEdges gathers the edges that rise and the sorted, distinct vertex heights.
 * HatchToTrapezoids then takes each pair of neighbouring heights, orders the edges spanning that
 * band from left to right and joins them two by two.
 */
#include "platform/drawing/HatchTrapezoids.h"

#include <algorithm>

namespace ovl {

namespace {

/// An edge that is not level, from its lower end to its upper end.
struct TSlopedEdge {
    double X0, Y0, X1, Y1;
    // The divisor is above zero because SlopedEdges keeps an edge only when its ends differ in Y.
    double XAt(double y) const { return X0 + (X1 - X0) * (y - Y0) / (Y1 - Y0); }
};

std::vector<TSlopedEdge> SlopedEdges(const TDrawingHatchData& hatch, std::vector<double>& levels)
{
    std::vector<TSlopedEdge> edges;
    for (const auto& loop : hatch.Loops) {
        const auto& p = loop.Points;
        if (p.size() < 3)
            continue;
        for (size_t i = 0; i < p.size(); ++i) {
            const TDrawingPoint& a = p[i];
            // The remainder joins the last point to the first, so a loop need not repeat its
            // start.
            const TDrawingPoint& b = p[(i + 1) % p.size()];
            levels.push_back(a.Y);
            if (a.Y < b.Y)
                edges.push_back({a.X, a.Y, b.X, b.Y});
            else if (a.Y > b.Y)
                edges.push_back({b.X, b.Y, a.X, a.Y});
        }
    }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return edges;
}

} // namespace

std::vector<TDrawingTrapezoid> HatchToTrapezoids(const TDrawingHatchData& hatch)
{
    std::vector<double> levels;
    const std::vector<TSlopedEdge> edges = SlopedEdges(hatch, levels);
    std::vector<TDrawingTrapezoid> result;
    if (edges.empty())
        return result;
    double z = 0;
    for (const auto& loop : hatch.Loops)
        if (!loop.Points.empty()) {
            z = loop.Points.front().Z;
            break;
        }
    std::vector<const TSlopedEdge*> crossing;
    for (size_t k = 0; k + 1 < levels.size(); ++k) {
        const double y0 = levels[k];
        const double y1 = levels[k + 1];
        const double middle = (y0 + y1) / 2;
        // No vertex lies strictly between two levels, so an edge that
        // crosses the middle spans the whole band.
        crossing.clear();
        for (const auto& e : edges)
            if (e.Y0 < middle && e.Y1 > middle)
                crossing.push_back(&e);
        // Sorted at the middle height because edges that share a vertex have equal X at the band's
        // border.
        std::sort(crossing.begin(), crossing.end(),
                  [&](const TSlopedEdge* a, const TSlopedEdge* b) {
                      return a->XAt(middle) < b->XAt(middle);
                  });
        // Pairing gives the even-odd rule: crossings at 0, 2, 4 and 10 fill 0 to 2 and 4 to 10,
        // leaving the hole.
        for (size_t i = 0; i + 1 < crossing.size(); i += 2) {
            const TSlopedEdge& l = *crossing[i];
            const TSlopedEdge& r = *crossing[i + 1];
            result.push_back({TDrawingPoint{l.XAt(y0), y0, z}, TDrawingPoint{r.XAt(y0), y0, z},
                              TDrawingPoint{l.XAt(y1), y1, z}, TDrawingPoint{r.XAt(y1), y1, z}});
        }
    }
    return result;
}

} // namespace ovl
