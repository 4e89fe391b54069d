#pragma once
// The inputs of one paint lent to a renderer for a scope: a renderer is one
// object shared by every view that draws its layer, so what it is told to
// draw on must not outlive the slice that told it.

namespace ovl {

class TCanvas;
class TCoordinateTransformator;
class TRenderer;

class TRendererPaintScope {
public:
    /// Gives Renderer the canvas and transformator of the slice under way
    /// (neither owned; both outlive the scope).
    TRendererPaintScope(TRenderer& Renderer, TCanvas& Canvas,
                        TCoordinateTransformator& Transformator);
    /// Takes them back with the device figure and the selected flag, also
    /// when the slice fails.
    ~TRendererPaintScope();
    TRendererPaintScope(const TRendererPaintScope&) = delete;
    TRendererPaintScope& operator=(const TRendererPaintScope&) = delete;

    TRenderer& Renderer() const { return FRenderer; }

private:
    TRenderer& FRenderer;
};

} // namespace ovl
