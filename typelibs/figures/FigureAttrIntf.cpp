/*
 * Pairs the names that late-bound clients use for an attribute and for an attribute list with the
 * interface methods that serve them.
 */
#include "typelibs/figures/FigureAttrIntf.h"

namespace ovl {

const TDispatchTable& IFigureAttr::DispatchTable()
{
    using I = IFigureAttr;
    // Built on the first call and shared by later ones. Each entry has a getter and a setter, so
    // no attribute property is read-only here.
    static const TDispatchTable table{
        DispProp("FieldType", &I::GetFieldType, &I::SetFieldType),
        DispProp("FieldName", &I::GetFieldName, &I::SetFieldName),
        DispProp("DisplayName", &I::GetDisplayName, &I::SetDisplayName),
        DispProp("DefaultValue", &I::GetDefaultValue, &I::SetDefaultValue),
        DispProp("ReadOnly", &I::GetReadOnly, &I::SetReadOnly),
        DispProp("Visible", &I::GetVisible, &I::SetVisible),
        DispProp("Size", &I::GetSize, &I::SetSize),
        DispProp("Precision", &I::GetPrecision, &I::SetPrecision),
    };
    return table;
}

const TDispatchTable& IFigureAttrs::DispatchTable()
{
    using I = IFigureAttrs;
    // Count and Item have no setter: a client changes the list through the four methods. Item
    // takes an index, so Item(0) runs GetItem(0) and gives the first attribute.
    static const TDispatchTable table{
        DispProp("Count", &I::GetCount), DispProp("Item", &I::GetItem),
        DispMethod("Add", &I::Add),      DispMethod("Delete", &I::Delete),
        DispMethod("Move", &I::Move),    DispMethod("Clear", &I::Clear),
    };
    return table;
}

} // namespace ovl
