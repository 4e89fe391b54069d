/*
 * Evaluates an odd polynomial in nested form, so opposite arguments give opposite starts and both
 * hemispheres are solved alike.
 */
#include "projections/pseudocylinder/IsometricPseudocylinderCommon.h"

#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

using namespace isometric_pseudocylinder;

double PseudocylinderSeriesStart(double v)
{
    const double v2 = v * v;
    return v * (0.5 + v2 * (0.072916666666666666664 + v2 / 1920));
}

} // namespace ovl
