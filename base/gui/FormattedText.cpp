/*
 * Measures and draws text whose "$" marks switch colour, style and level or stand for special
 * signs, and also turns such text into plain text or adds marks around found words. The UTF-8
 * input becomes code points, LayoutText cuts it into lines, and TLineLayout gathers characters
 * into runs, flushing a run whenever a mark changes how the next characters look. Fonts, widths
 * and output come from a renderer, one for a canvas and one for a QPainter. Measuring and drawing
 * share this one path, so their widths agree; drawing measures first because alignment and
 * ellipsis depend on the width. The plain form uses the same mark parser but no renderer.
 */
#include "base/gui/FormattedText.h"

#include "platform/gdi/FontMapping.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>

namespace ovl {

namespace {

const char* const OldSansSerif = "MS Sans Serif";
const char* const NewSansSerif = "Microsoft Sans Serif";
constexpr char32_t Ellipsis = U'\u2026';

std::u32string ToUtf32(std::string_view text)
{
    // A code point takes at least one byte, so the byte count is enough to reserve. Working in
    // code points lets the parser index the characters after a "$" directly.
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp;
        NextUtf8CodePoint(text, pos, cp);
        out.push_back(cp);
    }
    return out;
}

std::string ToUtf8(std::u32string_view text)
{
    std::string out;
    for (char32_t cp : text)
        AppendUtf8(out, cp);
    return out;
}

int HexDigit(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'A' && c <= U'F')
        return int(c - U'A') + 10;
    if (c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    // A character that is not a hex digit counts as 0, so a malformed code still gives a value:
    // "$cFFzz00" is read as FF0000.
    return 0;
}

// ---- the marks

enum TLevel { lvNormal, lvRaised, lvLowered };

enum TMarkKind {
    mkNothing,     ///< consumed, no effect
    mkChars,       ///< Chars join the run
    mkPixel,       ///< draw the run, then one pixel right
    mkRaisedDigit, ///< "$1", "$2", "$3"
    mkLoweredZero, ///< "$0"
    mkLevel,       ///< Level
    mkColor,       ///< Color
    mkColorIndex,  ///< Index
    mkStyleOn,     ///< Style
    mkStyleOff,    ///< Style
    mkAmpersand,   ///< "$&"
};

// One parsed mark. End is set for each kind, even when the mark has no effect, because both
// readers of marks continue from it; it never passes the end of the text.
struct TMark {
    TMarkKind Kind = mkNothing;
    std::size_t End = 0; ///< position after the consumed characters
    char32_t Char = 0;   ///< mkChars: the sign; mkRaisedDigit: the digit; mkColorIndex
    std::string Plain;   ///< mkChars: the plain form when it differs from Char
    TLevel Level = lvNormal;
    COLORREF Color = 0;
    TFontStyles Style = 0;
};

struct TSign {
    char32_t Mark;
    char32_t Drawn;
    const char* Plain; ///< nullptr: the drawn character
};

// ParseMark looks here before its switch, so a letter added to this table would hide a switch case
// for the same letter. Plain is UTF-8 and replaces the drawn sign only in the plain form: "$e"
// draws one ellipsis character but reads "...".
const TSign Signs[] = {
    {U'$', U'$', nullptr},      {U'p', U'.', nullptr},      {U'e', U'\u2026', "..."},
    {U'g', U'\u00B0', nullptr}, {U'r', U'\u00AE', nullptr}, {U't', U'\u00A9', nullptr},
    {U'm', U'\u2219', "*"},     {U'n', U'\u2116', "N"},     {U'=', U'\u2248', "="},
    {U'%', U'\u2030', nullptr}, {U'o', U'\u2126', "Ом"},    {U's', U'\u00B1', nullptr},
    {U'-', U'\u2013', "-"},     {U'<', U'(', nullptr},      {U'>', U')', nullptr},
    {U'd', U'\u2206', "d"},
};

char32_t Fraction(char32_t a, char32_t b)
{
    struct TFraction {
        char32_t A, B, Sign;
    };
    static const TFraction table[] = {
        {U'1', U'2', U'\u00BD'}, {U'1', U'4', U'\u00BC'}, {U'3', U'4', U'\u00BE'},
        {U'1', U'8', U'\u215B'}, {U'3', U'8', U'\u215C'}, {U'5', U'8', U'\u215D'},
        {U'6', U'8', U'\u215E'},
    };
    for (const TFraction& f : table)
        if (f.A == a && f.B == b)
            return f.Sign;
    // Zero means the pair has no sign of its own; ParseMark then consumes the mark without output.
    return 0;
}

// Up to `count` argument characters after position `from`, right-aligned into
// `count` places (missing places read as "0").
std::u32string RightAligned(std::u32string_view s, std::size_t from, std::size_t count)
{
    // `from` may equal the length, which gives all zeros, but must not exceed it, or substr would
    // throw. ParseMark keeps to this by returning early when nothing follows the "$". With count
    // 4, "41" at the end of the text becomes "0041".
    const std::size_t available = from < s.size() ? std::min(count, s.size() - from) : 0;
    std::u32string digits(count - available, U'0');
    digits.append(s.substr(from, available));
    return digits;
}

// The mark whose "$" stands at d.
TMark ParseMark(std::u32string_view s, std::size_t d)
{
    TMark m;
    // A "$" that ends the text has no letter to read; it is consumed and leaves no trace.
    if (d + 1 >= s.size()) {
        m.End = s.size();
        return m;
    }
    const char32_t c = s[d + 1];
    // Reads the i-th character after the mark letter, or `missing` past the end, so that a mark
    // cut short by the end of the text needs no check of its own.
    auto arg = [&](std::size_t i, char32_t missing) {
        return d + 2 + i < s.size() ? s[d + 2 + i] : missing;
    };
    auto end = [&](std::size_t consumed) { return std::min(d + consumed, s.size()); };
    // Two characters, the "$" and its letter, are the default length; marks with arguments set a
    // longer one below. An unknown letter keeps this length and the kind mkNothing, so both
    // characters vanish.
    m.End = end(2);
    for (const TSign& sign : Signs)
        if (sign.Mark == c) {
            m.Kind = mkChars;
            m.Char = sign.Drawn;
            if (sign.Plain)
                m.Plain = sign.Plain;
            return m;
        }
    switch (c) {
    case U'.':
        m.Kind = mkPixel;
        break;
    case U'1':
    case U'2':
    case U'3':
        m.Kind = mkRaisedDigit;
        m.Char = c;
        break;
    case U'0':
        m.Kind = mkLoweredZero;
        break;
    case U'^':
    case U'_':
    case U'~':
        m.Kind = mkLevel;
        m.Level = c == U'^' ? lvRaised : c == U'_' ? lvLowered : lvNormal;
        break;
    case U'c': {
        int digit[6];
        // Missing digits count as 0 on the right here, unlike in "$x", "$u" and "$f", which pad on
        // the left. "$cFF80" at the end of the text gives digits 15, 15, 8, 0, 0, 0 and so
        // RGB(255, 128, 0).
        for (std::size_t i = 0; i < 6; ++i)
            digit[i] = HexDigit(arg(i, U'0'));
        m.Kind = mkColor;
        m.Color = RGB(uint8_t(digit[0] * 16 + digit[1]), uint8_t(digit[2] * 16 + digit[3]),
                      uint8_t(digit[4] * 16 + digit[5]));
        m.End = end(8);
        break;
    }
    case U'i':
        m.Kind = mkColorIndex;
        m.Char = arg(0, U'0');
        m.End = end(3);
        break;
    case U'+':
    case U'*': {
        // With an unknown or missing letter Style stays 0, so switching it on or off changes no
        // style. The mark still takes its third character and still ends the current run.
        switch (arg(0, 0)) {
        case U'b':
            m.Style = fsBold;
            break;
        case U'i':
            m.Style = fsItalic;
            break;
        case U'u':
            m.Style = fsUnderline;
            break;
        case U's':
            m.Style = fsStrikeOut;
            break;
        default:
            break;
        }
        m.Kind = c == U'+' ? mkStyleOn : mkStyleOff;
        m.End = end(3);
        break;
    }
    case U'x':
    case U'u': {
        const std::size_t count = c == U'x' ? 2 : 4;
        char32_t code = 0;
        // Each digit shifts the value by one hex place: "$x41" gives 4, then 4 * 16 + 1 = 65, the
        // letter A.
        for (char32_t digit : RightAligned(s, d + 2, count))
            code = code * 16 + char32_t(HexDigit(digit));
        // Codes below 32 are consumed without output, so a mark cannot bring a control character,
        // such as a carriage return, into the text.
        if (code >= 32) {
            m.Kind = mkChars;
            m.Char = code;
        }
        m.End = end(2 + count);
        break;
    }
    case U'f': {
        const std::u32string pair = RightAligned(s, d + 2, 2);
        if (const char32_t sign = Fraction(pair[0], pair[1])) {
            m.Kind = mkChars;
            m.Char = sign;
        }
        m.End = end(4);
        break;
    }
    case U'&':
        m.Kind = mkAmpersand;
        break;
    default:
        break;
    }
    return m;
}

// Turns the character after "$i" into a colour: 0 to 9 and a to f pick from the fixed table, where
// c is entry 10 + 2 = 12, and some further letters pick system colours. Other characters return to
// the colour the text started in. The letters are case-sensitive.
COLORREF IndexColor(char32_t index, COLORREF initial)
{
    static const COLORREF fixed[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                       0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                       0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    if (index >= U'0' && index <= U'9')
        return fixed[index - U'0'];
    // The digits were handled above, so the letters start at entry 10.
    if (index >= U'a' && index <= U'f')
        return fixed[10 + index - U'a'];
    TColor system;
    switch (index) {
    case U'g':
        system = clGrayText;
        break;
    case U'h':
        system = clHighlightText;
        break;
    case U'i':
        system = clInfoText;
        break;
    case U'm':
        system = clMenuText;
        break;
    case U'p':
        system = clCaptionText;
        break;
    case U't':
        system = clBtnText;
        break;
    case U'w':
        system = clWindowText;
        break;
    default:
        return initial;
    }
    return COLORREF(ColorToRGB(system));
}

// ---- the layout

// What a layout needs of a drawing surface: the fonts of the runs, the advance
// of one character and drawing it.
class TTextRenderer {
public:
    virtual ~TTextRenderer() = default;
    /// The colour the text starts in (the working font's).
    virtual COLORREF InitialColor() const = 0;
    /// The style the text starts in (the working font's).
    virtual TFontStyles InitialStyle() const = 0;
    /// Height of "Gg" in the working font.
    virtual int TextLineHeight() = 0;
    /// Width of "…" in the working font.
    virtual int EllipsisWidth() = 0;
    /// Selects the font of the next characters; small for raised and lowered runs.
    virtual void SelectRunFont(TFontStyles style, COLORREF color, bool small) = 0;
    // The width belongs to the font chosen by the last SelectRunFont, so that call has to come
    // before this one and before DrawChar.
    virtual int Advance(char32_t ch) = 0;
    /// Draws ch with its top-left corner at (x, y), clipped to clip.
    virtual void DrawChar(int x, int y, char32_t ch, const TRect& clip) = 0;
};

// Settings shared by the lines of one layout. Offsets of 2 are neutral: they add neither height
// nor shift to normal text, and only the part above 2 enlarges a line.
struct TLayoutParams {
    TRect Rect;
    int StartX = 0;
    bool Drawing = false;
    bool Enabled = true;
    bool EndEllipsis = false;
    bool ShowAccelChar = false;
    int TopIndexOffset = 2;
    int BottomIndexOffset = 2;
};

// State of a single line: the pen, the current colour, style and level, and the characters not yet
// placed. An object serves one Run call; a new line starts again with the initial style and
// colour, so marks do not carry over a line break.
class TLineLayout {
public:
    TLineLayout(TTextRenderer& renderer, const TLayoutParams& params, int lineTop)
        : FRenderer(renderer), FParams(params), FLineTop(lineTop),
          FColor(params.Enabled ? renderer.InitialColor() : COLORREF(ColorToRGB(clGrayText))),
          FStyle(renderer.InitialStyle()), FPenX(params.StartX)
    {
    }

    /// Lays out one line; answers its width.
    int Run(std::u32string_view s)
    {
        // Holding back the ellipsis width plus 10 pixels makes HasRoom fail early, while there is
        // still space for the ellipsis.
        if (FParams.EndEllipsis)
            FReserve = FRenderer.EllipsisWidth() + 10;
        std::size_t pos = 0;
        while (HasRoom() && pos < s.size() && !FOverflow) {
            const std::size_t d = s.find(U'$', pos);
            if (d == std::u32string_view::npos) {
                FRun.append(s.substr(pos));
                pos = s.size();
                break;
            }
            FRun.append(s.substr(pos, d - pos));
            const TMark mark = ParseMark(s, d);
            Apply(mark);
            pos = mark.End;
        }
        DrawRun(FLevel);
        // Text was left out either because the loop stopped before the end or because a run was
        // cut inside. The reserve and the overflow flag must be cleared first: with either still
        // set, the ellipsis itself could be refused.
        if (FParams.EndEllipsis && (pos < s.size() || FOverflow)) {
            FReserve = 0;
            FOverflow = false;
            FRun = Ellipsis;
            DrawRun(lvNormal);
        }
        // The width includes the extra pixel after each run and one more at the end, so an empty
        // line measures 1.
        return int(int64_t(FPenX) - FParams.StartX + 1);
    }

private:
    // The sum is taken in 64 bits because the right edge may be INT_MAX when measuring. Only the
    // start of a character is tested, so the last one may reach past the edge.
    bool HasRoom() const { return int64_t(FPenX) + FReserve < FParams.Rect.Right; }

    // Marks that change the look flush the pending run before they change the state, because those
    // characters were collected under the old colour, style or level.
    void Apply(const TMark& m)
    {
        switch (m.Kind) {
        case mkNothing:
        case mkAmpersand:
            break;
        case mkChars:
            FRun.push_back(m.Char);
            break;
        case mkPixel:
            DrawRun(FLevel);
            ++FPenX;
            break;
        case mkRaisedDigit:
            // Inside raised text the digit simply joins the run. Elsewhere it becomes a small
            // raised run of its own, and "$1" gains a minus sign: "m$2" shows a raised 2, "s$1" a
            // raised -1. The level is normal afterwards, even if it was lowered before.
            if (FLevel == lvRaised) {
                FRun.push_back(m.Char);
            } else {
                DrawRun(FLevel);
                FRun = m.Char == U'1' ? std::u32string(U"-1") : std::u32string(1, m.Char);
                DrawRun(lvRaised);
                FLevel = lvNormal;
            }
            break;
        case mkLoweredZero:
            if (FLevel == lvLowered) {
                FRun.push_back(U'0');
            } else {
                DrawRun(FLevel);
                FRun = U"0";
                DrawRun(lvLowered);
                FLevel = lvNormal;
            }
            break;
        case mkLevel:
            // A mark that repeats the current level does not split the run, so it adds no extra
            // pixel. Colour and style marks flush the run even when they change nothing.
            if (FLevel != m.Level) {
                DrawRun(FLevel);
                FLevel = m.Level;
            }
            break;
        case mkColor:
            DrawRun(FLevel);
            // Disabled text stays grey whatever the marks say. The run is flushed all the same,
            // which keeps the drawn width equal to the width measured with Enabled set.
            if (FParams.Enabled)
                FColor = m.Color;
            break;
        case mkColorIndex:
            DrawRun(FLevel);
            if (FParams.Enabled)
                FColor = IndexColor(m.Char, FRenderer.InitialColor());
            break;
        case mkStyleOn:
            DrawRun(FLevel);
            FStyle |= m.Style;
            break;
        case mkStyleOff:
            DrawRun(FLevel);
            FStyle &= TFontStyles(~m.Style);
            break;
        }
    }

    // Draws and empties the pending run.
    void DrawRun(TLevel level)
    {
        std::u32string run;
        // The swap empties FRun even when the run is then dropped because of an overflow, so old
        // characters cannot turn up in the next run.
        run.swap(FRun);
        if (run.empty() || FOverflow)
            return;
        // Only the first "&" of a run marks the accelerator and is removed; later ones in the same
        // run are drawn. Since each run is searched separately, a mark that splits the text allows
        // a further accelerator.
        const std::size_t amp = FParams.ShowAccelChar ? run.find(U'&') : std::u32string::npos;
        if (amp == std::u32string::npos) {
            PlaceChars(level, run, FStyle, nullptr);
            ++FPenX;
            return;
        }
        // After the erase, the index of the "&" is the index of the letter that followed it. For
        // "&File" it is 0 and xs[0] is the place of the F; for a trailing "&" it equals the length
        // and nothing is underlined.
        run.erase(amp, 1);
        std::vector<int> xs;
        PlaceChars(level, run, FStyle, &xs);
        ++FPenX;
        // The accelerator is drawn again, underlined, over itself; only when it
        // was placed before an overflow cut the run.
        if (amp < xs.size()) {
            // Placing the letter a second time moves the pen, so the pen is put back to keep the
            // next run in position and the width unchanged.
            const int end = FPenX;
            FPenX = xs[amp];
            PlaceChars(level, run.substr(amp, 1), FStyle | fsUnderline, nullptr);
            FPenX = end;
        }
    }

    void PlaceChars(TLevel level, std::u32string_view chars, TFontStyles style,
                    std::vector<int>* xs)
    {
        FRenderer.SelectRunFont(style, FColor, level != lvNormal);
        // With both offsets at 2, normal text is shifted by 0, raised by -2 and lowered by 2. With
        // a top offset of 5 and a bottom offset of 4 the shifts are 3, -2 and 7.
        const int dy = level == lvNormal   ? FParams.TopIndexOffset - 2
                       : level == lvRaised ? -2
                                           : FParams.TopIndexOffset + FParams.BottomIndexOffset - 2;
        const TRect clip{FParams.Rect.Left, FLineTop, FParams.Rect.Right, FParams.Rect.Bottom};
        for (char32_t ch : chars) {
            // Once a character finds no room, the rest of the run is dropped, and the flag makes
            // DrawRun discard later runs and Run leave its loop.
            if (!HasRoom()) {
                FOverflow = true;
                break;
            }
            if (xs)
                xs->push_back(FPenX);
            const int advance = FRenderer.Advance(ch);
            if (FParams.Drawing)
                FRenderer.DrawChar(FPenX, FLineTop + dy, ch, clip);
            FPenX += advance;
        }
    }

    TTextRenderer& FRenderer;
    // Held by reference, so the parameters must outlive the layout of the line.
    const TLayoutParams& FParams;
    int FLineTop;
    COLORREF FColor;
    TFontStyles FStyle;
    TLevel FLevel = lvNormal;
    int FPenX;
    int FReserve = 0;
    bool FOverflow = false;
    std::u32string FRun;
};

TSize LayoutText(TTextRenderer& renderer, std::string_view text, const TLayoutParams& params)
{
    std::u32string all = ToUtf32(text);
    // Only the carriage return breaks a line. Removing line feeds first makes CR LF count as one
    // break, while a lone line feed disappears without a break.
    std::erase(all, U'\n');
    const int lineHeight = renderer.TextLineHeight() + std::max(0, params.TopIndexOffset - 2) +
                           std::max(0, params.BottomIndexOffset - 2);
    TSize size;
    int lineTop = params.Rect.Top;
    std::size_t start = 0;
    while (true) {
        const std::size_t cr = all.find(U'\r', start);
        std::u32string_view line = std::u32string_view(all).substr(
            start, cr == std::u32string::npos ? all.npos : cr - start);
        // Each \x01 at the start of a line lowers that line, and those after it, by one pixel and
        // adds one to the total height. Further into the line it is an ordinary character.
        while (!line.empty() && line.front() == U'\x01') {
            line.remove_prefix(1);
            ++lineTop;
            ++size.cy;
        }
        TLineLayout layout(renderer, params, lineTop);
        // The result is as wide as the widest line and as high as all lines together. Empty text
        // still counts as one line, and a trailing carriage return adds an empty one.
        size.cx = std::max(size.cx, layout.Run(line));
        size.cy += lineHeight;
        lineTop += lineHeight;
        if (cr == std::u32string::npos)
            break;
        start = cr + 1;
    }
    return size;
}

// ---- the canvas form

class TCanvasRenderer : public TTextRenderer {
public:
    // Copies the canvas font before changing it and puts it back on destruction. The renderer must
    // therefore not outlive the canvas, and the canvas font is not the caller's while it exists.
    TCanvasRenderer(TCanvas& canvas, const TCanvasFont* font)
        : FCanvas(canvas), FSaved(canvas.Font()), FWorking(font ? *font : canvas.Font())
    {
        if (SameText(FWorking.Name(), OldSansSerif))
            FWorking.SetName(NewSansSerif);
        FCanvas.Font() = FWorking;
    }
    ~TCanvasRenderer() override { FCanvas.Font() = FSaved; }

    COLORREF InitialColor() const override
    {
        return COLORREF(ColorToRGB(TColor(FWorking.Color())));
    }
    TFontStyles InitialStyle() const override { return FWorking.Style(); }
    int TextLineHeight() override
    {
        // A run may have left another font selected, so the working font is set again before
        // measuring.
        FCanvas.Font() = FWorking;
        return FCanvas.TextHeight("Gg");
    }
    int EllipsisWidth() override
    {
        FCanvas.Font() = FWorking;
        return FCanvas.TextWidth("\u2026");
    }
    void SelectRunFont(TFontStyles style, COLORREF color, bool small) override
    {
        TCanvasFont f = FWorking;
        f.SetStyle(style);
        f.SetColor(color);
        if (small)
            f.SetSize(f.Size() - 1);
        FCanvas.Font() = f;
        // The key must describe the font just selected, since Advance files its widths under it.
        // Colour is left out, so runs that differ only in colour share entries.
        FFontKey = uint64_t(style) | (small ? 0x100u : 0u);
    }
    int Advance(char32_t ch) override
    {
        // Widths repeat within a text; the colour does not change them.
        const uint64_t key = (FFontKey << 32) | ch;
        // The font key sits in the upper 32 bits and the code point in the lower 32, so the same
        // letter in bold or in a small run has an entry of its own.
        const auto found = FAdvances.find(key);
        if (found != FAdvances.end())
            return found->second;
        const int advance = FCanvas.TextWidth(ToUtf8({&ch, 1}));
        FAdvances.emplace(key, advance);
        return advance;
    }
    void DrawChar(int x, int y, char32_t ch, const TRect& clip) override
    {
        FCanvas.TextRect(clip, x, y, ToUtf8({&ch, 1}));
    }

private:
    TCanvas& FCanvas;
    TCanvasFont FSaved;
    TCanvasFont FWorking;
    uint64_t FFontKey = 0;
    std::unordered_map<uint64_t, int> FAdvances;
};

// ---- the smoothed form

class TPainterRenderer : public TTextRenderer {
public:
    TPainterRenderer(QPainter& painter, const TGdiPlusFont& font, COLORREF colour)
        : FPainter(painter), FBase(font), FColour(colour)
    {
        if (SameText(FBase.Family, OldSansSerif))
            FBase.Family = NewSansSerif;
        // The destructor's restore pairs with this save, so the font, pen and hints set here do
        // not reach the caller's later painting.
        FPainter.save();
        FPainter.setRenderHint(QPainter::TextAntialiasing, true);
        // Gives the font, the metrics and the painter a matching state at once; until then
        // FMetrics describes only a default font.
        SelectRunFont(FBase.Style, colour, false);
    }
    ~TPainterRenderer() override { FPainter.restore(); }

    COLORREF InitialColor() const override { return FColour; }
    TFontStyles InitialStyle() const override { return FBase.Style; }
    int TextLineHeight() override { return QFontMetrics(Font(FBase.Style, false)).height(); }
    int EllipsisWidth() override
    {
        return QFontMetrics(Font(FBase.Style, false)).horizontalAdvance(QChar(0x2026));
    }
    void SelectRunFont(TFontStyles style, COLORREF color, bool small) override
    {
        FFont = Font(style, small);
        FMetrics = QFontMetrics(FFont);
        FPainter.setFont(FFont);
        FPainter.setPen(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    }
    int Advance(char32_t ch) override
    {
        return FMetrics.horizontalAdvance(QString::fromUcs4(&ch, 1));
    }
    void DrawChar(int x, int y, char32_t ch, const TRect&) override
    {
        // drawText expects the baseline, while the layout passes the top edge, so the ascent of
        // the current font is added.
        FPainter.drawText(QPoint(x, y + FMetrics.ascent()), QString::fromUcs4(&ch, 1));
    }

private:
    QFont Font(TFontStyles style, bool small) const
    {
        QFont f(QString::fromStdString(SubstituteFaceName(FBase.Family)));
        // Adding 0.5 before the cut rounds to the nearest pixel: 12.6 gives 13, and 12 for a small
        // run. The lower limit of 1 is needed because Qt does not accept a pixel size of zero.
        f.setPixelSize(std::max(1, int(FBase.PixelSize + 0.5) - (small ? 1 : 0)));
        f.setBold(style & fsBold);
        f.setItalic(style & fsItalic);
        f.setUnderline(style & fsUnderline);
        f.setStrikeOut(style & fsStrikeOut);
        return f;
    }

    QPainter& FPainter;
    TGdiPlusFont FBase;
    COLORREF FColour;
    QFont FFont;
    QFontMetrics FMetrics{QFont()};
};

TLayoutParams MeasureParams(bool showAccelChar, int top, int bottom)
{
    TLayoutParams p;
    // An edge at INT_MAX stands for unlimited room. Text starts at 0 and Drawing stays false, so
    // widths are added up without any output.
    p.Rect = {0, 0, INT_MAX, INT_MAX};
    p.ShowAccelChar = showAccelChar;
    p.TopIndexOffset = top;
    p.BottomIndexOffset = bottom;
    return p;
}

// Start X and ellipsis of a text of width w placed in rect.
TLayoutParams DrawParams(const TRect& rect, int w, TAlignment alignment, bool endEllipsis,
                         bool enabled, bool showAccelChar, int top, int bottom)
{
    TLayoutParams p;
    p.Rect = rect;
    p.Drawing = true;
    p.Enabled = enabled;
    p.ShowAccelChar = showAccelChar;
    p.TopIndexOffset = top;
    p.BottomIndexOffset = bottom;
    // With a rectangle from 10 to 110 and w = 41, right alignment starts at 110 - 41 - 1 = 68 and
    // centring at 60 - 20 = 40. Text that is too wide starts at the left edge instead and is cut
    // on the right; only left alignment can end in an ellipsis.
    switch (alignment) {
    case taLeftJustify:
        p.StartX = rect.Left;
        p.EndEllipsis = endEllipsis && w > rect.Width();
        break;
    case taRightJustify:
        p.StartX = std::max(rect.Left, rect.Right - w - 1);
        break;
    case taCenter:
        p.StartX = std::max(rect.Left, (rect.Left + rect.Right) / 2 - w / 2);
        break;
    }
    return p;
}

} // namespace

TSize MeasureFormattedText(TCanvas& canvas, std::string_view text, bool showAccelChar,
                           const TCanvasFont* font, int topIndexOffset, int bottomIndexOffset)
{
    TCanvasRenderer renderer(canvas, font);
    return LayoutText(renderer, text,
                      MeasureParams(showAccelChar, topIndexOffset, bottomIndexOffset));
}

void DrawFormattedText(TCanvas& canvas, std::string_view text, const TRect& rect,
                       TAlignment alignment, bool endEllipsis, bool enabled, bool showAccelChar,
                       const TCanvasFont* font, int topIndexOffset, int bottomIndexOffset)
{
    // The width is that of the widest line, and all lines start at the same x, so a text of
    // several lines is aligned as a block. The measuring renderer is gone after this statement, so
    // the canvas has its own font back before drawing.
    const int w =
        MeasureFormattedText(canvas, text, showAccelChar, font, topIndexOffset, bottomIndexOffset)
            .cx;
    const TBrushStyle brushStyle = canvas.Brush().Style();
    // Characters are put out one by one, each with the whole clip area, so a filling brush could
    // paint over those already drawn. The caller's style is set again at the end.
    canvas.Brush().SetStyle(bsClear);
    {
        TCanvasRenderer renderer(canvas, font);
        LayoutText(renderer, text,
                   DrawParams(rect, w, alignment, endEllipsis, enabled, showAccelChar,
                              topIndexOffset, bottomIndexOffset));
    }
    canvas.Brush().SetStyle(brushStyle);
}

TSize MeasureFormattedTextGdiPlus(QPainter& graphics, const TGdiPlusFont& font,
                                  std::string_view text, bool showAccelChar, int topIndexOffset,
                                  int bottomIndexOffset)
{
    // The colour has no influence on the size, so 0 serves here.
    TPainterRenderer renderer(graphics, font, 0);
    return LayoutText(renderer, text,
                      MeasureParams(showAccelChar, topIndexOffset, bottomIndexOffset));
}

void DrawFormattedTextGdiPlus(QPainter& graphics, const TGdiPlusFont& font, TColor colour,
                              std::string_view text, const TRect& rect, TAlignment alignment,
                              bool endEllipsis, bool enabled, bool showAccelChar,
                              int topIndexOffset, int bottomIndexOffset)
{
    const int w = MeasureFormattedTextGdiPlus(graphics, font, text, showAccelChar, topIndexOffset,
                                              bottomIndexOffset)
                      .cx;
    // The mask keeps only the three colour bytes.
    TPainterRenderer renderer(graphics, font, COLORREF(ColorToRGB(colour)) & 0xFFFFFF);
    LayoutText(renderer, text,
               DrawParams(rect, w, alignment, endEllipsis, enabled, showAccelChar, topIndexOffset,
                          bottomIndexOffset));
}

// Follows the same marks as the layout but keeps only what can be read: signs use their plain
// form, so "5$m3" becomes "5*3", while colour, style and pixel marks vanish. Line breaks and
// single "&" characters are copied unchanged.
std::string FormattedTextToPlain(std::string_view text, bool dropAmpersandMark)
{
    const std::u32string s = ToUtf32(text);
    std::string out;
    TLevel level = lvNormal;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t d = s.find(U'$', pos);
        if (d == std::u32string::npos) {
            out += ToUtf8(std::u32string_view(s).substr(pos));
            break;
        }
        out += ToUtf8(std::u32string_view(s).substr(pos, d - pos));
        const TMark m = ParseMark(s, d);
        switch (m.Kind) {
        case mkChars:
            if (!m.Plain.empty())
                out += m.Plain;
            else
                AppendUtf8(out, m.Char);
            break;
        case mkRaisedDigit:
            // The level is tracked only for this minus sign, so that the plain text matches the
            // drawn one: "s$1" gives "s-1", but after "$^" the same mark gives just "1".
            if (m.Char == U'1' && level != lvRaised)
                out += '-';
            AppendUtf8(out, m.Char);
            if (level != lvRaised)
                level = lvNormal;
            break;
        case mkLoweredZero:
            out += '0';
            if (level != lvLowered)
                level = lvNormal;
            break;
        case mkLevel:
            level = m.Level;
            break;
        case mkAmpersand:
            if (!dropAmpersandMark)
                out += '&';
            break;
        default:
            break;
        }
        pos = m.End;
    }
    return out;
}

std::string HighlightFoundText(std::string_view text, std::string_view subText)
{
    // An empty search text would match at each position without moving on, and the loop below
    // would not end.
    if (subText.empty())
        return std::string(text);
    const std::u32string s = ToUtf32(text);
    const std::u32string sub = ToUtf32(subText);
    // Upper-casing goes character by character, so the positions in `upper` are also valid in `s`,
    // from which the output keeps its original case. subText is not converted, so the caller has
    // to pass it in upper case.
    std::u32string upper = s;
    for (char32_t& c : upper)
        c = AnsiUpperChar(c);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = upper.find(sub, pos);
        if (hit == std::u32string::npos)
            break;
        out += ToUtf8(std::u32string_view(s).substr(pos, hit - pos));
        // Wraps the hit in bold and colour c, which is red, then returns to colour 0 and ends the
        // bold. "Main valve" searched for "VALVE" hits at 5 and gives "Main $+b$icvalve$i0$*b".
        out += "$+b$ic";
        out += ToUtf8(std::u32string_view(s).substr(hit, sub.size()));
        out += "$i0$*b";
        // The search goes on behind the hit, so overlapping hits are not marked: "AAA" searched
        // for "AA" has one.
        pos = hit + sub.size();
    }
    out += ToUtf8(std::u32string_view(s).substr(pos));
    return out;
}

} // namespace ovl
