#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Equidistant along the meridians of the ellipsoid.
class TEquidistantCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TEquidistantCylinderProjection";
    TEquidistantCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
};

} // namespace ovl
