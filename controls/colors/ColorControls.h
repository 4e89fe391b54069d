#pragma once
// One control offering six ways of choosing a colour, one page at a time: hue
// strip with a saturation/brightness square, hue/saturation rectangle or wheel
// with a brightness bar, RGB or CMY cube with a brightness bar, and a grid of
// 256 colours of one of the named colour scales.

#include "controls/colors/ColorPanels.h"

#include <QImage>
#include <QWidget>

#include <array>

class QLabel;

namespace ovl {

class TComboEdit;
class TColorControls;

enum TColorControlType {
    ctHSBHue,
    ctHSBBrightness,
    ctHSBWheel,
    ct3DAdditive,
    ct3DSubtractive,
    ctPalette
};

/// The palette page's grid of 16 x 16 cells; keys, clicks and drags select a cell.
class TPaletteGrid : public QWidget {
public:
    explicit TPaletteGrid(TColorControls* owner, QWidget* parent);

    int Col() const { return FCol; }
    int Row() const { return FRow; }
    /// Cell size in pixels (the grid lines are 1 pixel between cells).
    int DefaultColWidth = 17;
    int DefaultRowHeight = 13;
    /// The cell under client point pt, or false.
    bool CellAt(QPoint pt, int& col, int& row) const;
    /// The client rectangle of a cell.
    QRect CellRect(int col, int row) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    friend class TColorControls;
    TColorControls* FOwner;
    int FCol = 0;
    int FRow = 0;
};

/// The composite colour chooser: one colour, ColorValue, whatever page shows.
class TColorControls : public TCustomBufferedPanel {
public:
    explicit TColorControls(QWidget* parent = nullptr);
    ~TColorControls() override;

    /// The page shown; 255 re-applies the current page.
    TColorControlType ColorControlType() const { return FColorControlType; }
    void SetColorControlType(int value);
    /// The colour; a change refreshes the visible page and fires OnChange.
    TColor ColorValue() const { return FColorValue; }
    void SetColorValue(TColor value);
    /// Fired when ColorValue changes.
    TPanelNotifyEvent OnChange;

    /// The colour scale of the palette page, clamped to 0..50.
    int PaletteIndex() const;
    void SetPaletteIndex(int value);
    /// Row * 16 + column of the palette cell; negative gives 0, values beyond
    /// the scale (215 for the 216-colour cube, 255 otherwise) are ignored.
    int PaletteColorIndex() const;
    void SetPaletteColorIndex(int value);

    /// The colour of palette cell (col, row) of a scale.
    static TColor CellColor(int col, int row, int scale);
    /// Whether a cell exists on a scale (the 216-colour cube has 216).
    static bool CellExists(int col, int row, int scale);
    /// The preview strip of a scale, width by height (cached per scale).
    const QImage& ScaleStrip(int scale, int width, int height);

    // The pages' parts, for hosts and tests.
    TColorCircle* HueStrip() const { return FColorCircle2; }
    TColorBar* Square() const { return FColorBar; }
    TColorCircle* Circle() const { return FColorCircle1; }
    TColorMultiplier* CircleBar() const { return FColorMultiplier1; }
    TColorCube* Cube() const { return FColorCube; }
    TColorMultiplier* CubeBar() const { return FColorMultiplier2; }
    TPaletteGrid* Grid() const { return FDrawGrid; }
    TComboEdit* ScaleCombo() const { return FComboBox; }

    /// Places the pages' parts for the client size.
    void UpdateLayout();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class TPaletteGrid;
    void WireChildren();
    void RefreshPage();
    void ShowHost(QWidget* host);
    void SelectCell(int col, int row);
    void SetScale(int scale);
    bool PaletteKey(int key);
    void PaintGrid(QPainter& p);

    TColorControlType FColorControlType = ctHSBHue;
    std::array<QImage, ColorScaleCount> FBitmap;
    TPaletteGrid* FDrawGrid = nullptr;
    TBufferedPanel* FBufferedPanel1 = nullptr;
    TBufferedPanel* FBufferedPanel2 = nullptr;
    TBufferedPanel* FBufferedPanel3 = nullptr;
    TBufferedPanel* FBufferedPanel4 = nullptr;
    QLabel* FPaletteLabel = nullptr;
    TComboEdit* FComboBox = nullptr;
    TColorCube* FColorCube = nullptr;
    TColorMultiplier* FColorMultiplier2 = nullptr;
    TColorBar* FColorBar = nullptr;
    TColorCircle* FColorCircle1 = nullptr;
    TColorMultiplier* FColorMultiplier1 = nullptr;
    TColorCircle* FColorCircle2 = nullptr;
    TColor FColorValue = clWhite;
    bool FSizeUpdated = false;
    bool FUpdating = false;
};

} // namespace ovl
