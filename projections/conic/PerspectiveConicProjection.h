#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"

namespace ovl {

/// Perspective cone tangent at the standard parallel, seen from a point at
/// the distance D (metres, stored as "Distance") from the Earth's centre.
class TPerspectiveConicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TPerspectiveConicProjection)
    /// The distance row goes into D; it is not remembered.
    void SetProperty(std::int32_t id, double value) override;
    void SaveTo(TPropertyStream& stream) const override;
    void LoadFrom(TPropertyStream& stream) override;

    /// Distance of the projection point from the Earth's centre, metres.
    double Distance() const { return FDistance; }
    void SetDistance(double d) { FDistance = d; }

private:
    double FDistance = 10000000;
};

} // namespace ovl
