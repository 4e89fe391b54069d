#pragma once
// A layer with a selection: the base of the vector layer.

#include "documents/layers/CompositionLayer.h"

#include <vector>

namespace ovl {

class TFeatureLayer : public TCompositionLayer {
public:
    TFeatureLayer(TCompositionPage* APage, TFolderLayer* AParent);
    static TCompositionLayerClass StaticClass();
    TCompositionLayerClass ClassType() const override { return StaticClass(); }
    /// The selected items (not owned by the list).
    std::vector<TObject*>& Selection() { return FSelection; }

private:
    std::vector<TObject*> FSelection;
};

} // namespace ovl
