/*
 * Rescales the inherited equal-area formulas so that one parallel keeps its length. Fk is derived
 * from FStandardParallel at the start of each Project and Unproject call, so both directions use
 * the same scale.
 */
#include "projections/azimuthal/Authalic1AzimuthalProjection.h"

#include "projections/ProjectionParameters.h"
#include "projections/azimuthal/AzimuthalCommon.h"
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

namespace {

constexpr const char* SAuthalic1Name = "Без искажений на параллели";

constexpr const char* SAuthalic1Description =
    "Равновеликая азимутальная проекция шара Ламберта, в которой отсутствуют искажения на "
    "заданной стандартной параллели.";

} // namespace

OVL_AZIMUTHAL_COMMON(TAuthalic1AzimuthalProjection, SAuthalic1Name, SAuthalic1Description)

TAuthalic1AzimuthalProjection::TAuthalic1AzimuthalProjection()
{
    FStandardParallelUse = true;
}

void TAuthalic1AzimuthalProjection::UpdateScale()
{
    // At angle z from the pole the scale along a parallel is Fk / cos(z / 2), so this Fk makes it
    // 1 at z = 90 - FStandardParallel. A parallel of 30 gives cos 30 = 0.866. The lower bound
    // matters at -90, where the cosine vanishes and GetSinCosZ would divide by zero.
    Fk = std::max(std::cos((90 - FStandardParallel) / 2 * DegToRad), 1e-5);
}

void TAuthalic1AzimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    UpdateScale();
    TAuthalicAzimuthalProjection::Project(n, model, flat);
}

void TAuthalic1AzimuthalProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    UpdateScale();
    TAuthalicAzimuthalProjection::Unproject(n, flat, model);
}

} // namespace ovl
