#pragma once

#include "projections/pseudocylinder/ComboIsometricPseudocylinderProjection.h"

namespace ovl {

/// The combined projection with K1 = 0.4, K2 = 0.5 (rows hidden).
class TCombo2IsometricPseudocylinderProjection : public TComboIsometricPseudocylinderProjection {
public:
    static constexpr std::string_view TypeName = "TCombo2IsometricPseudocylinderProjection";
    TCombo2IsometricPseudocylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
};

} // namespace ovl
