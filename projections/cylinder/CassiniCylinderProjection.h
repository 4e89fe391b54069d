#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Cassini-Soldner on the sphere.
class TCassiniCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TCassiniCylinderProjection";
    TCassiniCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// Closed inverse on the sphere; UndefinedModelPoint off the map.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
