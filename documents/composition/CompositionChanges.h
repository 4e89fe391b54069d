#pragma once
// The kinds of change that travel from a document's objects to the document
// and on to its observers once the outermost update closes.

#include <cstdint>
#include <initializer_list>

namespace ovl {

/// One kind of change (its ordinal is its bit in TCompositionChanges).
enum TCompositionChange : std::uint8_t {
    ccObject,
    ccLayerVisible,
    ccSnap,
    ccSelection,
    ccPointSelection,
    ccFileName,
    ccLayer,
    ccPage,
    ccDocument,
};

/// A set of change kinds: 16 bits, bit i for the i-th kind.
class TCompositionChanges {
public:
    constexpr TCompositionChanges() = default;
    constexpr TCompositionChanges(std::initializer_list<TCompositionChange> kinds)
    {
        for (const auto kind : kinds)
            FBits = std::uint16_t(FBits | Bit(kind));
    }
    /// The set whose stored form is bits.
    static constexpr TCompositionChanges FromBits(std::uint16_t bits)
    {
        TCompositionChanges result;
        result.FBits = bits;
        return result;
    }

    constexpr bool Contains(TCompositionChange kind) const { return (FBits & Bit(kind)) != 0; }
    /// True when the sets share a kind.
    constexpr bool Intersects(TCompositionChanges other) const
    {
        return (FBits & other.FBits) != 0;
    }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr std::uint16_t Bits() const { return FBits; }
    constexpr TCompositionChanges operator+(TCompositionChanges other) const
    {
        return FromBits(std::uint16_t(FBits | other.FBits));
    }
    constexpr TCompositionChanges operator-(TCompositionChanges other) const
    {
        return FromBits(std::uint16_t(FBits & ~other.FBits));
    }
    constexpr TCompositionChanges& operator+=(TCompositionChanges other)
    {
        FBits = std::uint16_t(FBits | other.FBits);
        return *this;
    }
    constexpr bool operator==(const TCompositionChanges&) const = default;

private:
    static constexpr std::uint16_t Bit(TCompositionChange kind)
    {
        return std::uint16_t(1U << unsigned(kind));
    }

    std::uint16_t FBits = 0;
};

} // namespace ovl
