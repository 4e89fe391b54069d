#pragma once
// Sizes rounded to the alignment of the heaps and pools that hand them out.

#include <cstdint>

namespace ovl {

/// The smallest multiple of Step (> 0) that is at least Value (>= 0).
constexpr std::int64_t RoundUp(std::int64_t Value, std::int64_t Step)
{
    return (Value + Step - 1) / Step * Step;
}

} // namespace ovl
