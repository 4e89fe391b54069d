#pragma once
// Logical pens, brushes and fonts: plain values that a device context selects.
// The numeric codes are those that stored data and callers already use.

#include "platform/rtl/Color.h"

#include <array>
#include <cstdint>
#include <string>

namespace ovl {

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;

/// A cosmetic pen. Width is in device pixels; 0 and 1 both mean one pixel.
/// Dashed styles exist only one pixel wide: a wider dashed pen draws solid.
struct TLogPen {
    int Style = PS_SOLID;
    int Width = 1;
    COLORREF Color = 0;

    friend bool operator==(const TLogPen&, const TLogPen&) = default;
};

// Brush styles and hatches.
inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;
inline constexpr int BS_HOLLOW = BS_NULL;
inline constexpr int BS_HATCHED = 2;
inline constexpr int BS_PATTERN = 3;

inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

/// A brush. Hatched brushes draw their lines in Color and the gaps in the device
/// context's background colour (only when the background mode is opaque).
/// Pattern brushes are 8 x 8 monochrome: row y is Pattern[y], bit 7 the leftmost
/// pixel; a 0 bit takes the text colour and a 1 bit the background colour.
/// The pattern is anchored at the device context's brush origin.
struct TLogBrush {
    int Style = BS_SOLID;
    COLORREF Color = RGB(255, 255, 255);
    int Hatch = HS_HORIZONTAL;
    std::array<uint8_t, 8> Pattern{};

    friend bool operator==(const TLogBrush&, const TLogBrush&) = default;
};

// Font weights and character sets (the charset is kept as a value).
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr uint8_t ANSI_CHARSET = 0;
inline constexpr uint8_t DEFAULT_CHARSET = 1;
inline constexpr uint8_t SYMBOL_CHARSET = 2;
inline constexpr uint8_t RUSSIAN_CHARSET = 204;

/// A logical font. Height < 0: the character (em) height in pixels; Height > 0: the
/// cell height (ascent + descent) in pixels; 0: a default size. Escapement is the
/// angle of the base line in tenths of a degree, counter-clockwise.
struct TLogFont {
    int Height = 0;
    int Width = 0;
    int Escapement = 0;
    int Weight = FW_NORMAL;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    uint8_t CharSet = DEFAULT_CHARSET;
    std::string FaceName; ///< UTF-8; empty for the default face

    friend bool operator==(const TLogFont&, const TLogFont&) = default;
};

/// Stock objects.
inline constexpr TLogPen BlackPen()
{
    return {PS_SOLID, 1, RGB(0, 0, 0)};
}
inline constexpr TLogPen NullPen()
{
    return {PS_NULL, 1, 0};
}
inline TLogBrush WhiteBrush()
{
    return {BS_SOLID, RGB(255, 255, 255), 0, {}};
}
inline TLogBrush NullBrush()
{
    return {BS_NULL, 0, 0, {}};
}
inline TLogBrush SolidBrush(COLORREF color)
{
    return {BS_SOLID, color, 0, {}};
}
inline TLogBrush HatchBrush(int hatch, COLORREF color)
{
    return {BS_HATCHED, color, hatch, {}};
}
inline TLogBrush PatternBrush(const std::array<uint8_t, 8>& rows)
{
    return {BS_PATTERN, 0, 0, rows};
}

} // namespace ovl
