#pragma once
// Small pieces the symbol renderer, the compiled figure lists and the line
// walker share.

#include "controls/TextPlacement.h"
#include "exfonts/figures/FigureTypes.h"
#include "platform/rtl/Color.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <span>
#include <string>

namespace ovl {

class TDeviceContext;

/// Degrees to radians.
inline constexpr double ExRadiansPerDegree = 0.017453292519943295;

/// `Value` rounded to whole pixels (halves to even), kept within +-10^9.
int RoundPixels(double Value);

/// True for the kinds drawn with a solid brush: polygons, filled rectangles
/// and circles, pies, chords and filled Beziers.
bool IsExFillKind(TFigureKind Kind);

/// True when the context draws shapes with R2_COPYPEN (texts are drawn only
/// then).
bool IsCopyPenMode(const TDeviceContext& DC);

/// A closed path of the cubic Bezier chain `Points`, stroked and filled;
/// nothing when the count is not 1 + 3k.
void StrokeAndFillBezier(TDeviceContext& DC, std::span<const TPoint> Points);

/// The arc, pie or chord (by `Kind`) of the ellipse in `Box` from the ray
/// through `Start` to the ray through `End`.
void DrawArcKind(TDeviceContext& DC, TFigureKind Kind, const TRect& Box, TPoint Start, TPoint End);

/// A point figure: the pixel in `Color`, and a dot of the selected pen.
void DrawPointDot(TDeviceContext& DC, TPoint P, COLORREF Color);

/// One UTF-16 code unit as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8OfCodeUnit(char16_t Unit);

/// Text through the controls' text service, characters `Height` pixels high,
/// turned `AngleDegrees` counter-clockwise, in the context's text colour.
/// `Styles` are TFigureFontStyle bits.
void DrawExServiceText(TDeviceContext& DC, TPoint At, const std::string& Text,
                       TPointTextPlacement Placement, double AngleDegrees, double Height,
                       std::uint8_t Charset, std::uint8_t Styles, const std::string& Face);

} // namespace ovl
