#pragma once
// Point rows of the inspector: a point in view coordinates edited in one row
// by two or three numeric editors side by side, each coordinate with its own
// range, digits and absent state, so that a multi-selection can leave single
// coordinates untouched.

#include "controls/inspector/Property.h"
#include "records/PointRecords.h"

#include <array>
#include <cstdint>
#include <string>

namespace ovl {

class TCustomFloatEdit;

/// The background callers give point rows.
inline constexpr TColor PropertyPointRowColor = 0xC0FFC0;

/// What both point rows share: per coordinate a value, an absent state, a
/// range and digits, and one editor each. Not a row class of its own: both
/// rows derive from TProperty as far as class references go.
class TPropertyCoordinates : public TProperty {
public:
    /// Coordinates X, Y and Z.
    enum TAxis { axX, axY, axZ };

    ~TPropertyCoordinates() override;

    /// Up-down step of every editor (default 1).
    double Step() const { return FStep; }
    void SetStep(double value) { FStep = value; }
    /// Width of the editors together (default 200), by the rule of control rows.
    int ControlWidth() const { return FControlWidth; }
    void SetControlWidth(int value) { FControlWidth = value; }
    bool AllowNone() const { return FAllowNone; }
    /// Switched off, it hands each coordinate's none state to its editor.
    void SetAllowNone(bool value);
    bool Interactive() const { return FInteractive; }
    void SetInteractive(bool value) { FInteractive = value; }

    /// Per coordinate: no value (a mixed selection).
    bool None(TAxis axis) const { return FNone[axis]; }
    /// Stores; only when none is allowed the editor (or the row) shows it.
    void SetNone(TAxis axis, bool value);
    bool NoneX() const { return FNone[axX]; }
    void SetNoneX(bool value) { SetNone(axX, value); }
    bool NoneY() const { return FNone[axY]; }
    void SetNoneY(bool value) { SetNone(axY, value); }
    /// The editor checks the coordinate against Min..Max.
    bool RangeCheck(TAxis axis) const { return FRangeCheck[axis]; }
    void SetRange(TAxis axis, bool check, double minValue, double maxValue);
    double Min(TAxis axis) const { return FMin[axis]; }
    double Max(TAxis axis) const { return FMax[axis]; }
    /// Decimals of a coordinate; below 0: the collection's float digits.
    int Digits(TAxis axis) const { return FDigits[axis]; }
    void SetDigits(TAxis axis, int value) { FDigits[axis] = value; }
    /// The editor of a coordinate while open.
    TCustomFloatEdit* Editor(TAxis axis) const { return FEdits[axis]; }

    void ShowEditor(QWidget* parent, const TRect& rect, bool focus) override;
    void HideEditor() override;
    /// A digit, "." or "," opens the X editor with it.
    void KeyDown(int& key, TShiftState shift) override;
    bool MergeWith(TProperty* other) override;
    void Assign(const TProperty* source) override;
    /// The coordinate texts joined by "; "; empty when every one is none.
    std::string AsString() const override;
    /// X.
    double AsDouble() const override { return FValue[axX]; }
    int AsInteger() const override;
    /// No coordinate is undefined.
    bool AsBoolean() const override;

protected:
    TPropertyCoordinates(TProperties* owner, int count);

    /// Stores the coordinates (unless the same within the tolerance) and
    /// shows them in the editors without reporting a change.
    void SetValues(const std::array<double, 3>& values);
    /// The text of one coordinate.
    virtual std::string CoordinateText(TAxis axis) const;
    /// Makes the editor of axis once (into FEdits[axis]) with its one-time
    /// settings; an existing one has its change events detached.
    virtual TCustomFloatEdit* MakeEditor(TAxis axis, QWidget* parent) = 0;

    int FCount;
    std::array<double, 3> FValue{};
    double FStep = 1;
    std::array<TCustomFloatEdit*, 3> FEdits{};
    int32_t FControlWidth = 200;
    bool FAllowNone = false;
    std::array<bool, 3> FNone{};
    bool FInteractive = false;
    std::array<bool, 3> FRangeCheck{};
    std::array<double, 3> FMin{};
    std::array<double, 3> FMax{};
    std::array<int, 3> FDigits{-1, -1, -1};

    /// Digits of axis, the collection's when the row has none.
    int ShownDigits(TAxis axis) const;

private:
    void EditorChanged(TAxis axis);
    void DetachEditors();
};

/// A plan point; X may be a chainage.
class TPropertyPoint : public TPropertyCoordinates {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyPoint(TProperties* owner);
    TPropertyClass ClassType() const override { return &ClassInfo; }

    TViewPoint Point() const { return {FValue[axX], FValue[axY]}; }
    void SetPoint(const TViewPoint& value);
    /// The point to apply to an object: the row's coordinates, old's where
    /// the row shows a coordinate as none.
    TViewPoint SetupPoint(const TViewPoint& old) const;
    /// Digits after the plus of a chainage X; 0: a plain number.
    uint8_t PicketPlusDigits() const { return FPicketPlusDigits; }
    void SetPicketPlusDigits(uint8_t value) { FPicketPlusDigits = value; }
    uint8_t PicketDecimal() const { return FPicketDecimal; }
    void SetPicketDecimal(uint8_t value) { FPicketDecimal = value; }
    void Assign(const TProperty* source) override;

protected:
    std::string CoordinateText(TAxis axis) const override;
    TCustomFloatEdit* MakeEditor(TAxis axis, QWidget* parent) override;

private:
    uint8_t FPicketPlusDigits = 0;
    uint8_t FPicketDecimal = 0;
};

/// A point with height.
class TPropertyPoint3D : public TPropertyCoordinates {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyPoint3D(TProperties* owner);
    TPropertyClass ClassType() const override { return &ClassInfo; }

    TViewPoint3D Point() const { return {FValue[axX], FValue[axY], FValue[axZ]}; }
    void SetPoint(const TViewPoint3D& value);
    /// As TPropertyPoint::SetupPoint, with Z.
    TViewPoint3D SetupPoint(const TViewPoint3D& old) const;
    bool NoneZ() const { return FNone[axZ]; }
    void SetNoneZ(bool value) { SetNone(axZ, value); }

protected:
    TCustomFloatEdit* MakeEditor(TAxis axis, QWidget* parent) override;
};

} // namespace ovl
