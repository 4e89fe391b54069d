/*
 * Joins three edits into one angle: the control's own text holds the signed degrees, while two
 * small fields in its postfix hold minutes and seconds. Angle adds the three up, and ShowAngle
 * goes the other way, normalising to the range and splitting into parts; nearly every setter, step
 * and pick ends there. Setters with Notify also commit the change, while the plain ones run inside
 * an update that holds this back. The small fields pass steps, jumps and drop-down requests to the
 * owner, so a step in one can carry into the next. Each null test on the fields covers calls that
 * come before the constructor has made them.
 */
#include "controls/edits/AngleEdit.h"

#include "controls/edits/AngleDial.h"
#include "geometry/primitives/NumericUtils.h"
#include "records/Tolerance.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

#include <cmath>
#include <numbers>

namespace ovl {

namespace {

// Other modifiers are ignored, so keys of the numeric pad, which Qt marks with one of its own,
// still count as plain.
bool Plain(const QKeyEvent* e)
{
    return (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

// A selection does not count as the end, so Right first drops the selection and only the next
// press leaves the field.
bool CaretAtEnd(const QLineEdit* edit)
{
    return !edit->hasSelectedText() && edit->cursorPosition() == edit->text().size();
}

bool CaretAtStart(const QLineEdit* edit)
{
    return !edit->hasSelectedText() && edit->cursorPosition() == 0;
}

} // namespace

// --- Minute and second fields

TMinSecEdit::TMinSecEdit(TAngleEdit* angleEdit, QWidget* parent)
    : TFloatEdit(parent), FAngleEdit(angleEdit)
{
    setFrame(false);
    SetArrowsShow(false);
    SetButtonShow(false);
    SetAutoSize(false);
    SetAlignment(taRightJustify);
    SetAllowMinus(false);
    SetMinValue(0);
    // 60 is accepted here; the owner's CheckValue turns 10 degrees 60 minutes into 11 degrees 0
    // minutes.
    SetMaxValue(60);
    SetRangeCheck(true);
    SetRoundUpDown(true);
}

void TMinSecEdit::DropDown()
{
    FAngleEdit->DropDown();
}

void TMinSecEdit::ButtonClick()
{
    FAngleEdit->ButtonClick();
}

// Stepping is left to the owner, which sees from the focus which field is meant and works on the
// whole angle, so 10 degrees 59 minutes goes up to 11 degrees 0 minutes.
void TMinSecEdit::UpDown(TUpDownDirection direction)
{
    FAngleEdit->UpDown(direction);
}

void TMinSecEdit::JumpToValue(int kind)
{
    FAngleEdit->JumpToValue(kind);
}

bool TMinSecEdit::event(QEvent* e)
{
    // The fields take Tab themselves instead of the form's focus chain.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const bool ctrlAlt = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // Tab has to be caught in event(), because QWidget moves the focus there before any key
        // handler sees the key. Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift, so
        // both are tested.
        if (!ctrlAlt && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool backward =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            MoveOn(backward);
            return true;
        }
    }
    return TFloatEdit::event(e);
}

bool TMinSecEdit::KeyDown(QKeyEvent* e, TShortCut key)
{
    // Escape closes an open popup first; with none open it goes on to the base class.
    if (e->key() == Qt::Key_Escape && FAngleEdit->IsDroppedDown()) {
        FAngleEdit->CloseUp(false);
        return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter either moves on like Tab or is handled by the owner, so it acts on the whole angle
        // and not on this field alone.
        if (FAngleEdit->FEnterAsTab && Plain(e))
            return MoveOn(false);
        return FAngleEdit->KeyDown(e, key);
    }
    return TFloatEdit::KeyDown(e, key);
}

// Goes back to the degrees, or forward to the seconds if the precision shows them, else out of the
// edit. The key always counts as handled.
bool TMinutesEdit::MoveOn(bool backward)
{
    if (backward)
        FAngleEdit->FocusDegrees();
    else if (FAngleEdit->Precision() == apDegreesMinutesSeconds)
        FAngleEdit->FocusField(FAngleEdit->FSeconds, false);
    else
        FAngleEdit->FocusNextControl();
    return true;
}

bool TMinutesEdit::KeyDown(QKeyEvent* e, TShortCut key)
{
    if (Plain(e)) {
        const bool toSeconds = FAngleEdit->Precision() == apDegreesMinutesSeconds;
        // Space leaves from any caret position, Right only from the end of the text.
        if (toSeconds &&
            (e->key() == Qt::Key_Space || (e->key() == Qt::Key_Right && CaretAtEnd(this)))) {
            FAngleEdit->FocusField(FAngleEdit->FSeconds, false);
            return true;
        }
        if (e->key() == Qt::Key_Left && CaretAtStart(this)) {
            FAngleEdit->FocusDegrees();
            return true;
        }
    }
    return TMinSecEdit::KeyDown(e, key);
}

bool TSecondsEdit::MoveOn(bool backward)
{
    if (backward)
        FAngleEdit->FocusField(FAngleEdit->FMinutes, true);
    else
        FAngleEdit->FocusNextControl();
    return true;
}

bool TSecondsEdit::KeyDown(QKeyEvent* e, TShortCut key)
{
    // Left at the start continues at the end of the minutes, as if the fields were one text.
    if (Plain(e) && e->key() == Qt::Key_Left && CaretAtStart(this)) {
        FAngleEdit->FocusField(FAngleEdit->FMinutes, true);
        return true;
    }
    return TMinSecEdit::KeyDown(e, key);
}

// --- The angle edit

TAngleEdit::TAngleEdit(QWidget* parent) : TCustomFloatEdit(parent)
{
    SetPreserveText(true);
    SetAlignment(taRightJustify);
    SetButtonHint(std::string());
    SetButtonShow(false);
    SetRoundUpDown(false);
    SetRangeCheck(false);
    SetPostfixWidth(50);
    QWidget* postfix = PostfixControl();
    FMinutes = new TMinutesEdit(this, postfix);
    FSeconds = new TSecondsEdit(this, postfix);
    for (TMinSecEdit* field : {FMinutes, FSeconds}) {
        // A change in either field is reported as a change of the whole angle.
        field->SetOnChange([this](TCustomComplexEdit*) { Change(); });
        // mrExit is not passed on, since moving between the fields does not mean the user has
        // finished with the angle.
        field->SetOnModify([this](TCustomComplexEdit*, TModifyReason reason) {
            if (reason != mrExit)
                DoModify(reason);
        });
        field->setFocusPolicy(focusPolicy());
    }
    auto makeLabel = [postfix](const char* caption) {
        auto* label = new QLabel(QString::fromUtf8(caption), postfix);
        // Clicks on a sign fall through to the postfix beneath it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    };
    // The signs must exist before the fields are laid out: ArrangeControls measures them and tests
    // only the fields for null.
    FSignDegree = makeLabel(SAngleDegreeSign);
    FSignMinutes = makeLabel(SAngleMinuteSign);
    FSignSeconds = makeLabel(SAngleSecondSign);
    ApplyLeadingZeros();
    SetAngle(0);
    ArrangeControls();
}

TAngleEdit::~TAngleEdit()
{
    // Done here and not left to the base destructor, where virtual calls would no longer reach
    // this class and its fields.
    FlushPendingModify();
}

// --- Value

double TAngleEdit::Angle() const
{
    if (!FMinutes || !FSeconds)
        return 0;
    // The parts are added without sign and the sign is taken from the text, because the number 0
    // cannot carry it: "-0" with 30 minutes is -0.5.
    const double a =
        std::fabs(TCustomFloatEdit::Value()) + FMinutes->Value() / 60 + FSeconds->Value() / 3600;
    return QString::fromStdString(Text()).trimmed().startsWith('-') ? -a : a;
}

void TAngleEdit::ShowAngle(double x)
{
    if (!FMinutes || !FSeconds)
        return;
    // Tested before normalising, as an undefined value is no angle and has to empty the edit.
    if (std::isnan(x) || IsUndefinedValue(x)) {
        SetNone(true);
        return;
    }
    const TAngleParts parts = SplitAngle(NormalizeAngle(x, FRange));
    const std::string degrees = (parts.Negative ? "-" : "") + FloatToText(parts.Degrees);
    // The text of all three parts is kept for comparison, so a change in the minutes alone is
    // noticed too.
    const std::string before = GetModifyText();
    SetTextSilently(degrees);
    FMinutes->SetValue(parts.Minutes);
    FSeconds->SetValue(parts.Seconds);
    // Inside an update the new text is marked as committed, so it is not reported later as the
    // user's change.
    if (Updating())
        MarkModifyCommitted();
    else if (GetModifyText() != before)
        Change();
}

void TAngleEdit::InternalSetValue(double x)
{
    // While SetRange sets the bounds, values pushed in by the base class are dropped; they would
    // overwrite the angle with bare degrees.
    if (!FSettingBounds)
        ShowAngle(x);
}

void TAngleEdit::SetAngleNotify(double x)
{
    ShowAngle(x);
    if (!Updating())
        CommitModify(mrManual);
}

// Runs a setter inside an update and then compares only minutes and seconds. From 10 to 20 degrees
// nothing is raised here; from 10 to 10.5 the minutes change from 0 to 30 and DoModify follows. An
// edit left empty raises nothing.
void TAngleEdit::SetAsProgram(const std::function<void()>& set)
{
    const auto fields = [this] { return FMinutes->Text() + " " + FSeconds->Text(); };
    const std::string before = fields();
    WithUpdating(set);
    if (!GetNone() && fields() != before)
        DoModify(mrManual);
}

void TAngleEdit::SetAngle(double x)
{
    SetAsProgram([&] { ShowAngle(x); });
}

double TAngleEdit::Radians() const
{
    return Angle() * std::numbers::pi / 180;
}

void TAngleEdit::SetRadiansNotify(double x)
{
    // The undefined value must be caught before the conversion, since after the multiplication it
    // would no longer be recognised.
    if (std::isnan(x) || IsUndefinedValue(x))
        SetNone(true);
    else
        SetAngleNotify(x * 180 / std::numbers::pi);
}

void TAngleEdit::SetRadians(double x)
{
    SetAsProgram([&] { SetRadiansNotify(x); });
}

double TAngleEdit::ExtendedValue() const
{
    return GetNone() ? UndefinedValue : Angle();
}

double TAngleEdit::ExtendedRadians() const
{
    return GetNone() ? UndefinedValue : Radians();
}

double TAngleEdit::Degrees() const
{
    return TCustomFloatEdit::Value();
}

double TAngleEdit::Minutes() const
{
    return FMinutes->Value();
}

double TAngleEdit::Seconds() const
{
    return FSeconds->Value();
}

void TAngleEdit::SetDegrees(double value)
{
    TAngleParts parts = SplitAngle(Angle());
    // The sign of value becomes the sign of the whole angle while minutes and seconds stay: -10
    // set on 20 degrees 30 minutes gives -10.5.
    parts.Negative = value < 0;
    parts.Degrees = std::fabs(value);
    SetAngleNotify(JoinAngle(parts));
}

void TAngleEdit::SetMinutes(double value)
{
    // Splitting the current angle keeps its sign, its degrees and its seconds; only the minutes
    // are replaced.
    TAngleParts parts = SplitAngle(Angle());
    parts.Minutes = value;
    SetAngleNotify(JoinAngle(parts));
}

void TAngleEdit::SetSeconds(double value)
{
    TAngleParts parts = SplitAngle(Angle());
    parts.Seconds = value;
    SetAngleNotify(JoinAngle(parts));
}

// The text by which changes are detected. It spans all three fields, as the degrees alone would
// miss an edit of the minutes.
std::string TAngleEdit::GetModifyText() const
{
    if (!FMinutes || !FSeconds)
        return Text();
    return Text() + " " + FMinutes->Text() + " " + FSeconds->Text();
}

void TAngleEdit::CheckValue()
{
    // An empty edit is left empty, and nothing is checked while SetRange is between the old and
    // the new bounds.
    if (!FMinutes || !FSeconds || FSettingBounds || GetNone())
        return;
    // The fields are brought within their own limits first, because the sum below reads them.
    FMinutes->CheckValue();
    FSeconds->CheckValue();
    // A typed angle outside the range is held at its nearest bound.
    double a = Angle();
    if (FRange != arUnlimited) {
        const TAngleBounds b = AngleRangeBounds(FRange);
        a = std::clamp(a, b.Lower, b.Upper);
    }
    const TAngleParts parts = SplitAngle(NormalizeAngle(a, FRange));
    const std::string shown = (parts.Negative ? "-" : "") + FloatToText(parts.Degrees);
    // Rewrites the fields only if they differ from the normal form, so a check of a proper angle
    // changes no text.
    if (shown != Text() || FMinutes->Value() != parts.Minutes || FSeconds->Value() != parts.Seconds)
        ShowAngle(a);
}

// Empty only if all three texts are empty; minutes without degrees are still an angle.
bool TAngleEdit::GetNone() const
{
    return TCustomFloatEdit::GetNone() && FMinutes && FMinutes->Text().empty() && FSeconds &&
           FSeconds->Text().empty();
}

void TAngleEdit::SetNone(bool value)
{
    if (!FMinutes || !FSeconds)
        return;
    // Clearing None puts 0 into an empty edit; an edit that already has an angle is merely
    // checked.
    if (!value) {
        if (GetNone())
            SetAngleNotify(0);
        else
            CheckValue();
        return;
    }
    // If the empty state is not allowed, the request ends in 0 degrees instead.
    if (!AllowNone()) {
        SetAngleNotify(0);
        return;
    }
    const std::string before = GetModifyText();
    SetTextSilently(std::string());
    FMinutes->SetText(std::string());
    FSeconds->SetText(std::string());
    if (Updating())
        MarkModifyCommitted();
    else if (GetModifyText() != before) {
        Change();
        CommitModify(mrManual);
    }
}

// --- Properties

void TAngleEdit::SetRange(TAngleRange value)
{
    if (value == FRange)
        return;
    // Read before anything changes, then set again below so that the angle is normalised to the
    // new range and committed.
    const double angle = Angle();
    FRange = value;
    SetRangeCheck(value != arUnlimited);
    const TAngleBounds b = AngleRangeBounds(value);
    // The degree bounds alone would clip the degrees and drop the minutes.
    FSettingBounds = true;
    WithUpdating([&] {
        SetMinValue(b.Lower);
        SetMaxValue(b.Upper);
    });
    FSettingBounds = false;
    if (!GetNone())
        SetAngleNotify(angle);
}

void TAngleEdit::SetOrigin(TAngleOrigin value)
{
    // The origin only turns the dial; the angle itself stays, so an open panel just needs
    // repainting.
    FOrigin = value;
    if (IsDroppedDown() && PopupControl())
        PopupControl()->update();
}

// Only the layout changes. Minutes and seconds that are no longer shown keep their values and
// still count in Angle.
void TAngleEdit::SetPrecision(TAnglePrecision value)
{
    if (value == FPrecision)
        return;
    FPrecision = value;
    ArrangeControls();
}

void TAngleEdit::SetSecondsDigits(int value)
{
    // Only positive counts widen the seconds field; 0 and -1 reserve no room for decimals.
    FSecondsDigits = std::clamp(value, -1, 3);
    ArrangeControls();
}

void TAngleEdit::SetLeadingZeros(bool value)
{
    FLeadingZeros = value;
    ApplyLeadingZeros();
}

void TAngleEdit::ApplyLeadingZeros()
{
    for (TMinSecEdit* field : {FMinutes, FSeconds}) {
        if (!field)
            continue;
        field->SetLeadingDigits(FLeadingZeros ? 2 : 0);
        // Setting a field to its own value rewrites the text with the new number of digits, such
        // as 5 as 05. An empty field is skipped, or it would turn into a number.
        if (!field->GetNone())
            field->SetValue(field->Value());
    }
}

void TAngleEdit::SetButtonKey(TShortCut value)
{
    TCustomFloatEdit::SetButtonKey(value);
    for (TMinSecEdit* field : {FMinutes, FSeconds})
        if (field)
            field->SetButtonKey(value);
}

void TAngleEdit::SetModifyByUpDown(bool value)
{
    TCustomFloatEdit::SetModifyByUpDown(value);
    for (TMinSecEdit* field : {FMinutes, FSeconds})
        if (field)
            field->SetModifyByUpDown(value);
}

void TAngleEdit::SetAllowNone(bool value)
{
    for (TMinSecEdit* field : {FMinutes, FSeconds})
        if (field)
            field->SetAllowNone(value);
    TCustomFloatEdit::SetAllowNone(value);
}

void TAngleEdit::SetModifyByReturn(TModifyByReturn value)
{
    TCustomFloatEdit::SetModifyByReturn(value);
    FMinutes->SetModifyByReturn(value);
    FSeconds->SetModifyByReturn(value);
}

void TAngleEdit::SetModifyTimeout(int value)
{
    TCustomFloatEdit::SetModifyTimeout(value);
    FMinutes->SetModifyTimeout(value);
    FSeconds->SetModifyTimeout(value);
}

void TAngleEdit::SetReadOnly(bool value)
{
    TCustomFloatEdit::SetReadOnly(value);
    FMinutes->SetReadOnly(value);
    FSeconds->SetReadOnly(value);
    ArrangeControls();
}

void TAngleEdit::SetEnabled(bool value)
{
    TCustomFloatEdit::SetEnabled(value);
    ApplyEnabled();
}

void TAngleEdit::SetTabStop(bool value)
{
    // Only the Tab bit is switched, so the edit can still be focused by a click if it could
    // before.
    const int Policy = value ? focusPolicy() | Qt::TabFocus : focusPolicy() & ~Qt::TabFocus;
    setFocusPolicy(static_cast<Qt::FocusPolicy>(Policy));
    FMinutes->setFocusPolicy(focusPolicy());
    FSeconds->setFocusPolicy(focusPolicy());
}

void TAngleEdit::ApplyEnabled()
{
    if (!FMinutes || !FSeconds)
        return;
    // Fields the precision does not show are disabled, because they are moved aside rather than
    // hidden and could otherwise still take the focus.
    FMinutes->SetEnabled(Enabled() && FPrecision != apDegrees);
    FSeconds->SetEnabled(Enabled() && FPrecision == apDegreesMinutesSeconds);
}

// --- Layout

void TAngleEdit::ArrangeControls()
{
    // Setting the postfix width below may ask for a layout again; such an inner call gets only the
    // base layout instead of recursing.
    if (FArranging || !FMinutes || !FSeconds) {
        TCustomFloatEdit::ArrangeControls();
        return;
    }
    FArranging = true;
    const QFontMetrics metrics(FSignDegree->font());
    const int wd = metrics.horizontalAdvance(FSignDegree->text());
    const int wm = metrics.horizontalAdvance(FSignMinutes->text());
    const int ws = metrics.horizontalAdvance(FSignSeconds->text());
    const int frame =
        hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    const int w = width() - 2 * frame - (ButtonShow() ? ButtonWidth() : 0) -
                  (ArrowsShow() ? ArrowsWidth() : 0);
    int r = 0;
    int v = 0;
    int postfix = wd + 1;
    if (FPrecision == apDegreesMinutesSeconds) {
        if (FSecondsDigits > 0)
            r = metrics.horizontalAdvance(QString(",") + QString(FSecondsDigits, '0'));
        const int b = wd + wm + ws + r + 3;
        // Whatever the signs and gaps leave is shared 3 : 2 : 2 between degrees, minutes and
        // seconds. With w = 100 and b = 30, v is 20, the postfix takes 70 and the degrees keep 30.
        // A control that is too narrow gives v = 0.
        v = std::max(0, int((w - b) / 7.0 * 2));
        postfix = 2 * v + b;
    } else if (FPrecision == apDegreesMinutes) {
        const int b = wd + wm + 2;
        // Shared 3 : 2 here: with w = 70 and b = 20, v is 20, the postfix takes 40 and the degrees
        // keep 30.
        v = std::max(0, int((w - b) / 5.0 * 2));
        postfix = v + b;
    }
    // The base layout needs the new postfix width, and the height read next is that of the postfix
    // it has just placed.
    SetPostfixWidth(postfix);
    TCustomFloatEdit::ArrangeControls();

    const int height = PostfixControl()->height();
    const int top = (hasFrame() ? 1 : 0) + (this->height() >= 19 ? 1 : 0);
    const int labelHeight = metrics.height();
    FSignDegree->setGeometry(0, top, wd, labelHeight);
    int x = wd + 1;
    if (FPrecision != apDegrees) {
        FMinutes->setGeometry(x, top, v, height - top);
        x += v;
        FSignMinutes->setGeometry(x, top, wm, labelHeight);
        x += wm + 1;
    } else {
        FMinutes->setGeometry(-1000, 0, 0, 0);
        FSignMinutes->move(-1000, top);
    }
    if (FPrecision == apDegreesMinutesSeconds) {
        // The seconds get r on top of their share, the width of the comma and the decimals.
        FSeconds->setGeometry(x, top, v + r, height - top);
        x += v + r;
        FSignSeconds->setGeometry(x, top, ws, labelHeight);
    } else {
        FSeconds->setGeometry(-1000, 0, 0, 0);
        FSignSeconds->move(-1000, top);
    }
    // Still under FArranging, so a layout set off by these two calls takes the short way out.
    ApplyEnabled();
    ApplyLeadingZeros();
    FArranging = false;
}

// --- Keys, steps and focus

void TAngleEdit::FocusField(QLineEdit* field, bool caretAtEnd)
{
    // The focus comes first: QLineEdit selects its whole text when focused by Tab, and placing the
    // caret afterwards removes that selection.
    field->setFocus(Qt::TabFocusReason);
    if (caretAtEnd)
        field->end(false);
    else
        field->home(false);
}

void TAngleEdit::FocusDegrees()
{
    setFocus(Qt::BacktabFocusReason);
    end(false);
}

bool TAngleEdit::KeyDown(QKeyEvent* e, TShortCut key)
{
    // The fields forward Enter to this method, so moving into the minutes is tried only while
    // neither of them has the focus.
    if (Enabled() && Plain(e) && FPrecision != apDegrees && !FMinutes->hasFocus() &&
        !FSeconds->hasFocus()) {
        if (e->key() == Qt::Key_Space) {
            FocusField(FMinutes, true);
            return true;
        }
        if (e->key() == Qt::Key_Right && CaretAtEnd(this)) {
            FocusField(FMinutes, false);
            return true;
        }
    }
    return TCustomFloatEdit::KeyDown(e, key);
}

void TAngleEdit::UpDown(TUpDownDirection direction)
{
    if (!CanEdit())
        return;
    // A step on an empty edit only brings up 0; stepping starts with the next one.
    if (GetNone()) {
        ShowAngle(0);
        return;
    }
    double step = 1;
    if (FMinutes->hasFocus())
        step = 1.0 / 60;
    else if (FSeconds->hasFocus())
        step = 1.0 / 3600;
    if (direction == uddLargeUp || direction == uddLargeDown)
        step *= 10;
    const double a = Angle();
    double s =
        (direction == uddUp || direction == uddLargeUp || direction == uddSmallUp) ? step : -step;
    // On a negative angle the minutes and seconds grow away from zero, so that up raises the
    // number shown: -10 degrees 30 minutes becomes -10 degrees 31 minutes. Whole degrees are not
    // turned round, and up takes -10 to -9.
    if (step < 1 && a < 0)
        s = -s;
    double result = a + s;
    // Rounding goes to the next multiple of the step: 10.5 goes up to 11 and down to 10, while an
    // exact 10 goes to 11 or 9. The tolerant functions keep a quotient just beside a whole number
    // from costing or adding a step.
    if (RoundUpDown())
        result = s > 0 ? (FloorTolerant(a / step) + 1) * step : (CeilTolerant(a / step) - 1) * step;
    ShowAngle(result);
}

// Kind 0 goes to 180 degrees, 1 and 2 to 0; other kinds do nothing.
void TAngleEdit::JumpToValue(int kind)
{
    if (kind == 0)
        SetAngleNotify(180);
    else if (kind == 1 || kind == 2)
        SetAngleNotify(0);
}

// Also repaints an open panel, whose dial reads the angle from this edit.
void TAngleEdit::Change()
{
    TCustomFloatEdit::Change();
    if (IsDroppedDown() && PopupControl())
        PopupControl()->update();
}

// Finds where the focus goes after the last field. The candidates are visible, enabled widgets in
// focus-chain order, searched in three passes: direct children of this edit that take Tab, then
// its other direct children, then any Tab stop but the two fields. If none is found, the focus
// stays.
void TAngleEdit::FocusNextControl()
{
    QWidget* active = QApplication::focusWidget();
    if (!active)
        active = this;
    std::vector<QWidget*> after;
    for (QWidget* w = active->nextInFocusChain(); w && w != active; w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            after.push_back(w);
    // Minutes and seconds are children of the postfix and not of the edit, so they do not count as
    // own here.
    auto own = [this](QWidget* w) { return w->parentWidget() == this; };
    QWidget* target = nullptr;
    for (QWidget* w : after)
        if (own(w) && (w->focusPolicy() & Qt::TabFocus)) {
            target = w;
            break;
        }
    if (!target)
        for (QWidget* w : after)
            if (own(w)) {
                target = w;
                break;
            }
    if (!target)
        for (QWidget* w : after)
            if ((w->focusPolicy() & Qt::TabFocus) && w != FMinutes && w != FSeconds) {
                target = w;
                break;
            }
    if (target)
        target->setFocus(Qt::TabFocusReason);
}

QWidget* TAngleEdit::CreatePopupControl()
{
    // The edit is the panel's parent, so Qt deletes the panel with it at the latest. A new panel
    // takes its presets from the range in force now.
    return new TAnglePanel(this);
}

} // namespace ovl
