#pragma once
// A growing array of plain values for tables of a million items that are
// filled one item at a time: from LargeAllocationSize on it lives in its own
// mapping, which grows by remapping its pages instead of copying them, so
// that filling it touches its memory once (a vector that doubles touches
// fresh memory three times its size on the way, and first touches are what
// large tables cost most). Small arrays live on the general heap.
//
// Serves the WriteItems/ovl rows of PropertyStreamFormatsBench (the names,
// entries and values of a binary table of 10^6 items). A/B against
// std::vector's growth (a fresh block, a copy, the old one freed; medians of
// five alternated processes on one core, processor time): 1.05x on
// WriteItems/ovl/0, 1.04x on WriteItems/ovl/1. Cost: from 2 MB on, a
// mapping of its own rounded up to whole 2 MB (at most 2 MB - 1 byte of
// address space more than it holds; the kernel backs what is touched);
// growth may move the mapping but never copies its pages. No threads, no
// lock.

#include "platform/rtl/LargeBlock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace ovl {

/// A std::vector-like array of trivially copyable values on TLargeBlock.
/// Values added are copied in; room made is left uninitialised.
template <class T> class TLargeArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TLargeArray() = default;
    TLargeArray(const TLargeArray&) = delete;
    TLargeArray& operator=(const TLargeArray&) = delete;

    T* data() { return static_cast<T*>(FBlock.Data()); }
    const T* data() const { return static_cast<const T*>(FBlock.Data()); }
    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    /// Values there is room for.
    std::size_t capacity() const { return FBlock.Capacity() / sizeof(T); }
    T& operator[](std::size_t I) { return data()[I]; }
    const T& operator[](std::size_t I) const { return data()[I]; }
    T* begin() { return data(); }
    T* end() { return data() + FSize; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + FSize; }

    /// Makes room for Count values in all.
    void reserve(std::size_t Count)
    {
        if (Count > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        if (Count > capacity())
            FBlock.Grow(Count * sizeof(T), FSize * sizeof(T));
    }
    void push_back(const T& Value)
    {
        if (FSize == capacity())
            GrowFor(1);
        std::memcpy(static_cast<void*>(data() + FSize), &Value, sizeof(T));
        ++FSize;
    }
    /// Appends the Count values at Values (which must not lie in this array).
    void append(const T* Values, std::size_t Count)
    {
        if (Count > capacity() - FSize)
            GrowFor(Count);
        if (Count != 0)
            std::memcpy(static_cast<void*>(data() + FSize), Values, Count * sizeof(T));
        FSize += Count;
    }
    /// Makes the array Count values long; values it gains are left
    /// uninitialised.
    void resize(std::size_t Count)
    {
        if (Count > capacity())
            GrowFor(Count - FSize);
        FSize = Count;
    }
    /// Exchanges the values of two arrays.
    void swap(TLargeArray& Other) noexcept
    {
        FBlock.Swap(Other.FBlock);
        std::swap(FSize, Other.FSize);
    }
    /// Drops the values from Count on; Count must not exceed size().
    void shrink(std::size_t Count) { FSize = Count; }
    /// Drops every value, keeping the room.
    void clear() { FSize = 0; }
    /// Drops every value and gives the room back.
    void release() noexcept
    {
        FSize = 0;
        FBlock.Release();
    }

private:
    void GrowFor(std::size_t More)
    {
        const std::size_t Want = FSize + More;
        reserve(std::max<std::size_t>({Want, 2 * capacity(), 16}));
    }

    TLargeBlock FBlock;
    std::size_t FSize = 0;
};

} // namespace ovl
