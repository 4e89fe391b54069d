#pragma once
// The raster save dialog: the open dialog's preview in save mode, offering
// the formats rasters are written in.

#include "mapview/dialogs/OpenRasterDialog.h"
#include "raster/forms/RasterFileDialog.h"

namespace ovl {

class TStartupList;

class TSaveRasterDialog : public TOpenRasterDialog {
public:
    /// The dialog in save mode with the filter of the six written formats.
    explicit TSaveRasterDialog(TMapViewUnit& unit, QWidget* parent = nullptr);
};

/// Runs the preview dialog of request (open or save) on unit; true when
/// confirmed, with the name and filter chosen. What rasters ask through
/// once the map view's units run.
bool RunRasterPreviewDialog(TMapViewUnit& unit, TRasterFileDialogRequest& request);
/// The unit that makes the program's rasters open and save through the
/// preview dialogs on unit while it runs.
void AddRasterPreviewDialogsUnit(TStartupList& list, TMapViewUnit& unit);

} // namespace ovl
