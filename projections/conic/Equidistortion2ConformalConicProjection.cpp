/*
 * Derives two main parallels from the extreme ones and a control coefficient, then fits a
 * conformal cone to them. The coefficient lives in this class's own FK1, so property edits, saving
 * and loading are overridden to reach that field, while everything else passes to the base.
 * Subclasses with a fixed coefficient reuse the same MakeSetup.
 */
#include "projections/conic/Equidistortion2ConformalConicProjection.h"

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

constexpr const char* SConicEquidistortion2Name = "Эквидистантная на двух главных параллелях";

// The macro has to expand to a string literal, since adjacent literals are joined at compile time;
// the leading space separates the sentences.
constexpr const char* SConicEquidistortion2Description =
    OVL_EQUIDISTORTION2_FORMULAS " Значением управляющего коэффициента зависит от конфигурации "
                                 "изображаемой территории.";

// Has to stay equal to the initial value of FK1 in the class, so that a new object and one loaded
// without a stored coefficient agree.
constexpr double DefaultControlCoefficient = 7;

} // namespace

OVL_CONIC_COMMON(TEquidistortion2ConformalConicProjection, SConicEquidistortion2Name,
                 SConicEquidistortion2Description)

TEquidistortion2ConformalConicProjection::TEquidistortion2ConformalConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistortion2ConformalConicProjection::MakeSetup() const
{
    const double lat1 = FStandardParallel1, lat2 = FStandardParallel2;
    // A zero K gives infinite main parallels; the checked series below then
    // fall back like any other failure.
    const double latA = lat1 + (lat2 - lat1) / FK1;
    const double latB = lat1 - (lat2 - lat1) / FK1;
    // Depends on the main parallels only; the extreme ones act through them.
    const double alpha = EquidistortionAlpha(A(), B(), latA, latB, 0);
    // Both main parallels keep their length (they share the distortion).
    const double c = PowerLawConstant(A(), B(), latA, alpha, std::fabs(alpha), 0);
    return EquidistortionOf(*this, alpha, c, (latA + latB) / 2);
}

void TEquidistortion2ConformalConicProjection::SetProperty(std::int32_t id, double value)
{
    // The base would store the value in its own K1, which MakeSetup does not read, and the edit
    // would have no effect on the map.
    if (ProjectionPropertyIndex(id) == ppK1)
        FK1 = value;
    else
        TWorldProjection::SetProperty(id, value);
}

void TEquidistortion2ConformalConicProjection::SaveTo(TPropertyStream& stream) const
{
    TWorldProjection::SaveTo(stream);
    // Key and default must match those in LoadFrom. Subclasses save through here too, so a
    // coefficient of 5 is also compared with the default 7.
    stream.WriteDouble("K1", FK1, DefaultControlCoefficient);
}

void TEquidistortion2ConformalConicProjection::LoadFrom(TPropertyStream& stream)
{
    TWorldProjection::LoadFrom(stream);
    // Comes after the base has loaded the common properties and sets only the FK1 of this class.
    FK1 = stream.ReadDouble("K1", DefaultControlCoefficient);
}

} // namespace ovl
