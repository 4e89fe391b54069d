/*
 * Shows one quality value twice, as a slider and as a number field, and keeps the two in step. A
 * change in either is copied to the other, with FFollowing stopping the copy from bouncing back.
 * The number field is the one Quality() reads.
 */
#include "raster/forms/RasterQualityBox.h"

#include "controls/edits/NumericEdit.h"
#include "platform/qt/QtString.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include <algorithm>

namespace ovl {

TRasterQualityBox::TRasterQualityBox(QWidget* parent) : QWidget(parent)
{
    FLabel = new QLabel(ToQString(SRasterQuality), this);
    FTrackBar = new QSlider(Qt::Horizontal, this);
    FTrackBar->setObjectName("TrackBar");
    FTrackBar->setRange(0, 100);
    FTrackBar->setPageStep(5);
    FTrackBar->setTickInterval(5);
    FTrackBar->setTickPosition(QSlider::TicksBelow);
    FTrackBar->setValue(75);
    FLow = new QLabel(ToQString(SRasterQualityLow), this);
    FMiddle = new QLabel(ToQString(SRasterQualityMiddle), this);
    FMiddle->setAlignment(Qt::AlignHCenter);
    FHigh = new QLabel(ToQString(SRasterQualityHigh), this);
    FHigh->setAlignment(Qt::AlignRight);
    FEditQuality = new TIntegerEdit(this);
    FEditQuality->setObjectName("EditQuality");
    FEditQuality->SetValue(75);
    FEditQuality->setFixedWidth(64);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // The label and slider span three columns so that the low, middle and high captions sit under
    // the slider's left, centre and right; the number field has the fourth column.
    grid->addWidget(FLabel, 0, 0, 1, 3);
    grid->addWidget(FTrackBar, 1, 0, 1, 3);
    grid->addWidget(FEditQuality, 1, 3);
    grid->addWidget(FLow, 2, 0);
    grid->addWidget(FMiddle, 2, 1);
    grid->addWidget(FHigh, 2, 2);

    connect(FTrackBar, &QSlider::valueChanged, this, [this](int value) {
        if (FFollowing)
            return;
        FFollowing = true;
        FEditQuality->SetValue(value);
        FFollowing = false;
    });
    FEditQuality->SetOnChange([this](TCustomComplexEdit*) {
        if (FFollowing)
            return;
        FFollowing = true;
        // The slider covers only 0 to 100. For a value of 150 it moves to 100, and the flag keeps
        // its signal from replacing the number being typed.
        FTrackBar->setValue(std::clamp(FEditQuality->Value(), 0, 100));
        FFollowing = false;
    });
}

int TRasterQualityBox::Quality() const
{
    return FEditQuality->Value();
}

void TRasterQualityBox::SetQuality(int value)
{
    FEditQuality->SetValue(value);
    FTrackBar->setValue(std::clamp(value, 0, 100));
}

void TRasterQualityBox::EnableControls(bool enabled)
{
    // The braced list needs a single element type, hence the casts from the different widget
    // classes.
    for (QWidget* w : {static_cast<QWidget*>(FLabel), static_cast<QWidget*>(FTrackBar),
                       static_cast<QWidget*>(FLow), static_cast<QWidget*>(FMiddle),
                       static_cast<QWidget*>(FHigh), static_cast<QWidget*>(FEditQuality)})
        w->setEnabled(enabled);
}

} // namespace ovl
