#pragma once
// The mapping of model coordinates onto a triangulation's integer grid, the
// grid extent used by point location and the flat rounding of input points.

#include "platform/rtl/Rounding.h"
#include "triangulation/kernel/TrnTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ovl {

/// Grid value of the lower corner of the mapped box (floating formats).
inline constexpr std::int32_t TrnGridMin = -500000000;
/// Grid value of the upper corner of the mapped box (floating formats).
inline constexpr std::int32_t TrnGridMax = 500000000;

/// The box of the input coordinates that enter a build.
struct TTrnInputBox {
    double MinX = 0;
    double MinY = 0;
    double MinZ = 0;
    double MaxX = 0;
    double MaxY = 0;
    double MaxZ = 0;
    /// False when no input has a height; the Z box is then ignored.
    bool HasZ = false;
};

/// The grid mapping as a ".trn" file's header stores it: a value without
/// invariants, which TTrnGridMapping keeps and its set-up fills.
struct TTrnGridHeader {
    /// Precision of the input coordinates.
    TTriangulationFormat DataFormat = tfDouble;
    /// Grid values of the model origin.
    std::int32_t IntOrgX = 0;
    std::int32_t IntOrgY = 0;
    std::int32_t IntOrgZ = 0;
    /// Lower and upper corners of the mapped box (model units).
    double ModelOrgX = 0;
    double ModelOrgY = 0;
    double ModelOrgZ = 0;
    double ModelMaxX = 0;
    double ModelMaxY = 0;
    double ModelMaxZ = 0;
    /// Model units per grid unit.
    double MIScaleX = 0;
    double MIScaleY = 0;
    double MIScaleZ = 0;
    /// Grid units per model unit.
    double IMScaleX = 0;
    double IMScaleY = 0;
    double IMScaleZ = 0;
    /// Extent of the grid used for point location, and the height range
    /// (grid units).
    std::int32_t MinX = 0;
    std::int32_t MaxX = 0;
    std::int32_t MinY = 0;
    std::int32_t MaxY = 0;
    std::int32_t MinZ = 0;
    std::int32_t MaxZ = 0;
};

/// The grid mapping of a triangulation. For tfInteger the grid is the model;
/// for the floating formats a square box of the model maps onto
/// TrnGridMin .. TrnGridMax on each axis.
class TTrnGridMapping {
public:
    /// Maps the box for a floating format: squares the X-Y box by widening its
    /// smaller side at the upper end, zeroes the Z box without heights, and
    /// computes origins and scales; the extent becomes TrnGridMin ..
    /// TrnGridMax on each axis. Raises ETrnNeedAtLeast3DifferentPoint (with
    /// both plan scales 0) when the plan box has no extent or a scale is not
    /// finite. A Z box without extent gives IMScaleZ 0.
    void SetupMapping(const TTrnInputBox& Box);
    /// Maps the heights MinZ .. MaxZ (model units) onto TrnGridMin ..
    /// TrnGridMax, keeping the plan mapping; heights without extent give
    /// IMScaleZ 0, so that every height maps to MinZ.
    void SetupZMapping(double MinZ, double MaxZ);
    /// Sets the precision of the input coordinates, the rest of the mapping
    /// as it stands (TTriangulation::SetDataFormat changes a model's format
    /// undoably).
    void SetupDataFormat(TTriangulationFormat Value) { FHeader.DataFormat = Value; }
    /// Sets the grid extent used for point location and the height range
    /// (grid units), the rest of the mapping as it stands.
    void SetGridExtent(std::int32_t MinX, std::int32_t MaxX, std::int32_t MinY, std::int32_t MaxY,
                       std::int32_t MinZ, std::int32_t MaxZ);
    /// Takes the whole mapping as a file's header (or a kept copy) gives it;
    /// the flat rounding, a setting, stays.
    void SetGridHeader(const TTrnGridHeader& Value) { FHeader = Value; }

    /// The mapping as the file's header stores it.
    const TTrnGridHeader& GridHeader() const { return FHeader; }
    /// Precision of the input coordinates.
    TTriangulationFormat DataFormat() const { return FHeader.DataFormat; }

    /// Model to grid, rounded half to even; values beyond the 32-bit range
    /// saturate. Raises EInvalidOp for NaN.
    /// Inline: a build converts three values for each of millions of nodes.
    std::int32_t ModelToIntX(double x) const
    {
        return FHeader.DataFormat == tfInteger
                   ? ToGrid(x, 0)
                   : ToGrid((x - FHeader.ModelOrgX) * FHeader.IMScaleX, FHeader.IntOrgX);
    }
    std::int32_t ModelToIntY(double y) const
    {
        return FHeader.DataFormat == tfInteger
                   ? ToGrid(y, 0)
                   : ToGrid((y - FHeader.ModelOrgY) * FHeader.IMScaleY, FHeader.IntOrgY);
    }
    std::int32_t ModelToIntZ(double z) const
    {
        return FHeader.DataFormat == tfInteger
                   ? ToGrid(z, 0)
                   : ToGrid((z - FHeader.ModelOrgZ) * FHeader.IMScaleZ, FHeader.IntOrgZ);
    }
    /// Grid to model.
    double IntToModelX(std::int32_t i) const { return GridToModelX(i); }
    double IntToModelY(std::int32_t i) const { return GridToModelY(i); }
    double IntToModelZ(std::int32_t i) const { return GridToModelZ(i); }
    /// Model to grid without rounding.
    double ModelToGridX(double x) const;
    double ModelToGridY(double y) const;
    /// A floating grid value to the model.
    double GridToModelX(double g) const;
    double GridToModelY(double g) const;
    double GridToModelZ(double g) const;
    /// Model units per grid unit in the plan (1 for tfInteger).
    double GridStepX() const { return FHeader.DataFormat == tfInteger ? 1.0 : FHeader.MIScaleX; }
    double GridStepY() const { return FHeader.DataFormat == tfInteger ? 1.0 : FHeader.MIScaleY; }
    /// The model point lies in the mapped box (for tfInteger: in the grid
    /// extent).
    bool InModelBox(double x, double y) const;

    /// x rounded to the nearest multiple of 10^RoundFlatDigits (halves to
    /// even); unchanged while RoundFlatDigits is below -20.
    double RoundFlat(double x) const;
    /// Power of ten of the flat rounding, -20 .. 20; below -20: none.
    int RoundFlatDigits() const { return FRoundFlatDigits; }
    /// Sets RoundFlatDigits; values above 20 count as 20.
    void SetRoundFlatDigits(int Value);

private:
    /// Rounds a grid offset half to even and adds the origin; results beyond
    /// the 32-bit range saturate (Round itself would fail far out). NaN
    /// raises EInvalidOp.
    static std::int32_t ToGrid(double Offset, std::int32_t Origin)
    {
        constexpr double Limit = 8589934592.0; // 2^33: saturated in any case
        if (std::isnan(Offset))
            RaiseNotANumber();
        const std::int64_t Value = RoundUnchecked(std::clamp(Offset, -Limit, Limit)) + Origin;
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(Value, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
    }
    /// Raises EInvalidOp.
    [[noreturn]] static void RaiseNotANumber();

    TTrnGridHeader FHeader;
    std::int8_t FRoundFlatDigits = -21;
};

} // namespace ovl
