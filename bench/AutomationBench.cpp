// Late binding against direct calls: a property stream twin read through its
// interface and by name (lookup and Variant conversions included), and the
// lookup of the last member of the longest table.

#include "base/automation/PropertyStreamTwin.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "typelibs/figures/SurfaceIntf.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace ovl::bench::automation_bench {

namespace {

std::unique_ptr<ovl::TPropertyStream> FilledStream()
{
    auto stream = ovl::TPropertyStreamBinary::Class().CreateInMemory("");
    for (int i = 0; i < 100; ++i)
        stream->WriteInteger("Value_" + std::to_string(i), i, -1);
    return stream;
}

void BM_TwinDirectCall(benchmark::State& state)
{
    auto stream = FilledStream();
    ovl::ComPtr<ovl::IPropertyStream> twin = ovl::Com(*stream);
    for (auto _ : state)
        benchmark::DoNotOptimize(twin->ReadInteger("Value_50", 0).Value());
}
BENCHMARK(BM_TwinDirectCall)->Name("TwinReadInteger/interface");

void BM_TwinCallByName(benchmark::State& state)
{
    auto stream = FilledStream();
    ovl::ComPtr<ovl::IDispatch> disp = ovl::Com(*stream).As<ovl::IDispatch>();
    for (auto _ : state) {
        ovl::Variant r =
            ovl::CallByName(*disp, "ReadInteger", {ovl::Variant("Value_50"), ovl::Variant(0)})
                .Value();
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TwinCallByName)->Name("TwinReadInteger/ovl");

void BM_LookupLastMember(benchmark::State& state)
{
    const ovl::TDispatchTable& table = ovl::IModelSurface::DispatchTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(table.IDOfName("attachwindow").Value());
}
BENCHMARK(BM_LookupLastMember)->Name("LookupLastMember/ovl");

} // namespace

} // namespace ovl::bench::automation_bench
