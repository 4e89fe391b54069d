// The flash image of the editing view over 10^5 polylines of 8 points at
// 1920 x 1080 pixels, beside a plain QPainter loop that draws the same
// polylines into a QImage.
//
// Method. One thread, an optimized tree, Qt's offscreen platform, the same
// polylines (the map view scene's) in the same order on both sides into
// images of the same size. "VectorFlashImage": ours ("ovl") is
// TVectorContainer::MakeFlashImage over a vector layer whose figures are all
// selected: the image is filled with the flash colour, the layer is drawn
// selected-only through its clip region between the composition's before-
// and after-layer events (each figure's model points through the view's
// transformator to a polyline of the device context), then inverted with the
// flash colour; the peer ("qpainter") fills a QImage, rounds the same points
// to pixels and draws each polyline with QPainter. "VectorFlashShow": the
// image made and exclusive-or'ed onto the window twice (shown and taken
// back), all of one flash but its waits; its rate is the flashes
// per second the view can show. Target: the flash image within 2x of the
// peer. The machine is shared: report medians of several repetitions.

#include "base/streams/PropertyStreamFormats.h"
#include "bench/MapViewScene.h"
#include "bench/SceneFigureLayer.h"
#include "bench/VectorViewScene.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/VectorComposition.h"
#include "documents/editing/VectorContainer.h"
#include "documents/layers/RootLayer.h"
#include "documents/layers/VectorLayer.h"
#include "figures/Figure.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Startup.h"
#include "shapes/figures/ShapePoint.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace ovl::bench::vector_flash_bench {

namespace {

/// A vector layer whose figures are the scene's polylines (model = flat);
/// each figure object only carries the selection of its line.
class TLineLayer : public TSceneFigureLayer {
public:
    TLineLayer(TCompositionPage* page, TFolderLayer* parent) : TSceneFigureLayer(page, parent)
    {
        for (const auto& line : SceneLines()) {
            AddFigure(std::make_unique<TShapePoint>(nullptr));
            std::vector<TModelPoint> model;
            for (const TFlatPoint& p : line)
                model.push_back({p.X, p.Y});
            FLines.push_back(std::move(model));
        }
    }
    void UpdateContentFigures(TCanvas& Canvas, TCompositionCache*,
                              TCoordinateTransformator& Transformator, TTickCount,
                              bool SelectedOnly, bool, int&, int&, int&,
                              bool& UpdateFinished) override
    {
        Canvas.Pen().SetColor(0x000080);
        TPoint device[ScenePoints];
        for (size_t i = 0; i < FLines.size(); ++i) {
            if (SelectedOnly && !All()[i]->Selected())
                continue;
            Transformator.ModelToDevice(ScenePoints, FLines[i].data(), device);
            Canvas.Polyline(device);
        }
        UpdateFinished = true;
    }

private:
    std::vector<std::vector<TModelPoint>> FLines;
};

/// The scene's polylines, all selected.
struct TFlashScene : TVectorViewScene<TLineLayer> {
    TFlashScene() : TVectorViewScene<TLineLayer>(false) {}

    std::vector<TLayerFigureGroup> Groups() const
    {
        return {TLayerFigureGroup{Layer, Layer->All()}};
    }
};

void ReportFlashes(benchmark::State& state)
{
    state.counters["flashes_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

/// Whether the image has a pixel that is not black in its middle row.
bool Drawn(TBitmap& image)
{
    for (int x = 0; x < image.Width(); ++x)
        if (image.Canvas().Pixel(x, image.Height() / 2) != 0)
            return true;
    return false;
}

void VectorFlashImageOvl(benchmark::State& state)
{
    TFlashScene scene;
    const auto groups = scene.Groups();
    TBitmap* image = nullptr;
    for (auto _ : state)
        image = &scene.View->MakeFlashImage(groups, {});
    if (image == nullptr || !Drawn(*image))
        state.SkipWithError("no line was drawn");
    ReportFlashes(state);
}

void VectorFlashImageQPainter(benchmark::State& state)
{
    EnsureBenchApplication();
    QImage image(SceneWidth, SceneHeight, QImage::Format_RGB32);
    const auto& lines = SceneLines();
    QPoint points[ScenePoints];
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::black);
        p.setPen(QColor(0x80, 0, 0));
        for (const auto& line : lines) {
            for (int k = 0; k < ScenePoints; ++k)
                points[k] = QPoint(int(std::lround(line[size_t(k)].X)),
                                   int(std::lround(SceneHeight - line[size_t(k)].Y)));
            p.drawPolyline(points, ScenePoints);
        }
    }
    benchmark::DoNotOptimize(image.constBits());
    ReportFlashes(state);
}

void VectorFlashShowOvl(benchmark::State& state)
{
    TFlashScene scene;
    const auto groups = scene.Groups();
    const TRect all{0, 0, SceneWidth, SceneHeight};
    for (auto _ : state) {
        TBitmap& image = scene.View->MakeFlashImage(groups, {});
        TCanvas& window = scene.View->Canvas();
        window.SetCopyMode(SRCINVERT);
        window.CopyRect(all, image.Canvas(), all);
        scene.View->FlushWindow();
        window.CopyRect(all, image.Canvas(), all);
        scene.View->FlushWindow();
        window.SetCopyMode(SRCCOPY);
    }
    ReportFlashes(state);
}

} // namespace

BENCHMARK(VectorFlashImageOvl)->Name("VectorFlashImage/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(VectorFlashImageQPainter)
    ->Name("VectorFlashImage/qpainter")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(VectorFlashShowOvl)->Name("VectorFlashShow/ovl")->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::vector_flash_bench
