#pragma once
// Reporting of internal errors: faults of the program itself, not of the
// user's data.

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace ovl {

/// An internal error raised in developer mode.
class EDebugError : public Exception {
public:
    using Exception::Exception;
};

/// Reports an internal error: raises EDebugError(Msg) when RaiseIfDebugging
/// and developer mode is on; otherwise writes Msg to the program's log at a
/// level that is always written, so that no internal error goes unrecorded.
void DebugError(const std::string& Msg, bool RaiseIfDebugging = true);
/// DebugError of the Format of Fmt and Args (a bad pattern raises
/// EConvertError).
void DebugErrorFmt(std::string_view Fmt, std::initializer_list<FormatArg> Args,
                   bool RaiseIfDebugging = true);

} // namespace ovl
