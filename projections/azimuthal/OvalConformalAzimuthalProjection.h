#pragma once

#include "projections/azimuthal/AzimuthalProjection.h"

namespace ovl {

/// Conformal projection for round territories away from the poles, true to
/// scale where the middle meridian and parallel cross; ignores the pole and
/// the rotation.
class TOvalConformalAzimuthalProjection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TOvalConformalAzimuthalProjection";
    TOvalConformalAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
};

} // namespace ovl
