#pragma once
// Case folding and case-insensitive comparison of UTF-8 text.
//
// Two families: the plain ones (UpperCase, CompareText, ...) touch only the
// ASCII letters a-z and compare bytes, so they are independent of any locale;
// the Ansi ones fold Latin and Cyrillic letters and compare in the order of a
// Russian dictionary (see AnsiCompareStr).

#include <string>
#include <string_view>

namespace ovl {

/// Copy of `s` with a-z turned into A-Z; every other byte is kept.
std::string UpperCase(std::string_view s);
/// Copy of `s` with A-Z turned into a-z; every other byte is kept.
std::string LowerCase(std::string_view s);
/// Byte-wise comparison with a-z folded to A-Z (so "_" sorts after letters).
/// Negative, zero or positive like strcmp; a proper prefix sorts first.
int CompareText(std::string_view a, std::string_view b);
/// CompareText(a, b) == 0.
bool SameText(std::string_view a, std::string_view b);

/// Upper-case form of one code point: Latin (ASCII, Latin-1, Latin
/// Extended-A) and Cyrillic (including Ё/ё and the letters of the Ukrainian,
/// Belarusian, Serbian and Macedonian alphabets); other code points are kept.
char32_t AnsiUpperChar(char32_t c);
/// Lower-case form of one code point; the inverse of AnsiUpperChar.
char32_t AnsiLowerChar(char32_t c);

/// Copy of UTF-8 `s` with every letter AnsiUpperChar folds in upper case.
/// Malformed bytes are copied unchanged.
std::string AnsiUpperCase(std::string_view s);
/// Copy of UTF-8 `s` in lower case; malformed bytes are copied unchanged.
std::string AnsiLowerCase(std::string_view s);

/// Case-sensitive comparison in dictionary order; returns -1, 0 or 1.
///
/// The order, decided in three passes over the whole strings:
/// 1. Base characters, letter case and accents ignored: symbols and
///    punctuation (by code point) < digits < Latin letters a..z (accented
///    Latin-1 letters count as their base letter, Þ after z) < Cyrillic
///    letters in the order а б в г ґ ѓ д ђ е є ж з ѕ и і ї й ј к л љ м н њ о
///    п р с т ћ ќ у ў ф х ц ч џ ш щ ъ ы ь э ю я (ё counts as е) < letters of
///    other scripts (by their lower-case code point) < malformed bytes. A
///    proper prefix sorts first.
/// 2. Accents: the plain letter before its accented forms (е before ё).
/// 3. Case: lower case before upper case.
int AnsiCompareStr(std::string_view a, std::string_view b);
/// AnsiCompareStr without the case pass: "Ёж" equals "ёж" but not "еж".
int AnsiCompareText(std::string_view a, std::string_view b);
/// AnsiCompareText(a, b) == 0.
bool AnsiSameText(std::string_view a, std::string_view b);

} // namespace ovl
