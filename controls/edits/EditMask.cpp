/*
 * Parses an edit mask into a list of fixed positions and uses that list to check, lay out, save
 * and translate texts. The constructor splits off the fields after the layout, then walks the
 * layout once, adding one position for each slot or literal. Apply brings a text to exactly one
 * character per position, and Saved relies on this by running Apply first and then indexing by
 * position. Work is done on code points, with UTF-8 at the borders, so a position is a character
 * and not a byte.
 */
#include "controls/edits/EditMask.h"

#include "platform/rtl/Utf8.h"

#include <cwctype>

namespace ovl {

namespace {

std::u32string ToChars(const std::string& text)
{
    std::u32string out;
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < text.size()) {
        NextUtf8CodePoint(text, pos, cp); // a stray byte stands for itself
        out.push_back(cp);
    }
    return out;
}

// Splits off the ";" fields; a "\;" belongs to the layout.
std::vector<std::u32string> SplitFields(const std::u32string& mask)
{
    // Starts with one empty field, so that fields[0] exists even for an empty mask.
    std::vector<std::u32string> fields(1);
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == '\\' && i + 1 < mask.size()) {
            // The backslash is kept with its character, because the constructor interprets the
            // escape later.
            fields.back() += mask.substr(i, 2);
            ++i;
        } else if (mask[i] == ';') {
            fields.emplace_back();
        } else {
            fields.back() += mask[i];
        }
    }
    // Only the last two ";" are fields; earlier ones are part of the layout.
    while (fields.size() > 3) {
        // Joins from the front until three fields are left: "a;b;0;_" becomes "a;b", "0" and "_".
        fields[0] += U';' + fields[1];
        fields.erase(fields.begin() + 1);
    }
    return fields;
}

bool IsLetter(char32_t c)
{
    // The answer depends on the current C locale, while IsDigit takes ASCII digits alone.
    return std::iswalpha(static_cast<wint_t>(c)) != 0;
}

bool IsDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

} // namespace

TEditMask::TEditMask(const std::string& mask, char32_t timeSeparator, char32_t dateSeparator)
    : FMask(mask)
{
    const std::vector<std::u32string> fields = SplitFields(ToChars(mask));
    // Any first character other than "0" keeps the literals; an empty field leaves the default in
    // force.
    if (fields.size() > 1 && !fields[1].empty())
        FSaveLiterals = fields[1][0] != '0';
    if (fields.size() > 2 && !fields[2].empty())
        FBlankChar = fields[2][0];

    const std::u32string& layout = fields[0];
    // Captured by reference in slot, so each slot gets the case in force where it stands in the
    // layout. Literals are never converted.
    TMaskCase letterCase = mcsNone;
    auto slot = [&](TMaskCharKind kind, bool required) {
        FPositions.push_back({kind, required, 0, letterCase});
    };
    auto literal = [&](char32_t c) { FPositions.push_back({mckLiteral, false, c, mcsNone}); };
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const char32_t c = layout[i];
        switch (c) {
        case '\\':
            // A lone backslash at the end of the layout adds no position.
            if (i + 1 < layout.size())
                literal(layout[++i]);
            break;
        case '!':
            FTrimLeading = true;
            break;
        case '>':
            letterCase = mcsUpper;
            break;
        case '<':
            // Both characters of "<>" must be consumed together; otherwise the ">" would be read
            // next and switch to upper case.
            if (i + 1 < layout.size() && layout[i + 1] == '>') {
                letterCase = mcsNone;
                ++i;
            } else {
                letterCase = mcsLower;
            }
            break;
        case 'L':
        case 'l':
            slot(mckLetter, c == 'L');
            break;
        case 'A':
        case 'a':
            slot(mckAlphaNum, c == 'A');
            break;
        case 'C':
        case 'c':
            slot(mckAny, c == 'C');
            break;
        case '0':
        case '9':
            slot(mckDigit, c == '0');
            break;
        case '#':
            slot(mckDigitOrSign, false);
            break;
        case ':':
            literal(timeSeparator);
            break;
        case '/':
            literal(dateSeparator);
            break;
        case '_':
            literal(' ');
            break;
        default:
            literal(c);
            break;
        }
    }
}

bool TEditMask::Accepts(int pos, char32_t c) const
{
    if (pos < 0 || pos >= Length())
        return false;
    const TMaskPosition& p = FPositions[pos];
    switch (p.Kind) {
    case mckLiteral:
        return c == p.Literal;
    case mckLetter:
        return IsLetter(c);
    case mckAlphaNum:
        return IsLetter(c) || IsDigit(c);
    case mckAny:
        // Refuses the control characters below the space.
        return c >= 32;
    case mckDigit:
        return IsDigit(c);
    case mckDigitOrSign:
        return IsDigit(c) || c == '+' || c == '-';
    }
    return false;
}

char32_t TEditMask::Convert(int pos, char32_t c) const
{
    if (pos < 0 || pos >= Length())
        return c;
    switch (FPositions[pos].Case) {
    case mcsUpper:
        return static_cast<char32_t>(std::towupper(static_cast<wint_t>(c)));
    case mcsLower:
        return static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
    case mcsNone:
        break;
    }
    return c;
}

std::string TEditMask::Apply(const std::string& text) const
{
    if (IsEmpty())
        return text;
    const std::u32string in = ToChars(text);
    std::string out;
    std::size_t k = 0;
    for (int pos = 0; pos < Length(); ++pos) {
        const TMaskPosition& p = FPositions[pos];
        if (p.Kind == mckLiteral) {
            // The input moves on only if it holds the literal itself, so "1234" and "12:34" both
            // become "12:34" on "00:00".
            if (k < in.size() && in[k] == p.Literal)
                ++k;
            AppendUtf8(out, p.Literal);
            continue;
        }
        char32_t c = FBlankChar;
        if (k < in.size()) {
            if (Accepts(pos, in[k]))
                c = Convert(pos, in[k]);
            // A refused character is used up too, which keeps the later ones in their own slots:
            // "1x3" on "000" gives "1_3".
            ++k;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string TEditMask::Saved(const std::string& editText) const
{
    if (IsEmpty())
        return editText;
    // Laying the text out again makes in as long as the mask, so in[pos] below is within range for
    // any input.
    const std::u32string in = ToChars(Apply(editText));
    std::u32string out;
    std::vector<bool> trimmable; // an optional slot left blank
    for (int pos = 0; pos < Length(); ++pos) {
        const TMaskPosition& p = FPositions[pos];
        if (p.Kind == mckLiteral) {
            if (FSaveLiterals) {
                out.push_back(in[pos]);
                trimmable.push_back(false);
            }
            continue;
        }
        const bool blank = in[pos] == FBlankChar && !Accepts(pos, FBlankChar);
        out.push_back(blank ? U' ' : in[pos]);
        // Kept in step with out, one flag per character. A blank in a required slot is not
        // trimmable and stays as a space.
        trimmable.push_back(blank && !p.Required);
    }
    std::size_t end = out.size();
    // Stops at the first character that must stay. On "099;0;_" the text "1" is laid out as "1__",
    // and both optional blanks go, leaving "1"; on "000;0;_" it is saved as "1" and two spaces.
    while (end > 0 && trimmable[end - 1])
        --end;
    std::size_t begin = 0;
    // Runs after the trailing trim and is bounded by end, so a text of nothing but optional blanks
    // simply comes out empty.
    if (FTrimLeading)
        while (begin < end && trimmable[begin])
            ++begin;
    std::string result;
    for (std::size_t i = begin; i < end; ++i)
        AppendUtf8(result, out[i]);
    return result;
}

std::string TEditMask::ToInputMask(char32_t blank) const
{
    if (IsEmpty())
        return {};
    std::string out;
    TMaskCase current = mcsNone;
    for (const TMaskPosition& p : FPositions) {
        // Case marks are written only where the case changes between slots; literals are passed
        // over, since their case is always mcsNone. In Qt's syntax "!" ends the conversion.
        if (p.Kind != mckLiteral && p.Case != current) {
            out += p.Case == mcsUpper ? ">" : p.Case == mcsLower ? "<" : "!";
            current = p.Case;
        }
        switch (p.Kind) {
        case mckLiteral:
            // Each literal is escaped, since one such as "A" or "9" would otherwise be read by Qt
            // as a slot.
            out += '\\';
            AppendUtf8(out, p.Literal);
            break;
        case mckLetter:
            out += p.Required ? 'A' : 'a';
            break;
        case mckAlphaNum:
            out += p.Required ? 'N' : 'n';
            break;
        case mckAny:
            out += p.Required ? 'X' : 'x';
            break;
        case mckDigit:
            // Qt's digits are the reverse of this syntax: "9" is required there and "0" optional.
            // With "_" as blank, ">LL-00" becomes ">AA\-99;_".
            out += p.Required ? '9' : '0';
            break;
        case mckDigitOrSign:
            out += '#';
            break;
        }
    }
    out += ';';
    AppendUtf8(out, blank);
    return out;
}

std::string FormatMaskText(const std::string& EditMask, const std::string& Value)
{
    // Uses the default ":" and "/" separators, not those of any edit's format settings.
    TEditMask mask(EditMask);
    mask.FSaveLiterals = true;
    return mask.Saved(mask.Apply(Value));
}

} // namespace ovl
