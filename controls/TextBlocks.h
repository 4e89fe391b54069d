#pragma once
// Text blocks measured on a fixed reference font: every measure is taken at
// 2048 pixels and scaled by the wanted size, so that it does not depend on the
// device's resolution or on rounding at small sizes. Lines are separated by a
// carriage return (a line feed right after it belongs to the break).

#include "controls/TextPlacement.h"
#include "platform/gdi/GdiObjects.h"
#include "records/PointRecords.h"
#include "records/RectRecords.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QFont;

namespace ovl {

class TDeviceContext;

/// Font flag bits of the text routines.
enum TTextFontFlag : unsigned { tffBold = 1, tffItalic = 2, tffUnderline = 4, tffStrikeOut = 8 };

/// Size of the reference font in points. Sizes of the text routines are points
/// at 96 dots per inch, so measures come out in 96-dpi pixels.
inline constexpr int ReferenceFontSize = 2048;
/// Pixel height of the reference font (2048 points at 96 dots per inch).
inline constexpr int ReferenceFontPixels = 2731;

/// The reference font of a face and flags (TTextFontFlag).
QFont ReferenceTextFont(const std::string& face, unsigned flags);

/// Width and height of a text block in the units of the size asked for.
struct TTextBlockSize {
    double Width = 0;
    double Height = 0;
};

/// Whether an installed font family has this name (letter case ignored; the
/// faces that stored data names are looked up by their stand-ins).
bool FontFamilyExists(const std::string& face);

/// A logical font for the text routines: escapement in tenths of a degree,
/// flags (TTextFontFlag), quality index (0 antialiased, 1 not), resolution in
/// dots per inch, charset and size in points; the height is
/// -round(size * dpi / 72).
TLogFont CreateTextFont(int escapement, const std::string& face, unsigned flags, int qualityIndex,
                        int dpi, uint8_t charset, double size);

/// The lines of a text block.
std::vector<std::string> SplitTextBlockLines(std::string_view text);

/// Width of the widest line and the number of lines times the height of "M",
/// both at the absolute value of size.
TTextBlockSize MeasureTextBlock(std::string_view text, const std::string& face, unsigned flags,
                                uint8_t charset, double size);
/// The same with a logical font's face, style and charset.
TTextBlockSize MeasureTextBlock(std::string_view text, const TLogFont& font, double size);
/// The two measures rounded to whole units.
TSize MeasureTextBlockRounded(std::string_view text, const TLogFont& font, double size);
double GetTextBlockWidth(std::string_view text, const std::string& face, unsigned flags,
                         uint8_t charset, double size);
double GetTextBlockHeight(std::string_view text, const std::string& face, unsigned flags,
                          uint8_t charset, double size);
/// The block height at the font's own pixel size, rounded.
int GetFontTextHeight(std::string_view text, const TLogFont& font);
/// The flags of a logical font.
unsigned FontFlags(const TLogFont& font);

/// The advance of each character of one line (one per code point) at size,
/// rounded from the cumulative extents so that the sum matches the line.
std::vector<int> TextLineAdvances(std::string_view line, const std::string& face, unsigned flags,
                                  uint8_t charset, double size);

/// The text with line breaks ("\r\n") put in so that no line is wider than
/// width: lines break at blanks and tabs; a word that alone does not fit is cut
/// after the longest prefix that fits (at least one character).
std::string WrapTextToWidth(std::string_view text, const std::string& face, unsigned flags,
                            double width, double size, uint8_t charset);

/// The parallelogram of a text placed at anchor (Y up; rotation in radians
/// counter-clockwise, skew in radians): its width is the block width times
/// ratio, its height the block height, and the anchor lies where the
/// placement says (the right end, centre or left end; the bottom, middle or
/// top of the block).
TModelParallelogram GetTextParallelogram(const TModelPoint& anchor, std::string_view text,
                                         const std::string& face, bool mirror, double ratio,
                                         double skew, TPointTextPlacement placement,
                                         double rotation, double size, uint8_t charset,
                                         unsigned flags);
/// The same from a block already measured.
TModelParallelogram TextParallelogramOfBlock(const TModelPoint& anchor, TTextBlockSize block,
                                             bool mirror, double ratio, double skew,
                                             TPointTextPlacement placement, double rotation);

/// Moves point (Y down) from the text's anchor to the baseline of its first
/// line, with dc's selected font taken at the whole part of size; answers the
/// descent (96-dpi pixels) when asked for it, else 0.
double ShiftToBaseline(TDeviceContext& dc, TSurfacePoint& point, std::string_view text,
                       bool descent, TPointTextPlacement placement, double rotation, double size);

} // namespace ovl
