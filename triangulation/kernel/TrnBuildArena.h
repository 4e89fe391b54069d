#pragma once
// Scratch tables of a build taken from memory it is going to use anyway. On a
// virtual machine fresh memory costs more in page faults than the work done
// in it: a new model's tables (sort keys, plain records, positions) then live
// in the room its triangles are going to take, so that the figures made at
// the end find their pages touched, and the build touches no more memory
// than its model holds. What does not fit there comes from the heap.
//
// Serves Build/ovl of TrnBuildBench. Cost: no memory of its own but the
// tables that spill to the heap (TLargeBuffer, huge pages from 2 MB), which
// go with the arena or its marks; the room is the pool's. No threads, no
// lock.

#include "platform/rtl/LargeAllocator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

namespace ovl {

/// Tables taken one after another from a room of memory (none by default)
/// and, once that is full, from the heap. A table lives until the arena is
/// set back to a mark taken before it (or the arena goes); values are left
/// uninitialised.
class TTrnBuildArena {
public:
    /// How far the arena was taken at some moment.
    struct TMark {
        std::size_t Used = 0;
        std::size_t Spilled = 0;
    };

    TTrnBuildArena() = default;
    /// An arena over Room (not owned; it must outlive the tables).
    explicit TTrnBuildArena(std::span<std::byte> Room) : FRoom(Room) {}
    TTrnBuildArena(const TTrnBuildArena&) = delete;
    TTrnBuildArena& operator=(const TTrnBuildArena&) = delete;
    TTrnBuildArena(TTrnBuildArena&&) = default;
    TTrnBuildArena& operator=(TTrnBuildArena&&) = default;

    /// A table of Count values of T: in the room when it fits, from the heap
    /// otherwise. Raises std::bad_alloc when memory is exhausted.
    template <class T> std::span<T> Take(std::size_t Count)
    {
        static_assert(std::is_trivially_default_constructible_v<T> &&
                      std::is_trivially_destructible_v<T>);
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (Count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t Bytes = Count * sizeof(T);
        T* First = reinterpret_cast<T*>(Place(Bytes));
        // Trivial values: this only begins their lifetimes.
        std::uninitialized_default_construct_n(First, Count);
        return {First, Count};
    }
    /// The moment to come back to with Release.
    TMark Mark() const { return {FUsed, FSpilled.size()}; }
    /// Lets go of every table taken since Mark gave At.
    void Release(const TMark& At)
    {
        FUsed = At.Used;
        FSpilled.resize(At.Spilled);
    }
    /// Bytes of the room still free.
    std::size_t RoomLeft() const { return FRoom.size() - FUsed; }

private:
    std::byte* Place(std::size_t Bytes)
    {
        constexpr std::uintptr_t Align = alignof(std::max_align_t);
        const auto At = reinterpret_cast<std::uintptr_t>(FRoom.data()) + FUsed;
        const std::size_t Start = FUsed + ((Align - At % Align) % Align);
        if (Start <= FRoom.size() && Bytes <= FRoom.size() - Start) {
            FUsed = Start + Bytes;
            return FRoom.data() + Start;
        }
        FSpilled.emplace_back(Bytes ? Bytes : 1);
        return FSpilled.back().data();
    }

    std::span<std::byte> FRoom;
    std::size_t FUsed = 0;
    /// The tables the room had no space for.
    std::vector<TLargeBuffer<std::byte>> FSpilled;
};

} // namespace ovl
