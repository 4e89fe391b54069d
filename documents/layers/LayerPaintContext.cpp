/*
 * Lends the drawing view's canvas and transformator to a layer's renderers by holding one paint
 * scope for each; destroying the scopes takes them back.
 */
#include "documents/layers/LayerPaintContext.h"

#include "documents/layers/VectorLayer.h"
#include "documents/renderers/RendererPaintScope.h"

#include <algorithm>

namespace ovl {

TLayerPaintContext::TLayerPaintContext(TVectorLayer& Layer, TCanvas& Canvas,
                                       TCoordinateTransformator& Transformator)
    : FCanvas(Canvas), FTransformator(Transformator)
{
    // A renderer used by several DefIds turns up repeatedly here; Enter gives it one scope.
    for (const int defId : Layer.GetDefIDs())
        for (int i = 0; i < Layer.GetRendererCount(defId); ++i)
            Enter(Layer.GetRenderer(defId, i));
}

// Defined here because deleting the scopes needs the complete TRendererPaintScope.
TLayerPaintContext::~TLayerPaintContext() = default;

void TLayerPaintContext::Enter(TRenderer* Renderer)
{
    if (Renderer == nullptr ||
        std::any_of(FScopes.begin(), FScopes.end(),
                    [Renderer](const auto& scope) { return &scope->Renderer() == Renderer; }))
        return;
    FScopes.push_back(std::make_unique<TRendererPaintScope>(*Renderer, FCanvas, FTransformator));
}

} // namespace ovl
