#pragma once
// Texts of the errors that both a bitmap and the codec reading its file raise,
// so the user sees one wording whichever of them finds the fault.

namespace ovl {

/// The bytes are not a bitmap of a format we read.
inline constexpr const char* kNotBitmap = "Неверный формат растрового изображения";
/// The bitmap's size is beyond what we are willing to hold in memory.
inline constexpr const char* kTooLarge = "Растровое изображение слишком велико";

} // namespace ovl
