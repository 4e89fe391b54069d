#pragma once
// The angle edit's drop-down: four preset buttons for typical angles of the
// edit's range and a round dial on which the angle is picked with the mouse.

#include "controls/edits/AngleRanges.h"

#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include <array>

class QImage;

namespace ovl {

class TAngleEdit;

/// Caption of the drop-down's calculator button.
inline constexpr const char* SAnglePanelCalculator = "Калькулятор...";

/// A popup's button that swallows the right-button release (no context menu).
class TPopupSpeedButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

/// A popup's label that swallows the right-button release.
class TPopupLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

/// What the dial shows.
struct TDialState {
    double Angle = 0;  // degrees
    bool None = false; // no needle
    TAngleOrigin Origin = aoTopCW;
    TAngleRange Range = arUnlimited;
};

/// The dial: pressing or dragging picks the angle, releasing closes the popup.
class TAngleSelector : public QWidget {
public:
    explicit TAngleSelector(QWidget* panel);

    /// Draws the dial of state into image (its whole size): rim, centre disc,
    /// needle and hub (unless None), range ticks and labels.
    static void PaintDial(QImage& image, const TDialState& state);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TAngleEdit* Edit() const;
    void Pick(QPointF at);

    bool FPicking = false;
};

/// The drop-down panel, made for one drop-down of an angle edit.
class TAnglePanel : public QWidget {
public:
    explicit TAnglePanel(TAngleEdit* edit);

    TAngleEdit* Edit() const { return FEdit; }
    TAngleSelector* Selector() const { return FSelector; }
    /// The four preset buttons (tag in the "angle" property).
    const std::array<TPopupSpeedButton*, 4>& Presets() const { return FPresets; }
    /// The button that opens the float calculator on the angle.
    TPopupSpeedButton* CalculatorButton() const { return FCalculator; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TAngleEdit* FEdit;
    TAngleSelector* FSelector;
    std::array<TPopupSpeedButton*, 4> FPresets{};
    TPopupSpeedButton* FCalculator = nullptr;
};

} // namespace ovl
