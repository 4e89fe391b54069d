// Number texts as stored formats and row editors produce them: the general and
// fixed layouts of FloatToStrF, a picture of FormatFloat, the reader, and
// Format with mixed arguments.

#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ovl::bench::number_text_bench {

namespace {

// Times the conversion of numbers to text and back over one repeatable set of doubles. Values
// builds the set from a fixed seed, so each benchmark works on the same numbers, with signs that
// alternate and magnitudes below 10^11. The benchmarks prepare their input before the timed loop
// and count one item per number, so the reported rate is per text and not per pass over the set.
std::vector<double> Values(int count)
{
    std::vector<double> values;
    values.reserve(count);
    std::uint64_t seed = 12345;
    for (int i = 0; i < count; ++i) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        // The upper 53 bits divided by 2^53 give a fraction from 0 up to but not including 1, and
        // 53 bits fit a double exactly.
        const double mantissa = static_cast<double>(seed >> 11) / 9007199254740992.0;
        // The remainder 0 to 23 becomes an exponent from -12 to 11. A fraction of 0.5 with
        // exponent 3 at an odd i gives -500.
        const int exponent = static_cast<int>((seed >> 3) % 24) - 12;
        values.push_back((i % 2 ? -1 : 1) * mantissa * std::pow(10.0, exponent));
    }
    return values;
}

void BM_FloatToStrF(benchmark::State& state, ovl::TFloatFormat format, int precision, int digits)
{
    const auto values = Values(1000);
    for (auto _ : state) {
        for (double v : values)
            benchmark::DoNotOptimize(ovl::FloatToStrF(v, format, precision, digits));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK_CAPTURE(BM_FloatToStrF, General15, ovl::ffGeneral, 15, 0)
    ->Name("FloatToStrFGeneral15/ovl");
BENCHMARK_CAPTURE(BM_FloatToStrF, Fixed15x15, ovl::ffFixed, 15, 15)
    ->Name("FloatToStrFFixed15x15/ovl");
BENCHMARK_CAPTURE(BM_FloatToStrF, Number18x2, ovl::ffNumber, 18, 2)
    ->Name("FloatToStrFNumber18x2/ovl");

void BM_FormatFloat(benchmark::State& state)
{
    const auto values = Values(1000);
    for (auto _ : state) {
        // Every second value is negative or zero, so the input also suits the picture's section
        // after the semicolon.
        for (double v : values)
            benchmark::DoNotOptimize(ovl::FormatFloat("#,##0.00;(#,##0.00)", v));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_FormatFloat)->Name("FormatFloat/ovl");

void BM_StrToFloat(benchmark::State& state)
{
    std::vector<std::string> texts;
    // The texts are made before the loop, which leaves only the reading in the measured time.
    for (double v : Values(1000))
        texts.push_back(ovl::FloatToStr(v));
    for (auto _ : state) {
        for (const auto& t : texts)
            benchmark::DoNotOptimize(ovl::StrToFloat(t));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_StrToFloat)->Name("StrToFloat/ovl");

void BM_Format(benchmark::State& state)
{
    const auto values = Values(1000);
    const std::string name = "Слой";
    for (auto _ : state) {
        // Restarts on each pass, so that the integer arguments repeat: i runs from 1 to 1000 and i
        // * 7 from 7 to 7000.
        int i = 0;
        for (double v : values) {
            ++i;
            benchmark::DoNotOptimize(ovl::Format("%s %d: %7.3f (%x)", name, i, v, i * 7));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_Format)->Name("Format/ovl");

} // namespace

} // namespace ovl::bench::number_text_bench
