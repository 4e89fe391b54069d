#pragma once
// A failed user action is reported as a line of what failed, then the cause.

#include "platform/rtl/Exception.h"

#include <string>
#include <utility>

namespace ovl {

/// Runs `action`; an exception other than EAbort comes out as an Exception
/// whose message is `what` on the first line and the cause below it.
template <class F> void ExplainFailure(const char* what, F&& action)
{
    try {
        std::forward<F>(action)();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        const std::string cause = e.what();
        throw Exception(cause.empty() ? std::string(what) : std::string(what) + "\n" + cause);
    }
}

} // namespace ovl
