/*
 * Offers the sphere's conformal azimuthal projection under a second name and description, with no
 * formulas of its own: GetRho, GetRhoPerSine and GetSinCosZ are inherited, so changing them in
 * TSphereConformalAzimuthalProjection changes this projection too.
 */
#include "projections/azimuthal/StereographicAzimuthalProjection.h"

#include "projections/azimuthal/AzimuthalCommon.h"

namespace ovl {

using namespace azimuthal;

namespace {

constexpr const char* SStereographicName = "Стереографическая";

constexpr const char* SStereographicDescription =
    "Стереографическая проекция (перспективная азимутальная проекция с негативным "
    "изображением). Проекция равноугольная, в ней отсутствуют искажения форм - любая окружность "
    "конечных размеров на сфере изображается в проекции также окружностью. Проекция "
    "используется для графического решения задач сферической астрономии.";

} // namespace

OVL_AZIMUTHAL_COMMON(TStereographicAzimuthalProjection, SStereographicName,
                     SStereographicDescription)

} // namespace ovl
