#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Equal-area on the sphere, true to scale on the equator.
class TIsoCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TIsoCylinderProjection";
    TIsoCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
