/*
 * Presets the combined equal-area projection: the constructor sets only FKsNoShow, so the weights
 * FK1 = 0.5 and FK2 = 0.4 come from the base constructor and would follow a change made there.
 */
#include "projections/pseudocylinder/Combo1IsometricPseudocylinderProjection.h"

#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SIsometricCombo1Name = "Вариант 1";

constexpr const char* SIsometricCombo1Description =
    "Вариант комбинированной равновеликой псевдоцилиндрической проекции при k1=0.5, k2=0.4.";

} // namespace

OVL_WORLD_PROJECTION_INFO(TCombo1IsometricPseudocylinderProjection, SIsometricCombo1Name,
                          SIsometricCombo1Description, 1496)

TCombo1IsometricPseudocylinderProjection::TCombo1IsometricPseudocylinderProjection()
{
    FKsNoShow = true;
}

} // namespace ovl
