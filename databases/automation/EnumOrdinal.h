#pragma once
// The ordinal an automation put of an enumeration stores.

#include "platform/automation/ComResult.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/HResult.h"

#include <cstdint>
#include <string>

namespace ovl {

/// "Значение %d вне перечисления": a put whose ordinal names no value.
inline constexpr const char* SOrdinalOutOfRange = "Значение %d вне перечисления";

/// The low byte of Value, as the stored enumeration keeps one byte; raises
/// EOleException (E_INVALIDARG) when that byte lies beyond High, so that
/// nothing is stored.
inline int EnumOrdinal(std::int32_t Value, int High)
{
    const int ordinal = static_cast<int>(static_cast<std::uint32_t>(Value) & 0xFFu);
    if (ordinal > High)
        throw EOleException(Format(SOrdinalOutOfRange, Value), E_INVALIDARG);
    return ordinal;
}

} // namespace ovl
