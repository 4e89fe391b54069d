#pragma once
// The raster open dialog: the preview shows the selected raster file.

#include "mapview/dialogs/CustomPreviewDialog.h"

#include <memory>

namespace ovl {

class TRaster;

inline constexpr const char* SRasterPictureText = "Изображение %d x %d";

class TOpenRasterDialog : public TCustomPreviewDialog {
public:
    /// The dialog with the filter of every raster format and an owned raster
    /// for the preview (drawn smoothed).
    explicit TOpenRasterDialog(TMapViewUnit& unit, QWidget* parent = nullptr);
    ~TOpenRasterDialog() override;

    /// The raster the preview loaded (closed when none).
    const TRaster& Raster() const { return *FRaster; }

protected:
    TColor GetPreviewColor() const override { return clWhite; }
    void ShowFileInfo() override;
    bool HasInfo() const override;
    void DrawPreview(TCustomContainer& view) override;
    TFlatRect GetPreviewExtent() const override;
    std::string GetPictureText() const override;
    void ClosePicture() override;
    /// Loads the selected file; a file that gives no open raster is refused.
    void LoadPicture() override;

private:
    std::unique_ptr<TRaster> FRaster;
};

} // namespace ovl
