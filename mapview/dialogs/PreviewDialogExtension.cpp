/*
 * Builds the preview panel and turns clicks on it into view modes or callbacks. The mode buttons
 * act on the panel's own map view directly, while the view, full-window and information buttons
 * only call OnView, OnPreview and OnInfo, which the owner supplies. EnableControls then sets what
 * is visible and enabled whenever the previewed file changes. The constructor calls it last,
 * because it touches the view, the label and the toolbar buttons, which must all exist by then.
 */
#include "mapview/dialogs/PreviewDialogExtension.h"

#include "mapview/view/Container.h"
#include "platform/qt/QtString.h"
#include "platform/ui/ImageCatalogue.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovl {

namespace {

QFrame* Separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

TPreviewDialogExtension::TPreviewDialogExtension(TMapViewUnit& unit, QWidget* parent)
    : QWidget(parent)
{
    setObjectName("PreviewDialogExtension");
    resize(193, 226);
    FToolBar = new QWidget(this);
    auto* bar = new QHBoxLayout(FToolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(1);
    const TImageCatalogue catalogue;
    FInfo = AddButton(catalogue, 345, SPreviewInfoHint, false);
    FSeparatorAfterInfo = Separator(FToolBar);
    FZoomIn = AddButton(catalogue, 348, SPreviewZoomInHint, true);
    FZoomOut = AddButton(catalogue, 349, SPreviewZoomOutHint, true);
    FPan = AddButton(catalogue, 351, SPreviewPanHint, true);
    FSeparatorBeforeAll = Separator(FToolBar);
    FZoomToAll = AddButton(catalogue, 369, SPreviewZoomToAllHint, false);
    FFullWindow = AddButton(catalogue, 153, SPreviewFullWindowHint, false);
    // The list order is the left-to-right order on the toolbar. The casts give the mixed button
    // and separator pointers the one element type the braced list needs.
    for (QWidget* w : {static_cast<QWidget*>(FInfo), static_cast<QWidget*>(FSeparatorAfterInfo),
                       static_cast<QWidget*>(FZoomIn), static_cast<QWidget*>(FZoomOut),
                       static_cast<QWidget*>(FPan), static_cast<QWidget*>(FSeparatorBeforeAll),
                       static_cast<QWidget*>(FZoomToAll), static_cast<QWidget*>(FFullWindow)})
        bar->addWidget(w);
    bar->addStretch();
    auto* group = new QButtonGroup(this);
    // An exclusive group would not let a click release the checked button. Here a second click
    // must release it to return to cmNone, so the click handlers below clear the other buttons
    // themselves.
    group->setExclusive(false);
    for (QToolButton* b : {FZoomIn, FZoomOut, FPan})
        group->addButton(b);

    auto* contour = new QFrame(this);
    contour->setObjectName("PanelContour");
    contour->setFrameShape(QFrame::Box);
    contour->setLineWidth(1);
    // The object name in the selector keeps the border off any frames nested inside this one.
    contour->setStyleSheet("QFrame#PanelContour { border: 1px solid #7F9DB9; }");
    auto* contourLayout = new QVBoxLayout(contour);
    contourLayout->setContentsMargins(1, 1, 1, 1);
    FContainer = new TContainer(unit, contour);
    FContainer->setObjectName("Container");
    FContainer->SetScrollBars(ssNone);
    FContainer->SetBorderStyle(bsNone);
    FContainer->SetMaxScale(1e33);
    // A disabled Qt widget gets no mouse or keyboard input, so the mode buttons have an effect in
    // the view only once it is enabled through Container(). EnableControls leaves this state
    // alone.
    FContainer->setEnabled(false);
    contourLayout->addWidget(FContainer);

    FTextLabel = new QLabel(this);
    FTextLabel->setObjectName("TextLabel");
    FButtonView = new QPushButton(ToQString(SPreviewView), this);
    FButtonView->setObjectName("ButtonView");
    FCheckBoxPreview = new QCheckBox(ToQString(SPreviewAuto), this);
    FCheckBoxPreview->setObjectName("CheckBoxPreview");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(FButtonView);
    bottom->addWidget(FCheckBoxPreview);
    bottom->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FToolBar);
    // The stretch factor gives all spare height to the view; the toolbar, caption and bottom row
    // keep their own heights.
    layout->addWidget(contour, 1);
    layout->addWidget(FTextLabel);
    layout->addLayout(bottom);

    // Qt sends clicked after the button has toggled, so isChecked is already the new state. With
    // panning on, a click here sets cmZoomIn and releases the pan button; another click sets
    // cmNone. Calling setChecked does not emit clicked, so releasing the others does not run their
    // handlers.
    connect(FZoomIn, &QToolButton::clicked, this, [this] {
        FContainer->SetMode(FZoomIn->isChecked() ? cmZoomIn : cmNone);
        FZoomOut->setChecked(false);
        FPan->setChecked(false);
    });
    connect(FZoomOut, &QToolButton::clicked, this, [this] {
        FContainer->SetMode(FZoomOut->isChecked() ? cmZoomOut : cmNone);
        FZoomIn->setChecked(false);
        FPan->setChecked(false);
    });
    connect(FPan, &QToolButton::clicked, this, [this] {
        FContainer->SetMode(FPan->isChecked() ? cmPan : cmNone);
        FZoomIn->setChecked(false);
        FZoomOut->setChecked(false);
    });
    connect(FZoomToAll, &QToolButton::clicked, this, [this] { FContainer->ZoomToAll(asNormal); });
    // The callbacks are tested at click time, so the owner may set them after construction or
    // leave them empty.
    connect(FInfo, &QToolButton::clicked, this, [this] {
        if (OnInfo)
            OnInfo();
    });
    connect(FFullWindow, &QToolButton::clicked, this, [this] {
        if (OnPreview)
            OnPreview();
    });
    connect(FButtonView, &QPushButton::clicked, this, [this] {
        if (OnView)
            OnView();
    });
    // Listening to clicked rather than toggled means that ticking the box from code neither starts
    // a preview nor changes the view button.
    connect(FCheckBoxPreview, &QCheckBox::clicked, this, [this] { CheckBoxPreviewClick(); });
    EnableControls(false, false, false);
}

QToolButton* TPreviewDialogExtension::AddButton(const TImageCatalogue& catalogue, int image,
                                                const char* hint, bool checkable)
{
    auto* button = new QToolButton(FToolBar);
    button->setIcon(QPixmap::fromImage(catalogue.Image(image, 16)));
    button->setToolTip(ToQString(hint));
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    return button;
}

// Ticking the box disables the view button and calls OnView at once, so the current file appears
// without a new selection. Clearing it only enables the button again and leaves the shown preview
// as it is.
void TPreviewDialogExtension::CheckBoxPreviewClick()
{
    const bool automatic = FCheckBoxPreview->isChecked();
    FButtonView->setEnabled(!automatic);
    if (automatic && OnView)
        OnView();
}

void TPreviewDialogExtension::EnableControls(bool fileAvailable, bool allowNavigation,
                                             bool allowFullWindow)
{
    FTextLabel->setEnabled(fileAvailable);
    FInfo->setEnabled(fileAvailable);
    FContainer->RefreshContent(true, true);
    for (QToolButton* b : {FZoomIn, FZoomOut, FPan, FZoomToAll}) {
        b->setVisible(allowNavigation);
        b->setEnabled(fileAvailable);
    }
    FSeparatorBeforeAll->setVisible(allowNavigation);
    // The full-window button needs both permissions: allowFullWindow without allowNavigation still
    // hides it.
    const bool fullWindow = allowNavigation && allowFullWindow;
    FFullWindow->setVisible(fullWindow);
    // OnPreview is read now, not at click time. If it is assigned after this call, the button
    // stays disabled until the next call.
    FFullWindow->setEnabled(fileAvailable && bool(OnPreview));
    FSeparatorAfterInfo->setVisible(fullWindow);
}

} // namespace ovl
