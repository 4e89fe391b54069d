/*
 * Measures, splits and wraps text blocks, and works out where a placed block lies. Figures are
 * taken at one large reference size, through the per-thread measure cache or, for wrapping,
 * through a local meter, and are then multiplied by |size| / ReferenceFontSize. MeasureTextBlock
 * is the centre: the rounded, width-only, height-only, parallelogram and baseline routines get
 * their figures from it. It splits text with SplitTextBlockLines, while WrapTextToWidth finds
 * breaks by its own, wider rule. ShiftToBaseline alone touches a device context, and it puts the
 * selected font back.
 */
#include "controls/TextBlocks.h"

#include "controls/TextMeasureCache.h"
#include "controls/edits/IsBlank.h"
#include "geometry/primitives/Parallelograms.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontMapping.h"
#include "platform/gdi/QtBridge.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

} // namespace

QFont ReferenceTextFont(const std::string& face, unsigned flags)
{
    QFont font(ToQString(SubstituteFaceName(face)));
    // Set in pixels rather than points, so that the screen's resolution does not enter the
    // measures.
    font.setPixelSize(ReferenceFontPixels);
    font.setBold(flags & tffBold);
    font.setItalic(flags & tffItalic);
    font.setUnderline(flags & tffUnderline);
    font.setStrikeOut(flags & tffStrikeOut);
    return font;
}

namespace {

QFont ReferenceFont(const std::string& face, unsigned flags)
{
    return ReferenceTextFont(face, flags);
}

double LineWidth(const QFontMetricsF& fm, const std::string& line)
{
    return fm.horizontalAdvance(ToQString(line));
}

/// Measures lines of one face and size; the width of a piece in size units.
class TLineMeter {
public:
    // Takes the magnitude of size, so a negative size measures like the positive one. At size 12
    // the scale is 12 / 2048, which turns a reference advance of 1000 into about 5.86.
    TLineMeter(const std::string& face, unsigned flags, double size)
        : FMetrics(ReferenceFont(face, flags)), FScale(std::fabs(size) / ReferenceFontSize)
    {
    }
    double Width(const std::string& s) const { return LineWidth(FMetrics, s) * FScale; }

private:
    QFontMetricsF FMetrics;
    double FScale;
};

/// Byte length of the UTF-8 character that starts at s[i].
size_t CharLength(std::string_view s, size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 0xE2 >> 4 is 14, so three bytes. A stray
    // continuation byte matches no pattern and counts as one, so callers always move forward.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text is shortened to the bytes that are there.
    return std::min(n, s.size() - i);
}

std::string RightTrimmed(std::string s)
{
    while (!s.empty() && IsBlank(s.back()))
        s.pop_back();
    return s;
}

/// Breaks one line into pieces no wider than width.
void WrapLine(const std::string& line, const TLineMeter& meter, double width,
              std::vector<std::string>& out)
{
    // A line that fits is kept as it stands, trailing blanks included. An empty line gets its
    // entry here too, since the loop below runs only for non-empty text.
    if (meter.Width(line) <= width) {
        out.push_back(line);
        return;
    }
    std::string rest = line;
    while (!rest.empty()) {
        if (meter.Width(rest) <= width) {
            out.push_back(rest);
            return;
        }
        // Whole words (each with the blanks after it) while they fit.
        size_t fit = 0;
        size_t pos = 0;
        while (pos < rest.size()) {
            size_t end = pos;
            while (end < rest.size() && !IsBlank(rest[end]))
                ++end;
            const size_t wordEnd = end;
            while (end < rest.size() && IsBlank(rest[end]))
                ++end;
            // The blanks after the word are left out of the test, because they are trimmed when
            // the piece is stored. With room for five equal characters, "aaa bb cc" takes "aaa",
            // stops at "aaa bb" (six), and leaves "bb cc" for the next piece.
            if (meter.Width(rest.substr(0, wordEnd)) > width)
                break;
            fit = end;
            pos = end;
        }
        // At least one whole character is taken even if it is wider than width; without that, rest
        // would never shrink and the outer loop would not end. With room for five equal
        // characters, "abcdefg hi" gives "abcde" and then "fg hi".
        if (fit == 0) {
            // The first word alone is too wide: cut it by characters.
            size_t cut = CharLength(rest, 0);
            for (size_t next = cut; next < rest.size();) {
                const size_t n = next + CharLength(rest, next);
                if (IsBlank(rest[next]) || meter.Width(rest.substr(0, n)) > width)
                    break;
                cut = n;
                next = n;
            }
            fit = cut;
        }
        out.push_back(RightTrimmed(rest.substr(0, fit)));
        rest = rest.substr(fit);
        // A cut by characters can stop right before a blank; dropping the blanks here keeps the
        // next piece from starting with them.
        size_t skip = 0;
        while (skip < rest.size() && IsBlank(rest[skip]))
            ++skip;
        rest = rest.substr(skip);
    }
}

} // namespace

bool FontFamilyExists(const std::string& face)
{
    if (face.empty())
        return false;
    const QStringList families = QFontDatabase::families();
    const QString name = ToQString(face);
    if (families.contains(name, Qt::CaseInsensitive))
        return true;
    const std::string standIn = SubstituteFaceName(face);
    return standIn != face && families.contains(ToQString(standIn), Qt::CaseInsensitive);
}

TLogFont CreateTextFont(int escapement, const std::string& face, unsigned flags, int qualityIndex,
                        int dpi, uint8_t charset, double size)
{
    (void)qualityIndex; // the painter decides about smoothing
    TLogFont font;
    // A negative height asks for the character height without internal leading, which is how point
    // sizes are defined. Size 9 at 96 dpi gives -12; a dpi of zero or less counts as 96.
    font.Height = -int(std::lround(size * (dpi > 0 ? dpi : 96) / 72.0));
    font.Escapement = escapement;
    font.Weight = (flags & tffBold) ? FW_BOLD : FW_NORMAL;
    font.Italic = flags & tffItalic;
    font.Underline = flags & tffUnderline;
    font.StrikeOut = flags & tffStrikeOut;
    font.CharSet = charset;
    font.FaceName = face;
    return font;
}

// A line feed that does not follow a carriage return stays inside its line as a character. The
// result has at least one entry, even for empty text, so callers may divide by the line count;
// "a\r" gives "a" and an empty line.
std::vector<std::string> SplitTextBlockLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines.push_back(std::move(current));
            // A moved-from string has no specified content, so it is cleared before it is filled
            // again.
            current.clear();
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current += text[i];
        }
    }
    lines.push_back(std::move(current));
    return lines;
}

TTextBlockSize MeasureTextBlock(std::string_view text, const std::string& face, unsigned flags,
                                uint8_t charset, double size)
{
    (void)charset; // families here cover every script they have
    TTextMeasureCache& cache = TTextMeasureCache::ForThread();
    const double lineHeight = cache.Height(face, flags);
    TTextBlockSize result;
    const std::vector<std::string> lines = SplitTextBlockLines(text);
    for (const std::string& line : lines)
        result.Width = std::max(result.Width, cache.Advance(face, flags, line));
    // Empty text still has the height of one line, with width 0.
    result.Height = lineHeight * double(lines.size());
    const double scale = std::fabs(size) / ReferenceFontSize;
    result.Width *= scale;
    result.Height *= scale;
    return result;
}

unsigned FontFlags(const TLogFont& font)
{
    // Weights below FW_BOLD, semi-bold among them, are measured as regular.
    return (font.Weight >= FW_BOLD ? tffBold : 0u) | (font.Italic ? tffItalic : 0u) |
           (font.Underline ? tffUnderline : 0u) | (font.StrikeOut ? tffStrikeOut : 0u);
}

TTextBlockSize MeasureTextBlock(std::string_view text, const TLogFont& font, double size)
{
    return MeasureTextBlock(text, font.FaceName, FontFlags(font), font.CharSet, size);
}

TSize MeasureTextBlockRounded(std::string_view text, const TLogFont& font, double size)
{
    const TTextBlockSize s = MeasureTextBlock(text, font, size);
    return {int(std::lround(s.Width)), int(std::lround(s.Height))};
}

double GetTextBlockWidth(std::string_view text, const std::string& face, unsigned flags,
                         uint8_t charset, double size)
{
    return MeasureTextBlock(text, face, flags, charset, size).Width;
}

double GetTextBlockHeight(std::string_view text, const std::string& face, unsigned flags,
                          uint8_t charset, double size)
{
    return MeasureTextBlock(text, face, flags, charset, size).Height;
}

int GetFontTextHeight(std::string_view text, const TLogFont& font)
{
    return MeasureTextBlockRounded(text, font, std::abs(font.Height)).cy;
}

std::vector<int> TextLineAdvances(std::string_view line, const std::string& face, unsigned flags,
                                  uint8_t charset, double size)
{
    (void)charset;
    std::vector<int> advances;
    if (line.empty())
        return advances;
    const std::vector<double>& cursors =
        TTextMeasureCache::ForThread().CursorXs(face, flags, std::string(line));
    const double scale = std::fabs(size) / ReferenceFontSize;
    advances.reserve(cursors.size());
    int previous = 0;
    for (const double x : cursors) {
        // The running position is rounded, not the single advance, so rounding errors do not add
        // up. Scaled positions 3.4, 6.8 and 10.2 become 3, 7 and 10, hence advances 3, 4 and 3;
        // rounding each 3.4 alone would lose a pixel.
        const int cumulative = int(std::lround(x * scale));
        advances.push_back(cumulative - previous);
        previous = cumulative;
    }
    return advances;
}

std::string WrapTextToWidth(std::string_view text, const std::string& face, unsigned flags,
                            double width, double size, uint8_t charset)
{
    (void)charset;
    const TLineMeter meter(face, flags, size);
    std::vector<std::string> lines;
    std::string current;
    // Runs one step past the last character so that the final line goes through the same branch as
    // the others; the end test comes first in each condition, before text[i] is read.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            // A break at the very end adds no empty line: "a\r\n" gives just "a". Empty text still
            // passes one empty line on. Here a lone line feed also breaks, unlike in
            // SplitTextBlockLines.
            if (i < text.size() || !current.empty() || lines.empty())
                WrapLine(current, meter, width, lines);
            current.clear();
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current += text[i];
        }
    }
    std::string result;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result += "\r\n";
        result += lines[i];
    }
    return result;
}

TModelParallelogram TextParallelogramOfBlock(const TModelPoint& anchor, TTextBlockSize block,
                                             bool mirror, double ratio, double skew,
                                             TPointTextPlacement placement, double rotation)
{
    const double w = block.Width * ratio;
    const double h = block.Height;
    const int p = int(placement);
    // m: offset along the width side, o: across it, from the anchor to the
    // base corner (the bottom-left of the text).
    const int column = p % 3;
    const int row = p / 3;
    // Column 0 puts the anchor at the right end, so the base corner lies a full width back; column
    // 2 puts it at the left end.
    double m = column == 0 ? w : column == 1 ? w / 2 : 0;
    double o = 0;
    // The slanted side has length h, so going up it by h / 2 or h also shifts along the width by
    // the sine share of the skew.
    if (row == 1) {
        m += std::sin(skew) * h / 2;
        o = std::cos(skew) * h / 2;
    } else if (row == 2) {
        m += std::sin(skew) * h;
        o = std::cos(skew) * h;
    }
    const double r = rotation;
    // Steps back from the anchor by m along the text and by o across it, both turned by the
    // rotation. Without rotation or skew, a centred 100 by 20 block has its base at (X - 50, Y -
    // 10).
    const TModelPoint base{anchor.X - o * std::sin(-r) - m * std::cos(-r),
                           anchor.Y - o * std::cos(-r) + m * std::sin(-r)};
    return MakeModelParallelogram(base, mirror, w, h, r, skew);
}

TModelParallelogram GetTextParallelogram(const TModelPoint& anchor, std::string_view text,
                                         const std::string& face, bool mirror, double ratio,
                                         double skew, TPointTextPlacement placement,
                                         double rotation, double size, uint8_t charset,
                                         unsigned flags)
{
    return TextParallelogramOfBlock(anchor, MeasureTextBlock(text, face, flags, charset, size),
                                    mirror, ratio, skew, placement, rotation);
}

double ShiftToBaseline(TDeviceContext& dc, TSurfacePoint& point, std::string_view text,
                       bool descent, TPointTextPlacement placement, double rotation, double size)
{
    TLogFont font = dc.Font();
    font.Height = -int(std::lround(std::trunc(std::fabs(size)) * 96.0 / 72.0));
    double result = 0;
    if (descent) {
        // The font is selected only while the metrics are read, so the caller's selection
        // survives.
        const TLogFont previous = dc.SelectFont(font);
        const TTextMetric tm = dc.GetTextMetrics();
        dc.SelectFont(previous);
        result = tm.tmDescent * 96.0 / std::max(1, dc.GetDeviceCaps(LOGPIXELSY));
    }
    double amount = result;
    const int row = int(placement) / 3;
    if (row > 0) {
        const double h = MeasureTextBlock(text, font, size).Height;
        // A negative amount moves the point down. With the anchor at the top, a height of 20 and a
        // descent of 4, amount is -16 and the unrotated point drops by 16. The value returned is
        // still the descent, not this shift.
        amount -= row == 1 ? h / 2 : h;
    }
    // Against the rotated downward direction (Y down on the surface).
    point.X -= amount * std::sin(rotation);
    point.Y -= amount * std::cos(rotation);
    return result;
}

} // namespace ovl
