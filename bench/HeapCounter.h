#pragma once
// Live and peak heap bytes of a benchmark binary, for the memory per item of
// its benchmarks. The counting operator new and delete live in
// HeapCounter.cpp, which bench/CMakeLists.txt links once into every
// binary whose sources include this header. They count only while
// PeakPerItem runs its body: the timed loops allocate as the peers do,
// without the counting's cost.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace ovl::bench {
inline std::atomic<std::int64_t> LiveBytes{0};
inline std::atomic<std::int64_t> PeakBytes{0};
/// True while PeakPerItem counts.
inline std::atomic<bool> Counting{false};

/// Peak heap bytes per item of Body, counted from the live bytes before it.
template <class F> double PeakPerItem(std::size_t Items, F&& Body)
{
    // Only the changes within Body count: the live bytes before it need not
    // be known.
    const std::int64_t Before = LiveBytes.load();
    PeakBytes = Before;
    Counting = true;
    Body();
    Counting = false;
    return double(PeakBytes.load() - Before) / double(Items);
}
} // namespace ovl::bench
