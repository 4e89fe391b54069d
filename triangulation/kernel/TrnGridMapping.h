#pragma once
// The mapping of model coordinates onto a triangulation's integer grid, the
// grid extent used by point location and the flat rounding of input points.

#include "triangulation/kernel/TrnTypes.h"

#include <cstdint>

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
    /// finite. A Z box without extent gives FIMScaleZ 0.
    void SetupMapping(const TTrnInputBox& Box);
    /// Maps the heights MinZ .. MaxZ (model units) onto TrnGridMin ..
    /// TrnGridMax, keeping the plan mapping; heights without extent give
    /// FIMScaleZ 0, so that every height maps to MinZ.
    void SetupZMapping(double MinZ, double MaxZ);

    /// Model to grid, rounded half to even; values beyond the 32-bit range
    /// saturate. Raises EInvalidOp for NaN.
    std::int32_t ModelToIntX(double x) const;
    std::int32_t ModelToIntY(double y) const;
    std::int32_t ModelToIntZ(double z) const;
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
    double GridStepX() const { return FDataFormat == tfInteger ? 1.0 : FMIScaleX; }
    double GridStepY() const { return FDataFormat == tfInteger ? 1.0 : FMIScaleY; }
    /// The model point lies in the mapped box (for tfInteger: in the grid
    /// extent).
    bool InModelBox(double x, double y) const;

    /// x rounded to the nearest multiple of 10^FRoundFlatDigits (halves to
    /// even); unchanged while FRoundFlatDigits is below -20.
    double RoundFlat(double x) const;
    /// Sets FRoundFlatDigits; values above 20 count as 20.
    void SetRoundFlatDigits(int Value);

    /// Precision of the input coordinates.
    TTriangulationFormat FDataFormat = tfDouble;
    /// Grid values of the model origin.
    std::int32_t FIntOrgX = 0;
    std::int32_t FIntOrgY = 0;
    std::int32_t FIntOrgZ = 0;
    /// Lower and upper corners of the mapped box.
    double FModelOrgX = 0;
    double FModelOrgY = 0;
    double FModelOrgZ = 0;
    double FModelMaxX = 0;
    double FModelMaxY = 0;
    double FModelMaxZ = 0;
    /// Model units per grid unit.
    double FMIScaleX = 0;
    double FMIScaleY = 0;
    double FMIScaleZ = 0;
    /// Grid units per model unit.
    double FIMScaleX = 0;
    double FIMScaleY = 0;
    double FIMScaleZ = 0;
    /// Extent of the grid used for point location, and the height range.
    std::int32_t FMinX = 0;
    std::int32_t FMaxX = 0;
    std::int32_t FMinY = 0;
    std::int32_t FMaxY = 0;
    std::int32_t FMinZ = 0;
    std::int32_t FMaxZ = 0;
    /// Power of ten of the flat rounding, -20 .. 20; below -20: none.
    std::int8_t FRoundFlatDigits = -21;
};

} // namespace ovl
