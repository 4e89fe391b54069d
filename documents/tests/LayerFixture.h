#pragma once
// A layered composition with an undo manager of its own, the library's layer
// classes registered, and a probe layer class that counts its saves and can
// be told to fail loading.

#include "base/streams/PropertyStream.h"
#include "documents/DocumentsRegistration.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/FeatureLayer.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/RootLayer.h"
#include "documents/tests/CompositionFixture.h"

#include <memory>
#include <string>

namespace ovl::test {

/// A feature layer that counts its saves; one whose caption is "сбой"
/// when stored fails to load.
class TProbeLayer : public TFeatureLayer {
public:
    using TFeatureLayer::TFeatureLayer;
    static TCompositionLayerClass StaticClass()
    {
        static const TCompositionLayerClassInfo info(
            "TProbeLayer",
            TGUID{0x1A2B3C4D, 0x1111, 0x2222, {0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0x00}},
            TFeatureLayer::StaticClass(), LayerCreatorOf<TProbeLayer>(),
            LayerFileCreatorOf<TProbeLayer>());
        return &info;
    }
    TCompositionLayerClass ClassType() const override { return StaticClass(); }
    void Save() override { ++Saves; }
    void LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode) override
    {
        TFeatureLayer::LoadFrom(Stream, ErrorMode);
        if (Caption() == "сбой")
            throw Exception("слой повреждён");
    }

    int Saves = 0;
};

/// A composition class that keeps several pages.
class TPagedComposition : public TLayeredComposition {
public:
    using TLayeredComposition::TLayeredComposition;
    bool PagesSupported() const override { return true; }
};

class LayerFixture : public CompositionFixture {
protected:
    LayerFixture()
    {
        RegisterDocumentLayers(Unit.LayerClasses());
        Unit.LayerClasses().RegisterLayerClass(TProbeLayer::StaticClass(), "Проба|*.prb", "12%",
                                               LayerClassOpenable);
        Composition = std::make_unique<TLayeredComposition>(Unit);
        Composition->SetOwnUndoManager(true);
    }

    TCompositionPage& Page() const { return *Composition->ActivePage(); }
    TRootLayer& Root() const { return Page().Layers(); }
    /// A new probe layer captioned caption in folder (the root when null).
    TProbeLayer& AddProbe(const std::string& caption, TFolderLayer* folder = nullptr)
    {
        auto* layer = static_cast<TProbeLayer*>(
            TProbeLayer::StaticClass()->Create(&Page(), folder != nullptr ? folder : &Root()));
        layer->SetCaption(caption);
        return *layer;
    }
    TFolderLayer& AddFolder(const std::string& caption, TFolderLayer* folder = nullptr)
    {
        auto* layer = static_cast<TFolderLayer*>(
            TFolderLayer::StaticClass()->Create(&Page(), folder != nullptr ? folder : &Root()));
        layer->SetCaption(caption);
        return *layer;
    }
    /// The composition written to a memory stream and read into a new one.
    std::unique_ptr<TLayeredComposition> RoundTrip()
    {
        auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
        Composition->SaveTo(*stream);
        stream->OpenRoot();
        auto copy = std::make_unique<TLayeredComposition>(Unit);
        copy->LoadFrom(*stream);
        return copy;
    }

    std::unique_ptr<TLayeredComposition> Composition;
};

} // namespace ovl::test
