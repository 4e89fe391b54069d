/*
 * Builds the 255-entry colour table by formula and answers lookups both ways, index to colour and
 * colour to nearest index. Nine fixed entries come first, then 24 hue rows of ten shades from
 * HueColor, then six greys. Both lookups read the one table that Palette() makes on first use and
 * nothing changes afterwards.
 */
#include "platform/drawing/DrawingPalette.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace ovl {

namespace {

using TPalette = std::array<COLORREF, 256>;

/// A colour of hue `hue` (degrees) whose largest part is `high` and whose
/// smallest is `low`.
COLORREF HueColor(double hue, double high, double low)
{
    // Within a 60 degree sector one part stays high, one low, and the third runs between them by
    // the fraction f. Hue 15 with 255 and 0 gives sector 0 and f 0.25, so green is lround(63.75) =
    // 64 and the colour is (255, 64, 0), entry 20.
    const double sector = hue / 60;
    const int whole = int(sector) % 6;
    const double f = sector - std::floor(sector);
    const auto mid = [&](double t) { return std::lround(low + (high - low) * t); };
    const long h = std::lround(high);
    const long l = std::lround(low);
    long r = 0, g = 0, b = 0;
    switch (whole) {
    case 0:
        r = h, g = mid(f), b = l;
        break;
    case 1:
        r = mid(1 - f), g = h, b = l;
        break;
    case 2:
        r = l, g = h, b = mid(f);
        break;
    case 3:
        r = l, g = mid(1 - f), b = h;
        break;
    case 4:
        r = mid(f), g = l, b = h;
        break;
    default:
        r = h, g = l, b = mid(1 - f);
        break;
    }
    return RGB(uint8_t(r), uint8_t(g), uint8_t(b));
}

TPalette MakePalette()
{
    TPalette p{};
    p[1] = RGB(255, 0, 0);
    p[2] = RGB(255, 255, 0);
    p[3] = RGB(0, 255, 0);
    p[4] = RGB(0, 255, 255);
    p[5] = RGB(0, 0, 255);
    p[6] = RGB(255, 0, 255);
    p[7] = RGB(0, 0, 0);
    p[8] = RGB(128, 128, 128);
    p[9] = RGB(192, 192, 192);
    // Each hue row: five brightness levels, each as the full colour and as
    // the colour half washed out.
    constexpr double levels[5] = {255, 165, 127, 76, 38};
    for (int row = 0; row < 24; ++row)
        for (int level = 0; level < 5; ++level) {
            const double high = levels[level];
            p[size_t(10 + row * 10 + level * 2)] = HueColor(row * 15.0, high, 0);
            p[size_t(11 + row * 10 + level * 2)] = HueColor(row * 15.0, high, std::floor(high / 2));
        }
    constexpr uint8_t greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i)
        p[size_t(250 + i)] = RGB(greys[i], greys[i], greys[i]);
    return p;
}

const TPalette& Palette()
{
    // A function-local static is initialised once even when threads make the first call together.
    static const TPalette palette = MakePalette();
    return palette;
}

} // namespace

COLORREF DrawingPaletteColor(int index)
{
    return index >= 1 && index <= 255 ? Palette()[size_t(index)] : RGB(0, 0, 0);
}

int NearestDrawingPaletteIndex(COLORREF color)
{
    const auto& p = Palette();
    int best = 1;
    int bestDistance = 1 << 30;
    for (int i = 1; i <= 255; ++i) {
        const COLORREF c = p[size_t(i)];
        const int d = std::abs(GetRValue(color) - GetRValue(c)) +
                      std::abs(GetGValue(color) - GetGValue(c)) +
                      std::abs(GetBValue(color) - GetBValue(c));
        // Pure red stands in the table as both 1 and 10; the strict comparison keeps 1.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace ovl
