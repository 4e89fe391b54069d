#include "documents/layers/RootLayer.h"

#include "documents/composition/CompositionPage.h"

namespace ovl {

TRootLayer::TRootLayer(TCompositionPage* APage) : TFolderLayer(APage, nullptr) {}

TCompositionLayerClass TRootLayer::StaticClass()
{
    // The root is made by its page only; stored documents name the folder
    // class for it.
    static const TCompositionLayerClassInfo info("TRootLayer",
                                                 TFolderLayer::StaticClass()->LayerClassID(),
                                                 TFolderLayer::StaticClass(), nullptr, nullptr);
    return &info;
}

void TRootLayer::NotifyOwner()
{
    if (auto* page = Page())
        page->AddChanges(Changes());
}

} // namespace ovl
