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
#include "documents/layers/LayerClassRegistry.h"
#include "documents/layers/RootLayer.h"
#include "documents/layers/VectorLayer.h"
#include "documents/renderers/Renderer.h"
#include "documents/renderers/Renderers.h"
#include "documents/view/DocumentsViewRegistration.h"
#include "model/Figure.h"
#include "platform/automation/Unknown.h"
#include "platform/rtl/Startup.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "testsupport/units/LinkedUnits.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace ovl::test {

/// A vector layer over figures of two definition ids (1 and 2) that the
/// test makes, with a list of renderers for DefId 1.
class TRenderedTestLayer : public TVectorLayer {
public:
    using TVectorLayer::TVectorLayer;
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

    /// Adds a figure of DefId; the layer owns it.
    TFigure& Add(std::unique_ptr<TFigure> figure, int defId)
    {
        TFigure& result = *figure;
        FDefIds[&result] = defId;
        FAll.push_back(&result);
        FOwned.push_back(std::move(figure));
        return result;
    }
    /// Frees the renderers as a layer reloading them does.
    void DropRenderers() { FRenderers.reset(); }
    /// The layer gives no list: a dataset cannot open.
    bool NoList = false;

    TLayerFigureList GetAllFigures() override { return TLayerFigureList::Borrow(FAll); }
    TLayerFigureList GetDefIDFigures(int DefID, bool WantCopy) override
    {
        if (NoList)
            return {};
        if (DefID < 0)
            return WantCopy ? TLayerFigureList::Own(FAll) : TLayerFigureList::Borrow(FAll);
        TLayerFigures list;
        for (TFigure* figure : FAll)
            if (FDefIds[figure] == DefID)
                list.push_back(figure);
        return TLayerFigureList::Own(std::move(list));
    }
    int GetDefIDFigureCount(int DefID) override
    {
        const TLayerFigureList list = GetDefIDFigures(DefID, false);
        return list.List() ? int(list.List()->size()) : 0;
    }
    int GetFigureDefId(TFigure* Figure) override
    {
        const auto it = FDefIds.find(Figure);
        return it == FDefIds.end() ? AllDefIds : it->second;
    }
    TFigure* GetFigureAtPoint(const TModelPoint& P, double Delta, TFigureFilterFunc FilterProc,
                              void* Data) override
    {
        for (TFigure* figure : FAll)
            if ((FilterProc == nullptr || FilterProc(figure, Data)) &&
                figure->DistanceTo(P, 0) <= Delta)
                return figure;
        return nullptr;
    }
    void GetFiguresAtRect(const TModelRect& R, TLayerFigures& Figures) override
    {
        Figures.clear();
        for (TFigure* figure : FAll) {
            const TModelRect b = figure->Bounds();
            if (b.Xmax >= R.Xmin && b.Xmin <= R.Xmax && b.Ymax >= R.Ymin && b.Ymin <= R.Ymax)
                Figures.push_back(figure);
        }
    }
    void GetSelectedFigures(TLayerFigures& Figures) override
    {
        Figures.clear();
        for (TFigure* figure : FAll)
            if (figure->Selected())
                Figures.push_back(figure);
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

protected:
    void FillDefIDList(std::vector<int>& DefIDList) override
    {
        DefIDList.push_back(1);
        DefIDList.push_back(2);
    }

private:
    std::vector<std::unique_ptr<TFigure>> FOwned;
    TLayerFigures FAll;
    std::map<TFigure*, int> FDefIds;
    std::unique_ptr<TRenderers> FRenderers;
};

/// A vector document whose active page holds one TRenderedTestLayer of
/// four figures: points of DefId 1 at (1, 1) and (3, 5), squares of DefId 2
/// at (10, 10) size 2 and (20, 0) size 4; the registry of component twins
/// started as the program starts it.
class VectorTwinFixture : public ::testing::Test {
protected:
    VectorTwinFixture() : Unit(Formats)
    {
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
        StartLinkedUnits();
        RegisterDocumentLayers(Unit.LayerClasses());
        RegisterDocumentLayerGuis(Unit.LayerClasses());
        Composition = std::make_unique<TVectorComposition>(Unit);
        Composition->SetOwnUndoManager(true);
        // The layer joins the folder it is made in, which frees it.
        Layer =
            new TRenderedTestLayer(Composition->ActivePage(), &Composition->ActivePage()->Layers());
        P1 = &Layer->Add(MakePoint(1, 1), 1);
        P2 = &Layer->Add(MakePoint(3, 5), 1);
        S1 = &Layer->Add(MakeSquare(10, 10, 2), 2);
        S2 = &Layer->Add(MakeSquare(20, 0, 4), 2);
    }

    static std::unique_ptr<TFigure> MakePoint(double x, double y)
    {
        auto point = std::make_unique<TShapePoint>(nullptr);
        point->SetPosition({x, y});
        return point;
    }
    static std::unique_ptr<TFigure> MakeSquare(double x, double y, double size)
    {
        return CreateRectangleShape({x, y + size, x + size, y}, 0, 5, nullptr);
    }
    /// An open dataset of the layer for DefId (not the layer's own).
    std::unique_ptr<TLayerDataset> OpenDataset(int defId, TLayerDatasetMode mode = ldmLayerFigures)
    {
        auto dataset = std::make_unique<TLayerDataset>();
        dataset->SetLayer(Layer);
        dataset->SetDefId(defId);
        dataset->SetMode(mode);
        dataset->Open();
        return dataset;
    }
    /// The figures of the dataset's records, walked from the first.
    static std::vector<TFigure*> Records(TLayerDataset& dataset)
    {
        std::vector<TFigure*> result;
        for (dataset.First(); !dataset.Eof(); dataset.Next())
            result.push_back(dataset.GetFigure());
        return result;
    }

    TPropertyStreamFormats Formats;
    TStartupList Startup;
    TDocumentsUnit Unit;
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
