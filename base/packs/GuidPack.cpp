#include "base/packs/GuidPack.h"

#include <cstdint>

namespace ovl {

namespace {

// Eight stored bytes from Offset, read as a little-endian signed integer.
std::int64_t Half(const TGUID& G, int Offset)
{
    const auto Bytes = G.ToBytes();
    std::uint64_t V = 0;
    for (int I = 7; I >= 0; --I)
        V = V << 8 | Bytes[static_cast<std::size_t>(Offset + I)];
    return static_cast<std::int64_t>(V);
}

} // namespace

int TGuidPack::CompareItems(const TGUID& A, const TGUID& B) const
{
    for (int Offset : {0, 8}) {
        const std::int64_t HA = Half(A, Offset);
        const std::int64_t HB = Half(B, Offset);
        if (HA != HB)
            return HA < HB ? -1 : 1;
    }
    return 0;
}

} // namespace ovl
