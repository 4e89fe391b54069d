/*
 * Makes a property stream's directory calls and typed reads and writes callable by name from
 * automation clients. The table is built on the first call of DispatchTable and shared from then
 * on. Items are addressed by name within a current directory, so what a read or write reaches
 * depends on the directory calls made before it.
 */
#include "typelibs/core/PropertyStreamIntf.h"

namespace ovl {

const TDispatchTable& IPropertyStream::DispatchTable()
{
    using I = IPropertyStream;
    // Reads come in two shapes. ReadInteger and its like return the value and take a default,
    // while ReadXY, ReadGUID and ReadBinary return a bool and fill reference parameters.
    // WriteDoubleDirect is the one scalar write without a DefaultValue.
    static const TDispatchTable table{
        DispProp("Count", &I::Count),
        DispMethod("ItemInfo", &I::ItemInfo),
        DispMethod("ItemSize", &I::ItemSize),
        DispMethod("Clear", &I::Clear),
        DispMethod("OpenRoot", &I::OpenRoot),
        DispMethod("CreateDir", &I::CreateDir),
        DispMethod("OpenDir", &I::OpenDir),
        DispMethod("Close", &I::Close),
        DispMethod("WriteBoolean", &I::WriteBoolean),
        DispMethod("ReadBoolean", &I::ReadBoolean),
        DispMethod("WriteInteger", &I::WriteInteger),
        DispMethod("ReadInteger", &I::ReadInteger),
        DispMethod("WriteDoubleDirect", &I::WriteDoubleDirect),
        DispMethod("WriteDouble", &I::WriteDouble),
        DispMethod("ReadDouble", &I::ReadDouble),
        DispMethod("WriteDate", &I::WriteDate),
        DispMethod("ReadDate", &I::ReadDate),
        DispMethod("WriteString", &I::WriteString),
        DispMethod("ReadString", &I::ReadString),
        DispMethod("WriteXYint", &I::WriteXYint),
        DispMethod("ReadXYint", &I::ReadXYint),
        DispMethod("WriteGUID", &I::WriteGUID),
        DispMethod("ReadGUID", &I::ReadGUID),
        DispMethod("WriteBinary", &I::WriteBinary),
        DispMethod("ReadBinary", &I::ReadBinary),
        DispMethod("WriteXY", &I::WriteXY),
        DispMethod("ReadXY", &I::ReadXY),
        DispMethod("WriteXYZ", &I::WriteXYZ),
        DispMethod("ReadXYZ", &I::ReadXYZ),
        DispMethod("WriteXYZM", &I::WriteXYZM),
        DispMethod("ReadXYZM", &I::ReadXYZM),
        DispMethod("WriteIdXY", &I::WriteIdXY),
        DispMethod("ReadIdXY", &I::ReadIdXY),
        DispMethod("WriteIdXYZ", &I::WriteIdXYZ),
        DispMethod("ReadIdXYZ", &I::ReadIdXYZ),
        DispMethod("WriteIdXYZM", &I::WriteIdXYZM),
        DispMethod("ReadIdXYZM", &I::ReadIdXYZM),
    };
    return table;
}

} // namespace ovl
