/*
 * Previews a DWG or DXF drawing inside a file dialog. LoadPicture fills FDwg, and the extent, the
 * layer text and the painting are then read from it, each coping with a null FDwg.
 */
#include "mapview/drawings/OpenDxfDrawingDialog.h"

#include "mapview/drawings/DwgDrawing.h"
#include "mapview/view/CustomContainer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace ovl {

TOpenDxfDrawingDialog::TOpenDxfDrawingDialog(TMapViewUnit& unit, QWidget* parent)
    : TCustomPreviewDialog(unit, parent)
{
    SetFilter(SDxfDrawingFilter);
}

TOpenDxfDrawingDialog::~TOpenDxfDrawingDialog() = default;

TColor TOpenDxfDrawingDialog::GetPreviewColor() const
{
    return clBlack;
}

void TOpenDxfDrawingDialog::DrawPreview(TCustomContainer& view)
{
    TCoordinateTransformator* transformator = view.CurrentTransformator(nullptr);
    if (!FDwg || !transformator)
        return;
    FDwg->SetBackground(clBlack);
    FDwg->Draw(view.Content().Canvas().Handle(), *transformator);
}

TFlatRect TOpenDxfDrawingDialog::GetPreviewExtent() const
{
    if (!FDwg)
        return EmptyFlatRect;
    const TModelRect& b = FDwg->Bounds();
    // The upper Y comes before the lower one: bounds of (0, 0) to (20, 10) give {0, 10, 20, 0}.
    return {b.Xmin, b.Ymax, b.Xmax, b.Ymin};
}

std::string TOpenDxfDrawingDialog::GetPictureText() const
{
    return FDwg ? Format(SDxfDrawingPictureText, FDwg->LayerCount()) : std::string();
}

void TOpenDxfDrawingDialog::ClosePicture()
{
    FDwg.reset();
}

void TOpenDxfDrawingDialog::LoadPicture()
{
    // Dropped before the load, so a load that throws leaves no drawing instead of the previous
    // one.
    FDwg.reset();
    std::unique_ptr<TDwgDrawing> drawing = TDwgDrawing::CreateFromFile(DialogFileName());
    if (!drawing->FileLoaded())
        throw EAbort();
    FDwg = std::move(drawing);
}

} // namespace ovl
