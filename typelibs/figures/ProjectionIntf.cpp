/*
 * Lists a projection's description, units, scales and point conversions under the names late-bound
 * clients use.
 */
#include "typelibs/figures/ProjectionIntf.h"

namespace ovl {

const TDispatchTable& IProjection::DispatchTable()
{
    using I = IProjection;
    // The getters carry no Get prefix, so each client name equals its method's name. MapUnit is a
    // property, while FlatUnit is a method that takes the ordinal of a map unit. OriginX and
    // OriginY alone have setters; the other properties are read-only.
    static const TDispatchTable table{
        DispProp("Name", &I::Name),
        DispProp("Description", &I::Description),
        DispProp("ImageIndex", &I::ImageIndex),
        DispProp("HasPreview", &I::HasPreview),
        DispProp("IsAvailable", &I::IsAvailable),
        DispProp("ProjectionClass", &I::ProjectionClass),
        DispProp("ProjectionType", &I::ProjectionType),
        DispProp("ProjectionProps", &I::ProjectionProps),
        DispMethod("Project", &I::Project),
        DispMethod("Unproject", &I::Unproject),
        DispProp("MapUnit", &I::MapUnit),
        DispMethod("FlatUnit", &I::FlatUnit),
        DispProp("MainScale", &I::MainScale),
        DispMethod("DirectionAt", &I::DirectionAt),
        DispMethod("VertScaleAt", &I::VertScaleAt),
        DispMethod("HorzScaleAt", &I::HorzScaleAt),
        DispMethod("ScaleAt", &I::ScaleAt),
        DispProp("OriginX", &I::OriginX, &I::SetOriginX),
        DispProp("OriginY", &I::OriginY, &I::SetOriginY),
    };
    return table;
}

} // namespace ovl
