#pragma once
// The summary of a font item that fonts keep for every slot.

#include <cstdint>

namespace ovl {

/// The radius of a new item in design units.
inline constexpr std::int16_t NewItemRadius = 80;

/// What an item holds, in the six bytes it is stored as. A plain record:
/// the item keeps it up to date when it is written.
struct TExFontItemCaps {
    /// The item has at least one state.
    bool Exist = false;
    /// Bit i set when a figure uses replaceable colour i (0 to 7).
    std::uint8_t AdjustColors = 0;
    /// The number of states in every scale, 0 to 255.
    std::uint8_t StateNumber = 0;
    /// The number of contact points of a point symbol.
    std::uint8_t ContactNumber = 0;
    /// The item radius in design units; negative asks for recomputing.
    std::int16_t Radius = NewItemRadius;

    friend bool operator==(const TExFontItemCaps&, const TExFontItemCaps&) = default;
};

} // namespace ovl
