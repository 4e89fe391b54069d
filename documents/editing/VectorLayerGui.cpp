/*
 * Lets a placed figure join its vector layer and finds out what a layer's interface object can do
 * by casts on its dynamic type.
 */
#include "documents/editing/VectorLayerGui.h"

#include "documents/editing/FigureClipboard.h"
#include "documents/layers/VectorLayer.h"

namespace ovl {

TVectorLayerGui::TVectorLayerGui(TVectorLayer& layer) : TCompositionLayerGui(layer) {}

TVectorLayer& TVectorLayerGui::VectorLayer() const
{
    return static_cast<TVectorLayer&>(Layer());
}

void TVectorLayerGui::PlaceFigure(TLayeredContainer& /*Container*/, int /*Group*/, int /*Index*/,
                                  TFigure*& Figure)
{
    TVectorLayer& layer = VectorLayer();
    layer.AddFigureToDatasets(Figure);
    layer.RefreshFigureRendering(Figure);
    // A fully visible layer is left alone; any other state becomes partial, so that the new figure
    // is not hidden with its layer.
    if (layer.CurrentVisibilityState() != vsAllVisible)
        layer.SetVisibilityState(vsPartiallyVisible);
}

bool TVectorLayerGui::SupportsClipboard()
{
    return dynamic_cast<IFigureClipboard*>(this) != nullptr;
}

TVectorLayerGui* VectorGui(TVectorLayer& layer)
{
    return dynamic_cast<TVectorLayerGui*>(&layer.Gui());
}

} // namespace ovl
