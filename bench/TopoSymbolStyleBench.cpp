// Point signs drawn at 10^5 model points: through the point sign style
// (DrawModelPoint: turn and position through the view, the drawing record,
// the renderer), through the renderer's DrawExSymbol alone with the record
// made once, and as the same filled circles by a plain QPainter loop.

#include "exfonts/figures/CircleFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/render/SymbolRenderer.h"
#include "exfonts/topo/TopoSignsUnit.h"
#include "exfonts/topo/TopoSymbolStyleAux.h"
#include "exfonts/topo/TopographicSigns.h"
#include "geometry/transforms/PaintTransformators.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/rtl/ProgramUnits.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace ovl::bench::topo_symbol_style_bench {

namespace {

using namespace ovl;

constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int SignCount = 100000;
// Radius of the sign's circle in design units; at the view's device scale
// of 0.5 it is 5 pixels.
constexpr float Radius = 10;

// The point-sign font with one sign, a filled circle in colour 0, and the
// topographic signs unit over it; made once.
void StartSigns()
{
    // Both are kept to the end of the process: the unit's own state, made
    // when the list starts it, would be destroyed before a static list,
    // whose finalisation at exit then reached it.
    static ExFontManager& Manager = *new ExFontManager;
    static TProgramUnits& Program = *new TProgramUnits;
    static const bool Started = [] {
        TExFont& Font = *Manager.AddNew();
        TExFontCaps Caps = Font.Caps();
        Caps.ExFontType = ExFontTypeSymbols;
        Caps.Flag = 1;
        Font.SetCaps(Caps);
        Font.SetDescription("Trelvanex Topographic Symbols");
        auto Item = std::make_unique<TExFontItem>(NoExFont);
        Item->AddNew(ExFontTypeSymbols, "Точка", 0);
        auto Circle = NewFigure(fkFillCircle);
        static_cast<TCircleFigure&>(*Circle).SetRadius(Radius);
        static_cast<TSymbol&>(Item->GetItems(0, 0)).Figures().AddFigure(std::move(Circle));
        Font.SetItem(0, std::move(Item));
        AddTopoSignsUnit(Program, Manager);
        Program.Initialize();
        return true;
    }();
    (void)Started;
}

// Model points over the view (five pixels a model unit).
std::vector<TModelPoint> Points()
{
    std::vector<TModelPoint> Result;
    Result.reserve(SignCount);
    for (int i = 0; i < SignCount; ++i)
        Result.push_back({((i * 37) % Width) / 5.0, ((i * 53) % Height) / 5.0});
    return Result;
}

struct TSheet {
    QImage Image{Width, Height, QImage::Format_RGB32};
    TPainterDC DC{Image};
    TCanvas Canvas{&DC};
    // Device scale ViewScale × 0.1 = 0.5 per design unit.
    TPaintTransformator View{
        TRect{0, 0, Width, Height}, TFlatPoint{0, Height / 5.0}, 5, 1, 1, nullptr};
    TSheet() { Image.fill(Qt::white); }
};

// Fails the benchmark when a tenth of the image's grid of every eighth pixel
// is not red: the signs were not drawn where meant.
void CheckInk(benchmark::State& State, const QImage& Image)
{
    int Red = 0;
    int Probed = 0;
    for (int y = 0; y < Image.height(); y += 8)
        for (int x = 0; x < Image.width(); x += 8, ++Probed)
            Red += Image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    State.counters["red_share"] = double(Red) / Probed;
    if (Red * 10 < Probed)
        State.SkipWithError("the signs were not drawn");
}

void TopoPointSignsOvl(benchmark::State& State)
{
    StartSigns();
    TSheet Sheet;
    TTopoSymbolStyleAux Style(nullptr, nullptr);
    Style.SetStyle(FirstTopoSign, clRed, 0.3, 100);
    const std::vector<TModelPoint> At = Points();
    for (auto _ : State)
        for (const TModelPoint& P : At)
            Style.DrawModelPoint(Sheet.Canvas, P, Sheet.View, 500, 0, false);
    State.SetItemsProcessed(State.iterations() * SignCount);
    CheckInk(State, Sheet.Image);
}
BENCHMARK(TopoPointSignsOvl)->Name("TopoPointSigns/ovl")->Unit(benchmark::kMillisecond);

void TopoPointSignsRenderer(benchmark::State& State)
{
    StartSigns();
    TSheet Sheet;
    const TTopographicSymbols& Symbols = TopographicSigns().Symbols();
    TExDrawParams DR;
    InitExDrawParams(DR);
    Symbols.PrepareDrawRecord(FirstTopoSign, 0.3F, {clRed, clRed, clRed, clRed}, DR, 500, "");
    DR.Size = 10;
    const std::vector<TModelPoint> At = Points();
    std::vector<TPoint> Device;
    for (const TModelPoint& P : At)
        Device.push_back(Sheet.View.PointModelToDevice(P));
    for (auto _ : State)
        for (const TPoint& P : Device)
            DrawExSymbol(Sheet.DC, Symbols.Manager(), Symbols.ExFont(), P.X, P.Y, DR, false, 0.5,
                         false, 1.0, false);
    State.SetItemsProcessed(State.iterations() * SignCount);
    CheckInk(State, Sheet.Image);
}
BENCHMARK(TopoPointSignsRenderer)->Name("TopoPointSigns/renderer")->Unit(benchmark::kMillisecond);

void TopoPointSignsQPainter(benchmark::State& State)
{
    TPaintTransformator View{
        TRect{0, 0, Width, Height}, TFlatPoint{0, Height / 5.0}, 5, 1, 1, nullptr};
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(Qt::white);
    const std::vector<TModelPoint> At = Points();
    std::vector<TPoint> Device;
    for (const TModelPoint& P : At)
        Device.push_back(View.PointModelToDevice(P));
    const int R = static_cast<int>(Radius * 0.5F);
    for (auto _ : State) {
        QPainter Painter(&Image);
        Painter.setPen(QColor(255, 0, 0));
        Painter.setBrush(QColor(255, 0, 0));
        for (const TPoint& P : Device)
            Painter.drawEllipse(QPoint(P.X, P.Y), R, R);
    }
    State.SetItemsProcessed(State.iterations() * SignCount);
    CheckInk(State, Image);
}
BENCHMARK(TopoPointSignsQPainter)->Name("TopoPointSigns/qpainter")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::topo_symbol_style_bench
