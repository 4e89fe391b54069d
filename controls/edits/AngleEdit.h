#pragma once
// The angle edit: whole degrees (with the sign) in the edit's own text and
// minutes and seconds of arc in two small fields inside its postfix area, each
// followed by its sign; limited to a range, shown at three precisions, stepped
// per field and picked on a dial.

#include "controls/edits/AngleRanges.h"
#include "controls/edits/FloatEdit.h"

class QLabel;

namespace ovl {

class TAngleEdit;

/// Signs shown after the degree, minute and second fields.
inline constexpr const char* SAngleDegreeSign = "°";
inline constexpr const char* SAngleMinuteSign = "'";
inline constexpr const char* SAngleSecondSign = "\"";

/// A minute or second field: borderless, no arrows, right-aligned, 0..60, no
/// minus; its steps, button and Enter act on the owning angle edit.
class TMinSecEdit : public TFloatEdit {
public:
    TMinSecEdit(TAngleEdit* angleEdit, QWidget* parent);
    void DropDown() override;

protected:
    bool event(QEvent* e) override;
    bool KeyDown(QKeyEvent* e, TShortCut key) override;
    void UpDown(TUpDownDirection direction) override;
    void JumpToValue(int kind) override;
    void ButtonClick() override;
    /// Tab (back when backward) or Enter as Tab; true when handled.
    virtual bool MoveOn(bool backward) = 0;

    friend class TAngleEdit;
    TAngleEdit* FAngleEdit; // the owner, never null
};

class TMinutesEdit : public TMinSecEdit {
public:
    using TMinSecEdit::TMinSecEdit;

protected:
    bool KeyDown(QKeyEvent* e, TShortCut key) override;
    bool MoveOn(bool backward) override;
};

class TSecondsEdit : public TMinSecEdit {
public:
    using TMinSecEdit::TMinSecEdit;

protected:
    bool KeyDown(QKeyEvent* e, TShortCut key) override;
    bool MoveOn(bool backward) override;
};

class TAngleEdit : public TCustomFloatEdit {
public:
    explicit TAngleEdit(QWidget* parent = nullptr);
    ~TAngleEdit() override;

    /// Degrees: |degree text| + minutes/60 + seconds/3600, negative when the
    /// degree text starts with "-".
    double Angle() const;
    /// Brings x into the range, shows it and commits with mrManual; NaN or
    /// the undefined value sets None.
    void SetAngleNotify(double x);
    /// Shows x as a program does: the degree text counts as committed, but a
    /// change of the minute or second text is reported (mrManual), as those
    /// fields commit their own values.
    void SetAngle(double x);
    void SetValue(double x) { SetAngle(x); }
    /// Angle in radians.
    double Radians() const;
    void SetRadiansNotify(double x);
    /// As SetAngle, in radians.
    void SetRadians(double x);
    /// The undefined value (1.7e308) while None, else Angle / Radians.
    double ExtendedValue() const;
    double ExtendedRadians() const;

    /// The degree text's value ("-0" reads as 0: the sign is in Angle).
    double Degrees() const;
    /// Minutes and seconds shown in the fields.
    double Minutes() const;
    double Seconds() const;
    /// Replace one part; the angle is set again (90 minutes gives 1°30').
    void SetDegrees(double value);
    void SetMinutes(double value);
    void SetSeconds(double value);

    TAngleRange Range() const { return FRange; }
    void SetRange(TAngleRange value);
    TAngleOrigin Origin() const { return FOrigin; }
    void SetOrigin(TAngleOrigin value);
    TAnglePrecision Precision() const { return FPrecision; }
    void SetPrecision(TAnglePrecision value);
    /// Decimals of seconds the layout keeps room for (-1..3).
    int SecondsDigits() const { return FSecondsDigits; }
    void SetSecondsDigits(int value);
    /// Minutes and seconds shown with two digits.
    bool LeadingZeros() const { return FLeadingZeros; }
    void SetLeadingZeros(bool value);
    /// Enter in the minute or second field moves on like Tab.
    bool EnterAsTab() const { return FEnterAsTab; }
    void SetEnterAsTab(bool value) { FEnterAsTab = value; }

    void SetButtonKey(TShortCut value) override;
    void SetModifyByUpDown(bool value) override;
    void SetAllowNone(bool value) override;
    void SetModifyByReturn(TModifyByReturn value);
    void SetModifyTimeout(int value);
    void SetReadOnly(bool value);
    void SetEnabled(bool value);
    /// Tab stops at the edit (its focus policy takes Tab).
    bool TabStop() const { return (focusPolicy() & Qt::TabFocus) != 0; }
    /// Sets the Tab stop of the edit and of its minute and second fields alike.
    void SetTabStop(bool value);

    bool GetNone() const override;
    void SetNone(bool value) override;

    /// The minute and second fields and the sign labels (owned by the edit).
    TMinSecEdit* MinutesField() const { return FMinutes; }
    TMinSecEdit* SecondsField() const { return FSeconds; }
    QLabel* DegreeSign() const { return FSignDegree; }

    /// Moves the focus to the next focusable control after the edit.
    virtual void FocusNextControl();

protected:
    void ArrangeControls() override;
    void CheckValue() override;
    void UpDown(TUpDownDirection direction) override;
    void JumpToValue(int kind) override;
    std::string GetModifyText() const override;
    void InternalSetValue(double x) override;
    void Change() override;
    bool KeyDown(QKeyEvent* e, TShortCut key) override;
    QWidget* CreatePopupControl() override;
    /// The calculator works in degrees (Angle).
    double CalculatorValue() const override { return Angle(); }
    /// Takes degrees (SetAngleNotify).
    void SetCalculatorValue(double x) override { SetAngleNotify(x); }

private:
    friend class TAnglePanel; // its calculator button runs MoreCalculator
    friend class TMinSecEdit;
    friend class TMinutesEdit;
    friend class TSecondsEdit;

    /// Shows x brought into the range; no commit.
    void ShowAngle(double x);
    /// Runs set with the edit updating; reports a changed minute or second text.
    void SetAsProgram(const std::function<void()>& set);
    void ApplyEnabled();
    void ApplyLeadingZeros();
    void FocusField(QLineEdit* field, bool caretAtEnd);
    void FocusDegrees();

    TMinSecEdit* FMinutes = nullptr;
    TMinSecEdit* FSeconds = nullptr;
    QLabel* FSignDegree = nullptr;
    QLabel* FSignMinutes = nullptr;
    QLabel* FSignSeconds = nullptr;
    TAngleOrigin FOrigin = aoTopCW;
    TAngleRange FRange = arUnlimited;
    TAnglePrecision FPrecision = apDegreesMinutesSeconds;
    bool FLeadingZeros = true;
    int FSecondsDigits = -1;
    bool FEnterAsTab = false;
    bool FArranging = false;     // ArrangeControls is running
    bool FSettingBounds = false; // the range's degree bounds are being set
};

} // namespace ovl
