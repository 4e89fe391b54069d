#include "base/DebugError.h"

#include "base/Log.h"
#include "platform/rtl/DeveloperMode.h"

#include <span>

namespace ovl {

void DebugError(const std::string& Msg, bool RaiseIfDebugging)
{
    if (RaiseIfDebugging && IsDeveloperMode())
        throw EDebugError(Msg);
    // lpNone passes every threshold: the default threshold would drop lpMain.
    WriteToLog(Msg, lpNone);
}

void DebugErrorFmt(std::string_view Fmt, std::initializer_list<FormatArg> Args,
                   bool RaiseIfDebugging)
{
    DebugError(FormatV(Fmt, std::span<const FormatArg>(Args.begin(), Args.size())),
               RaiseIfDebugging);
}

} // namespace ovl
