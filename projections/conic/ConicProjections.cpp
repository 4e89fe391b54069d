/*
 * Turns the parameters of the conic projections into the numbers that shape their maps.
 * Constructors flag the properties a projection uses and set its defaults. MakeSetup then guards
 * the input latitudes, evaluates ellipsoid series on them, derives the cone constant alpha and the
 * constant C, and hands both to a helper that adds the axes, central meridian, origin and pole
 * image. The perspective cone goes another way: its Project computes the points directly. Two
 * classes carry an extra value, K1 or the distance, through SetProperty, SaveTo and LoadFrom and
 * pass the rest to TWorldProjection.
 */
#include "projections/conic/ConicProjections.h"

#include "base/streams/PropertyStream.h"
#include "projections/CheckedMath.h"
#include "projections/series/EllipsoidSeries.h"
#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

namespace {

// These constants come in name and description pairs, and each pair feeds one OVL_CONIC_COMMON
// expansion below, directly or through the subclass macro.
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
// This is a macro and not a constant because the descriptions below append their own ending by
// joining adjacent string literals, which works on literals and not on a const char*.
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
// Serves as the default in both SaveTo and LoadFrom of the K1 property; the two must stay equal,
// or a value left at the default could change on reloading.
constexpr double DefaultControlCoefficient = 7;
// Shared by the writing and the reading of the Distance property, for the same reason as the
// coefficient above.
constexpr double DefaultDistance = 10000000;

/// Cotangent of an angle in degrees.
double Cot(double deg)
{
    // Cot(45) is 1. An angle of 0 would divide by a zero tangent, so the callers pass a latitude
    // that went through Guard001 and make the call inside Guarded.
    return checked::Div(1, checked::Tan(deg * DegToRad));
}

/// A latitude of magnitude below 0.001 moved to +-0.001 (0 goes south).
double Guard001(double lat)
{
    // Keeps sines and cotangents of the latitude away from zero, since the formulas divide by
    // them. 0.0005 becomes 0.001, while 0 and -0.0005 become -0.001. A NaN fails the comparison
    // and is returned unchanged.
    if (std::fabs(lat) < 0.001)
        return lat > 0 ? 0.001 : -0.001;
    return lat;
}

/// A half-spread of magnitude below 0.0001 made +0.0001.
double Guard0001(double h)
{
    // The sign is lost only below the threshold: -0.00005 becomes +0.0001, but -15 stays -15, so
    // parallels entered in reverse order remain reversed.
    return std::fabs(h) < 0.0001 ? 0.0001 : h;
}

/// A setup of the law with the frame of the projection p: the pole image
/// at poleY, the central meridian and the origin of p.
TConeSetup SetupOf(const TWorldProjection& p, TConeLaw law, double alpha, double c, double poleY)
{
    // Northern, Sign, Limit, FarPole and CapBelow are not touched here and keep the defaults of
    // TConeSetup; a caller that needs other values must assign them after this call.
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
TConeSetup PowerLawOf(const TWorldProjection& p, double alpha, double c, bool northern,
                      double poleY)
{
    // Alpha and c must already agree in sign with the chosen side: a southern cone has a negative
    // alpha, so that exp(-alpha psi) shrinks towards the south pole.
    TConeSetup setup = SetupOf(p, clPower, alpha, c, poleY);
    setup.Northern = northern;
    const double e = FirstEccentricity(setup.A, setup.B);
    // The isometric latitude is infinite at the pole itself, so the radius is taken 5 degrees
    // short of it. On a sphere with alpha 0.7071, psi(-85) is -3.131 and the result is about 9.15
    // c. A value that is not finite becomes 0.
    setup.FarPole = Guarded(
        [&] {
            return checked::Finite(
                c * std::exp(-alpha * IsometricLatitude(e, (northern ? -85 : 85) * DegToRad)));
        },
        0);
    // This is only a starting value; the general conformal cone replaces it with its own limit
    // after the call.
    setup.Limit = setup.FarPole;
    return setup;
}

/// Cone constant of two parallels that share distortion:
/// (ln r(a) - ln r(b)) / (ln U(b) - ln U(a)).
double EquidistortionAlpha(double A, double B, double a, double b, double fallback)
{
    // Follows from equal scale alpha rho / r on both parallels, where c cancels out. On a sphere,
    // 40 and 70 give 0.8064 / 0.9725 = 0.829. Swapping a and b changes both signs and leaves the
    // result alone. Equal parallels give 0 / 0 and so the fallback; parallels symmetric about the
    // equator give 0.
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
    // The scale on the parallel lat comes out as alpha / divisor. Dividing by a signed alpha makes
    // c negative on a southern cone, while dividing by |alpha| keeps c positive and leaves the
    // side to the Sign of the setup.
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
    // Latitudes in degrees. South lies below North only if the first input parallel is below the
    // second; the formulas that use them do not rely on that order.
    double Middle, South, North;
};

TwoParallels GuardedParallels(double lat1, double lat2, bool guardSpread)
{
    // The guard moves the pair as a whole: -30 and 30 have the middle 0, which becomes -0.001, and
    // the parallels become -30.001 and 29.999. Their radii then differ slightly, so a difference
    // such as rs - rn is not exactly zero, and the pair counts as southern.
    const double middle = Guard001((lat1 + lat2) / 2);
    double h = (lat2 - lat1) / 2;
    // With the guard, equal parallels of 50 become 49.9999 and 50.0001 and the quotients stay
    // defined. Without it they remain equal, and the callers' divisions end in their fallbacks.
    if (guardSpread)
        h = Guard0001(h);
    return {middle, middle - h, middle + h};
}

} // namespace

// Binds the image index shared by the family, so that a class supplies just its name and
// description.
#define OVL_CONIC_COMMON(ClassName, Name, Description)                                             \
    OVL_WORLD_PROJECTION_INFO(ClassName, Name, Description, ConicImageIndex)

// ---- conformal

OVL_CONIC_COMMON(TConformalConicProjection, SConicConformalName, SConicConformalDescription)

TConformalConicProjection::TConformalConicProjection()
{
    // These are the inputs MakeSetup reads besides the axes and the origin.
    FPolarRadiusUse = FStandardParallelUse = FCentralMeridianUse = FScaleFactorUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TConformalConicProjection::MakeSetup() const
{
    // This class builds a northern cone only, so a southern latitude cannot be honoured: -30 gives
    // the same map as 45.
    double lat0 = FStandardParallel;
    if (lat0 <= 0)
        lat0 = 45;
    // At 90 the parallel radius is 0 and the isometric factor infinite, which would leave c
    // undefined; the cap keeps both finite.
    lat0 = std::min(lat0, 89.999);
    const double alpha = std::sin(lat0 * DegToRad);
    // The scale factor on the standard parallel: rho0 = k r0 / alpha there,
    // and c the radius of the equator.
    const double c = FScaleFactor *
                     PowerLawConstant(A(), B(), lat0, alpha, alpha, ParallelRadius(A(), B(), lat0));
    // The distance of the pole image is multiplied by the same factor as c, so k resizes the radii
    // and the pole offset together. The origin is not scaled.
    TConeSetup setup = PowerLawOf(*this, alpha, c, true, FPolarRadius * FScaleFactor);
    // Must follow PowerLawOf, which sets a wider limit. Since c is the radius of the equator, this
    // allows four equatorial radii; on a sphere with the parallel 45 that is reached near latitude
    // -74, well before -85. FarPole keeps the value from PowerLawOf.
    setup.Limit = 4 * c;
    return setup;
}

// ---- Lambert

OVL_CONIC_COMMON(TLambertConformalConicProjection, SConicLambertName, SConicLambertDescription)

TLambertConformalConicProjection::TLambertConformalConicProjection()
{
    // The polar radius is not flagged, because MakeSetup puts the pole image at c and does not
    // read that property.
    FCentralMeridianUse = FStandardParallelUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TLambertConformalConicProjection::MakeSetup() const
{
    // Only latitudes next to the equator are replaced, as alpha would vanish there. A southern one
    // is kept: -30 gives alpha -0.5 and a negative c.
    const double lat0 = std::fabs(FStandardParallel) <= 0.001 ? 45 : FStandardParallel;
    const double alpha = std::sin(lat0 * DegToRad);
    const bool northern = lat0 > 0;
    // The radius of the tangent cone, as in the cone class: the standard
    // parallel keeps its length.
    const double c = PowerLawConstant(A(), B(), lat0, alpha, alpha, 0);
    // The radius 5 degrees short of the far pole, as in PowerLawOf, but computed from the factor U
    // and falling back to c instead of 0.
    const double rhoMax = Guarded(
        [&] {
            return checked::Finite(
                c * checked::Pow(IsometricLatitudeFactor(A(), B(), northern ? -85 : 85), -alpha));
        },
        c);
    // The second c is the ordinate of the pole image, which equals the radius of the equator
    // because U is 1 there.
    TConeSetup setup = SetupOf(*this, clLambert, alpha, c, c);
    setup.Northern = northern;
    // SetupOf fills in neither field, so both the limit and the far pole are given here.
    setup.Limit = setup.FarPole = rhoMax;
    return setup;
}

// ---- tangent cone

OVL_CONIC_COMMON(TConeConformalConicProjection, SConicConeName, SConicConeDescription)

TConeConformalConicProjection::TConeConformalConicProjection()
{
    FPolarRadiusUse = FStandardParallelUse = FCentralMeridianUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TConeConformalConicProjection::MakeSetup() const
{
    // A southern parallel keeps its sign and yields a southern cone; the substitute 45 covers just
    // the band around the equator where alpha would be nearly 0.
    const double lat0 = std::fabs(FStandardParallel) <= 0.001 ? 45 : FStandardParallel;
    const double alpha = std::sin(lat0 * DegToRad);
    const double c = PowerLawConstant(A(), B(), lat0, alpha, alpha, ParallelRadius(A(), B(), lat0));
    const bool northern = lat0 > 0;
    // With a southern parallel both alpha and c are negative here, so the radii carry the side
    // themselves and Sign is left at its default, unlike in the equidistortion classes.
    TConeSetup setup = PowerLawOf(*this, alpha, c, northern, FPolarRadius);
    setup.CapBelow = northern;
    return setup;
}

// ---- equidistortion

namespace {

/// The equidistortion classes' power law: held below its own limit,
/// negated for a southern cone (mean latitude below 0).
TConeSetup EquidistortionOf(const TWorldProjection& p, double alpha, double c, double meanLat)
{
    // A mean latitude of exactly 0 counts as northern, and the Sign below uses the matching test,
    // so the two cannot disagree about it.
    TConeSetup setup = PowerLawOf(p, alpha, c, meanLat >= 0, p.PolarRadius());
    // The callers divide by |alpha|, which makes c positive on either side; without this sign a
    // southern cone would open like a northern one.
    setup.Sign = meanLat < 0 ? -1 : 1;
    return setup;
}

} // namespace

OVL_CONIC_COMMON(TEquidistortionConformalConicProjection, SConicEquidistortionName,
                 SConicEquidistortionDescription)

TEquidistortionConformalConicProjection::TEquidistortionConformalConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistortionConformalConicProjection::MakeSetup() const
{
    const double lat1 = FStandardParallel1, lat2 = FStandardParallel2;
    // A fallback of 0 passes on: the parallel of least scale becomes the equator, the division by
    // |alpha| fails as well, and c takes the radius of the equator.
    const double alpha = EquidistortionAlpha(A(), B(), lat1, lat2, 0);
    // The scale of a power law is least where sin(lat) equals alpha; for the parallels 40 and 70
    // on a sphere, alpha 0.829 puts it near latitude 56. The clamp keeps asin defined when alpha
    // leaves -1 to 1.
    const double latN = std::asin(std::clamp(alpha, -1.0, 1.0)) * RadToDeg;
    // The least scale, on the parallel where sin(lat) = alpha, is 1.
    const double c =
        PowerLawConstant(A(), B(), latN, alpha, std::fabs(alpha), ParallelRadius(A(), B(), latN));
    return EquidistortionOf(*this, alpha, c, (lat1 + lat2) / 2);
}

OVL_CONIC_COMMON(TEquidistortion1ConformalConicProjection, SConicEquidistortion1Name,
                 SConicEquidistortion1Description)

TEquidistortion1ConformalConicProjection::TEquidistortion1ConformalConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistortion1ConformalConicProjection::MakeSetup() const
{
    const double lat1 = FStandardParallel1, lat2 = FStandardParallel2;
    // Alpha depends on the extreme parallels alone, so their scales stay equal to each other
    // wherever the main parallel lies; that parallel then fixes the scale of the whole map through
    // c. The fallback 1 keeps the divisor of c usable when the extremes coincide.
    const double alpha = EquidistortionAlpha(A(), B(), lat1, lat2, 1);
    // The main (standard) parallel keeps its length.
    const double c = PowerLawConstant(A(), B(), FStandardParallel, alpha, std::fabs(alpha),
                                      ParallelRadius(A(), B(), FStandardParallel));
    return EquidistortionOf(*this, alpha, c, (lat1 + lat2) / 2);
}

OVL_CONIC_COMMON(TEquidistortion2ConformalConicProjection, SConicEquidistortion2Name,
                 SConicEquidistortion2Description)

TEquidistortion2ConformalConicProjection::TEquidistortion2ConformalConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistortion2ConformalConicProjection::MakeSetup() const
{
    const double lat1 = FStandardParallel1, lat2 = FStandardParallel2;
    // A zero K gives infinite main parallels; the checked series below then
    // fall back like any other failure.
    const double latA = lat1 + (lat2 - lat1) / FK1;
    const double latB = lat1 - (lat2 - lat1) / FK1;
    // Equal input parallels stay equal for any finite K other than 0, so alpha falls back to 0, c
    // then fails on the division by |alpha| and becomes 0 too, and every radius is 0.
    const double alpha = EquidistortionAlpha(A(), B(), latA, latB, 0);
    // Both main parallels keep their length (they share the distortion).
    const double c = PowerLawConstant(A(), B(), latA, alpha, std::fabs(alpha), 0);
    return EquidistortionOf(*this, alpha, c, (latA + latB) / 2);
}

void TEquidistortion2ConformalConicProjection::SetProperty(std::int32_t id, double value)
{
    // K1 is stored here because MakeSetup reads FK1; any other property goes on to the base class.
    if (ProjectionPropertyIndex(id) == ppK1)
        FK1 = value;
    else
        TWorldProjection::SetProperty(id, value);
}

void TEquidistortion2ConformalConicProjection::SaveTo(TPropertyStream& stream) const
{
    // The base writes its properties first and LoadFrom reads them first, so both directions go
    // through the stream in the same order.
    TWorldProjection::SaveTo(stream);
    stream.WriteDouble("K1", FK1, DefaultControlCoefficient);
}

void TEquidistortion2ConformalConicProjection::LoadFrom(TPropertyStream& stream)
{
    TWorldProjection::LoadFrom(stream);
    FK1 = stream.ReadDouble("K1", DefaultControlCoefficient);
}

// The variants differ only in K, which divides the spread of the parallels: for 40 and 70 the
// offset is 6 degrees with K 5, 7.5 with K 4, 10 with K 3 and about 4.3 with K 7. The constructor
// sets K after the base is built, so it replaces the base value.
#define OVL_EQUIDISTORTION2_SUBCLASS(ClassName, Name, Description, K)                              \
    OVL_CONIC_COMMON(ClassName, Name, Description)                                                 \
    ClassName::ClassName()                                                                         \
    {                                                                                              \
        FK1 = K;                                                                                   \
        FNoParams = true;                                                                          \
    }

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
    // In this class K1 is the cone constant alpha and K2 is the constant C of the law.
    FK1 = 0.1;
    FK2 = 2;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TAuthalicConicProjection::MakeSetup() const
{
    // Both coefficients enter as given, with no guard or fallback at this point.
    TConeSetup setup = SetupOf(*this, clSphereArea, FK1, FK2, FPolarRadius);
    // The spherical law needs a single radius, so the ellipsoid axes copied by SetupOf are both
    // replaced by it.
    setup.A = setup.B = R();
    return setup;
}

namespace {

/// The equal-area cones' rho = sqrt(2/alpha (C - S(lat))), negated for a
/// southern cone.
TConeSetup AuthalicOf(const TWorldProjection& p, double alpha, double c, bool southern)
{
    // On a southern cone alpha and C - S(lat) are both negative, so the root still exists but is
    // positive; the side has to come from Sign.
    TConeSetup setup = SetupOf(p, clArea, alpha, c, p.PolarRadius());
    setup.Sign = southern ? -1 : 1;
    return setup;
}

} // namespace

OVL_CONIC_COMMON(TAuthalic1ConicProjection, SConicAuthalic1Name, SConicAuthalic1Description)

TAuthalic1ConicProjection::TAuthalic1ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TAuthalic1ConicProjection::MakeSetup() const
{
    // Without the guard a parallel of 0 would give alpha 0 and a division by zero in c.
    const double lat0 = Guard001(FStandardParallel);
    const double alpha = std::sin(lat0 * DegToRad);
    const double r0 = ParallelRadius(A(), B(), lat0);
    const double s0 = AuthalicAreaFunction(A(), B(), lat0);
    // Makes C - S(lat0) equal r0^2 / (2 alpha), so rho is r0 / |alpha| and the parallel keeps its
    // length. On a unit sphere at 45, r0^2 is 0.5 and the quotient 0.3536, giving rho 1, which is
    // cot 45.
    const double c = Guarded([&] { return checked::Div(r0 * r0, 2 * alpha) + s0; }, s0);
    return AuthalicOf(*this, alpha, c, lat0 < 0);
}

OVL_CONIC_COMMON(TAuthalic2ConicProjection, SConicAuthalic2Name, SConicAuthalic2Description)

TAuthalic2ConicProjection::TAuthalic2ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TAuthalic2ConicProjection::MakeSetup() const
{
    // The spread is not guarded: equal parallels leave 0 / 0, so alpha becomes 0 and c becomes ss.
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, false);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double ss = AuthalicAreaFunction(A(), B(), lat.South);
    const double sn = AuthalicAreaFunction(A(), B(), lat.North);
    // True length on both parallels means r = alpha rho, hence rs^2 - rn^2 = 2 alpha (sn - ss). On
    // a sphere this is the mean of the two sines: 0.791 for 40 and 70.
    const double alpha = Guarded([&] { return checked::Div(rs * rs - rn * rn, 2 * (sn - ss)); }, 0);
    // rs^2 / (2 alpha) puts the southern parallel at its true length, as in
    // the other equal-area cones.
    const double c = Guarded([&] { return checked::Div(rs * rs, 2 * alpha) + ss; }, ss);
    return AuthalicOf(*this, alpha, c, lat.Middle < 0);
}

OVL_CONIC_COMMON(TAuthalic3ConicProjection, SConicAuthalic3Name, SConicAuthalic3Description)

TAuthalic3ConicProjection::TAuthalic3ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TAuthalic3ConicProjection::MakeSetup() const
{
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, false);
    const double rm = ParallelRadius(A(), B(), lat.Middle);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double sm = AuthalicAreaFunction(A(), B(), lat.Middle);
    const double ss = AuthalicAreaFunction(A(), B(), lat.South);
    const double sn = AuthalicAreaFunction(A(), B(), lat.North);
    const double rm2 = rm * rm, rs2 = rs * rs, rn2 = rn * rn;
    // With c below, this makes the squared scales of an extreme and the middle parallel add up to
    // 2, so the extremes are stretched by as much as the middle is compressed. The fallback 1
    // serves for equal parallels.
    const double alpha = Guarded(
        [&] {
            return checked::Div(rm2 * (rs2 - rn2),
                                rn2 * (sm - ss) + rm2 * (sn - ss) + rs2 * (sn - sm));
        },
        1);
    // Solves (C - ss) / rs^2 = (C - sn) / rn^2, the condition of equal scale on the extreme
    // parallels. Alpha cancels out of it, so c does not depend on the value above, although the
    // alpha formula assumes this c.
    const double c = Guarded([&] { return checked::Div(rs2 * (sn - ss), rs2 - rn2) + ss; }, ss);
    return AuthalicOf(*this, alpha, c, lat.Middle < 0);
}

// ---- equidistant along the meridians

namespace {

/// The meridian-equidistant cones' rho = C - M(lat); never negated.
TConeSetup EquidistantOf(const TWorldProjection& p, double alpha, double c)
{
    // No sign is needed because C - M(lat) is not a root: in the south C is negative and the
    // radius turns negative with it.
    return SetupOf(p, clMeridian, alpha, c, p.PolarRadius());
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

TConeSetup TEquidistantConicProjection::MakeSetup() const
{
    // The radius of the equator is C - M(0), which is exactly K1; with the default 0 the equator
    // shrinks to the pole image.
    const double c = MeridianArcLength(A(), B(), 0) + FK1;
    // K2 is given in hundredths of the cone constant, so the default 0.5 means alpha 0.005.
    return EquidistantOf(*this, FK2 / 100, c);
}

OVL_CONIC_COMMON(TEquidistant1ConicProjection, SConicEquidistant1Name,
                 SConicEquidistant1Description)

TEquidistant1ConicProjection::TEquidistant1ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistant1ConicProjection::MakeSetup() const
{
    // Guarded because of the cotangent below. A parallel of 0 becomes -0.001, whose cotangent is
    // about -57296, so the cone is almost a cylinder.
    const double lat0 = Guard001(FStandardParallel);
    // The radius at lat0 becomes N cot(lat0), the side of the tangent cone; multiplied by alpha =
    // sin(lat0) it gives N cos(lat0), the true radius of that parallel.
    const double c = Guarded(
        [&] {
            return checked::Finite(MeridianArcLength(A(), B(), lat0) +
                                   PrimeVerticalRadius(A(), B(), lat0) * Cot(lat0));
        },
        0);
    return EquidistantOf(*this, std::sin(lat0 * DegToRad), c);
}

OVL_CONIC_COMMON(TEquidistant2ConicProjection, SConicEquidistant2Name,
                 SConicEquidistant2Description)

TEquidistant2ConicProjection::TEquidistant2ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistant2ConicProjection::MakeSetup() const
{
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, false);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double ms = MeridianArcLength(A(), B(), lat.South);
    const double mn = MeridianArcLength(A(), B(), lat.North);
    // Solves (C - ms) / rs = (C - mn) / rn. Equal parallels make it 0 / 0, and C is then 0.
    const double c = Guarded([&] { return checked::Div(mn * rs - ms * rn, rs - rn); }, 0);
    // C alone makes the extreme parallels' distortions equal, whatever the
    // cone constant; the constant then gives the standard parallel scale 1.
    // sin(phi0) does so only where phi0 is the parallel of least scale of C
    // (N cot phi0 = C - M(phi0)); elsewhere it scaled the whole map, by 0.86
    // on the default parallel 45 between 40 and 70.
    const double sine = std::sin(FStandardParallel * DegToRad);
    // Sets alpha rho = r on the standard parallel, with rho = C - M there; this needs c to be
    // final.
    double alpha = Guarded(
        [&] {
            return checked::Div(ParallelRadius(A(), B(), FStandardParallel),
                                c - MeridianArcLength(A(), B(), FStandardParallel));
        },
        sine);
    // Alpha must have the sign of the latitude, otherwise the cone would open to the wrong side.
    // Writing the test as a negated comparison also catches NaN and a zero product, and the second
    // test catches infinity. A standard parallel of 0 ends with alpha 0.
    if (!(alpha * sine > 0) || !std::isfinite(alpha))
        alpha = sine;
    return EquidistantOf(*this, alpha, c);
}

OVL_CONIC_COMMON(TEquidistant3ConicProjection, SConicEquidistant3Name,
                 SConicEquidistant3Description)

TEquidistant3ConicProjection::TEquidistant3ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistant3ConicProjection::MakeSetup() const
{
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, true);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double ms = MeridianArcLength(A(), B(), lat.South);
    const double mn = MeridianArcLength(A(), B(), lat.North);
    // True length on both parallels gives rs - rn = alpha (mn - ms). On a unit sphere 40 and 70
    // give 0.4240 / 0.5236 = 0.810. The guarded spread keeps the divisor away from zero for equal
    // parallels.
    const double alpha = Guarded([&] { return checked::Div(rs - rn, mn - ms); }, 1);
    // Places the southern parallel at radius rs / alpha; the northern one then has its true length
    // as well, by the choice of alpha.
    const double c = Guarded([&] { return checked::Div(rs, alpha) + ms; }, 0);
    return EquidistantOf(*this, alpha, c);
}

OVL_CONIC_COMMON(TEquidistant4ConicProjection, SConicEquidistant4Name,
                 SConicEquidistant4Description)

TEquidistant4ConicProjection::TEquidistant4ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistant4ConicProjection::MakeSetup() const
{
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, true);
    const double rm = ParallelRadius(A(), B(), lat.Middle);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double mm = MeridianArcLength(A(), B(), lat.Middle);
    const double ms = MeridianArcLength(A(), B(), lat.South);
    const double mn = MeridianArcLength(A(), B(), lat.North);
    // Chosen with c below so that the scale of an extreme parallel and that of the middle one add
    // up to 2: an excess of 1 percent at the edges meets a shortfall of 1 percent in the middle.
    // Here the scales themselves are balanced, not their squares as in the equal-area cone.
    const double alpha = Guarded(
        [&] {
            return checked::Div(2 * rm * (rs - rn),
                                (mm - ms) * rn + (mn - ms) * rm + (mn - mm) * rs);
        },
        0);
    // The equal-scale condition for the extreme parallels, as in the second equidistant class,
    // written relative to ms.
    const double c = Guarded([&] { return checked::Div((mn - ms) * rs, rs - rn) + ms; }, 0);
    return EquidistantOf(*this, alpha, c);
}

OVL_CONIC_COMMON(TEquidistant5ConicProjection, SConicEquidistant5Name,
                 SConicEquidistant5Description)

TEquidistant5ConicProjection::TEquidistant5ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistant5ConicProjection::MakeSetup() const
{
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, true);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double ss = AuthalicAreaFunction(A(), B(), lat.South);
    const double sn = AuthalicAreaFunction(A(), B(), lat.North);
    const double ms = MeridianArcLength(A(), B(), lat.South);
    const double mn = MeridianArcLength(A(), B(), lat.North);
    // Equates the belt's map area per radian of longitude, alpha / 2 times the difference of the
    // squared radii, with sn - ss. With c below, the radii are (mn - ms) rs / (rs - rn) and (mn -
    // ms) rn / (rs - rn), which reduces to this quotient. Changing c alone would therefore break
    // the area condition.
    const double alpha = Guarded(
        [&] { return checked::Div(2 * (sn - ss) * (rs - rn), (mn - ms) * (mn - ms) * (rs + rn)); },
        0);
    const double c = Guarded([&] { return checked::Div((mn - ms) * rs, rs - rn) + ms; }, 0);
    return EquidistantOf(*this, alpha, c);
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
    // Both the cotangent in rhoOf and the cone constant need a parallel off the equator.
    const double lat0 = Guard001(FStandardParallel);
    // The radius at the standard parallel is used for every point, so the Earth is in effect a
    // sphere of radius nc.
    const double nc = PrimeVerticalRadius(A(), B(), lat0);
    const double d = FDistance;
    const double sin0 = std::sin(lat0 * DegToRad), cos0 = std::cos(lat0 * DegToRad);
    // Returns the distance from the pole image for a latitude in degrees, positive on either
    // hemisphere's cone. The divisor equals nc cos(lat - lat0) + d cos0; where it vanishes the
    // result is nc. With d 10000000 and lat0 45 it stays positive as long as nc is below 7071067.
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
    const double rho0 = rhoOf(lat0);
    // For a positive d, rho0 reduces to nc |cot(lat0)|, so alpha is |sin(lat0)|: 0.7071 for both
    // 45 and -45. The standard parallel keeps its length, and the hemisphere shows only in the
    // sign below.
    const double alpha = Guarded([&] { return checked::Div(nc * cos0, rho0); }, 0);
    // The image is negative: a southern cone opens the other way.
    const double sign = lat0 > 0 ? 1 : -1;
    // Model points hold longitude in X and latitude in Y, in degrees. For alpha 0.7071, a point 10
    // degrees from the central meridian turns by 7.07 degrees about the pole image.
    for (int i = 0; i < n; ++i) {
        const double rho = rhoOf(model[i].Y);
        const double delta = alpha * LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad;
        flat[i] = {rho * std::sin(delta) + FOriginX,
                   FPolarRadius + FOriginY - sign * rho * std::cos(delta)};
    }
}

void TPerspectiveConicProjection::SetProperty(std::int32_t id, double value)
{
    // The distance is stored locally for use by Project, and the other properties go to the base
    // class.
    if (ProjectionPropertyIndex(id) == ppDistance)
        FDistance = value;
    else
        TWorldProjection::SetProperty(id, value);
}

void TPerspectiveConicProjection::SaveTo(TPropertyStream& stream) const
{
    TWorldProjection::SaveTo(stream);
    stream.WriteDouble("Distance", FDistance, DefaultDistance);
}

void TPerspectiveConicProjection::LoadFrom(TPropertyStream& stream)
{
    // Reads in the order SaveTo writes: the base properties, then the distance.
    TWorldProjection::LoadFrom(stream);
    FDistance = stream.ReadDouble("Distance", DefaultDistance);
}

#undef OVL_CONIC_COMMON

} // namespace ovl
