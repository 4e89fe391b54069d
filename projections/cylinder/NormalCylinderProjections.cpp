/*
 * Converts batches of points between longitude and latitude in degrees and flat coordinates for
 * ten normal cylindrical projections. Constructors that set FSphereUse belong to classes whose
 * methods call CheckSphere and read R(); the rest call CheckEllipsoid and read A() and B(). That
 * check comes first, then the constants shared by the batch, then the loop. FStandardParallelUse
 * is set in just those classes whose formulas read FStandardParallel. Forward formulas add the
 * origin offset last and the inverses take it off first. Only the combined perspective projection
 * adds parameters of its own, which it remembers, saves and loads.
 */
#include "projections/cylinder/NormalCylinderProjections.h"

#include "base/streams/PropertyStream.h"
#include "projections/series/AuthalicLatitude.h"
#include "projections/CheckedMath.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"
#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SCylinderConformalName = "Равноугольная";
constexpr const char* SCylinderConformalDescription =
    "Равноугольная цилиндрическая проекция. Проекция известна также как проекция Меркатора. "
    "Широко применяется для составления морских и аэронавигационных карт.";
constexpr const char* SCylinderAuthalicName = "Равновеликая";
constexpr const char* SCylinderAuthalicDescription =
    "Равновеликая цилиндрическая проекция. Используется при создании мелкомасштабных обзорных "
    "карт.";
constexpr const char* SCylinderIsoName = "Изоцилиндрическая";
constexpr const char* SCylinderIsoDescription =
    "Изоцилиндрическая проекция. Является равновеликой цилиндрической проекцией, сохраняющей "
    "длину экватора.";
constexpr const char* SCylinderEquidistantName = "Равнопромежуточная по меридианам";
constexpr const char* SCylinderEquidistantDescription =
    "Равнопромежуточная по меридианам цилиндрическая проекция.";
constexpr const char* SCylinderSquareName = "Квадратная";
constexpr const char* SCylinderSquareDescription =
    "Квадратная равнопромежуточная по меридианам цилиндрическая проекция. Является обычной "
    "равнопромежуточная по меридианам, когда стандартная параллель установлена в 0.";
constexpr const char* SCylinderUrmaevName = "Прямая Урмаева";
constexpr const char* SCylinderUrmaevDescription =
    "Произвольная прямая цилиндрическая проекция Н.А.Урмаева. На параллелях с широтами 0°, 60° и "
    "80° имеет частные масштабы длин соответственно 1.0, 1.5 и 2.0.";
constexpr const char* SCylinderWetchName = "Уэтча";
constexpr const char* SCylinderWetchDescription = "Перспективно-цилиндрическая проекция Уэтча.";
constexpr const char* SCylinderBrownName = "Брауна";
constexpr const char* SCylinderBrownDescription = "Перспективно-цилиндрическая проекция Брауна.";
constexpr const char* SCylinderHollName = "Голла";
constexpr const char* SCylinderHollDescription =
    "Перспективно-цилиндрическая проекция Голла. При значении стандартной параллели 30° "
    "применялась в Большом Советском атласе Мира (БСАМ).";
constexpr const char* SCylinderComboName = "Комбинированная";
constexpr const char* SCylinderComboDescription =
    "Комбинированная перспективно-цилиндрическая проекция с негативным и позитивным "
    "изображениями.";

// The quotient x / scale is the longitude in radians: x = 157.08 at scale 100 gives 90 degrees.
// Points beyond the map's edge are limited, not wrapped, so 190 degrees becomes 180 and not -170.
// The scale must not be 0; callers see to that themselves.
double LongitudeFrom(double x, double scale)
{
    return std::clamp(x / scale * RadToDeg, -180.0, 180.0);
}

} // namespace

// ---- Mercator

TConformalCylinderProjection::TConformalCylinderProjection()
{
    FStandardParallelUse = true;
}

TProjectionClass TConformalCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TConformalCylinderProjection>();
}

TProjectionInfo TConformalCylinderProjection::GetInfo()
{
    return {SCylinderConformalName, SCylinderConformalDescription, 1492};
}

void TConformalCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double r0 = ParallelRadius(A(), B(), FStandardParallel);
    const double e = FirstEccentricity(A(), B());
    // Mercator's y grows without bound towards the poles, so it is cut at 10 radii of the standard
    // parallel. On a sphere with the parallel at 0 this limit is reached at about 89.995 degrees.
    // The limits include the origin offset because the finished y is compared with them.
    const double ylo = FOriginY - 10 * r0;
    const double yhi = FOriginY + 10 * r0;
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        // ln(tan(pi/4 + phi/2) / tan(pi/4 + psi/2)^e) with sin psi = e sin phi,
        // whose second logarithm is e atanh(e sin phi). Only the south pole,
        // where the tangent is 0, has no value: it takes the lower limit.
        const double t = std::fabs(std::tan(std::numbers::pi / 4 + phi / 2));
        // The lower limit is the starting value, so a zero tangent or a NaN latitude keeps it and
        // never reaches the logarithm. The north pole needs no such case: in doubles its tangent
        // is large but finite, with a logarithm near 37, and the clamp below brings it to yhi.
        double y = ylo;
        if (t > 0 && std::isfinite(t))
            y = r0 * (std::log(t) - e * std::atanh(e * std::sin(phi))) + FOriginY;
        flat[i] = {r0 * model[i].X * DegToRad + FOriginX, std::clamp(y, ylo, yhi)};
    }
}

void TConformalCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckEllipsoid();
    const double r0 = ParallelRadius(A(), B(), FStandardParallel);
    const double e = FirstEccentricity(A(), B());
    // The conformal latitude's series where it holds, else Newton's steps.
    const TConformalLatitude conformal(e < 1 ? e : 0);
    // With e of 1 or more the series object is built for 0 merely to exist, and this flag keeps it
    // from being used. A sphere, e = 0, also skips the series because its conformal and geodetic
    // latitudes are equal.
    const bool series = e > 0 && e < 1 && conformal.Holds();
    for (int i = 0; i < n; ++i) {
        // Without a radius neither coordinate can be divided back, so the whole batch gets the
        // fixed answer of longitude 0 and latitude -90.
        if (r0 == 0) {
            model[i] = {0, -90};
            continue;
        }
        const double lon = (flat[i].X - FOriginX) / r0 * RadToDeg;
        // This is the tangent of the conformal latitude, since sinh undoes Mercator's logarithm.
        // For example, y = 0.8814 r0 above the origin gives 1, a conformal latitude of 45 degrees,
        // which on a sphere is already the result.
        const double taup = std::sinh((flat[i].Y - FOriginY) / r0);
        double lat;
        // sinh overflows once y is more than about 710 radii from the origin; the sign then picks
        // the pole. NaN also lands here, fails the comparison and gives -90.
        if (!std::isfinite(taup)) {
            lat = taup > 0 ? 90 : -90;
        } else if (series) {
            const double h = std::sqrt(1 + taup * taup);
            // Sine and cosine follow from the tangent without further trigonometric calls. The
            // cosine is never negative, which matches a latitude between -90 and 90. ToGeodetic
            // supplies the correction in radians that is added to the conformal latitude.
            const double sinChi = taup / h, cosChi = 1 / h;
            lat = (std::atan(taup) + conformal.ToGeodetic(sinChi, cosChi)) * RadToDeg;
        } else {
            lat = std::atan(e == 0 ? taup : TanLatitudeOfConformal(taup, e)) * RadToDeg;
        }
        model[i] = {std::clamp(lon, -180.0, 180.0), lat};
    }
}

// ---- equal-area on the ellipsoid

TAuthalicCylinderProjection::TAuthalicCylinderProjection()
{
    FStandardParallelUse = true;
}

TProjectionClass TAuthalicCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TAuthalicCylinderProjection>();
}

TProjectionInfo TAuthalicCylinderProjection::GetInfo()
{
    return {SCylinderAuthalicName, SCylinderAuthalicDescription, 1493};
}

namespace {

/// r0 = r(phi0), the radius of the standard parallel, which keeps its
/// length: x = r0 lambda, y = S(phi) / r0 with the area function S, so that
/// the areas keep theirs (on the sphere y = R sin phi / cos phi0). Raises
/// EProjectionError when the parallel leaves nothing to divide by.
double AuthalicRadius(double a, double b, double phi0)
{
    // cos(90 degrees) is 6e-17, not 0: a parallel at a pole leaves a
    // degenerate cylinder rather than a failed division.
    const double r0 = ParallelRadius(a, b, phi0);
    // The cosine test catches a parallel at 90 degrees, while 89.9999 degrees, with a cosine of
    // 1.7e-6, still passes. The second test is written as a negated comparison so that a NaN
    // radius is refused as well.
    if (std::fabs(std::cos(phi0 * DegToRad)) < 1e-12 || !(std::fabs(r0) > 0))
        throw EProjectionError(SBadStandardParallel);
    return r0;
}

} // namespace

// The radius is checked before the loop, so a bad standard parallel raises the error with no
// output point written. On a unit sphere with the parallel at 60 degrees r0 is 0.5: x shrinks to
// half and y = sin(phi) / 0.5 doubles, which leaves areas unchanged.
void TAuthalicCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double r0 = AuthalicRadius(A(), B(), FStandardParallel);
    const double e = FirstEccentricity(A(), B());
    const double b = B();
    for (int i = 0; i < n; ++i)
        flat[i] = {r0 * model[i].X * DegToRad + FOriginX,
                   AuthalicArea(b, e, std::sin(model[i].Y * DegToRad)) / r0 + FOriginY};
}

void TAuthalicCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckEllipsoid();
    const double r0 = AuthalicRadius(A(), B(), FStandardParallel);
    // The latitude object depends on the ellipsoid alone and is therefore built once per batch.
    // Multiplying y by r0 below undoes the division in Project and hands it the plain area
    // function.
    const TAuthalicLatitude latitude(B(), FirstEccentricity(A(), B()));
    for (int i = 0; i < n; ++i)
        model[i] = {LongitudeFrom(flat[i].X - FOriginX, r0),
                    latitude.Latitude((flat[i].Y - FOriginY) * r0) * RadToDeg};
}

// ---- equal-area on the sphere

TIsoCylinderProjection::TIsoCylinderProjection()
{
    FSphereUse = true;
}

TProjectionClass TIsoCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TIsoCylinderProjection>();
}

TProjectionInfo TIsoCylinderProjection::GetInfo()
{
    return {SCylinderIsoName, SCylinderIsoDescription, 1493};
}

void TIsoCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i)
        flat[i] = {r * model[i].X * DegToRad + FOriginX,
                   r * std::sin(model[i].Y * DegToRad) + FOriginY};
}

void TIsoCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    // Near the poles the sine is almost flat, so a tiny excess in y is easily produced by
    // rounding. The clamp turns it into the pole, where asin would otherwise return NaN.
    for (int i = 0; i < n; ++i)
        model[i] = {LongitudeFrom(flat[i].X - FOriginX, r),
                    std::asin(std::clamp((flat[i].Y - FOriginY) / r, -1.0, 1.0)) * RadToDeg};
}

// ---- equidistant along the meridians

TEquidistantCylinderProjection::TEquidistantCylinderProjection()
{
    FStandardParallelUse = true;
}

TProjectionClass TEquidistantCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TEquidistantCylinderProjection>();
}

TProjectionInfo TEquidistantCylinderProjection::GetInfo()
{
    return {SCylinderEquidistantName, SCylinderEquidistantDescription, 1491};
}

// The standard parallel scales x only; y is the true meridian arc whatever parallel is set.
// MeridianArcLength takes the latitude in degrees, so model[i].Y is passed without the conversion
// that the longitude needs.
void TEquidistantCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double r0 = ParallelRadius(A(), B(), FStandardParallel);
    for (int i = 0; i < n; ++i)
        flat[i] = {r0 * model[i].X * DegToRad + FOriginX,
                   MeridianArcLength(A(), B(), model[i].Y) + FOriginY};
}

// ---- plate carree

TSquareEquidistantCylinderProjection::TSquareEquidistantCylinderProjection()
{
    FSphereUse = true;
}

TProjectionClass TSquareEquidistantCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TSquareEquidistantCylinderProjection>();
}

TProjectionInfo TSquareEquidistantCylinderProjection::GetInfo()
{
    return {SCylinderSquareName, SCylinderSquareDescription, 1491};
}

// One radius serves both axes, so a degree has the same length in x and y: about 111195 m for r =
// 6371000. Latitudes are not limited here; the inverse limits them.
void TSquareEquidistantCylinderProjection::Project(int n, const TModelPoint* model,
                                                   TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i)
        flat[i] = {r * model[i].X * DegToRad + FOriginX, r * model[i].Y * DegToRad + FOriginY};
}

void TSquareEquidistantCylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                     TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i)
        model[i] = {LongitudeFrom(flat[i].X - FOriginX, r),
                    ClampLatitude((flat[i].Y - FOriginY) / r * RadToDeg)};
}

// ---- Urmaev

TUrmaevCylinderProjection::TUrmaevCylinderProjection()
{
    FSphereUse = true;
}

TProjectionClass TUrmaevCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TUrmaevCylinderProjection>();
}

TProjectionInfo TUrmaevCylinderProjection::GetInfo()
{
    return {SCylinderUrmaevName, SCylinderUrmaevDescription, 1492};
}

void TUrmaevCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        // The series is in the latitude in tens of degrees: the meridian
        // scale 1 + 3 a u^2 + 5 b u^4 is 1, 1.5 and 2 at 0, 60 and 80.
        const double u = model[i].Y / 10;
        // Only even powers of u multiply the latitude, so north and south mirror each other. At 60
        // degrees u2 is 36, the bracket is 1.15595 and y is about 1.2105 r. Both coefficients are
        // positive, so y rises steadily and each y belongs to a single latitude, which an
        // iterative inverse relies on.
        const double u2 = u * u;
        const double y = r * model[i].Y * DegToRad *
                         (1 + u2 * (0.0038855820105820104 + 1.240079365079365e-05 * u2));
        flat[i] = {r * model[i].X * DegToRad + FOriginX, y + FOriginY};
    }
}

// ---- Wetch

TWetchCylinderProjection::TWetchCylinderProjection()
{
    FSphereUse = true;
}

TProjectionClass TWetchCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TWetchCylinderProjection>();
}

TProjectionInfo TWetchCylinderProjection::GetInfo()
{
    return {SCylinderWetchName, SCylinderWetchDescription, 1492};
}

void TWetchCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        // The tangent changes sign past 90 degrees, so an unlimited 91 would jump to the opposite
        // side of the equator. Limiting the latitude first keeps the sign right.
        const double phi = std::clamp(model[i].Y, -89.9, 89.9) * DegToRad;
        // This limit acts well before the one on the latitude: tan(phi) reaches 20 at about 87.14
        // degrees. Everything nearer the pole shares that y, and Unproject returns it as 87.14.
        const double y =
            std::clamp(r * std::tan(phi) + FOriginY, FOriginY - 20 * r, FOriginY + 20 * r);
        flat[i] = {r * model[i].X * DegToRad + FOriginX, y};
    }
}

void TWetchCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i)
        model[i] = {LongitudeFrom(flat[i].X - FOriginX, r),
                    ClampLatitude(std::atan((flat[i].Y - FOriginY) / r) * RadToDeg)};
}

// ---- Braun

TBrownCylinderProjection::TBrownCylinderProjection()
{
    FSphereUse = true;
}

TProjectionClass TBrownCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TBrownCylinderProjection>();
}

TProjectionInfo TBrownCylinderProjection::GetInfo()
{
    return {SCylinderBrownName, SCylinderBrownDescription, 1491};
}

// The pole lies at 2 r from the equator and 45 degrees at 0.8284 r. Limiting the latitude keeps
// phi / 2 within 45 degrees, far from the tangent's own pole.
void TBrownCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        // tan(phi/2) is finite up to the poles.
        const double phi = std::clamp(model[i].Y, -90.0, 90.0) * DegToRad;
        flat[i] = {r * model[i].X * DegToRad + FOriginX, 2 * r * std::tan(phi / 2) + FOriginY};
    }
}

void TBrownCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    // Twice the arctangent runs up to 180 degrees, and it passes 90 as soon as y is more than 2 r
    // from the origin. ClampLatitude is there for such points.
    for (int i = 0; i < n; ++i)
        model[i] = {LongitudeFrom(flat[i].X - FOriginX, r),
                    ClampLatitude(2 * std::atan((flat[i].Y - FOriginY) / (2 * r)) * RadToDeg)};
}

// ---- Gall

THollCylinderProjection::THollCylinderProjection()
{
    FSphereUse = true;
    FStandardParallelUse = true;
}

TProjectionClass THollCylinderProjection::ClassType() const
{
    return ProjectionClassOf<THollCylinderProjection>();
}

TProjectionInfo THollCylinderProjection::GetInfo()
{
    return {SCylinderHollName, SCylinderHollDescription, 1491};
}

void THollCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    // The factors c0 in x and 1 + c0 in y together make the scale 1 in both directions at the
    // standard parallel. For 45 degrees c0 is 0.7071 and the pole lies at 1.7071 r; for 0 the
    // formulas become those of Braun above.
    const double c0 = std::cos(FStandardParallel * DegToRad);
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double phi = std::clamp(model[i].Y, -90.0, 90.0) * DegToRad;
        flat[i] = {r * c0 * model[i].X * DegToRad + FOriginX,
                   r * (1 + c0) * std::tan(phi / 2) + FOriginY};
    }
}

void THollCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double c0 = std::cos(FStandardParallel * DegToRad);
    const double r = R();
    for (int i = 0; i < n; ++i) {
        // With c0 = 0 every meridian falls on x = FOriginX, so the longitude cannot be recovered
        // and 0 is returned in place of a division by zero.
        const double lon = c0 != 0 ? LongitudeFrom(flat[i].X - FOriginX, r * c0) : 0;
        model[i] = {
            lon, ClampLatitude(2 * std::atan((flat[i].Y - FOriginY) / (r * (1 + c0))) * RadToDeg)};
    }
}

// ---- combined perspective

TComboPerspectiveCylinderProjection::TComboPerspectiveCylinderProjection()
{
    FSphereUse = true;
    FStandardParallelUse = true;
    // A new object starts from the remembered parameters. They are copied, so later changes to the
    // remembered values leave existing objects alone. FC and FD have no initialisers in the class
    // and get their first values here.
    const TProjectionRememberedValues& r = ProjectionRememberedValues();
    FK1 = r.K1;
    FK2 = r.K2;
    FC = r.C;
    FD = r.D;
}

TProjectionClass TComboPerspectiveCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TComboPerspectiveCylinderProjection>();
}

TProjectionInfo TComboPerspectiveCylinderProjection::GetInfo()
{
    return {SCylinderComboName, SCylinderComboDescription, 1493};
}

void TComboPerspectiveCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    // b is the radius of the standard parallel. It sets the x scale and also enters both
    // perspective formulas as the cylinder's radius, so C and D must be in the same unit as R().
    const double b = R() * std::cos(FStandardParallel * DegToRad);
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double s = std::sin(phi);
        const double c = std::cos(phi);
        // The try block sits inside the loop so that a failed division spoils one point and the
        // batch goes on. With b = 1, K1 = K2 = 1 and C = D = 3, the pole gives front = 4/3 and
        // rear = 2/3, hence y = 1 above the origin.
        try {
            const double front = checked::Div(FK1 * b * s * (b + FD), b * c + FC);
            const double rear = checked::Div(FK2 * b * s * (FD - b), FC - b * c);
            flat[i] = {b * model[i].X * DegToRad + FOriginX,
                       checked::Div(front + rear, FK1 + FK2) + FOriginY};
        } catch (const EMathError&) {
            flat[i] = UndefinedFlatPoint;
        }
    }
}

// Changes this object only; unlike SetProperty, it does not update the remembered values.
void TComboPerspectiveCylinderProjection::SetPoints(double c, double d)
{
    FC = c;
    FD = d;
}

void TComboPerspectiveCylinderProjection::SetProperty(std::int32_t id, double value)
{
    // The switch works on the index taken from the id, while the full id is passed on. Changes to
    // K1 and K2 are not handled here and go to the base class with all other properties.
    switch (ProjectionPropertyIndex(id)) {
    case ppFrontPoint:
        RememberProjectionProperty(id, value);
        FC = value;
        break;
    case ppRearPoint:
        RememberProjectionProperty(id, value);
        FD = value;
        break;
    default:
        TWorldProjection::SetProperty(id, value);
        break;
    }
}

// The base class writes its part first, and LoadFrom reads in the same order. The names and the 0
// given with each value match those in LoadFrom, so change both methods together.
void TComboPerspectiveCylinderProjection::SaveTo(TPropertyStream& stream) const
{
    TWorldProjection::SaveTo(stream);
    stream.WriteDouble("K1", FK1, 0);
    stream.WriteDouble("K2", FK2, 0);
    stream.WriteDouble("C", FC, 0);
    stream.WriteDouble("D", FD, 0);
}

// Loading replaces the parameters that the constructor took from the remembered values, and it
// does not remember the loaded ones.
void TComboPerspectiveCylinderProjection::LoadFrom(TPropertyStream& stream)
{
    TWorldProjection::LoadFrom(stream);
    FK1 = stream.ReadDouble("K1", 0);
    FK2 = stream.ReadDouble("K2", 0);
    FC = stream.ReadDouble("C", 0);
    FD = stream.ReadDouble("D", 0);
}

} // namespace ovl
