#include "shapes/overlay/BufferBandCheck.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace ovl {
namespace {

// Up to this many vertices of an answer are all looked at; of more, as
// many evenly spread and the first of every ring.
constexpr std::size_t AllVertices = 32;

} // namespace

TBufferBandCheck::TBufferBandCheck(const TModelPointDynMatrix& Figure, double Distance,
                                   int SegmentCount, double Precision)
    : FFigure(Figure), FEdges(Figure)
{
    const double Cos = std::cos(std::numbers::pi / std::max(SegmentCount, 3));
    // The engines move a vertex by their tolerance, and straighten runs of
    // points within it; the distances themselves round in their last digits.
    const double Tolerance = 8 * Precision + 1e-9 * Distance;
    FLow = Distance * Cos - Tolerance;
    FHigh = Distance / Cos + Tolerance;
}

bool TBufferBandCheck::VertexAgrees(const TModelPoint& P, const RingBandIndex* Inside) const
{
    if (Inside && Inside->Usable() && Inside->Contains(P))
        return false;
    const double D = FEdges.DistanceTo(P);
    return D >= FLow && D <= FHigh;
}

bool TBufferBandCheck::Agrees(const TModelPointDynMatrix& Answer) const
{
    // An answer of one ring that lies at the distance all round encloses
    // the figure (the area check sees one inside it): only the rings of a
    // larger answer may lie inside the figure, as a hole it does not need.
    std::size_t Total = 0;
    for (const TModelPointDynArray& Ring : Answer)
        Total += Ring.size();
    const std::size_t Stride = Total <= AllVertices ? 1 : Total / AllVertices + 1;
    std::optional<RingBandIndex> Inside;
    if (Answer.size() > 1)
        Inside.emplace(FFigure, Total / Stride + Answer.size());
    std::size_t Counter = 0;
    for (const TModelPointDynArray& Ring : Answer)
        for (std::size_t i = 0; i < Ring.size(); ++i, ++Counter)
            if ((i == 0 || Counter % Stride == 0) &&
                !VertexAgrees(Ring[i], Inside ? &*Inside : nullptr))
                return false;
    return true;
}

} // namespace ovl
