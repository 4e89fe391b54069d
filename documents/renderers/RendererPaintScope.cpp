/*
 * Lends a renderer its canvas and transformator when built, and resets them, the device figure and
 * the selection when destroyed.
 */
#include "documents/renderers/RendererPaintScope.h"

#include "documents/renderers/Renderer.h"

namespace ovl {

TRendererPaintScope::TRendererPaintScope(TRenderer& Renderer, TCanvas& Canvas,
                                         TCoordinateTransformator& Transformator)
    : FRenderer(Renderer)
{
    FRenderer.SetPaintInputs(&Canvas, &Transformator);
}

TRendererPaintScope::~TRendererPaintScope()
{
    // Inputs are cleared, not restored, so scopes on one renderer must not nest.
    FRenderer.SetDeviceFigure(nullptr, 0, nullptr, 0);
    FRenderer.SetSelected(false);
    FRenderer.SetPaintInputs(nullptr, nullptr);
}

} // namespace ovl
