/*
 * Turns longitudes and latitudes in degrees into flat coordinates for cylinder projections laid
 * along a central meridian, by closed formulas on a sphere and by series on an ellipsoid. Each
 * Project calls the check for its earth model before reading the radius or axes, brings every
 * point through MeridianDifference and LatitudeRad, and adds the origin offsets last. A point is
 * read in full before its result is written, so model and flat may be one array.
 */
#include "projections/TransverseCylinderProjections.h"

#include "projections/EllipsoidSeries.h"
#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

// Shared by the GetInfo of all five projections here.
constexpr int TransverseImage = 1497;
constexpr const char* SCassiniName = "Кассини-Зольднера";
constexpr const char* SCassiniDescription = "Поперечно-цилиндрическая проекция Кассини-Зольднера.";
constexpr const char* SGaussLambertName = "Гаусса-Ламберта";
constexpr const char* SGaussLambertDescription =
    "Поперечно-цилиндрическая проекция Гаусса-Ламберта. Применяется для составления карт в "
    "долготах до 90° и не полярных широтах.";
constexpr const char* SGaussKrugerName = "Гаусса-Крюгера";
constexpr const char* SGaussKrugerDescription =
    "Проекция Гаусса-Крюгера. Применяется для составления топографических карт масштаба 1:1 000 "
    "000. Наиболее точные результаты получаются при работе в диапазоне ±3° от осевого меридиана.";
constexpr const char* SWideGaussKrugerName = "Гаусса-Крюгера для широкой полосы";
constexpr const char* SWideGaussKrugerDescription =
    "Проекция применяется для составления топографических карт масштаба 1:1 000 000, позволяет "
    "использовать любую разность долгот.";
constexpr const char* SUTMName = "UTM (Гаусса-Боага)";
constexpr const char* SUTMDescription =
    "Является универсальной поперечно-цилиндрической проекцией Меркатора. Известна также как "
    "проекция Гаусса-Боага. Применяется для составления топографических карт в США.";

constexpr double Pi = std::numbers::pi;

/// Longitude difference from the central meridian in radians, brought into
/// [-pi, pi] first and then limited to [-limit, limit].
double MeridianDifference(double lon, double centralMeridian, double limit)
{
    // Wrapping has to come before the limit: 179 seen from -179 differs by 358, which becomes -2
    // degrees or about -0.035 rad instead of being cut to the limit. Points beyond the limit land
    // on its edge, so with pi/4 a difference of 60 degrees is drawn as 45.
    return std::clamp(LongitudeDifference(lon, centralMeridian) * DegToRad, -limit, limit);
}

/// Latitude in radians limited to the poles.
double LatitudeRad(double lat)
{
    // A latitude of 95 is treated as 90, so the cosine taken from the result does not turn
    // negative.
    return std::clamp(lat * DegToRad, -Pi / 2, Pi / 2);
}

} // namespace

// ---- Cassini-Soldner

TCassiniCylinderProjection::TCassiniCylinderProjection()
{
    FSphereUse = true;
    FCentralMeridianUse = true;
}

TProjectionClass TCassiniCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TCassiniCylinderProjection>();
}

TProjectionInfo TCassiniCylinderProjection::GetInfo()
{
    return {SCassiniName, SCassiniDescription, TransverseImage};
}

void TCassiniCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double l = MeridianDifference(model[i].X, FCentralMeridian, Pi / 4);
        const double phi = LatitudeRad(model[i].Y);
        // The angular distance from the central meridian times the radius. At latitude 45 and l of
        // 45 degrees the product is 0.5, so x is r * 0.5236.
        const double x = r * std::asin(std::cos(phi) * std::sin(l));
        // With l held to 45 degrees the second argument is not negative, so y stays within r *
        // pi/2 either way, and atan2 needs no special case at the poles.
        const double y = r * std::atan2(std::sin(phi), std::cos(phi) * std::cos(l));
        flat[i] = {x + FOriginX, y + FOriginY};
    }
}

// ---- Gauss-Lambert

TTransverseCylinderProjection::TTransverseCylinderProjection()
{
    FSphereUse = true;
    FCentralMeridianUse = true;
}

TProjectionClass TTransverseCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TTransverseCylinderProjection>();
}

TProjectionInfo TTransverseCylinderProjection::GetInfo()
{
    return {SGaussLambertName, SGaussLambertDescription, TransverseImage};
}

void TTransverseCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double l = MeridianDifference(model[i].X, FCentralMeridian, Pi / 4);
        const double phi = LatitudeRad(model[i].Y);
        const double b = std::cos(phi) * std::sin(l);
        // The limit on l keeps b within about 0.7071 in size, so neither the quotient nor the
        // logarithm can break down. For b = 0.5 this gives r / 2 * ln 3, about 0.5493 * r, against
        // 0.5236 * r in the Cassini formula.
        const double x = r / 2 * std::log((1 + b) / (1 - b));
        const double y = r * std::atan2(std::sin(phi), std::cos(phi) * std::cos(l));
        flat[i] = {x + FOriginX, y + FOriginY};
    }
}

// ---- Gauss-Krueger

TGaussKrugerProjection::TGaussKrugerProjection()
{
    FCentralMeridianUse = true;
}

TProjectionClass TGaussKrugerProjection::ClassType() const
{
    return ProjectionClassOf<TGaussKrugerProjection>();
}

TProjectionInfo TGaussKrugerProjection::GetInfo()
{
    return {SGaussKrugerName, SGaussKrugerDescription, TransverseImage};
}

void TGaussKrugerProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double k0 = GetMeridianScale();
    const double a = A();
    const double b = B();
    const double e2 = FirstEccentricitySqr(a, b);
    // Depends on the axes alone, so it is built once, outside the loop.
    const TMeridianArc meridian(a, b);
    for (int i = 0; i < n; ++i) {
        const double l = MeridianDifference(model[i].X, FCentralMeridian, Pi / 4);
        const double phi = LatitudeRad(model[i].Y);
        const double s = std::sin(phi);
        const double c = std::cos(phi);
        // Near a pole t grows huge, but below t2 is always multiplied by c2 and its square by c2 *
        // c2, so the products stay finite.
        const double t = c != 0 ? s / c : 0;
        const double t2 = t * t;
        const double w = std::sqrt(1 - e2 * s * s);
        const double bigN = a / w;
        const double bigM = a * (1 - e2) / (w * w * w);
        // Equals e2 / (1 - e2) * c2, hence 0 on a sphere and at the poles.
        const double eta2 = bigN / bigM - 1;
        const double arc = meridian.Length(phi, s, c);
        const double l2 = l * l;
        const double c2 = c * c;
        // Odd in l, while y below is even: points mirrored about the central meridian differ only
        // in the sign of x. On the meridian itself x is 0 and y is arc.
        const double x =
            bigN * c * l *
            (1 + c2 * l2 * (1 - t2 + eta2) / 6 +
             c2 * c2 * l2 * l2 * (5 - 18 * t2 + t2 * t2 + 14 * eta2 - 58 * t2 * eta2) / 120);
        // The l^6 term keeps the series within a millimetre of the exact
        // transverse Mercator 3 degrees off the meridian (without it 2.5 mm).
        const double y =
            arc +
            bigN * s * c * l2 *
                (0.5 + c2 * l2 * (5 - t2 + 9 * eta2 + 4 * eta2 * eta2) / 24 +
                 c2 * c2 * l2 * l2 * (61 - 58 * t2 + t2 * t2 + 270 * eta2 - 330 * t2 * eta2) / 720);
        // The scale applies before the origin offset. With k0 = 0.9996, x = 100000 and an origin
        // of 500000 the result is 599960.
        flat[i] = {k0 * x + FOriginX, k0 * y + FOriginY};
    }
}

// ---- wide-zone Gauss-Krueger

TProjectionClass TWideGaussKrugerProjection::ClassType() const
{
    return ProjectionClassOf<TWideGaussKrugerProjection>();
}

TProjectionInfo TWideGaussKrugerProjection::GetInfo()
{
    return {SWideGaussKrugerName, SWideGaussKrugerDescription, TransverseImage};
}

void TWideGaussKrugerProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double a = A();
    const double b = B();
    // The series below run in powers of this small number, about 0.00168 for axes 6378245 and
    // 6356863.0188. With equal axes it is 0: the corrections vanish, rr is a, and the formulas
    // become those of TTransverseCylinderProjection.
    const double nn = (a - b) / (a + b);
    const double n2 = nn * nn;
    const double n3 = n2 * nn;
    const double rr = a / (1 + nn) * (1 + n2 / 4 + n2 * n2 / 64);
    const double h = 2 * (nn - n2 / 3 - 2.0 / 3.0 * n3);
    const double g = 5.0 / 3.0 * n2 - 16.0 / 15.0 * n3;
    const double f = 26.0 / 15.0 * n3;
    const double a1 = nn / 2 - 2.0 / 3.0 * n2 + 5.0 / 16.0 * n3;
    const double a2 = 13.0 / 48.0 * n2 - 3.0 / 5.0 * n3;
    const double a3 = 61.0 / 240.0 * n3;
    for (int i = 0; i < n; ++i) {
        // The wider limit of 60 degrees keeps u within about 0.866 in size, so 1 - u and 1 - u * u
        // below stay above zero.
        const double l = MeridianDifference(model[i].X, FCentralMeridian, Pi / 3);
        const double phi = LatitudeRad(model[i].Y);
        // The conformal latitude, which lets the spherical formulas serve the ellipsoid. With the
        // axes above, latitude 45 becomes about 44.81 degrees.
        const double chi =
            phi - h * std::sin(2 * phi) + g * std::sin(4 * phi) - f * std::sin(6 * phi);
        const double xi = std::atan2(std::sin(chi), std::cos(chi) * std::cos(l));
        const double u = std::sin(l) * std::cos(chi);
        const double eta = 0.5 * std::log((1 + u) / (1 - u));
        // Since u is tanh(eta), the hyperbolic functions of 2 * eta follow without calling sinh or
        // cosh. For u = 0.5 they are 1.3333 and 1.6667, and the difference of their squares is 1,
        // as it must be.
        const double sinh2 = 2 * u / (1 - u * u);
        const double cosh2 = (1 + u * u) / (1 - u * u);
        // Doubling gives the functions of 4 * eta, and the addition formulas then give those of 6
        // * eta, so this order is needed.
        const double sinh4 = 2 * sinh2 * cosh2;
        const double cosh4 = cosh2 * cosh2 + sinh2 * sinh2;
        const double sinh6 = sinh4 * cosh2 + cosh4 * sinh2;
        const double cosh6 = cosh4 * cosh2 + sinh4 * sinh2;
        const double x = rr * (eta + a1 * std::cos(2 * xi) * sinh2 + a2 * std::cos(4 * xi) * sinh4 +
                               a3 * std::cos(6 * xi) * sinh6);
        const double y = rr * (xi + a1 * std::sin(2 * xi) * cosh2 + a2 * std::sin(4 * xi) * cosh4 +
                               a3 * std::sin(6 * xi) * cosh6);
        // No meridian scale is applied here, unlike in TGaussKrugerProjection.
        flat[i] = {x + FOriginX, y + FOriginY};
    }
}

// ---- UTM

TProjectionClass TUTMProjection::ClassType() const
{
    return ProjectionClassOf<TUTMProjection>();
}

TProjectionInfo TUTMProjection::GetInfo()
{
    return {SUTMName, SUTMDescription, TransverseImage};
}

} // namespace ovl
