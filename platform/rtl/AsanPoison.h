#pragma once
// Marks memory that an allocator of ours holds but has not handed out, so
// that AddressSanitizer reports a pointer that outlived its piece when it is
// used. Without the sanitizer both calls do nothing and cost nothing.

#include <cstddef>

// The poisoning needs the sanitizer's interface, which a compiler without
// its runtime (a checker parsing the sources) may lack.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OVL_ASAN_POISON_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define OVL_ASAN_POISON_SANITIZED 1
#endif
#if defined(OVL_ASAN_POISON_SANITIZED) && __has_include(<sanitizer/asan_interface.h>)
#define OVL_ASAN_POISON 1
#include <sanitizer/asan_interface.h>
#endif

namespace ovl {

/// Whether PoisonMemory marks memory (the build runs under AddressSanitizer).
inline constexpr bool MemoryPoisoning =
#ifdef OVL_ASAN_POISON
    true;
#else
    false;
#endif

/// Marks Size bytes at Memory as not to be used: the sanitizer reports any
/// read or write there until UnpoisonMemory.
inline void PoisonMemory([[maybe_unused]] const void* Memory,
                         [[maybe_unused]] std::size_t Size) noexcept
{
#ifdef OVL_ASAN_POISON
    ASAN_POISON_MEMORY_REGION(Memory, Size);
#endif
}

/// Makes Size bytes at Memory usable again.
inline void UnpoisonMemory([[maybe_unused]] const void* Memory,
                           [[maybe_unused]] std::size_t Size) noexcept
{
#ifdef OVL_ASAN_POISON
    ASAN_UNPOISON_MEMORY_REGION(Memory, Size);
#endif
}

/// Whether the byte at Memory is poisoned; false without the sanitizer.
inline bool IsMemoryPoisoned([[maybe_unused]] const void* Memory) noexcept
{
#ifdef OVL_ASAN_POISON
    return __asan_address_is_poisoned(Memory) != 0;
#else
    return false;
#endif
}

} // namespace ovl
