/*
 * Builds an equal-area cone on the sphere straight from the user's two coefficients, with no
 * standard parallel involved.
 */
#include "projections/conic/AuthalicConicProjection.h"

#include "base/streams/PropertyStream.h"
#include "projections/ProjectionParameters.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

using namespace conic;

namespace {

constexpr const char* SConicAuthalicName = "Равновеликая";

constexpr const char* SConicAuthalicDescription =
    "Равновеликая коническая проекция. Имеет два управляющих параметра.";

} // namespace

OVL_CONIC_COMMON(TAuthalicConicProjection, SConicAuthalicName, SConicAuthalicDescription)

TAuthalicConicProjection::TAuthalicConicProjection()
{
    FCentralMeridianUse = FSphereUse = FPolarRadiusUse = FKsUse = true;
    // With these defaults K2 - sin(phi) stays between 1 and 3, so the root in the law is real at
    // each latitude: rho runs from about 4.47 R at the north pole to 7.75 R at the south pole.
    FK1 = 0.1;
    FK2 = 2;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TAuthalicConicProjection::MakeSetup() const
{
    TConeSetup setup = SetupOf(*this, clSphereArea, FK1, FK2, FPolarRadius);
    // The sphere law scales rho by A, and the closed inverse needs A > 0.
    setup.A = setup.B = R();
    return setup;
}

} // namespace ovl
