#pragma once
// GEOS as the oracle of the overlay and buffer tests: our parts read with
// the even-odd rule become a GEOS geometry, GEOS results come back as parts.

#include "geometry/records/GeometryArrays.h"

#include <geos_c.h>
#include <memory>

namespace ovl::test {

/// A GEOS context for one test.
class TGeos {
public:
    TGeos() : FContext(GEOS_init_r()) {}
    ~TGeos() { GEOS_finish_r(FContext); }
    TGeos(const TGeos&) = delete;
    TGeos& operator=(const TGeos&) = delete;

    struct TDeleter {
        GEOSContextHandle_t Context;
        void operator()(GEOSGeometry* G) const { GEOSGeom_destroy_r(Context, G); }
    };
    using TGeometry = std::unique_ptr<GEOSGeometry, TDeleter>;

    TGeometry Own(GEOSGeometry* G) const { return TGeometry(G, TDeleter{FContext}); }

    /// The ring as a GEOS polygon without holes.
    TGeometry Ring(const TModelPointDynArray& Part) const
    {
        const unsigned n = static_cast<unsigned>(Part.size());
        GEOSCoordSequence* Sequence = GEOSCoordSeq_create_r(FContext, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i)
            GEOSCoordSeq_setXY_r(FContext, Sequence, i, Part[i % n].X, Part[i % n].Y);
        return Own(GEOSGeom_createPolygon_r(
            FContext, GEOSGeom_createLinearRing_r(FContext, Sequence), nullptr, 0));
    }
    /// The parts read with the even-odd rule: the symmetric difference of
    /// their rings.
    TGeometry Parts(const TModelPointDynMatrix& Parts) const
    {
        TGeometry Result = Own(GEOSGeom_createEmptyPolygon_r(FContext));
        for (const TModelPointDynArray& Part : Parts)
            if (Part.size() >= 3)
                Result = Own(GEOSSymDifference_r(FContext, Result.get(), Ring(Part).get()));
        return Result;
    }
    /// The rings of every polygon of G, without the closing points.
    TModelPointDynMatrix Rings(const GEOSGeometry* G) const
    {
        TModelPointDynMatrix Result;
        const int Count = GEOSGetNumGeometries_r(FContext, G);
        for (int i = 0; i < Count; ++i) {
            const GEOSGeometry* Polygon = GEOSGetGeometryN_r(FContext, G, i);
            if (GEOSGeomTypeId_r(FContext, Polygon) != GEOS_POLYGON)
                continue;
            AddRing(Result, GEOSGetExteriorRing_r(FContext, Polygon));
            const int Holes = GEOSGetNumInteriorRings_r(FContext, Polygon);
            for (int h = 0; h < Holes; ++h)
                AddRing(Result, GEOSGetInteriorRingN_r(FContext, Polygon, h));
        }
        return Result;
    }
    double Area(const GEOSGeometry* G) const
    {
        double a = 0;
        GEOSArea_r(FContext, G, &a);
        return a;
    }
    GEOSContextHandle_t Context() const { return FContext; }

private:
    void AddRing(TModelPointDynMatrix& Result, const GEOSGeometry* Ring) const
    {
        const GEOSCoordSequence* Sequence = GEOSGeom_getCoordSeq_r(FContext, Ring);
        unsigned n = 0;
        GEOSCoordSeq_getSize_r(FContext, Sequence, &n);
        TModelPointDynArray Points;
        for (unsigned i = 0; i + 1 < n; ++i) {
            double x = 0, y = 0;
            GEOSCoordSeq_getXY_r(FContext, Sequence, i, &x, &y);
            Points.push_back({x, y});
        }
        Result.push_back(std::move(Points));
    }

    GEOSContextHandle_t FContext;
};

/// Shoelace area of a ring: positive counter-clockwise (Y up).
inline double SignedArea(const TModelPointDynArray& Ring)
{
    double Sum = 0;
    for (std::size_t i = 0, n = Ring.size(); i < n; ++i) {
        const TModelPoint& A = Ring[i];
        const TModelPoint& B = Ring[(i + 1) % n];
        Sum += A.X * B.Y - B.X * A.Y;
    }
    return Sum / 2;
}

/// The area of parts whose outer rings run clockwise and holes
/// counter-clockwise; a ring the wrong way round counts against it.
inline double ClockwiseArea(const TModelPointDynMatrix& Parts)
{
    double Sum = 0;
    for (const TModelPointDynArray& Part : Parts)
        Sum -= SignedArea(Part);
    return Sum;
}

} // namespace ovl::test
