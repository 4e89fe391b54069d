#pragma once
// Number rows of the inspector: integers, floating values (plain, as
// chainage, or with a proportional paired value beside them), map scales and
// angles. Each keeps its value, range, step, digits and absent state, prints
// itself for the closed row, opens an in-place numeric editor and merges with
// like rows for a multi-selection.

#include "controls/edits/AngleRanges.h"
#include "controls/edits/ScaleText.h"
#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyEditedRow.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ovl {

struct TFormatSettings;

/// The limits of a scale row.
struct TScaleRange {
    double MinScale = 1e-33;
    double MaxScale = 1e33;
};

/// The number format of the texts of prop (the root's).
const TFormatSettings& RowFormat(const TProperty& prop);

/// An integer row; an optional paired value is printed after ";".
class TPropertyInteger
    : public TPropertyEditedRow<TPropertyNumber, TIntegerEditInProperty, int32_t> {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyInteger(TProperties* owner);
    TPropertyClass ClassType() const override { return &ClassInfo; }

    int32_t Value() const { return FValue; }
    /// Stores; the open editor shows it without reporting a change.
    void SetValue(int32_t value);
    int32_t MinValue() const { return FMinValue; }
    void SetMinValue(int32_t value) { FMinValue = value; }
    int32_t MaxValue() const { return FMaxValue; }
    void SetMaxValue(int32_t value) { FMaxValue = value; }
    int32_t Step() const { return FStep; }
    void SetStep(int32_t value) { FStep = value; }
    /// Factor of the paired value; 0: none.
    double Paired() const { return FPaired; }
    void SetPaired(double value) { FPaired = value; }
    void SetNone(bool value) override;
    void SetAllowNone(bool value) override;

    QWidget* Control() const override { return FEdit; }
    void ShowEditor(QWidget* parent, const TRect& rect, bool focus) override;
    /// A digit opens the editor with it.
    void KeyDown(int& key, TShiftState shift) override;
    bool MergeWith(TProperty* other) override;
    void Assign(const TProperty* source) override;
    std::string AsString() const override;
    int AsInteger() const override { return FValue; }
    double AsDouble() const override { return FValue; }
    bool AsBoolean() const override { return FValue != 0; }

private:
    void AttachEditor();

    int32_t FMinValue = -2147483647;
    int32_t FMaxValue = 2147483647;
    int32_t FStep = 1;
    double FPaired = 0;
};

/// A floating row: fixed-point text, or chainage, and an optional paired value.
class TPropertyDouble : public TPropertyEditedRow<TPropertyNumber, TCustomFloatEdit, double> {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyDouble(TProperties* owner);
    ~TPropertyDouble() override;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    double Value() const { return FValue; }
    /// Stores unless the same within the tolerance; the open main editor
    /// shows it without reporting a change.
    void SetValue(double value);
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }
    double Step() const { return FStep; }
    void SetStep(double value) { FStep = value; }
    /// Digits after the plus of a chainage; 0: a plain number.
    uint8_t PicketPlusDigits() const { return FPicketPlusDigits; }
    void SetPicketPlusDigits(uint8_t value) { FPicketPlusDigits = value; }
    /// Decimals of the chainage remainder.
    uint8_t PicketDecimal() const { return FPicketDecimal; }
    void SetPicketDecimal(uint8_t value) { FPicketDecimal = value; }
    /// Decimals shown; below 0: the collection's float digits.
    int Digits() const { return FDigits; }
    void SetDigits(int value) { FDigits = value; }
    /// Factor of the paired value; 0: none.
    double Paired() const { return FPaired; }
    void SetPaired(double value) { FPaired = value; }
    /// Decimals added for the paired value (when the value has any).
    int16_t PairedDeltaDigits() const { return FPairedDeltaDigits; }
    void SetPairedDeltaDigits(int16_t value) { FPairedDeltaDigits = value; }
    /// Stores and shows it in both editors, allowed or not.
    void SetNone(bool value) override;
    void SetAllowNone(bool value) override;

    /// The main editor while open (a float or a chainage edit).
    QWidget* Control() const override { return FEdit; }
    /// The editor of the paired value while open.
    TFloatEditInPropertyPaired* PairedEditor() const { return FEditPaired; }
    void ShowEditor(QWidget* parent, const TRect& rect, bool focus) override;
    /// Hides and frees both editors.
    void HideEditor() override;
    /// A digit, "." or "," opens the editor with it.
    void KeyDown(int& key, TShiftState shift) override;
    bool MergeWith(TProperty* other) override;
    void Assign(const TProperty* source) override;
    std::string AsString() const override;
    int AsInteger() const override;
    double AsDouble() const override { return FNone ? 0 : FValue; }
    bool AsBoolean() const override;

private:
    int ShownDigits() const;
    int PairedDigits() const;
    void HandOverValue();
    void EditorChanged();
    void PairedChanged();
    void AttachEditor();

    double FMinValue = -1.7e308;
    double FMaxValue = 1.7e308;
    double FStep = 1;
    TFloatEditInPropertyPaired* FEditPaired = nullptr;
    uint8_t FPicketPlusDigits = 0;
    uint8_t FPicketDecimal = 0;
    int FDigits = -1;
    double FPaired = 0;
    int16_t FPairedDeltaDigits = 0;
};

/// A map scale row (1:25000 is 0.00004); it has no absent state.
class TPropertyScale
    : public TPropertyEditedRow<TPropertyInteractive, TScaleEditInProperty, double> {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyScale(TProperties* owner);
    ~TPropertyScale() override;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    double Scale() const { return FValue; }
    /// Stores unless exactly equal; the open editor shows it silently.
    void SetScale(double value);
    double MinScale() const { return FMinScale; }
    void SetMinScale(double value) { FMinScale = value; }
    double MaxScale() const { return FMaxScale; }
    void SetMaxScale(double value) { FMaxScale = value; }
    TScaleRow ScaleRow() const { return FScaleRow; }
    void SetScaleRow(TScaleRow value) { FScaleRow = value; }
    /// The presets offered with srCustom (owned).
    TStrings& Scales() const;
    /// Copies the strings.
    void SetScales(const TStrings& value);

    QWidget* Control() const override { return FEdit; }
    void ShowEditor(QWidget* parent, const TRect& rect, bool focus) override;
    /// A digit or ":" opens the editor with it.
    void KeyDown(int& key, TShiftState shift) override;
    /// Keeps its own scale; limits widen; differing presets become none.
    bool MergeWith(TProperty* other) override;
    void Assign(const TProperty* source) override;
    std::string AsString() const override;
    int AsInteger() const override;
    double AsDouble() const override { return FValue; }
    bool AsBoolean() const override;

private:
    void EditorChanged();
    void AttachEditor();

    double FMinScale = 1e-33;
    double FMaxScale = 1e33;
    TScaleRow FScaleRow = srSimple100;
    std::unique_ptr<TStringList> FScales;
};

/// An angle row in radians, shown in degrees, minutes and seconds.
class TPropertyAngle : public TPropertyEditedRow<TProperty, TAngleEditInProperty, double> {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyAngle(TProperties* owner);
    TPropertyClass ClassType() const override { return &ClassInfo; }

    double Radians() const { return FValue; }
    /// Stores unless the same within the tolerance; the open editor shows it
    /// without reporting a change.
    void SetRadians(double value);
    TAngleRange Range() const { return FRange; }
    void SetRange(TAngleRange value) { FRange = value; }
    TAngleOrigin Origin() const { return FOrigin; }
    void SetOrigin(TAngleOrigin value) { FOrigin = value; }
    TAnglePrecision Precision() const { return FPrecision; }
    void SetPrecision(TAnglePrecision value) { FPrecision = value; }
    /// Width of the editor (default 150), by the rule of control rows.
    int ControlWidth() const { return FControlWidth; }
    void SetControlWidth(int value) { FControlWidth = value; }
    bool AllowNone() const { return FAllowNone; }
    void SetAllowNone(bool value);
    bool None() const { return FNone; }
    void SetNone(bool value);
    bool Interactive() const { return FInteractive; }
    void SetInteractive(bool value) { FInteractive = value; }

    void ShowEditor(QWidget* parent, const TRect& rect, bool focus) override;
    /// A digit opens the editor with it.
    void KeyDown(int& key, TShiftState shift) override;
    bool MergeWith(TProperty* other) override;
    void Assign(const TProperty* source) override;
    std::string AsString() const override;
    /// Whole degrees, rounded.
    int AsInteger() const override;
    double AsDouble() const override { return FValue; }
    bool AsBoolean() const override;

private:
    void AttachEditor();

    TAngleRange FRange = arUnlimited;
    TAngleOrigin FOrigin = aoRightCCW;
    TAnglePrecision FPrecision = apDegreesMinutesSeconds;
    int32_t FControlWidth = 150;
    bool FAllowNone = false;
    bool FNone = false;
    bool FInteractive = false;
};

/// The precision code of AngleToDMSText for an angle row's precision.
int AnglePrecisionCode(TAnglePrecision precision);

} // namespace ovl
