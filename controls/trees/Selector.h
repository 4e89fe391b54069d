#pragma once
// The selector: a box that shows the current value, an arrow button at its
// right and a popup grid of cells from which the user picks one. At most one
// selector popup is open at a time: opening one closes the other.

#include "base/values/Colors.h"
#include "platform/rtl/Types.h"
#include "platform/ui/ControlTypes.h"

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>

namespace ovl {

class TCanvas;
class TCustomSelector;
class TImageList;
class TPopupWindow;
class TRecordingDC;

/// ssSimple: the whole box drops the popup; ssDropDown: the box is a button
/// that re-applies the current value and only the arrow drops the popup.
enum TSelectorStyle { ssSimple, ssDropDown };

/// The selector's drop-down arrow button; never takes the focus.
class TComboButton : public QToolButton {
public:
    explicit TComboButton(QWidget* parent);
};

/// The popup control of the standard grid: paints the cells and turns the first
/// mouse release after each drop-down into a choice. Owned by the popup window.
class TPopupImage : public QWidget {
public:
    TPopupImage(TCustomSelector* selector, QWidget* parent);

    /// Mouse releases seen since the last drop-down.
    int Counter = 0;
    TCustomSelector* SelectorGrid;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TCustomSelector : public QWidget {
public:
    /// Paints one popup cell (or the value box with the current cell).
    using TPaintCellEvent = std::function<void(TCustomSelector* sender, TCanvas& canvas,
                                               const TRect& rect, int col, int row)>;
    /// Set handled to cancel the standard popup.
    using TDropDownEvent = std::function<void(TCustomSelector* sender, bool& handled)>;
    using TCloseUpEvent = std::function<void(TCustomSelector* sender, bool valueSelected)>;
    using TNotifyEvent = std::function<void(TCustomSelector* sender)>;

    explicit TCustomSelector(QWidget* parent = nullptr);
    /// Hides an open popup (without OnCloseUp: the selector is half gone).
    ~TCustomSelector() override;

    /// Opens the popup, or closes it when open; closes another selector's popup.
    void DropDown();
    /// Hides the popup (when shown), then OnCloseUp.
    virtual void CloseUp(bool valueSelected);
    /// When enabled: takes the focus and drops down.
    void ButtonClick();
    bool IsDroppedDown() const;
    /// The selector whose popup is open in this (GUI) thread, or nullptr.
    static TCustomSelector* OpenSelector();

    TSelectorStyle Style() const { return FStyle; }
    void SetStyle(TSelectorStyle value);
    /// No cell is current; the box shows nothing.
    virtual bool GetNone() const { return FNone; }
    virtual void SetNone(bool value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    /// The height follows the screen resolution: pixels per inch * 21 / 96
    /// (4 less without a frame); layouts then keep that height.
    bool AutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool value);
    /// The designed size: pixels per inch * 64 / 96 wide, the automatic height.
    QSize sizeHint() const override;
    /// As narrow as the arrow and a little of the value box, as high as the hint.
    QSize minimumSizeHint() const override;
    bool ShowFocusRect() const { return FShowFocusRect; }
    void SetShowFocusRect(bool value);
    bool AutoValueGraying() const { return FAutoValueGraying; }
    void SetAutoValueGraying(bool value) { FAutoValueGraying = value; }
    /// Image list whose image ImageIndex is drawn left of the value (not owned;
    /// it must outlive the selector or be reset).
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* value);
    int ImageIndex() const { return FImageIndex; }
    /// Values below -1 are stored as -1.
    void SetImageIndex(int value);

    /// The popup grid: columns, rows and cell size in pixels.
    int GridColCount() const { return FGridColCount; }
    void SetGridColCount(int value);
    int GridRowCount() const { return FGridRowCount; }
    void SetGridRowCount(int value);
    int GridColWidth() const { return FGridColWidth; }
    void SetGridColWidth(int value) { FGridColWidth = value; }
    int GridRowHeight() const { return FGridRowHeight; }
    void SetGridRowHeight(int value) { FGridRowHeight = value; }
    /// The current cell.
    int CurCol() const { return FCurCol; }
    int CurRow() const { return FCurRow; }
    void SetCurCol(int value) { SelectCell(value, FCurRow); }
    void SetCurRow(int value) { SelectCell(FCurCol, value); }
    /// The popup's hot cell, -1 when none.
    int LastCol() const { return FLastCol; }
    int LastRow() const { return FLastRow; }

    /// The control in the popup (made on first need) and the popup window.
    QWidget* PopupControl();
    TPopupWindow* PopupWindow() const { return FPopupWindow; }
    /// A canvas with the value box's font, to measure texts with.
    TCanvas& GetCanvas();
    /// The value box and the arrow button.
    QWidget* ValueBox() const { return FSelectorImage; }
    TComboButton* ArrowButton() const { return FSpdButton; }

    TPaintCellEvent OnPaintCell;
    TPaintCellEvent OnPaintValue;
    TDropDownEvent OnDropDown;
    TCloseUpEvent OnCloseUp;
    TNotifyEvent OnChange;

    /// Draws the hot frame of a new hot cell.
    virtual void SetHotCell(int col, int row, const TRect& cellRect);
    /// The cell under (x, y) of the popup grid.
    virtual void GetCellAt(int x, int y, int& col, int& row) const;
    /// The rectangle from cell (col, row) to cell (col2, row2) in the popup.
    virtual void GetCellsRect(int col, int row, int col2, int row2, TRect& rect) const;
    /// Paints the value (image, then OnPaintValue) into rect.
    virtual void PaintValue(TCanvas& canvas, TRect rect, int col, int row);
    /// The focus frame in the value box.
    virtual void GetFocusRect(TRect& rect) const;
    /// Makes (col, row), clamped to the grid, the current cell.
    virtual void SelectCell(int col, int row);
    /// OnChange, then a repaint.
    virtual void Change();
    /// The hot frame of a cell.
    virtual void GetHotRect(int col, int row, TRect& rect) const;
    /// A choice at (x, y) of the popup: close up with a value, then select.
    void PopupClick(int x, int y);
    /// Paints the value box (public so that it can be drawn off-screen).
    void PaintValueBox(TCanvas& canvas);
    /// The popup grid's image of w x h pixels.
    void PaintPopupImage(TCanvas& canvas, int w, int h);

protected:
    /// A control for the popup; nullptr: the standard grid.
    virtual QWidget* CreatePopupControl() { return nullptr; }
    /// Opens the popup.
    virtual void DoDropDown();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TPopupImage;
    friend class TSelectorImage;
    void AdjustSize();
    int AutoHeightValue() const;
    void LayoutButton();
    bool OwnsWidget(const QObject* object) const;
    void ValueBoxPress();
    void ValueBoxRelease(const QPoint& global);
    void ValueBoxMove(const QPoint& global);
    void TrackHot(QWidget* popup, const QPoint& at);

    TImageList* FImages = nullptr;
    int FImageIndex = -1;
    int FGridColCount = 4;
    int FGridColWidth = 12;
    int FGridRowCount = 4;
    int FGridRowHeight = 12;
    TSelectorStyle FStyle = ssSimple;
    TPopupWindow* FPopupWindow = nullptr;
    QWidget* FPopupImage = nullptr;
    QWidget* FSelectorImage = nullptr;
    QWidget* FButton = nullptr;
    TComboButton* FSpdButton = nullptr;
    int FCurCol = 0;
    int FCurRow = 0;
    bool FAutoHeight = true;
    TBorderStyle FBorderStyle = bsSingle;
    bool FShowFocusRect = true;
    bool FAutoValueGraying = true;
    bool FNone = false;
    int FLastCol = -1;
    int FLastRow = -1;
    bool FPressed = false;
    std::unique_ptr<TRecordingDC> FMeasureDC;
    std::unique_ptr<TCanvas> FMeasureCanvas;
};

/// Pixels per inch of the screen that shows w (96 without a screen).
int SelectorPixelsPerInch(const QWidget* w);

} // namespace ovl
