#pragma once
// The three links of a triangle to its corners or to its neighbours. They
// read as pointers and take pointers, so that what the model names keeps its
// syntax, but hold 32-bit slot numbers in the model's arena: a triangle of
// a model of millions is a third smaller than with addresses.

#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnModelArena.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

namespace ovl {

/// Three links to elements of class TElement (not owned); slot i is the link
/// across the edge opposite corner i for neighbours, corner i for corners.
/// The elements live in the segments of kind Kind of the model's arena
/// (TTrnModelArena::NodeKind or TriangleKind), in slots of sizeof(TElement)
/// bytes, and the triple itself in a triangle of one of its segments of
/// triangles: a link that would not read back as the element it was given
/// (one from elsewhere), or set in a triangle outside any arena, raises
/// ETrnInternalError. TOwner::InArena<Kind>(Triple) tells whether the
/// triangle that holds a triple lives in an arena.
template <class TElement, std::size_t Kind, class TOwner> class TTrnLinkTriple {
public:
    /// The links as plain pointers.
    using TPointers = std::array<TElement*, 3>;

    /// One link of a triangle being changed: reads as its element and takes
    /// an element or nullptr, only where it is made. A slot kept in a
    /// variable (auto deduces one) would go on following the triangle rather
    /// than hold the link read, so it neither reads nor takes: read the link
    /// into a pointer.
    class [[nodiscard]] TSlot {
    public:
        TSlot(const TSlot&) = delete;
        operator TElement*() const&& { return std::as_const(FOwner).Get(FIndex); }
        TElement* operator->() const&& { return std::as_const(FOwner).Get(FIndex); }
        TSlot&& operator=(TElement* Element) &&
        {
            FOwner.Set(FIndex, Element);
            return std::move(*this);
        }
        TSlot&& operator=(TSlot&& Other) &&
        {
            return std::move(*this) = static_cast<TElement*>(std::move(Other));
        }

    private:
        friend class TTrnLinkTriple;
        TSlot(TTrnLinkTriple& Owner, std::size_t Index) : FOwner(Owner), FIndex(Index) {}
        TTrnLinkTriple& FOwner;
        std::size_t FIndex;
    };

    /// Walks the links as values.
    class TIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TElement*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TElement*;

        TIterator() = default;
        TElement* operator*() const { return FOwner->Get(FIndex); }
        TIterator& operator++()
        {
            ++FIndex;
            return *this;
        }
        TIterator operator++(int)
        {
            TIterator Was = *this;
            ++FIndex;
            return Was;
        }
        bool operator==(const TIterator& Other) const = default;

    private:
        friend class TTrnLinkTriple;
        TIterator(const TTrnLinkTriple* Owner, std::size_t Index) : FOwner(Owner), FIndex(Index) {}
        const TTrnLinkTriple* FOwner = nullptr;
        std::size_t FIndex = 0;
    };

    TTrnLinkTriple() = default;
    // A link means something only in its own triangle.
    TTrnLinkTriple(const TTrnLinkTriple&) = delete;
    TTrnLinkTriple& operator=(const TTrnLinkTriple&) = delete;

    /// Sets all three links; none when one of them raises.
    TTrnLinkTriple& operator=(const TPointers& Elements)
    {
        // All three checked before any changes.
        FLinks = {SlotOf(Elements[0]), SlotOf(Elements[1]), SlotOf(Elements[2])};
        return *this;
    }
    /// Link i (0..2, not checked).
    template <std::integral I> TElement* operator[](I i) const
    {
        return Get(static_cast<std::size_t>(i));
    }
    template <std::integral I> TSlot operator[](I i)
    {
        return TSlot(*this, static_cast<std::size_t>(i));
    }
    /// The three links as values.
    operator TPointers() const { return {Get(0), Get(1), Get(2)}; }
    TIterator begin() const { return TIterator(this, 0); }
    TIterator end() const { return TIterator(this, 3); }
    static constexpr std::size_t size() { return 3; }

    /// The slot number link i holds (0..2, not checked); NoLink for none.
    /// Code that walks millions of links works on these with SlotAt.
    template <std::integral I> std::uint32_t SlotNumber(I i) const
    {
        return FLinks[static_cast<std::size_t>(i)];
    }
    /// Sets link i (0..2) to slot number Slot of the range, or NoLink, as
    /// it stands (not checked). For code that links millions of elements by
    /// numbers it checked itself, such as a load: the slot number of a run's
    /// first element (SlotNumberIn) plus the index.
    template <std::integral I> void SetSlotNumber(I i, std::uint32_t Slot)
    {
        FLinks[static_cast<std::size_t>(i)] = Slot;
    }
    /// The slot number of Element (not nullptr) as a link of a triangle
    /// at Anchor holds it; ETrnInternalError when it would not read back as
    /// Element.
    static std::uint32_t SlotNumberIn(const void* Anchor, const TElement* Element)
    {
        std::uint32_t Slot = NoLink;
        if (!TTrnModelArena::Of<TTrnModelArena::TriangleKind>(Anchor).FindSlot<sizeof(TElement)>(
                Kind, Element, Slot))
            RaiseTrnInternalError();
        return Slot;
    }
    /// The element of slot number Slot (not NoLink) in the arena of the
    /// triangle at Anchor.
    static TElement* SlotAt(const void* Anchor, std::uint32_t Slot)
    {
        return reinterpret_cast<TElement*>(
            TTrnModelArena::Of<TTrnModelArena::TriangleKind>(Anchor).SegmentSlots(
                Kind, Slot >> TTrnModelArena::IndexBits) +
            std::size_t{Slot & TTrnModelArena::IndexMask} * sizeof(TElement));
    }

    /// The slot number of no link.
    static constexpr std::uint32_t NoLink = 0xFFFFFFFF;

private:
    TElement* Get(std::size_t i) const
    {
        return FLinks[i] == NoLink ? nullptr : SlotAt(this, FLinks[i]);
    }
    void Set(std::size_t i, TElement* Element) { FLinks[i] = SlotOf(Element); }
    std::uint32_t SlotOf(const TElement* Element) const
    {
        if (!Element)
            return NoLink;
        // A triangle of no arena has no table to find: its links stay none.
        if (!TOwner::template InArena<Kind>(this))
            RaiseTrnInternalError();
        return SlotNumberIn(this, Element);
    }

    std::array<std::uint32_t, 3> FLinks{NoLink, NoLink, NoLink};
};

} // namespace ovl
