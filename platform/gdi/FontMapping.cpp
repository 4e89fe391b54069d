/*
 * Turns logical fonts into Qt fonts and converts between point sizes and logical heights. ToQFont
 * resolves the face name through SubstituteFaceName, sets the style, then the pixel size, and the
 * stretch last, since that is measured on the sized font. Escapement and CharSet do not reach the
 * QFont, so drawing code has to take them from the logical font.
 */
#include "platform/gdi/FontMapping.h"

#include "platform/gdi/QtBridge.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ovl {

namespace {

// Liberation's metric-compatible faces where they exist, DejaVu otherwise.
struct TFaceSubstitute {
    const char* Name;
    const char* Installed;
};
// Keys must be lower case: they are compared with the lowered face name.
constexpr TFaceSubstitute kFaceSubstitutes[] = {
    {"tahoma", "DejaVu Sans"},
    {"ms sans serif", "DejaVu Sans"},
    {"microsoft sans serif", "DejaVu Sans"},
    {"ms shell dlg", "DejaVu Sans"},
    {"ms shell dlg 2", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
};
constexpr const char* kDefaultFace = "DejaVu Sans";
// A logical font of height 0 takes the usual dialog size (8 points at 96 dpi).
constexpr int kDefaultEmPixels = 11;

std::string AsciiLower(std::string_view s)
{
    std::string out(s);
    // The unsigned char parameter keeps UTF-8 bytes above 127 from reaching tolower as negative
    // values, which is undefined.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

} // namespace

std::string SubstituteFaceName(std::string_view face)
{
    if (face.empty())
        return kDefaultFace;
    std::string key = AsciiLower(face);
    for (const TFaceSubstitute& s : kFaceSubstitutes)
        if (key == s.Name)
            return s.Installed;
    return std::string(face);
}

int FontHeightFromPoints(int points, int dpi)
{
    // 8 points at 96 dpi: 10.67 rounds to 11, giving -11.
    return -int(std::lround(double(points) * dpi / 72.0));
}

int FontPointsFromHeight(int height, int dpi)
{
    return int(std::lround(double(std::abs(height)) * 72.0 / dpi));
}

QFont ToQFont(const TLogFont& font)
{
    QFont f(ToQString(SubstituteFaceName(font.FaceName)));
    f.setStyleStrategy(QFont::PreferDefault);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Zero or negative weights become FW_NORMAL; larger ones are capped at 1000.
    f.setWeight(QFont::Weight(std::clamp(font.Weight > 0 ? font.Weight : FW_NORMAL, 1, 1000)));
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    if (font.Height < 0) {
        f.setPixelSize(-font.Height);
    } else if (font.Height > 0) {
        // A positive height is the cell height (ascent + descent).
        f.setPixelSize(1000);
        // Measured at 1000 pixels to keep rounding small, then scaled: if ascent plus descent is
        // 1250, Height 20 gives an em of 16.
        QFontMetricsF m(f);
        double cell = m.ascent() + m.descent();
        int em = cell > 0 ? int(std::lround(font.Height * 1000.0 / cell)) : font.Height;
        f.setPixelSize(std::max(1, em));
    } else {
        f.setPixelSize(kDefaultEmPixels);
    }
    if (font.Width > 0) {
        QFontMetricsF m(f);
        // Stretch is a percentage of the natural width: Width 6 against an average of 8 gives 75.
        double natural = m.averageCharWidth();
        if (natural > 0)
            f.setStretch(std::clamp(int(std::lround(font.Width * 100.0 / natural)), 1, 4000));
    }
    return f;
}

} // namespace ovl
