#pragma once
// Face names that stored data and forms use, mapped to the free faces the install
// scripts provide, so that texts measure the same on every machine.

#include <string>
#include <string_view>

namespace ovl {

/// The installed face that stands for face (Tahoma, MS Sans Serif, Arial, Times New
/// Roman, Courier New and their kin); other names pass unchanged; an empty name gives
/// the default face. Letter case of the name does not matter.
std::string SubstituteFaceName(std::string_view face);

/// Pixel height of a font of `points` points at dpi dots per inch, as a logical
/// font's (negative) Height: -round(points * dpi / 72).
int FontHeightFromPoints(int points, int dpi = 96);

/// Points of a logical font height at dpi (the inverse, rounded).
int FontPointsFromHeight(int height, int dpi = 96);

} // namespace ovl
