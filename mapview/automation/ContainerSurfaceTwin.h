#pragma once
// The automation twin of a map view's drawing surface.

#include "geometry/automation/SurfaceTwin.h"
#include "typelibs/figures/SurfaceIntf.h"

namespace ovl {

class TContainerSurface;

/// The surface members of the drawing surface twin and the surface's
/// smoothed (GDI+) mode. The view owns its surfaces; once one is gone (its
/// window was made anew, or the view died) its twin draws nothing and
/// answers false.
class TCContainerSurface final : public TCSurfaceImpl<IContainerSurface> {
public:
    explicit TCContainerSurface(TContainerSurface* ASurface);

    /// The view's flag of this surface.
    ComResult<bool> GdiPlus() override;
    /// Attaches the surface in the new mode only when it changes, so an
    /// unchanged write keeps the present attachment.
    ComResult<void> SetGdiPlus(bool Value) override;

private:
    TContainerSurface* ContainerSurface() const;
};

/// The surface's own container twin, made on the first request.
ComPtr<IContainerSurface> Com(TContainerSurface& Surface);

} // namespace ovl
