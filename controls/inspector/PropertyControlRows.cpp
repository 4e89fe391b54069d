/*
 * Implements check-box rows and the shared base behaviour of inspector rows that are edited by a
 * control over their value column. Check-box state passes through SetState, which stores and
 * repaints; Toggle, reached from a click or Space, then also reports the change. Painting picks a
 * glyph from the state and a look, drawn either by the application style or from the small image
 * list. Control rows share width helpers, so placing an editor, merging rows and drawing the text
 * beside it follow one rule. MergeWith and Assign run the base class first and then handle the
 * fields their own class adds.
 */
#include "controls/inspector/PropertyControlRows.h"

#include "controls/inspector/Properties.h"
#include "controls/trees/ExTreeView.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "records/Tolerance.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace ovl {

const TPropertyClassInfo TPropertyBoolean::ClassInfo =
    MakePropertyClass<TPropertyBoolean>("TPropertyBoolean", &TProperty::ClassInfo);
const TPropertyClassInfo TPropertyControl::ClassInfo =
    MakePropertyClass<TPropertyControl>("TPropertyControl", &TProperty::ClassInfo);
const TPropertyClassInfo TPropertyInteractive::ClassInfo =
    MakePropertyClass<TPropertyInteractive>("TPropertyInteractive", &TPropertyControl::ClassInfo);
const TPropertyClassInfo TPropertyNumber::ClassInfo =
    MakePropertyClass<TPropertyNumber>("TPropertyNumber", &TPropertyInteractive::ClassInfo);

// ---- check glyphs

int CheckBoxStateImage(TCheckBoxState state, bool small, bool radio, bool locked)
{
    // Unlocked images have odd numbers and the locked twin follows each, so checked is 1 or 2,
    // unchecked 3 or 4, grayed 5 or 6. A small, locked, unchecked radio button gives 9 + 10 + 1 =
    // 20, the top of the range. A grayed radio button takes the unchecked image.
    int image;
    if (radio)
        image = state == cbChecked ? 7 : 9;
    else
        image = state == cbChecked ? 1 : (state == cbUnchecked ? 3 : 5);
    return image + (small ? 10 : 0) + (locked ? 1 : 0);
}

int CheckBoxSmallImage(TCheckBoxState state, bool radio, bool locked)
{
    // A grayed radio button shows unchecked, locked or not.
    if (radio)
        return state == cbChecked ? (locked ? 1589 : 1584) : (locked ? 1590 : 1585);
    // Here grayed comes before unchecked, unlike the node state images: checked, grayed, unchecked
    // are 1581, 1582, 1583, and 1586 to 1588 when locked.
    const int offset = state == cbChecked ? 0 : (state == cbGrayed ? 1 : 2);
    return (locked ? 1586 : 1581) + offset;
}

bool CheckGlyphsThemed()
{
    // Widget styles need a QApplication; with a plain core or GUI application, or none at all, the
    // cast yields null and the small images are used.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

namespace {

QImage ThemedGlyph(int width, int height, TCheckBoxState state, bool radio,
                   const TCheckGlyphLook& look)
{
    // The premultiplied format matches what the AC_SRC_ALPHA blend in DrawCheckGlyph expects, and
    // the transparent fill lets the row background show around the glyph.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, width, height);
    option.palette = QApplication::palette();
    option.state = look.Locked ? QStyle::State_None : QStyle::State_Enabled;
    // Pressed wins over hot, and a locked glyph shows neither.
    if (!look.Locked && look.Pressed)
        option.state |= QStyle::State_Sunken;
    else if (!look.Locked && look.Hot)
        option.state |= QStyle::State_MouseOver;
    if (state == cbChecked)
        option.state |= QStyle::State_On;
    else if (state == cbGrayed && !radio)
        option.state |= QStyle::State_NoChange;
    else
        option.state |= QStyle::State_Off;
    QPainter painter(&image);
    QApplication::style()->drawPrimitive(
        radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &option, &painter);
    return image;
}

} // namespace

void DrawCheckGlyph(TCanvas& canvas, const TRect& box, TCheckBoxState state, bool radio, bool small,
                    const TCheckGlyphLook& look)
{
    // The image list path takes only the top-left corner from box; the box size, small, Hot and
    // Pressed have no effect on it.
    if (!look.Themed) {
        const TTreeNodeState glyph =
            NodeStateFromStateIndex(CheckBoxSmallImage(state, radio, look.Locked));
        GetTreeImageList().Draw(canvas, box.Left, box.Top, TreeImageIndexOfState(glyph), true);
        return;
    }
    TRect r = box;
    if (small)
        r = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
    // Shrinking can use up the box: a small glyph in a box 4 pixels high has height 0, and there
    // is nothing to render or blend.
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    QImage image = ThemedGlyph(r.Width(), r.Height(), state, radio, look);
    TPainterDC source(image);
    canvas.Handle().AlphaBlend(r.Left, r.Top, r.Width(), r.Height(), source, 0, 0, r.Width(),
                               r.Height(), {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
}

TProperty* AddRowOf(TProperties& list, TPropertyClass defaultClass, TPropertyClass cls,
                    const std::string& name, std::initializer_list<int32_t> ids, int index)
{
    // Callers such as AddBoolean static_cast the returned row to the default class's type, so an
    // unrelated class has to be rejected before a row is created.
    if (cls && !cls->InheritsFrom(defaultClass))
        throw Exception(SPropertyClassMissing);
    return list.Add(cls ? cls : defaultClass, name, ids, index);
}

// ---- the width rule

int ControlWidthIn(int controlWidth, int rectWidth)
{
    // A width of 100 in a 60 pixel rectangle gives 60; zero or a negative width gives the full 60.
    return controlWidth > 0 ? std::min(controlWidth, rectWidth) : rectWidth;
}

int MergeControlWidth(int a, int b)
{
    if (a == b)
        return a;
    // Zero stands for the whole column, so it counts as the widest: 0 and 100 merge to 0, while 80
    // and 100 merge to 100.
    if (a == 0 || b == 0)
        return 0;
    return std::max(a, b);
}

TRect ControlBounds(int controlWidth, const TRect& rect)
{
    return {rect.Left, rect.Top, rect.Left + ControlWidthIn(controlWidth, rect.Width()),
            rect.Bottom};
}

void DrawTextAfterControl(const TProperty& prop, TCanvas& canvas, const TRect& rect, int left,
                          const std::string& text)
{
    if (text.empty())
        return;
    TRect band{left, rect.Top, rect.Right, rect.Bottom};
    // Rows of other heights get a 14 pixel band around the middle: from top 0 to bottom 40 the
    // middle is 20 and the band runs from 13 to 27. A row 15 pixels high or a top-aligned one
    // keeps the full height.
    if (rect.Height() != 15 && !PropertyTopAligned(prop)) {
        const int mid = (rect.Top + rect.Bottom) / 2;
        band.Top = mid - 7;
        band.Bottom = mid + 7;
    }
    canvas.Font().SetColor(0);
    DrawValueText(text, canvas, band);
}

namespace {

template <class T, class F>
bool TakeReading(bool editorNone, T editorValue, T& value, bool& none, F same)
{
    // An absent reading only raises the flag; value keeps its last number, so it must not be read
    // while none is set.
    if (editorNone) {
        if (none)
            return false;
        none = true;
        return true;
    }
    // Leaving the none state counts as a change even when the number equals the stored one, hence
    // the flag is tested before the comparison.
    if (!none && same(editorValue, value))
        return false;
    value = editorValue;
    none = false;
    return true;
}

} // namespace

bool TakeEditorValue(bool editorNone, double editorValue, double& value, bool& none)
{
    return TakeReading(editorNone, editorValue, value, none, SameDouble);
}

bool TakeEditorValue(bool editorNone, int32_t editorValue, int32_t& value, bool& none)
{
    return TakeReading(editorNone, editorValue, value, none,
                       [](int32_t a, int32_t b) { return a == b; });
}

// ---- check-box row

TPropertyBoolean::TPropertyBoolean(TProperties* owner) : TProperty(owner)
{
    TPropertyRowHooks& hooks = PropertyRowHooks();
    // The hooks are shared by all rows, so the first check-box row constructed installs them and
    // later ones find StateOnIcon already set.
    if (!hooks.StateOnIcon) {
        hooks.StateOnIcon = [](const TProperty& prop) {
            auto* row = dynamic_cast<const TPropertyBoolean*>(&prop);
            return row && row->StateOnIcon();
        };
        // This hook and FlipIconState cast without a check, so they may be called only for a row
        // for which StateOnIcon answered true.
        hooks.IconState = [](const TProperty& prop) {
            return static_cast<const TPropertyBoolean&>(prop).StateImage();
        };
        hooks.FlipIconState = [](TProperty& prop) {
            auto& row = static_cast<TPropertyBoolean&>(prop);
            // Changes and repaints the row but does not call Changed, unlike Toggle.
            row.SetState(row.CheckState() == cbUnchecked ? cbChecked : cbUnchecked);
        };
    }
}

void TPropertyBoolean::SetState(TCheckBoxState value)
{
    if (value == FCheckState)
        return;
    // Stores without calling Changed, so code can set the state without it counting as a user's
    // edit.
    FCheckState = value;
    Invalidate();
}

void TPropertyBoolean::SetValue(bool value)
{
    SetState(value ? cbChecked : cbUnchecked);
}

void TPropertyBoolean::SetStateOnIcon(bool value)
{
    if (value == FStateOnIcon)
        return;
    FStateOnIcon = value;
    Invalidate();
}

void TPropertyBoolean::SetRadioStyle(bool value)
{
    if (value == FRadioStyle)
        return;
    FRadioStyle = value;
    Invalidate();
}

void TPropertyBoolean::SetSmall(bool value)
{
    if (value == FSmall)
        return;
    FSmall = value;
    Invalidate();
}

int TPropertyBoolean::StateImage() const
{
    return CheckBoxStateImage(FCheckState, FSmall, FRadioStyle, ReadOnly());
}

void TPropertyBoolean::Toggle()
{
    // A grayed box becomes unchecked, not checked. The new state is stored before Changed runs, so
    // whoever reacts to it reads the new value.
    SetState(FCheckState == cbUnchecked ? cbChecked : cbUnchecked);
    Changed(false);
}

void TPropertyBoolean::PaintValue(TCanvas& canvas, const TRect& rect, unsigned flags, int, int x)
{
    if (FStateOnIcon)
        return;
    // The box is a square as wide as the row is high, at the left edge of the value column.
    const TRect box{rect.Left, rect.Top, rect.Left + rect.Height(), rect.Bottom};
    TCheckGlyphLook look;
    look.Themed = CheckGlyphsThemed();
    look.Locked = ReadOnly() || (flags & ppfDisabled);
    // The hit zone stays 1 to 15 whatever the row height and must match the one in ClickValue, or
    // the highlight would promise a click that does nothing.
    const bool over = !look.Locked && x >= 1 && x <= 15;
    look.Pressed = over && (flags & ppfPressed);
    look.Hot = over && !look.Pressed;
    DrawCheckGlyph(canvas, box, FCheckState, FRadioStyle, FSmall, look);
    DrawTextAfterControl(*this, canvas, rect, box.Right + 3,
                         (flags & ppfSelected) ? FEditExtra : FInfoExtra);
}

void TPropertyBoolean::ClickValue(int pressX, int releaseX)
{
    if (ReadOnly() || FStateOnIcon)
        return;
    // Both ends must lie on the box, so dragging off it before releasing cancels the click.
    auto onBox = [](int x) { return x >= 1 && x <= 15; };
    if (onBox(pressX) && onBox(releaseX))
        Toggle();
}

void TPropertyBoolean::KeyDown(int& key, TShiftState)
{
    if (key != Qt::Key_Space || ReadOnly())
        return;
    // Zeroing the key marks it as consumed; a read-only row returns earlier and leaves the key
    // untouched.
    key = 0;
    Toggle();
}

bool TPropertyBoolean::MergeWith(TProperty* other)
{
    if (!TProperty::MergeWith(other))
        return false;
    // Grayed is sticky over a series of merges: once set, a further checked or unchecked row
    // differs from it and sets grayed again.
    if (static_cast<TPropertyBoolean*>(other)->FCheckState != FCheckState)
        FCheckState = cbGrayed;
    return true;
}

void TPropertyBoolean::Assign(const TProperty* source)
{
    TProperty::Assign(source);
    // A source of another class passes on only what the base copies. The fields are written
    // directly, without the setters' repaint.
    if (auto* row = dynamic_cast<const TPropertyBoolean*>(source)) {
        FCheckState = row->FCheckState;
        FStateOnIcon = row->FStateOnIcon;
        FRadioStyle = row->FRadioStyle;
        FSmall = row->FSmall;
    }
}

std::string TPropertyBoolean::AsString() const
{
    // Mixed has no text, although Value and AsInteger count the same state as true and 1.
    if (FCheckState == cbGrayed)
        return {};
    return FCheckState == cbChecked ? "1" : "0";
}

// ---- control rows

TPropertyControl::TPropertyControl(TProperties* owner) : TProperty(owner) {}

void TPropertyControl::PaintValue(TCanvas& canvas, const TRect& rect, unsigned flags, int pressX,
                                  int x)
{
    QWidget* control = Control();
    if (!control || !control->isVisible()) {
        TProperty::PaintValue(canvas, rect, flags, pressX, x);
        return;
    }
    // Uses the control's actual width, since ControlBounds may have cut it below FControlWidth in
    // a narrow column.
    DrawTextAfterControl(*this, canvas, rect, rect.Left + control->width() + 3, FEditExtra);
}

void TPropertyControl::Assign(const TProperty* source)
{
    TProperty::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyControl*>(source))
        FControlWidth = row->FControlWidth;
}

bool TPropertyControl::MergeWith(TProperty* other)
{
    if (!TProperty::MergeWith(other))
        return false;
    FControlWidth =
        MergeControlWidth(FControlWidth, static_cast<TPropertyControl*>(other)->FControlWidth);
    return true;
}

void TPropertyInteractive::Assign(const TProperty* source)
{
    TPropertyControl::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyInteractive*>(source))
        FInteractive = row->FInteractive;
}

bool TPropertyInteractive::MergeWith(TProperty* other)
{
    if (!TPropertyControl::MergeWith(other))
        return false;
    // One row that reports only committed changes is enough to make the merged row do so too.
    FInteractive = FInteractive && static_cast<TPropertyInteractive*>(other)->FInteractive;
    return true;
}

// ---- number rows

TPropertyNumber::TPropertyNumber(TProperties* owner)
    : TPropertyInteractive(owner), FComboItems(std::make_unique<TStringList>())
{
}

// Defined here because the header only forward-declares TStringList, and unique_ptr needs the
// complete type to delete it.
TPropertyNumber::~TPropertyNumber() = default;

TStrings& TPropertyNumber::ComboItems() const
{
    return *FComboItems;
}

void TPropertyNumber::SetComboItems(const TStrings& value)
{
    // Copies into the existing list, so references obtained from ComboItems stay valid.
    FComboItems->Assign(value);
}

void TPropertyNumber::Assign(const TProperty* source)
{
    TPropertyInteractive::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyNumber*>(source)) {
        // Writes the flags directly, so overrides of the virtual SetAllowNone and SetNone do not
        // run during a copy.
        FAllowNone = row->FAllowNone;
        FNone = row->FNone;
        FComboItems->Assign(*row->FComboItems);
    }
}

// ---- builder

TPropertyBoolean* TProperties::AddBoolean(const std::string& name, bool value,
                                          std::initializer_list<int32_t> ids, TPropertyClass cls,
                                          int index)
{
    return AddBoolean(name, value ? cbChecked : cbUnchecked, ids, cls, index);
}

TPropertyBoolean* TProperties::AddBoolean(const std::string& name, TCheckBoxState state,
                                          std::initializer_list<int32_t> ids, TPropertyClass cls,
                                          int index)
{
    auto* row = static_cast<TPropertyBoolean*>(
        AddRowOf(*this, &TPropertyBoolean::ClassInfo, cls, name, ids, index));
    // The row already exists in the list at this point; SetState gives it its initial state
    // without reporting a change.
    row->SetState(state);
    return row;
}

} // namespace ovl
