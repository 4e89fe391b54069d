/*
 * Gives number edits their steps, special text and popup calculator, and builds the whole-number
 * edit on them. Calculator buttons and keys meet in RunCalculator, which carries the operand and
 * pending operation from one action to the next. The integer edit parses its text whenever Value
 * is called, and its setters and steps write through ValueText, which clips, rounds and
 * zero-fills. Text set during an update stays silent; otherwise the change is notified, and
 * SetValueNotify also commits it.
 */
#include "controls/edits/NumericEdit.h"

#include "controls/dialogs/CalculatorHook.h"
#include "controls/edits/EditKeys.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PostedCall.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>
#include <limits>

namespace ovl {

TNumericEdit::TNumericEdit(QWidget* parent) : TCustomUpDownEdit(parent)
{
    SetText("0");
    SetButtonShow(false);
    SetButtonHint(SNumericEditCalculator);
}

// Turning the check on can rewrite the shown number at once; turning it off does not bring back a
// number clipped earlier.
void TNumericEdit::SetRangeCheck(bool value)
{
    FRangeCheck = value;
    CheckValue();
}

void TNumericEdit::SetLeadingDigits(int value)
{
    if (value < 0)
        value = 0;
    if (value == FLeadingDigits)
        return;
    FLeadingDigits = value;
    CheckValue();
    update();
}

bool TNumericEdit::SpecialValue() const
{
    // An empty FSpecialText means there is no special text; without this test an empty edit would
    // count as special.
    return !FSpecialText.empty() && Text() == FSpecialText;
}

void TNumericEdit::SetSpecialValue(bool value)
{
    if (value && !FSpecialText.empty())
        SetTextNotify(FSpecialText);
}

void TNumericEdit::DropDown()
{
    // Cleared at each opening, so that an operation left pending in an earlier popup is not
    // applied to the number shown now.
    FCalculatorOperation = 0;
    TCustomUpDownEdit::DropDown();
}

QWidget* TNumericEdit::CreatePopupControl()
{
    // The callback holds this edit, so the panel must not call it once the edit is gone.
    return new TCalculatorPanel(
        [this](TCalculatorAction action, char digit) { RunCalculator(action, digit); },
        HasMoreCalculator());
}

void TNumericEdit::UpDown(TUpDownDirection direction)
{
    if (!CanEdit())
        return;
    try {
        StepValue(direction);
    } catch (...) {
        // Swallowed: a failed step leaves the value as it was.
    }
}

TStepRule TNumericEdit::StepRule(double step, double largeStep, double smallStep,
                                 double precision) const
{
    // Integer keeps its default of false here; the integer edit turns it on in its own StepValue.
    return {.Style = FStepStyle,
            .Step = step,
            .LargeStep = largeStep,
            .SmallStep = smallStep,
            .Precision = precision,
            .RoundUpDown = FRoundUpDown};
}

void TNumericEdit::RunCalculator(TCalculatorAction action, char digit)
{
    if (action == cakMore) {
        // Posted, so that the clicked button is not destroyed under its click.
        PostCall(this, [this] { MoreCalculator(); });
        return;
    }
    TCalculatorState s{Text(), FCalculatorOperand, FCalculatorOperation, FCalculatorNewNumber};
    const TFormatSettings& fs = FormatSettings();
    const bool ok = ApplyCalculatorAction(s, action, digit, fs);
    // The state is written back even when the action failed, so the next key continues from what
    // the calculator left.
    FCalculatorOperand = s.Operand;
    FCalculatorOperation = s.Operation;
    FCalculatorNewNumber = s.NewNumber;
    // An action that leaves the text as it was raises no change.
    if (s.Text != Text())
        SetTextNotify(s.Text);
    // Moves the cursor behind the last character without selecting anything.
    end(false);
    // A result that cannot be computed leaves the number shown and is heard.
    if (!ok)
        QApplication::beep();
}

bool TNumericEdit::KeyDown(QKeyEvent* e, TShortCut key)
{
    // With the calculator open, Enter means "=" and does not reach the base class. Only the low
    // byte is compared, so the higher bits of the shortcut do not matter. Another kind of popup
    // fails the cast and gets the usual handling.
    if (TemporaryPopupOpen() && (key & 0xFF) == VK_RETURN) {
        if (auto* panel = dynamic_cast<TCalculatorPanel*>(PopupControl())) {
            RunCalculator(cakResult, 0);
            panel->Flash("=");
            return true;
        }
    }
    return TCustomUpDownEdit::KeyDown(e, key);
}

bool TNumericEdit::KeyPress(QKeyEvent* e, char32_t key)
{
    auto* panel = TemporaryPopupOpen() ? dynamic_cast<TCalculatorPanel*>(PopupControl()) : nullptr;
    TCalculatorAction action = cakDigit;
    char digit = 0;
    std::string flash;
    // Return is left out because KeyDown already answers it with cakResult. A key the calculator
    // knows is used up here, so it is not typed into the text as well.
    if (panel && key != U'\r' && CalculatorKeyAction(key, action, digit, flash)) {
        RunCalculator(action, digit);
        panel->Flash(flash);
        return true;
    }
    return TCustomUpDownEdit::KeyPress(e, key);
}

// ---------------------------------------------------------------------------

TCustomIntegerEdit::~TCustomIntegerEdit()
{
    FlushPendingModify();
}

int TCustomIntegerEdit::Clip(int v) const
{
    return KeepIntegerInRange(v, FMinValue, FMaxValue, RangeCheck());
}

// Unreadable text, an empty one included, counts as FMinValue. A number therefore comes back even
// in None, so callers to whom that matters ask GetNone first.
int TCustomIntegerEdit::Value() const
{
    int v = FMinValue;
    if (!ReadIntegerText(Text(), v))
        v = FMinValue;
    return Clip(v);
}

std::string TCustomIntegerEdit::ValueText(int v) const
{
    // With a range of 0 to 100, precision 5 and 3 leading digits, 47 is rounded to 45 and written
    // "045", while 130 is clipped to 100 first.
    return IntegerEditText(RoundIntegerToPrecision(Clip(v), FPrecision), LeadingDigits());
}

void TCustomIntegerEdit::SetValueNotify(int v)
{
    const std::string text = ValueText(v);
    if (Updating())
        SetTextSilently(text);
    else
        SetTextNotify(text);
    // During an update the commit is left to the caller; SetValue marks the text as committed
    // itself.
    if (!Updating())
        CommitModify(mrManual);
}

void TCustomIntegerEdit::SetValue(int v)
{
    WithUpdating([&] { SetValueNotify(v); });
    MarkModifyCommitted();
}

// Re-clips the shown value after a change of the range or the precision.
void TCustomIntegerEdit::Reapply()
{
    if (!GetNone())
        SetValueNotify(Value());
}

void TCustomIntegerEdit::SetMinValue(int value)
{
    if (value == FMinValue)
        return;
    FMinValue = value;
    Reapply();
}

void TCustomIntegerEdit::SetMaxValue(int value)
{
    if (value == FMaxValue)
        return;
    FMaxValue = value;
    Reapply();
}

void TCustomIntegerEdit::SetPrecision(int value)
{
    if (value < 0)
        value = 0;
    if (value == FPrecision)
        return;
    FPrecision = value;
    Reapply();
}

void TCustomIntegerEdit::SetStep(int value)
{
    FStep = value > 0 ? value : 1;
    // An explicit step that now equals the new default becomes the default.
    if (FLargeStep != 0)
        SetLargeStep(FLargeStep);
    if (FSmallStep != 0)
        SetSmallStep(FSmallStep);
}

void TCustomIntegerEdit::SetLargeStep(int value)
{
    if (value <= 0)
        value = 1;
    // A stored 0 means ten times FStep, so an explicit step has to be at least 1. With FStep 2,
    // setting 20 stores 0 and follows later changes of the step.
    FLargeStep = value == FStep * 10 ? 0 : value;
}

int TCustomIntegerEdit::SmallStep() const
{
    // A tenth of the step, rounded to the nearest whole number and at least 1: steps 1 and 14 give
    // 1, 15 gives 2 and 25 gives 3.
    return FSmallStep != 0 ? FSmallStep : std::max(1, (FStep + 5) / 10);
}

void TCustomIntegerEdit::SetSmallStep(int value)
{
    if (value <= 0)
        value = 1;
    // This has to match the default in SmallStep, or a value equal to the default would stay fixed
    // when FStep changes.
    FSmallStep = value == std::max(1, (FStep + 5) / 10) ? 0 : value;
}

void TCustomIntegerEdit::CheckValue()
{
    if (GetNone())
        return;
    const std::string text = Text();
    int raw = FMinValue;
    if (!ReadIntegerText(text, raw))
        raw = FMinValue;
    const int v = Value();
    // raw is the number before clipping, so a difference from v means the text is out of range.
    // Text such as "12.7" reads as 12 and is rewritten as "12" unless PreserveText is on.
    if (raw == v && ((PreserveText() && !text.empty()) || text == ValueText(v)))
        return;
    SetValueNotify(v);
}

bool TCustomIntegerEdit::IsValidChar(char32_t key)
{
    // The open calculator needs these keys, so they pass before the rules for a typed minus apply.
    if (TemporaryPopupOpen() && (key == ',' || key == '-' || key == '.'))
        return true;
    if (key == '-') {
        if (RangeCheck() && FMinValue >= 0)
            return false;
        // The selection is taken out first because typing replaces it: with "-5" fully selected, a
        // new minus is allowed.
        QString rest = text();
        if (hasSelectedText())
            rest.remove(selectionStart(), selectedText().size());
        return !rest.contains('-');
    }
    return key >= '0' && key <= '9';
}

void TCustomIntegerEdit::StepValue(TUpDownDirection direction)
{
    TStepRule rule = StepRule(FStep, LargeStep(), SmallStep(), FPrecision);
    rule.Integer = true;
    double next = SteppedValue(Value(), direction, rule);
    // Infinity and NaN must not reach the conversion to int. The clamp that follows serves the
    // same end, since converting a double outside int is undefined; one step up from 2147483647
    // stays there.
    if (!std::isfinite(next))
        return;
    next = std::clamp(next, double(std::numeric_limits<int>::min()),
                      double(std::numeric_limits<int>::max()));
    SetTextNotify(ValueText(int(next)));
}

void TCustomIntegerEdit::JumpToValue(int kind)
{
    // The kinds are 0 for the maximum, 1 for the minimum and 2 for zero; others do nothing. Zero
    // is clipped too, so a range of 5 to 10 gives 5.
    if (kind == 0)
        SetValueNotify(FMaxValue);
    else if (kind == 1)
        SetValueNotify(FMinValue);
    else if (kind == 2)
        SetValueNotify(0);
}

bool TCustomIntegerEdit::ComboItemToRow(const std::string& item, std::string& row) const
{
    int v = 0;
    if (!TryStrToInt(item, v))
        return false;
    // Written anew from the number, so the row has the plain decimal form whatever the item looked
    // like.
    row = IntToStr(v);
    return true;
}

void TCustomIntegerEdit::MoreCalculator()
{
    // RunCalculator posted this call, so the click on the panel is over and the popup can close.
    CloseUp(false);
    const auto& calculator = CalculatorHook().IntegerCalculator;
    if (!calculator || !CanEdit())
        return;
    // Cancelling raises EAbort, which ends the action silently.
    RunGuarded([&] {
        const int own = Value();
        const int accepted = calculator(own, std::string());
        // Accepting the number the calculator opened on still counts in None, because storing it
        // is what ends None.
        if (accepted != own || GetNone())
            SetValueNotify(accepted);
    });
}

bool TCustomIntegerEdit::HasMoreCalculator() const
{
    return static_cast<bool>(CalculatorHook().IntegerCalculator);
}

} // namespace ovl
