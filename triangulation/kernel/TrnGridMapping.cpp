/*
 * Converts between model coordinates and a triangulation's integer grid with one origin and scale
 * per axis, all held in FHeader. SetupMapping derives them from the input box and hands the
 * heights to SetupZMapping; the conversions then only read them, so a floating format needs a
 * mapping in place first. For tfInteger the conversions pass values through and ignore origins and
 * scales. Flat rounding is a separate setting that no set-up step touches.
 */
#include "triangulation/kernel/TrnGridMapping.h"

#include "platform/rtl/Rounding.h"
#include "triangulation/kernel/TrnExceptions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovl {

namespace {

// Must equal TrnGridMax - TrnGridMin, or the upper corner of the box would miss TrnGridMax.
constexpr double GridSpan = 1e9;

bool IsZeroExtent(double Org, double Max)
{
    // Relative to the smaller magnitude, with a floor for ranges that touch zero: heights near
    // 1000 count as equal within 1e-9, heights 0 and 5 only within 1e-12.
    const double Tolerance = std::max(std::min(std::fabs(Org), std::fabs(Max)) * 1e-12, 1e-12);
    return std::fabs(Max - Org) <= Tolerance;
}

// The plan extent from Org to Max holds no grid: nothing (all points on one
// line) or no more than a few steps of the doubles there. A box that is
// small only beside its distance from the origin (a millionth of a unit a
// billion units out) still has a grid.
bool IsFlatPlan(double Org, double Max)
{
    // Negated rather than written as <= 0 so that a NaN extent counts as flat too.
    return !(Max - Org > 0);
}

// The few steps of the doubles at Org and Max: below them, distinct input
// points would be told apart by rounding alone.
bool IsBelowPrecision(double Org, double Max)
{
    const double Step =
        std::max(std::fabs(Org), std::fabs(Max)) * std::numeric_limits<double>::epsilon();
    return Max - Org <= 16 * Step;
}

} // namespace

void TTrnGridMapping::SetupMapping(const TTrnInputBox& Box)
{
    FHeader.ModelOrgX = Box.MinX;
    FHeader.ModelOrgY = Box.MinY;
    FHeader.ModelMaxX = Box.MaxX;
    FHeader.ModelMaxY = Box.MaxY;
    // Equal sides give X and Y the same scale, so the grid does not distort shapes. A 10 by 4 box
    // at the origin becomes 10 by 10: IMScaleX is 1e8, and x = 5 maps to 5e8 - 5e8 = 0.
    if (FHeader.ModelMaxY - FHeader.ModelOrgY >= FHeader.ModelMaxX - FHeader.ModelOrgX)
        FHeader.ModelMaxX = FHeader.ModelOrgX + (FHeader.ModelMaxY - FHeader.ModelOrgY);
    else
        FHeader.ModelMaxY = FHeader.ModelOrgY + (FHeader.ModelMaxX - FHeader.ModelOrgX);
    SetupZMapping(Box.HasZ ? Box.MinZ : 0, Box.HasZ ? Box.MaxZ : 0);

    FHeader.IntOrgX = FHeader.IntOrgY = TrnGridMin;
    FHeader.MinX = FHeader.MinY = TrnGridMin;
    FHeader.MaxX = FHeader.MaxY = TrnGridMax;

    FHeader.MIScaleX = (FHeader.ModelMaxX - FHeader.ModelOrgX) / GridSpan;
    FHeader.MIScaleY = (FHeader.ModelMaxY - FHeader.ModelOrgY) / GridSpan;
    // The sides of Box are tested as well because squaring hides a flat one: points on x = 3 with
    // y from 0 to 10 give a 10 by 10 square.
    const bool PlanFlat = IsFlatPlan(FHeader.ModelOrgX, FHeader.ModelMaxX) ||
                          IsFlatPlan(Box.MinX, Box.MaxX) || IsFlatPlan(Box.MinY, Box.MaxY);
    if (!PlanFlat && (IsBelowPrecision(Box.MinX, Box.MaxX) || IsBelowPrecision(Box.MinY, Box.MaxY)))
        throw ETrnBelowPrecision(std::max({std::fabs(Box.MinX), std::fabs(Box.MaxX),
                                           std::fabs(Box.MinY), std::fabs(Box.MaxY)}) *
                                 std::numeric_limits<double>::epsilon());
    FHeader.IMScaleX = PlanFlat ? 0 : GridSpan / (FHeader.ModelMaxX - FHeader.ModelOrgX);
    FHeader.IMScaleY = PlanFlat ? 0 : GridSpan / (FHeader.ModelMaxY - FHeader.ModelOrgY);
    // Catches extents whose scale overflows, such as 1e-300, where 1e9 / 1e-300 exceeds the
    // largest double.
    if (PlanFlat || !std::isfinite(FHeader.IMScaleX) || !std::isfinite(FHeader.IMScaleY) ||
        !std::isfinite(FHeader.MIScaleX) || !std::isfinite(FHeader.MIScaleY)) {
        FHeader.IMScaleX = FHeader.IMScaleY = 0;
        throw ETrnNeedAtLeast3DifferentPoint();
    }
}

void TTrnGridMapping::SetGridExtent(std::int32_t MinX, std::int32_t MaxX, std::int32_t MinY,
                                    std::int32_t MaxY, std::int32_t MinZ, std::int32_t MaxZ)
{
    // Origins and scales stay, so conversions give the same results; InModelBox reads the X and Y
    // limits for tfInteger.
    FHeader.MinX = MinX;
    FHeader.MaxX = MaxX;
    FHeader.MinY = MinY;
    FHeader.MaxY = MaxY;
    FHeader.MinZ = MinZ;
    FHeader.MaxZ = MaxZ;
}

void TTrnGridMapping::SetupZMapping(double MinZ, double MaxZ)
{
    FHeader.ModelOrgZ = MinZ;
    FHeader.ModelMaxZ = MaxZ;
    FHeader.IntOrgZ = FHeader.MinZ = TrnGridMin;
    FHeader.MaxZ = TrnGridMax;
    FHeader.MIScaleZ = (FHeader.ModelMaxZ - FHeader.ModelOrgZ) / GridSpan;
    FHeader.IMScaleZ = IsZeroExtent(FHeader.ModelOrgZ, FHeader.ModelMaxZ)
                           ? 0
                           : GridSpan / (FHeader.ModelMaxZ - FHeader.ModelOrgZ);
    // Unlike the plan, unusable heights raise nothing here: a zero scale puts finite heights on
    // TrnGridMin.
    if (!std::isfinite(FHeader.IMScaleZ) || !std::isfinite(FHeader.MIScaleZ))
        FHeader.IMScaleZ = 0;
}

void TTrnGridMapping::RaiseNotANumber()
{
    throw EInvalidOp();
}

double TTrnGridMapping::ModelToGridX(double x) const
{
    return FHeader.DataFormat == tfInteger
               ? x
               : (x - FHeader.ModelOrgX) * FHeader.IMScaleX + FHeader.IntOrgX;
}

double TTrnGridMapping::ModelToGridY(double y) const
{
    return FHeader.DataFormat == tfInteger
               ? y
               : (y - FHeader.ModelOrgY) * FHeader.IMScaleY + FHeader.IntOrgY;
}

double TTrnGridMapping::GridToModelX(double g) const
{
    // Inverse of ModelToGridX: in the 10 by 10 box, g = 0 gives 5e8 * 1e-8 + 0 = 5.
    return FHeader.DataFormat == tfInteger
               ? g
               : (g - FHeader.IntOrgX) * FHeader.MIScaleX + FHeader.ModelOrgX;
}

double TTrnGridMapping::GridToModelY(double g) const
{
    return FHeader.DataFormat == tfInteger
               ? g
               : (g - FHeader.IntOrgY) * FHeader.MIScaleY + FHeader.ModelOrgY;
}

double TTrnGridMapping::GridToModelZ(double g) const
{
    return FHeader.DataFormat == tfInteger
               ? g
               : (g - FHeader.IntOrgZ) * FHeader.MIScaleZ + FHeader.ModelOrgZ;
}

bool TTrnGridMapping::InModelBox(double x, double y) const
{
    if (FHeader.DataFormat == tfInteger)
        return x >= FHeader.MinX && x <= FHeader.MaxX && y >= FHeader.MinY && y <= FHeader.MaxY;
    // Tests the squared box, edges included, so y = 7 is inside for a 10 by 4 input.
    return x >= FHeader.ModelOrgX && x <= FHeader.ModelMaxX && y >= FHeader.ModelOrgY &&
           y <= FHeader.ModelMaxY;
}

double TTrnGridMapping::RoundFlat(double x) const
{
    return FRoundFlatDigits < -20 ? x : RoundTo(x, FRoundFlatDigits);
}

void TTrnGridMapping::SetRoundFlatDigits(int Value)
{
    // Clamping comes before the narrowing, which would otherwise wrap: -200 would turn into 56
    // instead of staying below -20.
    FRoundFlatDigits = static_cast<std::int8_t>(std::clamp(Value, -128, 20));
}

} // namespace ovl
