#include "shapes/overlay/RingBandIndex.h"

#include "geometry/primitives/Orientation.h"
#include "shapes/figures/ShapeMultipartQueries.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovl {

namespace {

// Each edge is filed under every band it meets; the bands are so few that
// the copies stay within this many per edge, which bounds the memory for
// rings whose edges are tall against the whole height.
constexpr std::size_t MaxCopiesPerBandEdge = 8;
constexpr int MaxBands = 1 << 20;

} // namespace

void RingBandIndexDeleter::operator()(RingBandIndex* Index) const
{
    delete Index;
}

RingBandIndex::RingBandIndex(const TModelPointDynMatrix& Parts, std::size_t Queries)
{
    std::size_t Points = 0;
    for (const TModelPointDynArray& Ring : Parts)
        Points += Ring.size();
    // The bounds and the heights come in the pass that lists the edges.
    std::vector<Edge> All;
    All.reserve(Points);
    double Ymin = std::numeric_limits<double>::infinity();
    double Ymax = -Ymin;
    double Heights = 0;
    for (const TModelPointDynArray& Ring : Parts) {
        const std::size_t n = Ring.size();
        if (n < 3)
            continue;
        for (std::size_t i = 0; i < n; ++i) {
            const TModelPoint& A = Ring[i];
            const TModelPoint& B = Ring[i + 1 < n ? i + 1 : 0];
            // Each point is an edge's first end once.
            if (!std::isfinite(A.X) || !std::isfinite(A.Y))
                return;
            // A level edge never has its ends on both sides of a ray, but a
            // point may lie on it (ContainsOffEdges).
            All.push_back({A.X, A.Y, B.X, B.Y});
            Ymin = std::min(Ymin, A.Y);
            Ymax = std::max(Ymax, A.Y);
            Heights += std::abs(B.Y - A.Y);
        }
    }
    FUsable = true;
    if (All.empty())
        return;
    FYmin = Ymin;
    FYmax = Ymax;
    // An edge of height h meets fewer than h * Bands / Height + 2 bands, so
    // bands no more than (MaxCopiesPerBandEdge - 2) * Edges * Height /
    // (sum of the edges' heights) keep the copies within the bound: the
    // count comes from one pass, not from halving the bands and filing the
    // edges again at every step.
    const double Edges = static_cast<double>(All.size());
    const double Height = FYmax - FYmin;
    double Bands = std::min(Edges, (MaxCopiesPerBandEdge - 2) * Edges * Height / Heights);
    // Filing costs about an edge per copy, E + Heights * Bands / Height in
    // all, and a test an edge per edge of its band, Heights / Height + E /
    // Bands: for Q tests the sum is least at sqrt(Q * E * Height / Heights)
    // bands.
    if (Queries < All.size())
        Bands = std::min(Bands, std::sqrt(static_cast<double>(Queries) * Edges * Height / Heights));
    FBands = static_cast<int>(std::clamp(Bands, 1.0, double(MaxBands)));
    FScale = FBands / (FYmax - FYmin);
    if (!std::isfinite(FScale)) {
        FBands = 1;
        FScale = 0;
    }
    // One band: the list is the index.
    if (FBands == 1) {
        FStarts = {0, static_cast<int>(All.size())};
        FEdges = std::move(All);
        return;
    }
    // Each edge's first and last band, worked out once for the count and
    // the filing.
    std::vector<std::pair<int, int>> Spans(All.size());
    std::vector<int> Counts(static_cast<std::size_t>(FBands) + 1, 0);
    for (std::size_t i = 0; i < All.size(); ++i) {
        const Edge& e = All[i];
        const bool Up = e.AY < e.BY;
        const int First = BandOf(Up ? e.AY : e.BY), Last = BandOf(Up ? e.BY : e.AY);
        Spans[i] = {First, Last};
        for (int b = First; b <= Last; ++b)
            ++Counts[static_cast<std::size_t>(b) + 1];
    }
    FStarts.assign(Counts.size(), 0);
    for (std::size_t b = 1; b < Counts.size(); ++b)
        FStarts[b] = FStarts[b - 1] + Counts[b];
    FEdges.resize(static_cast<std::size_t>(FStarts.back()));
    std::vector<int> Next(FStarts.begin(), FStarts.end() - 1);
    for (std::size_t i = 0; i < All.size(); ++i)
        for (int b = Spans[i].first; b <= Spans[i].second; ++b)
            FEdges[static_cast<std::size_t>(Next[static_cast<std::size_t>(b)]++)] = All[i];
}

bool RingBandIndex::Contains(const TModelPoint& P) const
{
    // An edge takes part when min(AY, BY) < P.Y <= max(AY, BY), so nothing
    // outside (FYmin, FYmax] does (NaN included).
    if (FBands == 0 || !(P.Y > FYmin && P.Y <= FYmax))
        return false;
    const int Band = BandOf(P.Y);
    const Edge* e = FEdges.data() + FStarts[static_cast<std::size_t>(Band)];
    const Edge* End = FEdges.data() + FStarts[static_cast<std::size_t>(Band) + 1];
    // A point at infinity is outside every ring of finite points.
    if (!std::isfinite(P.X))
        return false;
    const double px = P.X, py = P.Y;
    int Crossings = 0;
    // The exact sign the plain even-odd test takes, so that a point a
    // rounding away from an edge gets the same answer whichever of the two
    // a caller uses: the edge crosses the ray's line left of P exactly when
    // P lies right of the edge run upwards.
    for (; e != End; ++e) {
        if ((e->AY < py) == (e->BY < py))
            continue;
        // An edge across the ray's height wholly left of P crosses the
        // ray, one wholly right of it does not: the sign is sure without
        // working it out.
        if (e->AX < px && e->BX < px) {
            ++Crossings;
            continue;
        }
        if (e->AX > px && e->BX > px)
            continue;
        const TModelPoint A{e->AX, e->AY}, B{e->BX, e->BY};
        if ((e->AY < e->BY ? Orientation(A, B, P) : Orientation(B, A, P)) < 0)
            ++Crossings;
    }
    return Crossings % 2 == 1;
}

std::optional<bool> RingBandIndex::ContainsOffEdges(const TModelPoint& P, int Through) const
{
    if (FBands == 0 || !(P.Y >= FYmin && P.Y <= FYmax))
        return false;
    const int Band = BandOf(P.Y);
    const Edge* e = FEdges.data() + FStarts[static_cast<std::size_t>(Band)];
    const Edge* End = FEdges.data() + FStarts[static_cast<std::size_t>(Band) + 1];
    int On = 0;
    int Crossings = 0;
    for (; e != End; ++e) {
        // An edge whose heights do not reach P's neither passes through P
        // nor crosses its ray, and one wholly left or right of P has no
        // sign to ask: most of a band's edges are settled before the exact
        // sign.
        if (P.Y < std::min(e->AY, e->BY) || P.Y > std::max(e->AY, e->BY) ||
            P.X < std::min(e->AX, e->BX))
            continue;
        if (P.X > std::max(e->AX, e->BX)) {
            Crossings += (e->AY < P.Y) != (e->BY < P.Y);
            continue;
        }
        const TModelPoint A{e->AX, e->AY}, B{e->BX, e->BY};
        const int Side = Orientation(A, B, P);
        // Within the edge's bounds, on its line is on the edge.
        if (Side == 0) {
            if (++On > Through)
                return std::nullopt;
            continue;
        }
        if ((A.Y < P.Y) == (B.Y < P.Y))
            continue;
        // Left of P exactly when P lies right of the edge run upwards.
        if ((A.Y < B.Y ? Side : -Side) < 0)
            ++Crossings;
    }
    return Crossings % 2 == 1;
}

int RingBandIndex::Winding(const TModelPoint& P) const
{
    if (FBands == 0 || !(P.Y > FYmin && P.Y <= FYmax) || !std::isfinite(P.X))
        return 0;
    const int Band = BandOf(P.Y);
    const Edge* e = FEdges.data() + FStarts[static_cast<std::size_t>(Band)];
    const Edge* End = FEdges.data() + FStarts[static_cast<std::size_t>(Band) + 1];
    const double px = P.X, py = P.Y;
    int Turns = 0;
    // The ray runs left of P, as Contains's: an upward edge crossing it
    // leaves P on its right, so it winds round P clockwise.
    for (; e != End; ++e) {
        if ((e->AY < py) == (e->BY < py))
            continue;
        const bool Up = e->AY < e->BY;
        bool Crosses = e->AX < px && e->BX < px;
        if (!Crosses && !(e->AX > px && e->BX > px)) {
            const TModelPoint A{e->AX, e->AY}, B{e->BX, e->BY};
            Crosses = (Up ? Orientation(A, B, P) : Orientation(B, A, P)) < 0;
        }
        if (Crosses)
            Turns += Up ? -1 : 1;
    }
    return Turns;
}

std::size_t RingBandIndex::Memory() const
{
    return sizeof(*this) + FStarts.capacity() * sizeof(int) + FEdges.capacity() * sizeof(Edge);
}

} // namespace ovl
