#pragma once
// A composition of the benchmark's class over its own documents unit, and a
// shown view of the scene's size over it: what the composition views'
// benchmarks draw and edit on.

#include "base/streams/PropertyStreamFormats.h"
#include "bench/MapViewScene.h"
#include "documents/DocumentsUnit.h"
#include "platform/rtl/Startup.h"

#include <memory>

namespace ovl::bench {

/// The composition (of class TComposition) is made at construction; the
/// caller fills its page, then Show makes the view (of class TContainer).
template <class TComposition, class TContainer> struct TCompositionScene {
    TPropertyStreamFormats Formats;
    TStartupList Startup;
    TDocumentsUnit Unit{Formats};
    std::unique_ptr<TComposition> Composition;
    TMapViewUnit ViewUnit;
    std::unique_ptr<TContainer> View;

    TCompositionScene()
    {
        EnsureBenchApplication();
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
        Composition = std::make_unique<TComposition>(Unit);
    }
    ~TCompositionScene()
    {
        if (View)
            View->SetComposition(nullptr);
        View.reset();
        ViewUnit.Finalize();
    }
    TCompositionScene(const TCompositionScene&) = delete;
    TCompositionScene& operator=(const TCompositionScene&) = delete;

    /// Makes the view, shows it over the composition and draws it.
    void Show()
    {
        ViewUnit.Initialize(nullptr);
        View = std::make_unique<TContainer>(ViewUnit);
        ShowSceneView(ViewUnit, *View, Composition.get());
    }
};

} // namespace ovl::bench
