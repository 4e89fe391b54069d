#include "triangulation/kernel/TrnCellLocator.h"

#include "triangulation/kernel/TrnExceptions.h"

#include <bit>

namespace ovl {

TTrnCellLocator::TAxis::TAxis(std::int32_t AMin, std::int32_t AMax)
    : Min(AMin), Span(std::int64_t(AMax) - AMin)
{
    if (Span <= 0)
        return;
    // The divisor is 2 × Span, 2 .. 2^33; L its bits rounded up, so that
    // Multiplier × divisor exceeds 2^(63 + L) by less than the divisor,
    // which is at most 2^L: the condition for an exact quotient of every
    // numerator below 2^63. Multiplier stays below 2^64 as the divisor
    // exceeds 2^(L - 1).
    const auto Divisor = std::uint64_t(2 * Span);
    const int L = std::bit_width(Divisor - 1);
    const unsigned __int128 Power = static_cast<unsigned __int128>(1) << (63 + L);
    Multiplier = std::uint64_t((Power + Divisor - 1) / Divisor);
    Shift = L - 1;
}

TTrnCellLocator::TTrnCellLocator(const TTrnGridMapping& Grid, int Size)
{
    if (Size <= 0)
        return;
    // A numerator is below 2^33 × (Size + 1), which must stay below 2^63;
    // the cache's sides are far smaller.
    if (Size >= (1 << 29))
        RaiseTrnInternalError();
    FSize = Size;
    const TTrnGridHeader& H = Grid.GridHeader();
    FAxes[0] = TAxis(H.MinX, H.MaxX);
    FAxes[1] = TAxis(H.MinY, H.MaxY);
}

} // namespace ovl
