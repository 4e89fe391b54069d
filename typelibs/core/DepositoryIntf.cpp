/*
 * Binds the names that late-bound clients use to the members of IDepository, in one table built on
 * the first call and shared by later ones.
 */
#include "typelibs/core/DepositoryIntf.h"

namespace ovl {

const TDispatchTable& IDepository::DispatchTable()
{
    using I = IDepository;
    static const TDispatchTable table{
        DispProp("Count", &I::Count),
        DispMethod("Clear", &I::Clear),
        DispProp("Value", &I::Value, &I::SetValue),
        DispProp("Name", &I::Name),
        DispMethod("Delete", &I::Delete),
        DispMethod("IndexOf", &I::IndexOf),
        DispMethod("Exists", &I::Exists),
    };
    return table;
}

} // namespace ovl
