#include "shapes/overlay/EdgeGrid.h"

#include "geometry/primitives/RectMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace ovl {
namespace {

// The cells an edge is filed under, on average, before the grid coarsens:
// long edges in a fine grid would fill it.
constexpr std::size_t MaxCopiesPerEdge = 8;

double SquaredDistance(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B)
{
    const double DX = B.X - A.X, DY = B.Y - A.Y;
    const double Length = DX * DX + DY * DY;
    double T = Length > 0 ? ((P.X - A.X) * DX + (P.Y - A.Y) * DY) / Length : 0;
    T = std::clamp(T, 0.0, 1.0);
    const double X = A.X + T * DX - P.X, Y = A.Y + T * DY - P.Y;
    return X * X + Y * Y;
}

/// The cells of a grid of Cell-sized squares from Origin that Low .. High
/// spans along one axis, clamped to Count cells.
std::pair<int, int> CellSpan(double Low, double High, double Origin, double Cell, int Count)
{
    const auto At = [&](double V) {
        return std::clamp(static_cast<int>(std::floor((V - Origin) / Cell)), 0, Count - 1);
    };
    return {At(Low), At(High)};
}

} // namespace

TEdgeGrid::TEdgeGrid(const TModelPointDynMatrix& Parts)
{
    for (const TModelPointDynArray& Ring : Parts)
        for (std::size_t i = 0; i < Ring.size() && Ring.size() > 1; ++i)
            FEdges.push_back({Ring[i], Ring[(i + 1) % Ring.size()]});
    if (FEdges.empty())
        return;
    FBounds = ModelRectOfParts(Parts);
    const double Width = FBounds.Xmax - FBounds.Xmin, Height = FBounds.Ymax - FBounds.Ymin;
    const double Extent = std::max({Width, Height, std::numeric_limits<double>::min()});
    // About a cell an edge: a boundary crosses a cell in a few edges, and a
    // point near it looks at a few cells.
    // A few edges are read one by one for less than filing them costs.
    constexpr std::size_t FewEdges = 32;
    int Side = FEdges.size() <= FewEdges
                   ? 1
                   : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(FEdges.size()))));
    std::vector<TEdge> All = std::move(FEdges);
    // The cells each edge's bounds span: first column, last column, first
    // row, last row.
    std::vector<std::array<int, 4>> Spans(All.size());
    while (true) {
        FCell = Extent / Side;
        FColumns = std::max(1, static_cast<int>(std::ceil(Width / FCell)));
        FRows = std::max(1, static_cast<int>(std::ceil(Height / FCell)));
        std::size_t Copies = 0;
        for (std::size_t e = 0; e < All.size(); ++e) {
            const TEdge& E = All[e];
            const auto [X0, X1] = CellSpan(std::min(E.A.X, E.B.X), std::max(E.A.X, E.B.X),
                                           FBounds.Xmin, FCell, FColumns);
            const auto [Y0, Y1] = CellSpan(std::min(E.A.Y, E.B.Y), std::max(E.A.Y, E.B.Y),
                                           FBounds.Ymin, FCell, FRows);
            Spans[e] = {X0, X1, Y0, Y1};
            Copies += static_cast<std::size_t>(X1 - X0 + 1) * static_cast<std::size_t>(Y1 - Y0 + 1);
        }
        if (Side == 1 || Copies <= MaxCopiesPerEdge * All.size())
            break;
        Side = std::max(1, Side / 2);
    }
    const std::size_t Cells = static_cast<std::size_t>(FColumns) * static_cast<std::size_t>(FRows);
    FStarts.assign(Cells + 1, 0);
    const auto Each = [&](std::size_t e, auto&& Visit) {
        const auto [X0, X1, Y0, Y1] = Spans[e];
        for (int Y = Y0; Y <= Y1; ++Y)
            for (int X = X0; X <= X1; ++X)
                Visit(static_cast<std::size_t>(Y) * static_cast<std::size_t>(FColumns) +
                      static_cast<std::size_t>(X));
    };
    for (std::size_t e = 0; e < All.size(); ++e)
        Each(e, [&](std::size_t c) { ++FStarts[c + 1]; });
    for (std::size_t c = 0; c < Cells; ++c)
        FStarts[c + 1] += FStarts[c];
    FEdges.resize(FStarts[Cells]);
    std::vector<std::size_t> Next(FStarts.begin(), FStarts.end() - 1);
    for (std::size_t e = 0; e < All.size(); ++e)
        Each(e, [&](std::size_t c) { FEdges[Next[c]++] = All[e]; });
}

double TEdgeGrid::CellDistance(const TModelPoint& P, int Column, int Row, double Best) const
{
    const std::size_t c = static_cast<std::size_t>(Row) * static_cast<std::size_t>(FColumns) +
                          static_cast<std::size_t>(Column);
    for (std::size_t e = FStarts[c]; e < FStarts[c + 1]; ++e)
        Best = std::min(Best, SquaredDistance(P, FEdges[e].A, FEdges[e].B));
    return Best;
}

double TEdgeGrid::DistanceTo(const TModelPoint& P) const
{
    if (FEdges.empty())
        return std::numeric_limits<double>::infinity();
    // Every point of the grid is at least as far from P as the point of the
    // grid's bounds nearest to P, and a cell R rings out from that point's
    // cell is (R - 1) cells further: the search ends when no ring can hold a
    // nearer edge.
    const TModelPoint Q{std::clamp(P.X, FBounds.Xmin, FBounds.Xmax),
                        std::clamp(P.Y, FBounds.Ymin, FBounds.Ymax)};
    const double Base = (P.X - Q.X) * (P.X - Q.X) + (P.Y - Q.Y) * (P.Y - Q.Y);
    const int C0 = CellSpan(Q.X, Q.X, FBounds.Xmin, FCell, FColumns).first;
    const int R0 = CellSpan(Q.Y, Q.Y, FBounds.Ymin, FCell, FRows).first;
    double Best = std::numeric_limits<double>::infinity();
    const int Rings = std::max(FColumns, FRows);
    for (int R = 0; R <= Rings; ++R) {
        if (R > 0) {
            // The cells searched so far make a block round Q; ring R lies
            // outside it, as far as its nearest side is from Q (a side at
            // the grid's edge has no cells beyond).
            const double Left =
                C0 - R + 1 > 0 ? Q.X - (FBounds.Xmin + (C0 - R + 1) * FCell) : HUGE_VAL;
            const double Right =
                C0 + R < FColumns ? FBounds.Xmin + (C0 + R) * FCell - Q.X : HUGE_VAL;
            const double Below =
                R0 - R + 1 > 0 ? Q.Y - (FBounds.Ymin + (R0 - R + 1) * FCell) : HUGE_VAL;
            const double Above = R0 + R < FRows ? FBounds.Ymin + (R0 + R) * FCell - Q.Y : HUGE_VAL;
            const double Gap = std::max(0.0, std::min({Left, Right, Below, Above}));
            if (Gap == HUGE_VAL || Base + Gap * Gap > Best)
                break;
        }
        for (int Row = std::max(R0 - R, 0); Row <= std::min(R0 + R, FRows - 1); ++Row) {
            if (Row == R0 - R || Row == R0 + R) {
                for (int Column = std::max(C0 - R, 0); Column <= std::min(C0 + R, FColumns - 1);
                     ++Column)
                    Best = CellDistance(P, Column, Row, Best);
                continue;
            }
            if (C0 - R >= 0)
                Best = CellDistance(P, C0 - R, Row, Best);
            if (C0 + R < FColumns)
                Best = CellDistance(P, C0 + R, Row, Best);
        }
    }
    return std::sqrt(Best);
}

} // namespace ovl
