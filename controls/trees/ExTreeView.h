#pragma once
// The extended tree view: every row composed off-screen by the view itself
// (tree lines, expand buttons, check-box and radio state glyphs, images, plain
// or formatted text, backgrounds, grid lines, focus frame), rows several item
// heights high that the mouse can resize, automatic size, and drawing hooks as
// virtual operations and events; nodes dragged within the tree, with an insert
// line where they would land.

#include "base/gui/ImageList.h"
#include "controls/trees/TreeView.h"

#include <QPointer>

class QScrollArea;

#include <functional>
#include <memory>
#include <string>

namespace ovl {

class TCustomExTreeView;

/// Where a dragged node would land relative to the destination node.
enum TNodeDragDestination { nddBefore, nddAfter, nddInside };

/// Per-row drawing options (bits 0..11 in this order; a set is TTreeDrawOptions).
enum TTreeDrawOption : unsigned {
    tdoDrawVertLines = 1u << 0,
    tdoDrawHorzLine = 1u << 1,
    tdoDrawStateImage = 1u << 2,
    tdoDrawImage = 1u << 3,
    tdoDrawText = 1u << 4,
    tdoDrawCustomArea = 1u << 5,
    tdoShortBackground = 1u << 6,
    tdoDelimitBackground = 1u << 7,
    tdoDisableCollapse = 1u << 8,
    tdoForceExpand = 1u << 9,
    tdoNoGridLines = 1u << 10,
    tdoDrawResizeLine = 1u << 11,
};
using TTreeDrawOptions = unsigned;

/// The options of a row unless a hook changes them: the first six and
/// tdoDelimitBackground (191).
inline constexpr TTreeDrawOptions DefaultTreeDrawOptions = 191;

/// The state glyph of a node. Odd values are the normal forms, the following
/// even value the grayed form; 11..20 repeat 1..10 in the small size.
enum TTreeNodeState {
    tnsStandard,
    tnsCheckCheckedNormal,
    tnsCheckCheckedGrayed,
    tnsCheckUncheckedNormal,
    tnsCheckUncheckedGrayed,
    tnsCheckMixedNormal,
    tnsCheckMixedGrayed,
    tnsRadioCheckedNormal,
    tnsRadioCheckedGrayed,
    tnsRadioUncheckedNormal,
    tnsRadioUncheckedGrayed,
    tnsCheckCheckedNormalSmall,
    tnsCheckCheckedGrayedSmall,
    tnsCheckUncheckedNormalSmall,
    tnsCheckUncheckedGrayedSmall,
    tnsCheckMixedNormalSmall,
    tnsCheckMixedGrayedSmall,
    tnsRadioCheckedNormalSmall,
    tnsRadioCheckedGrayedSmall,
    tnsRadioUncheckedNormalSmall,
    tnsRadioUncheckedGrayedSmall,
};

/// First of the 20 node state indexes that stand for state glyphs (1581..1600).
inline constexpr int FirstGlyphStateIndex = 1581;

/// The glyph a node's StateIndex stands for; tnsStandard for other indexes.
TTreeNodeState NodeStateFromStateIndex(int stateIndex);
/// The grayed form of an odd (normal) state; other states unchanged.
TTreeNodeState GrayedNodeState(TTreeNodeState state);
/// Index of the state's glyph in the tree image list (-1 for tnsStandard).
int TreeImageIndexOfState(TTreeNodeState state);

/// Height factor of a row being resized: the distance dragged in item
/// heights, rounded half to even, at least 1 and minFactor, at most maxFactor.
/// 0 when itemHeight is 0 (no step is possible).
int ResizeHeightFactor(int y, int startY, int itemHeight, int minFactor, int maxFactor);

/// The 16 x 16 state glyphs of the tree views (24 images: check boxes and
/// radio buttons, normal, grayed and small).
class TTreeImageList : public TStandardImageList {
public:
    TTreeImageList();
};

/// The shared tree image list, made on first use (GUI thread only).
TTreeImageList& GetTreeImageList();

class TCustomExTreeView : public TCustomTreeView {
public:
    using TDrawNodeEvent =
        std::function<void(TCustomExTreeView* sender, TCanvas& canvas, const TRect& rect,
                           const TRect& textRect, TTreeNode* node, TCustomDrawState state)>;
    using TBeforeDrawNodeEvent = std::function<void(TCustomExTreeView* sender, TTreeNode* node)>;
    using TGetNodeDrawOptionsEvent =
        std::function<void(TCustomExTreeView* sender, TTreeNode* node, TTreeDrawOptions& options)>;
    using TGetNodeBackgroundEvent =
        std::function<void(TCustomExTreeView* sender, TTreeNode* node, TColor& backColor)>;
    using TBeforeDrawNodeTextEvent = std::function<void(TCustomExTreeView* sender, TTreeNode* node,
                                                        TCanvas& canvas, TRect& textRect)>;
    using TAfterDrawNodeTextEvent =
        std::function<void(TCustomExTreeView* sender, TTreeNode* node, TCanvas& canvas,
                           const TRect& textRect, TCustomDrawState state)>;
    using TPrepareNodeDrawTextEvent = std::function<void(
        TCustomExTreeView* sender, TTreeNode* node, TCustomDrawState state, std::string& text)>;
    using TBeforeDrawFocusRectEvent =
        std::function<void(TCustomExTreeView* sender, TTreeNode* node, TRect& focusRect)>;
    using TMeasureNodeEvent = std::function<void(
        TCustomExTreeView* sender, TTreeNode* node, int& width, int& heightFactor,
        int& minHeightFactor, int& maxHeightFactor, bool& resizable)>;
    using TNodeResizeEvent =
        std::function<void(TCustomExTreeView* sender, TTreeNode* node, int heightFactor)>;
    using TGetNodeStateEvent =
        std::function<void(TCustomExTreeView* sender, TTreeNode* node, TTreeNodeState& state)>;
    using TGetNodeStatusEvent = std::function<void(TCustomExTreeView* sender, TTreeNode* node,
                                                   bool forLayerIcon, bool& enabled, bool& keyed)>;
    using TSetAutoSizeEvent =
        std::function<void(TCustomExTreeView* sender, int width, int height, bool& handled)>;
    /// Decides where a drag at (x, y) of the viewport would land: may change the
    /// destination or clear destNode to refuse.
    using TDragNodeValidateEvent =
        std::function<void(TCustomExTreeView* sender, int x, int y, TTreeNode*& destNode,
                           TNodeDragDestination& destination)>;
    /// A dragged node was dropped at (x, y) on destNode (never nullptr).
    using TDragNodeCompleteEvent =
        std::function<void(TCustomExTreeView* sender, int x, int y, TTreeNode* destNode,
                           TNodeDragDestination destination)>;

    explicit TCustomExTreeView(QWidget* parent = nullptr);
    ~TCustomExTreeView() override;

    /// Painting is suspended while locked; each UnlockDraw undoes one LockDraw
    /// and the last one repaints. An UnlockDraw without a LockDraw does nothing.
    void LockDraw();
    void UnlockDraw();
    bool IsLockedDraw() const { return FDrawLock > 0; }

    /// Asks MeasureNode for the row's height factor and applies it.
    void UpdateNodeHeight(TTreeNode* node);
    /// Measures every node, then AdjustSize.
    void UpdateNodeHeights();
    /// The text drawn for node: its text through DoPrepareDrawText.
    void GetNodeDrawedText(TTreeNode* node, TCustomDrawState state, std::string& text);
    /// The state a row is drawn in: selected, focused, hot, drop target.
    TCustomDrawState RowDrawState(const TTreeNode* node) const;
    /// Sizes the view to its visible rows when AutoSize is on.
    void AdjustSize();
    /// True from the press that starts a row resize to its release.
    bool IsResizingRow() const { return FResizeMode1 == 1; }
    /// The height factor chosen so far by a row resize (0: none yet).
    int ResizeHeight() const { return FResizeHeight; }

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    /// A scrolling parent scrolls to keep the selected row visible.
    bool AutoTrackInParent() const { return FAutoTrackInParent; }
    void SetAutoTrackInParent(bool value) { FAutoTrackInParent = value; }
    /// The row under the mouse becomes selected.
    bool FollowMouse() const { return FFollowMouse; }
    void SetFollowMouse(bool value) { FFollowMouse = value; }
    bool GridLines() const { return FGridLines; }
    void SetGridLines(bool value);
    /// The view's own dotted tree lines.
    bool ShowLines() const { return FShowLines; }
    void SetShowLines(bool value);
    /// The selected row keeps the focused highlight without the focus.
    bool PermanentSelection() const { return FPermanentSelection; }
    void SetPermanentSelection(bool value);
    bool HorizontalScroller() const { return FHorizontalScroller; }
    void SetHorizontalScroller(bool value);
    bool ShowScrollers() const { return FShowScrollers; }
    void SetShowScrollers(bool value);
    /// A double click on the label of a node with children toggles it
    /// (default); off, it reaches DblClick like any other.
    bool ExpandByDblClick() const { return FExpandByDblClick; }
    void SetExpandByDblClick(bool value) { FExpandByDblClick = value; }
    /// Images and text align to the row's top instead of its middle.
    bool NodeTopAlign() const { return FNodeTopAlign; }
    void SetNodeTopAlign(bool value);
    /// Node texts are formatted text.
    bool Formatted() const { return FFormatted; }
    void SetFormatted(bool value);
    /// Pixels raised runs stand above and lowered runs below normal text.
    int TopIndexOffset() const { return FTopIndexOffset; }
    void SetTopIndexOffset(int value);
    int BottomIndexOffset() const { return FBottomIndexOffset; }
    void SetBottomIndexOffset(int value);
    /// Row backgrounds are vertical gradients.
    bool Office11() const { return FOffice11; }
    void SetOffice11(bool value);
    /// The view paints its rows (off: the plain painting of the base view).
    bool CustomPainting() const { return FCustomPainting; }
    void SetCustomPainting(bool value);

    /// Only the dragged node's siblings are valid destinations (default off).
    bool DragSameLevel() const { return FDragSameLevel; }
    void SetDragSameLevel(bool value) { FDragSameLevel = value; }
    /// An insert line shows where a dragged node would land (default on).
    bool DragInsertLine() const { return FDragInsertLine; }
    void SetDragInsertLine(bool value) { FDragInsertLine = value; }
    /// Without the insert line, the destination is shown as the drop target
    /// (default on).
    bool ShowDropTarget() const { return FShowDropTarget; }
    void SetShowDropTarget(bool value) { FShowDropTarget = value; }
    /// The node being dragged, nullptr when none (or when it was deleted).
    TTreeNode* DragNode() const { return FDragNode; }
    /// The node under the mouse while dragging, nullptr when not accepted.
    TTreeNode* DragDestNode() const { return FDragDestNode; }
    TNodeDragDestination DragDestDestination() const { return FDragDestDestination; }
    /// What the insert line shows (nullptr: no line).
    TTreeNode* DragInsertLineNode() const { return FDragInsertLineNode; }
    TNodeDragDestination DragInsertLineDestination() const { return FDragInsertLineDestination; }
    /// The insert-line window (owned by the view) while a line shows, else nullptr.
    QWidget* DragDestWindow() const { return FDragDestWindow; }
    /// Shows the insert line at destination of destNode; nullptr, or a node
    /// inside a collapsed branch, removes it.
    void SetDragInsertLine(TTreeNode* destNode, TNodeDragDestination destination);
    /// The row of node (viewport pixels) extended down over its visible
    /// children: to the next sibling's top, or to the bottom of the last
    /// visible descendant. Empty for a node that is not visible.
    TRect DisplayRectWithChildren(const TTreeNode* node) const;

    TDrawNodeEvent OnDrawNode;
    TBeforeDrawNodeEvent OnBeforeDrawNode;
    TGetNodeDrawOptionsEvent OnGetNodeDrawOptions;
    TGetNodeBackgroundEvent OnGetNodeBackground;
    TBeforeDrawNodeTextEvent OnBeforeDrawNodeText;
    TAfterDrawNodeTextEvent OnAfterDrawNodeText;
    TBeforeDrawFocusRectEvent OnBeforeDrawFocusRect;
    TPrepareNodeDrawTextEvent OnPrepareDrawNodeText;
    TMeasureNodeEvent OnMeasureNode;
    TNodeResizeEvent OnNodeResize;
    TGetNodeStateEvent OnGetNodeState;
    TGetNodeStatusEvent OnGetNodeStatus;
    TSetAutoSizeEvent OnSetAutoSize;
    /// Replaces the default validation of drag destinations when set.
    TDragNodeValidateEvent OnDragNodeValidate;
    TDragNodeCompleteEvent OnDragNodeComplete;
    /// A left double click that neither toggled a node nor acted as a press.
    std::function<void(TCustomExTreeView* sender)> OnDblClick;

    // Hooks, public so that owners and tests can ask them.

    /// Before a mouse press selects another row in row-select mode.
    virtual void BeforeRowSelect(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
    {
    }
    /// A childless row with tdoForceExpand asks for its children.
    virtual void ExpandNodeOnDemand(TTreeNode* node) {}
    /// OnSetAutoSize, then (unless handled) the view takes the size.
    virtual void SetAutoSizeBounds(int width, int height);
    /// True unless OnGetNodeStatus says otherwise.
    virtual bool GetNodeEnabled(TTreeNode* node, bool forLayerIcon);
    /// False unless OnGetNodeStatus says otherwise.
    virtual bool GetNodeKeyed(TTreeNode* node);
    /// After scrolling, resizing and row changes.
    virtual void ViewChanged() {}
    virtual void DrawCustomArea(TCanvas& canvas, const TRect& rect, TCustomDrawState state,
                                TTreeNode* node)
    {
    }
    /// From the node's StateIndex, then OnGetNodeState.
    virtual TTreeNodeState GetNodeState(TTreeNode* node);
    virtual bool GetStateImageDisabled(TTreeNode* node) { return false; }
    /// The view's own cursor at (x, y): 0 for none.
    virtual int GetCursorAt(int x, int y) { return 0; }
    virtual void DoBeforeDrawNode(TTreeNode* node);
    /// DefaultTreeDrawOptions, then OnGetNodeDrawOptions.
    virtual TTreeDrawOptions GetNodeDrawOptions(TTreeNode* node);
    virtual void AdjustNodeImageIndex(TTreeNode* node, int& imageIndex) {}
    /// OnMeasureNode with zeroed values; answers its width.
    virtual int MeasureNodeWidth(TTreeNode* node);
    /// OnBeforeDrawFocusRect; without a handler DoBeforeDrawNodeText.
    virtual void DoBeforeDrawFocusRect(TTreeNode* node, TRect& focusRect);
    virtual void DoBeforeDrawNodeText(TTreeNode* node, TCanvas& canvas, bool& endEllipsis,
                                      TRect& textRect);
    virtual void DoAfterDrawNodeText(TTreeNode* node, TCanvas& canvas, TCustomDrawState state,
                                     const TRect& textRect);
    virtual void DoPrepareDrawText(TTreeNode* node, TCustomDrawState state, std::string& text);
    /// Defaults false, 1, 1, 1, then OnMeasureNode.
    virtual void MeasureNode(TTreeNode* node, bool& resizable, int& heightFactor,
                             int& minHeightFactor, int& maxHeightFactor);
    /// A row was resized with the mouse: OnNodeResize.
    virtual void NodeResize(TTreeNode* node, int heightFactor);
    /// Color(), then OnGetNodeBackground.
    virtual TColor GetNodeBackground(TTreeNode* node);
    virtual bool CanDragNode(TTreeNode* node) { return true; }
    /// Validates the destination of a drag at (x, y): OnDragNodeValidate when
    /// set; otherwise, with DragSameLevel, a destination under another parent
    /// than the dragged node's is refused (destNode nullptr, nddAfter).
    virtual void DragNodeValidate(int x, int y, TNodeDragDestination& destination,
                                  TTreeNode*& destNode);
    /// Raises OnDragNodeComplete.
    virtual void DragNodeComplete(int x, int y, TNodeDragDestination destination,
                                  TTreeNode* destNode);

    /// Finds the destination node and place under the mouse, moves the insert
    /// line, then OnDragOver; accepts while a destination remains.
    void DragOver(const TDragSource& source, int x, int y, TDragState state, bool& accept) override;
    /// DragNodeComplete when a destination remains at (x, y); OnDragDrop always.
    void DragDrop(const TDragSource& source, int x, int y) override;
    /// A cancel only ends the drag: the line goes and nothing is dropped.
    void DragCanceled() override;
    /// The dragged node is the one under the mouse where the drag started; the
    /// drag object is a TCustomExTreeViewDragObject unless OnStartDrag gave one.
    void DoStartDrag(std::unique_ptr<TDragObject>& dragObject) override;
    /// Removes the insert line and the drop target, then OnEndDrag.
    void DoEndDrag(TDragControl* target, int x, int y) override;

    /// One level more with ShowRoot when lines or buttons show.
    int NodeIndentPixels(const TTreeNode* node) const override;

protected:
    /// Raises OnDblClick.
    virtual void DblClick();
    void Added(TTreeNode* node) override;
    void Deleting(TTreeNode* node) override;
    void Expand(TTreeNode* node) override;
    void Collapse(TTreeNode* node) override;
    bool CanCollapse(TTreeNode* node) override;
    void Change(TTreeNode* node) override;
    void SetRedraw(bool on) override;
    void PaintRow(QPainter& painter, TTreeNode* node, const TRect& rowRect) override;
    void RowsChanged() override;

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct TRowPaint;
    void PaintRowInto(TCanvas& canvas, TTreeNode* node, TRowPaint& p);
    // the steps of PaintRowInto, in their order
    void LayOutRow(TCanvas& canvas, TTreeNode* node, TRowPaint& p);
    void PaintRowBackground(TCanvas& canvas, TRowPaint& p);
    void PaintRowGlyphs(TCanvas& canvas, TTreeNode* node, const TRowPaint& p);
    void SetRowTextColours(TCanvas& canvas, TTreeNode* node, TRowPaint& p);
    void PaintRowText(TCanvas& canvas, TTreeNode* node, TRowPaint& p);
    void PaintRowFrame(TCanvas& canvas, TTreeNode* node, const TRowPaint& p);
    void DrawTreeLines(TCanvas& canvas, TTreeNode* node, const TRowPaint& p);
    void DrawExpandButton(TCanvas& canvas, TTreeNode* node, const TRowPaint& p);
    int DrawStateGlyph(TCanvas& canvas, TTreeNode* node, const TRowPaint& p, int x);
    bool InResizeZone(TTreeNode* node, int y);
    /// The scroll area whose content the view is, or nullptr.
    QScrollArea* ParentScrollBox() const;
    void TrackInParent();
    void UpdateScrollerPolicies();
    void UpdateCursor(int x, int y);
    void StartAutoDrag(const QPoint& at, const QPoint& globalAt);
    TTreeNode* DragNodeAt(int x, int y) const;
    TNodeDragDestination DestinationAt(const TTreeNode* node, int y) const;
    void ForgetDragNode(const TTreeNode* node);

    bool FUpdating = false;
    bool FGridLines = false;
    bool FShowLines = true;
    bool FPermanentSelection = false;
    bool FHorizontalScroller = true;
    bool FShowScrollers = true;
    bool FFollowMouse = false;
    bool FAutoSize = false;
    int FResizeMode1 = -1;
    TTreeNode* FResizeNode = nullptr;
    int FResizeHeight = 0;
    int FResizeStartY = 0;
    bool FResizeHotTrack = false;
    bool FAutoTrackInParent = false;
    int FDrawLock = 0;
    bool FExpandByDblClick = true;
    bool FFormatted = false;
    int FTopIndexOffset = 2;
    int FBottomIndexOffset = 2;
    bool FNodeTopAlign = true;
    bool FOffice11 = false;
    bool FCustomPainting = true;
    bool FDestroying = false;
    int FLastMouseY = -1;
    bool FDragSameLevel = false;
    bool FDragInsertLine = true;
    bool FShowDropTarget = true;
    TTreeNode* FDragNode = nullptr;
    TTreeNode* FDragDestNode = nullptr;
    TNodeDragDestination FDragDestDestination = nddBefore;
    TTreeNode* FDragInsertLineNode = nullptr;
    TNodeDragDestination FDragInsertLineDestination = nddBefore;
    QPointer<QWidget> FDragDestWindow;
};

/// The drag object of a tree whose drag started without one of its own.
class TCustomExTreeViewDragObject : public TDragControlObjectEx {
public:
    explicit TCustomExTreeViewDragObject(TCustomExTreeView* tree);
    /// crNoDrop while the tree has no destination node, crArrow over the
    /// dragged node itself, else the tree's DragCursor.
    int GetDragCursor(bool accepted, int x, int y) override;
};

/// The extended tree view as forms use it.
class TExTreeView : public TCustomExTreeView {
public:
    using TCustomExTreeView::TCustomExTreeView;
};

} // namespace ovl
