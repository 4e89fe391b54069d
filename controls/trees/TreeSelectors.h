#pragma once
// Controls that pick a node of a tree: the tree edit (a complex edit whose
// drop-down is a popup tree or a menu built from the tree, with type-ahead),
// the tree selector (a selector whose value is a node) and the combo selector
// (a tree selector filled from a string list, like an owner-drawn combo box
// with an image per item).

#include "controls/edits/ComplexEdit.h"
#include "controls/trees/PopupTreeView.h"
#include "controls/trees/Selector.h"
#include "platform/gdi/Canvas.h"

#include <functional>
#include <memory>
#include <string>

class QMenu;

namespace ovl {

class TStringList;
class TStrings;

/// How a tree edit or tree selector drops down: a popup menu built from the
/// tree, or the popup tree.
enum TTreePopupStyle { tpsPopupMenu, tpsTreeView };

/// Rebuilds menu (made on first use, owned by control) from the nodes of tree
/// and pops it up under control; a leaf's item calls onClick with its node
/// (which still belongs to the tree then). Nothing without a parent.
void BuildTreePopupMenu(QWidget* control, QMenu*& menu, TCustomTreeView& tree,
                        std::function<void(TTreeNode*)> onClick);

class TTreeEdit : public TCustomComplexEdit, private IPopupTreeOwner {
public:
    using TNodeSelectedEvent = std::function<void(TTreeEdit* sender, TTreeNode* node)>;
    using TNodeSelectingEvent =
        std::function<void(TTreeEdit* sender, TTreeNode* node, bool& allowSelection)>;

    explicit TTreeEdit(QWidget* parent = nullptr);
    ~TTreeEdit() override;

    /// The tree that drops down (owned by the edit; lives between drop-downs).
    TPopupTreeView* TreeView() const { return FTreeView; }
    TTreePopupStyle PopupStyle() const { return FPopupStyle; }
    void SetPopupStyle(TTreePopupStyle value) { FPopupStyle = value; }
    /// The tree's size in pixels.
    int PopupWidth() const;
    void SetPopupWidth(int value);
    int PopupHeight() const;
    void SetPopupHeight(int value);
    /// A choice writes the node's text into the edit; typing selects nodes.
    bool AutoSelectNode() const { return FAutoSelectNode; }
    void SetAutoSelectNode(bool value) { FAutoSelectNode = value; }
    /// The Data of the chosen node (nullptr: none).
    void* SelectionData() const { return FSelectionData; }
    /// The menu of tpsPopupMenu, once made.
    QMenu* DropDownMenu() const { return FDropDownMenu; }

    TNodeSelectedEvent OnNodeSelected;
    TNodeSelectingEvent OnNodeSelecting;

    /// Nothing without a parent; the popup tree or the menu otherwise.
    void DropDown() override;
    /// A node was chosen: OnNodeSelected, then (unless AutoSelectNode is off
    /// while OnNodeSelected is set) its text and Data become the edit's,
    /// without a modify event.
    virtual void NodeSelected(TTreeNode* node);
    /// OnNodeSelecting when set; else only leaves may be chosen.
    virtual void NodeSelecting(TTreeNode* node, bool& allowSelection);

protected:
    QWidget* CreatePopupControl() override;
    void DestroyPopupControl(QWidget* control) override;
    void Change() override;
    bool KeyDown(QKeyEvent* e, TShortCut key) override;
    bool KeyPress(QKeyEvent* e, char32_t key) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    bool PopupCanChoose(TTreeNode* node) override;
    void PopupChoose(TTreeNode* node) override;
    void PopupClose(bool valueSelected) override;
    void PopupSelectionChanged(TTreeNode* node) override;
    void MenuClick(TTreeNode* node);
    bool TreeIsPopup() const;

    TPopupTreeView* FTreeView;
    TTreePopupStyle FPopupStyle = tpsPopupMenu;
    QMenu* FDropDownMenu = nullptr;
    bool FAutoSelectNode = true;
    void* FSelectionData = nullptr;
};

class TCustomTreeSelector : public TCustomSelector, protected IPopupTreeOwner {
public:
    explicit TCustomTreeSelector(QWidget* parent = nullptr);
    ~TCustomTreeSelector() override;

    /// The popup tree (owned by the selector).
    TSelectorTreeView* TreeView() const { return FTreeView; }
    TTreePopupStyle PopupStyle() const { return FPopupStyle; }
    void SetPopupStyle(TTreePopupStyle value) { FPopupStyle = value; }
    int PopupWidth() const;
    void SetPopupWidth(int value);
    int PopupHeight() const;
    void SetPopupHeight(int value);
    /// Image (in the tree's Images) and text shown without a chosen node.
    int NoneImageIndex() const { return FNoneImageIndex; }
    void SetNoneImageIndex(int value);
    const std::string& NoneText() const { return FNoneText; }
    void SetNoneText(const std::string& value);
    /// The hint follows the chosen text (see UpdateAutoHint).
    bool AutoHint() const { return FAutoHint; }
    void SetAutoHint(bool value);
    /// Format of the hint of a text too wide for the box (%s: the text).
    const std::string& AutoHintFormat() const { return FAutoHintFormat; }
    void SetAutoHintFormat(const std::string& value);
    /// The hint of a text that fits.
    const std::string& AutoHintSimple() const { return FAutoHintSimple; }
    void SetAutoHintSimple(const std::string& value);
    /// The hint (the tool tip), UTF-8; a carriage return breaks its lines.
    const std::string& Hint() const { return FHintText; }
    void SetHint(const std::string& value);
    /// The font of the value text.
    const TCanvasFont& Font() const { return FFont; }
    void SetFont(const TCanvasFont& value);

    /// Absolute index of the chosen node in the tree, -1 for none. Before the
    /// selector is first shown: the index stored by SetItemIndex.
    int ItemIndex() const;
    /// Chooses the node of absolute index value when it may be chosen; an index
    /// outside the tree clears the choice.
    virtual void SetItemIndex(int value);
    /// The chosen node, or nullptr (also when it left the tree).
    TTreeNode* GetSelectedNode() const;
    /// The menu of tpsPopupMenu, once made.
    QMenu* DropDownMenu() const { return FDropDownMenu; }

    /// Resets a browsed selection to the chosen node, then closes.
    void CloseUp(bool valueSelected) override;
    /// Sets the hint from the chosen text when AutoHint is on.
    virtual void UpdateAutoHint();
    /// Node was chosen (nullptr: none): remembered and shown.
    virtual void NodeSelected(TTreeNode* node);
    /// Whether node may be chosen: leaves only.
    virtual void CanSelectNode(TTreeNode* node, bool& allow);

    void PaintValue(TCanvas& canvas, TRect rect, int col, int row) override;
    void GetFocusRect(TRect& rect) const override;

protected:
    QWidget* CreatePopupControl() override { return FTreeView; }
    void DoDropDown() override;
    /// Brings the nodes up to date with their source before they are read.
    virtual void SyncNodes() {}
    /// Applies the stored ItemIndex once the selector has a window.
    virtual void ApplyStoredItemIndex();
    bool HasWindow() const { return FHasWindow; }
    /// Text width of text in the selector's font.
    int TextWidth(const std::string& text) const;

    bool PopupCanChoose(TTreeNode* node) override;
    void PopupChoose(TTreeNode* node) override;
    void PopupClose(bool valueSelected) override;
    void PopupSelectionChanged(TTreeNode* node) override;
    void PopupNodeDeleting(TTreeNode* node) override;

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    int FItemIndex = -1;

private:
    void MenuClick(TTreeNode* node);
    int ImageWidth() const;

    TSelectorTreeView* FTreeView;
    TTreePopupStyle FPopupStyle = tpsTreeView;
    bool FAutoHint = false;
    std::string FAutoHintFormat;
    std::string FAutoHintSimple;
    QMenu* FDropDownMenu = nullptr;
    TTreeNode* FSelectedNode = nullptr;
    int FNoneImageIndex = -1;
    std::string FNoneText;
    TCanvasFont FFont;
    std::string FHintText;
    bool FHasWindow = false;
};

class TComboSelector : public TCustomTreeSelector {
public:
    /// Adjusts the image of item itemIndex.
    using TComboGetImageIndexEvent =
        std::function<void(TComboSelector* sender, int itemIndex, int& imageIndex)>;

    explicit TComboSelector(QWidget* parent = nullptr);
    ~TComboSelector() override;

    /// The items, one root node each (owned; edits rebuild the nodes).
    TStrings& Items();
    /// Copies the strings, rebuilds and re-applies ItemIndex.
    void SetItems(const TStrings& value);
    /// The tree's images (not owned).
    TImageList* TreeImages() const { return TreeView()->Images(); }
    void SetTreeImages(TImageList* value);
    /// Image of every item unless OnGetImageIndex says otherwise (0 at first).
    int DefaultImageIndex() const { return FDefaultImageIndex; }
    void SetDefaultImageIndex(int value);
    /// Sets the selector's OnChange, which runs after every choice.
    void SetOnChange(TNotifyEvent handler) { OnChange = std::move(handler); }

    TComboGetImageIndexEvent OnGetImageIndex;

    void SetItemIndex(int value) override;
    void NodeSelected(TTreeNode* node) override;
    /// Makes the nodes match the items (text and images).
    void RebuildNodes();

protected:
    void DoDropDown() override;
    void SyncNodes() override;

private:
    void ItemsChanged();

    std::unique_ptr<TStringList> FItems;
    int FDefaultImageIndex = 0;
    bool FRebuilding = false;
    bool FNodesDirty = false; // the items changed since the nodes were made
};

} // namespace ovl
