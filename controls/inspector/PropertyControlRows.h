#pragma once
// Check-box rows and the rows edited by a control placed over their value
// column: the width rule of that control, the choice between reporting every
// change and reporting committed ones, and the absent value and presets of
// number rows. Every in-place editor of the inspector follows the protocol
// these rows fix (see PropertyEditors.h for the editors themselves).

#include "controls/inspector/Property.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace ovl {

class TStringList;
class TStrings;

/// State of a check box; grayed stands for a mixed selection.
enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

/// The node state image (1..20, a TTreeNodeState) of a check-box row that
/// shows its state on the icon; locked: the row is read-only or disabled.
int CheckBoxStateImage(TCheckBoxState state, bool small, bool radio, bool locked);
/// The small image (1581..1590) of a check box drawn without themes.
int CheckBoxSmallImage(TCheckBoxState state, bool radio, bool locked);

/// How a check glyph is drawn: themed or from the small images, and its
/// interaction state (themed only).
struct TCheckGlyphLook {
    bool Themed = true;
    bool Locked = false;  ///< read-only or disabled
    bool Hot = false;     ///< the mouse is over the box
    bool Pressed = false; ///< the box is being pressed
};
/// Draws the check box or radio button of state in box (themed: shrunk by 2
/// pixels on every side when small); without themes the 16 x 16 small image
/// at box's top-left corner.
void DrawCheckGlyph(TCanvas& canvas, const TRect& box, TCheckBoxState state, bool radio, bool small,
                    const TCheckGlyphLook& look);
/// Whether check glyphs are drawn with the application's style.
bool CheckGlyphsThemed();

/// The row the builder makes: cls (which must descend from defaultClass;
/// nullptr: defaultClass) with name and ids at index (see TProperties::Add).
TProperty* AddRowOf(TProperties& list, TPropertyClass defaultClass, TPropertyClass cls,
                    const std::string& name, std::initializer_list<int32_t> ids, int index);

/// Width an editor gets in a value rectangle of rectWidth pixels: the control
/// width, at most the rectangle, or the whole rectangle for 0.
int ControlWidthIn(int controlWidth, int rectWidth);
/// Control widths of merged rows: equal stays, else 0 when either is 0, else
/// the larger.
int MergeControlWidth(int a, int b);
/// The rectangle of an editor: left, top and height of rect, the width rule.
TRect ControlBounds(int controlWidth, const TRect& rect);
/// Draws text after a shown control, from left to rect's right edge, in the
/// value text band of prop.
void DrawTextAfterControl(const TProperty& prop, TCanvas& canvas, const TRect& rect, int left,
                          const std::string& text);

/// Takes an editor's reading into a row's value and none flag; false when
/// neither changed, so that an unchanged value reports nothing. Floating
/// values compare with the tolerance.
bool TakeEditorValue(bool editorNone, double editorValue, double& value, bool& none);
bool TakeEditorValue(bool editorNone, int32_t editorValue, int32_t& value, bool& none);

/// A check box (or radio button) row; the box toggles on a click or Space.
class TPropertyBoolean : public TProperty {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyBoolean(TProperties* owner);
    TPropertyClass ClassType() const override { return &ClassInfo; }

    using TProperty::SetState;
    /// The check state (State() is the row's value state).
    TCheckBoxState CheckState() const { return FCheckState; }
    /// Stores and repaints on change.
    void SetState(TCheckBoxState value);
    /// Checked or grayed.
    bool Value() const { return FCheckState != cbUnchecked; }
    /// Checked or unchecked.
    void SetValue(bool value);
    /// The state is the node's state image; the row has no value column.
    bool StateOnIcon() const { return FStateOnIcon; }
    void SetStateOnIcon(bool value);
    bool RadioStyle() const { return FRadioStyle; }
    void SetRadioStyle(bool value);
    /// The smaller box.
    bool Small() const { return FSmall; }
    void SetSmall(bool value);
    /// The node state image of a state-on-icon row (1..20).
    int StateImage() const;
    /// Unchecks a checked or grayed box, else checks it, and reports it.
    void Toggle();

    bool HasValueColumn() const override { return !FStateOnIcon; }
    bool KeepsValuePainted() const override { return true; }
    void PaintValue(TCanvas& canvas, const TRect& rect, unsigned flags, int pressX, int x) override;
    /// Toggles when press and release are both on the box (1..15).
    void ClickValue(int pressX, int releaseX) override;
    /// Space toggles an editable row.
    void KeyDown(int& key, TShiftState shift) override;
    /// A differing state makes the row grayed.
    bool MergeWith(TProperty* other) override;
    void Assign(const TProperty* source) override;
    /// Empty for grayed, else "1" or "0".
    std::string AsString() const override;
    /// 1 for checked or grayed.
    int AsInteger() const override { return Value() ? 1 : 0; }
    double AsDouble() const override { return AsInteger(); }
    bool AsBoolean() const override { return Value(); }

protected:
    TCheckBoxState FCheckState = cbUnchecked;
    bool FStateOnIcon = false;
    bool FRadioStyle = false;
    bool FSmall = false;
};

/// A row edited by a control over its value column.
class TPropertyControl : public TProperty {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyControl(TProperties* owner);
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// Width of the editor in pixels (default 100); 0: the whole value column.
    int ControlWidth() const { return FControlWidth; }
    void SetControlWidth(int value) { FControlWidth = value; }
    /// The in-place control while it exists, else nullptr.
    virtual QWidget* Control() const { return nullptr; }

    /// True when EditExtra has a text to show beside the control.
    bool KeepsValuePainted() const override { return !FEditExtra.empty(); }
    /// With a shown control: EditExtra right of it; else the base paint.
    void PaintValue(TCanvas& canvas, const TRect& rect, unsigned flags, int pressX, int x) override;
    void Assign(const TProperty* source) override;
    /// Also merges the control widths.
    bool MergeWith(TProperty* other) override;

protected:
    /// Where the editor goes in rect.
    TRect EditorBounds(const TRect& rect) const { return ControlBounds(FControlWidth, rect); }
    /// Whether ShowEditor may open the editor (an editable, enabled row).
    bool EditorAllowed() const { return !ReadOnly(); }

    int32_t FControlWidth = 100;
};

/// A control row that reports every change (interactive) or committed ones.
class TPropertyInteractive : public TPropertyControl {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertyControl::TPropertyControl;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    bool Interactive() const { return FInteractive; }
    void SetInteractive(bool value) { FInteractive = value; }
    void Assign(const TProperty* source) override;
    /// Interactive only when both rows are.
    bool MergeWith(TProperty* other) override;

protected:
    bool FInteractive = false;
};

/// A number row: an absent value and a list of presets.
class TPropertyNumber : public TPropertyInteractive {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyNumber(TProperties* owner);
    ~TPropertyNumber() override;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    bool AllowNone() const { return FAllowNone; }
    virtual void SetAllowNone(bool value) { FAllowNone = value; }
    /// The row shows no value (a mixed selection).
    bool None() const { return FNone; }
    virtual void SetNone(bool value) { FNone = value; }
    /// The presets of the editor's drop-down (owned).
    TStrings& ComboItems() const;
    /// Copies the strings.
    void SetComboItems(const TStrings& value);
    /// Copies the control width, none flags and interactivity of a number row.
    void Assign(const TProperty* source) override;

protected:
    bool FAllowNone = false;
    bool FNone = false;
    std::unique_ptr<TStringList> FComboItems;
};

} // namespace ovl
