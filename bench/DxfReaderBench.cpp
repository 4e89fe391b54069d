// Reading and drawing a DXF 2004 drawing of 10^5 entities (6 of 10 lines,
// 4 of 10 light-weight polylines of six vertices, on four layers, every
// fifth with a colour of its own), written once by our writer.
//
// Reading, side by side in one run on the same file: ours (the whole file
// into the drawing database, TDxfReader::ReadFile), GDAL's DXF driver as
// its users call it (GDALOpenEx, then every feature of every layer fetched
// and freed) and ezdxf's readfile in its own interpreter, started by the
// benchmark; the interpreter's start (about a tenth of a second) is part of
// its time, which is its process's CPU time (user and system, from
// getrusage of the children). The memory our database takes per entity goes
// into bytes_per_item.
//
// Drawing at 1920 x 1080 (antialiasing off, a cosmetic pen, one thread):
// ours (TDrawingRenderer::Draw of the database, the window the drawing's
// extent) against a plain QPainter loop over the same lines and polylines
// held in flat arrays, mapped by the same window transform, changing the pen
// only when the colour changes, as our renderer does.
//
// Run pinned to one core (taskset -c N), CPU time, three repetitions or
// more; compare the medians.

#include "bench/BenchApplication.h"
#include "bench/HeapCounter.h"
#include "bench/ScratchFile.h"
#include "mapview/drawings/DrawingRenderer.h"
#include "platform/drawing/DrawingDatabase.h"
#include "platform/drawing/DxfReader.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <benchmark/benchmark.h>

#ifdef OVL_HAVE_GDAL
#include <gdal.h>
#include <ogr_api.h>
#endif

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace ovl::bench::dxf_reader_bench {

namespace {

constexpr int kEntities = 100000;
constexpr int kRow = 400;
const char* const kLayers[4] = {"Дороги", "Здания", "Реки", "Граница"};

/// The drawing: entity i lies in cell (i % 400, i / 400) of 10 units.
void Fill(TDrawingDatabase& db)
{
    const COLORREF colors[4] = {RGB(200, 0, 0), RGB(0, 0, 0), RGB(0, 0, 200), RGB(0, 150, 0)};
    for (int l = 0; l < 4; ++l)
        db.AddLayer(kLayers[l]).Color = colors[l];
    TDrawingBlock& m = db.ModelSpace();
    for (int i = 0; i < kEntities; ++i) {
        const double x = (i % kRow) * 10.0;
        const double y = (i / kRow) * 10.0;
        TDrawingEntity& e = i % 10 < 6 ? m.Add(TDrawingLineData{{x, y, 0}, {x + 7, y + 5, 0}})
                                       : m.Add(TDrawingLwPolylineData{{{x, y},
                                                                       {x + 3, y + 1},
                                                                       {x + 6, y},
                                                                       {x + 7, y + 4},
                                                                       {x + 3, y + 6},
                                                                       {x + 1, y + 3}},
                                                                      i % 3 == 0});
        e.SetLayer(kLayers[i % 4]);
        if (i % 5 == 0)
            e.SetColor(RGB(i % 256, 100, 50));
    }
}

/// The file, written once for the run.
const std::string& FileName()
{
    static TScratchFile file("ovl-dxf-read");
    static const bool written = [] {
        TDrawingDatabase db;
        Fill(db);
        db.SaveAs(file.Name(), 25);
        return true;
    }();
    static_cast<void>(written);
    return file.Name();
}

void NeedApplication()
{
    EnsureBenchApplication<QGuiApplication>();
}

void DxfReadOvl(benchmark::State& state)
{
    const std::string& file = FileName();
    for (auto _ : state) {
        TDrawingDatabase db;
        TDxfReader::ReadFile(file, db);
        if (db.ModelSpace().Count() != size_t(kEntities))
            state.SkipWithError("not every entity was read");
    }
    state.counters["bytes_per_item"] = PeakPerItem(kEntities, [&] {
        TDrawingDatabase db;
        TDxfReader::ReadFile(file, db);
    });
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    state.counters["file_bytes"] = double(in.tellg());
}
BENCHMARK(DxfReadOvl)->Name("DxfRead/ovl")->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef OVL_HAVE_GDAL
void DxfReadGdal(benchmark::State& state)
{
    GDALAllRegister();
    const std::string dxf = FileName() + ".dxf";
    std::remove(dxf.c_str());
    std::ifstream src(FileName(), std::ios::binary);
    std::ofstream(dxf, std::ios::binary) << src.rdbuf();
    for (auto _ : state) {
        GDALDatasetH ds = GDALOpenEx(dxf.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
        if (!ds) {
            state.SkipWithError("GDAL could not open the file");
            break;
        }
        long long features = 0;
        for (int l = 0; l < GDALDatasetGetLayerCount(ds); ++l) {
            OGRLayerH layer = GDALDatasetGetLayer(ds, l);
            OGR_L_ResetReading(layer);
            while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
                ++features;
                OGR_F_Destroy(f);
            }
        }
        GDALClose(ds);
        if (features != kEntities)
            state.SkipWithError("GDAL did not read every entity");
    }
    std::remove(dxf.c_str());
}
BENCHMARK(DxfReadGdal)->Name("DxfRead/gdal")->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void DxfReadEzdxf(benchmark::State& state)
{
    const std::string command = "/usr/bin/python3 -c 'import sys, ezdxf; "
                                "doc = ezdxf.readfile(sys.argv[1]); "
                                "sys.exit(0 if len(doc.modelspace()) == " +
                                std::to_string(kEntities) + " else 1)' " + FileName();
    for (auto _ : state) {
        const double before = ChildrenCpuSeconds();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ezdxf did not read the file (python3-ezdxf missing?)");
            break;
        }
        state.SetIterationTime(ChildrenCpuSeconds() - before);
    }
}
BENCHMARK(DxfReadEzdxf)
    ->Name("DxfRead/ezdxf")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

/// The drawing read back, and its extent.
struct TLoaded {
    TDrawingDatabase Db;
    TModelRect Extent;
    TLoaded()
    {
        TDxfReader::ReadFile(FileName(), Db);
        TDrawingRenderer::Extent(Db, Extent);
    }
};

const TLoaded& Loaded()
{
    static const TLoaded loaded;
    return loaded;
}

QTransform WindowTransform(const TModelRect& w)
{
    const double sx = kWidth / (w.Xmax - w.Xmin);
    const double sy = kHeight / (w.Ymax - w.Ymin);
    return QTransform(sx, 0, 0, -sy, -w.Xmin * sx, w.Ymax * sy);
}

void DxfDrawOvl(benchmark::State& state)
{
    NeedApplication();
    const TLoaded& loaded = Loaded();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    TDrawingPlacement placement;
    placement.Destination = {0, 0, kWidth, kHeight};
    placement.Window = loaded.Extent;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        TDrawingRenderer(loaded.Db).Draw(painter, placement);
    }
}
BENCHMARK(DxfDrawOvl)->Name("DxfDraw/ovl")->Unit(benchmark::kMillisecond)->Repetitions(3);

/// The same primitives in flat arrays: a colour and its points.
struct TPlain {
    std::vector<COLORREF> Colors;
    std::vector<std::vector<QPointF>> Chains;
};

const TPlain& Plain()
{
    static const TPlain plain = [] {
        TPlain p;
        const TDrawingDatabase& db = Loaded().Db;
        for (size_t i = 0; i < db.ModelSpace().Count(); ++i) {
            const TDrawingEntity& e = db.ModelSpace().Item(i);
            p.Colors.push_back(e.Color() ? *e.Color() : db.FindLayer(e.Layer())->Color);
            std::vector<QPointF> chain;
            if (const auto* line = e.As<TDrawingLineData>()) {
                chain = {{line->Start.X, line->Start.Y}, {line->End.X, line->End.Y}};
            } else if (const auto* poly = e.As<TDrawingLwPolylineData>()) {
                for (const auto& v : poly->Vertices)
                    chain.emplace_back(v.X, v.Y);
                if (poly->Closed)
                    chain.push_back(chain.front());
            }
            p.Chains.push_back(std::move(chain));
        }
        return p;
    }();
    return plain;
}

void DxfDrawPlainQPainter(benchmark::State& state)
{
    NeedApplication();
    const TPlain& plain = Plain();
    const QTransform m = WindowTransform(Loaded().Extent);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<QPointF> mapped;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        COLORREF current = 0xFFFFFFFF;
        for (size_t i = 0; i < plain.Chains.size(); ++i) {
            if (plain.Colors[i] != current) {
                current = plain.Colors[i];
                painter.setPen(
                    QPen(QColor(GetRValue(current), GetGValue(current), GetBValue(current)), 0));
            }
            const auto& chain = plain.Chains[i];
            if (chain.size() == 2) {
                painter.drawLine(m.map(chain[0]), m.map(chain[1]));
                continue;
            }
            mapped.clear();
            for (const QPointF& p : chain)
                mapped.push_back(m.map(p));
            painter.drawPolyline(mapped.data(), int(mapped.size()));
        }
    }
}
BENCHMARK(DxfDrawPlainQPainter)
    ->Name("DxfDraw/qpainter")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

} // namespace

} // namespace ovl::bench::dxf_reader_bench
