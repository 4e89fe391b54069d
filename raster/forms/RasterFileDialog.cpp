/*
 * Turns a raster's file request into one for the dialog service and copies the first name chosen
 * back, leaving the request as it was when the user cancels.
 */
#include "raster/forms/RasterFileDialog.h"

#include "platform/ui/FileDialog.h"

#include <vector>

namespace ovl {

bool RunPlainRasterFileDialog(TRasterFileDialogRequest& request)
{
    TFileDialogRequest ask;
    ask.Kind = request.Save ? fdSave : fdOpen;
    ask.Filter = request.Filter;
    ask.FilterIndex = request.FilterIndex;
    ask.FileName = request.FileName;
    ask.HideReadOnly = true;
    ask.PathMustExist = true;
    ask.OverwritePrompt = request.Save;
    // Opening needs an existing file, while saving may name a new one.
    ask.FileMustExist = !request.Save;
    std::vector<std::string> names;
    if (!ExecFileDialog(ask, names))
        return false;
    request.FileName = names.front();
    return true;
}

} // namespace ovl
