#include "projections/azimuthal/AzimuthalCommon.h"

#include "projections/CheckedMath.h"
#include "projections/ProjectionParameters.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"
#include "projections/series/GeodesicFromPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

namespace ovl {

using namespace azimuthal;

double PoleIsometricFactor(double X, double E)
{
    try {
        const double psi = checked::Asin(E * std::sin(X));
        return checked::Div(checked::Tan(X / 2 + std::numbers::pi / 4),
                            checked::Pow(checked::Tan(psi / 2 + std::numbers::pi / 4), E));
    } catch (const EMathError&) {
        return 1;
    }
}

} // namespace ovl
