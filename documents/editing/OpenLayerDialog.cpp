/*
 * Previews a layer file by loading it as a layer into a private composition, and offers the file
 * dialogs to the file manager. LoadPicture adds the layer to the active page; description, extent
 * and drawing are then all taken from the composition, and ClosePicture empties the page again.
 * The free functions pick the raster or the layer dialog by file type and write the chosen name
 * only after the user accepts, so a cancelled dialog leaves the caller's name as it was.
 */
#include "documents/editing/OpenLayerDialog.h"

#include "datafiles/FileManager.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/RootLayer.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/dialogs/SaveRasterDialog.h"
#include "mapview/view/CustomContainer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/FileDialog.h"
#include "raster/forms/RasterFileDialog.h"

namespace ovl {

namespace {

// The preview draws its layers at a fifth of their size: lines and signs
// stay readable in the small view.
constexpr double kPreviewSizeFactor = 0.2;
constexpr std::uint8_t kPreviewSmoothFactor = 4;

} // namespace

TOpenLayerDialog::TOpenLayerDialog(TDocumentsUnit& Documents, TMapViewUnit& View, QWidget* Parent)
    : TCustomPreviewDialog(View, Parent),
      FComposition(std::make_unique<TLayeredComposition>(Documents))
{
    // Set before any file is opened, so that the mode is in force for the first layer too.
    FComposition->SetPreviewLoadMode(true);
    // A default only: RunFileTypeOpenDialog replaces it with the filter of the request.
    SetFilter(Documents.LayerClasses().GetLayerFileFilter());
}

TOpenLayerDialog::~TOpenLayerDialog() = default;

void TOpenLayerDialog::LoadPicture()
{
    TCompositionPage* Page = FComposition->ActivePage();
    // A missing page and a file that AddLayer turns down end the same way.
    if (!Page || !Page->AddLayer(DialogFileName(), nullptr))
        throw EAbort();
}

void TOpenLayerDialog::ClosePicture()
{
    try {
        // Only the layers go; the page stays, because LoadPicture needs an active page for the
        // next file.
        if (TCompositionPage* Page = FComposition->ActivePage())
            Page->Layers().Clear();
    } catch (const std::exception&) {
        // Swallowed: a preview that cannot be emptied is replaced at the next load.
    }
}

std::string TOpenLayerDialog::GetPictureText() const
{
    return FComposition->Description();
}

TFlatRect TOpenLayerDialog::GetPreviewExtent() const
{
    return FComposition->FullFlatExtent();
}

void TOpenLayerDialog::DrawPreview(TCustomContainer& View)
{
    TCoordinateTransformator* Current = View.CurrentTransformator(nullptr);
    if (!Current)
        return;
    // A separate transformator takes over the view's placement and scale and changes just the size
    // factor, so the view's own stays untouched. With a view factor of 1 the layers are drawn at
    // 0.2, while their positions do not move.
    TPaintFlatTransformator Transformator(Current->DeviceRect(), Current->ViewOrigin(),
                                          Current->ViewScale(), Current->ScaleXY(),
                                          Current->SizeFactor() * kPreviewSizeFactor, muUnknown);
    FComposition->PaintSmooth(View.Content().Canvas(), Transformator, kPreviewSmoothFactor);
}

bool RunFileTypeOpenDialog(TDocumentsUnit& Documents, TMapViewUnit& View, TFileManager& Manager,
                           const TFileDialogRequest& Request, TFileType AFileType,
                           std::string& Name)
{
    // The first test sends a negative type to the layer dialog even if the manager's picture type
    // is negative as well.
    if (AFileType >= 0 && AFileType == Manager.PictureFileType()) {
        TRasterFileDialogRequest Picture;
        Picture.FileName = Request.FileName;
        Picture.Filter = Request.Filter;
        if (!RunRasterPreviewDialog(View, Picture))
            return false;
        Name = Picture.FileName;
        return true;
    }
    TOpenLayerDialog Dialog(Documents, View);
    Dialog.setWindowTitle(ToQString(Request.Title));
    Dialog.SetFileName(Request.FileName);
    Dialog.SetFilter(Request.Filter);
    if (!Dialog.Execute())
        return false;
    Name = Dialog.FileName();
    return true;
}

bool RunPictureSaveDialog(TMapViewUnit& View, const TFileDialogRequest& Request, std::string& Name)
{
    TSaveRasterDialog Dialog(View);
    Dialog.setWindowTitle(ToQString(Request.Title));
    Dialog.SetFileName(Request.FileName);
    Dialog.SetFilter(Request.Filter);
    if (!Dialog.Execute())
        return false;
    Name = Dialog.FileName();
    return true;
}

void InstallOpenDialogs(TDocumentsUnit& Documents, TMapViewUnit& View)
{
    // The open runner passes the file type on because it decides the dialog; the save runner below
    // needs only the view, since saving a picture opens no layer.
    FileManager().SetOpenDialogRunner([&Documents, &View](const TFileDialogRequest& Request,
                                                          TFileType AFileType, std::string& Name) {
        return RunFileTypeOpenDialog(Documents, View, FileManager(), Request, AFileType, Name);
    });
    FileManager().SetPictureSaveDialogRunner(
        [&View](const TFileDialogRequest& Request, std::string& Name) {
            return RunPictureSaveDialog(View, Request, Name);
        });
}

} // namespace ovl
