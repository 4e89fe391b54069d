/*
 * Supplies the catalogue data of TUTMProjection (name, description, image) through the info macro
 * and no arithmetic. Project and Unproject are inherited from the Gauss-Krueger class, so a change
 * there reaches this projection too; its own setting is the 0.9996 returned by GetMeridianScale.
 */
#include "projections/cylinder/UTMProjection.h"

#include "projections/ProjectionParameters.h"
#include "projections/cylinder/TransverseCylinderCommon.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

namespace ovl {

using namespace transverse_cylinder;

namespace {

constexpr const char* STransverseUTMName = "UTM (Гаусса-Боага)";

constexpr const char* STransverseUTMDescription =
    "Является универсальной поперечно-цилиндрической проекцией Меркатора. Известна также как "
    "проекция Гаусса-Боага. Применяется для составления топографических карт в США.";

} // namespace

OVL_WORLD_PROJECTION_INFO(TUTMProjection, STransverseUTMName, STransverseUTMDescription,
                          TransverseImage)

} // namespace ovl
