/*
 * Shows one file in a separate tool window with a map view and a toolbar for zooming and panning.
 * The window loads and draws nothing itself: the caller fills the view through Container() and
 * should do so before showing the window, since showEvent fits the whole extent. Toolbar clicks go
 * through ModeClick, which keeps the buttons and the view's mode in step. Escape is caught by an
 * event filter on the view.
 */
#include "mapview/dialogs/PreviewDialogFull.h"

#include "mapview/dialogs/PreviewDialogExtension.h"
#include "mapview/view/Container.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ImageCatalogue.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

namespace ovl {

TPreviewDialogFull::TPreviewDialogFull(TMapViewUnit& unit, const std::string& fileName,
                                       QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName("PreviewDialogFull");
    setWindowTitle(ToQString(
        Format(SPreviewFullCaption, std::filesystem::path(fileName).filename().string())));
    setSizeGripEnabled(true);
    resize(568, 350);

    auto* bar = new QWidget(this);
    bar->setObjectName("ToolBar");
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(1);
    FZoomIn = AddButton(bar, 348, SPreviewZoomInHint, true);
    FZoomOut = AddButton(bar, 349, SPreviewZoomOutHint, true);
    FPan = AddButton(bar, 351, SPreviewPanHint, true);
    auto* separator = new QFrame(bar);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    barLayout->addWidget(separator);
    FZoomToAll = AddButton(bar, 369, SPreviewZoomToAllHint, false);
    barLayout->addStretch();

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel");
    // The designed panel colour (12164479) frames the view.
    panel->setStyleSheet("QFrame#Panel { background: #7F9DB9; }");
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    FContainer = new TContainer(unit, panel);
    FContainer->setObjectName("Container");
    FContainer->SetBorderStyle(bsNone);
    FContainer->SetMinScale(0);
    FContainer->SetMaxScale(1e33);
    FContainer->SetMode(cmNone);
    panelLayout->addWidget(FContainer);
    // Key presses go to the focused widget first, so the dialog filters the view's events to see
    // Escape before the view does.
    FContainer->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    layout->addWidget(bar);
    layout->addWidget(panel, 1);

    // The button pointer is captured by value, because the loop variable is gone by the time a
    // click arrives.
    for (QToolButton* b : {FZoomIn, FZoomOut, FPan})
        connect(b, &QToolButton::clicked, this, [this, b] { ModeClick(b); });
    connect(FZoomToAll, &QToolButton::clicked, this, [this] { FContainer->ZoomToAll(asNormal); });
}

// Appends the button to the bar's layout at once, so the layout must already be set and the order
// of calls is the order on screen.
QToolButton* TPreviewDialogFull::AddButton(QWidget* bar, int image, const char* hint,
                                           bool checkable)
{
    const TImageCatalogue catalogue;
    auto* button = new QToolButton(bar);
    button->setIcon(QPixmap::fromImage(catalogue.Image(image, 16)));
    button->setToolTip(ToQString(hint));
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    bar->layout()->addWidget(button);
    return button;
}

// The button has already toggled when this runs. Clicking a checked pan button again therefore
// finds it unchecked and sets cmNone; clicking zoom in instead releases pan and sets cmZoomIn.
void TPreviewDialogFull::ModeClick(QToolButton* button)
{
    const bool on = button->isChecked();
    for (QToolButton* b : {FZoomIn, FZoomOut, FPan})
        if (b != button)
            b->setChecked(false);
    if (!on)
        FContainer->SetMode(cmNone);
    else if (button == FZoomIn)
        FContainer->SetMode(cmZoomIn);
    else if (button == FZoomOut)
        FContainer->SetMode(cmZoomOut);
    else
        FContainer->SetMode(cmPan);
}

bool TPreviewDialogFull::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        // Returning true stops the event here, so the view never receives the key.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPreviewDialogFull::showEvent(QShowEvent* event)
{
    // Puts the window's centre on the parent's. With an 800 x 600 parent at global (100, 100), the
    // centre is (499, 399); less this window's (283, 174), the corner goes to (216, 225). Without
    // a parent the position is left alone.
    if (QWidget* owner = parentWidget())
        move(owner->mapToGlobal(owner->rect().center()) - rect().center());
    QDialog::showEvent(event);
    // Activating the layout gives the view its final size now; otherwise ZoomToAll could fit the
    // extent to a stale size.
    layout()->activate();
    FContainer->ZoomToAll(asNone);
}

} // namespace ovl
