#include "projections/pseudocylinder/UrmaevPseudocylinderProjection.h"

#include "base/streams/PropertyStream.h"
#include "geometry/curves/Polynomials.h"
#include "projections/CheckedMath.h"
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

constexpr const char* SPseudocylinderUrmaevName = "Урмаева (параметрическая)";

constexpr const char* SPseudocylinderUrmaevDescription =
    "Произвольная псевдоцилиндрическая проекция Н.А.Урмаева с заданными значениями постоянных "
    "параметров. Управляющие параметры должны быть ненулевыми";

/// y of Urmaev's parametric projection at phi (radians) on the sphere of
/// radius r, before the origin; k1 k2 is not 0.
double UrmaevHeight(double r, double k1, double k2, double phi)
{
    const double psi = std::asin(std::clamp(k2 * std::sin(phi), -1.0, 1.0));
    return r * psi * (psi * psi / 3 + 2.0 / 3) / (k1 * k2);
}

/// Rounding of y, in units of the last place of the larger of y and the
/// sphere's radius, within which a point on the cut answers Urmaev's inverse.
constexpr double CutRoundingUlps = 8;

} // namespace

OVL_WORLD_PROJECTION_INFO(TUrmaevPseudocylinderProjection, SPseudocylinderUrmaevName,
                          SPseudocylinderUrmaevDescription, 1494)

TUrmaevPseudocylinderProjection::TUrmaevPseudocylinderProjection()
{
    FSphereUse = true;
    FKsUse = true;
    FK1 = 0.9;
    FK2 = 0.8;
}

void TUrmaevPseudocylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    const double k = FK1 * FK2;
    for (int i = 0; i < n; ++i) {
        if (k == 0) {
            flat[i] = UndefinedFlatPoint;
            continue;
        }
        const double phi = model[i].Y * DegToRad;
        flat[i] = {FK1 * r * model[i].X * DegToRad * std::cos(phi) + FOriginX,
                   UrmaevHeight(r, FK1, FK2, phi) + FOriginY};
    }
}

void TUrmaevPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    const double k = FK1 * FK2;
    TDoubleDynArray roots;
    for (int i = 0; i < n; ++i) {
        if (k == 0) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        const double psi =
            FirstRoot(SolveCubic(r, 0, 2 * r, 3 * k * (FOriginY - flat[i].Y), roots), roots);
        const double phi = LatitudeOfSine(std::sin(psi) / FK2);
        const double lon =
            (checked::Div(flat[i].X - FOriginX, FK1 * r * std::cos(phi)) * RadToDeg).Or(0);
        model[i] = {ClampLongitude(lon), phi * RadToDeg};
        if (std::fabs(lon) > 180)
            model[i] = OnCut(flat[i], model[i]);
    }
}

TModelPoint TUrmaevPseudocylinderProjection::OnCut(const TFlatPoint& flat,
                                                   const TModelPoint& clamped) const
{
    // Near a pole y changes with the square of the distance to it, so the
    // latitude from y is only as good as the rounding of y allows (a few
    // millimetres at 1e-5 degrees from the pole); x = K1 R l cos(phi) then
    // overstates the longitude of a point near the cut. Where the parallel
    // on which x reaches the cut maps within rounding of y, that point on
    // the cut is the answer: it lies along the direction in which the
    // images cannot tell points apart, not across it.
    const double r = R();
    const double c = std::fabs((flat.X - FOriginX) / (FK1 * r * std::numbers::pi));
    if (!(c <= 1))
        return clamped;
    const double phi = std::copysign(std::atan2(std::sqrt((1 - c) * (1 + c)), c), clamped.Y);
    const double y = UrmaevHeight(r, FK1, FK2, phi) + FOriginY;
    const double rounding = CutRoundingUlps * std::numeric_limits<double>::epsilon() *
                            (std::fabs(flat.Y - FOriginY) + r);
    if (!(std::fabs(y - flat.Y) <= rounding))
        return clamped;
    return {clamped.X, phi * RadToDeg};
}

} // namespace ovl
