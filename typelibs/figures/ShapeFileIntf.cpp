/*
 * Describes shape files and their columns to late-bound clients. A shape file extends the figure
 * base, so its table starts from the base's table and adds files, columns and records. The two
 * interfaces meet in the current record: Current selects it, and a column obtained from Fields or
 * FieldByName then reads and writes that record's value.
 */
#include "typelibs/figures/ShapeFileIntf.h"

namespace ovl {

const TDispatchTable& IShapeField::DispatchTable()
{
    using I = IShapeField;
    // The six As properties reach one value of the current record in different types, so a column
    // object kept by a client answers for another record once Current moves. Name, Offset, Size
    // and Scale have no setter.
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

const TDispatchTable& IShapeFile::DispatchTable()
{
    using I = IShapeFile;
    // The base table is evaluated first and brings in FigureSetCount, FigureSet, Bounds, Modified
    // and Caption, which are therefore not listed again. CurrentShape has a third accessor for
    // assignment by reference, which automation keeps apart from plain assignment.
    static const TDispatchTable table{
        IFigureBase::DispatchTable(),
        {
            DispProp("FileName", &I::GetFileName),
            DispProp("UseIndexFile", &I::GetUseIndexFile, &I::SetUseIndexFile),
            DispProp("LastOpenErrorCount", &I::GetLastOpenErrorCount),
            DispProp("ShapeType", &I::GetShapeType),
            DispProp("BaseShapeType", &I::GetBaseShapeType),
            DispMethod("CreateNew", &I::CreateNew),
            DispMethod("CreateNewTemporal", &I::CreateNewTemporal),
            DispMethod("CreateNewLike", &I::CreateNewLike),
            DispMethod("OpenFromFile", &I::OpenFromFile),
            DispMethod("Close", &I::Close),
            DispMethod("Save", &I::Save),
            DispMethod("SaveAsToFile", &I::SaveAsToFile),
            DispMethod("SaveCopyTo", &I::SaveCopyTo),
            DispMethod("SaveCopyToType", &I::SaveCopyToType),
            DispMethod("DeleteAllFields", &I::DeleteAllFields),
            DispMethod("CreateNewField", &I::CreateNewField),
            DispProp("FieldCount", &I::GetFieldCount),
            DispProp("Fields", &I::GetFields),
            DispMethod("FieldByName", &I::FieldByName),
            DispMethod("CreateAloneShape", &I::CreateAloneShape),
            DispMethod("DeleteCurrentShape", &I::DeleteCurrentShape),
            DispMethod("AddShape", &I::AddShape),
            DispMethod("DeleteAllShapes", &I::DeleteAllShapes),
            DispProp("Current", &I::GetCurrent, &I::SetCurrent),
            DispProp("CurrentShape", &I::GetCurrentShape, &I::SetCurrentShape,
                     &I::SetCurrentShapeRef),
            DispProp("CurrentPoint", &I::GetCurrentPoint),
            DispProp("CurrentPolyline", &I::GetCurrentPolyline),
            DispProp("CurrentPolygon", &I::GetCurrentPolygon),
            DispProp("CurrentMultipoint", &I::GetCurrentMultipoint),
            DispProp("HasZ", &I::GetHasZ),
            DispProp("HasM", &I::GetHasM),
        },
    };
    return table;
}

} // namespace ovl
