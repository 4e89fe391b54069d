/*
 * Implements inspector rows that edit a point of two or three coordinates through one numeric
 * editor per coordinate. The per-axis arrays of the shared base hold the state, of which the first
 * FCount entries count; the derived rows supply that count and, through MakeEditor, the editors.
 * ShowEditor makes, fills and places the editors and connects their events last, after which an
 * edit runs through EditorChanged into FValue and FNone and is reported by Changed. SetValues goes
 * the other way, from code into open editors, with the events detached. SetupPoint then combines
 * the row with an object's old point, coordinate by coordinate.
 */
#include "controls/inspector/PropertyPointRows.h"

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyEditors.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "geometry/NumberTexts.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"
#include "records/Tolerance.h"

#include <algorithm>
#include <cmath>

namespace ovl {

const TPropertyClassInfo TPropertyPoint::ClassInfo =
    MakePropertyClass<TPropertyPoint>("TPropertyPoint", &TProperty::ClassInfo);
const TPropertyClassInfo TPropertyPoint3D::ClassInfo =
    MakePropertyClass<TPropertyPoint3D>("TPropertyPoint3D", &TProperty::ClassInfo);

// ---- shared

TPropertyCoordinates::TPropertyCoordinates(TProperties* owner, int count)
    : TProperty(owner), FCount(count)
{
    // The first row constructed installs the reader, and later ones find it set. It captures
    // nothing, so it does not depend on the row that installed it; rows of other kinds fail the
    // cast and give false.
    auto& reader = PropertyRowHooks().PointRowViewPoint;
    if (!reader)
        reader = [](const TProperty& prop, TViewPoint& point) {
            auto* row = dynamic_cast<const TPropertyCoordinates*>(&prop);
            if (!row)
                return false;
            point = {row->FValue[axX], row->FValue[axY]};
            return true;
        };
}

TPropertyCoordinates::~TPropertyCoordinates()
{
    // Events go before the editors do, so that closing them reports nothing from a row being
    // destroyed. The derived part is already gone here, so HideEditor resolves to this class's
    // version.
    DetachEditors();
    HideEditor();
}

void TPropertyCoordinates::DetachEditors()
{
    for (TCustomFloatEdit* edit : FEdits)
        DetachEditor(edit);
}

int TPropertyCoordinates::ShownDigits(TAxis axis) const
{
    // Zero is a real setting, no decimals; only a negative number falls through to the owner, or
    // to DefaultFloatDigits for a row without one.
    const int digits = FDigits[axis];
    return digits >= 0 ? digits : (FOwner ? FOwner->FloatDigits() : DefaultFloatDigits);
}

void TPropertyCoordinates::SetValues(const std::array<double, 3>& values)
{
    // Only the first FCount values are compared, so the filler Z of a plan point has no say. When
    // all lie within the tolerance the old numbers stay, not the new ones.
    bool same = true;
    for (int i = 0; i < FCount; ++i)
        same = same && SameDouble(values[i], FValue[i]);
    if (same)
        return;
    FValue = values;
    // The values go into editors only when every coordinate has one; otherwise the row just
    // repaints. The none flags are left as they were in both cases.
    bool all = true;
    for (int i = 0; i < FCount; ++i)
        all = all && FEdits[i];
    if (!all) {
        Invalidate();
        return;
    }
    // Detach, write, attach: with the events still connected, each SetValue could come back
    // through EditorChanged and be reported as an edit by the user.
    DetachEditors();
    for (int i = 0; i < FCount; ++i)
        FEdits[i]->SetValue(FValue[i]);
    for (int i = 0; i < FCount; ++i)
        AttachEditorChange(*FEdits[i], FInteractive, [this, i] { EditorChanged(TAxis(i)); });
}

void TPropertyCoordinates::SetNone(TAxis axis, bool value)
{
    FNone[axis] = value;
    // FValue keeps its number while the flag is set, so the callback has a value to hand back to
    // the editor.
    ShowRowNone(*this, FEdits[axis], FAllowNone, value,
                [this, axis] { FEdits[axis]->SetValue(FValue[axis]); });
}

void TPropertyCoordinates::SetAllowNone(bool value)
{
    FAllowNone = value;
    // Switching on changes no editor at once: open ones receive the setting in the next
    // ShowEditor.
    if (value)
        return;
    // The X editor stands for the whole row here, since ShowEditor makes the editors of all
    // coordinates together.
    if (!FEdits[axX]) {
        Invalidate();
        return;
    }
    for (int i = 0; i < FCount; ++i)
        if (FEdits[i])
            FEdits[i]->SetNone(FNone[i]);
}

void TPropertyCoordinates::SetRange(TAxis axis, bool check, double minValue, double maxValue)
{
    // Only stored: the current value is not clamped, and open editors get the new limits in the
    // next ShowEditor.
    FRangeCheck[axis] = check;
    FMin[axis] = minValue;
    FMax[axis] = maxValue;
}

void TPropertyCoordinates::ShowEditor(QWidget* parent, const TRect& rect, bool focus)
{
    if (ReadOnly())
        return;
    // An open row may be shown again: MakeEditor then returns the existing editors, and this loop
    // refreshes their settings.
    for (int i = 0; i < FCount; ++i) {
        TCustomFloatEdit* edit = MakeEditor(TAxis(i), parent);
        // The result is used unchecked, so every editor returned by MakeEditor must also be a
        // TInPropertyLink.
        auto* link = dynamic_cast<TInPropertyLink*>(edit);
        // Links the editors in axis order. With three coordinates, Y (i = 1) leads back to X and
        // on to Z, while going back from X gives -1 and so nullptr, which means no neighbour in
        // this row. The slot is read at the time of the call, not now.
        link->SetNeighbour([this, i](bool backward) -> QWidget* {
            const int next = backward ? i - 1 : i + 1;
            return next >= 0 && next < FCount ? FEdits[next] : nullptr;
        });
        edit->SetFormatSettings(RowFormat(*this));
        edit->SetRangeCheck(FRangeCheck[i]);
        edit->SetMinValue(FMin[i]);
        edit->SetMaxValue(FMax[i]);
        edit->SetStep(FStep);
        edit->SetAllowNone(FAllowNone);
    }
    // The second function is the fallback: if a coordinate cannot be set, all editors start from
    // 0, not only the one that failed. FValue keeps its numbers.
    SetEditorValue(
        [&] {
            for (int i = 0; i < FCount; ++i)
                FEdits[i]->SetValue(FValue[i]);
        },
        [&] {
            for (int i = 0; i < FCount; ++i)
                FEdits[i]->SetValue(0);
        });
    // Done after the numbers are loaded, so that a none coordinate ends up as none whatever value
    // was put in before.
    for (int i = 0; i < FCount; ++i)
        if (FAllowNone && FNone[i])
            FEdits[i]->SetNone(true);

    const TRect bounds = ControlBounds(FControlWidth, rect);
    const int w = bounds.Width();
    // Integer division leaves a remainder, which the last editor takes by ending at bounds.Right.
    // A width of 200 split in three gives 66, 66 and 68.
    const int part = FCount == 2 ? w / 2 : w / 3;
    // Looks for the focus before anything is placed: when the user is already in Y or Z, showing
    // the row again must not pull the focus to X.
    bool focused = false;
    for (int i = 0; i < FCount; ++i)
        focused = focused || FEdits[i]->hasFocus();
    int left = bounds.Left;
    for (int i = 0; i < FCount; ++i) {
        const int right = i + 1 == FCount ? bounds.Right : left + part;
        PlaceEditor(*FEdits[i], parent, {left, bounds.Top, right, bounds.Bottom},
                    focus && !focused && i == 0);
        left = right;
    }
    // Connected last, so that loading and placing the editors above does not count as editing.
    for (int i = 0; i < FCount; ++i)
        AttachEditorChange(*FEdits[i], FInteractive, [this, i] { EditorChanged(TAxis(i)); });
}

void TPropertyCoordinates::HideEditor()
{
    // Taken by reference, so that FreeEditor works on the slot itself and not on a copy of the
    // pointer.
    for (TCustomFloatEdit*& edit : FEdits)
        FreeEditor(edit);
}

void TPropertyCoordinates::EditorChanged(TAxis axis)
{
    TCustomFloatEdit* edit = FEdits[axis];
    // TakeEditorValue works on the row's own value and none flag; when it returns false there is
    // neither a repaint nor a report. Nothing is written back to the editor the user is typing in.
    if (!edit || !TakeEditorValue(edit->GetNone(), edit->Value(), FValue[axis], FNone[axis]))
        return;
    Invalidate();
    Changed(false);
}

void TPropertyCoordinates::KeyDown(int& key, TShiftState shift)
{
    // Both decimal separators count, but a minus sign does not open the editor.
    const bool number =
        (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Period || key == Qt::Key_Comma;
    if (number)
        ForwardKeyToEditor(FEdits[axX], key, shift);
}

bool TPropertyCoordinates::MergeWith(TProperty* other)
{
    // The base decides first whether the rows can merge at all; the static_cast below relies on
    // that, as it checks nothing itself.
    if (!TProperty::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyCoordinates*>(other);
    FAllowNone = FAllowNone || row->FAllowNone;
    for (int i = 0; i < FCount; ++i) {
        // A differing coordinate becomes none and makes none allowed for the row. Merging (10, 5)
        // with (10, 7) leaves X at 10 and marks Y none, with the 5 still stored; SetupPoint then
        // gives each object X = 10 and its own Y.
        const bool differ = !SameDouble(FValue[i], row->FValue[i]);
        FAllowNone = FAllowNone || differ;
        FNone[i] = FNone[i] || row->FNone[i] || differ;
        // Rows that disagree on decimals fall back to the collection's digits.
        if (FDigits[i] != row->FDigits[i])
            FDigits[i] = -1;
    }
    // The finer step wins, and the row stays interactive only if both were.
    FStep = std::min(FStep, row->FStep);
    FControlWidth = MergeControlWidth(FControlWidth, row->FControlWidth);
    FInteractive = FInteractive && row->FInteractive;
    return true;
}

void TPropertyCoordinates::Assign(const TProperty* source)
{
    TProperty::Assign(source);
    auto* row = dynamic_cast<const TPropertyCoordinates*>(source);
    // A source with another number of coordinates, such as a 3D row for a plan row, passes on only
    // what the base Assign copies.
    if (!row || row->FCount != FCount)
        return;
    FValue = row->FValue;
    FStep = row->FStep;
    FControlWidth = row->FControlWidth;
    FAllowNone = row->FAllowNone;
    FNone = row->FNone;
    FInteractive = row->FInteractive;
    FDigits = row->FDigits;
    // A row kept open across a rebuild checks the new ranges too.
    FRangeCheck = row->FRangeCheck;
    FMin = row->FMin;
    FMax = row->FMax;
}

std::string TPropertyCoordinates::CoordinateText(TAxis axis) const
{
    // The stored number of a none coordinate shows again as soon as none is no longer allowed.
    if (FAllowNone && FNone[axis])
        return "?";
    return FloatToStrF(FValue[axis], ffFixed, 13, ShownDigits(axis), RowFormat(*this));
}

std::string TPropertyCoordinates::AsString() const
{
    // Starting from FAllowNone keeps the text non-empty while none is not allowed, whatever the
    // flags say. With X none and Y = 5 at 0 digits the result is "?; 5".
    bool all = FAllowNone;
    for (int i = 0; i < FCount; ++i)
        all = all && FNone[i];
    if (all)
        return {};
    std::string text = CoordinateText(axX);
    for (int i = 1; i < FCount; ++i)
        text += "; " + CoordinateText(TAxis(i));
    return text;
}

int TPropertyCoordinates::AsInteger() const
{
    // Converting a NaN or a number outside the int range would be undefined behaviour, so these
    // give 0. The limit is symmetric, so -2147483648 gives 0 as well.
    const double x = FValue[axX];
    if (!std::isfinite(x) || std::fabs(x) > 2147483647.0)
        return 0;
    return int(Round(x));
}

bool TPropertyCoordinates::AsBoolean() const
{
    // Tests for undefined values, not for zero: the point (0, 0) is true. The none flags play no
    // part.
    for (int i = 0; i < FCount; ++i)
        if (IsUndefinedValue(FValue[i]))
            return false;
    return true;
}

// ---- plan point

TPropertyPoint::TPropertyPoint(TProperties* owner) : TPropertyCoordinates(owner, 2) {}

void TPropertyPoint::SetPoint(const TViewPoint& value)
{
    // The 0 only fills the array; with FCount = 2 it is neither compared nor shown.
    SetValues({value.X, value.Y, 0});
}

TViewPoint TPropertyPoint::SetupPoint(const TViewPoint& old) const
{
    // Looks at the none flags alone, not at FAllowNone. With X = 10, Y none and old (3, 4) the
    // result is (10, 4).
    return {FNone[axX] ? old.X : FValue[axX], FNone[axY] ? old.Y : FValue[axY]};
}

void TPropertyPoint::Assign(const TProperty* source)
{
    TPropertyCoordinates::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyPoint*>(source)) {
        FPicketPlusDigits = row->FPicketPlusDigits;
        FPicketDecimal = row->FPicketDecimal;
    }
}

std::string TPropertyPoint::CoordinateText(TAxis axis) const
{
    // Only an X that has a value is written as a chainage; a none X goes to the base, which gives
    // "?".
    if (axis == axX && FPicketPlusDigits != 0 && !(FAllowNone && FNone[axX]))
        return PicketToStr(FPicketDecimal, FPicketPlusDigits, FValue[axX], RowFormat(*this));
    return TPropertyCoordinates::CoordinateText(axis);
}

TCustomFloatEdit* TPropertyPoint::MakeEditor(TAxis axis, QWidget* parent)
{
    // Tells a new editor from a reused one: digits are set on every call, the modify hook only on
    // a new editor.
    bool made = false;
    TCustomFloatEdit* edit;
    if (axis == axY) {
        auto* y = MakeInPropertyEditor<TFloatPoint2InProperty>(FEdits[axY], this, parent, &made);
        y->SetDigits(ShownDigits(axY));
        edit = y;
    } else if (FPicketPlusDigits != 0) {
        auto* x = MakeInPropertyEditor<TPicketPoint1InProperty>(FEdits[axX], this, parent, &made);
        x->SetPlusDigits(FPicketPlusDigits);
        x->SetDecimal(FPicketDecimal);
        edit = x;
    } else {
        auto* x = MakeInPropertyEditor<TFloatPoint1InProperty>(FEdits[axX], this, parent, &made);
        x->SetDigits(ShownDigits(axX));
        edit = x;
    }
    if (made)
        SetInPropertyModify(*edit);
    return edit;
}

// ---- point with height

TPropertyPoint3D::TPropertyPoint3D(TProperties* owner) : TPropertyCoordinates(owner, 3) {}

void TPropertyPoint3D::SetPoint(const TViewPoint3D& value)
{
    SetValues({value.X, value.Y, value.Z});
}

TViewPoint3D TPropertyPoint3D::SetupPoint(const TViewPoint3D& old) const
{
    return {FNone[axX] ? old.X : FValue[axX], FNone[axY] ? old.Y : FValue[axY],
            FNone[axZ] ? old.Z : FValue[axZ]};
}

TCustomFloatEdit* TPropertyPoint3D::MakeEditor(TAxis axis, QWidget* parent)
{
    bool made = false;
    // The three editor classes share TFloatEdit, so the digits can be set in one place after the
    // choice.
    TFloatEdit* edit;
    if (axis == axX)
        edit = MakeInPropertyEditor<TFloatPoint3D1InProperty>(FEdits[axX], this, parent, &made);
    else if (axis == axY)
        edit = MakeInPropertyEditor<TFloatPoint3D2InProperty>(FEdits[axY], this, parent, &made);
    else
        edit = MakeInPropertyEditor<TFloatPoint3D3InProperty>(FEdits[axZ], this, parent, &made);
    edit->SetDigits(ShownDigits(axis));
    if (made)
        SetInPropertyModify(*edit);
    return edit;
}

// ---- builder

TPropertyPoint* TProperties::AddPoint(const std::string& name, const TViewPoint& point, double step,
                                      std::initializer_list<int32_t> ids, TPropertyClass cls,
                                      int index)
{
    // The cast is unchecked: cls must stand for TPropertyPoint or a class derived from it.
    auto* row = static_cast<TPropertyPoint*>(
        AddRowOf(*this, &TPropertyPoint::ClassInfo, cls, name, ids, index));
    row->SetPoint(point);
    row->SetStep(step);
    return row;
}

TPropertyPoint3D* TProperties::AddPoint3D(const std::string& name, const TViewPoint3D& point,
                                          double step, std::initializer_list<int32_t> ids,
                                          TPropertyClass cls, int index)
{
    // As in AddPoint, cls must stand for TPropertyPoint3D or a class derived from it.
    auto* row = static_cast<TPropertyPoint3D*>(
        AddRowOf(*this, &TPropertyPoint3D::ClassInfo, cls, name, ids, index));
    row->SetPoint(point);
    row->SetStep(step);
    return row;
}

} // namespace ovl
