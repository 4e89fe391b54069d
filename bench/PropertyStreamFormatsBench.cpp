// The old and XML property stream formats: 100,000 integer items written
// into one directory, then the stream opened again and every item read back
// by name (the old format scans the directory once, the XML format parses the
// document and indexes the names), and the items enumerated in order.

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamOld.h"
#include "base/streams/PropertyStreamXML.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace ovl::bench::property_stream_formats_bench {

namespace {

constexpr int ItemCount = 100000;

// Maps the argument of a case to a format: 0 is the old one, anything else XML. The cases below
// are registered with 0 and 1.
const ovl::TPropertyStreamClass& FormatOf(const benchmark::State& State)
{
    return State.range(0) == 0 ? ovl::TPropertyStreamOld::Class()
                               : ovl::TPropertyStreamXML::Class();
}

std::vector<std::string> ItemNames()
{
    std::vector<std::string> Names(ItemCount);
    for (int I = 0; I < ItemCount; ++I)
        Names[I] = "Value_" + std::to_string(I);
    return Names;
}

// The stream is created through its class object, so one function serves both formats. It must be
// destroyed before TakeBytes, hence the inner scope, or what it writes at its end would be
// missing.
std::vector<std::uint8_t> WriteItems(const ovl::TPropertyStreamClass& Format,
                                     const std::vector<std::string>& Names)
{
    ovl::TBytesStream Bytes;
    {
        auto S = Format.Create(ovl::BorrowStream(Bytes), "");
        // The values run from 0 to 99,999 and so never equal the -1 passed as third argument.
        for (int I = 0; I < ItemCount; ++I)
            S->WriteInteger(Names[I], I, -1);
    }
    return Bytes.TakeBytes();
}

void BM_WriteItems(benchmark::State& State)
{
    const std::vector<std::string> Names = ItemNames();
    for (auto _ : State)
        benchmark::DoNotOptimize(WriteItems(FormatOf(State), Names).size());
    State.SetItemsProcessed(State.iterations() * ItemCount);
    // The row's name shows only the argument, 0 or 1; the label adds the class name of the format.
    State.SetLabel(FormatOf(State).ClassName());
}
BENCHMARK(BM_WriteItems)->Name("WriteItems/ovl")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenAndReadItems(benchmark::State& State)
{
    const std::vector<std::string> Names = ItemNames();
    // Written once outside the loop in the same format that the loop opens; the two must match.
    const std::vector<std::uint8_t> Data = WriteItems(FormatOf(State), Names);
    for (auto _ : State) {
        auto S = FormatOf(State).Create(std::make_unique<ovl::TBytesStream>(Data), "");
        // The values add up to 4,999,950,000, which does not fit in 32 bits.
        long long Sum = 0;
        for (int I = 0; I < ItemCount; ++I)
            Sum += S->ReadInteger(Names[I], 0);
        benchmark::DoNotOptimize(Sum);
    }
    State.SetItemsProcessed(State.iterations() * ItemCount);
    State.SetLabel(FormatOf(State).ClassName());
}
BENCHMARK(BM_OpenAndReadItems)
    ->Name("OpenAndReadItems/ovl")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_EnumerateItems(benchmark::State& State)
{
    const std::vector<std::uint8_t> Data = WriteItems(FormatOf(State), ItemNames());
    // Opened once before the loop, unlike in the reading case, so the work of opening stays out of
    // the time and the passes share one stream.
    auto S = FormatOf(State).Create(std::make_unique<ovl::TBytesStream>(Data), "");
    for (auto _ : State) {
        std::size_t Length = 0;
        // Each pass takes a new enumerator, which starts again at the first item. MoveNext comes
        // before the first Current and ends the loop by returning false. Adding up the lengths
        // makes use of every name.
        for (auto E = S->GetEnumerator(); E->MoveNext();)
            Length += E->Current().size();
        benchmark::DoNotOptimize(Length);
    }
    State.SetItemsProcessed(State.iterations() * ItemCount);
    State.SetLabel(FormatOf(State).ClassName());
}
BENCHMARK(BM_EnumerateItems)
    ->Name("EnumerateItems/ovl")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::property_stream_formats_bench
