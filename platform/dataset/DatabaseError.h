#pragma once
// Failures of datasets and of the data access layer: a connection that cannot
// be opened, a statement the server refused, a field that is not there, an
// operation the dataset's state does not allow.

#include "platform/rtl/Exception.h"

#include <string>
#include <utility>

namespace ovl {

/// Raised by datasets and the data access layer; the message is the driver's
/// own text or one of ours, meant for the user.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
    /// The error `message` with the server's code of it (`code`: PostgreSQL's
    /// SQLSTATE such as "55P03", SQL Server's error number; empty when none).
    EDatabaseError(std::string message, std::string code)
        : Exception(std::move(message)), FCode(std::move(code))
    {
    }
    /// The server's code of the failure; empty when the failure has none
    /// (one of the data layer's own, a lost connection).
    const std::string& Code() const noexcept { return FCode; }

private:
    std::string FCode;
};

} // namespace ovl

namespace ovl {

/// A filter text that cannot be compiled or bound: the message names the
/// 1-based character position of the fault.
class EFilterError : public EDatabaseError {
public:
    EFilterError(const std::string& message, int position)
        : EDatabaseError(message), FPosition(position)
    {
    }
    /// 1-based character position in the filter text.
    int Position() const { return FPosition; }

private:
    int FPosition;
};

} // namespace ovl
