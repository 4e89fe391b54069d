#pragma once
// The inspector row ids of the projections and the values last entered in
// them, which new projections of the process start from.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace ovl {

/// Positions in the block of projection row ids.
enum TProjectionPropertyIndex : int {
    ppSphereMain = 0,
    ppEllipsoidMain = 1,
    ppPoleMain = 2,
    ppParametersMain = 3,
    ppKsMain = 4,
    ppComboPointsMain = 5,
    ppComboKsMain = 6,
    ppConicMain = 7,
    ppPerspectiveMain = 8,
    ppAnamorphousMain1 = 9,
    ppEllipsoidType = 15,
    ppEllipsoidA = 16,
    ppEllipsoidB = 17,
    ppSphereType = 18,
    ppSphereRadius = 19,
    ppCentralMeridian = 20,
    ppMeridian1 = 21,
    ppMeridian2 = 22,
    ppScaleFactor = 23,
    ppRotation = 24,
    ppStandardParallel = 25,
    ppStandardParallel1 = 26,
    ppStandardParallel2 = 27,
    ppK1 = 28,
    ppK2 = 29,
    ppFrontPoint = 30,
    ppRearPoint = 31,
    ppPolarRadius = 32,
    ppOriginMain = 33,
    ppOriginX = 34,
    ppOriginY = 35,
    ppMatrixMain = 36,
    ppP11 = 37,
    ppP33 = 43,
    ppAngle = 44,
    ppUnshown45 = 45,
    ppDistance = 46,
    ppPoleLatitude = 47,
    ppPoleLongitude = 48,
    ppFlatInterpolation = 49,
    ppAreaXmin = 50,
    ppAreaYmax = 53,
    ppCountX = 54,
    ppCountY = 55,
    ppOffsetX = 56,
    ppOffsetY = 57,
};

/// Number of ids in the block.
inline constexpr int ProjectionPropertyIdCount = 58;

/// The block of row ids, taken in one run from NewPropertyId on first use
/// (the projections' start-up unit makes that first use).
const std::array<std::int32_t, ProjectionPropertyIdCount>& ProjectionPropertyIds();
/// The row id at a position of the block.
std::int32_t ProjectionPropertyId(TProjectionPropertyIndex index);
/// The position of a row id in the block; -1 for an id of another block.
int ProjectionPropertyIndex(std::int32_t id);

/// The values last entered in the inspector; angles in degrees.
struct TProjectionRememberedValues {
    long double EllipsoidA = 6370997;
    long double EllipsoidB = 6370997;
    long double Sphere = 6370997;
    double CentralMeridian = 0;
    double Meridian1 = -45;
    double Meridian2 = 45;
    double ScaleFactor = 1;
    double Rotation = 0;
    double StandardParallel = 45;
    double StandardParallel1 = 10;
    double StandardParallel2 = 80;
    double K1 = 1;
    double K2 = 2;
    double C = 19112991;
    double D = 12741994;
    double PolarRadius = 6370997;
    double OriginX = 0;
    double OriginY = 0;
    /// P11, P12, P21, P22, P31, P32, P33 of the affine matrix.
    std::array<double, 7> Matrix{1, 0, 0, 1, 0, 0, 1};
    double Angle = 0;
    double Unshown45 = 0;
    double Distance = 0;
    double PoleLatitude = 0;
    double PoleLongitude = 0;
    bool FlatInterpolation = false;
    /// Xmin, Xmax, Ymin, Ymax of the anamorphous area.
    std::array<double, 4> Area{-180, 180, -90, 90};
    std::int16_t CountX = 36;
    std::int16_t CountY = 18;
};

/// The name of the projections' start-up unit, which gives the program its
/// projection classes, remembered values and hook.
inline constexpr const char* SProjectionsUnit = "Projections";

/// The running program's remembered values (one thread); raises
/// EUnitNotStarted when no program runs.
TProjectionRememberedValues& ProjectionRememberedValues();
/// Puts the remembered values back to their start-up state.
void ResetProjectionRememberedValues();
/// Stores an edited row value by its id: angles arrive in radians and are
/// kept in degrees; ids without a remembered value are ignored.
void RememberProjectionProperty(std::int32_t id, double value);

/// Degrees per radian and back.
inline constexpr double RadToDeg = 57.295779513082320877;
inline constexpr double DegToRad = 0.017453292519943295769;

/// A latitude in degrees held to [-90, 90].
inline double ClampLatitude(double lat)
{
    return std::clamp(lat, -90.0, 90.0);
}

/// (t - sin t) / t^3, 1/6 at 0: t - sin t without the cancellation of
/// small t.
inline double SineDeficit(double t)
{
    const double t2 = t * t;
    if (std::fabs(t) < 0.1)
        return 1.0 / 6 + t2 * (-1.0 / 120 + t2 * (1.0 / 5040 - t2 / 362880));
    return (t - std::sin(t)) / (t2 * t);
}

/// A longitude in degrees brought into [-180, 180] (kept as it is when it
/// lies there), as the inverses answer it.
inline double WrappedLongitude(double lon)
{
    if (std::fabs(lon) > 180)
        lon -= 360 * std::floor((lon + 180) / 360);
    return lon;
}

/// The longitude at dlon degrees (within +-180) from the central meridian,
/// in [-180, 180]. The meridian opposite the central one has an image
/// either side of the cut, told apart by the sign of the difference: kept
/// off the cut by a hair (a micrometre on the ground at most), the answer
/// projects back onto its own side.
inline double LongitudeFromCentral(double centralMeridian, double dlon)
{
    constexpr double cutMargin = 1e-11;
    return WrappedLongitude(centralMeridian + std::clamp(dlon, -180 + cutMargin, 180 - cutMargin));
}

/// lon - center in degrees brought into [-180, 180], so that a longitude
/// given as -179.5 or as 180.5 lies on the same side of a central meridian
/// near the antimeridian; a difference already in range is kept exactly.
inline double LongitudeDifference(double lon, double center)
{
    const double d = lon - center;
    return d >= -180 && d <= 180 ? d : std::remainder(d, 360.0);
}

} // namespace ovl
