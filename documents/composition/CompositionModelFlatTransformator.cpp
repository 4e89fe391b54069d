/*
 * Asks the composition for the layer's steps on each call, adding nothing while no page is active.
 */
#include "documents/composition/CompositionModelFlatTransformator.h"

#include "documents/composition/LayeredComposition.h"

namespace ovl {

void TCompositionModelFlatTransformator::GetSteps(TTransformationSteps& list)
{
    if (FComposition.ActivePage() != nullptr)
        FComposition.AddTransformationSteps(FLayer, list);
}

} // namespace ovl
