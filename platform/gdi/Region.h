#pragma once
// Regions: sets of device pixels, as clip regions and hit areas use them.

#include "platform/rtl/Types.h"

#include <memory>
#include <span>

class QRegion;

namespace ovl {

// Fill modes of polygons and polygon regions.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// Region kinds answered by box queries and combinations.
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// Combination modes.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

/// A set of pixels in device coordinates. A value: copies are independent.
/// A polygon covers the pixels whose centres lie inside it, so a rectangle's right
/// and bottom edges are excluded.
class TRegion {
public:
    /// The empty region.
    TRegion();
    /// The pixels of r (right and bottom excluded).
    explicit TRegion(const TRect& r);
    TRegion(const TRegion& other);
    TRegion& operator=(const TRegion& other);
    TRegion(TRegion&&) noexcept;
    TRegion& operator=(TRegion&&) noexcept;
    ~TRegion();

    /// A polygon region; fillMode ALTERNATE or WINDING.
    static TRegion Polygon(std::span<const TPoint> points, int fillMode = ALTERNATE);
    /// Several polygons at once; counts[i] points each, taken in order from points.
    /// Raises EGdiError when the counts ask for more points than given.
    static TRegion PolyPolygon(std::span<const TPoint> points, std::span<const int> counts,
                               int fillMode = ALTERNATE);
    /// The pixels of the ellipse inscribed in r.
    static TRegion Ellipse(const TRect& r);

    /// Combines a and b by mode (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF; RGN_COPY takes a).
    static TRegion Combine(const TRegion& a, const TRegion& b, int mode);

    bool IsEmpty() const;
    /// True when pixel p belongs to the region.
    bool Contains(TPoint p) const;
    /// The bounding box; empty rectangle for an empty region.
    TRect BoundingBox() const;
    /// NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int Kind() const;
    /// Moves every pixel by (dx, dy).
    void Offset(int dx, int dy);

    friend bool operator==(const TRegion& a, const TRegion& b);

    /// The Qt form (for the drawing layer's own use).
    const QRegion& Qt() const;
    explicit TRegion(const QRegion& region);

private:
    std::unique_ptr<QRegion> FRegion;
};

} // namespace ovl
