// The feedback of a drag of 10^5 selected figures on the editing view at
// 1920 x 1080 pixels, beside plain QPainter::drawImage calls on the same
// images, and the move applied to all of them as one undo step.
//
// Method. One calling thread, an optimized tree, Qt's offscreen platform.
// The scene is the map view scene's 10^5 polylines of 8 points, all
// selected in one vector layer and all edited; the feedback image is the one the drag makes
// (TVectorContainer::MakeFlashImage of the selected figures, made once, as
// the drag does). One frame ("DragFrame") is what the drag does on every
// mouse move, without putting the window on the screen: the working image
// takes the content, the feedback image is combined into it by
// exclusive-or, and the working image goes onto the window canvas. Two
// kinds of frame: "DragFrameShifted" (a drag of the figures: the image
// moved by (37, -21) pixels) and "DragFrameMapped" (a block handle: the
// image as the parallelogram a turn by 10 degrees about the view's centre
// makes of it). The peer ("qpainter") draws into a window-sized QImage with
// QPainter: drawImage of the content, then drawImage of the same feedback
// image, moved or through the same QTransform, in the exclusive-or raster
// mode. Target: our frames per second within 1.5x of the peer's.
// "DragApply" moves the 10^5 edited figures by (25, 10) flat units as one
// undo step (TVectorContainer::ApplyBlockTransform with a translation: the
// layer remembers each figure for undo and transforms it in flat
// coordinates); the undo step is cleared outside the timing. Reported: time
// and peak heap bytes per figure ("bytes_per_item", bench/HeapCounter).
// Rates and times are wall-clock: Qt's raster engine may spread a large
// drawImage over its own threads, on both sides alike. The machine is
// shared: report medians of several repetitions with the load.

#include "base/streams/PropertyStreamFormats.h"
#include "bench/HeapCounter.h"
#include "bench/MapViewScene.h"
#include "bench/SceneFigureLayer.h"
#include "bench/VectorViewScene.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/VectorComposition.h"
#include "documents/editing/DragFeedback.h"
#include "documents/editing/VectorContainer.h"
#include "documents/layers/RootLayer.h"
#include "documents/layers/VectorLayer.h"
#include "figures/UndoManager.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Startup.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace ovl::bench::vector_container_drag_bench {

namespace {

/// A vector layer whose figures are the scene's polylines (model = flat),
/// remembered for undo before each change as an editing layer does.
class TLineLayer : public TSceneFigureLayer {
public:
    TLineLayer(TCompositionPage* page, TFolderLayer* parent) : TSceneFigureLayer(page, parent)
    {
        for (const auto& line : SceneLines()) {
            TModelPointDynArray points;
            for (const TFlatPoint& p : line)
                points.push_back({p.X, p.Y});
            auto figure = CreatePolylineByType(3, nullptr);
            figure->AddPart(points);
            AddFigure(std::move(figure));
        }
    }
    void TransformCoordinates(TFigure* Figure, ICoordinateConvertor& Convertor) override
    {
        if (TUndoManager* undo = GetUndoManager()) {
            std::shared_ptr<TFigure> before(Figure->Clone(false));
            undo->RememberMethod([Figure, before] { Figure->Assign(before.get()); }, "Изменение");
        }
        Figure->TransformCoordinates(Convertor);
    }
    void UpdateContentFigures(TCanvas& Canvas, TCompositionCache*,
                              TCoordinateTransformator& Transformator, TTickCount,
                              bool SelectedOnly, bool, int&, int&, int&,
                              bool& UpdateFinished) override
    {
        Canvas.Pen().SetColor(0x000080);
        std::vector<TPoint> device(ScenePoints);
        for (TFigure* figure : All()) {
            if (SelectedOnly && !figure->Selected())
                continue;
            // The points were added as the line's last part.
            auto* line = static_cast<TShapeMultipart*>(figure);
            const int part = line->PartNumber() - 1;
            const int n = std::min(line->PartPointNumber(part), ScenePoints);
            for (int k = 0; k < n; ++k)
                device[size_t(k)] = Transformator.PointModelToDevice(line->GetPoint(part, k));
            Canvas.Polyline(std::span<const TPoint>(device.data(), size_t(n)));
        }
        UpdateFinished = true;
    }
};

/// The scene's polylines, all selected and edited, in a block; edits are
/// recorded for undo.
struct TDragScene : TVectorViewScene<TLineLayer> {
    TDragScene() : TVectorViewScene<TLineLayer>(true)
    {
        View->SetEditedFigures(Layer->All());
        View->SetEditPhase(epGroup);
        View->UpdateContentAll();
    }

    /// The drag's feedback image of the edited figures.
    TBitmap& FeedbackImage()
    {
        return View->MakeFlashImage({TLayerFigureGroup{Layer, Layer->All()}}, {});
    }
};

constexpr TPoint Shift{37, -21};

/// The turn by 10 degrees about the view's centre, in device pixels.
QTransform Turn()
{
    QTransform turn;
    turn.translate(SceneWidth / 2.0, SceneHeight / 2.0);
    turn.rotate(10);
    turn.translate(-SceneWidth / 2.0, -SceneHeight / 2.0);
    return turn;
}

/// The images of the feedback image's top-left, top-right and bottom-left
/// corners under Turn, whole pixels as the drag takes them.
std::array<TPoint, 3> TurnedCorners()
{
    const QTransform turn = Turn();
    auto at = [&](double x, double y) {
        const QPointF p = turn.map(QPointF(x, y));
        return TPoint{int(std::lround(p.x())), int(std::lround(p.y()))};
    };
    return {at(0, 0), at(SceneWidth, 0), at(0, SceneHeight)};
}

/// The same map as a QTransform, from the rounded corners.
QTransform TurnFromCorners()
{
    const auto c = TurnedCorners();
    const double w = SceneWidth, h = SceneHeight;
    return QTransform((c[1].X - c[0].X) / w, (c[1].Y - c[0].Y) / w, (c[2].X - c[0].X) / h,
                      (c[2].Y - c[0].Y) / h, c[0].X, c[0].Y);
}

void ReportFrames(benchmark::State& state)
{
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void DragFrameOvl(benchmark::State& state, bool mapped)
{
    TDragScene scene;
    TBitmap& image = scene.FeedbackImage();
    TDragFeedback feedback(image);
    TBitmap& content = scene.View->Content();
    TCanvas& window = scene.View->Canvas();
    const auto corners = TurnedCorners();
    for (auto _ : state) {
        if (mapped)
            feedback.ShowMapped(content, window, corners);
        else
            feedback.ShowShifted(content, window, Shift);
    }
    const QImage shown = scene.View->WindowImage().convertToFormat(QImage::Format_RGB32);
    const QImage under = content.ToImage().convertToFormat(QImage::Format_RGB32);
    if (shown == under.copy(shown.rect()))
        state.SkipWithError("the window shows no feedback");
    ReportFrames(state);
}

void DragFrameQPainter(benchmark::State& state, bool mapped)
{
    TDragScene scene;
    const QImage image = scene.FeedbackImage().ToImage().convertToFormat(QImage::Format_RGB32);
    const QImage content = scene.View->Content()
                               .ToImage()
                               .convertToFormat(QImage::Format_RGB32)
                               .copy(0, 0, SceneWidth, SceneHeight);
    QImage window(SceneWidth, SceneHeight, QImage::Format_RGB32);
    const QTransform turn = TurnFromCorners();
    for (auto _ : state) {
        QPainter painter(&window);
        painter.drawImage(0, 0, content);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        if (mapped) {
            painter.setTransform(turn);
            painter.drawImage(0, 0, image);
        } else {
            painter.drawImage(Shift.X, Shift.Y, image);
        }
    }
    benchmark::DoNotOptimize(window.constBits());
    if (window == content)
        state.SkipWithError("the window shows no feedback");
    ReportFrames(state);
}

void DragApplyOvl(benchmark::State& state)
{
    TDragScene scene;
    TUndoManager& undo = *scene.Composition->GetUndoManager();
    const size_t figures = scene.Layer->All().size();
    double bytes = 0;
    for (auto _ : state) {
        scene.View->ApplyBlockTransform(bptScale, 1, 0, 25, 0, 1, 10, false);
        state.PauseTiming();
        if (undo.GetUndoCount() != 1)
            state.SkipWithError("not one undo step");
        undo.Clear();
        state.ResumeTiming();
    }
    bytes = PeakPerItem(
        figures, [&] { scene.View->ApplyBlockTransform(bptScale, 1, 0, 25, 0, 1, 10, false); });
    undo.Clear();
    state.counters["seconds_per_figure"] =
        benchmark::Counter(double(state.iterations()) * double(figures),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_item"] = bytes;
}

} // namespace

BENCHMARK_CAPTURE(DragFrameOvl, shifted, false)
    ->Name("DragFrameShifted/ovl")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(DragFrameQPainter, shifted, false)
    ->Name("DragFrameShifted/qpainter")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(DragFrameOvl, mapped, true)
    ->Name("DragFrameMapped/ovl")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(DragFrameQPainter, mapped, true)
    ->Name("DragFrameMapped/qpainter")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(DragApplyOvl)->Name("DragApply/ovl")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace ovl::bench::vector_container_drag_bench
