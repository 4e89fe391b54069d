#pragma once
// The point-location cache cell of a grid point, found without dividing.

#include "triangulation/kernel/TrnGridMapping.h"

#include <cstdint>

namespace ovl {

/// Answers TrnCacheCell's cell for a fixed cache side and grid extent, with
/// each axis's rounded division turned into a multiplication by a constant
/// and a shift worked out once (Granlund and Montgomery's method, exact for
/// every numerator the cell's arithmetic can make): the same cell for every
/// point, for about a tenth of the time of the two 64-bit divisions. A new
/// side or extent needs a new locator.
class TTrnCellLocator {
public:
    /// No cache: every point answers -1, as TrnCacheCell with no side does.
    TTrnCellLocator() = default;
    /// For a cache of Size × Size cells (none at 0 or below) over the extent
    /// of Grid as it stands now; ETrnInternalError for a side of 2^29 or
    /// more, where the arithmetic would leave 63 bits.
    TTrnCellLocator(const TTrnGridMapping& Grid, int Size);

    /// The cell (ix + iy × Size) of the grid point (X, Y); -1 without a cache.
    int CellOf(std::int32_t X, std::int32_t Y) const
    {
        if (FSize <= 0)
            return -1;
        return int(FAxes[0].Index(X, FSize) + FAxes[1].Index(Y, FSize) * FSize);
    }

private:
    /// One axis: round((V - Min) × Size / Span), halves away from zero,
    /// within 0 .. Size - 1.
    struct TAxis {
        std::int64_t Min = 0;
        /// Span of the extent; 0 when it has none (every point in cell 0).
        std::int64_t Span = 0;
        /// ceil(2^(63 + L) / (2 × Span)) for L = ceil(log2(2 × Span)): for
        /// any n below 2^63, n / (2 × Span) is (n × Multiplier) >> (63 + L).
        std::uint64_t Multiplier = 0;
        /// L - 1: the shift of the product's upper 64 bits.
        int Shift = 0;

        TAxis() = default;
        TAxis(std::int32_t AMin, std::int32_t AMax);
        std::int64_t Index(std::int32_t V, int Size) const
        {
            if (Span <= 0)
                return 0;
            const std::int64_t Num = (std::int64_t(V) - Min) * Size;
            // Below the extent the rounded quotient is at most 0.
            if (Num <= 0)
                return 0;
            // Below 2^33 × (Size + 1): within 2^63 for the sides taken.
            const auto n = std::uint64_t(2 * Num + Span);
            const auto High = std::uint64_t((static_cast<unsigned __int128>(n) * Multiplier) >> 64);
            const auto i = std::int64_t(High >> Shift);
            return i < Size - 1 ? i : Size - 1;
        }
    };

    int FSize = 0;
    TAxis FAxes[2];
};

} // namespace ovl
