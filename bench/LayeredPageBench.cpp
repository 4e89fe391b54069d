// A page of 100 layers of 10^3 polylines of 8 points each (the map view
// scene's 10^5 polylines, split among the layers) at 1920 x 1080.
//
// Method. One thread, an optimized tree, Qt's offscreen platform; the same
// polylines on every side. "LayeredPageRedraw": ours ("ovl") is a full
// redraw of a shown layered map view over the page through the shared
// refresher (each layer drawing its polylines through its own coordinate
// chain); the peer ("qpainter") is a plain QPainter loop drawing the same
// polylines into a QImage of the view's size. Target: within 1.5x.
// "LayeredPageSlices": ours ("ovl") paints the page into a bitmap in time
// slices of 50 ms (starting, then the drawing phase with a deadline 50 ms
// ahead until it finishes, then finishing; the layers stop mid-way at the
// deadline and resume); the peer ("unsliced") is one paint of the same page
// into the same bitmap without deadline. Target: within 1.1x. Every case
// reports frames per second.

#include "bench/CompositionScene.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/editing/LayeredContainer.h"
#include "documents/layers/FeatureLayer.h"
#include "documents/layers/RootLayer.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/core/TickClock.h"
#include "platform/gdi/Bitmap.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>

namespace ovl::bench::layered_page_bench {

namespace {

constexpr int Layers = 100;
constexpr int LinesPerLayer = SceneFigures / Layers;
// Figures drawn between two looks at the clock.
constexpr int FiguresPerCheck = 64;

/// A layer drawing its share of the scene's polylines, in slices.
class TPolylineLayer : public TFeatureLayer {
public:
    using TFeatureLayer::TFeatureLayer;
    static TCompositionLayerClass StaticClass()
    {
        static const TCompositionLayerClassInfo info(
            "TPolylineBenchLayer",
            TGUID{0x5E7A1C00, 0x8601, 0x4A11, {0x90, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08}},
            TFeatureLayer::StaticClass(), LayerCreatorOf<TPolylineLayer>(),
            LayerFileCreatorOf<TPolylineLayer>());
        return &info;
    }
    TCompositionLayerClass ClassType() const override { return StaticClass(); }
    TModelRect GetFullModelExtent() override { return {0, SceneHeight, SceneWidth, 0}; }

    void UpdateContentFigures(TCanvas& Canvas, TCompositionCache*,
                              TCoordinateTransformator& Transformator, TTickCount TimeOverTick,
                              bool, bool, int& CurrentUpdateFigure, int&, int&,
                              bool& UpdateFinished) override
    {
        Canvas.Pen().SetColor(0x000080);
        int figure = CurrentUpdateFigure == TCompositionLayerUpdateContentData::NoPlace
                         ? 0
                         : CurrentUpdateFigure;
        TPoint device[ScenePoints];
        TTickClock& clock = Composition()->PaintClock();
        while (figure < int(Lines.size())) {
            const auto& line = Lines[size_t(figure)];
            Transformator.ModelToDevice(int(line.size()), line.data(), device);
            Canvas.Polyline(std::span<const TPoint>(device, line.size()));
            ++figure;
            if (figure % FiguresPerCheck == 0 && clock.Ticks() >= TimeOverTick)
                break;
        }
        CurrentUpdateFigure = figure;
        UpdateFinished = figure >= int(Lines.size());
    }

    std::vector<std::vector<TModelPoint>> Lines;
};

/// The page, and a shown layered view of the scene's size over it.
struct TLayeredScene : TCompositionScene<TLayeredComposition, TLayeredContainer> {
    TLayeredScene()
    {
        TCompositionPage& page = *Composition->ActivePage();
        const auto& lines = SceneLines();
        for (int l = 0; l < Layers; ++l) {
            auto* layer = static_cast<TPolylineLayer*>(
                TPolylineLayer::StaticClass()->Create(&page, &page.Layers()));
            for (int i = l * LinesPerLayer; i < (l + 1) * LinesPerLayer; ++i) {
                auto& model = layer->Lines.emplace_back();
                for (const TFlatPoint& p : lines[size_t(i)])
                    model.push_back({p.X, p.Y});
            }
        }
        Show();
    }

    void Redraw() { RedrawScene(ViewUnit); }
};

void ReportFrames(benchmark::State& state)
{
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void LayeredPageRedrawOvl(benchmark::State& state)
{
    TLayeredScene scene;
    for (auto _ : state) {
        scene.View->RefreshContent(true, false);
        scene.Redraw();
    }
    if (!scene.View->ContentUpdated())
        state.SkipWithError("the content did not complete");
    ReportFrames(state);
}

void LayeredPageRedrawQPainter(benchmark::State& state)
{
    EnsureBenchApplication();
    QImage image(SceneWidth, SceneHeight, QImage::Format_ARGB32_Premultiplied);
    QPoint points[ScenePoints];
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        p.setPen(QColor(0x80, 0, 0));
        for (const auto& line : SceneLines()) {
            for (int k = 0; k < ScenePoints; ++k)
                points[k] = QPoint(int(std::lround(line[size_t(k)].X)),
                                   int(std::lround(SceneHeight - line[size_t(k)].Y)));
            p.drawPolyline(points, ScenePoints);
        }
    }
    benchmark::DoNotOptimize(image.constBits());
    ReportFrames(state);
}

/// One paint of the page into bitmap, in slices of sliceTicks (0: none).
int PaintPage(TLayeredScene& scene, TBitmap& bitmap, TTickCount sliceTicks)
{
    TPaintFlatTransformator view({0, 0, SceneWidth, SceneHeight}, {0, SceneHeight}, 1, 1, 1,
                                 muUnknown);
    TTickClock& clock = scene.Composition->PaintClock();
    // One paint, as a one-shot painter's: no layer's picture is kept.
    TCompositionCache cache;
    cache.SetTransient(true);
    std::unique_ptr<TObject> data;
    bool finished = false;
    auto& composition = *scene.Composition;
    composition.UpdateContent(bitmap.Canvas(), &cache, view, dpStarting, 0, data, finished);
    int slices = 0;
    do {
        const TTickCount deadline = sliceTicks == 0 ? ~TTickCount(0) : clock.Ticks() + sliceTicks;
        composition.UpdateContent(bitmap.Canvas(), &cache, view, dpDrawing, deadline, data,
                                  finished);
        ++slices;
    } while (!finished);
    composition.UpdateContent(bitmap.Canvas(), &cache, view, dpFinishing, 0, data, finished);
    return slices;
}

void LayeredPageSlices(benchmark::State& state, TTickCount sliceTicks)
{
    TLayeredScene scene;
    TBitmap bitmap(SceneWidth, SceneHeight, pf32bit);
    int slices = 0;
    for (auto _ : state)
        slices = PaintPage(scene, bitmap, sliceTicks);
    if (sliceTicks != 0 && slices < 1)
        state.SkipWithError("the paint did not run");
    state.counters["slices"] = slices;
    ReportFrames(state);
}

void LayeredPageSlicesOvl(benchmark::State& state)
{
    LayeredPageSlices(state, 50);
}

void LayeredPageSlicesUnsliced(benchmark::State& state)
{
    LayeredPageSlices(state, 0);
}

} // namespace

BENCHMARK(LayeredPageRedrawOvl)->Name("LayeredPageRedraw/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(LayeredPageRedrawQPainter)
    ->Name("LayeredPageRedraw/qpainter")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LayeredPageSlicesOvl)->Name("LayeredPageSlices/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(LayeredPageSlicesUnsliced)
    ->Name("LayeredPageSlices/unsliced")
    ->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::layered_page_bench
