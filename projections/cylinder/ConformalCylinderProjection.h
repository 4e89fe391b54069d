#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Mercator on the ellipsoid, true to scale on the standard parallel;
/// latitudes are limited to 10 parallel radii above and below the equator.
class TConformalCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TConformalCylinderProjection";
    TConformalCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// The ellipsoidal inverse; latitude -90 where it cannot be computed.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
