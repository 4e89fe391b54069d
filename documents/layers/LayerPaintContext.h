#pragma once
// What one slice of a vector layer's drawing lends its renderers: the
// canvas and transformator of the view drawing now, set on every renderer
// of the layer when the slice begins and taken back when it ends, so that
// a renderer shared by several views holds nothing between slices.

#include <memory>
#include <vector>

namespace ovl {

class TCanvas;
class TCoordinateTransformator;
class TRenderer;
class TRendererPaintScope;
class TVectorLayer;

class TLayerPaintContext {
public:
    /// Lends Canvas and Transformator (not owned; both outlive the context)
    /// to every renderer of Layer's DefIds.
    TLayerPaintContext(TVectorLayer& Layer, TCanvas& Canvas,
                       TCoordinateTransformator& Transformator);
    /// Takes them back from every renderer, also when the slice fails.
    ~TLayerPaintContext();
    TLayerPaintContext(const TLayerPaintContext&) = delete;
    TLayerPaintContext& operator=(const TLayerPaintContext&) = delete;

    /// Lends the slice's inputs to a renderer the layer's DefIds did not
    /// name (once; nothing for nullptr); the renderer must outlive the
    /// context.
    void Enter(TRenderer* Renderer);
    /// Number of renderers holding the slice's inputs.
    int RendererCount() const { return int(FScopes.size()); }

private:
    TCanvas& FCanvas;
    TCoordinateTransformator& FTransformator;
    std::vector<std::unique_ptr<TRendererPaintScope>> FScopes;
};

} // namespace ovl
