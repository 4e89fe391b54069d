// Regular grids: loading 10^7 double cells from their raw file against one
// fread of the same file into a buffer of the same size, and building a model
// of 1000 × 1000 nodes from a grid with the heap bytes each node keeps.
//
// Method: each load reads the whole file, ours into the grid's cells, the
// peer into one buffer made and touched before the timing. Ours takes its
// cells from the large-block allocator, offered for huge pages (a page fault
// per 2 MB); a buffer of the peer's allocated anew for each read came fresh
// from the kernel and paid a fault per 4 KB page, which measured the kernel
// rather than the read. The peer now pays none, ours still its few.

#include "triangulation/files/GridData.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace ovl::bench::grid_data_bench {

namespace {

using namespace ovl;

constexpr int LoadSide = 3163; // about 10^7 cells
constexpr int ModelSide = 1000;

/// A raw file of Side × Side doubles, made once per process.
const std::string& GridFile(int Side)
{
    static std::string Name;
    static int Made = 0;
    if (Made != Side) {
        Name = "/tmp/ovl-grid-bench-" + std::to_string(::getpid()) + "-" + std::to_string(Side);
        std::vector<double> Row(static_cast<std::size_t>(Side));
        std::FILE* F = std::fopen(Name.c_str(), "wb");
        for (int r = 0; r < Side; ++r) {
            for (int c = 0; c < Side; ++c)
                Row[static_cast<std::size_t>(c)] = std::sin(r * 0.01) * std::cos(c * 0.01) * 100;
            std::fwrite(Row.data(), sizeof(double), Row.size(), F);
        }
        std::fclose(F);
        Made = Side;
    }
    return Name;
}

void Describe(TCustomGridData& Grid, int Side)
{
    Grid.SetFileName(GridFile(Side));
    Grid.SetDataType(gdDouble);
    Grid.SetCountX(Side);
    Grid.SetCountY(Side);
    Grid.SetLeft(0);
    Grid.SetTop(Side);
    Grid.SetStepX(1);
    Grid.SetStepY(1);
}

void GridLoadOvl(benchmark::State& State)
{
    TCustomGridData Grid;
    Describe(Grid, LoadSide);
    for (auto _ : State) {
        Grid.LoadData(true);
        benchmark::DoNotOptimize(Grid.GetCellData());
    }
    if (Grid.GetCellValue(LoadSide - 1, LoadSide - 1) == 0)
        State.SkipWithError("the last cell was not read");
    State.SetBytesProcessed(State.iterations() * Grid.GetCellDataSize());
}
BENCHMARK(GridLoadOvl)->Name("GridLoad/ovl")->Unit(benchmark::kMillisecond);

void GridLoadStdio(benchmark::State& State)
{
    const std::size_t Size = std::size_t{LoadSide} * LoadSide * sizeof(double);
    std::vector<char> Buffer(Size); // zero-filled: its pages are mapped
    for (auto _ : State) {
        std::FILE* F = std::fopen(GridFile(LoadSide).c_str(), "rb");
        const std::size_t Read = std::fread(Buffer.data(), 1, Size, F);
        std::fclose(F);
        if (Read != Size)
            State.SkipWithError("short read");
        benchmark::DoNotOptimize(Buffer.data());
    }
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Size));
}
BENCHMARK(GridLoadStdio)->Name("GridLoad/stdio")->Unit(benchmark::kMillisecond);

void BuildFromGrid(benchmark::State& State)
{
    TCustomGridData Grid;
    Describe(Grid, ModelSide);
    Grid.LoadData(true);
    double BytesPerNode = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto Trn = std::make_unique<TTriangulation>(nullptr);
        Trn->SetUseProgress(false);
        const auto Before = static_cast<std::int64_t>(mallinfo2().uordblks);
        State.ResumeTiming();

        Trn->BuildFromGrid(Grid, 0, 0);

        State.PauseTiming();
        const int Nodes = Trn->GetNodes().Count();
        if (Nodes != ModelSide * ModelSide ||
            Trn->TriangleCount() != 2 * (ModelSide - 1) * (ModelSide - 1))
            State.SkipWithError("unexpected model size");
        BytesPerNode = double(static_cast<std::int64_t>(mallinfo2().uordblks) - Before) / Nodes;
        Trn.reset();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * ModelSide * ModelSide);
    // Every node with its two triangles.
    State.counters["bytes_per_item"] = BytesPerNode;
}
BENCHMARK(BuildFromGrid)->Name("BuildFromGrid/ovl")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int Side : {LoadSide, ModelSide}) {
        const std::string Name =
            "/tmp/ovl-grid-bench-" + std::to_string(::getpid()) + "-" + std::to_string(Side);
        std::remove(Name.c_str());
    }
    return 0;
}

} // namespace ovl::bench::grid_data_bench
