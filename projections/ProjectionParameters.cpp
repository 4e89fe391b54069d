/*
 * Gives each projection parameter a row id and remembers the values last entered under those ids.
 * The ids sit in a table whose positions are the parameter indexes, so an id is turned back into
 * an index by searching it. RememberProjectionProperty uses that index to choose the field of one
 * shared record, and the constructor of a projection takes its first origin from the same record.
 */
#include "projections/ProjectionParameters.h"

#include "base/streams/PropertyIdCounter.h"
#include "platform/rtl/ProgramUnits.h"

#include <algorithm>

namespace ovl {

const std::array<std::int32_t, ProjectionPropertyIdCount>& ProjectionPropertyIds()
{
    // Filled on the first call and kept for the rest of the run, so an id handed out once goes on
    // matching in later lookups.
    static const std::array<std::int32_t, ProjectionPropertyIdCount> ids = [] {
        std::array<std::int32_t, ProjectionPropertyIdCount> block{};
        for (std::int32_t& id : block)
            id = NewPropertyId();
        return block;
    }();
    return ids;
}

std::int32_t ProjectionPropertyId(TProjectionPropertyIndex index)
{
    return ProjectionPropertyIds()[static_cast<std::size_t>(index)];
}

TProjectionRememberedValues& ProjectionRememberedValues()
{
    return TProgramUnits::Running<TProjectionRememberedValues>(SProjectionsUnit);
}

void ResetProjectionRememberedValues()
{
    ProjectionRememberedValues() = TProjectionRememberedValues();
}

// Gives -1 for an id outside the table; RememberProjectionProperty then stores nothing.
int ProjectionPropertyIndex(std::int32_t id)
{
    const auto& ids = ProjectionPropertyIds();
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id)
            return static_cast<int>(i);
    return -1;
}

namespace {

std::int16_t ToInt16(double value)
{
    // Clamped before the cast, because converting a double outside the target range is undefined:
    // 40000 becomes 32767. The fraction is dropped, so 2.9 becomes 2.
    return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
}

} // namespace

void RememberProjectionProperty(std::int32_t id, double value)
{
    TProjectionRememberedValues& r = ProjectionRememberedValues();
    // Angles arrive in radians and are remembered in degrees (pi/2 becomes 90); lengths, factors
    // and counts use value itself.
    const double degrees = value * RadToDeg;
    const int index = ProjectionPropertyIndex(id);
    switch (index) {
    case ppEllipsoidA:
        r.EllipsoidA = value;
        break;
    case ppEllipsoidB:
        r.EllipsoidB = value;
        break;
    case ppSphereRadius:
        r.Sphere = value;
        break;
    case ppCentralMeridian:
        r.CentralMeridian = degrees;
        break;
    case ppMeridian1:
        r.Meridian1 = degrees;
        break;
    case ppMeridian2:
        r.Meridian2 = degrees;
        break;
    case ppScaleFactor:
        r.ScaleFactor = value;
        break;
    case ppRotation:
        r.Rotation = degrees;
        break;
    case ppStandardParallel:
        r.StandardParallel = degrees;
        break;
    case ppStandardParallel1:
        r.StandardParallel1 = degrees;
        break;
    case ppStandardParallel2:
        r.StandardParallel2 = degrees;
        break;
    case ppK1:
        r.K1 = value;
        break;
    case ppK2:
        r.K2 = value;
        break;
    case ppFrontPoint:
        r.C = value;
        break;
    case ppRearPoint:
        r.D = value;
        break;
    case ppPolarRadius:
        r.PolarRadius = value;
        break;
    case ppOriginX:
        r.OriginX = value;
        break;
    case ppOriginY:
        r.OriginY = value;
        break;
    case ppAngle:
        r.Angle = degrees;
        break;
    case ppUnshown45:
        r.Unshown45 = value;
        break;
    case ppDistance:
        r.Distance = value;
        break;
    case ppPoleLatitude:
        r.PoleLatitude = degrees;
        break;
    case ppPoleLongitude:
        r.PoleLongitude = degrees;
        break;
    case ppFlatInterpolation:
        r.FlatInterpolation = value != 0;
        break;
    case ppCountX:
        r.CountX = ToInt16(value);
        break;
    case ppCountY:
        r.CountY = ToInt16(value);
        break;
    default:
        // The offset from the first index of a block is the array position, so the enumerators
        // from ppP11 to ppP33 and from ppAreaXmin to ppAreaYmax must stay consecutive and in array
        // order: ppP11 + 4 goes to Matrix[4].
        if (index >= ppP11 && index <= ppP33)
            r.Matrix[static_cast<std::size_t>(index - ppP11)] = value;
        else if (index >= ppAreaXmin && index <= ppAreaYmax)
            r.Area[static_cast<std::size_t>(index - ppAreaXmin)] = value;
        break;
    }
}

} // namespace ovl
