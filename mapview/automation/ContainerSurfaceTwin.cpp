/*
 * Lets automation read and switch the GDI+ mode of a view's drawing surface, looking the surface
 * up anew on each call because the view may have freed it meanwhile.
 */
#include "mapview/automation/ContainerSurfaceTwin.h"

#include "mapview/view/ContainerSurfaces.h"

namespace ovl {

TCContainerSurface::TCContainerSurface(TContainerSurface* ASurface)
    : TCSurfaceImpl<IContainerSurface>(ASurface)
{
}

TContainerSurface* TCContainerSurface::ContainerSurface() const
{
    // Null both for a gone surface and for one of another class, so callers must test it.
    return dynamic_cast<TContainerSurface*>(Surface());
}

ComResult<bool> TCContainerSurface::GdiPlus()
{
    return SafeCall([&] {
        TContainerSurface* surface = ContainerSurface();
        return surface && surface->TargetGdiPlus();
    });
}

ComResult<void> TCContainerSurface::SetGdiPlus(bool Value)
{
    return SafeCall([&] {
        TContainerSurface* surface = ContainerSurface();
        if (surface && surface->TargetGdiPlus() != Value)
            surface->AttachTarget(Value);
    });
}

ComPtr<IContainerSurface> Com(TContainerSurface& Surface)
{
    return TwinOf<TCContainerSurface, IContainerSurface>(Surface);
}

} // namespace ovl
