#pragma once

#include "projections/pseudocylinder/ComboIsometricPseudocylinderProjection.h"

namespace ovl {

/// The combined projection with K1 = 0.5, K2 = 0.4 (rows hidden).
class TCombo1IsometricPseudocylinderProjection : public TComboIsometricPseudocylinderProjection {
public:
    static constexpr std::string_view TypeName = "TCombo1IsometricPseudocylinderProjection";
    TCombo1IsometricPseudocylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
};

} // namespace ovl
