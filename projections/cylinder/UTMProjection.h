#pragma once

#include "projections/cylinder/GaussKrugerProjection.h"

namespace ovl {

/// Gauss-Krueger with the scale 0.9996 on the central meridian.
class TUTMProjection : public TGaussKrugerProjection {
public:
    static constexpr std::string_view TypeName = "TUTMProjection";
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    double GetMeridianScale() const override { return 0.9996; }
};

} // namespace ovl
