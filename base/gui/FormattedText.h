#pragma once
// Formatted text: the system's one-line and multi-line mark-up. "$" starts a
// mark that raises or lowers a run, switches the font style or colour, or
// stands for a special sign. Layout places each character separately; drawing
// and measuring run the same layout.
//
// Texts are UTF-8. Line feeds are dropped, carriage returns separate lines, and
// each U+0001 at the start of a line moves that line and those below one pixel
// down.

#include "base/values/Colors.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Types.h"
#include "platform/ui/ControlTypes.h"

#include <string>
#include <string_view>

class QPainter;

namespace ovl {

/// Horizontal alignment of a text in its rectangle.

/// Draws formatted text in rect, top-aligned and placed by alignment. Lines of a
/// multi-line text start at the same X. With endEllipsis a left-aligned text
/// wider than rect ends in "…"; right and centred texts never use it. Not
/// enabled: everything in the grey-text colour. Font nullptr: the canvas font.
/// Offsets (pixels): how far raised runs stand above (top) and lowered runs
/// below (bottom) normal text. No background is painted.
void DrawFormattedText(TCanvas& canvas, std::string_view text, const TRect& rect,
                       TAlignment alignment, bool endEllipsis, bool enabled, bool showAccelChar,
                       const TCanvasFont* font, int topIndexOffset = 2, int bottomIndexOffset = 2);

/// Width and height (pixels) of the text as DrawFormattedText would draw it.
TSize MeasureFormattedText(TCanvas& canvas, std::string_view text, bool showAccelChar,
                           const TCanvasFont* font, int topIndexOffset = 2,
                           int bottomIndexOffset = 2);

/// A font of the smoothed drawing form: family, pixel size and style bits.
struct TGdiPlusFont {
    std::string Family;
    double PixelSize = 11;
    TFontStyles Style = 0;
};

/// MeasureFormattedText on a painter with antialiased text.
TSize MeasureFormattedTextGdiPlus(QPainter& graphics, const TGdiPlusFont& font,
                                  std::string_view text, bool showAccelChar, int topIndexOffset = 2,
                                  int bottomIndexOffset = 2);

/// DrawFormattedText on a painter with antialiased text; the text starts in
/// colour (system colours resolved, drawn opaque).
void DrawFormattedTextGdiPlus(QPainter& graphics, const TGdiPlusFont& font, TColor colour,
                              std::string_view text, const TRect& rect, TAlignment alignment,
                              bool endEllipsis, bool enabled, bool showAccelChar,
                              int topIndexOffset = 2, int bottomIndexOffset = 2);

/// The text without marks: each sign mark becomes its plain form ("$g" "°",
/// "$e" "...", "$o" "Ом", ...); "$1" gives "-1" (or "1" inside a raised run),
/// "$0" "0" and "$%" "‰", as they are drawn. "$&" gives "&" unless
/// dropAmpersandMark. Style, colour, level and unknown marks vanish.
std::string FormattedTextToPlain(std::string_view text, bool dropAmpersandMark);

/// Text with every occurrence of subText wrapped in "$+b$ic" before and
/// "$i0$*b" after (bold red, then black and not bold). subText is given in
/// upper case and found in the upper-cased text, left to right without
/// overlap; occurrences keep their case. Empty subText: text unchanged.
std::string HighlightFoundText(std::string_view text, std::string_view subText);

} // namespace ovl
