/*
 * Shows property rows as a tree and routes painting, mouse and keys to them. Nodes carry their row
 * as node data, and the hooks called by the base tree look it up with NodeProperty, mostly falling
 * back to base behaviour when there is none. A left press stores the row, its life token, position
 * and action index; the release takes that state and calls ClickValue or ClickAction. Handlers can
 * free rows, so tokens are tested after OnMouse, OnNameEdited and button clicks. Nodes still
 * missing at a show or paint are built by EnsureNodes.
 */
#include "controls/inspector/PropertyTree.h"

#include "base/gui/ImageList.h"
#include "base/gui/KeyState.h"
#include "controls/inspector/PropertyActions.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PostedCall.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <climits>

namespace ovl {

namespace {

TMouseButton ButtonOf(Qt::MouseButton button)
{
    return button == Qt::RightButton ? mbRight : (button == Qt::MiddleButton ? mbMiddle : mbLeft);
}

// When several bits are set, the label wins over the right side, then the icon, then the state
// icon. On false, result is left untouched and must not be read.
bool RowHitTest(THitTests hit, TPropertyMouseHitTest& result)
{
    if (hit & htOnLabel)
        result = phtOnLabel;
    else if (hit & (htOnRight | htToRight))
        result = phtOnRight;
    else if (hit & htOnIcon)
        result = phtOnIcon;
    else if (hit & htOnStateIcon)
        result = phtOnStateIcon;
    else
        return false;
    return true;
}

bool StateOnIcon(const TProperty& prop)
{
    const auto& hook = PropertyRowHooks().StateOnIcon;
    return hook && hook(prop);
}

} // namespace

TPropertyTree::TPropertyTree(QWidget* parent)
    : TCustomPropTreeView(parent), FProperties(std::make_unique<TTreeProperties>(this))
{
    SetFormatted(true);
    SetReadOnly(true);
    SetRowSelect(true);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive just while a button is held, and the hints set by
    // mouseMoveEvent would not follow a free pointer.
    viewport()->setMouseTracking(true);
}

TPropertyTree::~TPropertyTree()
{
    FContainer = nullptr;
    FPressingProperty = nullptr;
    // The nodes go first so that no node keeps a freed row as its data.
    Items().Clear();
    FProperties.reset();
}

bool TPropertyTree::RowsUpdating() const
{
    return FProperties && FProperties->Updating();
}

TProperty* TPropertyTree::Current() const
{
    return NodeProperty(Selected());
}

void TPropertyTree::SetCurrent(TProperty* prop)
{
    for (TTreeNode* node = Items().GetFirstNode(); node; node = node->GetNext())
        if (prop && NodeProperty(node) == prop) {
            SetSelected(node);
            return;
        }
    SetSelected(nullptr);
}

TProperty* TPropertyTree::FindPropertyAt(int x, int y) const
{
    return NodeProperty(GetNodeAt(x, y));
}

TPropertyAction* TPropertyTree::FindPropertyActionAt(TProperty* prop, int x) const
{
    return prop ? prop->ActionAt(x) : nullptr;
}

// The raw pointer is handed out only while the token lives, so a row freed between press and
// release reads as no pressed row.
TProperty* TPropertyTree::PressingProperty() const
{
    return FPressingToken.expired() ? nullptr : FPressingProperty;
}

// The call runs later, when the row may be gone, so its life token goes along with it. PostVerb
// does the same with the menu's token, because its call touches just the menu.
void TPropertyTree::PostPropertyChange(TProperty* prop, bool stateClicked)
{
    PostCall(this, prop->LifeToken(), [this, prop, stateClicked] {
        RunGuarded([&] { DoPropertyChange(prop, stateClicked); });
    });
}

void TPropertyTree::PostVerb(TPropertyMenu* menu, int index)
{
    PostCall(this, menu->LifeToken(), [menu, index] { RunGuarded([&] { menu->RunVerb(index); }); });
}

void TPropertyTree::DoPropertyChange(TProperty* prop, bool stateClicked)
{
    if (OnPropertyChange)
        OnPropertyChange(this, prop, stateClicked);
}

void TPropertyTree::DoPropertyIconClick(TProperty* prop)
{
    if (OnPropertyIconClick)
        OnPropertyIconClick(this, prop);
}

void TPropertyTree::SetCurrentHint(const std::string& text)
{
    // Mouse moves within one row bring the same text again; returning here keeps an open tooltip
    // from being hidden at each move.
    if (text == FCurrentHint)
        return;
    FCurrentHint = text;
    QToolTip::hideText();
    setToolTip(QString::fromStdString(text));
}

void TPropertyTree::ApplyRowToNode(TProperty* prop, TTreeNode* node)
{
    // FApplying marks expansion as coming from the row itself, so Expand and Collapse do not hand
    // it back as UserExpanded.
    ++FApplying;
    SetNodeData(node, prop);
    node->SetText(prop->Name());
    node->SetImageIndex(prop->ImageIndex());
    node->SetSelectedIndex(prop->ImageIndex());
    node->SetStateIndex(prop->StateIndex());
    const bool expanded = prop->Expanded();
    if (!expanded || node->Count() > 0)
        node->SetExpanded(expanded);
    --FApplying;
    if (!Items().Updating())
        UpdateNodeHeight(node);
}

void TPropertyTree::EnsureNodes()
{
    // The first row stands for the rest: if it has no node, the nodes are taken as not yet built.
    // Nothing is built while the rows are being updated.
    if (FProperties->Count() > 0 && !FProperties->Properties(0)->Node() && !RowsUpdating())
        FProperties->UpdateNodes();
}

// ---- hooks

TTreeDrawOptions TPropertyTree::GetNodeDrawOptions(TTreeNode* node)
{
    TTreeDrawOptions options = TCustomPropTreeView::GetNodeDrawOptions(node);
    TProperty* prop = NodeProperty(node);
    if (!prop)
        return options;
    // A row whose children are still to be made by OnExpand gets tdoForceExpand even though its
    // node is empty. ExpandNodeOnDemand clears the handler, so the option is no longer added here
    // after that.
    if (prop->OnExpand())
        options |= tdoForceExpand;
    if (prop->DisableCollapse())
        options |= tdoDisableCollapse;
    if (prop->ShortBackground())
        options |= tdoShortBackground;
    if (prop->NoGridLines())
        options |= tdoNoGridLines;
    if (prop->StateIndex() != -1 || StateOnIcon(*prop))
        options |= tdoDrawStateImage;
    prop->AdjustPaintFlags(options);
    return options;
}

TTreeNodeState TPropertyTree::GetNodeState(TTreeNode* node)
{
    TProperty* prop = NodeProperty(node);
    if (prop && StateOnIcon(*prop) && PropertyRowHooks().IconState)
        return TTreeNodeState(PropertyRowHooks().IconState(*prop));
    return TCustomPropTreeView::GetNodeState(node);
}

bool TPropertyTree::GetNodeEnabled(TTreeNode* node, bool forLayerIcon)
{
    TProperty* prop = NodeProperty(node);
    return !prop || !prop->Disabled();
}

TColor TPropertyTree::GetNodeBackground(TTreeNode* node)
{
    TProperty* prop = NodeProperty(node);
    if (!prop || prop->BackColor() == clDefault)
        return TCustomPropTreeView::GetNodeBackground(node);
    TColor color = prop->BackColor();
    if (OnGetNodeBackground)
        OnGetNodeBackground(this, node, color);
    return color;
}

void TPropertyTree::DoBeforeDrawNode(TTreeNode* node)
{
    TProperty* prop = NodeProperty(node);
    TCanvasFont font = Font();
    // The font belongs to the whole control, so the style is set for each node, including 0 for
    // one without a row; otherwise a bold name would carry over to the next node drawn.
    font.SetStyle(prop ? prop->NameStyle() : 0);
    SetFont(font);
    TCustomPropTreeView::DoBeforeDrawNode(node);
}

void TPropertyTree::DoBeforeDrawNodeText(TTreeNode* node, TCanvas& canvas, bool& endEllipsis,
                                         TRect& textRect)
{
    if (TProperty* prop = NodeProperty(node)) {
        textRect.Left += prop->NameOffset();
        const int hs = HorzScrollPos();
        // Without a value column the name may run up to the actions or the column edge, whichever
        // is further right. With a viewport of 300, actions of 40 and a source width of 120 the
        // limit is 260, against 120 with a value column; a scroll of 10 makes these 250 and 110.
        if (!prop->HasValueColumn() || StateOnIcon(*prop)) {
            endEllipsis = true;
            const int right = std::max(viewport()->width() - ActionsWidth(prop), SourceWidth());
            textRect.Right = std::min(textRect.Right, right - hs);
        } else {
            textRect.Right = std::min(textRect.Right, SourceWidth() - hs);
        }
    }
    TCustomPropTreeView::DoBeforeDrawNodeText(node, canvas, endEllipsis, textRect);
}

void TPropertyTree::DoAfterDrawNodeText(TTreeNode* node, TCanvas& canvas, TCustomDrawState state,
                                        const TRect& textRect)
{
    TCustomPropTreeView::DoAfterDrawNodeText(node, canvas, state, textRect);
    TProperty* prop = NodeProperty(node);
    if (prop && prop->OnNamePaint())
        prop->OnNamePaint()(prop, canvas, textRect, state);
}

void TPropertyTree::DoBeforeDrawFocusRect(TTreeNode* node, TRect& focusRect)
{
    TCustomPropTreeView::DoBeforeDrawFocusRect(node, focusRect);
    if (TProperty* prop = NodeProperty(node)) {
        TRecordingDC dc;
        TCanvas canvas(&dc);
        prop->GetFocusRect(canvas, focusRect);
    }
}

int TPropertyTree::ActionsWidth(TProperty* prop)
{
    if (!prop || prop->ActionCount() == 0)
        return 0;
    TRecordingDC dc;
    TCanvas canvas(&dc);
    canvas.Font() = Font();
    return prop->GetActionsWidth(canvas, Images() ? Images()->Width() : 0);
}

// Viewport x where the value area begins: a source width of 120 scrolled by 10 gives 113. Click
// and hover positions passed to PaintValue and ClickValue are relative to it.
int TPropertyTree::ValueOrigin() const
{
    return SourceWidth() - HorzScrollPos() + 3;
}

void TPropertyTree::DrawParam(TTreeNode* node, TCanvas& canvas, TCustomDrawState state,
                              const TRect& rect)
{
    // INT_MAX stands for a pointer that is not on this row.
    int mouseX = INT_MAX;
    const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
    const TRect row = DisplayRect(node, false);
    if (viewport()->rect().contains(mouse) && mouse.y() >= row.Top && mouse.y() < row.Bottom)
        mouseX = mouse.x();
    PaintValueCell(node, canvas, state, rect, mouseX);
}

void TPropertyTree::PaintValueCell(TTreeNode* node, TCanvas& canvas, TCustomDrawState state,
                                   const TRect& rect, int mouseX)
{
    TProperty* prop = NodeProperty(node);
    if (!prop)
        return;
    TRect r{rect.Left + 1, rect.Top, rect.Right, rect.Bottom - 1};
    if (prop->HasValueColumn()) {
        canvas.Brush().SetColor(COLORREF(ColorToRGB(
            prop->BackColor() == clDefault ? clBtnFace
                                           : MixColors(clBtnFace, prop->BackColor(), 1, 1))));
        canvas.FillRect(r);
        canvas.Pen().SetColor(COLORREF(clSilver));
        canvas.MoveTo(r.Left, r.Top);
        canvas.LineTo(r.Left, r.Bottom + 1);
        if (ShowExtraArea()) {
            canvas.MoveTo(r.Right - 1, r.Top);
            canvas.LineTo(r.Right - 1, r.Bottom + 1);
        }
    }
    const bool enabled = GetNodeEnabled(node, false);
    // These colours have blue in the high byte, so 0xFF0000 paints the value of an editable row
    // blue, not red. Read-only values are black, and disabled rows are grey whether read-only or
    // not.
    canvas.Font().SetColor(!enabled ? TColor(0xC0C0C0)
                                    : (prop->ReadOnly() ? TColor(0x000000) : TColor(0xFF0000)));
    TProperty* pressing = PressingProperty();
    const bool leftDown = QApplication::mouseButtons() & Qt::LeftButton;
    const int pressed = leftDown && pressing == prop ? FPressingButton : -1;
    const bool hot = !pressing || pressing == prop;
    if (pressing && pressing != prop)
        mouseX = INT_MAX;
    prop->DrawActions(canvas, r, Images(), hot, pressed, mouseX);
    // The open editor covers this value, so painting it is skipped unless the row asks to keep it.
    // The actions are drawn before this return because ShowEditor leaves their width free.
    if ((state & cdsSelected) && !prop->KeepsValuePainted() && enabled && !prop->ReadOnly())
        return;
    // The marker is tested first, since subtracting from it would turn "no pointer" into an
    // ordinary large position.
    const int x = mouseX == INT_MAX ? INT_MAX : mouseX - ValueOrigin();
    prop->PaintValue(canvas, r, state | (pressing == prop ? cdsChecked : 0u), FPressingDownPosition,
                     x);
}

void TPropertyTree::ShowEditor(TTreeNode* node, QWidget* parent, const TRect& rect)
{
    TProperty* prop = NodeProperty(node);
    if (!prop)
        return;
    TRect r = rect;
    r.Right -= ActionsWidth(prop);
    // The focus request is good for one showing. It is cleared before the row is called, so a
    // nested or later showing does not take the focus again.
    const bool focus = FActiveAndSetFocus;
    FActiveAndSetFocus = false;
    prop->ShowEditor(parent, r, focus);
}

void TPropertyTree::HideEditor(TTreeNode* node)
{
    if (TProperty* prop = NodeProperty(node))
        prop->HideEditor();
}

bool TPropertyTree::CanResizeColumn(TTreeNode* node, bool sourceColumn)
{
    TProperty* prop = NodeProperty(node);
    return sourceColumn && (!prop || prop->HasValueColumn());
}

void TPropertyTree::MeasureNode(TTreeNode* node, bool& resizable, int& heightFactor,
                                int& minHeightFactor, int& maxHeightFactor)
{
    TCustomPropTreeView::MeasureNode(node, resizable, heightFactor, minHeightFactor,
                                     maxHeightFactor);
    TProperty* prop = NodeProperty(node);
    if (!prop)
        return;
    // The row's own RowNumber is the starting value for the height that NodeResize stores in the
    // same place. A range of 1 to 1 makes the node fixed; 1 to 5 lets it be resized.
    heightFactor = PropertyNodeRowNumbers().GetRowNumber(*prop, prop->RowNumber());
    prop->GetRowNumberRange(minHeightFactor, maxHeightFactor);
    resizable = minHeightFactor < maxHeightFactor;
}

void TPropertyTree::NodeResize(TTreeNode* node, int heightFactor)
{
    TCustomPropTreeView::NodeResize(node, heightFactor);
    if (TProperty* prop = NodeProperty(node))
        PropertyNodeRowNumbers().SetRowNumber(*prop, heightFactor);
}

void TPropertyTree::ExpandNodeOnDemand(TTreeNode* node)
{
    TProperty* prop = NodeProperty(node);
    if (!prop || !prop->OnExpand() || node->Count() > 0)
        return;
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    TTreeNode* top = TopItem();
    // The handler is copied and then cleared before it runs: this makes it a one-time call even if
    // it triggers another expansion, and clearing it does not destroy the function being executed.
    const TPropertyExpandEvent handler = prop->OnExpand();
    prop->SetOnExpand(nullptr);
    RunGuarded([&] {
        handler(prop, FContainer);
        if (prop->HasSubProperties()) {
            Items().BeginUpdate();
            SetSelected(node);
            prop->GetSubProperties()->UpdateNodes();
            SetSelected(node);
            node->Expand(false);
            Items().EndUpdate();
        }
    });
    // Selecting and expanding can scroll the view, so the earlier top node is put back before
    // painting is allowed again.
    if (top)
        SetTopItem(top);
    setUpdatesEnabled(updates);
    viewport()->update();
}

int TPropertyTree::GetCursorAt(int x, int y)
{
    int cursor = TCustomPropTreeView::GetCursorAt(x, y);
    if (cursor != 0)
        return cursor;
    TTreeNode* node = GetNodeAt(x, y);
    TProperty* prop = NodeProperty(node);
    TPropertyMouseHitTest hit;
    if (!prop || !prop->OnGetCursor() || MouseOverActions(prop, x) ||
        !RowHitTest(GetHitTestInfoAt(x, y), hit))
        return cursor;
    const TRect text = DisplayRect(node, true);
    prop->OnGetCursor()(prop, hit, x - text.Left, y - text.Top, cursor);
    return cursor;
}

void TPropertyTree::BeforeRowSelect(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int)
{
    // Asks for focus when a plain left click lands beyond the column edge: at source width 120 and
    // scroll 10, x = 114 gives 124 > 123, while x = 113 does not pass. ShowEditor uses the flag
    // up.
    FActiveAndSetFocus = button == Qt::LeftButton && shift == Qt::NoModifier &&
                         x + HorzScrollPos() > SourceWidth() + 3;
}

// ---- expansion and selection

void TPropertyTree::Expand(TTreeNode* node)
{
    TProperty* prop = NodeProperty(node);
    // Expansion during a row update or from ApplyRowToNode is not the user's, so the row is not
    // told. Collapse follows the same rule.
    if (prop && !RowsUpdating() && FApplying == 0)
        prop->UserExpanded(true);
    TCustomPropTreeView::Expand(node);
}

void TPropertyTree::Collapse(TTreeNode* node)
{
    TProperty* prop = NodeProperty(node);
    if (prop && !RowsUpdating() && FApplying == 0)
        prop->UserExpanded(false);
    TCustomPropTreeView::Collapse(node);
}

bool TPropertyTree::CanCollapse(TTreeNode* node)
{
    TProperty* prop = NodeProperty(node);
    if (prop && prop->DisableCollapse())
        return false;
    return TCustomPropTreeView::CanCollapse(node);
}

bool TPropertyTree::CanEdit(TTreeNode* node)
{
    if (IsResizingRow())
        return false;
    TProperty* prop = NodeProperty(node);
    // Refusing here is what lets Edited call OnNameEdited without testing it.
    if (prop && !prop->OnNameEdited())
        return false;
    return TCustomPropTreeView::CanEdit(node);
}

void TPropertyTree::Edited(TTreeNode* node, std::string& text)
{
    if (TProperty* prop = NodeProperty(node)) {
        // The handler can change text through its reference, and it can also free the row or cause
        // it to get another node. The token is tested first because a freed row cannot be asked
        // for its node.
        const std::weak_ptr<const void> alive = prop->LifeToken();
        RunGuarded([&] { prop->OnNameEdited()(prop, text); });
        if (alive.expired() || node != prop->Node())
            return;
        prop->SetName(text);
    }
    TCustomPropTreeView::Edited(node, text);
}

void TPropertyTree::Change(TTreeNode* node)
{
    if (RowsUpdating())
        return;
    TCustomPropTreeView::Change(node);
}

// ---- mouse

bool TPropertyTree::MouseOverActions(TProperty* prop, int x)
{
    return prop->ActionAt(x) != nullptr;
}

void TPropertyTree::RowMouse(TProperty* prop, int x, int y, bool down, Qt::MouseButton button,
                             Qt::KeyboardModifiers modifiers, TShiftState extra)
{
    TPropertyMouseHitTest hit;
    if (!prop || !prop->OnMouse() || !RowHitTest(GetHitTestInfoAt(x, y), hit))
        return;
    // Presses over an action belong to the action, but releases there are still reported.
    if (down && MouseOverActions(prop, x))
        return;
    const TRect text = DisplayRect(prop->Node(), true);
    prop->OnMouse()(prop, hit, down, ButtonOf(button),
                    ShiftStateOf(modifiers, QApplication::mouseButtons()) | extra, x - text.Left,
                    y - text.Top);
}

void TPropertyTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    TCustomPropTreeView::mouseDoubleClickEvent(event);
    const QPoint p = event->position().toPoint();
    TProperty* prop = NodeProperty(GetNodeAt(p.x(), p.y()));
    if (!prop)
        return;
    RunGuarded(
        [&] { RowMouse(prop, p.x(), p.y(), true, event->button(), event->modifiers(), ssDouble); });
}

void TPropertyTree::mousePressEvent(QMouseEvent* event)
{
    TCustomPropTreeView::mousePressEvent(event);
    if (ResizeMode() != 0 || IsResizingRow())
        return;
    const QPoint p = event->position().toPoint();
    TTreeNode* node = GetNodeAt(p.x(), p.y());
    TProperty* prop = NodeProperty(node);
    if (!prop)
        return;
    const std::weak_ptr<const void> alive = prop->LifeToken();
    RunGuarded([&] { RowMouse(prop, p.x(), p.y(), true, event->button(), event->modifiers()); });
    if (event->button() != Qt::LeftButton || alive.expired())
        return;
    FPressingButton = -1;
    const THitTests hit = GetHitTestInfoAt(p.x(), p.y());
    if (StateOnIcon(*prop) && !prop->ReadOnly()) {
        // The clickable glyph is the state icon when the node has a positive state index,
        // otherwise the normal icon.
        const bool onGlyph =
            node->StateIndex() > 0 ? bool(hit & htOnStateIcon) : bool(hit & htOnIcon);
        if (onGlyph) {
            if (PropertyRowHooks().FlipIconState)
                PropertyRowHooks().FlipIconState(*prop);
            prop->Invalidate();
            prop->Changed(false);
            return;
        }
    }
    if (hit & htOnIcon) {
        RunGuarded([&] { DoPropertyIconClick(prop); });
        return;
    }
    if ((hit & htOnStateIcon) && node->StateIndex() > 0) {
        RunGuarded([&] { DoPropertyChange(prop, true); });
        return;
    }
    // Reached by presses that no icon has used up, so a release after an icon click finds no
    // pressed row. A negative button index means the value itself was pressed, and the release
    // then calls ClickValue.
    FPressingDownPosition = p.x() - ValueOrigin();
    FPressingProperty = prop;
    FPressingToken = alive;
    FPressingButton = prop->PressableActionAt(p.x());
    InvalidateNode(node);
}

void TPropertyTree::mouseMoveEvent(QMouseEvent* event)
{
    TCustomPropTreeView::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    UpdateHint(p.x(), p.y());
    if (TProperty* pressing = PressingProperty())
        InvalidateNode(pressing->Node());
}

void TPropertyTree::UpdateHint(int x, int y)
{
    TProperty* prop = FindPropertyAt(x, y);
    std::string hint;
    if (prop) {
        // The row's own hint comes first, then its name. A button or icon under the pointer
        // replaces either one, even when its own hint is empty.
        hint = prop->Hint().empty() ? prop->Name() : prop->Hint();
        if (TPropertyAction* action = prop->ActionAt(x)) {
            if (auto* button = dynamic_cast<TPropertyButton*>(action))
                hint = button->Hint();
            else if (auto* icon = dynamic_cast<TPropertyIcon*>(action))
                hint = icon->Hint();
        }
    }
    SetCurrentHint(hint);
}

void TPropertyTree::mouseReleaseEvent(QMouseEvent* event)
{
    TCustomPropTreeView::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    TProperty* prop = FindPropertyAt(p.x(), p.y());
    TProperty* pressing = PressingProperty();
    // The press is copied and cleared before a handler runs, since a handler may open a dialog or
    // free the row, and mouse events arriving meanwhile must not find a stale press.
    const int pressed = FPressingButton;
    const int downPosition = FPressingDownPosition;
    FPressingProperty = nullptr;
    FPressingToken.reset();
    FPressingButton = -1;
    if (prop) {
        const std::weak_ptr<const void> alive = prop->LifeToken();
        RunGuarded(
            [&] { RowMouse(prop, p.x(), p.y(), false, event->button(), event->modifiers()); });
        if (alive.expired())
            return;
    }
    if (event->button() != Qt::LeftButton || !pressing || pressing != prop)
        return;
    InvalidateNode(prop->Node());
    if (pressed < 0)
        RunGuarded([&] { prop->ClickValue(downPosition, p.x() - ValueOrigin()); });
    else
        ClickAction(prop, pressed, p.x());
}

void TPropertyTree::ClickAction(TProperty* prop, int index, int x)
{
    if (index >= prop->ActionCount())
        return;
    TPropertyAction* action = prop->Actions(index);
    // The action is brought up to date before its visibility and usability are tested. Its extent
    // is the one last drawn, without the right edge: drawn from 200 to 220, a release at 219
    // clicks and one at 220 does not.
    action->UpdateAction();
    if (!action->Visible() || !action->Usable() || x < action->LastDrawLeft() ||
        x >= action->LastDrawRight())
        return;
    const TRect row = DisplayRect(prop->Node(), true);
    const QPoint topLeft = viewport()->mapToGlobal(QPoint(action->LastDrawLeft(), row.Top));
    const QPoint bottomRight = viewport()->mapToGlobal(QPoint(action->LastDrawRight(), row.Bottom));
    const TRect screen{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
    const std::weak_ptr<const void> alive = prop->LifeToken();
    if (auto* button = dynamic_cast<TPropertyButton*>(action)) {
        RunGuarded([&] {
            bool force = false;
            // The handler may free the row, so the token is tested before the button is passed on,
            // and again before prop is touched, as OnButtonClick may free it too.
            button->OnClick()(TPropertyButtonClickData{prop, screen}, force);
            if (alive.expired())
                return;
            if (OnButtonClick)
                OnButtonClick(button);
            if (force && !alive.expired())
                prop->Changed(false);
        });
    } else if (auto* menu = dynamic_cast<TPropertyMenu*>(action)) {
        RunGuarded([&] { menu->ShowMenu({screen.Right, screen.Bottom}, screen); });
    }
}

// ---- keys and painting

void TPropertyTree::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        FActiveAndSetFocus = true;
        ViewChanged();
        event->accept();
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const bool back = key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // Tab becomes an arrow key posted for after this event. It comes back through
        // keyPressEvent, so the current row's KeyDown can still take it.
        PostCall(this, [this, back] {
            QKeyEvent down(QEvent::KeyPress, back ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
            keyPressEvent(&down);
        });
        event->accept();
        return;
    }
    if (TProperty* prop = Current()) {
        int rowKey = key;
        RunGuarded([&] {
            prop->KeyDown(rowKey, ShiftStateOf(event->modifiers(), QApplication::mouseButtons()));
        });
        // A key of 0 means that KeyDown used it, and the tree then does not see it.
        if (rowKey == 0) {
            event->accept();
            return;
        }
    }
    const QString text = event->text();
    const bool character = text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() <= 1103;
    TCustomPropTreeView::keyPressEvent(event);
    // Qt sends an ignored key on to the parent widget; accepting a single character from 32 to
    // 1103 stops that even when the tree had no use for it.
    if (character)
        event->accept();
}

bool TPropertyTree::focusNextPrevChild(bool)
{
    // Tab moves between rows, never out of the control.
    return false;
}

void TPropertyTree::paintEvent(QPaintEvent* event)
{
    // Nodes must exist before the base class paints, or rows that have none yet would be missing
    // from the picture.
    EnsureNodes();
    TCustomPropTreeView::paintEvent(event);
}

void TPropertyTree::showEvent(QShowEvent* event)
{
    TCustomPropTreeView::showEvent(event);
    EnsureNodes();
}

} // namespace ovl
