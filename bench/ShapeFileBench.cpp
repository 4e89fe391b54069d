// Shape files next to shapelib: reading a triple (every geometry kept in
// memory, every attribute taken as text) and writing one, for 100,000
// polygons of 100 vertices with 10 columns and 1,000,000 points with 5.
// The files to read are written once before the timing; each iteration
// reads or writes the whole triple. Both readers keep every geometry in
// memory until the end of the iteration, as a layer that shows the file
// does; "heap_per_figure" is the heap that holds, per figure (mallinfo2).

#include "platform/io/FileUtils.h"
#include "platform/io/TempFile.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/files/ShapeFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <malloc.h>
#include <memory>
#include <numbers>
#include <shapefil.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace ovl::bench::shapefile_bench {

namespace {

using namespace ovl;

constexpr int PolygonCount = 100'000;
constexpr int PolygonVertices = 100;
constexpr int PolygonFields = 10;
constexpr int PointCount = 1'000'000;
constexpr int PointFields = 5;
// Wide enough for the longest text ValueOf gives: "Name996" has 7 characters, "10006.25" has 8 and
// 6999995 (figure 999,999, column 2) has 7.
constexpr int FieldWidth = 12;

// One workload: the figures, their columns, and where its input lies.
struct TWorkload {
    TShapeType Code;
    int Figures;
    int Fields;
    std::string Folder;
};

// A ring of PolygonVertices points round the figure's own centre.
TModelPointDynArray RingOf(int Figure)
{
    // Integer division and remainder lay the figures out in rows of 1000: figure 2345 has its
    // centre at (3450, 20). With centres 10 apart and a radius of 4, neighbouring rings stay 2
    // apart.
    const double Cx = (Figure % 1000) * 10.0, Cy = (Figure / 1000) * 10.0;
    TModelPointDynArray Ring;
    for (int I = 0; I < PolygonVertices; ++I) {
        // The minus sign runs the ring clockwise, the direction shape files use for outer rings.
        // The ring is left open: the last point, I = 99, stops 3.6 degrees short of the first.
        const double A = -2 * std::numbers::pi * I / PolygonVertices;
        Ring.push_back({Cx + 4 * std::cos(A), Cy + 4 * std::sin(A)});
    }
    return Ring;
}

TModelPoint PointOf(int Figure)
{
    return {(Figure % 1000) * 1.5, (Figure / 1000) * 1.5};
}

// Column F of figure I: a name, a number with two decimals or an integer.
std::string ValueOf(int I, int F)
{
    // Figure 1000 gets "Name3", "1000.25" and "7002" in columns 0, 1 and 2. Both writers choose
    // column types and setters by the same F % 3, so a change here must be made there as well.
    switch (F % 3) {
    case 0:
        return "Name" + std::to_string(I % 997);
    case 1:
        return std::to_string(I % 10007) + ".25";
    default:
        return std::to_string(I * 7 + F);
    }
}

double HeapInUse()
{
    // A double lets the callers' difference go below zero, where the unsigned field would wrap
    // round.
    return static_cast<double>(mallinfo2().uordblks);
}

// -- Ours -------------------------------------------------------------------------------

void WriteOurs(const TWorkload& Load, const std::string& Name)
{
    TShapeFile File;
    File.CreateNew(Name, Load.Code, false);
    for (int F = 0; F < Load.Fields; ++F)
        File.CreateNewField("F" + std::to_string(F), F % 3 == 0 ? fkString : fkNumeric, FieldWidth,
                            F % 3 == 1 ? 2 : 0);
    File.Shapes().ReserveCapacity(Load.Figures);
    for (int I = 0; I < Load.Figures; ++I) {
        // The casts below are unchecked: they rely on Add making the kind of figure that the Code
        // given to CreateNew calls for. The field setters likewise rely on the new figure's record
        // being the current one, as nothing here calls SetCurrent.
        TFigure* Figure = File.Shapes().Add();
        if (Load.Code == stPolygon)
            static_cast<TShapeMultipart*>(Figure)->SetAllPoints(RingOf(I));
        else
            static_cast<TShapePoint*>(Figure)->SetPosition(PointOf(I));
        for (int F = 0; F < Load.Fields; ++F) {
            // Numbers are made as text and parsed back, in WriteShapelib too, so this cost falls
            // on both sides alike.
            const std::string Value = ValueOf(I, F);
            if (F % 3 == 0)
                File.Fields(F)->SetAsString(Value);
            else if (F % 3 == 1)
                File.Fields(F)->SetAsDouble(std::stod(Value));
            else
                File.Fields(F)->SetAsInteger(std::stoi(Value));
        }
    }
    File.Save();
}

void ReadOurs(benchmark::State& State, const TWorkload& Load)
{
    const std::string Name = Load.Folder + "/ours.shp";
    double Heap = 0;
    for (auto _ : State) {
        const double Before = HeapInUse();
        TShapeFile File;
        File.OpenFromFile(Name);
        // Summing the lengths makes use of every attribute's text, and DoNotOptimize below keeps
        // the sum from being dropped as unused.
        std::size_t Text = 0;
        for (int I = 0; I < File.Shapes().Count(); ++I) {
            // Fields read from the current record, so this must come before the column loop.
            File.SetCurrent(I);
            for (int F = 0; F < File.FieldCount(); ++F)
                Text += File.Fields(F)->AsString().size();
        }
        // Taken while File is still alive, so its figures are counted. Each iteration overwrites
        // the value and the last one is reported. File is destroyed at the end of the loop body,
        // so freeing it is part of the time.
        Heap = (HeapInUse() - Before) / Load.Figures;
        benchmark::DoNotOptimize(Text);
    }
    State.counters["heap_per_figure"] = Heap;
}

// -- shapelib ---------------------------------------------------------------------------

void WriteShapelib(const TWorkload& Load, const std::string& Name)
{
    SHPHandle Shp = SHPCreate(Name.c_str(), Load.Code == stPolygon ? SHPT_POLYGON : SHPT_POINT);
    // shapelib replaces the extension itself, so the .shp name yields the .dbf file here, as it
    // yields .shp and .shx above.
    DBFHandle Dbf = DBFCreate(Name.c_str());
    for (int F = 0; F < Load.Fields; ++F)
        DBFAddField(Dbf, ("F" + std::to_string(F)).c_str(),
                    F % 3 == 0   ? FTString
                    : F % 3 == 1 ? FTDouble
                                 : FTInteger,
                    FieldWidth, F % 3 == 1 ? 2 : 0);
    std::vector<double> Xs, Ys;
    for (int I = 0; I < Load.Figures; ++I) {
        Xs.clear();
        Ys.clear();
        if (Load.Code == stPolygon) {
            for (const TModelPoint& P : RingOf(I)) {
                Xs.push_back(P.X);
                Ys.push_back(P.Y);
            }
            // RingOf leaves the ring open and shapelib writes the vertices as given, so the first
            // one is repeated: 101 vertices for a ring of 100.
            Xs.push_back(Xs.front());
            Ys.push_back(Ys.front());
        } else {
            Xs.push_back(PointOf(I).X);
            Ys.push_back(PointOf(I).Y);
        }
        SHPObject* Object =
            SHPCreateSimpleObject(Load.Code == stPolygon ? SHPT_POLYGON : SHPT_POINT,
                                  static_cast<int>(Xs.size()), Xs.data(), Ys.data(), nullptr);
        SHPWriteObject(Shp, -1, Object);
        SHPDestroyObject(Object);
        for (int F = 0; F < Load.Fields; ++F) {
            const std::string Value = ValueOf(I, F);
            if (F % 3 == 0)
                DBFWriteStringAttribute(Dbf, I, F, Value.c_str());
            else if (F % 3 == 1)
                DBFWriteDoubleAttribute(Dbf, I, F, std::stod(Value));
            else
                DBFWriteIntegerAttribute(Dbf, I, F, std::stoi(Value));
        }
    }
    SHPClose(Shp);
    DBFClose(Dbf);
}

void ReadShapelib(benchmark::State& State, const TWorkload& Load)
{
    // The same file that ReadOurs opens, so both readers parse the same bytes.
    const std::string Name = Load.Folder + "/ours.shp";
    double Heap = 0;
    for (auto _ : State) {
        const double Before = HeapInUse();
        SHPHandle Shp = SHPOpen(Name.c_str(), "rb");
        DBFHandle Dbf = DBFOpen(Name.c_str(), "rb");
        int Count = 0;
        SHPGetInfo(Shp, &Count, nullptr, nullptr, nullptr);
        std::vector<SHPObject*> Objects;
        Objects.reserve(static_cast<std::size_t>(Count));
        std::size_t Text = 0;
        const int Fields = DBFGetFieldCount(Dbf);
        for (int I = 0; I < Count; ++I) {
            Objects.push_back(SHPReadObject(Shp, I));
            // shapelib returns a pointer to a buffer of its own that later reads reuse, so the
            // text is copied into a string, which also matches the string our AsString gives.
            for (int F = 0; F < Fields; ++F)
                Text += std::string(DBFReadStringAttribute(Dbf, I, F)).size();
        }
        // Closed before the heap is read, so the figure covers the kept geometries and their
        // pointer array, not the buffers of the handles.
        SHPClose(Shp);
        DBFClose(Dbf);
        Heap = (HeapInUse() - Before) / Load.Figures;
        // Freed inside the iteration, so the time includes it as it includes the end of File in
        // ReadOurs, and the next iteration starts without these objects.
        for (SHPObject* Object : Objects)
            SHPDestroyObject(Object);
        benchmark::DoNotOptimize(Text);
    }
    State.counters["heap_per_figure"] = Heap;
}

// -- Workloads --------------------------------------------------------------------------

void RemoveOutput(const std::string& Name)
{
    // The names ending in a tilde go as well, since rmdir in ~TInput removes the folder only when
    // it is empty.
    for (const char* Extension : {".shp", ".shx", ".dbf", ".sh~", ".sx~", ".db~"})
        DeleteFile(ChangeFileExt(Name, Extension));
}

// A workload whose input is written once (by our writer) into a folder of
// its own, removed at exit.
struct TInput : TWorkload {
    // The process id and the shape type in the folder name keep concurrent runs and the two
    // workloads apart. The base is complete before the body runs, so WriteOurs can already take
    // *this.
    TInput(TShapeType C, int Figures, int Fields)
        : TWorkload{C, Figures, Fields,
                    GetTempFolder() + "/ovl-shapefile-bench-" + std::to_string(::getpid()) + "-" +
                        std::to_string(C)}
    {
        ForceDirectories(Folder);
        WriteOurs(*this, Folder + "/ours.shp");
    }
    ~TInput()
    {
        RemoveOutput(Folder + "/ours.shp");
        ::rmdir(Folder.c_str());
    }
};

// Each input is a local static, written at the first request for its type: a run filtered to
// points never writes the polygons. The callers ask before their timing loop, so that writing is
// not timed.
const TWorkload& Workload(TShapeType Code)
{
    if (Code == stPolygon) {
        static const TInput Polygons(stPolygon, PolygonCount, PolygonFields);
        return Polygons;
    }
    static const TInput Points(stPoint, PointCount, PointFields);
    return Points;
}

void ShapefileReadPolygons_ovl(benchmark::State& State)
{
    ReadOurs(State, Workload(stPolygon));
}

void ShapefileReadPolygons_shapelib(benchmark::State& State)
{
    ReadShapelib(State, Workload(stPolygon));
}

void ShapefileReadPoints_ovl(benchmark::State& State)
{
    ReadOurs(State, Workload(stPoint));
}

void ShapefileReadPoints_shapelib(benchmark::State& State)
{
    ReadShapelib(State, Workload(stPoint));
}

// The writer is a template argument, so both sides share one loop and differ only in the function
// called.
template <void (*Write)(const TWorkload&, const std::string&)>
void WriteBench(benchmark::State& State, TShapeType Code)
{
    const TWorkload& Load = Workload(Code);
    const std::string Name = Load.Folder + "/written.shp";
    for (auto _ : State) {
        Write(Load, Name);
        // Deleting the output is kept out of the time, and every write starts with the previous
        // triple removed.
        State.PauseTiming();
        RemoveOutput(Name);
        State.ResumeTiming();
    }
}

void ShapefileWritePolygons_ovl(benchmark::State& State)
{
    WriteBench<WriteOurs>(State, stPolygon);
}

void ShapefileWritePolygons_shapelib(benchmark::State& State)
{
    WriteBench<WriteShapelib>(State, stPolygon);
}

void ShapefileWritePoints_ovl(benchmark::State& State)
{
    WriteBench<WriteOurs>(State, stPoint);
}

void ShapefileWritePoints_shapelib(benchmark::State& State)
{
    WriteBench<WriteShapelib>(State, stPoint);
}

} // namespace

// A fixed count of three whole passes, instead of letting the library choose one from the time a
// pass takes.
BENCHMARK(ShapefileReadPolygons_ovl)
    ->Name("ShapefileReadPolygons/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ShapefileReadPolygons_shapelib)
    ->Name("ShapefileReadPolygons/shapelib")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ShapefileReadPoints_ovl)
    ->Name("ShapefileReadPoints/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ShapefileReadPoints_shapelib)
    ->Name("ShapefileReadPoints/shapelib")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ShapefileWritePolygons_ovl)
    ->Name("ShapefileWritePolygons/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ShapefileWritePolygons_shapelib)
    ->Name("ShapefileWritePolygons/shapelib")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ShapefileWritePoints_ovl)
    ->Name("ShapefileWritePoints/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ShapefileWritePoints_shapelib)
    ->Name("ShapefileWritePoints/shapelib")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace ovl::bench::shapefile_bench
