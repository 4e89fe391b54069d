/*
 * Turns a positive scale into a ratio text, reads such texts back, and builds the rows of round
 * scales for a list. ScaleToText fixes the width at six characters and leaves the work to
 * ScaleToTextDigits. The directions fit together: the reader stops at the first foreign character,
 * so a row from ScaleRowItems reads as its scale even with a shortcut shown behind it.
 */
#include "controls/edits/ScaleText.h"

#include "geometry/NumberTexts.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

// Shortest form of a ratio term y >= 1, rounded to the decimals that fit.
std::string RatioTermText(int maxChars, double y)
{
    const int integerDigits = int(std::floor(std::log10(y))) + 1;
    // One character is set aside for the decimal point: with maxChars 6, y = 2.5 leaves 4 decimals
    // and y = 25000 leaves none.
    const int decimals = std::clamp(maxChars - integerDigits - 1, 0, 20);
    return FloatToStrNoZeros(maxChars, RoundTo(y, -decimals));
}

bool ReadNumber(const std::string& text, double& value)
{
    bool failed = false;
    value = TextToFloatDef(text, failed, 0);
    return !failed && std::isfinite(value);
}

bool IsScaleChar(char c)
{
    return (c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.' || c == ':' || c == 'E' ||
           c == 'e';
}

} // namespace

std::string ScaleToText(double scale)
{
    return ScaleToTextDigits(6, scale);
}

std::string ScaleToTextDigits(int maxChars, double scale)
{
    if (!(scale > 0) || !std::isfinite(scale))
        return {};
    const bool large = scale >= 1;
    const double y = large ? scale : 1 / scale;
    if (!std::isfinite(y))
        return {};
    try {
        const std::string term = RatioTermText(maxChars, y);
        return large ? term + ":1" : "1:" + term;
    } catch (...) {
        return {};
    }
}

bool TextToScale(std::string_view text, double& scale)
{
    std::string clean;
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= ' ')
            continue;
        if (!IsScaleChar(c))
            break;
        clean += c == ',' ? '.' : c;
    }
    const std::size_t colon = clean.find(':');
    double a = 0;
    if (colon == std::string::npos) {
        if (!ReadNumber(clean, a))
            return false;
        scale = a;
        return true;
    }
    double b = 0;
    // Both terms are read before scale is written, so a failed read leaves the caller's value
    // alone.
    if (!ReadNumber(clean.substr(0, colon), a) || !ReadNumber(clean.substr(colon + 1), b) || b == 0)
        return false;
    scale = a / b;
    return true;
}

std::vector<std::string> ScaleRowItems(TScaleRow row)
{
    if (row == srCustom)
        return {};
    // Relies on the order of the enum: srCtrl100 - srCtrl1 is 2, so base is 100 and the row runs
    // from 1:100 to 1:100000.
    const bool ctrl = row >= srCtrl1;
    const int power = ctrl ? row - srCtrl1 : row - srSimple1;
    long long base = 1;
    for (int i = 0; i < power; ++i)
        base *= 10;
    static constexpr int multipliers[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    std::vector<std::string> items;
    int n = 0;
    for (int m : multipliers) {
        ++n;
        std::string item = "1:" + std::to_string(base * m);
        if (ctrl)
            item += " (Ctrl+" + std::to_string(n % 10) + ")";
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace ovl
