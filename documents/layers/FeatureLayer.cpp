/*
 * Supplies the feature layer's class description, chained to that of the base layer.
 */
#include "documents/layers/FeatureLayer.h"

namespace ovl {

namespace {

constexpr TGUID FeatureLayerClassID{
    0x30B0595C, 0x1787, 0x487F, {0xB5, 0xC4, 0xFB, 0x74, 0xD1, 0x75, 0xD7, 0x3C}};

} // namespace

TFeatureLayer::TFeatureLayer(TCompositionPage* APage, TFolderLayer* AParent)
    : TCompositionLayer(APage, AParent)
{
}

TCompositionLayerClass TFeatureLayer::StaticClass()
{
    // Built on the first call and kept from then on: classes are compared by address, so each call
    // must return the same object.
    static const TCompositionLayerClassInfo info(
        "TFeatureLayer", FeatureLayerClassID, TCompositionLayer::StaticClass(),
        LayerCreatorOf<TFeatureLayer>(), LayerFileCreatorOf<TFeatureLayer>());
    return &info;
}

} // namespace ovl
