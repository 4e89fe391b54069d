#include "testsupport/PeakMemory.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define OVL_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OVL_HEAP_HOOKS 1
#endif
#endif

#ifdef OVL_HEAP_HOOKS
// The sanitizer runtime's allocator interface; GCC ships no header for it.
extern "C" {
std::size_t
__sanitizer_get_allocated_size(const volatile void* Block); // NOLINT(readability-identifier-naming)
int __sanitizer_install_malloc_and_free_hooks(              // NOLINT(readability-identifier-naming)
    void (*MallocHook)(const volatile void*, std::size_t), void (*FreeHook)(const volatile void*));
}
#endif

namespace ovl::test {

namespace {

/// A "kB" field of /proc/self/status in bytes.
std::int64_t StatusBytes(const std::string& Field)
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.compare(0, Field.size() + 1, Field + ":") == 0)
            return std::stoll(Line.substr(Field.size() + 1)) * 1024;
    throw std::runtime_error("no " + Field + " in /proc/self/status");
}

#ifdef OVL_HEAP_HOOKS
// The allocator calls its hooks as plain functions: the counts they keep can
// only live here, for the whole process. The bytes are counted from the first
// measure on; blocks older than that may make the count fall below zero.
struct THeapCounts {
    std::atomic<std::int64_t> Now{0};
    std::atomic<std::int64_t> Peak{0};
};

THeapCounts& HeapCounts()
{
    static THeapCounts Counts;
    return Counts;
}

void OnMalloc(const volatile void*, std::size_t Size)
{
    THeapCounts& Counts = HeapCounts();
    const std::int64_t Now =
        Counts.Now.fetch_add(static_cast<std::int64_t>(Size), std::memory_order_relaxed) +
        static_cast<std::int64_t>(Size);
    std::int64_t Peak = Counts.Peak.load(std::memory_order_relaxed);
    while (Now > Peak && !Counts.Peak.compare_exchange_weak(Peak, Now, std::memory_order_relaxed)) {
    }
}

void OnFree(const volatile void* Block)
{
    // Called while the block is still allocated, so its size can be asked.
    HeapCounts().Now.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(Block)),
                               std::memory_order_relaxed);
}

void InstallHooks()
{
    static const bool Installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    if (!Installed)
        throw std::runtime_error("the heap hooks cannot be installed");
}
#endif

} // namespace

TPeakMemory::TPeakMemory() : FHeapStart(0)
{
    // "5" resets the high-water mark of the resident size (Linux 4.0 on).
    std::ofstream ClearRefs("/proc/self/clear_refs");
    ClearRefs << "5";
    ClearRefs.close();
    if (!ClearRefs)
        throw std::runtime_error("the peak resident size cannot be reset");
    FResidentStart = StatusBytes("VmRSS");
#ifdef OVL_HEAP_HOOKS
    InstallHooks();
    FHeapStart = HeapCounts().Now.load(std::memory_order_relaxed);
    HeapCounts().Peak.store(FHeapStart, std::memory_order_relaxed);
#endif
}

std::int64_t TPeakMemory::Growth() const
{
    std::int64_t Growth = StatusBytes("VmHWM") - FResidentStart;
#ifdef OVL_HEAP_HOOKS
    Growth = std::max(Growth, HeapCounts().Peak.load(std::memory_order_relaxed) - FHeapStart);
#endif
    return std::max<std::int64_t>(Growth, 0);
}

bool TPeakMemory::MeasuresHeap()
{
#ifdef OVL_HEAP_HOOKS
    return true;
#else
    return false;
#endif
}

} // namespace ovl::test

#undef OVL_HEAP_HOOKS
