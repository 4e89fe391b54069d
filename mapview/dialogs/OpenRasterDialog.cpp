/*
 * Previews raster files through one raster object that lives as long as the dialog and is reloaded
 * for every file shown. LoadPicture fills it from the file the dialog names and ClosePicture
 * empties it. The information, extent and drawing overrides test that it is open first, so they do
 * nothing or return an empty result between files.
 */
#include "mapview/dialogs/OpenRasterDialog.h"

#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/view/CustomContainer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "raster/Raster.h"
#include "raster/RasterFileFormats.h"
#include "raster/RasterInformation.h"

namespace ovl {

TOpenRasterDialog::TOpenRasterDialog(TMapViewUnit& unit, QWidget* parent)
    : TCustomPreviewDialog(unit, parent), FRaster(std::make_unique<TRaster>())
{
    FRaster->SetSmoothDraw(true);
    SetFilter(RasterOpenFilter());
}

TOpenRasterDialog::~TOpenRasterDialog() = default;

void TOpenRasterDialog::ShowFileInfo()
{
    if (FRaster->IsOpen())
        ShowRasterInformation(*FRaster);
}

bool TOpenRasterDialog::HasInfo() const
{
    return FRaster->IsOpen();
}

void TOpenRasterDialog::DrawPreview(TCustomContainer& view)
{
    const TFlatRect extent = GetPreviewExtent();
    if (!FRaster->IsOpen() || extent.Xmax <= extent.Xmin || extent.Ymax <= extent.Ymin)
        return;
    TCoordinateTransformator* transformator = view.CurrentTransformator(nullptr);
    if (!transformator)
        return;
    // The current view transform places the raster, so zooming and panning only change this
    // rectangle.
    const TRect dest = transformator->RectFlatToDevice(extent);
    TBitmap& content = view.Content();
    // Zoomed in, dest can be far larger than the bitmap, so drawing is clipped to the content's
    // own area.
    content.Canvas().Handle().IntersectClipRect(0, 0, content.Width(), content.Height());
    FRaster->DrawTo(content.Canvas(), dest, TRect{0, 0, FRaster->Width(), FRaster->Height()});
}

TFlatRect TOpenRasterDialog::GetPreviewExtent() const
{
    if (!FRaster->IsOpen())
        return {};
    // One flat unit is one pixel: an 800 x 600 raster gives {0, 600, 800, 0}.
    return {0, double(FRaster->Height()), double(FRaster->Width()), 0};
}

std::string TOpenRasterDialog::GetPictureText() const
{
    return Format(SRasterPictureText, FRaster->Width(), FRaster->Height());
}

void TOpenRasterDialog::ClosePicture()
{
    FRaster->Close();
}

void TOpenRasterDialog::LoadPicture()
{
    FRaster->LoadFromFile(DialogFileName());
    if (!FRaster->IsOpen())
        throw EAbort();
}

} // namespace ovl
