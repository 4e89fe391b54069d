#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Transverse Mercator of the sphere (Gauss-Lambert).
class TTransverseCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TTransverseCylinderProjection";
    TTransverseCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// Closed inverse on the sphere; UndefinedModelPoint off the map.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
