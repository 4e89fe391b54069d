#pragma once
// A link of an element of a model to another, held as a 32-bit slot number
// in the model's arena rather than a 64-bit address: it reads as a pointer
// and takes one, so that what the model names keeps its syntax, and the
// element that holds it is 4 bytes smaller.

#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnModelArena.h"

#include <cstddef>
#include <cstdint>

namespace ovl {

/// One link to an element of class TElement (not owned) that lives in the
/// segments of kind Kind of the model's arena, in slots of sizeof(TElement)
/// bytes. The link itself lies in an element of the segments of kind
/// TOwner::HolderKind, which finds the arena by its address; a link set in
/// an element outside any arena (TOwner::InArena(Link) false), or to an
/// element that would not read back as the one given, raises
/// ETrnInternalError. Reading none, or setting none, works anywhere.
template <class TElement, std::size_t Kind, class TOwner> class TTrnSlotLink {
public:
    TTrnSlotLink() = default;
    // A link means something only in its own element.
    TTrnSlotLink(const TTrnSlotLink&) = delete;
    /// Links to what Other links to.
    TTrnSlotLink& operator=(const TTrnSlotLink& Other)
    {
        return *this = static_cast<TElement*>(Other);
    }
    /// Links to Element (nullptr for none).
    TTrnSlotLink& operator=(TElement* Element)
    {
        FSlot = SlotOf(Element);
        return *this;
    }
    /// The element linked; nullptr for none.
    operator TElement*() const
    {
        if (FSlot == NoLink)
            return nullptr;
        return reinterpret_cast<TElement*>(
            TTrnModelArena::Of<TOwner::HolderKind>(this).SegmentSlots(
                Kind, FSlot >> TTrnModelArena::IndexBits) +
            std::size_t{FSlot & TTrnModelArena::IndexMask} * sizeof(TElement));
    }
    TElement* operator->() const { return *this; }

private:
    static constexpr std::uint32_t NoLink = 0xFFFFFFFF;

    std::uint32_t SlotOf(const TElement* Element) const
    {
        if (!Element)
            return NoLink;
        std::uint32_t Slot = NoLink;
        if (!TOwner::InArena(this) ||
            !TTrnModelArena::Of<TOwner::HolderKind>(this).template FindSlot<sizeof(TElement)>(
                Kind, Element, Slot))
            RaiseTrnInternalError();
        return Slot;
    }

    std::uint32_t FSlot = NoLink;
};

} // namespace ovl
