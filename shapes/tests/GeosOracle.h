#pragma once
// GEOS as the oracle of the overlay and buffer tests: our parts read with
// the even-odd rule become a GEOS geometry, GEOS results come back as parts.

#include "records/GeometryArrays.h"

#include <geos_c.h>
#include <memory>
#include <string>
#include <vector>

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
        return Own(GEOSGeom_createPolygon_r(FContext, LinearRing(Part), nullptr, 0));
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
    /// Why the parts are not valid polygons by the simple-features rules,
    /// empty when they are: outer rings run clockwise, holes
    /// counter-clockwise, each hole belonging to the smallest outer ring
    /// that covers it.
    std::string Invalidity(const TModelPointDynMatrix& Parts) const;
    double Area(const GEOSGeometry* G) const
    {
        double a = 0;
        GEOSArea_r(FContext, G, &a);
        return a;
    }
    GEOSContextHandle_t Context() const { return FContext; }

private:
    GEOSGeometry* LinearRing(const TModelPointDynArray& Part) const
    {
        const unsigned n = static_cast<unsigned>(Part.size());
        GEOSCoordSequence* Sequence = GEOSCoordSeq_create_r(FContext, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i)
            GEOSCoordSeq_setXY_r(FContext, Sequence, i, Part[i % n].X, Part[i % n].Y);
        return GEOSGeom_createLinearRing_r(FContext, Sequence);
    }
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

/// Shoelace area of a ring: positive counter-clockwise (Y up). Taken
/// about the first vertex, so that rings far from the origin lose no
/// precision to it.
inline double SignedArea(const TModelPointDynArray& Ring)
{
    if (Ring.empty())
        return 0;
    const TModelPoint O = Ring.front();
    double Sum = 0;
    for (std::size_t i = 0, n = Ring.size(); i < n; ++i) {
        const TModelPoint A{Ring[i].X - O.X, Ring[i].Y - O.Y};
        const TModelPoint B{Ring[(i + 1) % n].X - O.X, Ring[(i + 1) % n].Y - O.Y};
        Sum += A.X * B.Y - B.X * A.Y;
    }
    return Sum / 2;
}

inline std::string TGeos::Invalidity(const TModelPointDynMatrix& Parts) const
{
    std::vector<std::size_t> Shells, Holes;
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        if (Parts[i].size() < 3)
            return "ring " + std::to_string(i) + " of fewer than three points";
        const double A = SignedArea(Parts[i]);
        if (A == 0)
            return "ring " + std::to_string(i) + " without area";
        (A < 0 ? Shells : Holes).push_back(i);
    }
    std::vector<TGeometry> ShellPolygons;
    for (std::size_t s : Shells)
        ShellPolygons.push_back(Ring(Parts[s]));
    std::vector<std::vector<GEOSGeometry*>> HolesOf(Shells.size());
    for (std::size_t h : Holes) {
        const TGeometry Hole = Ring(Parts[h]);
        std::size_t Best = Shells.size();
        double BestArea = 0;
        for (std::size_t k = 0; k < Shells.size(); ++k)
            if (GEOSCovers_r(FContext, ShellPolygons[k].get(), Hole.get()) == 1 &&
                (Best == Shells.size() || Area(ShellPolygons[k].get()) < BestArea)) {
                Best = k;
                BestArea = Area(ShellPolygons[k].get());
            }
        if (Best == Shells.size()) {
            for (auto& Made : HolesOf)
                for (GEOSGeometry* G : Made)
                    GEOSGeom_destroy_r(FContext, G);
            return "hole " + std::to_string(h) + " outside every outer ring";
        }
        HolesOf[Best].push_back(LinearRing(Parts[h]));
    }
    std::vector<GEOSGeometry*> Polygons;
    for (std::size_t k = 0; k < Shells.size(); ++k)
        Polygons.push_back(GEOSGeom_createPolygon_r(FContext, LinearRing(Parts[Shells[k]]),
                                                    HolesOf[k].data(),
                                                    static_cast<unsigned>(HolesOf[k].size())));
    const TGeometry All = Own(GEOSGeom_createCollection_r(
        FContext, GEOS_MULTIPOLYGON, Polygons.data(), static_cast<unsigned>(Polygons.size())));
    if (GEOSisValid_r(FContext, All.get()) == 1)
        return {};
    char* Reason = GEOSisValidReason_r(FContext, All.get());
    std::string Text = Reason ? Reason : "invalid";
    GEOSFree_r(FContext, Reason);
    return Text;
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
