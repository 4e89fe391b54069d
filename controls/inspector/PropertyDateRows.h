#pragma once
// The date and time row of the inspector: a date, a time of day or both,
// printed with the root's locale formats and edited with a date-time edit.

#include "controls/edits/DateTimeText.h"
#include "controls/inspector/PropertyControlRows.h"
#include "platform/rtl/DateTime.h"

#include <string>

namespace ovl {

class TTimeEditInProperty;
struct TFormatSettings;

/// The time pattern of a time view in fs: the short or long time format, or
/// hours (two digits when fs pads them), ":mm:ss.zzz" and the AM/PM marker
/// where a 12-hour locale puts it.
std::string TimeViewFormat(TTimeViewStyle view, const TFormatSettings& fs);

/// A date, time or date and time row; a zero value stands for none.
class TPropertyDateTime : public TPropertyInteractive {
public:
    static const TPropertyClassInfo ClassInfo;
    /// A date row holding the current date and time.
    explicit TPropertyDateTime(TProperties* owner);
    ~TPropertyDateTime() override;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    TDateTime DateTime() const { return FDateTime; }
    /// Stores unless the same within the tolerance; the open editor shows it
    /// without reporting a change.
    void SetDateTime(TDateTime value);
    bool AllowNone() const { return FAllowNone; }
    void SetAllowNone(bool value);
    bool None() const { return FNone; }
    void SetNone(bool value);
    TDateTimeStyle Style() const { return FStyle; }
    /// Also the open editor's style.
    void SetStyle(TDateTimeStyle value);
    TTimeViewStyle TimeView() const { return FTimeView; }
    void SetTimeView(TTimeViewStyle value) { FTimeView = value; }

    QWidget* Control() const override;
    TTimeEditInProperty* Editor() const { return FEdit; }
    void ShowEditor(QWidget* parent, const TRect& rect, bool focus) override;
    void HideEditor() override;
    /// A digit or "." opens the editor with it.
    void KeyDown(int& key, TShiftState shift) override;
    /// A differing style makes a date and time row; a differing value none.
    bool MergeWith(TProperty* other) override;
    void Assign(const TProperty* source) override;
    /// Empty when none; else by the style with the root's formats.
    std::string AsString() const override;
    int AsInteger() const override;
    double AsDouble() const override { return FDateTime; }
    bool AsBoolean() const override;

private:
    void EditorChanged();
    void AttachEditor();

    TDateTime FDateTime;
    TTimeEditInProperty* FEdit = nullptr;
    bool FAllowNone = false;
    bool FNone = false;
    TDateTimeStyle FStyle = dtDate;
    TTimeViewStyle FTimeView = dtHourMinSec;
};

} // namespace ovl
