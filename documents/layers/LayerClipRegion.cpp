/*
 * Gives a layer's clip region its copy and its title. A title already set on the region wins;
 * otherwise the layer's place in the page picks the default one.
 */
#include "documents/layers/LayerClipRegion.h"

#include "documents/layers/CompositionLayer.h"
#include "platform/rtl/Format.h"

namespace ovl {

TLayerClipRegion::TLayerClipRegion(TCompositionLayer& layer) : TClipRegion(&layer), FLayer(&layer)
{
}

std::unique_ptr<TLayerClipRegion> TLayerClipRegion::CreateCopy(const TClipRegion& source,
                                                               TCompositionLayer& fallbackLayer)
{
    const auto* layerRegion = dynamic_cast<const TLayerClipRegion*>(&source);
    auto copy =
        std::make_unique<TLayerClipRegion>(layerRegion ? layerRegion->Layer() : fallbackLayer);
    copy->Assign(&source);
    return copy;
}

std::string TLayerClipRegion::GetTitle()
{
    auto title = TClipRegion::GetTitle();
    if (!title.empty())
        return title;
    // No parent but a page means the root layer. A parentless layer without a page is titled by
    // its caption.
    if (FLayer->Parent() == nullptr && FLayer->Page() != nullptr)
        return SMapClipRegionTitle;
    return Format(SLayerClipRegionTitle, FLayer->Caption());
}

} // namespace ovl
