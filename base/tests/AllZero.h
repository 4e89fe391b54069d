#pragma once
// Memory a heap or pool promised to clear, checked byte by byte.

#include <algorithm>

namespace ovl::test {

/// True when the Size bytes at P are all zero.
inline bool AllZero(const void* P, int Size)
{
    const auto* B = static_cast<const unsigned char*>(P);
    return std::all_of(B, B + Size, [](unsigned char C) { return C == 0; });
}

} // namespace ovl::test
