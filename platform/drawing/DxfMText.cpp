/*
 * Reduces DXF text with formatting codes to plain text. MTextPlainText first makes all line ends
 * "\n", then strips the backslash codes, and last resolves the caret and percent codes through
 * DxfTextSpecials. That order matters, since a caret inside a stacked fraction is a separator and
 * must be handled before carets are decoded. MTextParagraphsAsLineBreaks is separate: it converts
 * paragraph codes alone and leaves the other codes in place.
 */
#include "platform/drawing/DxfMText.h"

#include <cctype>

namespace ovl {

namespace {

/// A multi-line text's formatting codes taken out: paragraphs become line
/// breaks, stacked fractions "a/b", everything else only its visible text.
std::string StripMTextCodes(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Bare braces only group text and vanish; escaped ones reach the switch below and are
        // kept.
        if (c == '{' || c == '}')
            continue;
        // A backslash that ends the text has no code letter and stays as a character.
        if (c != '\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const char k = s[++i];
        switch (k) {
        case 'P':
            out += '\n';
            break;
        case '~':
            out += ' ';
            break;
        case '\\':
        case '{':
        case '}':
            out += k;
            break;
        // These codes take no argument, so dropping the letter is enough; looking for a semicolon
        // here would swallow visible text.
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
            break;
        case 'S': {
            // "\S1^2;" gives "1/2". Without a semicolon the rest of the text counts as the
            // fraction.
            const size_t end = s.find(';', i + 1);
            std::string_view stack = s.substr(
                i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
            for (char sc : stack)
                out += sc == '^' || sc == '#' ? '/' : sc;
            i = end == std::string_view::npos ? s.size() : end;
            break;
        }
        case 'A':
        case 'C':
        case 'c':
        case 'F':
        case 'f':
        case 'H':
        case 'h':
        case 'Q':
        case 'q':
        case 'T':
        case 't':
        case 'W':
        case 'w':
        case 'p': {
            // The argument runs to the semicolon: "\H2.5;Wall" leaves "Wall". The loop's own
            // increment then steps over the semicolon. Without one, the rest of the text is
            // dropped.
            const size_t end = s.find(';', i + 1);
            i = end == std::string_view::npos ? s.size() : end;
            break;
        }
        default:
            // An unknown code is kept with its backslash, so no text is lost.
            out += '\\';
            out += k;
        }
    }
    return out;
}

} // namespace

namespace {

/// `s` with the caret codes of control characters and of the caret itself
/// replaced; a caret before anything else stays.
std::string CaretDecoded(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '^' && i + 1 < s.size()) {
            const char next = s[i + 1];
            // The characters from '@' to '_' are 64 to 95, which gives control codes 0 to 31: "^J"
            // is 74 - 64 = 10, a line feed.
            if (next >= '@' && next <= '_') {
                out += char(next - '@');
                ++i;
                continue;
            }
            if (next == ' ') {
                out += '^';
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

} // namespace

std::string DxfTextSpecials(std::string s)
{
    if (s.find('^') != std::string::npos)
        s = CaretDecoded(s);
    if (s.find("%%") == std::string::npos)
        return s;
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && s[i + 1] == '%') {
            // The cast is needed because tolower is undefined for negative values, which bytes of
            // UTF-8 text can have where char is signed.
            const char k = char(std::tolower(static_cast<unsigned char>(s[i + 2])));
            // An empty replacement removes the code, while nullptr means an unknown code, whose
            // characters are copied unchanged. "%%C20" gives the diameter sign and 20, and "50%%%"
            // gives "50%".
            const char* repl = k == 'c'               ? "\u2300"
                               : k == 'd'             ? "\u00B0"
                               : k == 'p'             ? "\u00B1"
                               : k == '%'             ? "%"
                               : k == 'u' || k == 'o' ? ""
                                                      : nullptr;
            if (repl) {
                out += repl;
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string MTextParagraphsAsLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        // A code is the backslash and the letter after it: an escaped
        // backslash is one too, so that "\\P" stays text.
        if (text[i + 1] == 'P') {
            out += '\n';
        } else {
            // Both characters are copied, so the result still holds formatting codes and escapes.
            out += text[i];
            out += text[i + 1];
        }
        ++i;
    }
    return out;
}

std::string MTextPlainText(std::string_view text)
{
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // "\r\n" and a lone "\r" each become one "\n", so a pair does not turn into two line
        // breaks.
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return DxfTextSpecials(StripMTextCodes(lines));
}

} // namespace ovl
