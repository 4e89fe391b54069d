/*
 * Registers a pseudoazimuthal projection under its caption and description and marks it as
 * spherical on construction.
 */
#include "projections/polyconic/Ginzburg1PseudoazimuthalProjection.h"

#include "projections/ProjectionParameters.h"
#include "projections/polyconic/PolyconicCommon.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

using namespace polyconic;

namespace {

constexpr const char* SPolyconicGinzburg1Name = "Гинзбурга (выпуклая)";

constexpr const char* SPolyconicGinzburg1Description =
    "Псевдоазимутальная проекция Гинзбурга с эффектом выпуклости (сферичности).";

} // namespace

// The macro uses both text constants, so they have to be defined above it.
OVL_WORLD_PROJECTION_INFO(TGinzburg1PseudoazimuthalProjection, SPolyconicGinzburg1Name,
                          SPolyconicGinzburg1Description, ImageIndex)

TGinzburg1PseudoazimuthalProjection::TGinzburg1PseudoazimuthalProjection()
{
    // Unlike the authalic and Bonne constructors, this one switches on no parameter-use flags.
    FSpherical = true;
}

} // namespace ovl
