// Drawing costs of the device context on a screen-sized image: raster
// operations go through a scratch layer, one-pixel lines through our own
// rasteriser, blits through per-pixel raster codes.

#include "platform/gdi/PainterDC.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <vector>

namespace ovl::bench::gdi_bench {

namespace {

using namespace ovl;

void RubberBand(benchmark::State& state)
{
    QImage image(1024, 768, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPainterDC dc(image);
    dc.SetROP2(int(state.range(0)));
    // With no brush the inside stays unfilled, so the time goes to the outline alone.
    dc.SelectBrush(NullBrush());
    int i = 0;
    for (auto _ : state) {
        // The offset cycles through 0 to 99: the last rectangle spans 199,199 to 699,599, still
        // inside the 1024 × 768 image, so nothing is clipped.
        int d = i++ % 100;
        dc.Rectangle(100 + d, 100 + d, 600 + d, 500 + d);
    }
}
BENCHMARK(RubberBand)->Name("RubberBand/ovl")->Arg(R2_COPYPEN)->Arg(R2_NOTXORPEN);

void ThinPolyline(benchmark::State& state)
{
    QImage image(1024, 768, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPainterDC dc(image);
    std::vector<TPoint> points;
    // Neighbours mostly lie 37 right and 53 down; the remainders keep points inside the image and
    // cause long jumps, as from x = 999 at k = 27 to x = 12 at k = 28.
    for (int k = 0; k < 1000; ++k)
        points.push_back({(k * 37) % 1024, (k * 53) % 768});
    for (auto _ : state)
        dc.Polyline(points);
    state.SetItemsProcessed(state.iterations() * int64_t(points.size()));
}
BENCHMARK(ThinPolyline)->Name("ThinPolyline/ovl");

// SRCINVERT XORs red into the target, so white turns cyan and the next pass restores it; SRCCOPY
// rewrites the same red.
void InvertBlit(benchmark::State& state)
{
    QImage image(1024, 768, QImage::Format_RGB32);
    image.fill(Qt::white);
    QImage source(256, 256, QImage::Format_RGB32);
    source.fill(Qt::red);
    TPainterDC dc(image);
    TPainterDC src(source);
    for (auto _ : state)
        dc.BitBlt(10, 10, 256, 256, src, 0, 0, uint32_t(state.range(0)));
    // Items are pixels here, 65,536 per blit.
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(InvertBlit)->Name("InvertBlit/ovl")->Arg(SRCCOPY)->Arg(SRCINVERT);

} // namespace

} // namespace ovl::bench::gdi_bench
