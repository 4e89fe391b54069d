#pragma once
// Small shared pieces of the selectors and inspector rows: glyph bitmaps of the
// line-text placements and text locations, the brush-pattern bitmap, painters
// of the none and undefined colour glyphs, and the font queries (installed
// families with their kind, the character sets of a family, the name of one).
//
// The caches belong to the thread that uses them (the GUI thread).

#include "controls/TextPlacement.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

class TBitmap;
class TCanvas;

/// Name of the character set that stands for "no particular one".
inline constexpr const char* SDefaultCharsetName = "Default";

/// Number of brush patterns in the strip.
inline constexpr int BrushPatternCount = 66;

/// The glyph of a line-text placement (made once; transparent).
const TBitmap& GetLineTextBitmap(TLineTextPlacement placement);
/// The glyph of a text location (made once; white is its transparent colour).
const TBitmap& GetTextLocationBitmap(TTextLocation location);
/// The shared 8 x 8 one-bit bitmap holding pattern index (0..65); nullptr above
/// 65 or below 0. Every call answers the same bitmap: the next call with another
/// index overwrites it.
TBitmap* GetBrushPatternBitmap(int index);

/// Fills r white and crosses it with two black lines ending one pixel above
/// the bottom.
void DrawNoneValue(TCanvas& canvas, const TRect& r);
/// The same with lines that reach one pixel beyond the right and bottom.
void DrawNoneCell(TCanvas& canvas, const TRect& r);
/// Fills r white and writes a bold 7-point "?" near its centre; the canvas font
/// gets back its size and name, with an empty style.
void DrawUndefinedValue(TCanvas& canvas, const TRect& r);

/// Kinds of font families: 1 device, 2 raster, 3 other, 4 scalable outline
/// (TrueType and alike).
enum TFontKind { fkDevice = 1, fkRaster = 2, fkOther = 3, fkTrueType = 4 };

/// An installed font family and its kind.
struct TFontFamily {
    std::string Name;
    int Kind = fkOther;
};

/// The installed font families, sorted by name (made once per thread);
/// vertical faces (starting with "@") are left out.
const std::vector<TFontFamily>& GetFontNames();

/// A character set of a family: its script name and its code.
struct TFontCharset {
    std::string Name;
    uint8_t Charset = 1;
};

/// The character sets of a family, sorted by name without duplicates; just
/// "Default" (1) when the family has none or is unknown. Does nothing for
/// nullptr. The name is cut to 31 characters first.
void GetFontCharsets(const std::string& fontName, std::vector<TFontCharset>* charsets);
/// The script name of charset in the family, "Default" when it has no such set.
void GetFontCharsetName(const std::string& fontName, uint8_t charset, std::string& name);
/// The face name as a logical font holds it: at most 31 characters.
std::string CutFaceName(const std::string& fontName);

} // namespace ovl
