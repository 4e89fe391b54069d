/*
 * Two trees on TExTreeView. The property tree splits each row into a source column and a value
 * column and keeps an editor over the selected row's value; changes of width, size or selection
 * lead to ViewChanged, which shows, moves or hides that editor. The popup tree reports selection,
 * choice, closing and node deletion to FPopupOwner. It also resizes itself, or its parent, from a
 * corner grip; the viewport handlers and the event filter share the same press, move and release
 * methods and the FResizing state.
 */
#include "controls/trees/PopupTreeView.h"

#include "base/gui/Cursors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstdlib>

namespace ovl {

// ---- two-column view

TCustomPropTreeView::TCustomPropTreeView(QWidget* parent) : TExTreeView(parent)
{
    SetGridLines(true);
}

TCustomPropTreeView::~TCustomPropTreeView()
{
    FLastNode = nullptr;
}

int TCustomPropTreeView::ParamWidth() const
{
    // Without the extra area the value column takes what the source column leaves: a viewport of
    // 300 with a source width of 120 gives 180, whatever FParamWidth holds.
    return FShowExtraArea ? FParamWidth : viewport()->width() - FSourceWidth;
}

void TCustomPropTreeView::SetParamWidth(int value)
{
    value = std::max(value, FMinParamWidth);
    const int client = viewport()->width();
    // When both columns no longer fit, the source column gives way. With a client width of 150, a
    // parameter minimum of 60 and a source width of 120, 150 < 180, so the source is set to 90.
    if (FLaidOut && !FShowExtraArea && client < FMinParamWidth + FSourceWidth)
        SetSourceWidth(client - FMinParamWidth);
    if (value != FParamWidth) {
        FParamWidth = value;
        viewport()->update();
        ViewChanged();
    }
}

void TCustomPropTreeView::SetSourceWidth(int value)
{
    // A hidden view's client is Qt's placeholder size, which would squeeze a
    // width set while a form is being built down to the minimum.
    if (FLaidOut && !FShowExtraArea)
        value = std::min(value, viewport()->width() - FMinParamWidth);
    // The minimum is applied after the upper limit and so wins in a narrow view: client 100 and
    // parameter minimum 60 limit the source to 40, but a source minimum of 50 makes it 50.
    value = std::max(value, FMinSourceWidth);
    if (value == FSourceWidth)
        return;
    FSourceWidth = value;
    viewport()->update();
    ViewChanged();
    // Called last, when the width is stored and the editor moved, so a handler sees the finished
    // state. An unchanged width returned earlier and does not reach it.
    if (OnSourceResize)
        OnSourceResize(this);
}

void TCustomPropTreeView::SetMinParamWidth(int value)
{
    FMinParamWidth = std::max(0, value);
    // Reapplies both widths under the new minimum. The source goes first because ParamWidth() may
    // be computed from it.
    SetSourceWidth(FSourceWidth);
    SetParamWidth(ParamWidth());
}

void TCustomPropTreeView::SetMinSourceWidth(int value)
{
    FMinSourceWidth = std::max(0, value);
    SetSourceWidth(FSourceWidth);
    SetParamWidth(ParamWidth());
}

void TCustomPropTreeView::SetShowExtraArea(bool value)
{
    if (value != FShowExtraArea) {
        FShowExtraArea = value;
        viewport()->update();
        ViewChanged();
    }
}

void TCustomPropTreeView::resizeEvent(QResizeEvent* event)
{
    TExTreeView::resizeEvent(event);
    // Without the extra area ParamWidth() follows the viewport, so storing it again notices the
    // new size and moves the editor.
    SetParamWidth(ParamWidth());
}

void TCustomPropTreeView::showEvent(QShowEvent* event)
{
    TExTreeView::showEvent(event);
    if (!FLaidOut) {
        // Set before the two calls, since both setters fit widths to the viewport only once this
        // is true. Widths set before the first show are limited here.
        FLaidOut = true;
        SetSourceWidth(FSourceWidth);
        SetParamWidth(ParamWidth());
    }
}

void TCustomPropTreeView::DrawCustomArea(TCanvas& canvas, const TRect& rect, TCustomDrawState state,
                                         TTreeNode* node)
{
    const int hs = HorzScrollPos();
    // Columns are kept in tree coordinates and shifted by the scroll position: source width 120
    // scrolled by 30 starts the value at 90. The extra area begins where the value ends.
    const int valueRight = FShowExtraArea ? TreeWidth() - hs : rect.Right;
    const TRect value{FSourceWidth - hs, rect.Top, valueRight, rect.Bottom};
    if (value.Width() > 0 && value.Height() > 0)
        DrawParam(node, canvas, state, value);
    if (FShowExtraArea) {
        const TRect extra{TreeWidth() - hs, rect.Top, rect.Right, rect.Bottom};
        if (extra.Width() > 0 && extra.Height() > 0)
            DrawExtraArea(node, canvas, state, extra);
    }
}

void TCustomPropTreeView::SafeHideEditor(TTreeNode* node)
{
    // A failing editor must not stop painting or the selection.
    try {
        HideEditor(node);
    } catch (...) {
        // Swallowed: a failing editor must not stop painting or the selection.
    }
}

void TCustomPropTreeView::ViewChanged()
{
    if (IsLockedDraw())
        return;
    try {
        TTreeNode* node = Selected();
        const TRect row = DisplayRect(node, false);
        // A partly visible row does not count: in a viewport 200 high, a row from 190 to 206 loses
        // its editor.
        const bool inside = row.Height() > 0 && row.Top >= 0 && row.Bottom <= viewport()->height();
        if (node && isVisible() && node->IsVisible() && GetNodeEnabled(node, false) && inside) {
            const int left = FSourceWidth - HorzScrollPos();
            // The left edge matches the value rectangle of DrawCustomArea, so the editor covers
            // the painted value; it starts one pixel above the row.
            ShowEditor(node, viewport(), {left, row.Top - 1, left + ParamWidth(), row.Bottom});
        } else {
            HideEditor(node);
        }
    } catch (...) {
        // Swallowed: as in SafeHideEditor: the row stays without its editor.
    }
}

void TCustomPropTreeView::Change(TTreeNode* node)
{
    // The old row's editor is hidden first, through FLastNode, because Selected() may already be
    // the new node. ViewChanged comes last and opens the editor for the new selection.
    SafeHideEditor(FLastNode);
    FLastNode = node;
    TExTreeView::Change(node);
    ViewChanged();
}

void TCustomPropTreeView::Deleting(TTreeNode* node)
{
    // The editor is hidden while its node still exists, and the pointer cleared so that the next
    // Change does not pass a deleted node to SafeHideEditor.
    if (node == FLastNode) {
        SafeHideEditor(node);
        FLastNode = nullptr;
    }
    TExTreeView::Deleting(node);
}

int TCustomPropTreeView::DividerAt(int x, int y)
{
    TTreeNode* node = GetNodeAt(x, y);
    const int hs = HorzScrollPos();
    // Returns 1 for the source divider, 2 for the right end of the value column and 0 for neither.
    // Each can be grabbed within 3 pixels: an unscrolled divider at 120 answers from 117 to 123.
    // Where the zones overlap, the source divider wins.
    if (FAllowSourceResizing && std::abs(x + hs - FSourceWidth) <= 3 && CanResizeColumn(node, true))
        return 1;
    if (FShowExtraArea && std::abs(x - (TreeWidth() - hs)) <= 3 && CanResizeColumn(node, false))
        return 2;
    return 0;
}

int TCustomPropTreeView::GetCursorAt(int x, int y)
{
    // During a drag the split cursor stays, even when a width limit lets the pointer run ahead of
    // the divider.
    if (FResizeMode != 0 || DividerAt(x, y) != 0)
        return crHSplit;
    return TExTreeView::GetCursorAt(x, y);
}

void TCustomPropTreeView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const int divider = DividerAt(p.x(), p.y());
        if (divider != 0) {
            FResizeMode = divider;
            FResizeStartX = p.x();
            FResizeStartWidth = divider == 1 ? FSourceWidth : ParamWidth();
            // The base class does not see this press, so grabbing a divider does not act on the
            // row beneath.
            return;
        }
    }
    TExTreeView::mousePressEvent(event);
}

void TCustomPropTreeView::mouseMoveEvent(QMouseEvent* event)
{
    if (FResizeMode == 0) {
        TExTreeView::mouseMoveEvent(event);
        return;
    }
    // Measured from the start of the drag, not from the last move, so nothing is lost while a
    // limit holds the width. Pressed at 118 with width 120, the pointer at 150 asks for 152.
    const int width = FResizeStartWidth + event->position().toPoint().x() - FResizeStartX;
    if (FResizeMode == 1)
        SetSourceWidth(width);
    else
        SetParamWidth(width);
}

void TCustomPropTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (FResizeMode != 0 && event->button() == Qt::LeftButton) {
        FResizeMode = 0;
        return;
    }
    TExTreeView::mouseReleaseEvent(event);
}

// ---- popup tree

namespace {

// The corner square between the scroll bars, with the size grip in it.
class TGripCorner : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        QStyleOptionSizeGrip option;
        option.initFrom(this);
        option.corner = Qt::BottomRightCorner;
        style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, this);
    }
};

} // namespace

TPopupTreeView::TPopupTreeView(QWidget* parent) : TExTreeView(parent)
{
    setFocusPolicy(Qt::NoFocus);
    SetHotTrack(true);
    SetHideSelection(false);
    SetPermanentSelection(true);
    setFrameShape(QFrame::NoFrame);
    resize(288, 288);
    auto* corner = new TGripCorner(this);
    corner->setMouseTracking(true);
    setCornerWidget(corner);
    for (QWidget* w : {static_cast<QWidget*>(horizontalScrollBar()),
                       static_cast<QWidget*>(verticalScrollBar()), static_cast<QWidget*>(corner)}) {
        w->setMouseTracking(true);
        // Mouse events over the scroll bars and the corner go to those widgets, not to the tree's
        // own handlers, yet the grip zone reaches over them. Tracking delivers moves without a
        // pressed button, which the cursor change needs.
        w->installEventFilter(this);
    }
}

TPopupTreeView::~TPopupTreeView()
{
    FPopupOwner = nullptr;
}

TBorderStyle TPopupTreeView::BorderStyle() const
{
    return frameShape() != QFrame::NoFrame ? bsSingle : bsNone;
}

void TPopupTreeView::SetBorderStyle(TBorderStyle value)
{
    setFrameShape(value == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

bool TPopupTreeView::InGripZone(const QPoint& global) const
{
    if (!FResizable)
        return false;
    const QRect r(mapToGlobal(QPoint(0, 0)), size());
    if (!r.contains(global))
        return false;
    const bool both = horizontalScrollBar()->isVisible() && verticalScrollBar()->isVisible();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The zone is a triangle in the bottom right corner: the distances to the right and bottom
    // edges must add up to less than the limit. With bars 17 wide that is 30 if both show,
    // otherwise 16; a point 5 from the right and 8 from the bottom gives 13 and is inside.
    const int limit = both ? 2 * bar - 4 : 16;
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    return right + bottom - global.x() - global.y() < limit;
}

QSize TPopupTreeView::GripSize(QSize start, QPoint travel) const
{
    // The floors of 100 and 30 hold even without a minimum size: 288 wide dragged 250 to the left
    // gives 38, raised to 100.
    const int w = std::max({start.width() + travel.x(), minimumWidth(), 100});
    const int h = std::max({start.height() + travel.y(), minimumHeight(), 30});
    return {w, h};
}

bool TPopupTreeView::GripPress(const QPoint& global)
{
    if (!InGripZone(global))
        return false;
    FResizing = true;
    FResizeStartPos = global;
    // Records the size of the widget that GripMove will resize. Positions are global, since events
    // come from several widgets that may move during the drag.
    QWidget* target = FResizeParent && parentWidget() ? parentWidget() : this;
    FResizeStartSize = target->size();
    return true;
}

bool TPopupTreeView::GripMove(QWidget* w, const QPoint& global)
{
    if (!FResizing) {
        // Without a drag only the cursor changes, and false lets the event go on. The viewport's
        // cursor is not reset here, because its move still goes to the base class.
        if (InGripZone(global))
            w->setCursor(Qt::SizeFDiagCursor);
        else if (w != viewport())
            w->unsetCursor();
        return false;
    }
    const QSize size = GripSize(FResizeStartSize, global - FResizeStartPos);
    if (FResizeParent && parentWidget()) {
        parentWidget()->resize(size);
        // The parent is resized first, then the tree fills the room it really got.
        resize(parentWidget()->contentsRect().size());
    } else {
        resize(size);
    }
    return true;
}

bool TPopupTreeView::GripRelease()
{
    if (!FResizing)
        return false;
    FResizing = false;
    return true;
}

bool TPopupTreeView::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Returning true keeps the press from the scroll bar, which would otherwise scroll while
        // the popup is resized.
        if (e->button() == Qt::LeftButton && GripPress(e->globalPosition().toPoint()))
            return true;
        break;
    }
    case QEvent::MouseMove:
        if (w && GripMove(w, static_cast<QMouseEvent*>(event)->globalPosition().toPoint()))
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (GripRelease())
            return true;
        break;
    default:
        break;
    }
    return TExTreeView::eventFilter(watched, event);
}

void TPopupTreeView::Change(TTreeNode* node)
{
    TExTreeView::Change(node);
    // The owner hears of a new selection after the base class has handled it, and not while
    // FClosingUp is set.
    if (FPopupOwner && !FClosingUp)
        FPopupOwner->PopupSelectionChanged(node);
}

void TPopupTreeView::Deleting(TTreeNode* node)
{
    // The owner is told before the base class, so it can let go of the node first.
    if (FPopupOwner)
        FPopupOwner->PopupNodeDeleting(node);
    TExTreeView::Deleting(node);
}

void TPopupTreeView::ChooseSelected()
{
    TTreeNode* node = Selected();
    if (!node)
        return;
    // The owner gets the choice before it is asked to close. A node it refuses, or any node when
    // there is no owner, opens or closes its children instead.
    if (FPopupOwner && FPopupOwner->PopupCanChoose(node)) {
        FPopupOwner->PopupChoose(node);
        FPopupOwner->PopupClose(true);
    } else if (node->HasChildren()) {
        node->SetExpanded(!node->Expanded());
    }
}

void TPopupTreeView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (FPopupOwner)
            FPopupOwner->PopupClose(false);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ChooseSelected();
        event->accept();
        return;
    default:
        TExTreeView::keyPressEvent(event);
    }
}

void TPopupTreeView::mousePressEvent(QMouseEvent* event)
{
    // The grip is tested before the rows, as its zone can lie over them.
    if (event->button() == Qt::LeftButton && GripPress(event->globalPosition().toPoint()))
        return;
    if (event->button() != Qt::LeftButton)
        return; // middle and right presses do nothing in a popup
    const QPoint p = event->position().toPoint();
    TTreeNode* node = GetNodeAt(p.x(), p.y());
    if (!node)
        return;
    const THitTests hit = GetHitTestInfoAt(p.x(), p.y());
    // The expand button toggles the node without selecting or choosing it.
    if (hit & htOnButton) {
        node->SetExpanded(!node->Expanded());
        return;
    }
    THitTests selecting = htOnIcon | htOnLabel;
    if (RowSelect())
        selecting |= htOnRight | htOnStateIcon | htToRight;
    if (hit & selecting) {
        // ChooseSelected works on Selected(), so the clicked node must be selected first. One
        // click is then enough to choose it or to open its branch.
        SetSelected(node);
        ChooseSelected();
    }
}

void TPopupTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press of a quick pair as a double click; dropping it keeps a branch just
    // opened from being toggled again.
    event->accept();
}

void TPopupTreeView::mouseMoveEvent(QMouseEvent* event)
{
    if (GripMove(viewport(), event->globalPosition().toPoint()))
        return;
    TExTreeView::mouseMoveEvent(event);
    // Set again because the base class's move handler may have put its own cursor there.
    if (InGripZone(event->globalPosition().toPoint()))
        viewport()->setCursor(Qt::SizeFDiagCursor);
}

void TPopupTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (GripRelease())
        return;
    TExTreeView::mouseReleaseEvent(event);
}

} // namespace ovl
