#pragma once

#include "projections/polyconic/GinzburgPseudoazimuthalProjection.h"

namespace ovl {

/// Ginzburg's pseudoazimuthal projection with the effect of convexity.
class TGinzburg1PseudoazimuthalProjection : public TGinzburgPseudoazimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TGinzburg1PseudoazimuthalProjection";
    TGinzburg1PseudoazimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
};

} // namespace ovl
