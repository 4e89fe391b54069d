#pragma once
// The full-window preview of the preview file dialogs: the selected file in
// a resizable window of its own, with zoom and pan buttons.

#include <QDialog>

#include <string>

class QToolButton;

namespace ovl {

class TContainer;
class TMapViewUnit;

inline constexpr const char* SPreviewFullCaption = "Окно просмотра \"%s\"";

class TPreviewDialogFull : public QDialog {
public:
    /// The window (568 x 350 as designed) titled after fileName's name
    /// without its folder, its view on unit in mode cmNone; centred on
    /// parent when it is shown. Escape closes it.
    TPreviewDialogFull(TMapViewUnit& unit, const std::string& fileName, QWidget* parent);

    /// The map view the caller fills (colour, drawing and extent events).
    TContainer& Container() const { return *FContainer; }
    QToolButton* ToolButtonZoomIn() const { return FZoomIn; }
    QToolButton* ToolButtonZoomOut() const { return FZoomOut; }
    QToolButton* ToolButtonPan() const { return FPan; }
    QToolButton* ToolButtonZoomToAll() const { return FZoomToAll; }

protected:
    /// Lays the view out and shows the whole extent at once.
    void showEvent(QShowEvent* event) override;
    /// Escape pressed in the view closes the window before the view sees it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* AddButton(QWidget* bar, int image, const char* hint, bool checkable);
    /// Makes button the one checked mode button and the view's mode its mode.
    void ModeClick(QToolButton* button);

    TContainer* FContainer;
    QToolButton* FZoomIn;
    QToolButton* FZoomOut;
    QToolButton* FPan;
    QToolButton* FZoomToAll;
};

} // namespace ovl
