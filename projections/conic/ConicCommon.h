#pragma once
// Conic projections of the Earth: parallels are concentric arcs, meridians
// straight lines through their centre, the pole image. Every class but the
// perspective cone follows a law of TConeShape and inverts in closed form;
// the perspective cone inverts by the iterative inverse. Project raises
// EProjectionError for an invalid Earth model before writing any point;
// every other arithmetic failure takes a fallback constant, so a degenerate
// parameter set collapses the map onto a line or the pole instead of failing.

#include "base/streams/PropertyStream.h"
#include "projections/CheckedMath.h"
#include "projections/ProjectionParameters.h"
#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

/// Declares the members every class of a cone law has but its setup.
#define OVL_CONIC_CLASS_MEMBERS(ClassName) OVL_WORLD_PROJECTION_CLASS_MEMBERS(ClassName)

/// Declares the members every class of a cone law has.
#define OVL_CONIC_MEMBERS(ClassName)                                                               \
    OVL_CONIC_CLASS_MEMBERS(ClassName)                                                             \
                                                                                                   \
protected:                                                                                         \
    TConeSetup MakeSetup() const override;                                                         \
                                                                                                   \
public:

// The family's own helpers, for its sources only: each takes them in by a
// using-directive.
namespace conic {

// The formulas of the two main parallels, which the descriptions of the
// class and of its kinds share.
#define OVL_EQUIDISTORTION2_FORMULAS                                                                                                                                       \
    "Равноугольная коническая проекция c одинаковыми искажениями на двух главных параллелях. " \
    "Широты главных параллелей вычисляются на основании северной и южной широт проекции по "     \
    "формулам: Fi[1]=Fi[Южная]+(Fi[Северная]-Fi[Южная])/K[1]; "                                                                                  \
    "Fi[2]=Fi[Южная]-(Fi[Северная]-Fi[Южная])/K[1]."

inline constexpr int ConicImageIndex = 1500;

/// Cotangent of an angle in degrees.
inline TChecked Cot(double deg)
{
    return checked::Div(1, checked::Tan(deg * DegToRad));
}

/// A latitude of magnitude below 0.001 moved to +-0.001 (0 goes south).
inline double Guard001(double lat)
{
    if (std::fabs(lat) < 0.001)
        return lat > 0 ? 0.001 : -0.001;
    return lat;
}

/// A half-spread of magnitude below 0.0001 made +0.0001.
inline double Guard0001(double h)
{
    return std::fabs(h) < 0.0001 ? 0.0001 : h;
}

/// A setup of the law with the frame of the projection p: the pole image
/// at poleY, the central meridian and the origin of p.
inline TConeSetup SetupOf(const TWorldProjection& p, TConeLaw law, double alpha, double c,
                          double poleY)
{
    TConeSetup setup;
    setup.Law = law;
    setup.Alpha = alpha;
    setup.C = c;
    setup.A = static_cast<double>(p.EllipsoidA());
    setup.B = static_cast<double>(p.EllipsoidB());
    setup.PoleY = poleY;
    setup.CentralMeridian = p.CentralMeridian();
    setup.OriginX = p.OriginX();
    setup.OriginY = p.OriginY();
    return setup;
}

/// The conformal power law rho = c U(phi)^-alpha = c exp(-alpha psi) shared
/// by the conformal cones, with the isometric latitude psi of the ellipsoid;
/// northern tells the side of the apex. Its own limit, for the far pole, is
/// the rho of latitude -85 (85 for a southern cone).
inline TConeSetup PowerLawOf(const TWorldProjection& p, double alpha, double c, bool northern,
                             double poleY)
{
    TConeSetup setup = SetupOf(p, clPower, alpha, c, poleY);
    setup.Northern = northern;
    const double e = FirstEccentricity(setup.A, setup.B);
    setup.FarPole =
        checked::Finite(c *
                        std::exp(-alpha * IsometricLatitude(e, (northern ? -85 : 85) * DegToRad)))
            .Or(0);
    setup.Limit = setup.FarPole;
    return setup;
}

/// Cone constant of two parallels that share distortion:
/// (ln r(a) - ln r(b)) / (ln U(b) - ln U(a)).
inline double EquidistortionAlpha(double A, double B, double a, double b, double fallback)
{
    return checked::Div(checked::Ln(ParallelRadius(A, B, a)) - checked::Ln(ParallelRadius(A, B, b)),
                        checked::Ln(IsometricLatitudeFactor(A, B, b)) -
                            checked::Ln(IsometricLatitudeFactor(A, B, a)))
        .Or(fallback);
}

/// c = U(lat)^alpha r(lat) / divisor, the fallback on failure; with the
/// divisor alpha the parallel lat keeps its length.
inline double PowerLawConstant(double A, double B, double lat, double alpha, double divisor,
                               double fallback)
{
    return checked::Finite(checked::Div(checked::Pow(IsometricLatitudeFactor(A, B, lat), alpha) *
                                            ParallelRadius(A, B, lat),
                                        divisor))
        .Or(fallback);
}

/// The guarded middle latitude and the parallels half the (guarded)
/// spread either side of it.
struct TwoParallels {
    double Middle, South, North;
};

inline TwoParallels GuardedParallels(double lat1, double lat2, bool guardSpread)
{
    const double middle = Guard001((lat1 + lat2) / 2);
    double h = (lat2 - lat1) / 2;
    if (guardSpread)
        h = Guard0001(h);
    return {middle, middle - h, middle + h};
}

/// The equidistortion classes' power law: held below its own limit,
/// negated for a southern cone (mean latitude below 0).
inline TConeSetup EquidistortionOf(const TWorldProjection& p, double alpha, double c,
                                   double meanLat)
{
    TConeSetup setup = PowerLawOf(p, alpha, c, meanLat >= 0, p.PolarRadius());
    setup.Sign = meanLat < 0 ? -1 : 1;
    return setup;
}

/// The equal-area cones' rho = sqrt(2/alpha (C - S(lat))), negated for a
/// southern cone.
inline TConeSetup AuthalicOf(const TWorldProjection& p, double alpha, double c, bool southern)
{
    TConeSetup setup = SetupOf(p, clArea, alpha, c, p.PolarRadius());
    setup.Sign = southern ? -1 : 1;
    return setup;
}

/// The meridian-equidistant cones' rho = C - M(lat); never negated.
inline TConeSetup EquidistantOf(const TWorldProjection& p, double alpha, double c)
{
    return SetupOf(p, clMeridian, alpha, c, p.PolarRadius());
}

} // namespace conic

#define OVL_CONIC_COMMON(ClassName, Name, Description)                                             \
    OVL_WORLD_PROJECTION_INFO(ClassName, Name, Description, ConicImageIndex)

#define OVL_EQUIDISTORTION2_SUBCLASS(ClassName, Name, Description, K)                              \
    OVL_CONIC_COMMON(ClassName, Name, Description)                                                 \
    ClassName::ClassName()                                                                         \
    {                                                                                              \
        FK1 = K;                                                                                   \
        FNoParams = true;                                                                          \
    }

} // namespace ovl
