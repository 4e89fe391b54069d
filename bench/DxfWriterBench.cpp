// A map of 10^5 polygons of 20 points, each an outline and a solid hatch, from
// point arrays to a DXF 2004 file: ours (the entity builder into the drawing
// database, then the writer), GDAL's DXF driver (a closed line and a polygon
// with a brush per polygon, which it writes as the same two entities) and
// ezdxf (a light-weight polyline and a hatch per polygon, in its own
// interpreter, started by the benchmark). The memory our database takes per
// entity goes into bytes_per_item.

#include "bench/HeapCounter.h"
#include "bench/ScratchFile.h"
#include "mapview/drawings/Dwg.h"

#include <benchmark/benchmark.h>

#ifdef OVL_HAVE_GDAL
#include <gdal.h>
#include <ogr_api.h>
#endif

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace ovl::bench::dxf_writer_bench {

namespace {

constexpr int kPolygons = 100000;
constexpr int kPoints = 20;
constexpr int kRow = 316;

/// Polygon i: a regular 20-gon of radius 4 on a grid of 10 units.
std::vector<TModelPointDynArray> Polygons()
{
    std::vector<TModelPointDynArray> all(kPolygons);
    for (int i = 0; i < kPolygons; ++i) {
        const double cx = (i % kRow) * 10.0;
        const double cy = (i / kRow) * 10.0;
        for (int k = 0; k < kPoints; ++k) {
            const double a = 2 * std::numbers::pi * k / kPoints;
            all[size_t(i)].push_back({cx + 4 * std::cos(a), cy + 4 * std::sin(a)});
        }
    }
    return all;
}

const std::vector<TModelPointDynArray>& ThePolygons()
{
    static const auto polygons = Polygons();
    return polygons;
}

void Fill(TDrawingDatabase& db)
{
    db.AddLayer("Polygons");
    for (const auto& ring : ThePolygons())
        Dwg::AddPolyline(db.ModelSpace(), "Polygons", ring, true, 0x0505FA, 0x1EC80A);
}

void DxfPolygonsOvl(benchmark::State& state)
{
    TScratchFile file("ovl-dxf");
    for (auto _ : state) {
        TDrawingDatabase db;
        Fill(db);
        db.SaveAs(file.Name(), 25);
        if (db.ModelSpace().Count() != 2 * kPolygons)
            state.SkipWithError("not every polygon became two entities");
    }
    state.counters["bytes_per_item"] = PeakPerItem(2 * kPolygons, [] {
        TDrawingDatabase db;
        Fill(db);
    });
    state.counters["file_bytes"] = double(file.Size());
}
BENCHMARK(DxfPolygonsOvl)->Name("DxfPolygons/ovl")->Unit(benchmark::kMillisecond)->Iterations(3);

void DxfSaveOnlyOvl(benchmark::State& state)
{
    TScratchFile file("ovl-dxf");
    TDrawingDatabase db;
    Fill(db);
    for (auto _ : state)
        db.SaveAs(file.Name(), 25);
}
BENCHMARK(DxfSaveOnlyOvl)->Name("DxfSave/ovl")->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef OVL_HAVE_GDAL
void DxfPolygonsGdal(benchmark::State& state)
{
    GDALAllRegister();
    TScratchFile file("gdal-dxf");
    for (auto _ : state) {
        GDALDatasetH ds = GDALCreate(GDALGetDriverByName("DXF"), (file.Name() + ".dxf").c_str(), 0,
                                     0, 0, GDT_Unknown, nullptr);
        if (!ds) {
            state.SkipWithError("GDAL could not create the file");
            return;
        }
        OGRLayerH layer = GDALDatasetCreateLayer(ds, "entities", nullptr, wkbUnknown, nullptr);
        OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
        for (const auto& ring : ThePolygons()) {
            OGRGeometryH line = OGR_G_CreateGeometry(wkbLineString);
            OGRGeometryH boundary = OGR_G_CreateGeometry(wkbLinearRing);
            for (const auto& p : ring) {
                OGR_G_AddPoint_2D(line, p.X, p.Y);
                OGR_G_AddPoint_2D(boundary, p.X, p.Y);
            }
            OGR_G_AddPoint_2D(line, ring[0].X, ring[0].Y);
            OGR_G_AddPoint_2D(boundary, ring[0].X, ring[0].Y);
            OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
            OGR_G_AddGeometryDirectly(polygon, boundary);

            OGRFeatureH outline = OGR_F_Create(defn);
            OGR_F_SetFieldString(outline, OGR_F_GetFieldIndex(outline, "Layer"), "Polygons");
            OGR_F_SetStyleString(outline, "PEN(c:#fa0505)");
            OGR_F_SetGeometryDirectly(outline, line);
            const OGRErr outlineError = OGR_L_CreateFeature(layer, outline);
            OGR_F_Destroy(outline);
            OGRFeatureH fill = OGR_F_Create(defn);
            OGR_F_SetFieldString(fill, OGR_F_GetFieldIndex(fill, "Layer"), "Polygons");
            OGR_F_SetStyleString(fill, "BRUSH(fc:#0ac81e)");
            OGR_F_SetGeometryDirectly(fill, polygon);
            const OGRErr fillError = OGR_L_CreateFeature(layer, fill);
            OGR_F_Destroy(fill);
            if (outlineError != OGRERR_NONE || fillError != OGRERR_NONE) {
                state.SkipWithError("GDAL refused a feature");
                GDALClose(ds);
                return;
            }
        }
        GDALClose(ds);
    }
    std::ifstream in(file.Name() + ".dxf", std::ios::binary | std::ios::ate);
    state.counters["file_bytes"] = double(in.tellg());
    std::remove((file.Name() + ".dxf").c_str());
}
BENCHMARK(DxfPolygonsGdal)->Name("DxfPolygons/gdal")->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

/// The same map made by ezdxf; the interpreter's start is part of its time
/// (about a tenth of a second against tens of seconds of work).
const char* const kEzdxfScript = R"PY(
import math, sys, ezdxf
doc = ezdxf.new("R2004")
doc.layers.add("Polygons")
msp = doc.modelspace()
for i in range(100000):
    cx, cy = (i % 316) * 10.0, (i // 316) * 10.0
    pts = [(cx + 4 * math.cos(2 * math.pi * k / 20), cy + 4 * math.sin(2 * math.pi * k / 20))
           for k in range(20)]
    msp.add_lwpolyline(pts, close=True, dxfattribs={"layer": "Polygons", "true_color": 0xFA0505})
    hatch = msp.add_hatch(dxfattribs={"layer": "Polygons", "true_color": 0x0AC81E})
    hatch.paths.add_polyline_path(pts, is_closed=True)
doc.saveas(sys.argv[1])
)PY";

void DxfPolygonsEzdxf(benchmark::State& state)
{
    TScratchFile script("ezdxf-bench");
    TScratchFile file("ezdxf-dxf");
    std::ofstream(script.Name()) << kEzdxfScript;
    const std::string command = "/usr/bin/python3 " + script.Name() + " " + file.Name();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("ezdxf did not write the file (python3-ezdxf missing?)");
    state.counters["file_bytes"] = double(file.Size());
}
BENCHMARK(DxfPolygonsEzdxf)
    ->Name("DxfPolygons/ezdxf")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

} // namespace ovl::bench::dxf_writer_bench
