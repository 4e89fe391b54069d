#pragma once
// The editor a database grid opens over its current cell, with the button of
// its edit style.

#include <QLineEdit>

namespace ovl {

class TCustomDBGrid;

/// How the in-place editor offers values: typed only, with an ellipsis button
/// (the grid's edit-button handler), with a pick list, or with a lookup list.
enum TEditStyle { esSimple, esEllipsis, esPickList, esDataList };

/// A line edit placed over the grid's current cell. Enter, Escape, Tab and
/// the row keys go to the grid; styles with a button draw it at the right
/// edge and leave its width free of text. Owned by its grid (a child of the
/// grid's viewport).
class TInplaceEdit : public QLineEdit {
public:
    explicit TInplaceEdit(TCustomDBGrid& grid);

    TCustomDBGrid& Grid() const { return FGrid; }
    TEditStyle EditStyle() const { return FEditStyle; }
    /// Sets the style; the text margins and button follow.
    void SetEditStyle(TEditStyle value);
    /// Width of the button in pixels (the style's scroll-bar width).
    int ButtonWidth() const { return FButtonWidth; }
    /// The button's rectangle in the editor (empty for esSimple).
    QRect ButtonRect() const;
    /// Whether the button is drawn pressed.
    bool Pressed() const { return FPressed; }

    /// Refreshes style, read-only state and text from the grid's current cell.
    virtual void UpdateContents();
    /// Whether a drop-down list is open (none in the base editor).
    virtual bool ListVisible() const { return false; }
    /// Opens the style's list (nothing in the base editor).
    virtual void DropDown() {}
    /// Closes the list; `accept` writes the chosen value (nothing here).
    virtual void CloseUp(bool accept);

protected:
    /// Keys of the editor before the grid's: true when handled.
    virtual bool EditorKey(QKeyEvent& event);
    /// The button was pressed (left button) or released over itself.
    virtual void ButtonDown();
    virtual void ButtonUp(bool inside);
    /// Draws the button of the style into `rect`.
    virtual void PaintButton(QPainter& painter, const QRect& rect);
    void SetPressed(bool value);

    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UpdateMargins();

    TCustomDBGrid& FGrid;
    TEditStyle FEditStyle = esSimple;
    int FButtonWidth;
    bool FPressed = false;
    bool FTracking = false;
};

} // namespace ovl
