#pragma once
// Result codes in the Windows HRESULT layout, shared by the automation layer
// and compound files: negative means failure, the facility sits in bits 16..26.

#include <cstdint>

namespace ovl {

/// Status code of an automation call or a storage operation: negative means
/// failure.
using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_PENDING = static_cast<HRESULT>(0x8000000A);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);

/// Whether `code` reports success (S_OK, S_FALSE and the like).
inline constexpr bool Succeeded(HRESULT code)
{
    return code >= 0;
}
/// Whether `code` reports a failure.
inline constexpr bool Failed(HRESULT code)
{
    return code < 0;
}

} // namespace ovl
