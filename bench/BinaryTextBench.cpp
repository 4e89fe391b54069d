// Binary items of the XML property stream: the text encoding of raw bytes,
// its decoding, and the deflate-then-encode round trip of compressed items.

#include "base/streams/BinaryText.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ovl::bench::binary_text_bench {

namespace {

// The seed is fixed, so every call with the same size gives the same bytes and runs stay
// comparable.
std::vector<std::uint8_t> Sample(std::size_t size)
{
    // Half repetitive, half noisy, like the raster and picture blocks stored so.
    std::vector<std::uint8_t> data(size);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Odd positions take the generator's top byte, as its low bits repeat quickly. Even
        // positions hold one value for 64 bytes: i = 130 gives 2, and the value wraps to 0 at i =
        // 16384.
        data[i] = i % 2 ? static_cast<std::uint8_t>(x >> 24) : static_cast<std::uint8_t>(i / 64);
    }
    return data;
}

void BM_EncodeBinaryText(benchmark::State& state)
{
    const auto data = Sample(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ovl::EncodeBinaryText(data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
// With the library's default factor of 8 the sizes are 1024, 8192, 65536, 524288 and 4194304
// bytes.
BENCHMARK(BM_EncodeBinaryText)->Name("EncodeBinaryText/ovl")->Range(1 << 10, 1 << 22);

void BM_DecodeBinaryText(benchmark::State& state)
{
    const auto data = Sample(static_cast<std::size_t>(state.range(0)));
    const std::string text = ovl::EncodeBinaryText(data.data(), data.size());
    // Allocated once at the raw size, outside the timed loop, so only decoding is measured.
    std::vector<std::uint8_t> out(data.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(ovl::DecodeBinaryText(text, out.data(), out.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeBinaryText)->Name("DecodeBinaryText/ovl")->Range(1 << 10, 1 << 22);

void BM_CompressedTextRoundTrip(benchmark::State& state)
{
    const auto data = Sample(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> out(data.size());
    for (auto _ : state) {
        const std::string text = ovl::CompressToText(data.data(), data.size());
        benchmark::DoNotOptimize(ovl::DecompressFromText(text, out.data(), out.size()));
    }
    // Counts the raw bytes once per iteration, although each passes through both directions.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CompressedTextRoundTrip)->Name("CompressedTextRoundTrip/ovl")->Range(1 << 10, 1 << 20);

} // namespace

} // namespace ovl::bench::binary_text_bench
