#pragma once
// The user-interface side of a folder layer.

#include "documents/layers/CompositionLayerGui.h"

namespace ovl {

class TFolderLayerGui : public TCompositionLayerGui {
public:
    using TCompositionLayerGui::TCompositionLayerGui;
    /// "папка слоёв".
    std::string LayerType() const override;
};

} // namespace ovl
