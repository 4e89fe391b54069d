/*
 * Multi-byte fields are assembled from single bytes, lowest first, after At has checked the range,
 * so neither the host's byte order nor the alignment of the data matters.
 */
#include "platform/gdi/metafiles/MetafileBytes.h"

#include "platform/gdi/GdiError.h"

#include <cstring>

namespace ovl {

const std::uint8_t* TMetafileBytes::At(std::size_t Offset, std::size_t Count) const
{
    if (!Fits(Offset, Count))
        throw EGdiError("Поле записи метафайла выходит за её конец");
    return FData + Offset;
}

TMetafileBytes TMetafileBytes::Part(std::size_t Offset, std::size_t Count) const
{
    // The new window points into the same bytes, which must outlive it.
    return {At(Offset, Count), Count};
}

std::uint16_t TMetafileBytes::U16(std::size_t Offset) const
{
    const std::uint8_t* p = At(Offset, 2);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t TMetafileBytes::U32(std::size_t Offset) const
{
    const std::uint8_t* p = At(Offset, 4);
    // Widening before the shift keeps a top byte of 0x80 or more out of the sign bit of int.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

float TMetafileBytes::F32(std::size_t Offset) const
{
    const std::uint32_t bits = U32(Offset);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace ovl
