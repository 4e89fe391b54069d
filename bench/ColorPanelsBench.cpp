// The colour pickers: repainting each picker's buffer at 266 x 266, against
// filling an image of that size pixel by pixel with Qt's own HSV colours. Each
// picker is a case of its own with the same peer beside it, so that the report
// gives each picker's ratio.

#include "bench/BenchApplication.h"
#include "controls/colors/ColorPanels.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace ovl::bench::color_panels_bench {

namespace {

constexpr int Side = 266;

void EnsureApplication()
{
    EnsureBenchApplication<QApplication>();
}

// The panel is resized, shown and given its pending events before timing, so that the first layout
// and paint stay outside the loop.
void Repaint(benchmark::State& state, ovl::TColorPanel& panel)
{
    panel.resize(Side, Side);
    panel.show();
    QApplication::processEvents();
    // The peer fills exactly 266 x 266 pixels; a buffer of another size would make the ratio
    // meaningless, so the case ends here with an error.
    if (panel.Buffer().size() != QSize(Side, Side)) {
        state.SkipWithError("the picker's buffer is not 266 x 266");
        return;
    }
    for (auto _ : state) {
        // The request and the fetch of the buffer are both inside the loop, so the repaint is
        // timed whichever of them performs it.
        panel.NeedRepaint();
        benchmark::DoNotOptimize(panel.Buffer().constBits());
    }
}

void QImageFromHsv(benchmark::State& state)
{
    QImage image(Side, Side, QImage::Format_RGB888);
    for (auto _ : state) {
        // Integer division keeps the colours in range: hue runs from 0 to 265 * 359 / 266 = 357,
        // saturation from 255 at the top down to 255 - 254 = 1.
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
                image.setPixelColor(x, y,
                                    QColor::fromHsv(x * 359 / Side, 255 - y * 255 / Side, 255));
        benchmark::DoNotOptimize(image.constBits());
    }
}

std::unique_ptr<ovl::TColorPanel> CircleOf(ovl::TColorCircleType type)
{
    auto circle = std::make_unique<ovl::TColorCircle>();
    circle->SetColorCircleType(type);
    circle->SetDecLightness(true);
    return circle;
}

// Holds a way to make the picker, not the picker: the table is initialized before main, while a
// widget needs a QApplication first.
struct TPicker {
    const char* Name;
    std::function<std::unique_ptr<ovl::TColorPanel>()> Make;
};

const TPicker Pickers[] = {
    {"CircleVerticalBar", [] { return CircleOf(ovl::ccVerticalBar); }},
    {"CircleHorizontalBar", [] { return CircleOf(ovl::ccHorizontalBar); }},
    {"Circle", [] { return CircleOf(ovl::ccCircle); }},
    {"Bar",
     [] {
         auto bar = std::make_unique<ovl::TColorBar>();
         bar->SetValue(0x0000FF);
         return std::unique_ptr<ovl::TColorPanel>(std::move(bar));
     }},
    {"Multiplier",
     [] {
         auto bar = std::make_unique<ovl::TColorMultiplier>();
         bar->SetMultiColor(0x0000FF);
         return std::unique_ptr<ovl::TColorPanel>(std::move(bar));
     }},
    {"Cube", [] { return std::unique_ptr<ovl::TColorPanel>(std::make_unique<ovl::TColorCube>()); }},
};

// Registers a pair of cases per picker during static initialization. It must stay below Pickers,
// since objects in one source file are initialized in order of definition. Capturing picker by
// reference is sound because it refers to an element of that static array, which outlives the
// loop.
const bool Registered = [] {
    for (const TPicker& picker : Pickers) {
        const std::string suffix = std::string("/") + picker.Name;
        benchmark::RegisterBenchmark(("PickerRepaint/ovl" + suffix).c_str(),
                                     [&picker](benchmark::State& state) {
                                         // The application must exist before Make constructs a
                                         // widget. The library may call this body several times
                                         // while settling the iteration count, and each call gets
                                         // its own panel.
                                         EnsureApplication();
                                         const auto panel = picker.Make();
                                         Repaint(state, *panel);
                                     });
        benchmark::RegisterBenchmark(("PickerRepaint/qimagehsv" + suffix).c_str(), QImageFromHsv);
    }
    return true;
}();

} // namespace

} // namespace ovl::bench::color_panels_bench
