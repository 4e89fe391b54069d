// The twins of layers called by name against Qt's own late binding.
//
// Method: a layered document of one page with ten folders, no view. Each
// benchmark makes 10^5 calls (fixed iterations), repeated five times; read
// the medians. Our side calls the last folder's twin by name through its
// IDispatch (CallByName / PutByName: the lookup of the name, the Variant
// arguments, the conversions and the result): Transparency read, Caption
// written with one of two texts in turn (the document has no undo manager,
// so nothing is recorded on either side). The peer calls slots of the same
// names on a QObject with QMetaObject::invokeMethod by name
// (Qt::DirectConnection, Q_ARG / Q_RETURN_ARG), whose bodies call the same
// members of the same folder, the text made once before the loop as a
// QString on Qt's side and a Variant on ours. The calls through the
// interface and the direct calls of the folder are reported beside them.
// One thread on both sides; run pinned to one core (taskset -c N) and read
// CPU time. The goals: by name within 3x of Qt's, through the interface
// within 1.5x of the direct call. The direct Transparency is a field read
// the compiler inlines into the loop, so its ratio only shows the price of
// one virtual call with its result object; the Caption pair, where the
// member does work, is the one the interface goal is about.

#include "base/streams/PropertyStreamFormats.h"
#include "bench/MapViewScene.h"
#include "documents/DocumentsUnit.h"
#include "documents/automation/CompositionLayerTwin.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/RootLayer.h"
#include "platform/rtl/Startup.h"

#include <QObject>
#include <QString>
#include <benchmark/benchmark.h>

#include <memory>

namespace ovl::bench::layer_automation_bench {

constexpr int Calls = 100000;
constexpr int Repeats = 5;

/// The folder's members as slots that Qt calls by name.
class TFolderSlots : public QObject {
    Q_OBJECT
public:
    explicit TFolderSlots(TFolderLayer& folder) : FFolder(folder) {}

    Q_INVOKABLE int Transparency() { return FFolder.Transparency(); }
    Q_INVOKABLE void SetCaption(const QString& value) { FFolder.SetCaption(value.toStdString()); }

private:
    TFolderLayer& FFolder;
};

/// A document of ten folders; the last one is measured.
struct TFolders {
    TPropertyStreamFormats Formats;
    TStartupList Startup;
    std::unique_ptr<TDocumentsUnit> Unit;
    std::unique_ptr<TLayeredComposition> Composition;
    TFolderLayer* Folder = nullptr;

    TFolders()
    {
        EnsureBenchApplication();
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
        Unit = std::make_unique<TDocumentsUnit>(Formats);
        Composition = std::make_unique<TLayeredComposition>(*Unit);
        TCompositionPage& page = *Composition->ActivePage();
        for (int i = 0; i < 10; ++i)
            Folder = static_cast<TFolderLayer*>(
                TFolderLayer::StaticClass()->Create(&page, &page.Layers()));
        Folder->SetTransparency(40);
    }
};

const char* CaptionOf(int i)
{
    return i % 2 ? "Реки" : "Озёра";
}

void TransparencyByName(benchmark::State& state)
{
    TFolders s;
    ComPtr<IDispatch> twin = Com(*s.Folder).As<IDispatch>();
    for (auto _ : state)
        benchmark::DoNotOptimize(CallByName(*twin, "Transparency").Value());
}

void TransparencyInvokeMethod(benchmark::State& state)
{
    TFolders s;
    TFolderSlots peer(*s.Folder);
    for (auto _ : state) {
        int r = 0;
        QMetaObject::invokeMethod(&peer, "Transparency", Qt::DirectConnection,
                                  Q_RETURN_ARG(int, r));
        benchmark::DoNotOptimize(r);
    }
}

void TransparencyThroughTheInterface(benchmark::State& state)
{
    TFolders s;
    ComPtr<IFolderLayer> twin = Com(*s.Folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(twin->Transparency().Value());
}

void TransparencyDirect(benchmark::State& state)
{
    TFolders s;
    TFolderLayer* folder = s.Folder;
    for (auto _ : state) {
        benchmark::DoNotOptimize(folder);
        benchmark::DoNotOptimize(folder->Transparency());
    }
}

void CaptionByName(benchmark::State& state)
{
    TFolders s;
    ComPtr<IDispatch> twin = Com(*s.Folder).As<IDispatch>();
    const Variant texts[] = {Variant(CaptionOf(0)), Variant(CaptionOf(1))};
    int i = 0;
    for (auto _ : state)
        PutByName(*twin, "Caption", {texts[i++ % 2]}).Check();
    benchmark::DoNotOptimize(s.Folder->Caption());
}

void CaptionInvokeMethod(benchmark::State& state)
{
    TFolders s;
    TFolderSlots peer(*s.Folder);
    const QString texts[] = {QString::fromUtf8(CaptionOf(0)), QString::fromUtf8(CaptionOf(1))};
    int i = 0;
    for (auto _ : state)
        QMetaObject::invokeMethod(&peer, "SetCaption", Qt::DirectConnection,
                                  Q_ARG(QString, texts[i++ % 2]));
    benchmark::DoNotOptimize(s.Folder->Caption());
}

void CaptionThroughTheInterface(benchmark::State& state)
{
    TFolders s;
    ComPtr<IFolderLayer> twin = Com(*s.Folder);
    const std::string texts[] = {CaptionOf(0), CaptionOf(1)};
    int i = 0;
    for (auto _ : state)
        twin->SetCaption(texts[i++ % 2]).Check();
    benchmark::DoNotOptimize(s.Folder->Caption());
}

void CaptionDirect(benchmark::State& state)
{
    TFolders s;
    const std::string texts[] = {CaptionOf(0), CaptionOf(1)};
    int i = 0;
    for (auto _ : state)
        s.Folder->SetCaption(texts[i++ % 2]);
    benchmark::DoNotOptimize(s.Folder->Caption());
}

BENCHMARK(TransparencyByName)
    ->Name("TransparencyByName/ovl")
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(TransparencyInvokeMethod)
    ->Name("TransparencyByName/qtinvokemethod")
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(TransparencyThroughTheInterface)
    ->Name("TransparencyInterface/ovl")
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(TransparencyDirect)
    ->Name("TransparencyInterface/direct")
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(CaptionByName)->Name("CaptionByName/ovl")->Iterations(Calls)->Repetitions(Repeats);
BENCHMARK(CaptionInvokeMethod)
    ->Name("CaptionByName/qtinvokemethod")
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(CaptionThroughTheInterface)
    ->Name("CaptionInterface/ovl")
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(CaptionDirect)->Name("CaptionInterface/direct")->Iterations(Calls)->Repetitions(Repeats);

} // namespace ovl::bench::layer_automation_bench

#include <LayerAutomationBench.moc>
