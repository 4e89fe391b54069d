// The map view's twin called by name against Qt's own late binding.
//
// Method: one shown view of 200 x 100 pixels without a document (so that
// both sides pay for the call and the same work of the view, not for
// drawing) on the offscreen platform. Each benchmark makes 10^5 calls
// (fixed iterations), repeated five times; read the medians. Our side calls
// GetViewScale and ZoomToPoint by name through the twin's IDispatch
// (CallByName: the lookup of the name, the Variant arguments, the
// conversions and the result); the peer calls slots of the same names on a
// QObject with QMetaObject::invokeMethod by name (Qt::DirectConnection,
// Q_ARG / Q_RETURN_ARG), whose bodies call the same members of the same
// view. ZoomToPoint alternates between two scales on both sides, with the
// point made once before the loop (an IFlatPoint object on ours, a QPointF on
// Qt's). The calls through the interface are reported beside them. One
// thread on both sides; run pinned to one core (taskset -c N) and read CPU
// time. The goal: by name within 3x of Qt's.

#include "bench/MapViewScene.h"
#include "geometry/automation/ValueWrappers.h"
#include "mapview/automation/CustomContainerTwin.h"

#include <QObject>
#include <QPointF>
#include <benchmark/benchmark.h>

#include <memory>

namespace ovl::bench::map_view_automation_bench {

constexpr int Calls = 100000;
constexpr int Repeats = 5;

/// The view's members as slots that Qt calls by name.
class TViewSlots : public QObject {
    Q_OBJECT
public:
    explicit TViewSlots(TCustomContainer& view) : FView(view) {}

    Q_INVOKABLE double GetViewScale() { return FView.ViewScale(); }
    Q_INVOKABLE void ZoomToPoint(double scale, double scaleXY, QPointF point, bool animated)
    {
        FView.ZoomToPoint(scale, scaleXY, {point.x(), point.y()}, animated ? asNormal : asNone);
    }

private:
    TCustomContainer& FView;
};

/// A shown view without a document.
struct TSmallView {
    TMapViewUnit Unit;
    std::unique_ptr<TCustomContainer> View;

    TSmallView()
    {
        EnsureBenchApplication();
        Unit.Initialize(nullptr);
        View = std::make_unique<TCustomContainer>(Unit);
        View->SetBorderStyle(bsNone);
        View->SetScrollBars(ssNone);
        View->resize(200, 100);
        View->show();
        QApplication::processEvents();
    }
};

double ScaleOf(int i)
{
    return i % 2 ? 3.0 : 2.0;
}

void GetViewScaleByName(benchmark::State& state)
{
    TSmallView s;
    ComPtr<IDispatch> twin = Com(*s.View).As<IDispatch>();
    for (auto _ : state)
        benchmark::DoNotOptimize(CallByName(*twin, "GetViewScale").Value());
}

void GetViewScaleInvokeMethod(benchmark::State& state)
{
    TSmallView s;
    TViewSlots peer(*s.View);
    for (auto _ : state) {
        double r = 0;
        QMetaObject::invokeMethod(&peer, "GetViewScale", Qt::DirectConnection,
                                  Q_RETURN_ARG(double, r));
        benchmark::DoNotOptimize(r);
    }
}

void GetViewScaleThroughTheInterface(benchmark::State& state)
{
    TSmallView s;
    ComPtr<ICustomContainer> twin = Com(*s.View);
    for (auto _ : state)
        benchmark::DoNotOptimize(twin->GetViewScale().Value());
}

void ZoomToPointByName(benchmark::State& state)
{
    TSmallView s;
    ComPtr<IDispatch> twin = Com(*s.View).As<IDispatch>();
    const Variant point = VariantFromInterface(MakeFlatPointIntf({40, 30}));
    int i = 0;
    for (auto _ : state)
        CallByName(*twin, "ZoomToPoint",
                   {Variant(ScaleOf(i++)), Variant(1.0), point, Variant(false)})
            .Check();
    benchmark::DoNotOptimize(s.View->ViewScale());
}

void ZoomToPointInvokeMethod(benchmark::State& state)
{
    TSmallView s;
    TViewSlots peer(*s.View);
    const QPointF point(40, 30);
    int i = 0;
    for (auto _ : state)
        QMetaObject::invokeMethod(&peer, "ZoomToPoint", Qt::DirectConnection,
                                  Q_ARG(double, ScaleOf(i++)), Q_ARG(double, 1.0),
                                  Q_ARG(QPointF, point), Q_ARG(bool, false));
    benchmark::DoNotOptimize(s.View->ViewScale());
}

void ZoomToPointThroughTheInterface(benchmark::State& state)
{
    TSmallView s;
    ComPtr<ICustomContainer> twin = Com(*s.View);
    const ComPtr<IFlatPoint> point = MakeFlatPointIntf({40, 30});
    int i = 0;
    for (auto _ : state)
        twin->ZoomToPoint(ScaleOf(i++), 1.0, point, false).Check();
    benchmark::DoNotOptimize(s.View->ViewScale());
}

BENCHMARK(GetViewScaleByName)
    ->Name("GetViewScaleByName/ovl")
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(GetViewScaleInvokeMethod)
    ->Name("GetViewScaleByName/qtinvokemethod")
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(GetViewScaleThroughTheInterface)
    ->Name("GetViewScaleInterface/ovl")
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(ZoomToPointByName)
    ->Name("ZoomToPointByName/ovl")
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(ZoomToPointInvokeMethod)
    ->Name("ZoomToPointByName/qtinvokemethod")
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(ZoomToPointThroughTheInterface)
    ->Name("ZoomToPointInterface/ovl")
    ->Iterations(Calls)
    ->Repetitions(Repeats);

} // namespace ovl::bench::map_view_automation_bench

#include <MapViewAutomationBench.moc>
