/*
 * Keeps the exact double a program sets beside a text that may show only a rounded or shortened
 * form of it. InternalSetValue clips the number, stores it in FOrgValue and shows a rounded copy;
 * TextToFloat returns the stored number while FOrgValid is set and parses the text otherwise. Any
 * change of the text clears FOrgValid, except while FKeepOrgValue is raised. Setters that affect
 * the shown number store their field first and then put the current value through the same path,
 * so the new setting already applies.
 */
#include "controls/edits/FloatEdit.h"

#include "controls/dialogs/CalculatorHook.h"
#include "geometry/NumberTexts.h"
#include "platform/ui/DialogService.h"

#include <cmath>
#include <limits>

namespace ovl {

namespace {

// The tolerance is relative: near 1000 a gap of 1e-9 still counts as equal. Two zeros are equal,
// but zero never equals another number.
bool SameFloat(double a, double b)
{
    const double scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= scale * 1e-12;
}

} // namespace

TCustomFloatEdit::~TCustomFloatEdit()
{
    // Flushed here because virtual calls made from a base destructor no longer reach this class's
    // overrides.
    FlushPendingModify();
}

double TCustomFloatEdit::Clip(double x) const
{
    return KeepFloatInRange(x, FMinValue, FMaxValue, RangeCheck());
}

std::string TCustomFloatEdit::FloatToText(double x) const
{
    TFloatTextFormat format;
    format.Currency = FCurrency;
    format.Digits = FDigits;
    format.LeadingDigits = LeadingDigits();
    format.MaxSigns = FMaxSigns;
    return FloatEditText(x, format, FormatSettings());
}

double TCustomFloatEdit::TextToFloat() const
{
    if (FOrgValid)
        return FOrgValue;
    bool failed = false;
    return TextToFloatDef(Text(), failed, FMinValue, FormatSettings());
}

double TCustomFloatEdit::Value() const
{
    return Clip(TextToFloat());
}

double TCustomFloatEdit::ExtendedValue() const
{
    return GetNone() ? std::numeric_limits<double>::quiet_NaN() : Value();
}

void TCustomFloatEdit::InternalSetValue(double x)
{
    // NaN has to leave first: it fails both comparisons in Clip and would come through unclipped.
    if (std::isnan(x)) {
        SetNone(true);
        return;
    }
    const double a = Clip(x);
    // Rounding touches only what is shown. With FPrecision 0.5, 1.3 gives 2.6, then 3, and is
    // shown as 1.5, while FOrgValue below still gets 1.3.
    const double shownValue = FPrecision > 0 ? std::nearbyint(a / FPrecision) * FPrecision : a;
    const std::string shown = FloatToText(shownValue);
    const std::string text = Text();
    // The same value again keeps the exact one, unless the text does not show it.
    if (a == Value() && text != "0" && !text.empty() && FOrgValid && text == shown)
        return;
    // Stored before the text is compared, so that a text which already looks right still gains the
    // exact number behind it.
    FOrgValue = a;
    FOrgValid = true;
    if (shown == text)
        return;
    if (Updating()) {
        // Without the flag, a change signal from this very assignment would clear FOrgValid and
        // lose the digits the text does not show.
        FKeepOrgValue = true;
        SetTextSilently(shown);
        FKeepOrgValue = false;
        MarkModifyCommitted();
    } else {
        SetTextNotify(shown); // a change shown to the user: read back from the text
    }
}

void TCustomFloatEdit::SetValueNotify(double x)
{
    InternalSetValue(x);
    if (!Updating())
        CommitModify(mrManual);
}

void TCustomFloatEdit::SetValue(double x)
{
    WithUpdating([&] { SetValueNotify(x); });
    // Repeated here because InternalSetValue can return early, before its own mark, when the text
    // stays the same.
    MarkModifyCommitted();
}

TCustomFloatEdit::TCustomFloatEdit(QWidget* parent) : TNumericEdit(parent)
{
    // Any other change of the text, a program's too, ends the exact value.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!FKeepOrgValue)
            FOrgValid = false;
    });
}

void TCustomFloatEdit::Change()
{
    if (!FKeepOrgValue)
        FOrgValid = false;
    TNumericEdit::Change();
}

// Value already clips to the new range, so a cut is final: 80 under a new maximum of 50 becomes
// 50, and raising the maximum again does not restore 80.
void TCustomFloatEdit::Reapply()
{
    if (!GetNone())
        SetValueNotify(Value());
}

void TCustomFloatEdit::SetMinValue(double value)
{
    if (value == FMinValue)
        return;
    FMinValue = value;
    Reapply();
}

void TCustomFloatEdit::SetMaxValue(double value)
{
    if (value == FMaxValue)
        return;
    FMaxValue = value;
    Reapply();
}

void TCustomFloatEdit::SetMaxSigns(int value)
{
    if (value <= 0)
        value = 1;
    if (value == FMaxSigns)
        return;
    FMaxSigns = value;
    Reapply();
}

void TCustomFloatEdit::SetDigits(int value)
{
    value = std::clamp(value, -1, 18);
    if (value == FDigits)
        return;
    FDigits = value;
    // SetValue keeps the exact number through a change of format: 1.23456 set by a program and
    // shown as 1.23 becomes 1.2346 with 4 digits, not 1.2300.
    if (!GetNone())
        SetValue(Value());
}

void TCustomFloatEdit::SetCurrency(bool value)
{
    if (value == FCurrency)
        return;
    FCurrency = value;
    if (!GetNone())
        SetValue(Value());
}

void TCustomFloatEdit::SetStep(double value)
{
    FStep = value > 0 ? value : 1;
    // An explicit step that now equals the new default becomes the default.
    if (FLargeStep != 0)
        SetLargeStep(FLargeStep);
    if (FSmallStep != 0)
        SetSmallStep(FSmallStep);
}

void TCustomFloatEdit::SetLargeStep(double value)
{
    if (!(value > 0))
        value = 0;
    // A stored 0 means "follow FStep". With a step of 2, setting 20 stores 0, and a later step of
    // 3 makes LargeStep 30.
    FLargeStep = SameFloat(value, FStep * 10) ? 0 : value;
}

void TCustomFloatEdit::SetSmallStep(double value)
{
    if (!(value >= 0))
        value = 0;
    FSmallStep = SameFloat(value, FStep / 10) ? 0 : value;
}

void TCustomFloatEdit::CheckValue()
{
    if (GetNone())
        return;
    const double v = Value();
    const std::string text = Text();
    // The text stays only if it reads as a number already in range and is either preserved as
    // typed or in the standard form. So 150 in a range of 0 to 100 is rewritten even when
    // PreserveText is on.
    if (TextToFloat() == v && ((PreserveText() && !text.empty()) || text == FloatToText(v)))
        return;
    SetValueNotify(v);
}

std::string TCustomFloatEdit::GetDisplayValue() const
{
    if (PreserveText())
        return Text();
    if (GetNone())
        return std::string();
    return FloatToText(Value());
}

bool TCustomFloatEdit::IsValidChar(char32_t key)
{
    if (key >= '0' && key <= '9')
        return true;
    switch (key) {
    case '+':
    case ',':
    case '.':
    case 'E':
    case 'e':
        return true;
    case '-':
        return FAllowMinus;
    default:
        return false;
    }
}

void TCustomFloatEdit::StepValue(TUpDownDirection direction)
{
    // From None the first step shows 0, clipped to the range, in either direction. Steps do not
    // commit with mrManual as SetValueNotify does.
    if (GetNone())
        InternalSetValue(0);
    else
        InternalSetValue(SteppedValue(Value(), direction,
                                      StepRule(FStep, LargeStep(), SmallStep(), FPrecision)));
}

void TCustomFloatEdit::JumpToValue(int kind)
{
    if (kind == 0)
        SetValueNotify(FMaxValue);
    else if (kind == 1)
        SetValueNotify(FMinValue);
    else if (kind == 2)
        SetValueNotify(0);
}

bool TCustomFloatEdit::ComboItemToRow(const std::string& item, std::string& row) const
{
    bool failed = false;
    TextToFloatDef(item, failed, 0, FormatSettings());
    if (failed)
        return false;
    // The parse above is only a test: the row keeps the item's own digits, and just its separators
    // change to the locale's one.
    row = item;
    for (char& c : row)
        if (c == '.' || c == ',')
            c = FormatSettings().DecimalSeparator;
    return true;
}

void TCustomFloatEdit::MoreCalculator()
{
    CloseUp(false);
    const auto& calculator = CalculatorHook().FloatCalculator;
    if (!calculator || !CanEdit())
        return;
    // Cancelling raises EAbort, which ends the action silently.
    RunGuarded([&] {
        const double own = CalculatorValue();
        const double accepted = calculator(own, std::string());
        // In None the calculator still opens on a number, so accepting that same number has to be
        // stored to end None.
        if (accepted != own || GetNone())
            SetCalculatorValue(accepted);
    });
}

bool TCustomFloatEdit::HasMoreCalculator() const
{
    return static_cast<bool>(CalculatorHook().FloatCalculator);
}

} // namespace ovl
