#pragma once
// Small colour pickers: each keeps its picture in an off-screen 24-bit buffer
// that is repainted only when stale, and picks one colour by a marker that the
// user drags, clicks or moves with the keys and the mouse wheel.

#include "base/values/Colors.h"

#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

namespace ovl {

/// A change notification of a picker (the picker is the sender).
using TPanelNotifyEvent = std::function<void(QObject* sender)>;

/// A flicker-free host panel: fills its client area with its palette's window
/// colour and never erases the background separately.
class TCustomBufferedPanel : public QWidget {
public:
    explicit TCustomBufferedPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

/// The published form of TCustomBufferedPanel.
class TBufferedPanel : public TCustomBufferedPanel {
public:
    using TCustomBufferedPanel::TCustomBufferedPanel;
};

/// A paint box that never erases its background; the owner paints it through
/// OnPaint (the painter is on this box).
class TNoEraseBKPaintBox : public QWidget {
public:
    explicit TNoEraseBKPaintBox(QWidget* parent = nullptr);
    /// Called on every paint with the box as sender.
    std::function<void(TNoEraseBKPaintBox* sender)> OnPaint;

protected:
    void paintEvent(QPaintEvent* e) override;
};

/// The base of the pickers: the buffer, focus painting and the wheel as keys.
class TColorPanel : public TCustomBufferedPanel {
public:
    explicit TColorPanel(QWidget* parent = nullptr);

    /// Fired when the picked value changes.
    TPanelNotifyEvent OnChange;

    /// Marks the buffer stale and invalidates.
    void NeedRepaint();
    /// The colour of GetPixelColor at client point (x, y); valid tells whether
    /// there is one (black otherwise).
    TColor ColorAt(int x, int y, bool& valid) const;
    /// The buffer (repainted first when stale).
    const QImage& Buffer();
    /// True while a marker is dragged with the mouse.
    bool Panning() const { return FPanning; }

    /// Handles an arrow or page key with modifiers as a key press would; answers
    /// whether the key was used.
    virtual bool KeyDown(int key, Qt::KeyboardModifiers shift);

protected:
    /// Sets the buffer to the client size.
    virtual void ResizeBuffer();
    /// Repaints the whole buffer.
    virtual void PaintBuffer();
    /// The colour at client point (x, y); the base answers black, not valid.
    virtual void GetPixelColor(int x, int y, uint8_t& blue, uint8_t& green, uint8_t& red,
                               bool& valid) const;
    /// Draws the marker over a copy of the buffer.
    virtual void PaintMarker(QImage& frame);

    /// Fills the buffer with the background colour.
    void PaintBackground();
    void FireChange();
    void SetColorSelectCursor(bool on);
    void StopPanning();

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

    bool FPanning = false;
    QImage FBuffer;
    bool FNeedRepaintBuffer = true;
};

enum TColorCircleType { ccVerticalBar, ccHorizontalBar, ccCircle };

class TColorMultiplier;

/// A hue strip, a hue/saturation rectangle or a hue/saturation wheel.
class TColorCircle : public TColorPanel {
public:
    explicit TColorCircle(QWidget* parent = nullptr);

    TColorCircleType ColorCircleType() const { return FColorCircleType; }
    void SetColorCircleType(TColorCircleType value);
    /// Radius of the wheel's hole, pixels.
    int InsideRadius() const { return FInsideRadius; }
    void SetInsideRadius(int value);
    /// Leaves a 5-pixel margin for the marker and draws it.
    bool WithControl() const { return FWithControl; }
    void SetWithControl(bool value);
    /// The rectangle shows saturation falling downwards (else hue columns only).
    bool DecLightness() const { return FDecLightness; }
    void SetDecLightness(bool value);
    /// The brightness bar that supplies the brightness (not owned; may be null).
    TColorMultiplier* ColorMultiplier() const { return FColorMultiplier; }
    void SetColorMultiplier(TColorMultiplier* value) { FColorMultiplier = value; }

    /// The picked colour.
    TColor Value() const { return FValue; }
    /// When different: stores, moves the marker to it, fires OnChange.
    void SetValue(TColor value);
    /// As SetValue, but the marker stays.
    void SetValueKeepPosition(TColor value);
    /// Moves the marker to Value again (after a change of type); no event.
    void MoveMarkerToValue();
    /// Takes the colour under the marker without an event; false when there is none.
    bool UpdateColor();
    /// Moves the marker to (x, y) relative to the picking area.
    void SetPosition(int x, int y);
    /// The marker relative to the picking area.
    QPoint Position() const { return FCurentPosition; }
    /// The picking area in client coordinates.
    QRect PickingRect() const { return FPickRect; }

    bool KeyDown(int key, Qt::KeyboardModifiers shift) override;

protected:
    void PaintBuffer() override;
    void GetPixelColor(int x, int y, uint8_t& blue, uint8_t& green, uint8_t& red,
                       bool& valid) const override;
    void PaintMarker(QImage& frame) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void UpdateGeometry();
    void MarkerFromValue();
    /// Paints the wheel of ccCircle into the buffer.
    void PaintWheel();

    TColorCircleType FColorCircleType = ccVerticalBar;
    int FInsideRadius = 0;
    bool FWithControl = false;
    QRect FPickRect; // the picking area
    int FPickHeight = 0;
    int FPickWidth = 0;
    TColor FValue = clBlack;
    bool FDecLightness = false;
    TColorMultiplier* FColorMultiplier = nullptr;
    QPoint FCurentPosition;
    double FKoefX = 0;
    double FKoefY = 0;
    QPoint FCentre;          // of the picking area, relative to it
    int FRadius = 0;         // of the wheel
    double FSatFactor = 255; // saturation per pixel of radius
    double FCurentRadius = -1;
    double FCurentAngle = -1000;
};

/// A vertical brightness bar over a colour.
class TColorMultiplier : public TColorPanel {
public:
    explicit TColorMultiplier(QWidget* parent = nullptr);

    /// Brightness 0..1 (1 at the top); set values are clamped.
    double Value() const { return FValue; }
    void SetValue(double value);
    /// The colour at full brightness.
    TColor MultiColor() const { return FMultiColor; }
    /// Takes the colour's brightness as Value (no event) and its hue and
    /// saturation at full brightness as MultiColor.
    void SetMultiColor(TColor value);
    /// Sets Value without an event or repaint (the owner invalidates).
    void StoreValue(double value) { FValue = value; }

    /// Set by the owner while it feeds the bar, so that it can tell its own
    /// changes from the user's.
    bool Updating() const { return FUpdating; }
    void SetUpdating(bool value) { FUpdating = value; }

    bool KeyDown(int key, Qt::KeyboardModifiers shift) override;

protected:
    void PaintBuffer() override;
    void PaintMarker(QImage& frame) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void ValueFromY(int y);

    double FValue = 1;
    TColor FMultiColor = clWhite;
    bool FUpdating = false;
};

/// A saturation (across) and brightness (down) square for one hue.
class TColorBar : public TColorPanel {
public:
    explicit TColorBar(QWidget* parent = nullptr);

    /// Takes the colour's hue (write-only).
    void SetValue(TColor value);
    /// The hue shown, 0..359.
    int Hue() const { return FHue; }
    /// Moves the marker to the colour's saturation and brightness; no event.
    void SetSV(TColor value);
    int Saturation() const;
    int Brightness() const;
    /// Moves the marker, clamped to the square; fires OnChange when it moved.
    void SetPosition(int x, int y);
    QPoint Position() const { return FCurentPosition; }

    bool KeyDown(int key, Qt::KeyboardModifiers shift) override;

protected:
    void PaintBuffer() override;
    /// (x, y) relative to the square; always valid.
    void GetPixelColor(int x, int y, uint8_t& blue, uint8_t& green, uint8_t& red,
                       bool& valid) const override;
    void PaintMarker(QImage& frame) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    // A hidden bar gets its resize event only when shown: positions set
    // meanwhile are already in the new size, so the factors follow the size.
    void SyncFactors();

    int FHue = 0;
    QPoint FCurentPosition;
    double FKoeffX = 255;
    double FKoeffY = 255;
};

/// An isometric cube whose visible faces show the RGB (or CMY) colour space.
class TColorCube : public TColorPanel {
public:
    explicit TColorCube(QWidget* parent = nullptr);

    TColor Value() const { return FValue; }
    /// When different: stores, normalises the channels, fires OnChange.
    void SetValue(TColor value);
    /// With a linked bar: the normalised channels times its Value; no event.
    void ReSetValue();
    /// CMY mode: every channel shown inverted.
    bool Decremental() const { return FDecremental; }
    void SetDecremental(bool value);
    TColorMultiplier* ColorMultiplier() const { return FColorMultiplier; }
    void SetColorMultiplier(TColorMultiplier* value) { FColorMultiplier = value; }

    QPoint Center() const { return FCenter; }
    int Radius() const { return FMinRadius; }
    /// The marker of channel 0 (red), 1 (green) or 2 (blue).
    QPoint Marker(int channel) const;
    /// The marker within 5 pixels of pt (-1 for none).
    int HitMarker(QPoint pt) const;

    bool KeyDown(int key, Qt::KeyboardModifiers shift) override;

protected:
    void PaintBuffer() override;
    void GetPixelColor(int x, int y, uint8_t& blue, uint8_t& green, uint8_t& red,
                       bool& valid) const override;
    void PaintMarker(QImage& frame) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void UpdateGeometry();
    void DragTo(QPoint pt);
    /// The colour at (x, y), taken to lie inside the hexagon.
    void FaceColor(int x, int y, uint8_t& blue, uint8_t& green, uint8_t& red) const;

    TColor FValue = clBlack;
    QPoint FCenter;
    int FMinRadius = 0;
    QRegion FRegion;
    double FRatioRed = 0; // each channel over the largest
    double FRatioGreen = 0;
    double FRatioBlue = 0;
    bool FDecremental = false;
    int FPaningNumber = -1;
    TColorMultiplier* FColorMultiplier = nullptr;
    std::array<QPoint, 6> FCorners{};
};

} // namespace ovl
