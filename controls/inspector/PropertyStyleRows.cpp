/*
 * Implements rows that show a colour, a label location or a fill pattern as a small picture and
 * edit it in a drop-down selector. The value setters ignore an equal value, store a new one and
 * pass it to UpdateEditor, which writes to an open selector with OnChange detached or repaints the
 * closed row. A choice by the user arrives in EditorChanged, which calls the same setter and then
 * reports with Changed. LoadEditor fills a selector when the row opens. The closed pictures go
 * through PaintSelectorValue, which works out the area and the disabled look and leaves the
 * drawing to a callback.
 */
#include "controls/inspector/PropertyStyleRows.h"

#include "controls/PictureDrawing.h"
#include "controls/inspector/Properties.h"
#include "controls/trees/SelectorGlyphs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

#include <algorithm>
#include <climits>

namespace ovl {

// TPropertySelectorRow is a template without a ClassInfo of its own, so these three classes name
// TPropertyControl as their parent.
const TPropertyClassInfo TPropertyColor::ClassInfo =
    MakePropertyClass<TPropertyColor>("TPropertyColor", &TPropertyControl::ClassInfo);
const TPropertyClassInfo TPropertyTextLocation::ClassInfo =
    MakePropertyClass<TPropertyTextLocation>("TPropertyTextLocation", &TPropertyControl::ClassInfo);
const TPropertyClassInfo TPropertyPatternStyle::ClassInfo =
    MakePropertyClass<TPropertyPatternStyle>("TPropertyPatternStyle", &TPropertyControl::ClassInfo);

std::string TextLocationName(TTextLocation location)
{
    switch (location) {
    case tlLeftUp:
        return STextLocationLeftUp;
    case tlRightUp:
        return STextLocationRightUp;
    case tlCenterUp:
        return STextLocationCenterUp;
    case tlLeftDown:
        return STextLocationLeftDown;
    case tlRightDown:
        return STextLocationRightDown;
    case tlCenterDown:
        return STextLocationCenterDown;
    default:
        return STextLocationAuto;
    }
}

void PaintSelectorValue(TCanvas& canvas, const TRect& rect, int controlWidth, bool colorRow,
                        bool disabled,
                        const std::function<void(TCanvas&, const TSelectorPaintArea&)>& picture)
{
    // A control width of 0 stands for the whole value column.
    const int width = controlWidth > 0 ? controlWidth : INT_MAX / 2;
    // Works only relative to the area it is given, so the same code paints straight to the canvas
    // or to a temporary surface with another origin.
    auto paint = [&](TCanvas& target, const TRect& area) {
        // Spot is fixed from the untouched area, before the box is moved. For an area from 100 to
        // 300 and a control width of 100, a colour box ends at min(302, 197) = 197, while another
        // row's box runs from 98 to min(302, 196) = 196.
        TSelectorPaintArea a{area, {area.Left - 2, area.Top}};
        TRect& l = a.Box;
        if (colorRow) {
            l.Right = std::min(l.Right + 2, area.Left + width - 3);
        } else {
            l.Left -= 2;
            l.Right = std::min(l.Right + 2, area.Left + width - 4);
        }
        // A box that was not cut ends at area.Right + 2 and fails this test, so no line is drawn.
        // In the example 197 is within 301, and the line stands at 198. A width of 0 was replaced
        // by half of INT_MAX, which cuts nothing and leaves room to add area.Left without
        // overflow.
        if (l.Right <= area.Right + 1) {
            target.Pen().SetColor(COLORREF(clSilver));
            target.Pen().SetStyle(psSolid);
            target.MoveTo(l.Right + 1, l.Top);
            target.LineTo(l.Right + 1, l.Bottom);
        }
        // Leaves one pixel free at the left, top and bottom; the right edge was already settled
        // above.
        l = {l.Left + 1, l.Top + 1, l.Right, l.Bottom - 1};
        picture(target, a);
    };
    if (!disabled) {
        paint(canvas, rect);
        return;
    }
    // The blended rectangle is 2 pixels wider on each side because boxes can start at Left - 2 and
    // reach Right + 2. The surface begins at rect.Left - 2, so the value area starts at x = 2 on
    // it.
    PaintBlended(canvas, {rect.Left - 2, rect.Top, rect.Right + 2, rect.Bottom}, 128,
                 [&](TCanvas& surface) {
                     paint(surface, {2, 0, rect.Width() + 2, rect.Height()});
                 });
}

namespace {

bool PaintsDisabled(const TProperty& row, unsigned flags)
{
    // Either source is enough: the row's own state or the flag the caller passes for this
    // painting.
    return row.Disabled() || (flags & ppfDisabled);
}

} // namespace

// ---- colour

void TPropertyColor::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    UpdateEditor([value](TColorSelectorInProperty& edit) { edit.SetColor(value); });
}

void TPropertyColor::SetAllowNone(bool value)
{
    if (value == FAllowNone)
        return;
    FAllowNone = value;
    // Switching on needs no repaint here; an open selector learns of it in the next LoadEditor.
    if (value)
        return;
    // OnChange stays attached, unlike in UpdateEditor, so if the selector changes its colour in
    // response, the row takes that colour through EditorChanged.
    if (FEdit)
        FEdit->SetAllowNone(false);
    else
        Invalidate();
}

std::string TPropertyColor::AsString() const
{
    // While no colour is not allowed, even clNone gets its colour text.
    if (FAllowNone && FColor == clNone)
        return {};
    return ColorToString(FColor);
}

void TPropertyColor::PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags)
{
    const bool disabled = PaintsDisabled(*this, flags);
    // A copy, so that the paler shade is used for this painting only and FColor stays as chosen.
    TColor color = FColor;
    // The no-colour and mixed marks stay as they are.
    if (disabled && color != clNone && color != -1)
        color = MixColors(color, clBtnFace, 1, 1);
    PaintSelectorValue(canvas, rect, FControlWidth, true, disabled,
                       [color](TCanvas& target, const TSelectorPaintArea& area) {
                           DrawColorCell(target, color, area.Box, false);
                       });
}

bool TPropertyColor::MergeWith(TProperty* other)
{
    // The base must accept the other row first; the cast below does not check its class.
    if (!TPropertyControl::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyColor*>(other);
    // The mixed mark survives further merges: red with blue gives -1, and -1 with red differs
    // again and gives -1.
    if (row->FColor != FColor)
        FColor = -1;
    // Here none is a value to choose, so every merged row must accept it. Point rows do the
    // opposite and allow none as soon as one row does, because there it marks a mixed value.
    FAllowNone = FAllowNone && row->FAllowNone;
    return true;
}

void TPropertyColor::Assign(const TProperty* source)
{
    // The setters bring an open selector up to date without reporting a change. A source of
    // another class passes on only what the base copies.
    TPropertyControl::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyColor*>(source)) {
        SetColor(row->FColor);
        SetAllowNone(row->FAllowNone);
    }
}

void TPropertyColor::LoadEditor(TColorSelectorInProperty& edit)
{
    // The permission goes first, so that the selector already knows whether no colour is allowed
    // when clNone arrives.
    edit.SetAllowNone(FAllowNone);
    // If the colour cannot be set, the selector starts from black while FColor keeps its value.
    SetEditorValue([&] { edit.SetColor(FColor); }, [&] { edit.SetColor(clBlack); });
}

void TPropertyColor::EditorChanged(TColorSelectorInProperty& edit)
{
    if (edit.Color() == FColor)
        return;
    // Stored before the report, so that whoever handles Changed already reads the new colour from
    // the row.
    SetColor(edit.Color());
    Changed(false);
}

// ---- text location

void TPropertyTextLocation::SetTextLocation(TTextLocation value)
{
    if (value == FTextLocation)
        return;
    FTextLocation = value;
    UpdateEditor([value](TTextAlignSelectorInProperty& edit) { edit.SetTextLocation(value); });
}

void TPropertyTextLocation::PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags)
{
    const TTextLocation location = FTextLocation;
    PaintSelectorValue(canvas, rect, FControlWidth, false, PaintsDisabled(*this, flags),
                       [location](TCanvas& target, const TSelectorPaintArea& area) {
                           // The glyph is drawn at Spot in its own size; the box serves only for
                           // the silver line.
                           TBitmap glyph = GetTextLocationBitmap(location);
                           glyph.SetTransparent(true);
                           target.Draw(area.Spot.X, area.Spot.Y, glyph);
                       });
}

void TPropertyTextLocation::Assign(const TProperty* source)
{
    TPropertyControl::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyTextLocation*>(source))
        SetTextLocation(row->FTextLocation);
}

void TPropertyTextLocation::LoadEditor(TTextAlignSelectorInProperty& edit)
{
    // The selector keeps its own location when the row's cannot be set.
    SetEditorValue([&] { edit.SetTextLocation(FTextLocation); }, [] {});
}

void TPropertyTextLocation::EditorChanged(TTextAlignSelectorInProperty& edit)
{
    // Choosing the location the row already has ends here, without a report.
    if (edit.TextLocation() == FTextLocation)
        return;
    SetTextLocation(edit.TextLocation());
    Changed(false);
}

// ---- fill pattern

void TPropertyPatternStyle::SetPatternStyle(TPatternStyle value)
{
    if (value == FPatternStyle)
        return;
    FPatternStyle = value;
    UpdateEditor([value](TBrushSelectorInProperty& edit) { edit.SetBrushIndex(value); });
}

void TPropertyPatternStyle::SetFillColor(TColor value)
{
    if (value == FFillColor)
        return;
    FFillColor = value;
    UpdateEditor([value](TBrushSelectorInProperty& edit) { edit.SetBrushForeColor(value); });
}

void TPropertyPatternStyle::SetFillBackColor(TColor value)
{
    if (value == FFillBackColor)
        return;
    FFillBackColor = value;
    UpdateEditor([value](TBrushSelectorInProperty& edit) { edit.SetBrushBackColor(value); });
}

void TPropertyPatternStyle::PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags)
{
    // Local copies let [=] capture three plain values; using the fields directly would capture the
    // row's pointer instead.
    const TPatternStyle pattern = FPatternStyle;
    const TColor fore = FFillColor;
    const TColor back = FFillBackColor;
    PaintSelectorValue(canvas, rect, FControlWidth, false, PaintsDisabled(*this, flags),
                       [=](TCanvas& target, const TSelectorPaintArea& area) {
                           DrawBrushPattern(target, area.Box, pattern, fore, back);
                       });
}

void TPropertyPatternStyle::Assign(const TProperty* source)
{
    TPropertyControl::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyPatternStyle*>(source)) {
        // Three separate silent updates: an open selector may briefly show the new pattern in the
        // old colours.
        SetPatternStyle(row->FPatternStyle);
        SetFillColor(row->FFillColor);
        SetFillBackColor(row->FFillBackColor);
    }
}

void TPropertyPatternStyle::LoadEditor(TBrushSelectorInProperty& edit)
{
    // A setting that raises skips the ones after it.
    try {
        // The order decides what a failure leaves behind: if the index is refused, the selector
        // keeps its former colours too; if the foreground colour is refused, the new index stays
        // and the background is not set.
        edit.SetBrushIndex(FPatternStyle);
        edit.SetBrushForeColor(FFillColor);
        edit.SetBrushBackColor(FFillBackColor);
    } catch (...) {
        // Swallowed: the editor shows what it took; the row's own values are untouched.
    }
}

void TPropertyPatternStyle::EditorChanged(TBrushSelectorInProperty& edit)
{
    // Only the pattern index is taken back from the selector. The two colours travel one way, from
    // the row to the selector, so a difference in them alone is no change.
    if (edit.BrushIndex() == FPatternStyle)
        return;
    SetPatternStyle(edit.BrushIndex());
    Changed(false);
}

// ---- builder

TPropertyColor* TProperties::AddColor(const std::string& name, TColor color,
                                      std::initializer_list<int32_t> ids, TPropertyClass cls,
                                      int index)
{
    TPropertyColor* row = AddOf<TPropertyColor>(cls, name, ids, index);
    // A colour equal to the initial clBlack returns early in the setter; with any other the row
    // stores it, and no change is reported in either case.
    row->SetColor(color);
    return row;
}

TPropertyTextLocation* TProperties::AddTextLocation(const std::string& name,
                                                    TTextLocation textLocation,
                                                    std::initializer_list<int32_t> ids,
                                                    TPropertyClass cls, int index)
{
    TPropertyTextLocation* row = AddOf<TPropertyTextLocation>(cls, name, ids, index);
    // For tlAuto, the value a row starts with, this does nothing.
    row->SetTextLocation(textLocation);
    return row;
}

TPropertyPatternStyle* TProperties::AddPatternStyle(const std::string& name,
                                                    TPatternStyle patternStyle, TColor fillColor,
                                                    TColor fillBackColor,
                                                    std::initializer_list<int32_t> ids,
                                                    TPropertyClass cls, int index)
{
    TPropertyPatternStyle* row = AddOf<TPropertyPatternStyle>(cls, name, ids, index);
    // A row starts with pattern 0 in black on white; each setter acts only where the argument
    // differs from that.
    row->SetPatternStyle(patternStyle);
    row->SetFillColor(fillColor);
    row->SetFillBackColor(fillBackColor);
    return row;
}

} // namespace ovl
