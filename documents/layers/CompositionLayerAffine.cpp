/*
 * Passes each change of the transform on to the layer's composition; a layer in no composition has
 * nothing to mark.
 */
#include "documents/layers/CompositionLayerAffine.h"

#include "documents/composition/LayeredComposition.h"
#include "documents/layers/CompositionLayer.h"

namespace ovl {

void TCompositionLayerAffine::Changed()
{
    if (auto* composition = FLayer.Composition())
        composition->SetModified(true);
}

} // namespace ovl
