#pragma once

#include "projections/azimuthal/SphereConformalAzimuthalProjection.h"

namespace ovl {

/// Stereographic projection of the sphere: the conformal projection of the
/// sphere under its perspective name and description, the same maths.
class TStereographicAzimuthalProjection : public TSphereConformalAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TStereographicAzimuthalProjection";
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
};

} // namespace ovl
