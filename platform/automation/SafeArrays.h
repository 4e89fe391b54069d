#pragma once
// Safe arrays are one-dimensional Variant arrays. These helpers carry byte
// blocks across automation interfaces in place of raw memory addresses.

#include "platform/rtl/Variant.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ovl {

/// Message of SafeArrayToBytes.
inline constexpr const char* SNotByteArray = "Safe array of bytes expected";

/// The elements of a one-dimensional array as bytes: each element must be a
/// number from 0 to 255. Raises EOleException E_INVALIDARG for anything else.
std::vector<std::uint8_t> SafeArrayToBytes(const Variant& array);
/// A byte array (varArray | varByte) indexed from 0.
Variant BytesToSafeArray(std::span<const std::uint8_t> bytes);

} // namespace ovl
