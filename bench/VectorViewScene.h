#pragma once
// A shown editing view of the scene's size over a vector composition whose
// one layer, of the benchmark's own class, holds the scene's figures, all
// selected: what the editing view's benchmarks measure on.

#include "base/PropertyStreamFormats.h"
#include "bench/MapViewScene.h"
#include "documents/CompositionPage.h"
#include "documents/DocumentsUnit.h"
#include "documents/RootLayer.h"
#include "documents/VectorComposition.h"
#include "documents/VectorContainer.h"
#include "platform/rtl/Startup.h"

#include <memory>

namespace ovl::bench {

/// The scene over one layer of class TLayer (made on the composition's
/// active page, which owns it).
template <class TLayer> struct TVectorViewScene {
    TPropertyStreamFormats Formats;
    TStartupList Startup;
    TDocumentsUnit Unit{Formats};
    std::unique_ptr<TVectorComposition> Composition;
    TMapViewUnit ViewUnit;
    std::unique_ptr<TVectorContainer> View;
    TLayer* Layer = nullptr;

    /// With OwnUndo the composition records its edits for undo.
    explicit TVectorViewScene(bool OwnUndo)
    {
        EnsureBenchApplication();
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
        Composition = std::make_unique<TVectorComposition>(Unit);
        if (OwnUndo)
            Composition->SetOwnUndoManager(true);
        TCompositionPage& page = *Composition->ActivePage();
        Layer = new TLayer(&page, &page.Layers());
        Layer->AfterConstruction();
        Layer->SelectFigures(Layer->All(), nullptr);
        ViewUnit.Initialize(nullptr);
        View = std::make_unique<TVectorContainer>(ViewUnit);
        ShowSceneView(ViewUnit, *View, Composition.get());
        View->SetCurrentLayer(Layer);
    }
    ~TVectorViewScene()
    {
        View->SetComposition(nullptr);
        View.reset();
        ViewUnit.Finalize();
    }
    TVectorViewScene(const TVectorViewScene&) = delete;
    TVectorViewScene& operator=(const TVectorViewScene&) = delete;
};

} // namespace ovl::bench
