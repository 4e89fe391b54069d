#include "projections/conic/ConeShape.h"

#include "projections/CheckedMath.h"
#include "projections/ProjectionParameters.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

/// How far, metres, a flat point may lie beyond the image of the map and
/// still be taken as its edge: the iterative inverse's acceptance.
constexpr double EdgeTolerance = 1e-4;

double SignOf(double x)
{
    return x < 0 ? -1 : 1;
}

} // namespace

TConeShape::TConeShape() : FArc(1, 1), FConformal(0), FAuthalic(1, 0) {}

TConeShape::TConeShape(const TConeSetup& setup)
    : FSetup(setup), FArc(1, 1), FConformal(0), FAuthalic(1, 0)
{
    const double a = setup.A, b = setup.B;
    if (setup.Law != clSphereArea && a > 0 && b > 0)
        FE = FirstEccentricity(a, b);
    if (FE > 0 && FE < 1)
        FConformal = TConformalLatitude(FE);
    switch (setup.Law) {
    case clPower:
    case clLambert:
        FRhoSign = SignOf(setup.C) * setup.Sign;
        break;
    case clSphereArea:
        FRhoSign = 1;
        break;
    case clArea:
        FRhoSign = setup.Sign;
        FAuthalic = TAuthalicLatitude(b, FE);
        FAreaSouth = AuthalicArea(b, FE, -1);
        FAreaNorth = AuthalicArea(b, FE, 1);
        break;
    case clMeridian: {
        FRhoSign = SignOf(setup.Alpha);
        FArc = TMeridianArc(a, b);
        FQuarterMeridian = FArc.Length(std::numbers::pi / 2, 1, 0);
        break;
    }
    }
    if (setup.Law == clSphereArea || setup.Law == clArea) {
        FNorthRho = Rho(90);
        FSouthRho = Rho(-90);
    }
    const bool finite = std::isfinite(setup.Alpha) && std::isfinite(setup.C) &&
                        std::isfinite(setup.PoleY) && std::isfinite(setup.Limit) &&
                        std::isfinite(setup.CentralMeridian) && std::isfinite(setup.OriginX) &&
                        std::isfinite(setup.OriginY);
    // Beyond 1 the sheet overlaps itself and a point has two preimages; the
    // iterative inverse picks one.
    FHasInverse = finite && setup.Alpha != 0 && std::fabs(setup.Alpha) <= 1 &&
                  ((setup.Law != clPower && setup.Law != clLambert) || setup.C != 0) &&
                  (setup.Law != clSphereArea || setup.A > 0);
}

double TConeShape::Rho(double lat) const
{
    switch (FSetup.Law) {
    case clPower:
        return PowerRho(lat);
    case clLambert:
        return LambertRho(lat);
    case clSphereArea:
        return SphereAreaRho(lat);
    case clArea:
        return AreaRho(lat);
    case clMeridian:
        return MeridianRho(lat);
    }
    return 0;
}

double TConeShape::PowerRho(double lat) const
{
    const TConeSetup& s = FSetup;
    const double phi = std::clamp(lat, -90.0, 90.0);
    const bool poleSide = s.Northern ? phi > 0 : phi < 0;
    // tan(pi/2) is finite in doubles: the poles themselves are taken
    // exactly.
    // On the sphere e^-psi is 1 / tan(pi/4 + phi/2): one tangent and one
    // power, no arc sine and no eccentricity's term.
    double rho = std::fabs(phi) == 90 ? Infinity
                 : FE == 0
                     ? s.C * std::pow(std::tan(std::numbers::pi / 4 + phi * DegToRad / 2), -s.Alpha)
                     : s.C * std::exp(-s.Alpha * IsometricLatitude(FE, phi * DegToRad));
    if (!std::isfinite(rho))
        rho = poleSide ? 0 : s.FarPole;
    rho = s.CapBelow ? std::min(rho, s.Limit) : std::max(rho, s.Limit);
    return s.Sign * rho;
}

double TConeShape::LambertRho(double lat) const
{
    const TConeSetup& s = FSetup;
    // U = tan(pi/4 + phi/2) ((1 - e sin phi) / (1 + e sin phi))^(e/2), the
    // isometric latitude's factor without its arc sine and tangent.
    const double phi = lat * DegToRad;
    const double es = FE * std::sin(phi);
    const double u =
        std::tan(std::numbers::pi / 4 + phi / 2) * std::pow((1 - es) / (1 + es), FE / 2);
    if (u < 1e-8)
        return s.Northern ? s.Limit : 0.0;
    if (std::fabs(u) > 1e12)
        return s.Northern ? 0.0 : s.Limit;
    const bool poleSide = s.Northern ? lat > 0 : lat < 0;
    const double rho = (s.C * checked::Pow(u, -s.Alpha)).Or(poleSide ? 0 : s.Limit);
    return s.Northern ? std::min(rho, s.Limit) : std::max(rho, s.Limit);
}

double TConeShape::SphereAreaRho(double lat) const
{
    const TConeSetup& s = FSetup;
    return (s.A * checked::Sqrt(checked::Div((s.C - std::sin(lat * DegToRad)) * 2, s.Alpha))).Or(0);
}

double TConeShape::AreaRho(double lat) const
{
    const TConeSetup& s = FSetup;
    const double rho =
        checked::Sqrt(
            checked::Div(2 * (s.C - AuthalicArea(s.B, FE, std::sin(lat * DegToRad))), s.Alpha))
            .Or(0);
    return s.Sign * rho;
}

double TConeShape::MeridianRho(double lat) const
{
    const TConeSetup& s = FSetup;
    const double phi = lat * DegToRad;
    if (FE == 0) {
        // The sphere's arc is A phi, as the series gives it: no sine and
        // cosine of the latitude.
        const double rho = s.C - s.A * phi;
        return std::isfinite(rho) ? rho : s.C;
    }
    return checked::Finite(s.C - FArc.Length(phi, std::sin(phi), std::cos(phi))).Or(s.C);
}

template <class F>
void TConeShape::ProjectBy(int n, const TModelPoint* model, TFlatPoint* flat, F rho) const
{
    const TConeSetup& s = FSetup;
    for (int i = 0; i < n; ++i) {
        const double r = rho(model[i].Y);
        const double delta =
            s.Alpha * LongitudeDifference(model[i].X, s.CentralMeridian) * DegToRad;
        flat[i] = {r * std::sin(delta) + s.OriginX, s.PoleY - r * std::cos(delta) + s.OriginY};
    }
}

void TConeShape::Project(int n, const TModelPoint* model, TFlatPoint* flat) const
{
    // One loop a law: the law's arithmetic then runs without a choice per
    // point.
    switch (FSetup.Law) {
    case clPower:
        ProjectBy(n, model, flat, [this](double lat) { return PowerRho(lat); });
        break;
    case clLambert:
        ProjectBy(n, model, flat, [this](double lat) { return LambertRho(lat); });
        break;
    case clSphereArea:
        ProjectBy(n, model, flat, [this](double lat) { return SphereAreaRho(lat); });
        break;
    case clArea:
        ProjectBy(n, model, flat, [this](double lat) { return AreaRho(lat); });
        break;
    case clMeridian:
        ProjectBy(n, model, flat, [this](double lat) { return MeridianRho(lat); });
        break;
    }
}

TModelPoint TConeShape::Unproject(const TFlatPoint& flat) const
{
    const TConeSetup& s = FSetup;
    if (IsUndefinedValue(flat.X) || IsUndefinedValue(flat.Y))
        return UndefinedModelPoint;
    // x = rho sin(delta), y = PoleY - rho cos(delta): the signed rho turns
    // the point back onto the meridian of delta. The meridian law's rho
    // changes its sign where the apex lies inside the map (at the equator
    // with K1 = 0): there the other sign is tried as well.
    const int signs = s.Law == clMeridian ? 2 : 1;
    for (int k = 0; k < signs; ++k) {
        const double sign = k == 0 ? FRhoSign : -FRhoSign;
        const double east = (flat.X - s.OriginX) * sign;
        const double south = (s.PoleY + s.OriginY - flat.Y) * sign;
        // The apex: any longitude; the central meridian's (atan2 of signed
        // zeros would give pi).
        const double dlon =
            east == 0 && south == 0 ? 0 : std::atan2(east, south) / s.Alpha * RadToDeg;
        const double radius = std::sqrt(east * east + south * south);
        // Past the cut by no more than the edge's tolerance along the arc
        // (next to the apex the rounding of y alone turns the angle by more
        // than 1e-9 degrees) a point lies on the cut.
        const double pastCut = (std::fabs(dlon) - 180) * DegToRad * std::fabs(s.Alpha) * radius;
        if (!(std::fabs(dlon) <= 180 + 1e-9 || pastCut <= EdgeTolerance))
            continue;
        const double lat = LatitudeOfRho(sign * radius);
        if (std::isnan(lat))
            continue;
        return {LongitudeFromCentral(s.CentralMeridian, dlon), lat};
    }
    return UndefinedModelPoint;
}

double TConeShape::LatitudeOfRho(double rho) const
{
    const TConeSetup& s = FSetup;
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    switch (s.Law) {
    case clPower:
    case clLambert: {
        // The law's own rho, of the sign of c; beyond the limit lies nothing.
        double r = rho * s.Sign;
        const bool below = s.Law == clPower ? s.CapBelow : s.Northern;
        const double over = below ? r - s.Limit : s.Limit - r;
        if (over > EdgeTolerance)
            return NaN;
        if (over > 0)
            r = s.Limit;
        const double ratio = r / s.C;
        if (!(ratio > 0))
            return s.Alpha > 0 ? 90 : -90;
        // tan chi = sinh psi with e^psi = ratio^(-1/alpha).
        const double q = std::pow(ratio, -1 / s.Alpha);
        if (FE != 0 && FConformal.Holds()) {
            // e^psi = tan(pi/4 + chi/2): chi's sine and cosine by the
            // half-angle forms of q or 1/q, whichever keeps its digits, and
            // the latitude by the conformal latitude's series.
            const double u = q > 1 ? 1 / q : q;
            const double d = 1 + u * u;
            const double sinChi = (q > 1 ? 1 - u * u : u * u - 1) / d;
            const double cosChi = 2 * u / d;
            return (std::atan2(sinChi, cosChi) + FConformal.ToGeodetic(sinChi, cosChi)) * RadToDeg;
        }
        const double tanChi = (q - 1 / q) / 2;
        const double tanPhi = FE == 0 ? tanChi : TanLatitudeOfConformal(tanChi, FE);
        return std::atan(tanPhi) * RadToDeg;
    }
    case clSphereArea: {
        if (const double pole = PoleOfRho(rho); pole != 0)
            return pole;
        const double q = rho / s.A;
        const double sine = s.C - s.Alpha * q * q / 2;
        // d(sine) = alpha rho drho / R^2 for a step drho on the map.
        const double slack = std::fabs(s.Alpha * q) * EdgeTolerance / s.A + 1e-15;
        if (!(std::fabs(sine) <= 1 + slack))
            return NaN;
        return std::asin(std::clamp(sine, -1.0, 1.0)) * RadToDeg;
    }
    case clArea: {
        if (const double pole = PoleOfRho(rho); pole != 0)
            return pole;
        const double r = rho * s.Sign;
        const double area = s.C - s.Alpha * r * r / 2;
        const double slack =
            std::fabs(s.Alpha * r) * EdgeTolerance + 1e-15 * (FAreaNorth - FAreaSouth);
        if (!(area >= FAreaSouth - slack && area <= FAreaNorth + slack))
            return NaN;
        if (FE == 0)
            return std::asin(std::clamp(area / (s.B * s.B), -1.0, 1.0)) * RadToDeg;
        // The authalic latitude's series and a Newton step: no iteration
        // in the sine.
        return FAuthalic.Latitude(area) * RadToDeg;
    }
    case clMeridian: {
        const double m = s.C - rho;
        if (!(std::fabs(m) <= FQuarterMeridian + EdgeTolerance))
            return NaN;
        return FArc.Latitude(std::clamp(m, -FQuarterMeridian, FQuarterMeridian)) * RadToDeg;
    }
    }
    return NaN;
}

double TConeShape::PoleOfRho(double rho) const
{
    // The area laws are flat in the latitude at the poles: a latitude
    // taken from the sine there would be centimetres off the pole whose
    // image the point is.
    const double rounding = 4 * std::numeric_limits<double>::epsilon() * std::fabs(rho);
    if (std::fabs(rho - FNorthRho) <= rounding)
        return 90;
    if (std::fabs(rho - FSouthRho) <= rounding)
        return -90;
    return 0;
}

} // namespace ovl
