// Case-insensitive comparison and code-page conversion: the inner loops of
// sorted string lists and of every stored "ANSI" text.

#include "platform/rtl/Cp1251.h"
#include "platform/rtl/TextCase.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace ovl::bench::text_case_bench {

namespace {

std::vector<std::string> Words(bool cyrillic)
{
    const std::string stem = cyrillic ? "Слой_дорожной_сети_" : "Road_network_layer_";
    std::vector<std::string> words;
    for (int i = 0; i < 1000; ++i)
        words.push_back(stem + std::to_string(i * 7919 % 1000));
    return words;
}

void CompareAll(benchmark::State& state, int (*compare)(std::string_view, std::string_view),
                bool cyrillic)
{
    const auto words = Words(cyrillic);
    for (auto _ : state) {
        int sum = 0;
        for (std::size_t i = 1; i < words.size(); ++i)
            sum += compare(words[i - 1], words[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size() - 1));
}

void BM_CompareText_Latin(benchmark::State& state)
{
    CompareAll(state, ovl::CompareText, false);
}
void BM_AnsiCompareText_Latin(benchmark::State& state)
{
    CompareAll(state, ovl::AnsiCompareText, false);
}
void BM_AnsiCompareText_Cyrillic(benchmark::State& state)
{
    CompareAll(state, ovl::AnsiCompareText, true);
}

void BM_Utf8ToCp1251(benchmark::State& state)
{
    std::string text;
    for (const auto& w : Words(true))
        text += w;
    for (auto _ : state)
        benchmark::DoNotOptimize(ovl::Utf8ToCp1251(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

} // namespace

BENCHMARK(BM_CompareText_Latin)->Name("CompareText_Latin/ovl");
BENCHMARK(BM_AnsiCompareText_Latin)->Name("AnsiCompareText_Latin/ovl");
BENCHMARK(BM_AnsiCompareText_Cyrillic)->Name("AnsiCompareText_Cyrillic/ovl");
BENCHMARK(BM_Utf8ToCp1251)->Name("Utf8ToCp1251/ovl");

} // namespace ovl::bench::text_case_bench
