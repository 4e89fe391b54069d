#pragma once
// The property inspector control: a two-column tree that shows the rows of
// its TTreeProperties, one node per row. Rows paint their names and values,
// carry actions and open editors over the value column; the control turns
// mouse and keys into row events and reports value changes after the input
// that caused them has been handled.

#include "controls/inspector/Properties.h"
#include "controls/trees/PopupTreeView.h"

#include <functional>
#include <memory>
#include <string>

namespace ovl {

class IContainer;
class TPropertyAction;
class TPropertyMenu;

class TPropertyTree : public TCustomPropTreeView {
public:
    using TPropertyChangeEvent =
        std::function<void(TPropertyTree* sender, TProperty* prop, bool stateClicked)>;
    using TPropertyIconClickEvent = std::function<void(TPropertyTree* sender, TProperty* prop)>;
    using TButtonEvent = std::function<void(TPropertyAction* sender)>;

    /// The control with its rows; formatted names, read-only labels.
    explicit TPropertyTree(QWidget* parent = nullptr);
    ~TPropertyTree() override;

    /// The rows (owned by the control).
    TTreeProperties& Properties() { return *FProperties; }
    /// The map view given to expand handlers and verbs (not owned; whoever
    /// sets it clears it before the view goes).
    IContainer* Container() const { return FContainer; }
    void SetContainer(IContainer* value) { FContainer = value; }
    /// The row of the selected node, or nullptr.
    TProperty* Current() const;
    /// Selects the node that shows prop; clears the selection when none does.
    void SetCurrent(TProperty* prop);
    /// The row of the node at (x, y) of the viewport, or nullptr.
    TProperty* FindPropertyAt(int x, int y) const;
    /// The first visible action of prop whose painted span has x.
    TPropertyAction* FindPropertyActionAt(TProperty* prop, int x) const;
    /// The change event of prop after the current handler returned; dropped
    /// when prop or the control is freed meanwhile.
    void PostPropertyChange(TProperty* prop, bool stateClicked);
    /// Runs verb index of menu after the current handler returned; dropped
    /// when the menu or the control is freed meanwhile.
    void PostVerb(TPropertyMenu* menu, int index);
    /// Raises OnPropertyChange.
    virtual void DoPropertyChange(TProperty* prop, bool stateClicked);
    /// Raises OnPropertyIconClick.
    virtual void DoPropertyIconClick(TProperty* prop);
    /// The hint shown over the control.
    const std::string& CurrentHint() const { return FCurrentHint; }
    void SetCurrentHint(const std::string& text);
    /// Gives node the row's text, images, expansion and height.
    void ApplyRowToNode(TProperty* prop, TTreeNode* node);
    /// Rebuilds the nodes when the first row has none.
    void EnsureNodes();
    /// The row pressed with the left button and not yet released, or nullptr.
    TProperty* PressingProperty() const;
    /// Index of the pressed action, -1 for the value itself.
    int PressingButton() const { return FPressingButton; }

    TPropertyChangeEvent OnPropertyChange;
    TButtonEvent OnButtonClick;
    TPropertyIconClickEvent OnPropertyIconClick;

    // Hooks of the base views.
    TTreeDrawOptions GetNodeDrawOptions(TTreeNode* node) override;
    TTreeNodeState GetNodeState(TTreeNode* node) override;
    bool GetNodeEnabled(TTreeNode* node, bool forLayerIcon) override;
    TColor GetNodeBackground(TTreeNode* node) override;
    void DoBeforeDrawNode(TTreeNode* node) override;
    void DoBeforeDrawNodeText(TTreeNode* node, TCanvas& canvas, bool& endEllipsis,
                              TRect& textRect) override;
    void DoAfterDrawNodeText(TTreeNode* node, TCanvas& canvas, TCustomDrawState state,
                             const TRect& textRect) override;
    void DoBeforeDrawFocusRect(TTreeNode* node, TRect& focusRect) override;
    void DrawParam(TTreeNode* node, TCanvas& canvas, TCustomDrawState state,
                   const TRect& rect) override;
    void ShowEditor(TTreeNode* node, QWidget* parent, const TRect& rect) override;
    void HideEditor(TTreeNode* node) override;
    bool CanResizeColumn(TTreeNode* node, bool sourceColumn) override;
    void MeasureNode(TTreeNode* node, bool& resizable, int& heightFactor, int& minHeightFactor,
                     int& maxHeightFactor) override;
    void NodeResize(TTreeNode* node, int heightFactor) override;
    void ExpandNodeOnDemand(TTreeNode* node) override;
    int GetCursorAt(int x, int y) override;
    void BeforeRowSelect(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                         int y) override;

    /// Value paint of one row into canvas (rect: the value cell, canvas
    /// pixels); mouseX: viewport X of the mouse, MaxInt when not over the row.
    void PaintValueCell(TTreeNode* node, TCanvas& canvas, TCustomDrawState state, const TRect& rect,
                        int mouseX);
    /// Width of prop's actions measured with the control's font.
    int ActionsWidth(TProperty* prop);

protected:
    void Expand(TTreeNode* node) override;
    void Collapse(TTreeNode* node) override;
    bool CanCollapse(TTreeNode* node) override;
    /// Not while a row is resized; a row's name only with OnNameEdited.
    bool CanEdit(TTreeNode* node) override;
    /// The row's OnNameEdited, then OnEdited.
    void Edited(TTreeNode* node, std::string& text) override;
    void Change(TTreeNode* node) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    /// The tree's own double click, then the row's OnMouse with ssDouble.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool RowsUpdating() const;
    /// Left of the value column less 3 pixels, viewport X.
    int ValueOrigin() const;
    bool MouseOverActions(TProperty* prop, int x);
    void RowMouse(TProperty* prop, int x, int y, bool down, Qt::MouseButton button,
                  Qt::KeyboardModifiers modifiers, TShiftState extra = 0);
    void ClickAction(TProperty* prop, int index, int x);
    void UpdateHint(int x, int y);

    std::unique_ptr<TTreeProperties> FProperties;
    TProperty* FPressingProperty = nullptr;
    std::weak_ptr<const void> FPressingToken;
    int FPressingButton = -1;
    int FPressingDownPosition = 0;
    IContainer* FContainer = nullptr;
    bool FActiveAndSetFocus = false;
    int FApplying = 0; // nodes follow rows: expansion is not the user's
    std::string FCurrentHint;
};

} // namespace ovl
