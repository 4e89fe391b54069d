#pragma once
// Colour values of the drawing layer: 0x00BBGGRR, red in the low byte, as every
// stored colour of the system is written.

#include <cstdint>

namespace ovl {

/// A colour as 0x00BBGGRR. The high byte is zero for a plain colour; values with a
/// high byte are not colours of the device context (system colour codes and the
/// like are resolved before they reach it).
using COLORREF = uint32_t;

/// Returned by colour queries that fail (no pixel there, no image target).
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

/// Builds a colour from its red, green and blue parts (0..255 each).
constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b)
{
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c)
{
    return uint8_t(c & 0xFF);
}
constexpr uint8_t GetGValue(COLORREF c)
{
    return uint8_t((c >> 8) & 0xFF);
}
constexpr uint8_t GetBValue(COLORREF c)
{
    return uint8_t((c >> 16) & 0xFF);
}

/// The colour as 0xAARRGGBB with the given alpha (Qt's and the image pixels' layout).
constexpr uint32_t ColorRefToArgb(COLORREF c, uint8_t alpha = 255)
{
    return (uint32_t(alpha) << 24) | (uint32_t(GetRValue(c)) << 16) |
           (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

/// The colour part of a 0xAARRGGBB pixel; the alpha is dropped.
constexpr COLORREF ArgbToColorRef(uint32_t argb)
{
    return RGB(uint8_t((argb >> 16) & 0xFF), uint8_t((argb >> 8) & 0xFF), uint8_t(argb & 0xFF));
}

} // namespace ovl
