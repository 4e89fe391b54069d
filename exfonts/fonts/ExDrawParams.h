#pragma once
// How to draw one item of an extended font: which item, state and scale
// entry, at what size, in which colours, with which texts, turned and
// mirrored how.

#include "base/values/Colors.h"

#include <array>
#include <cstdint>
#include <string>

namespace ovl {

/// The four replaceable colours of a symbol.
using TColor4Array = std::array<TColor, 4>;

/// The drawing parameters of one item. A plain record: any values are
/// allowed, InitExDrawParams gives the defaults.
struct TExDrawParams {
    /// The item's code within its font (for the built-in fonts the number of
    /// the built-in sign).
    std::int32_t SignIndex = 0;
    /// The state to draw, 0 the first.
    std::uint8_t StateIndex = 0;
    /// The scale entry to draw, 0 the first.
    std::uint8_t ScaleIndex = 0;
    /// Symbol size: one design unit is Size / 10 of the caller's length unit.
    float Size = 10.0F;
    /// Colour i is used by the figures whose AdjustColor is i; clNone hides
    /// them.
    TColor4Array Colors{clBlack, clRed, clBlue, clGreen};
    /// The texts of the symbol (UTF-8), separated by the character with code
    /// 1; a text figure shows the one its Number counts to from 0.
    std::string Strings;
    /// Background colour of fills.
    TColor BackColor = clWhite;
    /// Colour of the plain fill drawn where a pattern is too fine.
    TColor SmoothColor = clGray;
    /// Rotation in degrees, counter-clockwise.
    float Rotation = 0.0F;
    /// Mirror about the vertical axis through the insertion point, after the
    /// rotation.
    bool Mirror = false;
};

/// Sets every field of `Params` to its default: item 0, state 0, scale entry
/// 0, size 10, colours black, red, blue and dark green, no texts, a white
/// background, a grey smoothing colour, no rotation, no mirror.
void InitExDrawParams(TExDrawParams& Params);

} // namespace ovl
