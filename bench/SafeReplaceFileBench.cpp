// Saving a file through the safe replacement (a temporary file synced, the
// old file linked to its backup, the new one renamed over it, the folder
// synced) against writing the same bytes over the file in place with one
// fsync, which is what a save costs at the least. Run side by side: the
// replacement should stay within 1.3 times the plain write.

#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/TempFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace ovl::bench::safe_replace_file_bench {

namespace {

using namespace ovl;

constexpr std::int64_t kChunk = 1 << 20;

class TBenchFolder {
public:
    TBenchFolder() : FPath(GetTempFolder() + "/ovl-replace-bench-" + std::to_string(::getpid()))
    {
        std::filesystem::create_directories(FPath);
    }
    ~TBenchFolder() { std::filesystem::remove_all(FPath); }
    std::string operator/(const std::string& Name) const { return FPath + "/" + Name; }

private:
    std::string FPath;
};

void WriteMegabytes(TStream& Stream, std::int64_t Megabytes, const std::vector<char>& Chunk)
{
    for (std::int64_t i = 0; i < Megabytes; ++i)
        Stream.WriteBuffer(Chunk.data(), kChunk);
}

void BM_SafeReplaceFile(benchmark::State& State)
{
    const TBenchFolder Dir;
    const std::string Target = Dir / "plan.map";
    const std::vector<char> Chunk(kChunk, 'x');
    SafeReplaceFile(
        Target, [&](TStream& Out) { WriteMegabytes(Out, State.range(0), Chunk); }, true);
    for (auto _ : State)
        SafeReplaceFile(
            Target, [&](TStream& Out) { WriteMegabytes(Out, State.range(0), Chunk); },
            TReplaceNames(Dir / "plan.g~~", Dir / "plan.gd~"));
    State.SetBytesProcessed(State.iterations() * State.range(0) * kChunk);
}
BENCHMARK(BM_SafeReplaceFile)
    ->Name("SafeReplaceFile/ovl")
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_WriteInPlaceWithOneFsync(benchmark::State& State)
{
    const TBenchFolder Dir;
    const std::string Target = Dir / "plan.map";
    const std::vector<char> Chunk(kChunk, 'x');
    for (auto _ : State) {
        TFileStream Out(Target, fmCreate);
        WriteMegabytes(Out, State.range(0), Chunk);
        ::fsync(Out.Handle());
    }
    State.SetBytesProcessed(State.iterations() * State.range(0) * kChunk);
}
BENCHMARK(BM_WriteInPlaceWithOneFsync)
    ->Name("WriteInPlaceWithOneFsync/ovl")
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

} // namespace ovl::bench::safe_replace_file_bench
