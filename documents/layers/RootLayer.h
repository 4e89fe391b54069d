#pragma once
// The root folder of a page: its changes go to the page.

#include "documents/layers/FolderLayer.h"

namespace ovl {

class TRootLayer : public TFolderLayer {
public:
    /// The root of APage (no parent).
    explicit TRootLayer(TCompositionPage* APage);
    static TCompositionLayerClass StaticClass();
    TCompositionLayerClass ClassType() const override { return StaticClass(); }

protected:
    void NotifyOwner() override;
};

} // namespace ovl
