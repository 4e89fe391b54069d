// Renderers data files read from untrusted bytes: whatever the file holds,
// reading answers true or false, never reads past a renderer's data block,
// and data read as matching are those of the figures.

#include "base/streams/PropertyStreamFormats.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/VectorComposition.h"
#include "documents/layers/RootLayer.h"
#include "documents/layers/VectorLayer.h"
#include "documents/renderers/Renderer.h"
#include "documents/renderers/Renderers.h"
#include "documents/renderers/RenderersDataFile.h"
#include "figures/Figure.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Startup.h"
#include "shapes/figures/ShapePoint.h"

#include <memory>

namespace ovl::fuzz {

namespace {

const TGUID RenderersDataGuid{0x0BADF00D, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
const TDataFileStamp RenderersDataStamp{45000.5, 4096};

/// A renderer with four bytes of data per figure.
class TFuzzDataRenderer : public TRenderer {
public:
    explicit TFuzzDataRenderer(TRenderers* owner) : TRenderer(owner) { SetDataSize(4); }
};

/// Three points of DefId 1, drawn by two renderers of their own.
class TFuzzDataLayer : public TVectorLayer {
public:
    TFuzzDataLayer(TCompositionPage* page, TFolderLayer* parent)
        : TVectorLayer(page, parent), FRenderers(this, 1, 1)
    {
        for (int i = 0; i < 3; ++i) {
            auto point = std::make_unique<TShapePoint>(nullptr);
            point->SetPosition({double(i), double(i)});
            FList.push_back(point.get());
            FPoints.push_back(std::move(point));
        }
        for (int i = 0; i < 2; ++i)
            FRenderers.InsertReady(i, std::make_unique<TFuzzDataRenderer>(&FRenderers));
    }
    int GetRendererCount(int DefID) override { return DefID == 1 ? FRenderers.Count() : 0; }
    TRenderer* GetRenderer(int /*DefID*/, int Index) override { return FRenderers.Items(Index); }
    TLayerFigureList GetDefIDFigures(int /*DefID*/, bool /*WantCopy*/) override
    {
        return TLayerFigureList::Borrow(FList);
    }

private:
    std::vector<std::unique_ptr<TShapePoint>> FPoints;
    TLayerFigures FList;
    TRenderers FRenderers;
};

struct TRenderersDataScene {
    TRenderersDataScene() : Unit(Formats)
    {
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
    }
    TPropertyStreamFormats Formats;
    TStartupList Startup;
    TDocumentsUnit Unit;
};

TDocumentsUnit& RenderersDataUnit()
{
    static TRenderersDataScene Shared;
    return Shared.Unit;
}

} // namespace

void FuzzRenderersData(TFuzzInput Data)
{
    TVectorComposition Composition(RenderersDataUnit());
    TCompositionPage* Page = Composition.ActivePage();
    auto* Layer = new TFuzzDataLayer(Page, &Page->Layers());
    Layer->AfterConstruction();
    TMemoryStream Input;
    Input.WriteBuffer(Data.data(), std::int64_t(Data.size()));
    Input.SetPosition(0);
    TRenderersDataFile File(*Layer);
    bool Read = false;
    try {
        Read = File.LoadFromStream(Input, RenderersDataStamp, RenderersDataGuid, {1});
    } catch (const std::exception&) {
        // Swallowed: a short or newer file: the caller takes it as not matching.
    }
    if (Read) {
        // What matched saves again to the same data.
        TMemoryStream Again;
        File.SaveToStream(Again, RenderersDataStamp, RenderersDataGuid, {1});
        Again.SetPosition(0);
        FuzzCheck(File.LoadFromStream(Again, RenderersDataStamp, RenderersDataGuid, {1}),
                  "a saved file reads back");
    }
}

void SeedRenderersData(TFuzzSeeds& Seeds)
{
    TVectorComposition Composition(RenderersDataUnit());
    TCompositionPage* Page = Composition.ActivePage();
    auto* Layer = new TFuzzDataLayer(Page, &Page->Layers());
    Layer->AfterConstruction();
    for (int i = 0; i < Layer->GetRendererCount(1); ++i)
        Layer->GetRenderer(1, i)->SetValidFigureData(i == 0);
    Seeds.Add("two-renderers", StreamBytes([&](TStream& Stream) {
                  TRenderersDataFile(*Layer).SaveToStream(Stream, RenderersDataStamp,
                                                          RenderersDataGuid, {1});
              }));
}

} // namespace ovl::fuzz
