#pragma once
// The open and save dialogs of rasters as the raster asks for them: a
// request the program's dialog (the previewing one, once the map view's
// units run) answers, else the plain file dialog of the dialog service.

#include <functional>
#include <string>

namespace ovl {

/// What a raster's file dialog asks, and what the user answered.
struct TRasterFileDialogRequest {
    bool Save = false;
    /// In: the name proposed; out: the name chosen (whole).
    std::string FileName;
    /// "description|masks" pairs joined by "|".
    std::string Filter;
    /// In: the pair shown first; out: the pair chosen (from 1).
    int FilterIndex = 1;
};

/// Runs a raster file dialog; true when confirmed.
using TRasterFileDialogRunner = std::function<bool(TRasterFileDialogRequest&)>;

/// The plain file dialog of the dialog service (the overwrite prompt, the
/// read-only box hidden, the path required); the filter index stays as
/// proposed.
bool RunPlainRasterFileDialog(TRasterFileDialogRequest& request);

} // namespace ovl
