#pragma once
// The tree view control: rows of nodes with indentation, expand buttons, state
// images and images, single selection, keyboard navigation, hit tests and
// rows several item heights high. Derived views paint rows themselves.

#include "base/values/Colors.h"
#include "controls/DragControl.h"
#include "controls/trees/TreeNodes.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Types.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QPointer>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QLineEdit;

namespace ovl {

class TImageList;

/// Where a point lies relative to the rows (bits; a set is THitTests).
enum THitTest : unsigned {
    htAbove = 1u << 0,
    htBelow = 1u << 1,
    htNowhere = 1u << 2,
    htOnItem = 1u << 3,
    htOnButton = 1u << 4,
    htOnIcon = 1u << 5,
    htOnIndent = 1u << 6,
    htOnLabel = 1u << 7,
    htOnRight = 1u << 8,
    htOnStateIcon = 1u << 9,
    htToLeft = 1u << 10,
    htToRight = 1u << 11,
};
using THitTests = unsigned;

/// State of a row being drawn (bits; a set is TCustomDrawState).
enum TCustomDrawStateFlag : unsigned {
    cdsSelected = 1u << 0,
    cdsGrayed = 1u << 1,
    cdsDisabled = 1u << 2,
    cdsChecked = 1u << 3,
    cdsFocused = 1u << 4,
    cdsDefault = 1u << 5,
    cdsHot = 1u << 6,
    cdsMarked = 1u << 7,
    cdsIndeterminate = 1u << 8,
};
using TCustomDrawState = unsigned;

/// A visible row: its node, top (content pixels, before scrolling) and height.
struct TTreeRow {
    TTreeNode* Node = nullptr;
    int Top = 0;
    int Height = 0;
};

/// A tree view; it takes part in drags with its viewport's pixels.
class TCustomTreeView : public QAbstractScrollArea, public TDragControl {
public:
    using TNodeEvent = std::function<void(TCustomTreeView* sender, TTreeNode* node)>;
    using TNodeAllowEvent =
        std::function<void(TCustomTreeView* sender, TTreeNode* node, bool& allow)>;

    explicit TCustomTreeView(QWidget* parent = nullptr);
    ~TCustomTreeView() override;

    /// The nodes (owned by the view).
    TTreeNodes& Items() { return FItems; }
    const TTreeNodes& Items() const { return FItems; }

    /// The selected node, or nullptr.
    TTreeNode* Selected() const { return FSelected; }
    /// Selects node (nullptr: none); OnChanging may refuse. Ancestors are
    /// expanded and the row is scrolled into view.
    void SetSelected(TTreeNode* node);
    /// The node shown as the target of a drop, or nullptr.
    TTreeNode* DropTarget() const { return FDropTarget; }
    void SetDropTarget(TTreeNode* node);
    /// The node under the mouse while HotTrack is on, or nullptr.
    TTreeNode* HotNode() const { return FHotNode; }

    /// Images beside the text and state images before them (not owned; they
    /// must outlive the view or be reset).
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* value);
    TImageList* StateImages() const { return FStateImages; }
    void SetStateImages(TImageList* value);

    /// Pixels per level (19 by default).
    int Indent() const { return FIndent; }
    void SetIndent(int value);
    /// Pixels of a row one item high (16 by default, at least 1).
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value);
    bool ShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool value);
    bool ShowRoot() const { return FShowRoot; }
    void SetShowRoot(bool value);
    /// The whole row selects; otherwise only the label and icons do.
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool value) { FRowSelect = value; }
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool value);
    /// The selection is not shown while the view has no focus.
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    bool RightClickSelect() const { return FRightClickSelect; }
    void SetRightClickSelect(bool value) { FRightClickSelect = value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    /// Background colour (clWindow by default).
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    /// The font of the node texts.
    const TCanvasFont& Font() const { return FFont; }
    void SetFont(const TCanvasFont& value);

    /// Where (x, y) of the viewport lies.
    THitTests GetHitTestInfoAt(int x, int y) const;
    /// The node of the row at y (viewport pixels), or nullptr.
    TTreeNode* GetNodeAt(int x, int y) const;
    /// The viewport: drag points are its pixels.
    QWidget* DragClient() const override;
    /// The row of node in viewport pixels; with textOnly the label only. Empty
    /// for a node that is not visible.
    TRect DisplayRect(const TTreeNode* node, bool textOnly) const;
    /// Pixels from the row's left to where the node's glyphs begin.
    virtual int NodeIndentPixels(const TTreeNode* node) const;
    /// Pixels between the indentation and the first glyph.
    static constexpr int GlyphGap = 3;
    /// The visible rows, top to bottom.
    const std::vector<TTreeRow>& Rows() const;
    /// The row index of a visible node, -1 otherwise.
    int RowIndexOf(const TTreeNode* node) const;
    /// Total height of the visible rows.
    int ContentHeight() const;
    int HorzScrollPos() const;
    int VertScrollPos() const;
    /// Scrolls so that the row of node is fully visible when it fits.
    void MakeVisible(const TTreeNode* node);
    /// Repaints the row of node.
    void InvalidateNode(const TTreeNode* node);
    /// Repaints r (viewport pixels).
    void InvalidateRect(const TRect& r);
    /// The node of the first row shown at the top, or nullptr.
    TTreeNode* TopItem() const;
    /// Scrolls so that node's row is the top row as far as scrolling allows;
    /// its ancestors are expanded.
    void SetTopItem(TTreeNode* node);

    /// Opens an in-place edit of node's text (F2 does it too); false when the
    /// view is ReadOnly or CanEdit refuses. Enter or leaving the edit applies
    /// the text through Edited, Escape drops it.
    bool EditText(TTreeNode* node);
    /// Ends an open label edit, applying its text when accept.
    void EndEditText(bool accept);
    /// A label edit is open.
    bool IsEditing() const;
    /// The label edit while one is open (owned by the viewport), else nullptr.
    QLineEdit* LabelEdit() const;

    TNodeEvent OnChange;
    TNodeAllowEvent OnChanging;
    /// Whether the label of node may be edited.
    TNodeAllowEvent OnEditing;
    /// A label edit ended with text (which the handler may change).
    std::function<void(TCustomTreeView* sender, TTreeNode* node, std::string& text)> OnEdited;
    TNodeAllowEvent OnExpanding;
    TNodeAllowEvent OnCollapsing;
    TNodeEvent OnExpanded;
    TNodeEvent OnCollapsed;

protected:
    friend class TTreeNode;
    friend class TTreeNodes;

    /// OnEditing; true unless it refuses.
    virtual bool CanEdit(TTreeNode* node);
    /// OnEdited, then the node takes the text.
    virtual void Edited(TTreeNode* node, std::string& text);
    /// Asks the owner whether node may expand / collapse.
    virtual bool CanExpand(TTreeNode* node);
    virtual bool CanCollapse(TTreeNode* node);
    virtual void Expand(TTreeNode* node);
    virtual void Collapse(TTreeNode* node);
    /// A node was added.
    virtual void Added(TTreeNode* node) {}
    /// A node is about to go.
    virtual void Deleting(TTreeNode* node) {}
    /// The selection changed.
    virtual void Change(TTreeNode* node);
    /// Redraw of the whole view goes off (false) or on again (true): what a
    /// bracket of node changes does.
    virtual void SetRedraw(bool on);
    /// Paints one row into painter; rowRect in viewport pixels.
    virtual void PaintRow(QPainter& painter, TTreeNode* node, const TRect& rowRect);
    /// The view's rows moved (scrolling, resizing, nodes added or removed).
    virtual void RowsChanged() {}
    /// Sets the row height of node in item heights (at least 1).
    void SetNodeHeightFactor(TTreeNode* node, int factor);
    /// The draw state of node as the platform would give it.
    TCustomDrawState NativeDrawState(const TTreeNode* node) const;
    /// Moves the selection for a navigation key; true when handled.
    bool NavigateKey(int key);
    /// Relayout needed (rows, heights, expansion).
    void InvalidateRows();
    /// Points Field at value and registers for value's destruction, which
    /// clears Field (the old list's registration withdrawn).
    void LinkImages(TImageList*& Field, TImageList* value);
    /// While on, a new font relayouts nothing (hooks change it during painting).
    void SetFontFilter(bool on) { FFontFilter = on; }
    /// Pixels of the node's own state image in the platform's layout (0 for none).
    int StateImageWidth(const TTreeNode* node) const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UpdateRows() const;
    void AddRows(TTreeNode* node, int& top) const;
    void UpdateScrollBars();
    void NodeRemoving(TTreeNode* node);
    int TextWidth(const TTreeNode* node) const;

    TTreeNodes FItems;
    TTreeNode* FSelected = nullptr;
    TTreeNode* FDropTarget = nullptr;
    TTreeNode* FHotNode = nullptr;
    TImageList* FImages = nullptr;
    TImageList* FStateImages = nullptr;
    int FIndent = 19;
    int FItemHeight = 16;
    bool FShowButtons = true;
    bool FShowRoot = true;
    bool FRowSelect = false;
    bool FHotTrack = false;
    bool FHideSelection = true;
    bool FRightClickSelect = false;
    bool FReadOnly = false;
    TColor FColor = clWindow;
    TCanvasFont FFont;
    mutable std::vector<TTreeRow> FRows;
    mutable std::unordered_map<const TTreeNode*, int> FRowIndex;
    mutable bool FRowsValid = false;
    bool FFontFilter = false;
    mutable std::unique_ptr<QFontMetrics> FMetrics; // of FFont, made on first need
    QPointer<QLineEdit> FLabelEdit;
    TTreeNode* FEditNode = nullptr;
};

} // namespace ovl
