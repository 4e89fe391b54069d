#pragma once
// PROJ on the other side of the projection benchmarks: one operation with its
// own context, and the batch call that moves separate x and y arrays in place.

#include "geometry/records/PointRecords.h"

#include <proj.h>
#include <random>
#include <string>
#include <vector>

namespace ovl::bench {

/// Number of points every projection case converts.
constexpr int PointCount = 1000000;

/// PointCount points spread evenly at random (fixed seed) over the given
/// longitudes and latitudes, in degrees.
inline std::vector<TModelPoint> Points(double lon0, double lon1, double lat0, double lat1)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> lon(lon0, lon1);
    std::uniform_real_distribution<double> lat(lat0, lat1);
    std::vector<TModelPoint> points(PointCount);
    for (TModelPoint& p : points)
        p = {lon(rng), lat(rng)};
    return points;
}

/// PROJ's operation for a definition ("+proj=..."), with its context. The
/// operation is nullptr when PROJ refuses the definition.
class ProjPeer {
public:
    explicit ProjPeer(const std::string& definition)
        : FContext(proj_context_create()), FOperation(proj_create(FContext, definition.c_str()))
    {
    }
    ~ProjPeer()
    {
        if (FOperation)
            proj_destroy(FOperation);
        proj_context_destroy(FContext);
    }
    ProjPeer(const ProjPeer&) = delete;
    ProjPeer& operator=(const ProjPeer&) = delete;

    PJ* Operation() const { return FOperation; }

private:
    PJ_CONTEXT* FContext;
    PJ* FOperation;
};

/// Runs the points through PROJ in place (x and y as separate arrays).
inline void TransGeneric(PJ* operation, PJ_DIRECTION direction, std::vector<double>& x,
                         std::vector<double>& y)
{
    proj_trans_generic(operation, direction, x.data(), sizeof(double), x.size(), y.data(),
                       sizeof(double), y.size(), nullptr, 0, 0, nullptr, 0, 0);
}

} // namespace ovl::bench
