// The global operator new and delete of a benchmark binary that counts its
// heap bytes (see bench/HeapCounter.h).

#include "bench/HeapCounter.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {
void* Counted(void* p)
{
    if (!p)
        throw std::bad_alloc();
    if (!ovl::bench::Counting.load(std::memory_order_relaxed))
        return p;
    const std::int64_t Now = ovl::bench::LiveBytes += std::int64_t(malloc_usable_size(p));
    std::int64_t Peak = ovl::bench::PeakBytes.load();
    while (Now > Peak && !ovl::bench::PeakBytes.compare_exchange_weak(Peak, Now)) {
    }
    return p;
}
} // namespace

void* operator new(std::size_t n)
{
    return Counted(std::malloc(n ? n : 1));
}
// Blocks aligned to their size (the node pools' and the heaps').
void* operator new(std::size_t n, std::align_val_t a)
{
    const auto alignment = static_cast<std::size_t>(a);
    return Counted(std::aligned_alloc(alignment, (std::max<std::size_t>(n, 1) + alignment - 1) /
                                                     alignment * alignment));
}
void operator delete(void* p) noexcept
{
    if (p && ovl::bench::Counting.load(std::memory_order_relaxed))
        ovl::bench::LiveBytes -= std::int64_t(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    operator delete(p);
}
