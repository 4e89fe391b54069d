#pragma once
// The plain colours the drawing tests paint with and look for in the pixels.

#include "platform/rtl/Color.h"

namespace ovl::test {

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

} // namespace ovl::test
