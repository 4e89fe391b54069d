/*
 * Asks how RST cells are to be compressed and packs both answers into one integer: -1 for
 * lossless, otherwise a JPEG quality. The check box switches the quality box on and off, and the
 * storage callbacks keep the quality between runs. EditRstParameters passes the integer on only
 * after OK.
 */
#include "raster/forms/RasterParametersRstForm.h"

#include "base/gui/Storage.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"
#include "raster/forms/RasterFormButtons.h"
#include "raster/forms/RasterQualityBox.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace ovl {

TRasterParametersRstForm::TRasterParametersRstForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("RasterParametersRstForm");
    setWindowTitle(ToQString(SRasterRstParameters));
    auto* layout = new QVBoxLayout(this);
    FLossless = new QCheckBox(ToQString(SRasterLossless), this);
    FLossless->setObjectName("CheckBoxLossless");
    FLossless->setChecked(true);
    FQuality = new TRasterQualityBox(this);
    // The tick is set before toggled is connected, so the quality box has to be disabled by hand
    // to match it.
    FQuality->EnableControls(false);
    layout->addWidget(FLossless);
    layout->addWidget(FQuality);
    AddRasterFormButtons(*this, *layout);
    connect(FLossless, &QCheckBox::toggled, this,
            [this](bool checked) { FQuality->EnableControls(!checked); });
    FStorage = new TStorage(this);
    FStorage->OnSave = [this](TStorage*) { SaveValues(); };
    FStorage->OnRestore = [this](TStorage*) { RestoreValues(); };
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

int TRasterParametersRstForm::Quality() const
{
    // With 60 in the box the result is -1 while the tick is on and 60 once it is off.
    return FLossless->isChecked() ? -1 : FQuality->Quality();
}

void TRasterParametersRstForm::SaveValues()
{
    // Only the quality is stored, even while its box is disabled; the tick is not, so a new form
    // starts as lossless.
    FStorage->WriteInteger("EditQuality_Value", FQuality->Quality());
}

void TRasterParametersRstForm::RestoreValues()
{
    FQuality->SetQuality(FStorage->ReadInteger("EditQuality_Value", FQuality->Quality()));
}

bool EditRstParameters(int& quality)
{
    TRasterParametersRstForm form;
    if (DialogService().ExecDialog(form) != mrOk)
        return false;
    quality = form.Quality();
    return true;
}

} // namespace ovl
