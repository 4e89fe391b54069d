#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Urmaev's arbitrary cylindrical projection on the sphere.
class TUrmaevCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TUrmaevCylinderProjection";
    TUrmaevCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
};

} // namespace ovl
