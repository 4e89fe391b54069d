/*
 * Ties the names of a figure's automation members to the virtual methods behind them. The table
 * belongs to the interface and holds no figure, so one copy serves every implementation. Its
 * entries are made from pointers to virtual members, and a call through such a pointer reaches the
 * override of the object at hand.
 */
#include "typelibs/figures/FigureIntf.h"

namespace ovl {

const TDispatchTable& IFigure::DispatchTable()
{
    using I = IFigure;
    // One accessor makes a property read-only, as with Bounds; a second makes it writable, as with
    // Tag. AdjustPointKind, AdjustPoint and ContactPos are properties that take an index.
    // GetAdjustPointCursor is a method with a reference parameter to fill, so its prefix is part
    // of the client's name.
    static const TDispatchTable table{
        DispProp("FigureSet", &I::GetFigureSet),
        DispProp("Index", &I::GetIndex),
        DispProp("Selected", &I::GetSelected, &I::SetSelected),
        DispProp("ReadOnly", &I::GetReadOnly, &I::SetReadOnly),
        DispProp("Visible", &I::GetVisible, &I::SetVisible),
        DispProp("Tag", &I::GetTag, &I::SetTag),
        DispProp("Caption", &I::GetCaption),
        DispProp("Bounds", &I::GetBounds),
        DispMethod("DistanceTo", &I::DistanceTo),
        DispMethod("TransformByTransformer", &I::TransformByTransformer),
        DispMethod("TransformCoordinates", &I::TransformCoordinates),
        DispMethod("MoveDelta", &I::MoveDelta),
        DispProp("AdjustPointCount", &I::GetAdjustPointCount),
        DispMethod("GetAdjustPointCursor", &I::GetAdjustPointCursor),
        DispProp("AdjustPointKind", &I::GetAdjustPointKind),
        DispProp("AdjustPoint", &I::GetAdjustPoint),
        DispMethod("MoveAdjustPointTo", &I::MoveAdjustPointTo),
        DispProp("ContactCount", &I::GetContactCount),
        DispProp("ContactPos", &I::GetContactPos),
        DispMethod("Assign", &I::Assign),
        DispMethod("Clone", &I::Clone),
        DispMethod("CloneEmpty", &I::CloneEmpty),
        DispMethod("Delete", &I::Delete),
        DispMethod("RememberState", &I::RememberState),
        DispMethod("RestoreState", &I::RestoreState),
        DispMethod("BeginUpdate", &I::BeginUpdate),
        DispMethod("RollbackAfterUpdated", &I::RollbackAfterUpdated),
        DispMethod("EndUpdate", &I::EndUpdate),
        DispProp("IsUpdating", &I::GetIsUpdating),
    };
    return table;
}

} // namespace ovl
