/*
 * Projects by two polynomials, with y depending on the latitude alone. Unproject relies on that
 * order: it first solves the cubic in y for phi, then uses phi to scale x and solves for the
 * longitude. A change to a coefficient or term in Project must be repeated in Unproject.
 */
#include "projections/pseudocylinder/GinzburgPseudocylinderProjection.h"

#include "base/streams/PropertyStream.h"
#include "geometry/curves/Polynomials.h"
#include "projections/ProjectionParameters.h"
#include "projections/pseudocylinder/PseudocylinderCommon.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

using namespace pseudocylinder;

namespace {

constexpr const char* SPseudocylinderGinzburgName = "ЦНИИГАиК (Гинзбурга)";

constexpr const char* SPseudocylinderGinzburgDescription =
    "Произвольная псевдоцилиндрическая проекция ЦНИИГАиК (Гинзбурга).";

/// Ginzburg's coefficients.
constexpr double GinzburgLon1 = 0.87;

constexpr double GinzburgLon4 = 0.000952517026241844073;

constexpr double GinzburgLat = 0.16233766233766233767;

} // namespace

OVL_WORLD_PROJECTION_INFO(TGinzburgPseudocylinderProjection, SPseudocylinderGinzburgName,
                          SPseudocylinderGinzburgDescription, 1496)

TGinzburgPseudocylinderProjection::TGinzburgPseudocylinderProjection()
{
    FSphereUse = true;
}

void TGinzburgPseudocylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double lambda = model[i].X * DegToRad;
        const double phi = model[i].Y * DegToRad;
        // On the equator at lambda = pi the bracket is 0.87 - 0.0928 = 0.777, so x = 2.44 r; at
        // the poles the latitude factor narrows this to about 0.6 of it.
        const double l2 = lambda * lambda;
        // The longitude times a polynomial in it (the published form): the
        // map is symmetric about the central meridian.
        flat[i] = {r * lambda * (GinzburgLon1 - GinzburgLon4 * l2 * l2) *
                           (1 - GinzburgLat * phi * phi) +
                       FOriginX,
                   r * phi * (1 + phi * phi / 12) + FOriginY};
    }
}

void TGinzburgPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    TDoubleDynArray roots;
    for (int i = 0; i < n; ++i) {
        // The cubic is r phi^3 / 12 + r phi + (FOriginY - y) = 0. Its slope r (1 + phi^2 / 4) is
        // positive, so it has a single real root.
        const double phi = FirstRoot(SolveCubic(r / 12, 0, r, FOriginY - flat[i].Y, roots), roots);
        const double width = (1 - GinzburgLat * phi * phi) * r;
        double lambda = 0;
        // The width reaches 0 only near |phi| = 2.48, far beyond the poles; phi is not yet limited
        // here.
        if (width != 0) {
            // 0.87 l - c l^5 = q rises steadily over the map's longitudes
            // (its slope stays above 0.4 within +-pi): Newton's steps from
            // the linear root.
            const double q = (flat[i].X - FOriginX) / width;
            lambda = q / GinzburgLon1;
            for (int step = 0; step < 50; ++step) {
                const double l4 = lambda * lambda * lambda * lambda;
                const double slope = GinzburgLon1 - 5 * GinzburgLon4 * l4;
                // The slope reaches 0 near |lambda| = 3.68. When |q| is above about 2.56 no root
                // lies within that range, so lambda runs past it, the loop stops and the clamp
                // below gives the edge longitude. The negated test also stops on NaN.
                if (!(slope > 0))
                    break;
                const double d = (lambda * (GinzburgLon1 - GinzburgLon4 * l4) - q) / slope;
                lambda -= d;
                if (std::fabs(d) < 1e-15)
                    break;
            }
        }
        model[i] = {ClampLongitude(lambda * RadToDeg), ClampLatitude(phi * RadToDeg)};
    }
}

} // namespace ovl
