/*
 * Turns longitudes and latitudes in degrees into flat coordinates for a family of azimuthal
 * projections. The common path in TAzimuthalProjection finds each point's angular distance z and
 * azimuth from a chosen pole, asks GetRho for the radius belonging to z, and lets PolarPoint place
 * the result. Derived classes mostly supply GetRho, and those with a standard parallel first work
 * out a factor in Project, which must be stored before the base Project runs because GetRho reads
 * it. On a sphere, GetRhoPerSine offers a shorter route that has to agree with GetRho.
 * TOvalConformalAzimuthalProjection stands apart and computes its points directly.
 */
#include "projections/AzimuthalProjections.h"

#include "projections/CheckedMath.h"
#include "projections/EllipsoidSeries.h"
#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SAzimuthalName = "Без искажений на полюсе";
constexpr const char* SAzimuthalDescription =
    "Равнопромежуточная вдоль вертикалов (меридианов) азимутальная проекция Постеля. Искажения "
    "всех видов отсутствуют в точке полюса.";
constexpr const char* SAzimuthal1Name = "Без искажений на параллели";
constexpr const char* SAzimuthal1Description =
    "Равнопромежуточная вдоль вертикалов (меридианов) азимутальная проекция Постеля. Искажения "
    "отсутствуют вдоль стандартной параллели.";
constexpr const char* SPoleConformalName = "Для полярных областей";
constexpr const char* SPoleConformalDescription =
    "Равноугольная азимутальная проекция для изображения полярных областей. На стандартной "
    "параллели частный масштаб длин равен единице.";
constexpr const char* SOvalName = "Для округлых областей";
constexpr const char* SOvalDescription =
    "Равноугольная азимутальная проекция для изображения территорий с округлыми очертаниями "
    "(кроме полярных областей). В точке пересечений средних меридианов и параллелей частный "
    "масштаб длин равен единице.";
constexpr const char* SEllipsoidConformalName = "Без искажений на параллели";
constexpr const char* SEllipsoidConformalDescription =
    "Равноугольная азимутальная проекция, получаемая с использованием косой полярной "
    "сфероидической системы координат. Кроме того, на стандартной параллели отсутствуют "
    "искажения. Используется для картографирования в средних и крупных масштабах любых "
    "территорий с границами округленных начертаний.";
constexpr const char* SSphereConformalName = "Проекция шара";
constexpr const char* SSphereConformalDescription =
    "Равноугольная азимутальная проекция шара. Является единственной проекцией, в которой "
    "окружности любого конечного радиуса на шаре изображаются на плоскости также окружностями, "
    "но подобными, т.е. в этой проекции нет искажений форм.";
constexpr const char* SAuthalicName = "Равновеликая";
constexpr const char* SAuthalicDescription =
    "Равновеликая азимутальная проекция шара Ламберта. Искажения отсутствуют на полюсе.";
constexpr const char* SAuthalic1Name = "Без искажений на параллели";
constexpr const char* SAuthalic1Description =
    "Равновеликая азимутальная проекция шара Ламберта, в которой отсутствуют искажения на "
    "заданной стандартной параллели.";
constexpr const char* SGnomonicName = "Гномическая";
constexpr const char* SGnomonicDescription =
    "Гномическая проекция (перспективная азимутальная проекция с негативным изображением). Дуги "
    "больших кругов (ортодромии) изображаются прямыми линиями, в связи с чем она применяется при "
    "решении навигационнызх задач.";
constexpr const char* SStereographicName = "Стереографическая";
constexpr const char* SStereographicDescription =
    "Стереографическая проекция (перспективная азимутальная проекция с негативным "
    "изображением). Проекция равноугольная, в ней отсутствуют искажения форм - любая окружность "
    "конечных размеров на сфере изображается в проекции также окружностью. Проекция "
    "используется для графического решения задач сферической астрономии.";
constexpr const char* SOrthographicName = "Ортографическая";
constexpr const char* SOrthographicDescription =
    "Ортографическая проекция (перспективная азимутальная проекция с негативным изображением). "
    "Расстояния между альмункантаратами (параллелями) при удалении от центральной точки быстро "
    "уменьшаются. Косая и поперечная ортографическая проекция хорошо передает эффект "
    "сферичности. Также используется при создании карт небесных тел.";
constexpr const char* SLairName = "Лаира";
constexpr const char* SLairDescription =
    "Проекция Лаира (перспективная азимутальная проекция с негативным изображением). В этой "
    "проекции не сохраняются площади, она не равноугольна, но в ней очертания искажаются "
    "меньше, величины искажения углов и площадей уравновешены. Используется для изображения "
    "северого и южного полушарий.";

constexpr int AzimuthalImageIndex = 1500;
constexpr double Pi = std::numbers::pi;
/// sin(pi/4) = cos(pi/4).
constexpr double SqrtHalf = std::numbers::sqrt2 / 2;

} // namespace

// Conformal latitude factor tan(X/2 + pi/4) / tan(psi/2 + pi/4)^E, where sin psi = E sin X and X
// is in radians. With E = 0 the divisor is 1, so X = 30 degrees gives tan 60 = 1.732, and X = 0
// gives 1 for any E. A math error also yields 1, so callers cannot tell the two apart.
double PoleIsometricFactor(double X, double E)
{
    try {
        const double psi = checked::Asin(E * std::sin(X));
        return checked::Div(checked::Tan(X / 2 + Pi / 4),
                            checked::Pow(checked::Tan(psi / 2 + Pi / 4), E));
    } catch (const EMathError&) {
        return 1;
    }
}

// Passes the shared image index for every class below, and is undefined again at the end.
#define OVL_AZIMUTHAL_COMMON(ClassName, Name, Description)                                         \
    OVL_WORLD_PROJECTION_INFO(ClassName, Name, Description, AzimuthalImageIndex)

// ---- Postel

OVL_AZIMUTHAL_COMMON(TAzimuthalProjection, SAzimuthalName, SAzimuthalDescription)

TAzimuthalProjection::TAzimuthalProjection()
{
    FRotationUse = FPoleUse = true;
    FFlatExtentMode = fem256Matrix;
    // The starting angle comes from the remembered values, so a new object need not begin at 0. It
    // is kept in degrees and converted in Project.
    FRotation = ProjectionRememberedValues().Rotation;
}

void TAzimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double rot = FRotation * DegToRad;
    const double e2 = FirstEccentricitySqr(A(), B());
    // Zero eccentricity means a sphere, where the azimuth needs no ellipsoid correction and the
    // quicker route can be taken.
    if (e2 == 0) {
        ProjectOnSphere(n, model, flat);
        return;
    }
    for (int i = 0; i < n; ++i) {
        double z = 0, a = 0;
        PolePolarCoordinates(z, a, model[i].X, model[i].Y, FPoleLongitude, FPoleLatitude, e2);
        // Rotation is simply added to the azimuth, which turns the whole map about the pole point
        // without changing any radius.
        flat[i] = PolarPoint(z, std::sin(a + rot), std::cos(a + rot));
    }
}

// The azimuth is counted from the y axis towards x, hence the sine for x and the cosine for y. The
// origin offset is added last, so rotation does not move the pole point.
TFlatPoint TAzimuthalProjection::PolarPoint(double z, double sinA, double cosA)
{
    double rho = 0;
    try {
        // z is cut at 90 degrees, so points of the far hemisphere fall on the rim circle in their
        // own direction. If the radius cannot be computed or is not finite, the point goes to the
        // origin of the map.
        rho = checked::Finite(GetRho(std::min(z, Pi / 2)));
    } catch (const EMathError&) {
        rho = 0;
    }
    return {rho * sinA + FOriginX, rho * cosA + FOriginY};
}

void TAzimuthalProjection::ProjectOnSphere(int n, const TModelPoint* model, TFlatPoint* flat)
{
    // The pole distance and azimuth without a correction, taken as
    // PolePolarCoordinates takes them, but with the azimuth's sine and
    // cosine straight from its components.
    const double rot = FRotation * DegToRad;
    // Taken once for the whole array, as they do not depend on the point.
    const double sinRot = std::sin(rot), cosRot = std::cos(rot);
    const double phi0 = FPoleLatitude * DegToRad;
    const double sinPhi0 = std::sin(phi0), cosPhi0 = std::cos(phi0);
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double delta = (model[i].X - FPoleLongitude) * DegToRad;
        const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
        const double sinDelta = std::sin(delta), cosDelta = std::cos(delta);
        // The three values are sin z cos a, sin z sin a and cos z. With the pole at latitude 90, a
        // point at latitude 60 lying 90 degrees east of the pole longitude gives north = 0, east =
        // 0.5 and c = 0.866, so z is 30 degrees.
        const double north = sinPhi * cosPhi0 - cosPhi * sinPhi0 * cosDelta;
        const double east = cosPhi * sinDelta;
        const double c = sinPhi * sinPhi0 + cosPhi * cosPhi0 * cosDelta;
        // rho sin(a + rot) = (rho / sin z) (east cos rot + north sin rot).
        double k = 0;
        // k is rho / sin z. Because north and east already contain sin z, multiplying them by k
        // gives the coordinates without a root or an arctangent. The route is limited to c >= 0,
        // where the cut at 90 degrees in PolarPoint has no effect; other points, and classes that
        // return false, go on below.
        if (c >= 0 && GetRhoPerSine(c, k) && std::isfinite(k)) {
            flat[i] = {k * (east * cosRot + north * sinRot) + FOriginX,
                       k * (north * cosRot - east * sinRot) + FOriginY};
            continue;
        }
        const double h = std::sqrt(north * north + east * east); // both within [-1, 1]
        // atan2 gives z from 0 to pi and stays accurate near the pole, where an arccosine of c
        // would lose digits.
        const double z = std::atan2(h, c);
        // At the pole itself the azimuth is 0.
        const double sinA = h > 1e-12 ? east / h : 0;
        const double cosA = h > 1e-12 ? north / h : 1;
        // Sine and cosine of a + rot by the addition formulas, so the azimuth itself is never
        // formed.
        flat[i] = PolarPoint(z, sinA * cosRot + cosA * sinRot, cosA * cosRot - sinA * sinRot);
    }
}

// The radius equals the arc length from the pole, so distances along the verticals are kept.
double TAzimuthalProjection::GetRho(double Z)
{
    return R() * Z;
}

// ---- Postel true on the standard parallel

OVL_AZIMUTHAL_COMMON(TAzimuthal1Projection, SAzimuthal1Name, SAzimuthal1Description)

TAzimuthal1Projection::TAzimuthal1Projection()
{
    FStandardParallelUse = true;
}

void TAzimuthal1Projection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    const double z0 = (90 - FStandardParallel) * DegToRad;
    try {
        // Makes the standard parallel true: at z0 the radius becomes R sin z0. For parallel 60, z0
        // is 0.5236, so Fk = 0.5 / 0.5236 = 0.955. At the pole z0 is 0 and the fallback of 1 is
        // the limit of the quotient.
        Fk = checked::Div(std::sin(z0), z0);
    } catch (const EMathError&) {
        Fk = 1;
    }
    TAzimuthalProjection::Project(n, model, flat);
}

double TAzimuthal1Projection::GetRho(double Z)
{
    return R() * Z * Fk;
}

// ---- conformal polar

OVL_AZIMUTHAL_COMMON(TPoleConformalAzimuthalProjection, SPoleConformalName,
                     SPoleConformalDescription)

TPoleConformalAzimuthalProjection::TPoleConformalAzimuthalProjection()
{
    FPoleUse = FStandardParallelUse = true;
}

void TPoleConformalAzimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    Fe = FirstEccentricity(A(), B());
    // The factor of the argument GetRho takes on the standard parallel keeps
    // the parallel at its true length: its latitude, seen from a southern
    // pole with the sign turned.
    const double parallel = FPoleLatitude < 0 ? -FStandardParallel : FStandardParallel;
    // On the standard parallel GetRho divides by the same factor that is multiplied in here,
    // leaving just ParallelRadius. With a southern pole and parallel -70, the pole distance is 20
    // degrees and GetRho asks for 90 - 20 = 70, which is why the sign is turned above.
    Fk = PoleIsometricFactor(parallel * DegToRad, Fe) * ParallelRadius(A(), B(), FStandardParallel);
    TAzimuthalProjection::Project(n, model, flat);
}

double TPoleConformalAzimuthalProjection::GetRho(double Z)
{
    return checked::Div(Fk, PoleIsometricFactor(Pi / 2 - Z, Fe));
}

// ---- conformal for round territories

OVL_AZIMUTHAL_COMMON(TOvalConformalAzimuthalProjection, SOvalName, SOvalDescription)

TOvalConformalAzimuthalProjection::TOvalConformalAzimuthalProjection()
{
    FStandardParallelUse = FCentralMeridianUse = true;
}

// Maps the ellipsoid conformally onto a sphere, then that sphere onto the plane by stereographic
// formulas centred on the central meridian at spherical latitude 0. GetRho, the pole and the
// rotation play no part.
void TOvalConformalAzimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    // Keeps the parallel just off the poles, where its radius falls to zero and the tangents below
    // grow without bound.
    const double lat0 = std::clamp(FStandardParallel, -89.999, 89.999);
    const double phiS0 = 2 * std::atan(std::sin(lat0 * DegToRad));
    double kk = 1;
    try {
        // Chosen so that lat0 itself is carried to phiS0; the loop applies the same kk to every
        // latitude.
        kk = checked::Div(checked::Tan(phiS0 / 2 + Pi / 4),
                          checked::Finite(IsometricLatitudeFactor(A(), B(), lat0)));
    } catch (const EMathError&) {
        kk = 1;
    }
    double secant = 1;
    try {
        secant = 1 + checked::Div(1, std::cos(phiS0));
    } catch (const EMathError&) {
        secant = 1;
    }
    // At lat0 on the central meridian, m / d comes to ParallelRadius / cos(phiS0), so the scale
    // there is 1. For lat0 = 0, phiS0 is 0 and the secant term is 2, giving m twice the parallel's
    // radius and d = 2.
    const double m = ParallelRadius(A(), B(), lat0) * secant;
    for (int i = 0; i < n; ++i) {
        // Inverse of the conformal factor. A latitude for which it cannot be computed is treated
        // as the south pole, which lands m below the origin.
        double phiS = -Pi / 2;
        try {
            phiS = 2 *
                   (std::atan(checked::Finite(kk * IsometricLatitudeFactor(A(), B(), model[i].Y))) -
                    Pi / 4);
        } catch (const EMathError&) {
            phiS = -Pi / 2;
        }
        const double l = (model[i].X - FCentralMeridian) * DegToRad;
        const double d = 1 + std::cos(phiS) * std::cos(l);
        // d vanishes at the point opposite the centre, which has no finite image. Using m there
        // avoids the division, and the tiny sine of l puts the point practically at the origin.
        const double rho = std::fabs(d) <= 1e-12 ? m : m / d;
        flat[i] = {rho * std::cos(phiS) * std::sin(l) + FOriginX, rho * std::sin(phiS) + FOriginY};
    }
}

// ---- conformal in spheroidal polar coordinates

OVL_AZIMUTHAL_COMMON(TEllipsoidConformalAzimuthalProjection, SEllipsoidConformalName,
                     SEllipsoidConformalDescription)

TEllipsoidConformalAzimuthalProjection::TEllipsoidConformalAzimuthalProjection()
{
    FStandardParallelUse = true;
}

void TEllipsoidConformalAzimuthalProjection::Project(int n, const TModelPoint* model,
                                                     TFlatPoint* flat)
{
    CheckEllipsoid();
    // With rho = FConst tan(z/2) the scale on the circle z0 of a sphere of
    // radius N is FConst / (2 N cos^2(z0/2)): 1 on the standard parallel.
    const double half = (90 - FStandardParallel) / 2 * DegToRad;
    // The normal radius is taken at the pole's latitude and serves all points of the call. For
    // parallel 60 the half angle is 15 degrees, so FConst = 2N * 0.933 = 1.866N.
    FConst = 2 * PrimeVerticalRadius(A(), B(), FPoleLatitude) * std::cos(half) * std::cos(half);
    TAzimuthalProjection::Project(n, model, flat);
}

double TEllipsoidConformalAzimuthalProjection::GetRho(double Z)
{
    // As PolarPoint cuts z at 90 degrees, the tangent reaches at most 1 and the rim has radius
    // FConst.
    return FConst * checked::Tan(Z / 2);
}

// ---- the sphere's classes

OVL_AZIMUTHAL_COMMON(TSphereConformalAzimuthalProjection, SSphereConformalName,
                     SSphereConformalDescription)

TSphereConformalAzimuthalProjection::TSphereConformalAzimuthalProjection()
{
    FSphereUse = true;
}

double TSphereConformalAzimuthalProjection::GetRho(double Z)
{
    return 2 * R() * checked::Tan(Z / 2);
}

bool TSphereConformalAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    // 2R tan(z/2) = 2R sin z / (1 + cos z).
    k = 2 * R() / (1 + cosZ);
    // The caller passes a cosine of at least 0, so the divisor is 1 or more. For z = 60 degrees k
    // is 2R / 1.5 = 1.333R, and times sin z = 0.866 this is 1.155R, the same as 2R tan 30.
    return true;
}

OVL_AZIMUTHAL_COMMON(TAuthalicAzimuthalProjection, SAuthalicName, SAuthalicDescription)

TAuthalicAzimuthalProjection::TAuthalicAzimuthalProjection()
{
    FSphereUse = true;
}

// With Fk = 1 the circle of this radius has the area 2 pi R^2 (1 - cos z), equal to that of the
// spherical cap it shows.
double TAuthalicAzimuthalProjection::GetRho(double Z)
{
    return 2 * Fk * R() * std::sin(Z / 2);
}

bool TAuthalicAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    // 2 Fk R sin(z/2) = Fk R sin z / cos(z/2).
    k = Fk * R() * std::sqrt(2 / (1 + cosZ));
    // At z = 90 degrees both routes give 1.414 Fk R, so no step appears where ProjectOnSphere
    // changes from one to the other.
    return true;
}

OVL_AZIMUTHAL_COMMON(TAuthalic1AzimuthalProjection, SAuthalic1Name, SAuthalic1Description)

TAuthalic1AzimuthalProjection::TAuthalic1AzimuthalProjection()
{
    FStandardParallelUse = true;
}

void TAuthalic1AzimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    // cos(z0/2) turns the radius on the standard parallel into 2R sin(z0/2) cos(z0/2) = R sin z0,
    // its true length. The lower bound matters at parallel -90, where the cosine is 0 and every
    // point would collapse onto the origin.
    Fk = std::max(std::cos((90 - FStandardParallel) / 2 * DegToRad), 1e-5);
    TAuthalicAzimuthalProjection::Project(n, model, flat);
}

OVL_AZIMUTHAL_COMMON(TGnomonicAzimuthalProjection, SGnomonicName, SGnomonicDescription)

TGnomonicAzimuthalProjection::TGnomonicAzimuthalProjection()
{
    FSphereUse = true;
}

double TGnomonicAzimuthalProjection::GetRho(double Z)
{
    // The tangent grows without bound towards 90 degrees, so z stops at 45: farther points lie on
    // a circle of radius R.
    return R() * checked::Tan(std::min(Z, Pi / 4));
}

bool TGnomonicAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    // R tan z = R sin z / cos z, before the limit at 45 degrees.
    if (cosZ < SqrtHalf)
        return false;
    // The cosine is at least 0.707 here. Smaller ones have returned false, which sends the point
    // through GetRho and its limit; the two meet at radius R. For cosZ = 0.8, k is 1.25R and the
    // radius 1.25R * 0.6 = 0.75R.
    k = R() / cosZ;
    return true;
}

OVL_AZIMUTHAL_COMMON(TStereographicAzimuthalProjection, SStereographicName,
                     SStereographicDescription)

TStereographicAzimuthalProjection::TStereographicAzimuthalProjection()
{
    FSphereUse = true;
}

double TStereographicAzimuthalProjection::GetRho(double Z)
{
    return 2 * R() * checked::Tan(Z / 2);
}

bool TStereographicAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    // The quotient of GetRho above by sin z; a change to either formula needs the same change in
    // the other, or near and far points would no longer join up.
    k = 2 * R() / (1 + cosZ);
    return true;
}

OVL_AZIMUTHAL_COMMON(TOrthographicAzimuthalProjection, SOrthographicName, SOrthographicDescription)

TOrthographicAzimuthalProjection::TOrthographicAzimuthalProjection()
{
    FSphereUse = true;
}

double TOrthographicAzimuthalProjection::GetRho(double Z)
{
    // The sine would shrink again past 90 degrees and fold the far side over the near one; the cut
    // in PolarPoint leaves those points on the rim at radius R.
    return R() * std::sin(Z);
}

bool TOrthographicAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    // rho / sin z is constant here, so the flat point is just the rotated east and north
    // components scaled by R.
    k = R();
    return true;
}

OVL_AZIMUTHAL_COMMON(TLairAzimuthalProjection, SLairName, SLairDescription)

TLairAzimuthalProjection::TLairAzimuthalProjection()
{
    FSphereUse = true;
}

double TLairAzimuthalProjection::GetRho(double Z)
{
    try {
        // For z from 0 to 90 degrees the divisor falls from 2.707 to 1.707, so it does not reach
        // zero. The rim lies at R / 1.707 = 0.586R.
        return checked::Div(R() * std::sin(Z), std::cos(Z) + 1 + std::sin(Pi / 4));
    } catch (const EMathError&) {
        return R();
    }
}

bool TLairAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    // SqrtHalf stands for the sin(pi/4) in GetRho, so both routes use the same divisor.
    k = R() / (cosZ + 1 + SqrtHalf);
    return true;
}

#undef OVL_AZIMUTHAL_COMMON

} // namespace ovl
