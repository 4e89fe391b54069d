#pragma once
// Failures of the macro engine.

#include "platform/rtl/Exception.h"

#include <string>

namespace ovl {

/// A macro engine operation failed; the message says why.
class EMacroError : public Exception {
public:
    using Exception::Exception;
};

/// A script does not parse. The message is the engine's; Line counts from 1
/// within the text given (0 when the engine named none).
class EMacroSyntaxError : public EMacroError {
public:
    EMacroSyntaxError(std::string message, int line) : EMacroError(std::move(message)), FLine(line)
    {
    }
    /// Line of the fault, from 1; 0 when unknown.
    int Line() const noexcept { return FLine; }

private:
    int FLine;
};

} // namespace ovl
