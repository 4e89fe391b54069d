#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Central (Wetch) perspective cylindrical projection on the sphere;
/// latitudes limited to 89.9 degrees and y to 20 radii.
class TWetchCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TWetchCylinderProjection";
    TWetchCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
