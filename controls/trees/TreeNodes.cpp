/*
 * Keeps a tree in which each node owns its children through unique_ptr and knows its parent and
 * its position among its siblings. Structural edits go through TTreeNodes, which renumbers the
 * touched sibling list before it reports the change, since sibling steps, pre-order walks and
 * deletion rely on FIndex. Changes travel from node to list to tree view, as a relayout or a plain
 * repaint, and BeginUpdate and EndUpdate bracket several of them. Expanding is decided by the
 * view, which the node asks first. A list without a view works too; then nobody is told.
 */
#include "controls/trees/TreeNodes.h"

#include "controls/trees/TreeView.h"

#include <algorithm>

namespace ovl {

// ---- node

TTreeNode::TTreeNode(TTreeNodes* owner, TTreeNode* parent) : FOwner(owner), FParent(parent) {}

TTreeNode::~TTreeNode() = default;

// layout is true when rows move and false when a repaint is enough.
void TTreeNode::Changed(bool layout)
{
    if (FOwner)
        FOwner->Changed(layout);
}

void TTreeNode::SetText(const std::string& value)
{
    if (value != FText) {
        FText = value;
        // The old width no longer fits the text; -1 marks it as unmeasured before the view hears
        // of the change.
        FTextWidth = -1;
        Changed(false);
    }
}

void TTreeNode::SetImageIndex(int value)
{
    if (value != FImageIndex) {
        FImageIndex = value;
        Changed(false);
    }
}

void TTreeNode::SetSelectedIndex(int value)
{
    if (value != FSelectedIndex) {
        FSelectedIndex = value;
        Changed(false);
    }
}

void TTreeNode::SetExpandedImageIndex(int value)
{
    if (value != FExpandedImageIndex) {
        FExpandedImageIndex = value;
        Changed(false);
    }
}

void TTreeNode::SetStateIndex(int value)
{
    if (value != FStateIndex) {
        FStateIndex = value;
        Changed(false);
    }
}

int TTreeNode::Level() const
{
    int level = 0;
    for (const TTreeNode* p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

int TTreeNode::Index() const
{
    return FIndex;
}

// Walks from the first node, so the cost grows with the position. With roots A and B and a child
// of A, B has index 2; TTreeNodes::Item is the reverse. The owner must be set.
int TTreeNode::AbsoluteIndex() const
{
    int index = 0;
    for (TTreeNode* n = FOwner->GetFirstNode(); n && n != this; n = n->GetNext())
        ++index;
    return index;
}

TTreeNode* TTreeNode::Item(int index) const
{
    return index >= 0 && index < Count() ? FChildren[std::size_t(index)].get() : nullptr;
}

// Relies on Item and Root answering nullptr out of range, so the last sibling needs no test of its
// own.
TTreeNode* TTreeNode::GetNextSibling() const
{
    const int i = Index();
    return FParent ? FParent->Item(i + 1) : FOwner->Root(i + 1);
}

TTreeNode* TTreeNode::GetPrevSibling() const
{
    const int i = Index();
    return FParent ? FParent->Item(i - 1) : FOwner->Root(i - 1);
}

TTreeNode* TTreeNode::GetNext() const
{
    if (!FChildren.empty())
        return FChildren.front().get();
    // Without children, climb until this node or an ancestor has a next sibling. Collapsed
    // branches are walked as well.
    for (const TTreeNode* n = this; n; n = n->FParent)
        if (TTreeNode* s = n->GetNextSibling())
            return s;
    return nullptr;
}

void TTreeNode::SetHasChildren(bool value)
{
    if (value != FHasChildren) {
        FHasChildren = value;
        Changed(false);
    }
}

void TTreeNode::SetExpanded(bool value)
{
    if (value == FExpanded)
        return;
    // With a view, FExpanded is not written here but left to the view. As the view may refuse,
    // Expanded() can still give the old value afterwards.
    TCustomTreeView* tree = TreeView();
    if (!tree) {
        FExpanded = value;
        return;
    }
    if (value) {
        if (tree->CanExpand(this))
            tree->Expand(this);
    } else if (tree->CanCollapse(this)) {
        tree->Collapse(this);
    }
}

// The node opens before the loop starts, so children added while it opens are expanded too.
void TTreeNode::Expand(bool recursive)
{
    SetExpanded(true);
    if (recursive)
        for (auto& child : FChildren)
            child->Expand(true);
}

// Closes from the bottom up, asking the view for each node separately.
void TTreeNode::Collapse(bool recursive)
{
    if (recursive)
        for (auto& child : FChildren)
            child->Collapse(true);
    SetExpanded(false);
}

// The node's own state does not count, so a collapsed root is still visible.
bool TTreeNode::IsVisible() const
{
    for (const TTreeNode* p = FParent; p; p = p->FParent)
        if (!p->FExpanded)
            return false;
    return true;
}

bool TTreeNode::Selected() const
{
    const TCustomTreeView* tree = TreeView();
    return tree && tree->Selected() == this;
}

// A node is not its own ancestor, and nullptr gives false.
bool TTreeNode::IsAncestorOf(const TTreeNode* node) const
{
    for (const TTreeNode* p = node ? node->FParent : nullptr; p; p = p->FParent)
        if (p == this)
            return true;
    return false;
}

TCustomTreeView* TTreeNode::TreeView() const
{
    return FOwner ? FOwner->Owner() : nullptr;
}

void TTreeNode::Delete()
{
    FOwner->Delete(this);
}

// ---- nodes

TTreeNodes::TTreeNodes(TCustomTreeView* owner) : FOwner(owner) {}

TTreeNodes::~TTreeNodes()
{
    // The view is going too: it is told nothing.
    FOwner = nullptr;
    FRoots.clear();
}

std::vector<std::unique_ptr<TTreeNode>>& TTreeNodes::SiblingsOf(TTreeNode* parent)
{
    return parent ? parent->FChildren : FRoots;
}

// Each way of adding a node ends here. A pos past the end is cut to the end, and the raw pointer
// is taken before ownership moves into the list. The view's Added comes last, when the node is
// linked and numbered and the old rows have been dropped.
TTreeNode* TTreeNodes::InsertAt(TTreeNode* parent, std::size_t pos, const std::string& text)
{
    auto& siblings = SiblingsOf(parent);
    auto node = std::make_unique<TTreeNode>(this, parent);
    node->FText = text;
    TTreeNode* raw = node.get();
    pos = std::min(pos, siblings.size());
    siblings.insert(siblings.begin() + std::ptrdiff_t(pos), std::move(node));
    Renumber(siblings, pos);
    Changed(true);
    if (FOwner)
        FOwner->Added(raw);
    return raw;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const std::string& text)
{
    TTreeNode* parent = sibling ? sibling->Parent() : nullptr;
    return InsertAt(parent, SiblingsOf(parent).size(), text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const std::string& text)
{
    return InsertAt(parent, SiblingsOf(parent).size(), text);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* before, const std::string& text)
{
    if (!before)
        return InsertAt(nullptr, FRoots.size(), text);
    return InsertAt(before->Parent(), std::size_t(before->Index()), text);
}

// Leaves positions below from alone, so from must not lie beyond the first entry that moved.
void TTreeNodes::Renumber(std::vector<std::unique_ptr<TTreeNode>>& siblings, std::size_t from)
{
    for (std::size_t i = from; i < siblings.size(); ++i)
        siblings[i]->FIndex = int(i);
}

// Reports children before their parent, while the whole branch is still linked in, so Parent and
// Index of a reported node can still be read.
void TTreeNodes::Removing(TTreeNode* node)
{
    for (auto& child : node->FChildren)
        Removing(child.get());
    if (FOwner)
        FOwner->NodeRemoving(node);
}

void TTreeNodes::Delete(TTreeNode* node)
{
    if (!node || node->FOwner != this)
        return;
    // The order matters: the view lets go of the branch first, then the node leaves the list and
    // its siblings close up, and only then is it destroyed with its children. The relayout comes
    // last, so that it cannot meet the dying node.
    Removing(node);
    auto& siblings = SiblingsOf(node->Parent());
    const int index = node->Index();
    std::unique_ptr<TTreeNode> gone = std::move(siblings[std::size_t(index)]);
    siblings.erase(siblings.begin() + index);
    Renumber(siblings, std::size_t(index));
    gone.reset();
    Changed(true);
}

void TTreeNodes::MoveBefore(TTreeNode* node, TTreeNode* before)
{
    // Moving a node into its own branch would cut that branch off from the roots, so this is
    // refused.
    if (!node || !before || node == before || node->FOwner != this || before->FOwner != this ||
        node->IsAncestorOf(before))
        return;
    auto& from = SiblingsOf(node->Parent());
    const int index = node->Index();
    std::unique_ptr<TTreeNode> moving = std::move(from[std::size_t(index)]);
    from.erase(from.begin() + index);
    Renumber(from, std::size_t(index));
    TTreeNode* parent = before->Parent();
    auto& to = SiblingsOf(parent);
    // Read only after the removal has been renumbered. Moving A before D in A B C D leaves B C D
    // with D at 2, and the result is B C A D.
    const std::size_t pos = std::size_t(before->Index());
    moving->FParent = parent;
    to.insert(to.begin() + std::ptrdiff_t(pos), std::move(moving));
    Renumber(to, pos);
    Changed(true);
}

// Deletes from the back, which leaves no siblings to renumber, and one root at a time, so that the
// view is told of each node.
void TTreeNodes::Clear()
{
    BeginUpdate();
    while (!FRoots.empty())
        Delete(FRoots.back().get());
    EndUpdate();
}

namespace {

int CountWithChildren(const TTreeNode* node)
{
    int count = 1;
    for (int i = 0; i < node->Count(); ++i)
        count += CountWithChildren(node->Item(i));
    return count;
}

} // namespace

// Walks the whole tree on each call, as no total is stored.
int TTreeNodes::Count() const
{
    int count = 0;
    for (int i = 0; i < RootCount(); ++i)
        count += CountWithChildren(Root(i));
    return count;
}

TTreeNode* TTreeNodes::Root(int index) const
{
    return index >= 0 && index < RootCount() ? FRoots[std::size_t(index)].get() : nullptr;
}

TTreeNode* TTreeNodes::Item(int absoluteIndex) const
{
    if (absoluteIndex < 0)
        return nullptr;
    TTreeNode* n = GetFirstNode();
    for (int i = 0; n && i < absoluteIndex; ++i)
        n = n->GetNext();
    return n;
}

void TTreeNodes::BeginUpdate()
{
    // Brackets can be nested; only the outermost one switches redrawing off.
    if (FUpdateCount++ == 0 && FOwner)
        FOwner->SetRedraw(false);
}

void TTreeNodes::EndUpdate()
{
    // A call without a matching BeginUpdate does nothing, and an inner one only lowers the count.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    if (FOwner) {
        // The rows are dropped before redrawing returns, so that no paint can use old ones.
        if (FPendingLayout)
            FOwner->InvalidateRows();
        FOwner->SetRedraw(true);
    }
    FPendingLayout = false;
}

void TTreeNodes::Changed(bool layout)
{
    if (!FOwner)
        return;
    if (FUpdateCount > 0) {
        // The rows may hold nodes that are gone: drop them now, lay out later.
        if (layout)
            FOwner->InvalidateRows();
        FPendingLayout = FPendingLayout || layout;
        return;
    }
    if (layout)
        FOwner->InvalidateRows();
    else
        FOwner->viewport()->update();
}

} // namespace ovl
