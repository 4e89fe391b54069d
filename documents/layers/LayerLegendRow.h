#pragma once
// A legend row of a folder: one child layer's visibility as a check box on
// the row's icon, its caption as the row's name.

#include "controls/inspector/PropertyControlRows.h"

namespace ovl {

class TCompositionLayer;

class TLayerLegendRow : public TPropertyBoolean {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertyBoolean::TPropertyBoolean;
    TPropertyClass ClassType() const override { return &ClassInfo; }
    /// The child layer the row shows (not owned; may be null).
    TCompositionLayer* Layer() const { return FLayer; }
    /// Its index in its folder when the row was made.
    int LayerIndex() const { return FLayerIndex; }
    void SetLayer(TCompositionLayer* layer, int index)
    {
        FLayer = layer;
        FLayerIndex = index;
    }
    void Assign(const TProperty* source) override;

private:
    TCompositionLayer* FLayer = nullptr;
    int FLayerIndex = -1;
};

} // namespace ovl
