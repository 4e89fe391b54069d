/*
 * Gives inspector rows their default painting, value conversion, merging and expansion. PaintValue
 * passes to PaintValueText, which takes its text from the virtual AsString and draws it with
 * DrawValueText; the numeric and boolean readings start from AsString too, so a row kind that
 * overrides it gets them all. A row finds its tree through the root of its owner collection and
 * checks for null on the way, so it can be filled before it is shown. Expansion is shared between
 * FExpanding and PropertyNodeCollapser, which is addressed by row ids, and SetExpanding decides
 * whether the fill handler runs at once or waits in FOnExpand.
 */
#include "controls/inspector/Property.h"

#include "base/gui/FormattedText.h"
#include "controls/inspector/InspectorUnit.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyActions.h"
#include "controls/inspector/PropertyTree.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

namespace ovl {

const TPropertyClassInfo TProperty::ClassInfo = MakePropertyClass<TProperty>("TProperty", nullptr);
// Takes just the address of the parent's record, so the link holds whichever of the two is
// initialised first.
const TPropertyClassInfo TPropertyLabel::ClassInfo =
    MakePropertyClass<TPropertyLabel>("TPropertyLabel", &TProperty::ClassInfo);

// Compares record addresses, not names, so each class needs exactly one ClassInfo. A null cls
// gives false, because the walk ends before a null is compared.
bool TPropertyClassInfo::InheritsFrom(const TPropertyClassInfo* cls) const
{
    for (const TPropertyClassInfo* c = this; c; c = c->Parent)
        if (c == cls)
            return true;
    return false;
}

// Rows are made and drawn long after start-up, by code that cannot be handed
// the hooks: they are found through the running program.
TPropertyRowHooks& PropertyRowHooks()
{
    return TProgramUnits::Running<TPropertyRowHooks>(SInspectorUnit);
}

TColor PropertyLabelStyleColor(TPropertyLabelStyle style)
{
    switch (style) {
    case plsNormal:
        return clDefault;
    case plsMain:
        return PropertyMainColor;
    case plsMainSelected:
        return 0x40FFFF;
    // The bold variants share the colour of their plain ones; the bold itself comes from
    // ApplyStyle.
    case plsMain2:
    case plsMain2Bold:
        return 0xC0FFC0;
    case plsMain2Selected:
    case plsMain2BoldSelected:
        return 0x00FF00;
    case plsMain3:
        return 0xFFFFC0;
    case plsMain3Selected:
        return 0xFFFF00;
    case plsMain4:
        return 0xFFC0FF;
    case plsMain4Selected:
        return 0xFF00FF;
    case plsInvalid:
        return 0xC0C0FF;
    case plsInvalidSelected:
        return 0x4040FF;
    case plsNotRecommended:
        return 0xC0E0FF;
    case plsNotRecommendedSelected:
        return 0x4050FF;
    }
    // Reached by a value outside the enumeration, for instance one cast from an integer.
    return clDefault;
}

// ---- construction

TProperty::TProperty(TProperties* parent) : FOwner(parent) {}

// Defined here because the owning pointers need the complete types, which the header only
// declares. The body runs before any member is destroyed, so sub-rows and actions go while the
// row's other fields are still intact.
TProperty::~TProperty()
{
    FSubProperties.reset();
    FActions.clear();
}

// Writes the fields directly instead of through the setters, so a node that already shows this row
// is not updated here. The self check matters: ClearActions would otherwise destroy the very
// actions that are about to be cloned.
void TProperty::Assign(const TProperty* source)
{
    if (!source || source == this)
        return;
    FName = source->FName;
    FNameOffset = source->FNameOffset;
    FHint = source->FHint;
    FEditExtra = source->FEditExtra;
    FInfoExtra = source->FInfoExtra;
    FHelpSignature = source->FHelpSignature;
    FImageIndex = source->FImageIndex;
    FStateIndex = source->FStateIndex;
    FAdjustPoint = source->FAdjustPoint;
    FRowNumber = source->FRowNumber;
    ClearActions();
    // Actions are owned by one row, so each is cloned; AddAction then makes this row its owner.
    for (const auto& action : source->FActions)
        AddAction(action->Clone());
    // Sub-rows are dropped, not copied. The expand handler copied below can fill them anew for
    // this row.
    FSubProperties.reset();
    FState = source->FState;
    FExpanding = source->FExpanding;
    FDisableCollapse = source->FDisableCollapse;
    FNoGridLines = source->FNoGridLines;
    FShortBackground = source->FShortBackground;
    FNameStyle = source->FNameStyle;
    FBackColor = source->FBackColor;
    FOnNamePaint = source->FOnNamePaint;
    FOnExpand = source->FOnExpand;
}

// ---- defaults of the tree's operations

bool TProperty::HasItemPicture(const TRect&, int)
{
    return false;
}

int TProperty::GetItemPictureWidth()
{
    // DrawComboItem spaces the text by this width, so a row kind with wider pictures has to
    // override it along with DrawItemPicture.
    return 16;
}

void TProperty::DrawItemPicture(int, TCanvas&, const TRect&, bool) {}

void TProperty::DrawItemText(const TStrings& items, int index, TCanvas& canvas, const TRect& rect,
                             bool)
{
    if (index < 0 || index >= items.Count())
        return;
    std::string text = items.Strings(index);
    if (!text.empty() && text.back() == '\x01') // the separator mark is not shown
        text.pop_back();
    TRect r = rect;
    canvas.TextRectFormatted(r, text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void TProperty::DrawComboItem(const TStrings& items, int index, TCanvas& canvas, const TRect& rect,
                              unsigned state, bool transparent)
{
    // A bad index gives an empty text: the background is still painted and the default
    // DrawItemText draws nothing, but HasItemPicture is still asked with that index and must cope
    // with it.
    const std::string text =
        index >= 0 && index < items.Count() ? items.Strings(index) : std::string();
    const bool separator = !(state & ppfComboEdit) && !text.empty() && text.back() == '\x01';
    TRect item = rect;
    // Keeps the highlight off the separator: for a rect from 0 to 20 the item ends at 17 and the
    // line is drawn at 18.
    if (separator)
        item.Bottom -= 3;
    if (!transparent) {
        canvas.Brush().SetColor(COLORREF(ColorToRGB(clWindow)));
        canvas.FillRect(rect);
        if (state & ppfSelected) {
            canvas.Brush().SetColor(COLORREF(ColorToRGB(clHighlight)));
            canvas.FillRect(item);
        }
    }
    int textLeft = item.Left;
    // Items of 10 pixels or less get neither a picture nor the 2 pixel text margin.
    if (rect.Height() > 10) {
        const bool picture = HasItemPicture(rect, index);
        if (picture || separator) {
            const int w = GetItemPictureWidth() + 2;
            if (picture && !transparent) {
                // Repaints the picture column in the window colour, so that the selection
                // highlight starts to the right of the picture.
                canvas.Brush().SetColor(COLORREF(ColorToRGB(clWindow)));
                canvas.FillRect({item.Left, item.Top, item.Left + w, item.Bottom});
            }
            if ((state & ppfFocused) && (state & ppfSelected)) {
                canvas.Pen().SetColor(0);
                canvas.Brush().SetStyle(bsClear);
                canvas.DrawFocusRect(rect);
                canvas.DrawFocusRect(
                    {item.Left + (picture ? w : 0), item.Top, item.Right, item.Bottom});
            }
            if (picture) {
                TRect pictureRect{item.Left + 2, item.Top, item.Right, item.Bottom};
                if (state & ppfComboEdit) {
                    pictureRect.Top += 1;
                    pictureRect.Bottom += 1;
                    if (!transparent)
                        pictureRect.Left -= 2;
                }
                DrawItemPicture(index, canvas, pictureRect, !(state & ppfDisabled));
                // With item.Left 0 and the default width of 16, w is 18: a list item has its
                // picture at 2 and its text at 2 + 18 + 2 = 22. In an opaque edit part the picture
                // moves to 0 and the text to 20. Without a picture the text starts at 2.
                textLeft = pictureRect.Left + w;
            }
        }
        textLeft += 2;
    }
    canvas.Brush().SetStyle(bsClear);
    DrawItemText(items, index, canvas, {textLeft, item.Top, item.Right, item.Bottom}, transparent);
    if (separator) {
        canvas.Pen().SetColor(COLORREF(ColorToRGB(clBtnShadow)));
        canvas.MoveTo(rect.Left, rect.Bottom - 2);
        canvas.LineTo(rect.Right, rect.Bottom - 2);
    }
}

void TProperty::PaintValue(TCanvas& canvas, const TRect& rect, unsigned flags, int, int)
{
    PaintValueText(canvas, rect, flags);
}

void TProperty::PaintValueText(TCanvas& canvas, const TRect& rect, unsigned)
{
    std::string text = AsString();
    // The blank goes in only between two non-empty parts: "12" with "mm" gives "12 mm", an empty
    // value gives "mm".
    if (!FInfoExtra.empty())
        text = text.empty() ? FInfoExtra : text + " " + FInfoExtra;
    if (rect.Height() == 15 || PropertyTopAligned(*this)) {
        DrawValueText(text, canvas, rect);
        return;
    }
    // Centres a band 14 pixels high in a taller row: for 0 to 40 the middle is 20 and the band
    // runs from 13 to 27.
    const int mid = (rect.Top + rect.Bottom) / 2;
    DrawValueText(text, canvas, {rect.Left, mid - 7, rect.Right, mid + 7});
}

// Reduces this row to what both rows share; the other row is left unchanged. The class must match
// exactly, a descendant does not pass, and the test comes before any change so that a refused
// merge leaves the row as it was. Fields not compared here, such as the hint, keep this row's
// value.
bool TProperty::MergeWith(TProperty* other)
{
    if (!other || other->ClassType() != ClassType() || other->Ids() != Ids())
        return false;
    if (FNameOffset != other->FNameOffset) {
        FNameOffset = 0;
        FOnNamePaint = nullptr;
    }
    if (FAdjustPoint != other->FAdjustPoint)
        FAdjustPoint = -1;
    FRowNumber = std::max(FRowNumber, other->FRowNumber);
    ClearActions();
    // Relies on TPropertyState being ordered by strictness: psReadOnly merged with psDisabled
    // gives psDisabled. Reordering the enumeration would break this.
    FState = std::max(FState, other->FState);
    // Rows that differ end up collapsed, and the kind of state survives only if both share it:
    // peExpandedLocal with peCollapsedLocal gives peCollapsedLocal, while peExpanded with
    // peExpandedDefault gives peCollapsedDefault.
    if (FExpanding != other->FExpanding) {
        auto local = [](TPropertyExpanding e) {
            return e == peExpandedLocal || e == peCollapsedLocal;
        };
        auto explicitState = [](TPropertyExpanding e) {
            return e == peExpanded || e == peCollapsed;
        };
        if (local(FExpanding) && local(other->FExpanding))
            FExpanding = peCollapsedLocal;
        else if (explicitState(FExpanding) && explicitState(other->FExpanding))
            FExpanding = peCollapsed;
        else
            FExpanding = peCollapsedDefault;
    }
    FDisableCollapse = FDisableCollapse || other->FDisableCollapse;
    // The default of -1 wins over any image: 5 and -1 give -1, while 3 and 5 give 3.
    FImageIndex = std::min(FImageIndex, other->FImageIndex);
    // A bitwise and, which keeps the font styles that both names have.
    FNameStyle = FNameStyle & other->FNameStyle;
    if (FBackColor != other->FBackColor)
        FBackColor = clDefault;
    // Callables of the same type count as equal even if they captured different values; this row's
    // own handler, with its captures, is the one that stays.
    if (!SameHandlerCode(FOnNamePaint, other->FOnNamePaint))
        FOnNamePaint = nullptr;
    if (!SameHandlerCode(FOnExpand, other->FOnExpand))
        FOnExpand = nullptr;
    return true;
}

void TProperty::GetRowNumberRange(int& minRowNumber, int& maxRowNumber)
{
    minRowNumber = FRowNumber;
    maxRowNumber = FRowNumber;
}

int TProperty::AsInteger() const
{
    int value = 0;
    return TryStrToInt(AsString(), value) ? value : 0;
}

double TProperty::AsDouble() const
{
    const std::string text = AsString();
    double value = 0;
    // The point is tried first, so "1.5" reads the same under any settings; "1,5" fails here and
    // is read by the second attempt when the owner's settings use a comma.
    TFormatSettings dot;
    dot.DecimalSeparator = '.';
    if (TryStrToFloat(text, value, dot))
        return value;
    const TFormatSettings current = FOwner ? FOwner->FormatSettings() : TFormatSettings();
    if (TryStrToFloat(text, value, current))
        return value;
    return 0;
}

bool TProperty::AsBoolean() const
{
    const std::string text = AsString();
    // A plain text test: "00" and "false" both count as true.
    return !text.empty() && text != "0";
}

// ---- structure

TProperties* TProperty::GetSubProperties()
{
    // Creates the collection even if nothing is added to it. Code that merely asks whether there
    // are sub-rows should use SubPropertiesIfAny, which creates nothing.
    if (!FSubProperties)
        FSubProperties = std::make_unique<TProperties>(this);
    return FSubProperties.get();
}

TProperties* TProperty::SubPropertiesIfAny() const
{
    return FSubProperties && FSubProperties->Count() > 0 ? FSubProperties.get() : nullptr;
}

bool TProperty::HasSubProperties() const
{
    return SubPropertiesIfAny() != nullptr;
}

TProperty* TProperty::OwnerRow() const
{
    return FOwner ? FOwner->Owner() : nullptr;
}

int TProperty::RowIndex() const
{
    if (!FOwner)
        return -1;
    // The position is not stored but searched for, so calling this for each row of a long list
    // takes quadratic time.
    for (int i = 0; i < FOwner->Count(); ++i)
        if (FOwner->Properties(i) == this)
            return i;
    return -1;
}

TPropertyTree* TProperty::GetTree() const
{
    // Null at any step, be it no owner, no tree root or no tree on the root, means that the row is
    // not shown.
    TTreeProperties* root = FOwner ? FOwner->TreeRoot() : nullptr;
    return root ? root->PropertyTree() : nullptr;
}

void TProperty::Select()
{
    if (TPropertyTree* tree = GetTree())
        tree->SetCurrent(this);
}

void TProperty::Invalidate()
{
    // A row being filled in has no node until the list's update ends, and
    // finding the tree walks up to the root: the node is asked for first.
    if (!FNode)
        return;
    TPropertyTree* tree = GetTree();
    if (tree && FNode->IsVisible())
        tree->InvalidateNode(FNode);
}

void TProperty::Changed(bool stateClicked)
{
    // Without a tree the change is reported to nobody.
    if (TPropertyTree* tree = GetTree())
        tree->PostPropertyChange(this, stateClicked);
}

void TProperty::SetIds(const TPropertyIds& ids)
{
    FId = ids.Id;
    FId2 = ids.Id2;
    FId3 = ids.Id3;
    FId4 = ids.Id4;
}

// ---- display fields

void TProperty::SetName(const std::string& value)
{
    if (value == FName)
        return;
    FName = value;
    if (FNode)
        FNode->SetText(value);
}

std::string TProperty::HelpSignature() const
{
    return FHelpSignature.empty() ? FName : FHelpSignature;
}

void TProperty::SetHelpSignature(std::string_view value)
{
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 Cyrillic text, would
    // be negative there and be trimmed as blanks.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!value.empty() && blank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && blank(value.back()))
        value.remove_suffix(1);
    // A value of blanks alone is stored as empty, after which HelpSignature returns the name.
    FHelpSignature = std::string(value);
}

void TProperty::SetImageIndex(int value)
{
    if (value == FImageIndex)
        return;
    FImageIndex = value;
    if (FNode) {
        FNode->SetImageIndex(value);
        FNode->SetSelectedIndex(value);
    }
}

void TProperty::SetStateIndex(int value)
{
    if (value == FStateIndex)
        return;
    FStateIndex = value;
    if (FNode)
        FNode->SetStateIndex(value);
}

void TProperty::SetRowNumber(int value)
{
    if (value == FRowNumber)
        return;
    FRowNumber = value;
    TPropertyTree* tree = GetTree();
    // The height is worked out by the tree, so both the tree and the node are needed; otherwise
    // just the number is stored.
    if (tree && FNode)
        tree->UpdateNodeHeight(FNode);
}

void TProperty::SetState(TPropertyState value)
{
    if (value == FState)
        return;
    FState = value;
    Invalidate();
}

void TProperty::SetReadOnly(bool value)
{
    // The state is a single value, so passing false also lifts psDisabled and psDisabledValue.
    SetState(value ? psReadOnly : psNormal);
}

void TProperty::SetDisabled(bool value)
{
    SetState(value ? psDisabled : psNormal);
}

void TProperty::SetLocked(bool value)
{
    SetState(value ? psDisabled : psReadOnly);
}

void TProperty::SetDisableCollapse(bool value)
{
    if (value == FDisableCollapse)
        return;
    FDisableCollapse = value;
    Invalidate();
}

void TProperty::SetNoGridLines(bool value)
{
    if (value == FNoGridLines)
        return;
    FNoGridLines = value;
    Invalidate();
}

void TProperty::SetNameStyle(TFontStyles value)
{
    if (value == FNameStyle)
        return;
    FNameStyle = value;
    Invalidate();
}

void TProperty::SetBackColor(TColor value)
{
    if (value == FBackColor)
        return;
    FBackColor = value;
    Invalidate();
}

void TProperty::ApplyStyle(TPropertyLabelStyle style)
{
    SetBackColor(PropertyLabelStyleColor(style));
    FShortBackground = style != plsMain && style != plsMainSelected;
    // Replaces the whole set of font styles. The other styles leave the name's font as it is, so a
    // bold set earlier stays.
    if (style == plsMain || style == plsMainSelected || style == plsMain2Bold ||
        style == plsMain2BoldSelected)
        SetNameStyle(fsBold);
}

// ---- expansion

bool TProperty::Expanded() const
{
    switch (FExpanding) {
    case peExpanded:
    case peExpandedLocal:
        return true;
    case peCollapsed:
    case peCollapsedLocal:
        // A row that may not collapse counts as expanded whatever state is stored.
        return FDisableCollapse;
    default:
        // In the two default states the collapser answers, so a remembered choice of the user can
        // differ from the default stored in the row.
        return FDisableCollapse || PropertyNodeCollapser().GetExpanded(*this);
    }
}

bool TProperty::ExpandedDefault() const
{
    return FDisableCollapse || FExpanding == peExpandedDefault;
}

bool TProperty::ExpandedLocal() const
{
    return FDisableCollapse || FExpanding == peExpandedLocal;
}

void TProperty::SetExpandingState(TPropertyExpanding value)
{
    FExpanding = value;
}

void TProperty::SetExpanded(bool value)
{
    // With FDisableCollapse set this stores the collapsed state even for true; Expanded still
    // returns true because it tests the flag as well.
    SetExpandingState(value && !FDisableCollapse ? peExpanded : peCollapsed);
}

void TProperty::SetExpandedDefault(bool value)
{
    SetExpandingState(value && !FDisableCollapse ? peExpandedDefault : peCollapsedDefault);
}

void TProperty::SetExpandedLocal(bool value)
{
    SetExpandingState(value && !FDisableCollapse ? peExpandedLocal : peCollapsedLocal);
}

void TProperty::SetExpanding(TPropertyExpanding expanding, const TPropertyExpandEvent& handler,
                             IContainer* container)
{
    // Lifts a collapsed state to the expanded one of the same kind. With the flag set,
    // SetExpanded(true, handler, container) first stores peCollapsed, arrives here, becomes
    // peExpanded and runs the handler at once.
    if (FDisableCollapse) {
        if (expanding == peCollapsedDefault)
            expanding = peExpandedDefault;
        else if (expanding == peCollapsed)
            expanding = peExpanded;
        else if (expanding == peCollapsedLocal)
            expanding = peExpandedLocal;
    }
    switch (expanding) {
    case peExpandedDefault:
    case peCollapsedDefault:
        // The collapser is asked while FExpanding still holds the former state, since the new one
        // is assigned at the end. The overloads that take a bool store their state before they
        // call this.
        if (handler && PropertyNodeCollapser().GetExpanded(*this))
            handler(this, container);
        else
            FOnExpand = handler;
        break;
    case peExpanded:
    case peExpandedLocal:
        // A handler that throws leaves before FExpanding is assigned below.
        if (handler)
            handler(this, container);
        else
            FOnExpand = nullptr;
        break;
    case peCollapsed:
    case peCollapsedLocal:
        // Kept, so that expanding the row later still fills its sub-rows.
        if (handler)
            FOnExpand = handler;
        break;
    }
    FExpanding = expanding;
}

void TProperty::SetExpandedDefault(bool value, const TPropertyExpandEvent& handler,
                                   IContainer* container)
{
    SetExpandedDefault(value);
    SetExpanding(FExpanding, handler, container);
}

void TProperty::SetExpanded(bool value, const TPropertyExpandEvent& handler, IContainer* container)
{
    SetExpanded(value);
    SetExpanding(FExpanding, handler, container);
}

void TProperty::SetExpandedLocal(bool value, const TPropertyExpandEvent& handler,
                                 IContainer* container)
{
    SetExpandedLocal(value);
    SetExpanding(FExpanding, handler, container);
}

void TProperty::ResetCollapsed()
{
    // Leaves FExpanding alone, so it affects Expanded just for rows in one of the default states,
    // the ones that consult the collapser.
    PropertyNodeCollapser().Forget(Ids());
}

void TProperty::UserExpanded(bool expanded)
{
    // A local state stays local and is not passed to the collapser. Any other state, the defaults
    // included, becomes explicit and is recorded under the row's ids.
    if (FExpanding == peExpandedLocal || FExpanding == peCollapsedLocal) {
        FExpanding = expanded ? peExpandedLocal : peCollapsedLocal;
    } else {
        FExpanding = expanded ? peExpanded : peCollapsed;
        PropertyNodeCollapser().SetExpanded(Ids(), expanded);
    }
    // Called last, so the handler already sees the new state in the row and in the collapser.
    if (FOnExpanded)
        FOnExpanded(this, expanded);
}

// ---- drawing helpers

void DrawValueText(std::string_view text, TCanvas& canvas, const TRect& rect)
{
    // Moves just the left and top edges; right and bottom stay, so the text area shrinks instead
    // of spilling over the cell.
    const TRect r{rect.Left + 2, rect.Top + 1, rect.Right, rect.Bottom};
    DrawFormattedText(canvas, text, r, taLeftJustify, true, true, false, nullptr, 2, 2);
}

bool PropertyTopAligned(const TProperty& prop)
{
    TPropertyTree* tree = prop.GetTree();
    // Without a tree the answer is true, so PaintValueText then draws from the top of the
    // rectangle at any height.
    return !tree || tree->NodeTopAlign();
}

} // namespace ovl
