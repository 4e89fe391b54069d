#pragma once
// Error results of automation calls. A member of an automation interface
// never lets an exception out: it answers a ComResult that carries either its
// value or an HRESULT-style code with the message of the failure.

#include "platform/rtl/Exception.h"
#include "platform/rtl/HResult.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace ovl {

// Failures of late binding and of connection points.
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202);

/// A failed automation call seen by its caller: the code and the message of
/// the callee's failure.
class EOleException : public Exception {
public:
    EOleException(std::string message, HRESULT code) : Exception(std::move(message)), FCode(code) {}
    HRESULT ErrorCode() const noexcept { return FCode; }

private:
    HRESULT FCode;
};

/// Code and message of a failure.
struct TComError {
    HRESULT Code = E_UNEXPECTED;
    std::string Message;
};

/// The failure that the exception being handled stands for: an EOleException
/// keeps its code, a variant that does not convert gives DISP_E_TYPEMISMATCH,
/// any other exception E_UNEXPECTED; the message is the exception's. Call only
/// inside a catch block.
TComError CurrentExceptionError() noexcept;

/// The answer of an automation member: a value, or a failure (code < 0) with
/// its message. Failure results hold a default value.
template <class T> class [[nodiscard]] ComResult {
public:
    ComResult() = default;
    template <class U>
    requires std::is_constructible_v<T, U&&> ComResult(U&& value) : FValue(std::forward<U>(value))
    {
    }
    ComResult(TComError error) : FCode(error.Code), FMessage(std::move(error.Message)) {}

    HRESULT Code() const noexcept { return FCode; }
    bool Succeeded() const noexcept { return FCode >= 0; }
    bool Failed() const noexcept { return FCode < 0; }
    /// Empty for a success.
    const std::string& Message() const noexcept { return FMessage; }
    /// The value; raises EOleException with the code and message of a failure.
    const T& Value() const&
    {
        Check();
        return FValue;
    }
    T Value() &&
    {
        Check();
        return std::move(FValue);
    }
    /// The value, or `fallback` for a failure.
    T ValueOr(T fallback) const { return Failed() ? std::move(fallback) : FValue; }
    /// Raises EOleException for a failure.
    void Check() const
    {
        if (Failed())
            throw EOleException(FMessage, FCode);
    }

private:
    HRESULT FCode = S_OK;
    std::string FMessage;
    T FValue{};
};

/// The answer of an automation member without a value.
template <> class [[nodiscard]] ComResult<void> {
public:
    ComResult() = default;
    ComResult(TComError error) : FCode(error.Code), FMessage(std::move(error.Message)) {}

    HRESULT Code() const noexcept { return FCode; }
    bool Succeeded() const noexcept { return FCode >= 0; }
    bool Failed() const noexcept { return FCode < 0; }
    const std::string& Message() const noexcept { return FMessage; }
    void Check() const
    {
        if (Failed())
            throw EOleException(FMessage, FCode);
    }

private:
    HRESULT FCode = S_OK;
    std::string FMessage;
};

/// Runs `fn` and answers its result; any exception becomes a failure result
/// carrying its message (see CurrentExceptionError).
template <class F> auto SafeCall(F&& fn) noexcept -> ComResult<std::invoke_result_t<F&>>
{
    using R = std::invoke_result_t<F&>;
    try {
        if constexpr (std::is_void_v<R>) {
            fn();
            return {};
        } else {
            return ComResult<R>(fn());
        }
    } catch (...) {
        return ComResult<R>(CurrentExceptionError());
    }
}

} // namespace ovl
