#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Braun's stereographic cylindrical projection on the sphere.
class TBrownCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TBrownCylinderProjection";
    TBrownCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
