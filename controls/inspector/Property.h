#pragma once
// Inspector rows: the row base every typed row derives from, its class
// references, states, expansion and the label row. A row paints and edits its
// value in the value column of a property tree and reports a change through
// the tree; it is identified by its ids, not by its place or name.

#include "base/values/Colors.h"
#include "base/values/ShiftState.h"
#include "controls/inspector/PropertyIds.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Types.h"
#include "platform/ui/PostedCall.h"
#include "records/PointRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace ovl {

class IContainer;
class TCanvas;
class TImageList;
class TProperties;
class TProperty;
class TPropertyAction;
class TPropertyButton;
class TPropertyIcon;
class TPropertyMenu;
class TPropertyTree;
class TStrings;
class TTreeNode;
struct TPropertyButtonClickData;

/// Class reference of push buttons: makes a button of that class.
using TPropertyButtonClass = std::unique_ptr<TPropertyButton> (*)();

/// Message of Actions with a bad index.
inline constexpr const char* SBadPropertyActionIndex = "Недопустимый номер кнопки в свойстве";
/// The name of a row just made.
inline constexpr const char* SDefaultPropertyName = "Name";

/// Value state of a row, in increasing strictness.
enum TPropertyState { psNormal, psReadOnly, psDisabled, psDisabledValue };

/// Expansion of a row: by default (remembered per ids), explicit (remembered)
/// or local (not remembered).
enum TPropertyExpanding {
    peExpandedDefault,
    peCollapsedDefault,
    peExpanded,
    peCollapsed,
    peExpandedLocal,
    peCollapsedLocal,
};

/// Part of a row a mouse or cursor event concerns.
enum TPropertyMouseHitTest { phtOnLabel, phtOnRight, phtOnIcon, phtOnStateIcon };

/// Mouse buttons of row mouse events.
enum TMouseButton { mbLeft, mbRight, mbMiddle };

/// Colour schemes of label rows.
enum TPropertyLabelStyle {
    plsNormal,
    plsMain,
    plsMainSelected,
    plsMain2,
    plsMain2Bold,
    plsMain2Selected,
    plsMain2BoldSelected,
    plsMain3,
    plsMain3Selected,
    plsMain4,
    plsMain4Selected,
    plsInvalid,
    plsInvalidSelected,
    plsNotRecommended,
    plsNotRecommendedSelected,
};

/// What an object is told when asked for its rows (bits; a set is
/// TGetPropertiesOptions).
enum TGetPropertiesOption : unsigned {
    gpoMultiSelection = 1u << 0,
    gpoNewObject = 1u << 1,
    gpoLockedObject = 1u << 2,
};
using TGetPropertiesOptions = unsigned;

/// Paint state bits of the value paint operations.
enum TPropertyPaintFlag : unsigned {
    ppfSelected = 1,
    ppfDisabled = 4,
    ppfPressed = 8,
    ppfFocused = 16,
    ppfComboEdit = 4096,
};

/// Background of the main heading rows (plsMain).
inline constexpr TColor PropertyMainColor = 0xC0FFFF;
/// The background of a label style.
TColor PropertyLabelStyleColor(TPropertyLabelStyle style);

using TPropertyExpandEvent = std::function<void(TProperty* prop, IContainer* container)>;
using TPropertyExpandedEvent = std::function<void(TProperty* prop, bool expanded)>;
/// x, y: relative to the top-left corner of the row's text rectangle.
using TPropertyMouseEvent =
    std::function<void(TProperty* prop, TPropertyMouseHitTest hitTest, bool mouseDown,
                       TMouseButton button, TShiftState shift, int x, int y)>;
/// cursor: a cursor index (0: none), may be changed.
using TPropertyGetCursorEvent =
    std::function<void(TProperty* prop, TPropertyMouseHitTest hitTest, int x, int y, int& cursor)>;
/// state: TCustomDrawState bits of the tree.
using TPropertyNamePaintEvent =
    std::function<void(TProperty* prop, TCanvas& canvas, const TRect& rect, unsigned state)>;
using TPropertyNameEditedEvent = std::function<void(TProperty* prop, std::string& name)>;
/// Handler of a push button: forcePropertyChanged (false on entry) asks for a
/// change report of the row.
using TButtonClickEvent =
    std::function<void(const TPropertyButtonClickData& data, bool& forcePropertyChanged)>;

/// True when both handlers are empty, or both run the same code (the same
/// function, or the same callable type).
template <class F> bool SameHandlerCode(const std::function<F>& a, const std::function<F>& b)
{
    if (!a || !b)
        return !a && !b;
    if (a.target_type() != b.target_type())
        return false;
    using TPlain = F*;
    if (const TPlain* pa = a.template target<TPlain>())
        return *pa == *b.template target<TPlain>();
    return true;
}

/// A class reference of rows: its name, parent class and virtual constructor.
struct TPropertyClassInfo {
    const char* Name;
    const TPropertyClassInfo* Parent;
    std::unique_ptr<TProperty> (*Create)(TProperties* owner);
    /// True for this class and its descendants of cls.
    bool InheritsFrom(const TPropertyClassInfo* cls) const;
};
/// A class reference; nullptr stands for "none" or "the default class".
using TPropertyClass = const TPropertyClassInfo*;

/// The class reference of row class T (T needs a constructor taking the owner).
template <class T> TPropertyClassInfo MakePropertyClass(const char* name, TPropertyClass parent)
{
    return {name, parent, [](TProperties* owner) -> std::unique_ptr<TProperty> {
                return std::make_unique<T>(owner);
            }};
}

/// What a property tree's node carries: a row, or the placeholder of a row
/// removed during an update.
class TPropertyNodeData {
public:
    virtual ~TPropertyNodeData() = default;
    /// The row, nullptr for a placeholder.
    virtual TProperty* NodeRow() = 0;
    virtual TPropertyIds NodeIds() const = 0;
};

/// The base of every row. Owned by its collection; never shared.
class TProperty : public TPropertyNodeData {
public:
    /// The row class reference of TProperty.
    static const TPropertyClassInfo ClassInfo;

    /// A row of parent (not added to it): name "Name", no images, one line.
    explicit TProperty(TProperties* parent);
    /// Frees the sub-rows and actions. A row kind with an editor hides it in
    /// its own destructor: the base's HideEditor cannot reach it from here.
    ~TProperty() override;
    TProperty(const TProperty&) = delete;
    TProperty& operator=(const TProperty&) = delete;

    /// The row's class reference.
    virtual TPropertyClass ClassType() const { return &ClassInfo; }
    TProperty* NodeRow() override { return this; }
    TPropertyIds NodeIds() const override { return Ids(); }

    // ---- operations the tree calls (defaults of the base row)

    /// Whether drop-down item index shows a picture in rect.
    virtual bool HasItemPicture(const TRect& rect, int index);
    /// Width of an item picture, pixels.
    virtual int GetItemPictureWidth();
    virtual void DrawItemPicture(int index, TCanvas& canvas, const TRect& rect, bool enabled);
    /// Draws item index of items single-line, centred, with end ellipsis;
    /// nothing for an index outside items.
    virtual void DrawItemText(const TStrings& items, int index, TCanvas& canvas, const TRect& rect,
                              bool transparent);
    /// Draws item index of a drop-down list, or the edit part of a closed
    /// one (state has ppfComboEdit): background unless transparent, the
    /// picture column, the text, and for an item text ending in #1 a
    /// separator line along its bottom.
    void DrawComboItem(const TStrings& items, int index, TCanvas& canvas, const TRect& rect,
                       unsigned state, bool transparent);
    /// False: the name runs across the row.
    virtual bool HasValueColumn() const { return true; }
    /// May change the node paint flags the tree computed.
    virtual void AdjustPaintFlags(unsigned& flags) {}
    virtual void GetFocusRect(TCanvas& canvas, TRect& rect) {}
    /// The value stays painted while the row is selected and editable.
    virtual bool KeepsValuePainted() const { return false; }
    /// Paints the value; x and pressX are measured from the value column's
    /// left plus 3 (x is MaxInt when the mouse is elsewhere).
    virtual void PaintValue(TCanvas& canvas, const TRect& rect, unsigned flags, int pressX, int x);
    /// AsString plus FInfoExtra as formatted text (see DrawValueText).
    virtual void PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags);
    /// A left press and release on the value, outside the actions.
    virtual void ClickValue(int pressX, int releaseX) {}
    /// A key while the row is current; a row that uses it sets key to 0.
    virtual void KeyDown(int& key, TShiftState shift) {}
    /// Creates or refreshes the in-place editor at rect of parent.
    virtual void ShowEditor(QWidget* parent, const TRect& rect, bool focus) {}
    /// Hides and frees the editor.
    virtual void HideEditor() {}
    /// Merges another object's row of a multi-selection; false (nothing
    /// changed) when not compatible.
    virtual bool MergeWith(TProperty* other);
    /// Allowed heights in lines; both FRowNumber by default.
    virtual void GetRowNumberRange(int& minRowNumber, int& maxRowNumber);
    /// Copies source's display fields (not ids, node, owner or events other
    /// than the name-paint and expand handlers); nothing for nullptr. Row
    /// classes extend it with every value field of theirs.
    virtual void Assign(const TProperty* source);
    /// The value as text; empty here.
    virtual std::string AsString() const { return {}; }
    /// AsString as a decimal integer, 0 when it is none.
    virtual int AsInteger() const;
    /// AsString read with ".", else with the root's decimal separator; 0.
    virtual double AsDouble() const;
    /// AsString is neither empty nor "0".
    virtual bool AsBoolean() const;

    // ---- structure

    /// The collection that holds the row (not owned).
    TProperties* Owner() const { return FOwner; }
    /// The sub-rows, made on first request (owned).
    TProperties* GetSubProperties();
    /// The sub-rows when made and not empty, else nullptr.
    TProperties* SubPropertiesIfAny() const;
    bool HasSubProperties() const;
    /// The row whose sub-rows hold this row; nullptr at the top level.
    TProperty* OwnerRow() const;
    /// Position in the owner collection, -1 without one.
    int RowIndex() const;
    /// The tree that shows the row's hierarchy, or nullptr.
    TPropertyTree* GetTree() const;
    /// The node that shows the row (nullptr while not shown).
    TTreeNode* Node() const { return FNode; }
    void SetNode(TTreeNode* node) { FNode = node; }
    /// Makes the row the tree's current row.
    void Select();
    /// Repaints the row's node when visible.
    void Invalidate();
    /// Reports a value change: the tree's change event follows after the
    /// current handler returned; dropped when the row is freed meanwhile.
    void Changed(bool stateClicked);
    /// Token that expires with the row.
    std::weak_ptr<const void> LifeToken() const { return FLife.Token(); }

    // ---- ids

    TPropertyIds Ids() const { return {FId, FId2, FId3, FId4}; }
    void SetIds(const TPropertyIds& ids);
    int32_t Id() const { return FId; }
    int32_t Id2() const { return FId2; }
    int32_t Id3() const { return FId3; }
    int32_t Id4() const { return FId4; }

    // ---- display fields

    const std::string& Name() const { return FName; }
    /// Also the node's text.
    void SetName(const std::string& value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value) { FHint = value; }
    uint8_t NameOffset() const { return FNameOffset; }
    void SetNameOffset(uint8_t value) { FNameOffset = value; }
    const std::string& EditExtra() const { return FEditExtra; }
    void SetEditExtra(const std::string& value) { FEditExtra = value; }
    const std::string& InfoExtra() const { return FInfoExtra; }
    void SetInfoExtra(const std::string& value) { FInfoExtra = value; }
    /// The help key, or the name when it is empty.
    std::string HelpSignature() const;
    /// Stored without surrounding blanks and control characters.
    void SetHelpSignature(std::string_view value);
    int ImageIndex() const { return FImageIndex; }
    /// Also the node's image and selected image.
    void SetImageIndex(int value);
    int StateIndex() const { return FStateIndex; }
    /// Also the node's state image.
    void SetStateIndex(int value);
    int AdjustPoint() const { return FAdjustPoint; }
    void SetAdjustPoint(int value) { FAdjustPoint = value; }
    int RowNumber() const { return FRowNumber; }
    /// Also the node's height.
    void SetRowNumber(int value);
    TPropertyState State() const { return FState; }
    void SetState(TPropertyState value);
    /// State is not psNormal.
    bool ReadOnly() const { return FState != psNormal; }
    void SetReadOnly(bool value);
    bool Disabled() const { return FState == psDisabled; }
    void SetDisabled(bool value);
    /// psDisabled when locked, else psReadOnly.
    void SetLocked(bool value);
    bool DisableCollapse() const { return FDisableCollapse; }
    void SetDisableCollapse(bool value);
    bool NoGridLines() const { return FNoGridLines; }
    void SetNoGridLines(bool value);
    bool ShortBackground() const { return FShortBackground; }
    void SetShortBackground(bool value) { FShortBackground = value; }
    TFontStyles NameStyle() const { return FNameStyle; }
    void SetNameStyle(TFontStyles value);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor value);
    /// Background, short background and bold name of a label style.
    void ApplyStyle(TPropertyLabelStyle style);

    // ---- expansion

    TPropertyExpanding Expanding() const { return FExpanding; }
    /// Whether the node is shown expanded (remembered states included).
    bool Expanded() const;
    void SetExpanded(bool value);
    bool ExpandedDefault() const;
    void SetExpandedDefault(bool value);
    bool ExpandedLocal() const;
    void SetExpandedLocal(bool value);
    /// Sets the expansion and runs handler now when the row is (to be)
    /// expanded, else keeps it for the first expansion by the user.
    /// Exceptions of the handler pass on.
    void SetExpanding(TPropertyExpanding expanding, const TPropertyExpandEvent& handler,
                      IContainer* container);
    void SetExpandedDefault(bool value, const TPropertyExpandEvent& handler, IContainer* container);
    void SetExpanded(bool value, const TPropertyExpandEvent& handler, IContainer* container);
    void SetExpandedLocal(bool value, const TPropertyExpandEvent& handler, IContainer* container);
    /// Forgets the remembered expansion of the row's ids.
    void ResetCollapsed();
    /// Records an expansion or collapse by the user, then FOnExpanded.
    void UserExpanded(bool expanded);

    // ---- actions

    /// Appends a push button (buttonClass nullptr: TPropertyButton); without a
    /// handler it is disabled.
    TPropertyButton* AddButton(const std::string& caption, int imageIndex,
                               const TButtonClickEvent& onClick, bool enabled = true,
                               TPropertyButtonClass buttonClass = nullptr);
    TPropertyButton* AddButton(const std::string& caption, const TButtonClickEvent& onClick,
                               bool enabled = true);
    TPropertyButton* AddButton(int imageIndex, const TButtonClickEvent& onClick,
                               bool enabled = true);
    /// Appends a drop-down menu button.
    TPropertyMenu* AddMenu(bool enabled = true);
    /// Appends an enabled icon.
    TPropertyIcon* AddIcon(int imageIndex, const std::string& hint);
    int ActionCount() const { return int(FActions.size()); }
    /// Raises Exception(SBadPropertyActionIndex) outside 0..ActionCount-1.
    TPropertyAction* Actions(int index) const;
    /// Appends an action made elsewhere (its row becomes this one).
    TPropertyAction* AddAction(std::unique_ptr<TPropertyAction> action);
    void ClearActions();
    /// Width the actions take at the right of the value column: 0 with none
    /// visible, else 3 plus each visible action's width. imageWidth: of the
    /// tree's images, 0 without.
    int GetActionsWidth(TCanvas& canvas, int imageWidth);
    /// Paints the visible actions from r's right edge leftwards (the first
    /// action ends leftmost) and moves r.Right to their left; records spans.
    void DrawActions(TCanvas& canvas, TRect& r, const TImageList* images, bool hot,
                     int pressedIndex, int mouseX);
    /// Index of the first visible usable action whose span has x, or -1.
    int PressableActionAt(int x);
    /// The first visible action whose span has x, or nullptr.
    TPropertyAction* ActionAt(int x);

    // ---- events

    /// Fills the row's sub-rows on its first expansion; cleared once it ran.
    const TPropertyExpandEvent& OnExpand() const { return FOnExpand; }
    /// Sets what fills the row's sub-rows on its first expansion.
    void SetOnExpand(TPropertyExpandEvent handler) { FOnExpand = std::move(handler); }
    /// Told after the row was expanded or collapsed.
    const TPropertyExpandedEvent& OnExpanded() const { return FOnExpanded; }
    /// Sets what is told after the row was expanded or collapsed.
    void SetOnExpanded(TPropertyExpandedEvent handler) { FOnExpanded = std::move(handler); }
    /// Told of mouse presses on the row.
    const TPropertyMouseEvent& OnMouse() const { return FOnMouse; }
    /// Sets what is told of mouse presses on the row.
    void SetOnMouse(TPropertyMouseEvent handler) { FOnMouse = std::move(handler); }
    /// Chooses the cursor over the row.
    const TPropertyGetCursorEvent& OnGetCursor() const { return FOnGetCursor; }
    /// Sets what chooses the cursor over the row.
    void SetOnGetCursor(TPropertyGetCursorEvent handler) { FOnGetCursor = std::move(handler); }
    /// Paints the row's name instead of the tree.
    const TPropertyNamePaintEvent& OnNamePaint() const { return FOnNamePaint; }
    /// Sets what paints the row's name instead of the tree.
    void SetOnNamePaint(TPropertyNamePaintEvent handler) { FOnNamePaint = std::move(handler); }
    /// Takes a name the user edited; without one the row's name cannot be edited.
    const TPropertyNameEditedEvent& OnNameEdited() const { return FOnNameEdited; }
    /// Sets what takes a name the user edited.
    void SetOnNameEdited(TPropertyNameEditedEvent handler) { FOnNameEdited = std::move(handler); }

protected:
    friend class TProperties;
    friend class TTreeProperties;

    TPropertyExpandEvent FOnExpand;
    TPropertyExpandedEvent FOnExpanded;
    TPropertyMouseEvent FOnMouse;
    TPropertyGetCursorEvent FOnGetCursor;
    TPropertyNamePaintEvent FOnNamePaint;
    TPropertyNameEditedEvent FOnNameEdited;
    TTreeNode* FNode = nullptr;
    TProperties* FOwner;
    std::string FHint;
    std::string FName = SDefaultPropertyName;
    uint8_t FNameOffset = 0;
    std::string FEditExtra;
    std::string FInfoExtra;
    std::string FHelpSignature;
    int FImageIndex = -1;
    int FStateIndex = -1;
    int32_t FId = 0;
    int32_t FId2 = 0;
    int32_t FId3 = 0;
    int32_t FId4 = 0;
    int FAdjustPoint = -1;
    int FRowNumber = 1;
    std::vector<std::unique_ptr<TPropertyAction>> FActions;
    std::unique_ptr<TProperties> FSubProperties;
    TPropertyState FState = psNormal;
    TPropertyExpanding FExpanding = peExpandedDefault;
    bool FDisableCollapse = false;
    bool FNoGridLines = false;
    bool FShortBackground = true;
    TFontStyles FNameStyle = 0;
    TColor FBackColor = clDefault;

private:
    void SetExpandingState(TPropertyExpanding value);
    TLifeGuard FLife;
};

/// A heading row: no value column, the name runs across the row.
class TPropertyLabel : public TProperty {
public:
    static const TPropertyClassInfo ClassInfo;
    using TProperty::TProperty;
    TPropertyClass ClassType() const override { return &ClassInfo; }
    bool HasValueColumn() const override { return false; }
    void PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags) override {}
};

/// What row kinds made later tell the tree and the verbs about themselves.
/// Every hook may be empty.
struct TPropertyRowHooks {
    /// A check-box row that shows its state on the icon.
    std::function<bool(const TProperty& prop)> StateOnIcon;
    /// Its state glyph (a TTreeNodeState value).
    std::function<int(const TProperty& prop)> IconState;
    /// Flips its check state (a click on the glyph).
    std::function<void(TProperty& prop)> FlipIconState;
    /// The view point of a point row; false for other rows.
    std::function<bool(const TProperty& prop, TViewPoint& point)> PointRowViewPoint;
};
/// The running program's hooks (filled by the first row of each kind made),
/// an object of the inspector's unit (InspectorUnit.h). Raises
/// EUnitNotStarted when no program runs.
TPropertyRowHooks& PropertyRowHooks();

/// Draws text as formatted text in rect moved 2 pixels right and 1 down,
/// left-aligned, with end ellipsis.
void DrawValueText(std::string_view text, TCanvas& canvas, const TRect& rect);

/// Whether the root collection of prop is shown by a tree that aligns node
/// contents to the top (or prop is shown by no tree).
bool PropertyTopAligned(const TProperty& prop);

} // namespace ovl
