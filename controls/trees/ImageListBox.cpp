/*
 * Shows one image from a list it does not own. The setters store a value and, where the picture
 * can change, ask for a repaint, directly or through AdjustSize; the drawing itself waits for
 * paintEvent, which hands a device context to PaintTo. FImages is replaced only together with the
 * free notification registered on that list, so a list that dies first calls back and is
 * forgotten.
 */
#include "controls/trees/ImageListBox.h"

#include "base/gui/ImageList.h"
#include "controls/PictureDrawing.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"

#include <QEvent>
#include <QImage>

namespace ovl {

namespace {

constexpr int DefaultSize = 32;

/// The image in grey, its alpha kept.
QImage Greyed(const QImage& image)
{
    // Unpremultiplied 32-bit pixels let each line be read as QRgb and the grey be taken from the
    // full colour. A null image stays null with height 0, so the loops are skipped.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int g = qGray(line[x]);
            // Opaque or not, red (255, 0, 0) becomes grey 87: 255 * 11 / 32.
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return grey.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TImageListBox::TImageListBox(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(DefaultSize, DefaultSize);
}

TImageListBox::~TImageListBox()
{
    // The registered callback captures this, so a list outliving the box must not keep it.
    if (FImages)
        FImages->RemoveFreeNotification(this);
}

void TImageListBox::SetImages(const TImageList* images)
{
    if (FImages == images)
        return;
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = images;
    if (FImages)
        FImages->FreeNotification(this, [this](const TImageList* list) { Notification(list); });
    AdjustSize();
}

void TImageListBox::SetImageIndex(int value)
{
    if (value < -1)
        value = -1;
    if (value == FImageIndex)
        return;
    FImageIndex = value;
    update();
}

void TImageListBox::SetCenter(bool value)
{
    if (value == FCenter)
        return;
    FCenter = value;
    if (!FAutoSize)
        update();
}

void TImageListBox::SetDisableMode(TDisableDrawMode value)
{
    if (value == FDisableMode)
        return;
    FDisableMode = value;
    update();
}

void TImageListBox::SetAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    AdjustSize();
}

void TImageListBox::Notification(const TImageList* images)
{
    // A notice about a list that has already been replaced is ignored.
    if (images && images == FImages) {
        FImages = nullptr;
        update();
    }
}

void TImageListBox::AdjustSize()
{
    if (FAutoSize && FImages)
        resize(FImages->Width(), FImages->Height());
    update();
}

// No design-time rectangle: forms are not designed in this program, so no
// dotted frame marks an empty box.
void TImageListBox::PaintTo(TDeviceContext& dc)
{
    dc.FillRect({0, 0, width(), height()},
                SolidBrush(FromQColor(palette().color(backgroundRole()))));
    if (!FImages || FImageIndex < 0)
        return;
    int x = 0, y = 0;
    if (FCenter) {
        // An image larger than the box gets a negative offset: box 16, image 32 gives -8, cropping
        // both sides equally.
        x = (width() - FImages->Width()) / 2;
        y = (height() - FImages->Height()) / 2;
    }
    const bool enabled = isEnabled();
    // Only a disabled box in ddmGray goes on to the grey drawing below.
    if (FDisableMode == ddmFade || enabled) {
        DrawImageEnabled(dc, x, y, *FImages, FImageIndex, enabled);
        return;
    }
    QImage grey = Greyed(FImages->Image(FImageIndex));
    if (grey.isNull())
        return;
    TPainterDC source(grey);
    TBlendFunction blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    dc.AlphaBlend(x, y, grey.width(), grey.height(), source, 0, 0, grey.width(), grey.height(),
                  blend);
}

void TImageListBox::paintEvent(QPaintEvent*)
{
    TPainterDC dc(*this, TDeviceKind::dkDisplay);
    PaintTo(dc);
}

void TImageListBox::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        update();
}

} // namespace ovl
