/*
 * Pairs aligned operator new with aligned delete, carrying the alignment in the deleter.
 */
#include "platform/rtl/BlockFrame.h"

#include <new>

namespace ovl {

// Alignment must equal the one passed to operator new.
void TAlignedBlockDelete::operator()(std::byte* Memory) const noexcept
{
    ::operator delete (Memory, std::align_val_t{Alignment});
}

TAlignedBlock AllocateAlignedBlock(std::size_t Size, std::size_t Alignment)
{
    return TAlignedBlock(
        static_cast<std::byte*>(::operator new (Size, std::align_val_t{Alignment})),
        TAlignedBlockDelete{Alignment});
}

} // namespace ovl
