/*
 * Implements the inspector rows for integers, floating-point numbers, scales and angles, each
 * holding a value and opening an editor for it on demand. ShowEditor makes or reuses the editor,
 * copies limits, format and value into it, places it and attaches the change handler last. Changes
 * made in the editor come back through that handler, which updates the row's value and reports it.
 * Merging joins several rows into one by widening ranges and falling back to neutral settings
 * where they differ. The TProperties functions at the end create rows and fill them through their
 * setters.
 */
#include "controls/inspector/PropertyNumberRows.h"

#include "base/values/AngleText.h"
#include "base/values/Angles.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyEditors.h"
#include "geometry/NumberTexts.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/StringList.h"
#include "records/Tolerance.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace ovl {

const TPropertyClassInfo TPropertyInteger::ClassInfo =
    MakePropertyClass<TPropertyInteger>("TPropertyInteger", &TPropertyNumber::ClassInfo);
const TPropertyClassInfo TPropertyDouble::ClassInfo =
    MakePropertyClass<TPropertyDouble>("TPropertyDouble", &TPropertyNumber::ClassInfo);
const TPropertyClassInfo TPropertyScale::ClassInfo =
    MakePropertyClass<TPropertyScale>("TPropertyScale", &TPropertyInteractive::ClassInfo);
// The angle row descends directly from TProperty, not from the number rows, so its MergeWith and
// Assign handle control width, interactivity and the none flags themselves.
const TPropertyClassInfo TPropertyAngle::ClassInfo =
    MakePropertyClass<TPropertyAngle>("TPropertyAngle", &TProperty::ClassInfo);

namespace {

std::vector<std::string> StringsOf(const TStrings& strings)
{
    std::vector<std::string> result;
    for (int i = 0; i < strings.Count(); ++i)
        result.push_back(strings.Strings(i));
    return result;
}

bool SameStrings(const TStrings& a, const TStrings& b)
{
    // Compares count, order and exact text, so the same entries in another order count as
    // different.
    return StringsOf(a) == StringsOf(b);
}

/// Presets of a number row: a drop-down list when there are any.
void ApplyComboItems(TCustomComplexEdit& edit, const TStrings& items)
{
    // The settings are switched off as well as on, because an editor may be reused from an earlier
    // showing that had a list.
    const bool any = items.Count() > 0;
    edit.SetComboMode(any);
    edit.SetButtonShow(any);
    edit.SetComboItems(StringsOf(items));
}

/// Merge rule of the number rows' none flags: a differing value makes the
/// value absent; either row's flags carry over.
void MergeNone(bool differ, bool otherAllowNone, bool otherNone, bool& allowNone, bool& none)
{
    // Merging 5 with 7 sets both flags, so the merged row shows an empty value instead of one of
    // the two. Equal values leave the flags at the union of both rows.
    allowNone = allowNone || otherAllowNone || differ;
    none = none || otherNone || differ;
}

std::string FixedText(double value, int digits, const TFormatSettings& fs)
{
    return FloatToStrF(value, ffFixed, 13, digits, fs);
}

} // namespace

const TFormatSettings& RowFormat(const TProperty& prop)
{
    // A row without a collection still formats its text, using the invariant settings.
    return prop.Owner() ? prop.Owner()->FormatSettings() : FormatSettingsInvariant();
}

int AnglePrecisionCode(TAnglePrecision precision)
{
    switch (precision) {
    case apDegrees:
        return 2;
    case apDegreesMinutes:
        return 4;
    case apDegreesMinutesSeconds:
        // Leaves the switch for the final return, which also serves a value outside the three
        // cases.
        break;
    }
    return 9;
}

// ---- integer

TPropertyInteger::TPropertyInteger(TProperties* owner) : TPropertyEditedRow(owner) {}

void TPropertyInteger::SetValue(int32_t value)
{
    // The new value is handed over with two helpers: an exact comparison to tell whether it
    // differs, and the step that writes it into an editor.
    StoreValue(value, std::equal_to<>(),
               [value](TIntegerEditInProperty& edit) { edit.SetValue(value); });
}

void TPropertyInteger::SetNone(bool value)
{
    // The flag is stored even while FAllowNone is false; AsString and ShowEditor treat the value
    // as absent just when both flags are set.
    FNone = value;
    ShowRowNone(*this, FEdit, FAllowNone, value, [this] { FEdit->SetValue(FValue); });
}

void TPropertyInteger::SetAllowNone(bool value)
{
    FAllowNone = value;
    // Withdrawing the permission is passed to the editor at once. Granting it is not; ShowEditor
    // passes it on at the next showing.
    if (!value)
        HandNoneToEditor(*this, FEdit, FNone);
}

void TPropertyInteger::ShowEditor(QWidget* parent, const TRect& rect, bool focus)
{
    if (!EditorAllowed())
        return;
    TIntegerEditInProperty* edit = MakeEditor(parent);
    edit->SetFormatSettings(RowFormat(*this));
    ApplyComboItems(*edit, *FComboItems);
    // Equal or reversed limits mean no range check, so 0 and 0 leave the number unlimited while 0
    // and 10 restrict it.
    edit->SetRangeCheck(FMinValue < FMaxValue);
    edit->SetMinValue(FMinValue);
    edit->SetMaxValue(FMaxValue);
    edit->SetStep(FStep);
    edit->SetAllowNone(FAllowNone);
    if (FAllowNone && FNone)
        edit->SetNone(true);
    else
        SetEditorValue([&] { edit->SetValue(FValue); }, [&] { edit->SetValue(0); });
    PlaceEditor(*edit, parent, EditorBounds(rect), focus);
    // Attached after the value is filled in, so that filling a newly made editor does not count as
    // a user's change.
    AttachEditor();
}

void TPropertyInteger::AttachEditor()
{
    AttachChange(FInteractive, [this] {
        // FEdit is read when the change arrives, not when the handler is attached, as the editor
        // may be gone by then.
        if (FEdit)
            TakeEditorChange(FEdit->GetNone(), FEdit->Value(), FNone);
    });
}

void TPropertyInteger::KeyDown(int& key, TShiftState shift)
{
    ForwardBeginningKey(IsDigitKey(key), key, shift);
}

bool TPropertyInteger::MergeWith(TProperty* other)
{
    if (!TPropertyInteractive::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyInteger*>(other);
    // From here on other is treated as an integer row without a check, which relies on the base
    // merge having accepted it.
    MergeNone(row->FValue != FValue, row->FAllowNone, row->FNone, FAllowNone, FNone);
    // The merged range covers both rows: 0..10 with 5..50 gives 0..50. The finer step wins, and
    // differing factors drop the paired number altogether.
    FMinValue = std::min(FMinValue, row->FMinValue);
    FMaxValue = std::max(FMaxValue, row->FMaxValue);
    FStep = std::min(FStep, row->FStep);
    if (FPaired != row->FPaired)
        FPaired = 0;
    return true;
}

void TPropertyInteger::Assign(const TProperty* source)
{
    TPropertyNumber::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyInteger*>(source)) {
        FValue = row->FValue;
        FMinValue = row->FMinValue;
        FMaxValue = row->FMaxValue;
        FStep = row->FStep;
        FPaired = row->FPaired;
    }
}

std::string TPropertyInteger::AsString() const
{
    if (FAllowNone && FNone)
        return {};
    std::string text = std::to_string(FValue);
    // The second number is the value times the factor, rounded to a whole number: 5 with factor 2
    // reads "5;10".
    if (FPaired != 0)
        text += ";" + std::to_string(Round(FValue * FPaired));
    return text;
}

// ---- double

TPropertyDouble::TPropertyDouble(TProperties* owner) : TPropertyEditedRow(owner) {}

TPropertyDouble::~TPropertyDouble()
{
    // The paired editor goes before the main one, as when they hide.
    DiscardEditor(FEditPaired);
}

int TPropertyDouble::ShownDigits() const
{
    return FDigits >= 0 ? FDigits : (FOwner ? FOwner->FloatDigits() : DefaultFloatDigits);
}

int TPropertyDouble::PairedDigits() const
{
    const int digits = ShownDigits();
    // A main value without decimals gives a paired value without decimals, whatever the delta.
    // Otherwise the delta is added and stops at 0: 2 digits with delta 1 give 3, with delta -3
    // give 0.
    return digits != 0 ? std::max(0, digits + FPairedDeltaDigits) : 0;
}

void TPropertyDouble::SetValue(double value)
{
    StoreValue(value, SameDouble, [value](TCustomFloatEdit& edit) { edit.SetValue(value); });
}

void TPropertyDouble::SetNone(bool value)
{
    FNone = value;
    TCustomFloatEdit* edit = Editor();
    // With no editor open a repaint is enough. Otherwise both editors take the flag first, and the
    // number is written afterwards when a value is present again.
    if (!edit) {
        Invalidate();
        return;
    }
    for (TCustomFloatEdit* e : {edit, static_cast<TCustomFloatEdit*>(FEditPaired)})
        if (e)
            e->SetNone(value);
    if (!value)
        HandOverValue();
}

void TPropertyDouble::SetAllowNone(bool value)
{
    FAllowNone = value;
    if (value)
        return;
    TCustomFloatEdit* edit = Editor();
    if (!edit) {
        Invalidate();
        return;
    }
    for (TCustomFloatEdit* e : {edit, static_cast<TCustomFloatEdit*>(FEditPaired)})
        if (e)
            e->SetNone(FNone);
}

void TPropertyDouble::HandOverValue()
{
    // An editor must exist here, since it is used without a check: SetNone tests for it and
    // ShowEditor has just made it. The paired editor is optional.
    TCustomFloatEdit* edit = Editor();
    const bool infinite = std::isinf(FValue);
    for (TCustomFloatEdit* e : {edit, static_cast<TCustomFloatEdit*>(FEditPaired)})
        if (e) {
            // The edit cannot show an infinite value as a number.
            e->SetSpecialText(infinite ? "INF" : "");
            // Both settings are written for finite values too, which clears what an earlier
            // infinite value left in a reused editor.
            e->SetPreserveText(infinite);
            if (infinite)
                e->SetText("INF");
        }
    // Returns before a number is written, so the "INF" text stays in place.
    if (infinite)
        return;
    // An editor that already shows the value keeps its exact text.
    if (edit->GetNone() || edit->Value() != FValue)
        edit->SetValue(FValue);
    if (FEditPaired)
        FEditPaired->SetValue(FValue * FPaired);
}

void TPropertyDouble::ShowEditor(QWidget* parent, const TRect& rect, bool focus)
{
    if (!EditorAllowed())
        return;
    TCustomFloatEdit* edit;
    // FPicketPlusDigits chooses the kind of editor. Only the plain one takes its decimals from
    // ShownDigits.
    if (FPicketPlusDigits != 0) {
        TPicketEditInProperty* picket = MakeEditor<TPicketEditInProperty>(parent);
        picket->SetPlusDigits(FPicketPlusDigits);
        picket->SetDecimal(FPicketDecimal);
        edit = picket;
    } else {
        TFloatEditInProperty* plain = MakeEditor<TFloatEditInProperty>(parent);
        plain->SetDigits(ShownDigits());
        edit = plain;
    }
    // The chainage editor has no paired field beside it, although AsString still appends the
    // paired value.
    const bool paired = FPaired != 0 && FPicketPlusDigits == 0;
    if (paired) {
        const bool madePaired = !FEditPaired;
        MakeInPropertyEditor<TFloatEditInPropertyPaired>(FEditPaired, this, parent);
        // Done once, when the paired editor is created; a reused one keeps the handler it has.
        if (madePaired)
            SetInPropertyModify(*FEditPaired);
        FEditPaired->SetDigits(PairedDigits());
    } else {
        // Removes a paired editor left from an earlier showing, when the row still had a factor or
        // was not a chainage row.
        FreeEditor(FEditPaired);
    }

    const bool rangeCheck = FMinValue < FMaxValue;
    edit->SetFormatSettings(RowFormat(*this));
    ApplyComboItems(*edit, *FComboItems);
    edit->SetRangeCheck(rangeCheck);
    edit->SetMinValue(FMinValue);
    edit->SetMaxValue(FMaxValue);
    edit->SetStep(FStep);
    if (paired) {
        // Ordered, finite and with a positive step: a negative factor would
        // turn the range inside out and the steps backwards, and the default
        // range times a factor above 1 overflows to an infinite bound that
        // an unfinished text would hand the row as its value.
        const double most = std::numeric_limits<double>::max();
        // Limits 0..100 with factor -2 give a = 0 and b = -200, so the paired range becomes
        // -200..0. A step of 0.5 becomes 1.
        const double a = std::clamp(FMinValue * FPaired, -most, most);
        const double b = std::clamp(FMaxValue * FPaired, -most, most);
        FEditPaired->SetFormatSettings(RowFormat(*this));
        FEditPaired->SetRangeCheck(rangeCheck);
        FEditPaired->SetMinValue(std::min(a, b));
        FEditPaired->SetMaxValue(std::max(a, b));
        FEditPaired->SetStep(std::fabs(FStep * FPaired));
    }
    for (TCustomFloatEdit* e : {edit, static_cast<TCustomFloatEdit*>(FEditPaired)})
        if (e) {
            e->SetAllowNone(FAllowNone);
            e->SetNone(FNone);
        }
    // The none flag counts here without FAllowNone, unlike in the integer row. When it is set, no
    // number is written.
    if (!FNone)
        SetEditorValue([&] { HandOverValue(); },
                       [&] {
                           edit->SetValue(0);
                           if (FEditPaired)
                               FEditPaired->SetValue(0);
                       });

    const TRect bounds = EditorBounds(rect);
    if (paired) {
        // The main editor takes the left half and the paired one the rest, including an odd pixel:
        // a width of 101 splits into 50 and 51. Focus goes to the main editor unless the paired
        // one already has it, so showing the row again does not pull the cursor away while the
        // user types there.
        const int half = bounds.Width() / 2;
        PlaceEditor(*edit, parent, {bounds.Left, bounds.Top, bounds.Left + half, bounds.Bottom},
                    focus && !FEditPaired->hasFocus());
        PlaceEditor(*FEditPaired, parent,
                    {bounds.Left + half, bounds.Top, bounds.Right, bounds.Bottom}, false);
    } else {
        PlaceEditor(*edit, parent, bounds, focus);
    }
    AttachEditor();
}

void TPropertyDouble::AttachEditor()
{
    // The two editors report to different methods, each of which updates the row and then the
    // other editor.
    AttachChange(FInteractive, [this] { EditorChanged(); });
    if (FEditPaired)
        AttachEditorChange(*FEditPaired, FInteractive, [this] { PairedChanged(); });
}

void TPropertyDouble::HideEditor()
{
    // Frees the paired editor first, then lets the base class hide the main one.
    FreeEditor(FEditPaired);
    TPropertyEditedRow::HideEditor();
}

void TPropertyDouble::EditorChanged()
{
    TCustomFloatEdit* edit = Editor();
    // TakeEditorValue brings the row's value and none flag up to date; a false result means there
    // is nothing to pass on.
    if (!edit || !TakeEditorValue(edit->GetNone(), edit->Value(), FValue, FNone))
        return;
    if (FEditPaired) {
        FEditPaired->SetNone(FNone);
        // The row already holds the new value here. If this write makes the paired editor report,
        // PairedChanged finds its number equal to FValue * FPaired and returns, so the editors do
        // not keep answering each other.
        if (!FNone)
            FEditPaired->SetValue(FValue * FPaired);
    }
    Invalidate();
    Changed(false);
}

void TPropertyDouble::PairedChanged()
{
    // A paired text that cannot be taken back leaves the row as it was.
    try {
        TCustomFloatEdit* edit = Editor();
        // A zero factor is refused before the division below.
        if (!FEditPaired || !edit || FPaired == 0)
            return;
        if (FEditPaired->GetNone()) {
            if (FNone)
                return;
            FNone = true;
            edit->SetNone(true);
        } else {
            // A text that is no number ("-" half typed) would read as the
            // editor's bound: it is refused, and the row kept, below.
            bool failed = false;
            // Called for the failed flag alone; the number is read from the editor afterwards.
            TextToFloatDef(FEditPaired->Text(), failed, 0, FEditPaired->FormatSettings());
            if (failed)
                throw EConvertError(FEditPaired->Text());
            const double paired = FEditPaired->Value();
            if (SameDouble(paired, FValue * FPaired) && !FNone)
                return;
            // With factor 2 a paired entry of 30 stores 15. The row's fields are set before the
            // main editor is written, so a report from SetValue meets a row that already has the
            // value.
            FValue = paired / FPaired;
            FNone = false;
            edit->SetNone(false);
            edit->SetValue(FValue);
        }
        Invalidate();
        Changed(false);
    } catch (...) {
        // Swallowed: a paired value that does not convert leaves this row as it was.
    }
}

void TPropertyDouble::KeyDown(int& key, TShiftState shift)
{
    ForwardBeginningKey(IsNumberKey(key), key, shift);
}

bool TPropertyDouble::MergeWith(TProperty* other)
{
    if (!TPropertyInteractive::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyDouble*>(other);
    // Any difference: values that merely print alike are still not one value.
    MergeNone(row->FValue != FValue, row->FAllowNone, row->FNone, FAllowNone, FNone);
    FMinValue = std::min(FMinValue, row->FMinValue);
    FMaxValue = std::max(FMaxValue, row->FMaxValue);
    FStep = std::min(FStep, row->FStep);
    // Each differing setting falls back to a neutral one: factor 0 removes the paired value, delta
    // 0 gives it the main value's decimals, and -1 digits makes ShownDigits ask the owner.
    if (!SameDouble(FPaired, row->FPaired))
        FPaired = 0;
    if (FPairedDeltaDigits != row->FPairedDeltaDigits)
        FPairedDeltaDigits = 0;
    if (FDigits != row->FDigits)
        FDigits = -1;
    return true;
}

void TPropertyDouble::Assign(const TProperty* source)
{
    TPropertyNumber::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyDouble*>(source)) {
        FValue = row->FValue;
        FMinValue = row->FMinValue;
        FMaxValue = row->FMaxValue;
        FStep = row->FStep;
        FPaired = row->FPaired;
        FPairedDeltaDigits = row->FPairedDeltaDigits;
        FDigits = row->FDigits;
        // A row kept open across a rebuild shows the new chainage settings too.
        FPicketPlusDigits = row->FPicketPlusDigits;
        FPicketDecimal = row->FPicketDecimal;
    }
}

std::string TPropertyDouble::AsString() const
{
    // FNone alone empties the text here; FAllowNone is not consulted.
    if (FNone)
        return {};
    const TFormatSettings& fs = RowFormat(*this);
    std::string text = FPicketPlusDigits != 0
                           ? PicketToStr(FPicketDecimal, FPicketPlusDigits, FValue, fs)
                           : FixedText(FValue, ShownDigits(), fs);
    // Value 2.5 with two digits, factor 2 and delta -1 reads "2.50; 5.0" when the decimal
    // separator is a point.
    if (FPaired != 0)
        text += "; " + FixedText(FValue * FPaired, PairedDigits(), fs);
    return text;
}

int TPropertyDouble::AsInteger() const
{
    // Converting a double outside the int range is undefined in C++, so NaN, infinities and values
    // such as 3e9 return 0. The limit is symmetric, so -2147483648 also returns 0.
    if (!std::isfinite(FValue) || std::fabs(FValue) > 2147483647.0)
        return 0;
    return int(Round(FValue));
}

bool TPropertyDouble::AsBoolean() const
{
    return !IsZeroDouble(FValue);
}

// ---- scale

TPropertyScale::TPropertyScale(TProperties* owner)
    : TPropertyEditedRow(owner), FScales(std::make_unique<TStringList>())
{
    // A scale row starts at 1, the same number its editor is given as the fallback in ShowEditor.
    FValue = 1;
}

TPropertyScale::~TPropertyScale() = default;

TStrings& TPropertyScale::Scales() const
{
    // Gives direct access to the row's own list. A change made through it reaches an editor the
    // next time ShowEditor runs with srCustom.
    return *FScales;
}

void TPropertyScale::SetScales(const TStrings& value)
{
    FScales->Assign(value);
}

void TPropertyScale::SetScale(double value)
{
    StoreValue(value, std::equal_to<>(),
               [value](TScaleEditInProperty& edit) { edit.SetScale(value); });
}

void TPropertyScale::ShowEditor(QWidget* parent, const TRect& rect, bool focus)
{
    if (!EditorAllowed())
        return;
    TScaleEditInProperty* edit = MakeEditor(parent);
    // The limits are set before the scale, and the preset list after it. FScales is handed over
    // for srCustom alone; otherwise the editor gets just FScaleRow.
    edit->SetMinScale(FMinScale);
    edit->SetMaxScale(FMaxScale);
    SetEditorValue([&] { edit->SetScale(FValue); }, [&] { edit->SetScale(1); });
    edit->SetScaleRow(FScaleRow);
    if (FScaleRow == srCustom)
        edit->SetItems(StringsOf(*FScales));
    PlaceEditor(*edit, parent, EditorBounds(rect), focus);
    AttachEditor();
}

void TPropertyScale::AttachEditor()
{
    // An interactive row listens to OnChange, any other to OnModify. Both end in EditorChanged,
    // which reads the scale from the editor, so the handler arguments are ignored.
    if (FInteractive)
        FEdit->SetOnChange([this](TScaleEdit*) { EditorChanged(); });
    else
        FEdit->SetOnModify([this](TCustomComplexEdit*, TModifyReason) { EditorChanged(); });
}

void TPropertyScale::EditorChanged()
{
    if (!FEdit)
        return;
    const double scale = FEdit->Scale();
    // An unchanged scale stops here. Otherwise the value is stored before Changed, so that code
    // reacting to the report reads the new scale.
    if (scale == FValue)
        return;
    FValue = scale;
    Invalidate();
    Changed(false);
}

void TPropertyScale::KeyDown(int& key, TShiftState shift)
{
    // The colon is accepted beside the digits because scales are commonly written like 1:500.
    ForwardBeginningKey(IsDigitKey(key) || key == Qt::Key_Colon, key, shift);
}

bool TPropertyScale::MergeWith(TProperty* other)
{
    if (!TPropertyInteractive::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyScale*>(other);
    FMinScale = std::min(FMinScale, row->FMinScale);
    FMaxScale = std::max(FMaxScale, row->FMaxScale);
    // Rows with different presets get srCustom with an empty list, so the merged row offers
    // neither row's choices. The lists are compared even when FScaleRow is equal.
    if (FScaleRow != row->FScaleRow || !SameStrings(*FScales, *row->FScales)) {
        FScaleRow = srCustom;
        FScales->Clear();
    }
    return true;
}

void TPropertyScale::Assign(const TProperty* source)
{
    TPropertyInteractive::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyScale*>(source)) {
        FValue = row->FValue;
        FMinScale = row->FMinScale;
        FMaxScale = row->FMaxScale;
        FScaleRow = row->FScaleRow;
        FScales->Assign(*row->FScales);
    }
}

std::string TPropertyScale::AsString() const
{
    return ScaleToText(FValue);
}

int TPropertyScale::AsInteger() const
{
    // Out-of-range and non-finite scales return 0, as in TPropertyDouble::AsInteger.
    if (!std::isfinite(FValue) || std::fabs(FValue) > 2147483647.0)
        return 0;
    return int(Round(FValue));
}

bool TPropertyScale::AsBoolean() const
{
    return !IsZeroDouble(FValue);
}

// ---- angle

TPropertyAngle::TPropertyAngle(TProperties* owner) : TPropertyEditedRow(owner) {}

void TPropertyAngle::SetRadians(double value)
{
    // The handler is detached around the write because those reports would otherwise come back
    // through TakeEditorChange as if the user had edited the angle. It is attached again in the
    // same step.
    StoreValue(value, SameDouble, [this, value](TAngleEditInProperty& edit) {
        // Setting the angle reports changed minute and second texts.
        DetachEditor(&edit);
        edit.SetRadians(value);
        AttachEditor();
    });
}

void TPropertyAngle::SetNone(bool value)
{
    FNone = value;
    // Setting the angle reports changed minute and second texts.
    DetachEditor(FEdit);
    ShowRowNone(*this, FEdit, FAllowNone, value, [this] { FEdit->SetRadians(FValue); });
    // Attaching needs an existing editor, whereas the flag and the repaint also matter without
    // one.
    if (FEdit)
        AttachEditor();
}

void TPropertyAngle::SetAllowNone(bool value)
{
    FAllowNone = value;
    if (!value)
        HandNoneToEditor(*this, FEdit, FNone);
}

void TPropertyAngle::ShowEditor(QWidget* parent, const TRect& rect, bool focus)
{
    if (ReadOnly())
        return;
    bool made = false;
    TAngleEditInProperty* edit = MakeEditor(parent, &made);
    // These settings stay the same for the editor's lifetime and are made once. Those below follow
    // the row's properties and are applied at each showing, as a reused editor may hold old ones.
    if (made) {
        edit->SetEnterAsTab(true);
        edit->SetRoundUpDown(true);
        edit->SetButtonShow(true);
    }
    edit->SetFormatSettings(RowFormat(*this));
    edit->SetSecondsDigits(3);
    edit->SetRange(FRange);
    edit->SetOrigin(FOrigin);
    edit->SetPrecision(FPrecision);
    edit->SetAllowNone(FAllowNone);
    if (FNone && FAllowNone)
        edit->SetNone(true);
    else
        SetEditorValue([&] { edit->SetRadians(FValue); }, [&] { edit->SetRadians(0); });
    PlaceEditor(*edit, parent, ControlBounds(FControlWidth, rect), focus);
    AttachEditor();
}

void TPropertyAngle::AttachEditor()
{
    AttachChange(FInteractive, [this] {
        if (FEdit)
            TakeEditorChange(FEdit->GetNone(), FEdit->Radians(), FNone);
    });
}

void TPropertyAngle::KeyDown(int& key, TShiftState shift)
{
    ForwardBeginningKey(IsDigitKey(key), key, shift);
}

bool TPropertyAngle::MergeWith(TProperty* other)
{
    if (!TProperty::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyAngle*>(other);
    // Angles are compared with SameDouble, while the floating-point row compares its values
    // exactly.
    MergeNone(!SameDouble(row->FValue, FValue), row->FAllowNone, row->FNone, FAllowNone, FNone);
    // Where the rows disagree the merged one takes the fixed fallback, not either row's setting:
    // unlimited range, aoTopCW as origin and display down to seconds.
    if (FRange != row->FRange)
        FRange = arUnlimited;
    if (FOrigin != row->FOrigin)
        FOrigin = aoTopCW;
    if (FPrecision != row->FPrecision)
        FPrecision = apDegreesMinutesSeconds;
    FControlWidth = MergeControlWidth(FControlWidth, row->FControlWidth);
    // The merged row reports interactively just when both rows did.
    FInteractive = FInteractive && row->FInteractive;
    return true;
}

void TPropertyAngle::Assign(const TProperty* source)
{
    TProperty::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyAngle*>(source)) {
        FValue = row->FValue;
        FRange = row->FRange;
        FOrigin = row->FOrigin;
        FPrecision = row->FPrecision;
        FControlWidth = row->FControlWidth;
        FAllowNone = row->FAllowNone;
        FNone = row->FNone;
        FInteractive = row->FInteractive;
    }
}

std::string TPropertyAngle::AsString() const
{
    if (FAllowNone && FNone)
        return {};
    return AngleToDMSText(AnglePrecisionCode(FPrecision), 1, FValue, RowFormat(*this));
}

int TPropertyAngle::AsInteger() const
{
    // The value is kept in radians but read as whole degrees: pi / 2 returns 90. The range test is
    // made on the degrees, the number that is converted.
    const double degrees = FValue * DegreesPerRadian;
    if (!std::isfinite(degrees) || std::fabs(degrees) > 2147483647.0)
        return 0;
    return int(Round(degrees));
}

bool TPropertyAngle::AsBoolean() const
{
    return !IsZeroDouble(FValue);
}

// ---- builder

TPropertyInteger* TProperties::AddInteger(const std::string& name, int32_t value,
                                          std::initializer_list<int32_t> ids, TPropertyClass cls,
                                          int index)
{
    // The cast is unchecked, so a class passed as cls has to be TPropertyInteger or derived from
    // it. The same holds for the other builders below with their own row types.
    auto* row = static_cast<TPropertyInteger*>(
        AddRowOf(*this, &TPropertyInteger::ClassInfo, cls, name, ids, index));
    row->SetValue(value);
    return row;
}

TPropertyInteger* TProperties::AddInteger(const std::string& name, int32_t value,
                                          const TIntegerRange& range,
                                          std::initializer_list<int32_t> ids, TPropertyClass cls,
                                          int index)
{
    // The value goes in ahead of the limits, which ShowEditor later hands to the editor. A range
    // whose minimum is not below its maximum leaves checking off.
    TPropertyInteger* row = AddInteger(name, value, ids, cls, index);
    row->SetMinValue(range.MinValue);
    row->SetMaxValue(range.MaxValue);
    row->SetStep(range.Step);
    return row;
}

TPropertyDouble* TProperties::AddDouble(const std::string& name, double value,
                                        std::initializer_list<int32_t> ids, TPropertyClass cls,
                                        int index)
{
    auto* row = static_cast<TPropertyDouble*>(
        AddRowOf(*this, &TPropertyDouble::ClassInfo, cls, name, ids, index));
    row->SetValue(value);
    return row;
}

TPropertyDouble* TProperties::AddDouble(const std::string& name, double value,
                                        const TDoubleRange& range,
                                        std::initializer_list<int32_t> ids, TPropertyClass cls,
                                        int index)
{
    TPropertyDouble* row = AddDouble(name, value, ids, cls, index);
    row->SetMinValue(range.MinValue);
    row->SetMaxValue(range.MaxValue);
    row->SetStep(range.Step);
    return row;
}

TPropertyScale* TProperties::AddScale(const std::string& name, double scale,
                                      const TScaleRange& range, TScaleRow scaleRow,
                                      std::initializer_list<int32_t> ids, TPropertyClass cls,
                                      int index)
{
    auto* row = static_cast<TPropertyScale*>(
        AddRowOf(*this, &TPropertyScale::ClassInfo, cls, name, ids, index));
    row->SetScale(scale);
    row->SetMinScale(range.MinScale);
    row->SetMaxScale(range.MaxScale);
    // With srCustom the preset list is still empty at this point; the caller fills it through
    // Scales or SetScales before the editor opens.
    row->SetScaleRow(scaleRow);
    return row;
}

TPropertyAngle* TProperties::AddAngle(const std::string& name, double radians,
                                      std::initializer_list<int32_t> ids, TPropertyClass cls,
                                      int index)
{
    auto* row = static_cast<TPropertyAngle*>(
        AddRowOf(*this, &TPropertyAngle::ClassInfo, cls, name, ids, index));
    row->SetRadians(radians);
    return row;
}

TPropertyAngle* TProperties::AddAngle(const std::string& name, double radians,
                                      TAnglePrecision precision, TAngleRange range,
                                      TAngleOrigin origin, std::initializer_list<int32_t> ids,
                                      TPropertyClass cls, int index)
{
    // The angle is given in radians whatever the precision, so 90 degrees is passed as about
    // 1.5708. Precision, range and origin are set on the finished row.
    TPropertyAngle* row = AddAngle(name, radians, ids, cls, index);
    row->SetPrecision(precision);
    row->SetRange(range);
    row->SetOrigin(origin);
    return row;
}

} // namespace ovl
