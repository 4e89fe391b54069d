#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Gall's stereographic cylindrical projection on the sphere, secant at the
/// standard parallel.
class THollCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "THollCylinderProjection";
    THollCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
