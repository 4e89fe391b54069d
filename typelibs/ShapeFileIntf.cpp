/*
 * Ties the names that automation clients use for a shape file column to the accessors of
 * IShapeField.
 */
#include "typelibs/ShapeFileIntf.h"

namespace ovl {

const TDispatchTable& IShapeField::DispatchTable()
{
    using I = IShapeField;
    // Built on the first call and shared afterwards. The six As... values have setters; the
    // column's description is registered with getters alone.
    static const TDispatchTable table{
        DispProp("FieldKind", &I::GetFieldKind),
        DispProp("AsRaw", &I::GetAsRaw, &I::SetAsRaw),
        DispProp("AsString", &I::GetAsString, &I::SetAsString),
        DispProp("AsInteger", &I::GetAsInteger, &I::SetAsInteger),
        DispProp("AsDouble", &I::GetAsDouble, &I::SetAsDouble),
        DispProp("AsDate", &I::GetAsDate, &I::SetAsDate),
        DispProp("AsBoolean", &I::GetAsBoolean, &I::SetAsBoolean),
        DispProp("Name", &I::GetName),
        DispProp("Offset", &I::GetOffset),
        DispProp("Size", &I::GetSize),
        DispProp("Scale", &I::GetScale),
    };
    return table;
}

} // namespace ovl
