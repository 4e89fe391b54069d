// Streams: a memory stream grown by the small writes of the stored-object
// helpers, and whole-stream copies into a temporary file as the undo and
// raster code make them.

#include "platform/io/MemoryStream.h"
#include "platform/io/TempFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace ovl::bench::stream_bench {

namespace {

void BM_MemoryStreamSmallWrites(benchmark::State& state)
{
    const int64_t records = state.range(0);
    const double value[2] = {1.5, -2.25};
    for (auto _ : state) {
        ovl::TMemoryStream s;
        for (int64_t i = 0; i < records; ++i)
            s.WriteBuffer(value, sizeof value);
        benchmark::DoNotOptimize(s.Memory());
    }
    state.SetBytesProcessed(state.iterations() * records * int64_t(sizeof value));
}
BENCHMARK(BM_MemoryStreamSmallWrites)->Name("MemoryStreamSmallWrites/ovl")->Range(1 << 10, 1 << 20);

void BM_CopyToTemporaryFile(benchmark::State& state)
{
    ovl::TBytesStream source(std::vector<uint8_t>(size_t(state.range(0)), 0x5A));
    for (auto _ : state) {
        auto temp = ovl::CreateTemporaryStream();
        temp->CopyFrom(source, 0);
        benchmark::DoNotOptimize(temp->Size());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyToTemporaryFile)->Name("CopyToTemporaryFile/ovl")->Range(1 << 12, 1 << 24);

} // namespace

} // namespace ovl::bench::stream_bench
