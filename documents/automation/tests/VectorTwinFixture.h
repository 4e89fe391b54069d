#pragma once
// A vector layer of four figures whose DefId 1 keeps a list of renderers,
// the registry of component twins started as the program starts it, and
// the answers of twins both ways.

#include "base/streams/PropertyStreamFormats.h"
#include "documents/DocumentsRegistration.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/VectorComposition.h"
#include "documents/data/LayerDataset.h"
#include "documents/editing/DocumentsEditingRegistration.h"
#include "documents/layers/LayerClassRegistry.h"
#include "documents/layers/RootLayer.h"
#include "documents/layers/VectorLayer.h"
#include "documents/renderers/Renderer.h"
#include "documents/renderers/Renderers.h"
#include "figures/Figure.h"
#include "platform/automation/Unknown.h"
#include "platform/rtl/Startup.h"
#include "testsupport/documents/CompositionFixture.h"
#include "testsupport/documents/FigureListLayer.h"
#include "testsupport/units/LinkedUnits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace ovl::test {

/// A vector layer over figures of two definition ids (1 and 2) that the
/// test makes, with a list of renderers for DefId 1.
class TRenderedTestLayer : public TFigureListLayer {
public:
    using TFigureListLayer::TFigureListLayer;
    static TCompositionLayerClass StaticClass()
    {
        static const TCompositionLayerClassInfo info(
            "TRenderedTestLayer",
            TGUID{0x5B1E0C21, 0x3A7D, 0x4E0F, {0x8C, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87}},
            TVectorLayer::StaticClass(), LayerCreatorOf<TRenderedTestLayer>(),
            LayerFileCreatorOf<TRenderedTestLayer>());
        return &info;
    }
    TCompositionLayerClass ClassType() const override { return StaticClass(); }

    /// Frees the renderers as a layer reloading them does.
    void DropRenderers() { FRenderers.reset(); }
    int GetDefIDFigureCount(int DefID) override
    {
        const TLayerFigureList list = GetDefIDFigures(DefID, false);
        return list.List() ? int(list.List()->size()) : 0;
    }
    void SelectFigures(const std::vector<TFigure*>& Figures, bool* Need) override
    {
        for (TFigure* figure : Figures)
            figure->SetSelected(true);
        if (Need != nullptr)
            *Need = !Figures.empty();
    }
    TRenderers* GetRenderers(int DefID) override
    {
        if (DefID != 1)
            return nullptr;
        if (!FRenderers)
            FRenderers = std::make_unique<TRenderers>(this, 1, 1);
        return FRenderers.get();
    }
    int GetRendererCount(int DefID) override
    {
        return DefID == 1 && FRenderers ? FRenderers->Count() : 0;
    }

private:
    std::unique_ptr<TRenderers> FRenderers;
};

/// A vector document whose active page holds one TRenderedTestLayer of
/// four figures: points of DefId 1 at (1, 1) and (3, 5), squares of DefId 2
/// at (10, 10) size 2 and (20, 0) size 4; the registry of component twins
/// started as the program starts it.
class VectorTwinFixture : public CompositionFixture {
protected:
    VectorTwinFixture()
    {
        StartLinkedUnits();
        RegisterDocumentLayers(Unit.LayerClasses());
        RegisterDocumentLayerGuis(Unit.LayerClasses());
        Composition = std::make_unique<TVectorComposition>(Unit);
        Composition->SetOwnUndoManager(true);
        // The layer joins the folder it is made in, which frees it.
        Layer =
            new TRenderedTestLayer(Composition->ActivePage(), &Composition->ActivePage()->Layers());
        const FourFigures added = AddFourFigures(*Layer);
        P1 = added.P1;
        P2 = added.P2;
        S1 = added.S1;
        S2 = added.S2;
    }

    /// An open dataset of the layer for DefId (not the layer's own).
    std::unique_ptr<TLayerDataset> OpenDataset(int defId, TLayerDatasetMode mode = ldmLayerFigures)
    {
        return OpenLayerDataset(Layer, defId, mode);
    }
    /// The figures of the dataset's records, walked from the first.
    static std::vector<TFigure*> Records(TLayerDataset& dataset) { return DatasetRecords(dataset); }

    std::unique_ptr<TVectorComposition> Composition;
    TRenderedTestLayer* Layer = nullptr;
    TFigure* P1 = nullptr;
    TFigure* P2 = nullptr;
    TFigure* S1 = nullptr;
    TFigure* S2 = nullptr;
};

/// An answer as a Variant, interfaces as "set" or "nil"; failures as
/// "failed".
template <class T> Variant TwinAnswer(const ComResult<T>& result)
{
    if (result.Failed())
        return Variant("failed");
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double> ||
                  std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::string>)
        return Variant(result.Value());
    else
        return Variant(result.Value() ? "set" : "nil");
}

/// The same for an answer by name.
inline Variant TwinNameAnswer(const ComResult<Variant>& result)
{
    if (result.Failed())
        return Variant("failed");
    const Variant& v = result.Value();
    if (v.VarType() == varDispatch || v.VarType() == varUnknown)
        return Variant(v.AsInterface() ? "set" : "nil");
    return v;
}

/// A member of interface I read through the interface and by name.
template <class I> struct TTwinReadCase {
    const char* Name;
    TDispArgs Args;
    std::function<Variant(I&)> Direct;
    Variant Expected;
};

/// Checks each case both ways against its expected answer.
template <class I> void ExpectReads(I& twin, const std::vector<TTwinReadCase<I>>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Direct(twin), c.Expected);
        EXPECT_EQ(TwinNameAnswer(CallByName(twin, c.Name, c.Args)), c.Expected);
    }
}

} // namespace ovl::test
