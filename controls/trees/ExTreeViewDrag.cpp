/*
 * Turns mouse positions during a drag over the tree into a target node plus a before or after
 * side, shows that target and reports the drop. DragOver finds the node, validates it and stores
 * it in FDragDestNode, which the drag object reads to pick its cursor. The target is shown either
 * as an insert line in a separate window or as the tree's drop target. DragDrop works the target
 * out again from its own coordinates instead of using the stored one. Cancelling and ending a drag
 * both take the visuals down.
 */
#include "base/gui/Cursors.h"
#include "controls/DragDestWindow.h"
#include "controls/trees/ExTreeView.h"

#include <QScrollArea>

namespace ovl {

// ---- drag object

TCustomExTreeViewDragObject::TCustomExTreeViewDragObject(TCustomExTreeView* tree)
    : TDragControlObjectEx(tree)
{
}

// The arguments can be ignored because DragOver clears FDragDestNode on refusal, so a null target
// already stands for a refused drop.
int TCustomExTreeViewDragObject::GetDragCursor(bool accepted, int x, int y)
{
    (void)accepted;
    (void)x;
    (void)y;
    auto* tree = dynamic_cast<TCustomExTreeView*>(Control());
    if (!tree || !tree->DragDestNode())
        return crNoDrop;
    if (tree->DragDestNode() == tree->DragNode())
        return crArrow;
    return tree->DragCursor();
}

// ---- places

TTreeNode* TCustomExTreeView::DragNodeAt(int x, int y) const
{
    // Outside the rows' area there is no node, whatever the row at that height.
    if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height())
        return nullptr;
    return GetNodeAt(x, y);
}

TNodeDragDestination TCustomExTreeView::DestinationAt(const TTreeNode* node, int y) const
{
    const TRect r = DisplayRect(node, false);
    // The exact middle counts as before: for a row from 20 to 36 the limit is 28, so y 28 gives
    // nddBefore and y 29 gives nddAfter.
    return y > (r.Top + r.Bottom) / 2 ? nddAfter : nddBefore;
}

TRect TCustomExTreeView::DisplayRectWithChildren(const TTreeNode* node) const
{
    TRect r = DisplayRect(node, false);
    if (r.Height() == 0)
        return r;
    if (const TTreeNode* next = node->GetNextSibling()) {
        r.Bottom = DisplayRect(next, false).Top;
        return r;
    }
    // Without a next sibling, last children are followed down through expanded nodes; the bottom
    // of the deepest one reached ends the subtree.
    const TTreeNode* last = node;
    while (last->Expanded() && last->Count() > 0)
        last = last->GetLastChild();
    r.Bottom = DisplayRect(last, false).Bottom;
    return r;
}

// ---- insert line

void TCustomExTreeView::SetDragInsertLine(TTreeNode* destNode, TNodeDragDestination destination)
{
    if (destNode && !destNode->IsVisible())
        destNode = nullptr;
    if (destNode == FDragInsertLineNode && destination == FDragInsertLineDestination)
        return;
    FDragInsertLineNode = destNode;
    FDragInsertLineDestination = destination;
    if (!destNode) {
        // The pointer is not reset here, so the null test below relies on it clearing itself when
        // the window is deleted.
        delete FDragDestWindow.data();
        return;
    }
    if (!FDragDestWindow)
        FDragDestWindow = new TDragDestWindow(this);
    // A tree inside a scroll box draws the line across the box's client.
    QScrollArea* box = ParentScrollBox();
    const int width = box ? box->viewport()->width() : viewport()->width();
    const TRect row = DisplayRect(destNode, false);
    // After a node means below its whole displayed subtree, not directly under its own row.
    const int lineY = destination == nddBefore ? row.Top : DisplayRectWithChildren(destNode).Bottom;
    const QPoint at = viewport()->mapToGlobal(QPoint(row.Left, lineY - InsertLineHeight / 2));
    static_cast<TDragDestWindow*>(FDragDestWindow.data())
        ->ShowAt({at.x(), at.y(), at.x() + width, at.y() + InsertLineHeight});
}

// Must be called for a node that is going away, or the drag fields would keep a dangling pointer.
// Only addresses are compared; the node itself is not read.
void TCustomExTreeView::ForgetDragNode(const TTreeNode* node)
{
    if (node == FDragNode)
        FDragNode = nullptr;
    if (node == FDragDestNode)
        FDragDestNode = nullptr;
    if (node == FDragInsertLineNode)
        SetDragInsertLine(nullptr, nddBefore);
}

// ---- validation and completion

void TCustomExTreeView::DragNodeValidate(int x, int y, TNodeDragDestination& destination,
                                         TTreeNode*& destNode)
{
    // A handler replaces the same-level rule below; the two are not combined.
    if (OnDragNodeValidate) {
        OnDragNodeValidate(this, x, y, destNode, destination);
        return;
    }
    if (FDragNode && FDragSameLevel && destNode && destNode->Parent() != FDragNode->Parent()) {
        // A null node is how a refusal reaches DragOver and DragDrop.
        destNode = nullptr;
        destination = nddAfter;
    }
}

void TCustomExTreeView::DragNodeComplete(int x, int y, TNodeDragDestination destination,
                                         TTreeNode* destNode)
{
    if (OnDragNodeComplete)
        OnDragNodeComplete(this, x, y, destNode, destination);
}

// ---- the drag

void TCustomExTreeView::StartAutoDrag(const QPoint& at, const QPoint& globalAt)
{
    TTreeNode* node = GetNodeAt(at.x(), at.y());
    if (!node || !(GetHitTestInfoAt(at.x(), at.y()) & (htOnIcon | htOnLabel | htOnRight)) ||
        !CanDragNode(node))
        return;
    FDragNode = node;
    BeginDrag(false, -1, TPoint{globalAt.x(), globalAt.y()});
}

void TCustomExTreeView::DoStartDrag(std::unique_ptr<TDragObject>& dragObject)
{
    const QPoint at = viewport()->mapFromGlobal(QPoint(DragStartPos().X, DragStartPos().Y));
    // Replaces the node StartAutoDrag stored, using the drag's start position; it becomes null
    // when that position lies outside the viewport.
    FDragNode = DragNodeAt(at.x(), at.y());
    TDragControl::DoStartDrag(dragObject);
    if (!dragObject)
        dragObject = std::make_unique<TCustomExTreeViewDragObject>(this);
}

void TCustomExTreeView::DragOver(const TDragSource& source, int x, int y, TDragState state,
                                 bool& accept)
{
    TNodeDragDestination destination = nddBefore;
    FDragDestNode = DragNodeAt(x, y);
    if (FDragDestNode) {
        destination = DestinationAt(FDragDestNode, y);
        DragNodeValidate(x, y, destination, FDragDestNode);
    }
    FDragDestDestination = destination;
    accept = FDragDestNode != nullptr;
    if (FDragInsertLine)
        SetDragInsertLine(FDragDestNode, destination);
    if (OnDragOver)
        OnDragOver(this, source, x, y, state, accept);
    // Tested only after OnDragOver, so a handler that changes accept has the last word over the
    // validation above.
    if (accept) {
        window()->raise();
        // Stacking on top is only a hint to the window manager, and with none the
        // form would now cover the line.
        if (FDragDestWindow)
            FDragDestWindow->raise();
    } else
        FDragDestNode = nullptr;
    if (!FDragInsertLine && FShowDropTarget)
        SetDropTarget(FDragDestNode);
}

void TCustomExTreeView::DragDrop(const TDragSource& source, int x, int y)
{
    if (TTreeNode* node = DragNodeAt(x, y)) {
        TNodeDragDestination destination = DestinationAt(node, y);
        DragNodeValidate(x, y, destination, node);
        if (node)
            DragNodeComplete(x, y, destination, node);
    }
    TDragControl::DragDrop(source, x, y);
}

void TCustomExTreeView::DragCanceled()
{
    FDragDestNode = nullptr;
    SetDragInsertLine(nullptr, nddBefore);
    SetDropTarget(nullptr);
}

void TCustomExTreeView::DoEndDrag(TDragControl* target, int x, int y)
{
    SetDragInsertLine(nullptr, nddBefore);
    SetDropTarget(nullptr);
    TDragControl::DoEndDrag(target, x, y);
}

} // namespace ovl
