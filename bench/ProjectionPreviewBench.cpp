// The projection preview: the world map drawn on a 400 x 200 image through
// one projection again and again (projected once), and through two
// projections in turn (read and projected at every draw).

#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "projections/ProjectionTransformationStep.h"
#include "projections/polyconic/BonnPseudoconicProjection.h"
#include "projections/preview/ProjectionPreview.h"
#include "projections/pseudocylinder/EkkertEllipticIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/PointSinusoidalIsometricPseudocylinderProjection.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace ovl::bench::projection_preview_bench {

namespace {

/// A view of the projection's whole world on the image.
std::unique_ptr<ovl::TProjectionTransformator> ViewOf(ovl::TProjection& projection,
                                                      const QImage& image)
{
    const ovl::TFlatRect r = projection.GetFlatExtent(ovl::EmptyModelRect);
    // Pixels per flat unit, the smaller of the two ratios so that the whole extent fits both ways:
    // an extent of 30000 by 20000 gives min(400 / 30000, 200 / 20000) = 0.01, a map 300 by 200
    // pixels.
    const double scale =
        std::min(image.width() / (r.Xmax - r.Xmin), image.height() / (r.Ymax - r.Ymin));
    return std::make_unique<ovl::TProjectionTransformator>(
        ovl::TRect{0, 0, image.width(), image.height()}, ovl::TFlatPoint{r.Xmin, r.Ymax}, scale, 1,
        1, nullptr);
}

// Projections, views and canvas are built before the loop, so the timed part is little more than
// the DrawPreview call.
void Redraw(benchmark::State& state, bool alternate)
{
    ovl::TEkkertEllipticIsometricPseudocylinderProjection eckert;
    ovl::TBonnPseudoconicProjection bonne;
    QImage image(400, 200, QImage::Format_RGB32);
    const auto eckertView = ViewOf(eckert, image);
    const auto bonneView = ViewOf(bonne, image);
    // Declared after the image and before the canvas: destruction runs backwards, so the image
    // outlives what paints on it.
    ovl::TPainterDC dc(image);
    ovl::TCanvas canvas(&dc);
    bool second = false;
    for (auto _ : state) {
        if (second)
            ovl::DrawPreview(bonne, canvas, bonneView.get(), true);
        else
            ovl::DrawPreview(eckert, canvas, eckertView.get(), true);
        // With alternate the draws go eckert, bonne, eckert and so on; without it second stays
        // false and bonne is never drawn.
        second = alternate && !second;
        // constBits, unlike bits, never detaches the QImage, so no pixel copy enters the timing.
        benchmark::DoNotOptimize(image.constBits());
    }
}

void PreviewSameProjection(benchmark::State& state)
{
    Redraw(state, false);
}

// The time per iteration averages the draws of two different projections.
void PreviewAlternatingProjections(benchmark::State& state)
{
    Redraw(state, true);
}

} // namespace

BENCHMARK(PreviewSameProjection)->Name("PreviewSameProjection/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewAlternatingProjections)
    ->Name("PreviewAlternatingProjections/ovl")
    ->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::projection_preview_bench
