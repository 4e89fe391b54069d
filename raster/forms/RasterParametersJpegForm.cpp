/*
 * Asks for one JPEG quality and hands it back only when the dialog is confirmed. The quality box
 * holds the value; the storage object calls SaveValues and RestoreValues, which move that value to
 * and from the settings. EditJpegParameters wraps this in one call.
 */
#include "raster/forms/RasterParametersJpegForm.h"

#include "base/gui/Storage.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"
#include "raster/forms/RasterFormButtons.h"
#include "raster/forms/RasterQualityBox.h"

#include <QVBoxLayout>

namespace ovl {

TRasterParametersJpegForm::TRasterParametersJpegForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("RasterParametersJpegForm");
    setWindowTitle(ToQString(SRasterJpegParameters));
    auto* layout = new QVBoxLayout(this);
    FQuality = new TRasterQualityBox(this);
    layout->addWidget(FQuality);
    AddRasterFormButtons(*this, *layout);
    FStorage = new TStorage(this);
    FStorage->OnSave = [this](TStorage*) { SaveValues(); };
    FStorage->OnRestore = [this](TStorage*) { RestoreValues(); };
    // The size is fixed at the layout's hint, but at least 320 wide: a hint of 250 x 120 becomes
    // 320 x 120.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

int TRasterParametersJpegForm::Quality() const
{
    return FQuality->Quality();
}

void TRasterParametersJpegForm::SaveValues()
{
    FStorage->WriteInteger("EditQuality_Value", FQuality->Quality());
}

void TRasterParametersJpegForm::RestoreValues()
{
    // The box's present value is the default, so a missing setting leaves it unchanged. The key
    // must match the one in SaveValues.
    FQuality->SetQuality(FStorage->ReadInteger("EditQuality_Value", FQuality->Quality()));
}

bool EditJpegParameters(int& quality)
{
    TRasterParametersJpegForm form;
    if (DialogService().ExecDialog(form) != mrOk)
        return false;
    quality = form.Quality();
    return true;
}

} // namespace ovl
