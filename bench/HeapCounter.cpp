// The global operator new and delete of a benchmark binary that counts its
// heap bytes (see bench/HeapCounter.h).

#include "bench/HeapCounter.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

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
