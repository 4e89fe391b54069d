/*
 * Lays out, paints and drives a scrollable tree of nodes. Expanded nodes are flattened into a
 * cached list of rows in content pixels, and painting, hit tests, scrolling and key navigation all
 * read it. A change to the nodes' expansion or sizes goes through InvalidateRows, which drops the
 * cache and, outside an update batch, refreshes the scroll bars and the viewport; the list is
 * rebuilt on its next use. Selection from keys, mouse or code goes through SetSelected, which can
 * be vetoed. The selected, hot, drop target and edited nodes are plain pointers, so NodeRemoving
 * has to run before a node goes away.
 */
#include "controls/trees/TreeView.h"

#include "base/gui/ImageList.h"
#include "platform/gdi/QtBridge.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <utility>

namespace ovl {

TCustomTreeView::TCustomTreeView(QWidget* parent)
    : QAbstractScrollArea(parent), TDragControl(this), FItems(this)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is down, and hot tracking would
    // not follow the pointer.
    viewport()->setMouseTracking(true);
    // Qt no longer erases the viewport before a paint, so paintEvent has to fill every pixel,
    // including the area below the last row.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

TCustomTreeView::~TCustomTreeView()
{
    // The notifications capture this tree and its fields, so they must be withdrawn while both
    // still exist.
    if (FImages)
        FImages->RemoveFreeNotification(&FImages);
    if (FStateImages)
        FStateImages->RemoveFreeNotification(&FStateImages);
    FEditNode = nullptr;
    // The FItems member is destroyed after this body, so the node pointers are dropped first.
    FSelected = FDropTarget = FHotNode = nullptr;
}

// ---- properties

void TCustomTreeView::SetSelected(TTreeNode* node)
{
    // Choosing the current node again raises neither OnChanging nor OnChange.
    if (node == FSelected)
        return;
    // The veto comes before anything is touched, so a refusal leaves the selection, expansion and
    // scroll position as they were.
    if (OnChanging) {
        bool allow = true;
        OnChanging(this, node, allow);
        if (!allow)
            return;
    }
    InvalidateNode(FSelected);
    FSelected = node;
    if (node) {
        // A node has a row only when all its ancestors are expanded, and MakeVisible does nothing
        // for a node without a row.
        for (TTreeNode* p = node->Parent(); p; p = p->Parent())
            if (!p->Expanded())
                p->SetExpanded(true);
        MakeVisible(node);
        InvalidateNode(node);
    }
    Change(node);
}

void TCustomTreeView::Change(TTreeNode* node)
{
    if (OnChange)
        OnChange(this, node);
}

void TCustomTreeView::SetDropTarget(TTreeNode* node)
{
    if (node != FDropTarget) {
        InvalidateNode(FDropTarget);
        FDropTarget = node;
        InvalidateNode(node);
    }
}

void TCustomTreeView::LinkImages(TImageList*& Field, TImageList* value)
{
    if (value == Field)
        return;
    // Registered under the field's address: the two lists may be one.
    if (Field)
        Field->RemoveFreeNotification(&Field);
    Field = value;
    // The list is not owned. When it is freed first, the callback clears the field, so layout code
    // that tests it for null stops reserving space for images.
    if (Field)
        Field->FreeNotification(&Field, [this, &Field](const TImageList*) {
            Field = nullptr;
            InvalidateRows();
        });
    InvalidateRows();
}

void TCustomTreeView::SetImages(TImageList* value)
{
    LinkImages(FImages, value);
}

void TCustomTreeView::SetStateImages(TImageList* value)
{
    LinkImages(FStateImages, value);
}

void TCustomTreeView::SetIndent(int value)
{
    value = std::max(0, value);
    if (value != FIndent) {
        FIndent = value;
        InvalidateRows();
    }
}

void TCustomTreeView::SetItemHeight(int value)
{
    // At least 1, because NavigateKey divides the viewport height by this value.
    value = std::max(1, value);
    if (value != FItemHeight) {
        FItemHeight = value;
        InvalidateRows();
    }
}

void TCustomTreeView::SetShowButtons(bool value)
{
    if (value != FShowButtons) {
        FShowButtons = value;
        InvalidateRows();
    }
}

void TCustomTreeView::SetShowRoot(bool value)
{
    if (value != FShowRoot) {
        FShowRoot = value;
        InvalidateRows();
    }
}

void TCustomTreeView::SetHotTrack(bool value)
{
    FHotTrack = value;
    // mouseMoveEvent ignores moves once tracking is off, so the hot node has to be cleared here.
    if (!value && FHotNode) {
        InvalidateNode(FHotNode);
        FHotNode = nullptr;
    }
}

void TCustomTreeView::SetHideSelection(bool value)
{
    if (value != FHideSelection) {
        FHideSelection = value;
        viewport()->update();
    }
}

void TCustomTreeView::SetColor(TColor value)
{
    if (value != FColor) {
        FColor = value;
        viewport()->update();
    }
}

void TCustomTreeView::SetFont(const TCanvasFont& value)
{
    FFont = value;
    if (FFontFilter)
        return;
    // The metrics and the widths stored in the nodes belong to the old font. A width of -1 makes
    // TextWidth measure again when next asked.
    FMetrics.reset();
    for (TTreeNode* n = FItems.GetFirstNode(); n; n = n->GetNext())
        n->FTextWidth = -1;
    InvalidateRows();
}

// ---- expansion

bool TCustomTreeView::CanExpand(TTreeNode* node)
{
    bool allow = true;
    if (OnExpanding)
        OnExpanding(this, node, allow);
    return allow;
}

bool TCustomTreeView::CanCollapse(TTreeNode* node)
{
    bool allow = true;
    if (OnCollapsing)
        OnCollapsing(this, node, allow);
    return allow;
}

void TCustomTreeView::Expand(TTreeNode* node)
{
    node->FExpanded = true;
    InvalidateRows();
    if (OnExpanded)
        OnExpanded(this, node);
}

void TCustomTreeView::Collapse(TTreeNode* node)
{
    // The flag changes before the selection moves, so the rows SetSelected works with already lack
    // the hidden children.
    node->FExpanded = false;
    InvalidateRows();
    // A selection hidden by the collapse moves up to the collapsed node.
    if (FSelected && node->IsAncestorOf(FSelected))
        SetSelected(node);
    if (OnCollapsed)
        OnCollapsed(this, node);
}

void TCustomTreeView::NodeRemoving(TTreeNode* node)
{
    // The edit is cancelled rather than accepted, so no text is written to a node that is going
    // away.
    if (node == FEditNode)
        EndEditText(false);
    // Called while the selection, drop target and hot node may still point to the node; they are
    // cleared only afterwards.
    Deleting(node);
    if (FSelected == node) {
        // Set directly instead of through SetSelected: OnChanging gets no chance to keep a node
        // that is being removed, but OnChange still reports the loss.
        FSelected = nullptr;
        Change(nullptr);
    }
    if (FDropTarget == node)
        FDropTarget = nullptr;
    if (FHotNode == node)
        FHotNode = nullptr;
}

void TCustomTreeView::SetRedraw(bool on)
{
    setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

void TCustomTreeView::SetNodeHeightFactor(TTreeNode* node, int factor)
{
    factor = std::max(1, factor);
    if (node && node->FHeightFactor != factor) {
        node->FHeightFactor = factor;
        InvalidateRows();
    }
}

// ---- layout

void TCustomTreeView::InvalidateRows()
{
    // The cache is marked stale even during an update batch, so a reader in the middle of a batch
    // gets fresh rows. Only the scroll bars, the repaint and RowsChanged are skipped.
    FRowsValid = false;
    if (FItems.Updating())
        return;
    UpdateScrollBars();
    viewport()->update();
    RowsChanged();
}

// Appends node and its expanded descendants in display order, parent first, and moves top past
// them. With an item height of 16, a node of height factor 2 at top 0 takes 32 pixels and its
// first child starts at 32. FRowIndex records the position for lookups by node.
void TCustomTreeView::AddRows(TTreeNode* node, int& top) const
{
    const int h = node->HeightFactor() * FItemHeight;
    FRowIndex[node] = int(FRows.size());
    FRows.push_back({node, top, h});
    top += h;
    if (node->Expanded())
        for (int i = 0; i < node->Count(); ++i)
            AddRows(node->Item(i), top);
}

void TCustomTreeView::UpdateRows() const
{
    if (FRowsValid)
        return;
    FRows.clear();
    FRowIndex.clear();
    int top = 0;
    for (int i = 0; i < FItems.RootCount(); ++i)
        AddRows(FItems.Root(i), top);
    FRowsValid = true;
}

const std::vector<TTreeRow>& TCustomTreeView::Rows() const
{
    UpdateRows();
    return FRows;
}

// Returns -1 for null and for a node hidden under a collapsed ancestor; callers use this to skip
// nodes that are not displayed.
int TCustomTreeView::RowIndexOf(const TTreeNode* node) const
{
    if (!node)
        return -1;
    UpdateRows();
    const auto found = FRowIndex.find(node);
    return found == FRowIndex.end() ? -1 : found->second;
}

int TCustomTreeView::ContentHeight() const
{
    const auto& rows = Rows();
    return rows.empty() ? 0 : rows.back().Top + rows.back().Height;
}

int TCustomTreeView::HorzScrollPos() const
{
    return horizontalScrollBar()->value();
}

int TCustomTreeView::VertScrollPos() const
{
    return verticalScrollBar()->value();
}

// Measures once and keeps the result in the node; a negative width means not measured yet. The
// metrics object is made on first need and reused until the font changes.
int TCustomTreeView::TextWidth(const TTreeNode* node) const
{
    if (node->FTextWidth < 0) {
        if (!FMetrics)
            FMetrics = std::make_unique<QFontMetrics>(ToQFont(FFont.LogFont()));
        node->FTextWidth = FMetrics->horizontalAdvance(QString::fromStdString(node->Text()));
    }
    return node->FTextWidth;
}

// Pixels left of the node's glyphs. Root buttons need a column of their own, so they add one
// level: at Level() 2 with an indent of 20 the result is 60, or 40 without root buttons. The last
// of these columns is the one that holds the node's own button.
int TCustomTreeView::NodeIndentPixels(const TTreeNode* node) const
{
    int levels = node ? node->Level() : 0;
    if (FShowRoot && FShowButtons)
        ++levels;
    return levels * FIndent;
}

int TCustomTreeView::StateImageWidth(const TTreeNode* node) const
{
    // The platform shows no state image for an index that is a multiple of 16.
    if (FStateImages && node->StateIndex() >= 0 && node->StateIndex() % 16 != 0)
        return FStateImages->Width();
    return 0;
}

// Gives viewport coordinates, with the scroll positions subtracted. A node without a row yields an
// empty rectangle, which callers recognise by its height. The left edge of the text must add up
// the same parts as GetHitTestInfoAt, or clicks would miss what is displayed.
TRect TCustomTreeView::DisplayRect(const TTreeNode* node, bool textOnly) const
{
    const int row = RowIndexOf(node);
    if (row < 0)
        return {};
    const TTreeRow& r = Rows()[std::size_t(row)];
    const int top = r.Top - VertScrollPos();
    const int hs = HorzScrollPos();
    if (!textOnly)
        return {-hs, top, viewport()->width(), top + r.Height};
    int left = NodeIndentPixels(node) + GlyphGap + StateImageWidth(node);
    if (FImages)
        left += FImages->Width();
    left -= hs;
    // The 6 extra pixels leave room around the text: a 50 pixel text gets a 56 pixel box, and
    // PaintRow starts drawing 2 pixels in.
    return {left, top, left + TextWidth(node) + 6, top + r.Height};
}

void TCustomTreeView::UpdateScrollBars()
{
    const int content = ContentHeight();
    const int page = viewport()->height();
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(FItemHeight);
    // The range is what does not fit: 500 pixels of rows in a 200 pixel viewport scroll from 0 to
    // 300, and rows that fit give an empty range.
    verticalScrollBar()->setRange(0, std::max(0, content - page));
    int widest = 0;
    for (const TTreeRow& r : Rows()) {
        const TRect t = DisplayRect(r.Node, true);
        // DisplayRect subtracted the scroll position; adding it back keeps the widest extent
        // independent of the current scrolling.
        widest = std::max(widest, t.Right + HorzScrollPos());
    }
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, widest - viewport()->width()));
}

void TCustomTreeView::MakeVisible(const TTreeNode* node)
{
    const int row = RowIndexOf(node);
    if (row < 0)
        return;
    // During an update batch InvalidateRows leaves the scroll range alone, and setValue clamps to
    // that range, so it is refreshed before scrolling.
    UpdateScrollBars();
    const TTreeRow& r = Rows()[std::size_t(row)];
    const int pos = VertScrollPos();
    const int page = viewport()->height();
    // Scrolls as little as possible. In a 100 pixel page, a row at 180 with height 20 that lies
    // below the view gives position 100, which puts it at the bottom edge. A row taller than the
    // page is aligned to its top instead, so that its start shows.
    if (r.Top < pos)
        verticalScrollBar()->setValue(r.Top);
    else if (r.Top + r.Height > pos + page)
        verticalScrollBar()->setValue(r.Height > page ? r.Top : r.Top + r.Height - page);
}

void TCustomTreeView::InvalidateRect(const TRect& r)
{
    viewport()->update(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

TTreeNode* TCustomTreeView::TopItem() const
{
    const int pos = VertScrollPos();
    // A partly visible row counts: at position 30 with rows 20 high, the first ends at 20 and is
    // skipped, and the second, ending at 40, is returned.
    for (const TTreeRow& r : Rows())
        if (r.Top + r.Height > pos)
            return r.Node;
    return nullptr;
}

void TCustomTreeView::SetTopItem(TTreeNode* node)
{
    if (!node)
        return;
    for (TTreeNode* p = node->Parent(); p; p = p->Parent())
        if (!p->Expanded())
            p->SetExpanded(true);
    const int row = RowIndexOf(node);
    if (row < 0)
        return;
    UpdateScrollBars();
    // The scroll bar clamps the value, so a node near the end of the tree may stay below the top
    // edge.
    verticalScrollBar()->setValue(Rows()[std::size_t(row)].Top);
}

void TCustomTreeView::InvalidateNode(const TTreeNode* node)
{
    // Null and hidden nodes give an empty rectangle and repaint nothing, so callers pass old and
    // new nodes without testing them.
    const TRect r = DisplayRect(node, false);
    if (r.Height() > 0)
        viewport()->update(QRect(0, r.Top, viewport()->width(), r.Height()));
}

// ---- hit tests

QWidget* TCustomTreeView::DragClient() const
{
    return viewport();
}

TTreeNode* TCustomTreeView::GetNodeAt(int x, int y) const
{
    (void)x;
    const int contentY = y + VertScrollPos();
    // The bottom edge is exclusive, so a point on the border of two rows belongs to the lower one
    // only.
    for (const TTreeRow& r : Rows())
        if (contentY >= r.Top && contentY < r.Top + r.Height)
            return r.Node;
    return nullptr;
}

// Outside the viewport the flags combine, such as htAbove with htToLeft. Inside it exactly one is
// returned, found by walking the row from left to right: indent, gap, state image, image, label,
// rest.
THitTests TCustomTreeView::GetHitTestInfoAt(int x, int y) const
{
    THitTests result = 0;
    if (y < 0)
        result |= htAbove;
    if (y >= viewport()->height())
        result |= htBelow;
    if (x < 0)
        result |= htToLeft;
    if (x >= viewport()->width())
        result |= htToRight;
    if (result)
        return result;
    TTreeNode* node = GetNodeAt(x, y);
    if (!node)
        return htNowhere;
    const int hs = HorzScrollPos();
    const int indent = NodeIndentPixels(node) - hs;
    if (x < indent) {
        // Only the last indent column is the button: with an indent of 60 and FIndent 20, x from
        // 40 to 59 hits it, and smaller x is plain indent. Nodes without children have no button
        // there.
        if (FShowButtons && node->HasChildren() && x >= indent - FIndent)
            return htOnButton;
        return htOnIndent;
    }
    int left = indent + GlyphGap;
    if (x < left)
        return htOnIndent;
    const int stateW = StateImageWidth(node);
    if (stateW > 0 && x < left + stateW)
        return htOnStateIcon;
    left += stateW;
    if (FImages) {
        if (x < left + FImages->Width())
            return htOnIcon;
        left += FImages->Width();
    }
    const TRect text = DisplayRect(node, true);
    if (x < text.Right)
        return htOnLabel;
    return htOnRight;
}

// ---- painting

TCustomDrawState TCustomTreeView::NativeDrawState(const TTreeNode* node) const
{
    TCustomDrawState state = 0;
    if (node == FSelected) {
        state |= cdsSelected;
        if (hasFocus())
            state |= cdsFocused;
    }
    if (FHotTrack && node == FHotNode)
        state |= cdsHot;
    return state;
}

void TCustomTreeView::PaintRow(QPainter& painter, TTreeNode* node, const TRect& rowRect)
{
    const TRect t = DisplayRect(node, true);
    const bool selected = NativeDrawState(node) & cdsSelected;
    // The whole row is filled first because the viewport is not erased for us.
    painter.fillRect(ToQRect(rowRect), ToQColor(COLORREF(ColorToRGB(FColor))));
    if (selected && (hasFocus() || !FHideSelection))
        painter.fillRect(ToQRect(t), ToQColor(COLORREF(ColorToRGB(clHighlight))));
    painter.setPen(ToQColor(COLORREF(ColorToRGB(selected ? clHighlightText : clWindowText))));
    painter.setFont(ToQFont(FFont.LogFont()));
    painter.drawText(ToQRect(t).adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(node->Text()));
}

void TCustomTreeView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect clip = event->rect();
    const int vs = VertScrollPos();
    int bottom = 0;
    for (const TTreeRow& r : Rows()) {
        const int top = r.Top - vs;
        // Kept up to date for skipped rows too, since the fill after the loop starts where the
        // last row ends. In an empty tree it stays 0 and the whole viewport is filled.
        bottom = top + r.Height;
        if (bottom <= clip.top() || top > clip.bottom())
            continue;
        PaintRow(painter, r.Node, DisplayRect(r.Node, false));
    }
    if (bottom < viewport()->height())
        painter.fillRect(QRect(0, std::max(0, bottom), viewport()->width(),
                               viewport()->height() - std::max(0, bottom)),
                         ToQColor(COLORREF(ColorToRGB(FColor))));
}

void TCustomTreeView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges depend on the viewport size as well as on the rows.
    UpdateScrollBars();
    RowsChanged();
}

void TCustomTreeView::scrollContentsBy(int dx, int dy)
{
    (void)dx;
    (void)dy;
    // Row positions are computed from the scroll bars at paint time, so the distance scrolled is
    // not needed and everything is repainted.
    viewport()->update();
    RowsChanged();
}

// ---- input

bool TCustomTreeView::NavigateKey(int key)
{
    const auto& rows = Rows();
    if (rows.empty())
        return false;
    // Is -1 without a displayed selection. The clamping then makes Up, Down and Page Up choose the
    // first row, while Page Down counts from row 0.
    int row = RowIndexOf(FSelected);
    TTreeNode* node = FSelected;
    // A page is counted in rows of the basic height, 10 for a 200 pixel viewport and 20 pixel
    // items, and is at least 1 so that paging moves even in a tiny viewport.
    const int page = std::max(1, viewport()->height() / FItemHeight);
    switch (key) {
    case Qt::Key_Up:
        SetSelected(rows[std::size_t(std::max(0, row - 1))].Node);
        return true;
    case Qt::Key_Down:
        SetSelected(rows[std::size_t(std::min(int(rows.size()) - 1, row + 1))].Node);
        return true;
    case Qt::Key_Home:
        SetSelected(rows.front().Node);
        return true;
    case Qt::Key_End:
        SetSelected(rows.back().Node);
        return true;
    case Qt::Key_PageUp:
        SetSelected(rows[std::size_t(std::max(0, row - page))].Node);
        return true;
    case Qt::Key_PageDown:
        SetSelected(
            rows[std::size_t(std::min(int(rows.size()) - 1, std::max(0, row) + page))].Node);
        return true;
    case Qt::Key_Left:
        if (!node)
            return true;
        // The first press closes an open node; the next one, or a press on a leaf or closed node,
        // goes to the parent.
        if (node->Expanded() && node->HasChildren())
            node->SetExpanded(false);
        else if (node->Parent())
            SetSelected(node->Parent());
        return true;
    case Qt::Key_Right:
        if (!node)
            return true;
        // The first press opens the node and the next enters it. The Count test ensures there is a
        // first child to select.
        if (!node->Expanded() && node->HasChildren())
            node->SetExpanded(true);
        else if (node->Expanded() && node->Count() > 0)
            SetSelected(node->GetFirstChild());
        return true;
    default:
        return false;
    }
}

namespace {

/// The label edit: Escape drops the text.
class TLabelEdit : public QLineEdit {
public:
    TLabelEdit(QWidget* parent, std::function<void(bool)> done)
        : QLineEdit(parent), FDone(std::move(done))
    {
        connect(this, &QLineEdit::editingFinished, this, [this] { Finish(true); });
    }
    void Finish(bool accept)
    {
        // The callback is emptied before it runs, so it is called once at most. Qt can emit
        // editingFinished for Return and again when the edit loses focus, and after Escape the
        // later focus loss must not accept the text.
        if (auto done = std::exchange(FDone, nullptr))
            done(accept);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            Finish(false);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    std::function<void(bool)> FDone;
};

} // namespace

bool TCustomTreeView::CanEdit(TTreeNode* node)
{
    bool allow = true;
    if (OnEditing)
        OnEditing(this, node, allow);
    return allow;
}

void TCustomTreeView::Edited(TTreeNode* node, std::string& text)
{
    // The handler gets the text by reference and may change it before it is stored in the node.
    if (OnEdited)
        OnEdited(this, node, text);
    node->SetText(text);
}

// Starts editing the node's label and returns whether an edit was opened. An edit already running
// is accepted first, since there is one FLabelEdit and one FEditNode.
bool TCustomTreeView::EditText(TTreeNode* node)
{
    EndEditText(true);
    if (!node || FReadOnly || !CanEdit(node))
        return false;
    MakeVisible(node);
    const TRect r = DisplayRect(node, true);
    // The node is still hidden, for example because an ancestor is collapsed, so there is no place
    // for the edit.
    if (r.Height() == 0)
        return false;
    FEditNode = node;
    auto* edit = new TLabelEdit(viewport(), [this](bool accept) {
        // The callback arrives from inside the edit's own signal or key handler. Queuing lets that
        // handler return before the edit is taken down, and Qt drops the call if the tree is
        // destroyed first.
        QMetaObject::invokeMethod(
            this, [this, accept] { EndEditText(accept); }, Qt::QueuedConnection);
    });
    FLabelEdit = edit;
    edit->setText(QString::fromStdString(node->Text()));
    // Short labels still get 80 pixels to type in.
    edit->setGeometry(r.Left, r.Top, std::max(r.Width(), 80), r.Height());
    edit->selectAll();
    edit->show();
    edit->setFocus();
    return true;
}

void TCustomTreeView::EndEditText(bool accept)
{
    if (!FLabelEdit)
        return;
    QLineEdit* edit = FLabelEdit;
    // Both fields are cleared before the edit is hidden and the handlers run, so a nested or later
    // queued call finds no edit and returns at once.
    TTreeNode* node = std::exchange(FEditNode, nullptr);
    FLabelEdit = nullptr;
    std::string text = edit->text().toStdString();
    edit->hide();
    // Deletion waits for the event loop, as events for the edit may still be under way.
    edit->deleteLater();
    if (hasFocus() || edit->hasFocus())
        setFocus();
    if (accept && node)
        Edited(node, text);
}

bool TCustomTreeView::IsEditing() const
{
    return !FLabelEdit.isNull();
}

QLineEdit* TCustomTreeView::LabelEdit() const
{
    return FLabelEdit;
}

void TCustomTreeView::keyPressEvent(QKeyEvent* event)
{
    // When editing is refused, F2 continues to NavigateKey, which does not know it, and so reaches
    // the base class.
    if (event->key() == Qt::Key_F2 && FSelected && EditText(FSelected)) {
        event->accept();
        return;
    }
    if (NavigateKey(event->key()))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void TCustomTreeView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const THitTests hit = GetHitTestInfoAt(p.x(), p.y());
    TTreeNode* node = GetNodeAt(p.x(), p.y());
    // A click on the button toggles the node and leaves the selection alone.
    if (event->button() == Qt::LeftButton && node && (hit & htOnButton)) {
        node->SetExpanded(!node->Expanded());
        return;
    }
    const bool selects = event->button() == Qt::LeftButton ||
                         (event->button() == Qt::RightButton && FRightClickSelect);
    // With FRowSelect, a click anywhere else in the row selects, including the indent and the
    // space right of the label.
    if (node && selects && (FRowSelect || (hit & (htOnLabel | htOnIcon | htOnStateIcon))))
        SetSelected(node);
}

void TCustomTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    TTreeNode* node = GetNodeAt(p.x(), p.y());
    // State images and buttons are left out here, so a double click on them does not toggle the
    // node.
    if (node && event->button() == Qt::LeftButton &&
        (GetHitTestInfoAt(p.x(), p.y()) & (htOnLabel | htOnIcon)) && node->HasChildren())
        node->SetExpanded(!node->Expanded());
}

void TCustomTreeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!FHotTrack)
        return;
    const QPoint p = event->position().toPoint();
    TTreeNode* node = GetNodeAt(p.x(), p.y());
    // Repaints only when the pointer enters another row; below the last row the node is null and
    // the highlight goes away.
    if (node != FHotNode) {
        InvalidateNode(FHotNode);
        FHotNode = node;
        InvalidateNode(node);
    }
}

void TCustomTreeView::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    if (FHotNode) {
        InvalidateNode(FHotNode);
        FHotNode = nullptr;
    }
}

void TCustomTreeView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The selected row is painted differently with and without focus, so it is redrawn on both
    // changes.
    InvalidateNode(FSelected);
}

void TCustomTreeView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    InvalidateNode(FSelected);
}

} // namespace ovl
