/*
 * Turns expression text into tokens one at a time. Next skips blanks, looks at one character and
 * either sets a symbol itself or hands over to ReadQuoted, ReadNumber or ReadIdentifier, which
 * move FPos past the token. Values of earlier tokens stay in their fields, so FLexem has to be
 * checked before a value is taken. Malformed tokens throw through Raise, while a character that
 * begins no token sets lxError through Fail.
 */
#include "databases/calculator/ExpressionScanner.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <array>
#include <utility>

namespace ovl {

namespace {

const char* const SNoClosingQuote = "Закрывающая кавычка не найдена";
const char* const SIntegerTooLarge = "Целая константа не должна превышать 2147483647";
const char* const SBadReal = "Ошибка в вещественном числе";
const char* const SBracketExpected = "Ожидается символ \"]\"";
const char* const SUnexpectedBracket = "Неожиданный символ \"]\"";
const char* const SDotExpected = "Ожидается символ \".\"";
const char* const SBadCharacter = "Недопустимый символ \"";

struct TOperatorWord {
    const char* Word;
    std::uint16_t Code;
};

const std::array<TOperatorWord, 10> OperatorWords = {{
    {"AND", opAnd},
    {"OR", opOr},
    {"NOT", opNot},
    {"DIV", opDiv},
    {"MOD", opMod},
    {"XOR", opXor},
    {"SHR", opShr},
    {"SHL", opShl},
    {"LIKE", opLike},
    {"SOUNDSLIKE", opSoundsLike},
}};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// A decimal integer of digits only, or false when it leaves 32 bits.
bool DigitsToInt32(std::string_view digits, std::int32_t& value)
{
    // The limit is tested after every digit, so v never passes ten times the limit plus nine and a
    // text of any length cannot overflow 64 bits.
    std::int64_t v = 0;
    for (char c : digits) {
        v = v * 10 + (c - '0');
        if (v > INT32_MAX)
            return false;
    }
    value = std::int32_t(v);
    return true;
}

/// Replaces the first `count` occurrences of `from` by '.'.
void DotFirst(std::string& token, char from, int count)
{
    for (char& c : token)
        if (count > 0 && c == from) {
            c = '.';
            --count;
        }
}

} // namespace

int Utf16Length(std::string_view text)
{
    // Continuation bytes (10xxxxxx) add nothing and other bytes add one: C3 A9 gives 1, while F0
    // 9F 98 80 gives 1 + 1 = 2.
    int units = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        units += (b & 0xC0) != 0x80;
        units += b >= 0xF0 && b <= 0xF4; // a surrogate pair in UTF-16
    }
    return units;
}

TDateTime EncodeCalcDate(int day, int month, int year)
{
    // 49 becomes 2049, 50 becomes 1950 and 99 becomes 1999; 100 and above are taken as written.
    if (year < 50)
        year += 2000;
    else if (year < 100)
        year += 1900;
    return EncodeDate(year, month, day);
}

TExpressionScanner::TExpressionScanner(std::string_view text, TCalcDelimiters delimiters)
    : FSource(text), FDelimiters(delimiters)
{
}

int TExpressionScanner::Position() const
{
    return Utf16Length(FSource.substr(0, FPos)) + 1;
}

void TExpressionScanner::Fail(std::string message)
{
    FLexem = lxError;
    FMessage = std::move(message);
}

void TExpressionScanner::Raise(const char* message)
{
    FLexem = lxError;
    FMessage = message;
    throw EExpressionError(message);
}

void TExpressionScanner::Next()
{
    while (FPos < FSource.size() && static_cast<unsigned char>(FSource[FPos]) <= 32)
        ++FPos;
    if (FPos >= FSource.size()) {
        FLexem = lxEnd;
        return;
    }
    const char c = FSource[FPos];
    switch (c) {
    case '(':
    case ')':
    case '*':
    case '+':
    case '-':
    case '/':
    case '=':
    case '^':
        ++FPos;
        FLexem = lxSymbol;
        FSymbol = std::uint8_t(c);
        return;
    case '<':
    case '>': {
        ++FPos;
        FLexem = lxSymbol;
        FSymbol = std::uint8_t(c);
        if (FPos < FSource.size()) {
            const char n = FSource[FPos];
            // '<' pairs with '=' or '>', but '>' only with '=', so ">>" gives two '>' tokens. A
            // blank between the characters also parts them.
            if ((n == '=' || n == '>') && !(c == '>' && n == '>')) {
                FSymbol = c == '>' ? opGreaterEqual : n == '=' ? opLessEqual : opNotEqual;
                ++FPos;
            }
        }
        return;
    }
    case '\'':
    case '"':
        ReadQuoted(c);
        return;
    default:
        break;
    }
    // Tested apart from the switch because it depends on the pass: "1,5" is 1, an argument
    // separator and 5 in the first pass, and the real 1.5 in the second.
    if (c == FDelimiters.Argument) {
        ++FPos;
        FLexem = lxSymbol;
        FSymbol = std::uint8_t(c);
        return;
    }
    if (IsDigit(c) || c == FDelimiters.Float || c == FDelimiters.Time) {
        ReadNumber();
        return;
    }
    if (IdentifierByteAt(FPos, true)) {
        ReadIdentifier();
        return;
    }
    // Works on a copy of FPos, so the bad character is not consumed: Position still points at it
    // and another Next reports it again. Bytes that do not decode are shown as U+FFFD.
    std::size_t after = FPos;
    char32_t cp = 0;
    std::string shown;
    AppendUtf8(shown, NextUtf8CodePoint(FSource, after, cp) ? cp : char32_t(0xFFFD));
    Fail(SBadCharacter + shown + "\"");
}

void TExpressionScanner::ReadQuoted(char quote)
{
    // The first matching quote ends the text; there is no escape, but the other kind of quote may
    // stand inside.
    const std::size_t start = FPos + 1;
    const std::size_t end = FSource.find(quote, start);
    if (end == std::string_view::npos) {
        FPos = FSource.size();
        Raise(SNoClosingQuote);
    }
    FText.assign(FSource.substr(start, end - start));
    FPos = end + 1;
    FLexem = quote == '\'' ? lxString : lxVariable;
}

void TExpressionScanner::ReadNumber()
{
    const std::size_t start = FPos;
    bool allDigits = true;
    int floats = 0;
    int times = 0;
    // A '-' belongs to the token only straight after E, so "1.5E-3" is one token while "7-3" stops
    // after the 7.
    while (FPos < FSource.size()) {
        const char c = FSource[FPos];
        if (IsDigit(c)) {
        } else if (c == FDelimiters.Float) {
            ++floats;
        } else if (c == FDelimiters.Time) {
            ++times;
        } else if (c == 'E' || c == 'e') {
        } else if (c == '-' && FPos > start &&
                   (FSource[FPos - 1] == 'E' || FSource[FPos - 1] == 'e')) {
        } else {
            break;
        }
        allDigits = allDigits && IsDigit(c);
        ++FPos;
    }
    std::string token(FSource.substr(start, FPos - start));
    if (allDigits) {
        if (DigitsToInt32(token, FInteger))
            FLexem = lxInteger;
        else
            Raise(SIntegerTooLarge);
        return;
    }
    // "31.12.99" has two decimal delimiters and becomes 31 December 1999. A third delimiter would
    // stay in the last part, which then fails as an integer.
    if (floats >= 2) {
        DotFirst(token, FDelimiters.Float, 2);
        ReadDateOrTime(std::move(token), false);
        return;
    }
    if (times >= 2) {
        DotFirst(token, FDelimiters.Time, 2);
        ReadDateOrTime(std::move(token), true);
        return;
    }
    if (floats == 1) {
        DotFirst(token, FDelimiters.Float, 1);
        if (TryStrToFloat(token, FReal)) {
            FLexem = lxReal;
            return;
        }
    }
    // At most one dot is left in the token here, so this call ends in SBadReal, whether the real
    // did not parse or there was no decimal delimiter.
    ReadDateOrTime(std::move(token), false);
}

void TExpressionScanner::ReadDateOrTime(std::string token, bool isTime)
{
    const std::size_t dot1 = token.find('.');
    const std::size_t dot2 = dot1 == std::string::npos ? dot1 : token.find('.', dot1 + 1);
    int a = 0;
    int b = 0;
    int c = 0;
    if (dot2 == std::string::npos || !TryStrToInt(token.substr(0, dot1), a) ||
        !TryStrToInt(token.substr(dot1 + 1, dot2 - dot1 - 1), b) ||
        !TryStrToInt(token.substr(dot2 + 1), c)) {
        Raise(SBadReal);
    }
    // FLexem is set only after the encoding, so an impossible time or date that throws leaves the
    // previous token's kind in place.
    if (isTime) {
        FTime = EncodeTime(a, b, c, 0);
        FLexem = lxTime;
        return;
    }
    FDate = EncodeCalcDate(a, b, c);
    FLexem = lxDate;
}

bool TExpressionScanner::IdentifierByteAt(std::size_t pos, bool first) const
{
    const char c = FSource[pos];
    if (IsAsciiLetter(c) || c == '_')
        return true;
    // '[' can only open a name; digits, '.' and ']' can only continue it.
    if (first ? c == '[' : (IsDigit(c) || c == '.' || c == ']'))
        return true;
    // U+00C0..U+00FF, the letters of Latin-1, are C3 80..C3 BF in UTF-8.
    return static_cast<unsigned char>(c) == 0xC3 && pos + 1 < FSource.size() &&
           (static_cast<unsigned char>(FSource[pos + 1]) & 0xC0) == 0x80;
}

void TExpressionScanner::ReadIdentifier()
{
    const std::size_t start = FPos;
    FPos += static_cast<unsigned char>(FSource[FPos]) == 0xC3 ? 2 : 1;
    while (FPos < FSource.size() && IdentifierByteAt(FPos, false))
        FPos += static_cast<unsigned char>(FSource[FPos]) == 0xC3 ? 2 : 1;
    FName = UpperCase(FSource.substr(start, FPos - start));
    if (FName[0] == '[') {
        int brackets = 0;
        std::size_t bracket = 0;
        // The last character is left out so that FName[bracket + 1] exists: "[TAB].COL" passes,
        // "[TAB]" counts as having no closing bracket, and "[TAB]COL" lacks the dot.
        for (std::size_t i = 0; i + 1 < FName.size(); ++i)
            if (FName[i] == ']') {
                ++brackets;
                bracket = i;
            }
        if (brackets == 0)
            Raise(SBracketExpected);
        if (brackets > 1)
            Raise(SUnexpectedBracket);
        if (FName[bracket + 1] != '.')
            Raise(SDotExpected);
    }
    // Compared after the whole name is read and upper-cased, so "and" is the operator but "ANDY"
    // stays a name.
    for (const TOperatorWord& word : OperatorWords)
        if (FName == word.Word) {
            FLexem = lxSymbol;
            FSymbol = word.Code;
            return;
        }
    if (FName == "TRUE" || FName == "FALSE") {
        FLexem = lxBoolean;
        FBoolean = FName == "TRUE";
        return;
    }
    FLexem = lxIdent;
}

} // namespace ovl
