/*
 * Opens a layer's properties through a hook reached by way of its composition's unit, so the
 * dialog itself stays outside this class.
 */
#include "documents/layers/CompositionLayerGui.h"

#include "documents/DocumentsUnit.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/CompositionLayer.h"

namespace ovl {

TCompositionLayerGui::~TCompositionLayerGui() = default;

std::string TCompositionLayerGui::LayerType() const
{
    return "слой";
}

void TCompositionLayerGui::EditRenderer(int /*NodeTag*/, int /*NodeTagEx*/, int /*X*/, int /*Y*/)
{
    EditProperties(1);
}

void TCompositionLayerGui::EditProperties(int ActiveRenderer)
{
    auto* composition = FLayer.Composition();
    // The hook is found only through the composition, so for a layer without one the call does
    // nothing.
    if (composition == nullptr)
        return;
    const auto& hook = composition->Unit().LayerClasses().LayerPropertiesHook();
    if (hook)
        hook(FLayer, ActiveRenderer);
}

} // namespace ovl
