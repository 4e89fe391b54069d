#pragma once
// Number edits: range, stepping by value or by percent, rounding, leading
// zeros; the integer edit.

#include "controls/dialogs/Calculator.h"
#include "controls/edits/NumberEditing.h"
#include "controls/edits/TextEdit.h"

#include <cstdint>

namespace ovl {

/// Hint of the number edits' button.
inline constexpr const char* SNumericEditCalculator = "Калькулятор";

/// Base of the integer and float edits. Starts with the text "0", arrows
/// shown and the button hidden.
class TNumericEdit : public TCustomUpDownEdit {
public:
    explicit TNumericEdit(QWidget* parent = nullptr);

    /// Values are kept inside MinValue..MaxValue (on by default).
    bool RangeCheck() const { return FRangeCheck; }
    void SetRangeCheck(bool value);
    /// Steps are amounts or percentages of the value.
    TStepStyle StepStyle() const { return FStepStyle; }
    void SetStepStyle(TStepStyle value) { FStepStyle = value; }
    /// A step goes to the next multiple of its amount (on by default).
    bool RoundUpDown() const { return FRoundUpDown; }
    void SetRoundUpDown(bool value) { FRoundUpDown = value; }
    /// Least number of digits before the decimal separator, zero-filled.
    int LeadingDigits() const { return FLeadingDigits; }
    void SetLeadingDigits(int value);
    /// A typed text that reads as an in-range value is kept as typed.
    bool PreserveText() const { return FPreserveText; }
    void SetPreserveText(bool value) { FPreserveText = value; }
    /// A text the edit may show in place of a number.
    const std::string& SpecialText() const { return FSpecialText; }
    void SetSpecialText(const std::string& value) { FSpecialText = value; }
    /// The edit shows SpecialText.
    bool SpecialValue() const;
    /// True shows SpecialText (when there is one).
    void SetSpecialValue(bool value);

    void DropDown() override;
    /// Runs a calculator action on the text (as its button or key does).
    void RunCalculator(TCalculatorAction action, char digit);

protected:
    /// The calculator's "more" action (nothing here).
    virtual void MoreCalculator() {}
    /// Whether MoreCalculator opens anything: the calculator shows its
    /// "Ещё..." button only then (false here).
    virtual bool HasMoreCalculator() const { return false; }
    QWidget* CreatePopupControl() override;
    /// A step: nothing when the edit cannot be edited; a failing step leaves
    /// the value as it was.
    void UpDown(TUpDownDirection direction) override;
    /// Moves the value one step in direction (UpDown guards it).
    virtual void StepValue(TUpDownDirection direction) {}
    /// This edit's step style and rounding with the given amounts.
    TStepRule StepRule(double step, double largeStep, double smallStep, double precision) const;
    bool KeyDown(QKeyEvent* e, TShortCut key) override;
    bool KeyPress(QKeyEvent* e, char32_t key) override;
    /// A popup made for this drop-down (calculator, presets) is open.
    bool TemporaryPopupOpen() const { return IsDroppedDown() && PopupTemporal(); }

    double FCalculatorOperand = 0;
    std::uint8_t FCalculatorOperation = 0;
    bool FCalculatorNewNumber = false;

private:
    bool FRangeCheck = true;
    TStepStyle FStepStyle = ssByValue;
    bool FRoundUpDown = true;
    int FLeadingDigits = 0;
    bool FPreserveText = false;
    std::string FSpecialText;
};

/// An integer edit: reads its text as an integer (unreadable text is
/// MinValue), keeps it in range, rounds it to Precision and steps it.
class TCustomIntegerEdit : public TNumericEdit {
public:
    explicit TCustomIntegerEdit(QWidget* parent = nullptr) : TNumericEdit(parent) {}
    ~TCustomIntegerEdit() override;

    /// The text read as an integer, kept in range.
    int Value() const;
    /// Shows v and commits with mrManual.
    void SetValueNotify(int v);
    /// Shows v silently: the text counts as committed.
    void SetValue(int v);

    int MinValue() const { return FMinValue; }
    void SetMinValue(int value);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int value);
    /// Shown values are multiples of Precision (0: any).
    int Precision() const { return FPrecision; }
    void SetPrecision(int value);
    /// Amount of a step (at least 1).
    int Step() const { return FStep; }
    void SetStep(int value);
    /// Amount of a large step: Step * 10 unless set.
    int LargeStep() const { return FLargeStep != 0 ? FLargeStep : FStep * 10; }
    void SetLargeStep(int value);
    /// Amount of a small step: max(1, (Step + 5) / 10) unless set.
    int SmallStep() const;
    void SetSmallStep(int value);

    /// The text v is shown with.
    std::string ValueText(int v) const;
    bool ComboItemToRow(const std::string& item, std::string& row) const override;

protected:
    void CheckValue() override;
    bool IsValidChar(char32_t key) override;
    void StepValue(TUpDownDirection direction) override;
    void JumpToValue(int kind) override;
    /// Opens the integer calculator in force (CalculatorHook) on Value and
    /// sets the value accepted when it differs; nothing when the edit cannot
    /// be edited, and a cancelled calculator changes nothing.
    void MoreCalculator() override;
    /// Whether an integer calculator is in force.
    bool HasMoreCalculator() const override;

private:
    int Clip(int v) const;
    void Reapply();

    int FMinValue = 0;
    int FMaxValue = 100;
    int FStep = 1;
    int FLargeStep = 0; // 0: the default
    int FSmallStep = 0; // 0: the default
    int FPrecision = 0;
};

/// The published integer edit.
class TIntegerEdit : public TCustomIntegerEdit {
public:
    explicit TIntegerEdit(QWidget* parent = nullptr) : TCustomIntegerEdit(parent) {}
};

} // namespace ovl
