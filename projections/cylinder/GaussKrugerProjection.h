#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Gauss-Krueger by the series in the longitude difference.
class TGaussKrugerProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TGaussKrugerProjection)
    /// Inside the zone of the classic series (3 degrees from the central
    /// meridian) and off the poles the series' own inverse with one Newton
    /// step; elsewhere the iterative inverse. The arrays may be one memory.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
    /// Scale on the central meridian: 1.
    virtual double GetMeridianScale() const { return 1; }
};

} // namespace ovl
