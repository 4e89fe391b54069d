#include "mapview/view/ContainerScale.h"

#include "records/Tolerance.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

/// Stores value, forced into [low, high], as one end of a range (the lower one
/// when isMin) and pushes the other end along so that the range stays whole;
/// false when the end had that value already.
bool SetRangeEnd(double value, double low, double high, double& end, double& other, bool isMin)
{
    value = TContainerScale::ForceInto(value, low, high);
    if (SameDouble(value, end))
        return false;
    end = value;
    if (isMin ? other < end : other > end)
        other = end;
    return true;
}

} // namespace

double TContainerScale::ForceInto(double value, double low, double high)
{
    if (std::isnan(value))
        return low;
    return std::clamp(value, low, high);
}

bool TContainerScale::SetViewScale(double value)
{
    if (SameDouble(value, FViewScale))
        return false;
    FViewScale = value;
    return true;
}

bool TContainerScale::SetViewOrigin(const TFlatPoint& value)
{
    if (!std::isfinite(value.X) || !std::isfinite(value.Y))
        return false;
    if (SameDouble(value.X, FViewOrigin.X) && SameDouble(value.Y, FViewOrigin.Y))
        return false;
    FViewOrigin = value;
    return true;
}

void TContainerScale::SetView(double scale, double scaleXY, const TFlatPoint& origin)
{
    FViewOrigin = origin;
    FViewScale = scale;
    FScaleXY = scaleXY;
}

bool TContainerScale::SetScaleXY(double value)
{
    // A stretch that is not positive and finite would reach every division by
    // it: it is forced into the limits instead of being stored.
    value = ForceScaleXY(value);
    if (SameDouble(value, FScaleXY))
        return false;
    FScaleXY = value;
    return FAllowScaleXY;
}

bool TContainerScale::SetAllowScaleXY(bool value)
{
    if (value == FAllowScaleXY)
        return false;
    FAllowScaleXY = value;
    return !SameDouble(FScaleXY, 1);
}

bool TContainerScale::SetMinScale(double value)
{
    return SetRangeEnd(value, ScaleLimitLow, ScaleLimitHigh, FMinScale, FMaxScale, true);
}

bool TContainerScale::SetMaxScale(double value)
{
    return SetRangeEnd(value, ScaleLimitLow, ScaleLimitHigh, FMaxScale, FMinScale, false);
}

bool TContainerScale::SetMinScaleXY(double value)
{
    return SetRangeEnd(value, ScaleXYLimitLow, ScaleXYLimitHigh, FMinScaleXY, FMaxScaleXY, true);
}

bool TContainerScale::SetMaxScaleXY(double value)
{
    return SetRangeEnd(value, ScaleXYLimitLow, ScaleXYLimitHigh, FMaxScaleXY, FMinScaleXY, false);
}

double TContainerScale::ForceScale(double value) const
{
    return ForceInto(value, FMinScale, FMaxScale);
}

double TContainerScale::ForceScaleXY(double value) const
{
    return ForceInto(value, FMinScaleXY, FMaxScaleXY);
}

} // namespace ovl
