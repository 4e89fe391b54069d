/*
 * Publishes a menu command's state to late-bound clients as named properties, each with a getter
 * and no setter, so nothing can be changed through this interface.
 */
#include "typelibs/core/MenuVerbIntf.h"

namespace ovl {

const TDispatchTable& IMenuVerb::DispatchTable()
{
    using I = IMenuVerb;
    static const TDispatchTable table{
        DispProp("Caption", &I::Caption),     DispProp("Checked", &I::Checked),
        DispProp("Default", &I::Default),     DispProp("Disabled", &I::Disabled),
        DispProp("RadioItem", &I::RadioItem), DispProp("ShortCut", &I::ShortCut),
        DispProp("Visible", &I::Visible),     DispProp("ImageIndex", &I::ImageIndex),
    };
    return table;
}

} // namespace ovl
