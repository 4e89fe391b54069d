#pragma once
// The drawing save dialog: the twenty export formats of drawings, each
// mapped to the save-as value of the drawing writers.

#include "mapview/drawings/OpenDxfDrawingDialog.h"

namespace ovl {

inline constexpr const char* SDwgSaveFilter =
    "AutoCAD 2010 Drawing (*.dwg)|*.dwg|AutoCAD 2007 Drawing (*.dwg)|*.dwg|"
    "AutoCAD 2004/LT2004 Drawing (*.dwg)|*.dwg|AutoCAD 2000/LT2000 Drawing (*.dwg)|*.dwg|"
    "AutoCAD R14/LT98/LT97 Drawing (*.dwg)|*.dwg|AutoCAD R13 Drawing (*.dwg)|*.dwg|"
    "AutoCAD R11/R12 Drawing (*.dwg)|*.dwg|AutoCAD 2010 Drawing Template (*.dwt)|*.dwt|"
    "AutoCAD 2007 Drawing Template (*.dwt)|*.dwt|"
    "AutoCAD 2004/LT2004 Drawing Template (*.dwt)|*.dwt|"
    "AutoCAD 2000/LT2000 Drawing Template (*.dwt)|*.dwt|AutoCAD 2010 DXF (*.dxf)|*.dxf|"
    "AutoCAD 2007 DXF (*.dxf)|*.dxf|AutoCAD 2004/LT2004 DXF (*.dxf)|*.dxf|"
    "AutoCAD 2000/LT2000 DXF (*.dxf)|*.dxf|AutoCAD R14/LT98/LT97 DXF (*.dxf)|*.dxf|"
    "AutoCAD R13 DXF (*.dxf)|*.dxf|AutoCAD R11/R12/LT2 DXF (*.dxf)|*.dxf|"
    "AutoCAD R10 DXF (*.dxf)|*.dxf|AutoCAD R9 DXF (*.dxf)|*.dxf";

class TSaveDxfDrawingDialog : public TOpenDxfDrawingDialog {
public:
    /// A save dialog with the twenty drawing formats, the first chosen.
    explicit TSaveDxfDrawingDialog(TMapViewUnit& unit, QWidget* parent = nullptr);

    /// The save-as value of the chosen format (Dwg::GetFilterSaveAsType).
    int GetAcSaveAsType() const;
    /// The extension of the chosen format, with its dot.
    std::string GetAcSaveAsExt() const;
};

} // namespace ovl
