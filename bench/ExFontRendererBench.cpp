// The extended-font renderer on a 1920 x 1080 image against a plain QPainter
// loop drawing the same primitives.
//
// Method. Each case draws on its own white RGB32 image through TPainterDC
// (ours) or a QPainter (the peer), one whole picture per iteration. The
// peer's primitives are the ones ours produces: ours draws once into a
// TRecordingDC, and the recorded polylines, polygons, ellipses, rectangles
// and texts become the peer's list, drawn with the recorded pens, brushes
// and fonts and without the clipping ours does; a polyline recorded with
// several parts is drawn part by part under one setPen, as a QPainter user
// draws many pieces of one pen. Cases:
// - PointSymbols: 10^5 symbols of 6 figures (line, polyline, rectangle,
//   filled rectangle, circle, filled circle) on a grid over the image; the
//   peer draws the recorded symbol translated to each place.
// - LineType: a line type (a tick across the line and a dash along it every
//   10 units) along a zigzag polyline of 10^5 vertices; the peer draws every
//   recorded tick and dash.
// - TiledFill: a fill of a 16 x 16 unit tile (a cross and a dot) over a
//   1000 x 1000 pixel octagon; the peer fills the same octagon with a QBrush
//   of the same tile (cut from ours drawn once into a rectangle).
// - TextSymbols: 10^4 symbols of two character figures; the peer calls
//   QPainter::drawText with the recorded strings, fonts and places.
// Every case checks that it drew ink. Run pinned to one core, ours and the
// peer one after the other in the same process:
//   taskset -c 3 build/bench/bench/ExFontRendererBench

#include "bench/BenchApplication.h"
#include "bench/InkedPixels.h"
#include "exfonts/figures/CharFigure.h"
#include "exfonts/figures/CircleFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/fonts/ExFont.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/render/FillRenderer.h"
#include "exfonts/render/LineRenderer.h"
#include "exfonts/render/SymbolRenderer.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace ovl::bench::exfont_renderer_bench {

namespace {

using namespace ovl;

constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr int Symbols = 100000;
constexpr int TextSymbols = 10000;
constexpr int Vertices = 100000;

// Fonts need an application object; one for the whole run.
void EnsureApplication()
{
    EnsureBenchApplication<QGuiApplication>();
}

QImage BlankImage()
{
    EnsureApplication();
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(Qt::white);
    return Image;
}

template <class F> F& Add(TFigures& List, TFigureKind Kind)
{
    auto Figure = NewFigure(Kind);
    F& Typed = static_cast<F&>(*Figure);
    List.AddFigure(std::move(Figure));
    return Typed;
}

/// A manager with a symbol font (0: item 0 six shapes, item 1 two
/// characters), a line font (1) and a fill font (2).
class TFonts {
public:
    ExFontManager Manager;

    TFonts()
    {
        EnsureApplication();
        TFigures& Shapes = State<TSymbol>(AddFont(ExFontTypeSymbols, 2), 0).Figures();
        auto& Stroke = Add<TLineFigure>(Shapes, fkLine);
        Stroke.SetPos(0, {-8, -8});
        Stroke.SetPos(1, {8, 8});
        Add<TPolyLineFigure>(Shapes, fkPolyline).SetPoints({{-8, 6}, {-4, 8}, {0, 6}, {4, 8}});
        auto& Box = Add<TLineFigure>(Shapes, fkRectangle);
        Box.SetPos(0, {-8, -8});
        Box.SetPos(1, {8, 8});
        auto& Block = Add<TLineFigure>(Shapes, fkFillRectangle);
        Block.SetPos(0, {2, -6});
        Block.SetPos(1, {6, -2});
        Block.SetAdjustColor(1);
        Add<TCircleFigure>(Shapes, fkCircle).SetRadius(6);
        Add<TCircleFigure>(Shapes, fkFillCircle).SetRadius(2);
        TFigures& Texts = State<TSymbol>(*Manager.GetExFontPointer(0), 1).Figures();
        for (const char16_t Symbol : {u'H', u'5'}) {
            auto& Char = Add<TCharFigure>(Texts, fkChar);
            Char.SetSymbol(Symbol);
            Char.SetSize(14);
            Char.SetPos({Symbol == u'H' ? -5.0F : 5.0F, 0});
        }

        TLine& Line = State<TLine>(AddFont(ExFontTypeLines, 1), 0);
        Line.SetPeriodLength(10);
        auto& Tick = Add<TLineFigure>(Line.PeriodFigures(), fkLine);
        Tick.SetPos(0, {0, -3});
        Tick.SetPos(1, {0, 3});
        auto& Dash = Add<TLineFigure>(Line.PeriodFigures(), fkLine);
        Dash.SetPos(0, {0, 0});
        Dash.SetPos(1, {6, 0});

        TPolygon& Fill = State<TPolygon>(AddFont(ExFontTypeFills, 1), 0);
        Fill.SetXPeriod(16);
        Fill.SetYPeriod(16);
        auto& Across = Add<TLineFigure>(Fill.Figures(), fkLine);
        Across.SetPos(0, {2, -8});
        Across.SetPos(1, {14, -8});
        auto& Down = Add<TLineFigure>(Fill.Figures(), fkLine);
        Down.SetPos(0, {8, -2});
        Down.SetPos(1, {8, -14});
        Add<TCircleFigure>(Fill.Figures(), fkFillCircle).SetRadius(1);
    }

private:
    TExFont& AddFont(std::int32_t Type, int Items)
    {
        TExFont& Font = *Manager.AddNew();
        TExFontCaps Caps;
        Caps.ExFontType = Type;
        Caps.Flag = 1; // items made in memory: nothing to load
        Font.SetCaps(Caps);
        for (int I = 0; I < Items; ++I) {
            auto Item = std::make_unique<TExFontItem>(NoExFont);
            Item->AddNew(Type, "state", 0);
            Font.SetItem(I, std::move(Item));
        }
        return Font;
    }
    template <class T> static T& State(TExFont& Font, int Item)
    {
        return static_cast<T&>(Font.Items(Item)->GetItems(0, 0));
    }
};

/// One primitive of the peer's list (polylines: one or more parts in one pen).
struct TPeerShape {
    TDrawCall::TKind Kind = TDrawCall::dcPolyline;
    QPolygon Points;
    std::vector<int> Counts; ///< points of each part of a polyline
    QRect Box;
    QPen Pen;
    QBrush Brush;
    QFont Font;
    QString Text;
};

/// The recorded calls as the peer's primitives.
std::vector<TPeerShape> PeerShapes(const TRecordingDC& DC)
{
    std::vector<TPeerShape> Shapes;
    for (const TRecordedCall& R : DC.Calls()) {
        const TDrawCall& C = R.Call;
        TPeerShape S;
        S.Kind = C.Kind;
        S.Pen = R.State.Pen.Style == PS_NULL
                    ? QPen(Qt::NoPen)
                    : QPen(ToQColor(R.State.Pen.Color), std::max(R.State.Pen.Width, 1));
        S.Brush = R.State.Brush.Style == BS_NULL ? QBrush() : QBrush(ToQColor(R.State.Brush.Color));
        for (const TPoint& P : C.Points)
            S.Points.append(QPoint(P.X, P.Y));
        S.Counts =
            C.Counts.empty() ? std::vector<int>{static_cast<int>(C.Points.size())} : C.Counts;
        S.Box = QRect(C.Rect.Left, C.Rect.Top, C.Rect.Width() - 1, C.Rect.Height() - 1);
        if (C.Kind == TDrawCall::dcText) {
            S.Font = ToQFont(R.State.Font);
            S.Pen = QPen(ToQColor(R.State.TextColor));
            S.Text = QString::fromStdString(C.Text);
        }
        Shapes.push_back(S);
    }
    return Shapes;
}

void DrawPeerShapes(QPainter& Painter, const std::vector<TPeerShape>& Shapes)
{
    for (const TPeerShape& S : Shapes) {
        Painter.setPen(S.Pen);
        Painter.setBrush(S.Brush);
        switch (S.Kind) {
        case TDrawCall::dcPolyline: {
            int First = 0;
            for (const int N : S.Counts) {
                Painter.drawPolyline(S.Points.constData() + First, N);
                First += N;
            }
            break;
        }
        case TDrawCall::dcPolygon:
            Painter.drawPolygon(S.Points);
            break;
        case TDrawCall::dcRectangle:
            Painter.drawRect(S.Box);
            break;
        case TDrawCall::dcEllipse:
            Painter.drawEllipse(S.Box);
            break;
        case TDrawCall::dcText:
            Painter.setFont(S.Font);
            Painter.drawText(S.Points.value(0), S.Text);
            break;
        default:
            break;
        }
    }
}

/// Insertion points on a grid over the image.
std::vector<TPoint> Places(int Count)
{
    std::vector<TPoint> Points;
    Points.reserve(static_cast<std::size_t>(Count));
    const int Columns = Count >= Symbols ? 400 : 100;
    const int Rows = (Count + Columns - 1) / Columns;
    for (int K = 0; K < Count; ++K)
        Points.push_back({10 + (K % Columns) * (Width - 20) / Columns,
                          10 + (K / Columns) * (Height - 20) / Rows});
    return Points;
}

/// A zigzag of short segments running row by row across the image.
std::vector<TPoint> Zigzag()
{
    std::vector<TPoint> Points;
    Points.reserve(Vertices);
    for (int K = 0; K < Vertices; ++K) {
        const int Row = K / 180;
        const int Column = K % 180;
        const int X = 10 + (Row % 2 != 0 ? 179 - Column : Column) * 10;
        const int Y = 12 + (Row % 100) * 10 + (Column % 2) * 6;
        Points.push_back({X, Y});
    }
    return Points;
}

/// An octagon inscribed in the 1000 x 1000 square at (400, 40).
std::vector<TPoint> Octagon()
{
    return {{693, 40},    {1107, 40},  {1400, 333}, {1400, 747},
            {1107, 1040}, {693, 1040}, {400, 747},  {400, 333}};
}

TExDrawParams Params(int Sign)
{
    TExDrawParams P;
    InitExDrawParams(P);
    P.SignIndex = Sign;
    return P;
}

void SymbolsOvl(benchmark::State& State, int Sign, int Count)
{
    TFonts Fonts;
    const std::vector<TPoint> At = Places(Count);
    const TExDrawParams P = Params(Sign);
    QImage Image = BlankImage();
    TPainterDC DC(Image);
    for (auto _ : State)
        for (const TPoint& Q : At)
            DrawExSymbol(DC, Fonts.Manager, 0, Q.X, Q.Y, P, false, 1.0, false, 0, false);
    if (InkedPixels(Image) == 0)
        State.SkipWithError("nothing drawn");
    State.SetItemsProcessed(State.iterations() * Count);
}

void SymbolsQPainter(benchmark::State& State, int Sign, int Count)
{
    TFonts Fonts;
    TRecordingDC Recorder({Width, Height});
    DrawExSymbol(Recorder, Fonts.Manager, 0, 0, 0, Params(Sign), false, 1.0, false, 0, false);
    const std::vector<TPeerShape> Shapes = PeerShapes(Recorder);
    if (Shapes.size() != (Sign == 0 ? 6U : 2U))
        State.SkipWithError("the symbol is not what it should be");
    const std::vector<TPoint> At = Places(Count);
    QImage Image = BlankImage();
    QPainter Painter(&Image);
    for (auto _ : State)
        for (const TPoint& Q : At) {
            Painter.translate(Q.X, Q.Y);
            DrawPeerShapes(Painter, Shapes);
            Painter.resetTransform();
        }
    Painter.end();
    if (InkedPixels(Image) == 0)
        State.SkipWithError("nothing drawn");
    State.SetItemsProcessed(State.iterations() * Count);
}

void PointSymbolsOvl(benchmark::State& State)
{
    SymbolsOvl(State, 0, Symbols);
}
BENCHMARK(PointSymbolsOvl)->Name("PointSymbols/ovl")->Unit(benchmark::kMillisecond);

void PointSymbolsQPainter(benchmark::State& State)
{
    SymbolsQPainter(State, 0, Symbols);
}
BENCHMARK(PointSymbolsQPainter)->Name("PointSymbols/qpainter")->Unit(benchmark::kMillisecond);

void TextSymbolsOvl(benchmark::State& State)
{
    SymbolsOvl(State, 1, TextSymbols);
}
BENCHMARK(TextSymbolsOvl)->Name("TextSymbols/ovl")->Unit(benchmark::kMillisecond);

void TextSymbolsQPainter(benchmark::State& State)
{
    SymbolsQPainter(State, 1, TextSymbols);
}
BENCHMARK(TextSymbolsQPainter)->Name("TextSymbols/qpainter")->Unit(benchmark::kMillisecond);

void LineTypeOvl(benchmark::State& State)
{
    TFonts Fonts;
    const std::vector<TPoint> Points = Zigzag();
    const TExDrawParams P = Params(0);
    QImage Image = BlankImage();
    TPainterDC DC(Image);
    for (auto _ : State)
        DrawExLine(DC, Fonts.Manager, 1, Points, P, false, 1.0, false, false, 0, {}, elmLineType);
    if (InkedPixels(Image) == 0)
        State.SkipWithError("nothing drawn");
    State.SetItemsProcessed(State.iterations() * Vertices);
}
BENCHMARK(LineTypeOvl)->Name("LineType/ovl")->Unit(benchmark::kMillisecond);

void LineTypeQPainter(benchmark::State& State)
{
    TFonts Fonts;
    TRecordingDC Recorder({Width, Height});
    DrawExLine(Recorder, Fonts.Manager, 1, Zigzag(), Params(0), false, 1.0, false, false, 0, {},
               elmLineType);
    const std::vector<TPeerShape> Shapes = PeerShapes(Recorder);
    std::size_t Pieces = 0;
    for (const TPeerShape& S : Shapes)
        Pieces += S.Counts.size();
    if (Pieces < static_cast<std::size_t>(Vertices))
        State.SkipWithError("fewer pattern copies than vertices");
    QImage Image = BlankImage();
    QPainter Painter(&Image);
    for (auto _ : State)
        DrawPeerShapes(Painter, Shapes);
    Painter.end();
    if (InkedPixels(Image) == 0)
        State.SkipWithError("nothing drawn");
    State.SetItemsProcessed(State.iterations() * Vertices);
}
BENCHMARK(LineTypeQPainter)->Name("LineType/qpainter")->Unit(benchmark::kMillisecond);

void TiledFillOvl(benchmark::State& State)
{
    TFonts Fonts;
    const std::vector<TPoint> Outline = Octagon();
    const TExDrawParams P = Params(0);
    QImage Image = BlankImage();
    TPainterDC DC(Image);
    SetExFillOrigin({0, 0});
    for (auto _ : State)
        DrawExPolygon(DC, Fonts.Manager, 2, Outline, {}, P, false, 1.0, {}, false, 0, nullptr, {});
    if (InkedPixels(Image) == 0)
        State.SkipWithError("nothing drawn");
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(TiledFillOvl)->Name("TiledFill/ovl")->Unit(benchmark::kMillisecond);

void TiledFillQPainter(benchmark::State& State)
{
    TFonts Fonts;
    // The tile as ours draws it: one cell of the fill anchored at (0, 0).
    QImage Tile(16, 16, QImage::Format_RGB32);
    Tile.fill(Qt::white);
    {
        TPainterDC TileDC(Tile);
        SetExFillOrigin({0, 0});
        DrawExFillRect(TileDC, Fonts.Manager, 2, Params(0), {0, 0, 16, 16}, 0, false, 1.0, false,
                       {});
    }
    if (InkedPixels(Tile) == 0)
        State.SkipWithError("empty tile");
    QPolygon Outline;
    for (const TPoint& Q : Octagon())
        Outline.append(QPoint(Q.X, Q.Y));
    QImage Image = BlankImage();
    QPainter Painter(&Image);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QBrush(Tile));
    for (auto _ : State)
        Painter.drawPolygon(Outline);
    Painter.end();
    if (InkedPixels(Image) == 0)
        State.SkipWithError("nothing drawn");
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(TiledFillQPainter)->Name("TiledFill/qpainter")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::exfont_renderer_bench
