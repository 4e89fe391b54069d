/*
 * Turns the drawing open dialog into a save dialog whose chosen filter entry, counted from 1,
 * decides the save-as value and, through that value, the extension.
 */
#include "mapview/drawings/SaveDxfDrawingDialog.h"

#include "mapview/drawings/Dwg.h"

namespace ovl {

TSaveDxfDrawingDialog::TSaveDxfDrawingDialog(TMapViewUnit& unit, QWidget* parent)
    : TOpenDxfDrawingDialog(unit, parent)
{
    SetSaveMode(true);
    SetFilter(SDwgSaveFilter);
}

int TSaveDxfDrawingDialog::GetAcSaveAsType() const
{
    return Dwg::GetFilterSaveAsType(FilterIndex());
}

std::string TSaveDxfDrawingDialog::GetAcSaveAsExt() const
{
    return Dwg::GetAcSaveAsExt(GetAcSaveAsType());
}

} // namespace ovl
