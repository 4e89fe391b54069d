// A layered document of 100 layers over 100 shape files of 10^4 figures each
// (10^6 figures in all), opened with every layer's data loaded, next to
// GDAL's OGR reading every feature of the same files through its C API.
//
// Method. One thread, an optimized tree, the same files on both sides, read
// from the page cache; three repetitions of each case, compared by the median
// of their CPU times (run the binary pinned to one core: taskset -c N).
// - Input, written once before the timing by our shape file: layer l holds
//   points (l % 3 == 0), polylines of 8 vertices (1) or one-ring polygons of
//   10 vertices (2; the file closes each ring with an eleventh), each figure
//   with three columns: "NAME" (text of 16), "VALUE" (numeric 12.2) and
//   "CODE" (numeric 9). A layered document of 100 feature layers, each
//   keeping a shape file client of the file manager (its reference stored
//   beside the layer's own items, as a layer over a data file keeps it), is
//   saved once through the document's own saving.
// - Ours ("ovl"): a new layered composition loads that document, each layer
//   opening its client, which reads the whole triple (every geometry into
//   memory, the table into its working copy); the document is freed outside
//   the timing.
// - The peer: GDALOpenEx of each of the 100 files, then OGR_L_GetNextFeature
//   over every feature, taking its geometry (its vertices counted) and every
//   field by its type, each feature destroyed after reading as OGR's users
//   do, every dataset closed at the end of the iteration. OGR recodes the
//   texts from the code page the ".cpg" names (ours write Windows-1251) to
//   UTF-8 unless told otherwise, which costs it about as much as the rest of
//   its reading: "ogr" is OGR as it comes, "ograw" the same with
//   SHAPE_ENCODING set empty (texts as stored). Ours reads no text while
//   opening: the table is read on demand from its working copy.
// - Both sides check what they read: 100 layers, 10^6 figures and as many
//   vertices as the files were written with; OGR the sum of "CODE" over all
//   records, ours the same once.
// Target: ours within 1.5x of the peer. "bytes_per_item" is the heap a side
// holds once every figure was read, per figure (mallinfo2: ours holds the
// whole document, OGR its open datasets only); our tables' working copies
// lie in temporary files, outside the heap.

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "datafiles/DataClient.h"
#include "datafiles/FileManager.h"
#include "documents/DocumentsRegistration.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/FeatureLayer.h"
#include "documents/layers/RootLayer.h"
#include "platform/rtl/ProgramUnits.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/files/ShapeFileCreator.h"
#include "testsupport/documents/ShapeFileLayer.h"

#include <benchmark/benchmark.h>
#ifdef OVL_HAVE_GDAL
#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace ovl::bench::layered_document_bench {

using test::TShapeFileLayer;

namespace {

constexpr int Layers = 100;
constexpr int FiguresPerLayer = 10'000;
constexpr int LineVertices = 8;
// The ring's own vertices; the file holds one more, closing it, which our
// figures keep once (a ring is held open in memory).
constexpr int RingVertices = 10;

TShapeType TypeOfLayer(int Layer)
{
    static constexpr TShapeType Types[] = {stPoint, stPolyline, stPolygon};
    return Types[Layer % 3];
}

// Vertices one figure of Layer holds in the file.
std::int64_t VerticesPerFigure(int Layer)
{
    switch (Layer % 3) {
    case 0:
        return 1;
    case 1:
        return LineVertices;
    default:
        return RingVertices + 1;
    }
}

std::int64_t WrittenVertices()
{
    std::int64_t Total = 0;
    for (int L = 0; L < Layers; ++L)
        Total += VerticesPerFigure(L) * FiguresPerLayer;
    return Total;
}

std::int64_t CodeOf(int Layer, int Figure)
{
    return std::int64_t{Layer} * 100'003 + Figure * 7;
}

std::int64_t WrittenCodeSum()
{
    std::int64_t Total = 0;
    for (int L = 0; L < Layers; ++L)
        for (int I = 0; I < FiguresPerLayer; ++I)
            Total += CodeOf(L, I);
    return Total;
}

// Where figure I of Layer lies: each layer a tile of 1000 x 1000 in a grid
// of 10 x 10 tiles, its figures on a grid of 100 x 100 cells.
TModelPoint OriginOf(int Layer, int Figure)
{
    return {(Layer % 10) * 1000.0 + (Figure % 100) * 10.0,
            (Layer / 10) * 1000.0 + (Figure / 100) * 10.0};
}

TModelPointDynArray LineOf(TModelPoint Origin, int Figure)
{
    TModelPointDynArray Line;
    for (int K = 0; K < LineVertices; ++K)
        Line.push_back({Origin.X + K * 1.1, Origin.Y + ((K + Figure) % 3) * 1.7});
    return Line;
}

TModelPointDynArray RingOf(TModelPoint Origin)
{
    TModelPointDynArray Ring;
    for (int K = 0; K < RingVertices; ++K) {
        const double A = -2 * std::numbers::pi * K / RingVertices;
        Ring.push_back({Origin.X + 5 + 4 * std::cos(A), Origin.Y + 5 + 4 * std::sin(A)});
    }
    return Ring;
}

void WriteShapeFile(const std::string& Name, int Layer)
{
    TShapeFile File;
    File.CreateNew(Name, TypeOfLayer(Layer), false);
    File.CreateNewField("NAME", fkString, 16, 0);
    File.CreateNewField("VALUE", fkNumeric, 12, 2);
    File.CreateNewField("CODE", fkNumeric, 9, 0);
    File.Shapes().ReserveCapacity(FiguresPerLayer);
    for (int I = 0; I < FiguresPerLayer; ++I) {
        TFigure* Figure = File.Shapes().Add();
        const TModelPoint Origin = OriginOf(Layer, I);
        switch (Layer % 3) {
        case 0:
            static_cast<TShapePoint*>(Figure)->SetPosition(Origin);
            break;
        case 1:
            static_cast<TShapeMultipart*>(Figure)->SetAllPoints(LineOf(Origin, I));
            break;
        default:
            static_cast<TShapeMultipart*>(Figure)->SetAllPoints(RingOf(Origin));
            break;
        }
        File.Fields(0)->SetAsString("Name" + std::to_string((Layer * 31 + I) % 997));
        File.Fields(1)->SetAsDouble((I % 10007) + 0.25);
        File.Fields(2)->SetAsInteger(CodeOf(Layer, I));
    }
    File.Save();
}

double HeapInUse()
{
    const struct mallinfo2 Info = mallinfo2();
    return static_cast<double>(Info.uordblks + Info.hblkhd);
}

/// The files and the document, written once for the binary; removed with it.
class TDocumentFiles {
public:
    TDocumentFiles() : FUnit(FFormats)
    {
        AddPropertyStreamFormatUnits(FStartup.List(), FFormats);
        AddFileTypesUnit(FStartup);
        AddFileManagerUnit(FStartup);
        AddShapeFileTypesUnit(FStartup);
        FStartup.Initialize();
        RegisterDocumentLayers(FUnit.LayerClasses());
        FUnit.LayerClasses().RegisterLayerClass(TShapeFileLayer::StaticClass(), "", "", 0);

        std::string Pattern =
            (std::filesystem::temp_directory_path() / "ovl-layered-document-XXXXXX").string();
        if (::mkdtemp(Pattern.data()) == nullptr)
            return;
        FFolder = Pattern;
        TLayeredComposition Composition(FUnit);
        TCompositionPage& Page = *Composition.ActivePage();
        for (int L = 0; L < Layers; ++L) {
            const std::string Name = FFolder + "/layer" + std::to_string(L) + ".shp";
            WriteShapeFile(Name, L);
            FFiles.push_back(Name);
            auto* Layer = static_cast<TShapeFileLayer*>(
                TShapeFileLayer::StaticClass()->Create(&Page, &Page.Layers()));
            Layer->OpenFile(Name);
        }
        FDocument = FFolder + "/map.lmc";
        Composition.SaveAsToFile(FDocument);
    }
    ~TDocumentFiles()
    {
        if (!FFolder.empty()) {
            std::error_code Error;
            std::filesystem::remove_all(FFolder, Error);
        }
    }
    TDocumentFiles(const TDocumentFiles&) = delete;
    TDocumentFiles& operator=(const TDocumentFiles&) = delete;

    TDocumentsUnit& Unit() { return FUnit; }
    const std::string& Document() const { return FDocument; }
    const std::vector<std::string>& Files() const { return FFiles; }

private:
    TPropertyStreamFormats FFormats;
    TProgramUnits FStartup;
    TDocumentsUnit FUnit;
    std::string FFolder;
    std::string FDocument;
    std::vector<std::string> FFiles;
};

TDocumentFiles& Files()
{
    static TDocumentFiles Made;
    return Made;
}

// What one side read: layers, figures and their vertices.
struct TReadCounts {
    int Layers = 0;
    std::int64_t Figures = 0;
    std::int64_t Vertices = 0;
};

TReadCounts CountOurs(const TLayeredComposition& Composition)
{
    TReadCounts Counts;
    Composition.Pages(0).ForEachLayer([&](TCompositionLayer& Layer) {
        auto* Data = dynamic_cast<TShapeFileLayer*>(&Layer);
        TShapeFile* File = Data != nullptr ? Data->ShapeFile() : nullptr;
        if (File == nullptr)
            return;
        ++Counts.Layers;
        const TShapeSet& Set = File->Shapes();
        Counts.Figures += Set.Count();
        for (int I = 0; I < Set.Count(); ++I) {
            const auto* Multipart = dynamic_cast<const TShapeMultipart*>(Set.Shapes(I));
            if (Multipart == nullptr) {
                ++Counts.Vertices;
                continue;
            }
            // The file's closing vertex of each ring.
            const std::int64_t Closing = File->BaseShapeType() == stPolygon ? 1 : 0;
            for (const auto& Part : Multipart->GetAllPoints())
                Counts.Vertices += static_cast<std::int64_t>(Part.size()) + Closing;
        }
    });
    return Counts;
}

std::int64_t OurCodeSum(const TLayeredComposition& Composition)
{
    std::int64_t Total = 0;
    Composition.Pages(0).ForEachLayer([&](TCompositionLayer& Layer) {
        auto* Data = dynamic_cast<TShapeFileLayer*>(&Layer);
        TShapeFile* File = Data != nullptr ? Data->ShapeFile() : nullptr;
        if (File == nullptr)
            return;
        TShapeField* Code = File->FieldByName("CODE");
        for (int I = 0; Code != nullptr && I < File->Shapes().Count(); ++I) {
            File->SetCurrent(I);
            Total += Code->AsInteger();
        }
    });
    return Total;
}

std::string CheckCounts(const TReadCounts& Counts)
{
    if (Counts.Layers != Layers)
        return "layers read: " + std::to_string(Counts.Layers);
    if (Counts.Figures != std::int64_t{Layers} * FiguresPerLayer)
        return "figures read: " + std::to_string(Counts.Figures);
    if (Counts.Vertices != WrittenVertices())
        return "vertices read: " + std::to_string(Counts.Vertices) + " of " +
               std::to_string(WrittenVertices());
    return {};
}

void ReportFigures(benchmark::State& State, double Heap)
{
    const double Figures = double(Layers) * FiguresPerLayer;
    State.counters["bytes_per_item"] = Heap / Figures;
    State.counters["figures_per_second"] =
        benchmark::Counter(Figures * double(State.iterations()), benchmark::Counter::kIsRate);
}

void LayeredDocumentOpenOvl(benchmark::State& State)
{
    TDocumentFiles& Made = Files();
    if (Made.Document().empty()) {
        State.SkipWithError("the document could not be written");
        return;
    }
    TReadCounts Counts;
    double Heap = 0;
    bool CodesChecked = false;
    for (auto _ : State) {
        const double Before = HeapInUse();
        auto Composition = std::make_unique<TLayeredComposition>(Made.Unit());
        Composition->LoadFromFile(Made.Document());
        Counts = CountOurs(*Composition);
        Heap = HeapInUse() - Before;
        State.PauseTiming();
        if (!CodesChecked && OurCodeSum(*Composition) != WrittenCodeSum()) {
            State.ResumeTiming();
            State.SkipWithError("the sum of CODE differs from the one written");
            return;
        }
        CodesChecked = true;
        Composition.reset();
        State.ResumeTiming();
    }
    if (const std::string Error = CheckCounts(Counts); !Error.empty()) {
        State.SkipWithError(Error.c_str());
        return;
    }
    ReportFigures(State, Heap);
}

#ifdef OVL_HAVE_GDAL

std::int64_t VerticesOf(OGRGeometryH Geometry)
{
    if (Geometry == nullptr)
        return 0;
    const int Parts = OGR_G_GetGeometryCount(Geometry);
    if (Parts == 0)
        return OGR_G_GetPointCount(Geometry);
    std::int64_t Total = 0;
    for (int P = 0; P < Parts; ++P)
        Total += VerticesOf(OGR_G_GetGeometryRef(Geometry, P));
    return Total;
}

void LayeredDocumentOpenOgr(benchmark::State& State, bool Recode)
{
    TDocumentFiles& Made = Files();
    if (Made.Document().empty()) {
        State.SkipWithError("the document could not be written");
        return;
    }
    GDALAllRegister();
    // An empty encoding leaves the texts as stored; unset, the code page of
    // the ".cpg" is recoded to UTF-8.
    CPLSetConfigOption("SHAPE_ENCODING", Recode ? nullptr : "");
    TReadCounts Counts;
    std::int64_t CodeSum = 0;
    double Heap = 0;
    for (auto _ : State) {
        const double Before = HeapInUse();
        Counts = {};
        CodeSum = 0;
        std::size_t Text = 0;
        double Values = 0;
        std::vector<GDALDatasetH> Open;
        for (const std::string& Name : Made.Files()) {
            GDALDatasetH Dataset = GDALOpenEx(Name.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                              nullptr, nullptr, nullptr);
            if (Dataset == nullptr)
                continue;
            Open.push_back(Dataset);
            OGRLayerH Layer = GDALDatasetGetLayer(Dataset, 0);
            if (Layer == nullptr)
                continue;
            ++Counts.Layers;
            OGRFeatureDefnH Definition = OGR_L_GetLayerDefn(Layer);
            const int Fields = OGR_FD_GetFieldCount(Definition);
            const int Code = OGR_FD_GetFieldIndex(Definition, "CODE");
            OGR_L_ResetReading(Layer);
            while (OGRFeatureH Feature = OGR_L_GetNextFeature(Layer)) {
                ++Counts.Figures;
                Counts.Vertices += VerticesOf(OGR_F_GetGeometryRef(Feature));
                for (int F = 0; F < Fields; ++F) {
                    switch (OGR_Fld_GetType(OGR_FD_GetFieldDefn(Definition, F))) {
                    case OFTInteger:
                    case OFTInteger64:
                        if (F == Code)
                            CodeSum += OGR_F_GetFieldAsInteger64(Feature, F);
                        else
                            Values += double(OGR_F_GetFieldAsInteger64(Feature, F));
                        break;
                    case OFTReal:
                        Values += OGR_F_GetFieldAsDouble(Feature, F);
                        break;
                    default:
                        Text += std::string_view(OGR_F_GetFieldAsString(Feature, F)).size();
                        break;
                    }
                }
                OGR_F_Destroy(Feature);
            }
        }
        Heap = HeapInUse() - Before;
        for (GDALDatasetH Dataset : Open)
            GDALClose(Dataset);
        benchmark::DoNotOptimize(Text);
        benchmark::DoNotOptimize(Values);
    }
    CPLSetConfigOption("SHAPE_ENCODING", nullptr);
    if (const std::string Error = CheckCounts(Counts); !Error.empty()) {
        State.SkipWithError(Error.c_str());
        return;
    }
    if (CodeSum != WrittenCodeSum()) {
        State.SkipWithError("OGR's sum of CODE differs from the one written");
        return;
    }
    ReportFigures(State, Heap);
}

void LayeredDocumentOpenOgrRecoded(benchmark::State& State)
{
    LayeredDocumentOpenOgr(State, true);
}

void LayeredDocumentOpenOgrRaw(benchmark::State& State)
{
    LayeredDocumentOpenOgr(State, false);
}

#endif

} // namespace

BENCHMARK(LayeredDocumentOpenOvl)
    ->Name("LayeredDocumentOpen/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
#ifdef OVL_HAVE_GDAL
BENCHMARK(LayeredDocumentOpenOgrRecoded)
    ->Name("LayeredDocumentOpen/ogr")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
BENCHMARK(LayeredDocumentOpenOgrRaw)
    ->Name("LayeredDocumentOpen/ograw")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
#endif

} // namespace ovl::bench::layered_document_bench
