#pragma once
// A shown editing view of the scene's size over a vector composition whose
// one layer, of the benchmark's own class, holds the scene's figures, all
// selected: what the editing view's benchmarks measure on.

#include "bench/CompositionScene.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/VectorComposition.h"
#include "documents/editing/VectorContainer.h"
#include "documents/layers/RootLayer.h"

namespace ovl::bench {

/// The scene over one layer of class TLayer (made on the composition's
/// active page, which owns it).
template <class TLayer>
struct TVectorViewScene : TCompositionScene<TVectorComposition, TVectorContainer> {
    TLayer* Layer = nullptr;

    /// With OwnUndo the composition records its edits for undo.
    explicit TVectorViewScene(bool OwnUndo)
    {
        if (OwnUndo)
            this->Composition->SetOwnUndoManager(true);
        TCompositionPage& page = *this->Composition->ActivePage();
        Layer = new TLayer(&page, &page.Layers());
        Layer->AfterConstruction();
        Layer->SelectFigures(Layer->All(), nullptr);
        this->Show();
        this->View->SetCurrentLayer(Layer);
    }
};

} // namespace ovl::bench
