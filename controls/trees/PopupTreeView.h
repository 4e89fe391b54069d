#pragma once
// Two derived tree views: the two-column view (a name column, a value column
// whose in-place editor follows the selected row, an optional extra area) and
// the borderless popup tree of the tree edit and the tree selectors, with a
// size grip and popup-style mouse and key handling.

#include "controls/trees/ExTreeView.h"
#include "platform/ui/ControlTypes.h"

#include <QPoint>
#include <QSize>

#include <functional>

namespace ovl {

/// A row of a two-column view: a name column [0, SourceWidth), a value column
/// of ParamWidth pixels after it and, with ShowExtraArea, an extra area up to
/// the client's right edge (all in content pixels, before horizontal scroll).
class TCustomPropTreeView : public TExTreeView {
public:
    explicit TCustomPropTreeView(QWidget* parent = nullptr);
    ~TCustomPropTreeView() override;

    /// Width of the value column: the stored width with ShowExtraArea, else
    /// the client width less SourceWidth.
    int ParamWidth() const;
    /// At least MinParamWidth; without ShowExtraArea a client too narrow for
    /// both minimums takes the room from the name column.
    void SetParamWidth(int value);
    /// Width of the name column: at least MinSourceWidth and, without
    /// ShowExtraArea, at most the client width less MinParamWidth. Before the
    /// view is first shown its client size is not known yet, so the upper
    /// limit is applied when it is.
    int SourceWidth() const { return FSourceWidth; }
    void SetSourceWidth(int value);
    /// Negative values count as 0; both widths are re-applied.
    int MinParamWidth() const { return FMinParamWidth; }
    void SetMinParamWidth(int value);
    int MinSourceWidth() const { return FMinSourceWidth; }
    void SetMinSourceWidth(int value);
    bool ShowExtraArea() const { return FShowExtraArea; }
    void SetShowExtraArea(bool value);
    /// The dividers can be dragged with the mouse.
    bool AllowSourceResizing() const { return FAllowSourceResizing; }
    void SetAllowSourceResizing(bool value) { FAllowSourceResizing = value; }
    /// ParamWidth + SourceWidth.
    int TreeWidth() const { return ParamWidth() + SourceWidth(); }
    /// The divider being dragged: 0 none, 1 the name divider, 2 the value divider.
    int ResizeMode() const { return FResizeMode; }

    /// After every change of SourceWidth.
    std::function<void(TCustomPropTreeView* sender)> OnSourceResize;

    // Hooks of derived views (all do nothing here).

    /// Whether the divider after the name column (sourceColumn) or after the
    /// value column may be dragged on node's row (node may be nullptr).
    virtual bool CanResizeColumn(TTreeNode* node, bool sourceColumn) { return true; }
    virtual void DrawExtraArea(TTreeNode* node, TCanvas& canvas, TCustomDrawState state,
                               const TRect& rect)
    {
    }
    virtual void DrawParam(TTreeNode* node, TCanvas& canvas, TCustomDrawState state,
                           const TRect& rect)
    {
    }
    /// Places node's editor in parent (the viewport) at rect (its coordinates).
    virtual void ShowEditor(TTreeNode* node, QWidget* parent, const TRect& rect) {}
    virtual void HideEditor(TTreeNode* node) {}

    /// Shows the editor over the selected row's value column, or hides it.
    void ViewChanged() override;
    void DrawCustomArea(TCanvas& canvas, const TRect& rect, TCustomDrawState state,
                        TTreeNode* node) override;
    int GetCursorAt(int x, int y) override;

protected:
    void Change(TTreeNode* node) override;
    void Deleting(TTreeNode* node) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// 1 or 2 when x (viewport pixels) is on a divider that may be dragged.
    int DividerAt(int x, int y);
    void SafeHideEditor(TTreeNode* node);

    int FParamWidth = 100;
    int FMinParamWidth = 100;
    int FMinSourceWidth = 100;
    int FSourceWidth = 250;
    bool FShowExtraArea = false;
    int FResizeMode = 0;
    int FResizeStartX = 0;
    int FResizeStartWidth = 0;
    TTreeNode* FLastNode = nullptr;
    bool FAllowSourceResizing = true;
    /// The client width is real: the view has been shown at least once.
    bool FLaidOut = false;
};

class TPopupTreeView;

/// What a popup tree asks of the control whose popup it is (the tree edit or
/// a tree selector).
class IPopupTreeOwner {
public:
    /// Whether node may be chosen.
    virtual bool PopupCanChoose(TTreeNode* node) = 0;
    /// node was chosen: select and report it.
    virtual void PopupChoose(TTreeNode* node) = 0;
    /// Closes the popup (after the current handler returns).
    virtual void PopupClose(bool valueSelected) = 0;
    /// The tree's selection moved to node (nullptr: none).
    virtual void PopupSelectionChanged(TTreeNode* node) {}
    /// node is about to be deleted.
    virtual void PopupNodeDeleting(TTreeNode* node) {}

protected:
    ~IPopupTreeOwner() = default;
};

/// The tree shown in a popup: never takes the focus, hot-tracks, keeps its
/// selection visible, has no border and is 288 x 288 at first. A size grip in
/// its bottom-right corner resizes it (or its parent window).
class TPopupTreeView : public TExTreeView {
public:
    explicit TPopupTreeView(QWidget* parent = nullptr);
    ~TPopupTreeView() override;

    /// The control whose popup this is (not owned; nullptr: none).
    IPopupTreeOwner* PopupOwner() const { return FPopupOwner; }
    void SetPopupOwner(IPopupTreeOwner* owner) { FPopupOwner = owner; }

    /// The size grip works.
    bool Resizable() const { return FResizable; }
    void SetResizable(bool value) { FResizable = value; }
    /// The grip resizes the parent window, and the tree takes its client size.
    bool ResizeParent() const { return FResizeParent; }
    void SetResizeParent(bool value) { FResizeParent = value; }
    bool IsResizing() const { return FResizing; }
    /// Set while the owner's popup closes: selection changes are not reported.
    bool ClosingUp() const { return FClosingUp; }
    void SetClosingUp(bool value) { FClosingUp = value; }
    /// bsNone (no frame, the default) or bsSingle.
    TBorderStyle BorderStyle() const;
    void SetBorderStyle(TBorderStyle value);

    /// Whether global (screen pixels) lies in the grip zone.
    bool InGripZone(const QPoint& global) const;
    /// The size a grip drag from start by travel gives: at least the minimum
    /// size constraint and 100 x 30.
    QSize GripSize(QSize start, QPoint travel) const;

protected:
    void Change(TTreeNode* node) override;
    void Deleting(TTreeNode* node) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool GripPress(const QPoint& global);
    bool GripMove(QWidget* w, const QPoint& global);
    bool GripRelease();
    void ChooseSelected();

    IPopupTreeOwner* FPopupOwner = nullptr;
    bool FResizable = true;
    bool FResizeParent = true;
    bool FResizing = false;
    QPoint FResizeStartPos;
    QSize FResizeStartSize;
    bool FClosingUp = false;
};

/// The popup tree of the tree selectors.
class TSelectorTreeView : public TPopupTreeView {
public:
    using TPopupTreeView::TPopupTreeView;
};

} // namespace ovl
