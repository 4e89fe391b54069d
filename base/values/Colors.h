#pragma once
// Colour values of the system, their conversion to ARGB, weighted mixing, the
// 216-colour cube, hue-saturation-brightness conversion, the blinking highlight
// colour and the 51 stored colour scales.
//
// A TColor holds red in bits 0-7, green in 8-15 and blue in 16-23. A value with
// the top byte 0xFF is a system colour (its low byte is the system colour index)
// and is resolved to RGB before it is mixed or converted.

#include "platform/rtl/Color.h"

#include <cstdint>
#include <string>

namespace ovl {

class TProgramUnits;

/// A colour value: 0x00BBGGRR, a system colour (0xFF0000nn) or one of the
/// special values clNone and clDefault.
using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

/// No colour at all (nothing is drawn).
inline constexpr TColor clNone = 0x1FFFFFFF;
/// The control's own default colour.
inline constexpr TColor clDefault = 0x20000000;

/// Indexes of the system colours (the low byte of a system colour value).
enum TSystemColorIndex : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29,
    COLOR_MENUBAR = 30,
};

/// The system colour value of an index.
constexpr TColor SystemColor(int index)
{
    return TColor(0xFF000000u | uint32_t(index & 0xFF));
}

inline constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR);
inline constexpr TColor clBackground = SystemColor(COLOR_BACKGROUND);
inline constexpr TColor clActiveCaption = SystemColor(COLOR_ACTIVECAPTION);
inline constexpr TColor clInactiveCaption = SystemColor(COLOR_INACTIVECAPTION);
inline constexpr TColor clMenu = SystemColor(COLOR_MENU);
inline constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
inline constexpr TColor clWindowFrame = SystemColor(COLOR_WINDOWFRAME);
inline constexpr TColor clMenuText = SystemColor(COLOR_MENUTEXT);
inline constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
inline constexpr TColor clCaptionText = SystemColor(COLOR_CAPTIONTEXT);
inline constexpr TColor clActiveBorder = SystemColor(COLOR_ACTIVEBORDER);
inline constexpr TColor clInactiveBorder = SystemColor(COLOR_INACTIVEBORDER);
inline constexpr TColor clAppWorkSpace = SystemColor(COLOR_APPWORKSPACE);
inline constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
inline constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
inline constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
inline constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
inline constexpr TColor clGrayText = SystemColor(COLOR_GRAYTEXT);
inline constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
inline constexpr TColor clInactiveCaptionText = SystemColor(COLOR_INACTIVECAPTIONTEXT);
inline constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
inline constexpr TColor cl3DDkShadow = SystemColor(COLOR_3DDKSHADOW);
inline constexpr TColor cl3DLight = SystemColor(COLOR_3DLIGHT);
inline constexpr TColor clInfoText = SystemColor(COLOR_INFOTEXT);
inline constexpr TColor clInfoBk = SystemColor(COLOR_INFOBK);
inline constexpr TColor clHotLight = SystemColor(COLOR_HOTLIGHT);
inline constexpr TColor clGradientActiveCaption = SystemColor(COLOR_GRADIENTACTIVECAPTION);
inline constexpr TColor clGradientInactiveCaption = SystemColor(COLOR_GRADIENTINACTIVECAPTION);
inline constexpr TColor clMenuHighlight = SystemColor(COLOR_MENUHILIGHT);
inline constexpr TColor clMenuBar = SystemColor(COLOR_MENUBAR);

/// True for a system colour value (top byte 0xFF).
constexpr bool IsSystemColor(TColor color)
{
    return (uint32_t(color) >> 24) == 0xFF;
}

/// Where system colours come from: the RGB (0x00BBGGRR) of a system colour index.
using TSystemColorSource = COLORREF (*)(int index);

/// The classic desktop colours; the source in force until a host installs another.
COLORREF ClassicSystemColor(int index);

/// Installs the source of system colours (nullptr: the classic colours) and returns
/// the previous one. Set once at start-up, on the GUI thread.
TSystemColorSource SetSystemColorSource(TSystemColorSource source);

/// A system colour resolved to RGB through the installed source; any other value
/// is returned unchanged (clNone and clDefault included).
TColor ColorToRGB(TColor color);

/// The colour as GDI+ ARGB (0xAARRGGBB) with alpha 255; system colours resolved.
uint32_t ColorToARGB(TColor color);

/// The colour as the VCL writes it: the name of a colour constant ("clRed",
/// "clBtnFace", "clNone", ...), else "$" and eight upper-case hex digits of
/// the value ("$00804020"; -1 gives "$FFFFFFFF").
std::string ColorToString(TColor color);

/// Exchanges the low and the third byte of a 24-bit value (0x00BBGGRR <-> 0x00RRGGBB);
/// the top byte is kept.
uint32_t SwapRedBlue(uint32_t value);

/// Number of stored colour scales; scales 0-3 are palettes, 4-50 gradients.
inline constexpr int ColorScaleCount = 51;

/// The display name of scale index (0..50). Raises EListError for another index.
std::string GetColorScaleName(int index);

/// Number of stop colours of scale index (0..50); 0 for another index.
int GetColorScaleStopCount(int index);

/// The colour of a scale at ratio (0 the first stop, 1 the last; outside, the
/// nearer end; NaN the first stop). Palettes give the stop the ratio falls on,
/// gradients interpolate between neighbouring stops. Black (0) for a scale
/// outside 0..50.
TColor GetScaleColor(int scale, double ratio);

/// GetScaleColor(scale, a / (a + b)); 0 when a + b = 0.
TColor GetScaleColorByRatio(int32_t a, int32_t b, int scale);

/// The blinking highlight colour: yellow, or magenta after an odd number of
/// switches. The phase belongs to the running program and starts at yellow
/// (yellow too when no program runs).
TColor GetFlashColor();
/// Toggles the running program's phase of the blinking highlight (a caller's
/// timer does it); the phase ends with the program.
void SwitchFlashColor();
/// Adds the start-up unit that gives a program its blinking highlight phase.
void AddFlashColorUnit(TProgramUnits& Program);

/// Per channel Trunc((w1 * c1 + w2 * c2) / (w1 + w2)), kept within 0..255; Color1
/// (resolved) when w1 + w2 = 0. System colours are resolved first.
TColor MixColorsFloat(TColor color1, TColor color2, double w1, double w2);

/// Per channel (w1 * c1 + w2 * c2) div (w1 + w2) (truncating integer division),
/// kept within 0..255; Color1 (resolved) when w1 + w2 = 0.
TColor MixColors(TColor color1, TColor color2, int32_t w1, int32_t w2);

/// Colour index of the 216-colour cube, from white (0) to black (215) in steps
/// of 51 per channel, blue changing fastest; clNone outside 0..215.
TColor GetPaletteCubeColor(int index);

/// Round(x) (half to even) limited to 0..255; NaN gives 0.
uint8_t ClampByte(double x);

/// Hue (degrees 0..359), saturation (0..255) and brightness (0..255).
struct THSB {
    int16_t Hue = 0;
    int16_t Saturation = 0;
    int16_t Brightness = 0;

    friend bool operator==(const THSB&, const THSB&) = default;
};

/// Hue, saturation and brightness of rgb, which holds red in bits 16-23, green in
/// 8-15 and blue in 0-7 (0x00RRGGBB, not a TColor: see SwapRedBlue).
void RGBToHSB(THSB& hsb, uint32_t rgb);

/// The red, green and blue (0..255 each) of hsb. A hue outside 0..359 is taken
/// modulo 360; saturation and brightness are limited to 0..255.
void HSBToRGB(const THSB& hsb, uint8_t& red, uint8_t& green, uint8_t& blue);

/// The colour of color's hue with saturation s and brightness b (0..255 each).
/// System colours are resolved first.
TColor SetColorSaturationBrightness(TColor color, int s, int b);

} // namespace ovl
