// 10^5 polylines of 10 points over 1920 x 1080 pixels drawn by the default
// renderer of a vector layer.
//
// Method. One thread, an optimized tree, Qt's offscreen platform; the same
// polylines in the same order on both sides, into images of the same size.
// "RendererPaint": ours ("ovl") paints a vector composition whose one layer
// hands each figure's device points (from its model points through the
// paint's transformator) to its default renderer, which draws them as a
// poly-polyline in its blue (RenderStart, RenderPolyline per figure,
// RenderFinish), with the composition's starting, drawing and finishing
// phases, into a bitmap; the peer ("qpainter") is a plain QPainter loop that
// rounds the same points to device pixels and draws each polyline into a
// QImage. Target: within 1.5x. Both report frames per second.

#include "base/streams/PropertyStreamFormats.h"
#include "bench/MapViewScene.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/VectorComposition.h"
#include "documents/layers/RootLayer.h"
#include "documents/layers/VectorLayer.h"
#include "documents/renderers/Renderer.h"
#include "documents/renderers/Renderers.h"
#include "geometry/transforms/PaintTransformators.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Startup.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace ovl::bench::renderer_bench {

namespace {

constexpr int Lines = 100000;
constexpr int LinePoints = 10;
constexpr int LineDefId = 1;
constexpr std::uint8_t PolylineShape = 3;

/// The polylines in model (= flat) units, shown whole by the view at scale 1
/// with origin (0, SceneHeight).
const std::vector<std::vector<TModelPoint>>& RendererLines()
{
    static const std::vector<std::vector<TModelPoint>> lines = [] {
        std::mt19937 random(91);
        std::uniform_real_distribution<double> x(0, SceneWidth - 80), y(80, SceneHeight),
            step(-8, 8);
        std::vector<std::vector<TModelPoint>> all(Lines);
        for (auto& line : all) {
            TModelPoint p{x(random), y(random)};
            for (int k = 0; k < LinePoints; ++k) {
                line.push_back(p);
                p = {p.X + 6 + step(random), p.Y + step(random)};
            }
        }
        return all;
    }();
    return lines;
}

/// A vector layer of polylines of one DefId drawn by its renderers.
class TRenderedLayer : public TVectorLayer {
public:
    TRenderedLayer(TCompositionPage* page, TFolderLayer* parent)
        : TVectorLayer(page, parent), FRenderers(this, PolylineShape, LineDefId)
    {
        FRenderers.Add(TRenderer::StaticClass());
    }
    TModelRect GetFullModelExtent() override { return {0, SceneHeight, SceneWidth, 0}; }
    int GetDefIDShapeType(int /*DefID*/) override { return PolylineShape; }
    int GetRendererCount(int DefID) override { return DefID == LineDefId ? FRenderers.Count() : 0; }
    TRenderer* GetRenderer(int /*DefID*/, int Index) override { return FRenderers.Items(Index); }
    TRenderers* GetRenderers(int DefID) override
    {
        return DefID == LineDefId ? &FRenderers : nullptr;
    }

    void UpdateContentFigures(TCanvas& /*Canvas*/, TCompositionCache*,
                              TCoordinateTransformator& Transformator, TTickCount, bool, bool, int&,
                              int&, int&, bool& UpdateFinished) override
    {
        TPoint device[LinePoints];
        const int counts[] = {LinePoints};
        for (int r = 0; r < FRenderers.Count(); ++r) {
            TRenderer& renderer = *FRenderers.Items(r);
            if (!renderer.GetVisible())
                continue;
            // The layer lent the renderer the canvas for this slice.
            renderer.NeedFigureData();
            renderer.RenderStart();
            for (const auto& line : RendererLines()) {
                Transformator.ModelToDevice(LinePoints, line.data(), device);
                renderer.SetDeviceFigure(device, LinePoints, counts, 1);
                renderer.RenderPolyline(nullptr);
            }
            renderer.RenderFinish();
        }
        UpdateFinished = true;
    }

protected:
    void FillDefIDList(std::vector<int>& DefIDList) override { DefIDList = {LineDefId}; }

private:
    TRenderers FRenderers;
};

struct TRendererScene {
    TPropertyStreamFormats Formats;
    TStartupList Startup;
    TDocumentsUnit Unit{Formats};
    std::unique_ptr<TVectorComposition> Composition;

    TRendererScene()
    {
        EnsureBenchApplication();
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
        Unit.Renderers().RegisterClass(TRenderer::StaticClass());
        Composition = std::make_unique<TVectorComposition>(Unit);
        TCompositionPage& page = *Composition->ActivePage();
        auto* layer = new TRenderedLayer(&page, &page.Layers());
        layer->AfterConstruction();
        RendererLines();
    }
};

void ReportFrames(benchmark::State& state)
{
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void RendererPaintOvl(benchmark::State& state)
{
    TRendererScene scene;
    TBitmap bitmap(SceneWidth, SceneHeight, pf32bit);
    TPaintFlatTransformator view({0, 0, SceneWidth, SceneHeight}, {0, SceneHeight}, 1, 1, 1,
                                 muUnknown);
    auto& composition = *scene.Composition;
    for (auto _ : state) {
        bitmap.Canvas().Brush().SetColor(RGB(255, 255, 255));
        bitmap.Canvas().FillRect({0, 0, SceneWidth, SceneHeight});
        // One drawing, as a one-shot paint: no layer's picture is kept.
        TCompositionCache cache;
        cache.SetTransient(true);
        std::unique_ptr<TObject> data;
        bool finished = false;
        composition.UpdateContent(bitmap.Canvas(), &cache, view, dpStarting, 0, data, finished);
        composition.UpdateContent(bitmap.Canvas(), &cache, view, dpDrawing, ~TTickCount(0), data,
                                  finished);
        composition.UpdateContent(bitmap.Canvas(), &cache, view, dpFinishing, 0, data, finished);
        if (!finished)
            state.SkipWithError("the paint did not finish");
    }
    // The lines must be there: a blue pixel somewhere in the middle rows.
    bool blue = false;
    for (int x = 0; x < SceneWidth && !blue; ++x)
        blue = bitmap.Canvas().Pixel(x, SceneHeight / 2) == RGB(0, 0, 255);
    if (!blue)
        state.SkipWithError("no line was drawn");
    ReportFrames(state);
}

void RendererPaintQPainter(benchmark::State& state)
{
    EnsureBenchApplication();
    QImage image(SceneWidth, SceneHeight, QImage::Format_ARGB32);
    const auto& lines = RendererLines();
    QPoint points[LinePoints];
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        p.setPen(QColor(0, 0, 255));
        for (const auto& line : lines) {
            for (int k = 0; k < LinePoints; ++k)
                points[k] = QPoint(int(std::lround(line[size_t(k)].X)),
                                   int(std::lround(SceneHeight - line[size_t(k)].Y)));
            p.drawPolyline(points, LinePoints);
        }
    }
    benchmark::DoNotOptimize(image.constBits());
    ReportFrames(state);
}

} // namespace

BENCHMARK(RendererPaintOvl)->Name("RendererPaint/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(RendererPaintQPainter)->Name("RendererPaint/qpainter")->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::renderer_bench
