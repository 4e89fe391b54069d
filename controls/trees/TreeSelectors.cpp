/*
 * Drives controls that choose a node from a drop-down tree: an edit, a selector, and a selector
 * that fills its tree from a string list. The tree is made with the control and stays hidden until
 * a drop-down shows it, or shows a menu built from its nodes instead. The tree reports back
 * through the Popup methods, which apply the same selection rules as a menu click. A selector
 * holds two selections: FSelectedNode is the chosen node, while the tree's own selection may run
 * ahead during browsing. Until a selector is first shown or dropped down, its index is only a
 * stored number.
 */
#include "controls/trees/TreeSelectors.h"

#include "base/gui/FormattedText.h"
#include "base/gui/ImageList.h"
#include "platform/gdi/QtBridge.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCase.h"
#include "platform/ui/PostedCall.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace ovl {

namespace {

// Between drop-downs the tree waits out of sight.
constexpr int HiddenTop = 10000;

// Compares addresses and does not read node, so a pointer to a node that may be gone can be
// passed.
bool TreeContains(const TCustomTreeView& tree, const TTreeNode* node)
{
    for (TTreeNode* n = tree.Items().GetFirstNode(); n; n = n->GetNext())
        if (n == node)
            return true;
    return false;
}

// "Cut & Paste" becomes "Cut && Paste", which the menu shows with a single '&'.
QString MenuCaption(const std::string& text)
{
    // A single '&' would be taken as the mnemonic marker.
    return ToQString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Calls itself for each child. A node with children becomes a submenu and cannot be chosen itself;
// a node only marked as having children gets an entry that does nothing when clicked. The entries
// keep a reference to tree and a copy of onClick, so tree has to outlive the menu.
void AddMenuItems(QMenu* menu, TTreeNode* node, TCustomTreeView& tree,
                  const std::function<void(TTreeNode*)>& onClick)
{
    QIcon icon;
    if (tree.Images() && node->ImageIndex() >= 0)
        icon = QIcon(QPixmap::fromImage(tree.Images()->Image(node->ImageIndex())));
    if (node->Count() > 0) {
        QMenu* sub = menu->addMenu(icon, MenuCaption(node->Text()));
        for (int i = 0; i < node->Count(); ++i)
            AddMenuItems(sub, node->Item(i), tree, onClick);
        return;
    }
    QAction* action = menu->addAction(icon, MenuCaption(node->Text()));
    if (node->HasChildren())
        return;
    QObject::connect(action, &QAction::triggered, menu, [node, &tree, onClick] {
        // The menu outlives no tree change: a node deleted meanwhile is not chosen.
        if (TreeContains(tree, node))
            onClick(node);
    });
}

// Scrolls an open popup tree for a wheel turn: lines up for a positive
// delta, five at a time with Ctrl, sideways with Shift or Alt.
void ScrollPopupTree(TCustomTreeView& tree, QWheelEvent* e)
{
    // With Alt held, Qt reports a vertical wheel turn as a horizontal one on some platforms, so
    // the x part stands in when y is 0.
    int delta = e->angleDelta().y();
    if (delta == 0)
        delta = e->angleDelta().x();
    const Qt::KeyboardModifiers m = e->modifiers();
    QScrollBar* bar = (m & (Qt::ShiftModifier | Qt::AltModifier)) ? tree.horizontalScrollBar()
                                                                  : tree.verticalScrollBar();
    const int times = (m & Qt::ControlModifier) ? 5 : 1;
    for (int i = 0; i < times; ++i)
        bar->triggerAction(delta > 0 ? QAbstractSlider::SliderSingleStepSub
                                     : QAbstractSlider::SliderSingleStepAdd);
    e->accept();
}

// Keys that steer the open tree rather than the control: choosing, cancelling and moving about.
// Other keys, such as letters and Tab, stay with the control.
bool IsPopupTreeKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return false;
    }
}

// The event is handled before sendEvent returns, so a copy on the stack is enough, and the
// accepted flag of the original stays as it was.
void SendKeyCopy(QWidget* target, const QKeyEvent* e)
{
    QKeyEvent copy(QEvent::KeyPress, e->key(), e->modifiers(), e->text());
    QApplication::sendEvent(target, &copy);
}

} // namespace

void BuildTreePopupMenu(QWidget* control, QMenu*& menu, TCustomTreeView& tree,
                        std::function<void(TTreeNode*)> onClick)
{
    if (!control->parentWidget())
        return;
    // The menu is made once as a child of control and refilled on later calls. The caller's
    // pointer is set through the reference, so it must be nullptr before the first call.
    if (!menu)
        menu = new QMenu(control);
    else
        menu->clear();
    for (int i = 0; i < tree.Items().RootCount(); ++i)
        AddMenuItems(menu, tree.Items().Root(i), tree, onClick);
    // Under the control, or above it when there is no room: never over it.
    const QPoint below = control->mapToGlobal(QPoint(0, control->height()));
    const QSize size = menu->sizeHint();
    const QScreen* screen =
        control->screen() ? control->screen() : QGuiApplication::primaryScreen();
    // With the control from y 976 to 1000, a menu 200 high and a screen ending at 1079, 1200 is
    // too low, so the menu starts at 776 and ends at the top of the control.
    QPoint at = below;
    if (screen && below.y() + size.height() > screen->availableGeometry().bottom())
        at.setY(control->mapToGlobal(QPoint(0, 0)).y() - size.height());
    // Returns at once, so the click arrives later; hence the check in the entries that the node
    // still exists.
    menu->popup(at);
}

// ---- tree edit

TTreeEdit::TTreeEdit(QWidget* parent) : TCustomComplexEdit(parent)
{
    SetArrowsShow(false);
    FTreeView = new TPopupTreeView(this);
    FTreeView->setObjectName(QStringLiteral("TreeView"));
    FTreeView->hide();
    FTreeView->move(0, HiddenTop);
    // From here on the tree calls the Popup methods of this edit.
    FTreeView->SetPopupOwner(this);
}

TTreeEdit::~TTreeEdit()
{
    // The tree is a child widget and is destroyed after this body has run; without an owner it
    // cannot call back into an edit that is half gone.
    FTreeView->SetPopupOwner(nullptr);
}

int TTreeEdit::PopupWidth() const
{
    return FTreeView->width();
}

void TTreeEdit::SetPopupWidth(int value)
{
    FTreeView->resize(value, FTreeView->height());
}

int TTreeEdit::PopupHeight() const
{
    return FTreeView->height();
}

void TTreeEdit::SetPopupHeight(int value)
{
    FTreeView->resize(FTreeView->width(), value);
}

// The drop-down may hold another control than the tree, so being dropped down is not enough.
bool TTreeEdit::TreeIsPopup() const
{
    return IsDroppedDown() && PopupControl() == FTreeView;
}

void TTreeEdit::DropDown()
{
    if (!parentWidget())
        return;
    if (FPopupStyle == tpsTreeView)
        TCustomComplexEdit::DropDown();
    else
        BuildTreePopupMenu(this, FDropDownMenu, *FTreeView, [this](TTreeNode* n) { MenuClick(n); });
}

QWidget* TTreeEdit::CreatePopupControl()
{
    // The tree is at least as wide as the edit: with an edit of 200, a tree of 120 grows to 200
    // and one of 300 stays.
    if (FTreeView->width() < width())
        FTreeView->resize(width(), FTreeView->height());
    FTreeView->setMinimumWidth(width());
    return FTreeView;
}

void TTreeEdit::DestroyPopupControl(QWidget* control)
{
    // The tree stays for the next drop-down.
    control->hide();
    // setParent with a single argument also resets the window flags, so the tree becomes a plain
    // child widget again.
    control->setParent(this);
    control->move(0, HiddenTop);
}

// The handler runs first. With FAutoSelectNode off and a handler assigned, text and data are left
// to that handler; otherwise both are taken from node, or emptied for nullptr. As node is read
// after the handler, the handler must not delete it.
void TTreeEdit::NodeSelected(TTreeNode* node)
{
    if (OnNodeSelected)
        OnNodeSelected(this, node);
    if (!FAutoSelectNode && OnNodeSelected)
        return;
    SetText(node ? node->Text() : std::string());
    // Set after the text, so that it is the data of the chosen node even if the new text moves the
    // tree's selection through Change.
    FSelectionData = node ? node->Data() : nullptr;
}

// Without a handler only nodes without children can be chosen, and nullptr is refused. A handler
// starts from the caller's value, which is true in this class.
void TTreeEdit::NodeSelecting(TTreeNode* node, bool& allowSelection)
{
    if (OnNodeSelecting)
        OnNodeSelecting(this, node, allowSelection);
    else
        allowSelection = node && !node->HasChildren();
}

void TTreeEdit::MenuClick(TTreeNode* node)
{
    bool allow = true;
    NodeSelecting(node, allow);
    if (!allow)
        return;
    // The tree follows a menu choice, so that both popup styles leave the same node selected.
    FTreeView->SetSelected(node);
    NodeSelected(node);
}

// Moves the tree's selection along with the typed text. With the nodes Red, Redwood and Reed, "re"
// selects Reed, the last match, while "red" selects Red, whose whole text matches. Without a match
// the selection stays where it is.
void TTreeEdit::Change()
{
    const std::string text = Text();
    if (FAutoSelectNode && FPopupStyle == tpsTreeView && FTreeView->Items().Count() > 0 &&
        !text.empty()) {
        // An exact match wins over the last node that begins with the text.
        const std::string lower = AnsiLowerCase(text);
        TTreeNode* exact = nullptr;
        TTreeNode* prefix = nullptr;
        for (TTreeNode* n = FTreeView->Items().GetFirstNode(); n && !exact; n = n->GetNext()) {
            if (AnsiSameText(n->Text(), text))
                exact = n;
            else if (AnsiLowerCase(n->Text()).starts_with(lower))
                prefix = n;
        }
        if (TTreeNode* found = exact ? exact : prefix)
            FTreeView->SetSelected(found);
    }
    TCustomComplexEdit::Change();
}

bool TTreeEdit::KeyDown(QKeyEvent* e, TShortCut key)
{
    // The low byte of a shortcut is the key; the modifiers above it are masked off, so
    // Shift+Return counts as Return here.
    const TShortCut vk = key & 0xFF;
    // Return and Escape belong to the open tree, which gets a copy. Returning true keeps the edit
    // from acting on them as well.
    if ((vk == VK_RETURN || vk == VK_ESCAPE) && TreeIsPopup()) {
        SendKeyCopy(FTreeView, e);
        return true;
    }
    return TCustomComplexEdit::KeyDown(e, key);
}

bool TTreeEdit::KeyPress(QKeyEvent* e, char32_t key)
{
    // Printable characters and backspace (8) count as typing and open the tree before the key is
    // handled, so that Change already works on an open one. Nothing opens while the window is not
    // visible.
    const bool typed = key >= 32 || key == 8;
    if (typed && FAutoSelectNode && !IsDroppedDown() && window()->isVisible())
        DropDown();
    return TCustomComplexEdit::KeyPress(e, key);
}

void TTreeEdit::wheelEvent(QWheelEvent* e)
{
    if (TreeIsPopup()) {
        ScrollPopupTree(*FTreeView, e);
        return;
    }
    if (IsDroppedDown()) {
        TCustomComplexEdit::wheelEvent(e);
        return;
    }
    // Closed: the wheel steps nothing and goes on to the parent.
    e->ignore();
}

// Asks the same question as MenuClick, so a node refused in the menu is refused in the tree too.
bool TTreeEdit::PopupCanChoose(TTreeNode* node)
{
    bool allow = true;
    NodeSelecting(node, allow);
    return allow;
}

void TTreeEdit::PopupChoose(TTreeNode* node)
{
    NodeSelected(node);
}

void TTreeEdit::PopupClose(bool valueSelected)
{
    // Posted because the request comes from the tree, which should be done with its own event
    // before it is closed. The closing flag is set only around CloseUp.
    PostCall(this, [this, valueSelected] {
        FTreeView->SetClosingUp(true);
        CloseUp(valueSelected);
        FTreeView->SetClosingUp(false);
    });
}

// Keeps the data in step with the tree's selection, even before a node is chosen.
void TTreeEdit::PopupSelectionChanged(TTreeNode* node)
{
    FSelectionData = node ? node->Data() : nullptr;
}

// ---- tree selector

TCustomTreeSelector::TCustomTreeSelector(QWidget* parent) : TCustomSelector(parent)
{
    FTreeView = new TSelectorTreeView(this);
    FTreeView->setObjectName(QStringLiteral("TreeView"));
    FTreeView->hide();
    FTreeView->move(0, HiddenTop);
    FTreeView->SetPopupOwner(this);
}

TCustomTreeSelector::~TCustomTreeSelector()
{
    // Cuts the tree off before the base classes destroy it as a child, so that deleted nodes are
    // not reported to a selector that is half gone.
    FTreeView->SetPopupOwner(nullptr);
    FSelectedNode = nullptr;
}

int TCustomTreeSelector::PopupWidth() const
{
    return FTreeView->width();
}

void TCustomTreeSelector::SetPopupWidth(int value)
{
    FTreeView->resize(value, FTreeView->height());
}

int TCustomTreeSelector::PopupHeight() const
{
    return FTreeView->height();
}

void TCustomTreeSelector::SetPopupHeight(int value)
{
    FTreeView->resize(FTreeView->width(), value);
}

void TCustomTreeSelector::SetNoneImageIndex(int value)
{
    if (value != FNoneImageIndex) {
        FNoneImageIndex = value;
        ValueBox()->update();
    }
}

void TCustomTreeSelector::SetNoneText(const std::string& value)
{
    if (value != FNoneText) {
        FNoneText = value;
        ValueBox()->update();
    }
}

void TCustomTreeSelector::SetAutoHint(bool value)
{
    if (value == FAutoHint)
        return;
    // Set before the update, which does nothing while the flag is off. Switching off clears the
    // hint, including one set by hand.
    FAutoHint = value;
    if (value)
        UpdateAutoHint();
    else
        SetHint(std::string());
}

void TCustomTreeSelector::SetAutoHintFormat(const std::string& value)
{
    FAutoHintFormat = value;
    UpdateAutoHint();
}

void TCustomTreeSelector::SetAutoHintSimple(const std::string& value)
{
    FAutoHintSimple = value;
    UpdateAutoHint();
}

void TCustomTreeSelector::SetHint(const std::string& value)
{
    // Keeps the text with its carriage returns, as UpdateAutoHint compares new hints with this
    // form and not with the tool tip.
    FHintText = value;
    // The hint window breaks lines at a carriage return; a tool tip at '\n'.
    setToolTip(ToQString(value).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// The font decides whether the text fits, so the hint is worked out again along with the repaint.
void TCustomTreeSelector::SetFont(const TCanvasFont& value)
{
    FFont = value;
    UpdateAutoHint();
    ValueBox()->update();
}

int TCustomTreeSelector::TextWidth(const std::string& text) const
{
    return QFontMetrics(ToQFont(FFont.LogFont())).horizontalAdvance(ToQString(text));
}

int TCustomTreeSelector::ImageWidth() const
{
    return FTreeView->Images() ? FTreeView->Images()->Width() : 0;
}

// Reading may change the tree: SyncNodes lets a combo selector renew outdated nodes first, hence
// the cast. The answer is the chosen node, not one merely browsed in the popup.
TTreeNode* TCustomTreeSelector::GetSelectedNode() const
{
    const_cast<TCustomTreeSelector*>(this)->SyncNodes();
    return FSelectedNode;
}

// Before the first show this is the stored number, later the pre-order position of the tree's
// selection, or -1 for none. While the popup is open that can be a node not yet chosen.
int TCustomTreeSelector::ItemIndex() const
{
    const_cast<TCustomTreeSelector*>(this)->SyncNodes();
    if (!FHasWindow)
        return FItemIndex;
    TTreeNode* node = FTreeView->Selected();
    return node ? node->AbsoluteIndex() : -1;
}

// Before the first show the value is only stored, unchecked. Later it is looked up in pre-order:
// with root A, its child and root B, 2 means B, while 0 is refused by default because A has
// children. A value out of range clears the selection. NodeSelected runs only when the selection
// really changed.
void TCustomTreeSelector::SetItemIndex(int value)
{
    if (value == ItemIndex()) {
        if (FHasWindow)
            FTreeView->SetSelected(FTreeView->Selected());
        return;
    }
    if (FHasWindow) {
        TTreeNodes& items = FTreeView->Items();
        TTreeNode* node = value >= 0 && value < items.Count() ? items.Item(value) : nullptr;
        if (node && node != FTreeView->Selected()) {
            bool allow = true;
            CanSelectNode(node, allow);
            if (allow) {
                FTreeView->SetSelected(node);
                // The tree has the last word; a selection it did not take is not reported as
                // chosen.
                if (FTreeView->Selected() == node)
                    NodeSelected(node);
            }
        } else if (!node && FTreeView->Selected()) {
            FTreeView->SetSelected(nullptr);
            NodeSelected(nullptr);
        }
        // Stores what came of the request: after a refusal this is still the old index.
        FItemIndex = ItemIndex();
    } else {
        FItemIndex = value;
    }
    UpdateAutoHint();
    ValueBox()->update();
}

// Works only once FHasWindow is true. Then ItemIndex() reads the tree instead of FItemIndex, so
// the stored value differs from it and is really applied.
void TCustomTreeSelector::ApplyStoredItemIndex()
{
    SetItemIndex(FItemIndex);
}

// Makes node the chosen one, to which CloseUp returns after mere browsing; nullptr means none.
void TCustomTreeSelector::NodeSelected(TTreeNode* node)
{
    FSelectedNode = node;
    ValueBox()->update();
}

void TCustomTreeSelector::CanSelectNode(TTreeNode* node, bool& allow)
{
    allow = node && !node->HasChildren();
}

void TCustomTreeSelector::DoDropDown()
{
    if (!parentWidget())
        return;
    // A drop-down can come before the first show event, so the stored index is applied here as
    // well.
    if (!FHasWindow) {
        FHasWindow = true;
        ApplyStoredItemIndex();
    }
    if (FPopupStyle == tpsTreeView) {
        if (FTreeView->width() < width())
            FTreeView->resize(width(), FTreeView->height());
        FTreeView->setMinimumWidth(width());
        TCustomSelector::DoDropDown();
        // Comes after the popup has opened, when the tree has its final size and can tell which
        // rows are out of view.
        if (FTreeView->Selected())
            FTreeView->MakeVisible(FTreeView->Selected());
        return;
    }
    if (OnDropDown) {
        // A handler that sets handled replaces the menu altogether.
        bool handled = false;
        OnDropDown(this, handled);
        if (handled)
            return;
    }
    BuildTreePopupMenu(this, FDropDownMenu, *FTreeView, [this](TTreeNode* n) { MenuClick(n); });
}

void TCustomTreeSelector::MenuClick(TTreeNode* node)
{
    bool allow = true;
    CanSelectNode(node, allow);
    if (!allow)
        return;
    FTreeView->SetSelected(node);
    NodeSelected(node);
}

// Has to act before the base class closes the popup, as IsDroppedDown() is tested. PopupChoose
// must have run earlier for a real choice: it makes both selections equal, and nothing is taken
// back.
void TCustomTreeSelector::CloseUp(bool valueSelected)
{
    // A selection only browsed in the popup goes back to the chosen node.
    if (IsDroppedDown() && FTreeView->Selected() != FSelectedNode)
        FTreeView->SetSelected(FSelectedNode);
    TCustomSelector::CloseUp(valueSelected);
}

// Shows the full text when it does not fit. It follows the tree's selection, so it changes during
// browsing too; a disabled selector or one without a selection gets just FAutoHintSimple.
void TCustomTreeSelector::UpdateAutoHint()
{
    if (!FAutoHint)
        return;
    SyncNodes();
    std::string hint = FAutoHintSimple;
    TTreeNode* node = FTreeView->Selected();
    if (isEnabled() && node) {
        const std::string& text = node->Text();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // Room taken by the image and the margins. At a width of 150 with a 17 pixel scroll bar
        // extent and no images, texts wider than 126 need the hint.
        const int images = FTreeView->Images() ? ImageWidth() + 10 : 7;
        if (TextWidth(text) > width() - bar - images) {
            std::string formatted;
            if (!FAutoHintFormat.empty()) {
                try {
                    formatted = Format(FAutoHintFormat, text);
                } catch (const Exception&) {
                    // Swallowed: a format that does not take one text shows the plain forms.
                }
            }
            // The formatted text comes first, then the simple hint with the text on a second line,
            // as in "Colour" over "(Dark blue)", and last the text alone.
            if (!formatted.empty())
                hint = formatted;
            else if (!FAutoHintSimple.empty())
                hint = FAutoHintSimple + "\r(" + text + ")";
            else
                hint = text;
        }
    }
    // Only a changed hint is set, and a tip still on screen is hidden because it shows the old
    // text.
    if (hint != FHintText) {
        SetHint(hint);
        QToolTip::hideText();
    }
}

void TCustomTreeSelector::PaintValue(TCanvas& canvas, TRect rect, int col, int row)
{
    if (OnPaintValue) {
        OnPaintValue(this, canvas, rect, col, row);
        return;
    }
    // Goes through SyncNodes, so the painted node is up to date even if the items have just
    // changed.
    TTreeNode* node = GetSelectedNode();
    const int imageIndex = node ? node->ImageIndex() : FNoneImageIndex;
    TImageList* images = FTreeView->Images();
    if (images && imageIndex >= 0) {
        // Centred vertically: a 16 pixel image in a rect 20 high starts 2 pixels down.
        images->Draw(canvas, rect.Left, rect.Top + (rect.Height() - images->Height()) / 2,
                     imageIndex, isEnabled());
        rect.Left += images->Width() + 3;
    }
    const std::string text = node ? node->Text() : FNoneText;
    if (text.empty())
        return;
    // Slightly larger than the rect, so that tall text is centred over the full height; the 1
    // added to Left below undoes the wider left edge for plain text.
    const TRect r{rect.Left - 1, rect.Top - 2, rect.Right + 1, rect.Bottom + 2};
    canvas.Font() = FFont;
    canvas.Font().SetColor(COLORREF(ColorToRGB(clWindowText)));
    canvas.Brush().SetStyle(bsClear);
    if (FTreeView->Formatted()) {
        // Uses the tree's own index offsets, so that raised and lowered text looks the same here
        // as in the tree's rows.
        const TSize size =
            MeasureFormattedText(canvas, text, false, nullptr, FTreeView->TopIndexOffset(),
                                 FTreeView->BottomIndexOffset());
        const int top = r.Top + (r.Height() - size.cy) / 2;
        DrawFormattedText(canvas, text, {r.Left, top, r.Right, r.Bottom}, taLeftJustify, false,
                          true, false, nullptr, FTreeView->TopIndexOffset(),
                          FTreeView->BottomIndexOffset());
    } else {
        canvas.TextOut(r.Left + 1, r.Top + (r.Height() - canvas.TextHeight(text)) / 2, text);
    }
}

// The frame starts behind the image, using the same choice of node or none image as PaintValue.
void TCustomTreeSelector::GetFocusRect(TRect& rect) const
{
    TCustomSelector::GetFocusRect(rect);
    TTreeNode* node = FSelectedNode;
    const int imageIndex = node ? node->ImageIndex() : FNoneImageIndex;
    if (FTreeView->Images() && imageIndex >= 0)
        rect.Left += ImageWidth() + 2;
}

bool TCustomTreeSelector::PopupCanChoose(TTreeNode* node)
{
    bool allow = true;
    CanSelectNode(node, allow);
    return allow;
}

void TCustomTreeSelector::PopupChoose(TTreeNode* node)
{
    if (FTreeView->Selected() != node)
        FTreeView->SetSelected(node);
    // Called even if the tree had the node selected already: browsing moves the tree's selection
    // without choosing.
    NodeSelected(node);
}

void TCustomTreeSelector::PopupClose(bool valueSelected)
{
    // Posted for the same reason as in TTreeEdit: the tree that asks should finish its own event
    // first.
    PostCall(this, [this, valueSelected] { CloseUp(valueSelected); });
}

// Leaves FSelectedNode alone, so that CloseUp can go back to it when nothing is chosen.
void TCustomTreeSelector::PopupSelectionChanged(TTreeNode*)
{
    UpdateAutoHint();
    ValueBox()->update();
}

// Forgets the chosen node while it still exists; otherwise the next paint would read a deleted
// one.
void TCustomTreeSelector::PopupNodeDeleting(TTreeNode* node)
{
    if (node == FSelectedNode) {
        FSelectedNode = nullptr;
        ValueBox()->update();
    }
}

bool TCustomTreeSelector::event(QEvent* e)
{
    // Accepting the override makes Qt deliver the key as an ordinary key press instead of starting
    // a shortcut such as a dialog's Escape.
    if (e->type() == QEvent::ShortcutOverride && IsDroppedDown() &&
        IsPopupTreeKey(static_cast<QKeyEvent*>(e)->key())) {
        e->accept();
        return true;
    }
    return TCustomSelector::event(e);
}

void TCustomTreeSelector::keyPressEvent(QKeyEvent* event)
{
    // Alt+Down is left to the base class even while the tree is open.
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (IsDroppedDown() && FPopupStyle == tpsTreeView && !altDown && IsPopupTreeKey(event->key())) {
        SendKeyCopy(FTreeView, event);
        event->accept();
        return;
    }
    TCustomSelector::keyPressEvent(event);
}

void TCustomTreeSelector::wheelEvent(QWheelEvent* event)
{
    if (IsDroppedDown()) {
        ScrollPopupTree(*FTreeView, event);
        return;
    }
    // While closed the wheel goes on to the parent, so that scrolling a form does not change the
    // value.
    event->ignore();
}

void TCustomTreeSelector::showEvent(QShowEvent* event)
{
    TCustomSelector::showEvent(event);
    // Only the first show applies the stored index; later ones keep what has been selected since.
    if (!FHasWindow) {
        FHasWindow = true;
        ApplyStoredItemIndex();
    }
}

void TCustomTreeSelector::resizeEvent(QResizeEvent* event)
{
    TCustomSelector::resizeEvent(event);
    UpdateAutoHint();
}

void TCustomTreeSelector::changeEvent(QEvent* event)
{
    TCustomSelector::changeEvent(event);
    // A disabled selector does not show its text as a hint, so the change needs a new one.
    if (event->type() == QEvent::EnabledChange)
        UpdateAutoHint();
}

// ---- combo selector

TComboSelector::TComboSelector(QWidget* parent)
    : TCustomTreeSelector(parent), FItems(std::make_unique<TStringList>())
{
    TSelectorTreeView* tree = TreeView();
    // Makes the tree look and act like a flat list: no root lines, whole rows selected, and the
    // selection following the mouse.
    tree->SetShowRoot(false);
    tree->SetHotTrack(false);
    tree->SetHorizontalScroller(false);
    tree->SetRowSelect(true);
    tree->SetFollowMouse(true);
    FItems->SetOnChange([this](TObject*) { ItemsChanged(); });
}

TComboSelector::~TComboSelector()
{
    // The callback captures this, so it is removed before the members are destroyed.
    FItems->SetOnChange(nullptr);
}

TStrings& TComboSelector::Items()
{
    return *FItems;
}

void TComboSelector::SetItems(const TStrings& value)
{
    // Taken before the list changes. The selection is kept by position, not by text: after index 2
    // of the old items comes index 2 of the new ones, or none if there are fewer.
    const int index = ItemIndex();
    FItems->Assign(value);
    RebuildNodes();
    SetItemIndex(index);
    ValueBox()->update();
}

void TComboSelector::SetTreeImages(TImageList* value)
{
    if (value == TreeView()->Images())
        return;
    TreeView()->SetImages(value);
    ValueBox()->update();
}

void TComboSelector::SetDefaultImageIndex(int value)
{
    if (value == FDefaultImageIndex)
        return;
    FDefaultImageIndex = value;
    const int index = ItemIndex();
    RebuildNodes();
    SetItemIndex(index);
    ValueBox()->update();
}

void TComboSelector::ItemsChanged()
{
    // Renewed once before the nodes are next read, not once per added item.
    if (FNodesDirty)
        return;
    FNodesDirty = true;
    // If something reads the nodes before this runs, they are renewed then, and SyncNodes finds
    // nothing left to do here.
    PostCall(this, [this] {
        SyncNodes();
        ValueBox()->update();
    });
}

void TComboSelector::SyncNodes()
{
    if (FNodesDirty)
        RebuildNodes();
}

// Brings the nodes in line with the items, one root for each. When 5 items become 3, the last two
// nodes are deleted and the first three get their new texts. The flag keeps callbacks from
// starting a second run inside this one, and FNodesDirty is cleared first, so that a change made
// during the run is noted again.
void TComboSelector::RebuildNodes()
{
    if (FRebuilding)
        return;
    FRebuilding = true;
    FNodesDirty = false;
    TTreeNodes& nodes = TreeView()->Items();
    nodes.BeginUpdate();
    // Nodes are renewed in place, so that the chosen one stays chosen.
    for (int i = 0; i < nodes.RootCount(); ++i)
        if (nodes.Root(i)->Count() > 0) {
            nodes.Clear();
            break;
        }
    const int count = FItems->Count();
    while (nodes.RootCount() > count)
        nodes.Delete(nodes.Root(nodes.RootCount() - 1));
    for (int i = 0; i < count; ++i) {
        TTreeNode* node = i < nodes.RootCount() ? nodes.Root(i) : nodes.Add(nullptr, "");
        int image = FDefaultImageIndex;
        if (OnGetImageIndex)
            OnGetImageIndex(this, i, image);
        node->SetText(FItems->Strings(i));
        node->SetImageIndex(image);
        // The same image in both states, so that a row keeps its picture when selected.
        node->SetSelectedIndex(image);
    }
    nodes.EndUpdate();
    FRebuilding = false;
}

void TComboSelector::SetItemIndex(int value)
{
    // The value must be checked against the current items, so the nodes are renewed first.
    // OnGetImageIndex is asked again for each item on each call.
    RebuildNodes();
    TCustomTreeSelector::SetItemIndex(value);
}

void TComboSelector::NodeSelected(TTreeNode* node)
{
    // The new choice is in place before OnChange runs, so the handler already reads it.
    TCustomTreeSelector::NodeSelected(node);
    if (OnChange)
        OnChange(this);
}

// Sizes the tree to its items before the base class opens it, which may still widen it to the
// selector's width. Nothing opens for an empty list.
void TComboSelector::DoDropDown()
{
    RebuildNodes();
    // Setting the current index again reselects its node without reporting a new choice.
    SetItemIndex(ItemIndex());
    const int count = FItems->Count();
    if (count == 0)
        return;
    TSelectorTreeView* tree = TreeView();
    const std::vector<TTreeRow>& rows = tree->Rows();
    // A single item has no second row to measure the distance to, so its own rectangle gives the
    // size.
    if (count == 1) {
        const TRect row = tree->DisplayRect(rows.front().Node, false);
        tree->resize(row.Width(), row.Height());
    } else {
        const int rowHeight = rows[1].Top - rows[0].Top;
        // Up to 10 items are shown in full, longer lists in 8 rows with a scroll bar. At 16 pixels
        // a row, 10 items take 160 pixels and 11 items 128.
        const bool scrolls = count > 10;
        const QFontMetrics metrics(ToQFont(tree->Font().LogFont()));
        int widest = 0;
        for (int i = 0; i < count; ++i)
            widest = std::max(widest, metrics.horizontalAdvance(ToQString(FItems->Strings(i))));
        // With a widest text of 100, no images, 12 items and a 17 pixel scroll bar the tree is 128
        // wide, unless half the screen is less.
        int width = widest + 11;
        // Room for the images too, or the texts are cut off.
        if (tree->Images())
            width += tree->Images()->Width() + TCustomTreeView::GlyphGap;
        if (scrolls)
            width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen)
            width = std::min(width, screen->geometry().width() / 2);
        tree->resize(width, (scrolls ? 8 : count) * rowHeight);
    }
    TCustomTreeSelector::DoDropDown();
}

} // namespace ovl
