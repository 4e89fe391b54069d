/*
 * Places points on a plane where meridians are straight lines, with both standard parallels and
 * the stretch of the two bounding meridians between them kept at true length. Project reduces the
 * parallels and the meridians to a middle and a half-width, derives k, m and r from that band,
 * then handles each point as a linear function of its meridian arc. The bounding meridians are
 * held in degrees and read afresh by each Project call, so a setter, property or stream changes
 * the next result.
 */
#include "projections/pseudocylinder/TrapezoidPseudocylinderProjection.h"

#include "base/streams/PropertyStream.h"
#include "geometry/curves/Polynomials.h"
#include "projections/ProjectionParameters.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SPseudocylinderTrapezoidName = "Трапецивидная";

constexpr const char* SPseudocylinderTrapezoidDescription =
    "Трапецивидная псевдоцилиндрическая проекция Мюфлинга. В ней расстояния между параллелями "
    "пропорциональны длинам дуг меридианов, которые изображатся пучком прямых. Сохраняются длины "
    "вдоль стандартных параллелей и меридианов. Применялась в России с 1848 г. по 1928 г.";

constexpr double DefaultMeridian1 = -45;

constexpr double DefaultMeridian2 = 45;

/// A middle value of magnitude below 0.001 moved to +-0.001 (0 goes south).
double GuardMiddle(double v)
{
    // Standard parallels of -30 and 30 have the middle 0, which becomes -0.001, so the band runs
    // from -30.001 to 29.999. With equal radii at both edges m in Project would be 0 and every x
    // would collapse onto the origin.
    if (std::fabs(v) < 0.001)
        return v <= 0 ? -0.001 : 0.001;
    return v;
}

} // namespace

OVL_WORLD_PROJECTION_INFO(TTrapezoidPseudocylinderProjection, SPseudocylinderTrapezoidName,
                          SPseudocylinderTrapezoidDescription, 1496)

TTrapezoidPseudocylinderProjection::TTrapezoidPseudocylinderProjection()
{
    FStandardParallelsUse = true;
    const TProjectionRememberedValues& r = ProjectionRememberedValues();
    FMeridian1 = r.Meridian1;
    FMeridian2 = r.Meridian2;
}

void TTrapezoidPseudocylinderProjection::SetMeridians(double left, double right)
{
    FMeridian1 = left;
    FMeridian2 = right;
}

void TTrapezoidPseudocylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    const double phiM = GuardMiddle((FStandardParallel1 + FStandardParallel2) / 2);
    const double h = (FStandardParallel2 - FStandardParallel1) / 2;
    const double phiS = phiM - h, phiN = phiM + h;
    const double lambdaM = GuardMiddle((FMeridian1 + FMeridian2) / 2);
    const double delta = (FMeridian2 - FMeridian1) / 2 * DegToRad;
    CheckEllipsoid();
    const double a = A(), b = B();
    const double xs = MeridianArcLength(a, b, phiS), xn = MeridianArcLength(a, b, phiN);
    const double rs = ParallelRadius(a, b, phiS), rn = ParallelRadius(a, b, phiN);
    double k = 1, m = 1, r = 0;
    if (xn != xs) {
        // w is the sideways run of a bounding meridian per unit of arc and k its upward run, so
        // the slanted line keeps the arc's length. When |w| reaches 1, k is 0 or NaN and the
        // finite checks below catch it.
        const double w = (rs - rn) * delta / (xn - xs);
        k = std::sqrt(1 - w * w);
        m = (rs - rn) / ((xn - xs) * k);
        const double shift = m != 0 ? rs / m : 0;
        // This r makes (r - k * x) * m equal rs at the arc xs and rn at xn, which keeps both
        // standard parallels true.
        r = k * xs + shift;
        if (!std::isfinite(w) || !std::isfinite(k) || !std::isfinite(m) || !std::isfinite(shift)) {
            // A degenerate band takes the neutral scale: no stretch, no shift.
            k = 1;
            m = 1;
            r = 0;
        }
    }
    const TMeridianArc arc(a, b);
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double x = arc.Length(phi, std::sin(phi), std::cos(phi));
        flat[i] = {LongitudeDifference(model[i].X, lambdaM) * DegToRad * (r - k * x) * m + FOriginX,
                   k * x + FOriginY};
    }
}

void TTrapezoidPseudocylinderProjection::SetProperty(std::int32_t id, double value)
{
    TWorldProjection::SetProperty(id, value);
    switch (ProjectionPropertyIndex(id)) {
    case ppMeridian1:
        // The property value is in radians, the field in degrees.
        FMeridian1 = value * RadToDeg;
        break;
    case ppMeridian2:
        FMeridian2 = value * RadToDeg;
        break;
    default:
        break;
    }
}

void TTrapezoidPseudocylinderProjection::SaveTo(TPropertyStream& stream) const
{
    TWorldProjection::SaveTo(stream);
    stream.WriteDouble("Meridian1", FMeridian1, DefaultMeridian1);
    stream.WriteDouble("Meridian2", FMeridian2, DefaultMeridian2);
}

void TTrapezoidPseudocylinderProjection::LoadFrom(TPropertyStream& stream)
{
    TWorldProjection::LoadFrom(stream);
    // A missing value falls back to the fixed default, not to the remembered meridian the
    // constructor took.
    FMeridian1 = stream.ReadDouble("Meridian1", DefaultMeridian1);
    FMeridian2 = stream.ReadDouble("Meridian2", DefaultMeridian2);
}

} // namespace ovl
