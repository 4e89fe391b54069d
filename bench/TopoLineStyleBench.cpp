// Polylines drawn with a line style: 10^4 polylines of 100 points each,
// with a sign line style against the renderer's DrawExPolyLine drawing the
// same line type along them directly (the record made once), and with a
// solid line style against a plain QPainter loop stroking them with a pen
// of the same width.

#include "bench/BenchApplication.h"
#include "bench/InkedPixels.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/render/LineRenderer.h"
#include "exfonts/topo/TopoLineStyle.h"
#include "exfonts/topo/TopoSignsUnit.h"
#include "exfonts/topo/TopographicSigns.h"
#include "geometry/transforms/PaintTransformators.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/rtl/ProgramUnits.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace ovl::bench::topo_line_style_bench {

namespace {

using namespace ovl;

constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int Lines = 10000;
constexpr int PointsPerLine = 100;

// Fonts need an application object; one for the whole run.
void EnsureApplication()
{
    EnsureBenchApplication<QGuiApplication>();
}

// The line-sign font with one line type (a tick across the line and a dash
// along it every 10 design units) and the topographic signs unit over it;
// made once.
void StartSigns()
{
    EnsureApplication();
    // Both are kept to the end of the process: the unit's own state, made
    // when the list starts it, would be destroyed before a static list,
    // whose finalisation at exit then reached it.
    static ExFontManager& Manager = *new ExFontManager;
    static TProgramUnits& Program = *new TProgramUnits;
    static const bool Started = [] {
        TExFont& Font = *Manager.AddNew();
        TExFontCaps Caps = Font.Caps();
        Caps.ExFontType = ExFontTypeLines;
        Caps.Flag = 1;
        Font.SetCaps(Caps);
        Font.SetDescription("Trelvanex Topographic Lines");
        auto Item = std::make_unique<TExFontItem>(NoExFont);
        Item->AddNew(ExFontTypeLines, "Тропа", 0);
        TLine& Line = static_cast<TLine&>(Item->GetItems(0, 0));
        Line.SetPeriodLength(10);
        auto Tick = NewFigure(fkLine);
        static_cast<TLineFigure&>(*Tick).SetPos(0, {0, -3});
        static_cast<TLineFigure&>(*Tick).SetPos(1, {0, 3});
        Line.PeriodFigures().AddFigure(std::move(Tick));
        auto Dash = NewFigure(fkLine);
        static_cast<TLineFigure&>(*Dash).SetPos(0, {0, 0});
        static_cast<TLineFigure&>(*Dash).SetPos(1, {6, 0});
        Line.PeriodFigures().AddFigure(std::move(Dash));
        Font.SetItem(0, std::move(Item));
        AddTopoSignsUnit(Program, Manager);
        Program.Initialize();
        return true;
    }();
    (void)Started;
}

// The polylines as one array of device points with their counts: zigzags
// across the image, row after row.
struct TPolylines {
    std::vector<TPoint> Points;
    std::vector<int> Counts;
    TPolylines()
    {
        Points.reserve(Lines * PointsPerLine);
        for (int L = 0; L < Lines; ++L) {
            const int Y0 = 10 + (L * 7) % (Height - 40);
            const int X0 = (L * 13) % 24;
            for (int K = 0; K < PointsPerLine; ++K)
                Points.push_back({X0 + K * 10, Y0 + (K % 2) * 12});
            Counts.push_back(PointsPerLine);
        }
    }
};

struct TSheet {
    QImage Image{Width, Height, QImage::Format_RGB32};
    TPainterDC DC{Image};
    TCanvas Canvas{&DC};
    // Ten pixels a model unit: a line sign at scale 100 is drawn one pixel
    // a design unit, a solid line of width 0.2 two pixels wide.
    TPaintTransformator View{TRect{0, 0, Width, Height}, TFlatPoint{0, 0}, 10, 1, 1, nullptr};
    TSheet() { Image.fill(Qt::white); }
};

void Check(benchmark::State& State, const QImage& Image)
{
    if (InkedPixels(Image) == 0)
        State.SkipWithError("nothing drawn");
    State.SetItemsProcessed(State.iterations() * Lines);
}

void SignLineStyle(benchmark::State& State)
{
    StartSigns();
    TSheet Sheet;
    const TPolylines Lines;
    TTopoLineStyle Style(nullptr, nullptr);
    Style.SetSignStyle(FirstTopoSign, clBlack, 100);
    for (auto _ : State)
        Style.DrawPolyPolyline(Sheet.Canvas, Lines.Points, Lines.Counts, false, Sheet.View, 500, 0,
                               false, false);
    Sheet.DC.GdiFlush();
    Check(State, Sheet.Image);
}
BENCHMARK(SignLineStyle)->Name("TopoSignLines/ovl")->Unit(benchmark::kMillisecond);

void SignLineRenderer(benchmark::State& State)
{
    StartSigns();
    TSheet Sheet;
    const TPolylines Lines;
    const TTopographicLines& Set = TopographicSigns().Lines();
    TExDrawParams DR;
    InitExDrawParams(DR);
    Set.PrepareDrawRecord(FirstTopoSign, {clBlack, clBlack, clBlack, clBlack}, DR, 500, "");
    DR.Size = 10;
    const TRect Clip{0, 0, Width, Height};
    for (auto _ : State)
        DrawExPolyLine(Sheet.DC, Set.Manager(), Set.ExFont(), Lines.Points, Lines.Counts, DR, false,
                       1.0, false, false, 0, Clip, elmLineType);
    Sheet.DC.GdiFlush();
    Check(State, Sheet.Image);
}
BENCHMARK(SignLineRenderer)->Name("TopoSignLines/renderer")->Unit(benchmark::kMillisecond);

void SolidLineStyle(benchmark::State& State)
{
    StartSigns();
    TSheet Sheet;
    const TPolylines Lines;
    TTopoLineStyle Style(nullptr, nullptr);
    Style.SetSolidStyle(clBlack, 0.2);
    for (auto _ : State)
        Style.DrawPolyPolyline(Sheet.Canvas, Lines.Points, Lines.Counts, false, Sheet.View, 500, 0,
                               false, false);
    Sheet.DC.GdiFlush();
    Check(State, Sheet.Image);
}
BENCHMARK(SolidLineStyle)->Name("TopoSolidLines/ovl")->Unit(benchmark::kMillisecond);

void SolidLineQPainter(benchmark::State& State)
{
    EnsureApplication();
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(Qt::white);
    const TPolylines Lines;
    std::vector<QPolygon> Polygons;
    for (int L = 0; L < static_cast<int>(Lines.Counts.size()); ++L) {
        QPolygon P;
        for (int K = 0; K < PointsPerLine; ++K) {
            const TPoint& At = Lines.Points[static_cast<std::size_t>(L * PointsPerLine + K)];
            P << QPoint(At.X, At.Y);
        }
        Polygons.push_back(P);
    }
    for (auto _ : State) {
        QPainter Painter(&Image);
        Painter.setPen(QPen(Qt::black, 2));
        for (const QPolygon& P : Polygons)
            Painter.drawPolyline(P);
    }
    Check(State, Image);
}
BENCHMARK(SolidLineQPainter)->Name("TopoSolidLines/qpainter")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::topo_line_style_bench
