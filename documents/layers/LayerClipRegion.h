#pragma once
// The clip region of a layer: every change of it reaches the layer.

#include "shapes/render/ClipRegion.h"

namespace ovl {

class TCompositionLayer;

/// Title of the root layer's region.
inline constexpr const char* SMapClipRegionTitle = "Зона отсечения карты";
/// Title of another layer's region: the layer caption.
inline constexpr const char* SLayerClipRegionTitle = "Зона отсечения слоя \"%s\"";

class TLayerClipRegion : public TClipRegion {
public:
    /// The region of layer (which outlives it and hears its changes).
    explicit TLayerClipRegion(TCompositionLayer& layer);
    /// A free region with source's area and, when source is a layer's
    /// region, its layer.
    static std::unique_ptr<TLayerClipRegion> CreateCopy(const TClipRegion& source,
                                                        TCompositionLayer& fallbackLayer);
    TCompositionLayer& Layer() const { return *FLayer; }
    /// The set title; else SMapClipRegionTitle for a page's root, else
    /// SLayerClipRegionTitle with the layer caption.
    std::string GetTitle() override;

private:
    TCompositionLayer* FLayer;
};

} // namespace ovl
