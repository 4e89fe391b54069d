/*
 * Ties the names of the clip region members to IClipRegion; Region takes assignment by value and
 * by reference, since its value is an object.
 */
#include "typelibs/core/ClipRegionIntf.h"

namespace ovl {

const TDispatchTable& IClipRegion::DispatchTable()
{
    using I = IClipRegion;
    static const TDispatchTable table{
        DispProp("Region", &I::GetRegion, &I::SetRegion, &I::SetRegionRef),
        DispProp("Title", &I::GetTitle, &I::SetTitle),
        DispMethod("Assign", &I::Assign),
        DispMethod("IntersectClipRgn", &I::IntersectClipRgn),
        DispMethod("RestoreClipRgn", &I::RestoreClipRgn),
        DispMethod("Clear", &I::Clear),
    };
    return table;
}

} // namespace ovl
