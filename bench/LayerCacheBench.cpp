// A document of 10 layers of 10^4 polylines of 10 points each, shown in a
// 1920 x 1080 view that keeps a picture of every layer in its paint cache.
//
// Method. One thread, an optimized tree, Qt's offscreen platform; the same
// polylines in the same order on every side, into 32-bit images of the same
// size, each layer's drawn by the default renderer of a vector layer (blue,
// one pixel) lent the view's canvas for each slice. The document is drawn
// through the composition's three phases with one paint cache kept across
// iterations, as a view keeps its own; what a view does around a step (its
// background fill, the clip to the refreshed rectangle, a transformator over
// that rectangle) is done here too.
// - "LayerCacheFullRedraw": ours ("ovl") draws the whole view after a change
//   of the view by half a pixel, which drops every picture: each layer is
//   drawn into its picture (made by an earlier drawing, as a view's are) and
//   blended. Peers: "qpainter", a plain QPainter
//   loop that rounds the same points to pixels and draws every polyline into
//   a premultiplied QImage; "direct", ours drawing every layer straight onto
//   the target with no cache. Target: within 1.5x of "qpainter".
// - "LayerCacheEditRefresh": ours moves one polyline of the sixth layer by
//   3 pixels (back and forth), reports the change confined to its bounds,
//   and draws the refreshed rectangle: that layer drawn again there, every
//   layer's picture blended there. Peer "onelayer": that one layer drawn
//   alone over the whole view. Target: within 1.2x.
// - "LayerCachePan": ours pans the view by 10% of its width (192 pixels,
//   back and forth) and draws it whole, as a view does: each picture moves,
//   only the strip that comes into sight is drawn, then all are blended.
//   Peers: "qpainter", the plain loop drawing the whole view; "qpainterstrip",
//   the plain loop moving its image by the same pixels and drawing the
//   polylines clipped to the strip. No target: the row shows what a pan costs.
// - "LayerBudget...": a document of 100 layers of 10^3 square outlines each
//   (8 to 16 pixels, one pixel wide), its middle layer the page's active
//   one, in the same view; ours keeps at most four pictures of the view's
//   size whatever the number of layers. "LayerBudgetFullDraw": ours draws the
//   whole view after a change by half a pixel (every picture drawn again);
//   peers "direct" (no cache) and "qpainter" (the plain loop). No target:
//   the row shows what keeping the pictures costs a full drawing.
//   "LayerBudgetEditRefresh": ours moves one square of the active layer by
//   3 pixels and refreshes its bounds; "LayerBudgetOtherEdit": the same
//   with a square of a layer below the active one, so that the layers summed
//   with it are drawn again inside the bounds. Peer of both "onelayer": the
//   active layer drawn alone over the whole view. Target: within 1.2x. The
//   rows of ours report "picture_bytes", the most the view's pictures took
//   after any drawing, and "budget_bytes" (4 x 4 bytes x the view's
//   pixels); a row that takes more fails. A picture per layer, as views kept
//   before, took 100 x 8.3 MB.
// - "LayerTransparentPage": a page of 100 picture layers, each drawing a
//   32-bit picture with alpha (480 x 270, one of four) at a place of its
//   own in the view, at a transparency of its own (20 to 220). Ours ("ovl")
//   draws it through the document's Paint (the road of export) into a
//   32-bit bitmap of the view's size; peer "view": the same page drawn whole
//   as a view draws it after a change by half a pixel. Target: within 1.1x
//   of "view" (Paint and the view compose the same layers the same way);
//   "differing_pixels" counts the pixels Paint and the view give otherwise
//   (0 when they compose alike). Before one compositor served both, Paint
//   took ten times the view's time (8.3 s against 0.8 s).
// Every side of ours is checked against a drawing of the same view afresh.
// All report frames per second.

#include "base/streams/PropertyStreamFormats.h"
#include "bench/MapViewScene.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/PagePictures.h"
#include "documents/composition/VectorComposition.h"
#include "documents/layers/FeatureLayer.h"
#include "documents/layers/RootLayer.h"
#include "documents/layers/VectorLayer.h"
#include "documents/renderers/Renderer.h"
#include "documents/renderers/Renderers.h"
#include "geometry/transforms/PaintTransformators.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Startup.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace ovl::bench::layer_cache_bench {

namespace {

constexpr int Layers = 10;
constexpr int LayerLines = 10000;
constexpr int LinePoints = 10;
constexpr int LineDefId = 1;
constexpr std::uint8_t PolylineShape = 3;
constexpr int EditedLayer = 5;
constexpr int EditedLine = 1234;
constexpr int PanPixels = SceneWidth / 10;
constexpr int BudgetLayers = 100;
constexpr int BudgetSquares = 1000;
constexpr int BudgetActiveLayer = 50;
constexpr int BudgetOtherLayer = 20;

/// A polyline in model (= flat) units and its bounds.
struct TLine {
    std::vector<TModelPoint> Points;
    TModelRect Bounds;
};

void Bound(TLine& line)
{
    line.Bounds = {1e300, -1e300, -1e300, 1e300};
    for (const TModelPoint& p : line.Points) {
        line.Bounds.Xmin = std::min(line.Bounds.Xmin, p.X);
        line.Bounds.Xmax = std::max(line.Bounds.Xmax, p.X);
        line.Bounds.Ymin = std::min(line.Bounds.Ymin, p.Y);
        line.Bounds.Ymax = std::max(line.Bounds.Ymax, p.Y);
    }
}

/// The polylines of layer index, shown whole by the view at scale 1 with
/// origin (0, SceneHeight).
std::vector<TLine> LayerLinesOf(int index)
{
    std::mt19937 random(unsigned(77 + index));
    std::uniform_real_distribution<double> x(0, SceneWidth - 80), y(80, SceneHeight), step(-8, 8);
    std::vector<TLine> lines(LayerLines);
    for (TLine& line : lines) {
        TModelPoint p{x(random), y(random)};
        for (int k = 0; k < LinePoints; ++k) {
            line.Points.push_back(p);
            p = {p.X + 6 + step(random), p.Y + step(random)};
        }
        Bound(line);
    }
    return lines;
}

/// A vector layer of polylines of one DefId drawn by its renderer, those
/// outside the drawn rectangle left out as a layer's index leaves them.
class TLinesLayer : public TVectorLayer {
public:
    TLinesLayer(TCompositionPage* page, TFolderLayer* parent)
        : TVectorLayer(page, parent), FRenderers(this, PolylineShape, LineDefId)
    {
        FRenderers.Add(TRenderer::StaticClass());
    }
    TModelRect GetFullModelExtent() override { return {0, SceneHeight, SceneWidth, 0}; }
    int GetDefIDShapeType(int /*DefID*/) override { return PolylineShape; }
    int GetRendererCount(int DefID) override { return DefID == LineDefId ? FRenderers.Count() : 0; }
    TRenderer* GetRenderer(int /*DefID*/, int Index) override { return FRenderers.Items(Index); }
    TRenderers* GetRenderers(int DefID) override
    {
        return DefID == LineDefId ? &FRenderers : nullptr;
    }

    void UpdateContentFigures(TCanvas& /*Canvas*/, TCompositionCache*,
                              TCoordinateTransformator& Transformator, TTickCount, bool, bool, int&,
                              int&, int&, bool& UpdateFinished) override
    {
        const TFlatRect visible = Transformator.RectDeviceToFlat(Transformator.DeviceRect());
        std::vector<TPoint> device;
        // The renderers hold the view's canvas for this slice only.
        for (int r = 0; r < FRenderers.Count(); ++r) {
            TRenderer& renderer = *FRenderers.Items(r);
            if (!renderer.GetVisible())
                continue;
            renderer.RenderStart();
            for (const TLine& line : Lines) {
                const TModelRect& b = line.Bounds;
                if (b.Xmax < visible.Xmin - 1 || b.Xmin > visible.Xmax + 1 ||
                    b.Ymax < visible.Ymin - 1 || b.Ymin > visible.Ymax + 1)
                    continue;
                const int points = int(line.Points.size());
                device.resize(line.Points.size());
                Transformator.ModelToDevice(points, line.Points.data(), device.data());
                const int counts[] = {points};
                renderer.SetDeviceFigure(device.data(), points, counts, 1);
                renderer.RenderPolyline(nullptr);
            }
            renderer.RenderFinish();
        }
        UpdateFinished = true;
    }

    std::vector<TLine> Lines;

protected:
    void FillDefIDList(std::vector<int>& DefIDList) override { DefIDList = {LineDefId}; }

private:
    TRenderers FRenderers;
};

/// A vector composition of the given layers' polylines.
struct TLinesDocument {
    std::unique_ptr<TVectorComposition> Composition;
    std::vector<TLinesLayer*> Layers;

    /// The layers of the given indices, their lines made by linesOf.
    TLinesDocument(TDocumentsUnit& unit, const std::vector<int>& layers,
                   std::vector<TLine> (*linesOf)(int) = LayerLinesOf)
    {
        Composition = std::make_unique<TVectorComposition>(unit);
        TCompositionPage& page = *Composition->ActivePage();
        for (const int index : layers) {
            auto* layer = new TLinesLayer(&page, &page.Layers());
            layer->AfterConstruction();
            layer->Lines = linesOf(index);
            Layers.push_back(layer);
        }
    }
};

/// The outlines of BudgetSquares squares of layer index, 8 to 16 units a
/// side, shown whole by the view at scale 1 with origin (0, SceneHeight).
std::vector<TLine> LayerSquaresOf(int index)
{
    std::mt19937 random(unsigned(1000 + index));
    std::uniform_real_distribution<double> x(0, SceneWidth - 20), y(20, SceneHeight), side(8, 16);
    std::vector<TLine> squares(BudgetSquares);
    for (TLine& square : squares) {
        const double left = x(random);
        const double top = y(random);
        const double a = side(random);
        square.Points = {
            {left, top}, {left + a, top}, {left + a, top - a}, {left, top - a}, {left, top}};
        Bound(square);
    }
    return squares;
}

struct TScene {
    TPropertyStreamFormats Formats;
    TStartupList Startup;
    TDocumentsUnit Unit{Formats};

    TScene()
    {
        EnsureBenchApplication();
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
        Unit.Renderers().RegisterClass(TRenderer::StaticClass());
    }
};

/// 0 .. count - 1.
std::vector<int> Indices(int count)
{
    std::vector<int> all(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        all[size_t(i)] = i;
    return all;
}

std::vector<int> AllLayers()
{
    return Indices(Layers);
}

/// A view's target: the view's size, 32 bits.
struct TTarget {
    TBitmap Bitmap{SceneWidth, SceneHeight, pf32bit};

    /// The view's background over rect.
    void Erase(const TRect& rect)
    {
        Bitmap.Canvas().Brush().SetColor(RGB(255, 255, 255));
        Bitmap.Canvas().FillRect(rect);
    }
};

/// One drawing of composition through view (over its device rectangle,
/// the target clipped to it), as a view's refresh draws it.
void Draw(TComposition& composition, TTarget& target, TCompositionCache* cache,
          TPaintFlatTransformator& view)
{
    TCanvas& canvas = target.Bitmap.Canvas();
    const TRect rect = view.DeviceRect();
    target.Erase(rect);
    canvas.Handle().SelectClipRgn(nullptr);
    canvas.Handle().IntersectClipRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    std::unique_ptr<TObject> data;
    bool finished = false;
    composition.UpdateContent(canvas, cache, view, dpStarting, 0, data, finished);
    composition.UpdateContent(canvas, cache, view, dpDrawing, ~TTickCount(0), data, finished);
    composition.UpdateContent(canvas, cache, view, dpFinishing, 0, data, finished);
    canvas.Handle().SelectClipRgn(nullptr);
}

/// Whether target shows what a drawing of the whole view afresh shows.
bool SameAsFresh(TComposition& composition, TTarget& target, const TFlatPoint& origin)
{
    TTarget fresh;
    TPaintFlatTransformator view({0, 0, SceneWidth, SceneHeight}, origin, 1, 1, 1, muUnknown);
    Draw(composition, fresh, nullptr, view);
    const QImage a = target.Bitmap.ToImage();
    const QImage b = fresh.Bitmap.ToImage();
    for (int y = 0; y < SceneHeight; ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(SceneWidth) * 4) != 0)
            return false;
    return true;
}

void ReportFrames(benchmark::State& state)
{
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

/// The plain loop: the polylines of layers through the view at origin into
/// image, those outside clip (when not empty) left out and clipped.
void PlainLoop(QImage& image, const std::vector<std::vector<TLine>>& layers, double originX,
               const QRect& clip)
{
    QPainter p(&image);
    if (!clip.isEmpty())
        p.setClipRect(clip);
    p.setPen(QColor(0, 0, 255));
    std::vector<QPoint> points;
    for (const auto& lines : layers)
        for (const TLine& line : lines) {
            if (!clip.isEmpty() && (line.Bounds.Xmax - originX < clip.left() - 1 ||
                                    line.Bounds.Xmin - originX > clip.right() + 1))
                continue;
            points.clear();
            for (const TModelPoint& point : line.Points)
                points.emplace_back(int(std::lround(point.X - originX)),
                                    int(std::lround(SceneHeight - point.Y)));
            p.drawPolyline(points.data(), int(points.size()));
        }
}

/// The lines of count layers made by linesOf.
std::vector<std::vector<TLine>> LinesOfLayers(int count, std::vector<TLine> (*linesOf)(int))
{
    std::vector<std::vector<TLine>> all;
    for (int i = 0; i < count; ++i)
        all.push_back(linesOf(i));
    return all;
}

std::vector<std::vector<TLine>> AllLines()
{
    return LinesOfLayers(Layers, LayerLinesOf);
}

/// The most bytes the pictures a view keeps took, after each drawing.
struct TPictureBytes {
    std::size_t Peak = 0;

    void Measure(const TCompositionCache& cache)
    {
        if (const auto* pictures =
                dynamic_cast<const TPagePictures*>(cache.GetItem(TPagePictures::CacheName)))
            Peak = std::max(Peak, pictures->Bytes());
    }
    /// Reports the peak and the budget; fails the row above the budget.
    void Report(benchmark::State& state) const
    {
        const std::size_t budget = std::size_t(4) * 4 * SceneWidth * SceneHeight;
        state.counters["picture_bytes"] = double(Peak);
        state.counters["budget_bytes"] = double(budget);
        if (Peak > budget)
            state.SkipWithError("the pictures take more than the budget");
    }
};

/// The view over the whole scene at origin (originX, SceneHeight).
TPaintFlatTransformator WholeView(double originX = 0)
{
    return {{0, 0, SceneWidth, SceneHeight}, {originX, SceneHeight}, 1, 1, 1, muUnknown};
}

/// Ours: composition drawn whole after a change of the view by half a
/// pixel each way, which no picture survives; bytes measured when given.
void DrawRenewed(benchmark::State& state, TComposition& composition, TPictureBytes* bytes)
{
    TTarget target;
    TCompositionCache cache;
    TPaintFlatTransformator view = WholeView();
    // The view has drawn before: its pictures exist, made for another view.
    Draw(composition, target, &cache, view);
    double shift = 0;
    for (auto _ : state) {
        shift = shift == 0 ? 0.5 : 0;
        view.Setup({0, 0, SceneWidth, SceneHeight}, {shift, SceneHeight}, 1, 1, 1, muUnknown);
        Draw(composition, target, &cache, view);
        if (bytes != nullptr)
            bytes->Measure(cache);
    }
    if (!SameAsFresh(composition, target, {shift, SceneHeight}))
        state.SkipWithError("the kept pictures differ from a fresh drawing");
    if (bytes != nullptr)
        bytes->Report(state);
    ReportFrames(state);
}

/// composition drawn whole straight onto the target, without a cache.
void DrawDirectly(benchmark::State& state, TComposition& composition)
{
    TTarget target;
    TPaintFlatTransformator view = WholeView();
    for (auto _ : state)
        Draw(composition, target, nullptr, view);
    ReportFrames(state);
}

/// The plain loop drawing layers over the whole view.
void DrawPlainly(benchmark::State& state, const std::vector<std::vector<TLine>>& layers)
{
    EnsureBenchApplication();
    QImage image(SceneWidth, SceneHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        PlainLoop(image, layers, 0, {});
    }
    benchmark::DoNotOptimize(image.constBits());
    ReportFrames(state);
}

/// Moves line of layer by step pixels (back the next time), reports the
/// change confined to its bounds and draws what the view is asked to
/// refresh.
void MoveAndRefresh(TComposition& composition, TLinesLayer& layer, TLine& line, double& step,
                    TTarget& target, TCompositionCache& cache, TPaintFlatTransformator& view)
{
    const TModelRect before = line.Bounds;
    for (TModelPoint& p : line.Points)
        p.X += step;
    Bound(line);
    step = -step;
    const TModelRect area{std::min(before.Xmin, line.Bounds.Xmin), before.Ymax,
                          std::max(before.Xmax, line.Bounds.Xmax), before.Ymin};
    layer.PaintAreaChanged(area);
    // What the view is asked to refresh.
    const TRect r = view.SimpleRectModelToDevice(area);
    const int grow = TLayerPaintArea::Margin;
    TPaintFlatTransformator refreshed(
        {r.Left - grow, r.Top - grow, r.Right + grow, r.Bottom + grow}, view.ViewOrigin(), 1, 1, 1,
        muUnknown);
    Draw(composition, target, &cache, refreshed);
}

// ---- full redraw ----------------------------------------------------------------------------

void FullRedrawOvl(benchmark::State& state)
{
    TScene scene;
    TLinesDocument document(scene.Unit, AllLayers());
    DrawRenewed(state, *document.Composition, nullptr);
}

void FullRedrawDirect(benchmark::State& state)
{
    TScene scene;
    TLinesDocument document(scene.Unit, AllLayers());
    DrawDirectly(state, *document.Composition);
}

void FullRedrawQPainter(benchmark::State& state)
{
    DrawPlainly(state, AllLines());
}

// ---- an edit of one figure --------------------------------------------------------------------

/// Ours: one figure of layer edited of document moved back and forth, what
/// the view is asked to refresh drawn each time; bytes measured when given.
void EditAndRefresh(benchmark::State& state, TLinesDocument& document, int edited, int figure,
                    TPictureBytes* bytes)
{
    TTarget target;
    TCompositionCache cache;
    TPaintFlatTransformator view = WholeView();
    Draw(*document.Composition, target, &cache, view);
    TLinesLayer& layer = *document.Layers[size_t(edited)];
    TLine& line = layer.Lines[size_t(figure)];
    double step = 3;
    for (auto _ : state) {
        MoveAndRefresh(*document.Composition, layer, line, step, target, cache, view);
        if (bytes != nullptr)
            bytes->Measure(cache);
    }
    if (!SameAsFresh(*document.Composition, target, {0, SceneHeight}))
        state.SkipWithError("the kept pictures differ from a fresh drawing");
    if (bytes != nullptr)
        bytes->Report(state);
    ReportFrames(state);
}

void EditRefreshOvl(benchmark::State& state)
{
    TScene scene;
    TLinesDocument document(scene.Unit, AllLayers());
    EditAndRefresh(state, document, EditedLayer, EditedLine, nullptr);
}

void EditRefreshOneLayer(benchmark::State& state)
{
    TScene scene;
    TLinesDocument document(scene.Unit, {EditedLayer});
    DrawDirectly(state, *document.Composition);
}

// ---- a pan
// ----------------------------------------------------------------------------------------

void PanOvl(benchmark::State& state)
{
    TScene scene;
    TLinesDocument document(scene.Unit, AllLayers());
    TTarget target;
    TCompositionCache cache;
    TPaintFlatTransformator view({0, 0, SceneWidth, SceneHeight}, {0, SceneHeight}, 1, 1, 1,
                                 muUnknown);
    Draw(*document.Composition, target, &cache, view);
    double originX = 0;
    for (auto _ : state) {
        originX = originX == 0 ? PanPixels : 0;
        view.Setup({0, 0, SceneWidth, SceneHeight}, {originX, SceneHeight}, 1, 1, 1, muUnknown);
        Draw(*document.Composition, target, &cache, view);
    }
    if (!SameAsFresh(*document.Composition, target, {originX, SceneHeight}))
        state.SkipWithError("the kept pictures differ from a fresh drawing");
    ReportFrames(state);
}

void PanQPainterStrip(benchmark::State& state)
{
    EnsureBenchApplication();
    const auto layers = AllLines();
    QImage image(SceneWidth, SceneHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    PlainLoop(image, layers, 0, {});
    double originX = 0;
    const size_t moved = size_t(SceneWidth - PanPixels) * 4;
    for (auto _ : state) {
        originX = originX == 0 ? PanPixels : 0;
        // Moving right shows what lay right: the pixels go left.
        const bool right = originX != 0;
        for (int y = 0; y < SceneHeight; ++y) {
            uchar* row = image.scanLine(y);
            if (right)
                std::memmove(row, row + size_t(PanPixels) * 4, moved);
            else
                std::memmove(row + size_t(PanPixels) * 4, row, moved);
        }
        const QRect strip = right ? QRect(SceneWidth - PanPixels, 0, PanPixels, SceneHeight)
                                  : QRect(0, 0, PanPixels, SceneHeight);
        {
            QPainter p(&image);
            p.fillRect(strip, Qt::white);
        }
        PlainLoop(image, layers, originX, strip);
    }
    benchmark::DoNotOptimize(image.constBits());
    ReportFrames(state);
}

// ---- a hundred layers within the budget --------------------------------------------------------

/// The document of BudgetLayers layers of squares, the middle one active.
struct TBudgetDocument : TLinesDocument {
    explicit TBudgetDocument(TDocumentsUnit& unit)
        : TLinesDocument(unit, Indices(BudgetLayers), LayerSquaresOf)
    {
        Composition->ActivePage()->SetActiveLayer(Layers[BudgetActiveLayer]);
    }
};

void BudgetFullDrawOvl(benchmark::State& state)
{
    TScene scene;
    TBudgetDocument document(scene.Unit);
    TPictureBytes bytes;
    DrawRenewed(state, *document.Composition, &bytes);
}

void BudgetFullDrawDirect(benchmark::State& state)
{
    TScene scene;
    TBudgetDocument document(scene.Unit);
    DrawDirectly(state, *document.Composition);
}

void BudgetFullDrawQPainter(benchmark::State& state)
{
    DrawPlainly(state, LinesOfLayers(BudgetLayers, LayerSquaresOf));
}

void BudgetEdit(benchmark::State& state, int edited)
{
    TScene scene;
    TBudgetDocument document(scene.Unit);
    TPictureBytes bytes;
    EditAndRefresh(state, document, edited, BudgetSquares / 2, &bytes);
}

void BudgetEditActive(benchmark::State& state)
{
    BudgetEdit(state, BudgetActiveLayer);
}

void BudgetEditOther(benchmark::State& state)
{
    BudgetEdit(state, BudgetOtherLayer);
}

void BudgetOneLayer(benchmark::State& state)
{
    TScene scene;
    TLinesDocument document(scene.Unit, {BudgetActiveLayer}, LayerSquaresOf);
    DrawDirectly(state, *document.Composition);
}

// ---- a page of transparent pictures --------------------------------------------------------

constexpr int PictureLayers = 100;
constexpr int PictureKinds = 4;
constexpr int PictureWidth = 480;
constexpr int PictureHeight = 270;

/// A layer that draws a picture with alpha with its top left at a model
/// point.
class TPlacedPictureLayer : public TFeatureLayer {
public:
    using TFeatureLayer::TFeatureLayer;
    TModelRect GetFullModelExtent() override
    {
        return {At.X, At.Y, At.X + PictureWidth, At.Y - PictureHeight};
    }
    void UpdateContentFigures(TCanvas& Canvas, TCompositionCache* /*Cache*/,
                              TCoordinateTransformator& Transformator, TTickCount, bool, bool, int&,
                              int&, int&, bool& UpdateFinished) override
    {
        const TPoint a = Transformator.PointModelToDevice(At);
        Canvas.Draw(a.X, a.Y, *Picture);
        UpdateFinished = true;
    }

    /// The picture drawn (not owned) and where its top left lies.
    const TBitmap* Picture = nullptr;
    TModelPoint At{0, SceneHeight};
};

/// Picture kind index: a colour of its own fading from opaque at the left
/// to clear at the right, with a clear disc in the middle.
std::unique_ptr<TBitmap> PictureOf(int index)
{
    QImage image(PictureWidth, PictureHeight, QImage::Format_ARGB32);
    std::mt19937 random(unsigned(500 + index));
    std::uniform_int_distribution<int> channel(0, 255);
    const int r = channel(random);
    const int g = channel(random);
    const int b = channel(random);
    const int radius = 30 + 20 * index;
    for (int y = 0; y < PictureHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < PictureWidth; ++x) {
            const int dx = x - PictureWidth / 2;
            const int dy = y - PictureHeight / 2;
            const bool hole = dx * dx + dy * dy < radius * radius;
            row[x] = qRgba(r, g, b, hole ? 0 : 255 - x * 255 / PictureWidth);
        }
    }
    auto picture = std::make_unique<TBitmap>();
    picture->AssignImage(image);
    picture->SetAlphaFormat(afDefined);
    return picture;
}

/// A page of PictureLayers picture layers, each at a transparency of its
/// own.
struct TPicturesDocument {
    std::unique_ptr<TVectorComposition> Composition;
    std::vector<std::unique_ptr<TBitmap>> Pictures;

    explicit TPicturesDocument(TDocumentsUnit& unit)
    {
        Composition = std::make_unique<TVectorComposition>(unit);
        TCompositionPage& page = *Composition->ActivePage();
        for (int i = 0; i < PictureKinds; ++i)
            Pictures.push_back(PictureOf(i));
        for (int i = 0; i < PictureLayers; ++i) {
            auto* layer = new TPlacedPictureLayer(&page, &page.Layers());
            layer->AfterConstruction();
            layer->Picture = Pictures[size_t(i % PictureKinds)].get();
            layer->At = {double((i * 173) % (SceneWidth - PictureWidth)),
                         double(SceneHeight - (i * 97) % (SceneHeight - PictureHeight))};
            layer->SetTransparency(std::uint8_t(20 + (i * 37) % 201));
        }
    }
};

void TransparentPagePaint(benchmark::State& state)
{
    TScene scene;
    TPicturesDocument document(scene.Unit);
    TTarget target;
    for (auto _ : state) {
        target.Erase({0, 0, SceneWidth, SceneHeight});
        TPaintFlatTransformator view = WholeView();
        document.Composition->Paint(target.Bitmap.Canvas(), view);
    }
    // What the view shows of the same page: the pixels that differ are
    // reported, none when Paint and the view compose the same way.
    TTarget shown;
    TCompositionCache cache;
    TPaintFlatTransformator view = WholeView();
    Draw(*document.Composition, shown, &cache, view);
    const QImage a = target.Bitmap.ToImage();
    const QImage b = shown.Bitmap.ToImage();
    int differing = 0;
    for (int y = 0; y < SceneHeight; ++y)
        for (int x = 0; x < SceneWidth; ++x)
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    state.counters["differing_pixels"] = double(differing);
    ReportFrames(state);
}

void TransparentPageView(benchmark::State& state)
{
    TScene scene;
    TPicturesDocument document(scene.Unit);
    TTarget target;
    TCompositionCache cache;
    TPaintFlatTransformator view = WholeView();
    Draw(*document.Composition, target, &cache, view);
    double shift = 0;
    for (auto _ : state) {
        shift = shift == 0 ? 0.5 : 0;
        view.Setup({0, 0, SceneWidth, SceneHeight}, {shift, SceneHeight}, 1, 1, 1, muUnknown);
        Draw(*document.Composition, target, &cache, view);
    }
    ReportFrames(state);
}

} // namespace

BENCHMARK(FullRedrawOvl)->Name("LayerCacheFullRedraw/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(FullRedrawQPainter)->Name("LayerCacheFullRedraw/qpainter")->Unit(benchmark::kMillisecond);
BENCHMARK(FullRedrawDirect)->Name("LayerCacheFullRedraw/direct")->Unit(benchmark::kMillisecond);
BENCHMARK(EditRefreshOvl)->Name("LayerCacheEditRefresh/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(EditRefreshOneLayer)
    ->Name("LayerCacheEditRefresh/onelayer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PanOvl)->Name("LayerCachePan/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(FullRedrawQPainter)->Name("LayerCachePan/qpainter")->Unit(benchmark::kMillisecond);
BENCHMARK(PanQPainterStrip)->Name("LayerCachePan/qpainterstrip")->Unit(benchmark::kMillisecond);
BENCHMARK(BudgetFullDrawOvl)->Name("LayerBudgetFullDraw/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(BudgetFullDrawDirect)->Name("LayerBudgetFullDraw/direct")->Unit(benchmark::kMillisecond);
BENCHMARK(BudgetFullDrawQPainter)
    ->Name("LayerBudgetFullDraw/qpainter")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BudgetEditActive)->Name("LayerBudgetEditRefresh/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(BudgetOneLayer)->Name("LayerBudgetEditRefresh/onelayer")->Unit(benchmark::kMillisecond);
BENCHMARK(BudgetEditOther)->Name("LayerBudgetOtherEdit/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(BudgetOneLayer)->Name("LayerBudgetOtherEdit/onelayer")->Unit(benchmark::kMillisecond);
BENCHMARK(TransparentPagePaint)
    ->Name("LayerTransparentPage/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(TransparentPageView)
    ->Name("LayerTransparentPage/view")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace ovl::bench::layer_cache_bench
