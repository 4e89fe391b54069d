/*
 * Maps node state indexes to check-box and radio glyphs, draws those glyphs into a shared image
 * list, and gives the tree view its row sizing, hooks, and mouse and key handling. The hooks that
 * answer a question set a default, let an event handler change it and return the result, so either
 * an override or a handler can decide. Row heights go from MeasureNode through UpdateNodeHeight
 * into the base view, and AdjustSize adds them up. A row resize is state shared by press, move and
 * release, and its result reaches the owner through NodeResize before the row is measured again.
 * SetRedraw(false) holds measuring back until redraw is turned on.
 */
#include "controls/trees/ExTreeView.h"

#include "base/gui/Cursors.h"
#include "base/gui/FormattedText.h"
#include "platform/gdi/QtBridge.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/rtl/Rounding.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <array>
#include <cmath>

namespace ovl {

// ---- state glyphs

TTreeNodeState NodeStateFromStateIndex(int stateIndex)
{
    // Listed in the order of the glyph images, which is not the order of the enum: index 1582
    // gives position 1, tnsCheckMixedNormal, whose enum value is 5.
    static constexpr std::array<TTreeNodeState, 20> Map{
        tnsCheckCheckedNormal,        tnsCheckMixedNormal,          tnsCheckUncheckedNormal,
        tnsRadioCheckedNormal,        tnsRadioUncheckedNormal,      tnsCheckCheckedGrayed,
        tnsCheckMixedGrayed,          tnsCheckUncheckedGrayed,      tnsRadioCheckedGrayed,
        tnsRadioUncheckedGrayed,      tnsCheckCheckedNormalSmall,   tnsCheckMixedNormalSmall,
        tnsCheckUncheckedNormalSmall, tnsRadioCheckedNormalSmall,   tnsRadioUncheckedNormalSmall,
        tnsCheckCheckedGrayedSmall,   tnsCheckMixedGrayedSmall,     tnsCheckUncheckedGrayedSmall,
        tnsRadioCheckedGrayedSmall,   tnsRadioUncheckedGrayedSmall,
    };
    const int i = stateIndex - FirstGlyphStateIndex;
    // The lower bound matters as much as the upper one: a node without a state image has a
    // negative position here and must not be cast to an unsigned index.
    return i >= 0 && i < int(Map.size()) ? Map[std::size_t(i)] : tnsStandard;
}

TTreeNodeState GrayedNodeState(TTreeNodeState state)
{
    // For example 5, the mixed box, becomes 6, while 6 and tnsStandard (0) stay. The largest odd
    // value is 19, so the result remains within the enum.
    return state % 2 == 1 ? TTreeNodeState(state + 1) : state;
}

int TreeImageIndexOfState(TTreeNodeState state)
{
    // The inverse of the table in NodeStateFromStateIndex: state 5 gives image 1, and state index
    // 1581 + 1 leads back to state 5. A change to one table needs the same change in the other and
    // in DrawGlyph.
    static constexpr std::array<int, 21> Map{-1, 0,  5,  2,  7,  1,  6,  3,  8,  4, 9,
                                             10, 15, 12, 17, 11, 16, 13, 18, 14, 19};
    return state >= 0 && state < int(Map.size()) ? Map[std::size_t(state)] : -1;
}

int ResizeHeightFactor(int y, int startY, int itemHeight, int minFactor, int maxFactor)
{
    if (itemHeight == 0)
        return 0;
    // With rows of 20 pixels, a drag 30 pixels below startY is 1.5 and becomes 2; 50 pixels is 2.5
    // and becomes 2 as well, since halves go to the even number.
    int factor = int(Round(double(y - startY) / itemHeight));
    factor = std::max(factor, 1);
    factor = std::max(factor, minFactor);
    // The maximum is applied last and so wins over the minimum. A maxFactor of 0 gives 0, which
    // mouseMoveEvent ignores.
    return std::min(factor, maxFactor);
}

namespace {

// The images in list order: checked, mixed, unchecked, radio on, radio off;
// the same grayed; then those ten small.
QImage DrawGlyph(int index)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The last four of the 24 images stay transparent.
    if (index >= 20)
        return image;
    // The index is taken apart by position: 16 is small, its form is 16 % 5 = 1 (mixed), and 16 %
    // 10 = 6 makes it grayed.
    const bool small = index >= 10;
    const int form = index % 5;
    const bool grayed = (index % 10) >= 5;
    QStyleOptionButton option;
    // Both sizes are centred in the 16-pixel image, with a margin of 3 for the small form and 1
    // for the normal one.
    option.rect = small ? QRect(3, 3, 10, 10) : QRect(1, 1, 14, 14);
    option.state = grayed ? QStyle::State_None : QStyle::State_Enabled;
    // Forms 0 and 3 are on, 1 is the third state of a check box, and 2 and 4 are off.
    option.state |= form == 0 || form == 3 ? QStyle::State_On
                    : form == 1            ? QStyle::State_NoChange
                                           : QStyle::State_Off;
    QPainter painter(&image);
    QStyle* style = QApplication::style();
    if (style)
        style->drawPrimitive(form >= 3 ? QStyle::PE_IndicatorRadioButton
                                       : QStyle::PE_IndicatorCheckBox,
                             &option, &painter);
    return image;
}

} // namespace

TTreeImageList::TTreeImageList()
{
    SetSize(16, 16);
    // An image's place in the list is its glyph index, which TreeImageIndexOfState depends on.
    for (int i = 0; i < 24; ++i)
        Add(DrawGlyph(i));
}

TTreeImageList& GetTreeImageList()
{
    // Lives to the end of the thread that made it (the GUI thread).
    thread_local std::unique_ptr<TTreeImageList> list;
    // Built on demand because DrawGlyph paints with the application's style, so the first call
    // belongs after the QApplication has been made.
    if (!list)
        list = std::make_unique<TTreeImageList>();
    return *list;
}

// ---- view

TCustomExTreeView::TCustomExTreeView(QWidget* parent) : TCustomTreeView(parent) {}

TCustomExTreeView::~TCustomExTreeView()
{
    // From here on RowsChanged no longer calls ViewChanged.
    FDestroying = true;
}

void TCustomExTreeView::LockDraw()
{
    ++FDrawLock;
}

void TCustomExTreeView::UnlockDraw()
{
    // Keeps an unmatched call from making the count negative, which would cancel the next
    // LockDraw.
    if (FDrawLock == 0)
        return;
    if (--FDrawLock == 0)
        viewport()->update();
}

void TCustomExTreeView::SetAutoSize(bool value)
{
    if (value != FAutoSize) {
        FAutoSize = value;
        // Turning the option off leaves the view at its last size.
        if (value)
            AdjustSize();
    }
}

void TCustomExTreeView::SetGridLines(bool value)
{
    if (value != FGridLines) {
        FGridLines = value;
        viewport()->update();
    }
}

void TCustomExTreeView::SetShowLines(bool value)
{
    if (value != FShowLines) {
        FShowLines = value;
        viewport()->update();
    }
}

void TCustomExTreeView::SetPermanentSelection(bool value)
{
    if (value != FPermanentSelection) {
        FPermanentSelection = value;
        viewport()->update();
    }
}

void TCustomExTreeView::UpdateScrollerPolicies()
{
    // Switching the scrollers off overrides the horizontal setting without losing it; the
    // horizontal bar needs both flags.
    setVerticalScrollBarPolicy(FShowScrollers ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(FShowScrollers && FHorizontalScroller ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
}

void TCustomExTreeView::SetHorizontalScroller(bool value)
{
    if (value != FHorizontalScroller) {
        FHorizontalScroller = value;
        UpdateScrollerPolicies();
    }
}

void TCustomExTreeView::SetShowScrollers(bool value)
{
    if (value != FShowScrollers) {
        FShowScrollers = value;
        UpdateScrollerPolicies();
    }
}

void TCustomExTreeView::SetNodeTopAlign(bool value)
{
    if (value != FNodeTopAlign) {
        FNodeTopAlign = value;
        viewport()->update();
    }
}

void TCustomExTreeView::SetFormatted(bool value)
{
    if (value != FFormatted) {
        FFormatted = value;
        viewport()->update();
    }
}

void TCustomExTreeView::SetTopIndexOffset(int value)
{
    if (value != FTopIndexOffset) {
        FTopIndexOffset = value;
        viewport()->update();
    }
}

void TCustomExTreeView::SetBottomIndexOffset(int value)
{
    if (value != FBottomIndexOffset) {
        FBottomIndexOffset = value;
        viewport()->update();
    }
}

void TCustomExTreeView::SetOffice11(bool value)
{
    if (value != FOffice11) {
        FOffice11 = value;
        viewport()->update();
    }
}

void TCustomExTreeView::SetCustomPainting(bool value)
{
    // There is no test for an unchanged value here, so each call asks for a repaint.
    FCustomPainting = value;
    viewport()->update();
}

// ---- hooks

void TCustomExTreeView::SetAutoSizeBounds(int width, int height)
{
    bool handled = false;
    if (OnSetAutoSize)
        OnSetAutoSize(this, width, height, handled);
    if (!handled)
        resize(width, height);
}

bool TCustomExTreeView::GetNodeEnabled(TTreeNode* node, bool forLayerIcon)
{
    // The same event answers GetNodeKeyed, and each method drops the value it did not ask for. A
    // handler therefore runs once per question and should fill in both.
    bool enabled = true;
    bool keyed = false;
    if (OnGetNodeStatus)
        OnGetNodeStatus(this, node, forLayerIcon, enabled, keyed);
    return enabled;
}

bool TCustomExTreeView::GetNodeKeyed(TTreeNode* node)
{
    bool enabled = true;
    bool keyed = false;
    if (OnGetNodeStatus)
        OnGetNodeStatus(this, node, false, enabled, keyed);
    return keyed;
}

TTreeNodeState TCustomExTreeView::GetNodeState(TTreeNode* node)
{
    TTreeNodeState state = NodeStateFromStateIndex(node->StateIndex());
    if (OnGetNodeState)
        OnGetNodeState(this, node, state);
    return state;
}

void TCustomExTreeView::DoBeforeDrawNode(TTreeNode* node)
{
    if (OnBeforeDrawNode)
        OnBeforeDrawNode(this, node);
}

TTreeDrawOptions TCustomExTreeView::GetNodeDrawOptions(TTreeNode* node)
{
    TTreeDrawOptions options = DefaultTreeDrawOptions;
    if (OnGetNodeDrawOptions)
        OnGetNodeDrawOptions(this, node, options);
    return options;
}

int TCustomExTreeView::MeasureNodeWidth(TTreeNode* node)
{
    // The handler sees zeros here but ones in MeasureNode, so it should set its values instead of
    // building on those it is given. A width of 0 leaves the text width to decide in AdjustSize.
    int width = 0, factor = 0, minFactor = 0, maxFactor = 0;
    bool resizable = false;
    if (OnMeasureNode)
        OnMeasureNode(this, node, width, factor, minFactor, maxFactor, resizable);
    return width;
}

void TCustomExTreeView::DoBeforeDrawFocusRect(TTreeNode* node, TRect& focusRect)
{
    if (OnBeforeDrawFocusRect) {
        OnBeforeDrawFocusRect(this, node, focusRect);
        return;
    }
    // Without a focus handler the text hook runs on a throwaway canvas, purely for its changes to
    // the rectangle; what it draws there is discarded.
    TRecordingDC dc;
    TCanvas canvas(&dc);
    bool endEllipsis = false;
    DoBeforeDrawNodeText(node, canvas, endEllipsis, focusRect);
}

void TCustomExTreeView::DoBeforeDrawNodeText(TTreeNode* node, TCanvas& canvas, bool& endEllipsis,
                                             TRect& textRect)
{
    (void)endEllipsis;
    // The event has no ellipsis argument, so changing endEllipsis takes an override.
    if (OnBeforeDrawNodeText)
        OnBeforeDrawNodeText(this, node, canvas, textRect);
}

void TCustomExTreeView::DoAfterDrawNodeText(TTreeNode* node, TCanvas& canvas,
                                            TCustomDrawState state, const TRect& textRect)
{
    if (OnAfterDrawNodeText)
        OnAfterDrawNodeText(this, node, canvas, textRect, state);
}

void TCustomExTreeView::DoPrepareDrawText(TTreeNode* node, TCustomDrawState state,
                                          std::string& text)
{
    if (OnPrepareDrawNodeText)
        OnPrepareDrawNodeText(this, node, state, text);
}

void TCustomExTreeView::MeasureNode(TTreeNode* node, bool& resizable, int& heightFactor,
                                    int& minHeightFactor, int& maxHeightFactor)
{
    // Whatever the caller put in is overwritten. The ones mean a row of a single item height that
    // cannot be resized.
    resizable = false;
    heightFactor = minHeightFactor = maxHeightFactor = 1;
    if (OnMeasureNode) {
        int width = 0;
        OnMeasureNode(this, node, width, heightFactor, minHeightFactor, maxHeightFactor, resizable);
    }
}

void TCustomExTreeView::NodeResize(TTreeNode* node, int heightFactor)
{
    if (OnNodeResize)
        OnNodeResize(this, node, heightFactor);
}

TColor TCustomExTreeView::GetNodeBackground(TTreeNode* node)
{
    TColor color = Color();
    if (OnGetNodeBackground)
        OnGetNodeBackground(this, node, color);
    return color;
}

void TCustomExTreeView::GetNodeDrawedText(TTreeNode* node, TCustomDrawState state,
                                          std::string& text)
{
    text = node->Text();
    DoPrepareDrawText(node, state, text);
}

TCustomDrawState TCustomExTreeView::RowDrawState(const TTreeNode* node) const
{
    TCustomDrawState state = NativeDrawState(node);
    // The selected row alone is adjusted. A permanent selection is tested first, so it holds with
    // or without focus; otherwise HideSelection removes the highlight from an unfocused view.
    if (node == Selected()) {
        if (FPermanentSelection)
            state |= cdsSelected | cdsFocused;
        else if (!hasFocus() && HideSelection())
            state &= ~(cdsSelected | cdsFocused);
    }
    return state;
}

int TCustomExTreeView::NodeIndentPixels(const TTreeNode* node) const
{
    // A null node counts as level 0. At level 2 with an indent of 19, the extra root level gives 3
    // * 19 = 57 pixels.
    int levels = node ? node->Level() : 0;
    if (ShowRoot() && (FShowLines || ShowButtons()))
        ++levels;
    return levels * Indent();
}

// ---- row heights and size

void TCustomExTreeView::UpdateNodeHeight(TTreeNode* node)
{
    if (!node)
        return;
    bool resizable = false;
    int factor = 1, minFactor = 1, maxFactor = 1;
    MeasureNode(node, resizable, factor, minFactor, maxFactor);
    // A handler's 0 or negative factor is raised to 1. The minimum and maximum are not applied
    // here; they limit the mouse resize.
    factor = std::max(1, factor);
    if (factor != node->HeightFactor()) {
        // A changed height moves the rows below it, so the selected row is brought back into view
        // afterwards.
        TTreeNode* selected = Selected();
        SetNodeHeightFactor(node, factor);
        if (selected)
            MakeVisible(selected);
    }
}

void TCustomExTreeView::UpdateNodeHeights()
{
    for (TTreeNode* n = Items().GetFirstNode(); n; n = n->GetNext())
        UpdateNodeHeight(n);
    AdjustSize();
}

void TCustomExTreeView::AdjustSize()
{
    // Calls made during an update can be skipped, because SetRedraw(true) measures the nodes and
    // comes back here.
    if (!FAutoSize || FUpdating || Items().Updating())
        return;
    TRecordingDC dc;
    TCanvas canvas(&dc);
    // The measuring canvas needs the view's font, or the text widths would not match the rows.
    canvas.Font() = Font();
    int width = 0;
    int factors = 0;
    for (const TTreeRow& row : Rows()) {
        TTreeNode* node = row.Node;
        int textWidth;
        if (FFormatted)
            textWidth = MeasureFormattedText(canvas, node->Text(), false, nullptr, FTopIndexOffset,
                                             FBottomIndexOffset)
                            .cx;
        else
            textWidth = canvas.TextWidth(node->Text());
        // The measured node width is a minimum for the text part, not an addition to it: level 2,
        // indent 20, text 80 and no node width give 40 + 85 = 125. Images 16 wide add 20 more.
        int w = node->Level() * Indent() + std::max(textWidth + 5, MeasureNodeWidth(node));
        if (Images())
            w += Images()->Width() + 4;
        if (StateImages() && node->StateIndex() >= 0)
            w += StateImages()->Width() + 4;
        width = std::max(width, w);
        factors += node->HeightFactor();
    }
    // The root indent shifts all rows alike, so it is added once to the widest.
    if (ShowRoot())
        width += Indent();
    // Rows with factors 1, 2 and 1 at an item height of 18 make 72 pixels.
    SetAutoSizeBounds(width, ItemHeight() * factors);
}

// ---- notifications of the base view

void TCustomExTreeView::Added(TTreeNode* node)
{
    // Nodes added while redraw is off are measured together when it is turned on again.
    if (!FUpdating)
        UpdateNodeHeight(node);
}

void TCustomExTreeView::Deleting(TTreeNode* node)
{
    ForgetDragNode(node);
    // Ends a resize whose node is going away, so that no later move or release uses the pointer,
    // and restores hot tracking as the release would have done.
    if (node == FResizeNode) {
        FResizeMode1 = -1;
        FResizeNode = nullptr;
        FResizeHeight = 0;
        SetHotTrack(FResizeHotTrack);
    }
}

void TCustomExTreeView::Expand(TTreeNode* node)
{
    TCustomTreeView::Expand(node);
    // Comes after the base class has opened the branch, because AdjustSize adds up the rows shown
    // at that moment. Collapse keeps the same order.
    AdjustSize();
}

void TCustomExTreeView::Collapse(TTreeNode* node)
{
    TCustomTreeView::Collapse(node);
    AdjustSize();
}

bool TCustomExTreeView::CanCollapse(TTreeNode* node)
{
    // The option is tested before the base class is asked. With such a node the Left key moves to
    // the parent, as keyPressEvent arranges.
    if (GetNodeDrawOptions(node) & tdoDisableCollapse)
        return false;
    return TCustomTreeView::CanCollapse(node);
}

void TCustomExTreeView::Change(TTreeNode* node)
{
    TCustomTreeView::Change(node);
    if (FAutoTrackInParent)
        TrackInParent();
}

void TCustomExTreeView::SetRedraw(bool on)
{
    // Set before the base call and the measuring: AdjustSize returns early while this flag is
    // true, so it must already be false when redraw comes on.
    FUpdating = !on;
    TCustomTreeView::SetRedraw(on);
    if (on)
        UpdateNodeHeights();
}

void TCustomExTreeView::RowsChanged()
{
    if (!FDestroying)
        ViewChanged();
}

QScrollArea* TCustomExTreeView::ParentScrollBox() const
{
    // The view is a scroll area's widget, or sits in its content widget.
    for (QWidget* content :
         {static_cast<QWidget*>(const_cast<TCustomExTreeView*>(this)), parentWidget()}) {
        // A QScrollArea holds its widget inside a viewport, so the area is the grandparent of its
        // content. Comparing with area->widget() rules out other children of that viewport.
        QWidget* clip = content ? content->parentWidget() : nullptr;
        auto* area = clip ? qobject_cast<QScrollArea*>(clip->parentWidget()) : nullptr;
        if (area && area->widget() == content)
            return area;
    }
    return nullptr;
}

void TCustomExTreeView::TrackInParent()
{
    QScrollArea* area = ParentScrollBox();
    const TRect row = DisplayRect(Selected(), false);
    if (!area || row.Height() == 0)
        return;
    QWidget* content = area->widget();
    QScrollBar* bar = area->verticalScrollBar();
    // The row is in viewport coordinates, so the viewport's offset in the view is added before
    // mapping. mapTo needs the view itself or an ancestor, and ParentScrollBox returns an area
    // whose content is one of these.
    const int top = mapTo(content, QPoint(0, row.Top + viewport()->y())).y();
    const int bottom = top + row.Height();
    const int client = area->viewport()->height();
    // Scrolls by the least amount needed: with 200 pixels visible from 100, a row from 290 to 310
    // moves the bar to 110. A row taller than the visible part is aligned at its top instead.
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + client)
        bar->setValue(row.Height() > client ? top : bottom - client);
}

// ---- mouse and keys

bool TCustomExTreeView::InResizeZone(TTreeNode* node, int y)
{
    if (!node)
        return false;
    const TRect r = DisplayRect(node, false);
    // The zone is the lowest 7 pixels of the row; Bottom itself is outside, so a row from 40 to 60
    // reacts at 53 to 59. The node is measured after this test, which spares the handler calls for
    // other positions.
    if (y < r.Bottom - 7 || y >= r.Bottom)
        return false;
    bool resizable = false;
    int factor = 1, minFactor = 1, maxFactor = 1;
    MeasureNode(node, resizable, factor, minFactor, maxFactor);
    return resizable;
}

void TCustomExTreeView::UpdateCursor(int x, int y)
{
    TTreeNode* node = GetNodeAt(x, y);
    // The resize cursor takes precedence over the one GetCursorAt gives.
    if (!IsResizingRow() && InResizeZone(node, y)) {
        viewport()->setCursor(Qt::SizeVerCursor);
        return;
    }
    const int cursor = GetCursorAt(x, y);
    if (cursor == 0)
        viewport()->unsetCursor();
    else
        viewport()->setCursor(ScreenCursors().Cursor(cursor));
}

void TCustomExTreeView::keyPressEvent(QKeyEvent* event)
{
    // Remembered before the base class handles the key, so that the check for Left below can tell
    // whether the selection moved. If the node is still selected and still expanded, the key had
    // no effect and the parent is selected.
    TTreeNode* node = Selected();
    if (event->key() == Qt::Key_F11 && (event->modifiers() & Qt::AltModifier)) {
        event->ignore(); // to the form
        return;
    }
    if (event->key() == Qt::Key_Right && node && node->Count() == 0 &&
        (GetNodeDrawOptions(node) & tdoForceExpand)) {
        ExpandNodeOnDemand(node);
        event->accept();
        return;
    }
    TCustomTreeView::keyPressEvent(event);
    // Collapsing was refused: Left goes on to the parent.
    if (event->key() == Qt::Key_Left && node && node == Selected() && node->Expanded() &&
        node->HasChildren() && node->Parent())
        SetSelected(node->Parent());
}

void TCustomExTreeView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    TTreeNode* node = GetNodeAt(p.x(), p.y());
    const THitTests hit = GetHitTestInfoAt(p.x(), p.y());
    if (event->button() == Qt::RightButton) {
        if (RightClickSelect() && node)
            SetSelected(node);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // A childless row that asks for expansion is hit-tested by position. With a node indent of 38,
    // an indent step of 19 and no scrolling, the column starts at 19 and x from 23 to 37 counts.
    if (node && node->Count() == 0 && (GetNodeDrawOptions(node) & tdoForceExpand)) {
        const int indent = NodeIndentPixels(node) - HorzScrollPos() - Indent();
        if (p.x() >= indent + 4 && p.x() <= indent + 18) {
            ExpandNodeOnDemand(node);
            return;
        }
    }
    // Hits on the button or the indent are left out, so an expand button reaching into the zone
    // still works as a button.
    if (node && InResizeZone(node, p.y()) &&
        (hit & (htOnIcon | htOnLabel | htOnRight | htOnStateIcon | htToRight))) {
        FResizeMode1 = 1;
        FResizeNode = node;
        // Zero means that no factor has been chosen yet, so a press and release without movement
        // changes nothing.
        FResizeHeight = 0;
        // Distances count from the row's top, not from the press, so the factor describes the
        // whole height of the row.
        FResizeStartY = DisplayRect(node, false).Top;
        // Hot tracking is off during the resize. The old value is kept for the release, or for
        // Deleting if the node goes first.
        FResizeHotTrack = HotTrack();
        SetHotTrack(false);
        return;
    }
    // Selecting here instead of in the base class lets BeforeRowSelect run while the old row is
    // still selected. A press on the selected row goes to the base class.
    if (RowSelect() && node && node != Selected()) {
        BeforeRowSelect(event->button(), event->modifiers(), p.x(), p.y());
        SetSelected(node);
    } else
        TCustomTreeView::mousePressEvent(event);
    // The resize and expand branches have returned by now, so they do not start a drag.
    if (DragMode() == dmAutomatic)
        StartAutoDrag(p, event->globalPosition().toPoint());
}

void TCustomExTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    if (TTreeNode* node = GetNodeAt(p.x(), p.y())) {
        const THitTests hit = GetHitTestInfoAt(p.x(), p.y());
        // Toggling returns early, so OnDblClick is not raised for it.
        if (FExpandByDblClick && node->HasChildren() && (hit & htOnLabel)) {
            node->SetExpanded(!node->Expanded());
            return;
        }
        // In these places the second click counts as another press, so quick clicks on a button or
        // check box are not lost.
        if (hit & (htOnButton | htOnIndent | htOnStateIcon | htToLeft)) {
            mousePressEvent(event);
            return;
        }
    }
    DblClick();
}

void TCustomExTreeView::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TCustomExTreeView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (IsResizingRow()) {
        bool resizable = false;
        int factor = 1, minFactor = 1, maxFactor = 1;
        // The limits are asked for again on each move, so a handler can change them during the
        // resize.
        MeasureNode(FResizeNode, resizable, factor, minFactor, maxFactor);
        const int chosen =
            ResizeHeightFactor(p.y(), FResizeStartY, ItemHeight(), minFactor, maxFactor);
        if (chosen > 0 && chosen != FResizeHeight) {
            FResizeHeight = chosen;
            viewport()->update();
        }
        return;
    }
    UpdateCursor(p.x(), p.y());
    // The row left is looked up from the last y instead of being kept as a pointer, so a node
    // deleted in between is not touched. Both rows are redrawn when the pointer crosses from one
    // to the other.
    TTreeNode* left = GetNodeAt(0, FLastMouseY);
    TTreeNode* entered = GetNodeAt(0, p.y());
    if (left != entered) {
        InvalidateNode(left);
        InvalidateNode(entered);
    }
    FLastMouseY = p.y();
    if (FFollowMouse && entered && entered != Selected())
        SetSelected(entered);
    TCustomTreeView::mouseMoveEvent(event);
}

void TCustomExTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    TCustomTreeView::mouseReleaseEvent(event);
    if (!IsResizingRow())
        return;
    // The values are copied and the state cleared first, so IsResizingRow is already false when
    // the NodeResize handler runs.
    TTreeNode* node = FResizeNode;
    const int factor = FResizeHeight;
    FResizeMode1 = -1;
    FResizeNode = nullptr;
    FResizeHeight = 0;
    SetHotTrack(FResizeHotTrack);
    if (factor > 0 && node) {
        TTreeNode* selected = Selected();
        // NodeResize reports the chosen factor, and then UpdateNodeHeight measures the row again.
        // The height applied is the one MeasureNode answers, so the owner has to store the factor
        // in NodeResize and return it there; with the defaults the row goes back to 1.
        NodeResize(node, factor);
        UpdateNodeHeight(node);
        if (selected)
            MakeVisible(selected);
        ViewChanged();
    }
    viewport()->update();
}

} // namespace ovl
