#pragma once
// Errors of the coordinate conversions: the platform's division error where a
// zero scale or a singular matrix is divided by, and the transformator's own.

#include "platform/rtl/Exception.h"

namespace ovl {

/// Text of the platform's floating-point division error.
inline constexpr const char* SZeroDivide = "Floating point division by zero";
/// A convertor or paint transformator outlived the transformator it reads.
inline constexpr const char* STransformatorGone = "Преобразователь координат уже уничтожен";
/// Part counts that are negative or ask for more points than given.
inline constexpr const char* SBadPartCounts = "Число точек частей не совпадает с числом точек";

/// Raises EInvalidOp with SZeroDivide: what a division by a zero scale does.
[[noreturn]] void RaiseZeroDivide();

/// Misuse of a transformator: a dead source, malformed part counts.
class ETransformatorError : public Exception {
public:
    using Exception::Exception;
};

} // namespace ovl
