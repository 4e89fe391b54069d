#pragma once
// Root of the exception family. Every unit of the system raises its own
// E-class derived from Exception, carrying a Russian message for the user.

#include <exception>
#include <string>

namespace ovl {

/// Base of every exception the system raises on purpose. The message is UTF-8
/// text meant for the user.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    ~Exception() override;

    /// The message as given (UTF-8).
    const std::string& Message() const noexcept { return FMessage; }
    /// Replaces the message, e.g. to add context while re-raising.
    void SetMessage(std::string message) { FMessage = std::move(message); }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

/// Silent abort: ends user input or a cancelled dialog; never shown.
class EAbort : public Exception {
public:
    using Exception::Exception;
    EAbort();
};

/// A text could not be converted, or a Format argument did not fit its directive.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

/// An index or argument outside the allowed range of a list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

/// An object is not of the class an operation asks for.
class EInvalidCast : public Exception {
public:
    using Exception::Exception;
    /// With the message SInvalidCast.
    EInvalidCast();
};
/// Message of EInvalidCast.
inline constexpr const char* SInvalidCast = "Недопустимое приведение типа";

/// Operating-system call failed; the message carries the cause.
class EOSError : public Exception {
public:
    using Exception::Exception;
};

/// A virtual method that a class leaves unimplemented was called.
class EAbstractError : public Exception {
public:
    using Exception::Exception;
    /// With the message "Abstract Error".
    EAbstractError();
};

/// Raises EAbort (the silent exception).
[[noreturn]] void Abort();

} // namespace ovl
