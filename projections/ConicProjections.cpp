/*
 * Projects longitude and latitude in degrees onto conformal, equal-area, meridian-equidistant and
 * perspective cones. Project checks the figure, derives the cone constant alpha and the constant C
 * from the class's settings, and only then runs over the points, since each point depends on both.
 * The families differ in the radius function rho(lat) that they hand to ProjectCone; ConeFrame
 * turns longitude and rho into x and y, and only the perspective cone writes its points itself.
 * Checked arithmetic that fails yields the fallback passed to Guarded, so a degenerate setting
 * still reaches the point loop.
 */
#include "projections/ConicProjections.h"

#include "base/PropertyStream.h"
#include "projections/CheckedMath.h"
#include "projections/EllipsoidSeries.h"
#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SConicConformalName = "Равноугольная";
constexpr const char* SConicConformalDescription = "Равноугольная коническая проекция.";
constexpr const char* SConicLambertName = "Ламберта";
constexpr const char* SConicLambertDescription = "Равноугольная коническая проекция Ламберта.";
constexpr const char* SConicConeName = "На касательном конусе";
constexpr const char* SConicConeDescription =
    "Равноугольная коническая проекция на касательном конусе. Имеет наименьший частный масштаб "
    "длин, равный единице на стандартной параллели.";
constexpr const char* SConicEquidistortionName = "С одинаковыми искажениями";
constexpr const char* SConicEquidistortionDescription =
    "Равноугольная коническая проекция c одинаковыми искажениями на крайних параллелях. Имеет "
    "наименьший частный масштаб длин, равный единице.";
constexpr const char* SConicEquidistortion1Name = "Эквидистантная на главной параллели";
constexpr const char* SConicEquidistortion1Description =
    "Равноугольная коническая проекция c одинаковыми искажениями на крайних параллелях и "
    "сохраняющая длины на главной параллели.";
constexpr const char* SConicEquidistortion2Name = "Эквидистантная на двух главных параллелях";
// A macro and not a constant because only adjacent string literals join at compile time; the five
// descriptions below that begin with this text append their own ending to it.
#define OVL_EQUIDISTORTION2_FORMULAS                                                                                                                                       \
    "Равноугольная коническая проекция c одинаковыми искажениями на двух главных параллелях. " \
    "Широты главных параллелей вычисляются на основании северной и южной широт проекции по "     \
    "формулам: Fi[1]=Fi[Южная]+(Fi[Северная]-Fi[Южная])/K[1]; "                                                                                  \
    "Fi[2]=Fi[Южная]-(Fi[Северная]-Fi[Южная])/K[1]."
constexpr const char* SConicEquidistortion2Description =
    OVL_EQUIDISTORTION2_FORMULAS " Значением управляющего коэффициента зависит от конфигурации "
                                 "изображаемой территории.";
constexpr const char* SConicRectName = "Для прямоугольной территории";
constexpr const char* SConicRectDescription =
    OVL_EQUIDISTORTION2_FORMULAS " Управляющий коэффициент K выбран равным 5.";
constexpr const char* SConicOvalName = "Для овальной территории";
constexpr const char* SConicOvalDescription =
    OVL_EQUIDISTORTION2_FORMULAS " Управляющий коэффициент K выбран равным 4.";
constexpr const char* SConicRhombName = "Для ромбовидной территории";
constexpr const char* SConicRhombDescription =
    OVL_EQUIDISTORTION2_FORMULAS " Управляющий коэффициент K выбран равным 3.";
constexpr const char* SConicMinName = "Наименьшие искажения";
constexpr const char* SConicMinDescription =
    OVL_EQUIDISTORTION2_FORMULAS " Управляющий коэффициент K выбран равным 7.";
#undef OVL_EQUIDISTORTION2_FORMULAS
constexpr const char* SConicAuthalicName = "Равновеликая";
constexpr const char* SConicAuthalicDescription =
    "Равновеликая коническая проекция. Имеет два управляющих параметра.";
constexpr const char* SConicAuthalic1Name = "С единичным масштабом на главной параллели";
constexpr const char* SConicAuthalic1Description =
    "Равновеликая коническая проекция с наименьшим масштабом на главной (стандартной) параллели.";
constexpr const char* SConicAuthalic2Name = "Эквидистантная на двух параллелях";
constexpr const char* SConicAuthalic2Description =
    "Равновеликая коническая проекция, сохраняющая длины вдоль двух главных параллелей.";
constexpr const char* SConicAuthalic3Name = "Эквидистантная на двух параллелях";
constexpr const char* SConicAuthalic3Description =
    "Равновеликая коническая проекция с равенством искажений на крайних и средней параллелях.";
constexpr const char* SConicEquidistantName = "Равнопромежуточная вдоль меридианов";
constexpr const char* SConicEquidistantDescription =
    "Равнопромежуточная вдоль меридианов коническая проекция. Первый управляющий параметр K[1] "
    "выражает изменение радиуса экватора в проекции. Второй параметр K[2] должен быть "
    "0<K[2]<100.";
constexpr const char* SConicEquidistant1Name = "Эквидистантная на стандартной параллели";
constexpr const char* SConicEquidistant1Description =
    "Равнопромежуточная вдоль меридианов коническая проекция с наименьшим масштабом, равным "
    "единице, сохраняющимся на главной параллели.";
constexpr const char* SConicEquidistant2Name = "С равными искажениями на крайних параллелях";
constexpr const char* SConicEquidistant2Description =
    "Равнопромежуточная вдоль меридианов коническая проекция с равенством искажений на крайних "
    "параллелях и с наименьшим масштабом, равным единице, сохраняющимся на стандартной "
    "параллели.";
constexpr const char* SConicEquidistant3Name = "Равнопромежуточная на двух параллелях";
constexpr const char* SConicEquidistant3Description =
    "Равнопромежуточная вдоль меридианов коническая проекция, сохраняющимся длины на двух "
    "заданных параллелях.";
constexpr const char* SConicEquidistant4Name = "С равенством искажений на трех параллелях";
constexpr const char* SConicEquidistant4Description =
    "Равнопромежуточная вдоль меридианов коническая проекция с равенством абсолютных величин "
    "искажений на крайних и средних параллелях.";
constexpr const char* SConicEquidistant5Name = "Сохраняющая площадь";
constexpr const char* SConicEquidistant5Description =
    "Равнопромежуточная вдоль меридианов коническая проекция с равенством искажений на крайних "
    "параллелях картографируемого пояса и сохраняющая её площадь. Для территории СССР получен "
    "вариант с крайними параллелями 39°28'42\" и 73°28'42\".";
constexpr const char* SConicPerspectiveName = "Перспективная";
constexpr const char* SConicPerspectiveDescription =
    "Перспективная коническая проекция с негативным изображением на касательном конусе. "
    "Расстояние до точки проектирования должно быть больше большой полуоси "
    "референц-эллипсоида.";

using checked::Guarded;

constexpr int ConicImageIndex = 1500;
// Passed as the default both where K1 is written and where it is read; the two must stay equal or
// a stored projection could come back with another K.
constexpr double DefaultControlCoefficient = 7;
constexpr double DefaultDistance = 10000000;
constexpr double Infinity = std::numeric_limits<double>::infinity();

/// Cotangent of an angle in degrees.
double Cot(double deg)
{
    // Fails at 0, where the tangent is 0, so it belongs inside Guarded, as in both its uses. At 90
    // the double nearest pi/2 has a tangent of about 1.6e16, so the result is a tiny number and
    // not a failure.
    return checked::Div(1, checked::Tan(deg * DegToRad));
}

/// A latitude of magnitude below 0.001 moved to +-0.001 (0 goes south).
double Guard001(double lat)
{
    // The sine of this latitude becomes a cone constant and a divisor, so it must not vanish. The
    // sign survives because callers tell a southern cone by it: 0.0005 becomes 0.001, -0.0005
    // becomes -0.001.
    if (std::fabs(lat) < 0.001)
        return lat > 0 ? 0.001 : -0.001;
    return lat;
}

/// A half-spread of magnitude below 0.0001 made +0.0001.
double Guard0001(double h)
{
    // Keeps the two parallels at least 0.0002 degrees apart, so that the differences used as
    // divisors do not vanish. A tiny negative half-spread turns positive too: -0.00005 becomes
    // 0.0001.
    return std::fabs(h) < 0.0001 ? 0.0001 : h;
}

/// The common frame: the polar radius rho turned by the cone constant about
/// the pole image at y0.
class ConeFrame {
public:
    ConeFrame(double alpha, double y0, double lambda0, double originX, double originY)
        : FAlpha(alpha), FY0(y0), FLambda0(lambda0), FOriginX(originX), FOriginY(originY)
    {
    }
    TFlatPoint Point(double lon, double rho) const
    {
        // With alpha 0.5, rho 2 and a point 60 degrees east, delta is 30 degrees: x = 1 and y = y0
        // - 1.732. A southern cone passes alpha -0.5 and rho -2: the signs cancel in x, so east
        // stays on the right, while y = y0 + 1.732 puts the map above its pole image.
        const double delta = FAlpha * LongitudeDifference(lon, FLambda0) * DegToRad;
        return {rho * std::sin(delta) + FOriginX, FY0 - rho * std::cos(delta) + FOriginY};
    }

private:
    double FAlpha, FY0, FLambda0, FOriginX, FOriginY;
};

/// The conformal power law rho = c U(phi)^-alpha = c exp(-alpha psi) shared
/// by the conformal cones, with the isometric latitude psi of the ellipsoid
/// (of the sphere when e is 0); northern tells the side of the pole image.
class PowerLaw {
public:
    // The limit is the radius of the parallel 85 degrees from the equator on the side away from
    // the pole image, where the law grows without bound. If that radius is not finite the limit is
    // 0.
    PowerLaw(double alpha, double c, bool northern, double e)
        : FAlpha(alpha), FC(c), FE(e), FNorthern(northern),
          FRhoMax(Guarded([&] { return checked::Finite(Raw(northern ? -85 : 85)); }, 0))
    {
    }
    double RhoMax() const { return FRhoMax; }
    /// rho before the limit to RhoMax. The poles are finite in psi: the
    /// cone's own pole comes out at its apex, the other beyond the limit.
    double Rho(double lat) const
    {
        // A latitude past a pole counts as the pole itself: 90.0001 becomes 90 and takes the exact
        // branch below.
        const double phi = std::clamp(lat, -90.0, 90.0);
        const bool poleSide = FNorthern ? phi > 0 : phi < 0;
        // tan(pi/2) is finite in doubles: the poles themselves are taken
        // exactly.
        const double rho = std::fabs(phi) == 90 ? Infinity : Raw(phi);
        // Infinity is only a marker that sends the poles on to the next line, together with a
        // radius that overflowed. On a northern cone 90 gives 0 and -90 gives FRhoMax, but -89
        // comes back unlimited and larger, so callers must still apply the limit.
        if (std::isfinite(rho))
            return rho;
        return poleSide ? 0 : FRhoMax;
    }

private:
    // FRhoMax is initialised by calling Raw, which reads these three fields. Members are
    // initialised in the order of declaration, so FRhoMax has to stay after them.
    double FAlpha, FC, FE;
    bool FNorthern;
    double FRhoMax;

    double Raw(double lat) const
    {
        // Because psi is ln U, this is c U^-alpha without forming the power. On a sphere at 30
        // degrees U = tan 60 = 1.732, so with alpha 0.5 rho is 0.760 c; at the equator U is 1 and
        // rho is c.
        return FC * std::exp(-FAlpha * IsometricLatitude(FE, lat * DegToRad));
    }
};

/// Projects every point with rho(lat) in the given frame.
template <class F>
void ProjectCone(const ConeFrame& frame, int n, const TModelPoint* model, TFlatPoint* flat, F rho)
{
    // X of a model point is the longitude and Y the latitude, both in degrees. flat must have room
    // for n points; with n = 0 nothing is written.
    for (int i = 0; i < n; ++i)
        flat[i] = frame.Point(model[i].X, rho(model[i].Y));
}

/// Cone constant of two parallels that share distortion:
/// (ln r(a) - ln r(b)) / (ln U(b) - ln U(a)).
double EquidistortionAlpha(double A, double B, double a, double b, double fallback)
{
    // The scale along a parallel is alpha c U^-alpha / r; setting it equal at a and b cancels c
    // and leaves this quotient. On a sphere, 40 and 70 give ln(0.766 / 0.342) = 0.806 over
    // ln(5.671 / 2.145) = 0.972, so alpha is 0.829. Equal parallels make the divisor 0 and yield
    // the fallback.
    return Guarded(
        [&] {
            return checked::Div(checked::Ln(ParallelRadius(A, B, a)) -
                                    checked::Ln(ParallelRadius(A, B, b)),
                                checked::Ln(IsometricLatitudeFactor(A, B, b)) -
                                    checked::Ln(IsometricLatitudeFactor(A, B, a)));
        },
        fallback);
}

/// c = U(lat)^alpha r(lat) / divisor, the fallback on failure; with the
/// divisor alpha the parallel lat keeps its length.
double PowerLawConstant(double A, double B, double lat, double alpha, double divisor,
                        double fallback)
{
    // Chosen so that rho(lat) = r(lat) / divisor. On a unit sphere at 30 degrees with alpha and
    // divisor 0.5, c = 1.316 * 0.866 / 0.5 = 2.279, and rho there is 2.279 * 0.760 = 1.732 = r /
    // alpha. For a southern cone the divisor settles the sign: alpha makes c and rho negative,
    // |alpha| keeps them positive and leaves the negation to the caller. A zero divisor gives the
    // fallback.
    return Guarded(
        [&] {
            return checked::Finite(checked::Div(
                checked::Pow(IsometricLatitudeFactor(A, B, lat), alpha) * ParallelRadius(A, B, lat),
                divisor));
        },
        fallback);
}

/// The guarded middle latitude and the parallels half the (guarded)
/// spread either side of it.
struct TwoParallels {
    double Middle, South, North;
};

TwoParallels GuardedParallels(double lat1, double lat2, bool guardSpread)
{
    // Moving the middle moves both parallels with it: -40 and 40 become -40.001 and 39.999, so
    // their radii differ slightly and do not cancel. If lat1 exceeds lat2, h is negative and South
    // is the higher one. Without guardSpread equal latitudes stay equal, and callers rely on their
    // Guarded fallbacks.
    const double middle = Guard001((lat1 + lat2) / 2);
    double h = (lat2 - lat1) / 2;
    if (guardSpread)
        h = Guard0001(h);
    return {middle, middle - h, middle + h};
}

} // namespace

#define OVL_CONIC_COMMON(ClassName, Name, Description)                                             \
    OVL_WORLD_PROJECTION_INFO(ClassName, Name, Description, ConicImageIndex)

// ---- conformal

OVL_CONIC_COMMON(TConformalConicProjection, SConicConformalName, SConicConformalDescription)

TConformalConicProjection::TConformalConicProjection()
{
    FPolarRadiusUse = FStandardParallelUse = FCentralMeridianUse = FScaleFactorUse = true;
    FFlatExtentMode = fem256Sides;
}

void TConformalConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    double lat0 = FStandardParallel;
    // This class builds northern cones only: 0 or a southern parallel is replaced by 45. The cap
    // below keeps alpha under 1 and the radius of the standard parallel above 0.
    if (lat0 <= 0)
        lat0 = 45;
    lat0 = std::min(lat0, 89.999);
    const double alpha = std::sin(lat0 * DegToRad);
    // The scale factor on the standard parallel: rho0 = k r0 / alpha there,
    // and c the radius of the equator.
    const double c = FScaleFactor *
                     PowerLawConstant(A(), B(), lat0, alpha, alpha, ParallelRadius(A(), B(), lat0));
    // The equator has radius c, so the map ends at four times that. With a standard parallel of 45
    // on a sphere, U^-0.7071 reaches 4 near latitude -74, and parallels further south fall on the
    // same arc.
    const double rhoMax = 4 * c;
    const PowerLaw law(alpha, c, true, FirstEccentricity(A(), B()));
    // The scale factor multiplies the pole image's distance as well as c, so the whole picture is
    // scaled about the flat origin and not just the arcs about their centre.
    const ConeFrame frame(alpha, FPolarRadius * FScaleFactor, FCentralMeridian, FOriginX, FOriginY);
    ProjectCone(frame, n, model, flat, [&](double lat) { return std::min(law.Rho(lat), rhoMax); });
}

// ---- Lambert

OVL_CONIC_COMMON(TLambertConformalConicProjection, SConicLambertName, SConicLambertDescription)

TLambertConformalConicProjection::TLambertConformalConicProjection()
{
    FCentralMeridianUse = FStandardParallelUse = true;
    FFlatExtentMode = fem256Sides;
}

void TLambertConformalConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    // A parallel this close to the equator is replaced by 45, not nudged as Guard001 does: its
    // sine is both the cone constant and the divisor of c.
    const double lat0 = std::fabs(FStandardParallel) <= 0.001 ? 45 : FStandardParallel;
    const double alpha = std::sin(lat0 * DegToRad);
    const bool northern = lat0 > 0;
    // The radius of the tangent cone, as in the cone class: the standard
    // parallel keeps its length.
    const double c = PowerLawConstant(A(), B(), lat0, alpha, alpha, 0);
    // For a southern standard parallel alpha is negative, hence c and this limit are too. Its
    // magnitude is still the radius 85 degrees beyond the equator, away from the pole image.
    const double rhoMax = Guarded(
        [&] {
            return checked::Finite(
                c * checked::Pow(IsometricLatitudeFactor(A(), B(), northern ? -85 : 85), -alpha));
        },
        c);
    // The pole image is placed at c, which is also the radius of the equator, so the equator meets
    // the central meridian at the flat origin. That is why this class does without a polar radius.
    const ConeFrame frame(alpha, c, FCentralMeridian, FOriginX, FOriginY);
    // U = tan(pi/4 + phi/2) ((1 - e sin phi) / (1 + e sin phi))^(e/2), the
    // form of IsometricLatitudeFactor without its arc sine and tangent.
    const double e = FirstEccentricity(A(), B());
    ProjectCone(frame, n, model, flat, [&](double lat) {
        const double phi = lat * DegToRad;
        const double es = e * std::sin(phi);
        const double u =
            std::tan(std::numbers::pi / 4 + phi / 2) * std::pow((1 - es) / (1 + es), e / 2);
        // These two tests catch the poles before the power is taken. At -90 the tangent is about
        // 0, at 90 about 1.6e16 and not infinite. The bounds lie some 2e-8 radians from the south
        // pole and 2e-12 from the north pole, and each pole gets either the apex or the limit.
        if (u < 1e-8)
            return northern ? rhoMax : 0.0;
        if (std::fabs(u) > 1e12)
            return northern ? 0.0 : rhoMax;
        const bool poleSide = northern ? lat > 0 : lat < 0;
        const double rho =
            Guarded([&] { return c * checked::Pow(u, -alpha); }, poleSide ? 0 : rhoMax);
        // A southern cone's radii are negative, so the far side is the most negative one and the
        // limit is a lower bound.
        return northern ? std::min(rho, rhoMax) : std::max(rho, rhoMax);
    });
}

// ---- tangent cone

OVL_CONIC_COMMON(TConeConformalConicProjection, SConicConeName, SConicConeDescription)

TConeConformalConicProjection::TConeConformalConicProjection()
{
    FPolarRadiusUse = FStandardParallelUse = FCentralMeridianUse = true;
    FFlatExtentMode = fem256Sides;
}

void TConeConformalConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double lat0 = std::fabs(FStandardParallel) <= 0.001 ? 45 : FStandardParallel;
    const double alpha = std::sin(lat0 * DegToRad);
    // Dividing by alpha itself gives a southern cone a negative c, which puts its map above the
    // pole image without an explicit negation; the limit below then has to change from min to max.
    const double c = PowerLawConstant(A(), B(), lat0, alpha, alpha, ParallelRadius(A(), B(), lat0));
    const bool northern = lat0 > 0;
    const PowerLaw law(alpha, c, northern, FirstEccentricity(A(), B()));
    const ConeFrame frame(alpha, FPolarRadius, FCentralMeridian, FOriginX, FOriginY);
    ProjectCone(frame, n, model, flat, [&](double lat) {
        const double rho = law.Rho(lat);
        return northern ? std::min(rho, law.RhoMax()) : std::max(rho, law.RhoMax());
    });
}

// ---- equidistortion

namespace {

/// The equidistortion classes' power law: limited to RhoMax, negated for a
/// southern cone (mean latitude below 0).
void ProjectEquidistortion(const TWorldProjection& p, double alpha, double c, double meanLat,
                           double originX, double originY, int n, const TModelPoint* model,
                           TFlatPoint* flat)
{
    // Expects c made with the divisor |alpha|, so rho is positive in both hemispheres and one min
    // serves for the limit. Negating after the limit matters: a negated rho would slip under a
    // positive RhoMax.
    const PowerLaw law(alpha, c, meanLat >= 0,
                       FirstEccentricity(static_cast<double>(p.EllipsoidA()),
                                         static_cast<double>(p.EllipsoidB())));
    const ConeFrame frame(alpha, p.PolarRadius(), p.CentralMeridian(), originX, originY);
    ProjectCone(frame, n, model, flat, [&](double lat) {
        const double rho = std::min(law.Rho(lat), law.RhoMax());
        return meanLat < 0 ? -rho : rho;
    });
}

} // namespace

OVL_CONIC_COMMON(TEquidistortionConformalConicProjection, SConicEquidistortionName,
                 SConicEquidistortionDescription)

TEquidistortionConformalConicProjection::TEquidistortionConformalConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

void TEquidistortionConformalConicProjection::Project(int n, const TModelPoint* model,
                                                      TFlatPoint* flat)
{
    CheckEllipsoid();
    const double lat1 = FStandardParallel1, lat2 = FStandardParallel2;
    const double alpha = EquidistortionAlpha(A(), B(), lat1, lat2, 0);
    // The clamp keeps rounding from pushing alpha outside the domain of the arc sine, which would
    // give NaN. For 40 and 70 on a sphere alpha 0.829 gives latN 56.0, a little poleward of the
    // middle. Equal parallels give alpha 0, and c then falls back to the radius at latN.
    const double latN = std::asin(std::clamp(alpha, -1.0, 1.0)) * RadToDeg;
    // The least scale, on the parallel where sin(lat) = alpha, is 1.
    const double c =
        PowerLawConstant(A(), B(), latN, alpha, std::fabs(alpha), ParallelRadius(A(), B(), latN));
    ProjectEquidistortion(*this, alpha, c, (lat1 + lat2) / 2, FOriginX, FOriginY, n, model, flat);
}

OVL_CONIC_COMMON(TEquidistortion1ConformalConicProjection, SConicEquidistortion1Name,
                 SConicEquidistortion1Description)

TEquidistortion1ConformalConicProjection::TEquidistortion1ConformalConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

void TEquidistortion1ConformalConicProjection::Project(int n, const TModelPoint* model,
                                                       TFlatPoint* flat)
{
    CheckEllipsoid();
    const double lat1 = FStandardParallel1, lat2 = FStandardParallel2;
    // Equal distortion at lat1 and lat2 rests on alpha alone. c multiplies every radius alike, so
    // it can be spent on the standard parallel without upsetting that balance.
    const double alpha = EquidistortionAlpha(A(), B(), lat1, lat2, 1);
    // The main (standard) parallel keeps its length.
    const double c = PowerLawConstant(A(), B(), FStandardParallel, alpha, std::fabs(alpha),
                                      ParallelRadius(A(), B(), FStandardParallel));
    ProjectEquidistortion(*this, alpha, c, (lat1 + lat2) / 2, FOriginX, FOriginY, n, model, flat);
}

OVL_CONIC_COMMON(TEquidistortion2ConformalConicProjection, SConicEquidistortion2Name,
                 SConicEquidistortion2Description)

TEquidistortion2ConformalConicProjection::TEquidistortion2ConformalConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

void TEquidistortion2ConformalConicProjection::Project(int n, const TModelPoint* model,
                                                       TFlatPoint* flat)
{
    CheckEllipsoid();
    const double lat1 = FStandardParallel1, lat2 = FStandardParallel2;
    // A zero K gives infinite main parallels; the checked series below then
    // fall back like any other failure.
    const double latA = lat1 + (lat2 - lat1) / FK1;
    const double latB = lat1 - (lat2 - lat1) / FK1;
    // If this fails alpha is 0, so the division by |alpha| in c fails as well and c is 0. Every
    // rho is then 0 and all points fall on the pole image.
    const double alpha = EquidistortionAlpha(A(), B(), latA, latB, 0);
    // Both main parallels keep their length (they share the distortion).
    const double c = PowerLawConstant(A(), B(), latA, alpha, std::fabs(alpha), 0);
    ProjectEquidistortion(*this, alpha, c, (latA + latB) / 2, FOriginX, FOriginY, n, model, flat);
}

void TEquidistortion2ConformalConicProjection::SetProperty(std::int32_t id, double value)
{
    if (ProjectionPropertyIndex(id) == ppK1)
        FK1 = value;
    else
        TWorldProjection::SetProperty(id, value);
}

void TEquidistortion2ConformalConicProjection::SaveTo(TPropertyStream& stream) const
{
    // The base writes first and K1 follows, the order in which LoadFrom reads them back; the name
    // and the default have to match there too.
    TWorldProjection::SaveTo(stream);
    stream.WriteDouble("K1", FK1, DefaultControlCoefficient);
}

void TEquidistortion2ConformalConicProjection::LoadFrom(TPropertyStream& stream)
{
    TWorldProjection::LoadFrom(stream);
    FK1 = stream.ReadDouble("K1", DefaultControlCoefficient);
}

// A subclass only fixes K and forwards Project to the general class, so a change to the formulas
// there reaches all four.
#define OVL_EQUIDISTORTION2_SUBCLASS(ClassName, Name, Description, K)                              \
    OVL_CONIC_COMMON(ClassName, Name, Description)                                                 \
    ClassName::ClassName()                                                                         \
    {                                                                                              \
        FK1 = K;                                                                                   \
        FNoParams = true;                                                                          \
    }                                                                                              \
    void ClassName::Project(int n, const TModelPoint* model, TFlatPoint* flat)                     \
    {                                                                                              \
        TEquidistortion2ConformalConicProjection::Project(n, model, flat);                         \
    }

// The K passed here is also stated in words in each class's description, so the two have to be
// changed together.
OVL_EQUIDISTORTION2_SUBCLASS(TEquidistortion2RectConformalConicProjection, SConicRectName,
                             SConicRectDescription, 5)
OVL_EQUIDISTORTION2_SUBCLASS(TEquidistortion2OvalConformalConicProjection, SConicOvalName,
                             SConicOvalDescription, 4)
OVL_EQUIDISTORTION2_SUBCLASS(TEquidistortion2RhombConformalConicProjection, SConicRhombName,
                             SConicRhombDescription, 3)
OVL_EQUIDISTORTION2_SUBCLASS(TEquidistortion2MinConformalConicProjection, SConicMinName,
                             SConicMinDescription, 7)
#undef OVL_EQUIDISTORTION2_SUBCLASS

// ---- equal-area

OVL_CONIC_COMMON(TAuthalicConicProjection, SConicAuthalicName, SConicAuthalicDescription)

TAuthalicConicProjection::TAuthalicConicProjection()
{
    FCentralMeridianUse = FSphereUse = FPolarRadiusUse = FKsUse = true;
    FK1 = 0.1;
    FK2 = 2;
    FFlatExtentMode = fem256Sides;
}

void TAuthalicConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    const ConeFrame frame(FK1, FPolarRadius, FCentralMeridian, FOriginX, FOriginY);
    ProjectCone(frame, n, model, flat, [&](double lat) {
        // K1 is the cone constant and K2 sets the radii. With the defaults 0.1 and 2 the equator
        // has radius sqrt(40) = 6.32 r and the north pole sqrt(20) = 4.47 r, so the pole is drawn
        // as an arc and not a point. A zero K1, or a K2 below the sine of the latitude, fails and
        // gives radius 0.
        return Guarded(
            [&] {
                return r * checked::Sqrt(checked::Div((FK2 - std::sin(lat * DegToRad)) * 2, FK1));
            },
            0);
    });
}

namespace {

/// The equal-area cones' rho = sqrt(2/alpha (C - S(lat))), negated for a
/// southern cone.
void ProjectAuthalic(const TWorldProjection& p, double alpha, double c, bool southern,
                     double originX, double originY, int n, const TModelPoint* model,
                     TFlatPoint* flat)
{
    const double a = static_cast<double>(p.EllipsoidA());
    const double b = static_cast<double>(p.EllipsoidB());
    const double e = FirstEccentricity(a, b);
    const ConeFrame frame(alpha, p.PolarRadius(), p.CentralMeridian(), originX, originY);
    ProjectCone(frame, n, model, flat, [&](double lat) {
        // Equal area requires alpha rho d(rho) = -dS, and this root is its integral, with c as the
        // constant of integration. For a southern cone c - S and alpha are both negative, so the
        // quotient is positive and the root loses the sign, which is put back below. A parallel
        // beyond the reach of c makes the root fail and falls on the pole image.
        const double rho = Guarded(
            [&] {
                return checked::Sqrt(
                    checked::Div(2 * (c - AuthalicArea(b, e, std::sin(lat * DegToRad))), alpha));
            },
            0);
        return southern ? -rho : rho;
    });
}

} // namespace

OVL_CONIC_COMMON(TAuthalic1ConicProjection, SConicAuthalic1Name, SConicAuthalic1Description)

TAuthalic1ConicProjection::TAuthalic1ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelUse = true;
    FFlatExtentMode = fem256Sides;
}

void TAuthalic1ConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double lat0 = Guard001(FStandardParallel);
    const double alpha = std::sin(lat0 * DegToRad);
    const double r0 = ParallelRadius(A(), B(), lat0);
    const double s0 = AuthalicAreaFunction(A(), B(), lat0);
    // Makes rho at the standard parallel r0 / alpha, which is scale 1 there. On a unit sphere at
    // 30 degrees c = 0.75 / 1 + 0.5 = 1.25, so rho is sqrt(2 * 0.75 / 0.5) = 1.732 = 0.866 / 0.5,
    // and the pole becomes an arc of radius 1.
    const double c = Guarded([&] { return checked::Div(r0 * r0, 2 * alpha) + s0; }, s0);
    ProjectAuthalic(*this, alpha, c, lat0 < 0, FOriginX, FOriginY, n, model, flat);
}

OVL_CONIC_COMMON(TAuthalic2ConicProjection, SConicAuthalic2Name, SConicAuthalic2Description)

TAuthalic2ConicProjection::TAuthalic2ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

void TAuthalic2ConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, false);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double ss = AuthalicAreaFunction(A(), B(), lat.South);
    const double sn = AuthalicAreaFunction(A(), B(), lat.North);
    // Follows from asking for rho = r / alpha on both parallels under the equal-area law. On a
    // unit sphere 40 and 70 give 0.470 / 0.594 = 0.791. The southern parallel then fixes c, and
    // this alpha makes the northern one true as well. Equal parallels give alpha 0, which makes
    // every radius 0.
    const double alpha = Guarded([&] { return checked::Div(rs * rs - rn * rn, 2 * (sn - ss)); }, 0);
    // rs^2 / (2 alpha) puts the southern parallel at its true length, as in
    // the other equal-area cones.
    const double c = Guarded([&] { return checked::Div(rs * rs, 2 * alpha) + ss; }, ss);
    ProjectAuthalic(*this, alpha, c, lat.Middle < 0, FOriginX, FOriginY, n, model, flat);
}

OVL_CONIC_COMMON(TAuthalic3ConicProjection, SConicAuthalic3Name, SConicAuthalic3Description)

TAuthalic3ConicProjection::TAuthalic3ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

void TAuthalic3ConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, false);
    const double rm = ParallelRadius(A(), B(), lat.Middle);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double sm = AuthalicAreaFunction(A(), B(), lat.Middle);
    const double ss = AuthalicAreaFunction(A(), B(), lat.South);
    const double sn = AuthalicAreaFunction(A(), B(), lat.North);
    const double rm2 = rm * rm, rs2 = rs * rs, rn2 = rn * rn;
    // Makes the squared scales of the extreme and middle parallels lie equally far from 1 on
    // opposite sides: their sum is 2. On a unit sphere with 40 and 70 alpha is 0.818, the squared
    // scale is 1.033 on both extremes and 0.967 on 55.
    const double alpha = Guarded(
        [&] {
            return checked::Div(rm2 * (rs2 - rn2),
                                rn2 * (sm - ss) + rm2 * (sn - ss) + rs2 * (sn - sm));
        },
        1);
    // Solves (c - ss) / rs2 = (c - sn) / rn2, the condition that both extreme parallels have the
    // same scale. It does not involve alpha, so the two constants can be found independently.
    const double c = Guarded([&] { return checked::Div(rs2 * (sn - ss), rs2 - rn2) + ss; }, ss);
    ProjectAuthalic(*this, alpha, c, lat.Middle < 0, FOriginX, FOriginY, n, model, flat);
}

// ---- equidistant along the meridians

namespace {

/// The meridian-equidistant cones' rho = C - M(lat); never negated.
void ProjectEquidistant(const TWorldProjection& p, double alpha, double c, double originX,
                        double originY, int n, const TModelPoint* model, TFlatPoint* flat)
{
    // Built once before the loop because it depends on the ellipsoid alone; each point then needs
    // only its own sine and cosine.
    const TMeridianArc arc(static_cast<double>(p.EllipsoidA()),
                           static_cast<double>(p.EllipsoidB()));
    const ConeFrame frame(alpha, p.PolarRadius(), p.CentralMeridian(), originX, originY);
    ProjectCone(frame, n, model, flat, [&](double lat) {
        const double phi = lat * DegToRad;
        // Radii differ by exactly the arc between their parallels, which is what keeps lengths
        // along the meridians. No negation is needed for a southern cone: with c from a southern
        // parallel, c - M is already negative.
        return Guarded(
            [&] { return checked::Finite(c - arc.Length(phi, std::sin(phi), std::cos(phi))); }, c);
    });
}

} // namespace

OVL_CONIC_COMMON(TEquidistantConicProjection, SConicEquidistantName, SConicEquidistantDescription)

TEquidistantConicProjection::TEquidistantConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FKsUse = true;
    FK1 = 0;
    FK2 = 0.5;
    FFlatExtentMode = fem256Sides;
}

void TEquidistantConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    // Makes the radius of the equator c - M(0) = K1. K2 is the cone constant in percent: the
    // default 0.5 means alpha 0.005.
    const double c = MeridianArcLength(A(), B(), 0) + FK1;
    ProjectEquidistant(*this, FK2 / 100, c, FOriginX, FOriginY, n, model, flat);
}

OVL_CONIC_COMMON(TEquidistant1ConicProjection, SConicEquidistant1Name,
                 SConicEquidistant1Description)

TEquidistant1ConicProjection::TEquidistant1ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelUse = true;
    FFlatExtentMode = fem256Sides;
}

void TEquidistant1ConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double lat0 = Guard001(FStandardParallel);
    // The radius at lat0 becomes N cot(lat0), the slant length of the cone tangent there; with
    // alpha = sin(lat0) the scale on that parallel is 1. On a unit sphere at 30 degrees c = 0.524
    // + 1.732 = 2.256.
    const double c = Guarded(
        [&] {
            return checked::Finite(MeridianArcLength(A(), B(), lat0) +
                                   PrimeVerticalRadius(A(), B(), lat0) * Cot(lat0));
        },
        0);
    ProjectEquidistant(*this, std::sin(lat0 * DegToRad), c, FOriginX, FOriginY, n, model, flat);
}

OVL_CONIC_COMMON(TEquidistant2ConicProjection, SConicEquidistant2Name,
                 SConicEquidistant2Description)

TEquidistant2ConicProjection::TEquidistant2ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

void TEquidistant2ConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, false);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double ms = MeridianArcLength(A(), B(), lat.South);
    const double mn = MeridianArcLength(A(), B(), lat.North);
    // Solves (c - ms) / rs = (c - mn) / rn. On a unit sphere with 40 and 70 this is 0.697 / 0.424
    // = 1.644; a standard parallel of 45 then gives alpha = 0.707 / (1.644 - 0.785) = 0.823.
    const double c = Guarded([&] { return checked::Div(mn * rs - ms * rn, rs - rn); }, 0);
    // C alone makes the extreme parallels' distortions equal, whatever the
    // cone constant; the constant then gives the standard parallel scale 1.
    // sin(phi0) does so only where phi0 is the parallel of least scale of C
    // (N cot phi0 = C - M(phi0)); elsewhere it scaled the whole map, by 0.86
    // on the default parallel 45 between 40 and 70.
    const double sine = std::sin(FStandardParallel * DegToRad);
    double alpha = Guarded(
        [&] {
            return checked::Div(ParallelRadius(A(), B(), FStandardParallel),
                                c - MeridianArcLength(A(), B(), FStandardParallel));
        },
        sine);
    // Rejects an alpha whose sign disagrees with the hemisphere of the standard parallel, which
    // would turn the fan the wrong way. The negated comparison also catches NaN, and the second
    // test an infinity.
    if (!(alpha * sine > 0) || !std::isfinite(alpha))
        alpha = sine;
    ProjectEquidistant(*this, alpha, c, FOriginX, FOriginY, n, model, flat);
}

OVL_CONIC_COMMON(TEquidistant3ConicProjection, SConicEquidistant3Name,
                 SConicEquidistant3Description)

TEquidistant3ConicProjection::TEquidistant3ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

void TEquidistant3ConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, true);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double ms = MeridianArcLength(A(), B(), lat.South);
    const double mn = MeridianArcLength(A(), B(), lat.North);
    // Both parallels are true when rho is r / alpha on each, and their radii differ by the arc mn
    // - ms, hence this quotient. On a unit sphere 40 and 70 give 0.424 / 0.524 = 0.810.
    const double alpha = Guarded([&] { return checked::Div(rs - rn, mn - ms); }, 1);
    // With this alpha c equals (mn - ms) rs / (rs - rn) + ms, the constant of the cones that
    // balance the extreme parallels; those cones differ from this one in alpha alone.
    const double c = Guarded([&] { return checked::Div(rs, alpha) + ms; }, 0);
    ProjectEquidistant(*this, alpha, c, FOriginX, FOriginY, n, model, flat);
}

OVL_CONIC_COMMON(TEquidistant4ConicProjection, SConicEquidistant4Name,
                 SConicEquidistant4Description)

TEquidistant4ConicProjection::TEquidistant4ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

void TEquidistant4ConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, true);
    const double rm = ParallelRadius(A(), B(), lat.Middle);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double mm = MeridianArcLength(A(), B(), lat.Middle);
    const double ms = MeridianArcLength(A(), B(), lat.South);
    const double mn = MeridianArcLength(A(), B(), lat.North);
    // Makes the scale on the extreme parallels exceed 1 by as much as the scale on the middle one
    // falls short of it. On a unit sphere 40 and 70 give alpha 0.486 / 0.590 = 0.824, with scales
    // 1.017 on both extremes and 0.983 on 55.
    const double alpha = Guarded(
        [&] {
            return checked::Div(2 * rm * (rs - rn),
                                (mm - ms) * rn + (mn - ms) * rm + (mn - mm) * rs);
        },
        0);
    // The condition of equal scale on the two extremes, solved for c. It holds for any alpha,
    // which leaves alpha free for the middle parallel.
    const double c = Guarded([&] { return checked::Div((mn - ms) * rs, rs - rn) + ms; }, 0);
    ProjectEquidistant(*this, alpha, c, FOriginX, FOriginY, n, model, flat);
}

OVL_CONIC_COMMON(TEquidistant5ConicProjection, SConicEquidistant5Name,
                 SConicEquidistant5Description)

TEquidistant5ConicProjection::TEquidistant5ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

void TEquidistant5ConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, true);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double ss = AuthalicAreaFunction(A(), B(), lat.South);
    const double sn = AuthalicAreaFunction(A(), B(), lat.North);
    const double ms = MeridianArcLength(A(), B(), lat.South);
    const double mn = MeridianArcLength(A(), B(), lat.North);
    // Sets the area of the belt on the map, alpha (rho_s^2 - rho_n^2) / 2 per radian of longitude,
    // equal to sn - ss. The radii are (mn - ms) rs / (rs - rn) and (mn - ms) rn / (rs - rn), which
    // leaves this quotient. On a unit sphere 40 and 70 give 0.252 / 0.304 = 0.829.
    const double alpha = Guarded(
        [&] { return checked::Div(2 * (sn - ss) * (rs - rn), (mn - ms) * (mn - ms) * (rs + rn)); },
        0);
    const double c = Guarded([&] { return checked::Div((mn - ms) * rs, rs - rn) + ms; }, 0);
    ProjectEquidistant(*this, alpha, c, FOriginX, FOriginY, n, model, flat);
}

// ---- perspective

OVL_CONIC_COMMON(TPerspectiveConicProjection, SConicPerspectiveName, SConicPerspectiveDescription)

TPerspectiveConicProjection::TPerspectiveConicProjection()
{
    FCentralMeridianUse = FStandardParallelUse = true;
    FFlatExtentMode = fem256Sides;
}

void TPerspectiveConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double lat0 = Guard001(FStandardParallel);
    const double nc = PrimeVerticalRadius(A(), B(), lat0);
    const double d = FDistance;
    const double sin0 = std::sin(lat0 * DegToRad), cos0 = std::cos(lat0 * DegToRad);
    // Casts a ray from a point in the equatorial plane, at distance d beyond the axis, through the
    // point at lat on a sphere of radius nc, to the cone tangent at lat0. Over the common divisor,
    // nc a is the height relative to the apex and -nc b the distance from the axis, so the root is
    // the distance from the apex. A ray parallel to the cone makes the divisor 0 and gives nc.
    const auto rhoOf = [&](double lat) {
        return Guarded(
            [&] {
                const double s = std::sin(lat * DegToRad), c = std::cos(lat * DegToRad);
                const double q = nc * c + d;
                const double a = d * s * cos0 - q * Cot(lat0);
                const double b = d * s * sin0 - q;
                return checked::Div(nc * checked::Sqrt(a * a + b * b), q * cos0 + nc * s * sin0);
            },
            nc);
    };
    // At lat0 the distance d cancels and rho0 is nc |cot(lat0)|, so alpha below comes out as
    // |sin(lat0)| and the standard parallel keeps its length. For 30 degrees rho0 is 1.732 nc and
    // alpha 0.866 / 1.732 = 0.5.
    const double rho0 = rhoOf(lat0);
    const double alpha = Guarded([&] { return checked::Div(nc * cos0, rho0); }, 0);
    // The image is negative: a southern cone opens the other way.
    const double sign = lat0 > 0 ? 1 : -1;
    // ConeFrame does not serve here: it takes the hemisphere from the signs of alpha and rho,
    // whereas this alpha is positive on both sides. The sign therefore enters y alone, and x needs
    // no correction.
    for (int i = 0; i < n; ++i) {
        const double rho = rhoOf(model[i].Y);
        const double delta = alpha * LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad;
        flat[i] = {rho * std::sin(delta) + FOriginX,
                   FPolarRadius + FOriginY - sign * rho * std::cos(delta)};
    }
}

void TPerspectiveConicProjection::SetProperty(std::int32_t id, double value)
{
    if (ProjectionPropertyIndex(id) == ppDistance)
        FDistance = value;
    else
        TWorldProjection::SetProperty(id, value);
}

void TPerspectiveConicProjection::SaveTo(TPropertyStream& stream) const
{
    // Distance follows the base properties, as LoadFrom expects, with the same name and default on
    // both sides.
    TWorldProjection::SaveTo(stream);
    stream.WriteDouble("Distance", FDistance, DefaultDistance);
}

void TPerspectiveConicProjection::LoadFrom(TPropertyStream& stream)
{
    TWorldProjection::LoadFrom(stream);
    FDistance = stream.ReadDouble("Distance", DefaultDistance);
}

#undef OVL_CONIC_COMMON

} // namespace ovl
