/*
 * Marks the layer's composition modified on a change; a layer without a composition marks nothing.
 */
#include "documents/CompositionLayerAffine.h"

#include "documents/CompositionLayer.h"
#include "documents/LayeredComposition.h"

namespace ovl {

void TCompositionLayerAffine::Changed()
{
    if (auto* composition = FLayer.Composition())
        composition->SetModified(true);
}

} // namespace ovl
