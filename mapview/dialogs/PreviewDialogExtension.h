#pragma once
// The preview panel of the preview file dialogs: a small map view showing
// the selected file, its caption line, zoom and pan buttons, the
// information and full-window buttons, "Просмотр" and "Авто".

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace ovl {

class TContainer;
class TImageCatalogue;
class TMapViewUnit;

inline constexpr const char* SPreviewInfoHint = "Получение краткой\r\nинформации о файле";
inline constexpr const char* SPreviewZoomInHint = "Увеличение\r\nизображения";
inline constexpr const char* SPreviewZoomOutHint = "Уменьшение\r\nизображения";
inline constexpr const char* SPreviewPanHint = "Панорамирование\r\nизображения";
inline constexpr const char* SPreviewZoomToAllHint = "Увидеть всё\r\nизображение";
inline constexpr const char* SPreviewFullWindowHint = "Просмотр изображения\r\nв отдельном окне";
inline constexpr const char* SPreviewView = "Просмотр";
inline constexpr const char* SPreviewAuto = "Авто";

class TPreviewDialogExtension : public QWidget {
public:
    /// The panel (193 x 226 as designed) with its view on unit, every
    /// control disabled.
    TPreviewDialogExtension(TMapViewUnit& unit, QWidget* parent);

    /// The caption line and the information button by fileAvailable; the
    /// navigation buttons shown by allowNavigation, enabled by fileAvailable;
    /// the full-window button shown with allowFullWindow too, enabled when a
    /// file is there and OnPreview is set. Refreshes the view.
    void EnableControls(bool fileAvailable, bool allowNavigation, bool allowFullWindow);

    TContainer& Container() const { return *FContainer; }
    QLabel* TextLabel() const { return FTextLabel; }
    QPushButton* ButtonView() const { return FButtonView; }
    QCheckBox* CheckBoxPreview() const { return FCheckBoxPreview; }
    QToolButton* ToolButtonInfo() const { return FInfo; }
    QToolButton* ToolButtonZoomIn() const { return FZoomIn; }
    QToolButton* ToolButtonZoomOut() const { return FZoomOut; }
    QToolButton* ToolButtonPan() const { return FPan; }
    QToolButton* ToolButtonZoomToAll() const { return FZoomToAll; }
    QToolButton* ToolButtonFullWindow() const { return FFullWindow; }

    /// "Просмотр", the full-window button and the information button.
    std::function<void()> OnView;
    std::function<void()> OnPreview;
    std::function<void()> OnInfo;

private:
    QToolButton* AddButton(const TImageCatalogue& catalogue, int image, const char* hint,
                           bool checkable);
    void CheckBoxPreviewClick();

    TContainer* FContainer;
    QLabel* FTextLabel;
    QPushButton* FButtonView;
    QCheckBox* FCheckBoxPreview;
    QWidget* FToolBar;
    QToolButton* FInfo;
    QToolButton* FZoomIn;
    QToolButton* FZoomOut;
    QToolButton* FPan;
    QToolButton* FZoomToAll;
    QToolButton* FFullWindow;
    QWidget* FSeparatorAfterInfo;
    QWidget* FSeparatorBeforeAll;
};

} // namespace ovl
