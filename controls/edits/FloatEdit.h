#pragma once
// The float edit: a number field that shows its value in the shortest text of
// MaxSigns characters (or with fixed decimals, leading zeros or as currency)
// and gives back exactly the value a program set until the text is changed.

#include "controls/edits/NumericEdit.h"

namespace ovl {

class TCustomFloatEdit : public TNumericEdit {
public:
    explicit TCustomFloatEdit(QWidget* parent = nullptr);
    ~TCustomFloatEdit() override;

    /// The value a program set silently (SetValue), until the text changes in
    /// any other way; else the text read (unreadable: MinValue); kept in range.
    double Value() const;
    /// Shows x (NaN: None, when allowed) and commits with mrManual.
    void SetValueNotify(double x);
    /// Shows x silently: the text counts as committed.
    void SetValue(double x);
    /// NaN while None, else Value.
    double ExtendedValue() const;

    double MinValue() const { return FMinValue; }
    void SetMinValue(double value);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value);
    /// Amount of a step (above 0).
    double Step() const { return FStep; }
    void SetStep(double value);
    /// Step * 10 unless set.
    double LargeStep() const { return FLargeStep != 0 ? FLargeStep : FStep * 10; }
    void SetLargeStep(double value);
    /// Step / 10 unless set.
    double SmallStep() const { return FSmallStep != 0 ? FSmallStep : FStep / 10; }
    void SetSmallStep(double value);
    /// Fixed decimals (-1..18); -1 shows the shortest text.
    int Digits() const { return FDigits; }
    void SetDigits(int value);
    /// Characters of the shortest text (at least 1).
    int MaxSigns() const { return FMaxSigns; }
    void SetMaxSigns(int value);
    /// Shown values are rounded to multiples of Precision (0: none).
    double Precision() const { return FPrecision; }
    void SetPrecision(double value) { FPrecision = value < 0 ? 0 : value; }
    /// Shown in the locale's currency layout with 2 decimals.
    bool Currency() const { return FCurrency; }
    void SetCurrency(bool value);
    /// "-" may be typed.
    bool AllowMinus() const { return FAllowMinus; }
    void SetAllowMinus(bool value) { FAllowMinus = value; }

    std::string GetDisplayValue() const override;
    bool ComboItemToRow(const std::string& item, std::string& row) const override;

protected:
    /// The text of x.
    virtual std::string FloatToText(double x) const;
    /// The text read as a number, without range (unreadable: MinValue).
    virtual double TextToFloat() const;
    /// Shows x and remembers it exactly.
    virtual void InternalSetValue(double x);
    /// A value set by a program is remembered exactly (the text has not changed since).
    bool HasExactValue() const { return FOrgValid; }

    void CheckValue() override;
    /// Ends the exact value before OnChange runs, so that its handler reads
    /// the new text.
    void Change() override;
    bool IsValidChar(char32_t key) override;
    void StepValue(TUpDownDirection direction) override;
    void JumpToValue(int kind) override;
    /// Opens the float calculator in force (CalculatorHook) on
    /// CalculatorValue and hands the value accepted to SetCalculatorValue
    /// when it differs; nothing when the edit cannot be edited, and a
    /// cancelled calculator changes nothing.
    void MoreCalculator() override;
    /// Whether a float calculator is in force.
    bool HasMoreCalculator() const override;
    /// The number the calculator opens on (Value here).
    virtual double CalculatorValue() const { return Value(); }
    /// Takes the calculator's accepted number (SetValueNotify here).
    virtual void SetCalculatorValue(double x) { SetValueNotify(x); }

private:
    double Clip(double x) const;
    void Reapply();

    bool FAllowMinus = true;
    double FMinValue = 0;
    double FMaxValue = 100;
    double FStep = 1;
    double FLargeStep = 0; // 0: the default
    double FSmallStep = 0; // 0: the default
    int FMaxSigns = 10;
    bool FCurrency = false;
    double FPrecision = 0;
    int FDigits = -1;
    double FOrgValue = 0;
    bool FOrgValid = false;
    bool FKeepOrgValue = false; // the text is being set to show FOrgValue
};

/// The published float edit.
class TFloatEdit : public TCustomFloatEdit {
public:
    explicit TFloatEdit(QWidget* parent = nullptr) : TCustomFloatEdit(parent) {}
};

} // namespace ovl
