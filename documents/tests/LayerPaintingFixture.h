#pragma once
// A document of box layers drawn slice by slice, for the tests of the
// pictures a view keeps of a page: the model's own and those in a real view.

#include "documents/DocumentsRegistration.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayerPicture.h"
#include "documents/composition/LayeredView.h"
#include "documents/composition/PagePictures.h"
#include "documents/composition/VectorComposition.h"
#include "documents/layers/LayerPaintContext.h"
#include "documents/layers/RootLayer.h"
#include "documents/layers/VectorLayer.h"
#include "documents/renderers/Renderer.h"
#include "documents/renderers/RendererPaintScope.h"
#include "documents/renderers/Renderers.h"
#include "documents/tests/CompositionFixture.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/core/TickClock.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovl::test {

inline constexpr int BoxDefId = 1;
inline constexpr std::uint8_t PolylineShape = 3;

/// A vector layer of box outlines of one DefId, drawn by its renderer a few
/// boxes per slice from the canvas the renderer was lent; it counts its
/// slices and keeps the device rectangle of each.
class TBoxLayer : public TVectorLayer {
public:
    TBoxLayer(TCompositionPage* page, TFolderLayer* parent)
        : TVectorLayer(page, parent), FRenderers(this, PolylineShape, BoxDefId)
    {
        FRenderers.Add(TRenderer::StaticClass());
    }
    int GetDefIDShapeType(int /*DefID*/) override { return PolylineShape; }
    int GetRendererCount(int DefID) override { return DefID == BoxDefId ? FRenderers.Count() : 0; }
    TRenderer* GetRenderer(int /*DefID*/, int Index) override { return FRenderers.Items(Index); }
    TRenderers* GetRenderers(int DefID) override
    {
        return DefID == BoxDefId ? &FRenderers : nullptr;
    }
    TRenderer& Renderer() { return *FRenderers.Items(0); }

    void UpdateContentFigures(TCanvas& /*Canvas*/, TCompositionCache* /*Cache*/,
                              TCoordinateTransformator& Transformator, TTickCount /*TimeOverTick*/,
                              bool /*SelectedOnly*/, bool /*PaintDeselected*/,
                              int& CurrentUpdateFigure, int& /*CurrentDefId*/,
                              int& /*CurrentRenderer*/, bool& UpdateFinished) override
    {
        ++Slices;
        Rects.push_back(Transformator.DeviceRect());
        const int first = CurrentUpdateFigure == TCompositionLayerUpdateContentData::NoPlace
                              ? 0
                              : CurrentUpdateFigure;
        const int last = std::min(int(Boxes.size()), first + BoxesPerSlice);
        TRenderer& renderer = Renderer();
        if (first == 0)
            renderer.RenderStart();
        for (int i = first; i < last; ++i) {
            const TModelRect& b = Boxes[size_t(i)];
            const TModelPoint corners[] = {{b.Xmin, b.Ymin},
                                           {b.Xmax, b.Ymin},
                                           {b.Xmax, b.Ymax},
                                           {b.Xmin, b.Ymax},
                                           {b.Xmin, b.Ymin}};
            TPoint device[5];
            Transformator.ModelToDevice(5, corners, device);
            const int counts[] = {5};
            renderer.SetDeviceFigure(device, 5, counts, 1);
            renderer.RenderPolyline(nullptr);
        }
        CurrentUpdateFigure = last;
        UpdateFinished = last >= int(Boxes.size());
    }

    std::vector<TModelRect> Boxes;
    int BoxesPerSlice = 1000;
    int Slices = 0;
    std::vector<TRect> Rects;

protected:
    void FillDefIDList(std::vector<int>& DefIDList) override { DefIDList = {BoxDefId}; }

private:
    TRenderers FRenderers;
};

/// A clock one tick further at every reading: a drawing phase given the
/// next tick as its deadline draws one slice.
class TSteppingClock : public TTickClock {
public:
    TTickCount Ticks() override { return Now++; }
    TTickCount Now = 1000;
};

/// A pf32bit bitmap filled white, as a view's content.
inline std::unique_ptr<TBitmap> WhiteBitmap(int width, int height)
{
    auto bitmap = std::make_unique<TBitmap>(width, height, pf32bit);
    bitmap->Canvas().Brush().SetColor(RGB(255, 255, 255));
    bitmap->Canvas().FillRect({0, 0, width, height});
    return bitmap;
}

/// The pixels of a bitmap as 0xRRGGBB.
inline std::vector<std::uint32_t> Pixels(TBitmap& bitmap)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            pixels.push_back(bitmap.Canvas().Pixel(x, y) & 0xFFFFFFu);
    return pixels;
}

/// The pixels of the renderer's lines among pixels.
inline long BluePixels(const std::vector<std::uint32_t>& pixels)
{
    return long(std::count(pixels.begin(), pixels.end(), std::uint32_t(RGB(0, 0, 255))));
}

/// A drawing of the document in progress: its target, cache and phase data.
struct TDrawing {
    TDrawing(int width, int height, TFlatPoint origin, double scale)
        : Target(WhiteBitmap(width, height)),
          View({0, 0, width, height}, origin, scale, 1, 1, muUnknown)
    {
    }
    std::unique_ptr<TBitmap> Target;
    TPaintFlatTransformator View;
    TCompositionCache Cache;
    std::unique_ptr<TObject> Data;
    bool Finished = false;
};

class LayerPaintingTest : public CompositionFixture {
protected:
    LayerPaintingTest()
    {
        RegisterDocumentLayers(Unit.LayerClasses());
        Unit.Renderers().RegisterClass(TRenderer::StaticClass());
        Composition = std::make_unique<TVectorComposition>(Unit);
        Composition->SetOwnUndoManager(true);
    }
    ~LayerPaintingTest() override { Composition->SetPaintClock(nullptr); }

    TCompositionPage& Page() { return *Composition->ActivePage(); }
    /// A layer of count boxes 4 x 3 in a row from (2 + shift, 2), 6 apart.
    TBoxLayer& AddLayer(int count, double shift = 0)
    {
        auto* layer = new TBoxLayer(&Page(), &Page().Layers());
        layer->AfterConstruction();
        for (int i = 0; i < count; ++i)
            layer->Boxes.push_back({2 + shift + 6.0 * i, 5, 6 + shift + 6.0 * i, 2});
        return *layer;
    }
    /// Drawing's next phase: dpDrawing draws one slice with the stepping
    /// clock, the whole phase without it.
    void Step(TDrawing& drawing, TDrawPhase phase)
    {
        const TTickCount deadline = phase == dpDrawing && Stepping ? Clock.Now + 1 : ~TTickCount(0);
        Composition->UpdateContent(drawing.Target->Canvas(), &drawing.Cache, drawing.View, phase,
                                   deadline, drawing.Data, drawing.Finished);
    }
    /// Drawing from start to end; with the stepping clock one slice a step.
    void DrawWhole(TDrawing& drawing)
    {
        Step(drawing, dpStarting);
        do
            Step(drawing, dpDrawing);
        while (!drawing.Finished);
        Step(drawing, dpFinishing);
    }
    /// The document drawn afresh, without kept pictures, as drawing's view.
    std::vector<std::uint32_t> Fresh(TDrawing& drawing)
    {
        auto target = WhiteBitmap(drawing.Target->Width(), drawing.Target->Height());
        std::unique_ptr<TObject> data;
        bool finished = false;
        auto& canvas = target->Canvas();
        Composition->UpdateContent(canvas, nullptr, drawing.View, dpStarting, ~TTickCount(0), data,
                                   finished);
        do
            Composition->UpdateContent(canvas, nullptr, drawing.View, dpDrawing, ~TTickCount(0),
                                       data, finished);
        while (!finished);
        Composition->UpdateContent(canvas, nullptr, drawing.View, dpFinishing, ~TTickCount(0), data,
                                   finished);
        std::vector<std::uint32_t> pixels = Pixels(*target);
        EXPECT_GT(BluePixels(pixels), 0) << "the boxes are drawn";
        return pixels;
    }
    void Repaint(TDrawing& drawing)
    {
        drawing.Target->Canvas().Brush().SetColor(RGB(255, 255, 255));
        drawing.Target->Canvas().FillRect(
            {0, 0, drawing.Target->Width(), drawing.Target->Height()});
        DrawWhole(drawing);
    }

    std::unique_ptr<TVectorComposition> Composition;
    TSteppingClock Clock;
    /// Whether a drawing phase draws one slice (the clock is the paint clock).
    bool Stepping = false;
};

} // namespace ovl::test
