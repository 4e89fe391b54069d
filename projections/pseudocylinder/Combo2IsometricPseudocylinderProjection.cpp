/*
 * Sets its own weights for the combined projection, whose inherited Project reads them on each
 * call.
 */
#include "projections/pseudocylinder/Combo2IsometricPseudocylinderProjection.h"

#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SIsometricCombo2Name = "Вариант 2";

constexpr const char* SIsometricCombo2Description =
    "Вариант комбинированной равновеликой псевдоцилиндрической проекции при k1=0.4, k2=0.5.";

} // namespace

OVL_WORLD_PROJECTION_INFO(TCombo2IsometricPseudocylinderProjection, SIsometricCombo2Name,
                          SIsometricCombo2Description, 1496)

TCombo2IsometricPseudocylinderProjection::TCombo2IsometricPseudocylinderProjection()
{
    // The base constructor has already set 0.5 and 0.4; these replace them, leaving 1 - 0.4 - 0.5
    // = 0.1 for the cosine term.
    FK1 = 0.4;
    FK2 = 0.5;
    FKsNoShow = true;
}

} // namespace ovl
