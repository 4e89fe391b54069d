// Triangulation files: a model of a million points (sources, nodes and two
// million triangles with their neighbours) saved and loaded, plain against
// fwrite / fread of a buffer of the same size on a file, compressed against
// zlib's own level-9 compress2 / uncompress of the same body in memory (the
// compressed load also on one processor alone). Ours inflates the same zlib
// data with ISA-L, as the product does; the compressed load has ISA-L's own
// inflate of the body in one call beside it ("isal"), the floor of any load
// through that inflater.
// Bytes per second are the file's (plain) or the body's (compressed). The
// loads replace the model of the last one, as a reload or an undo does; one
// more loads into a new triangulation each time. A plain load reads and
// parses on up to four cores ("threads"); pinned to one core (taskset) it
// runs on that one alone.
//
// The single-threaded plain load has a second peer, "arrays": the file read
// with fread into a buffer kept from load to load and its records parsed
// field by field into plain arrays of structs (kept too), as a program that
// wants the model's numbers and no objects would read it.
//
// TrnSavePlainScattered saves a model of 10^6 random points inserted one by
// one (bench/TrnRandomModel.h): its triangles lie in the order the insertion
// made them, their corners and neighbours anywhere in memory, as in a model
// built from surveyed points, where the grid model's lie in order. Its peer
// writes a buffer of the same size with fwrite.
//
// Method: wall time of each load, the file in the page cache (written just
// before). The "OneCore" cases pin the process to the core it runs on for
// their duration, so that a load spreads over no helper threads: they are
// the single-threaded figures, set against the peers' one thread; read
// their CPU time on a loaded machine (run the binary under taskset -c N).
// Each load of ours replaces a model loaded before the timing starts.

#include "base/JobCrew.h"
#include "bench/ScratchFile.h"
#include "bench/TrnRandomModel.h"
#include "platform/io/MemoryStream.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <isa-l/igzip_lib.h>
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
    TTrnGridHeader Grid = T->GridHeader();
    Grid.MaxX = Grid.MaxY = (Side - 1) * 10;
    T->SetGridHeader(Grid);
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

// A built model of random points whose elements lie scattered in memory.
TTriangulation& ScatteredModel()
{
    static std::unique_ptr<TTriangulation> T = ovl::bench::RandomTrnModel(Side * Side, 1000, 77);
    return *T;
}

std::int64_t ScatteredFileSize()
{
    static const std::int64_t Size = [] {
        TBytesStream S;
        ScatteredModel().SaveToStream(S, tsmNormal);
        return S.Size();
    }();
    return Size;
}

void BM_TrnSavePlainScattered_ovl(benchmark::State& State)
{
    TScratchFile File;
    const std::int64_t Size = ScatteredFileSize(); // the model is made before the timing
    for (auto _ : State)
        ScatteredModel().SaveToFile(File.Name());
    if (std::int64_t(std::filesystem::file_size(File.Name())) != Size)
        State.SkipWithError("the file is not the plain body");
    Done(State, Size);
}

void BM_TrnSavePlainScattered_stdio(benchmark::State& State)
{
    TScratchFile File;
    const std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(ScatteredFileSize()), 1);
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
    T.LoadFromFile(File.Name(), true); // the model each timed load replaces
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

// The peer of the single-threaded plain load: the file read with fread into
// a buffer and its records parsed into plain arrays, as a program that
// wants the model's numbers and no objects would. The arrays and the buffer
// are kept from load to load, as ours keeps the replaced model's memory.
namespace arrays {

struct TSource {
    std::uint8_t Flags;
    std::int32_t Id;
    std::int32_t Xyz[3];
};

struct TNode {
    std::int32_t Xyz[3];
    std::uint8_t Flags;
    std::int32_t ZError;
    std::int32_t Duplicate;
    std::int32_t Id;
};

struct TRib {
    std::int32_t P[2];
    std::uint8_t Options;
    std::uint8_t Flags;
};

struct TTriangle {
    std::int32_t Color;
    std::int32_t P[3];
    std::uint16_t Flags;
    std::int32_t R[3];
    std::int32_t T[3];
};

struct TModel {
    std::vector<TSource> Sources;
    std::vector<TNode> Nodes;
    std::vector<TRib> Ribs;
    std::vector<TTriangle> Triangles;
    std::vector<std::int32_t> Cache;
};

// Reads the little-endian fields of a body in memory; false once past its
// end.
class TCursor {
public:
    TCursor(const std::uint8_t* Data, std::size_t Size) : FData(Data), FEnd(Data + Size) {}
    template <class T> T Get()
    {
        T Value{};
        if (FEnd - FData >= std::ptrdiff_t(sizeof Value))
            std::memcpy(&Value, FData, sizeof Value);
        else
            FShort = true;
        FData += sizeof Value;
        return Value;
    }
    // An index of Width bytes; all ones is -1.
    std::int32_t Index(int Width)
    {
        std::uint32_t Value = 0;
        if (FEnd - FData >= 4)
            std::memcpy(&Value, FData, 4);
        else if (FEnd - FData >= Width)
            std::memcpy(&Value, FData, std::size_t(Width));
        else
            FShort = true;
        FData += Width;
        if (Width == 4)
            return std::int32_t(Value);
        const std::uint32_t Ones = (1u << (8 * Width)) - 1;
        Value &= Ones;
        return Value == Ones ? -1 : std::int32_t(Value);
    }
    void Skip(std::size_t Size) { FData += Size; }
    bool Ok() const { return !FShort && FData <= FEnd; }

private:
    const std::uint8_t* FData;
    const std::uint8_t* FEnd;
    bool FShort = false;
};

int Width(std::int32_t Count)
{
    return Count >= 16777215 ? 4 : Count >= 65535 ? 3 : 2;
}

// Parses a plain body of the integer format with no input but sources, as
// the benchmark's model holds; false when it is not one.
bool Parse(const std::uint8_t* Data, std::size_t Size, TModel& M)
{
    TCursor C(Data, Size);
    if (C.Get<std::int32_t>() != 0x474E5254 || C.Get<std::int32_t>() != 9 ||
        C.Get<std::uint8_t>() != 0 || C.Get<std::uint8_t>() != 0) // plain, integer
        return false;
    C.Skip(1 + 4 + 6 * 4); // built, colour, bounds
    std::int32_t Counts[8];
    for (std::int32_t& Count : Counts)
        Count = C.Get<std::int32_t>();
    if (Counts[1] || Counts[2] || Counts[3] || Counts[4])
        return false;
    const int Wn = Width(Counts[5]), Wr = Width(Counts[6]), Wt = Width(Counts[7]);
    M.Sources.clear();
    M.Sources.reserve(std::size_t(Counts[0]));
    for (int i = 0; i < Counts[0]; ++i) {
        TSource S{};
        S.Flags = C.Get<std::uint8_t>();
        if (S.Flags & 0x80)
            S.Id = C.Get<std::int32_t>();
        for (std::int32_t& V : S.Xyz)
            V = C.Get<std::int32_t>();
        M.Sources.push_back(S);
    }
    M.Nodes.clear();
    M.Nodes.reserve(std::size_t(Counts[5]));
    for (int i = 0; i < Counts[5]; ++i) {
        TNode N{};
        for (std::int32_t& V : N.Xyz)
            V = C.Get<std::int32_t>();
        N.Flags = C.Get<std::uint8_t>();
        N.Duplicate = -1;
        if (N.Flags & 0x80)
            N.ZError = C.Get<std::int32_t>();
        if (N.Flags & 0x40)
            N.Duplicate = C.Get<std::int32_t>();
        if (N.Flags & 0x20)
            N.Id = C.Get<std::int32_t>();
        M.Nodes.push_back(N);
    }
    M.Ribs.clear();
    M.Ribs.reserve(std::size_t(Counts[6]));
    for (int i = 0; i < Counts[6]; ++i) {
        TRib R{};
        R.P[0] = C.Get<std::int32_t>();
        R.P[1] = C.Get<std::int32_t>();
        C.Skip(4 * std::size_t(std::max(C.Get<std::int32_t>(), 0))); // lines
        C.Skip(8 * std::size_t(std::max(C.Get<std::int32_t>(), 0))); // regions
        R.Options = C.Get<std::uint8_t>();
        R.Flags = C.Get<std::uint8_t>();
        M.Ribs.push_back(R);
    }
    M.Triangles.clear();
    M.Triangles.reserve(std::size_t(Counts[7]));
    for (int i = 0; i < Counts[7]; ++i) {
        TTriangle T{};
        T.Color = C.Get<std::int32_t>();
        for (std::int32_t& P : T.P)
            P = C.Index(Wn);
        T.Flags = C.Get<std::uint16_t>();
        for (int k = 0; k < 3; ++k)
            T.R[k] = (T.Flags & (0x8000u >> k)) ? C.Index(Wr) : -1;
        for (int k = 0; k < 3; ++k)
            T.T[k] = (T.Flags & (0x1000u >> k)) ? C.Index(Wt) : -1;
        if (T.Flags & 0x0100)
            while (C.Ok() && C.Get<std::int32_t>() >= 0) {
            }
        M.Triangles.push_back(T);
    }
    const std::int32_t CacheSize = C.Get<std::int32_t>();
    M.Cache.resize(std::size_t(CacheSize) * std::size_t(CacheSize));
    for (std::int32_t& Cell : M.Cache)
        Cell = C.Index(Wt);
    return C.Ok();
}

} // namespace arrays

void BM_TrnLoadPlain_arrays(benchmark::State& State)
{
    TScratchFile File;
    Model().SaveToFile(File.Name());
    std::vector<std::uint8_t> Buffer(PlainFile().size());
    arrays::TModel Arrays;
    const auto Load = [&] {
        std::FILE* F = std::fopen(File.Name().c_str(), "rb");
        const std::size_t Got = std::fread(Buffer.data(), 1, Buffer.size(), F);
        std::fclose(F);
        return arrays::Parse(Buffer.data(), Got, Arrays);
    };
    // Warmed once like ours, which replaces a model loaded before the timing:
    // otherwise the one timed load pays the first touch of all its memory.
    if (!Load())
        State.SkipWithError("the body did not parse");
    for (auto _ : State) {
        if (!Load())
            State.SkipWithError("the body did not parse");
    }
    if (Arrays.Triangles.size() != std::size_t(Model().GetTriangles().Count()))
        State.SkipWithError("the arrays do not hold the model");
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
    {
        TBytesStream S(Packed); // the model each timed load replaces
        T.LoadFromStream(S);
    }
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

// The floor of the compressed load: the same body inflated in one call by
// ISA-L alone, the inflater ours reads it through, with nothing parsed.
void BM_TrnLoadCompressed_isal(benchmark::State& State)
{
    const auto& Packed = CompressedFile();
    std::vector<std::uint8_t> Out(static_cast<std::size_t>(BodySize()));
    for (auto _ : State) {
        // The copy stands for the one the file's bytes take into memory.
        std::vector<std::uint8_t> In = Packed;
        inflate_state Z{};
        isal_inflate_init(&Z);
        Z.crc_flag = ISAL_ZLIB;
        Z.next_in = In.data() + 9;
        Z.avail_in = static_cast<std::uint32_t>(In.size() - 9);
        Z.next_out = Out.data();
        Z.avail_out = static_cast<std::uint32_t>(Out.size());
        if (isal_inflate(&Z) != ISAL_DECOMP_OK || Z.block_state != ISAL_BLOCK_FINISH)
            State.SkipWithError("ISA-L could not inflate the body");
    }
    Done(State, BodySize());
}

} // namespace

BENCHMARK(BM_TrnSavePlain_ovl)->Name("TrnSavePlain/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnSavePlain_stdio)->Name("TrnSavePlain/stdio")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnSavePlainScattered_ovl)
    ->Name("TrnSavePlainScattered/ovl")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnSavePlainScattered_stdio)
    ->Name("TrnSavePlainScattered/stdio")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnLoadPlain_ovl)->Name("TrnLoadPlain/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnLoadPlainFresh_ovl)->Name("TrnLoadPlainFresh/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnLoadPlainOneCore_ovl)
    ->Name("TrnLoadPlainOneCore/ovl")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnLoadPlain_stdio)->Name("TrnLoadPlain/stdio")->Unit(benchmark::kMillisecond);
// The same peers stand beside the one-core loads, each on one thread anyway.
BENCHMARK(BM_TrnLoadPlain_stdio)->Name("TrnLoadPlainOneCore/stdio")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnLoadPlain_arrays)
    ->Name("TrnLoadPlainOneCore/arrays")
    ->Unit(benchmark::kMillisecond);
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
BENCHMARK(BM_TrnLoadCompressed_isal)->Name("TrnLoadCompressed/isal")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnLoadCompressed_isal)
    ->Name("TrnLoadCompressedOneCore/isal")
    ->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::trn_file_bench
