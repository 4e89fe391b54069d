// Triangulation files: a model of a million points (sources, nodes and two
// million triangles with their neighbours) saved and loaded, plain against
// fwrite / fread of a buffer of the same size on a file, compressed against
// zlib's own level-9 compress2 / uncompress of the same body in memory (the
// compressed load also on one processor alone).
// Bytes per second are the file's (plain) or the body's (compressed). The
// loads replace the model of the last one, as a reload or an undo does; one
// more loads into a new triangulation each time. A plain load reads and
// parses on up to four cores ("threads"); pinned to one core (taskset) it
// runs on that one alone.
//
// Method: wall time of each load, the file in the page cache (written just
// before). The "OneCore" cases pin the process to the core it runs on for
// their duration, so that a load spreads over no helper threads: they are
// the single-threaded figures, set against the peers' one thread.

#include "base/JobCrew.h"
#include "bench/ScratchFile.h"
#include "platform/io/MemoryStream.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace ovl::bench::trn_file_bench {

namespace {

using namespace ovl;

constexpr int Side = 1000; // Side × Side points

// A grid of Side × Side sources and the model over it: two triangles per
// cell, corners clockwise, neighbours linked.
std::unique_ptr<TTriangulation> MakeModel()
{
    auto T = std::make_unique<TTriangulation>(nullptr);
    T->SetUseProgress(false);
    T->SetDataFormat(tfInteger);
    TTrnSourceSet& Sources = T->GetSources();
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            TModelPoint Pos{double(x * 10), double(y * 10)};
            T->AddSource(Pos, (x * 7 + y * 13) % 100, 0, false);
        }
    std::vector<TTrnNode*> Nodes;
    Nodes.reserve(std::size_t(Side) * Side);
    for (int i = 0; i < Sources.Count(); ++i) {
        TTrnNode& N = T->NewNode();
        const TDoublePoint3D P = Sources.SourceAt(i)->GetPosition3D();
        N.FX = static_cast<std::int32_t>(P.X);
        N.FY = static_cast<std::int32_t>(P.Y);
        N.FZ = static_cast<std::int32_t>(P.Z);
        Nodes.push_back(&N);
    }
    const auto At = [&](int x, int y) { return Nodes[std::size_t(y) * Side + x]; };
    const int Cells = Side - 1;
    std::vector<TTrnTriangle*> Lower, Upper; // per cell
    for (int y = 0; y < Cells; ++y)
        for (int x = 0; x < Cells; ++x) {
            // Lower right: (x,y) (x+1,y+1) (x+1,y) clockwise; upper left:
            // (x,y) (x,y+1) (x+1,y+1).
            TTrnTriangle& L = T->NewTriangle();
            L.P = {At(x, y), At(x + 1, y + 1), At(x + 1, y)};
            TTrnTriangle& U = T->NewTriangle();
            U.P = {At(x, y), At(x, y + 1), At(x + 1, y + 1)};
            Lower.push_back(&L);
            Upper.push_back(&U);
        }
    const auto Cell = [&](int x, int y) { return std::size_t(y) * Cells + x; };
    for (int y = 0; y < Cells; ++y)
        for (int x = 0; x < Cells; ++x) {
            TTrnTriangle& L = *Lower[Cell(x, y)];
            TTrnTriangle& U = *Upper[Cell(x, y)];
            // L: opposite P0 the right side, P1 the bottom, P2 the diagonal.
            L.T[0] = x + 1 < Cells ? Upper[Cell(x + 1, y)] : nullptr;
            L.T[1] = y > 0 ? Upper[Cell(x, y - 1)] : nullptr;
            L.T[2] = &U;
            // U: opposite P0 the top, P1 the diagonal, P2 the left side.
            U.T[0] = y + 1 < Cells ? Lower[Cell(x, y + 1)] : nullptr;
            U.T[1] = &L;
            U.T[2] = x > 0 ? Lower[Cell(x - 1, y)] : nullptr;
        }
    T->FMaxX = T->FMaxY = (Side - 1) * 10;
    T->SetCache(2, {Lower.front(), Lower.back(), Upper.front(), Upper.back()});
    T->SetBuilt(true);
    return T;
}

TTriangulation& Model()
{
    static std::unique_ptr<TTriangulation> T = MakeModel();
    return *T;
}

// The body as the file holds it, plain, after the 9 header bytes.
const std::vector<std::uint8_t>& PlainFile()
{
    static const std::vector<std::uint8_t> Bytes = [] {
        TBytesStream S;
        Model().SaveToStream(S, tsmNormal);
        return S.TakeBytes();
    }();
    return Bytes;
}

class TScratchFile : public ovl::bench::TScratchFile {
public:
    TScratchFile() : ovl::bench::TScratchFile("ovl-trnbench") {}
};

void Done(benchmark::State& State, std::int64_t Bytes)
{
    State.SetBytesProcessed(State.iterations() * Bytes);
    State.counters["MB"] = double(Bytes) / 1e6;
}

void BM_TrnSavePlain_ovl(benchmark::State& State)
{
    TScratchFile File;
    PlainFile(); // the model is made before the timing
    for (auto _ : State)
        Model().SaveToFile(File.Name());
    if (std::filesystem::file_size(File.Name()) != PlainFile().size())
        State.SkipWithError("the file is not the plain body");
    Done(State, std::int64_t(PlainFile().size()));
}

void BM_TrnSavePlain_stdio(benchmark::State& State)
{
    TScratchFile File;
    const auto& Bytes = PlainFile();
    for (auto _ : State) {
        std::FILE* F = std::fopen(File.Name().c_str(), "wb");
        std::fwrite(Bytes.data(), 1, Bytes.size(), F);
        std::fclose(F);
    }
    Done(State, std::int64_t(Bytes.size()));
}

// The threads a load of the model runs on.
void CountThreads(benchmark::State& State)
{
    State.counters["threads"] = 1 + TJobCrew::HelpersFor(1000, 3);
}

void BM_TrnLoadPlain_ovl(benchmark::State& State)
{
    TScratchFile File;
    Model().SaveToFile(File.Name());
    TTriangulation T(nullptr);
    T.SetUseProgress(false);
    for (auto _ : State)
        T.LoadFromFile(File.Name(), true);
    if (T.GetTriangles().Count() != Model().GetTriangles().Count())
        State.SkipWithError("the model did not come back");
    Done(State, std::int64_t(PlainFile().size()));
    CountThreads(State);
}

// The first load of a file: a new triangulation each time, whose memory
// the system hands out fresh (the load above replaces a model and reuses
// its memory). Freeing the model is not timed.
void BM_TrnLoadPlainFresh_ovl(benchmark::State& State)
{
    TScratchFile File;
    Model().SaveToFile(File.Name());
    for (auto _ : State) {
        auto T = std::make_unique<TTriangulation>(nullptr);
        T->SetUseProgress(false);
        T->LoadFromFile(File.Name(), true);
        State.PauseTiming();
        if (T->GetTriangles().Count() != Model().GetTriangles().Count())
            State.SkipWithError("the model did not come back");
        T.reset();
        State.ResumeTiming();
    }
    Done(State, std::int64_t(PlainFile().size()));
    CountThreads(State);
}

// One core for the duration of Body: the loads then run on no helper
// threads.
template <class TBody> void OnOneCore(TBody Body)
{
    cpu_set_t Before;
    CPU_ZERO(&Before);
    sched_getaffinity(0, sizeof Before, &Before);
    cpu_set_t One;
    CPU_ZERO(&One);
    CPU_SET(sched_getcpu(), &One);
    sched_setaffinity(0, sizeof One, &One);
    Body();
    sched_setaffinity(0, sizeof Before, &Before);
}

void BM_TrnLoadPlainOneCore_ovl(benchmark::State& State)
{
    OnOneCore([&] { BM_TrnLoadPlain_ovl(State); });
}

void BM_TrnLoadPlain_stdio(benchmark::State& State)
{
    TScratchFile File;
    Model().SaveToFile(File.Name());
    std::vector<std::uint8_t> Buffer(PlainFile().size());
    for (auto _ : State) {
        std::FILE* F = std::fopen(File.Name().c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(Buffer.data(), 1, Buffer.size(), F));
        std::fclose(F);
    }
    Done(State, std::int64_t(Buffer.size()));
}

std::int64_t BodySize()
{
    return std::int64_t(PlainFile().size()) - 9;
}

void BM_TrnSaveCompressed_ovl(benchmark::State& State)
{
    Model().SetCompressionLevel(TTrnCompressionLevel::Max);
    for (auto _ : State) {
        TBytesStream S;
        Model().SaveToStream(S, tsmNormal);
        benchmark::DoNotOptimize(S.Size());
    }
    Model().SetCompressionLevel(TTrnCompressionLevel::None);
    Done(State, BodySize());
}

void BM_TrnSaveCompressed_zlib(benchmark::State& State)
{
    const auto& Plain = PlainFile();
    std::vector<Bytef> Out(compressBound(Plain.size() - 9));
    for (auto _ : State) {
        uLongf Size = Out.size();
        compress2(Out.data(), &Size, Plain.data() + 9, Plain.size() - 9, 9);
        benchmark::DoNotOptimize(Size);
    }
    Done(State, BodySize());
}

const std::vector<std::uint8_t>& CompressedFile()
{
    static const std::vector<std::uint8_t> Bytes = [] {
        Model().SetCompressionLevel(TTrnCompressionLevel::Max);
        TBytesStream S;
        Model().SaveToStream(S, tsmNormal);
        Model().SetCompressionLevel(TTrnCompressionLevel::None);
        return S.TakeBytes();
    }();
    return Bytes;
}

void BM_TrnLoadCompressed_ovl(benchmark::State& State)
{
    const auto& Packed = CompressedFile(); // made before the timing
    TTriangulation T(nullptr);
    T.SetUseProgress(false);
    for (auto _ : State) {
        TBytesStream S(Packed);
        T.LoadFromStream(S);
    }
    if (T.GetTriangles().Count() != Model().GetTriangles().Count())
        State.SkipWithError("the model did not come back");
    Done(State, BodySize());
}

// The same on one processor, where the body is inflated as it is read.
void BM_TrnLoadCompressedOneCore_ovl(benchmark::State& State)
{
    OnOneCore([&] { BM_TrnLoadCompressed_ovl(State); });
}

void BM_TrnLoadCompressed_zlib(benchmark::State& State)
{
    const auto& Packed = CompressedFile();
    std::vector<Bytef> Out(static_cast<std::size_t>(BodySize()));
    for (auto _ : State) {
        // The copy stands for the one the file's bytes take into memory.
        std::vector<std::uint8_t> In = Packed;
        uLongf Size = Out.size();
        if (uncompress(Out.data(), &Size, In.data() + 9, In.size() - 9) != Z_OK)
            State.SkipWithError("zlib could not inflate the body");
    }
    Done(State, BodySize());
}

} // namespace

BENCHMARK(BM_TrnSavePlain_ovl)->Name("TrnSavePlain/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnSavePlain_stdio)->Name("TrnSavePlain/stdio")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnLoadPlain_ovl)->Name("TrnLoadPlain/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnLoadPlainFresh_ovl)->Name("TrnLoadPlainFresh/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnLoadPlainOneCore_ovl)
    ->Name("TrnLoadPlainOneCore/ovl")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnLoadPlain_stdio)->Name("TrnLoadPlain/stdio")->Unit(benchmark::kMillisecond);
// The same peers stand beside the one-core loads, each on one thread anyway.
BENCHMARK(BM_TrnLoadPlain_stdio)->Name("TrnLoadPlainOneCore/stdio")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnSaveCompressed_ovl)->Name("TrnSaveCompressed/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnSaveCompressed_zlib)->Name("TrnSaveCompressed/zlib")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnLoadCompressed_ovl)->Name("TrnLoadCompressed/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnLoadCompressedOneCore_ovl)
    ->Name("TrnLoadCompressedOneCore/ovl")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnLoadCompressed_zlib)->Name("TrnLoadCompressed/zlib")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnLoadCompressed_zlib)
    ->Name("TrnLoadCompressedOneCore/zlib")
    ->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::trn_file_bench
