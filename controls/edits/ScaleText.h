#pragma once
// Map scales as ratio texts ("1:25000", "2:1"), their reader, and the rows of
// round scales that the scale edit offers. Pure functions, free of widgets.

#include <string>
#include <string_view>
#include <vector>

namespace ovl {

/// Which row of round scales a scale edit offers: none of its own (srCustom),
/// or ten scales from 1:base up to 1:base*1000, plain or with the Ctrl+1 ..
/// Ctrl+0 shortcuts shown beside them.
enum TScaleRow {
    srCustom,
    srSimple1,
    srSimple10,
    srSimple100,
    srSimple1000,
    srSimple10000,
    srSimple100000,
    srCtrl1,
    srCtrl10,
    srCtrl100,
    srCtrl1000,
    srCtrl10000,
    srCtrl100000
};

/// ScaleToTextDigits with 6 characters.
std::string ScaleToText(double scale);
/// The ratio text of scale (a length on the map over the length it stands
/// for): "x:1" for scales of 1 and more, "1:y" with y = 1/scale below 1, the
/// number in its shortest form of at most maxChars characters, rounded (the
/// integer part is never cut). Empty for a scale that is not above 0 or whose
/// text cannot be made (infinite ratios).
std::string ScaleToTextDigits(int maxChars, double scale);
/// Reads a scale text: blanks are ignored, the text ends at the first
/// character other than digits, ",", "-", ".", ":", "E" and "e", and "," is
/// a decimal point. "a:b" gives a/b (b not 0), a plain number itself. False,
/// scale untouched, when the text does not read.
bool TextToScale(std::string_view text, double& scale);
/// The list rows of a preset row: "1:" followed by base * m for m = 1, 2, 5,
/// 10 .. 1000, the Ctrl rows with " (Ctrl+k)" after the k-th (k = 1..9, 0).
/// Empty for srCustom.
std::vector<std::string> ScaleRowItems(TScaleRow row);

} // namespace ovl
