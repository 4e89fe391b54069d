/*
 * Does the calculator's arithmetic on a text rather than on a number: the edit's text is at once
 * the input being typed, the second operand and the place of the result. ApplyCalculatorAction
 * sends each action to one function, which changes the TCalculatorState it is given. A two-operand
 * action parks the shown number in Operand and waits; the next such action or cakResult computes
 * it with what is shown by then. TCalculatorPanel only reports clicks and holds no state, while
 * CalculatorKeyAction turns keys into the same actions and names the button to flash.
 */
#include "controls/dialogs/Calculator.h"

#include "geometry/NumberTexts.h"
#include "platform/rtl/FormatSettings.h"

#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <qdrawutil.h>

#include <cmath>

namespace ovl {

namespace {

// Results are written in at most this many characters.
constexpr int CResultChars = 10;

// Drops the failed flag, so callers cannot tell unreadable text from a number; they work on with
// the default 0.
double ShownValue(const TCalculatorState& s, const TFormatSettings& fs)
{
    bool failed = false;
    return TextToFloatDef(s.Text, failed, 0, fs);
}

// Writes x unless it is no number; false (text kept) then.
bool ShowResult(TCalculatorState& s, double x, const TFormatSettings& fs)
{
    // Catches infinities as well as NaN, so an overflow, pow(0, -1) or pow(-8, 0.5) all end here
    // with the old text in place.
    if (!std::isfinite(x))
        return false;
    // Later steps read this shortened text back, not x, so digits cut here are gone from the rest
    // of the calculation.
    s.Text = FloatToStrNoZeros(CResultChars, x, fs);
    return true;
}

// Called first by the digit, sign and decimal functions, so that typing after a result or an
// operator replaces the shown number instead of extending it: with 12 finished, a decimal gives
// "0." and not "12.".
void StartNumberIfDue(TCalculatorState& s)
{
    if (s.NewNumber) {
        s.Text = "0";
        s.NewNumber = false;
    }
}

} // namespace

void CalculatorDigit(TCalculatorState& s, char d)
{
    StartNumberIfDue(s);
    if (s.Text == "0")
        s.Text = std::string(1, d);
    else
        s.Text += d;
}

void CalculatorBackspace(TCalculatorState& s)
{
    if (s.Text.size() > 1)
        s.Text.pop_back();
    else
        s.Text = "0";
}

void CalculatorClear(TCalculatorState& s)
{
    s.Operand = 0;
    s.Operation = coNone;
    // NewNumber can stay as it is, since a lone "0" is replaced by the next digit either way.
    s.Text = "0";
}

void CalculatorChangeSign(TCalculatorState& s)
{
    StartNumberIfDue(s);
    if (s.Text.empty() || s.Text.front() != '-')
        s.Text.insert(s.Text.begin(), '-');
    else
        s.Text.erase(s.Text.begin());
}

void CalculatorDecimal(TCalculatorState& s, char separator)
{
    StartNumberIfDue(s);
    if (s.Text.find(separator) == std::string::npos)
        s.Text += separator;
}

// Touches only the text, so a pending operation survives: 9, +, sqrt shows 3, and the result is
// then 9 + 3 = 12.
bool CalculatorSqrt(TCalculatorState& s, const TFormatSettings& fs)
{
    const double c = ShownValue(s, fs);
    // The root of a negative number is no number: keep the text and say so.
    if (c < 0)
        return false;
    return ShowResult(s, std::sqrt(c), fs);
}

bool CalculatorReciprocal(TCalculatorState& s, const TFormatSettings& fs)
{
    const double c = ShownValue(s, fs);
    if (c == 0)
        return false;
    return ShowResult(s, 1 / c, fs);
}

// Takes Operand as the left side and the shown number as the right. Pressed straight after an
// operator, the shown number serves as both: 5, +, = gives 10.
bool CalculatorResult(TCalculatorState& s, const TFormatSettings& fs)
{
    // Nothing pending counts as success and leaves NewNumber alone, so typing goes on in the same
    // number.
    if (s.Operation == coNone)
        return true;
    const double c = ShownValue(s, fs);
    const double a = s.Operand;
    double r = 0;
    bool ok = true;
    switch (s.Operation) {
    case coAdd:
        r = a + c;
        break;
    case coSubtract:
        r = a - c;
        break;
    case coMultiply:
        r = c * a;
        break;
    case coDivide:
        ok = c != 0;
        if (ok)
            r = a / c;
        break;
    case coPower:
        r = std::pow(a, c);
        break;
    default:
        ok = false;
        break;
    }
    ok = ok && ShowResult(s, r, fs);
    // Reached on failure too: the operation must not be tried again with the next number, and the
    // kept text is replaced by the next digit.
    s.Operation = coNone;
    s.NewNumber = true;
    return ok;
}

// Finishing the pending operation first makes a chain run from left to right, without precedence:
// 2 + 3 * 4 shows 5 at the * and ends as 20.
bool CalculatorOperation(TCalculatorState& s, TCalculatorOperation op, const TFormatSettings& fs)
{
    const bool ok = CalculatorResult(s, fs);
    // Must follow CalculatorResult, as it reads the text that one has just written. After a
    // failure it takes the kept text: 6 / 0 + goes on with 0 as the operand.
    s.Operand = ShownValue(s, fs);
    s.Operation = op;
    s.NewNumber = true;
    return ok;
}

bool ApplyCalculatorAction(TCalculatorState& s, TCalculatorAction action, char digit,
                           const TFormatSettings& fs)
{
    bool ok = true;
    switch (action) {
    case cakDigit:
        CalculatorDigit(s, digit);
        break;
    case cakBackspace:
        CalculatorBackspace(s);
        break;
    case cakClear:
        CalculatorClear(s);
        break;
    case cakChangeSign:
        CalculatorChangeSign(s);
        break;
    case cakDecimal:
        CalculatorDecimal(s, fs.DecimalSeparator);
        break;
    case cakSqrt:
        ok = CalculatorSqrt(s, fs);
        break;
    case cakReciprocal:
        ok = CalculatorReciprocal(s, fs);
        break;
    case cakAdd:
        ok = CalculatorOperation(s, coAdd, fs);
        break;
    case cakSubtract:
        ok = CalculatorOperation(s, coSubtract, fs);
        break;
    case cakMultiply:
        ok = CalculatorOperation(s, coMultiply, fs);
        break;
    case cakDivide:
        ok = CalculatorOperation(s, coDivide, fs);
        break;
    case cakPower:
        ok = CalculatorOperation(s, coPower, fs);
        break;
    case cakResult:
        ok = CalculatorResult(s, fs);
        break;
    case cakMore:
        break;
    }
    return ok;
}

// Each flash text must equal a caption in CButtons, since Flash finds the button by its text;
// changing one means changing both.
bool CalculatorKeyAction(char32_t key, TCalculatorAction& action, char& digit, std::string& flash)
{
    // Cleared up front, so keys without a flash, such as _ or P, return ""; action is left
    // untouched when the key is refused.
    digit = 0;
    flash.clear();
    if (key >= U'0' && key <= U'9') {
        action = cakDigit;
        digit = static_cast<char>(key);
        flash = std::string(1, digit);
        return true;
    }
    switch (key) {
    case U'N':
    case U'n':
        action = cakChangeSign;
        flash = "±";
        return true;
    case U',':
    case U'.':
        action = cakDecimal;
        flash = ".";
        return true;
    case U'*':
        action = cakMultiply;
        flash = "*";
        return true;
    case U'+':
        action = cakAdd;
        flash = "+";
        return true;
    // "=" adds, as on the keyboard's "+" key; only Enter gives the result.
    case U'=':
        action = cakAdd;
        flash = "=";
        return true;
    case U'-':
        action = cakSubtract;
        flash = "-";
        return true;
    case U'_':
        action = cakSubtract;
        return true;
    case U'/':
        action = cakDivide;
        flash = "/";
        return true;
    case U'?':
        action = cakDivide;
        return true;
    case U'^':
        action = cakPower;
        flash = "^";
        return true;
    case U'P':
    case U'p':
        action = cakPower;
        return true;
    case U'@':
    case U'Q':
    case U'q':
    case U'S':
    case U's':
        action = cakSqrt;
        flash = "sqrt";
        return true;
    case U'\r':
    case U'\n':
        action = cakResult;
        flash = "=";
        return true;
    case U'R':
    case U'r':
    case U'X':
    case U'x':
        action = cakReciprocal;
        flash = "1/x";
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------

namespace {

constexpr QRgb CMaroon = 0x800000;
constexpr QRgb CNavy = 0x000080;

// One button of the panel, in panel pixels before CButtonMargin is taken off. For cakDigit the
// first character of Caption is also the digit sent to the handler.
struct TButtonDesign {
    const char* Caption;
    int Left, Top, Width, Height;
    QRgb Color;
    bool Bold;
    int FontPixels; // 0: the panel's font
    TCalculatorAction Action;
};

constexpr TButtonDesign CButtons[] = {
    {SCalculatorBackspace, 5, 5, 46, 25, CMaroon, false, 0, cakBackspace},
    {SCalculatorClear, 51, 5, 61, 25, CMaroon, false, 0, cakClear},
    {SCalculatorMore, 112, 5, 46, 25, CMaroon, false, 0, cakMore},
    {"7", 5, 33, 30, 25, CNavy, true, 0, cakDigit},
    {"8", 35, 33, 30, 25, CNavy, true, 0, cakDigit},
    {"9", 65, 33, 30, 25, CNavy, true, 0, cakDigit},
    {"4", 5, 58, 30, 25, CNavy, true, 0, cakDigit},
    {"5", 35, 58, 30, 25, CNavy, true, 0, cakDigit},
    {"6", 65, 58, 30, 25, CNavy, true, 0, cakDigit},
    {"1", 5, 83, 30, 25, CNavy, true, 0, cakDigit},
    {"2", 35, 83, 30, 25, CNavy, true, 0, cakDigit},
    {"3", 65, 83, 30, 25, CNavy, true, 0, cakDigit},
    {"0", 5, 108, 30, 25, CNavy, true, 0, cakDigit},
    {".", 35, 108, 30, 25, CNavy, true, 0, cakDecimal},
    {"±", 65, 108, 30, 25, CNavy, false, 0, cakChangeSign},
    {"/", 98, 33, 30, 25, CMaroon, false, 0, cakDivide},
    {"*", 98, 58, 30, 25, CMaroon, false, 17, cakMultiply},
    {"-", 98, 83, 30, 25, CMaroon, false, 16, cakSubtract},
    {"+", 98, 108, 30, 25, CMaroon, false, 0, cakAdd},
    {"sqrt", 128, 33, 30, 25, CNavy, false, 0, cakSqrt},
    {"^", 128, 58, 30, 25, CNavy, false, 0, cakPower},
    {"1/x", 128, 83, 30, 25, CNavy, false, 0, cakReciprocal},
    {"=", 128, 108, 30, 25, CMaroon, false, 16, cakResult},
};

// Our panels are drawn without visual themes: buttons sit one pixel in.
constexpr int CButtonMargin = 1;

} // namespace

TCalculatorPanel::TCalculatorPanel(THandler handler, bool showMore, QWidget* parent)
    : QWidget(parent), FHandler(std::move(handler))
{
    setFixedSize(163, 138);
    setFocusPolicy(Qt::NoFocus);
    for (const TButtonDesign& d : CButtons) {
        if (d.Action == cakMore && !showMore)
            continue;
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(d.Caption));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        // "7" at 5, 33 sized 30 x 25 becomes 6, 34 sized 28 x 23, so neighbours stand two pixels
        // apart.
        b->setGeometry(d.Left + CButtonMargin, d.Top + CButtonMargin, d.Width - 2 * CButtonMargin,
                       d.Height - 2 * CButtonMargin);
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, QColor(d.Color));
        b->setPalette(pal);
        QFont f = b->font();
        f.setBold(d.Bold);
        if (d.FontPixels > 0)
            f.setPixelSize(d.FontPixels);
        b->setFont(f);
        const TCalculatorAction action = d.Action;
        const char digit = action == cakDigit ? d.Caption[0] : 0;
        connect(b, &QToolButton::clicked, this, [this, action, digit] {
            if (FHandler)
                FHandler(action, digit);
        });
    }
}

QToolButton* TCalculatorPanel::ButtonByCaption(const std::string& caption) const
{
    const QString text = QString::fromStdString(caption);
    for (QToolButton* b : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->text() == text)
            return b;
    return nullptr;
}

void TCalculatorPanel::Flash(const std::string& caption)
{
    QToolButton* b = ButtonByCaption(caption);
    if (b == nullptr)
        return;
    b->setDown(true);
    // With b as the context object the timer call is dropped if the button is destroyed within the
    // 50 ms.
    QTimer::singleShot(50, b, [b] { b->setDown(false); });
}

void TCalculatorPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    qDrawShadePanel(&p, rect(), palette(), false, 1, &palette().brush(QPalette::Button));
}

} // namespace ovl
