#pragma once
// Integer device coordinates: pixels, Y down. Plain values, copied by assignment.

#include <cstdint>

namespace ovl {

/// A device point in pixels (Y grows downwards).
struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;

    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

/// A device rectangle; Right and Bottom are exclusive, as in every drawing call.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    constexpr int32_t Width() const { return Right - Left; }
    constexpr int32_t Height() const { return Bottom - Top; }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint BottomRight() const { return {Right, Bottom}; }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

/// An extent in pixels.
struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;

    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

constexpr TPoint Point(int32_t x, int32_t y)
{
    return {x, y};
}
constexpr TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return {left, top, right, bottom};
}

} // namespace ovl
