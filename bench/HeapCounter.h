#pragma once
// Live and peak heap bytes of a benchmark binary, for the memory per item of
// its benchmarks. Include it in one source of a binary only: it replaces the
// global operator new and delete.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace ovl::bench {
inline std::atomic<std::int64_t> LiveBytes{0};
inline std::atomic<std::int64_t> PeakBytes{0};

/// Peak heap bytes per item of Body, counted from the live bytes before it.
template <class F> double PeakPerItem(std::size_t Items, F&& Body)
{
    const std::int64_t Before = LiveBytes.load();
    PeakBytes = Before;
    Body();
    return double(PeakBytes.load() - Before) / double(Items);
}
} // namespace ovl::bench

void* operator new(std::size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    const std::int64_t Now = ovl::bench::LiveBytes += std::int64_t(malloc_usable_size(p));
    std::int64_t Peak = ovl::bench::PeakBytes.load();
    while (Now > Peak && !ovl::bench::PeakBytes.compare_exchange_weak(Peak, Now)) {
    }
    return p;
}
void operator delete(void* p) noexcept
{
    if (p)
        ovl::bench::LiveBytes -= std::int64_t(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
