// Compound files: writing a document's tree into its bytes and reading it
// back, for a tree of many small streams (mini stream) and for a few large
// ones (regular sectors); and the depot's item lookup by name.
#include "base/Depot.h"
#include "base/PropertyStreamFormats.h"
#include "platform/io/MemoryStream.h"
#include "platform/storage/CompoundFile.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ovl;

std::unique_ptr<TCompoundFile> Sample(int Streams, std::size_t Size)
{
    auto File = TCompoundFile::CreateInMemory();
    auto Root = File->Root();
    const std::vector<std::uint8_t> Bytes(Size, 7);
    for (int i = 0; i < Streams; ++i) {
        auto Dir = Root->CreateStorage("Dir" + std::to_string(i % 16));
        Dir->CreateStream("Stream" + std::to_string(i))
            ->WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    }
    return File;
}

void BM_CommitTree(benchmark::State& State)
{
    auto File = Sample(static_cast<int>(State.range(0)), static_cast<std::size_t>(State.range(1)));
    for (auto _ : State) {
        File->Root()->SetClassId(TGUID{}); // marks it changed
        File->Commit();
        benchmark::DoNotOptimize(File->Bytes().size());
    }
    State.SetBytesProcessed(State.iterations() * State.range(0) * State.range(1));
}
BENCHMARK(BM_CommitTree)->Args({1000, 300})->Args({8, 1 << 20});

void BM_OpenTree(benchmark::State& State)
{
    auto File = Sample(static_cast<int>(State.range(0)), static_cast<std::size_t>(State.range(1)));
    File->Commit();
    const std::vector<std::uint8_t> Bytes = File->Bytes();
    for (auto _ : State)
        benchmark::DoNotOptimize(TCompoundFile::OpenInMemory(Bytes));
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Bytes.size()));
}
BENCHMARK(BM_OpenTree)->Args({1000, 300})->Args({8, 1 << 20});

void BM_MakeUniqueItemName(benchmark::State& State)
{
    TPropertyStreamFormats Formats;
    auto Depot = CreateMemoryDepot(Formats);
    Depot->GetRoot()->CreateStream("Layer"); // so that every numbered name is tried
    for (int i = 0; i < State.range(0); ++i)
        Depot->GetRoot()->CreateStream("Layer" + std::to_string(i));
    for (auto _ : State)
        benchmark::DoNotOptimize(Depot->GetRoot()->MakeUniqueItemName("Layer"));
}
BENCHMARK(BM_MakeUniqueItemName)->Arg(100);

} // namespace
