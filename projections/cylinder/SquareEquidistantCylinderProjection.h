#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Plate carree on the sphere.
class TSquareEquidistantCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TSquareEquidistantCylinderProjection";
    TSquareEquidistantCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
