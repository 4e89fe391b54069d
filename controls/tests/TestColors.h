#pragma once
// The plain colours the colour controls' tests pick, show and look for.

#include "base/values/Colors.h"

namespace ovl::test {

inline constexpr TColor Red = 0x0000FF;
inline constexpr TColor Green = 0x00FF00;
inline constexpr TColor Blue = 0xFF0000;
inline constexpr TColor White = 0xFFFFFF;

} // namespace ovl::test
