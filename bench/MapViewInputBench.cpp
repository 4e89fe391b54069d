// The map view's interactive repaints over 10^5 polylines of 8 points at
// 1920 x 1080, each beside a plain QPainter doing the same pixel work:
//   - a drag pan: each mouse move shows the content bitmap shifted by the
//     drag over the background (the view's shifted paint, as TrackPan does
//     it); the peer fills a memory image and draws the content image at the
//     offset, then copies it to a window image.
//   - a track of 10^4 points: each mouse move repaints the view with the
//     rubber band (a polyline through the points and on to the cursor, drawn
//     not-xor over a copy of the content); the peer copies the content image,
//     draws the same polyline with QPainter's not-xor composition and copies
//     the result to a window image.
// Both sides run on one thread with the same input; the counter
// moves_per_second is what the user feels (60 or more is smooth).

#include "bench/MapViewScene.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace ovl::bench::map_view_input_bench {

namespace {

constexpr int Width = SceneWidth;
constexpr int Height = SceneHeight;
constexpr int Points = ScenePoints;
constexpr int TrackPoints = 10000;

/// The tracked points: a walk over the view in device pixels.
const std::vector<TPoint>& TrackedDevicePoints()
{
    static const std::vector<TPoint> points = [] {
        std::vector<TPoint> all;
        for (int i = 0; i < TrackPoints; ++i) {
            const double t = double(i) / TrackPoints;
            all.push_back(
                {int(100 + (Width - 200) * t), int(Height / 2 + (Height / 3) * std::sin(t * 40))});
        }
        return all;
    }();
    return points;
}

using TBenchView = TSceneView;

/// The content drawn by QPainter, as the peer's starting picture.
QImage PeerContent()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    p.setPen(QColor(0x80, 0, 0));
    QPoint points[Points];
    for (const auto& line : SceneLines()) {
        for (int k = 0; k < Points; ++k)
            points[k] = QPoint(int(std::lround(line[size_t(k)].X)),
                               int(std::lround(Height - line[size_t(k)].Y)));
        p.drawPolyline(points, Points);
    }
    return image;
}

/// The offset of drag move i: a circle of 200 pixels.
QPoint DragOffset(int i)
{
    return {int(200 * std::cos(i * 0.05)), int(200 * std::sin(i * 0.05))};
}

void DragPanMoveOvl(benchmark::State& state)
{
    TBenchView bench;
    int i = 0;
    for (auto _ : state) {
        const QPoint o = DragOffset(i++);
        bench.View->DrawShiftedView(bench.View->Content(), {o.x(), o.y()}, nullptr);
    }
    state.counters["moves_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void DragPanMoveQPainter(benchmark::State& state)
{
    EnsureBenchApplication();
    const QImage content = PeerContent();
    QImage memory(Width, Height, QImage::Format_RGB32);
    QImage window(Width, Height, QImage::Format_RGB32);
    int i = 0;
    for (auto _ : state) {
        const QPoint o = DragOffset(i++);
        {
            QPainter m(&memory);
            m.fillRect(memory.rect(), Qt::white);
            m.drawImage(-o, content);
        }
        QPainter w(&window);
        w.drawImage(0, 0, memory);
    }
    benchmark::DoNotOptimize(window.constBits());
    state.counters["moves_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void TrackMoveOvl(benchmark::State& state)
{
    TBenchView bench;
    TCustomContainer& view = *bench.View;
    TCoordinateTransformator* t = view.CurrentTransformator(nullptr);
    view.SetTrackFigure(tfPolyline);
    for (const TPoint& p : TrackedDevicePoints())
        view.TrackState().AddPoint() = t->PointDeviceToFlat(p);
    view.SetTracking(true);
    int i = 0;
    for (auto _ : state) {
        view.SetTrackPrevPos(t->PointDeviceToFlat({Width / 2 + i % 200, Height / 4}));
        ++i;
        view.Repaint();
    }
    view.SetTracking(false);
    state.counters["moves_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void TrackMoveQPainter(benchmark::State& state)
{
    EnsureBenchApplication();
    const QImage content = PeerContent();
    QImage memory(Width, Height, QImage::Format_RGB32);
    QImage window(Width, Height, QImage::Format_RGB32);
    std::vector<QPoint> band;
    for (const TPoint& p : TrackedDevicePoints())
        band.emplace_back(p.X, p.Y);
    band.emplace_back();
    int i = 0;
    for (auto _ : state) {
        band.back() = QPoint(Width / 2 + i % 200, Height / 4);
        ++i;
        {
            QPainter m(&memory);
            m.drawImage(0, 0, content);
            m.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            m.setPen(QPen(Qt::black, 0));
            m.drawPolyline(band.data(), int(band.size()));
        }
        QPainter w(&window);
        w.drawImage(0, 0, memory);
    }
    benchmark::DoNotOptimize(window.constBits());
    state.counters["moves_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(DragPanMoveOvl)->Name("MapViewDragPanMove/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(DragPanMoveQPainter)->Name("MapViewDragPanMove/qpainter")->Unit(benchmark::kMillisecond);
BENCHMARK(TrackMoveOvl)->Name("MapViewTrackMove/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(TrackMoveQPainter)->Name("MapViewTrackMove/qpainter")->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::map_view_input_bench
