#pragma once
// The drawing open dialog: the preview shows the selected drawing on black
// with its number of layers.

#include "mapview/dialogs/CustomPreviewDialog.h"

#include <memory>

namespace ovl {

class TDwgDrawing;

inline constexpr const char* SDxfDrawingFilter = "Файлы AutoCAD DWG/DXF (*.dwg;*.dxf)|*.dwg;*.dxf";
inline constexpr const char* SDxfDrawingPictureText = "Слоёв в чертеже: %d";

class TOpenDxfDrawingDialog : public TCustomPreviewDialog {
public:
    /// The dialog with the drawing filter; no drawing loaded yet.
    explicit TOpenDxfDrawingDialog(TMapViewUnit& unit, QWidget* parent = nullptr);
    ~TOpenDxfDrawingDialog() override;

    /// The drawing the preview loaded; nullptr when none.
    const TDwgDrawing* Drawing() const { return FDwg.get(); }

protected:
    /// Black, as drawing programs show drawings.
    TColor GetPreviewColor() const override;
    void DrawPreview(TCustomContainer& view) override;
    /// The drawing's extent; empty without a drawing.
    TFlatRect GetPreviewExtent() const override;
    /// "Слоёв в чертеже: N"; "" without a drawing.
    std::string GetPictureText() const override;
    void ClosePicture() override;
    /// Opens the selected file; one the viewer refuses is not previewed.
    void LoadPicture() override;

private:
    std::unique_ptr<TDwgDrawing> FDwg;
};

} // namespace ovl
