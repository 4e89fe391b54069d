/*
 * Runs raster open and save requests through the preview dialogs. A startup unit installs a runner
 * in the raster manager, which builds the dialog the request asks for, executes it and copies the
 * answer back.
 */
#include "mapview/dialogs/SaveRasterDialog.h"

#include "platform/rtl/Startup.h"
#include "raster/RasterFileFormats.h"
#include "raster/RasterManager.h"
#include "raster/forms/RasterFileDialog.h"

namespace ovl {

TSaveRasterDialog::TSaveRasterDialog(TMapViewUnit& unit, QWidget* parent)
    : TOpenRasterDialog(unit, parent)
{
    SetSaveMode(true);
    // Replaces the open filter that the base constructor has just set.
    SetFilter(RasterSaveFilter());
}

bool RunRasterPreviewDialog(TMapViewUnit& unit, TRasterFileDialogRequest& request)
{
    std::unique_ptr<TOpenRasterDialog> dialog = request.Save
                                                    ? std::make_unique<TSaveRasterDialog>(unit)
                                                    : std::make_unique<TOpenRasterDialog>(unit);
    dialog->SetFileName(request.FileName);
    // An empty request filter keeps the dialog's own list of formats.
    if (!request.Filter.empty())
        dialog->SetFilter(request.Filter);
    dialog->SetFilterIndex(request.FilterIndex);
    // On cancel the request is left untouched.
    if (!dialog->Execute())
        return false;
    request.FileName = dialog->FileName();
    request.FilterIndex = dialog->FilterIndex();
    return true;
}

void AddRasterPreviewDialogsUnit(TStartupList& list, TMapViewUnit& unit)
{
    // The runner holds unit by reference, so unit must outlive it; stopping installs an empty
    // runner, which drops that reference.
    list.AddUnit(
        "RasterPreviewDialogs",
        [&unit] {
            RasterManager().SetFileDialogRunner([&unit](TRasterFileDialogRequest& request) {
                return RunRasterPreviewDialog(unit, request);
            });
        },
        [] { RasterManager().SetFileDialogRunner({}); });
}

} // namespace ovl
