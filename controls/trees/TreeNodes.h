#pragma once
// The nodes of a tree view: a tree of owned nodes with text, images, a state
// image index, a user pointer and a row height in whole item heights. The
// nodes tell their tree view of every change that moves or repaints rows.

#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TCustomTreeView;
class TTreeNodes;

/// One node. Owned by its parent node (roots by the TTreeNodes).
class TTreeNode {
public:
    TTreeNode(TTreeNodes* owner, TTreeNode* parent);
    ~TTreeNode();
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;

    /// The caption, UTF-8.
    const std::string& Text() const { return FText; }
    void SetText(const std::string& value);
    /// The caller's pointer (not owned).
    void* Data() const { return FData; }
    void SetData(void* value) { FData = value; }
    /// Index in the tree's Images (-1: none).
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    /// Image index while selected.
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int value);
    /// Image index while expanded (-1: as ImageIndex).
    int ExpandedImageIndex() const { return FExpandedImageIndex; }
    void SetExpandedImageIndex(int value);
    /// Index in the tree's StateImages (-1: none).
    int StateIndex() const { return FStateIndex; }
    void SetStateIndex(int value);
    /// Row height in item heights (1 or more).
    int HeightFactor() const { return FHeightFactor; }

    TTreeNode* Parent() const { return FParent; }
    /// 0 for root nodes.
    int Level() const;
    /// Position among its siblings.
    int Index() const;
    /// Position in the whole tree, counting every node in pre-order.
    int AbsoluteIndex() const;
    int Count() const { return int(FChildren.size()); }
    /// Child index (0..Count-1); nullptr outside.
    TTreeNode* Item(int index) const;
    TTreeNode* GetFirstChild() const { return Item(0); }
    TTreeNode* GetLastChild() const { return Item(Count() - 1); }
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    /// The node after this one in pre-order (children first), nullptr at the end.
    TTreeNode* GetNext() const;

    /// True with children, or when marked as having some to come.
    bool HasChildren() const { return !FChildren.empty() || FHasChildren; }
    void SetHasChildren(bool value);
    bool Expanded() const { return FExpanded; }
    /// Expands or collapses through the tree view, which may refuse.
    void SetExpanded(bool value);
    void Expand(bool recursive);
    void Collapse(bool recursive);
    /// Every ancestor is expanded.
    bool IsVisible() const;
    /// True when this is the tree view's selected node.
    bool Selected() const;
    bool IsAncestorOf(const TTreeNode* node) const;

    TTreeNodes* Owner() const { return FOwner; }
    /// The tree view that shows the node (nullptr for a detached list).
    TCustomTreeView* TreeView() const;
    /// Deletes the node and its children.
    void Delete();

private:
    friend class TTreeNodes;
    friend class TCustomTreeView;
    void Changed(bool layout);

    TTreeNodes* FOwner;
    TTreeNode* FParent;
    std::vector<std::unique_ptr<TTreeNode>> FChildren;
    std::string FText;
    void* FData = nullptr;
    int FImageIndex = -1;
    int FSelectedIndex = -1;
    int FExpandedImageIndex = -1;
    int FStateIndex = -1;
    int FHeightFactor = 1;
    int FIndex = 0;              // position among the siblings, kept by TTreeNodes
    mutable int FTextWidth = -1; // measured by the tree view; -1 until then
    bool FHasChildren = false;
    bool FExpanded = false;
};

/// The nodes of one tree view. Owns the root nodes.
class TTreeNodes {
public:
    explicit TTreeNodes(TCustomTreeView* owner = nullptr);
    ~TTreeNodes();
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;

    /// Adds a node after the last sibling of `sibling` (nullptr: a root node).
    TTreeNode* Add(TTreeNode* sibling, const std::string& text);
    /// Adds a last child of parent (nullptr: a root node).
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text);
    /// Inserts a node before `before` (nullptr: a last root node).
    TTreeNode* Insert(TTreeNode* before, const std::string& text);
    void Delete(TTreeNode* node);
    /// Moves node (with its children) before `before`, which may have another
    /// parent; nothing when before is node or inside it, or nullptr.
    void MoveBefore(TTreeNode* node, TTreeNode* before);
    void Clear();
    /// Number of nodes at every level.
    int Count() const;
    int RootCount() const { return int(FRoots.size()); }
    TTreeNode* Root(int index) const;
    TTreeNode* GetFirstNode() const { return Root(0); }
    /// The node of an absolute index (pre-order); nullptr outside.
    TTreeNode* Item(int absoluteIndex) const;

    /// Changes inside the bracket relayout the tree once, at the end.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }

    TCustomTreeView* Owner() const { return FOwner; }

private:
    friend class TTreeNode;
    std::vector<std::unique_ptr<TTreeNode>>& SiblingsOf(TTreeNode* parent);
    TTreeNode* InsertAt(TTreeNode* parent, std::size_t pos, const std::string& text);
    void Changed(bool layout);
    void Removing(TTreeNode* node);
    static void Renumber(std::vector<std::unique_ptr<TTreeNode>>& siblings, std::size_t from);

    TCustomTreeView* FOwner;
    std::vector<std::unique_ptr<TTreeNode>> FRoots;
    int FUpdateCount = 0;
    bool FPendingLayout = false;
};

} // namespace ovl
