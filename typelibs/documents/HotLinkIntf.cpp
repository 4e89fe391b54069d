/*
 * Publishes the hot-link interface through one table built on first use, with its settings as
 * readable and writable properties and Execute as its one method.
 */
#include "typelibs/documents/HotLinkIntf.h"

#include "typelibs/documents/ContainerIntf.h"

namespace ovl {

const TDispatchTable& IHotLink::DispatchTable()
{
    using I = IHotLink;
    static const TDispatchTable table{
        DispProp("Enabled", &I::Enabled, &I::SetEnabled),
        DispProp("Attr", &I::Attr, &I::SetAttr),
        DispProp("DefaultCode", &I::DefaultCode, &I::SetDefaultCode),
        DispProp("Parameters", &I::Parameters, &I::SetParameters),
        DispMethod("Execute", &I::Execute),
        DispProp("DefID", &I::DefID, &I::SetDefID),
    };
    return table;
}

} // namespace ovl
