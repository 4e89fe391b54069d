// The map view over 10^5 polylines of 8 points at 1920 x 1080: a full redraw
// through the shared refresher, a zoom step and a pan step each with their
// redraw, and a paint with an overlay, each beside a plain QPainter loop that
// draws the same polylines (or the same bitmaps) into a QImage. The peer's
// images are premultiplied, the format QPainter draws fastest into and the
// one its users draw into.

#include "bench/MapViewScene.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>

namespace ovl::bench::map_view_bench {

namespace {

// Times four view operations in pairs, the view against a QPainter peer. For redraw, zoom and pan
// the view's side changes a TSceneView, already drawn once by its constructor, and calls Redraw to
// run the refresher to its end within the timed loop. The peers have no view: they work out scale
// and origin themselves and hand them to PlainRedraw. The paint pair only copies finished pictures
// and adds a rectangle, with no polylines drawn in its loops.
constexpr int Width = SceneWidth;
constexpr int Height = SceneHeight;
constexpr int Points = ScenePoints;

/// The same polylines straight into an image with the view's transform.
void PlainRedraw(QImage& image, double scale, const TFlatPoint& origin)
{
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    p.setPen(QColor(0x80, 0, 0));
    QPoint points[Points];
    for (const auto& line : SceneLines()) {
        // Flat Y grows upwards and image Y downwards, so Y is subtracted from the origin, which is
        // the flat point at the top left. With scale 1 and origin (0, 1080), the flat point (10,
        // 1000) lands on pixel (10, 80).
        for (int k = 0; k < Points; ++k)
            points[k] = QPoint(int(std::lround((line[size_t(k)].X - origin.X) * scale)),
                               int(std::lround((origin.Y - line[size_t(k)].Y) * scale)));
        p.drawPolyline(points, Points);
    }
}

using TBenchView = TSceneView;

void MapViewRedrawOvl(benchmark::State& state)
{
    TBenchView bench;
    for (auto _ : state) {
        bench.View->RefreshContent(true, false);
        bench.Redraw();
    }
    // Checked after the loop, so that a redraw that left the content unfinished is reported as an
    // error and not as a fast time.
    if (!bench.View->ContentUpdated())
        state.SkipWithError("the content did not complete");
}

void MapViewRedrawQPainter(benchmark::State& state)
{
    EnsureBenchApplication();
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        PlainRedraw(image, 1, {0, Height});
    benchmark::DoNotOptimize(image.constBits());
}

void MapViewZoomStepOvl(benchmark::State& state)
{
    TBenchView bench;
    bool in = true;
    for (auto _ : state) {
        // Zooming in and out by turns keeps the view between two scales however many iterations
        // run.
        if (in)
            bench.View->ZoomInCenter(nullptr, asNone, false);
        else
            bench.View->ZoomOutCenter(nullptr, asNone, false);
        in = !in;
        bench.Redraw();
    }
}

void MapViewZoomStepQPainter(benchmark::State& state)
{
    EnsureBenchApplication();
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    bool in = true;
    for (auto _ : state) {
        // The origin keeps the flat point (960, 540) at the middle of the image. At 1.25 it is
        // (960 - 768, 540 + 432) = (192, 972), and the middle maps to (768 * 1.25, 432 * 1.25) =
        // (960, 540); at 1 it is (0, 1080).
        const double scale = in ? 1.25 : 1;
        const TFlatPoint origin{Width / 2.0 - Width / (2 * scale),
                                Height / 2.0 + Height / (2 * scale)};
        in = !in;
        PlainRedraw(image, scale, origin);
    }
    benchmark::DoNotOptimize(image.constBits());
}

void MapViewPanStepOvl(benchmark::State& state)
{
    TBenchView bench;
    bool right = true;
    for (auto _ : state) {
        bench.View->PanTo(right ? pdRight : pdLeft, false, nullptr, asNone);
        right = !right;
        bench.Redraw();
    }
}

void MapViewPanStepQPainter(benchmark::State& state)
{
    EnsureBenchApplication();
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    bool right = true;
    for (auto _ : state) {
        // A step is a fifth of the width: the origin's X alternates between 384 and 0, which at
        // scale 1 is a shift of 384 pixels.
        PlainRedraw(image, 1, {right ? Width / 5.0 : 0, Height});
        right = !right;
    }
    benchmark::DoNotOptimize(image.constBits());
}

void MapViewPaintOvl(benchmark::State& state)
{
    TBenchView bench;
    bench.View->Events().OnBeforePaint = [](TCustomContainer& v) {
        TCanvas& c = v.Memory().Canvas();
        c.Brush().SetColor(0x00FF00);
        c.FillRect({100, 100, 400, 300});
    };
    // No Redraw here: the content drawn by the constructor is reused, and the handler adds its
    // rectangle on each paint.
    for (auto _ : state)
        bench.View->Repaint();
    state.counters["paints_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void MapViewPaintQPainter(benchmark::State& state)
{
    EnsureBenchApplication();
    // Eight rows taller than the window image, so the last copy clips the bottom rows.
    QImage content(1920, 1088, QImage::Format_ARGB32_Premultiplied);
    content.fill(Qt::white);
    QImage memory(content.size(), QImage::Format_ARGB32_Premultiplied);
    QImage window(Width, Height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        {
            // The inner block destroys m, which ends its painting, before memory is read as the
            // source for window.
            QPainter m(&memory);
            m.drawImage(0, 0, content);
            m.fillRect(100, 100, 300, 200, Qt::green);
        }
        QPainter w(&window);
        w.drawImage(0, 0, memory);
    }
    benchmark::DoNotOptimize(window.constBits());
    // kIsRate divides the count by the measured time: 500 iterations in 2 seconds give 250.
    state.counters["paints_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(MapViewRedrawOvl)->Name("MapViewRedraw/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(MapViewRedrawQPainter)->Name("MapViewRedraw/qpainter")->Unit(benchmark::kMillisecond);
BENCHMARK(MapViewZoomStepOvl)->Name("MapViewZoomStep/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(MapViewZoomStepQPainter)->Name("MapViewZoomStep/qpainter")->Unit(benchmark::kMillisecond);
BENCHMARK(MapViewPanStepOvl)->Name("MapViewPanStep/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(MapViewPanStepQPainter)->Name("MapViewPanStep/qpainter")->Unit(benchmark::kMillisecond);
BENCHMARK(MapViewPaintOvl)->Name("MapViewPaint/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(MapViewPaintQPainter)->Name("MapViewPaint/qpainter")->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::map_view_bench
