#include "triangulation/kernel/TrnGridMapping.h"

#include "platform/rtl/Rounding.h"
#include "triangulation/kernel/TrnExceptions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovl {

namespace {

constexpr double GridSpan = 1e9;

bool IsZeroExtent(double Org, double Max)
{
    const double Tolerance = std::max(std::min(std::fabs(Org), std::fabs(Max)) * 1e-12, 1e-12);
    return std::fabs(Max - Org) <= Tolerance;
}

// Rounds a grid offset half to even and adds the origin; results beyond the
// 32-bit range saturate (Round itself would fail far out). NaN raises
// EInvalidOp.
std::int32_t ToGrid(double Offset, std::int32_t Origin)
{
    constexpr double Limit = 8589934592.0; // 2^33: saturated in any case
    if (std::isnan(Offset))
        throw EInvalidOp();
    const std::int64_t Value = RoundUnchecked(std::clamp(Offset, -Limit, Limit)) + Origin;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        Value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void TTrnGridMapping::SetupMapping(const TTrnInputBox& Box)
{
    FModelOrgX = Box.MinX;
    FModelOrgY = Box.MinY;
    FModelMaxX = Box.MaxX;
    FModelMaxY = Box.MaxY;
    if (FModelMaxY - FModelOrgY >= FModelMaxX - FModelOrgX)
        FModelMaxX = FModelOrgX + (FModelMaxY - FModelOrgY);
    else
        FModelMaxY = FModelOrgY + (FModelMaxX - FModelOrgX);
    SetupZMapping(Box.HasZ ? Box.MinZ : 0, Box.HasZ ? Box.MaxZ : 0);

    FIntOrgX = FIntOrgY = TrnGridMin;
    FMinX = FMinY = TrnGridMin;
    FMaxX = FMaxY = TrnGridMax;

    FMIScaleX = (FModelMaxX - FModelOrgX) / GridSpan;
    FMIScaleY = (FModelMaxY - FModelOrgY) / GridSpan;
    const bool PlanFlat =
        IsZeroExtent(FModelOrgX, FModelMaxX) || IsZeroExtent(FModelOrgY, FModelMaxY);
    FIMScaleX = PlanFlat ? 0 : GridSpan / (FModelMaxX - FModelOrgX);
    FIMScaleY = PlanFlat ? 0 : GridSpan / (FModelMaxY - FModelOrgY);
    if (PlanFlat || !std::isfinite(FIMScaleX) || !std::isfinite(FIMScaleY) ||
        !std::isfinite(FMIScaleX) || !std::isfinite(FMIScaleY)) {
        FIMScaleX = FIMScaleY = 0;
        throw ETrnNeedAtLeast3DifferentPoint();
    }
}

void TTrnGridMapping::SetupZMapping(double MinZ, double MaxZ)
{
    FModelOrgZ = MinZ;
    FModelMaxZ = MaxZ;
    FIntOrgZ = FMinZ = TrnGridMin;
    FMaxZ = TrnGridMax;
    FMIScaleZ = (FModelMaxZ - FModelOrgZ) / GridSpan;
    FIMScaleZ = IsZeroExtent(FModelOrgZ, FModelMaxZ) ? 0 : GridSpan / (FModelMaxZ - FModelOrgZ);
    if (!std::isfinite(FIMScaleZ) || !std::isfinite(FMIScaleZ))
        FIMScaleZ = 0;
}

std::int32_t TTrnGridMapping::ModelToIntX(double x) const
{
    if (FDataFormat == tfInteger)
        return ToGrid(x, 0);
    return ToGrid((x - FModelOrgX) * FIMScaleX, FIntOrgX);
}

std::int32_t TTrnGridMapping::ModelToIntY(double y) const
{
    if (FDataFormat == tfInteger)
        return ToGrid(y, 0);
    return ToGrid((y - FModelOrgY) * FIMScaleY, FIntOrgY);
}

std::int32_t TTrnGridMapping::ModelToIntZ(double z) const
{
    if (FDataFormat == tfInteger)
        return ToGrid(z, 0);
    return ToGrid((z - FModelOrgZ) * FIMScaleZ, FIntOrgZ);
}

double TTrnGridMapping::ModelToGridX(double x) const
{
    return FDataFormat == tfInteger ? x : (x - FModelOrgX) * FIMScaleX + FIntOrgX;
}

double TTrnGridMapping::ModelToGridY(double y) const
{
    return FDataFormat == tfInteger ? y : (y - FModelOrgY) * FIMScaleY + FIntOrgY;
}

double TTrnGridMapping::GridToModelX(double g) const
{
    return FDataFormat == tfInteger ? g : (g - FIntOrgX) * FMIScaleX + FModelOrgX;
}

double TTrnGridMapping::GridToModelY(double g) const
{
    return FDataFormat == tfInteger ? g : (g - FIntOrgY) * FMIScaleY + FModelOrgY;
}

double TTrnGridMapping::GridToModelZ(double g) const
{
    return FDataFormat == tfInteger ? g : (g - FIntOrgZ) * FMIScaleZ + FModelOrgZ;
}

bool TTrnGridMapping::InModelBox(double x, double y) const
{
    if (FDataFormat == tfInteger)
        return x >= FMinX && x <= FMaxX && y >= FMinY && y <= FMaxY;
    return x >= FModelOrgX && x <= FModelMaxX && y >= FModelOrgY && y <= FModelMaxY;
}

double TTrnGridMapping::RoundFlat(double x) const
{
    return FRoundFlatDigits < -20 ? x : RoundTo(x, FRoundFlatDigits);
}

void TTrnGridMapping::SetRoundFlatDigits(int Value)
{
    FRoundFlatDigits = static_cast<std::int8_t>(std::clamp(Value, -128, 20));
}

} // namespace ovl
