// A vector layer's FigureAtPoint through its twin against the direct call,
// and by name against Qt's own late binding.
//
// Method: a vector document of one page with one vector layer of 1000 point
// figures on a 40 x 25 grid one unit apart; the layer finds a figure by
// scanning its list in order (the test layer of this benchmark, as a simple
// data client does). Argument 0 probes (0, 0), the first figure of the
// list, so that the member does almost no work and the price of the call
// shows; argument 1 probes (19, 12), figure 499, a scan of half the list, as
// a layer without an index does. Through the interface against the direct
// call is a paired case (bench/PairedRounds.h): 101 rounds, each of 20000
// calls (argument 0) or 200 (argument 1) of either side in turn, timed by
// the thread's CPU time; the ratio is the median over rounds of the two
// within a round, as the two differ by less than the machine's load moves
// each. Direct: the layer's GetFigureAtPoint with the model point. Through
// the interface: the twin's FigureAtPoint with a point object made once
// before the rounds, answering the figure's twin. The late-bound pair makes
// 10^5 calls (fixed iterations) at one point, repeated five times; read the
// medians. By name:
// CallByName with the point object and Delta as Variants made once. The
// peer: a QObject slot FigureAtPoint(QPointF, double) returning the figure
// as a quintptr, called with QMetaObject::invokeMethod by name
// (Qt::DirectConnection, Q_ARG / Q_RETURN_ARG), whose body calls the same
// member of the same layer. One thread on both sides; run pinned to one core
// (taskset -c N) and read CPU time. The goals: through the interface within
// 1.5x of the direct call, by name within 3x of Qt's.

#include "base/streams/PropertyStreamFormats.h"
#include "bench/MapViewScene.h"
#include "bench/PairedRounds.h"
#include "documents/DocumentsRegistration.h"
#include "documents/DocumentsUnit.h"
#include "documents/automation/VectorLayerTwin.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/VectorComposition.h"
#include "documents/editing/DocumentsEditingRegistration.h"
#include "documents/layers/LayerClassRegistry.h"
#include "documents/layers/RootLayer.h"
#include "documents/layers/VectorLayer.h"
#include "figures/automation/FigureTwin.h"
#include "geometry/automation/ValueWrappers.h"
#include "platform/rtl/Startup.h"
#include "shapes/figures/ShapePoint.h"
#include "typelibs/core/GeometryIntf.h"
#include "typelibs/figures/FigureIntf.h"

#include <QObject>
#include <QPointF>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace ovl::bench::vector_layer_automation_bench {

constexpr int Calls = 100000;
constexpr int Repeats = 5;
constexpr double Delta = 0.25;
/// The probe of the benchmark's argument.
TModelPoint Probe(const benchmark::State& state)
{
    return state.range(0) == 0 ? TModelPoint{0, 0} : TModelPoint{19, 12};
}

/// Point figures found by a scan of the list, as a simple data client does.
class TScanLayer : public TVectorLayer {
public:
    using TVectorLayer::TVectorLayer;

    void AddPoint(double x, double y)
    {
        auto point = std::make_unique<TShapePoint>(nullptr);
        point->SetPosition({x, y});
        FFigures.push_back(point.get());
        FOwned.push_back(std::move(point));
    }
    TFigure* GetFigureAtPoint(const TModelPoint& P, double Delta, TFigureFilterFunc FilterProc,
                              void* Data) override
    {
        for (TFigure* figure : FFigures)
            if ((FilterProc == nullptr || FilterProc(figure, Data)) &&
                figure->DistanceTo(P, 0) <= Delta)
                return figure;
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<TFigure>> FOwned;
    std::vector<TFigure*> FFigures;
};

/// The layer's member as a slot that Qt calls by name.
class TLayerSlots : public QObject {
    Q_OBJECT
public:
    explicit TLayerSlots(TVectorLayer& layer) : FLayer(layer) {}

    Q_INVOKABLE quintptr FigureAtPoint(const QPointF& pos, double delta)
    {
        return quintptr(FLayer.GetFigureAtPoint({pos.x(), pos.y()}, delta, nullptr, nullptr));
    }

private:
    TVectorLayer& FLayer;
};

/// A document of one layer of 1000 points.
struct TScene {
    TPropertyStreamFormats Formats;
    TStartupList Startup;
    std::unique_ptr<TDocumentsUnit> Unit;
    std::unique_ptr<TVectorComposition> Composition;
    TScanLayer* Layer = nullptr;

    TScene()
    {
        EnsureBenchApplication();
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
        Unit = std::make_unique<TDocumentsUnit>(Formats);
        RegisterDocumentLayers(Unit->LayerClasses());
        RegisterDocumentLayerGuis(Unit->LayerClasses());
        Composition = std::make_unique<TVectorComposition>(*Unit);
        TCompositionPage& page = *Composition->ActivePage();
        Layer = new TScanLayer(&page, &page.Layers());
        for (int i = 0; i < 1000; ++i)
            Layer->AddPoint(i % 40, i / 40);
    }
};

void FigureAtPointInterface(benchmark::State& state)
{
    TScene s;
    TVectorLayer* layer = s.Layer;
    ComPtr<IVectorLayer> twin = Com(*layer);
    const TModelPoint probe = Probe(state);
    const ComPtr<IModelPoint> pos = MakeModelPointIntf(probe);
    const int calls = state.range(0) == 0 ? 20000 : 200;
    const TPairedRound ours = TimedRound([&] {
        for (int i = 0; i < calls; ++i)
            benchmark::DoNotOptimize(twin->FigureAtPoint(pos, Delta).Value());
    });
    const TPairedRound direct = TimedRound([&] {
        for (int i = 0; i < calls; ++i) {
            benchmark::DoNotOptimize(layer);
            benchmark::DoNotOptimize(layer->GetFigureAtPoint(probe, Delta, nullptr, nullptr));
        }
    });
    if (FigureOfIntf(twin->FigureAtPoint(pos, Delta).Value()) !=
        layer->GetFigureAtPoint(probe, Delta, nullptr, nullptr)) {
        state.SkipWithError("the two sides find different figures");
        return;
    }
    RunPairedRounds(state, {"ovl", "direct"}, {ours, direct}, calls);
}

void FigureAtPointByName(benchmark::State& state)
{
    TScene s;
    ComPtr<IDispatch> twin = Com(static_cast<TVectorLayer&>(*s.Layer)).As<IDispatch>();
    const Variant pos = VariantFromInterface(MakeModelPointIntf(Probe(state)));
    const Variant delta(Delta);
    for (auto _ : state)
        benchmark::DoNotOptimize(CallByName(*twin, "FigureAtPoint", {pos, delta}).Value());
}

void FigureAtPointInvokeMethod(benchmark::State& state)
{
    TScene s;
    TLayerSlots peer(*s.Layer);
    const TModelPoint probe = Probe(state);
    const QPointF pos(probe.X, probe.Y);
    for (auto _ : state) {
        quintptr r = 0;
        QMetaObject::invokeMethod(&peer, "FigureAtPoint", Qt::DirectConnection,
                                  Q_RETURN_ARG(quintptr, r), Q_ARG(QPointF, pos),
                                  Q_ARG(double, Delta));
        benchmark::DoNotOptimize(r);
    }
}

BENCHMARK(FigureAtPointInterface)
    ->Name("FigureAtPointInterface/paired")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(101);
BENCHMARK(FigureAtPointByName)
    ->Name("FigureAtPointByName/ovl")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(FigureAtPointInvokeMethod)
    ->Name("FigureAtPointByName/qtinvokemethod")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(Calls)
    ->Repetitions(Repeats);

} // namespace ovl::bench::vector_layer_automation_bench

#include <VectorLayerAutomationBench.moc>
