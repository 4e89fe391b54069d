#pragma once
// The operands that the polygon benchmarks share, their area and their GEOS
// form: the ragged star and the smooth one moved by a third of their radius.

#include "bench/StarRings.h"
#include "shapes/figures/ShapeMultipart.h"

#include <cmath>
#include <geos_c.h>
#include <vector>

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

/// A square of side 3,000 with a 30 x 30 grid of round holes of 16
/// vertices: 1,801 rings apart from their outlines at distance 10.
inline TModelPointDynMatrix HoledSquare()
{
    TModelPointDynMatrix Rings{{{0, 0}, {0, 3000}, {3000, 3000}, {3000, 0}}};
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j) {
            TModelPointDynArray Hole;
            for (int k = 0; k < 16; ++k) {
                const double a = 2 * 3.141592653589793 * k / 16;
                Hole.push_back({50 + 100 * i + 25 * std::cos(a), 50 + 100 * j + 25 * std::sin(a)});
            }
            Rings.push_back(Hole);
        }
    return Rings;
}

/// The smooth star of n points with eight round holes of 64 vertices
/// between its centre and its rim, 60 apart from one another's outline.
inline TModelPointDynMatrix HoledStar(int n)
{
    TModelPointDynMatrix Rings{StarRing(Smooth, n)};
    for (int h = 0; h < 8; ++h) {
        const double c = 2 * 3.141592653589793 * h / 8;
        TModelPointDynArray Hole;
        for (int k = 0; k < 64; ++k) {
            const double a = 2 * 3.141592653589793 * k / 64;
            Hole.push_back(
                {600 * std::cos(c) + 150 * std::cos(a), 600 * std::sin(c) + 150 * std::sin(a)});
        }
        Rings.push_back(Hole);
    }
    return Rings;
}

/// A GEOS polygon of Rings, the first the shell; the caller destroys it.
inline GEOSGeometry* GeosPolygonWithHoles(GEOSContextHandle_t H, const TModelPointDynMatrix& Rings)
{
    GEOSGeometry* Shell = GeosPolygon(H, Rings.front());
    std::vector<GEOSGeometry*> Holes;
    for (std::size_t r = 1; r < Rings.size(); ++r) {
        GEOSGeometry* Hole = GeosPolygon(H, Rings[r]);
        Holes.push_back(GEOSGeom_clone_r(H, GEOSGetExteriorRing_r(H, Hole)));
        GEOSGeom_destroy_r(H, Hole);
    }
    GEOSGeometry* Result =
        GEOSGeom_createPolygon_r(H, GEOSGeom_clone_r(H, GEOSGetExteriorRing_r(H, Shell)),
                                 Holes.data(), static_cast<unsigned>(Holes.size()));
    GEOSGeom_destroy_r(H, Shell);
    return Result;
}

} // namespace ovl::bench
