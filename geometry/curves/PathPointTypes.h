#pragma once
// The point types of path data (as a device context's path gives them), for
// the units that read or write such paths.

#include <cstdint>

namespace ovl {

/// A line to this point.
inline constexpr std::uint8_t PathLineTo = 2;
/// A line to this point that closes the figure.
inline constexpr std::uint8_t PathLineToClose = 3;
/// A point of a cubic Bezier segment (two control points, then the end).
inline constexpr std::uint8_t PathBezierTo = 4;
/// The end of a Bezier segment that closes the figure.
inline constexpr std::uint8_t PathBezierToClose = 5;
/// The start of a new figure.
inline constexpr std::uint8_t PathMoveTo = 6;

} // namespace ovl
