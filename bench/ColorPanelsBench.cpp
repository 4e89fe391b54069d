// The colour pickers: repainting each picker's buffer at 266 x 266, against
// filling an image of that size pixel by pixel with Qt's own HSV colours.

#include "controls/ColorPanels.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int Side = 266;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "ColorPanelsBench";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static QApplication app(argc, argv);
    }
}

void Repaint(benchmark::State& state, ovl::TColorPanel& panel)
{
    panel.resize(Side, Side);
    panel.show();
    QApplication::processEvents();
    for (auto _ : state) {
        panel.NeedRepaint();
        benchmark::DoNotOptimize(panel.Buffer().constBits());
    }
}

void BM_QImageFromHsv(benchmark::State& state)
{
    QImage image(Side, Side, QImage::Format_RGB888);
    for (auto _ : state) {
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
                image.setPixelColor(x, y,
                                    QColor::fromHsv(x * 359 / Side, 255 - y * 255 / Side, 255));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QImageFromHsv);

void BM_ColorCircle(benchmark::State& state)
{
    EnsureApplication();
    ovl::TColorCircle circle;
    circle.SetColorCircleType(ovl::TColorCircleType(state.range(0)));
    circle.SetDecLightness(true);
    Repaint(state, circle);
}
BENCHMARK(BM_ColorCircle)->Arg(ovl::ccVerticalBar)->Arg(ovl::ccHorizontalBar)->Arg(ovl::ccCircle);

void BM_ColorBar(benchmark::State& state)
{
    EnsureApplication();
    ovl::TColorBar bar;
    bar.SetValue(0x0000FF);
    Repaint(state, bar);
}
BENCHMARK(BM_ColorBar);

void BM_ColorMultiplier(benchmark::State& state)
{
    EnsureApplication();
    ovl::TColorMultiplier bar;
    bar.SetMultiColor(0x0000FF);
    Repaint(state, bar);
}
BENCHMARK(BM_ColorMultiplier);

void BM_ColorCube(benchmark::State& state)
{
    EnsureApplication();
    ovl::TColorCube cube;
    Repaint(state, cube);
}
BENCHMARK(BM_ColorCube);

} // namespace
