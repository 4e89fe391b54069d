#pragma once
// The operands that the polygon benchmarks share, their area and their GEOS
// form: the ragged star and the smooth one moved by a third of their radius.

#include "bench/StarRings.h"
#include "shapes/figures/ShapeMultipart.h"

#include <geos_c.h>

namespace ovl::bench {

/// Operand Index (0: the ragged star, 1: the smooth one moved) of n points.
inline TModelPointDynMatrix Operand(int Index, int n)
{
    TModelPointDynArray Ring = StarRing(Index == 0 ? Ragged : Smooth, n);
    if (Index == 1)
        for (TModelPoint& P : Ring)
            P = {P.X + 300, P.Y + 170};
    return {Ring};
}

/// The area of the rings, clockwise positive (Y up); 0 for nullptr.
inline double ClockwiseArea(const TShapeMultipart* Polygon)
{
    double Sum = 0;
    if (Polygon)
        for (const TModelPointDynArray& Ring : Polygon->GetAllPoints())
            for (std::size_t i = 0, n = Ring.size(); i < n; ++i)
                Sum -= Ring[i].X * Ring[(i + 1) % n].Y - Ring[(i + 1) % n].X * Ring[i].Y;
    return Sum / 2;
}

/// A GEOS polygon of the one open ring; the caller destroys it.
inline GEOSGeometry* GeosPolygon(GEOSContextHandle_t H, const TModelPointDynArray& Ring)
{
    const unsigned n = unsigned(Ring.size());
    GEOSCoordSequence* Sequence = GEOSCoordSeq_create_r(H, n + 1, 2);
    for (unsigned i = 0; i <= n; ++i)
        GEOSCoordSeq_setXY_r(H, Sequence, i, Ring[i % n].X, Ring[i % n].Y);
    return GEOSGeom_createPolygon_r(H, GEOSGeom_createLinearRing_r(H, Sequence), nullptr, 0);
}

} // namespace ovl::bench
