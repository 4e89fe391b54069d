// Binary property streams: a million doubles written as items of one
// directory and read back by name, and the same values as one compressed
// block. Throughput counts the 8 bytes of each double.

#include "base/streams/PropertyStreamBinary.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace ovl::bench::property_stream_bench {

namespace {

// One million values of 8 bytes give 8,000,000 bytes of payload per pass, small enough for the int
// sizes used below.
constexpr int DoubleCount = 1000000;

std::vector<std::string> ItemNames()
{
    std::vector<std::string> Names(DoubleCount);
    for (int I = 0; I < DoubleCount; ++I)
        Names[I] = "Value_" + std::to_string(I);
    return Names;
}

// The inner scope ends the property stream before TakeBytes runs, so whatever it still writes on
// destruction is already in Bytes. Bytes is only lent to it and has to outlive it.
std::vector<std::uint8_t> WriteItems(const std::vector<std::string>& Names)
{
    ovl::TBytesStream Bytes;
    {
        ovl::TPropertyStreamBinary S(ovl::BorrowStream(Bytes), "");
        S.WriteInteger("Count", DoubleCount, 0);
        // The values are multiples of a quarter, exact in a double and never the 0 passed as third
        // argument: I = 3 writes 1.75.
        for (int I = 0; I < DoubleCount; ++I)
            S.WriteDouble(Names[I], I * 0.5 + 0.25, 0);
    }
    return Bytes.TakeBytes();
}

void BM_WriteMillionDoubleItems(benchmark::State& State)
{
    const std::vector<std::string> Names = ItemNames();
    for (auto _ : State)
        benchmark::DoNotOptimize(WriteItems(Names).size());
    // iterations() is 64 bits wide and comes first, so the whole product is: 300 passes make
    // 2,400,000,000 bytes, more than an int holds.
    State.SetBytesProcessed(State.iterations() * DoubleCount * int64_t(sizeof(double)));
}
BENCHMARK(BM_WriteMillionDoubleItems)
    ->Name("WriteMillionDoubleItems/ovl")
    ->Unit(benchmark::kMillisecond);

void BM_ReadMillionDoubleItems(benchmark::State& State)
{
    const std::vector<std::string> Names = ItemNames();
    const std::vector<std::uint8_t> Data = WriteItems(Names);
    // A new stream is opened over the same data on every pass, so opening counts in the time
    // together with the million lookups by name.
    for (auto _ : State) {
        ovl::TPropertyStreamBinary S(std::make_unique<ovl::TBytesStream>(Data), "");
        double Sum = 0;
        for (int I = 0; I < DoubleCount; ++I)
            Sum += S.ReadDouble(Names[I], 0);
        benchmark::DoNotOptimize(Sum);
    }
    State.SetBytesProcessed(State.iterations() * DoubleCount * int64_t(sizeof(double)));
}
BENCHMARK(BM_ReadMillionDoubleItems)
    ->Name("ReadMillionDoubleItems/ovl")
    ->Unit(benchmark::kMillisecond);

void BM_MillionDoublesAsOneBlock(benchmark::State& State)
{
    std::vector<double> Values(DoubleCount);
    for (int I = 0; I < DoubleCount; ++I)
        Values[I] = I * 0.5 + 0.25;
    const int Size = DoubleCount * int(sizeof(double));
    std::vector<double> Back(DoubleCount);
    // One pass is a full round trip, the write, the return to the root and the read, yet the
    // throughput counts the block once.
    for (auto _ : State) {
        ovl::TPropertyStreamBinary S("");
        S.WriteBinary("Values", Values.data(), Size);
        S.OpenRoot();
        benchmark::DoNotOptimize(S.ReadBinary("Values", Back.data(), Size));
    }
    State.SetBytesProcessed(State.iterations() * int64_t(Size));
}
BENCHMARK(BM_MillionDoublesAsOneBlock)
    ->Name("MillionDoublesAsOneBlock/ovl")
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::property_stream_bench
