// A dashed polyline of 100,000 segments on a screen-sized image: our dash
// walk with its batches of solid segments against QPainter stroking the same
// points with a dashed pen of the same pattern.

#include "bench/InkedPixels.h"
#include "platform/gdi/PainterDC.h"
#include "shapes/render/DrawingPrimitives.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <benchmark/benchmark.h>

#include <vector>

namespace ovl::bench::dashed_line_bench {

namespace {

using namespace ovl;

constexpr int Segments = 100000;
const std::vector<double> Pattern{6, 6};

/// A zigzag of short segments running row by row across the image.
std::vector<TPoint> Zigzag()
{
    std::vector<TPoint> Points;
    Points.reserve(Segments + 1);
    for (int k = 0; k <= Segments; ++k) {
        const int Row = k / 100, Column = k % 100;
        const int X = 10 + (Row % 2 ? 99 - Column : Column) * 10;
        const int Y = 10 + (Row % 74) * 10 + (Column % 2) * 5;
        Points.push_back({X, Y});
    }
    return Points;
}

QImage BlankImage()
{
    QImage Image(1024, 768, QImage::Format_RGB32);
    Image.fill(Qt::white);
    return Image;
}

void DashedPolylineOvl(benchmark::State& State)
{
    const std::vector<TPoint> Points = Zigzag();
    QImage Image = BlankImage();
    TPainterDC DC(Image);
    DC.SelectPen({PS_SOLID, 1, RGB(0, 0, 0)});
    for (auto _ : State)
        DrawDashedPolyline(DC, Points, Pattern, false, 1, false);
    DC.GdiFlush();
    if (InkedPixels(Image) == 0)
        State.SkipWithError("nothing drawn");
    State.SetItemsProcessed(State.iterations() * Segments);
}
BENCHMARK(DashedPolylineOvl)->Name("DashedPolyline/ovl")->Unit(benchmark::kMillisecond);

void DashedPolylineQPainter(benchmark::State& State)
{
    const std::vector<TPoint> Points = Zigzag();
    QPolygon Polygon;
    Polygon.reserve(int(Points.size()));
    for (const TPoint& P : Points)
        Polygon.append(QPoint(P.X, P.Y));
    QImage Image = BlankImage();
    QPainter Painter(&Image);
    QPen Pen(Qt::black);
    Pen.setWidth(1);
    Pen.setDashPattern(QList<qreal>(Pattern.begin(), Pattern.end()));
    Pen.setCapStyle(Qt::FlatCap);
    Painter.setPen(Pen);
    for (auto _ : State)
        Painter.drawPolyline(Polygon);
    Painter.end();
    if (InkedPixels(Image) == 0)
        State.SkipWithError("nothing drawn");
    State.SetItemsProcessed(State.iterations() * Segments);
}
BENCHMARK(DashedPolylineQPainter)->Name("DashedPolyline/qpainter")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::dashed_line_bench
